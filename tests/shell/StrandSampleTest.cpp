// The continuous-material sample, written by its builder and opened as the program opens
// it: under the PLC's 2 s clock the saw on its mover crosses the strand and every piece
// after the first is what the strand grew in 2 s; the strand and the pieces hold all the
// generator pushed.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "SampleFixture.h"
#include "app/sample/StrandSample.h"
#include "core/ScopeGuard.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElKontDyn.h"
#include "elements/material/ElKontGenerator.h"
#include "plant/ElDyn.h"
#include "plant/SimGlobals.h"
#include "support/Wait.h"

namespace {

using shell_test::Named;
namespace strand = korvex::app::strand;

class StrandSample : public shell_test::SampleFixture {};

TEST_F(StrandSample, TheSawOnItsMoverCutsPiecesOfWhatTheStrandGrewBetweenTwoCrossings) {
    constexpr int32_t RunMs = 13000;
    const std::filesystem::path made = Config / "made" / "Strand";
    korvex::app::BuildStrandSample(MakeCore(), made);
    ASSERT_TRUE(Messages->Texts.empty()) << Boxes();
    OpenCopy(made);
    auto* gen = dynamic_cast<TElKontGenerator*>(Named(strand::GeneratorName));
    ASSERT_NE(gen, nullptr);
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    sim->SetRVRatio(512.0f);
    const korvex::ScopeExit stop([sim] { sim->StopSimulation(); });
    ASSERT_TRUE(RunsUntil(RunMs, std::chrono::seconds(60)));
    sim->PauseSimulation();
    ASSERT_TRUE(korvex::test::WaitFor([] {
        Pump();
        return SimGlobals().Status() != TSimulationStatus::Run;
    }));
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();

    std::vector<TElDynamik*> pieces;
    for (TEl* el : PlantLists().NormDynListe)
        if (auto* d = dynamic_cast<TElDynamik*>(el); d && !d->FModulIsUnTot) pieces.push_back(d);
    // Farthest first: the first piece is what lay beyond the saw at its first crossing.
    std::sort(pieces.begin(), pieces.end(), [](auto* a, auto* b) { return a->FAbsPos.kx > b->FAbsPos.kx; });
    ASSERT_GE(pieces.size(), 5u);
    const int32_t scanMove = static_cast<int32_t>(strand::StrandSpeed * SimGlobals().ScanTime() * 1000);
    const int32_t grown = static_cast<int32_t>(strand::StrandSpeed * strand::CutPeriodMs * 1000);
    for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_NEAR(pieces[i]->FSize.kx, grown, scanMove) << i;
    // No length is lost: the strand and the pieces hold what the generator pushed since it
    // was switched on (by the program's first cycle, within the first two scans).
    ASSERT_NE(gen->KontDyn, nullptr);
    int64_t held = gen->KontDyn->Laenge_my;
    for (TElDynamik* p : pieces) held += p->FSize.kx;
    const int64_t pushed = static_cast<int64_t>(strand::StrandSpeed * SimGlobals().VirtualTime() * 1000);
    EXPECT_LE(held, pushed);
    EXPECT_GE(held, pushed - 2 * scanMove);
}

}  // namespace

