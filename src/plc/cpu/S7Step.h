#pragma once
// Threaded code: one global array of pointer-wide cells. A cell holds either an
// instruction procedure (called by the execution loop) or an operand that the procedure
// before it reads: an integer, a host pointer into PLC memory or a program object.

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "PLC areas rely on a little-endian host (one host access per PLC word)");

// An instruction procedure: no arguments, no result; it reads its operand cells after its
// own cell and leaves the instruction position on the next statement.
using TS7Step = void (*)();

union TS7Cell {
    TS7Step proc;
    intptr_t i;
    void* p;
};
static_assert(sizeof(TS7Cell) == sizeof(void*));

namespace korvex::cpu {

// Indices 0 .. 500,000 of the code array and of the breakpoint table.
inline constexpr int32_t kCodeCells = 500001;
// Blocks are placed at multiples of this step, never in cells 0 .. 99.
inline constexpr int32_t kCodeStep = 100;
// A block must end below this cell.
inline constexpr int32_t kCodeLimit = 500000;

inline TS7Cell ProcCell(TS7Step s) { TS7Cell c; c.proc = s; return c; }
inline TS7Cell IntCell(intptr_t v) { TS7Cell c; c.i = v; return c; }
inline TS7Cell PtrCell(const void* v) { TS7Cell c; c.p = const_cast<void*>(v); return c; }

}  // namespace korvex::cpu

// The code array (TS7Program): written by the block memory, executed by the CPU.
extern TS7Cell S7Code[korvex::cpu::kCodeCells];
