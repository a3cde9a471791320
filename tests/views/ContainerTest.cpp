// The container shapes (stream, inside tests, corners, flip, OpenGL) and their painters.
#include "../plant/PlantFixture.h"
#include "PainterFixture.h"
#include "core/GlCalls.h"
#include "core/MakroException.h"
#include "core/ZStreamErrors.h"
#include "plant/ElStatik.h"
#include "views/Pxl4Cont.h"
#include "views/SimShape4Cont.h"

using namespace painter_test;

namespace {

// The orientation byte goes straight into FShapeOrient, so a test can give one the shape has no
// cut for, such as 0 or st1ZAchse. The default cut of 100000 by 100000 has a slope of 1.
template <class S>
std::unique_ptr<S> Container(uint8_t orient, TVect envelope, int32_t a = 100000, int32_t b = 100000) {
    auto s = korvex::NewQuark<S>();
    s->FShapeOrient.ISubType1 = orient;
    s->SetValueA_my(a);
    s->SetValueB_my(b);
    s->SetEnvelope(envelope);
    return s;
}

struct InsideCase {
    const char* what;
    bool symmetric;
    uint8_t orient;
    TVect point;  // relative to the centre
    bool inside;
};

class ContainerInside : public ::testing::TestWithParam<InsideCase> {};

// With u the distance from the cut side and w the height above the bottom, a point is outside when
// w is below 100000 - u. At x = -450000, z = -200000 both are 50000, on the face and so inside; at
// x = -480000 u is 20000 and w would have to be 80000.
TEST_P(ContainerInside, PointsBelowTheSlantedFaceAreOutside) {
    const InsideCase c = GetParam();
    const TVect e{1000000, 400000, 500000};
    std::unique_ptr<TSimShape> s;
    if (c.symmetric)
        s = Container<TSimShape4ContSym>(c.orient, e);
    else
        s = Container<TSimShape4ContAsym>(c.orient, e);
    EXPECT_EQ(s->Inside(c.point), c.inside) << c.what;
}

// The symmetric shape cuts both ends of its axis, the asymmetric one the end its orientation
// names. Orientation 0 on the symmetric shape cuts nothing, so even a bottom edge of the box is
// inside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ContainerInside,
    ::testing::Values(InsideCase{"on the slanted face (u = w = 50000)", true, st1XAchse, {-450000, 0, -200000}, true},
                      InsideCase{"below it", true, st1XAchse, {-480000, 0, -200000}, false},
                      InsideCase{"below the other cut", true, st1XAchse, {480000, 0, -200000}, false},
                      InsideCase{"the middle of the bottom", true, st1XAchse, {0, 0, -250000}, true},
                      InsideCase{"cut along y: low corner", true, st1YAchse, {0, -190000, -240000}, false},
                      InsideCase{"no orientation chosen yet", true, 0, {-500000, 0, -250000}, true},
                      InsideCase{"cut at +x only: the -x corner stays", false, st1Xp, {-480000, 0, -200000}, true},
                      InsideCase{"cut at +x: its corner is gone", false, st1Xp, {480000, 0, -200000}, false},
                      InsideCase{"cut at -y: its corner is gone", false, st1Ym, {0, -190000, -240000}, false},
                      InsideCase{"cut at +y: the -y corner stays", false, st1Yp, {0, -190000, -240000}, true}));

TEST(ContainerShapes, LtVariantsShiftThePointBySize) {
    auto sym = Container<TSimShape4ContSym>(st1XAchse, {1000000, 400000, 500000});
    // A box whose minimum corner lies below the cut but reaches past it along x.
    EXPECT_FALSE(sym->Inside({-480000, 0, -200000}));
    // x + 40000 gives -440000, so u = 60000 and a height of 40000 is enough; w is 50000.
    EXPECT_TRUE(sym->InsideLtX({-480000, 0, -200000}, 40000));
    // z + 30000 raises w to 80000, exactly what u = 20000 needs, so the face itself counts here
    // too.
    EXPECT_TRUE(sym->InsideLtZ({-480000, 0, -200000}, 30000));
    auto asym = Container<TSimShape4ContAsym>(st1Xm, {1000000, 400000, 500000});
    EXPECT_TRUE(asym->InsideLtX({-480000, 0, -200000}, 40000));
    // A cut across x does not depend on y, so moving the point along y leaves it outside.
    EXPECT_FALSE(asym->InsideLtY({-480000, 0, -200000}, 40000));
}

