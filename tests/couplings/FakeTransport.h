#pragma once
// A socket of the tests of the coupling logic: what the coupling writes is recorded, what
// the partner sends is pushed into its buffer, and its events are fired by the test.

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "couplings/Transports.h"

namespace korvex::test {

class FakeTcpClient : public couplings::ITcpClient {
public:
    void SetEvents(couplings::TTcpClientEvents events) override { Events = std::move(events); }
    void Connect(const std::string& host, uint16_t port) override {
        Host = host;
        Port = port;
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
    void Close() override { Connected = false; }
    std::string LocalAddress() const override { return "127.0.0.1"; }
    std::string RemoteAddress() const override { return Host; }
    uint16_t RemotePort() const override { return Port; }

    // The partner sends; the read event follows unless `fire` is false.
    void Arrive(const std::vector<uint8_t>& bytes, bool fire = true) {
        {
            std::lock_guard lock(FLock);
            FIn.insert(FIn.end(), bytes.begin(), bytes.end());
        }
        if (fire && Events.OnRead) Events.OnRead();
    }
    std::vector<std::vector<uint8_t>> TakeWritten() {
        std::lock_guard lock(FLock);
        return std::exchange(Written, {});
    }

    couplings::TTcpClientEvents Events;
    bool ConnectSucceeds = true;
    bool Connected = false;
    int Passes = 0;
    std::string Host;
    uint16_t Port = 0;

private:
    mutable std::mutex FLock;
    std::deque<uint8_t> FIn;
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
