// Expression-stack procedures, generated from the tables of S7ProcsExprStack.h.

#include "plc/cpu/S7ProcsExprStack.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "plc/cpu/S7AccuOps.h"
#include "plc/cpu/S7CpuU.h"

using namespace korvex::cpu;

namespace {

// ---- Boolean stack ------------------------------------------------------------------

enum class VOp { Push, Pop, Drop, Or, Xor, And, Lt, Gt, Le, Ge, Eq, Ne, Max, Min };

// Here p is the popped left operand and r the RLO, and the comparisons are bit logic on 0 and 1
// with false below true. Lt gives 1 just for p = 0 and r = 1; Ge gives 0 for that same pair. Drop
// pops too, but leaves the RLO as it was.
template <VOp O>
void VStack() {
    const uint8_t r = Cpu.RLO;
    if constexpr (O == VOp::Push) {
        // A refused push returns before the step at the end.
        if (!PushNesting(r)) return;  // reported
    } else if constexpr (O == VOp::Max) {
        // Max and Min rewrite the top entry in place and keep the RLO, so operands can be folded
        // in one after the other before the result is popped.
        SetNestingTop(NestingTop() | r);
    } else if constexpr (O == VOp::Min) {
        SetNestingTop(NestingTop() & r);
    } else {
        // Cut to bit 0, because p ^ 1 and p == r below need a plain 0 or 1.
        const uint8_t p = PopNesting() & 1;
        if constexpr (O == VOp::Pop) Cpu.RLO = p;
        else if constexpr (O == VOp::Or) Cpu.RLO = p | r;
        else if constexpr (O == VOp::Xor) Cpu.RLO = p ^ r;
        else if constexpr (O == VOp::And) Cpu.RLO = p & r;
        else if constexpr (O == VOp::Lt) Cpu.RLO = (p ^ 1) & r;
        else if constexpr (O == VOp::Gt) Cpu.RLO = p & (r ^ 1);
        else if constexpr (O == VOp::Le) Cpu.RLO = (p ^ 1) | r;
        else if constexpr (O == VOp::Ge) Cpu.RLO = p | (r ^ 1);
        else if constexpr (O == VOp::Eq) Cpu.RLO = p == r;
        else if constexpr (O == VOp::Ne) Cpu.RLO = p != r;
    }
    Cpu.IP += 1;
}

// ---- value stack moves and bit logic ------------------------------------------------

enum class AOp { Push, PopA1, PopA2, Drop1, Drop2, TopA1, TopA2, Or, Xor, And };

// The moves and the bit logic work on 32-bit values through the low double word of the
// accumulator. The Top forms read without popping, so the value can be used again.
template <AOp O>
void AcStack() {
    if constexpr (O == AOp::Push) {
        if (!PushAccu1()) return;  // reported
    } else if constexpr (O == AOp::PopA1) SetLoDWord(Cpu.Accu1, PopValue());
    else if constexpr (O == AOp::PopA2) SetLoDWord(Cpu.Accu2, PopValue());
    else if constexpr (O == AOp::Drop1) DropValue();
    else if constexpr (O == AOp::Drop2) DropTwoValues();
    else if constexpr (O == AOp::TopA1) SetLoDWord(Cpu.Accu1, TopValue());
    else if constexpr (O == AOp::TopA2) SetLoDWord(Cpu.Accu2, TopValue());
    else if constexpr (O == AOp::Or) SetLoDWord(Cpu.Accu1, PopValue() | LoDWord(Cpu.Accu1));
    else if constexpr (O == AOp::Xor) SetLoDWord(Cpu.Accu1, PopValue() ^ LoDWord(Cpu.Accu1));
    else SetLoDWord(Cpu.Accu1, PopValue() & LoDWord(Cpu.Accu1));
    Cpu.IP += 1;
}

// ---- arithmetic ---------------------------------------------------------------------

enum class XOp { Add, Sub, Mul, Div, Mod };

// T's value from a 32-bit stack value.
template <class T>
inline T ValueAs(uint32_t v) { return AccuAs<T>(v); }

// 8- and 16-bit types wrap to their width; DINT and UDINT report a result outside their
// range, every type a division by 0.
template <class T, XOp O>
T IntOp(T p, T a) {
    // Both tests must come before the division: C++ leaves a zero divisor undefined, and also the
    // minimum divided by -1, for % as well as for /. The code below relies on the Raise calls not
    // returning.
    if constexpr (O == XOp::Div || O == XOp::Mod) {
        if (a == 0) RaiseIntDivByZero();
        if constexpr (std::is_signed_v<T> && sizeof(T) == 4) {
            if (p == std::numeric_limits<T>::min() && a == -1) RaiseIntOverflow();
        }
        // The short types are promoted: SINT -128 / -1 wraps to -128 on the cut.
        return static_cast<T>(O == XOp::Div ? p / a : p % a);
    } else if constexpr (sizeof(T) == 4) {
        // The builtins tell whether the exact result fits T, for signed and unsigned alike: UDINT
        // 3 - 5 is reported instead of becoming 4294967294.
        T r;
        bool overflow;
        if constexpr (O == XOp::Add) overflow = __builtin_add_overflow(p, a, &r);
        else if constexpr (O == XOp::Sub) overflow = __builtin_sub_overflow(p, a, &r);
        else overflow = __builtin_mul_overflow(p, a, &r);
        if (overflow) RaiseIntOverflow();
        return r;
    } else {
        // Computed in 64 bits, since UINT 65535 * 65535 would overflow the promoted int. The cut
        // goes through the unsigned type: SINT 100 + 100 = 200 comes out as -56.
        const int64_t x = p, y = a;
        const int64_t r = O == XOp::Add ? x + y : O == XOp::Sub ? x - y : x * y;
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(r));
    }
}

