// Statements per second of the emulated CPU on one core: hand-assembled OB1 blocks run by
// RunBlock, as the simulation scan runs them. The counter "allocs" counts heap
// allocations inside the measured runs (the execution loop must make none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include <sys/resource.h>
#include <time.h>

#include "core/RunModes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/compiler/CompileManager.h"
#include "support/BlockState.h"
#include "support/TempFolder.h"

namespace {

std::atomic<long> gAllocs{0};

}  // namespace

// Counting replacement of the global allocation functions (malloc-based on both sides).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace korvex::cpu;

std::vector<uint8_t> gE(65536), gA(65536), gM(65536);

void BindImage() {
    Cpu.AreaE = {gE.data() + 65535, 65536};
    Cpu.AreaA = {gA.data() + 65535, 65536};
    Cpu.AreaM = {gM.data() + 65535, 65536};
}

struct Asm {
    std::vector<TS7Cell> cells{IntCell(8), IntCell(32)};
    int64_t statements = 0;
    Asm& P(const char* name) {
        cells.push_back(ProcCell(FindProcByName(name)->Proc));
        ++statements;
        return *this;
    }
    Asm& Bit(uint8_t* byte, int bit) {
        cells.push_back(PtrCell(byte));
        cells.push_back(IntCell(1 << bit));
        return *this;
    }
    Asm& Net(uint16_t kindNr, uint16_t netz) {
        cells.push_back(ProcCell(FindProcByName("SetNetzNrPr")->Proc));
        cells.push_back(IntCell((static_cast<intptr_t>(netz) << 16) | kindNr));
        return *this;
    }
    int32_t Store(TOpt kind, uint16_t nr) const {
        int32_t err = 0;
        return S7Mem().PutCodeBau(kind, nr, static_cast<int32_t>(cells.size()), cells.data(), nullptr, err);
    }
};

// Networks of four checks and an assignment on random inputs and outputs. With
// randomOps the checks are drawn from U/UN/O at random (the host's branch predictor cannot
// learn the sequence of procedures), else every network is "U, UN, O, U, =".
Asm BitLogicOb1(int statements, std::mt19937& rng, bool randomOps) {
    Asm a;
    const char* checks[] = {"U___pr", "UN__pr", "O___pr", "U___pr"};
    int n = 0, netz = 1;
    while (n < statements) {
        a.Net(BauTypNrCoded(OB_Opt, 1), static_cast<uint16_t>(netz++));
        for (int i = 0; i < 4 && n < statements; ++i, ++n)
            a.P(checks[randomOps ? rng() % 4 : i]).Bit(Cpu.AreaE.top - rng() % 256, static_cast<int>(rng() % 8));
        a.P("gl__pr").Bit(Cpu.AreaA.top - rng() % 256, static_cast<int>(rng() % 8));
        ++n;
    }
    a.P("PE_pr");
    return a;
}

