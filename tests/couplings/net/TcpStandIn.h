#pragma once
// The TCP side of the controller stand-ins: a listener on an address and port (loopback and a
// free port unless a test names them), one thread per accepted connection that runs the
// stand-in's Serve, bounded reads that end when the test drops the connections or the
// stand-in goes, and every frame in both directions into a pcap when one is given.
//
// A stand-in derives from it, calls Start at the end of its constructor and Stop first in its
// destructor (the connection threads run its Serve).

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "../Pcap.h"
#include "ListenSocket.h"

namespace korvex::test {

class TcpStandIn {
public:
    using Bytes = std::vector<uint8_t>;
    TcpStandIn(const TcpStandIn&) = delete;
    TcpStandIn& operator=(const TcpStandIn&) = delete;

    // Closes every open connection (the controller goes away for a moment).
    void DropConnections() { FDrop++; }

    uint16_t Port = 0;

protected:
    explicit TcpStandIn(PcapFile* pcap) : FPcap(pcap) {}
    virtual ~TcpStandIn() { Stop(); }
    // One connection, until it returns (the socket is closed then).
    virtual void Serve(int s) = 0;

    void Start(const char* address, uint16_t port) {
        uint16_t bound = 0;
        FListen = net_test::ListenTcp(address, port, 8, bound);
        if (FListen < 0) return;
        Port = bound;
        FAccept = std::thread([this] { AcceptLoop(); });
    }
    void Stop() {
        FStop = true;
        if (FAccept.joinable()) FAccept.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(FLock);
            threads.swap(FThreads);
        }
        for (auto& t : threads)
            if (t.joinable()) t.join();
        if (FListen >= 0) ::close(FListen);
        FListen = -1;
    }
    // `n` bytes, unless the connection, the stand-in or the drop `dropSeen` ends it first.
    bool ReadN(int s, uint8_t* into, size_t n, int dropSeen) {
        size_t have = 0;
        while (have < n) {
            if (FStop || FDrop != dropSeen) return false;
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t r = ::recv(s, into + have, n - have, 0);
            if (r <= 0) return false;
            have += static_cast<size_t>(r);
        }
        return true;
    }
    void SendFrame(int s, const Bytes& frame) {
        Record(frame, true);
        size_t at = 0;
        while (at < frame.size()) {
            const ssize_t n = ::send(s, frame.data() + at, frame.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    void Record(const Bytes& frame, bool fromServer) {
        std::lock_guard lock(FPcapLock);
        if (FPcap) FPcap->Add(frame, true, fromServer);
    }
    int DropSeen() const { return FDrop; }

    PcapFile* FPcap = nullptr;
    std::mutex FPcapLock;
    std::mutex FLock;  // the stand-in's data and the connection threads
    std::atomic<bool> FStop{false};
    std::atomic<int> FDrop{0};

private:
    void AcceptLoop() {
        while (!FStop) {
            const int s = net_test::AcceptWithin(FListen, 20);
            if (s < 0) continue;
            std::lock_guard lock(FLock);
            FThreads.emplace_back([this, s] {
                Serve(s);
                ::close(s);
            });
        }
    }

    int FListen = -1;
    std::thread FAccept;
    std::vector<std::thread> FThreads;
};

}  // namespace korvex::test
