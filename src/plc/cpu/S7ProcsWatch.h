#pragma once
// Status watch, debug and break-condition procedures (HLT is BREAKpr of S7BreakU.h).
//
// Cells (including the procedure cell):
//   AktivateWatch            3: network number, the block (TWatchedBlock*)
//   AktivateWatchPermanent   3: two cells, not read
//   DumpWatch3 and its forms 3: the TWatch entry, a one-cell sub-procedure
//   DumpWatch4               4: the TWatch entry, a two-cell sub-procedure (or two one-cell ones)
//   DumpWatch5               5: the TWatch entry, a three-cell sub-procedure (or two of them)
//   RefreshWatch             2: one cell, not read
//   DebugRaise_pr DebugRuntimeError_pr   1 (not listed by the dump)
//   BreakPointAll .. BreakPointFall      sub-procedures without cells

#include <span>

#include "plc/cpu/S7ProcTable.h"

// name, cells, display format written (-1: left as it is)
#define KORVEX_DUMP_WATCH_PROCS(M) \
    M(DumpWatch3, 3, 0) M(DumpWatch3Int, 3, 1) M(DumpWatch3Long, 3, 2) M(DumpWatch3Real, 3, 3) \
    M(DumpWatch3Hex, 3, 4) M(DumpWatch3Dual, 3, 5) M(DumpWatch3Chr, 3, 6) M(DumpWatch4, 4, -1) \
    M(DumpWatch5, 5, -1)
#define KORVEX_BREAK_CONDITION_PROCS(M) \
    M(BreakPointAll) M(BreakPointEins) M(BreakPointNull) M(BreakPointRise) M(BreakPointFall)

#define KORVEX_DECLARE_DUMP_WATCH(name, cells, acd) void name();
#define KORVEX_DECLARE_WATCH_PLAIN(name) void name();
KORVEX_DUMP_WATCH_PROCS(KORVEX_DECLARE_DUMP_WATCH)
KORVEX_BREAK_CONDITION_PROCS(KORVEX_DECLARE_WATCH_PLAIN)
void AktivateWatch();
void AktivateWatchPermanent();
void RefreshWatch();
void DebugRaise_pr();
void DebugRuntimeError_pr();

namespace korvex::cpu {
std::span<const TProcEntry> WatchProcTable();
}