// REAL: the checks of the REAL arithmetic; here a division by zero is a fault too.
template <XOp O>
float RealOp(float p, float a) {
    // Whatever is not Add, Sub or Mul becomes Div; the table has no Mod row for REAL.
    constexpr TRealOp kOp = O == XOp::Add ? TRealOp::Add
                            : O == XOp::Sub ? TRealOp::Sub
                            : O == XOp::Mul ? TRealOp::Mul : TRealOp::Div;
    // Just a finite nonzero dividend counts as a division by zero; 0/0 and infinity/0 go on to
    // RealResult.
    if (kOp == TRealOp::Div && a == 0 && std::isfinite(p) && p != 0) RaiseFloatZeroDivide();
    // Kept in long double so that an overflow shows when it is narrowed: 3e38 + 3e38 is finite in
    // r but infinite in res.
    const long double r = RealResult<kOp>(p, a);
    const float res = static_cast<float>(r);
    if (StoreOverflows(r, res)) RaiseFloatOverflow();
    return res;
}

// The operand is already popped when an operation raises, while ACCU1 and the position are still
// as they were.
template <class T, XOp O>
void PopArith() {
    const T p = ValueAs<T>(PopValue());
    const T a = AccuAs<T>(Cpu.Accu1);
    if constexpr (std::is_same_v<T, float>) SetAccuAs<float>(Cpu.Accu1, RealOp<O>(p, a));
    else SetAccuAs<T>(Cpu.Accu1, IntOp<T, O>(p, a));
    Cpu.IP += 1;
}

// ---- shifts and rotations -----------------------------------------------------------

enum class SOp { Shl, Shr, Rol, Ror };

// The roles are swapped against the arithmetic: the popped value is the count, and ACCU1 holds the
// value to be shifted.
template <class T, SOp O>
void PopShift() {
    constexpr unsigned kBits = sizeof(T) * 8;
    const uint32_t count = PopValue();
    const uint32_t v = AccuAs<T>(Cpu.Accu1);
    uint32_t r;
    if constexpr (O == SOp::Shl || O == SOp::Shr) {
        // Shift counts are taken modulo 32 for the narrow types too. A WORD shifted by 16 becomes
        // 0, but by 33 it moves one place. BYTE 16#81 shifted left by 1 is 16#102, cut to 16#02 at
        // the end.
        const unsigned n = count % 32;
        r = O == SOp::Shl ? v << n : v >> n;
    } else {
        // Rotations reduce the count by the width of T: a BYTE rotated by 9 moves one place, so
        // 16#81 rotated left becomes 16#03.
        const int n = static_cast<int>(count % kBits);
        r = O == SOp::Rol ? std::rotl(static_cast<T>(v), n) : std::rotr(static_cast<T>(v), n);
        // ACCU2 receives the count as popped, before the reduction; the shifts leave ACCU2 alone.
        SetLoDWord(Cpu.Accu2, count);
    }
    SetAccuAs<T>(Cpu.Accu1, static_cast<T>(r));
    Cpu.IP += 1;
}

