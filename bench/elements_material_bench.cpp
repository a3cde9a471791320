// The scan cycle with products on curves and turntables: rotatable products against ordinary
// ones in the same plant, over plant size.

#include <benchmark/benchmark.h>

#include <cmath>

#include "core/Atom.h"
#include "core/platform/MessageQueue.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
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

void ScanPlant(benchmark::State& state, bool rotatable) {
    Register();
    const int products = static_cast<int>(state.range(0));
    BuildPlant(products, rotatable);
    {
        TSimulation sim;
        SimGlobals().PutStatus(::Run);
        for (int i = 0; i < 20; ++i) sim.DoEinSimuScan();  // settled
        for (auto _ : state) sim.DoEinSimuScan();
        SimGlobals().PutStatus(::Stop);
        korvex::platform::MainFormQueue().Drain();
    }
    korvex::ClearPlant();
    state.SetComplexityN(products);
    state.counters["products"] = products;
    state.counters["per_product"] =
        benchmark::Counter(double(products), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Rotatable products turning on curves and turntables.
void BM_ScanRotatable(benchmark::State& state) { ScanPlant(state, true); }
BENCHMARK(BM_ScanRotatable)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Ordinary products on the same elements (the curves do not convert them).
void BM_ScanPlain(benchmark::State& state) { ScanPlant(state, false); }
BENCHMARK(BM_ScanPlain)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
