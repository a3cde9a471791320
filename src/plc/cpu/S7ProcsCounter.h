#pragma once
// Counter procedures: count up (ZV), count down (ZR), set to a BCD preset (S), reset (R),
// the checks of a counter (count > 0), the loads of the count (L Z as a number, LC Z as
// BCD) and the watch value of a counter line. The counts react to the rising edge of the
// RLO, kept per operation in the counter record.
//
// Forms and their cells after the procedure cell:
//   zr  host address of the counter record
//   zi  displacement of a WORD in the instance DB holding the counter number
//   zf  displacement of a WORD in the local data holding the counter number
//   zx  none: the number in the indirect number register (signed)

#include <cstdint>
#include <span>

#include "plc/cpu/S7CpuU.h"

#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsBit.h"

#define KORVEX_COUNTER_FORMS(X_) X_(zr) X_(zi) X_(zf) X_(zx)
#define KORVEX_COUNTER_NEG_FORMS(X_) X_(zr) X_(zi) X_(zf)
#define KORVEX_COUNTER_OPS(X_, f_) \
    X_(ZV__, ZV, f_) X_(ZR__, ZR, f_) X_(S___, S, f_) X_(R___, R, f_) X_(LZ__, LZ, f_) X_(LCZ_, LCZ, f_) \
    X_(Ze__, Ze, f_)

#define KORVEX_DECLARE_COUNTER_OP(name, op, f_) void name##f_();
#define KORVEX_DECLARE_COUNTER_ROW(f_) \
    KORVEX_CHECK_OPS(KORVEX_DECLARE_COUNTER_OP, f_) KORVEX_COUNTER_OPS(KORVEX_DECLARE_COUNTER_OP, f_)
#define KORVEX_DECLARE_COUNTER_NEG(f_) void eN__##f_();

KORVEX_COUNTER_FORMS(KORVEX_DECLARE_COUNTER_ROW)
KORVEX_COUNTER_NEG_FORMS(KORVEX_DECLARE_COUNTER_NEG)

namespace korvex::cpu {
std::span<const TProcEntry> CounterProcTable();

// What ZV, ZR, S and R of the direct form (zr) do to their record at the RLO, for the fused
// sequences that run them in place (the first check follows, which the caller sets); w is
// ACCU1's low word, the preset of S.
enum class TCounterOp : uint8_t { ZV, ZR, S, R };
void CounterOpOf(TCounterRec& z, TCounterOp op, uint8_t rlo, uint16_t w);
// S with this preset raises no BCD error.
inline bool CounterSetCannotFail(uint16_t w) {
    for (int i = 0; i < 4; ++i)
        if (((w >> (4 * i)) & 0xF) > 9) return false;
    return true;
}
}
