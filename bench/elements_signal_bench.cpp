// Sensor evaluation against plant size: light barriers and light grids over a field of
// products, with the product index and with the walk over the whole product list.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/Atom.h"
#include "core/SiUnits.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfoList.h"

namespace {

struct TField {
    std::vector<TElLichtS*> Barriers;
    std::vector<TElLichtGitter*> Grids;
};

// `sensors` barriers and as many grids, `products` products of 0.1 .. 0.4 m on a square of
// side 1 m per 10 products.
TField BuildField(int sensors, int products) {
    NewElUrsprung();
    std::mt19937 rng(7);
    const int32_t side = static_cast<int32_t>(korvex::SiToMy(std::sqrt(products / 10.0))) + 1000000;
    std::uniform_int_distribution<int32_t> pos(0, side), size(100000, 400000);
    TField f;
    for (int i = 0; i < sensors; ++i) {
        auto* ls = korvex::CreateElement<TElLichtS>();
        const TVect s{pos(rng), pos(rng), 50000};
        ls->ResizeBeam(s, {s.kx, s.ky + 500000, 50000});
        f.Barriers.push_back(ls);
        auto* lg = korvex::CreateElement<TElLichtGitter>();
        lg->FNurAnzeige = false;
        lg->FAbsPos = {pos(rng), pos(rng), 0};
        lg->FSize = {300000, 300000, 300000};
        f.Grids.push_back(lg);
    }
    TDynBaseData b;
    b.Init(nullptr, 0);
    for (int i = 0; i < products; ++i) {
        const TVect sz{size(rng), size(rng), 100000};
        korvex::CreateDynamik({pos(rng), pos(rng), 50000}, sz, b);
    }
    return f;
}

void BM_SensorScan(benchmark::State& state) {
    korvex::RegisterSignalElements();
    const bool useIndex = state.range(1) != 0;
    TField f = BuildField(100, static_cast<int>(state.range(0)));
    korvex::SensorIndex().UseIndex = useIndex;
    for (auto _ : state) {
        SimGlobals().FVirtualTime += 100;  // a new scan: the index follows the products
        for (auto* ls : f.Barriers) {
            ls->EdiOnStop();  // no cover kept: every sensor searches
            ls->Tic6d();
        }
        for (auto* lg : f.Grids) {
            lg->EdiOnStop();
            lg->Tic6();
        }
    }
    korvex::SensorIndex().UseIndex = true;
    korvex::ClearPlant();
    korvex::SensorLists().Clear();
    korvex::SensorIndex().Invalidate();
    state.SetComplexityN(state.range(0));
    state.SetLabel(useIndex ? "index" : "walk");
}
BENCHMARK(BM_SensorScan)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMicrosecond);

// The oscilloscopes' sampling: 100 oscilloscopes of 16 channels (8 bits, 8 words) that
// sample in every scan (the goal: under 20 µs per scan for all of them).
void BM_OscTic7(benchmark::State& state) {
    korvex::RegisterSignalElements();
    NewElUrsprung();
    std::vector<TElOsc*> oscs;
    for (int i = 0; i < 100; ++i) {
        auto* o = korvex::CreateElement<TElOsc>();
        std::vector<TElMultiAdr::TTypedRow> rows;
        for (int c = 0; c < 8; ++c) rows.push_back({"M " + std::to_string(i) + "." + std::to_string(c), "", ""});
        for (int c = 0; c < 8; ++c) rows.push_back({"MW " + std::to_string(200 + 2 * (i * 8 + c)), "0", "1000"});
        o->TakeTypedRows(rows, 0);
        o->FGrabRate_SI = 0.1;
        oscs.push_back(o);
    }
    for (auto _ : state) {
        SimGlobals().FVirtualTime += 100;
        for (TElOsc* o : oscs) o->Tic7();
    }
    korvex::ClearPlant();
    state.SetItemsProcessed(state.iterations() * 100 * 16);
}
BENCHMARK(BM_OscTic7)->Unit(benchmark::kMicrosecond);

}  // namespace
