// Word logic, arithmetic and math functions, generated from the tables of S7ProcsArith.h.

#include "plc/cpu/S7ProcsArith.h"

#include <cmath>
#include <limits>

#include "plc/cpu/S7AccuOps.h"
#include "plc/cpu/S7ArithBodies.h"

using namespace korvex::cpu;

namespace {

// ---- word logic ---------------------------------------------------------------------

template <LOp O, unsigned Bits, bool Konst>
void WordLogicProc() {
    WordLogic<O, Bits>(Cpu.Accu1, Konst ? CellU32(1) : LoDWord(Cpu.Accu2));
    Cpu.IP += Konst ? 2 : 1;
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
    void name() { WordLogicProc<LOp::op, bits, konst>(); }
#define KORVEX_DEFINE_INT_ARITH(name, op, type) \
    void name() { IntArith<IOp::op, type>(Cpu.Accu1, Cpu.Accu2); Cpu.IP += 1; }
#define KORVEX_DEFINE_REAL_ARITH(name, op, type) \
    void name() { RealArith<TRealOp::op, type>(Cpu.Accu1, Cpu.Accu2); Cpu.IP += 1; }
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