// st1ZAchse is no cut of the asymmetric shape, so its tests raise instead of answering. The four
// inside methods raise different texts, which tell them apart.
TEST(ContainerShapes, AsymmetricTestsRaiseForAnOrientationNotChosen) {
    auto asym = Container<TSimShape4ContAsym>(st1ZAchse, {1000, 1000, 1000});
    // Other exception types pass through and fail the test, which is why CornerPos is checked
    // without this helper.
    auto key = [](auto&& f) {
        try {
            f();
        } catch (const EMakroException& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(key([&] { asym->Inside({}); }), "#150210_1549 ");
    EXPECT_EQ(key([&] { asym->InsideLtX({}, 1); }), "#150210_1553 ");
    EXPECT_EQ(key([&] { asym->InsideLtY({}, 1); }), "#150210_1555 ");
    EXPECT_EQ(key([&] { asym->InsideLtZ({}, 1); }), "#150210_1556 ");
    TVect corner{};
    EXPECT_THROW(asym->CornerPos(0, corner), EAbstractError);
}

// The slope is B / A, here 100000 / 50000 = 2. A width of 0 can't be divided by: the slope becomes
// the largest int32 value and the shape counts as uncut, although B is still 100000.
TEST(ContainerShapes, SlopeFollowsTheCutAndNoWidthCutsNothing) {
    auto s = Container<TSimShape4ContSym>(st1XAchse, {1000000, 400000, 500000}, 50000, 100000);
    EXPECT_DOUBLE_EQ(s->FSteigungB_A, 2.0);
    s->SetValueA_my(0);
    EXPECT_DOUBLE_EQ(s->FSteigungB_A, 2147483647.0);
    EXPECT_TRUE(s->Inside({-500000, -200000, -250000}));  // the very corner of the box
    s->SetValueA_my(50000);
    EXPECT_DOUBLE_EQ(s->FSteigungB_A, 2.0);
}

// The cut narrows the bottom along y: half of 400 less 100 leaves 100. The top keeps its full half
// sizes. Index 8 names no corner and leaves the output untouched, which the sevens show.
TEST(ContainerShapes, CornersOfTheNarrowedBottomAndTheTop) {
    auto s = Container<TSimShape4ContSym>(st1YAchse, {1000, 400, 500}, 100, 100);
    TVect c{7, 7, 7};
    s->CornerPos(1, c);
    EXPECT_EQ(c, (TVect{500, -100, -250}));
    s->CornerPos(6, c);
    EXPECT_EQ(c, (TVect{500, 200, 250}));
    c = {7, 7, 7};
    s->CornerPos(8, c);
    EXPECT_EQ(c, (TVect{7, 7, 7}));
}

// The cuboid hands over its orientation and leaves the cut alone; the asymmetric shape's A of 1 is
// not taken either, as that shape is of another kind.
TEST(ContainerShapes, AssignCopiesTheCutOnlyBetweenContainersOfOneKind) {
    auto sym = Container<TSimShape4ContSym>(st1XAchse, {}, 20000, 30000);
    auto cuboid = korvex::NewQuark<TSimShape>();
    cuboid->FShapeOrient.ISubType1 = st1YAchse;
    sym->AssignSimShape(*cuboid);
    EXPECT_EQ(sym->FShapeOrient.ISubType1, st1YAchse);
    EXPECT_EQ(sym->FValueA_my, 20000);
    auto asym = Container<TSimShape4ContAsym>(st1Xp, {}, 1, 2);
    sym->AssignSimShape(*asym);
    EXPECT_EQ(sym->FValueA_my, 20000);
    EXPECT_TRUE(sym->SimShapeDiffers(*asym));
    auto copy = sym->CopySimShape();
    EXPECT_EQ(copy->SimShapeOrd(), ss4ContSym);
    EXPECT_FALSE(copy->SimShapeDiffers(*sym));
    static_cast<TSimShape4ContSym&>(*copy).SetValueB_my(1);
    EXPECT_TRUE(copy->SimShapeDiffers(*sym));
}

// The quarter turn sends +x to +y and +y to -x. A symmetric cut has just an axis, so x becomes y;
// an asymmetric one keeps its sign, so st1Xp goes to st1Yp and then to st1Xm.
TEST(ContainerShapes, FlipTurnsTheOrientationAndKeepsTheShapeType) {
    TMatrixx quarter;  // a quarter turn about z: x becomes y
    quarter.E[0] = 0, quarter.E[1] = -1, quarter.E[3] = 1, quarter.E[4] = 0;
    auto sym = Container<TSimShape4ContSym>(st1XAchse, {});
    sym->FlipSimShape(quarter);
    EXPECT_EQ(sym->FShapeOrient.ISubType1, st1YAchse);
    EXPECT_EQ(sym->FShapeOrient.IType, itSimShape);
    auto asym = Container<TSimShape4ContAsym>(st1Xp, {});
    asym->FlipSimShape(quarter);
    EXPECT_EQ(asym->FShapeOrient.ISubType1, st1Yp);
    asym->FlipSimShape(quarter);
    EXPECT_EQ(asym->FShapeOrient.ISubType1, st1Xm);
    EXPECT_EQ(asym->FShapeOrient.IType, itSimShape);
}

class ContainerStream : public plant_test::PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        korvex::RegisterViewClasses();
    }
};

