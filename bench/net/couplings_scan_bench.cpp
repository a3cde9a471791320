// Each coupling at a 10 ms scan against its independent peer or the project's stand-in over
// loopback: per scan the time of the coupling's own exchange (receive phase, send phase and
// the answer's arrival), measured as manual time, with the bytes each scan carries both ways
// and the scans whose exchange took longer than the cycle ("late"). The EtherNet/IP adapter
// produces at a 10 ms RPI against a scanner that answers each packet, as st-ethernet-ip
// does; its figures are the packets a second both ways.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "CdsStandIn.h"
#include "FinsStandIn.h"
#include "AdsStandIn.h"
#include "Snap7Server.h"
#include "couplings/CdsCouplings.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/ExternSchnittstelleEtherNetIp.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "couplings/ExternSchnittstellePlcSim54.h"
#include "couplings/ExternTwinCat.h"
#include "couplings/net/QtTransports.h"
#include "couplings/EnipMessages.h"  // tests/couplings
#include "core/platform/MessageQueue.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "signals/CpuImage.h"
#include "support/Spawn.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Cycle = std::chrono::milliseconds(10);

void EnsureQtApp() {
    static int argc = 1;
    static char name[] = "couplings_scan_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    korvex::couplings::net::InstallQtTransports();
    // No main form: what the couplings send it is answered at once.
    korvex::platform::MainFormQueue().Reopen();
    korvex::platform::MainFormQueue().SetHandler([](const korvex::platform::MainFormMessage&) { return int64_t{0}; });
}

void Pump(Clock::time_point until) {
    while (Clock::now() < until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(std::max<int64_t>(1, left)));
    }
}

// The scans of one benchmark: `scan` runs one receive and send phase and waits for what the
// exchange brings (true when it came); the time it takes is the iteration's time, the rest
// of the 10 ms the main thread handles events.
void ScansAt10ms(benchmark::State& state, int64_t bytesPerScan, const std::function<bool()>& scan) {
    int64_t late = 0, failed = 0;
    auto next = Clock::now();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!scan()) ++failed;
        const auto used = Clock::now() - t0;
        state.SetIterationTime(std::chrono::duration<double>(used).count());
        if (used > Cycle) ++late;
        next += Cycle;
        if (next < Clock::now()) next = Clock::now();
        Pump(next);
    }
    state.counters["late"] = static_cast<double>(late);
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["B/s"] = benchmark::Counter(static_cast<double>(bytesPerScan) * 100.0);
}

