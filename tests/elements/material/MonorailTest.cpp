// The electric monorail: tracks map logical positions to points and headings, curves
// follow their arcs, hangers travel while the power rail is on, change to the nearest
// track at a rail end, report their position and the hangers close in front of them.

#include "LinearFixture.h"

#include <cmath>
#include <numbers>

#include "core/MakroException.h"
#include "elements/material/ElEhb.h"
#include "support/Messages.h"

namespace {

using material_test::LinearTest;
using material_test::TestSpeedDrive;
using korvex::test::Bind;
constexpr double Pi = std::numbers::pi;

class Monorail : public LinearTest {
protected:
    // Binds the rail to A 5.0, the bit Power() switches, so all tracks of a test share one supply.
    // The undo list is emptied last, so a test that counts undo steps sees only its own.
    TElElektroHaengeBahn* Track(TVect a, TVect b, const std::string& name = "Bahn") {
        auto* t = korvex::CreateElement<TElElektroHaengeBahn>();
        t->SetElName(name);
        t->ResizeLin(a, b);
        Bind(t->IntfAktiv, "A 5.0");
        UnDoList().Clear();
        return t;
    }
    // A hanger of 200 mm hung on `track` at its start.
    TElGehaenge* Hanger(TElElektroHaengeBahn* track, double speed, const std::string& name = "G") {
        auto* g = korvex::CreateElement<TElGehaenge>();
        g->SetElName(name);
        // Lengths are in µm: the corner sits 100000 back from the start point on each axis, half
        // of the 200000 edge, which puts the hanger's centre on the rail.
        g->SetAbsPosOhneLastMove(VectMinus(track->AbsStartPoint(), {100000, 100000, 100000}));
        g->SetSize({200000, 200000, 200000});
        UseDrive<TestSpeedDrive>(g, "TTestSpeedDrive")->Speed = speed;
        // The hanger leaves the father it has before the track takes it as a son, so it is never
        // linked under two.
        g->UnlinkFromVater();
        track->NewSohnVirtual(g);
        UnDoList().Clear();
        return g;
    }
    static void Power(bool on) { korvex::test::SetImageBit(AAdr, 5, 0, on); }
    // The height is left at 0, so a centre can be compared with track points given in the plane.
    static TVect Centre(const TEl& g) { return {g.FAbsPos.kx + g.FSize.kx / 2, g.FAbsPos.ky + g.FSize.ky / 2, 0}; }
};

TEST_F(Monorail, StraightTrackMapsItsLogicalPositions) {
    // The scale starts at 10. Automatic: the 2 m rail covers 10 to 12, so 11 is halfway, 1000000
    // µm. With an end of 14 the same rail covers 4 units and 11 is a quarter of the way, 500000
    // µm.
    struct Case {
        bool automatic;
        double end;
        double length;
        int32_t xAt11;
    } cases[] = {
        {true, 0, 2, 1000000},
        {false, 14, 4, 500000},
        {false, 9, 2, 1000000},  // an end at or below the start falls back to the physical length
    };
    for (const Case& c : cases) {
        TElElektroHaengeBahn* t = Track({0, 0, 0}, {2000000, 0, 0});
        t->SetStartPosition_SI(10);
        t->SetEndeAutomatisch(c.automatic);
        if (!c.automatic) t->SetEndePosition_SI(c.end);
        EXPECT_DOUBLE_EQ(t->EHB_Length_SI(), c.length);
        EXPECT_EQ(t->PositionFunc(11), (TVect{c.xAt11, 0, 0}));
        EXPECT_DOUBLE_EQ(t->EHB_Phi_SI(11), 0);
    }
    EXPECT_DOUBLE_EQ(Track({0, 0, 0}, {0, -1000000, 0})->EHB_Phi_SI(0), -Pi / 2);
    // A rail running towards -x gives +Pi, not -Pi; the comparison is by value, so the sign
    // matters here.
    EXPECT_DOUBLE_EQ(Track({1000000, 0, 0}, {0, 0, 0})->EHB_Phi_SI(0), Pi);
    TElElektroHaengeBahn* same = Track({0, 0, 0}, {0, 0, 0});
    EXPECT_DOUBLE_EQ(same->lbLength_my, 1) << "equal points give 1 µm";
}

TEST_F(Monorail, QuarterCircleFollowsItsArc) {
    auto* b = korvex::CreateElement<TElElektroHaengeBogen>();
    b->SetAbsPosOhneLastMove({0, 0, 0});
    b->FSize = {1000000, 1000000, 0};
    b->SetEhbType({ehbQuarterCircle, eh1Cent01, eh2Xp, 0});
    // The second type replaces the first and the expectations belong to it: centre at (0, 0),
    // radius 1 m. The length is Pi / 2 m and the middle lies at cos 45° = 0.707107 m on both axes.
    // The heading falls from 0 to -Pi / 2, a clockwise turn.
    b->SetEhbType({ehbQuarterCircle, eh1Cent00, eh2Xp, 0});
    EXPECT_EQ(b->AbsStartPoint(), (TVect{0, 1000000, 0}));
    EXPECT_EQ(b->AbsEndPoint(), (TVect{1000000, 0, 0}));
    EXPECT_NEAR(b->EHB_Length_SI(), Pi / 2, 1e-9);
    EXPECT_EQ(b->PositionFunc(b->EHB_Length_SI() / 2), (TVect{707107, 707107, 0}));
    EXPECT_EQ(b->PositionFunc(0), (TVect{0, 1000000, 0}));
    EXPECT_NEAR(b->EHB_Phi_SI(0), 0, 1e-12);
    EXPECT_NEAR(b->EHB_Phi_SI(b->EHB_Length_SI()), -Pi / 2, 1e-12);
    EXPECT_THROW(b->RunMoveTurn(TMatrixx{}), EMakroException);
}

// A half circle of a 1 m x 2 m box: its diameter is the box side at x = 0 or x = w, the
// arc bulges across the box and the heading is the direction the points move in.
TEST_F(Monorail, HalfCircleFollowsItsArc) {
    // The two arcs around x = w both set off towards -x, yet one starts at -Pi and the other at
    // Pi. The first passes its middle towards -y and the second towards +y, so from these values
    // the heading can run through -Pi / 2 or Pi / 2 to 0 without a jump.
    struct Case {
        uint8_t sub1, sub2;
        TVect start, middle, end;
        double phiStart;
    } cases[] = {
        {eh1Cent00, eh2p, {0, 0, 0}, {1000000, 1000000, 0}, {0, 2000000, 0}, 0},
        {eh1Cent00, eh2n, {0, 2000000, 0}, {1000000, 1000000, 0}, {0, 0, 0}, 0},
        {eh1Cent10, eh2p, {1000000, 2000000, 0}, {0, 1000000, 0}, {1000000, 0, 0}, -Pi},
        {eh1Cent10, eh2n, {1000000, 0, 0}, {0, 1000000, 0}, {1000000, 2000000, 0}, Pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.sub1) << "/" << int(c.sub2));
        auto* b = korvex::CreateElement<TElElektroHaengeBogen>();
        b->SetAbsPosOhneLastMove({0, 0, 0});
        b->FSize = {1000000, 2000000, 0};
        b->SetEhbType({ehbHalfCircle, c.sub1, c.sub2, 0});
        const TVect at{500000, 300000, 0};
        // The box is moved only after its type is set, so the start, end and arc points have to
        // follow the new position.
        b->SetAbsPosOhneLastMove(at);
        EXPECT_EQ(b->AbsStartPoint(), VectPlus(at, c.start));
        EXPECT_EQ(b->AbsEndPoint(), VectPlus(at, c.end));
        const double len = b->EHB_Length_SI();
        EXPECT_NEAR(len, Pi, 1e-9);
        EXPECT_EQ(b->PositionFunc(0), VectPlus(at, c.start));
        EXPECT_EQ(b->PositionFunc(len / 2), VectPlus(at, c.middle));
        EXPECT_EQ(b->PositionFunc(len), VectPlus(at, c.end));
        EXPECT_NEAR(b->EHB_Phi_SI(0), c.phiStart, 1e-12);
        // Along the whole arc the heading points where the next point lies.
        for (int i = 0; i < 10; ++i) {
            // p ends at nine tenths of the arc, so the point 1 mm further on still lies on it.
            // Over 1 mm on a 1 m radius the chord is off the heading by about 0.0005 rad, well
            // inside the 0.01 allowed even with points rounded to 1 µm.
            const double p = len * i / 10;
            const TVect d = VectMinus(b->PositionFunc(p + 0.001), b->PositionFunc(p));
            const double phi = b->EHB_Phi_SI(p);
            // Cosine and sine are compared instead of the angle, so that -Pi and Pi count as the
            // same direction.
            EXPECT_NEAR(std::cos(phi), d.kx / std::hypot(d.kx, d.ky), 0.01) << p;
            EXPECT_NEAR(std::sin(phi), d.ky / std::hypot(d.kx, d.ky), 0.01) << p;
        }
    }
}

TEST_F(Monorail, FreeCurveAndOtherHalfCircleKindsStopTheHanger) {
    auto* b = korvex::CreateElement<TElElektroHaengeBogen>();
    b->FSize = {1000000, 2000000, 0};
    b->SetEhbType({ehbHalfCircle, eh1Cent01, eh2p, 0});
    EXPECT_THROW(b->PositionFunc(0.5), EMakroException);
    EXPECT_THROW(b->EHB_Phi_SI(0.5), EMakroException);
    b->SetEhbType({ehbCurve, eh1None, eh2None, 0});
    EXPECT_THROW(b->PositionFunc(0.5), EMakroException);
    EXPECT_THROW(b->EHB_Phi_SI(0.5), EMakroException);
}

TEST_F(Monorail, HangerRunsWhileThePowerRailIsOn) {
    TElElektroHaengeBahn* t = Track({0, 0, 0}, {10000000, 0, 0});
    TElGehaenge* g = Hanger(t, 0.5);
    Bind(g->IntfPosition, "ED 8");
    // One digit is 1 mm, so 0.1 m reads as 100 in ED 8. The cast below cuts off fractions: a value
    // just under 100 would fail as 99.
    g->FScalPosIst_SI_digit = 0.001;
    EXPECT_EQ(g->AktEHB, t);
    Power(true);
    // Each call moves the hanger 0.05 m, which is 0.5 m/s over 0.1 s.
    g->Tic3();
    g->Tic3();
    EXPECT_NEAR(g->Position_SI(), 0.1, 1e-12);
    EXPECT_EQ(Centre(*g).kx, 100000) << "the centre follows the rail";
    EXPECT_EQ(static_cast<int32_t>(g->IntfPosition->ValueAsREAL()), 100);
    Power(false);
    g->Tic3();
    EXPECT_NEAR(g->Position_SI(), 0.1, 1e-12) << "stands without power";
    EXPECT_EQ(g->s_my_tic, 0);
}

