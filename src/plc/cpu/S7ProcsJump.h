#pragma once
// Jumps inside the running block. A jump is its procedure cell and a distance cell d: a
// taken jump continues at the procedure cell + d, one not taken at the procedure cell + 2.
// SPL has three cells (entry size, label distance), LOOP two.

#include <span>

#include "plc/cpu/S7ProcTable.h"

// M(procedure, condition of S7JumpBodies.h).
#define KORVEX_JUMP_PROCS(M) \
    M(SPA__pr, Always) M(SPB__pr, Rlo1) M(SPBN_pr, Rlo0) M(SPBB_pr, Rlo1Br) M(SPBNBpr, Rlo0Br) \
    M(SPBI_pr, Br1) M(SPBINpr, Br0) M(SPZ__pr, Zero) M(SPN__pr, NotZero) M(SPP__pr, Plus) \
    M(SPM__pr, Minus) M(SPMZ_pr, MinusZero) M(SPPZ_pr, PlusZero) M(SPO__pr, Overflow) \
    M(SPS__pr, Os) M(SPU__pr, Unordered)

#define KORVEX_DECLARE_JUMP(name, cond) void name();
KORVEX_JUMP_PROCS(KORVEX_DECLARE_JUMP)
void SPL__pr();
void Loop_pr();

namespace korvex::cpu {
std::span<const TProcEntry> JumpProcTable();
}
