// The scan path of signals: one indirect call per access, no look-up.

#include <benchmark/benchmark.h>

#include "plant/Modul.h"
#include "signals/AdrDataSet.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

namespace {

// Times reads and writes of single signals, the resolving of an address, and the rebuild and sort
// of a list of signal rows. Signals come from Bound, which sets type, use and operand before
// timing starts, so no timed loop pays for the binding. A signal is given the address of its
// module, so the module has to outlive it.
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
        // One read and one write per pass, hence two items per iteration in the count below.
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
        // A different value for each pass: 0, 0.5, 1.0 and so on.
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

// The address window's rows over a plant of 10,000 signals: the rebuild from the address
// table and the sort by address (goal: both together under 50 ms).
void BM_AdrTableRebuildAndSort(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    // Held by pointer, so a module keeps its address when the vector grows.
    std::vector<std::unique_ptr<TBenchModul>> owners;
    std::vector<std::unique_ptr<TIntfInfo>> signals;
    for (int32_t i = 0; i < n; ++i) {
        owners.push_back(std::make_unique<TBenchModul>());
        // Addresses in an order the sort has to change.
        const int32_t byte = (i * 7919) % (n / 8 + 1);
        // For n = 10,000 the divisor is 1251, giving M 0.0, M 413.1, M 826.2, M 1239.3, M 401.4.
        // 1251 and 8 share no factor, so no address repeats.
        signals.push_back(Bound(*owners.back(), atBit, ("M " + std::to_string(byte) + "." + std::to_string(i % 8)).c_str()));
        AdrTable().AddBitListEntry(signals.back().get(), 0);
    }
    TAdrDataSet rows(AdrTable());
    for (auto _ : state) {
        // Rebuilt in each pass, so the sort does not start from the order the last pass left.
        rows.BuildAdrIndex();
        rows.SortData(5, srAscent);
        benchmark::DoNotOptimize(rows.RowCount());
    }
    state.counters["rows"] = rows.RowCount();
    // Signals go before their modules. The table is shared, so it is emptied or the next call
    // would add to these entries.
    signals.clear();
    AdrTable().DeleteAll();
}
BENCHMARK(BM_AdrTableRebuildAndSort)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
