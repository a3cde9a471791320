#pragma once
// Shared by the accumulator procedure families (arithmetic, comparisons, shifts,
// conversions, jumps, expression stack): typed views of the accumulators, the result bits
// of an operation, and the host faults that the execution loop reports as runtime error
// 808. Faults are found by explicit tests; nothing relies on traps.

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/MakroExceptionBase.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7ProcSupport.h"

namespace korvex::cpu {

// A fault of the arithmetic that no procedure handles; its text is the fault's own.
class EHostFault : korvex::TNotedAs<EHostFault>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

[[noreturn]] inline void RaiseIntDivByZero() { throw EHostFault("Division by zero"); }
[[noreturn]] inline void RaiseIntOverflow() { throw EHostFault("Integer overflow"); }
[[noreturn]] inline void RaiseFloatInvalid() { throw EHostFault("Invalid floating point operation"); }
[[noreturn]] inline void RaiseFloatOverflow() { throw EHostFault("Floating point overflow"); }
[[noreturn]] inline void RaiseFloatZeroDivide() { throw EHostFault("Floating point division by zero"); }

// ---- accumulator parts ----------------------------------------------------------------
// Writes touch only the named part; the other bits of the 64-bit accumulator stay.

inline uint8_t LoByte(uint64_t a) { return static_cast<uint8_t>(a); }
inline uint16_t LoWord(uint64_t a) { return static_cast<uint16_t>(a); }
inline uint32_t LoDWord(uint64_t a) { return static_cast<uint32_t>(a); }
inline void SetLoByte(uint64_t& a, uint8_t v) { a = (a & ~uint64_t{0xFF}) | v; }
inline void SetLoWord(uint64_t& a, uint16_t v) { a = (a & ~uint64_t{0xFFFF}) | v; }
inline void SetLoDWord(uint64_t& a, uint32_t v) { a = (a & ~uint64_t{0xFFFFFFFF}) | v; }

// The value of type T in the low bits of an accumulator (integers, float, double).
template <class T>
inline T AccuAs(uint64_t a) {
    if constexpr (sizeof(T) == 1) return static_cast<T>(LoByte(a));
    else if constexpr (std::is_same_v<T, float>) return std::bit_cast<float>(LoDWord(a));
    else if constexpr (std::is_same_v<T, double>) return std::bit_cast<double>(a);
    else if constexpr (sizeof(T) == 2) return static_cast<T>(LoWord(a));
    else return static_cast<T>(LoDWord(a));
}

template <class T>
inline void SetAccuAs(uint64_t& a, T v) {
    if constexpr (sizeof(T) == 1) SetLoByte(a, static_cast<uint8_t>(v));
    else if constexpr (std::is_same_v<T, float>) SetLoDWord(a, std::bit_cast<uint32_t>(v));
    else if constexpr (std::is_same_v<T, double>) a = std::bit_cast<uint64_t>(v);
    else if constexpr (sizeof(T) == 2) SetLoWord(a, static_cast<uint16_t>(v));
    else SetLoDWord(a, static_cast<uint32_t>(v));
}

// ---- simple accumulator steps -------------------------------------------------------
// Shared by their procedures and the fused sequences; k is the statement's constant.

inline void IntToDInt(uint64_t& a1) { SetLoDWord(a1, static_cast<uint32_t>(static_cast<int32_t>(AccuAs<int16_t>(a1)))); }
inline void DIntToReal(uint64_t& a1) { SetAccuAs<float>(a1, static_cast<float>(AccuAs<int32_t>(a1))); }
inline void SwapAccus(uint64_t& a1, uint64_t& a2) {
    const uint32_t v = LoDWord(a1);
    SetLoDWord(a1, LoDWord(a2));
    SetLoDWord(a2, v);
}
inline void IncByte(uint64_t& a1, uint32_t k) { SetLoByte(a1, static_cast<uint8_t>(LoByte(a1) + static_cast<uint8_t>(k))); }
inline void DecByte(uint64_t& a1, uint32_t k) { SetLoByte(a1, static_cast<uint8_t>(LoByte(a1) - static_cast<uint8_t>(k))); }
// + constant: the whole cell is added, modulo 2^32, without an overflow report.
inline void AddConstant(uint64_t& a1, uint32_t k) { SetLoDWord(a1, LoDWord(a1) + k); }

// ---- result bits ----------------------------------------------------------------------
// CC1, CC0, OV and OS as an S7 CPU leaves them; see TS7CpuRegs.

// CC1 CC0 of a signed value: 0 0 zero, 0 1 negative, 1 0 positive.
template <class T>
inline void SetCcOfSign(T v) {
    Cpu.CC1 = v > 0;
    Cpu.CC0 = v < 0;
}

// OV of the operation; an overflow is stored in OS as well, which keeps it.
inline void SetOverflow(bool overflow) {
    Cpu.OV = overflow;
    Cpu.OS |= static_cast<uint8_t>(overflow);
}

// A result that is no number (a REAL NaN, a division by zero): CC1 CC0 1 1, OV and OS.
inline void SetUnordered() {
    Cpu.CC1 = 1;
    Cpu.CC0 = 1;
    SetOverflow(true);
}

// The bits of a REAL or LREAL result: its sign, and an overflow for infinities, NaNs and
// denormalised results (an underflow, which reads as zero).
template <class T>
inline void SetRealStatus(T r) {
    switch (std::fpclassify(r)) {
    case FP_NAN: SetUnordered(); return;
    case FP_INFINITE: SetCcOfSign(r); SetOverflow(true); return;
    case FP_SUBNORMAL: Cpu.CC1 = 0; Cpu.CC0 = 0; SetOverflow(true); return;
    default: SetCcOfSign(r); SetOverflow(false); return;
    }
}

// CC1 = the last bit shifted or rotated out, CC0 = OV = 0.
inline void SetShiftedOut(uint32_t bit) {
    Cpu.CC1 = static_cast<uint8_t>(bit & 1);
    Cpu.CC0 = 0;
    Cpu.OV = 0;
}

// ---- floating point -------------------------------------------------------------------

template <class T>
inline bool IsSignalingNaN(T x) {
    if (!std::isnan(x)) return false;
    if constexpr (std::is_same_v<T, float>) return (std::bit_cast<uint32_t>(x) & 0x00400000u) == 0;
    else return (std::bit_cast<uint64_t>(x) & 0x0008000000000000ull) == 0;
}

// The NaN with every bit 1 that a division 0 / 0 leaves.
template <class T>
inline T AllOnesNaN() {
    if constexpr (std::is_same_v<T, float>) return std::bit_cast<float>(0xFFFFFFFFu);
    else return std::bit_cast<double>(~uint64_t{0});
}

// An extended result stored to T: overflow when a finite result does not fit.
template <class T>
inline bool StoreOverflows(long double r, T stored) {
    return std::isinf(stored) && !std::isinf(r) && !std::isnan(r);
}

enum class TRealOp { Add, Sub, Mul, Div };

// a op b in extended precision, IEEE results throughout (NaN, infinities).
template <TRealOp O, class T>
inline long double RealOp(T a, T b) {
    const long double x = a, y = b;
    if constexpr (O == TRealOp::Add) return x + y;
    else if constexpr (O == TRealOp::Sub) return x - y;
    else if constexpr (O == TRealOp::Mul) return x * y;
    else return x / y;
}

// a op b rounded to T. For REAL operands that are numbers the double result rounds to
// the same REAL as the extended one (a double holds more than twice a REAL's digits, so
// rounding twice cannot differ from rounding once) and needs no x87 code; NaN operands
// take the extended path, which decides which payload comes through.
template <TRealOp O, class T>
inline T RealRounded(T a, T b) {
    if constexpr (std::is_same_v<T, float>) {
        if (!std::isnan(a) && !std::isnan(b)) {
            const double x = a, y = b;
            if constexpr (O == TRealOp::Add) return static_cast<float>(x + y);
            else if constexpr (O == TRealOp::Sub) return static_cast<float>(x - y);
            else if constexpr (O == TRealOp::Mul) return static_cast<float>(x * y);
            else return static_cast<float>(x / y);
        }
    }
    return static_cast<T>(RealOp<O>(a, b));
}

// RealOp with an invalid operation (a signaling NaN operand, inf - inf, 0 * inf, 0 / 0,
// inf / inf) raised. A division of a finite value by zero is the caller's to handle first.
template <TRealOp O, class T>
inline long double RealResult(T a, T b) {
    if (IsSignalingNaN(a) || IsSignalingNaN(b)) RaiseFloatInvalid();
    const long double r = RealOp<O>(a, b);
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) RaiseFloatInvalid();
    return r;
}

}  // namespace korvex::cpu
