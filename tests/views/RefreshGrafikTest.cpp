// The redraw cycle: throttling, blocking, what a redraw repaints, failures while drawing,
// and the time display.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/platform/MainFormMessages.h"
#include "plant/SimGlobals.h"
#include "VisuFixture.h"

using namespace visu_test;

namespace {

// Drives the redraw and the time display by hand-set clocks, so no test waits for real time. The
// fixture tests move Tick forward, call RefreshGrafik or RefreshTimeDisplay, and read the outcome
// from the draw counter, the repaint counts, the messages or the shown text. The class declared
// here throws in the middle of a redraw, for the test of the error path. The TimeDisplay tests
// call the rounding and formatting functions directly.
class TFailingEl : public TTestEl {
public:
    void TicDraw() override { throw std::runtime_error("kaputt"); }
};

}  // namespace

TEST_F(VisuTest, RedrawsWithinTheIntervalAreDroppedAndBlockingDefersToTheLastUnblock) {
    Visu->RefreshGrafik();
    EXPECT_EQ(Visu->DrawCount(), 1);
    Tick += 10;
    Visu->RefreshGrafik();
    EXPECT_EQ(Visu->DrawCount(), 1) << "10 ms after the last redraw";
    // The dropped call did not restart the interval: 10 + 15 = 25 ms count from the first redraw.
    Tick += 15;
    Visu->RefreshGrafik();
    EXPECT_EQ(Visu->DrawCount(), 2) << "25 ms: the minimum interval";
    Tick = 0xFFFFFFF0u;
    Visu->RefreshGrafik();
    // In unsigned 32-bit arithmetic 0x10 - 0xFFFFFFF0 is 0x20, so 32 ms have passed and the redraw
    // is due.
    Tick = 0x10;  // the tick count wrapped
    Visu->RefreshGrafik();
    EXPECT_EQ(Visu->DrawCount(), 4);

    Visu->BlockRefreshGrafik_NurMitFinally();
    Visu->BlockRefreshGrafik_NurMitFinally();
    // Far past the interval, so only the remaining block can hold the count at 4; the last unblock
    // then draws without a further call of RefreshGrafik.
    Tick += 1000;
    Visu->UnBlockRefreshGrafik();
    EXPECT_EQ(Visu->DrawCount(), 4);
    Visu->UnBlockRefreshGrafik();
    EXPECT_EQ(Visu->DrawCount(), 5);
}

TEST_F(VisuTest, ARedrawRepaintsOnlyThePicturesWhoseElementsAskedForIt) {
    TTestGraf2D& w = Open2D(0);
    std::vector<TTestEl*> els;
    for (int i = 0; i < 10; ++i) els.push_back(NewEl({i * 200000, 0, 0}));
    Redraw();
    ASSERT_EQ(w.Repainted.size(), 1u);
    EXPECT_EQ(w.Repainted.back(), 10u) << "new pictures are marked for redraw";
    for (auto& b : w.GrafikBildList()) b->ClearToRedraw();
    els[2]->VisZQInvalidate();
    els[7]->VisZQInvalidate();
    Redraw();
    EXPECT_EQ(w.Repainted.back(), 2u);
    Redraw();
    EXPECT_EQ(w.Repainted.back(), 0u) << "the request was taken";
}

TEST_F(VisuTest, AnElementThatFailsToDrawStopsThePlantOnceAndNamesItself) {
    korvex::test::RecordingMainForm main;
    TSimulation sim;
    Open2D(0);
    auto* bad = korvex::CreateElement<TFailingEl>();
    bad->SetEdiElName("Band7");
    Tick += 1000;
    EXPECT_THROW(Visu->RefreshGrafik(), std::runtime_error);
    // Both must be down again although the exception left RefreshGrafik early.
    EXPECT_FALSE(DrawingActive());
    EXPECT_FALSE(Visu->RefreshGrafikAktiv());
    EXPECT_EQ(Messages.Count("Schwerer Fehler in Element"), 1);
    EXPECT_TRUE(Messages.Saw("Testelement : Band7"));
    EXPECT_EQ(main.Posted(korvex::msg::CmStopAnlage).size(), 1u);
    EXPECT_TRUE(sim.NoRedrawOnStop) << "the stop posts no further redraw";
    // The next redraw runs again (and fails again: the element is still there).
    Tick += 1000;
    EXPECT_THROW(Visu->RefreshGrafik(), std::runtime_error);
}

