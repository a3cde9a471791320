// Word logic, arithmetic and math functions, generated from the tables of S7ProcsArith.h.

#include "plc/cpu/S7ProcsArith.h"

#include <cmath>
#include <limits>

#include "plc/cpu/S7AccuOps.h"

using namespace korvex::cpu;

namespace {

// ---- word logic ---------------------------------------------------------------------

enum class LOp { And, Or, Xor };

template <LOp O, unsigned Bits, bool Konst>
void WordLogic() {
    const uint32_t mask = Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t a = LoDWord(Cpu.Accu1) & mask;
    const uint32_t b = (Konst ? CellU32(1) : LoDWord(Cpu.Accu2)) & mask;
    uint32_t r;
    if constexpr (O == LOp::And) r = a & b;
    else if constexpr (O == LOp::Or) r = a | b;
    else r = a ^ b;
    if constexpr (Bits == 16) SetLoWord(Cpu.Accu1, static_cast<uint16_t>(r));
    else SetLoDWord(Cpu.Accu1, r);
    Cpu.ConditionWord = CcOf(r, Bits, false, false);
    Cpu.IP += Konst ? 2 : 1;
}

// ---- integer arithmetic -------------------------------------------------------------

enum class IOp { Add, Sub, Mul, Div, Mod };

// INT and DINT: T is the signed type of the width; the flags are those of the operation.
template <IOp O, class T>
void IntArith() {
    using U = std::make_unsigned_t<T>;
    constexpr unsigned kBits = sizeof(T) * 8;
    const T a = AccuAs<T>(Cpu.Accu2), b = AccuAs<T>(Cpu.Accu1);
    const int64_t wa = a, wb = b;
    if constexpr (O == IOp::Div || O == IOp::Mod) {
        if (b == 0) {
            if constexpr (O == IOp::Mod) RaiseIntDivByZero();
            SetLoDWord(Cpu.Accu1, 0);  // the condition word stays
            Cpu.IP += 1;
            return;
        }
        // -32768 / -1 fits the 32-bit division of /I; on 32 bits it is the host's overflow.
        if (sizeof(T) == 4 && a == std::numeric_limits<T>::min() && b == -1) RaiseIntOverflow();
        const int64_t q = wa / wb, rem = wa % wb;
        if constexpr (O == IOp::Mod) {
            SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(rem));
            Cpu.ConditionWord = CcOf(static_cast<uint32_t>(rem), 32, false, false);
        } else if constexpr (sizeof(T) == 2) {
            // Quotient in bits 0..15, remainder in bits 16..31.
            SetLoDWord(Cpu.Accu1, (static_cast<uint32_t>(static_cast<uint16_t>(rem)) << 16) |
                                      static_cast<uint16_t>(q));
            Cpu.ConditionWord = CcOf(static_cast<uint32_t>(q), 16, false, false);
        } else {
            SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(q));
            Cpu.ConditionWord = CcOf(static_cast<uint32_t>(q), 32, false, false);
        }
        Cpu.IP += 1;
        return;
    } else {
        int64_t r;
        bool carry;
        if constexpr (O == IOp::Add) {
            r = wa + wb;
            carry = static_cast<uint64_t>(static_cast<U>(a)) + static_cast<U>(b) > std::numeric_limits<U>::max();
        } else if constexpr (O == IOp::Sub) {
            r = wa - wb;
            carry = static_cast<U>(a) < static_cast<U>(b);
        } else {
            r = wa * wb;
            carry = r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max();
        }
        const bool overflow = r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max();
        const T res = static_cast<T>(static_cast<U>(r));
        SetAccuAs<T>(Cpu.Accu1, res);
        Cpu.ConditionWord = CcOf(static_cast<uint32_t>(static_cast<U>(res)), kBits, overflow, carry);
        Cpu.IP += 1;
    }
}

// ---- REAL and LREAL arithmetic ------------------------------------------------------
// Computed in extended precision and rounded to nearest on storing. The condition word
// they store reads 0 (zero, sign and overflow as for a positive result), as the flags
// the original copied were not set by the floating-point work.

template <TRealOp O, class T>
void RealArith() {
    const T a = AccuAs<T>(Cpu.Accu2), b = AccuAs<T>(Cpu.Accu1);
    if constexpr (O == TRealOp::Div) {
        if (b == 0 && std::isfinite(a)) {
            // Division by zero: infinity with the dividend's sign; 0 / 0 the all-ones NaN.
            const T res = a == 0 ? AllOnesNaN<T>()
                                 : (a > 0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity());
            SetAccuAs<T>(Cpu.Accu1, res);
            Cpu.IP += 1;
            return;
        }
    }
    const long double r = RealResult<O>(a, b);
    const T res = static_cast<T>(r);
    if (StoreOverflows(r, res)) {
        if constexpr (O != TRealOp::Mul) RaiseFloatOverflow();
        // *R: ACCU1 keeps its value, only the overflow bit is set.
        Cpu.ConditionWord |= kCcOverflow;
        Cpu.IP += 1;
        return;
    }
    SetAccuAs<T>(Cpu.Accu1, res);
    Cpu.ConditionWord = 0;
    Cpu.IP += 1;
}

// ---- math functions -----------------------------------------------------------------

enum class Fn { Sqrt, Sqr, Ln, Log, Exp, Sin, Asin, Cos, Acos, Tan, Atan };

// SQRT, SQR, LN and LOG report every fault and store the condition word; the others
// swallow an invalid operation (ACCU1 keeps its operand) and leave the condition word.
constexpr bool ReportsAll(Fn f) { return f == Fn::Sqrt || f == Fn::Sqr || f == Fn::Ln || f == Fn::Log; }

template <Fn F, class T>
void MathFn() {
    T x = AccuAs<T>(Cpu.Accu1);
    if constexpr (F == Fn::Sin || F == Fn::Cos) {
        // The all-ones NaN of a division 0 / 0 becomes the positive NaN first.
        using U = std::conditional_t<std::is_same_v<T, float>, uint32_t, uint64_t>;
        if (std::bit_cast<U>(x) == ~U{0}) x = std::bit_cast<T>(static_cast<U>(~U{0} >> 1));
    }
    const long double v = x;
    bool invalid = IsSignalingNaN(x), zeroDivide = false;
    long double r = v;
    if (!std::isnan(v)) {
        switch (F) {
        case Fn::Sqrt: invalid = v < 0; if (!invalid) r = std::sqrt(v); break;
        case Fn::Sqr: r = v * v; break;
        case Fn::Ln:
        case Fn::Log:
            invalid = v < 0;
            zeroDivide = v == 0;
            if (!invalid && !zeroDivide) r = F == Fn::Ln ? std::log(v) : std::log(v) / std::log(10.0L);
            break;
        case Fn::Exp: r = std::exp(v); break;
        case Fn::Sin: invalid = std::isinf(v); if (!invalid) r = std::sin(v); break;
        case Fn::Cos: invalid = std::isinf(v); if (!invalid) r = std::cos(v); break;
        case Fn::Tan: invalid = std::isinf(v); if (!invalid) r = std::sin(v) / std::cos(v); break;
        case Fn::Asin: invalid = v < -1 || v > 1; if (!invalid) r = std::asin(v); break;
        case Fn::Acos: invalid = v < -1 || v > 1; if (!invalid) r = std::acos(v); break;
        case Fn::Atan: r = std::atan(v); break;
        }
    }
    if (invalid) {
        if constexpr (ReportsAll(F)) RaiseFloatInvalid();
        Cpu.IP += 1;
        return;
    }
    if (zeroDivide) RaiseFloatZeroDivide();
    const T res = static_cast<T>(r);
    if (std::isinf(res) && std::isfinite(v)) RaiseFloatOverflow();
    SetAccuAs<T>(Cpu.Accu1, res);
    if constexpr (ReportsAll(F)) Cpu.ConditionWord = 0;
    Cpu.IP += 1;
}

}  // namespace

// ---- the procedures -----------------------------------------------------------------

#define KORVEX_DEFINE_WORD_LOGIC(name, op, bits, konst) \
    void name() { WordLogic<LOp::op, bits, konst>(); }
#define KORVEX_DEFINE_INT_ARITH(name, op, type) \
    void name() { IntArith<IOp::op, type>(); }
#define KORVEX_DEFINE_REAL_ARITH(name, op, type) \
    void name() { RealArith<TRealOp::op, type>(); }
#define KORVEX_DEFINE_MATH(name, fn, type) \
    void name() { MathFn<Fn::fn, type>(); }

KORVEX_WORD_LOGIC_PROCS(KORVEX_DEFINE_WORD_LOGIC)
KORVEX_INT_ARITH_PROCS(KORVEX_DEFINE_INT_ARITH)
KORVEX_REAL_ARITH_PROCS(KORVEX_DEFINE_REAL_ARITH)
KORVEX_MATH_PROCS(KORVEX_DEFINE_MATH)

namespace {
#define KORVEX_ARITH_ENTRY4(name, op, bits, konst) {#name, &name, konst ? 2 : 1, TProcRole::Plain},
#define KORVEX_ARITH_ENTRY3(name, op, type) {#name, &name, 1, TProcRole::Plain},
const TProcEntry kArithProcs[] = {
    KORVEX_WORD_LOGIC_PROCS(KORVEX_ARITH_ENTRY4)
    KORVEX_INT_ARITH_PROCS(KORVEX_ARITH_ENTRY3)
    KORVEX_REAL_ARITH_PROCS(KORVEX_ARITH_ENTRY3)
    KORVEX_MATH_PROCS(KORVEX_ARITH_ENTRY3)
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::ArithProcTable() { return kArithProcs; }
