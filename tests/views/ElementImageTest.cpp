// The element images: where the mouse is on an element, the cursor it shows there, the
// painter chosen by image type, and what the line, mark and part images draw.

#include <gtest/gtest.h>

#include <memory>

#include "core/Bitmap.h"
#include "core/MakroException.h"
#include "plant/SimGlobals.h"
#include "plant/SimShape.h"
#include "views/Canvas2D.h"
#include "views/ElImage.h"
#include "views/VisuGlobals.h"

using namespace korvex::views;
using korvex::RecordingCanvas2D;
using TOp = RecordingCanvas2D::TOp;

namespace {

TImageTypeRec Rec(TImageType0 t, uint8_t a = 0, uint8_t b = 0) { return TImageTypeRec::OfType(t, a, b); }

// A fresh canvas for each call, so a later painting is checked without the shapes and the pen of
// an earlier one.
RecordingCanvas2D Painted(TElImage& img) {
    RecordingCanvas2D c;
    img.PaintOn(c);
    return c;
}

class ImageTest : public ::testing::Test {
protected:
    // The run state and the two options are global to the process; without this a test that leaves
    // the simulation running or other circles set would change what the next one sees.
    void TearDown() override {
        SimGlobals().PutStatus(TSimulationStatus::Stop);
        VisuGlobals().AnzahlGon = 2;
        VisuGlobals().LichtOhneBlock = false;
    }
    TImageWindowState Window;
};

// The mouse takes an element anywhere on its picture: an image without figure on its whole
// rectangle (whatever the border width), a solid on its filled figure.
TEST_F(ImageTest, TheMouseTakesAnImageAnywhereOnWhatItShows) {
    // Hit points are counted from the image's own corner, not the window's: the image stands at
    // (100, 50), yet (0, 0) hits and x = 40 is one past its width of 40.
    struct Case {
        const char* what;
        bool painter;
        int16_t bound;
        int32_t x, y, hit;
    };
    const Case cases[] = {
        {"plain, middle", false, 7, 20, 15, 1},    {"plain, edge", false, 7, 3, 15, 1},
        {"plain, corner", false, 7, 0, 0, 1},      {"plain, last pixel", false, 7, 39, 29, 1},
        {"plain, no border", false, 0, 20, 15, 1}, {"plain, beyond", false, 7, 40, 15, 0},
        {"box, middle", true, 7, 20, 15, 1},       {"box, near the edge", true, 7, 3, 15, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TElImage> img = c.painter ? std::make_unique<TElCartStdImage>(brXY, Rec(itQuad))
                                                  : std::make_unique<TElImage>(brXY, Rec(itQuad));
        img->SetBounds(100, 50, 40, 30);
        img->BoundWidth = c.bound;
        // The box is hit by its painter's figure, which must be worked out before the hit test.
        // The figure ends at the last pixel, 39 and 29, for 40 by 30.
        if (img->PxlAllTypes) img->PxlAllTypes->CalcOnDraw({40000, 30000, 10000}, nullptr, Rec(itQuad), 1000, 39, 29, TMatrixx());
        EXPECT_EQ(img->CmHitTest(c.x, c.y), c.hit) << c.what;
    }
}

// The image reads the flag and the window through pointers at the hit, so changing them in between
// takes effect without telling the image. While running, the flag must be on and the window must
// not be moving elements; stopped, the flag is ignored.
TEST_F(ImageTest, WhileRunningOnlyPicturesWithTheRunTimeMouseTakeIt) {
    TElImage img(brXY, Rec(itQuad));
    img.SetBounds(0, 0, 40, 30);
    img.BoundWidth = 0;
    img.PImageWindow = &Window;
    bool runTimeMouse = false;
    img.PImageRunTimeMouse = &runTimeMouse;
    SimGlobals().PutStatus(TSimulationStatus::Run);
    EXPECT_EQ(img.CmHitTest(3, 3), 0) << "the run-time mouse is off";
    runTimeMouse = true;
    EXPECT_EQ(img.CmHitTest(3, 3), 1);
    Window.MausSchiebenAktiv = true;
    EXPECT_EQ(img.CmHitTest(3, 3), 0) << "the window moves elements with the mouse";
    Window.MausSchiebenAktiv = false;
    SimGlobals().PutStatus(TSimulationStatus::Stop);
    runTimeMouse = false;
    EXPECT_EQ(img.CmHitTest(3, 3), 1) << "stopped, every image takes the mouse";
}

// The hit itself sets the cursor. crVCursor shows its found cursor on the window, crMCursor and
// crFCursor on the image, all three for fixed elements alone; crHandPoint goes to the image
// without that condition.
TEST_F(ImageTest, AHitShowsTheCursorOfTheToolForFixedElementsOnly) {
    struct Case {
        int16_t tool;
        bool statik;
        int16_t image, window;  // the cursors after the hit
    };
    const Case cases[] = {
        {crVCursor, true, crDefault, crVCursorFound}, {crVCursor, false, crDefault, crDefault},
        {crMCursor, true, crMCursorFound, crDefault}, {crMCursor, false, crDefault, crDefault},
        {crFCursor, true, crFCursorFound, crDefault}, {crFCursor, false, crDefault, crDefault},
        {crHandPoint, false, crHandPoint, crDefault},
    };
    for (const Case& c : cases) {
        TElImage img(brXY, Rec(itQuad));
        img.SetBounds(0, 0, 40, 30);
        img.BoundWidth = 0;
        img.IsStatikImage = c.statik;
        // A hit writes to the window state, so each case starts from a new one.
        Window = {};
        Window.DefaultCursor = c.tool;
        img.PImageWindow = &Window;
        ASSERT_EQ(img.CmHitTest(5, 5), 1);
        EXPECT_EQ(img.Cursor, c.image) << c.tool << " " << c.statik;
        EXPECT_EQ(Window.Cursor, c.window) << c.tool << " " << c.statik;
    }
}

// The painter is chosen in the constructor, so the type has to be right when the image is made.
// itSimShape leaves the pointer null without an error, while itLine raises.
TEST_F(ImageTest, TheStandardImagesChooseTheirPainterByImageType) {
    EXPECT_NE(TElCartStdImage(brXY, Rec(itQuad)).PxlAllTypes, nullptr);
    EXPECT_NE(TElCartStdImage(brXY, Rec(itBogen)).PxlAllTypes, nullptr);
    EXPECT_EQ(TElCartStdImage(brXY, Rec(itSimShape)).PxlAllTypes, nullptr);
    try {
        TElCartStdImage line(brXY, Rec(itLine));
        FAIL() << "an axis-aligned line image has no painter";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "#140811_1833\r\nNot implemented yet");
    }
    // The turned image of a type without painter draws its rectangle and takes the mouse on it.
    TElDrehStdImage turned(brXY, Rec(itPieSlice2));
    EXPECT_EQ(turned.PxlAllTypes, nullptr);
    turned.SetBounds(0, 0, 40, 30);
    EXPECT_EQ(turned.CmHitTest(20, 15), 1);
    EXPECT_EQ(turned.CmHitTest(1, 15), 1);
    const RecordingCanvas2D c = Painted(turned);
    ASSERT_EQ(c.Of(TOp::Rectangle).size(), 1u);
    EXPECT_EQ(c.Of(TOp::Rectangle)[0].Rect, (korvex::TPxlRect{0, 0, 40, 30}));
    EXPECT_EQ(c.Of(TOp::Rectangle)[0].BrushStyle, bsClear);
    // A shape without painter of its own (the plain cuboid asked for its contour painter).
    TSimShape cuboid;
    EXPECT_EQ(TElCartShapeImage(brXY, cuboid).PxlAllTypes, nullptr);
}

TEST_F(ImageTest, ALineImageDrawsUpwardsAndTakesTheMouseNearItsLine) {
    // Line points count upwards from the bottom row. With a height of 20 that is row 19, so y = 10
    // is drawn at 19 - 10 = 9.
    TLineImage line(brXY, Rec(itLine));
    line.SetBounds(0, 0, 11, 20);
    line.PxlStart = {0, 0};
    line.PxlEnd = {10, 10};
    const RecordingCanvas2D c = Painted(line);
    ASSERT_EQ(c.Shapes().size(), 1u);
    EXPECT_EQ(c.Shapes()[0].Points, (std::vector<TVec2>{{0, 19}, {10, 9}})) << "from row 19 to row 9";
    EXPECT_EQ(line.CmHitTest(5, 15), 1) << "on the line";
    EXPECT_EQ(line.CmHitTest(15, 15), 0) << "7.07 pixels away";
    // A horizontal line and a line without bound width take the mouse everywhere.
    line.PxlEnd = {10, 0};
    // Far from row 19, where this line is drawn, so the distance does not count for a horizontal
    // line.
    EXPECT_EQ(line.CmHitTest(10, 1), 1);
    line.PxlEnd = {10, 10};
    line.BoundWidth = 0;
    // Several pixels off the line; a bound width of 0 turns the distance test off.
    EXPECT_EQ(line.CmHitTest(10, 19), 1);
    // With "LichtOhneBlock" the start pixel is set as well.
    VisuGlobals().LichtOhneBlock = true;
    // Colours hold red in the lowest byte, so 0x0000FF is red.
    line.PenColor = 0x0000FF;
    const RecordingCanvas2D lit = Painted(line);
    ASSERT_EQ(lit.Of(TOp::Pixel).size(), 1u);
    EXPECT_EQ(lit.Of(TOp::Pixel)[0].Points[0], (TVec2{0, 19}));
    EXPECT_EQ(lit.Of(TOp::Pixel)[0].Color, 0x0000FFu);
}

// A mover's path in the canvas pen: the marked line in red, the others in the pen's colour;
// the mouse is taken within 4 pixels of a line only.
TEST_F(ImageTest, APathDrawsItsMarkedLineRedAndIsHitNearItsLines) {
    TPolyLineImage path(brXY, Rec(itMultiLine));
    path.SetBounds(0, 0, 41, 41);
    path.PxlPoints = {{0, 0}, {40, 0}, {40, 40}};
    path.BoundWidth = 4;
    path.PenColor = 0x00FF00;
    path.MarkedLine = 2;
    const RecordingCanvas2D c = Painted(path);
    ASSERT_EQ(c.Shapes().size(), 2u);
    EXPECT_EQ(c.Shapes()[0].PenColor, 0x00FF00u) << "line 1";
    EXPECT_EQ(c.Shapes()[1].PenColor, 0x0000FFu) << "line 2, marked";
    for (const auto& s : c.Shapes()) EXPECT_EQ(s.PenWidth, 1) << "the canvas pen's width";
    path.MarkedLine = -1;
    const RecordingCanvas2D plain = Painted(path);
    for (const auto& s : plain.Shapes()) EXPECT_EQ(s.PenColor, 0x00FF00u);
    EXPECT_EQ(path.CmHitTest(20, 37), 1) << "3 pixels above line 1 (the bottom row)";
    EXPECT_EQ(path.CmHitTest(20, 35), 0) << "5 pixels from line 1, far from line 2";
    EXPECT_EQ(path.CmHitTest(37, 20), 1) << "3 pixels beside line 2";
}

// In rows from the top the rod runs from (0, 40) to (40, 0), so (20, 20) is on it and (5, 5) is 30
// / 1.41, about 21 pixels, away.
TEST_F(ImageTest, TheRodIsTwoPixelsWideAndHitAlongItsSegment) {
    TStangeImage rod(brXY, Rec(itLine));
    rod.SetBounds(0, 0, 41, 41);
    rod.PxlStart = {0, 0};
    rod.PxlEnd = {40, 40};
    rod.BoundWidth = 4;
    const RecordingCanvas2D c = Painted(rod);
    ASSERT_EQ(c.Shapes().size(), 1u);
    EXPECT_EQ(c.Shapes()[0].PenWidth, 2);
    EXPECT_EQ(rod.CmHitTest(20, 20), 1);
    EXPECT_EQ(rod.CmHitTest(5, 5), 0) << "the rod runs from the bottom left to the top right";
}

TEST_F(ImageTest, MarksDrawTheirFiguresAndPassTheMouseAsTheySay) {
    TElKreuzImage cross(brXY, Rec(itKreuz));
    cross.SetBounds(0, 0, 41, 41);
    // The arms cross in the middle of CanRight and CanBottom, 40 / 2 = 20. (22, 3) is 2 pixels
    // from the upright arm; (3, 3) is 17 from both.
    cross.CanRight = cross.CanBottom = 40;
    const RecordingCanvas2D c = Painted(cross);
    ASSERT_EQ(c.Shapes().size(), 2u);
    EXPECT_EQ(c.Shapes()[0].Points, (std::vector<TVec2>{{20, 0}, {20, 40}}));
    EXPECT_EQ(c.Shapes()[1].Points, (std::vector<TVec2>{{0, 20}, {40, 20}}));
    EXPECT_EQ(cross.CmHitTest(22, 3), 1) << "within the band of the vertical arm";
    EXPECT_EQ(cross.CmHitTest(3, 3), 0) << "between the arms";

    TElNullKnotenImage node(brXY, Rec(itQuad));
    node.SetBounds(0, 0, 8, 8);
    node.BoundWidth = 0;
    EXPECT_EQ(node.CmHitTest(3, 3), 0) << "a node is never clicked";

    // The pipe follows the flag behind PImageElemFram: it takes the mouse while that is set, and
    // draws nothing even then.
    TRohrImage pipe(brXY, Rec(itKeinBild));
    pipe.SetBounds(0, 0, 40, 30);
    bool frame = false;
    pipe.PImageElemFram = &frame;
    EXPECT_EQ(pipe.CmHitTest(1, 1), 0) << "not selected";
    frame = true;
    EXPECT_EQ(pipe.CmHitTest(1, 1), 1);
    EXPECT_TRUE(Painted(pipe).Shapes().empty()) << "its picture draws it";

    TEditLineImage guide(brXY, Rec(itLine));
    guide.SetBounds(0, 0, 11, 11);
    // These points are canvas positions and are drawn as they stand, not turned upwards as in a
    // line image: with 11 rows (10, 10) would otherwise come out at row 0.
    guide.FStart = {10, 10};
    guide.FTreff = {0, 0};
    EXPECT_EQ(guide.CmHitTest(5, 5), 0);
    EXPECT_EQ(Painted(guide).Shapes()[0].Points, (std::vector<TVec2>{{10, 10}, {0, 0}}));
}

// The corner pixels stand at DeniX0 to DeniY1, here 2 pixels inside the picture of 0 to 19 by 0 to
// 9. The second entry of LineList has one point and gives no line, so the outline and one cut make
// two polylines.
TEST_F(ImageTest, ProductsDrawTheirCornersAndCutsUnlessDead) {
    TElDynamikImage dyn(brXY, Rec(itQuad));
    dyn.SetBounds(0, 0, 20, 10);
    dyn.CanRight = 19;
    dyn.CanBottom = 9;
    dyn.PxlAllTypes->CalcOnDraw({20000, 10000, 1000}, nullptr, Rec(itQuad), 1000, 19, 9, TMatrixx());
    dyn.ImageEckenNachInnen = true;
    dyn.DeniX0 = dyn.DeniY0 = 2;
    dyn.DeniX1 = 17;
    dyn.DeniY1 = 7;
    dyn.LineList = {{{0, 5}, {19, 5}}, {{3, 3}}};
    const RecordingCanvas2D c = Painted(dyn);
    const auto corners = c.Of(TOp::Pixel);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0].Points[0], (TVec2{2, 2}));
    EXPECT_EQ(corners[3].Points[0], (TVec2{17, 7}));
    for (const auto& p : corners) EXPECT_EQ(p.Color, 0xFF0000u) << "blue";
    // The outline, then the one cut line of two points or more.
    EXPECT_EQ(c.Of(TOp::Polyline).size(), 2u);
    dyn.DeadDynImage = true;
    EXPECT_TRUE(Painted(dyn).Shapes().empty()) << "a dead product draws nothing";
}

