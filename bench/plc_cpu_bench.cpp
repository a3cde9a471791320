// Statements per second of the emulated CPU on one core: hand-assembled OB1 blocks run by
// RunBlock, as the simulation scan runs them. The counter "allocs" counts heap
// allocations inside the measured runs (the execution loop must make none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"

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

void RunOb1Bench(benchmark::State& state, const Asm& a) {
    const long before = gAllocs.load();
    for (auto _ : state) {
        RunBlock(OB_Opt, 1);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = static_cast<double>(gAllocs.load() - before);
    // A run that stopped early would measure nothing.
    if (CpuStopped() || LastRuntimeError.Nr != 0) state.SkipWithError(LastRuntimeError.Text.c_str());
    state.SetItemsProcessed(state.iterations() * a.statements);
}

void BM_BitLogic(benchmark::State& state) {
    BindImage();
    S7Mem().ClearUpMemManager();
    ResetCpu();
    std::mt19937 rng(1);
    for (auto& b : gE) b = static_cast<uint8_t>(rng());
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

// A realistic OB1 of 10,000 statements: bit logic with brackets, set/reset, edges and
// assignments, and a call of an FC in every tenth network.
void BM_Ob1Mix(benchmark::State& state) {
    BindImage();
    S7Mem().ClearUpMemManager();
    ResetCpu();
    std::mt19937 rng(2);
    for (auto& b : gE) b = static_cast<uint8_t>(rng());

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

}  // namespace
