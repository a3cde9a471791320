// The bodies of the 3D view by image type, as a recording of the calls sees them (placed by
// the matrices of the calls), and the pictures of the 3D window: which elements get one,
// list names, and when a body is built anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Graf3DFixture.h"
#include "elements/features/FeatureMultiLine.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElFBand.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElTypes.h"
#include "views/Graf3DScene.h"

using namespace visu_test;
using korvex::GlMode;
using korvex::RecordingGlCalls;

namespace {

// The limits start inverted, lo at 1e9 and hi at -1e9, so the first vertex replaces both. A body
// without vertices leaves them inverted, which no expected extent in these tests matches.
struct TBounds {
    TGlRec lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    std::size_t vertices = 0;
};

// Merges the vertices of all primitives into one box. A corner that several primitives share is
// counted once for each time it is drawn.
TBounds BoundsOf(const RecordingGlCalls& gl) {
    TBounds b;
    for (const auto& p : gl.Primitives())
        for (const TGlRec& v : p.Vertices) {
            b.lo = {std::min(b.lo.x, v.x), std::min(b.lo.y, v.y), std::min(b.lo.z, v.z)};
            b.hi = {std::max(b.hi.x, v.x), std::max(b.hi.y, v.y), std::max(b.hi.z, v.z)};
            ++b.vertices;
        }
    return b;
}

class Graf3DScene : public Graf3DTest {
protected:
    // Sizes and positions are whole micrometres, so the default is 2 × 1 × 0.5 m. The element
    // stands at (1, 1, 0) m, yet the bodies below are expected to start at 0: the position is not
    // part of the body.
    TTestEl& El(TImageTypeRec image, const TVect& size = {2000000, 1000000, 500000}) {
        TTestEl* el = NewEl({1000000, 1000000, 0}, size);
        el->FVisImageRec = image;
        return *el;
    }
    // Every body a test builds also passes the check for misused calls here. The value of gon
    // picks the roundness: 0 gives four corners and 2 gives twelve.
    RecordingGlCalls Build(const TEl& el, int32_t gon = 2, double stretch = 1, bool fill = true) {
        RecordingGlCalls gl;
        // The braces take fill, gon and stretch in that order, which is not the order of this
        // helper's parameters.
        BuildElem3D(el, {fill, gon, stretch}, gl);
        EXPECT_EQ(gl.Misuse(), 0);
        return gl;
    }
};

TEST_F(Graf3DScene, TypesWithoutABodyGiveNothingAndItKeinBildNoPicture) {
    TTestGraf3DModel& w = Open3D();
    for (TImageType0 t : {itCircle, itDiamond, itPieSlice4, itKette, itNull}) {
        TTestEl& el = El(TImageTypeRec::OfType(t));
        EXPECT_TRUE(Build(el).Primitives().empty()) << int(t);
        w.AddElem(&el, false);
        // A type that draws nothing still gets a picture in the window. Only itKeinBild below is
        // refused.
        EXPECT_TRUE(w.ElHatBildAufDiesemFenster(&el)) << int(t);
    }
    TTestEl& none = El(TImageTypeRec::OfType(itKeinBild));
    // Taken before the call, so the last check can show that a refused element does not move
    // LastElem on.
    const uint32_t last = w.LastElem();
    w.AddElem(&none, false);
    EXPECT_FALSE(w.ElHatBildAufDiesemFenster(&none));
    EXPECT_EQ(none.VisBild3D, nullptr);
    EXPECT_EQ(w.LastElem(), last);
}

TEST_F(Graf3DScene, FourCornersDrawCylindersAndBowsAsBoxesAndThePlateAsARectangle) {
    struct Case {
        TImageTypeRec image;
        TGlRec lo, hi;
    };
    // Size 2 × 1 × 0.5 m; solid frame centred on the box's middle.
    const Case cases[] = {
        {TImageTypeRec::OfType(itZylinder), {0, 0, 0}, {2, 1, 0.5f}},
        {TImageTypeRec::OfType(itBogen, st1Bogen4, st2Bog00), {0, 0, 0}, {2, 1, 0.5f}},
        {TImageTypeRec::OfType(itZOktPlane), {0, 0, 0}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.image.IType));
        const RecordingGlCalls gl = Build(El(c.image), 0);
        const TBounds b = BoundsOf(gl);
        EXPECT_NEAR(b.lo.x, c.lo.x, 1e-6);
        EXPECT_NEAR(b.hi.x, c.hi.x, 1e-6);
        EXPECT_NEAR(b.lo.y, c.lo.y, 1e-6);
        EXPECT_NEAR(b.hi.y, c.hi.y, 1e-6);
        EXPECT_NEAR(b.lo.z, c.lo.z, 1e-6);
        EXPECT_NEAR(b.hi.z, c.hi.z, 1e-6);
        // The plate is flat: its upper z is 0 although the element is 0.5 m high, and its single
        // primitive has just the four corners of the rectangle.
        if (c.image.IType == itZOktPlane) {
            ASSERT_EQ(gl.Primitives().size(), 1u);
            EXPECT_EQ(gl.Primitives()[0].Mode, GlMode::Polygon);
            EXPECT_EQ(gl.Primitives()[0].Vertices.size(), 4u);
        } else {
            ASSERT_EQ(gl.Primitives().size(), 2u);  // the box's two quad strips
            EXPECT_EQ(gl.Primitives()[0].Mode, GlMode::QuadStrip);
        }
    }
    // In line mode the plate and the plane are outlines.
    EXPECT_EQ(Build(El(TImageTypeRec::OfType(itZOktPlane)), 2, 1, false).Primitives()[0].Mode, GlMode::LineLoop);
    // The plane changes its primitive with the fill flag, Quads when filled and LineLoop
    // otherwise. The test on building anew relies on this dependence.
    EXPECT_EQ(Build(El(TImageTypeRec::OfType(itPlane)), 2, 1, false).Primitives()[0].Mode, GlMode::LineLoop);
    EXPECT_EQ(Build(El(TImageTypeRec::OfType(itPlane))).Primitives()[0].Mode, GlMode::Quads);
}