// Runs OB 1 once per iteration; statements: what one run executes.
void RunCycles(benchmark::State& state, int64_t statements) {
    const long before = gAllocs.load();
    for (auto _ : state) {
        RunBlock(OB_Opt, 1);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = static_cast<double>(gAllocs.load() - before);
    // A run that stopped early would measure nothing.
    if (CpuStopped() || LastRuntimeError.Nr != 0) state.SkipWithError(LastRuntimeError.Text.c_str());
    state.SetItemsProcessed(state.iterations() * statements);
}

void RunOb1Bench(benchmark::State& state, const Asm& a) { RunCycles(state, a.statements); }

// A CPU in its reset state with empty block memory, its inputs drawn from rng.
void FreshCpuRandomInputs(std::mt19937& rng) {
    BindImage();
    S7Mem().ClearUpMemManager();
    ResetCpu();
    for (auto& b : gE) b = static_cast<uint8_t>(rng());
}

void BM_BitLogic(benchmark::State& state) {
    std::mt19937 rng(1);
    FreshCpuRandomInputs(rng);
    const Asm a = BitLogicOb1(10000, rng, state.range(0) != 0);
    a.Store(OB_Opt, 1);
    RunOb1Bench(state, a);
}
BENCHMARK(BM_BitLogic)->ArgName("randomOps")->Arg(0)->Arg(1);

// Storing a compiled block of 10,000 bit statements into block memory, as the compile
// manager does after each compile (the free-running view is built here).
void BM_StoreBitLogicBlock(benchmark::State& state) {
    BindImage();
    S7Mem().ClearUpMemManager();
    ResetCpu();
    std::mt19937 rng(1);
    const Asm a = BitLogicOb1(10000, rng, true);
    for (auto _ : state) benchmark::DoNotOptimize(a.Store(OB_Opt, 1));
    state.SetItemsProcessed(state.iterations() * a.statements);
}
BENCHMARK(BM_StoreBitLogicBlock);

// Networks of loads, an operation and a transfer on flag words and double words: the
// statements of one network are `kinds` (procedure names; "L" and "T" stand for the load and
// transfer of the given width on fixed flag addresses, "=" an assignment to a flag bit).
Asm AccuOb1(int statements, const std::vector<const char*>& net, int width) {
    Asm a;
    const char* load = width == 2 ? "LWPpr" : "LDPpr";
    const char* transfer = width == 2 ? "TWPpr" : "TDPpr";
    int n = 0;
    for (uint16_t netz = 1; n < statements; ++netz) {
        a.Net(BauTypNrCoded(OB_Opt, 1), netz);
        int k = 0;
        for (const char* op : net) {
            if (op[0] == 'L' && op[1] == 0) a.P(load).cells.push_back(PtrCell(Cpu.AreaM.top - 8 * k - width + 1));
            else if (op[0] == 'T' && op[1] == 0) a.P(transfer).cells.push_back(PtrCell(Cpu.AreaM.top - 200 - 4 * (netz % 32) - width + 1));
            else if (op[0] == '=' && op[1] == 0) a.P("gl__pr").Bit(Cpu.AreaM.top - 400 - netz % 64, k % 8);
            else a.P(op);
            ++k;
            ++n;
        }
    }
    a.P("PE_pr");
    return a;
}

void SetFlagDWord(uint32_t byteNr, uint32_t bits) {
    uint8_t* p = Cpu.AreaM.top - byteNr - 3;
    std::memcpy(p, &bits, 4);
}

void RunAccuBench(benchmark::State& state, const std::vector<const char*>& net, int width) {
    BindImage();
    S7Mem().ClearUpMemManager();
    ResetCpu();
    for (uint32_t k = 0; k < 8; ++k) SetFlagDWord(8 * k, std::bit_cast<uint32_t>(1.0f + 0.5f * static_cast<float>(k)));
    const Asm a = AccuOb1(10000, net, width);
    a.Store(OB_Opt, 1);
    RunOb1Bench(state, a);
}

void BM_WordLoadTransfer(benchmark::State& state) { RunAccuBench(state, {"L", "T", "L", "T"}, 2); }
BENCHMARK(BM_WordLoadTransfer);

void BM_FixedPoint(benchmark::State& state) {
    // The flag words hold the low halves of small REALs: harmless integers.
    RunAccuBench(state, {"L", "L", "pI_pr", "T", "L", "L", "xD_pr", "T"}, 4);
}
BENCHMARK(BM_FixedPoint);

void BM_FloatingPoint(benchmark::State& state) {
    RunAccuBench(state, {"L", "L", "pR_pr", "L", "xR_pr", "T"}, 4);
}
BENCHMARK(BM_FloatingPoint);

// The word and arithmetic mix: loads and transfers with INT addition, REAL multiplication
// and an INT comparison whose result is assigned.
void BM_WordArithMix(benchmark::State& state) {
    RunAccuBench(state, {"L", "L", "pI_pr", "T", "L", "L", "xR_pr", "T", "L", "L", "gI_pr", "="}, 4);
}
BENCHMARK(BM_WordArithMix);

// Memory-indirect accesses: networks of "U E [MD p], UN E [MD p], O M [MD p], = A [MD p]"
// and "L MW [MD p], T MW [MD p]" through 64 pointers in MD 1000 to MD 1252. Each STL
// statement is two cells' procedures (the pointer statement and the access); it counts one.
void BM_MemoryIndirect(benchmark::State& state) {
    std::mt19937 rng(4);
    FreshCpuRandomInputs(rng);
    for (uint32_t k = 0; k < 64; ++k) SetFlagDWord(1000 + 4 * k, 0x83000000u | static_cast<uint32_t>(rng() % (900 * 8)));
    Asm a;
    const auto access = [&](const char* proc) {
        a.cells.push_back(ProcCell(FindProcByName("LMD_Ar")->Proc));
        a.cells.push_back(PtrCell(Cpu.AreaM.top - 1000 - 4 * (rng() % 64) - 3));
        a.P(proc);
    };
    for (uint16_t netz = 1; a.statements < 10000; ++netz) {
        a.Net(BauTypNrCoded(OB_Opt, 1), netz);
        if (netz % 2) {
            for (const char* p : {"U___ex", "UN__ex", "O___mx", "gl__ax"}) access(p);
        } else {
            access("LWMxpr");
            access("TWAxpr");
        }
    }
    a.P("PE_pr");
    a.Store(OB_Opt, 1);
    RunOb1Bench(state, a);
}
BENCHMARK(BM_MemoryIndirect);

// A realistic OB1 of 10,000 statements: bit logic with brackets, set/reset, edges and
// assignments, and a call of an FC in every tenth network.
void BM_Ob1Mix(benchmark::State& state) {
    std::mt19937 rng(2);
    FreshCpuRandomInputs(rng);

    Asm fc;
    fc.Net(BauTypNrCoded(FC_Opt, 1), 1);
    fc.P("U___pr").Bit(Cpu.AreaE.top - 1, 0).P("ON__pr").Bit(Cpu.AreaM.top - 2, 1).P("gl__pr").Bit(Cpu.AreaM.top - 3, 2);
    fc.P("BE_pr");
    fc.Store(FC_Opt, 1);
    int32_t err = 0;
    RCodeMemAddr* fc1 = S7Mem().GiveCodeStart(FC_Opt, 1, err);

    Asm a;
    int64_t n = 0;
    for (uint16_t netz = 1; n < 10000; ++netz) {
        a.Net(BauTypNrCoded(OB_Opt, 1), netz);
        auto e = [&] { return Cpu.AreaE.top - rng() % 128; };
        auto m = [&] { return Cpu.AreaM.top - 100 - rng() % 128; };
        switch (netz % 10) {
        case 0:
            a.P("CallFC_pr");
            a.cells.push_back(PtrCell(fc1));
            n += 1 + 4;
            break;
        case 1: case 4: case 7:
            a.P("U___pr").Bit(e(), 1).P("Ok__pr").P("U___pr").Bit(e(), 2).P("UN__pr").Bit(m(), 3).P("kO__pr");
            a.P("gl__pr").Bit(Cpu.AreaA.top - rng() % 128, 4);
            n += 6;
            break;
        case 2: case 5:
            a.P("U___pr").Bit(e(), 0).P("U___pr").Bit(e(), 5).P("S___pr").Bit(m(), 1);
            a.P("U___pr").Bit(e(), 6).P("R___pr").Bit(m(), 1);
            n += 5;
            break;
        case 3: case 8:
            a.P("U___pr").Bit(e(), 7).P("FP__pr").Bit(m(), 6).P("gl__pr").Bit(m(), 7);
            n += 3;
            break;
        default:
            a.P("O___pr").Bit(e(), 3).P("O___pr").Bit(m(), 4).P("X___pr").Bit(e(), 1).P("gl__pr").Bit(m(), 5);
            n += 4;
        }
    }
    a.P("PE_pr");
    a.statements = n + 1;
    a.Store(OB_Opt, 1);
    RunOb1Bench(state, a);
}
BENCHMARK(BM_Ob1Mix);


// ---- compiled STL programs ------------------------------------------------------------
// The programs below are written as STL lines and compiled by the compile manager in a
// project folder of their own, as a project's blocks are; their figures count the STL
// statements run (a CALL with its parameter lines counts one per line).

using TLines = std::vector<std::pair<TCom, std::string>>;
using TInterface = std::vector<std::tuple<const char*, TDeklaTyp, const char*>>;

struct TStlBench {
    korvex::test::TempFolder Dir{"korvex-cpu-bench-"};
    korvex::test::CurrentFolderScope In{Dir.Path()};

    TStlBench() {
        RegisterVclThread();
        korvex::compiler::RegisterCompiler();
        korvex::test::ResetBlockState();
        BindImage();
        S7Mem().ClearUpMemManager();
        ResetCpu();
    }
    ~TStlBench() {
        korvex::test::ResetBlockState();
        S7Mem().ClearUpMemManager();
    }
    // A block of one network per entry of nets, with its interface; saved to the folder.
    static TS7Bau* Block(TOpt kind, uint16_t nr, const std::vector<TLines>& nets, const TInterface& interface = {}) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        for (const auto& [name, d, type] : interface) b->FDeklaB->AddNewLine(name, d, type);
        b->FDeklaB->UpdateMainDekla();
        for (size_t n = 0; n < nets.size(); ++n) {
            if (n > 0) b->AddNewNetz();
            for (const auto& [c, text] : nets[n]) {
                auto l = std::make_unique<TS7Line>();
                l->C = c;
                l->Arga.FSym = text;
                b->an(static_cast<int32_t>(n))->Add(std::move(l));
            }
        }
        b->SaveToFile();
        return b;
    }
    static bool Compile(TS7Bau* b) {
        int32_t err = -1;
        CompileManager().CompileEinBau(*b, err);
        return err == 0;
    }
};


