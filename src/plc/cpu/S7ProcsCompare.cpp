// Comparison procedures, generated from the table of S7ProcsCompare.h.

#include "plc/cpu/S7ProcsCompare.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "plc/cpu/S7AccuOps.h"

using namespace korvex::cpu;

namespace {

enum class Rel { g, gg, k, kg, gl, ug };

template <Rel R, class T>
inline bool Holds(T a, T b) {
    if constexpr (R == Rel::g) return a > b;
    else if constexpr (R == Rel::gg) return a >= b;
    else if constexpr (R == Rel::k) return a < b;
    else if constexpr (R == Rel::kg) return a <= b;
    else if constexpr (R == Rel::gl) return a == b;
    else return a != b;
}

// The types of the STL comparison statements; the others only give the RLO.
template <class T>
constexpr bool kFullStatus = std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                             std::is_floating_point_v<T>;

template <Rel R, class T>
void Compare() {
    const T a = AccuAs<T>(Cpu.Accu2), b = AccuAs<T>(Cpu.Accu1);
    if constexpr (std::is_floating_point_v<T>) {
        // An unordered comparison is an invalid operation; the RLO stays as it was.
        if (std::isnan(a) || std::isnan(b)) RaiseFloatInvalid();
    }
    Cpu.IP += 1;
    Cpu.RLO = Holds<R>(a, b) ? 1 : 0;
    if constexpr (kFullStatus<T>) {
        Cpu.FirstCheck = 0;
        if constexpr (std::is_floating_point_v<T>) {
            // The sign bit stays 0: SPM never jumps after a REAL comparison.
            Cpu.ConditionWord = static_cast<uint16_t>((a == b ? kCcZero : 0) | (a < b ? kCcCarry : 0));
        } else {
            using U = std::make_unsigned_t<T>;
            const int64_t d = static_cast<int64_t>(a) - b;
            const bool overflow = d < std::numeric_limits<T>::min() || d > std::numeric_limits<T>::max();
            const bool carry = static_cast<U>(a) < static_cast<U>(b);
            Cpu.ConditionWord = CcOf(static_cast<uint32_t>(d), sizeof(T) * 8, overflow, carry);
        }
    }
}

}  // namespace

#define KORVEX_DEFINE_COMPARE(name, rel, type) \
    void name() { Compare<Rel::rel, type>(); }
KORVEX_COMPARE_PROCS(KORVEX_DEFINE_COMPARE)

namespace {
#define KORVEX_COMPARE_ENTRY(name, rel, type) {#name, &name, 1, TProcRole::Plain},
const TProcEntry kCompareProcs[] = {KORVEX_COMPARE_PROCS(KORVEX_COMPARE_ENTRY)};
}  // namespace

std::span<const TProcEntry> korvex::cpu::CompareProcTable() { return kCompareProcs; }
