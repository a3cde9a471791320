#pragma once
// Conversions, rounding, complements and absolute values of ACCU1 in place, one cell
// each. They change neither the RLO nor the first check. ITB, DTB and the roundings report
// a value out of range in OV and OS; NEGI and NEGD set CC1, CC0, OV and OS as their result
// asks; the others leave the status bits.

#include <span>

#include "plc/cpu/S7ProcTable.h"

// REAL/LREAL to DINT: name, type, rounding
#define KORVEX_ROUND_PROCS(M) \
    M(RND__pr, float, Nearest) M(LRND__pr, double, Nearest) M(RNDp_pr, float, Plus) \
    M(LRNDp_pr, double, Plus) M(RNDm_pr, float, Minus) M(LRNDm_pr, double, Minus) \
    M(TRUNCpr, float, Trunc) M(LTRUNCpr, double, Trunc)

#define KORVEX_CONVERT_PROCS(M) \
    M(BTI__pr) M(BTD__pr) M(ITB__pr) M(DTB__pr) M(ITD__pr) M(DTR__pr) M(DTLR_pr) M(iTR__pr) \
    M(iTLR_pr) M(INVIpr) M(INVDpr) M(NEGIpr) M(NEGDpr) M(NEGRpr) M(NEGLRpr) M(ABS_SINT_pr) \
    M(ABS_INT_pr) M(ABS_DINT_pr) M(ABS_REAL_pr) M(ABS_LREAL_pr)

#define KORVEX_DECLARE_ROUND(name, type, mode) void name();
#define KORVEX_DECLARE_CONVERT(name) void name();
KORVEX_ROUND_PROCS(KORVEX_DECLARE_ROUND)
KORVEX_CONVERT_PROCS(KORVEX_DECLARE_CONVERT)

namespace korvex::cpu {
std::span<const TProcEntry> ConvertProcTable();
}