std::string Bit(const char* area, int n) { return std::string(area) + " " + std::to_string(n / 8) + "." + std::to_string(n % 8); }
std::string Word(const char* area, int byte) { return std::string(area) + " " + std::to_string(byte); }

// OB 1 calls FB 1 eighty times, each with an instance DB of its own and IN, OUT and
// IN_OUT parameters; the FB starts a timer, edges, brackets and word logic on them.
void BM_FbCalls(benchmark::State& state) {
    TStlBench b;
    std::mt19937 rng(3);
    for (auto& v : gE) v = static_cast<uint8_t>(rng());
    const TInterface fbIf = {
        {"start", InDekla, "BOOL"},  {"setp", InDekla, "INT"},   {"mask", InDekla, "WORD"},
        {"run", OutDekla, "BOOL"},   {"val", OutDekla, "INT"},   {"count", InOutDekla, "INT"},
        {"edge", StatDekla, "BOOL"}, {"hold", StatDekla, "BOOL"}, {"last", StatDekla, "WORD"},
    };
    const std::vector<TLines> fbNets = {
        {{u__tok, "#start"}, {l__tok, "S5T#2S"}, {SE_tok, "T 1"}, {u__tok, "T 1"}, {gl_tok, "#run"}},
        {{u__tok, "#start"}, {FP_tok, "#edge"}, {uk_tok, ""}, {o__tok, "#hold"}, {on_tok, "#run"}, {k__tok, ""},
         {gl_tok, "#hold"}},
        {{l__tok, "#setp"}, {l__tok, "#mask"}, {UW_tok, ""}, {l__tok, "#last"}, {XOWtok, ""}, {t__tok, "#last"},
         {l__tok, "#count"}, {l__tok, "#setp"}, {pI_tok, ""}, {t__tok, "#val"}, {l__tok, "#count"}, {l__tok, "1"},
         {pI_tok, ""}, {t__tok, "#count"}},
    };
    int64_t fbStatements = 0;
    for (const auto& n : fbNets) fbStatements += static_cast<int64_t>(n.size());
    TS7Bau* fb = TStlBench::Block(FB_Opt, 1, fbNets, fbIf);
    (void)fb;
    TLines ob;
    for (int i = 0; i < 80; ++i) {
        ob.push_back({caltok, "FB 1, DB " + std::to_string(100 + i)});
        ob.push_back({partok, Bit("E", i)});
        ob.push_back({partok, Word("MW", 2 * i)});
        ob.push_back({partok, Word("MW", 160 + 2 * i)});
        ob.push_back({partok, Bit("A", i)});
        ob.push_back({partok, Word("MW", 320 + 2 * i)});
        ob.push_back({partok, Word("MW", 480 + 2 * i)});
    }
    TS7Bau* ob1 = TStlBench::Block(OB_Opt, 1, {ob});
    if (!TStlBench::Compile(ob1)) {
        state.SkipWithError("the FB calls do not compile");
        return;
    }
    RunCycles(state, static_cast<int64_t>(ob.size()) + 80 * fbStatements);
}
BENCHMARK(BM_FbCalls);

