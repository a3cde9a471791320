// The records of the turning, gripping and contact elements: what is set comes back after
// storing and loading the plant.

#include "MaterialFixture.h"

#include <functional>
#include <numbers>

#include "core/MakroExceptionBase.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSticker.h"

using material_test::MaterialTest;

namespace {

// Each element type here is made in an otherwise empty plant, given distinctive field values,
// stored, cleared and loaded, and the loaded copy is compared field by field. RoundTrip drives
// this: one lambda sets fields on the new element, a second checks the copy that Loaded finds by
// type. Some checks concern values the first lambda never set, because loading must also restore
// defaults and values derived from position, size or direction. The last test writes an invalid
// direction and expects an exception instead of a copy.
class RecordTest : public MaterialTest {
protected:
    template <class T>
    T* Loaded() {
        // The last match wins, and dynamic_cast also accepts classes derived from T. The result is
        // unambiguous only while the plant holds a single such element, which is why RoundTrip
        // clears up after itself.
        T* found = nullptr;
        for (TEl* el : PlantLists().AlleElemente)
            if (auto* t = dynamic_cast<T*>(el)) found = t;
        return found;
    }
    // Makes one T, sets it up, stores, clears and loads the plant and checks the copy.
    template <class T>
    void RoundTrip(const char* what, const std::function<void(T&)>& set, const std::function<void(const T&)>& check) {
        // Position and size are the basis of the derived values checked below. The sides differ on
        // purpose: with 200000 in x and 100000 in y, a mix-up of the axes shows.
        auto* el = Make<T>(what, {10000, 20000, 30000}, {200000, 100000, 60000});
        set(*el);
        // From here on el belongs to the cleared plant; only the loaded copy may be read.
        StoreClearLoad();
        const T* r = Loaded<T>();
        // A failed ASSERT returns from RoundTrip alone, so the calling test goes on with its next
        // element type.
        ASSERT_NE(r, nullptr) << what;
        EXPECT_EQ(r->FAbsPos, (TVect{10000, 20000, 30000})) << what;
        check(*r);
        korvex::ClearPlant();
        // The next call needs a fresh origin in the emptied plant.
        Origin = NewElUrsprung();
    }
};

TEST_F(RecordTest, TurningConveyors) {
    RoundTrip<TElFBogen>(
        "Bogen",
        [](TElFBogen& b) {
            b.SetReversRun(true);
            b.FDrehWandeln = false;
            b.ElBogenV2Res = {1, 2, 3};
            b.ElBogenReserveB = 7;
        },
        [](const TElFBogen& b) {
            EXPECT_TRUE(b.FFRevers);
            EXPECT_FALSE(b.FDrehWandeln);
            // Not set above: this is the direction a new curve starts with. Its turn point is the
            // lowest corner, hence equal to the element's position.
            EXPECT_EQ(b.FBogenRichtung, fdBog00);
            EXPECT_EQ(b.FTurnPoint, (TVect{10000, 20000, 30000}));
            // The amount equals the mean of the two sides, (200000 + 100000) / 2 = 150000; the
            // minus sign comes from the reversed run.
            EXPECT_DOUBLE_EQ(b.PhiConst, -150000);
            EXPECT_EQ(b.ElBogenV2Res, (TVect{1, 2, 3}));
            EXPECT_EQ(b.ElBogenReserveB, 7);
        });
    RoundTrip<TElFBogen45>(
        "Bogen45", [](TElFBogen45& b) { b.SetBogenRichtung(fdBow135); },
        [](const TElFBogen45& b) {
            EXPECT_EQ(b.FBogenRichtung, fdBow135);
            EXPECT_EQ(b.FVisImageRec.ISubType2, st2Bow135);
            // For this direction the turn point lies at the far x side: 10000 + 200000 = 210000,
            // with y and z unchanged.
            EXPECT_EQ(b.FTurnPoint, (TVect{210000, 20000, 30000}));
        });
    RoundTrip<TElFBandDreh>(
        "Drehband",
        [](TElFBandDreh& b) {
            b.FDrehWandeln = true;
            // Set to true only to show that loading does not bring it back.
            b.FRunNoGlide = true;
            b.ElFBandDrehReserve2 = 99;
        },
        [](const TElFBandDreh& b) {
            EXPECT_TRUE(b.FDrehWandeln);
            EXPECT_TRUE(b.FRunTurnable);
            EXPECT_FALSE(b.FRunNoGlide) << "never non-sliding after loading";
            EXPECT_EQ(b.ElFBandDrehReserve2, 99u);
        });
    RoundTrip<TElDrehTisch>(
        "Tisch", [](TElDrehTisch& t) { t.ElDrehTischReserve2 = 5; },
        [](const TElDrehTisch& t) {
            // Half the mean side: (200000 + 100000) / 2 / 2 = 75000.
            EXPECT_DOUBLE_EQ(t.PhiConst, 75000);
            EXPECT_EQ(t.ElDrehTischReserve2, 5u);
        });
}

TEST_F(RecordTest, GrippingAndContactElements) {
    RoundTrip<TElHaken>(
        "Haken",
        [](TElHaken& h) {
            h.FDrehDyn = true;
            h.FFlaecheZPlus = true;
            h.FIgnoreY = true;
        },
        [](const TElHaken& h) {
            EXPECT_TRUE(h.FDrehDyn);
            EXPECT_TRUE(h.FFlaecheZPlus);
            EXPECT_FALSE(h.FIgnoreX);
            EXPECT_TRUE(h.FIgnoreY);
            EXPECT_DOUBLE_EQ(h.FMaxWinkel_SI, std::numbers::pi / 4);
        });
    RoundTrip<TElAHaken>(
        "Automatik", [](TElAHaken& h) { h.ElAHakenReserve[1] = 3; },
        [](const TElAHaken& h) {
            EXPECT_EQ(h.ElAHakenReserve[1], 3u);
            ASSERT_NE(h.IntfLastAmHaken, nullptr);
            EXPECT_EQ(h.FVisImageRec.IType, itStumpf);
        });
    RoundTrip<TElSchieber>(
        "Schieber",
        [](TElSchieber& s) {
            s.FNurAmRand = true;
            s.FStark = true;
            s.FStarkX = false;
        },
        [](const TElSchieber& s) {
            EXPECT_TRUE(s.FNurAmRand);
            EXPECT_TRUE(s.FStark);
            EXPECT_FALSE(s.FStarkX);
            // Derived from the size, 100000 in y against 200000 in x.
            EXPECT_TRUE(s.FNurYRand) << "thinner in y";
            EXPECT_FALSE(s.IntfBit()->Used()) << "switched off: always active";
        });
    RoundTrip<TElKeil>(
        "Keil", [](TElKeil& k) { k.FKeilRichtung = krYmXp; },
        [](const TElKeil& k) {
            EXPECT_EQ(k.FKeilRichtung, krYmXp);
            EXPECT_EQ(k.FVisImageRec.ISubType2, st2_SW);
            EXPECT_DOUBLE_EQ(k.my, 2.0);
        });
    RoundTrip<TElPresse>(
        "Presse", [](TElPresse& p) { p.ElPresseVectRes1 = {4, 5, 6}; },
        [](const TElPresse& p) { EXPECT_EQ(p.ElPresseVectRes1, (TVect{4, 5, 6})); });
    RoundTrip<TElSticker>(
        "Sticker",
        [](TElSticker& s) {
            s.FJumpBack = true;
            s.StickSet.Set(stStatiks, true);
            s.StickPos = {7, 8, 9};
        },
        [](const TElSticker& s) {
            EXPECT_TRUE(s.FJumpBack);
            EXPECT_TRUE(s.StickSet.Has(stStatiks));
            // The setter adds stStatiks only; stDynamiks has to be there without it.
            EXPECT_TRUE(s.StickSet.Has(stDynamiks));
            EXPECT_EQ(s.StickPos, (TVect{7, 8, 9}));
        });
    RoundTrip<TElKlinke>(
        "Klinke", [](TElKlinke& k) { k.FKlinkeKeile = true; },
        [](const TElKlinke& k) {
            EXPECT_TRUE(k.FKlinkeKeile);
            EXPECT_FALSE(k.FKlinkeHaken) << "a latch of the current version keeps its choice";
        });
    RoundTrip<TElMarker>(
        "Marker",
        [](TElMarker& m) {
            m.FCorrDistance = true;
            m.FMarkerShiftDir = msdY;
        },
        [](const TElMarker& m) {
            EXPECT_TRUE(m.FCorrDistance);
            EXPECT_EQ(m.FMarkerShiftDir, msdY);
            EXPECT_DOUBLE_EQ(m.IntfDistance->Scale_SI_digit(), 0.001);
        });
}

TEST_F(RecordTest, BrokenCurveDirectionIsRefused) {
    auto* b = Make<TElFBogen>("Bogen", {0, 0, 0}, {100000, 100000, 50000});
    // Written straight into the field, past SetBogenRichtung, so that a number outside the
    // enumeration's named directions reaches the plant file code.
    b->FBogenRichtung = static_cast<TFBDirection>(77);
    try {
        StoreClearLoad();
        // Reached only if nothing was thrown; FAIL records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const EMakroException& e) {
        // The message must contain the offending number, so that the user can tell what was found.
        EXPECT_NE(std::string(e.what()).find("Bogen-Richtung 77"), std::string::npos) << e.what();
    }
    Origin = NewElUrsprung();
}

}  // namespace