// A bow needs a second subtype that belongs to its first one: st1Bogen4 goes with st2Bog00 and
// st1Bogen8 with st2Bow000. The pairs here cross the two groups or use a first subtype that is no
// bow.
TEST_F(Graf3DScene, BowsOutsideTheirTablesAreEmpty) {
    for (auto [st1, st2] : {std::pair{st1Bogen4, st2Bow045}, std::pair{st1Bogen8, st2Bog00}, std::pair{st1XAchse, st2Bog00}})
        for (int32_t gon : {1, 2}) EXPECT_TRUE(Build(El(TImageTypeRec::OfType(itBogen, st1, st2)), gon).Primitives().empty());
    // The counter-check: a matching pair with the same gon of 1 does give a body, so the emptiness
    // above comes from the subtypes.
    EXPECT_FALSE(Build(El(TImageTypeRec::OfType(itBogen, st1Bogen8, st2Bow000)), 1).Primitives().empty());
}

TEST_F(Graf3DScene, TheZStretchRaisesBoxFrameBodiesAndKeepsSolidOnes) {
    const TVect size{2000000, 1000000, 500000};
    // Box frame: twice as high.
    for (TImageTypeRec image : {TImageTypeRec::OfType(itBogen, st1Bogen4, st2Bog00), TImageTypeRec::OfType(itKreuz)}) {
        // The element is 0.5 m high and the stretch is 2, so the upper edge must lie at 1.0.
        const TBounds b = BoundsOf(Build(El(image, size), 2, 2));
        EXPECT_NEAR(b.hi.z, 1.0, 1e-6) << int(image.IType);
    }
    // A line's ends are stretched like positions.
    TTestEl& line = El(TImageTypeRec::OfType(itLine));
    line.EndPoint = {1000000, 0, 500000};
    line.FVisLineDicke3D = 3;
    const RecordingGlCalls lg = Build(line, 2, 2);
    ASSERT_EQ(lg.Primitives().size(), 1u);
    // Vertex 1 is the line's end: 500000 µm is 0.5 m, times the stretch of 2 gives 1.0.
    EXPECT_FLOAT_EQ(lg.Primitives()[0].Vertices[1].z, 1.0f);
    EXPECT_FLOAT_EQ(lg.Primitives()[0].LineWidth, 3);
    // The width goes back to 1 after the line, or whatever is drawn next would inherit the 3.
    EXPECT_FLOAT_EQ(lg.CurrentLineWidth(), 1);
    // Solid frame: its own height, centred at half the unstretched height.
    const TBounds q = BoundsOf(Build(El(TImageTypeRec::OfType(itQuad), size), 2, 2));
    EXPECT_NEAR(q.lo.z, 0, 1e-6);
    EXPECT_NEAR(q.hi.z, 0.5, 1e-6);
}