TEST(TimeDisplay, RoundRatioRoundsToAFiftiethOfTheNearestPowerOfTwo) {
    // For 3.3 the nearest power of two is 4 and the step 4 / 50 = 0.08; 3.3 / 0.08 = 41.25 rounds
    // to 41, which gives 3.28.
    struct Case {
        double X, R;
    } cases[] = {{1.013, 1.02}, {0.3, 0.3}, {3.3, 3.28}, {1.0, 1.0}, {0.0123, 0.0121875}, {512, 512}};
    for (const Case& c : cases) EXPECT_NEAR(RoundRatio(c.X), c.R, 1e-12) << c.X;
}

TEST(TimeDisplay, MillisecondsAreCutToTheStepOfTheShownRatioWhileRunning) {
    const int64_t vt = 3723456;  // 01:02:03,456
    struct Case {
        bool Running;
        double R;
        const char* Text;
    } cases[] = {
        {false, 4.0, "01:02:03,456"}, {true, 2.0, "01:02:03,000"},   {true, 1.0, "01:02:03,000"},
        {true, 0.5, "01:02:03,250"},  {true, 0.25, "01:02:03,375"},  {true, 0.1, "01:02:03,450"},
        {true, 0.05, "01:02:03,450"}, {true, 0.02, "01:02:03,455"},  {true, 0.005, "01:02:03,456"},
    };
    // The milliseconds are cut, not rounded: at ratio 0.25 the step is 125, and 456 becomes 375
    // although 500 is nearer.
    for (const Case& c : cases) EXPECT_EQ(TimeDisplayText(vt, c.Running, c.R), c.Text) << c.R;
    EXPECT_EQ(TimeDisplayText(3600000LL * 30 + 500, true, 1.0), "30:00:00,500") << "hours beyond a day";
}

TEST_F(VisuTest, TheRatioShowsFromTheSecondUpdateOfARun) {
    int64_t ms = 0;
    Visu->TickMs = [&] { return ms; };
    SimGlobals().FVirtualTime = 3723456;
    Visu->RefreshTimeDisplay();
    EXPECT_EQ(Visu->TimeText(), "01:02:03,456");
    EXPECT_EQ(Visu->RatioText(), "-------") << "stopped";

    SimGlobals().PutStatus(TSimulationStatus::Run);
    // Tick moves by 500 in each step so that the display limit lets the update through; the ratio
    // comes from dVT and dMS.
    auto step = [&](int32_t dVT, int64_t dMS) {
        SimGlobals().FVirtualTime += dVT;
        ms += dMS;
        Tick += 500;
        Visu->RefreshTimeDisplay();
    };
    step(500, 500);
    EXPECT_EQ(Visu->RatioText(), "-------") << "the first update of a run only starts measuring";
    step(500, 500);
    EXPECT_EQ(Visu->RatioText(), "   1.0");
    // 150 virtual ms in 500 real ms is 0.3; the text is read after ten such updates, not after the
    // first.
    for (int i = 0; i < 10; ++i) step(150, 500);
    EXPECT_EQ(Visu->RatioText(), " 0.300");
    Tick += 100;
    SimGlobals().FVirtualTime += 1;
    Visu->RefreshTimeDisplay();
    EXPECT_EQ(Visu->RatioText(), " 0.300") << "at most every 500 ms";
    SimGlobals().PutStatus(TSimulationStatus::Stop);
}
