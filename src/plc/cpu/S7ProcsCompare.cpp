// Comparison procedures, generated from the table of S7ProcsCompare.h.

#include "plc/cpu/S7ProcsCompare.h"

#include <cmath>
#include <type_traits>

#include "plc/cpu/S7ArithBodies.h"

using namespace korvex::cpu;

#define KORVEX_DEFINE_COMPARE(name, rel, type) \
    void name() { CompareAccus<TCmpRel::rel, type>(Cpu.Accu1, Cpu.Accu2); Cpu.IP += 1; }
KORVEX_COMPARE_PROCS(KORVEX_DEFINE_COMPARE)

namespace {
#define KORVEX_COMPARE_ENTRY(name, rel, type) {#name, &name, 1, TProcRole::Plain},
const TProcEntry kCompareProcs[] = {KORVEX_COMPARE_PROCS(KORVEX_COMPARE_ENTRY)};
}  // namespace

std::span<const TProcEntry> korvex::cpu::CompareProcTable() { return kCompareProcs; }
