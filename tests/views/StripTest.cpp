// The strip: one active flag for all strips, what an active strip shows and hides in the
// windows it is in effect in (inverted or not, strips always shown), windows of other view
// planes untouched, and the re-application during a drag at most every 50 ms.
#include <gtest/gtest.h>

#include "Graf3DFixture.h"
#include "plant/UnDo.h"
#include "views/ElStreifen.h"

using namespace visu_test;

namespace {

class Strip : public Graf3DTest {
protected:
    void SetUp() override {
        Graf3DTest::SetUp();
        TElStreifen::TickMs = [] { return Now; };
    }
    void TearDown() override {
        TElStreifen::TickMs = nullptr;
        Graf3DTest::TearDown();
    }
    TElStreifen* NewStrip(const TVect& pos, const TVect& size) {
        auto* s = korvex::CreateElement<TElStreifen>();
        s->SetAbsPosOhneLastMove(pos);
        s->FSize = size;
        return s;
    }
    static bool Shown(TGrafxDForm& w, TEl* el) {
        for (TElBildxD* b : w.GrafikBildList())
            if (b->MutterEl() == el) return b->StreifenVisible();
        ADD_FAILURE() << "no picture";
        return false;
    }
    static inline uint32_t Now = 1000;
};

TEST_F(Strip, OneStripActivatedActivatesAll) {
    TElStreifen* a = NewStrip({0, 0, 0}, {100, 100, 100});
    TElStreifen* b = NewStrip({500, 0, 0}, {100, 100, 100});
    a->SetAktiv(true);
    a->SynchronizeAktiv();
    EXPECT_TRUE(b->FAktiv);
    b->SetAktiv(false);
    b->SynchronizeAktiv();
    EXPECT_FALSE(a->FAktiv);
}

// The view-plane switches are undone and redone like the strip's other settings, each plane
// on its own.
TEST_F(Strip, TheViewPlaneSwitchIsAnUndoStep) {
    TElStreifen* s = NewStrip({0, 0, 0}, {100, 100, 100});
    UnDoList().Clear();
    s->SetWirksam(brXZ, false);
    s->SetWirksam(brXZ, false);  // unchanged: no step
    s->SetWirksam(brXY, false);
    EXPECT_FALSE(s->FWirksam.XY);
    EXPECT_FALSE(s->FWirksam.XZ);
    UnDoList().UnDo();
    EXPECT_TRUE(s->FWirksam.XY);
    EXPECT_FALSE(s->FWirksam.XZ) << "only the last step";
    UnDoList().UnDo();
    EXPECT_TRUE(s->FWirksam.XZ);
    EXPECT_FALSE(UnDoList().UnDoPossible());
    UnDoList().ReDo();
    EXPECT_FALSE(s->FWirksam.XZ);
    EXPECT_TRUE(s->FWirksam.YZ);
}

TEST_F(Strip, AnActiveStripShowsWhatTouchesItOrInvertedHidesExactlyThat) {
    TElStreifen* strip = NewStrip({0, 0, 0}, {1000000, 1000000, 1000000});
    TElStreifen* other = NewStrip({5000000, 5000000, 0}, {100000, 100000, 100000});
    TTestEl* inside = NewEl({200000, 200000, 0});
    TTestEl* touching = NewEl({1000000, 0, 0});  // its lower x bound is the strip's upper one
    TTestEl* outside = NewEl({3000000, 3000000, 0});
    Redraw();  // the elements join the views
    TTestGraf3DModel& w = Open3D();
    w.GrafikRegisterBilder();
    strip->F_3dWirk = true;
    strip->SetAktiv(true);
    strip->SynchronizeAktiv();
    Visu->VisuApplyStreifen();
    EXPECT_TRUE(Shown(w, inside));
    EXPECT_TRUE(Shown(w, touching));
    EXPECT_FALSE(Shown(w, outside));
    EXPECT_TRUE(Shown(w, other));  // never another strip
    strip->SetInverted(true);
    Visu->VisuApplyStreifen();
    EXPECT_FALSE(Shown(w, inside));
    EXPECT_FALSE(Shown(w, touching));
    EXPECT_TRUE(Shown(w, outside));
    // Not in effect in 3D: everything shows.
    strip->Set_3dWirk(false);
    Visu->VisuApplyStreifen();
    EXPECT_TRUE(Shown(w, inside));
    EXPECT_TRUE(Shown(w, outside));
}

TEST_F(Strip, AStripInEffectOnlyInXZChangesNothingInXY) {
    TElStreifen* strip = NewStrip({0, 0, 0}, {100000, 100000, 100000});
    strip->FWirksam = {false, false, true};
    TTestEl* outside = NewEl({3000000, 3000000, 0});
    TTestGraf2D& xy = Open2D(0);
    Redraw();
    strip->SetAktiv(true);
    Visu->VisuApplyStreifen();
    EXPECT_TRUE(Shown(xy, outside));
    EXPECT_FALSE(strip->WirksamFunc(xy));
    strip->FWirksam.XY = true;
    EXPECT_TRUE(strip->WirksamFunc(xy));
    Visu->VisuApplyStreifen();
    EXPECT_FALSE(Shown(xy, outside));
}

TEST_F(Strip, DraggingReAppliesTheStripsAtMostEveryFiftyMilliseconds) {
    TElStreifen* strip = NewStrip({0, 0, 0}, {1000000, 1000000, 1000000});
    strip->F_3dWirk = true;
    TTestEl* el = NewEl({200000, 200000, 0});
    Redraw();  // the elements join the views
    TTestGraf3DModel& w = Open3D();
    w.GrafikRegisterBilder();
    strip->SetAktiv(true);
    Visu->VisuApplyStreifen();
    ASSERT_TRUE(Shown(w, el));
    // The strip is dragged away: within 50 ms of the last application nothing is applied.
    strip->SetAbsPosOhneLastMove({5000000, 0, 0});
    Now = strip->LastMouseMove + 30;
    strip->EdiDoAfterMouseMoveOhneBrueder();
    strip->LastMouseMove = Now;
    Now += 30;
    strip->EdiDoAfterMouseMoveOhneBrueder();
    EXPECT_TRUE(Shown(w, el));
    Now += 30;  // 60 ms after the last
    strip->EdiDoAfterMouseMoveOhneBrueder();
    EXPECT_FALSE(Shown(w, el));
    EXPECT_EQ(strip->LastMouseMove, Now);
}

}  // namespace