TEST_F(Graf3DScene, AFrustumsTopIsSixtyPercentOfItsBase) {
    const RecordingGlCalls gl = Build(El(TImageTypeRec::OfType(itStumpf)));
    // Only vertices at z = 0.5, the height of the element, belong to the top. Its largest x is the
    // middle plus 60 % of the half width, 1 + 0.6 × 1 = 1.6, and its largest y is 0.5 + 0.6 × 0.5
    // = 0.8.
    float topX = 0, topY = 0;
    for (const auto& p : gl.Primitives())
        for (const TGlRec& v : p.Vertices)
            if (std::abs(v.z - 0.5f) < 1e-6) topX = std::max(topX, v.x), topY = std::max(topY, v.y);
    // Base 0..2 × 0..1: the top spans 0.4..1.6 × 0.2..0.8.
    EXPECT_NEAR(topX, 1.6, 1e-6);
    EXPECT_NEAR(topY, 0.8, 1e-6);
}

TEST_F(Graf3DScene, TheTwelveCornerEighthBowLiesOnItsCircle) {
    // The box just holds an eighth of a circle of 1 m: the arc reaches x = 1 and rises to sin 45°,
    // about 0.7071. That value is rounded in the size, so the radius below is compared to 1e-3
    // only.
    TTestEl& el = El(TImageTypeRec::OfType(itBogen, st1Bogen8, st2Bow000), {1000000, 707100, 200000});
    const RecordingGlCalls gl = Build(el, 2);
    // The top face: centre (0, 0) and three points on the circle of 1 m.
    const auto& prims = gl.Primitives();
    ASSERT_GE(prims.size(), 2u);
    const auto& top = prims[1].Vertices;
    ASSERT_EQ(top.size(), 4u);
    EXPECT_FLOAT_EQ(top[0].x, 0);
    // Starts at 1 because vertex 0 is the centre, whose distance is 0.
    for (std::size_t i = 1; i < top.size(); ++i) EXPECT_NEAR(std::hypot(top[i].x, top[i].y), 1.0, 1e-3) << i;
}

TEST_F(Graf3DScene, TwelveCornerCylindersHaveTheirFourDiagonalCornersOnTheEllipse) {
    const RecordingGlCalls gl = Build(El(TImageTypeRec::OfType(itZylinder), {2000000, 2000000, 1000000}), 2);
    const auto& cap = gl.Primitives()[1].Vertices;
    ASSERT_EQ(cap.size(), 12u);
    // The other eight corners lie on the sides of the box and outside the circle. The one at x = 1
    // - 0.268, y = 0 is hypot(0.268, 1), about 1.035, from the middle, far beyond the tolerance of
    // 1e-4.
    int onCircle = 0;
    for (const TGlRec& v : cap) onCircle += std::abs(std::hypot(v.x - 1, v.y - 1) - 1) < 1e-4 ? 1 : 0;
    EXPECT_EQ(onCircle, 4);
    // The wall starts at the -y side's corner with the smaller x and runs counter-clockwise.
    const auto& wall = gl.Primitives()[0].Vertices;
    EXPECT_NEAR(wall[0].x, 1 - 0.26794919, 1e-5);
    EXPECT_NEAR(wall[0].y, 0, 1e-6);
    // A strip carries two vertices for each corner, so wall[2] is the next corner. A larger x on
    // the -y side means counter-clockwise seen from above.
    EXPECT_GT(wall[2].x, wall[0].x);
}