// Compiling an OB 1 that calls FB 1 n times, each on an instance DB that does not exist yet:
// the compile makes every DB (and writes its file).
void BM_CompileCallsOnNewInstanceDbs(benchmark::State& state) {
    TStlBench b;
    const int calls = static_cast<int>(state.range(0));
    const TInterface fbIf = {{"start", InDekla, "BOOL"}, {"run", OutDekla, "BOOL"}, {"count", StatDekla, "INT"}};
    const std::vector<TLines> fbNets = {{{u__tok, "#start"}, {gl_tok, "#run"}}};
    TLines ob;
    for (int i = 0; i < calls; ++i) {
        ob.push_back({caltok, "FB 1, DB " + std::to_string(100 + i)});
        ob.push_back({partok, Bit("E", i)});
        ob.push_back({partok, Bit("A", i)});
    }
    for (auto _ : state) {
        state.PauseTiming();
        korvex::test::ResetBlockState();
        S7Mem().ClearUpMemManager();
        for (const auto& e : std::filesystem::directory_iterator(b.Dir.Path()))
            if (e.path().filename().string().starts_with("DB")) std::filesystem::remove(e.path());
        TStlBench::Block(FB_Opt, 1, fbNets, fbIf);
        TS7Bau* ob1 = TStlBench::Block(OB_Opt, 1, {ob});
        state.ResumeTiming();
        if (!TStlBench::Compile(ob1)) {
            state.SkipWithError("the FB calls do not compile");
            return;
        }
    }
}
BENCHMARK(BM_CompileCallsOnNewInstanceDbs)->Arg(80)->Arg(320)->Unit(benchmark::kMillisecond);