// The stream ends with the cuts A and B as two 32-bit values, 8 bytes, so A begins at 4 + 13 + 73
// = 90.
TEST_F(ContainerStream, ContainerRoundTripsAndRefusesANegativeCut) {
    auto s = Container<TSimShape4ContAsym>(st1Ym, {}, 12000, 34000);
    TZStream out;
    out.WriteOpenMemory();
    korvex::StoreSimShape(out, *s);
    out.Close();
    auto bytes = out.TakeBytes();
    EXPECT_EQ(bytes.size(), 4u + 13 + 73 + 8);
    {
        TZStream in;
        in.ReadOpenMemory(bytes);
        auto back = korvex::LoadSimShape(in);
        auto* c = dynamic_cast<TSimShape4ContAsym*>(back.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->FShapeOrient.ISubType1, st1Ym);
        EXPECT_EQ(c->FValueA_my, 12000);
        EXPECT_EQ(c->FValueB_my, 34000);
        EXPECT_DOUBLE_EQ(c->FSteigungB_A, 34000.0 / 12000.0);
    }
    bytes[4 + 13 + 73] = 0xFF, bytes[4 + 13 + 73 + 3] = 0xFF;  // a = -1
    TZStream bad;
    bad.ReadOpenMemory(bytes);
    EXPECT_THROW(korvex::LoadSimShape(bad), korvex::EStreamCorrupt);
}

// The shape wants points from its centre, so the element converts them: (50000, 200000, 50000)
// becomes (-450000, 0, -200000), on the slanted face, and x = 20000 becomes -480000, below it.
TEST_F(ContainerStream, ElementInsideTestAsksItsShape) {
    auto* el = Make("Container");
    el->FAbsPos = {0, 0, 0};
    el->FSize = {1000000, 400000, 500000};
    el->FSimShape = Container<TSimShape4ContSym>(st1XAchse, el->FSize);
    EXPECT_TRUE(el->Inside({50000, 200000, 50000}));
    EXPECT_FALSE(el->Inside({20000, 200000, 50000}));
    EXPECT_TRUE(el->Inside({500000, 200000, 0}));
    StoreClearLoad();
    TElStatik* back = Find("Container");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->SimShape().SimShapeOrd(), ss4ContSym);
    back->SimShape().SetEnvelope(back->FSize);  // the owner sets it after loading
    EXPECT_FALSE(back->Inside({20000, 200000, 50000}));
}

