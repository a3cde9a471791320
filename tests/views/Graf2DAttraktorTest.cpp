// The 2D window follows the attractor and keeps the middle of its view when the user sets a
// zoom of his own.

#include <gtest/gtest.h>

#include "VisuFixture.h"

using namespace visu_test;

namespace {

// The attractor element comes with the product changers; this one only says it is one.
class TAttraktorEl : public TTestEl {
public:
    bool IsAttraktor() const override { return true; }
};

}  // namespace

TEST_F(VisuTest, FollowingTheAttractorIsRefusedByAFixedWindowAndWarnsWithoutItsPicture) {
    TTestGraf2D& w = Scrollable(0, 10000);
    NewEl({100000, 100000, 0});
    Redraw();
    w.AttraktorFolgen(true);
    EXPECT_TRUE(Messages.Saw("#131225_1202\r\nKein Attraktor auf diesem Fenster vorhanden"));
    EXPECT_TRUE(w.FAttraktorEnabled) << "it follows once the attractor comes";

    w.FixUnFixScrollBars(true, false);
    w.AttraktorFolgen(true);
    EXPECT_TRUE(Messages.Saw("#131225_1139\r\nFenster ist fixiert, Attraktor nicht möglich"));
    EXPECT_FALSE(w.FAttraktorEnabled);
}

TEST_F(VisuTest, AFollowingWindowCentresOnTheAttractorOnceItMoved) {
    TTestGraf2D& a = Scrollable(0, 10000);
    TTestGraf2D& b = Scrollable(1, 10000);
    auto* el = korvex::CreateElement<TAttraktorEl>();
    el->SetAbsPosOhneLastMove({3000000, 2000000, 0});
    el->FSize = {200000, 100000, 100000};
    Redraw();
    const std::size_t shown = Messages.Texts.size();
    a.AttraktorFolgen(true);
    b.AttraktorFolgen(true);
    EXPECT_EQ(Messages.Texts.size(), shown) << "the windows show its picture: no warning";

    const TVect before = b.BildMitte_mm();
    SetVisuAttraktor(el);
    a.CheckAttraktor();
    EXPECT_NEAR(a.BildMitte_mm().kx, 3100, 10);
    EXPECT_NEAR(a.BildMitte_mm().ky, 2050, 10);
    // The plane's flag went with the first window: the second follows at the next move.
    b.CheckAttraktor();
    EXPECT_EQ(b.BildMitte_mm(), before);
    // A window that does not follow leaves its view, and clears the flag as well.
    a.AttraktorFolgen(false);
    SetVisuAttraktor(el);
    el->SetAbsPosOhneLastMove({1000000, 1000000, 0});
    const TVect kept = a.BildMitte_mm();
    a.CheckAttraktor();
    EXPECT_EQ(a.BildMitte_mm(), kept);
    EXPECT_FALSE(VisuGlobals().AttraktorMoved.XY);
}

TEST_F(VisuTest, AZoomEnteredByTheUserKeepsTheMiddleOfTheView) {
    TTestGraf2D& w = Scrollable(0, 10000);
    w.CenterOn_mm({4000, 3000, 0});
    const auto middlePixelPlant = [&w] {
        return std::pair{w.PixelToPlantK1(w.ClientWidth() / 2), w.PixelToPlantK2(w.ClientHeight() / 2)};
    };
    const auto [x0, y0] = middlePixelPlant();
    w.ZoomTo(4000);
    EXPECT_EQ(w.Zoom(), 4000);
    const auto [x1, y1] = middlePixelPlant();
    // Within one pixel of the new zoom.
    EXPECT_NEAR(x1, x0, 4000);
    EXPECT_NEAR(y1, y0, 4000);
    w.FixUnFixScrollBars(false, true);
    w.ZoomTo(2000);
    EXPECT_EQ(w.Zoom(), 4000) << "a fixed window keeps its zoom";
}
