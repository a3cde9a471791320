// The fluid step per scan of a network of pipes between tanks: N pipes and N/10 tanks in a
// row, every pipe joining two neighbouring tanks at different levels. Goal: 1,000 pipes
// and 100 tanks under 2 ms per scan, linear in the number of pipes.
// The fluid data table: filling and sorting (by name, then by width) the rows of N pipes.
// Goal: 10,000 pipe-like elements under 100 ms.
// The thermal update of a mass of N × N × N cells. Goal: 50 × 50 × 50 under 10 ms.

#include <benchmark/benchmark.h>

#include "core/Atom.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElThermik.h"
#include "elements/process/FluidDaten.h"
#include "elements/process/ElTopf.h"
#include "elements/process/Medium.h"
#include "elements/process/ProcessRegister.h"
#include "plant/AnlageFluids.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "signals/IntfInfo.h"

namespace {

constexpr int32_t M = 1000000;

void Build(int pipes) {
    NewElUrsprung();
    MedienTabelle().FreeMedien();
    MedienTabelle().NewMedium();
    const int tanks = std::max(2, pipes / 10);
    for (int t = 0; t < tanks; ++t) {
        auto* tank = korvex::CreateElement<TElTopf>();
        tank->SetAbsPosOhneLastMove({t * 2 * M, 0, 0});
        tank->SetSize({M, M, 2 * M});
        tank->AddEinenAnteil(0, 0.2 + 1.5 * (t % 2));
        tank->BerechneNeueDichte();
    }
    for (int p = 0; p < pipes; ++p) {
        const int t = p % (tanks - 1);
        const int32_t y = 10000 + (p / (tanks - 1)) * 9000 % (M - 20000);
        auto* r = korvex::CreateElement<TElRohr>();
        r->LinList.front()->ResizeLin({t * 2 * M + M / 2, y, 50000}, {(t + 1) * 2 * M + M / 2, y, 50000});
    }
    UnDoList().Clear();
}

void RegisterOnce() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        korvex::RegisterCoreStreamClasses();
        korvex::RegisterPlantClasses();
        korvex::RegisterSignals();
        korvex::RegisterProcessElements();
    }
}

void BM_FluidStep(benchmark::State& state) {
    RegisterOnce();
    korvex::UnDoEnabled = false;
    SimGlobals().PutScanTime(100);
    Build(static_cast<int>(state.range(0)));
    korvex::StartFluidRegisters();
    int64_t passes = 0;
    for (auto _ : state) {
        const korvex::TFluidIterationStats st = korvex::FluidIteration();
        passes += st.Passes;
        benchmark::DoNotOptimize(st);
    }
    state.counters["passes_per_scan"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
    korvex::ClearPlant();
}

BENCHMARK(BM_FluidStep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_FluidTableFillAndSort(benchmark::State& state) {
    RegisterOnce();
    korvex::UnDoEnabled = false;
    Build(static_cast<int>(state.range(0)));
    int i = 0;
    for (TEl* el : PlantLists().AlleElemente)
        if (auto* r = dynamic_cast<TElRohr*>(el)) {
            r->SetElName("Rohr" + std::to_string((i * 7919) % 10007));
            r->SchiebeReg->FNennWeite_SI = 0.001 * (10 + i % 40);
            ++i;
        }
    for (auto _ : state) {
        korvex::fluid::TFluidDatenList list;
        list.Sort(korvex::fluid::fcElName);
        list.Sort(korvex::fluid::fcDiameter);
        list.Fill();
        benchmark::DoNotOptimize(list.Rows.data());
    }
    state.SetComplexityN(state.range(0));
    korvex::ClearPlant();
}

BENCHMARK(BM_FluidTableFillAndSort)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_ThermMasseUpdate(benchmark::State& state) {
    RegisterOnce();
    korvex::UnDoEnabled = false;
    NewElUrsprung();
    const auto n = static_cast<int32_t>(state.range(0));
    auto* m = korvex::CreateElement<TElThermMasse>();
    m->SetSize({M, M, M});
    m->SetTeilung(n, n, n);
    m->FZeitKonst = 100;
    // A warm half against a cold one: every face exchanges.
    for (int32_t i = 0; i < n / 2; ++i)
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k) m->Teta(i, j, k) = 400;
    for (auto _ : state) {
        SimGlobals().FVirtualTime += 100;
        m->Tic3();
        benchmark::DoNotOptimize(m->Teta(n / 2, n / 2, n / 2));
    }
    state.SetComplexityN(int64_t{n} * n * n);
    korvex::ClearPlant();
}

BENCHMARK(BM_ThermMasseUpdate)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
