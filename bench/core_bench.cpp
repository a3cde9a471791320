// Hot helpers of the simulation scan and of the views: matrix turns and products for every
// turnable element per tick, vector lengths of the physics, the picture hit test, and the
// number texts that the live value panels refresh.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/NumText.h"
#include "core/Units.h"
#include "core/VectU.h"

namespace {

void BM_MatrixMulVect(benchmark::State& state) {
    TMatrixx m;
    m.TurnZ(0.3);
    m.TurnX(0.2);
    TVect v{123456, -654321, 1000};
    for (auto _ : state) {
        v = m.Mul(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_MatrixMulVect);

void BM_MatrixTurn(benchmark::State& state) {
    TMatrixx m;
    for (auto _ : state) {
        m.TurnZ(0.001);
        benchmark::DoNotOptimize(m.E);
    }
}
BENCHMARK(BM_MatrixTurn);

void BM_VectLength(benchmark::State& state) {
    std::vector<TVect> vs;
    for (int i = 0; i < 1024; ++i) vs.push_back({i * 997, -i * 131, i * 7});
    for (auto _ : state) {
        int64_t sum = 0;
        for (const TVect& v : vs) sum += VectLength(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vs.size()));
}
BENCHMARK(BM_VectLength);

void BM_SegmentHit2D(benchmark::State& state) {
    const TVec2 a{10, 20}, b{400, 310};
    TVec2 p{200, 160};
    for (auto _ : state) {
        p.x = (p.x + 1) & 511;
        benchmark::DoNotOptimize(SegmentHit2D(a, b, p, 3));
    }
}
BENCHMARK(BM_SegmentHit2D);

void BM_SingleText(benchmark::State& state) {
    float f = 1.5e-7f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SingleText(f));
        f += 1.0f;
    }
}
BENCHMARK(BM_SingleText);

void BM_SiToUnitValue(benchmark::State& state) {
    double si = 1.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SiToUnitValue(u_U_min, si));
        si += 0.5;
    }
}
BENCHMARK(BM_SiToUnitValue);

}  // namespace
