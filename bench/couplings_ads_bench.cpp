// The ADS sum requests of the TwinCAT coupling's "Byte by Byte" mode with 64 segments: the
// sum write's data encoded and its answer's results decoded, and the sum read's request
// encoded and its answer (results, lengths, data) taken into the segments' buffers. Goal:
// under 20 µs for both together.

#include <benchmark/benchmark.h>

#include <vector>

#include "couplings/AdsProtocol.h"

namespace {

using namespace korvex::ads;

void BM_AdsSum64WriteAndRead(benchmark::State& state) {
    constexpr size_t n = 64, len = 16;
    std::vector<uint8_t> buffer(n * len, 0x5A), into(n * len);
    std::vector<TSumRequest> write(n), read(n);
    for (size_t i = 0; i < n; ++i) {
        write[i] = {0xF020, static_cast<uint32_t>(32 * i), len, buffer.data() + len * i};
        read[i] = {0xF030, static_cast<uint32_t>(32 * i), len, into.data() + len * i};
    }
    const TBytes writeAnswer(4 * n, 0);
    TBytes readAnswer(8 * n + n * len, 0);
    for (size_t i = 0; i < n; ++i) readAnswer[8 * i + 4] = len;
    std::vector<uint32_t> results;
    for (auto _ : state) {
        TBytes w = SumWriteData(write);
        benchmark::DoNotOptimize(w.data());
        const auto wr = SumWriteResults(writeAnswer, n);
        benchmark::DoNotOptimize(wr.data());
        TBytes r = SumReadExData(read);
        benchmark::DoNotOptimize(r.data());
        benchmark::DoNotOptimize(SumReadExTake(readAnswer, read, results));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AdsSum64WriteAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace
