#pragma once
// Qt's event loop for the socket tests: the test's thread is the main thread.

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxy>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "couplings/net/QtTransports.h"
#include "ListenSocket.h"

namespace korvex::test {

inline void EnsureQtApp() {
    static int argc = 1;
    static char name[] = "korvex_couplings_net_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    // The tests' own sockets talk over loopback directly, as the couplings' do.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    couplings::net::InstallQtTransports();
}

// Runs the main thread's events until `cond` holds (true) or the bound passed (false).
inline bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// A TCP peer of plain sockets on a free loopback port, in a thread of its own: it accepts
// one connection after the other and hands each to `serve` (the socket, the connection's
// number from 0) until the peer goes. Bytes it writes that the program must refuse need no
// Qt on this side.
class LoopbackPeer {
public:
    using Serve = std::function<void(int socket, int connection)>;
    explicit LoopbackPeer(Serve serve) : FServe(std::move(serve)) {
        uint16_t bound = 0;
        FListen = net_test::ListenTcp("127.0.0.1", 0, 4, bound);
        if (FListen < 0) return;
        Port = bound;
        FThread = std::thread([this] { Run(); });
    }
    ~LoopbackPeer() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FListen >= 0) ::close(FListen);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Inside `serve`: the peer is going (the test ends).
    bool Stopping() const { return FStop; }
    // Inside `serve`: waits for up to `size` bytes (false when the connection or the peer went).
    bool Receive(int s, std::vector<uint8_t>& into, size_t size) const {
        into.resize(size);
        size_t have = 0;
        while (have < size) {
            if (!Readable(s)) return false;
            const ssize_t n = ::recv(s, into.data() + have, size - have, 0);
            if (n <= 0) return false;
            have += static_cast<size_t>(n);
        }
        return true;
    }
    // Whether `s` has bytes (or its end) within a short poll; false once stopping.
    bool Readable(int s) const {
        while (!FStop) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    static bool SendAll(int s, const std::vector<uint8_t>& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(s, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }

    uint16_t Port = 0;
    std::atomic<int> Connections{0};

private:
    void Run() {
        while (!FStop) {
            const int s = net_test::AcceptWithin(FListen, 20);
            if (s < 0) continue;
            const int number = Connections++;
            FServe(s, number);
            ::close(s);
        }
    }

    Serve FServe;
    int FListen = -1;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

}  // namespace korvex::test