// SpiegelPosPxl is a row from the top, not a level from the bottom, and is drawn as it stands from
// 0 to CanRight. The line comes last, over the rest of the picture, which is why the last shape is
// checked.
TEST_F(ImageTest, TheLevelRowsOfTanksAndFillableProducts) {
    TElTopfImage tank(brXZ, Rec(itQuad));
    tank.SetBounds(0, 0, 41, 101);
    tank.CanRight = 40;
    tank.SpiegelPosPxl = 74;
    const RecordingCanvas2D c = Painted(tank);
    ASSERT_FALSE(c.Shapes().empty());
    EXPECT_EQ(c.Shapes().back().Points, (std::vector<TVec2>{{0, 74}, {40, 74}}));
    TElDynFillImage fill(brYZ, Rec(itQuad));
    fill.SetBounds(0, 0, 41, 101);
    fill.CanRight = 40;
    fill.SpiegelPosPxl = 49;
    EXPECT_EQ(Painted(fill).Shapes().back().Points, (std::vector<TVec2>{{0, 49}, {40, 49}}));
}

// The value 1 parts the two images: a cylinder seen along its axis is still drawn as a polyline,
// while the curve already gets its ellipse. With 0 both go without an ellipse, with 2 both have
// one.
TEST_F(ImageTest, CirclesFollowTheOptionForRoundShapes) {
    struct Case {
        int32_t gon;
        TOp op;
    };
    for (const Case& c : {Case{0, TOp::Polyline}, Case{1, TOp::Polyline}, Case{2, TOp::Ellipse}}) {
        VisuGlobals().AnzahlGon = c.gon;
        TElImageOkt cyl(brXY, Rec(itZylinder, st1ZAchse));
        cyl.SetBounds(0, 0, 101, 101);
        cyl.PxlAllTypes->CalcOnDraw({100000, 100000, 100000}, nullptr, Rec(itZylinder, st1ZAchse), 1000, 100, 100,
                                    TMatrixx());
        const RecordingCanvas2D p = Painted(cyl);
        ASSERT_FALSE(p.Shapes().empty()) << c.gon;
        EXPECT_EQ(p.Shapes()[0].Op, c.op) << c.gon;
        // The belt curve: its arc only with round circles, else its painter.
        TFBogenImage curve(brXY, Rec(itBogen, st1Bogen4, st2Bog00));
        curve.SetBounds(0, 0, 100, 100);
        // The whole circle is 200 by 200 around (0, 100); the image of 100 by 100 shows its upper
        // right quarter.
        curve.CircleRect = {-100, 0, 100, 200};
        curve.PxlAllTypes->CalcOnDraw({100000, 100000, 1000}, nullptr, Rec(itBogen, st1Bogen4, st2Bog00), 1000, 99, 99,
                                      TMatrixx());
        const RecordingCanvas2D arc = Painted(curve);
        EXPECT_EQ(arc.Of(TOp::Ellipse).size(), c.gon == 0 ? 0u : 1u) << c.gon;
    }
}