// Every face of a closed body, wound counter-clockwise, faces away from the body's middle.
TEST_F(Graf3DScene, FrontFacesPointOutwards) {
    const TImageTypeRec types[] = {
        TImageTypeRec::OfType(itQuad),    TImageTypeRec::OfType(itZylinder), TImageTypeRec::OfType(itStumpf),
        TImageTypeRec::OfType(itPyramid), TImageTypeRec::OfType(itShip),    TImageTypeRec::OfType(itKeil),
        TImageTypeRec::OfType(itZylinder, st1XAchse), TImageTypeRec::OfType(itPyramid, st1Yp),
    };
    for (const TImageTypeRec& t : types) {
        // The subtype is added because itZylinder and itPyramid each appear twice in the list.
        SCOPED_TRACE(int(t.IType) * 100 + t.ISubType1);
        const RecordingGlCalls gl = Build(El(t));
        const TBounds b = BoundsOf(gl);
        const TGlRec mid{(b.lo.x + b.hi.x) / 2, (b.lo.y + b.hi.y) / 2, (b.lo.z + b.hi.z) / 2};
        // The cross product of the edges a-c and a-d is the normal given by the winding. Its dot
        // product with the way from the body's middle to the triangle's centre is positive when
        // the face looks outwards, so swapping two vertices turns the sign.
        auto check = [&](const TGlRec& a, const TGlRec& c, const TGlRec& d) {
            const TGlRec u{c.x - a.x, c.y - a.y, c.z - a.z}, v{d.x - a.x, d.y - a.y, d.z - a.z};
            const TGlRec n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // A triangle without area has no direction; its product would be about 0 and fail the
            // check without saying anything about the winding.
            if (len < 1e-9f) return;  // a degenerate face
            const TGlRec cen{(a.x + c.x + d.x) / 3 - mid.x, (a.y + c.y + d.y) / 3 - mid.y, (a.z + c.z + d.z) / 3 - mid.z};
            EXPECT_GT(n.x * cen.x + n.y * cen.y + n.z * cen.z, 0);
        };
        for (const auto& p : gl.Primitives()) {
            const auto& v = p.Vertices;
            // The quad at i has the outline i, i + 1, i + 3, i + 2, so these three vertices keep
            // its winding. Taking i + 2 as the third would turn it round.
            if (p.Mode == GlMode::QuadStrip)
                for (std::size_t i = 0; i + 3 < v.size(); i += 2) check(v[i], v[i + 1], v[i + 3]);
            else if (p.Mode == GlMode::TriangleFan)
                for (std::size_t i = 1; i + 1 < v.size(); ++i) check(v[0], v[i], v[i + 1]);
            else if (v.size() >= 3)
                check(v[0], v[1], v[2]);
        }
    }
}

TEST_F(Graf3DScene, ThePyramidsApexPointsWhereItsSubtypeSays) {
    struct Case {
        uint8_t st1;
        int axis;
        float sign;
    };
    const TVect cube{1000000, 1000000, 1000000};
    for (const Case& c : {Case{st1Xp, 0, 1}, Case{st1Xm, 0, -1}, Case{st1Yp, 1, 1}, Case{st1Ym, 1, -1},
                          Case{st1Zm, 2, -1}, Case{st1None, 2, 1}}) {
        const RecordingGlCalls gl = Build(El(TImageTypeRec::OfType(itPyramid, c.st1), cube));
        const TGlRec apex = gl.Primitives()[0].Vertices[0];
        // The cube's middle is at 0.5 on each axis, so the apex is measured from there. For st1Xm
        // it lies at x = 0, giving -0.5, which is 0.5 × the sign -1. Without a subtype it points
        // up.
        const float along[3] = {apex.x - 0.5f, apex.y - 0.5f, apex.z - 0.5f};
        EXPECT_NEAR(along[c.axis], 0.5f * c.sign, 1e-5) << int(c.st1);
    }
}

