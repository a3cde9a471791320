#pragma once
// Timer procedures: the checks of a timer, the starts SE (on-delay), SA (off-delay),
// SI (pulse), SV (extended pulse), SS (retentive on-delay), the reset R, the loads of the
// time value (L T as a number, LC T as S5TIME) and the watch value of a timer line.
// Timers run on the simulation's virtual millisecond clock and are brought up to date
// only when a procedure reads them.
//
// Forms and their cells after the procedure cell:
//   tr  host address of the timer record
//   ti  displacement of a WORD in the instance DB holding the timer number
//   tf  displacement of a WORD in the local data holding the timer number
//   tx  none: the number in the indirect number register (signed)
// The loads and the watch value use "pr" for tr and "xpr" for tx ("LT_pr", "LCTxpr").

#include <cstdint>
#include <span>

#include "core/MakroExceptionBase.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsBit.h"

// A BCD digit above 9 in a time value or a counter preset.
class EBCDError : korvex::TNotedAs<EBCDError>, public EMakroException {
public:
    EBCDError();
};

namespace korvex::cpu {
// The number of `digits` BCD digits in the low bits of v; EBCDError on a digit above 9.
int32_t CheckedBcd(uint32_t v, int digits);
// Brings a timer up to date at virtual time `now`: remaining time, running flag and Q.
void UpdateTimer(TTimerRec& t, int32_t now);

// What the statements of the direct form (tr) do to their record, for the fused sequences
// that run them in place; the procedures do the same.
enum class TTimerStart : uint8_t { SE, SA, SI, SV, SS };
// The timer brought up to date at the virtual time; its Q.
uint8_t TimerQNow(TTimerRec& t);
// A start with this S5TIME word (ACCU1's low word) raises no BCD error.
inline bool TimerStartCannotFail(uint16_t w) {
    return (w & 0xF) <= 9 && ((w >> 4) & 0xF) <= 9 && ((w >> 8) & 0xF) <= 9;
}
// The start at the RLO (the first check follows, which the caller sets).
void TimerStartOf(TTimerRec& t, TTimerStart start, uint8_t rlo, uint16_t w);
// R with RLO 1.
void TimerResetOf(TTimerRec& t);
}  // namespace korvex::cpu

// X_(form, suffix of the loads and the watch value).
#define KORVEX_TIMER_FORMS(X_) X_(tr, pr) X_(ti, ti) X_(tf, tf) X_(tx, xpr)
// Forms with a negated first check (not listed by the dump).
#define KORVEX_TIMER_NEG_FORMS(X_) X_(tr) X_(ti) X_(tf)
#define KORVEX_TIMER_STARTS(X_, f_) X_(SE__, SE, f_) X_(SA__, SA, f_) X_(SI__, SI, f_) X_(SV__, SV, f_) X_(SS__, SS, f_)

#define KORVEX_DECLARE_TIMER_OP(name, op, f_) void name##f_();
#define KORVEX_DECLARE_TIMER_ROW(f_, l_) \
    KORVEX_CHECK_OPS(KORVEX_DECLARE_TIMER_OP, f_) KORVEX_TIMER_STARTS(KORVEX_DECLARE_TIMER_OP, f_) \
    void R___##f_(); void LT_##l_(); void LCT##l_(); void Te_##l_();
#define KORVEX_DECLARE_TIMER_NEG(f_) void eN__##f_();

KORVEX_TIMER_FORMS(KORVEX_DECLARE_TIMER_ROW)
KORVEX_TIMER_NEG_FORMS(KORVEX_DECLARE_TIMER_NEG)

namespace korvex::cpu {
std::span<const TProcEntry> TimerProcTable();
}
