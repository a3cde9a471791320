// The scan cycle with products on curves and turntables: rotatable products against ordinary
// ones in the same plant, over plant size; machine parts riding on linear movers that
// cranks drive from turning joints; and a queue of boxes in an accumulation tunnel against
// the same boxes on the belt alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#include "core/Atom.h"
#include "core/platform/MessageQueue.h"
#include "drives/AntrGelenk.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrTurnBit.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElGelenk2.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElStauTunnel.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

namespace {

void Register() {
    // Registers the libraries below it as well; repeating it changes nothing.
    korvex::RegisterMaterialClasses();
}

constexpr int32_t Cell = 1000000;  // one curve or turntable per square metre
constexpr int PerCell = 4;

// The element's bit motor runs forward slowly (the products stay on their cells for
// thousands of scans).
void RunSlowly(TElGetrieben& el) {
    auto* d = dynamic_cast<TAntrSpeedBit*>(el.GetRunAntrieb1());
    d->SetMaxSpeed_SI_s(0.01);
    d->StartRampe.SetA_SI(1000);
    d->StopRampe.AssignSlaveRampe(d->StartRampe);
    d->IntfVor->SetUsed(true);
    d->IntfVor->SetArgu("A 0.0");
}

// Cells alternately holding a quarter curve and a turntable, four products on each, all
// rotatable or all ordinary.
void BuildPlant(int products, bool rotatable) {
    korvex::ClearPlant();
    NewElUrsprung();
    Schnittstelle().ResetMem(0);
    *ImageByte(AAdr, 0, 1) = 1;
    const int cells = (products + PerCell - 1) / PerCell;
    const int perRow = static_cast<int>(std::ceil(std::sqrt(double(cells))));
    TDynBaseData base;
    base.Init(nullptr, 0);
    const TVect offsets[PerCell] = {{350000, 500000, 0}, {650000, 500000, 0}, {500000, 350000, 0}, {500000, 650000, 0}};
    int made = 0;
    for (int c = 0; c < cells; ++c) {
        const TVect pos{(c % perRow) * Cell, (c / perRow) * Cell, 0};
        TElGetrieben* el = nullptr;
        if (c % 2 == 0) {
            auto* bogen = korvex::CreateElement<TElFBogen>();
            bogen->FDrehWandeln = rotatable;
            el = bogen;
        } else {
            el = korvex::CreateElement<TElDrehTisch>();
        }
        el->SetAbsPosOhneLastMove(pos);
        el->SetSize({Cell - 10000, Cell - 10000, 50000});
        el->Tic1();
        RunSlowly(*el);
        for (int k = 0; k < PerCell && made < products; ++k, ++made) {
            const TVect centre{pos.kx + offsets[k].kx, pos.ky + offsets[k].ky, 50000 + 50000};
            if (rotatable)
                korvex::CreateDynDreh(centre, {100000, 100000, 100000}, base, false);
            else
                korvex::CreateDynamik(centre, {100000, 100000, 100000}, base);
        }
    }
}

// Scans of the built plant (after 20 that settle it), then the plant is cleared; the time
// per counted object is reported under `per`.
void ScanBuilt(benchmark::State& state, int count, const char* what, const char* per,
               const std::function<void()>& afterScans = {}) {
    {
        TSimulation sim;
        SimGlobals().PutStatus(::Run);
        for (int i = 0; i < 20; ++i) sim.DoEinSimuScan();
        for (auto _ : state) sim.DoEinSimuScan();
        SimGlobals().PutStatus(::Stop);
        korvex::platform::MainFormQueue().Drain();
    }
    if (afterScans) afterScans();
    korvex::ClearPlant();
    state.SetComplexityN(count);
    state.counters[what] = count;
    state.counters[per] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ScanPlant(benchmark::State& state, bool rotatable) {
    Register();
    const int products = static_cast<int>(state.range(0));
    BuildPlant(products, rotatable);
    ScanBuilt(state, products, "products", "per_product");
}

// Rotatable products turning on curves and turntables.
void BM_ScanRotatable(benchmark::State& state) { ScanPlant(state, true); }
BENCHMARK(BM_ScanRotatable)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Ordinary products on the same elements (the curves do not convert them).
void BM_ScanPlain(benchmark::State& state) { ScanPlant(state, false); }
BENCHMARK(BM_ScanPlain)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Each cell: a joint turning all the time, a linear mover whose crank follows it (so it moves
// in every scan) and five machine parts riding on the mover.
constexpr int SonsPerMover = 5;

void BuildMovers(int movers) {
    korvex::ClearPlant();
    NewElUrsprung();
    Schnittstelle().ResetMem(0);
    *ImageByte(AAdr, 0, 1) = 1;
    for (int c = 0; c < movers; ++c) {
        const TVect pos{(c % 100) * Cell, (c / 100) * Cell, 0};
        auto* joint = korvex::CreateElement<TElGelenk2>();
        joint->ResizeLin(pos, VectPlus(pos, {0, 0, 100000}));
        auto* turn = dynamic_cast<TAntrTurnBit*>(joint->GetRunAntrieb1());
        turn->StartRampe.SetA_SI(1000);
        turn->StopRampe.AssignSlaveRampe(turn->StartRampe);
        turn->Intf0->SetUsed(true);
        turn->Intf0->SetArgu("A 0.0");
        auto* mover = korvex::CreateElement<TElLinearEndS>();
        mover->ResizeLin(VectPlus(pos, {0, 200000, 0}), VectPlus(pos, {800000, 200000, 0}));
        std::unique_ptr<TAntr> crank = korvex::CreateAntrieb("TAntrGelenk", mover);
        dynamic_cast<TAntrGelenk&>(*crank).SetGelenk(joint);
        mover->SetRunAntrieb1(std::unique_ptr<TModul>(crank.release()));
        for (int k = 0; k < SonsPerMover; ++k) {
            auto* son = korvex::CreateElement<TElStatik>();
            son->SetAbsPosOhneLastMove(VectPlus(pos, {k * 20000, 190000, 0}));
            son->SetSize({10000, 20000, 10000});
            son->UnlinkFromVater();
            mover->NewSohn(son);
        }
    }
}

void BM_ScanMovers(benchmark::State& state) {
    Register();
    const int movers = static_cast<int>(state.range(0));
    BuildMovers(movers);
    ScanBuilt(state, movers, "movers", "per_mover");
}
BENCHMARK(BM_ScanMovers)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A line of 100 mm boxes on one long belt: queued in an accumulation tunnel whose exit is
// blocked (the tunnel sets each one behind the one before), against the same boxes on the
// belt alone (the plant's pairwise pushing). Time per product and scan.
constexpr int32_t Box = 100000;

TElStauTunnel* BuildLine(int products, bool tunnel) {
    korvex::ClearPlant();
    NewElUrsprung();
    Schnittstelle().ResetMem(0);
    *ImageByte(AAdr, 0, 1) = 3;  // the belt runs, the exit is blocked
    const int32_t length = (products + 10) * Box;
    auto* belt = korvex::CreateElement<TElFBand>();
    belt->SetAbsPosOhneLastMove({0, 0, 0});
    belt->SetSize({length, 400000, 50000});
    belt->Tic1();
    RunSlowly(*belt);
    const int32_t exitX = length - 5 * Box;
    TElStauTunnel* t = nullptr;
    if (tunnel) {
        t = korvex::CreateElement<TElStauTunnel>();
        t->SetAbsPosOhneLastMove({Box, -100000, 0});
        t->SetSize({exitX - Box, 600000, 400000});
        t->IntfExitBlocked->SetUsed(true);
        t->IntfExitBlocked->SetArgu("A 0.1");
    }
    TDynBaseData base;
    base.Init(nullptr, 0);
    // The first box reaches across the exit; the others touch the one before.
    for (int k = 0; k < products; ++k) {
        const TVect centre{exitX - k * Box, 200000, 50000 + Box / 2};
        auto* box = korvex::CreateDynamik(centre, {Box, Box, Box}, base);
        if (t) t->Enqueue(*box, false);
    }
    return t;
}

void ScanLine(benchmark::State& state, bool tunnel) {
    Register();
    const int products = static_cast<int>(state.range(0));
    TElStauTunnel* t = BuildLine(products, tunnel);
    // The queue is still whole after the scans: the exit held the first box.
    ScanBuilt(state, products, "products", "per_product", [&] {
        if (t) state.counters["queued"] = t->GenDynList.Count();
    });
}

void BM_ScanQueueInTunnel(benchmark::State& state) { ScanLine(state, true); }
BENCHMARK(BM_ScanQueueInTunnel)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ScanQueueOnBelt(benchmark::State& state) { ScanLine(state, false); }
BENCHMARK(BM_ScanQueueOnBelt)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
