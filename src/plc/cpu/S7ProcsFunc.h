#pragma once
// FUNC n: the functions the CPU provides itself (date and time conversions, the CPU
// clock, the system functions SFC 20..24, 46 and 64, random numbers, 3D view commands),
// and Inline_pr.
//
// Cells (including the procedure cell):
//   FUNCpr     2: the function number
//   Inline_pr  [procedure] [count c] [c - 1 cells]: the cells name a routine of the host's
//              routine table (cell 2 holds its number); code bytes are never executed.
//
// The system functions run as the body of a system function block: their parameters lie
// in the running block's parameter area (byte n at LP + F - n, F the block's cell 0).

#include <cstdint>
#include <span>

#include "plc/cpu/S7ProcTable.h"

#define KORVEX_FUNC_PROCS(M) M(FUNCpr, 2, Plain) M(Inline_pr, 0, Plain)

#define KORVEX_DECLARE_FUNC_PROC(name, cells, role) void name();
KORVEX_FUNC_PROCS(KORVEX_DECLARE_FUNC_PROC)

namespace korvex::cpu {

std::span<const TProcEntry> FuncProcTable();

// Host routines that Inline_pr may call, by number; none are registered by default, so
// Inline_pr raises the runtime error for an unknown routine.
using TInlineRoutine = void (*)();
void RegisterInlineRoutine(int32_t nr, TInlineRoutine routine);
void ClearInlineRoutines();

// Date and time helpers of the functions (exposed for the compiler's constant checks and
// tests). Days since 1990-01-01 of a proleptic Gregorian date; false when impossible.
bool DateToDays1990(int32_t year, uint32_t month, uint32_t day, int32_t& days);
void Days1990ToDate(int32_t days, int32_t& year, uint32_t& month, uint32_t& day);

}  // namespace korvex::cpu
