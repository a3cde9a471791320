#pragma once
// Shifts and rotations of ACCU1. The forms without a digit take the count from the cell
// after the procedure (two cells); the forms with the digit 2 take it from the low byte
// of ACCU2 (one cell). Counts are taken modulo 32. RLDA and RRDA rotate by one place
// through CC1. A shift by at least one place leaves the last bit shifted out in CC1.

#include <span>

#include "plc/cpu/S7ProcTable.h"

// name, operation, count from ACCU2
#define KORVEX_SHIFT_PROCS(M) \
    M(SLW_pr, SLW, false) M(SLW2pr, SLW, true) M(SLD_pr, SLD, false) M(SLD2pr, SLD, true) \
    M(SRW_pr, SRW, false) M(SRW2pr, SRW, true) M(SRD_pr, SRD, false) M(SRD2pr, SRD, true) \
    M(SSI_pr, SSI, false) M(SSI2pr, SSI, true) M(SSD_pr, SSD, false) M(SSD2pr, SSD, true) \
    M(RLD_pr, RLD, false) M(RLD2pr, RLD, true) M(RRD_pr, RRD, false) M(RRD2pr, RRD, true)

#define KORVEX_DECLARE_SHIFT(name, op, fromAccu2) void name();
KORVEX_SHIFT_PROCS(KORVEX_DECLARE_SHIFT)
void RLDApr();
void RRDApr();

namespace korvex::cpu {
std::span<const TProcEntry> ShiftProcTable();
}
