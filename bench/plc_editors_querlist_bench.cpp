// The cross-reference window rebuilds its list on opening and on every refresh: the uses of
// all lines, the implicit uses of overlapping operands and the sort. This measures the whole
// rebuild over 100,000 operand uses (bits, bytes, words and doublewords of E, A and M over
// 2,000 or 20,000 bytes of each area, in 100 networks of 1,000 lines). The dense case gains
// some 16 implicit uses per use.

#include "plc/blocks/S7Netz.h"
#include "plc/editors/QuerList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<TS7Netz>> Networks(uint32_t bytes) {
    static const TOpt kinds[] = {E__Opt, EB_Opt, EW_Opt, ED_Opt, A__Opt, AB_Opt, AW_Opt, AD_Opt,
                                 M__Opt, MB_Opt, MW_Opt, MD_Opt, M__Opt, M__Opt, E__Opt, A__Opt};
    std::vector<std::unique_ptr<TS7Netz>> nets;
    uint32_t seed = 12345;
    for (int n = 0; n < 100; ++n) {
        auto netz = std::make_unique<TS7Netz>(nullptr, nullptr);
        for (int i = 0; i < 1000; ++i) {
            seed = seed * 1103515245u + 12345u;
            auto l = std::make_unique<TS7Line>();
            l->C = (seed >> 8) % 3 == 0 ? gl_tok : u__tok;
            l->O = kinds[(seed >> 12) % 16];
            l->AdrArt = DiAdr;
            l->SetBy(static_cast<uint16_t>((seed >> 16) % bytes));
            l->SetBi(static_cast<uint16_t>((seed >> 4) % 8));
            netz->Add(std::move(l));
        }
        nets.push_back(std::move(netz));
    }
    return nets;
}

void BM_QuerListRebuild(benchmark::State& state) {
    const auto nets = Networks(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        korvex::editors::TQuerList q;
        for (std::size_t n = 0; n < nets.size(); ++n)
            korvex::editors::AddNetzToQuerList(*nets[n], OB_Opt, 1, static_cast<uint16_t>(n), q.Items());
        q.AddImplicitUses();
        q.Sort();
        state.counters["entries"] = static_cast<double>(q.Count());
    }
}
BENCHMARK(BM_QuerListRebuild)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
