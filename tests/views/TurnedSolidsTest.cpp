// Turned painters: which faces each solid shows in each view plane, and the outlines of
// the faces drawn.
#include "PainterFixture.h"

#include <numbers>
#include "views/PxlCapri.h"
#include "views/PxlOkto.h"
#include "views/PxlQuad.h"
#include "views/PxlSlice.h"

using namespace painter_test;
using korvex::Px;

namespace {

// Names of the faces whose flags are set, in declaration order of the painter.
template <class P>
std::vector<std::string> Shown(const P& p, std::initializer_list<std::pair<const char*, bool P::*>> flags) {
    std::vector<std::string> out;
    // The names follow the order of the list passed in, so the expected names have to be written
    // in that order too.
    for (auto [name, flag] : flags)
        if (p.*flag) out.push_back(name);
    return out;
}

using Names = std::vector<std::string>;

TEST(TurnedPainters, CylinderShowsItsTopFromAboveAndItsPlusXHalfFromTheSide) {
    using P = TPxlTurnOkto;
    // A named initializer_list keeps its array alive until the end of the scope, so the same list
    // can serve both views.
    const std::initializer_list<std::pair<const char*, bool P::*>> flags{
        {"Unten", &P::VisUnten},           {"Oben", &P::VisOben},
        {"Vorne", &P::VisVorne},           {"Hinten", &P::VisHinten},
        {"VorneRechts", &P::VisVorneRechts}, {"HintenLinks", &P::VisHintenLinks},
        {"Rechts", &P::VisRechts},         {"Links", &P::VisLinks},
        {"HintenRechts", &P::VisHintenRechts}, {"VorneLinks", &P::VisVorneLinks}};
    auto top = Turned<P>(brXY, Rec(itZylinder, st1ZAchse), {50000, 50000, 80000});
    EXPECT_EQ(Shown(*top, flags), (Names{"Oben"}));
    const auto lines = Lines(*top);
    ASSERT_EQ(lines.size(), 1u);
    // Eight corners plus the first one repeated to close the path.
    EXPECT_EQ(lines[0].size(), 9u);  // the octagon, closed
    // Seen along x the caps are edge-on, and of the eight side faces the three turned toward plus
    // x remain. Their order in the expected names is that of the flag list, not that around the
    // cylinder.
    auto side = Turned<P>(brYZ, Rec(itZylinder, st1ZAchse), {50000, 50000, 80000});
    EXPECT_EQ(Shown(*side, flags), (Names{"VorneRechts", "Rechts", "HintenRechts"}));
    // Together the three outlines span the visible half: y from -25 to +25 around the centre.
    int32_t lo = 1000, hi = -1000;
    for (const Path& p : Lines(*side))
        for (const TVec2& v : p) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    // 50000 units are 50 pixels, centred on 100: 100 - 25 = 75 and 100 + 25 = 125.
    EXPECT_EQ(lo, 75);
    EXPECT_EQ(hi, 125);
}

TEST(TurnedPainters, FrustumShowsItsTopAndSidesFromTheTopEndAndOnlyItsBaseFromTheOther) {
    using P = TPxlTurnStumpf;
    const std::initializer_list<std::pair<const char*, bool P::*>> flags{
        {"Unten", &P::VisUnten},   {"Oben", &P::VisOben},     {"Vorne", &P::VisVorne},
        {"Hinten", &P::VisHinten}, {"Rechts", &P::VisRechts}, {"Links", &P::VisLinks}};
    // With the smaller end toward the viewer the sides lean inward and are all seen together with
    // the top.
    auto up = Turned<P>(brXY, Rec(itStumpf, st1Zp), {60000, 60000, 30000});
    EXPECT_EQ(Shown(*up, flags), (Names{"Oben", "Vorne", "Hinten", "Rechts", "Links"}));
    // Turned over, the larger base faces the viewer and covers the sides and the top.
    auto down = Turned<P>(brXY, Rec(itStumpf, st1Zm), {60000, 60000, 30000});
    EXPECT_EQ(Shown(*down, flags), (Names{"Unten"}));
    // The top is two thirds of the base: 20 of 30 pixels half extent.
    EXPECT_EQ(Px(up->P213), (TVec2{120, 120}));
}

TEST(TurnedPainters, PyramidShowsItsFourSidesFromTheApexAndItsBaseFromBelow) {
    using P = TPxlTurnPyra;
    const std::initializer_list<std::pair<const char*, bool P::*>> flags{{"Unten", &P::VisUnten},
                                                                          {"Vorne", &P::VisVorne},
                                                                          {"Hinten", &P::VisHinten},
                                                                          {"Rechts", &P::VisRechts},
                                                                          {"Links", &P::VisLinks}};
    // A pyramid has no top face, so the view onto the apex shows the four sides alone.
    auto apex = Turned<P>(brXY, Rec(itPyramid, st1Zp), {40000, 40000, 40000});
    EXPECT_EQ(Shown(*apex, flags), (Names{"Vorne", "Hinten", "Rechts", "Links"}));
    auto base = Turned<P>(brXY, Rec(itPyramid, st1Zm), {40000, 40000, 40000});
    EXPECT_EQ(Shown(*base, flags), (Names{"Unten"}));
    // The apex points along plus x: the base edge stands at x = 80, from 90 to 110, and the apex
    // at (120, 100). The base and the sides toward plus and minus z lie edge-on in this view,
    // which leaves one face.
    auto side = Turned<P>(brXZ, Rec(itPyramid, st1Xp), {40000, 20000, 20000});
    EXPECT_EQ(Shown(*side, flags), (Names{"Links"}));  // the face toward -y, a triangle
    EXPECT_EQ(Lines(*side), (std::vector<Path>{Closed({{80, 110}, {80, 90}, {120, 100}})}));
}

TEST(TurnedPainters, WedgeAlongZFromAboveShowsItsTopTriangleOnly) {
    using P = TPxlTurnKeil;
    // The wedge runs along the line of sight, so its sides are edge-on and only the end toward the
    // viewer is seen. 30000 by 20000 units give legs of 30 and 20 pixels.
    auto p = Turned<P>(brXY, Rec(itKeil, st1ZAchse, st2_SW), {30000, 20000, 10000});
    EXPECT_EQ(Shown(*p, {{"Unten", &P::VisUnten},
                         {"Oben", &P::VisOben},
                         {"Vorne", &P::VisVorne},
                         {"Hinten", &P::VisHinten},
                         {"Links", &P::VisLinks}}),
              (Names{"Oben"}));
    // The right angle at south-west: (-15, -10) around the centre, rows growing downward.
    EXPECT_EQ(Lines(*p), (std::vector<Path>{Closed({{85, 110}, {115, 110}, {85, 90}})}));
}

TEST(TurnedPainters, PouchShowsItsFourSlopesFromAboveAndSeamFollowsItsAxis) {
    using P = TPxlTurnCapri;
    const std::initializer_list<std::pair<const char*, bool P::*>> flags{{"Unten", &P::VisUnten},
                                                                          {"Vorne", &P::VisVorne},
                                                                          {"Hinten", &P::VisHinten},
                                                                          {"Rechts", &P::VisRechts},
                                                                          {"Links", &P::VisLinks}};
    auto alongX = Turned<P>(brXY, Rec(itCapriSun, st1Zp, st2XAchse), {80000, 40000, 40000});
    EXPECT_EQ(Shown(*alongX, flags), (Names{"Vorne", "Hinten", "Rechts", "Links"}));
    EXPECT_EQ(alongX->CapriViewType, cvtQuadSpinneX);
    EXPECT_EQ(Px(alongX->P124), (TVec2{65, 100}));  // 0.875 of the 40 px half length
    EXPECT_EQ(Px(alongX->P324), (TVec2{135, 100}));
    // Only the seam's axis changes, not the size: along y the half length is 20 pixels, and 0.875
    // of it is 17.5, so the point at 117.5 is rounded to 118.
    auto alongY = Turned<P>(brXY, Rec(itCapriSun, st1Zp, st2YAchse), {80000, 40000, 40000});
    EXPECT_EQ(alongY->CapriViewType, cvtQuadSpinneY);
    EXPECT_EQ(Px(alongY->P214), (TVec2{100, 118}));
    // From below the flat bottom hides the slopes, whichever axis the seam follows.
    auto below = Turned<P>(brXY, Rec(itCapriSun, st1Zm, st2XAchse), {80000, 40000, 40000});
    EXPECT_EQ(Shown(*below, flags), (Names{"Unten"}));
}

TEST(TurnedPainters, ShipSeenAlongItsExtrusionShowsTheNearHexagonOnly) {
    using P = TPxlTurnShip;
    // The half length is 50 pixels and the half width 20. The tips therefore stand at x = 50 and
    // 150 in row 100, and the shoulders at 100 - 40 = 60 and 100 + 40 = 140 in rows 80 and 120.
    auto p = Turned<P>(brXY, Rec(itShip, st1ZAchse, st2XAchse), {100000, 40000, 30000});
    EXPECT_EQ(Shown(*p, {{"Unten", &P::VisUnten},
                         {"Oben", &P::VisOben},
                         {"Vorne", &P::VisVorne},
                         {"Hinten", &P::VisHinten},
                         {"VorneRechts", &P::VisVorneRechts},
                         {"HintenLinks", &P::VisHintenLinks},
                         {"HintenRechts", &P::VisHintenRechts},
                         {"VorneLinks", &P::VisVorneLinks}}),
              (Names{"Oben"}));
    // Shoulders at 0.8 of the half length.
    EXPECT_EQ(Lines(*p), (std::vector<Path>{Closed({{60, 120}, {140, 120}, {150, 100}, {140, 80}, {60, 80}, {50, 100}})}));
}

TEST(TurnedPainters, SliceOfFortyFiveDegreesFromAboveShowsItsTopTriangle) {
    auto p = Turned<TPxlTurnSlice8>(brXY, Rec(itPieSlice8, st1ZAchse, st2Bow000), {40000, 40000, 20000});
    EXPECT_TRUE(p->VisOben);
    EXPECT_FALSE(p->VisUnten || p->VisVorne || p->VisHintenLi || p->VisHintenRe);
    EXPECT_EQ(Lines(*p).size(), 1u);
    // The visible top appears as an outline only; no filled polygon comes with it.
    EXPECT_TRUE(Gons(*p).empty());
    auto side = Turned<TPxlTurnSlice8>(brXY, Rec(itPieSlice8, st1XAchse, st2Bow000), {40000, 40000, 20000});
    EXPECT_TRUE(Lines(*side).empty());  // a horizontal axis names no prism
}

TEST(TurnedPainters, MirroredFrameShowsTheFaceThatNowLiesOnTop) {
    TMatrixx mirror;
    mirror.E[8] = -1;  // z mirrored: the box's own bottom lies on top
    // A mirror reverses the winding of the corners as seen by the viewer. A visibility test that
    // went by winding and ignored the mirror would pick the hidden faces, here the top in place of
    // the bottom.
    auto p = Turned<TPxlTurnQuad>(brXY, Rec(itQuad), {40000, 30000, 20000}, mirror);
    EXPECT_TRUE(p->VisUnten);
    EXPECT_FALSE(p->VisOben);
}

// The mouse takes a turned body anywhere on its faces and near their edges, not in the
// corners of its bounding rectangle: a box of 40 x 40 pixels turned by 45 degrees about z is
// a diamond in the top view.
TEST(TurnedPainters, TheAreaHitCoversTheFacesAndNotTheCornersOfTheBounds) {
    TMatrixx m;
    // The half side of 20 pixels becomes a half diagonal of 20 * 1.414 = 28.3, so the diamond's
    // corners lie near 72 and 128 on both axes.
    m.TurnZ(std::numbers::pi / 4);
    auto p = Turned<TPxlTurnQuad>(brXY, Rec(itQuad), {40000, 40000, 20000}, m);
    // A point is inside when its distances from the centre in x and y add up to at most 28.3:
    // (110, 105) gives 15, while (118, 118) gives 36 and misses the edge by about 5.5 pixels.
    // (131, 100) is 2.7 pixels beyond a corner and still counts; (140, 100) is 11.7 beyond and
    // does not.
    const struct {
        int32_t x, y;
        bool area, outline;
        const char* what;
    } cases[] = {
        {100, 100, true, false, "the middle"},
        {100, 127, true, true, "inside near a corner"},
        {110, 105, true, false, "inside off the middle"},
        {118, 118, false, false, "a corner of the bounding rectangle"},
        {131, 100, true, true, "just beyond a corner, within the tolerance"},
        {140, 100, false, false, "beyond a corner"},
    };
    for (const auto& c : cases) {
        // Compared with 1 because the result is a number and not a bool; other values count as a
        // miss here.
        EXPECT_EQ(p->AreaHitTest({c.x, c.y}) == 1, c.area) << c.what;
        EXPECT_EQ(Hits(*p, c.x, c.y), c.outline) << c.what << " (the outline alone)";
    }
}

TEST(TurnedPainters, PaintGonsFillsEachVisibleFace) {
    // The turn about x brings a second face into the front view. Unturned, the box would show its
    // front only; the left and right faces stay edge-on in both cases.
    auto p = Turned<TPxlTurnQuad>(brXZ, Rec(itQuad), {40000, 30000, 20000}, TurnedX(30));
    const auto gons = Gons(*p);
    ASSERT_EQ(gons.size(), 2u);
    for (const auto& g : gons) {
        EXPECT_TRUE(g.Filled);
        // Four points for four corners: a filled polygon does not repeat its first point, unlike
        // the closed outlines above.
        EXPECT_EQ(g.Points.size(), 4u);
    }
}

}  // namespace
