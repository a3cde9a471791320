// The Modbus TCP coupling per scan, one read request (125 registers) and one write request
// (123 registers), with a partner that has answered by the time the write returns: Korvex's
// own work alone. The round trip over loopback is in net/couplings_net_bench.cpp.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>

#include "ModbusBench.h"
#include "plant/SimGlobals.h"

namespace {

using namespace korvex::bench;

// A partner that has answered by the time the write returns.
class InstantPartner : public korvex::couplings::ITcpClient {
public:
    void SetEvents(korvex::couplings::TTcpClientEvents events) override { FEvents = std::move(events); }
    void Connect(const std::string&, uint16_t) override {
        FConnected = true;
        if (FEvents.OnConnect) FEvents.OnConnect();
    }
    void ProcessEvents(int32_t) override {}
    bool IsConnected() const override { return FConnected; }
    int64_t Write(const uint8_t* d, size_t n) override {
        const auto a = Answer(d, n, FRegs);
        FIn.insert(FIn.end(), a.begin(), a.end());
        return static_cast<int64_t>(n);
    }
    size_t BytesAvailable() const override { return FIn.size(); }
    size_t Read(uint8_t* d, size_t n) override {
        n = Peek(d, n);
        FIn.erase(FIn.begin(), FIn.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    size_t Peek(uint8_t* d, size_t n) const override {
        n = std::min(n, FIn.size());
        std::copy_n(FIn.begin(), n, d);
        return n;
    }
    bool MoreArrived() const override { return false; }
    void SetReceiveLimit(size_t) override {}
    void Close() override { FConnected = false; }
    std::string LocalAddress() const override { return "127.0.0.1"; }
    std::string RemoteAddress() const override { return "127.0.0.1"; }
    uint16_t RemotePort() const override { return 502; }
    void FireRead() {
        if (FEvents.OnRead) FEvents.OnRead();
    }

private:
    korvex::couplings::TTcpClientEvents FEvents;
    bool FConnected = false;
    std::deque<uint8_t> FIn;
    std::vector<uint16_t> FRegs = std::vector<uint16_t>(1000);
};

class InstantTransports : public korvex::couplings::ITransportFactory {
public:
    std::unique_ptr<korvex::couplings::ITcpClient> MakeTcpClient() override {
        auto c = std::make_unique<InstantPartner>();
        Last = c.get();
        return c;
    }
    std::unique_ptr<korvex::couplings::ITcpServer> MakeTcpServer() override { return nullptr; }
    std::unique_ptr<korvex::couplings::IUdpSocket> MakeUdpSocket() override { return nullptr; }
    InstantPartner* Last = nullptr;
};

void BM_ModbusScanOwnWork(benchmark::State& state) {
    Blocks();
    InstantTransports transports;
    korvex::couplings::SetTransportFactory(&transports);
    {
        TExternSchnittstelleModbusTcp c(0);
        InstantPartner* partner = transports.Last;
        Configure(c, 502);
        c.Verbinden();
        SimGlobals().PutStatus(TSimulationStatus::Run);
        for (auto _ : state) {
            c.Receive();  // the registers of the last read go into the block; a new read
            partner->FireRead();
            c.Send();
            partner->FireRead();
        }
        SimGlobals().PutStatus(TSimulationStatus::Stop);
        state.counters["responses"] = c.LiEmpfangen.load();
        c.Trennen();
    }
    korvex::couplings::SetTransportFactory(nullptr);
}
BENCHMARK(BM_ModbusScanOwnWork)->Unit(benchmark::kMicrosecond);

}  // namespace