// A length of 1000000 is 1.0 in OpenGL, so the cut is 0.1 by 0.2. The sides are one strip with two
// vertices for each profile corner and the first pair again: 14 for the hexagon, 12 for the
// pentagon.
TEST(ContainerDrawing, SymmetricShapeDrawsItsArraysAndAsymmetricItsProfileInImmediateMode) {
    const TVect e{2000000, 1000000, 500000};
    auto sym = Container<TSimShape4ContSym>(st1XAchse, e, 100000, 200000);
    korvex::RecordingGlCalls gl;
    sym->DrawGlGraf3D(gl);
    ASSERT_EQ(gl.Primitives().size(), 3u);
    EXPECT_EQ(gl.Primitives()[0].Mode, korvex::GlMode::QuadStrip);
    ASSERT_EQ(gl.Primitives()[0].Vertices.size(), 14u);
    EXPECT_EQ(gl.Primitives()[0].Vertices[0], (TGlRec{-1.0f + 0.1f, 0.5f, -0.25f}));
    EXPECT_EQ(gl.Primitives()[0].Vertices[1], (TGlRec{-1.0f + 0.1f, -0.5f, -0.25f}));
    EXPECT_EQ(gl.Primitives()[0].Vertices[13], gl.Primitives()[0].Vertices[1]);
    EXPECT_EQ(gl.Primitives()[1].Mode, korvex::GlMode::Polygon);
    EXPECT_EQ(gl.Primitives()[1].Vertices.size(), 6u);
    EXPECT_EQ(gl.Primitives()[2].Vertices.front(), (TGlRec{1.0f - 0.1f, -0.5f, -0.25f}));

    auto asym = Container<TSimShape4ContAsym>(st1Xm, e, 100000, 200000);
    korvex::RecordingGlCalls ga;
    asym->DrawGlGraf3D(ga);
    EXPECT_EQ(ga.Misuse(), 0);
    ASSERT_EQ(ga.Primitives().size(), 3u);
    ASSERT_EQ(ga.Primitives()[0].Vertices.size(), 12u);
    EXPECT_FALSE(ga.Primitives()[0].FromArray);
    EXPECT_EQ(ga.Primitives()[0].Vertices[0], (TGlRec{-1.0f + 0.1f, 0.5f, -0.25f}));
    EXPECT_EQ(ga.Primitives()[0].Vertices[1], (TGlRec{-1.0f + 0.1f, -0.5f, -0.25f}));
    EXPECT_EQ(ga.Primitives()[1].Vertices.size(), 5u);
    EXPECT_EQ(ga.Primitives()[2].Vertices.front(), (TGlRec{1.0f, -0.5f, -0.25f}));

    // Drawing skips a shape without orientation quietly, unlike the asymmetric inside tests, which
    // raise for one they do not know.
    auto unset = Container<TSimShape4ContAsym>(0, e);
    korvex::RecordingGlCalls none;
    unset->DrawGlGraf3D(none);
    EXPECT_TRUE(none.Primitives().empty());
}

// ---- painters -------------------------------------------------------------------------

template <class P, class S>
std::unique_ptr<P> CartContainer(TBlickRichtung view, uint8_t orient, int32_t w, int32_t h) {
    // At 1000 per pixel the cut is 20 by 10 pixels; the picture's size comes as w and h, so the
    // envelope can stay empty. CalcOnDraw prepares the points and has to run before painting.
    auto shape = Container<S>(orient, {}, 20000, 10000);
    auto p = std::make_unique<P>(view);
    p->CalcOnDraw({}, shape.get(), Rec(itSimShape), 1000, w, h, TMatrixx());
    return p;
}

// Row 50 is the bottom. It runs from 20 to 80, and the slanted sides meet the walls 10 rows
// higher, at 40.
TEST(ContainerPainters, SymmetricFrontViewIsTheHexagon) {
    auto p = CartContainer<TPxlCart4ContSym, TSimShape4ContSym>(brXZ, st1XAchse, 100, 50);
    EXPECT_EQ(Lines(*p), (std::vector<Path>{Closed({{20, 50}, {80, 50}, {100, 40}, {100, 0}, {0, 0}, {0, 40}})}));
    EXPECT_TRUE(Gons(*p).empty());
}

// The cuts end at x = 20 and 100 - 20 = 80. The pen style isn't put back, so whoever draws next on
// the canvas must set it.
TEST(ContainerPainters, TopViewDrawsTheRectangleSolidAndTheCutsDotted) {
    korvex::RecordingCanvas2D c;
    auto p = CartContainer<TPxlCart4ContSym, TSimShape4ContSym>(brXY, st1XAchse, 100, 50);
    p->PaintLines(c);
    ASSERT_EQ(c.Shapes().size(), 3u);
    EXPECT_EQ(c.Shapes()[0].PenStyle, psSolid);
    EXPECT_EQ(c.Shapes()[1].Points, (Path{{20, 50}, {20, 0}}));
    EXPECT_EQ(c.Shapes()[1].PenStyle, psDot);
    EXPECT_EQ(c.Shapes()[2].Points, (Path{{80, 50}, {80, 0}}));
    EXPECT_EQ(c.PenStyle(), psDot);  // left dotted
}

