#pragma once
// A socket of the tests of the coupling logic: what the coupling writes is recorded, what
// the partner sends is pushed into its buffer, and its events are fired by the test. It
// acts as the real one does: a close fires the disconnect event at once, a reconnect
// closes first, and what arrives is handed over in pieces that fit the receive limit, a
// peer that overruns it while the reader takes nothing being disconnected.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "couplings/Transports.h"

namespace korvex::test {

class FakeTcpClient : public couplings::ITcpClient {
public:
    void SetEvents(couplings::TTcpClientEvents events) override { Events = std::move(events); }
    void Connect(const std::string& host, uint16_t port) override {
        Close();
        Host = host;
        Port = port;
        ++Connects;
        if (ConnectSucceeds) {
            Connected = true;
            if (Events.OnConnect) Events.OnConnect();
        } else if (Events.OnError) {
            Events.OnError(couplings::TSocketErrorKind::eeConnect, 10061);
        }
    }
    void ProcessEvents(int32_t) override { ++Passes; }
    bool IsConnected() const override { return Connected; }
    int64_t Write(const uint8_t* d, size_t n) override {
        if (!Connected) return 0;
        std::lock_guard lock(FLock);
        Written.emplace_back(d, d + n);
        return static_cast<int64_t>(n);
    }
    size_t BytesAvailable() const override {
        std::lock_guard lock(FLock);
        return FIn.size();
    }
    size_t Read(uint8_t* d, size_t n) override {
        std::lock_guard lock(FLock);
        n = std::min(n, FIn.size());
        std::copy_n(FIn.begin(), n, d);
        FIn.erase(FIn.begin(), FIn.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    size_t Peek(uint8_t* d, size_t n) const override {
        std::lock_guard lock(FLock);
        n = std::min(n, FIn.size());
        std::copy_n(FIn.begin(), n, d);
        return n;
    }
    bool MoreArrived() const override {
        std::lock_guard lock(FLock);
        return !FLater.empty();
    }
    void SetReceiveLimit(size_t bytes) override {
        std::lock_guard lock(FLock);
        FLimit = std::max<size_t>(bytes, 1);
    }
    void Close() override {
        {
            std::lock_guard lock(FLock);
            FIn.clear();
            FLater.clear();
        }
        if (!Connected.exchange(false)) return;
        if (Events.OnDisconnect) Events.OnDisconnect();
    }
    std::string LocalAddress() const override { return "127.0.0.1"; }
    std::string RemoteAddress() const override { return Host; }
    uint16_t RemotePort() const override { return Port; }

    // The partner sends; the read events follow unless `fire` is false (then the bytes
    // wait in the buffer, as far as it has room).
    void Arrive(const std::vector<uint8_t>& bytes, bool fire = true) {
        if (!Connected) return;
        {
            std::lock_guard lock(FLock);
            FLater.insert(FLater.end(), bytes.begin(), bytes.end());
        }
        for (;;) {
            Fill();
            if (!fire) return;
            if (Events.OnRead) Events.OnRead();
            std::lock_guard lock(FLock);
            if (!Connected || FLater.empty()) return;
            if (FIn.size() >= FLimit) break;
        }
        Close();  // the reader took nothing while the buffer was full
    }
    std::vector<std::vector<uint8_t>> TakeWritten() {
        std::lock_guard lock(FLock);
        return std::exchange(Written, {});
    }

    couplings::TTcpClientEvents Events;
    bool ConnectSucceeds = true;
    std::atomic<bool> Connected{false};
    int Passes = 0;
    int Connects = 0;
    std::string Host;
    uint16_t Port = 0;

private:
    void Fill() {
        std::lock_guard lock(FLock);
        const size_t n = std::min(FLater.size(), FIn.size() < FLimit ? FLimit - FIn.size() : 0);
        FIn.insert(FIn.end(), FLater.begin(), FLater.begin() + static_cast<std::ptrdiff_t>(n));
        FLater.erase(FLater.begin(), FLater.begin() + static_cast<std::ptrdiff_t>(n));
    }

    mutable std::mutex FLock;
    std::deque<uint8_t> FIn;
    std::deque<uint8_t> FLater;  // arrived, not yet in the buffer
    size_t FLimit = DefaultReceiveLimit;
    std::vector<std::vector<uint8_t>> Written;
};

// Hands out fake clients and keeps them for the test (installed while it lives).
class FakeTransports : public couplings::ITransportFactory {
public:
    FakeTransports() { couplings::SetTransportFactory(this); }
    ~FakeTransports() override { couplings::SetTransportFactory(nullptr); }
    std::unique_ptr<couplings::ITcpClient> MakeTcpClient() override {
        auto c = std::make_unique<FakeTcpClient>();
        Clients.push_back(c.get());
        return c;
    }
    std::unique_ptr<couplings::ITcpServer> MakeTcpServer() override { return nullptr; }
    std::unique_ptr<couplings::IUdpSocket> MakeUdpSocket() override { return nullptr; }
    std::vector<FakeTcpClient*> Clients;
};

}  // namespace korvex::test
