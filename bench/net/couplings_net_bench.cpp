// The Modbus TCP coupling per scan against a server thread over loopback: the whole round
// trip of one read and one write request through Qt's sockets.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "ModbusBench.h"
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

void BM_ModbusScanLoopbackRoundTrip(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "couplings_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    korvex::couplings::net::InstallQtTransports();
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

}  // namespace
