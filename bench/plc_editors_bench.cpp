// The FBD/LAD editor converts a network on every switch of network or representation and
// lays out and paints the whole tree on every repaint and status refresh: these measure one
// conversion, one layout with painting, and one write back of a network of bit logic.
// The STL view renders a network on every switch and parses it on every take-over, and
// rewrites every line with its status values on every status refresh: these measure a
// render and a parse of a long network and a status refresh.
// The data-block editor builds its rows when it opens and reads the values of PLC memory on
// every watch refresh: these measure opening a long data block and one refresh.

#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7Netz.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/S7Watch.h"
#include "plc/editors/AwlMemoCodec.h"
#include "plc/editors/AwlMemoCore.h"
#include "plc/editors/AwlMemoText.h"
#include "plc/editors/DeklaDataSet.h"
#include "plc/editors/FupControlU.h"
#include "support/BlockState.h"
#include "support/TempFolder.h"
#include "plc/operands/S7OperandReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

// A network of boxes in series, each one's ENO the next one's EN: moves, additions with their
// overflow lines, a comparison and a call of FC 1 (four parameters), about 60 lines.
void FillBoxNetwork(TS7Netz& netz) {
    auto add = [&](TCom c, const std::string& operand, const std::string& label = "") {
        auto l = Line(c, operand);
        if (c == spbnbtok) {
            l->Arga.FSym = operand;
            l->O = LblOpt;
        }
        l->Lbl = label;
        netz.Add(std::move(l));
    };
    add(u__tok, "E 0.0");
    for (int b = 0; b < 5; ++b) {
        const std::string lbl = "_00" + std::to_string(b + 1);
        add(spbnbtok, lbl);
        add(l__tok, "MW " + std::to_string(2 * b));
        if (b % 2 == 0) {
            add(t__tok, "MW " + std::to_string(20 + 2 * b));
            add(SETtok, "");
        } else {
            add(l__tok, "MW 40");
            add(pI_tok, "");
            add(t__tok, "MW " + std::to_string(20 + 2 * b));
            add(un_tok, "OV");
        }
        add(SAVETok, "");
        add(CLRtok, "");
        add(u__tok, "BIE", lbl);
    }
    add(spbnbtok, "_006");
    add(caltok, "FC 1");
    for (const char* p : {"E 1.0", "MW 50", "A 1.0", "MW 52"}) {
        auto l = Line(partok, p);
        l->C = partok;
        netz.Add(std::move(l));
    }
    add(u__tok, "BIE", "_006");
    add(gl_tok, "A 0.0");
    netz.AddSSS();
}

