#pragma once
// The free-running CPU's view of the code array. Beside every cell of S7Code lies the
// procedure that the free-running loop calls at that position: the cell's own procedure, a
// fused procedure that runs a whole sequence of simple statements of one network in one
// call, or the breakpoint trap where the breakpoint table holds break data. The stepping
// modes, the dump and everything else keep reading S7Code, which the fusion never changes.
//
// A fused sequence starts at a statement and covers the statements after it up to the next
// network marker or the first statement it cannot take. Its description (one item per
// statement) lies in the items beside its cells. The inner statements keep their own
// procedures, so that a jump, a skipped runtime error or a breakpoint that lands inside a
// sequence goes on unfused from there. A breakpoint anywhere in a sequence turns the
// sequence off until the last of its breakpoints is gone.

#include <atomic>
#include <cstdint>

#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7Step.h"

namespace korvex::cpu {

// What one statement of a fused sequence does.
enum class TFuseKind : uint8_t {
    Check,      // U, UN, O, ON, X, XN and first checks of a bit at a fixed address
    Assign,     // = of a bit at a fixed address
    Set,        // S
    Reset,      // R
    Marker,     // the network marker: location code
    Load1, Load2, Load4, Load8,  // L of a value at a fixed address
    Trans1, Trans2, Trans4, Trans8,  // T of a value to a fixed address
    Dump,       // a watch dump: passes while the watch is off, else the sequence ends
    Call,       // any other simple statement: its own procedure is called
    End,        // the position after the sequence
    AccuOps,    // this and the values after it: the accumulator operations run in place
};

struct TFuseItem {
    union {
        uint8_t* Ptr;     // the operand's host address
        uint32_t Value;   // Marker: location code
    };
    int32_t Pos;          // the statement's cell (End: the position after the sequence)
    TFuseKind Kind;
    uint8_t Mask;         // bit mask of Check, Assign, Set, Reset
    // Check: bit 2 + rlo * 4 + first check * 2 + value holds the RLO after the check;
    // Call: cells of the statement.
    uint16_t Aux;
};
static_assert(sizeof(TFuseItem) == 16);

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

}  // namespace korvex::cpu

extern TS7Step S7FastCode[korvex::cpu::kCodeCells];
extern korvex::cpu::TFuseItem S7FuseItems[korvex::cpu::kCodeCells];

// The fused procedure and the breakpoint trap (they stand in S7FastCode only).
void FusedRun_pr();
void BreakTrap_pr();

namespace korvex::cpu {
// One statement (or one fused sequence) of the free-running loop at the current position.
inline void FastStep() {
    std::atomic_ref<TS7Step>(S7FastCode[Cpu.IP]).load(std::memory_order_relaxed)();
}
}  // namespace korvex::cpu
