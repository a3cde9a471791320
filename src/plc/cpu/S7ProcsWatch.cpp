// Status watch, debug and break-condition procedures.

#include "plc/cpu/S7ProcsWatch.h"


#include "core/MakroException.h"
#include "plc/cpu/S7AccuOps.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7Watch.h"

using namespace korvex::cpu;

void AktivateWatch() {
    const auto* block = static_cast<const TWatchedBlock*>(Cell(2).p);
    Cpu.WatchOff = !block || block->S7BauWatchDeaktiv(static_cast<int32_t>(Cell(1).i)) ? 1 : 0;
    Cpu.IP += 3;
}

void AktivateWatchPermanent() {
    Cpu.WatchOff = 0;
    Cpu.IP += 3;
}

void RefreshWatch() { Cpu.IP += 2; }

namespace {

// Runs the statement's sub-procedure (or two of them, until they have filled the cells).
inline void RunSubProcedures(int32_t watchCell, int n) {
    S7Code[Cpu.IP].proc();
    if (n > 3 && Cpu.IP < watchCell + n) S7Code[Cpu.IP].proc();
}

// Copies the registers into the statement's entry and finds the operand's signal state
// by running its check twice, once from RLO 0 and once from RLO 1. The RLO and the first
// check are those the statement left.
template <int N, int AcD>
void DumpWatch() {
    if (Cpu.WatchOff == 1) {
        Cpu.IP += N;
        return;
    }
    const int32_t at = Cpu.IP;
    TWatch& w = *static_cast<TWatch*>(Cell(1).p);
    const bool vke = Cpu.RLO != 0;
    const auto ac1 = static_cast<int32_t>(LoDWord(Cpu.Accu1));
    const auto ac2 = static_cast<int32_t>(LoDWord(Cpu.Accu2));
    const bool sta = Cpu.STA != 0;
    Cpu.IP = at + 2;
    const uint8_t rlo = Cpu.RLO, first = Cpu.FirstCheck;
    TVal val = vNone;
    Cpu.RLO = 0;
    RunSubProcedures(at, N);
    if (Cpu.RLO == 1) val = vTrue;
    Cpu.RLO = 1;
    Cpu.IP = at + 2;
    RunSubProcedures(at, N);
    if (Cpu.RLO == 0) val = vFalse;
    Cpu.RLO = rlo;
    Cpu.FirstCheck = first;
    {
        // The entry is written whole, so an editor's copy never mixes two passes.
        std::lock_guard<TWatchLock> g(WatchLock());
        WatchPut(w.VKE, vke);
        WatchPut(w.Ac1, ac1);
        WatchPut(w.Ac2, ac2);
        WatchPut(w.StackV, sta);
        if constexpr (AcD >= 0) WatchPut(w.AcD, static_cast<uint8_t>(AcD));
        WatchPut(w.Val, val);
        WatchPut(w.TZVal, static_cast<uint16_t>(Cpu.WatchValue));
        WatchPut(w.WatchNeu, wnNeu);
    }
    Cpu.IP = at + N;
}

inline void SetBreakRequest(bool b) { BreakRequest.store(b ? 1 : 0, std::memory_order_relaxed); }

}  // namespace

#define KORVEX_DEFINE_DUMP_WATCH(name, cells, acd) \
    void name() { DumpWatch<cells, acd>(); }
KORVEX_DUMP_WATCH_PROCS(KORVEX_DEFINE_DUMP_WATCH)

void BreakPointAll() { SetBreakRequest(true); }
void BreakPointEins() { SetBreakRequest(Cpu.RLO); }
void BreakPointRise() { SetBreakRequest(Cpu.RLO); }
void BreakPointNull() { SetBreakRequest(!Cpu.RLO); }
void BreakPointFall() { SetBreakRequest(!Cpu.RLO); }

void DebugRaise_pr() {
    Cpu.IP += 1;
    throw EPlainError("Debug - exception");
}

// Reported on its own cell, so that a skipped error goes on behind it.
void DebugRuntimeError_pr() {
    ReportRuntimeError("Runtime error for debug purpose", 0, false);
}

namespace {
#define KORVEX_DUMP_WATCH_ENTRY(name, cells, acd) {#name, &name, cells, TProcRole::WatchDump},
#define KORVEX_BREAK_CONDITION_ENTRY(name) {#name, &name, 0, TProcRole::Plain},
const TProcEntry kWatchProcs[] = {
    {"AktivateWatch", &AktivateWatch, 3, TProcRole::AktivateWatch},
    {"AktivateWatchPermanent", &AktivateWatchPermanent, 3, TProcRole::AktivateWatch},
    KORVEX_DUMP_WATCH_PROCS(KORVEX_DUMP_WATCH_ENTRY)
    {"RefreshWatch", &RefreshWatch, 2, TProcRole::Plain},
    KORVEX_BREAK_CONDITION_PROCS(KORVEX_BREAK_CONDITION_ENTRY)
    {nullptr, &DebugRaise_pr, 1, TProcRole::Plain},
    {nullptr, &DebugRuntimeError_pr, 1, TProcRole::Plain},
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::WatchProcTable() { return kWatchProcs; }