TEST_F(Graf3DScene, ListNamesAreReusedAndStartAtTwoAfterAFullDeregistration) {
    TTestGraf3DModel& w = Open3D();
    TTestEl& a = El(TImageTypeRec::OfType(itQuad));
    TTestEl& b = El(TImageTypeRec::OfType(itQuad));
    w.AddElem(&a, false);
    w.AddElem(&b, false);
    // Adding an element that already has a picture makes no second one, so two remain.
    w.AddElem(&a, true);
    ASSERT_EQ(w.Bilder().size(), 2u);
    EXPECT_EQ(w.Bilder()[0]->Num, 2u);
    EXPECT_EQ(w.Bilder()[1]->Num, 3u);
    w.GrafikDeRegisterAndFreeBilder();
    EXPECT_EQ(a.VisBild3D, nullptr);
    // The names of the freed pictures are collected until they are taken from the window.
    const std::vector<uint32_t> freed = w.TakeFreedLists();
    EXPECT_EQ(freed, (std::vector<uint32_t>{2, 3}));
    w.AddElem(&b, false);
    // Element b had name 3 before; with no picture left the numbering starts at 2 again.
    EXPECT_EQ(w.Bilder()[0]->Num, 2u);
}

TEST_F(Graf3DScene, ABodyIsBuiltAnewOnlyWhenWhatItDependsOnChanged) {
    TTestGraf3DModel& w = Open3D();
    TTestEl& plane = El(TImageTypeRec::OfType(itPlane));
    TTestEl& cyl = El(TImageTypeRec::OfType(itZylinder));
    w.AddElem(&plane, false);
    w.AddElem(&cyl, false);
    TElBild3D& p = *w.Bilder()[0];
    TElBild3D& c = *w.Bilder()[1];
    // CallsGen changes when a body is built anew, so comparing it with a remembered value shows
    // whether that happened.
    const uint64_t pg = p.CallsGen, cg = c.CallsGen;
    plane.SetAbsPosOhneLastMove({3000000, 0, 0});  // a move is a translation at drawing time
    // TakeState brings a picture up to date with its element and the settings, so it must run
    // before each comparison.
    p.TakeState(), c.TakeState();
    EXPECT_EQ(p.CallsGen, pg);
    EXPECT_FLOAT_EQ(p.State.Pos.x, 3);
    w.SetFillMode(false);  // the plane's outline changes, the cylinder's body does not
    p.TakeState(), c.TakeState();
    EXPECT_NE(p.CallsGen, pg);
    EXPECT_EQ(c.CallsGen, cg);
    VisuGlobals().AnzahlGon = 1;
    c.TakeState();
    EXPECT_NE(c.CallsGen, cg);
    // Remembered after the change of corners, so the next comparison sees the effect of the size
    // alone. Unlike the position, the size is part of the body.
    const uint64_t cg8 = c.CallsGen;
    cyl.FSize.kz *= 2;
    c.TakeState();
    EXPECT_NE(c.CallsGen, cg8);
    // AnzahlGon belongs to the globals and not to this window, so the test sets it to 2 again.
    VisuGlobals().AnzahlGon = 2;
}

}  // namespace