namespace {

// With the belt at the strand's own speed the pieces leave the strand touching each other;
// when the belt is blocked (20 s on, in the simulation thread) they stand one behind the
// other, the head of the strand stops at the last of them and the saw cuts nothing more off
// it: no piece is ever inside another or inside the strand.
TEST_F(StrandSample, AtTheStrandsSpeedThePiecesQueueApartAndTheHeadStopsAtABlockedBelt) {
    constexpr int32_t BlockMs = 20000, RunMs = 32000;
    const std::filesystem::path made = Config / "made" / "Strand";
    korvex::app::BuildStrandSample(MakeCore(), made);
    ASSERT_TRUE(Messages->Texts.empty()) << Boxes();
    OpenCopy(made);
    auto* belt = dynamic_cast<TElGetrieben*>(Named("Band"));
    auto* gen = dynamic_cast<TElKontGenerator*>(Named(strand::GeneratorName));
    ASSERT_NE(belt, nullptr);
    ASSERT_NE(gen, nullptr);
    dynamic_cast<TAntrSpeedBit*>(belt->GetRunAntrieb1())->SetMaxSpeed_SI_s(strand::StrandSpeed);
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    // What the thread sees after each cycle: the first overlap, the strand's length 2 s after
    // the block and at the end.
    std::string overlap;
    int32_t lengthAfterBlock = -1;
    sim->Hooks.CycleEnd = [&] {
        const int64_t vt = SimGlobals().VirtualTime();
        if (vt >= BlockMs) belt->FBlock = true;
        if (vt >= BlockMs + 2000 && lengthAfterBlock < 0 && gen->KontDyn) lengthAfterBlock = gen->KontDyn->Laenge_my;
        if (!overlap.empty()) return;
        std::vector<TEl*> bodies;
        for (TEl* el : PlantLists().NormDynListe)
            if (!el->FModulIsUnTot) bodies.push_back(el);
        if (gen->KontDyn) bodies.push_back(gen->KontDyn);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (std::size_t j = i + 1; j < bodies.size(); ++j)
                if (korvex::BoxesIntersect(*bodies[i], *bodies[j]))
                    overlap = "at " + std::to_string(vt) + " ms: x " + std::to_string(bodies[i]->FAbsPos.kx) + " and " +
                              std::to_string(bodies[j]->FAbsPos.kx);
    };
    sim->SetRVRatio(512.0f);
    const korvex::ScopeExit stop([sim] { sim->StopSimulation(); });
    ASSERT_TRUE(RunsUntil(RunMs, std::chrono::seconds(60)));
    sim->PauseSimulation();
    ASSERT_TRUE(korvex::test::WaitFor([] {
        Pump();
        return SimGlobals().Status() != TSimulationStatus::Run;
    }));
    sim->Hooks.CycleEnd = nullptr;
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    EXPECT_TRUE(overlap.empty()) << overlap;

    std::vector<TElDynamik*> pieces;
    for (TEl* el : PlantLists().NormDynListe)
        if (auto* d = dynamic_cast<TElDynamik*>(el); d && !d->FModulIsUnTot) pieces.push_back(d);
    std::sort(pieces.begin(), pieces.end(), [](auto* a, auto* b) { return a->FAbsPos.kx > b->FAbsPos.kx; });
    ASSERT_GE(pieces.size(), 5u);
    // Before the block the first pieces went over the belt's end onto the terminator: 20 s
    // at 0.2 m/s carried 4 m, the belt's length; what is left lies on the belt.
    EXPECT_LE(pieces.front()->FAbsPos.kx, 4000000) << "the pieces beyond the belt's end were taken";
    // One behind the other: gap(k) = x0(k - 1) - x1(k) = 0 (they left the strand touching
    // and the belt carried them alike), on the belt along the strand's line.
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        EXPECT_GE(pieces[k - 1]->FAbsPos.kx - pieces[k]->DiaEckeFunc().kx, 0) << k;
        EXPECT_LE(pieces[k - 1]->FAbsPos.kx - pieces[k]->DiaEckeFunc().kx, 1000) << k;
        EXPECT_EQ(pieces[k]->FAbsPos.ky, pieces[0]->FAbsPos.ky) << k;
    }
    // The head at the last piece, gap = x0(last) - head = 0, and the strand grew no more.
    ASSERT_NE(gen->KontDyn, nullptr);
    EXPECT_GE(pieces.back()->FAbsPos.kx - gen->KontDyn->Kopf(), 0);
    EXPECT_LE(pieces.back()->FAbsPos.kx - gen->KontDyn->Kopf(), 1000);
    EXPECT_EQ(gen->KontDyn->Laenge_my, lengthAfterBlock) << "the blocked queue holds the head back";
}

}  // namespace