// The stripe lies where the slanted face meets the wall, at 50 - 10 = 40. A cut at -x is dotted
// like an edge behind the body.
TEST(ContainerPainters, AsymmetricSideViewStripeIsDottedForTheMinusCutAndSolidForThePlusCut) {
    for (auto [orient, style] : {std::pair{st1Xm, psDot}, std::pair{st1Xp, psSolid}}) {
        korvex::RecordingCanvas2D c;
        auto p = CartContainer<TPxlCart4ContAsym, TSimShape4ContAsym>(brYZ, orient, 100, 50);
        p->PaintLines(c);
        ASSERT_EQ(c.Shapes().size(), 2u);
        EXPECT_EQ(c.Shapes()[1].Points, (Path{{0, 40}, {100, 40}}));
        EXPECT_EQ(c.Shapes()[1].PenStyle, style) << int(orient);
    }
    auto gon = CartContainer<TPxlCart4ContAsym, TSimShape4ContAsym>(brXZ, st1Xp, 100, 50);
    EXPECT_EQ(Lines(*gon), (std::vector<Path>{Closed({{80, 50}, {0, 50}, {0, 0}, {100, 0}, {100, 40}})}));
}

// The painters are stricter than the shape: orientation 0 passes the symmetric inside test but
// can't be painted. The Cart painters share one text and the Turn painters another, so it doesn't
// tell symmetric from asymmetric.
TEST(ContainerPainters, AShapeWithoutOneOfTheirOrientationsCannotBeDrawn) {
    auto sym = Container<TSimShape4ContSym>(0, {});
    auto asym = Container<TSimShape4ContAsym>(st1XAchse, {});
    auto key = [](TPxlAllTypes& p, const TSimShape* s) {
        try {
            p.CalcOnDraw({1000, 1000, 1000}, s, Rec(itSimShape), 1000, 10, 10, TMatrixx());
        } catch (const EMakroException& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    TPxlCart4ContSym cs(brXY);
    TPxlTurn4ContSym ts(brXY);
    TPxlCart4ContAsym ca(brXY);
    TPxlTurn4ContAsym ta(brXY);
    EXPECT_EQ(key(cs, sym.get()), "#150209_0716 ");
    EXPECT_EQ(key(cs, nullptr), "#150209_0716 ");
    EXPECT_EQ(key(ts, sym.get()), "#150209_1402 ");
    EXPECT_EQ(key(ca, asym.get()), "#150209_0716 ");
    EXPECT_EQ(key(ta, sym.get()), "#150209_1402 ");
}

// The pair 100, 100 is the centre here: 100 by 50 pixels around it reach from 50 to 150 and from
// 75 to 125. (50, 100) lies on the left edge.
TEST(ContainerPainters, TurnedSymmetricFromAboveOutlinesOnlyItsTopInGreen) {
    auto shape = Container<TSimShape4ContSym>(st1XAchse, {}, 20000, 10000);
    TPxlTurn4ContSym p(brXY);
    p.CalcOnDraw({100000, 50000, 40000}, shape.get(), Rec(itSimShape), 1000, 100, 100, TMatrixx());
    korvex::RecordingCanvas2D c;
    p.PaintLines(c);
    ASSERT_EQ(c.Shapes().size(), 1u);
    EXPECT_EQ(c.Shapes()[0].PenColor, kContColorBottom);
    EXPECT_EQ(c.Shapes()[0].Points, Closed({{50, 125}, {150, 125}, {150, 75}, {50, 75}}));
    EXPECT_EQ(c.PenColor(), kContColorEnds);  // every group sets its pen
    EXPECT_TRUE(p.HitTestInternal({50, 100}) == 1);
}

// The mouse hits on the drawn lines: (50, 100) lies on the left edge, which the cut at +x leaves
// whole, while the centre of the figure is not taken.
TEST(ContainerPainters, TurnedAsymmetricFromTheFrontShowsItsProfileAndCanBePicked) {
    auto shape = Container<TSimShape4ContAsym>(st1Xp, {}, 20000, 10000);
    TPxlTurn4ContAsym p(brXZ);
    p.CalcOnDraw({100000, 50000, 40000}, shape.get(), Rec(itSimShape), 1000, 100, 100, TMatrixx());
    korvex::RecordingCanvas2D c;
    p.PaintLines(c);
    ASSERT_EQ(c.Shapes().size(), 1u);
    EXPECT_EQ(c.Shapes()[0].PenColor, kContColorSides);
    EXPECT_EQ(c.Shapes()[0].Points.size(), 6u);  // the pentagon, closed
    EXPECT_EQ(p.HitTestInternal({50, 100}), 1);
    EXPECT_EQ(p.HitTestInternal({100, 100}), 0);
}

}  // namespace
