#pragma once
// Shared by the accumulator procedure families (arithmetic, comparisons, shifts,
// conversions, jumps, expression stack): typed views of the accumulators, the condition
// word of an integer result, and the host faults that the execution loop reports as
// runtime error 808. Faults are found by explicit tests; nothing relies on traps.

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/MakroException.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7ProcSupport.h"

namespace korvex::cpu {

// A fault of the arithmetic that no procedure handles; its text is the fault's own.
class EHostFault : public EMakroException {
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

// ---- condition word -------------------------------------------------------------------

// The four flags of an integer result of `bits` width.
inline uint16_t CcOf(uint32_t result, unsigned bits, bool overflow, bool carry) {
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    uint16_t cc = 0;
    if ((result & mask) == 0) cc |= kCcZero;
    if ((result >> (bits - 1)) & 1) cc |= kCcSign;
    if (overflow) cc |= kCcOverflow;
    if (carry) cc |= kCcCarry;
    return cc;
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

// a op b in extended precision; an invalid operation (a signaling NaN operand, inf - inf,
// 0 * inf, 0 / 0, inf / inf) is raised. A division of a finite value by zero is the
// caller's to handle first.
template <TRealOp O, class T>
inline long double RealResult(T a, T b) {
    if (IsSignalingNaN(a) || IsSignalingNaN(b)) RaiseFloatInvalid();
    const long double x = a, y = b;
    long double r;
    if constexpr (O == TRealOp::Add) r = x + y;
    else if constexpr (O == TRealOp::Sub) r = x - y;
    else if constexpr (O == TRealOp::Mul) r = x * y;
    else r = x / y;
    if (std::isnan(r) && !std::isnan(x) && !std::isnan(y)) RaiseFloatInvalid();
    return r;
}

}  // namespace korvex::cpu
