// The older overhead conveyor: rider tracks carry their sons along their direction, a
// transition hands the riders inside it to the one track whose end it touches, and all
// three keep their fields through the plant file, old layouts included.

#include "LinearFixture.h"

#include <cmath>

#include "core/MakroExceptionBase.h"
#include "core/platform/MainFormMessages.h"
#include "elements/material/ElReiter.h"
#include "support/Messages.h"

namespace {

using material_test::LinearTest;
using material_test::TestSpeedDrive;

// Builds small plants of tracks, riders and transitions, then either calls single ticks directly
// or runs whole scans, and compares positions and fathers with values worked out by hand. The
// helpers create a driven track, a rider adopted by a father, and a transition box; a rider's
// father decides which track moves it, so a handover shows as a changed FVater. Lengths are in µm
// and speeds in m/s, and a scan lasts 0.1 s, so 0.2 m/s gives 20000 µm per scan. Further tests
// cover file layouts, turning a track and an end switch that watches one.
class Riders : public LinearTest {
protected:
    // A track from a to b driven at `speed` m/s.
    TElReiterBahn* Track(TVect a, TVect b, double speed, const std::string& name = "Bahn") {
        // Created without a position and size, since ResizeLin lays the track out from its two end
        // points.
        auto* t = korvex::CreateElement<TElReiterBahn>();
        t->SetElName(name);
        t->ResizeLin(a, b);
        UseDrive<TestSpeedDrive>(t, "TTestSpeedDrive")->Speed = speed;
        // Has to follow UseDrive, because the drive type is read from the drive just attached.
        // Tic3 moves the sons only with a matching type.
        t->ReadAntriebTyp();
        UnDoList().Clear();
        return t;
    }
    TElReiter* Rider(TElStatik* father, TVect pos, const std::string& name = "Reiter") {
        auto* r = Make<TElReiter>(name, pos, {100000, 100000, 100000});
        // Adoption makes the rider a son of father, and a track carries its sons.
        Adopt(father, r);
        return r;
    }
    TElUebergang* Transition(TVect pos, TVect size, const std::string& name = "Ueb") {
        return Make<TElUebergang>(name, pos, size);
    }
};

TEST_F(Riders, TrackLineTypeLengthAndDirectionFollowItsPoints) {
    struct Case {
        TVect end;
        TLineType type;
        double length;
        // The expected direction is the end point divided by the length, as the track starts at
        // zero: 3000/5000 = 0.6 and 4000/5000 = 0.8. A line parallel to an axis gets that axis'
        // type, whichever way it runs.
        TRealVect dir;
    } cases[] = {
        {{3000, 0, 4000}, lbDiff, 5000, {0.6, 0, 0.8}},
        {{0, -2000, 0}, lbSimpY, 2000, {0, -1, 0}},
        {{0, 0, 700}, lbSimpZ, 700, {0, 0, 1}},
        {{0, 0, 0}, lbSimpX, 1, {1, 0, 0}},  // equal points keep 1 µm
    };
    for (const Case& c : cases) {
        TElReiterBahn* t = Track({0, 0, 0}, c.end, 0);
        EXPECT_EQ(t->lbType, c.type) << c.end.kx << " " << c.end.ky << " " << c.end.kz;
        EXPECT_DOUBLE_EQ(t->lbLength, c.length);
        EXPECT_DOUBLE_EQ(t->EVect.x, c.dir.x);
        EXPECT_DOUBLE_EQ(t->EVect.y, c.dir.y);
        EXPECT_DOUBLE_EQ(t->EVect.z, c.dir.z);
    }
}

TEST_F(Riders, TrackCarriesItsSonsAtItsDriveSpeed) {
    struct Case {
        TVect end;
        double speed;
        bool speedDrive;
        // Speed × 0.1 s along the unit direction. For the third case 0.5 m/s gives 50000 µm, split
        // by -0.6 and -0.8 into -30000 and -40000.
        TVect perScan;
        const char* what;
    } cases[] = {
        {{2000000, 0, 0}, 0.2, true, {20000, 0, 0}, "along +x"},
        {{0, 0, 0}, 0.2, true, {20000, 0, 0}, "equal points run along x"},
        {{-3000000, 0, -4000000}, 0.5, true, {-30000, 0, -40000}, "any direction"},
        {{2000000, 0, 0}, 0, true, {0, 0, 0}, "standing drive"},
        {{2000000, 0, 0}, 0.2, false, {0, 0, 0}, "a drive of another type moves nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TElReiterBahn* t = Track({0, 0, 0}, c.end, c.speed);
        // Overrides the type Track has read, while the drive keeps its speed of 0.2, so the
        // standstill can only come from the type.
        if (!c.speedDrive) t->LocalAntriebTyp = atSinLinMove;
        TElReiter* r = Rider(t, {0, 0, 0});
        TElReiter* brother = Rider(t, {500000, 0, 0}, "Bruder");
        auto* onRider = Make<TElStatik>("Last", {0, 0, 200000}, {10000, 10000, 10000});
        // The load is a son of the rider, not of the track; it must move along through its father.
        Adopt(r, onRider);
        const TVect r0 = r->FAbsPos, b0 = brother->FAbsPos, l0 = onRider->FAbsPos;
        const TVect trackAt = t->FAbsPos;
        for (int i = 1; i <= 3; ++i) {
            t->Tic3();
            // Measured from the start and not from the previous scan, so a small error in each
            // scan would add up and show.
            const TVect moved{c.perScan.kx * i, c.perScan.ky * i, c.perScan.kz * i};
            EXPECT_EQ(r->FAbsPos, VectPlus(r0, moved)) << "scan " << i;
            EXPECT_EQ(brother->FAbsPos, VectPlus(b0, moved)) << "the brothers move too";
            EXPECT_EQ(onRider->FAbsPos, VectPlus(l0, moved)) << "and what rides on them";
        }
        EXPECT_EQ(t->FAbsPos, trackAt) << "the track stays";
        const double perScan_SI = c.speedDrive ? c.speed / 10 : 0;
        // The monitor gives the distance travelled in metres, counted along the track: 3 × 0.05 =
        // 0.15 in the third case, although x and z decrease.
        EXPECT_NEAR(t->EdiMonitorAktPosition_SI(), 3 * perScan_SI, 1e-12);
        EXPECT_EQ(t->PeekLaeuftB(), perScan_SI != 0);
    }
}

TEST_F(Riders, TransitionHandsRidersToTheOneTrackItTouches) {
    korvex::test::RecordingMessages boxes;
    // Track A runs along +x to 1 m; the transition lies beyond its end and holds the start of
    // B, which runs along +y. Riders run on past the end of their track.
    TElReiterBahn* a = Track({0, 0, 0}, {1000000, 0, 0}, 0.2, "A");
    // Its start (1100000, 100000, 0) lies inside the transition, which spans x 1050000 to 1350000
    // and y 0 to 300000. A ends at x 1000000, outside it, so B is the single candidate.
    TElReiterBahn* b = Track({1100000, 100000, 0}, {1100000, 3000000, 0}, 0.2, "B");
    TElUebergang* u = Transition({1050000, 0, -100000}, {300000, 300000, 300000});
    EXPECT_EQ(u->UeberlapptMitText(), "B");
    // The rider's box is 100000 long, so its front edge starts at x 950000. After four scans it is
    // at 1030000, still short of the transition at 1050000; the fifth brings it exactly there.
    TElReiter* r = Rider(a, {850000, -50000, -50000});
    Sim->PrepareStartSimulation();
    for (int i = 1; i <= 4; ++i) {
        Scan();
        EXPECT_EQ(r->FVater, a) << "scan " << i << ": x " << r->FAbsPos.kx;
    }
    Scan();  // the box reaches x 1 050 000: handed over in the same scan
    EXPECT_EQ(r->FVater, b);
    const TVect at = r->FAbsPos;
    // 850000 + 5 × 20000: the old track still made its full move in the scan of the handover, and
    // the new one added nothing yet.
    EXPECT_EQ(at.kx, 950000);
    Scan();
    EXPECT_EQ(r->FAbsPos, VectPlus(at, {0, 20000, 0})) << "the new track carries it from the next scan on";
    EXPECT_EQ(boxes.Count("110617"), 0) << (boxes.Texts.empty() ? "" : boxes.Texts[0]);
}

TEST_F(Riders, TransitionRefusesTwoTracksOrASecondClaim) {
    struct Case {
        bool secondTrack, secondTransition, rider;
        const char* warning;  // nullptr: no warning, no stop
        const char* what;
    } cases[] = {
        {true, false, true, "#110617_2048", "the ends of two tracks"},
        {false, true, true, "110617_2038", "a rider claimed by two transitions"},
        {true, false, false, nullptr, "no rider: nothing happens, even with two tracks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        // A new form for each case, so that the stop messages counted below belong to this case
        // alone.
        MainForm.emplace();
        korvex::test::RecordingMessages boxes;
        TElReiterBahn* a = Track({0, 0, 0}, {1000000, 0, 0}, 0, "A");
        // B starts at (1000000, 50000, 0), inside U1 together with the end of A, which leaves U1
        // no single track to choose.
        if (c.secondTrack) Track({1000000, 50000, 0}, {1000000, 2000000, 0}, 0, "B");
        TElUebergang* u = Transition({900000, -100000, -100000}, {300000, 300000, 300000}, "U1");
        // U2 covers x 850000 to 950000. It overlaps the rider but does not reach the end of A at
        // 1000000.
        TElUebergang* u2 = c.secondTransition ? Transition({850000, -100000, -100000}, {100000, 300000, 300000}, "U2")
                                              : nullptr;
        TElReiter* r = c.rider ? Rider(a, {850000, -50000, -50000}) : nullptr;
        if (r) r->Tic3();
        bool aborted = false;
        try {
            // U2 goes first and claims the rider, so U1 is the one that meets an existing claim
            // and reports it.
            if (u2) u2->Tic6();
            u->Tic6();
        } catch (const korvex::EAbort&) {
            aborted = true;
        }
        if (r) {
            EXPECT_EQ(r->FVater, a) << "the rider stays where it was";
        }
        // A refusal means three things together: the tick is aborted, one stop message is posted
        // and one warning box appears.
        EXPECT_EQ(aborted, c.warning != nullptr);
        EXPECT_EQ(MainForm->Posted(korvex::msg::CmStopAnlage).size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(boxes.Count(c.warning), 1);
            // With two tracks the text names both of them; with two claims it names the transition
            // that reports.
            EXPECT_EQ(boxes.Count(c.secondTrack ? "\"A\" und \"B\"" : "Element: U1 meldet"), 1);
        }
    }
}

TEST_F(Riders, PlantFileKeepsTracksRidersAndTransitions) {
    TElReiterBahn* t = Track({100000, 0, 0}, {100000, 0, 3000000}, 0.2, "Bahn");
    t->ElReiterbahnRealRes1 = 2.5;
    t->ElReiterbahnVectRes1 = {1, 2, 3};
    t->ElReiterbahnReserve1 = 7;
    t->ElReiterbahnReserve2 = 8;
    // A value other than zero, so that the reset on loading can be seen.
    t->FMoveSum_SI = 4;
    TElReiter* r = Rider(t, {0, 0, 500000});
    // A reference to another element: after loading it must point to the new track, not to the
    // stored one.
    r->Reiterbahn = t;
    r->ElReiterReserve[7] = 77;
    TElUebergang* u = Transition({0, 0, 0}, {10000, 10000, 10000});
    u->ElUebergangReserve[0] = 5;
    StoreClearLoad();
    auto* t2 = dynamic_cast<TElReiterBahn*>(FindByName("Bahn"));
    auto* r2 = dynamic_cast<TElReiter*>(FindByName("Reiter"));
    auto* u2 = dynamic_cast<TElUebergang*>(FindByName("Ueb"));
    // The names must lead to elements of the right type before any of them is dereferenced; a
    // wrong type gives nullptr as well.
    ASSERT_TRUE(t2 && r2 && u2);
    EXPECT_EQ(t2->AbsStartPoint(), (TVect{100000, 0, 0}));
    EXPECT_EQ(t2->AbsEndPoint(), (TVect{100000, 0, 3000000}));
    EXPECT_EQ(t2->lbType, lbSimpZ) << "line type, length and direction come from the points";
    EXPECT_DOUBLE_EQ(t2->lbLength, 3000000);
    EXPECT_DOUBLE_EQ(t2->EVect.z, 1);
    EXPECT_DOUBLE_EQ(t2->ElReiterbahnRealRes1, 2.5);
    EXPECT_EQ(t2->ElReiterbahnVectRes1, (TVect{1, 2, 3}));
    EXPECT_EQ(t2->ElReiterbahnReserve1, 7u);
    EXPECT_EQ(t2->ElReiterbahnReserve2, 8u);
    EXPECT_DOUBLE_EQ(t2->FMoveSum_SI, 0) << "the position counts from the load";
    EXPECT_EQ(t2->LocalAntriebTyp, atIntLinSpeed);
    EXPECT_EQ(r2->FVater, t2);
    EXPECT_EQ(r2->Reiterbahn, t2);
    EXPECT_EQ(r2->ElReiterReserve[7], 77u);
    EXPECT_EQ(u2->ElUebergangReserve[0], 5u);
}

TEST_F(Riders, TrackReadsTheLayoutsOfOlderFiles) {
    struct Case {
        // The layout letter as a character code, so a failure message prints 'S' as 83.
        int32_t version;
        int dropped;  // 32-bit values before the points after the dropped vector (-1: no vector)
    } cases[] = {{'S', -1}, {'R', -1}, {'Q', 2}, {'E', 2}, {'D', 0}};
    for (const Case& c : cases) {
        TZStream out;
        out.WriteOpenMemory("own");
        // Filler for fields that are read past and not kept. If the reader skipped too little or
        // too much, these values or shifted ones would turn up in the end point.
        if (c.dropped >= 0) out.WriteVect(TVect{9, 9, 9});
        for (int i = 0; i < c.dropped; ++i) out.WriteDWord(0xDEAD);
        out.WriteVect(TVect{0, 0, 0});
        out.WriteVect(TVect{0, 4000, 3000});
        out.WriteReal(1.5);
        out.WriteVect(TVect{4, 5, 6});
        out.WriteDWord(11);
        out.WriteDWord(12);
        out.Close();
        auto* t = korvex::CreateElement<TElReiterBahn>();
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes(), "own");
        t->LoadOwnFields(in, c.version);
        EXPECT_EQ(t->EndPoint, (TVect{0, 4000, 3000})) << c.version;
        EXPECT_DOUBLE_EQ(t->lbLength, 5000) << c.version;
        EXPECT_DOUBLE_EQ(t->ElReiterbahnRealRes1, 1.5) << c.version;
        EXPECT_EQ(t->ElReiterbahnVectRes1, (TVect{4, 5, 6})) << c.version;
        EXPECT_EQ(t->ElReiterbahnReserve2, 12u) << c.version;
        // The reader must consume the record exactly; a remainder would mean that the layout was
        // taken for a longer one.
        EXPECT_EQ(in.FilePos(), in.Size()) << c.version;
    }
}

TEST_F(Riders, TurnedTrackKeepsCarryingAlongItsNewDirection) {
    TElReiterBahn* t = Track({0, 0, 0}, {1000000, 0, 0}, 0.2);
    TElReiter* r = Rider(t, {0, 0, 0});
    TMatrixx m;
    // acos(-1) is pi, so this is a quarter turn. It is made about the track's own start, which
    // takes the end from the x axis to the y axis.
    m.TurnZ(std::acos(-1.0) / 2);
    m.Vref = {0, 0, 0};
    t->RunMoveTurn(m);
    EXPECT_EQ(t->lbType, lbSimpY);
    EXPECT_NEAR(t->EVect.y, 1, 1e-9);
    EXPECT_FALSE(t->MoveTurnAktiv);
    // Taken after the turn, so only the move of the following Tic3 is compared.
    const TVect at = r->FAbsPos;
    t->Tic3();
    EXPECT_EQ(r->FAbsPos, VectPlus(at, {0, 20000, 0}));
}

TEST_F(Riders, EndSwitchOnATrackSeesOnlyItsRiders) {
    // Speed 0, so the sons stay where each step puts them during the scan.
    TElReiterBahn* t = Track({0, 0, 0}, {1000000, 0, 0}, 0);
    auto* s = Make<TElEndS>("ES", {500000, 0, 0}, {10000, 10000, 10000});
    s->FTyp = stSchliesser;
    korvex::test::Bind(s->IntfBit(), "E 4.0");
    s->SetRunMaster(t);
    TElReiter* rider = Rider(t, {0, 0, 0});
    // Same size and same father as the rider; the two differ only in their type.
    auto* box = Make<TElStatik>("Kiste", {0, 0, 0}, {100000, 100000, 100000});
    Adopt(t, box);
    Sim->PrepareStartSimulation();
    struct Step {
        TVect riderAt, boxAt;
        bool actuated;
        const char* what;
    } steps[] = {
        {{0, 0, 0}, {0, 0, 0}, false, "nothing over the switch"},
        {{450000, 0, 0}, {0, 0, 0}, true, "a rider over the switch"},
        {{0, 0, 0}, {450000, 0, 0}, false, "another son over the switch is not a rider"},
    };
    for (const Step& st : steps) {
        // Both are placed before the scan, because the input bit is read from the result of that
        // scan.
        rider->SetAbsPosOhneLastMove(st.riderAt);
        box->SetAbsPosOhneLastMove(st.boxAt);
        Scan();
        EXPECT_EQ(InputBit(4, 0), st.actuated) << st.what;
    }
}

}  // namespace