// Waits (handling the main thread's events) until `done` holds, at most a second.
bool Await(const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(1);
    while (!done()) {
        if (Clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

TS7DB* ByteBlock(uint16_t nr, int words) {
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr);
    for (int i = 0; i < words; ++i) db->DekloB()->AddNewLine("w" + std::to_string(i), StatDekla, "WORD");
    db->DekloB()->UpdateMainDekla();
    TS7DB* raw = DbList().SetBlock(std::move(db));
    int32_t err = 0;
    if (raw->DataArea().top == nullptr) raw->MakeMem(err);
    return raw;
}

// S7-PLCSIM coupling against node-snap7's server: 32 input and 32 output bytes and two flag
// double words a scan.
void BM_S7PlcSimAgainstSnap7(benchmark::State& state) {
    EnsureQtApp();
    korvex::test::Snap7Server server;
    if (!server.Running()) {
        state.SkipWithError(server.Missing.c_str());
        return;
    }
    TExternSchnittstellePlcSim54 c(0);
    c.Port = server.Port;
    c.FEndInput = 31;
    c.FEndOutput = 31;
    c.MemoInputFlags = {"100"};
    c.MemoOutputFlags = {"200"};
    c.SetAktiv(true);
    if (!c.GetAktiv()) {
        state.SkipWithError(c.LogText().c_str());
        return;
    }
    ScansAt10ms(state, 2 * (32 + 4), [&] {
        c.Receive();
        c.Send();
        return c.GetAktiv();
    });
    c.SetAktiv(false);
}
BENCHMARK(BM_S7PlcSimAgainstSnap7)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// Modbus TCP against pymodbus's server: 60 registers written, 60 read a scan.
void BM_ModbusAgainstPymodbus(benchmark::State& state) {
    EnsureQtApp();
    korvex::test::SpawnedProgram server(
        "/usr/bin/python3", {std::string(KORVEX_SOURCE_DIR) + "/tests/couplings/peer/pymodbus_server.py"}, {}, true);
    const int port = std::atoi(server.ReadLine(std::chrono::seconds(20)).c_str());
    ByteBlock(1, 60);
    ByteBlock(2, 60);
    TExternSchnittstelleModbusTcp c(0);
    c.Tcp_FremdeAdr = "127.0.0.1";
    c.Tcp_Port = port;
    c.Unit_ID = 1;
    c.Send_DbNr_Raw = 1;
    c.Receive_DbNr_Raw = 2;
    // The server listens once its loop runs.
    const auto listens = [port] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    };
    for (int i = 0; i < 400 && port > 0 && !listens(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (port > 0) c.Verbinden();
    if (!c.GetAktiv()) {
        state.SkipWithError("the pymodbus server did not answer");
        return;
    }
    SimGlobals().PutStatus(TSimulationStatus::Run);
    ScansAt10ms(state, 2 * 120, [&] {
        const int32_t before = c.LiEmpfangen;
        c.Receive();
        c.Send();
        return Await([&] { return c.LiEmpfangen >= before + 2; });
    });
    SimGlobals().PutStatus(TSimulationStatus::Stop);
    c.Trennen();
}
BENCHMARK(BM_ModbusAgainstPymodbus)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// Omron NJ against the FINS stand-in: 5 words written, 5 read a scan.
void BM_OmronAgainstFinsStandIn(benchmark::State& state) {
    EnsureQtApp();
    korvex::test::FinsStandIn plc;
    TExternSchnittstelleOmr c(0);
    c.OmronUdp = {"127.0.0.1", plc.Port};
    c.KorvexUdp = {"127.0.0.1", 0};
    c.DestSource = {{0, 1, 0}, {0, 0x22, 0}};
    c.Send_Bereich = E__Opt;
    c.Receive_Bereich = A__Opt;
    c.WriteParameter.MemoryAreaCode = 0x82;
    c.ReadParameter.MemoryAreaCode = 0xB0;
    c.Verbinden();
    if (!c.GetAktiv()) {
        state.SkipWithError(c.ParameterRefusal().c_str());
        return;
    }
    ScansAt10ms(state, 2 * 10, [&] {
        const int32_t before = c.CountReceive.load();
        c.Receive();
        c.Send();
        return Await([&] { return c.CountReceive.load() >= before + 2; });
    });
    c.Trennen();
}
BENCHMARK(BM_OmronAgainstFinsStandIn)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// CoDeSys V3.5 against the controller stand-in: 12 flag bytes out, 16 back a scan.
void BM_CdsAgainstControllerStandIn(benchmark::State& state) {
    EnsureQtApp();
    korvex::test::ControllerStandIn plc(12, 16, korvex::test::ControllerStandIn::TMode::Whole);
    korvex::cds::TExternSchnittstelleCds3 c(0);
    c.PartnerAdr = "Localhost";
    c.PartnerPort = plc.Port;
    c.InputMapping.SetMStartByteAdr(100);
    c.InputMapping.AddPiece(12, 8);
    c.InputMapping.AddPiece(40, 4);
    c.OutputMapping.SetMStartByteAdr(200);
    c.OutputMapping.AddPiece(0, 16);
    c.MapsChanged();
    c.SetAktiv(true);
    if (!c.GetAktiv()) {
        state.SkipWithError(c.LastError().c_str());
        return;
    }
    ScansAt10ms(state, 12 + 16, [&] {
        const int32_t answers = c.Exchange().Answers.load();
        c.Send();
        const bool ok = Await([&] { return c.Exchange().Answers.load() > answers; });
        c.Receive();
        return ok;
    });
    c.Trennen();
}
BENCHMARK(BM_CdsAgainstControllerStandIn)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// TwinCAT against the ADS stand-in: the map mode's 12 flag bytes out, 4 back a scan.
void BM_TwinCatAgainstAdsStandIn(benchmark::State& state) {
    EnsureQtApp();
    korvex::test::AdsStandIn s;
    korvex::cds::TExternTwinCat c(0);
    c.HostOverride = "127.0.0.1";
    c.RouterPort = s.Port;
    c.PartnerAdr = "127.0.0.1.1.1";
    c.PartnerPort = 851;
    c.InputMapping.SetMStartByteAdr(100);
    c.InputMapping.AddPiece(12, 8);
    c.InputMapping.AddPiece(40, 4);
    c.OutputMapping.SetMStartByteAdr(200);
    c.OutputMapping.AddPiece(0, 4);
    c.SetAktiv(true);
    if (!c.GetAktiv()) {
        state.SkipWithError(c.LastError().c_str());
        return;
    }
    ScansAt10ms(state, 12 + 4, [&] {
        c.Receive();
        c.Send();
        return c.GetAktiv();
    });
    c.Trennen();
}
BENCHMARK(BM_TwinCatAgainstAdsStandIn)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The EtherNet/IP adapter at a 10 ms RPI with a scanner that answers every T->O packet with
// an O->T packet: the scan (synchronised on receive) per O->T datum, and the packets a second
// both ways over the run.
void BM_EtherNetIpAdapterAt10msRpi(benchmark::State& state) {
    EnsureQtApp();
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in me{};
    me.sin_family = AF_INET;
    me.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(udp, reinterpret_cast<sockaddr*>(&me), sizeof me);
    socklen_t len = sizeof me;
    ::getsockname(udp, reinterpret_cast<sockaddr*>(&me), &len);
    TEtherNetIpServer::TcpPort = 0;
    TEtherNetIpServer::UdpPort = 0;
    TEtherNetIpServer::ScannerUdpPort = ntohs(me.sin_port);
    ByteBlock(1, 50);
    ByteBlock(2, 50);
    {
        TExternSchnittstelleEtherNetIp c(0);
        c.EdRemoteAddress = "127.0.0.1";
        c.Send_DbNr_Raw = 1;
        c.Send_Groesse = 100;
        c.Receive_DbNr_Raw = 2;
        c.Receive_Groesse = 100;
        c.Verbinden();
        // The Forward_Open as a scanner sends it, straight to the coupling.
        struct Conn : korvex::couplings::ITcpConnection {
            bool IsConnected() const override { return true; }
            int64_t Write(const uint8_t* d, size_t n) override {
                Last.assign(d, d + n);
                return static_cast<int64_t>(n);
            }
            size_t BytesAvailable() const override { return 0; }
            size_t Read(uint8_t*, size_t) override { return 0; }
            size_t Peek(uint8_t*, size_t) const override { return 0; }
            bool MoreArrived() const override { return false; }
            void SetReceiveLimit(size_t) override {}
            void Close() override {}
            std::string LocalAddress() const override { return "127.0.0.1"; }
            std::string RemoteAddress() const override { return "127.0.0.1"; }
            uint16_t RemotePort() const override { return 1; }
            std::vector<uint8_t> Last;
        } conn;
        const auto fo = korvex::test::ForwardOpenRequest(c.SessionHandle, 0x77, 10000);
        c.TcpMessage(fo.data(), fo.size(), conn);
        const uint32_t otId = korvex::test::Le32At(conn.Last, 44);
        // The scanner: every T->O packet answered with an O->T packet of the next sequence.
        std::atomic<bool> stop{false};
        std::atomic<int64_t> received{0}, sent{0};
        std::thread scanner([&] {
            sockaddr_in adapter{};
            adapter.sin_family = AF_INET;
            adapter.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            adapter.sin_port = htons(TEtherNetIpServer::Instance().BoundUdpPort());
            uint8_t buf[2048];
            uint32_t seq = 0;
            const std::vector<uint8_t> Image(100, 0x5A);
            while (!stop) {
                pollfd p{udp, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                if (::recv(udp, buf, sizeof buf, 0) <= 0) continue;
                ++received;
                ++seq;
                const auto ot = korvex::test::OtPacket(otId, seq, static_cast<uint16_t>(seq), Image);
                ::sendto(udp, ot.data(), ot.size(), 0, reinterpret_cast<sockaddr*>(&adapter), sizeof adapter);
                ++sent;
            }
        });
        SimGlobals().PutStatus(TSimulationStatus::Run);
        const auto t0 = Clock::now();
        const int64_t r0 = received, s0 = sent;
        for (auto _ : state) {
            const auto a = Clock::now();
            c.Receive();  // waits for the next O->T datum
            c.Send();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - a).count());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["T->O/s"] = static_cast<double>(received - r0) / seconds;
        state.counters["O->T/s"] = static_cast<double>(sent - s0) / seconds;
        state.counters["B/s"] = static_cast<double>((received - r0) + (sent - s0)) * 100.0 / seconds;
        SimGlobals().PutStatus(TSimulationStatus::Stop);
        stop = true;
        scanner.join();
        c.Trennen();
    }
    TEtherNetIpServer::Destroy();
    ::close(udp);
}
BENCHMARK(BM_EtherNetIpAdapterAt10msRpi)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
