// Box, pyramid and wedge painters: figures per view plane, faces of turned solids, hit test.
#include "PainterFixture.h"
#include "core/MakroException.h"
#include "views/PxlQuad.h"

using namespace painter_test;

namespace {

// The figure depends only on the last column and row, so all three planes give the same path.
TEST(BoxPainter, AxisAlignedOutlineIsTheImageRectangleInEveryPlane) {
    for (TBlickRichtung view : {brXY, brYZ, brXZ}) {
        auto p = Cart<TPxlCartQuad>(view, Rec(itQuad, st1Zp), 9, 4);
        EXPECT_EQ(Lines(*p), (std::vector<Path>{{{0, 4}, {9, 4}, {9, 0}, {0, 0}, {0, 4}}})) << int(view);
    }
}

struct HitCase {
    const char* what;
    int32_t w, h, x, y;
    bool hit;
};

class BoxHits : public ::testing::TestWithParam<HitCase> {};

// The reach of 4 pixels counts per axis, not as a straight distance. The point (13, 8) is 4 right
// of and 4 below the corner (9, 4), about 5.7 pixels away, and still hits; one more pixel on
// either axis misses.
TEST_P(BoxHits, OnlyTheOutlineWithinFourPixelsHits) {
    const HitCase c = GetParam();
    auto p = Cart<TPxlCartQuad>(brXY, Rec(itQuad), c.w, c.h);
    EXPECT_EQ(Hits(*p, c.x, c.y), c.hit) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Points, BoxHits,
    ::testing::Values(HitCase{"inside a thin box, near both long edges", 9, 4, 4, 2, true},
                      HitCase{"4 px right of and below the corner", 9, 4, 13, 8, true},
                      HitCase{"5 px right of the corner", 9, 4, 14, 8, false},
                      HitCase{"5 px below the corner", 9, 4, 13, 9, false},
                      HitCase{"centre of a 20 x 20 box", 19, 19, 10, 10, false},
                      HitCase{"on the left edge of a 20 x 20 box", 19, 19, 0, 10, true}));

// No CalcOnDraw has run yet, so there is no figure, and asking for one must be harmless.
TEST(BoxPainter, FreshPainterDrawsAndHitsNothing) {
    TPxlCartQuad cart(brXY);
    TPxlTurnQuad turned(brXY);
    EXPECT_TRUE(Lines(cart).empty());
    EXPECT_TRUE(Lines(turned).empty());
    EXPECT_FALSE(Hits(cart, 0, 0));
}

TEST(BoxPainter, BareRootRaisesTheKeyOfEachOperation) {
    TPxlAllTypes root(brXY);
    korvex::RecordingCanvas2D c;
    // Returns the text of the error, or a fixed text when nothing is thrown, so a missing error
    // shows up as a failed comparison.
    auto key = [](auto&& f) {
        try {
            f();
        } catch (const EAbstractError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The texts are compared exactly, including their endings: a space here, a line break in the
    // other three.
    EXPECT_EQ(key([&] { root.CalcOnDraw({}, nullptr, {}, 1000, 1, 1, TMatrixx()); }), "#140807_2153 ");
    EXPECT_EQ(key([&] { root.PaintLines(c); }), "#140807_2154\r\n");
    EXPECT_EQ(key([&] { root.PaintGons(c); }), "#140828_1820\r\n");
    EXPECT_EQ(key([&] { root.HitTestInternal({0, 0}); }), "#140807_2155\r\n");
}

// The faces a turned box shows: flags in the order bottom, top, front, back, right, left.
struct TurnedBoxCase {
    const char* what;
    TBlickRichtung view;
    double tiltX;  // degrees about x
    // The order must match the list of flags read from the painter in the test body.
    std::array<bool, 6> faces;
};

class TurnedBoxFaces : public ::testing::TestWithParam<TurnedBoxCase> {};

TEST_P(TurnedBoxFaces, OnlyFacesTurnedTowardTheViewerAreDrawn) {
    const TurnedBoxCase c = GetParam();
    auto p = Turned<TPxlTurnQuad>(c.view, Rec(itQuad), {40000, 30000, 20000}, TurnedX(c.tiltX));
    const std::array<bool, 6> got{p->VisUnten, p->VisOben, p->VisVorne, p->VisHinten, p->VisRechts, p->VisLinks};
    EXPECT_EQ(got, c.faces) << c.what;
    // Each visible face is drawn as one path of its own, so the count of paths must equal the
    // count of flags.
    int drawn = 0;
    for (bool f : c.faces) drawn += f;
    EXPECT_EQ(Lines(*p).size(), static_cast<std::size_t>(drawn)) << c.what;
}

// Turning by 30 degrees tips the +y normal upward by sin 30 = 0.5, so it shows from above. The
// top's normal tips toward -y by the same amount, so it shows from the front.
INSTANTIATE_TEST_SUITE_P(
    Views, TurnedBoxFaces,
    ::testing::Values(
        TurnedBoxCase{"identity, top view: the top", brXY, 0, {false, true, false, false, false, false}},
        TurnedBoxCase{"identity, front view: the -y face", brXZ, 0, {false, false, true, false, false, false}},
        TurnedBoxCase{"identity, side view: the +x face", brYZ, 0, {false, false, false, false, true, false}},
        TurnedBoxCase{"+y side raised, top view: top and +y", brXY, 30, {false, true, false, true, false, false}},
        TurnedBoxCase{"+y side raised, front view: -y and top", brXZ, 30, {false, true, true, false, false, false}}));

TEST(BoxPainter, TurnedTopFaceIsTheProjectedRectangleAroundTheCentre) {
    auto p = Turned<TPxlTurnQuad>(brXY, Rec(itQuad), {40000, 30000, 20000});
    // The solid is centred on (100, 100) at 1000 µm per pixel: 40 pixels wide gives 80 to 120, and
    // 30 high gives 85 to 115.
    EXPECT_EQ(Lines(*p), (std::vector<Path>{Closed({{80, 115}, {120, 115}, {120, 85}, {80, 85}})}));
    EXPECT_TRUE(Hits(*p, 80, 100));
    // The centre is 15 pixels from the nearest edge.
    EXPECT_FALSE(Hits(*p, 100, 100));
}

TEST(BoxPainter, FlatTurnedPlateStillShowsOneOfItsCoincidingFaces) {
    // 0.4 mm thick at 1 mm per pixel: no height in pixels, top and bottom coincide.
    auto p = Turned<TPxlTurnQuad>(brXY, Rec(itQuad), {40000, 30000, 400});
    // Exactly one of the two may stay: with neither, the plate would vanish, and with both, the
    // same outline would be drawn twice.
    EXPECT_TRUE(p->VisOben);
    EXPECT_FALSE(p->VisUnten);
    // The side faces are seen edge on and have no area.
    EXPECT_FALSE(p->VisVorne || p->VisHinten || p->VisRechts || p->VisLinks);
}

}  // namespace