void BM_ConvertAndLayOutBoxes(benchmark::State& state) {
    const korvex::test::TempFolder scratch("korvex-plc-editors-bench-");
    const korvex::test::CurrentFolderScope inScratch(scratch.Path());
    korvex::test::ResetBlockState();
    auto* fc = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FC_Opt, 1));
    fc->FDeklaB->AddNewLine("an", InDekla, "BOOL");
    fc->FDeklaB->AddNewLine("wert", InDekla, "INT");
    fc->FDeklaB->AddNewLine("aus", OutDekla, "BOOL");
    fc->FDeklaB->AddNewLine("erg", OutDekla, "INT");
    fc->FDeklaB->UpdateMainDekla();
    {
        TS7Netz netz(nullptr, nullptr);
        FillBoxNetwork(netz);
        NoOwner owner;
        TFupControl control(&owner);
        control.SetNetz(&netz);
        const TDar dar = state.range(0) == 0 ? ndFUP : ndKOP;
        for (auto _ : state) {
            int32_t err = 0;
            if (!control.CheckZeigen(&netz, dar, err)) {
                state.SkipWithError("network not shown");
                break;
            }
            benchmark::DoNotOptimize(control.LayoutTree());
        }
        state.SetItemsProcessed(state.iterations() * netz.Count());
    }
    korvex::test::ResetBlockState();
}
BENCHMARK(BM_ConvertAndLayOutBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A window as large as the whole cell screen.
class FullView : public IFupView {
public:
    TPoint ClientSize() const override { return {8 * 240, 16 * 151}; }
    void SetScrollBar(bool, bool, int32_t, int32_t) override {}
    void RowChanged(int32_t) override { ++Rows; }
    bool EditOperand(TPoint, std::string&, bool) override { return false; }
    int64_t Rows = 0;
};

// The network shown in FBD (lad 0) or LAD in a control that paints for the window.
bool ShowInView(TFupControl& control, TS7Netz& netz, FullView& view, int64_t lad) {
    control.View = &view;
    int32_t err = 0;
    return control.CheckZeigen(&netz, lad == 0 ? ndFUP : ndKOP, err);
}

// A full redraw: layout, painting, and every row of the screen copied for the window.
void BM_FullScreenRedraw(benchmark::State& state) {
    TS7Netz netz(nullptr, nullptr);
    FillNetwork(netz, 12);
    NoOwner owner;
    TFupControl control(&owner);
    FullView view;
    if (!ShowInView(control, netz, view, state.range(0))) {
        state.SkipWithError("network not shown");
        return;
    }
    for (auto _ : state) {
        control.InvalidateLastScreen();
        control.Redraw();
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(view.Rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullScreenRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A status refresh: the colours from the status records, and the rows that changed.
void BM_StatusRefresh(benchmark::State& state) {
    TS7Netz netz(nullptr, nullptr);
    FillNetwork(netz, 12);
    std::vector<TWatch> entries(static_cast<std::size_t>(netz.Count()));
    netz.FWatchArr = entries.data();
    NoOwner owner;
    TFupControl control(&owner);
    FullView view;
    if (!ShowInView(control, netz, view, state.range(0))) {
        state.SkipWithError("network not shown");
        return;
    }
    control.Redraw();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        for (TWatch& w : entries) {
            w.Val = on ? vTrue : vFalse;
            w.VKE = on;
        }
        control.RefreshWatch();
    }
    netz.FWatchArr = nullptr;
}
BENCHMARK(BM_StatusRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

namespace {

using korvex::editors::TAwlCodec;

// `n` statements of bit logic and word loads with comments, as a user writes them.
std::vector<std::string> StlText(int n) {
    static const char* const bits[] = {"U  E ", "O  M ", "=  A "};
    std::vector<std::string> memo;
    for (int i = 0; i < n; ++i) {
        const int k = i % 5;
        const std::string text = k < 3 ? bits[k] + std::to_string(i / 8 % 100) + "." + std::to_string(i % 8)
                                       : (k == 3 ? "L  MW " : "T  MW ") + std::to_string(2 * (i % 50));
        memo.push_back("      " + text + "  // Zeile " + std::to_string(i));
    }
    memo.push_back({});
    return memo;
}

void BM_AwlParse(benchmark::State& state) {
    const std::vector<std::string> text = StlText(static_cast<int>(state.range(0)));
    TS7Netz netz(nullptr, nullptr);
    for (auto _ : state) {
        std::vector<std::string> memo = text;
        TAwlCodec codec(netz, nullptr, {40, false});
        benchmark::DoNotOptimize(codec.Parse(memo));
    }
}
BENCHMARK(BM_AwlParse)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_AwlRender(benchmark::State& state) {
    std::vector<std::string> memo = StlText(static_cast<int>(state.range(0)));
    TS7Netz netz(nullptr, nullptr);
    TAwlCodec(netz, nullptr, {40, false}).Parse(memo);
    for (auto _ : state) {
        TAwlCodec codec(netz, nullptr, {40, false});
        benchmark::DoNotOptimize(codec.Render());
    }
}
BENCHMARK(BM_AwlRender)->Arg(500)->Unit(benchmark::kMicrosecond);

class BenchOwner : public korvex::editors::IAwlMemoOwner {
public:
    korvex::editors::TAwlLayout Layout() const override { return {40, false}; }
};

// One status refresh of a network whose every statement has a status entry of the last pass.
void BM_AwlStatusRefresh(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // A new code block is written to the block folder at once; without a project that is the
    // working folder, so the run makes its block in a folder of its own and leaves nothing behind.
    const korvex::test::TempFolder scratch("korvex-plc-editors-bench-");
    const korvex::test::CurrentFolderScope inScratch(scratch.Path());
    korvex::test::ResetBlockState();
    auto* bau = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(OB_Opt, 1));
    std::vector<std::string> memo = StlText(n);
    TS7Netz& netz = *bau->an(0);
    TAwlCodec(netz, bau, {40, false}).Parse(memo);
    std::vector<TWatch> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n && i < netz.Count(); ++i) {
        netz.an(i)->WatchIdx = i;
        entries[static_cast<std::size_t>(i)] = TWatch{i % 2 == 0, vTrue, true, 1000 + i, 0, i, 0, 0, 0, wnNeu};
    }
    netz.FWatchArr = entries.data();
    korvex::editors::TAwlMemoText text;
    BenchOwner owner;
    korvex::editors::TAwlMemoCore core(text, owner);
    core.SetBau(bau);
    core.Netz = &netz;
    std::vector<korvex::editors::TAwlLine> shown;
    for (const std::string& l : memo) shown.push_back({l, korvex::editors::acBlack});
    text.SetLines(shown);
    const TCpuProps props = ProgCpuProps();
    for (auto _ : state) {
        // The CPU wrote every entry anew since the last refresh (a few stores).
        for (TWatch& w : entries) w.WatchNeu = wnNeu;
        benchmark::DoNotOptimize(core.RefreshWatch(props));
    }
    if (text.Line(1).size() <= 40) state.SkipWithError("no status values beside the lines");
    netz.FWatchArr = nullptr;
    korvex::test::ResetBlockState();
}
BENCHMARK(BM_AwlStatusRefresh)->Arg(200)->Unit(benchmark::kMicrosecond);

// A data block of n INT lines with its memory.
TS7DB* LongDb(int n) {
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(20), nullptr));
    for (int i = 0; i < n; ++i) db->DekloB()->AddNewLine("v" + std::to_string(i), StatDekla, "INT");
    db->DekloB()->UpdateMainDekla();
    int32_t err = 0;
    db->MakeMem(err);
    db->UpdateMem(true);
    return db;
}

// Opening the editor's table over a data block: rows, addresses and the first texts.
void BM_DbOpen(benchmark::State& state) {
    const korvex::test::TempFolder scratch("korvex-plc-editors-bench-");
    const korvex::test::CurrentFolderScope inScratch(scratch.Path());
    korvex::test::ResetBlockState();
    TS7DB* db = LongDb(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        korvex::editors::TDBauDataSet ds;
        ds.SetData(*db);
        ds.UpdateRows();
        benchmark::DoNotOptimize(ds.CellText(ds.RecordCount() - 1, korvex::editors::dcAdresse));
    }
    korvex::test::ResetBlockState();
}
BENCHMARK(BM_DbOpen)->Arg(10000)->Unit(benchmark::kMillisecond);

// One watch refresh: the values of memory into the lines and the texts of the shown rows.
void BM_DbWatchRefresh(benchmark::State& state) {
    const korvex::test::TempFolder scratch("korvex-plc-editors-bench-");
    const korvex::test::CurrentFolderScope inScratch(scratch.Path());
    korvex::test::ResetBlockState();
    const int n = static_cast<int>(state.range(0));
    TS7DB* db = LongDb(n);
    korvex::editors::TDBauDataSet ds;
    ds.SetData(*db);
    ds.SetView(dbDaten);
    for (auto _ : state) {
        ds.UpdateGrid();
        for (int r = 0; r < n; ++r) benchmark::DoNotOptimize(ds.CellText(r, korvex::editors::dcAktualwert));
    }
    ds.Close();
    korvex::test::ResetBlockState();
}
BENCHMARK(BM_DbWatchRefresh)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
