// Plant model costs against plant size: building a tree, storing and loading it,
// deleting a large subtree with undo, and the scan cycle with products on plates; the pace
// of the simulation thread at every ratio and base period.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "core/Atom.h"
#include "core/ZStream.h"
#include "core/platform/MessageQueue.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "plant/UnDoElem.h"

namespace {

// A tree of `n` static elements: groups of ten sons below group elements below the origin,
// or (flat) every one a son of the origin.
TElStatik* BuildPlant(int n, bool flat = false) {
    NewElUrsprung();
    TElStatik* group = nullptr;
    TElStatik* first = nullptr;
    for (int i = 0; i < n; ++i) {
        TElCreateOpts opts;
        opts.FVater = (flat || i % 10 == 0) ? nullptr : group;
        auto* el = korvex::CreateElement<TElStatik>(&opts);
        if (i % 10 == 0) group = el;
        if (!first) first = el;
    }
    return first;
}

void BM_BuildTree(benchmark::State& state) {
    korvex::RegisterPlantClasses();
    for (auto _ : state) {
        BuildPlant(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(PlantLists().StatikListe.Count());
    }
    korvex::ClearPlant();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_StoreAndLoad(benchmark::State& state) {
    korvex::RegisterPlantClasses();
    BuildPlant(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TZStream out;
        out.WriteOpenMemory("plant");
        Ursprung()->SpeichereEl(out, true);
        out.Close();
        auto bytes = out.TakeBytes();
        korvex::ClearPlant();
        TZStream in;
        in.ReadOpenMemory(std::move(bytes), "plant");
        korvex::ReadElementRecords(in);
    }
    korvex::ClearPlant();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoreAndLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Every element a son of the origin, loaded and its tree checked as the after-load step of
// the editor checks it (each element among its father's sons).
void BM_LoadFlatPlant(benchmark::State& state) {
    korvex::RegisterPlantClasses();
    BuildPlant(static_cast<int>(state.range(0)), true);
    TZStream out;
    out.WriteOpenMemory("plant");
    Ursprung()->SpeichereEl(out, true);
    out.Close();
    const auto bytes = out.TakeBytes();
    for (auto _ : state) {
        korvex::ClearPlant();
        TZStream in;
        in.ReadOpenMemory(bytes, "plant");
        korvex::ReadElementRecords(in);
        bool ok = Ursprung()->EdiDebugSohnBigBro() && Ursprung()->EdiDebugBigSmaBro();
        for (TEl* el : PlantLists().StatikListe)
            if (auto* st = dynamic_cast<TElStatik*>(el)) ok = st->CheckIfKnownByFather() && ok;
        if (!ok) state.SkipWithError("the loaded tree is broken");
    }
    korvex::ClearPlant();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadFlatPlant)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// Deletes a tenth of the plant (whole groups) with one undo step and undoes it.
void BM_DeleteAndUndo(benchmark::State& state) {
    korvex::RegisterPlantClasses();
    const int n = static_cast<int>(state.range(0));
    BuildPlant(n);
    TElemList roots;
    for (TElStatik* s = Ursprung()->FSohn; s && roots.Count() < n / 100; s = s->SmaBro) roots.Add(s);
    for (auto _ : state) {
        korvex::DeleteElemList(roots);
        UnDoGlobal();
        UnDoList().Clear();
    }
    korvex::ClearPlant();
    state.SetComplexityN(n);
}
BENCHMARK(BM_DeleteAndUndo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// ---- the scan against plant size -------------------------------------------------------------

namespace {

// A plate that carries products (the rule of a belt that does not move).
class TBenchPlatte : public TElStatik {
public:
    void JoinGlobalLists() override {
        TElStatik::JoinGlobalLists();
        AddToList(SimGlobals().PlattformListe);
        AddToList(SimGlobals().BewegungGeberListe);
    }
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl*) override {
        korvex::CarryOnBox(*this, LastMove, cx, cy, cz, vx, vy, vz, fx, fy, fz);
    }
};

// `plates` plates tile the floor under `products` 10 cm products set 20 cm apart, each
// product just above its plate (it settles in the first scans and then rests).
void BuildScanPlant(int plates, int products) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        TModulTypeRegistry::Instance().RegisterElementType<TBenchPlatte>(
            {.StreamName = "TBenchPlatte", .Name = "Platte"});
    }
    korvex::ClearPlant();
    NewElUrsprung();
    const int perRow = static_cast<int>(std::ceil(std::sqrt(double(products))));
    const int32_t pitch = 200000;
    const int32_t side = perRow * pitch;
    const int platesPerRow = static_cast<int>(std::ceil(std::sqrt(double(plates))));
    const int32_t plateSide = side / platesPerRow;
    for (int i = 0; i < plates; ++i) {
        TElCreateOpts opts;
        auto* p = korvex::CreateElement<TBenchPlatte>(&opts);
        p->SetAbsPosOhneLastMove({(i % platesPerRow) * plateSide, (i / platesPerRow) * plateSide, 0});
        p->SetSize({plateSide - 1000, plateSide - 1000, 100000});
        p->Tic1();
    }
    TDynBaseData base;
    base.Init(nullptr, 0);
    for (int i = 0; i < products; ++i)
        korvex::CreateDynamik({(i % perRow) * pitch + pitch / 2, (i / perRow) * pitch + pitch / 2, 160000},
                              {100000, 100000, 100000}, base);
}

void ScanPlant(benchmark::State& state, bool useIndex) {
    korvex::RegisterPlantClasses();
    const int plates = static_cast<int>(state.range(0));
    const int products = static_cast<int>(state.range(1));
    BuildScanPlant(plates, products);
    {
        TSimulation sim;
        korvex::ProductSearch().UseIndex = useIndex;
        for (int i = 0; i < 20; ++i) sim.DoEinSimuScan();  // settled
        for (auto _ : state) sim.DoEinSimuScan();
        korvex::platform::MainFormQueue().Drain();
    }
    korvex::ProductSearch().UseIndex = true;
    korvex::ClearPlant();
    state.SetComplexityN(int64_t(plates) + products);
    state.counters["elements"] = plates;
    state.counters["products"] = products;
}

// The scan of a plant with static plates and products resting on them, with the floor grid.
void BM_ScanCycle(benchmark::State& state) { ScanPlant(state, true); }
BENCHMARK(BM_ScanCycle)
    ->Args({100, 1000})
    ->Args({1000, 1000})
    ->Args({10000, 1000})
    ->Args({100, 10000})
    ->Args({1000, 10000})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same with every product walking the whole lists (for comparison; small plants only).
void BM_ScanCycleWithoutIndex(benchmark::State& state) { ScanPlant(state, false); }
BENCHMARK(BM_ScanCycleWithoutIndex)->Args({100, 1000})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

}  // namespace

// ---- the pace of the simulation thread ----------------------------------------------------------

namespace {

// The simulation thread running an empty plant at a ratio and a base period: the virtual time
// it makes per real second over a window of many wake-ups, as a share of ratio x real time.
// The window runs from one change of the virtual time to another (both at a wake-up), so the
// steps of a wake-up are counted whole. Arguments: the ratio as a power of two (-9 .. 9) and
// the base period in ms (1 .. 1000, as the options allow).
void BM_Pace(benchmark::State& state) {
    korvex::RegisterPlantClasses();
    const float ratio = std::ldexp(1.0f, static_cast<int>(state.range(0)));
    const int32_t base = static_cast<int32_t>(state.range(1));
    korvex::ClearPlant();
    NewElUrsprung();
    double pace = 0;
    for (auto _ : state) {
        TSimulation sim;
        SimGlobals().FSBase = base;
        sim.SetRVRatio(ratio);
        if (!sim.StartSimulation()) {
            state.SkipWithError("no start");
            break;
        }
        using Clock = std::chrono::steady_clock;
        // Long enough for at least 20 changes of the virtual time and ten seconds (a loaded
        // machine wakes the measuring thread late by some milliseconds now and then).
        const double stepEveryMs = 1.0 / ratio;
        const double changeEveryMs = std::max<double>(base, stepEveryMs);
        const auto window = std::chrono::milliseconds(static_cast<int64_t>(std::max(10000.0, 20 * changeEveryMs)));
        auto nextChange = [&](int64_t after) {
            while (SimGlobals().VirtualTime() == after) std::this_thread::sleep_for(std::chrono::microseconds(100));
            return std::make_pair(Clock::now(), SimGlobals().VirtualTime());
        };
        const auto [t0, vt0] = nextChange(SimGlobals().VirtualTime());
        std::this_thread::sleep_until(t0 + window);
        const auto [t1, vt1] = nextChange(SimGlobals().VirtualTime());
        sim.StopSimulation();
        const double wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        pace = double(vt1 - vt0) / (double(ratio) * wallMs);
        state.SetIterationTime(wallMs / 1000);
        korvex::platform::MainFormQueue().Drain();
    }
    state.counters["ratio"] = ratio;
    state.counters["base_ms"] = base;
    state.counters["pace"] = pace;  // 1: ratio x real time
    korvex::ClearPlant();
}
void PaceArgs(benchmark::internal::Benchmark* b) {
    for (int r : {-9, -6, -3, 0, 1, 3, 6, 9})
        for (int base : {1, 10, 100, 1000}) b->Args({r, base});
}
BENCHMARK(BM_Pace)->Apply(PaceArgs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