namespace {

// A mover's path in 3D: the strip through its points, the line its editor chose again two
// pixels wider, and its side part and base plate as bands from the edge line to their own
// lines, forward and back; switched off, the bands are gone.
TEST_F(Graf3DScene, AMoversPathCarriesItsChosenLineSidePartAndBasePlate) {
    // The mover's signals and drive need their classes.
    static const bool registered = [] {
        // The initialiser of a static runs once per process, so a repeated test does not register
        // the classes twice.
        korvex::RegisterSignalElements();
        korvex::RegisterMaterialClasses();
        return true;
    }();
    (void)registered;
    auto* m = korvex::CreateElement<TElDynMover>();
    m->FSize = {500000, 500000, 0};
    TFeatureVectPointList& path = *m->FMultiLine->FVectPoints;
    ASSERT_EQ(path.Count(), 3) << "the default path: along x, then along y";
    m->FVisLineDicke3D = 5;
    // The edge line lies 0.02 m beside the path in -y. Both bands start from it: the side part's
    // own line is 0.2 m above, the base plate's 0.03 m below.
    path.SetLineToKante({0, -20000, 0});
    path.SetHatSeitenTeil(true);
    path.SetKanteToSeite({0, 0, 200000});
    path.SetHatBodenTeil(true);
    path.SetKanteToBoden({0, 0, -30000});
    // Index 2 names the line that ends at point 2, so the marked line runs from points[1] to
    // points[2]. With -1, as set at the end, no line is marked.
    path.FEditedIndex = 2;
    const RecordingGlCalls gl = Build(*m);
    // The order is fixed and the indices below rely on it: path, chosen line, side part, base
    // plate.
    ASSERT_EQ(gl.Primitives().size(), 4u);
    const auto& strip = gl.Primitives()[0];
    EXPECT_EQ(strip.Mode, GlMode::LineStrip);
    EXPECT_EQ(strip.Vertices.size(), 3u);
    EXPECT_EQ(strip.LineWidth, 5);
    const auto& marked = gl.Primitives()[1];
    EXPECT_EQ(marked.Mode, GlMode::Lines);
    EXPECT_EQ(marked.LineWidth, 7);
    ASSERT_EQ(marked.Vertices.size(), 2u);
    const std::vector<TVect> points = m->VisPolyLine();
    EXPECT_NEAR(marked.Vertices[0].x, points[1].kx / 1e6, 1e-6);
    EXPECT_NEAR(marked.Vertices[1].x, points[2].kx / 1e6, 1e-6);
    EXPECT_NEAR(marked.Vertices[1].y, points[2].ky / 1e6, 1e-6);
    struct Band {
        const char* what;
        float dz;  // the band's own line lies this far from the edge line
    } bands[] = {{"side part", 0.2f}, {"base plate", -0.03f}};
    for (std::size_t b = 0; b < 2; ++b) {
        SCOPED_TRACE(bands[b].what);
        const auto& band = gl.Primitives()[2 + b];
        EXPECT_EQ(band.Mode, GlMode::QuadStrip);
        // Even vertices lie on the edge line and odd ones on the band's own line. Three points
        // forward and three back give six pairs, and the way back covers the same faces with the
        // opposite winding.
        ASSERT_EQ(band.Vertices.size(), 12u) << "three points forward and back";
        EXPECT_NEAR(band.Vertices[0].x, points[0].kx / 1e6, 1e-6);
        EXPECT_NEAR(band.Vertices[0].y, points[0].ky / 1e6 - 0.02, 1e-6) << "the edge line starts beside the path";
        for (std::size_t i = 0; i < 12; i += 2) {
            EXPECT_NEAR(band.Vertices[i + 1].x, band.Vertices[i].x, 1e-6);
            EXPECT_NEAR(band.Vertices[i + 1].y, band.Vertices[i].y, 1e-6);
            EXPECT_NEAR(band.Vertices[i + 1].z - band.Vertices[i].z, bands[b].dz, 1e-6);
        }
        // Vertex 10 is the edge vertex of the sixth and last pair.
        EXPECT_NEAR(band.Vertices[10].x, band.Vertices[0].x, 1e-6) << "back at the start";
    }
    path.SetHatSeitenTeil(false);
    path.SetHatBodenTeil(false);
    path.FEditedIndex = -1;
    // Without bands and chosen line only the strip through the path's points remains.
    EXPECT_EQ(Build(*m).Primitives().size(), 1u);
    m->MacheModulUnTot();
}

}  // namespace
