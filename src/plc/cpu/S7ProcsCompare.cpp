// Comparison procedures, generated from the table of S7ProcsCompare.h.

#include "plc/cpu/S7ProcsCompare.h"

#include <cmath>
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
    Cpu.IP += 1;
    if constexpr (kFullStatus<T>) {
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
    Cpu.RLO = Holds<R>(a, b) ? 1 : 0;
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
