// Scanning speed of STL statements and operand texts, as the compiler reads them.

#include "plc/types/ConstScan.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandScanner.h"
#include "plc/types/TimeScan.h"
#include "plc/types/StlCommand.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A realistic mix of statement lines: bit logic, loads and transfers, timers, jumps,
// comparisons, calls and empty or comment lines.
std::vector<std::string> MakeLines(std::size_t n) {
    // The table has 30 entries, and MakeLines repeats it in order: 100,000 lines are 3,333 full
    // rounds plus the first 10 entries. Adding or removing an entry shifts the mix and makes
    // earlier timings incomparable.
    static const char* const lines[] = {
        "U     E      1.0",  "UN    M     10.3",   "O(",                "ON    DB10.DBX2.3",
        "=     A      4.7",  "L     MW    20",     "T     DB5.DBW 12",   "L     L#100000",
        "SE    T      5",    "L     S5T#2S",       "SPB   M001",         "SPA   END",
        ">=I",               "CALL  FC    12",      "L     P#DB5.DBX12.3", "AUF   DB    10",
        "S     #Motor_Ein",  "R     \"Pumpe\"",    "L     W#16#00FF",    "+I",
        "// Kommentar",      "",                    "L     B#16#1F",      "T     PAW 256",
        "A     I      0.1",  "JC    M002",         "L     T#1H2M3S",     "NOP   0",
        "BE",                "LAR1  P#8.0",
    };
    std::vector<std::string> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.emplace_back(lines[i % (sizeof lines / sizeof *lines)]);
    return v;
}

void BM_ScanStlLines(benchmark::State& state) {
    // Built once before the timed loop, so the string allocations are not measured.
    const std::vector<std::string> lines = MakeLines(100000);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::string& l : lines) {
            // Both scans share this position: the operand scan goes on where the command scan
            // stopped, so their order matters. It starts again at 1 for each line.
            int32_t pos = 1;
            TCom c = ScanStlCommand(l, pos);
            TOpt o = ScanOperandKind(l, pos);
            // Both results and the end position enter the sum, which DoNotOptimize then keeps
            // alive, so the compiler cannot drop the scans as unused.
            sum += static_cast<int>(c) + static_cast<int>(o) + pos;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ScanStlLines)->Unit(benchmark::kMillisecond);

// The constants of declaration initial values and the operand texts of signals.
void BM_ScanConstantsAndAddressTexts(benchmark::State& state) {
    static const char* const reals[] = {"1.5", "-12.75", "3.0e5", ".5e1", "12345"};
    static const char* const times[] = {"1h30m", "2S500MS", "10ms", "1D2H3M4S5MS", "1.5H"};
    const TAdrs adrs[] = {{3, 1, 0, E__Opt, 0}, {0, 10, 0, MW_Opt, 0}, {3, 12, 5, DX_Opt, 0}, {0, 256, 0, PAWOpt, 0}};
    for (auto _ : state) {
        int64_t sum = 0;
        // The tables of five and of four entries run through together, so a combination recurs
        // every 20 passes, 1,000 times in each iteration.
        for (int i = 0; i < 20000; ++i) {
            int32_t pos = 1, err = 0, ms = 0;
            float f = 0;
            ScanReal(reals[i % 5], pos, f);
            // The time text is a separate string and must be read from its own start, not from
            // where the real ended.
            pos = 1;
            ScanTime(times[i % 5], pos, ms, err);
            // The cast cuts off the fraction, -12.75 adding -12; the sum only has to depend on
            // each result.
            sum += ms + static_cast<int64_t>(f) + static_cast<int64_t>(AdrsToOperandStr(adrs[i % 4]).size());
        }
        benchmark::DoNotOptimize(sum);
    }
    // One item is a real, a time and an address text together.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 20000);
}
BENCHMARK(BM_ScanConstantsAndAddressTexts)->Unit(benchmark::kMillisecond);

}  // namespace