TEST_F(ImageTest, ReferenceLinesAndBackgroundTilesNeverTakeTheMouse) {
    // The flag picks the upright line. Both lines start at their image's own corner, so the 100 of
    // the bounds does not appear in the points.
    TOriginKreuzImage horz(brXY, Rec(itQuad), false), vert(brXY, Rec(itQuad), true);
    horz.SetBounds(0, 100, 400, 1);
    vert.SetBounds(100, 0, 1, 400);
    EXPECT_EQ(horz.CmHitTest(50, 0), 0);
    EXPECT_EQ(vert.CmHitTest(0, 50), 0);
    EXPECT_EQ(Painted(horz).Shapes()[0].Points, (std::vector<TVec2>{{0, 0}, {400, 0}}));
    EXPECT_EQ(Painted(vert).Shapes()[0].Points, (std::vector<TVec2>{{0, 0}, {0, 400}}));

    TElBackGroundControl tile(brXY, 0, 0);
    tile.SetBounds(0, 0, 12, 10);
    EXPECT_EQ(tile.CmHitTest(5, 5), 0);
    EXPECT_TRUE(Painted(tile).Shapes().empty()) << "without its tile nothing";
    // The bitmap is shared and constant, so one can serve many tiles.
    tile.PicIm = std::make_shared<const korvex::TBitmap>(3, 3, 0xFF000000u);
    const RecordingCanvas2D c = Painted(tile);
    ASSERT_EQ(c.Of(TOp::Bitmap).size(), 1u);
    EXPECT_EQ(c.Of(TOp::Bitmap)[0].Mode, korvex::TCopyMode::SrcAnd) << "white leaves what lies beneath";
    EXPECT_EQ(c.Of(TOp::Bitmap)[0].Rect, (korvex::TPxlRect{0, 0, 12, 10})) << "stretched over the tile";
}

}  // namespace