TEST_F(Monorail, HangerChangesToTheNearestTrackAndTurnsWithIt) {
    // The hanger reaches 1.01, then changes track and moves another 0.03 in one call. Straight on,
    // 1.01 exists on B and gives 1.04. Round the corner the nearest point of B is its start at 1,
    // so the 0.01 overshoot is lost and the result is 1.03, 30000 µm up the new rail.
    struct Case {
        TVect bEnd;
        double position;  // after the scan that changes the track
        double phi;
        TVect centre;
        const char* what;
    } cases[] = {
        {{3000000, 0, 0}, 1.04, 0, {1040000, 0, 0}, "straight on: the overshoot is kept"},
        {{1000000, 2000000, 0}, 1.03, Pi / 2, {1000000, 30000, 0}, "round the corner: turned to the new heading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty plant, so tracks of the case before cannot be the nearest
        // one. The origin has to be made anew before elements are created.
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        TElElektroHaengeBahn* a = Track({0, 0, 0}, {1000000, 0, 0}, "A");
        TElElektroHaengeBahn* b = Track({1000000, 0, 0}, c.bEnd, "B");
        // B counts on from 1, where A ends, so the logical position runs through the joint without
        // a jump.
        b->SetStartPosition_SI(1);
        TElGehaenge* g = Hanger(a, 0.3);
        Power(true);
        g->PlaceAtPosition(false, 0.98);
        g->Tic3();  // 0.98 -> 1.01: past the end, still on A
        EXPECT_EQ(g->FVater, a);
        g->Tic3();  // lands on B, then moves on
        EXPECT_EQ(g->FVater, b);
        EXPECT_EQ(g->AktEHB, b);
        EXPECT_NEAR(g->Position_SI(), c.position, 1e-6);
        EXPECT_NEAR(g->FGehaengePhiXY, c.phi, 1e-12);
        EXPECT_EQ(Centre(*g), c.centre);
    }

    // The only track: the hanger stops at its end.
    korvex::ClearPlant();
    Origin = NewElUrsprung();
    TElElektroHaengeBahn* only = Track({0, 0, 0}, {1000000, 0, 0});
    TElGehaenge* h = Hanger(only, 0.3);
    // Power is still on from the loop above; without it the hanger would stay at 0.98. The first
    // call takes it to 1.01, the second finds no other track and stops it there, not set back to
    // the end at 1.
    h->PlaceAtPosition(false, 0.98);
    h->Tic3();
    h->Tic3();
    EXPECT_EQ(h->s_my_tic, 0);
    EXPECT_NEAR(h->Position_SI(), 1.01, 1e-6);
}

TEST_F(Monorail, HangerAheadSetsTheDistanceBits) {
    // The first 100000 is the centre of the rear hanger, the second its half length up to the
    // front face, the rest the distance from there. The hanger in front covers 100000 to either
    // side of its centre: at 500000 it spans 400000 to 600000 and so holds the 0.3 m point.
    struct Case {
        int32_t aheadX;  // centre of the hanger in front
        bool nah, fern;
    } cases[] = {
        {100000 + 100000 + 3000000, false, true},  // holds only the 3.0 m point
        {100000 + 100000 + 300000, true, false},   // holds only the 0.3 m point
        {100000 + 100000 + 1600000, false, false}, // between the two
    };
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        TElElektroHaengeBahn* t = Track({0, 0, 0}, {10000000, 0, 0});
        TElGehaenge* g = Hanger(t, 0);
        TElGehaenge* ahead = Hanger(t, 0, "Vorne");
        // Both hangers have speed 0 and are placed by hand, so the gap is exactly the one in the
        // table when Tic6 looks ahead.
        g->PlaceAtPosition(false, 0.1);
        ahead->PlaceAtPosition(false, korvex::MyToSi(c.aheadX));
        Bind(g->IntfAbstNah, "E 3.0");
        Bind(g->IntfAbstFern, "E 3.1");
        g->Tic6();
        EXPECT_EQ(g->IntfAbstNah->GX(), c.nah) << c.aheadX;
        EXPECT_EQ(g->IntfAbstFern->GX(), c.fern) << c.aheadX;
    }
}

