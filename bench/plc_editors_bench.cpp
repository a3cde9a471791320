// The FBD/LAD editor converts a network on every switch of network or representation and
// lays out and paints the whole tree on every repaint and status refresh: these measure one
// conversion, one layout with painting, and one write back of a network of bit logic.

#include "plc/blocks/S7Netz.h"
#include "plc/editors/FupControlU.h"
#include "plc/operands/S7OperandReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class NoOwner : public IFupOwner {
public:
    void CMChangeToFup() override {}
    void CMChangeToAwl() override {}
    void CMChangeToKop() override {}
};

std::unique_ptr<TS7Line> Line(TCom c, const std::string& operand) {
    auto l = std::make_unique<TS7Line>();
    l->C = c;
    if (!operand.empty()) {
        RCorrName corr;
        TParaTyp typ;
        ReadOperand(operand, *l, nullptr, nullptr, corr, typ, SymbolsFirst);
    }
    return l;
}

// `groups` bracketed OR pairs in series, then a midline output and two outputs.
void FillNetwork(TS7Netz& netz, int groups) {
    for (int g = 0; g < groups; ++g) {
        const std::string byte = std::to_string(g);
        netz.Add(Line(uk_tok, ""));
        netz.Add(Line(o__tok, "E " + byte + ".0"));
        netz.Add(Line(on_tok, "M " + byte + ".1"));
        netz.Add(Line(k__tok, ""));
    }
    netz.Add(Line(gl_tok, "M 100.0"));
    netz.Add(Line(u__tok, "M 100.0"));
    netz.Add(Line(gl_tok, "A 0.0"));
    netz.Add(Line(s__tok, "A 0.1"));
    netz.AddSSS();
}

void BM_ConvertNetwork(benchmark::State& state) {
    TS7Netz netz(nullptr, nullptr);
    FillNetwork(netz, static_cast<int>(state.range(0)));
    NoOwner owner;
    TFupControl control(&owner);
    control.SetNetz(&netz);
    const TDar dar = state.range(1) == 0 ? ndFUP : ndKOP;
    for (auto _ : state) {
        int32_t err = 0;
        benchmark::DoNotOptimize(control.CheckZeigen(&netz, dar, err));
    }
    state.SetItemsProcessed(state.iterations() * netz.Count());
}
BENCHMARK(BM_ConvertNetwork)->Args({4, 0})->Args({12, 0})->Args({12, 1});

void BM_LayoutAndPaint(benchmark::State& state) {
    TS7Netz netz(nullptr, nullptr);
    FillNetwork(netz, static_cast<int>(state.range(0)));
    NoOwner owner;
    TFupControl control(&owner);
    int32_t err = 0;
    if (!control.CheckZeigen(&netz, state.range(1) == 0 ? ndFUP : ndKOP, err)) {
        state.SkipWithError("network not shown");
        return;
    }
    for (auto _ : state) {
        control.Redraw();
        benchmark::DoNotOptimize(control.Screeen.Cells[0]);
    }
}
BENCHMARK(BM_LayoutAndPaint)->Args({4, 0})->Args({12, 0})->Args({12, 1});

void BM_WriteBack(benchmark::State& state) {
    TS7Netz netz(nullptr, nullptr);
    FillNetwork(netz, static_cast<int>(state.range(0)));
    NoOwner owner;
    TFupControl control(&owner);
    int32_t err = 0;
    if (!control.CheckZeigen(&netz, ndFUP, err)) {
        state.SkipWithError("network not shown");
        return;
    }
    for (auto _ : state) {
        control.GetFupData();
        benchmark::DoNotOptimize(netz.Count());
    }
    state.SetItemsProcessed(state.iterations() * netz.Count());
}
BENCHMARK(BM_WriteBack)->Arg(4)->Arg(12);

}  // namespace