struct TCpuTimes {
    double User = 0, Sys = 0, Thread = 0;  // microseconds
};
TCpuTimes CpuTimesNow() {
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    auto us = [](const timeval& v) { return static_cast<double>(v.tv_sec) * 1e6 + static_cast<double>(v.tv_usec); };
    return {us(self.ru_utime), us(self.ru_stime), static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3};
}

// New instance DBs as a compile makes them, 100 at a time inside one deferred batch of
// saves: each made, filled from its FB's defaults, written to its file and synced. Items are
// DBs; the time is the process's CPU time (the sync threads' included).
void BM_NewInstanceDbs(benchmark::State& state) {
    TStlBench b;
    const TInterface fbIf = {{"start", InDekla, "BOOL"}, {"setp", InDekla, "INT"}, {"run", OutDekla, "BOOL"},
                             {"val", OutDekla, "INT"}, {"count", StatDekla, "INT"}, {"edge", StatDekla, "BOOL"}};
    TS7Bau* fb = TStlBench::Block(FB_Opt, 1, {{{u__tok, "#start"}, {gl_tok, "#run"}}}, fbIf);
    constexpr int kDbs = 100;
    double userUs = 0, sysUs = 0, threadUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DbList().ClearUpDbList();
        for (const auto& e : std::filesystem::directory_iterator(b.Dir.Path()))
            if (e.path().filename().string().starts_with("DB")) std::filesystem::remove(e.path());
        const TCpuTimes before = CpuTimesNow();
        state.ResumeTiming();
        {
            TDeferredIdbSaves deferred;
            for (int i = 0; i < kDbs; ++i)
                if (!DbList().CompilerNeedsIDB(static_cast<uint16_t>(100 + i), fb->FDeklaB)) {
                    state.SkipWithError("no instance DB");
                    return;
                }
        }
        state.PauseTiming();
        const TCpuTimes after = CpuTimesNow();
        userUs += after.User - before.User;
        sysUs += after.Sys - before.Sys;
        threadUs += after.Thread - before.Thread;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDbs);
    // Per DB: the process's user and system time, and the time of the thread that compiles.
    const double dbs = static_cast<double>(state.iterations()) * kDbs;
    state.counters["user_us"] = userUs / dbs;
    state.counters["sys_us"] = sysUs / dbs;
    state.counters["thread_us"] = threadUs / dbs;
}
BENCHMARK(BM_NewInstanceDbs)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Two nested LOOPs around DINT and INT arithmetic on flag words: 20 x 50 inner passes.
void BM_NestedLoops(benchmark::State& state) {
    TStlBench b;
    const TLines ob = {
        {l__tok, "20"},
        {t__tok, "MW 0"},
        {l__tok, "L#0"},
        {t__tok, "MD 10"},
        {l__tok, "MW 0"},
        {t__tok, "MW 0"},  // the outer label's line
        {l__tok, "50"},
        {t__tok, "MW 2"},  // the inner label's line
        {l__tok, "MD 10"},
        {l__tok, "MW 2"},
        {ITD__tok, ""},
        {pD_tok, ""},
        {t__tok, "MD 10"},
        {l__tok, "MW 2"},
        {l__tok, "3"},
        {xI_tok, ""},
        {l__tok, "MW 0"},
        {pI_tok, ""},
        {t__tok, "MW 4"},
        {l__tok, "MW 2"},
        {LOOP_tok, "IN"},
        {l__tok, "MW 0"},
        {LOOP_tok, "OUT"},
    };
    TS7Bau* ob1 = TStlBench::Block(OB_Opt, 1, {ob});
    ob1->an(0)->an(5)->Lbl = "OUT";
    ob1->an(0)->an(7)->Lbl = "IN";
    ob1->SaveToFile();
    if (!TStlBench::Compile(ob1)) {
        state.SkipWithError("the loops do not compile");
        return;
    }
    // 5 statements before the loops; per outer pass 4 and 50 inner passes of 14.
    RunCycles(state, 5 + 20 * (4 + 50 * 14));
}
BENCHMARK(BM_NestedLoops);

