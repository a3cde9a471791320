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
