// The fixed figures of the axis-aligned painters, per solid, orientation and view plane:
// what PaintLines draws (and so what the hit test walks).
#include "PainterFixture.h"
#include "views/PxlCapri.h"
#include "views/PxlOkto.h"
#include "views/PxlQuad.h"
#include "views/PxlSlice.h"

using namespace painter_test;

namespace {

using Factory = std::unique_ptr<TPxlAllTypes> (*)(TBlickRichtung);

// One expected figure: which painter is made, from which side it looks, the solid with its subtype
// codes, and the exact paths in drawing order.
struct FigureCase {
    const char* what;
    // A plain function pointer, so each row can name its painter class through a template
    // instance.
    Factory make;
    TBlickRichtung view;
    TImageTypeRec rec;
    // These are last indexes, not counts: with w = 100 the columns run from 0 to 100. Rows grow
    // downward, so y = h is the bottom edge.
    int32_t w, h;  // right-most column, bottom row
    // Painters that read the size scale it themselves. In the slice row with h = 25, a z size of
    // 20000 gives 20 pixels, and the figure covers rows 5 to 25: it stands on the bottom row
    // instead of filling the height.
    TVect size;    // µm at 1000 µm per pixel (read by the wedge and slice painters)
    std::vector<Path> lines;
};

// The empty class exists for its name, which ties the test body to the table of cases below.
class AxisAlignedFigures : public ::testing::TestWithParam<FigureCase> {};

// The comparison covers the order of the points and where each path starts, not just the shape. A
// painter that draws the same outline from another corner fails here, and the expected paths must
// then change with it.
TEST_P(AxisAlignedFigures, DrawTheFigureOfTheirViewType) {
    const FigureCase& c = GetParam();
    std::unique_ptr<TPxlAllTypes> p = c.make(c.view);
    // CalcOnDraw stores the figure and the drawing calls only replay it, so it has to run first.
    // The default matrix stands for a solid that is not turned, and 1000 is the scale in µm per
    // pixel.
    p->CalcOnDraw(c.size, nullptr, c.rec, 1000, c.w, c.h, TMatrixx());
    EXPECT_EQ(Lines(*p), c.lines) << c.what;
}

// The outline begins at the bottom left and repeats its first point at the end, because a path is
// not closed by itself.
const Path kRect100{{0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}};

// Most inner points are fractions of the image size. A regular octagon in a square of 100 cuts 100
// * (1 - 1/√2) = 29 from each corner, which gives 29 and 71. The frustum's small end is inset by a
// sixth on each side: 10 of 60 and 5 of 30. The pouch's top edge is inset by an eighth: 10 of 80.
// A solid pointing away from the viewer shows its base only, since the base hides the rest.
INSTANTIATE_TEST_SUITE_P(
    Solids, AxisAlignedFigures,
    ::testing::Values(
        FigureCase{"cylinder along z from above: the octagon",
                   NewPxlPainter<TPxlCartOkto>, brXY, Rec(itZylinder, st1ZAchse), 100, 100, {},
                   {Closed({{29, 100}, {71, 100}, {100, 71}, {100, 29}, {71, 0}, {29, 0}, {0, 29}, {0, 71}})}},
        FigureCase{"cylinder along z from the front: stripes at 29 and 71",
                   NewPxlPainter<TPxlCartOkto>, brXZ, Rec(itZylinder, st1ZAchse), 100, 100, {},
                   {kRect100, {{29, 100}, {29, 0}, {71, 0}, {71, 100}}}},
        FigureCase{"cylinder along x from above: horizontal stripes",
                   NewPxlPainter<TPxlCartOkto>, brXY, Rec(itZylinder, st1XAchse), 100, 100, {},
                   {{{0, 100}, {0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{0, 71}, {100, 71}, {100, 29}, {0, 29}}}},
        FigureCase{"frustum pointing +x from above: the trapezoid",
                   NewPxlPainter<TPxlCartStumpf>, brXY, Rec(itStumpf, st1Xp), 60, 30, {},
                   {Closed({{0, 30}, {60, 25}, {60, 5}, {0, 0}})}},
        FigureCase{"frustum pointing -z from above: the base only",
                   NewPxlPainter<TPxlCartStumpf>, brXY, Rec(itStumpf, st1Zm), 60, 30, {},
                   {Closed({{0, 30}, {60, 30}, {60, 0}, {0, 0}})}},
        FigureCase{"frustum pointing +z from above: both rectangles and the connectors",
                   NewPxlPainter<TPxlCartStumpf>, brXY, Rec(itStumpf, st1Zp), 60, 30, {},
                   {{{0, 30}, {60, 30}, {60, 0}, {0, 0}, {0, 30}, {10, 25}, {50, 25}, {50, 5}, {10, 5}, {10, 25}},
                    {{60, 30}, {50, 25}},
                    {{60, 0}, {50, 5}},
                    {{0, 0}, {10, 5}}}},
        FigureCase{"pyramid pointing +x from above", NewPxlPainter<TPxlCartPyra>, brXY, Rec(itPyramid, st1Xp), 40,
                   20, {}, {Closed({{0, 20}, {0, 0}, {40, 10}})}},
        FigureCase{"pyramid pointing +x from the front", NewPxlPainter<TPxlCartPyra>, brXZ, Rec(itPyramid, st1Xp),
                   40, 20, {}, {Closed({{0, 20}, {0, 0}, {40, 10}})}},
        FigureCase{"pyramid pointing down in the front view", NewPxlPainter<TPxlCartPyra>, brXZ,
                   Rec(itPyramid, st1Zm), 40, 20, {}, {Closed({{0, 0}, {40, 0}, {20, 20}})}},
        FigureCase{"pyramid pointing +z from above: rectangle and both diagonals", NewPxlPainter<TPxlCartPyra>,
                   brXY, Rec(itPyramid, st1Zp), 40, 20, {},
                   {{{0, 20}, {40, 20}, {40, 0}, {0, 0}, {0, 20}, {40, 0}}, {{40, 20}, {0, 0}}}},
        FigureCase{"pyramid pointing -z from above: the rectangle", NewPxlPainter<TPxlCartPyra>, brXY,
                   Rec(itPyramid, st1Zm), 40, 20, {}, {Closed({{0, 20}, {40, 20}, {40, 0}, {0, 0}})}},
        FigureCase{"wedge along z, right angle south-west, from above", NewPxlPainter<TPxlCartKeil>, brXY,
                   Rec(itKeil, st1ZAchse, st2_SW), 30, 20, {30000, 20000, 10000},
                   {Closed({{0, 20}, {30, 20}, {0, 0}})}},
        FigureCase{"wedge along z, right angle north-east, from above", NewPxlPainter<TPxlCartKeil>, brXY,
                   Rec(itKeil, st1ZAchse, st2_NO), 30, 20, {30000, 20000, 10000},
                   {Closed({{30, 0}, {0, 0}, {30, 20}})}},
        FigureCase{"wedge along z from the side: the full rectangle", NewPxlPainter<TPxlCartKeil>, brYZ,
                   Rec(itKeil, st1ZAchse, st2_SW), 20, 10, {30000, 20000, 10000},
                   {Closed({{0, 10}, {20, 10}, {20, 0}, {0, 0}})}},
        FigureCase{"pouch +z, seam along x, from above: rectangle and seam", NewPxlPainter<TPxlCartCapri>, brXY,
                   Rec(itCapriSun, st1Zp, st2XAchse), 80, 40, {},
                   {Closed({{0, 40}, {80, 40}, {80, 0}, {0, 0}}), {{0, 20}, {80, 20}}}},
        FigureCase{"pouch +z, seam along x, from the front: the trapezoid", NewPxlPainter<TPxlCartCapri>, brXZ,
                   Rec(itCapriSun, st1Zp, st2XAchse), 80, 40, {}, {Closed({{0, 40}, {80, 40}, {70, 0}, {10, 0}})}},
        FigureCase{"pouch +z, seam along x, from the side: the triangle", NewPxlPainter<TPxlCartCapri>, brYZ,
                   Rec(itCapriSun, st1Zp, st2XAchse), 80, 40, {}, {Closed({{0, 40}, {80, 40}, {40, 0}})}},
        FigureCase{"pouch -z from above: the base only", NewPxlPainter<TPxlCartCapri>, brXY,
                   Rec(itCapriSun, st1Zm, st2XAchse), 80, 40, {}, {Closed({{0, 40}, {80, 40}, {80, 0}, {0, 0}})}},
        FigureCase{"ship along x, extruded along z, from above: the hexagon", NewPxlPainter<TPxlCartShip>, brXY,
                   Rec(itShip, st1ZAchse, st2XAchse), 100, 40, {},
                   {Closed({{20, 40}, {80, 40}, {100, 20}, {80, 0}, {20, 0}, {0, 20}})}},
        FigureCase{"the same ship from the side: rectangle and middle line", NewPxlPainter<TPxlCartShip>, brYZ,
                   Rec(itShip, st1ZAchse, st2XAchse), 100, 40, {},
                   {{{50, 40}, {100, 40}, {100, 0}, {0, 0}, {0, 40}, {50, 40}, {50, 0}}}},
        FigureCase{"the same ship from the front: lines at the shoulders", NewPxlPainter<TPxlCartShip>, brXZ,
                   Rec(itShip, st1ZAchse, st2XAchse), 100, 40, {},
                   {Closed({{0, 40}, {100, 40}, {100, 0}, {0, 0}}), {{20, 40}, {20, 0}}, {{80, 40}, {80, 0}}}},
        FigureCase{"45 degree slice, sector 90..135, in its axis view", NewPxlPainter<TPxlCartSlice8>, brXY,
                   Rec(itPieSlice8, st1ZAchse, st2Bow090), 100, 100, {100000, 100000, 50000},
                   {Closed({{100, 0}, {100, 100}, {0, 30}, {45, 8}})}},
        FigureCase{"45 degree slice from the side: the rectangle", NewPxlPainter<TPxlCartSlice8>, brYZ,
                   Rec(itPieSlice8, st1ZAchse, st2Bow090), 100, 50, {100000, 100000, 50000},
                   {Closed({{0, 0}, {100, 0}, {100, 50}, {0, 50}})}},
        // 40 x 30 x 20 pixels, as 4 x 3 x 2 mm at 100 µm per pixel.
        FigureCase{"slice along x, north-east, side view", NewPxlPainter<TPxlCartSlice4>, brYZ,
                   Rec(itPieSlice4, st1XAchse, st2_NO), 30, 25, {40000, 30000, 20000},
                   {Closed({{30, 5}, {0, 5}, {30, 25}})}},
        FigureCase{"the same slice from above: 40 x 30", NewPxlPainter<TPxlCartSlice4>, brXY,
                   Rec(itPieSlice4, st1XAchse, st2_NO), 40, 30, {40000, 30000, 20000},
                   {Closed({{0, 0}, {0, 30}, {40, 30}, {40, 0}})}},
        FigureCase{"the same slice from the front: 40 x 20", NewPxlPainter<TPxlCartSlice4>, brXZ,
                   Rec(itPieSlice4, st1XAchse, st2_NO), 40, 20, {40000, 30000, 20000},
                   {Closed({{0, 0}, {0, 20}, {40, 20}, {40, 0}})}},
        FigureCase{"a slice without a corner code: every point at the bottom-left", NewPxlPainter<TPxlCartSlice2>,
                   brYZ, Rec(itPieSlice2, st1XAchse, 0), 30, 25, {40000, 30000, 20000},
                   {Closed({{0, 25}, {0, 25}, {0, 25}, {0, 25}})}}));

// The three wedge painters agree point for point.
TEST(SlicePainters, TheThreeWedgePaintersGiveIdenticalFigures) {
    // At 100 µm per pixel the solid measures 40 x 30 x 20 pixels, while the image is 40 x 40 in
    // every view. The three painters therefore have to agree on placing a figure that is smaller
    // than its image, too.
    for (TBlickRichtung view : {brXY, brYZ, brXZ}) {
        std::vector<std::vector<Path>> figures;
        // Each painter starts fresh with identical input, so a difference can only come from the
        // classes themselves.
        for (Factory f : {NewPxlPainter<TPxlCartSlice2>, NewPxlPainter<TPxlCartSlice4>, NewPxlPainter<TPxlCartSliceX>}) {
            auto p = f(view);
            p->CalcOnDraw({4000, 3000, 2000}, nullptr, Rec(itPieSlice4, st1YAchse, st2_SW), 100, 40, 40, TMatrixx());
            figures.push_back(Lines(*p));
        }
        // Comparing the second and third with the first is enough to show that all three are
        // equal.
        EXPECT_EQ(figures[0], figures[1]) << int(view);
        EXPECT_EQ(figures[0], figures[2]) << int(view);
        // Without this check, three painters that draw nothing would also count as equal.
        EXPECT_FALSE(figures[0].empty());
    }
}

// Unsupported subtypes are no error: the painter keeps what it had, a fresh one draws nothing.
TEST(AxisAlignedPainters, UnsupportedSubtypesLeaveTheFigureAsItWas) {
    // Both records of a case name the same solid; only the subtype codes differ. The bad one has a
    // code that does not suit the solid, such as a seam that runs along the pouch's own direction.
    struct Case {
        const char* what;
        Factory make;
        TImageTypeRec good, bad;
    };
    const Case cases[] = {
        {"cylinder without axis", NewPxlPainter<TPxlCartOkto>, Rec(itZylinder, st1ZAchse), Rec(itZylinder, 0)},
        {"frustum with an axis code", NewPxlPainter<TPxlCartStumpf>, Rec(itStumpf, st1Zp), Rec(itStumpf, st1ZAchse)},
        {"pyramid without direction", NewPxlPainter<TPxlCartPyra>, Rec(itPyramid, st1Xp), Rec(itPyramid, 0)},
        {"wedge with a sector code", NewPxlPainter<TPxlCartKeil>, Rec(itKeil, st1ZAchse, st2_NO),
         Rec(itKeil, st1ZAchse, st2Bow000)},
        {"pouch with its seam along its direction", NewPxlPainter<TPxlCartCapri>, Rec(itCapriSun, st1Zp, st2XAchse),
         Rec(itCapriSun, st1Zp, st2ZAchse)},
        {"ship with length along the extrusion", NewPxlPainter<TPxlCartShip>, Rec(itShip, st1ZAchse, st2XAchse),
         Rec(itShip, st1ZAchse, st2ZAchse)},
        {"45 degree slice with a corner code", NewPxlPainter<TPxlCartSlice8>, Rec(itPieSlice8, st1ZAchse, st2Bow000),
         Rec(itPieSlice8, st1ZAchse, st2_NO)},
    };
    for (const Case& c : cases) {
        // The first painter sees nothing but the bad record. It has no earlier figure to fall back
        // on, so it must draw nothing and hit nothing.
        auto fresh = c.make(brXY);
        fresh->CalcOnDraw({30000, 20000, 10000}, nullptr, c.bad, 1000, 30, 20, TMatrixx());
        EXPECT_TRUE(Lines(*fresh).empty()) << c.what;
        // The corner (0, 0) would lie on the outline of most of these solids, so it is a useful
        // point to show that nothing is there.
        EXPECT_EQ(fresh->HitTestInternal({0, 0}), 0) << c.what;
        auto p = c.make(brXY);
        p->CalcOnDraw({30000, 20000, 10000}, nullptr, c.good, 1000, 30, 20, TMatrixx());
        const auto before = Lines(*p);
        // The second call also changes the image from 30 x 20 to 60 x 50. Keeping the figure means
        // keeping the old coordinates as well; a painter that rescaled its old figure would fail.
        p->CalcOnDraw({60000, 50000, 10000}, nullptr, c.bad, 1000, 60, 50, TMatrixx());
        EXPECT_EQ(Lines(*p), before) << c.what;
        // An empty figure before the bad call would make the equality above meaningless.
        EXPECT_FALSE(before.empty()) << c.what;
    }
}

TEST(AxisAlignedPainters, LinesInsideTheFigureHitAndItsInsideDoesNot) {
    auto kreuz = Cart<TPxlCartPyra>(brXY, Rec(itPyramid, st1Zp), 100, 100);
    // The point lies 45 pixels from the nearest edge, so only the diagonal can be hit.
    EXPECT_TRUE(Hits(*kreuz, 45, 45));  // on a diagonal near the centre
    auto quad = Cart<TPxlCartPyra>(brXY, Rec(itPyramid, st1Zm), 100, 100);
    // Pointing away, the pyramid has no diagonals, and its centre is 50 pixels from every edge.
    EXPECT_FALSE(Hits(*quad, 50, 50));
    auto frustum = Cart<TPxlCartStumpf>(brXY, Rec(itStumpf, st1Zp), 60, 60);
    // The inset is 60 / 6 = 10, so the inner rectangle runs from 10 to 50. The point (55, 55) is 5
    // pixels away from both rectangles, just outside the reach of 4, which leaves the connector as
    // the only line that can be hit.
    EXPECT_TRUE(Hits(*frustum, 55, 55));  // on the connector from (60, 60) to (50, 50)
    auto pouchUp = Cart<TPxlCartCapri>(brXY, Rec(itCapriSun, st1Zm, st2XAchse), 80, 40);
    // The same point is tested on both pouches. Here there is no seam and the nearest edge is 20
    // pixels away; on the pouch pointing at the viewer, the seam runs through row 40 / 2 = 20.
    EXPECT_FALSE(Hits(*pouchUp, 40, 20));
    auto pouch = Cart<TPxlCartCapri>(brXY, Rec(itCapriSun, st1Zp, st2XAchse), 80, 40);
    EXPECT_TRUE(Hits(*pouch, 40, 20));  // on the seam
}

// Filled figures: closed outlines become polygons, inner lines stay lines over them.
TEST(AxisAlignedPainters, PaintGonsFillsOutlinesAndDrawsInnerLinesOverThem) {
    auto kreuz = Cart<TPxlCartPyra>(brXY, Rec(itPyramid, st1Zp), 40, 20);
    const auto k = Gons(*kreuz);
    // The checks below index the entries, so a wrong count has to stop the test here.
    ASSERT_EQ(k.size(), 3u);
    EXPECT_TRUE(k[0].Filled);
    // The polygon lists each corner once, without the repeated first point that the line path
    // needs. PaintLines runs from the rectangle straight on into the first diagonal, whereas here
    // that diagonal is an entry of its own.
    EXPECT_EQ(k[0].Points, (Path{{0, 20}, {40, 20}, {40, 0}, {0, 0}}));
    EXPECT_FALSE(k[1].Filled);
    EXPECT_EQ(k[1].Points, (Path{{0, 20}, {40, 0}}));
    EXPECT_EQ(k[2].Points, (Path{{40, 20}, {0, 0}}));

    // As lines, this view is one path that starts in the middle of the bottom edge, at (50, 40),
    // and ends with the middle line. Filled, it is split: the polygon keeps only the four corners,
    // and the middle line follows so that the fill does not cover it.
    auto ship = Cart<TPxlCartShip>(brYZ, Rec(itShip, st1ZAchse, st2XAchse), 100, 40);
    const auto s = Gons(*ship);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].Filled);
    EXPECT_EQ(s[0].Points, (Path{{100, 40}, {100, 0}, {0, 0}, {0, 40}}));
    EXPECT_EQ(s[1].Points, (Path{{50, 40}, {50, 0}}));

    auto slice = Cart<TPxlCartSlice8>(brXY, Rec(itPieSlice8, st1ZAchse, st2Bow090), 100, 100, {100000, 100000, 0});
    EXPECT_TRUE(Gons(*slice).empty());
}

}  // namespace
