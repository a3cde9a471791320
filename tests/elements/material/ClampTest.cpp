// Clamps: a mover or a chain dragged along by what covers the clamp, the coupling's start
// and end, the "Aktiv" signal, and the clamp's record.

#include "LinearFixture.h"

#include "elements/material/ElKette.h"
#include "elements/material/ElKlammer.h"
#include "elements/material/ElMarker.h"
#include "plant/ElUrsprung.h"

namespace {

using material_test::LinearTest;
using korvex::test::Bind;

// Checks how a clamp hands the move of the product covering it to the element in its ShiftElem, by
// running single phases by hand instead of whole scans. ClampOn builds the clamp on its father,
// Shift moves the product and files that move with the product search, and Tic3b lets the clamp
// act on it, so Shift has to come before Tic3b. The first Tic3b over a product only couples; later
// ones pass moves on. The mover follows within Tic3b, a chain only in its own Tic3c.
class Clamp : public LinearTest {
protected:
    // A clamp of 100 mm on the carriage of a mover along x.
    TElKlammer* ClampOn(TElStatik* father, TVect pos, TElStatik* moves) {
        auto* k = korvex::CreateElement<TElKlammer>();
        k->SetElName("Klammer");
        Adopt(father, k);
        k->SetAbsPosOhneLastMove(pos);
        k->SetSize({100000, 100000, 100000});
        k->FSensClassRec.FSensNormDyn = true;
        k->FSensClassRec.FSensMark = false;
        // With null the clamp keeps the ShiftElem it was created with, which is the origin.
        if (moves) k->ShiftElem = moves;
        UnDoList().Clear();
        return k;
    }
    // The product's move of a scan, as the product phase files it.
    static void Shift(TEl* product, int32_t dx) {
        product->SetAbsPosOhneLastMove(VectPlus(product->FAbsPos, {dx, 0, 0}));
        // The cast gives null for an element that is no TElDyn, so only such products may be
        // passed.
        korvex::ProductSearch().Moved(dynamic_cast<TElDyn*>(product));
    }
    static bool Covered(const TElKlammer& k) { return k.IntfBedeckt->GX(); }
};

TEST_F(Clamp, AProductDragsTheMoverAlongAndTheMoverReportsItClamped) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {2000000, 0, 0});
    TElKlammer* k = ClampOn(m, {100000, -50000, -50000}, m);
    Bind(k->IntfBedeckt, "E 2.0");
    // The clamp spans x 100000 to 200000, so 170000 lies inside it with room for the three steps
    // of 5000.
    TEl* product = MakeProduct({170000, 0, 0});
    k->Tic3b();  // the first scan couples: the offset is taken
    EXPECT_TRUE(k->Klammert());
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0);
    for (int scan = 1; scan <= 3; ++scan) {
        Shift(product, 5000);
        k->Tic3b();
        // Lengths are in micrometres and HPoint_SI in metres: three steps of 5000 add up to 0.015.
        EXPECT_NEAR(m->HPoint_SI, scan * 0.005, 1e-9) << "scan " << scan;
        EXPECT_TRUE(k->Klammert());
        EXPECT_TRUE(Covered(*k));
        EXPECT_EQ(m->FGeklammertVon, k);
        uint32_t clamped = 0;
        m->EdiElemNumGetMethod(pnKlammer, 0)(clamped);
        EXPECT_NE(clamped, 0u) << "GEKLAMMERT";
        m->Tic3();
    }
    // The product leaves: the coupling ends in the same scan, and starts anew on return.
    Shift(product, 400000);
    k->Tic3b();
    EXPECT_FALSE(k->Klammert());
    EXPECT_FALSE(Covered(*k));
    // Had the old offset survived the gap, the return by 400000 would show up here as a jump of
    // the mover.
    const double stood = m->HPoint_SI;
    Shift(product, -400000);
    k->Tic3b();
    EXPECT_TRUE(k->Klammert());
    EXPECT_NEAR(m->HPoint_SI, stood, 1e-9) << "the offset is taken anew";
}

TEST_F(Clamp, ClampThatMovesTheOriginOnlyReports) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {2000000, 0, 0});
    TElKlammer* k = ClampOn(m, {100000, -50000, -50000}, nullptr);
    Bind(k->IntfBedeckt, "E 2.0");
    EXPECT_EQ(k->ShiftElem, Ursprung());
    TEl* product = MakeProduct({170000, 0, 0});
    Shift(product, 5000);
    k->Tic3b();
    // The first Tic3b only coupled, so this second move is the one that would drag a movable
    // ShiftElem.
    Shift(product, 5000);
    k->Tic3b();
    EXPECT_TRUE(k->Klammert());
    EXPECT_TRUE(Covered(*k));
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0) << "the origin moves nothing";
}