// ---- powers -------------------------------------------------------------------------

// The popped base to the power ACCU1 (1 for an exponent of 0 or below) by repeated
// 32-bit multiplication; a product outside 32 bits is the host's overflow.
template <class T>
void PopPower() {
    const T base = ValueAs<T>(PopValue());
    // The exponent is read as 32 bits signed, whatever the type of the base.
    const int32_t e = static_cast<int32_t>(LoDWord(Cpu.Accu1));
    if constexpr (std::is_same_v<T, float>) {
        float res = 1.0f;
        if (e > 0) {
            if (IsSignalingNaN(base)) RaiseFloatInvalid();
            const long double r = std::pow(static_cast<long double>(base), e);
            res = static_cast<float>(r);
            // An infinite base may give an infinite result; just a finite one that grows out of
            // REAL is an overflow.
            if (std::isinf(res) && std::isfinite(base)) RaiseFloatOverflow();
        }
        SetAccuAs<float>(Cpu.Accu1, res);
    } else {
        // 64 bits hold each product: r is within 32 bits before a step and so is b, so the check
        // after the multiplication sees the exact value. DINT -2 to the power 31 passes as
        // -2147483648, while 2 to the power 31 is reported.
        int64_t r = 1;
        const int64_t b = base;
        if (e > 0) {
            // 0, 1 and -1 never leave the range, so the loop would run e times, up to two billion
            // steps.
            if (b == 0 || b == 1) r = b;
            else if (b == -1) r = (e & 1) ? -1 : 1;
            else {
                // |b| >= 2 leaves the 32-bit range within 32 steps.
                for (int32_t i = 0; i < e; ++i) {
                    r *= b;
                    if (r < INT32_MIN || r > INT32_MAX) RaiseIntOverflow();
                }
            }
        }
        // The result is not cut to the type of the base: SINT 100 to the power 2 leaves 10000.
        SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(static_cast<int32_t>(r)));
    }
    Cpu.IP += 1;
}

// The sum goes through IntOp, so SINT 127 + 1 wraps to -128, while DINT reports an overflow.
template <class T>
void IncBySecond() {
    SetAccuAs<T>(Cpu.Accu1, IntOp<T, XOp::Add>(AccuAs<T>(Cpu.Accu1), ValueAs<T>(SecondValue())));
    Cpu.IP += 1;
}

// ---- maximum, minimum, NOT ----------------------------------------------------------

template <class T, bool Max>
void StackMaxMin() {
    // The result stays on the value stack and ACCU1 keeps its operand, so further operands can
    // follow: for a maximum, top 3 and ACCU1 7 leave 7 on top.
    const T t = ValueAs<T>(TopValue()), a = AccuAs<T>(Cpu.Accu1);
    if constexpr (std::is_same_v<T, float>) {
        // Comparisons with NaN are false, so without this test the old top would pass as the
        // result.
        if (std::isnan(t) || std::isnan(a)) RaiseFloatInvalid();
    }
    if (Max ? t < a : a < t) SetTopValue(LoDWord(Cpu.Accu1));
    Cpu.IP += 1;
}

// ~ works on the promoted int, hence the cut back to T: BYTE 16#0F gives 16#F0.
template <class T>
void NotPart() {
    SetAccuAs<T>(Cpu.Accu1, static_cast<T>(~AccuAs<T>(Cpu.Accu1)));
    Cpu.IP += 1;
}

// ---- range checks -------------------------------------------------------------------

// The report reads the bound from the current cell, so the position stands on it then.
template <class T, int Type>
void CheckRange() {
    // Value and bounds are compared as T, so the sign counts for the signed types. Both bounds
    // belong to the range.
    const T a = AccuAs<T>(Cpu.Accu1);
    const T lo = AccuAs<T>(CellU32(1)), hi = AccuAs<T>(CellU32(2));
    if (a < lo) {
        Cpu.IP += 1;
        ReportRangeLow(Type);
        return;
    }
    if (a > hi) {
        Cpu.IP += 2;
        ReportRangeHigh(Type);
        return;
    }
    Cpu.IP += 3;
}

}  // namespace

// Each macro turns a row of the header's tables into a procedure. The same rows give the
// declarations and the name table, so a new row needs no further edit here.
#define KORVEX_DEFINE_VSTACK(name, op) \
    void name() { VStack<VOp::op>(); }
#define KORVEX_DEFINE_ACSTACK(name, op) \
    void name() { AcStack<AOp::op>(); }
#define KORVEX_DEFINE_POPARITH(name, type, op) \
    void name() { PopArith<type, XOp::op>(); }
#define KORVEX_DEFINE_POPSHIFT(name, type, op) \
    void name() { PopShift<type, SOp::op>(); }
#define KORVEX_DEFINE_POWER(name, type) \
    void name() { PopPower<type>(); }
#define KORVEX_DEFINE_INC_SECOND(name, type) \
    void name() { IncBySecond<type>(); }
#define KORVEX_DEFINE_MAXMIN(name, type, isMax) \
    void name() { StackMaxMin<type, isMax>(); }
#define KORVEX_DEFINE_NOT(name, type) \
    void name() { NotPart<type>(); }
#define KORVEX_DEFINE_RANGE(name, type, code) \
    void name() { CheckRange<type, code>(); }

// Expanded outside the unnamed namespace, because the header declares these procedures for other
// units.
KORVEX_VSTACK_PROCS(KORVEX_DEFINE_VSTACK)
KORVEX_ACSTACK_PROCS(KORVEX_DEFINE_ACSTACK)
KORVEX_POPAC_ARITH_PROCS(KORVEX_DEFINE_POPARITH)
KORVEX_POPAC_SHIFT_PROCS(KORVEX_DEFINE_POPSHIFT)
KORVEX_POWER_PROCS(KORVEX_DEFINE_POWER)
KORVEX_INC_SECOND_PROCS(KORVEX_DEFINE_INC_SECOND)
KORVEX_STACK_MAXMIN_PROCS(KORVEX_DEFINE_MAXMIN)
KORVEX_NOT_PROCS(KORVEX_DEFINE_NOT)
KORVEX_RANGE_PROCS(KORVEX_DEFINE_RANGE)

// MUX: n (ACCU1, 32 bits) selects distance n of the list after the k cell; the jump is
// taken from the k cell.
void MUX_pr() {
    // k is the highest selectable index, not the number of entries.
    const int64_t k = Cell(1).i;
    const int32_t n = static_cast<int32_t>(LoDWord(Cpu.Accu1));
    if (n < 0) {
        ReportRuntimeError("Auswahl-Parameter von MUX ist negativ: " + std::to_string(n), 0, false);
        return;
    }
    if (n > k) {
        ReportRuntimeError("Auswahl-Parameter von MUX ist zu groß: " + std::to_string(n), 0, false);
        return;
    }
    // Example: with MUX at cell 100, k = 2 and n = 1, the k cell is 101 and the distance is read
    // from cell 103; a distance of 7 leads to cell 108.
    const int32_t kCell = Cpu.IP + 1;
    Cpu.IP = kCell + static_cast<int32_t>(S7Code[kCell + 1 + n].i);
}

namespace {
#define KORVEX_ES_ENTRY2(name, a) {#name, &name, 1, TProcRole::Plain},
#define KORVEX_ES_ENTRY3(name, a, b) {#name, &name, 1, TProcRole::Plain},
// The range checks take 3 cells, as their two bounds follow the procedure cell; this must agree
// with the step in CheckRange.
#define KORVEX_ES_RANGE_ENTRY(name, a, b) {#name, &name, 3, TProcRole::Plain},
const TProcEntry kExprStackProcs[] = {
    KORVEX_VSTACK_PROCS(KORVEX_ES_ENTRY2)
    KORVEX_ACSTACK_PROCS(KORVEX_ES_ENTRY2)
    KORVEX_POPAC_ARITH_PROCS(KORVEX_ES_ENTRY3)
    KORVEX_POPAC_SHIFT_PROCS(KORVEX_ES_ENTRY3)
    KORVEX_POWER_PROCS(KORVEX_ES_ENTRY2)
    KORVEX_INC_SECOND_PROCS(KORVEX_ES_ENTRY2)
    KORVEX_STACK_MAXMIN_PROCS(KORVEX_ES_ENTRY3)
    KORVEX_NOT_PROCS(KORVEX_ES_ENTRY2)
    KORVEX_RANGE_PROCS(KORVEX_ES_RANGE_ENTRY)
    // Its list of k + 1 distances follows the k cell.
    {"MUX_pr", &MUX_pr, 2, TProcRole::Plain},
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::ExprStackProcTable() { return kExprStackProcs; }
