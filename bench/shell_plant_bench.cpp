// The scan of a plant as users build them: running belts of mixed lengths driven by OB 1
// through the process image, a light barrier on every belt, fixed elements beside the belts
// and products riding on the belts. Arguments: belts, fixed elements, products. Also the
// time to build such a plant, each element with its signals.

#include <benchmark/benchmark.h>


#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/MessageQueue.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElFBand.h"
#include "elements/signal/ElLichtS.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7Bau.h"
#include "plc/compiler/CompileManager.h"
#include "shell/StartUp.h"
#include "signals/IntfInfo.h"
#include "support/TempFolder.h"

namespace {

constexpr int32_t BeltWidth = 500000;
constexpr int32_t BeltHeight = 100000;
constexpr int32_t RowPitch = 1500000;   // belts side by side, 1 m apart
constexpr int32_t ColPitch = 22000000;  // room for the longest belt

// A folder of its own for OB 1, the current folder while the benchmark runs.
struct TBenchFolder {
    korvex::test::TempFolder Dir{"korvex-bench-"};
    korvex::test::CurrentFolderScope In{Dir.Path()};
};

// Lengths between 1 and 20 m, the same sequence in every run.
int32_t BeltLength(int i) {
    const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    return 1000000 + static_cast<int32_t>(h % 19000001u);
}

struct TBenchPlant {
    std::vector<TElFBand*> Belts;
    int64_t TotalLength = 0;
};

std::string Bit(const char* area, int i) { return std::string(area) + " " + std::to_string(i / 8) + "." + std::to_string(i % 8); }

// Belts in rows with a barrier at 80 % of each, their motors on A n.m and the barriers on
// E n.m; fixed elements beside the belts.
TBenchPlant BuildBelts(int belts, int fixed) {
    korvex::ClearPlant();
    NewElUrsprung();
    TBenchPlant plant;
    const int rows = static_cast<int>(std::ceil(std::sqrt(double(belts) * ColPitch / RowPitch)));
    for (int i = 0; i < belts; ++i) {
        const int32_t len = BeltLength(i);
        const TVect pos{(i / rows) * ColPitch, (i % rows) * RowPitch, 0};
        auto* belt = korvex::CreateElement<TElFBand>();
        belt->SetAbsPosOhneLastMove(pos);
        belt->SetSize({len, BeltWidth, BeltHeight});
        belt->Tic1();
        auto* d = dynamic_cast<TAntrSpeedBit*>(belt->GetRunAntrieb1());
        d->SetMaxSpeed_SI_s(0.05);
        d->StartRampe.SetA_SI(1000);
        d->StopRampe.AssignSlaveRampe(d->StartRampe);
        d->IntfVor->SetUsed(true);
        d->IntfVor->SetArgu(Bit("A", i));
        plant.Belts.push_back(belt);
        plant.TotalLength += len;

        auto* ls = korvex::CreateElement<TElLichtS>();
        const int32_t x = pos.kx + len / 5 * 4, z = BeltHeight + 50000;
        ls->ResizeBeam({x, pos.ky - 100000, z}, {x, pos.ky + BeltWidth + 100000, z});
        ls->IntfBit()->SetUsed(true);
        ls->IntfBit()->SetArgu(Bit("E", i));
    }
    // Posts and guards beside the belts: 0.1 .. 1 m, never under a product.
    for (int i = 0; i < fixed; ++i) {
        const int b = belts > 0 ? i % belts : 0;
        const TVect belt = belts > 0 ? plant.Belts[static_cast<std::size_t>(b)]->FAbsPos : TVect{};
        const int32_t len = belts > 0 ? BeltLength(b) : 1000000;
        const int32_t side = 100000 + static_cast<int32_t>((static_cast<uint32_t>(i) * 40503u) % 900000u);
        auto* el = korvex::CreateElement<TElStatik>();
        el->SetAbsPosOhneLastMove({belt.kx + static_cast<int32_t>((int64_t(i) * 7919) % len),
                                   belt.ky + BeltWidth + 100000 + (i % 2) * 100000, 0});
        el->SetSize({side, std::min(side, 300000), side});
        el->Tic1();
    }
    UnDoList().Clear();
    return plant;
}

// Products spread evenly over the belts, resting on them.
void PutProducts(const TBenchPlant& plant, int products) {
    if (products <= 0 || plant.Belts.empty()) return;
    const double spacing = double(plant.TotalLength) / products;
    const int32_t side = static_cast<int32_t>(std::min(200000.0, spacing * 0.8));
    TDynBaseData base;
    base.Init(nullptr, 0);
    int made = 0;
    for (TElFBand* belt : plant.Belts) {
        const int32_t len = belt->FSize.kx;
        for (double at = spacing / 2; at < len && made < products; at += spacing, ++made)
            korvex::CreateDynamik({belt->FAbsPos.kx + static_cast<int32_t>(at), belt->FAbsPos.ky + BeltWidth / 2,
                                   BeltHeight + side / 2},
                                  {side, side, side}, base);
    }
}

// OB 1 reads the barriers into flags and runs every motor.
bool CompileOb1(int belts) {
    auto* ob1 = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(OB_Opt, 1));
    ob1->FDeklaB->UpdateMainDekla();
    auto add = [&](TCom c, std::string text) {
        auto l = std::make_unique<TS7Line>();
        l->C = c;
        l->Arga.FSym = std::move(text);
        ob1->an(0)->Add(std::move(l));
    };
    for (int d = 0; d * 32 < belts; ++d) {
        add(l__tok, "ED " + std::to_string(4 * d));
        add(t__tok, "MD " + std::to_string(4 * d));
        add(l__tok, "DW#16#FFFFFFFF");
        add(t__tok, "AD " + std::to_string(4 * d));
    }
    if (!ob1->SaveToFile()) return false;
    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    return err == 0;
}