// A global DB of 800 bytes walked through AR1 in a LOOP: per record of 8 bytes two words
// added into a third, a double word counted up, a bit copied; direct DBX/DBW/DBD accesses
// after the walk.
void BM_DbWalk(benchmark::State& state) {
    TStlBench b;
    int32_t err = 0;
    S7Mem().MakeDB(10, 810, err);
    if (err != 0) {
        state.SkipWithError("no DB 10");
        return;
    }
    const TLines ob = {
        {auftok, "DB 10"},
        {LAR1tok, "P#DBX 0.0"},
        {l__tok, "100"},
        {t__tok, "MW 0"},  // the label's line
        {l__tok, "DBW [AR1,P#0.0]"},
        {l__tok, "DBW [AR1,P#2.0]"},
        {pI_tok, ""},
        {t__tok, "DBW [AR1,P#4.0]"},
        {u__tok, "DBX [AR1,P#6.0]"},
        {gl_tok, "DBX [AR1,P#6.1]"},
        {l__tok, "DBD [AR1,P#4.0]"},
        {l__tok, "L#1"},
        {pD_tok, ""},
        {t__tok, "DBD 800"},
        {pAR1tok, "P#8.0"},
        {l__tok, "MW 0"},
        {LOOP_tok, "W"},
        {l__tok, "DBW 800"},
        {l__tok, "DBW 802"},
        {pI_tok, ""},
        {t__tok, "DBW 804"},
        {u__tok, "DBX 806.0"},
        {un_tok, "DBX 806.1"},
        {gl_tok, "DBX 806.2"},
        {l__tok, "DBD 800"},
        {t__tok, "MD 20"},
    };
    TS7Bau* ob1 = TStlBench::Block(OB_Opt, 1, {ob});
    ob1->an(0)->an(3)->Lbl = "W";
    ob1->SaveToFile();
    if (!TStlBench::Compile(ob1)) {
        state.SkipWithError("the walk does not compile");
        return;
    }
    RunCycles(state, 3 + 100 * 14 + 9);
}
BENCHMARK(BM_DbWalk);

// Compiling an OB 1 of 8,000 lines (bit logic, loads, transfers, arithmetic, edges,
// brackets and timers in networks of 20 lines) into block memory.
void BM_Compile8000Lines(benchmark::State& state) {
    TStlBench b;
    std::vector<TLines> nets;
    for (int n = 0; n < 400; ++n) {
        const int m = 2 * n;
        nets.push_back({
            {u__tok, Bit("E", m)}, {un_tok, Bit("E", m + 1)}, {ok_tok, ""}, {u__tok, Bit("M", m)},
            {u__tok, Bit("M", m + 3)}, {k__tok, ""}, {FP_tok, Bit("M", 4000 + m)}, {gl_tok, Bit("A", m)},
            {l__tok, Word("MW", m)}, {l__tok, Word("MW", m + 2)}, {pI_tok, ""}, {t__tok, Word("MW", 1000 + m)},
            {u__tok, Bit("E", m + 2)}, {l__tok, "S5T#1S"}, {SE_tok, "T " + std::to_string(n % 256)},
            {u__tok, "T " + std::to_string(n % 256)}, {s__tok, Bit("M", 2000 + m)}, {l__tok, Word("MD", m)},
            {l__tok, "L#7"}, {pD_tok, ""},
        });
    }
    TS7Bau* ob1 = TStlBench::Block(OB_Opt, 1, nets);
    for (auto _ : state) {
        if (!TStlBench::Compile(ob1)) {
            state.SkipWithError("the block does not compile");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_Compile8000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
