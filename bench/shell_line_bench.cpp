// The scan of a plant built as users build them, at 1,000 to 100,000 elements: lines of a
// generator feeding a belt with a light barrier, a pusher gating a second belt with its
// barrier, a 90-degree curve onto a third belt with its barrier and a terminator at the
// end, and a turntable beside each line turning a product. Every drive, generator, pusher
// and barrier is bound to a PLC address; OB 1 reads every barrier and writes every drive.
// Products are made and removed all the time. One iteration is what one scan of the running
// plant costs: the virtual time of a scan interval, the scan cycle, the end of the step loop
// and the main thread's freeing of the removed products.
// Counters: median and 99th percentile of the iterations, the products made and removed
// per scan, the products alive, the resident memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/sample/SampleBuild.h"
#include "core/platform/HugePageHeap.h"
#include "core/platform/MessageQueue.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElTerminator.h"
#include "elements/signal/ElLichtS.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7Bau.h"
#include "plc/cpu/S7MemU.h"
#include "shell/AnlageEdit.h"
#include "shell/StartUp.h"
#include "signals/IntfInfo.h"
#include "support/TempFolder.h"

namespace {

// The benchmark starts as the program does: with the heap in huge pages where the system
// gives them on request (GLIBC_TUNABLES=glibc.malloc.hugetlb=0 measures the small pages).
const korvex::platform::THeapStart HeapStart = korvex::platform::StartWithHugePageHeap();

using korvex::app::sample::BindSignal;
using korvex::app::sample::Place;
using korvex::app::sample::TStl;

// Sizes in micrometres.
constexpr int32_t BeltWidth = 500000, BeltHeight = 100000, Box = 200000;
constexpr int32_t Belt1 = 4000000, Belt2 = 4000000, Belt3 = 3000000, Curve = 1000000, Table = 1000000;
constexpr int32_t LinePitch = 6000000;  // lines side by side
// The lines stand in columns, as a hall holds them: every coordinate of a plant of 100,000
// elements stays well inside the micrometre range (about 2 km).
constexpr int LinesPerColumn = 300;
constexpr int32_t ColumnPitch = 12000000;

// Where line i starts: its column, its place in the column; neighbouring lines are not all
// alike.
struct TLineOrigin {
    int32_t X, Y;
};
// The columns stand about the origin along y: the plant file's reader refuses places beyond
// 1 km (MaxPlantCoord).
constexpr int32_t FirstLineY = -(LinesPerColumn / 2) * LinePitch;
TLineOrigin LineOrigin(int i) {
    return {(i / LinesPerColumn) * ColumnPitch + (i % 2) * 100000, FirstLineY + (i % LinesPerColumn) * LinePitch};
}
constexpr int ElementsPerLine = 11;

struct TBenchFolder {
    korvex::test::TempFolder Dir{"korvex-line-bench-"};
    korvex::test::CurrentFolderScope In{Dir.Path()};
};

// The signals of line i: barriers on inputs, drives, generator and pusher on outputs, each
// kind in a byte range of its own.
struct TAddresses {
    int Lines = 0;
    std::string At(const char* area, int kind, int line) const {
        const int bit = kind * ((Lines + 7) / 8 * 8) + line;
        return std::string(area) + " " + std::to_string(bit / 8) + "." + std::to_string(bit % 8);
    }
};
enum TInput { iBarrier1, iBarrier2, iBarrier3 };
enum TOutput { oGenerator, oBelt1, oPusher, oBelt2, oCurve, oBelt3, oTerminator, oTable };

void Motor(TElGetrieben& el, const std::string& address, double speed) {
    auto* d = dynamic_cast<TAntrSpeedBit*>(el.GetRunAntrieb1());
    if (!d) throw std::runtime_error("the element has no bit motor");
    d->SetMaxSpeed_SI_s(speed);
    d->StartRampe.SetA_SI(5);
    BindSignal(d->IntfVor, address);
}

// A beam at box height from (x0, y0) to (x1, y1).
void Barrier(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::string& address) {
    auto* ls = korvex::CreateElement<TElLichtS>();
    const int32_t z = BeltHeight + Box / 2;
    ls->ResizeBeam({x0, y0, z}, {x1, y1, z});
    BindSignal(ls->IntfBit(), address);
}

// One line along +x at y, turning onto +y at its curve; the turntable stands beside it.
void BuildLine(const TAddresses& a, int i) {
    const auto [x0, y] = LineOrigin(i);
    auto* b1 = Place<TElFBand>("Band1", {x0, y, 0}, {Belt1, BeltWidth, BeltHeight});
    Motor(*b1, a.At("A", oBelt1, i), 0.5);
    auto* gen = Place<TElGenerator>("Erzeuger", {x0 + 50000, y + (BeltWidth - Box) / 2, BeltHeight + 10000},
                                    {Box, Box, Box});
    korvex::SetField(*gen, &TElGenerator::FDelay_SI, 2.5);
    BindSignal(gen->IntfBit(), a.At("A", oGenerator, i));
    Barrier(x0 + Belt1 - 300000, y - 100000, x0 + Belt1 - 300000, y + BeltWidth + 100000, a.At("E", iBarrier1, i));

    const int32_t x2 = x0 + Belt1;
    auto* b2 = Place<TElFBand>("Band2", {x2, y, 0}, {Belt2, BeltWidth, BeltHeight});
    Motor(*b2, a.At("A", oBelt2, i), 0.5);
    // The gate: a block across the belt that holds the products while its bit is on.
    auto* pusher = Place<TElSchieber>("Schieber", {x2 + Belt2 - 200000, y - 50000, BeltHeight},
                                      {100000, BeltWidth + 100000, 300000});
    BindSignal(pusher->IntfBit(), a.At("A", oPusher, i));
    Barrier(x2 + Belt2 - 400000, y - 100000, x2 + Belt2 - 400000, y + BeltWidth + 100000, a.At("E", iBarrier2, i));

    const int32_t xc = x2 + Belt2;
    auto* curve = Place<TElFBogen>("Bogen", {xc, y, 0}, {Curve, Curve, BeltHeight});
    curve->SetBogenRichtung(fdBog01);
    Motor(*curve, a.At("A", oCurve, i), 0.5);

    const int32_t y3 = y + Curve;
    auto* b3 = Place<TElFBand>("Band3", {xc + Curve - BeltWidth, y3, 0}, {BeltWidth, Belt3, BeltHeight});
    korvex::SetField(*b3, &TElFBand::FEckRVect, {0, 1, 0});
    Motor(*b3, a.At("A", oBelt3, i), 0.5);
    const int32_t yb = y3 + Belt3 - 300000;
    Barrier(xc + Curve - BeltWidth - 100000, yb, xc + Curve + 100000, yb, a.At("E", iBarrier3, i));
    auto* end = Place<TElTerminator>("Ende", {xc + Curve - BeltWidth, y3 + Belt3, 0}, {BeltWidth, 400000, BeltHeight});
    korvex::SetField(*end, &TElTerminator::FNurVernichterFkt, true);
    Motor(*end, a.At("A", oTerminator, i), 0.5);

    auto* table = Place<TElDrehTisch>("Drehtisch", {x0 + 500000, y + BeltWidth + 1000000, 0},
                                      {Table, Table, BeltHeight});
    Motor(*table, a.At("A", oTable, i), 0.2);
}

// Products on the belts of every line as the running plant has them.
void PutProducts(int lines, int perLine) {
    TDynBaseData base;
    base.Init(nullptr, 0);
    for (int i = 0; i < lines; ++i) {
        const auto [x0, y] = LineOrigin(i);
        const int32_t cy = y + BeltWidth / 2, cz = BeltHeight + Box / 2;
        const int onBelt1 = perLine / 2;
        for (int k = 0; k < onBelt1; ++k)
            korvex::CreateDynamik({x0 + 600000 + k * (Belt1 - 1000000) / std::max(1, onBelt1), cy, cz}, {Box, Box, Box},
                                  base);
        for (int k = 0; k < perLine - onBelt1 - 1; ++k)
            korvex::CreateDynamik({x0 + Belt1 + 300000 + k * (Belt2 - 800000) / std::max(1, perLine - onBelt1 - 1), cy, cz},
                                  {Box, Box, Box}, base);
        // The product on the turntable, off its centre.
        korvex::CreateDynamik({x0 + 500000 + Table / 4, y + BeltWidth + 1000000 + Table / 2, cz}, {Box, Box, Box}, base);
    }
}

// OB 1, per line: the generator runs unless the first belt is full up to the gate; the gate
// holds for 1.6 s of every 3.2 s (a scan counter), the second belt runs unless its barrier
// sees a product at the closed gate while the first one is also occupied; the curve, the
// third belt, the terminator and the turntable run while the line is not stopped by its
// end barrier at a stopped terminator.
// The lines from..to-1 (a block holds about 2,000 of them).
void LineLogic(const TAddresses& a, int from, int to, std::vector<TStl>& l) {
    for (int i = from; i < to; ++i) {
        const std::string gate = (i % 2) ? "M 1.4" : "M 1.5";
        l.push_back({u__tok, gate});
        l.push_back({gl_tok, a.At("A", oPusher, i)});
        l.push_back({u__tok, a.At("E", iBarrier1, i)});
        l.push_back({u__tok, a.At("E", iBarrier2, i)});
        l.push_back({u__tok, a.At("A", oPusher, i)});
        l.push_back({gl_tok, "M 2.0"});
        l.push_back({un_tok, "M 2.0"});
        l.push_back({gl_tok, a.At("A", oGenerator, i)});
        l.push_back({gl_tok, a.At("A", oBelt1, i)});
        l.push_back({gl_tok, a.At("A", oBelt2, i)});
        l.push_back({on_tok, a.At("E", iBarrier3, i)});
        l.push_back({o__tok, a.At("A", oTerminator, i)});
        l.push_back({SETtok});
        l.push_back({gl_tok, a.At("A", oCurve, i)});
        l.push_back({gl_tok, a.At("A", oBelt3, i)});
        l.push_back({gl_tok, a.At("A", oTerminator, i)});
        l.push_back({gl_tok, a.At("A", oTable, i)});
    }
}

// OB 1: the scan counter, then the lines; a large plant's lines go into FCs of
// LinesPerBlock lines each, called one after another, as a program of that size is built.
constexpr int LinesPerBlock = 2000;
TS7Bau* BuildProgram(const TAddresses& a) {
    std::vector<TStl> l;
    l.push_back({l__tok, "MW 0"});
    l.push_back({p__tok, "1"});
    l.push_back({t__tok, "MW 0"});
    if (a.Lines <= LinesPerBlock) {
        LineLogic(a, 0, a.Lines, l);
    } else {
        for (int from = 0, fc = 1; from < a.Lines; from += LinesPerBlock, ++fc) {
            std::vector<TStl> body;
            LineLogic(a, from, std::min(a.Lines, from + LinesPerBlock), body);
            TS7Bau* block = korvex::app::sample::CodeBlock(FC_Opt, static_cast<uint16_t>(fc), "Linien", {}, body);
            korvex::app::sample::Compile(*block);
            l.push_back({UC_tok, "FC " + std::to_string(fc)});
        }
    }
    return korvex::app::sample::CodeBlock(OB_Opt, 1, "Zyklus", {}, l);
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr int ScansMeasured = 200;

void BM_LineScan(benchmark::State& state) {
    korvex::shell::StartUpModel();
    TBenchFolder folder;
    const int lines = static_cast<int>(state.range(0)) / ElementsPerLine;
    const double rss0 = ResidentMegabytes();
    korvex::ClearPlant();
    NewElUrsprung();
    TAddresses a{lines};
    {
        TUnDoBlockScope noUndo;
        for (int i = 0; i < lines; ++i) BuildLine(a, i);
        PutProducts(lines, 11);
    }
    UnDoList().Clear();
    // The blocks of the size measured before leave the CPU: the program of 100,000 elements
    // alone takes most of the CPU's 500,000 code cells.
    CodeBausteinList().ClearUpCodeBausteinList();
    S7Mem().LoescheAlleCodeBausteine();
    TS7Bau* ob1 = BuildProgram(a);
    korvex::app::sample::Compile(*ob1);
    {
        TSimulation sim;
        korvex::shell::TSimulationConnection cpu(sim);
        sim.PrepareStartSimulation();
        SimGlobals().PutStatus(::Run);
        auto oneScan = [&] {
            sim.StepOneScan();
            AnlageGlob().ProcessUndeadElements();  // the main thread frees what the scan removed
        };
        for (int i = 0; i < 100; ++i) oneScan();  // settled and flowing
        korvex::ProductSearch().Stats = {};
        int64_t freedTotal = 0, createdTotal = 0;
        std::vector<double> ms;
        ms.reserve(1024);
        for (auto _ : state) {
            const int32_t before = korvex::OwnedElementCount();
            const auto t0 = std::chrono::steady_clock::now();
            sim.StepOneScan();
            const int32_t afterScan = korvex::OwnedElementCount();
            AnlageGlob().ProcessUndeadElements();
            const auto t1 = std::chrono::steady_clock::now();
            const int32_t after = korvex::OwnedElementCount();
            freedTotal += afterScan - after;
            createdTotal += afterScan - before;
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, std::size_t(p * double(ms.size())))]; };
        const double scans = double(std::max<std::size_t>(1, ms.size()));
        state.counters["elements"] = double(PlantLists().AlleElemente.Count() - PlantLists().NormDynListe.Count());
        state.counters["products"] = PlantLists().NormDynListe.Count();
        state.counters["median_ms"] = pct(0.5);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["made_per_scan"] = double(createdTotal) / scans;
        state.counters["removed_per_scan"] = double(freedTotal) / scans;
        const auto& st = korvex::ProductSearch().Stats;
        const double queries = double(std::max<uint64_t>(1, st.Queries));
        state.counters["queries_per_scan"] = double(st.Queries) / scans;
        state.counters["candidates_per_query"] = double(st.Candidates) / queries;
        state.counters["max_candidates"] = double(st.MaxCandidates);
        state.counters["rss_MB"] = ResidentMegabytes() - rss0;
        SimGlobals().PutStatus(::Stop);
        korvex::platform::MainFormQueue().Drain();
    }
    korvex::ClearPlant();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineScan)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    // A fixed number of scans: the plant's state moves on from scan to scan (its products
    // thin out from the filled start), so runs that chose their count by time would measure
    // a faster program at a later, lighter state.
    ->Iterations(ScansMeasured)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Loading the plant file of such a plant into the editor (as opening the project loads it):
