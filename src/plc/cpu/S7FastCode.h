#pragma once
// The free-running CPU's view of the code array. Beside every cell of S7Code lies the
// procedure that the free-running loop calls at that position: the cell's own procedure, a
// fused procedure that runs a whole sequence of statements in one call, or the breakpoint
// trap where the breakpoint table holds break data. The stepping modes, the dump and
// everything else keep reading S7Code, which the fusion never changes.
//
// A fused sequence starts at a statement and covers the statements after it up to the next
// network marker (labels have one too), the statement after a block call, or the first
// statement it cannot take. Its description (one item per statement) lies in the items
// beside its cells. The inner statements keep their own procedures, so that a jump, a
// skipped runtime error or a breakpoint that lands inside a sequence goes on unfused from
// there. A breakpoint anywhere in a sequence turns the sequence off until the last of its
// breakpoints is gone.
//
// A sequence runs its statements in place where it can: bit logic with brackets and
// edges (a run of U, UN, O, ON checks of fixed bits decided at once), loads and transfers
// of fixed addresses, of the open DB and instance DB, the local data and the call area,
// register-indirect through AR1 and AR2, memory-indirect in E, A, M, the open DB and the
// instance DB (the pointer statement before them too), constants, word logic and
// arithmetic (LREAL too), timers and counters of the direct form, the DB openings and the accumulator save and
// restore around parameters, the jumps and LOOP inside the block, and, while the CPU runs
// free, CALL of an FB or FC and the block end. Other simple statements are called. Other
// block calls, ends and a computed jump are called too. After a call and a block end the
// run goes on in the sequence that starts where they leave the position: in the called
// block, or behind the call when the block ends. Whatever a statement would report (an access outside its area, a full
// stack, a DB that is not there) it reports itself: the sequence hands the registers back
// and calls it at its place. A jump, a call and a block end hand back when the state
// changed (the watchdog, the debugger), so that the loop sees it between two statements.

#include <atomic>
#include <cstdint>

#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7Step.h"

namespace korvex::cpu {

// Builds the free-running view of the cells [start, start + len), which hold one block
// (two header cells, then its statements). Called after the cells and their break entries
// are written and before the block's start is published.
void BuildFastCode(int32_t start, int32_t len);
// Forgets the sequences of cells about to be overwritten.
void ForgetFastCode(int32_t start, int32_t len);
// The break entry of cell i changed: trap it and turn its sequence off, or back on.
void FastCodeBreakChanged(int32_t i);
// Stores a new procedure into code cell i while the CPU may run (a pointer-sized store the
// CPU thread sees whole), in both views.
void PatchCodeProc(int32_t i, TS7Step proc);
// Sequences for the blocks stored from now on (on by default; the tests compare both).
void SetCodeFusion(bool on);
bool CodeFusion();

// The procedure the free-running loop calls at cell i.
TS7Step FastProcAt(int32_t i);
// Whether a sequence runs the statement of this procedure itself (rather than calling it).
bool RunsInPlace(TS7Step proc);

}  // namespace korvex::cpu

extern TS7Step S7FastCode[korvex::cpu::kCodeCells];

// The fused procedure and the breakpoint trap (they stand in S7FastCode only).
void FusedRun_pr();
void BreakTrap_pr();

namespace korvex::cpu {
// One statement (or one fused sequence) of the free-running loop at the current position.
inline void FastStep() {
    std::atomic_ref<TS7Step>(S7FastCode[Cpu.IP]).load(std::memory_order_relaxed)();
}
}  // namespace korvex::cpu
