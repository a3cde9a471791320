// One Multiple Service Packet of the RSLinx coupling's read cycle: 21 Read Tag requests of
// structure tags planned into packets and built into the packet, and its reply (21 structure
// replies of 24 bytes) parsed and each reply's data copied to its place. Goal: under 20 µs
// for building and analysing together.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "couplings/CipMessages.h"

namespace {

using namespace korvex::cip;

void BM_CipPacketOf21ReadsBuiltAndAnalysed(benchmark::State& state) {
    constexpr size_t n = MaxServicesPerPacket, dataSize = 24;
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.push_back("In_Face_" + std::to_string(10 + i));
    // The reply: 8A 00 00 00, count, offsets from the count, then per reply CC 00 00 00, the
    // structure type A0 02 with its handle, and the data.
    const size_t each = 4 + 4 + dataSize, head = 2 + 2 * n;
    TBytes reply(4 + head + n * each, 0);
    reply[0] = 0x8A;
    reply[4] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t off = head + i * each;
        reply[4 + 2 + 2 * i] = static_cast<uint8_t>(off & 0xFF);
        reply[4 + 3 + 2 * i] = static_cast<uint8_t>(off >> 8);
        uint8_t* r = reply.data() + 4 + off;
        r[0] = 0xCC;
        r[4] = 0xA0;
        r[5] = 0x02;
        r[6] = 0x34;
        r[7] = 0x12;
        std::memset(r + 8, static_cast<int>(i), dataSize);
    }
    std::vector<uint8_t> image(n * dataSize);
    {
        std::vector<TBytes> services;
        for (const std::string& t : names) services.push_back(ReadTagRequest(t));
        if (PlanPackets(services, names).size() != 1) state.SkipWithError("the 21 requests do not fit one packet");
        if (ParseMultiServiceReply(ParseReply(reply.data(), reply.size())).size() != n)
            state.SkipWithError("the reply does not hold 21 replies");
    }
    for (auto _ : state) {
        std::vector<TBytes> services;
        services.reserve(n);
        for (const std::string& t : names) services.push_back(ReadTagRequest(t));
        const auto packets = PlanPackets(services, names);
        for (const auto& p : packets) {
            std::vector<TBytes> part;
            part.reserve(p.size());
            for (size_t i : p) part.push_back(services[i]);
            TBytes packet = BuildMultiServicePacket(part);
            benchmark::DoNotOptimize(packet.data());
        }
        const auto replies = ParseMultiServiceReply(ParseReply(reply.data(), reply.size()));
        for (size_t i = 0; i < replies.size(); ++i)
            std::memcpy(image.data() + i * dataSize, replies[i].Data + 4, replies[i].Size - 4);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CipPacketOf21ReadsBuiltAndAnalysed)->Unit(benchmark::kMicrosecond);

}  // namespace
