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
    Cpu.CC1 = r != 0;
    Cpu.CC0 = 0;
    Cpu.OV = 0;
    Cpu.IP += Konst ? 2 : 1;
}

// ---- integer arithmetic -------------------------------------------------------------

enum class IOp { Add, Sub, Mul, Div, Mod };

// INT and DINT: T is the signed type of the width. CC1 CC0 follow the sign of the stored
// (wrapped) sum or difference, and of the true product and quotient.
template <IOp O, class T>
void IntArith() {
    using U = std::make_unsigned_t<T>;
    constexpr int64_t kMin = std::numeric_limits<T>::min(), kMax = std::numeric_limits<T>::max();
    const T a = AccuAs<T>(Cpu.Accu2), b = AccuAs<T>(Cpu.Accu1);
    const int64_t wa = a, wb = b;
    Cpu.IP += 1;
    if constexpr (O == IOp::Div || O == IOp::Mod) {
        if (b == 0) {
            // Reported through the status bits; the CPU goes on with 0.
            SetLoDWord(Cpu.Accu1, 0);
            SetUnordered();
            return;
        }
        const int64_t q = wa / wb, rem = wa % wb;
        if constexpr (O == IOp::Mod) {
            SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(rem));
            SetCcOfSign(rem);
            SetOverflow(false);
        } else {
            // -32768 / -1 and -2147483648 / -1: the quotient wraps and overflows.
            if constexpr (sizeof(T) == 2)
                // Quotient in bits 0..15, remainder in bits 16..31.
                SetLoDWord(Cpu.Accu1, (static_cast<uint32_t>(static_cast<uint16_t>(rem)) << 16) |
                                          static_cast<uint16_t>(q));
            else
                SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(static_cast<uint64_t>(q)));
            SetCcOfSign(q);
            SetOverflow(q > kMax);
        }
        return;
    } else {
        int64_t r;
        if constexpr (O == IOp::Add) r = wa + wb;
        else if constexpr (O == IOp::Sub) r = wa - wb;
        else r = wa * wb;
        const bool overflow = r < kMin || r > kMax;
        if constexpr (O == IOp::Mul) {
            // *I keeps the whole 32-bit product; *D wraps. The sign is the product's.
            if constexpr (sizeof(T) == 2) SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(r));
            else SetAccuAs<T>(Cpu.Accu1, static_cast<T>(static_cast<U>(r)));
            SetCcOfSign(r);
        } else {
            const T res = static_cast<T>(static_cast<U>(r));
            SetAccuAs<T>(Cpu.Accu1, res);
            SetCcOfSign(res);
        }
        SetOverflow(overflow);
    }
}

// ---- REAL and LREAL arithmetic ------------------------------------------------------
// Computed in extended precision and rounded to nearest on storing; every result,
// infinities and NaNs included, goes to ACCU1 and shows in the status bits.

template <TRealOp O, class T>
void RealArith() {
    const T a = AccuAs<T>(Cpu.Accu2), b = AccuAs<T>(Cpu.Accu1);
    T res;
    if (O == TRealOp::Div && b == 0 && std::isfinite(a)) {
        // Division by zero: infinity with the dividend's sign; 0 / 0 the all-ones NaN.
        res = a == 0 ? AllOnesNaN<T>()
                     : (a > 0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity());
    } else {
        res = static_cast<T>(RealOp<O>(a, b));
    }
    SetAccuAs<T>(Cpu.Accu1, res);
    SetRealStatus(res);
    Cpu.IP += 1;
}

// ---- math functions -----------------------------------------------------------------

enum class Fn { Sqrt, Sqr, Ln, Log, Exp, Sin, Asin, Cos, Acos, Tan, Atan };

// Each on ACCU1 in extended precision; an operand outside the function's domain gives a
// NaN, a pole an infinity, both shown in the status bits like any other result.
template <Fn F, class T>
void MathFn() {
    T x = AccuAs<T>(Cpu.Accu1);
    if constexpr (F == Fn::Sin || F == Fn::Cos) {
        // The all-ones NaN of a division 0 / 0 becomes the positive NaN first.
        using U = std::conditional_t<std::is_same_v<T, float>, uint32_t, uint64_t>;
        if (std::bit_cast<U>(x) == ~U{0}) x = std::bit_cast<T>(static_cast<U>(~U{0} >> 1));
    }
    const long double v = x;
    long double r = v;
    if (!std::isnan(v)) {
        switch (F) {
        case Fn::Sqrt: r = std::sqrt(v); break;
        case Fn::Sqr: r = v * v; break;
        case Fn::Ln: r = std::log(v); break;
        case Fn::Log: r = std::log(v) / std::log(10.0L); break;
        case Fn::Exp: r = std::exp(v); break;
        case Fn::Sin: r = std::sin(v); break;
        case Fn::Cos: r = std::cos(v); break;
        case Fn::Tan: r = std::sin(v) / std::cos(v); break;
        case Fn::Asin: r = std::asin(v); break;
        case Fn::Acos: r = std::acos(v); break;
        case Fn::Atan: r = std::atan(v); break;
        }
    }
    const T res = static_cast<T>(r);
    SetAccuAs<T>(Cpu.Accu1, res);
    SetRealStatus(res);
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
