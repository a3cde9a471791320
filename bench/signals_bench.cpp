// The scan path of signals: one indirect call per access, no look-up.

#include <benchmark/benchmark.h>

#include "plant/Modul.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

namespace {

class TBenchModul : public TModul {
public:
    std::string EdiElemName() const override { return "Bench"; }
};

std::unique_ptr<TIntfInfo> Bound(TModul& owner, TAmorphType type, const char* operand) {
    auto s = std::make_unique<TIntfInfo>(&owner, [] { return std::string("Bench"); });
    s->SetAmorphType(type);
    s->SetUsed(true);
    s->SetArgu(operand);
    return s;
}

void BM_BitSignalReadWrite(benchmark::State& state) {
    TBenchModul owner;
    auto in = Bound(owner, atBit, "E 1.0");
    auto out = Bound(owner, atBit, "A 2.3");
    for (auto _ : state) {
        out->SX(!in->GX());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_BitSignalReadWrite);

void BM_WordSignalScaledWrite(benchmark::State& state) {
    TBenchModul owner;
    auto w = Bound(owner, atSDWord, "MD 20");
    w->SetScale_SI_digit(0.001);
    double v = 0.0;
    for (auto _ : state) {
        w->SetScaledValue_SI(v);
        v += 0.5;
        benchmark::DoNotOptimize(w->GetScaledValue_SI());
    }
}
BENCHMARK(BM_WordSignalScaledWrite);

void BM_ResolveOperand(benchmark::State& state) {
    TAdrs a;
    a.Opt = MW_Opt;
    a.ByteNr = 100;
    int32_t err = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Schnittstelle().GiveIntf(a, nullptr, err));
}
BENCHMARK(BM_ResolveOperand);

}  // namespace