TEST_F(Clamp, AktivSignalAndTheOrderOfTheKinds) {
    struct Case {
        bool products;
        bool covered;
        const char* what;
    } cases[] = {
        {false, true, "marks only: covered by the mark, not clamping"},
        {true, false, "marks and products: the product search, tried last, found nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing is cleared between the cases: the second runs with the first one's mover, clamp
        // and mark still in the plant.
        TElLinearEndS* m = MakeMover({0, 0, 0}, {2000000, 0, 0});
        TElKlammer* k = ClampOn(m, {100000, -50000, -50000}, m);
        k->FSensClassRec.FSensMark = true;
        k->FSensClassRec.FSensNormDyn = c.products;
        Bind(k->IntfBedeckt, "E 2.0");
        Bind(k->IntfAktiv, "A 2.0");
        korvex::test::SetImageBit(AAdr, 2, 0, false);
        // The carrier stands far outside the clamp, so only its mark, at x 120000 to 140000, can
        // cover it.
        TEl* carrier = MakeProduct({1500000, 0, 0});
        TMarker* mark = TMarker::Create(nullptr, carrier);
        mark->SetAbsPosOhneLastMove({120000, -10000, -10000});
        mark->SetSize({20000, 20000, 20000});
        k->Tic3b();
        EXPECT_FALSE(k->Klammert());
        EXPECT_EQ(Covered(*k), c.covered);
        EXPECT_DOUBLE_EQ(m->HPoint_SI, 0);
    }
}

TEST_F(Clamp, ClampOnAChainSegmentShiftsTheChainInItsPhase) {
    auto* chain = korvex::CreateElement<TElKette>();
    chain->SetElName("Kette");
    // The father is the chain, but what the clamp shifts is its first segment.
    TElKlammer* k = ClampOn(chain, {300000, 50000, -50000}, chain->GetLin(0));
    TEl* product = MakeProduct({370000, 100000, 0});
    k->Tic3b();
    chain->Tic3c();
    chain->Tic3();
    Shift(product, 5000);
    k->Tic3b();
    EXPECT_EQ(chain->HPoint_my, 0) << "the chain applies the winning shift later";
    chain->Tic3c();
    EXPECT_EQ(chain->HPoint_my, 5000);
}

TEST_F(Clamp, RecordKeepsTheMovedLineAndTheClasses) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {2000000, 0, 0}, "M");
    TElKlammer* k = ClampOn(m, {100000, -50000, -50000}, m);
    k->FSensClassRec.FSensKontDyn = true;
    const uint32_t writer = korvex::StreamWriterVersion;
    // The writer version is global; the guard restores it even when a failed ASSERT leaves the
    // test early.
    korvex::ScopeExit back([writer] { korvex::StreamWriterVersion = writer; });
    // Files of this program keep the classes with the element.
    korvex::StreamWriterVersion = 0x51100000;
    StoreClearLoad();
    // Loading builds new elements, so the clamp and its mover are looked up by name and the old
    // pointers are not used again.
    auto* loaded = dynamic_cast<TElKlammer*>(FindByName("Klammer"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ShiftElem, FindByName("M"));
    EXPECT_TRUE(loaded->FSensClassRec.FSensNormDyn);
    EXPECT_TRUE(loaded->FSensClassRec.FSensKontDyn);
    EXPECT_FALSE(loaded->FSensClassRec.FSensMark);
    EXPECT_EQ(loaded->BewegtChoices(), (std::vector<TElStatik*>{Ursprung(), loaded->ShiftElem}));
    // Files of writers before 5.1.2015.276 carry them in the flag word (written as 0 now).
    korvex::StreamWriterVersion = 0x400D0000;
    StoreClearLoad();
    loaded = dynamic_cast<TElKlammer*>(FindByName("Klammer"));
    ASSERT_NE(loaded, nullptr);
    // The clamp stored this time had both classes set, so the loss comes from the older format and
    // not from the element.
    EXPECT_FALSE(loaded->FSensClassRec.FSensNormDyn);
    EXPECT_FALSE(loaded->FSensClassRec.FSensKontDyn);
}

}  // namespace
