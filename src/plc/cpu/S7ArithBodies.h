#pragma once
// The integer and REAL arithmetic and the comparisons on the accumulators, shared by their
// procedures and by the fused sequences. They leave the instruction position to the
// caller (none of them reports an error), and take the accumulators from it, so that a
// fused sequence can keep them in registers.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "plc/cpu/S7AccuOps.h"

namespace korvex::cpu {

// ---- integer arithmetic -------------------------------------------------------------

enum class IOp { Add, Sub, Mul, Div, Mod };

// INT and DINT: T is the signed type of the width. CC1 CC0 follow the sign of the stored
// (wrapped) sum or difference, and of the true product and quotient.
template <IOp O, class T>
inline void IntArith(uint64_t& accu1, uint64_t accu2) {
    using U = std::make_unsigned_t<T>;
    constexpr int64_t kMin = std::numeric_limits<T>::min(), kMax = std::numeric_limits<T>::max();
    const T a = AccuAs<T>(accu2), b = AccuAs<T>(accu1);
    const int64_t wa = a, wb = b;
    if constexpr (O == IOp::Div || O == IOp::Mod) {
        if (b == 0) {
            // Reported through the status bits; the CPU goes on with 0.
            SetLoDWord(accu1, 0);
            SetUnordered();
            return;
        }
        const int64_t q = wa / wb, rem = wa % wb;
        if constexpr (O == IOp::Mod) {
            SetLoDWord(accu1, static_cast<uint32_t>(rem));
            SetCcOfSign(rem);
            SetOverflow(false);
        } else {
            // -32768 / -1 and -2147483648 / -1: the quotient wraps and overflows.
            if constexpr (sizeof(T) == 2)
                // Quotient in bits 0..15, remainder in bits 16..31.
                SetLoDWord(accu1, (static_cast<uint32_t>(static_cast<uint16_t>(rem)) << 16) |
                                          static_cast<uint16_t>(q));
            else
                SetLoDWord(accu1, static_cast<uint32_t>(static_cast<uint64_t>(q)));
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
            if constexpr (sizeof(T) == 2) SetLoDWord(accu1, static_cast<uint32_t>(r));
            else SetAccuAs<T>(accu1, static_cast<T>(static_cast<U>(r)));
            SetCcOfSign(r);
        } else {
            const T res = static_cast<T>(static_cast<U>(r));
            SetAccuAs<T>(accu1, res);
            SetCcOfSign(res);
        }
        SetOverflow(overflow);
    }
}

// ---- REAL and LREAL arithmetic ------------------------------------------------------
// Computed in extended precision and rounded to nearest on storing; every result,
// infinities and NaNs included, goes to ACCU1 and shows in the status bits.

template <TRealOp O, class T>
inline void RealArith(uint64_t& accu1, uint64_t accu2) {
    const T a = AccuAs<T>(accu2), b = AccuAs<T>(accu1);
    T res;
    if (O == TRealOp::Div && b == 0 && std::isfinite(a)) {
        // Division by zero: infinity with the dividend's sign; 0 / 0 the all-ones NaN.
        res = a == 0 ? AllOnesNaN<T>()
                     : (a > 0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity());
    } else {
        res = RealRounded<O>(a, b);
    }
    SetAccuAs<T>(accu1, res);
    SetRealStatus(res);
}

// ---- word logic ------------------------------------------------------------------------

enum class LOp { And, Or, Xor };

// ACCU1 op b in the low 16 or 32 bits of ACCU1; CC1 tells a result other than 0.
template <LOp O, unsigned Bits>
inline void WordLogic(uint64_t& accu1, uint32_t b) {
    constexpr uint32_t kMask = Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t a = LoDWord(accu1) & kMask;
    b &= kMask;
    uint32_t r;
    if constexpr (O == LOp::And) r = a & b;
    else if constexpr (O == LOp::Or) r = a | b;
    else r = a ^ b;
    if constexpr (Bits == 16) SetLoWord(accu1, static_cast<uint16_t>(r));
    else SetLoDWord(accu1, r);
    Cpu.CC1 = r != 0;
    Cpu.CC0 = 0;
    Cpu.OV = 0;
}

// ---- comparisons ---------------------------------------------------------------------

enum class TCmpRel { g, gg, k, kg, gl, ug };

template <TCmpRel R, class T>
inline bool RelationHolds(T a, T b) {
    if constexpr (R == TCmpRel::g) return a > b;
    else if constexpr (R == TCmpRel::gg) return a >= b;
    else if constexpr (R == TCmpRel::k) return a < b;
    else if constexpr (R == TCmpRel::kg) return a <= b;
    else if constexpr (R == TCmpRel::gl) return a == b;
    else return a != b;
}

// The types of the STL comparison statements; the others only give the RLO.
template <class T>
constexpr bool kCompareFullStatus = std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                             std::is_floating_point_v<T>;

template <TCmpRel R, class T>
inline void CompareAccus(uint64_t accu1, uint64_t accu2) {
    const T a = AccuAs<T>(accu2), b = AccuAs<T>(accu1);
    if constexpr (kCompareFullStatus<T>) {
        Cpu.FirstCheck = 0;
        if constexpr (std::is_floating_point_v<T>) {
            // A NaN on either side: unordered, which no relation holds for.
            if (std::isnan(a) || std::isnan(b)) {
                Cpu.RLO = 0;
                SetUnordered();
                return;
            }
        }
        // CC1 CC0 tell the relation of ACCU2 to ACCU1: 1 0 greater, 0 0 equal, 0 1 less.
        Cpu.CC1 = a > b;
        Cpu.CC0 = a < b;
        Cpu.OV = 0;
    }
    Cpu.RLO = RelationHolds<R>(a, b) ? 1 : 0;
}

}  // namespace korvex::cpu