TEST_F(Monorail, GoToStartOutsideTheTrackIsRefused) {
    korvex::test::RecordingMessages boxes;
    TElElektroHaengeBahn* t = Track({0, 0, 0}, {1000000, 0, 0});
    TElGehaenge* g = Hanger(t, 0);
    // A first, valid move takes the hanger away from the start, so that staying put can be told
    // from falling back to 0.
    g->GoToPosition(0.5);
    const TVect at = g->FAbsPos;
    g->GoToPosition(3);
    EXPECT_EQ(boxes.Count("#110718_0624"), 1);
    EXPECT_EQ(g->FAbsPos, at) << "the hanger stays";
    EXPECT_NEAR(g->Position_SI(), 0.5, 1e-12);
}

TEST_F(Monorail, TheEditorPlacesAHangerUnderTracksOnly) {
    TElElektroHaengeBahn* a = Track({0, 0, 0}, {1000000, 0, 0}, "A");
    TElElektroHaengeBahn* b = Track({0, 500000, 0}, {1000000, 500000, 0}, "B");
    TElGehaenge* g = Hanger(a, 0, "G");
    auto* box = Make<TElStatik>("Kiste", {0, 0, 0}, {100000, 100000, 100000});
    try {
        // The refusal has to come before anything is changed: the old father stays and no undo
        // step is left behind. Hanger() emptied the list, so the count of 0 speaks for this call
        // alone.
        g->EdiChangeVater(box);
        FAIL() << "a hanger under a box";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "Für das Gehänge \"G\" muß eine ElektroHängeBahn als Vater gewählt werden");
    }
    EXPECT_EQ(g->FVater, a) << "the change is not made";
    EXPECT_EQ(UnDoList().Count(), 0u);
    g->EdiChangeVater(b);
    EXPECT_EQ(g->FVater, b);
    EXPECT_EQ(g->AktEHB, b);
    EXPECT_EQ(Centre(*g).ky, 500000) << "it lands on the new track";
    // One undo step takes back the whole change of father.
    UnDoList().UnDo();
    EXPECT_EQ(g->FVater, a);
}

TEST_F(Monorail, RecordKeepsTrackCurveAndHanger) {
    TElElektroHaengeBahn* t = Track({0, 0, 0}, {2000000, 0, 0}, "T");
    t->SetStartPosition_SI(10);
    t->SetEndeAutomatisch(false);
    t->SetEndePosition_SI(14);
    auto* b = korvex::CreateElement<TElElektroHaengeBogen>();
    b->SetElName("B");
    b->SetEhbType({ehbEightCircle, e1h090, eh2n, 0});
    TElGehaenge* g = Hanger(t, 0, "G");
    // 2.5 differs from the 3.0 m far point that the distance test finds without setting it, so a
    // value lost in the record would show.
    g->SetSchaltFern_SI(2.5);
    g->PlaceAtPosition(false, 12);
    StoreClearLoad();
    // The elements are looked up by name because t, b and g belong to the plant that was cleared.
    // AktEHB must point to the loaded track, not to the old one.
    auto* t2 = dynamic_cast<TElElektroHaengeBahn*>(FindByName("T"));
    auto* b2 = dynamic_cast<TElElektroHaengeBogen*>(FindByName("B"));
    auto* g2 = dynamic_cast<TElGehaenge*>(FindByName("G"));
    ASSERT_TRUE(t2 && b2 && g2);
    EXPECT_DOUBLE_EQ(t2->EndePosition_SI(), 14);
    EXPECT_EQ(b2->FEhbType, (TEhbType{ehbEightCircle, e1h090, eh2n, 0}));
    EXPECT_DOUBLE_EQ(g2->FSchaltFern_SI, 2.5);
    EXPECT_EQ(g2->AktEHB, t2);
}

}  // namespace
