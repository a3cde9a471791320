// The Modbus TCP coupling per scan against a server thread over loopback: the whole round
// trip of one read and one write request through Qt's sockets. And the memory a listener
// keeps while a peer floods it: the TCP/IP test server's second connection sending 64 MiB.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "ModbusBench.h"
#include "couplings/TcpIpTestServer.h"
#include "couplings/net/QtTransports.h"
#include "plant/SimGlobals.h"

namespace {

using namespace korvex::bench;

// A Modbus server on loopback in a thread of its own, one client.
class LoopbackServer {
public:
    LoopbackServer() {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(FListen, 1);
        socklen_t len = sizeof a;
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
        Port = ntohs(a.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        ::shutdown(FListen, SHUT_RDWR);
        ::close(FListen);
        FThread.join();
    }
    uint16_t Port = 0;

private:
    void Serve() {
        const int s = ::accept(FListen, nullptr, nullptr);
        if (s < 0) return;
        int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<uint16_t> regs(1000);
        std::vector<uint8_t> buf;
        uint8_t chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(s, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buf.insert(buf.end(), chunk, chunk + n);
            while (buf.size() >= 6) {
                const size_t total = static_cast<size_t>(buf[4] << 8 | buf[5]) + 6;
                if (buf.size() < total) break;
                const auto a = Answer(buf.data(), total, regs);
                ::send(s, a.data(), a.size(), 0);
                buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(total));
            }
        }
        ::close(s);
    }
    int FListen = -1;
    std::thread FThread;
};

void EnsureQtApp() {
    static int argc = 1;
    static char name[] = "couplings_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    korvex::couplings::net::InstallQtTransports();
}

// The resident size of this process in KiB.
long ResidentKiB() {
    long kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
        std::fclose(f);
    }
    return kib;
}

int ConnectLoopback(uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

void BM_ModbusScanLoopbackRoundTrip(benchmark::State& state) {
    EnsureQtApp();
    Blocks();
    LoopbackServer server;
    {
        TExternSchnittstelleModbusTcp c(0);
        Configure(c, server.Port);
        c.Verbinden();
        if (!c.GetAktiv()) {
            state.SkipWithError("no connection to the loopback server");
            return;
        }
        SimGlobals().PutStatus(TSimulationStatus::Run);
        for (auto _ : state) {
            const int32_t before = c.LiEmpfangen;
            c.Receive();
            c.Send();
            while (c.LiEmpfangen < before + 2) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        SimGlobals().PutStatus(TSimulationStatus::Stop);
        c.Trennen();
    }
    korvex::couplings::SetTransportFactory(nullptr);
}
BENCHMARK(BM_ModbusScanLoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

// A second connection to the test server sends 64 MiB unserved: the growth of the resident
// size while it does (the server closes it once its telegram buffer is full).
void BM_TestServerFloodedBySecondConnection(benchmark::State& state) {
    EnsureQtApp();
    TTcpIpTestServer server;
    server.Port = 0;
    server.Verzoegerung = 0;
    if (!server.Aktivieren()) {
        state.SkipWithError("the test server does not listen");
        return;
    }
    const int first = ConnectLoopback(server.BoundPort());
    while (first >= 0 && !server.Connected) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    long growth = 0;
    double sentMiB = 0;
    for (auto _ : state) {
        const long before = ResidentKiB();
        std::atomic<bool> done{false};
        size_t sent = 0;
        std::thread flood([&] {
            const int s = ConnectLoopback(server.BoundPort());
            const std::vector<char> chunk(65536, 0x55);
            while (s >= 0 && sent < (size_t{64} << 20)) {
                const ssize_t n = ::send(s, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            if (s >= 0) ::close(s);
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        flood.join();
        growth = std::max(growth, ResidentKiB() - before);
        sentMiB = static_cast<double>(sent) / (1 << 20);
    }
    state.counters["rss_growth_kib"] = static_cast<double>(growth);
    state.counters["sent_before_close_mib"] = sentMiB;
    if (first >= 0) ::close(first);
    server.Deaktivieren();
}
BENCHMARK(BM_TestServerFloodedBySecondConnection)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
