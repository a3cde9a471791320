// Where pictures lie in a 2D window, and the window's rules that turn pixels and keys into
// plant moves.

#include <gtest/gtest.h>

#include "views/ElBildLayout.h"

using namespace korvex::views;

namespace {

// The height comes before the scroll positions here but after them in TBildView, so that most
// cases can leave the scroll out. Mind the order when passing numbers.
TBildView View(TBlickRichtung r = brXY, int32_t zoom = 1000, int32_t height = 500, int32_t hs = 0, int32_t vs = 0) {
    return TBildView{r, zoom, hs, vs, height};
}

TEST(PictureLayout, AxisAlignedBoundsGrowDownFromThePlantHeight) {
    struct Case {
        const char* what;
        TBildView view;
        TVect pos, size;
        bool fixed;
        TPxlRect expect;
    };
    // An image covers its size in pixels plus one, and plant heights grow up from the window's
    // bottom. With scroll 20 and 30 the left edge is 100 - 20 = 80 and the bottom 500 - 30 = 470,
    // which puts the top at 470 - 11 = 459. In YZ the 4000 and 9000 µm become 5 and 10 pixels. A
    // zoom of 0 counts as 1, so position 3 stays pixel 3.
    const Case cases[] = {
        {"10 mm at 1 mm/px in 500 px: 11 high, top 489", View(), {0, 0, 0}, {10000, 10000, 0}, false,
         {0, 489, 11, 500}},
        {"scrolled right and down", View(brXY, 1000, 500, 20, 30), {100000, 0, 0}, {10000, 10000, 0}, false,
         {80, 459, 91, 470}},
        {"YZ draws y across and z up", View(brYZ), {7000, 50000, 2000}, {1000, 4000, 9000}, false,
         {50, 488, 55, 498}},
        {"XZ draws x across and z up", View(brXZ), {7000, 50000, 2000}, {1000, 4000, 9000}, false,
         {7, 488, 9, 498}},
        {"fixed pixel size ignores the element's size", View(), {0, 0, 0}, {90000, 90000, 0}, true,
         {0, 495, 5, 500}},
        {"a zoom of 0 never divides", View(brXY, 0), {3, 0, 0}, {1, 1, 0}, false, {3, 498, 5, 500}},
    };
    for (const Case& c : cases) EXPECT_EQ(CartBildBounds(c.view, c.pos, c.size, c.fixed), c.expect) << c.what;
}

TEST(PictureLayout, TurnedBoundsHaveNoExtraPixel) {
    EXPECT_EQ(DrehBildBounds(View(), {0, 0, 0}, {10000, 10000, 0}), (TPxlRect{0, 490, 10, 500}));
}

// Centring gives (21 - 9) / 2 = 6 pixels, and the label starts 2 pixels below the 11 pixel image.
// The 5000 in z does not count as an entry, since that axis is not shown in this view.
TEST(PictureLayout, LabelStandsCentredBelowUnlessTheWindowHasItsOwnEntry) {
    const TBildView v = View();
    // Image 21 px wide, 11 high; label 9 px wide: 6 px in, 13 px down.
    EXPECT_EQ(LabelOffset(v, {0, 0, 5000}, 21, 11, 9), (TVec2{6000, 13000}));
    // The entry's shown coordinates are used when either is set (z is not shown in XY).
    EXPECT_EQ(LabelOffset(v, {0, 4000, 0}, 21, 11, 9), (TVec2{0, 4000}));
    EXPECT_EQ(LabelOffset(View(brYZ), {1, 2000, 3000}, 21, 11, 9), (TVec2{2000, 3000}));
    // The offset is in plant units and is divided by the zoom: 10 + 6000 / 1000 = 16 across and 20
    // + 13 = 33 down.
    EXPECT_EQ(LabelPos({10, 20, 31, 31}, {6000, 13000}, 1000), (TVec2{16, 33}));
}

TEST(PictureLayout, ResizeKeepsALabelBeyondTheFarEdgeAtItsDistance) {
    // Beyond the right edge (x >= size): follows; inside on y: stays.
    EXPECT_EQ(LabelOffsetAfterResize({12000, 3000}, 10000, 10000, 500, 700), (TVec2{12500, 3000}));
    // An offset equal to the old size already counts as beyond the edge. Both axes then follow
    // their own change: 10000 - 500 and 10000 + 700.
    EXPECT_EQ(LabelOffsetAfterResize({10000, 10000}, 10000, 10000, -500, 700), (TVec2{9500, 10700}));
}

TEST(PictureLayout, VisibleOnCanvasWhenAnyCornerIsInside) {
    EXPECT_TRUE(SichtbarAufCanvas({-10, -10, 0, 0}, 100, 100));  // touching the edge counts
    EXPECT_TRUE(SichtbarAufCanvas({90, 90, 200, 200}, 100, 100));
    EXPECT_FALSE(SichtbarAufCanvas({-10, -10, -1, -1}, 100, 100));
    // A picture larger than the client on every side has no corner inside.
    EXPECT_FALSE(SichtbarAufCanvas({-10, -10, 200, 200}, 100, 100));
}

// A box drawn inside a large picture is meant for the smaller things on it, so a picture that
// contains the whole box is left out. A shared edge is no overlap: the box starting at 140 misses
// the image ending at 140.
TEST(RubberBand, SelectsWhatItMeetsButNotAPictureThatHoldsTheWholeBox) {
    struct Case {
        const char* what;
        TPxlRect image, box;
        bool selects;
    };
    const Case cases[] = {
        {"over half of the picture", {100, 100, 140, 140}, {120, 90, 200, 200}, true},
        {"around the whole picture", {100, 100, 140, 140}, {90, 90, 200, 200}, true},
        {"wholly inside a large picture", {0, 0, 400, 400}, {100, 100, 200, 200}, false},
        {"apart", {100, 100, 140, 140}, {150, 150, 200, 200}, false},
        {"only touching", {100, 100, 140, 140}, {140, 100, 200, 200}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RubberBandSelects(c.image, c.box), c.selects) << c.what;
    // The box may be drawn from any corner; the smaller coordinates become left and top.
    EXPECT_EQ(BoxOf({50, 10}, {20, 40}), (TPxlRect{20, 10, 50, 40}));
}

TEST(ArrowKeys, StepIsTheGridTimesTenWithShiftAndATenthWithCtrl) {
    struct Case {
        TBlickRichtung view;
        TArrowKey key;
        bool shift, ctrl;
        TVect expect;
    };
    // With a grid of 50000 the steps are 50000, 500000 with Shift and 5000 with Ctrl. Up is
    // positive, as in the plant and unlike pixel rows, and the view decides which axis a key
    // moves.
    const Case cases[] = {
        {brXY, TArrowKey::Left, false, false, {-50000, 0, 0}},
        {brXY, TArrowKey::Right, true, false, {500000, 0, 0}},
        {brXY, TArrowKey::Up, false, true, {0, 5000, 0}},
        {brXY, TArrowKey::Down, true, true, {0, -500000, 0}},  // Shift wins over Ctrl
        {brYZ, TArrowKey::Right, false, false, {0, 50000, 0}},
        {brXZ, TArrowKey::Up, false, false, {0, 0, 50000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrowMove(c.view, c.key, 50000, c.shift, c.ctrl), c.expect) << int(c.key) << c.shift << c.ctrl;
    // A grid below ten cut toward zero by Ctrl does not move.
    EXPECT_EQ(ArrowMove(brXY, TArrowKey::Left, 7, false, true), (TVect{0, 0, 0}));
}

TEST(Drop, LandsOnWholeMillimetresOrTheSnapGrid) {
    // At 1 µm/px a point 12.3456 mm right and 12.3456 mm above the bottom.
    const TBildView v = View(brXY, 1, 20000);
    // The pixel row counts down from the top, so y stands 12345 pixels above the bottom. At 1 µm
    // per pixel that is cut to 12000, or to 10000 on the grid of 5000.
    const int32_t x = 12345, y = 20000 - 12345;
    EXPECT_EQ(DropPosition(v, x, y, false, 5000), (TVect{12000, 12000, 0}));
    EXPECT_EQ(DropPosition(v, x, y, true, 5000), (TVect{10000, 10000, 0}));
    // Scroll positions count, the third axis stays 0.
    EXPECT_EQ(DropPosition(View(brXZ, 1000, 500, 10, 20), 5, 100, false, 0), (TVect{15000, 0, 380000}));
    // Below the plant's zero the cut goes toward zero too.
    EXPECT_EQ(DropPosition(View(brXY, 1, 100), 0, 1500, false, 0), (TVect{0, -1000, 0}));
}

TEST(DragSnap, ReferencePointLandsOnTheRaster) {
    struct Case {
        const char* what;
        int32_t d, p;
        bool turnable;
        int32_t expect;
    };
    // d is the drag and p the reference point's position. The moved point is cut to the raster of
    // 50000 and the difference returned: 20000 + 70000 = 90000 goes to 50000, a move of 30000.
    // With half the raster 42000 goes to 25000, a move of 5000, and with the whole raster to 0, a
    // move of -20000.
    const Case cases[] = {
        {"below the reference's remainder: no move", 19999, 20000, false, 0},
        {"70 mm puts the reference on 50 mm", 70000, 20000, false, 30000},
        {"backwards to 0", -25000, 20000, false, -20000},
        {"turnable uses half the raster", 22000, 20000, true, 5000},
        {"the same drag with the whole raster", 22000, 20000, false, -20000},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapDragDelta(c.d, c.p, 50000, c.turnable), c.expect) << c.what;
    // A raster of 0 turns snapping off: the drag comes back unchanged and nothing is divided by
    // zero.
    EXPECT_EQ(SnapDragDelta(1234, 20000, 0, false), 1234);
}

TEST(PixelToPlant, InvertsTheLayout) {
    // Same pixel and scroll as in the drop test, but in YZ: the result lands in y and z, and the
    // axis that is not shown stays 0.
    EXPECT_EQ(PixelToPlant(View(brYZ, 1000, 500, 10, 20), 5, 100), (TVect{0, 15000, 380000}));
}

}  // namespace

namespace {

TEST(ViewPropertiesFields, ZoomTextInBothNumberFormats) {
    struct Case {
        const char* text;
        int32_t expect;
    };
    // The text is multiplied by 1000, so "0,001" gives 1, the smallest zoom accepted. "0,0001"
    // would come to less than 1 and is refused, as are a negative number, trailing letters, empty
    // text and the too large "2000". Each of these returns the second argument, 7000.
    const Case cases[] = {{"2,5", 2500}, {"2.5", 2500}, {" 10 ", 10000}, {"0,001", 1},   {"abc", 7000},
                          {"", 7000},    {"0,0001", 7000}, {"-3", 7000},  {"2,5x", 7000}, {"2000", 7000}};
    for (const Case& c : cases) EXPECT_EQ(ZoomFromText(c.text, 7000), c.expect) << c.text;
    // Written back with a comma and without trailing zeros, whichever separator was typed.
    EXPECT_EQ(ZoomText(2500), "2,5");
    EXPECT_EQ(ZoomText(10000), "10");
    EXPECT_EQ(ZoomText(1), "0,001");
}

// The index counts from 0 and the key from 1, so index 8 is the last with a single digit. From
// index 9 on the text is empty.
TEST(ViewPropertiesFields, OnlyTheFirstNineWindowsHaveAShortKey) {
    EXPECT_EQ(ShortKeyNum(0), "1");
    EXPECT_EQ(ShortKeyNum(8), "9");
    EXPECT_EQ(ShortKeyNum(9), "");
}

}  // namespace
