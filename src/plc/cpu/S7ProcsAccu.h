#pragma once
// Accumulator and RLO procedures: byte swaps, accumulator exchange and stack moves,
// increments and the addition of a constant, SET/CLR/NOT/SAVE and the empty statements.
// None changes CC1, CC0, OV or OS. INC_pr, DEC_pr and p__pr read a constant cell.

#include <span>

#include "plc/cpu/S7ProcTable.h"

// name, cells
#define KORVEX_ACCU_PROCS(M) \
    M(TAW_pr, 1) M(TAD_pr, 1) M(TAK_pr, 1) M(ENT_pr, 1) M(LEAVEpr, 1) M(PUSHpr, 1) M(POP_pr, 1) \
    M(INC_pr, 2) M(DEC_pr, 2) M(p__pr, 2) M(SETpr, 1) M(CLRpr, 1) M(NOT_BOOL_Pr, 1) M(SAVEpr, 1) \
    M(NOP_pr, 1) M(NOP1pr, 2) M(BLD_pr, 1)

#define KORVEX_DECLARE_ACCU(name, cells) void name();
KORVEX_ACCU_PROCS(KORVEX_DECLARE_ACCU)

namespace korvex::cpu {
std::span<const TProcEntry> AccuProcTable();
}
