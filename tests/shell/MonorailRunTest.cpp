// Three hangers of different speeds round a closed monorail of four quarter circles under
// OB 1: the program switches the power rail on and runs each hanger while its "Stop durch
// Vorgänger" is off; the first one also waits while a station holds it. The others close up
// and stop behind the one in front, the last one coming round the ring; none ever runs into
// another.

#include "LinearFixture.h"
#include "PlcRunFixture.h"

#include <array>
#include <cmath>
#include <numbers>

#include "drives/AntrSpeedBit.h"
#include "elements/material/ElEhb.h"

namespace {

class MonorailRun : public shell_test::PlcRun<material_test::LinearTest> {
protected:
    // A quarter circle of radius 2 m whose box lies at `pos`.
    TElElektroHaengeBogen* Curve(const std::string& name, TVect pos, TEhbType type, double start) {
        auto* b = korvex::CreateElement<TElElektroHaengeBogen>();
        b->SetElName(name);
        b->SetAbsPosOhneLastMove(pos);
        b->FSize = {2000000, 2000000, 0};
        // The points follow the size when a type is applied (another one first).
        const TEhbType other{ehbQuarterCircle, eh1Cent11, eh2Xm, 0};
        b->SetEhbType(type == other ? TEhbType{ehbQuarterCircle, eh1Cent00, eh2Xp, 0} : other);
        b->SetEhbType(type);
        b->SetStartPosition_SI(start);
        korvex::test::Bind(b->IntfAktiv, "A 5.0");
        return b;
    }
    TElGehaenge* Hanger(const std::string& name, TElElektroHaengeBahn* track, double at, double speed, int bit) {
        auto* g = korvex::CreateElement<TElGehaenge>();
        g->SetElName(name);
        g->SetAbsPosOhneLastMove(VectMinus(track->AbsStartPoint(), {100000, 100000, 100000}));
        g->SetSize({200000, 200000, 200000});
        auto* d = dynamic_cast<TAntrSpeedBit*>(g->GetRunAntrieb1());
        EXPECT_NE(d, nullptr);
        d->SetMaxSpeed_SI_s(speed);
        d->StartRampe.SetA_SI(1000);
        d->StopRampe.AssignSlaveRampe(d->StartRampe);
        korvex::test::Bind(d->IntfVor, "A 6." + std::to_string(bit));
        korvex::test::Bind(g->IntfAbstNah, "E 3." + std::to_string(bit));
        g->UnlinkFromVater();
        track->NewSohnVirtual(g);
        EXPECT_TRUE(g->PlaceAtPosition(false, at));
        return g;
    }
};

TEST_F(MonorailRun, ThreeHangersRoundALoopStopBehindEachOtherAndNeverOverlap) {
    using L = StlLine;
    // clang-format off
    const std::vector<L> program = {
        {SETtok, ""}, {gl_tok, "A 5.0"},                  // the power rail is on
        {un_tok, "E 3.0"}, {un_tok, "E 4.0"}, {gl_tok, "A 6.0"},  // each runs unless stopped; G0 also
                                                                 // waits while the station holds it
        {un_tok, "E 3.1"}, {gl_tok, "A 6.1"},
        {un_tok, "E 3.2"}, {gl_tok, "A 6.2"},
    };
    // clang-format on
    ASSERT_TRUE(CompileOb1Lines(program));
    korvex::shell::TSimulationConnection cpu(*Sim);

    // A circle of radius 2 m round (2 m, 2 m), run clockwise from its top.
    constexpr double Quarter = std::numbers::pi;  // 2 m x pi / 2
    TElElektroHaengeBogen* q1 = Curve("Q1", {2000000, 2000000, 0}, {ehbQuarterCircle, eh1Cent00, eh2Xp, 0}, 0);
    TElElektroHaengeBogen* q2 = Curve("Q2", {2000000, 0, 0}, {ehbQuarterCircle, eh1Cent01, eh2Ym, 0}, Quarter);
    TElElektroHaengeBogen* q3 = Curve("Q3", {0, 0, 0}, {ehbQuarterCircle, eh1Cent11, eh2Xm, 0}, 2 * Quarter);
    TElElektroHaengeBogen* q4 = Curve("Q4", {0, 2000000, 0}, {ehbQuarterCircle, eh1Cent10, eh2Yp, 0}, 3 * Quarter);
    // The ring closes: every end is the next one's start.
    ASSERT_EQ(q1->AbsEndPoint(), q2->AbsStartPoint());
    ASSERT_EQ(q2->AbsEndPoint(), q3->AbsStartPoint());
    ASSERT_EQ(q3->AbsEndPoint(), q4->AbsStartPoint());
    ASSERT_EQ(q4->AbsEndPoint(), q1->AbsStartPoint());
    ASSERT_EQ(q1->NearestStartPoint(), q2);
    ASSERT_EQ(q4->NearestStartPoint(), q1);

    // The slowest in front: the others close up to it, and it to the last one round the ring.
    const std::array<TElGehaenge*, 3> hangers{Hanger("G0", q1, 0.3, 0.5, 0), Hanger("G1", q1, 1.3, 0.4, 1),
                                              Hanger("G2", q1, 2.3, 0.3, 2)};
    UnDoList().Clear();
    Sim->PrepareStartSimulation();

    std::array<int, 3> stoppedScans{}, tracks{};
    std::array<TElElektroHaengeBahn*, 3> lastTrack{q1, q1, q1};
    double travelled0 = 0;
    for (int n = 0; n < 900; ++n) {
        SetInputBit(4, 0, n >= 100 && n < 600);  // the station holds G0 for 50 s
        const TVect before = hangers[0]->GetCenter();
        Scan();
        const TVect after = hangers[0]->GetCenter();
        travelled0 += std::hypot(double(after.kx) - before.kx, double(after.ky) - before.ky);
        for (int i = 0; i < 3; ++i) {
            TElGehaenge* g = hangers[static_cast<std::size_t>(i)];
            if (InputBit(3, static_cast<uint32_t>(i))) ++stoppedScans[static_cast<std::size_t>(i)];
            if (g->AktEHB != lastTrack[static_cast<std::size_t>(i)]) {
                ++tracks[static_cast<std::size_t>(i)];
                lastTrack[static_cast<std::size_t>(i)] = g->AktEHB;
            }
            // On the ring: 2 m from its middle, within the rounding of the arc's points.
            const TVect c = g->GetCenter();
            EXPECT_NEAR(std::hypot(c.kx - 2000000.0, c.ky - 2000000.0), 2000000.0, 60000.0)
                << g->GetElName() << " scan " << n;
            for (int j = i + 1; j < 3; ++j)
                ASSERT_FALSE(g->OverlappTurned(*hangers[static_cast<std::size_t>(j)]))
                    << g->GetElName() << " runs into " << hangers[static_cast<std::size_t>(j)]->GetElName() << " in scan "
                    << n;
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(stoppedScans[static_cast<std::size_t>(i)], 0) << "G" << i << " was stopped by the one in front";
        EXPECT_GE(tracks[static_cast<std::size_t>(i)], 4) << "G" << i << " went round the ring";
    }
    EXPECT_GT(travelled0, 4 * Quarter * 1000000.0) << "the fastest went more than once round";
}

}  // namespace