// the plant that stands there is cleared first (and kept as a copy until the new one is
// read whole), the file is read, the after-load steps run. Arguments: elements, and 1 to
// load right after 100 scans of the plant (its products made and removed, the heap used).
void BM_LineLoad(benchmark::State& state) {
    korvex::shell::StartUpModel();
    TBenchFolder folder;
    const int lines = static_cast<int>(state.range(0)) / ElementsPerLine;
    const bool afterRun = state.range(1) != 0;
    korvex::shell::TAnlageEdit edit;
    edit.CreateSanBackups = false;
    edit.NewAnlageEdit();
    TAddresses a{lines};
    {
        TUnDoBlockScope noUndo;
        for (int i = 0; i < lines; ++i) BuildLine(a, i);
    }
    UnDoList().Clear();
    CodeBausteinList().ClearUpCodeBausteinList();
    S7Mem().LoescheAlleCodeBausteine();
    TS7Bau* ob1 = BuildProgram(a);
    korvex::app::sample::Compile(*ob1);
    const std::string file = (folder.Dir.Path() / "Anlage.SAN").string();
    edit.WriteAnlageFile(file);
    for (auto _ : state) {
        if (afterRun) {
            state.PauseTiming();
            TSimulation sim;
            korvex::shell::TSimulationConnection cpu(sim);
            sim.PrepareStartSimulation();
            SimGlobals().PutStatus(::Run);
            for (int i = 0; i < 100; ++i) {
                sim.StepOneScan();
                AnlageGlob().ProcessUndeadElements();
            }
            SimGlobals().PutStatus(::Stop);
            korvex::platform::MainFormQueue().Drain();
            state.counters["products"] = PlantLists().NormDynListe.Count();
            state.ResumeTiming();
        }
        try {
            edit.ReadAnlageFile(file);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["elements"] = double(PlantLists().AlleElemente.Count() - PlantLists().NormDynListe.Count());
    korvex::ClearPlant();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineLoad)
    ->Args({5000, 0})
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({5000, 1})
    ->Args({10000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
