#pragma once
// Comparisons of ACCU2 (left) with ACCU1 (right) into the RLO, one procedure per type and
// relation, one cell each. The INT, DINT, REAL and LREAL forms also start a new logic
// combination (first check 0) and set CC1 CC0 to the relation (a NaN: unordered, with OV
// and OS); the SINT, BYTE, WORD and UDINT forms leave both.

#include <span>

#include "plc/cpu/S7ProcTable.h"

// Relations: g >, gg >=, k <, kg <=, gl ==, ug <>. Types: S SINT, B BYTE, I INT, W WORD,
// D DINT, U UDINT, R REAL, LR LREAL. The LREAL >= keeps its historic name gLgRpr.
#define KORVEX_COMPARE_TYPE(M, t, T) \
    M(g##t##_pr, g, T) M(gg##t##pr, gg, T) M(k##t##_pr, k, T) M(kg##t##pr, kg, T) M(gl##t##pr, gl, T) \
    M(ug##t##pr, ug, T)
#define KORVEX_COMPARE_PROCS(M) \
    KORVEX_COMPARE_TYPE(M, S, int8_t) KORVEX_COMPARE_TYPE(M, B, uint8_t) \
    KORVEX_COMPARE_TYPE(M, I, int16_t) KORVEX_COMPARE_TYPE(M, W, uint16_t) \
    KORVEX_COMPARE_TYPE(M, D, int32_t) KORVEX_COMPARE_TYPE(M, U, uint32_t) \
    KORVEX_COMPARE_TYPE(M, R, float) \
    M(gLR_pr, g, double) M(gLgRpr, gg, double) M(kLR_pr, k, double) M(kgLRpr, kg, double) \
    M(glLRpr, gl, double) M(ugLRpr, ug, double)

#define KORVEX_DECLARE_COMPARE(name, rel, type) void name();
KORVEX_COMPARE_PROCS(KORVEX_DECLARE_COMPARE)

namespace korvex::cpu {
std::span<const TProcEntry> CompareProcTable();
}