void BM_RealisticScan(benchmark::State& state) {
    korvex::shell::StartUpModel();
    TBenchFolder folder;
    const int belts = static_cast<int>(state.range(0));
    const int fixed = static_cast<int>(state.range(1));
    const int products = static_cast<int>(state.range(2));
    TBenchPlant plant = BuildBelts(belts, fixed);
    PutProducts(plant, products);
    if (!CompileOb1(belts)) {
        state.SkipWithError("OB 1 does not compile");
        return;
    }
    {
        TSimulation sim;
        sim.SleepFor = [](std::chrono::nanoseconds) {};
        korvex::shell::TSimulationConnection cpu(sim);
        sim.PrepareStartSimulation();
        SimGlobals().PutStatus(::Run);
        for (int i = 0; i < 20; ++i) sim.DoEinSimuScan();  // settled and running
        korvex::ProductSearch().Stats = {};
        int64_t scans = 0;
        for (auto _ : state) {
            sim.DoEinSimuScan();
            ++scans;
        }
        const auto& st = korvex::ProductSearch().Stats;
        const double queries = double(std::max<uint64_t>(1, st.Queries));
        state.counters["elements"] = 2.0 * belts + fixed;
        state.counters["products"] = products;
        state.counters["filed_per_query"] = double(st.Filed) / queries;
        state.counters["candidates_per_query"] = double(st.Candidates) / queries;
        state.counters["max_candidates"] = double(st.MaxCandidates);
        int moving = 0;
        for (TEl* el : PlantLists().NormDynListe)
            if (el->LastMove.kx != 0 || el->LastMove.ky != 0 || el->LastMove.kz != 0) ++moving;
        state.counters["moving"] = moving;
        SimGlobals().PutStatus(::Stop);
        korvex::platform::MainFormQueue().Drain();
    }
    korvex::ClearPlant();
    state.SetComplexityN(products);
}
BENCHMARK(BM_RealisticScan)
    ->Args({1000, 8000, 1000})
    ->Args({1000, 8000, 10000})
    ->Args({1000, 8000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Building the plant: belts with their drive and barrier signals, and fixed elements.
void BM_BuildRealisticPlant(benchmark::State& state) {
    korvex::shell::StartUpModel();
    const int belts = static_cast<int>(state.range(0));
    const int fixed = static_cast<int>(state.range(1));
    for (auto _ : state) {
        BuildBelts(belts, fixed);
        benchmark::DoNotOptimize(PlantLists().AlleElemente.Count());
    }
    korvex::ClearPlant();
    state.counters["elements"] = 2.0 * belts + fixed;
    state.SetComplexityN(2 * belts + fixed);
}
BENCHMARK(BM_BuildRealisticPlant)
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({5000, 0})
    ->Args({1000, 8000})
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
