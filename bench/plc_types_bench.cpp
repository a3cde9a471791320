// Scanning speed of STL statements and operand texts, as the compiler reads them.

#include "plc/types/OperandScanner.h"
#include "plc/types/StlCommand.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A realistic mix of statement lines: bit logic, loads and transfers, timers, jumps,
// comparisons, calls and empty or comment lines.
std::vector<std::string> MakeLines(std::size_t n) {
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
    const std::vector<std::string> lines = MakeLines(100000);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::string& l : lines) {
            int32_t pos = 1;
            TCom c = ScanStlCommand(l, pos);
            TOpt o = ScanOperandKind(l, pos);
            sum += static_cast<int>(c) + static_cast<int>(o) + pos;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ScanStlLines)->Unit(benchmark::kMillisecond);

}  // namespace
