#pragma once
// Conditional loads and transfers (CL, CT): the loads and transfers that take effect only
// while the RLO is 1, one for every operand form of the unconditional ones, of the timer
// and counter value loads and of the loads of the open DBs' numbers and lengths. Each has
// the name and the cells of its unconditional counterpart with a leading "C"; none is
// listed by the dump. They set the first-check flag and leave the RLO as it is, except the
// indirect loads (CL?Expr .. CL?Lxpr), which load whatever the RLO and leave the flag.

#include <span>

#include "plc/cpu/S7ProcTable.h"

// X_(conditional name, unconditional name, cells) for the four widths.
#define KORVEX_COND_WIDTHS(X_, pre_, post_, cells_) \
    X_(C##pre_##B##post_, pre_##B##post_, cells_) X_(C##pre_##W##post_, pre_##W##post_, cells_) \
    X_(C##pre_##D##post_, pre_##D##post_, cells_) X_(C##pre_##O##post_, pre_##O##post_, cells_)

#define KORVEX_COND_LOADS(X_) \
    X_(CLK_pr, LK_pr, 2) X_(CLKOpr, LKOpr, 3) KORVEX_COND_WIDTHS(X_, L, Ppr, 2) \
    KORVEX_COND_WIDTHS(X_, L, Dpr, 2) KORVEX_COND_WIDTHS(X_, L, Ipr, 2) KORVEX_COND_WIDTHS(X_, L, _mr, 3) \
    KORVEX_COND_WIDTHS(X_, L, Lpr, 2) X_(CLT_pr, LT_pr, 2) X_(CLT_xpr, LT_xpr, 1) X_(CLT_ti, LT_ti, 2) \
    X_(CLT_tf, LT_tf, 2) X_(CLZ_zr, LZ__zr, 2) X_(CLZ_zi, LZ__zi, 2) X_(CLZ_zf, LZ__zf, 2) \
    X_(CLZ_zx, LZ__zx, 1) X_(CLDBNOpr, LDBNOpr, 1) X_(CLDBLGpr, LDBLGpr, 1) X_(CLDILGpr, LDILGpr, 1) \
    X_(CLDINOpr, LDINOpr, 1) KORVEX_COND_WIDTHS(X_, L, _ar, 1) X_(CLFX_pr, LFX_pr, 2)

#define KORVEX_COND_TRANSFERS(X_) \
    KORVEX_COND_WIDTHS(X_, T, Ppr, 2) KORVEX_COND_WIDTHS(X_, T, Dpr, 2) KORVEX_COND_WIDTHS(X_, T, Ipr, 2) \
    KORVEX_COND_WIDTHS(X_, T, Lpr, 2) KORVEX_COND_WIDTHS(X_, T, _mr, 3) KORVEX_COND_WIDTHS(X_, T, _ar, 1) \
    KORVEX_COND_WIDTHS(X_, T, Expr, 1) KORVEX_COND_WIDTHS(X_, T, Axpr, 1) KORVEX_COND_WIDTHS(X_, T, Mxpr, 1) \
    KORVEX_COND_WIDTHS(X_, T, Dxpr, 1) KORVEX_COND_WIDTHS(X_, T, Ixpr, 1) KORVEX_COND_WIDTHS(X_, T, Lxpr, 1)

// The indirect loads; CLBDxpr and CLWDxpr are of their own (see the .cpp).
#define KORVEX_COND_IND_LOADS(X_) \
    KORVEX_COND_WIDTHS(X_, L, Expr, 1) KORVEX_COND_WIDTHS(X_, L, Axpr, 1) KORVEX_COND_WIDTHS(X_, L, Mxpr, 1) \
    X_(CLDDxpr, LDDxpr, 1) X_(CLODxpr, LODxpr, 1) KORVEX_COND_WIDTHS(X_, L, Ixpr, 1) \
    KORVEX_COND_WIDTHS(X_, L, Lxpr, 1)

#define KORVEX_DECLARE_COND(cname, uname, cells) void cname();
KORVEX_COND_LOADS(KORVEX_DECLARE_COND)
KORVEX_COND_TRANSFERS(KORVEX_DECLARE_COND)
KORVEX_COND_IND_LOADS(KORVEX_DECLARE_COND)
void CLBDxpr();
void CLWDxpr();
void CLNOP_pr();

namespace korvex::cpu {
std::span<const TProcEntry> CondLoadProcTable();
}
