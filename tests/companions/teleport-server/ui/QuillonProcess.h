#pragma once
// Quillon as a process of the test's own on a free loopback port, and a teleport element's
// connection to it as a plain socket of the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/XStream.h"
#include "couplings/TeleProtocol.h"
#include "support/Spawn.h"

namespace quillon_test {

// The server started with "--port 0"; its first output line names the port.
class Quillon {
public:
    Quillon() : FServer(KORVEX_QUILLON, {"--port", "0"}, {"QT_QPA_PLATFORM=offscreen"}) {
        const std::string line = FServer.ReadLine(std::chrono::seconds(20));
        const size_t colon = line.rfind(':');
        if (line.rfind("Quillon listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
            Port = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    }
    uint16_t Port = 0;

private:
    korvex::test::SpawnedProgram FServer;
};

using Bytes = std::vector<uint8_t>;

// One element's connection.
class Element {
public:
    explicit Element(uint16_t port) {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Connected = ::connect(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Element() { ::close(FSocket); }
    void Send(const Bytes& b) const { ASSERT_EQ(::send(FSocket, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
    void Register(const std::string& name, bool sender, bool forced = false) const {
        TXStream x;
        korvex::couplings::WriteRegistration(x, {name, sender, "TeleTür1", "Projekt", "host"}, forced);
        Send({x.Telegram().begin(), x.Telegram().end()});
    }
    // The next `n` bytes; fewer when the server closed or nothing came within the bound.
    Bytes Receive(size_t n, int boundMs = 10000) const {
        Bytes b(n);
        size_t have = 0;
        pollfd p{FSocket, POLLIN, 0};
        while (have < n && ::poll(&p, 1, boundMs) > 0) {
            const ssize_t r = ::recv(FSocket, b.data() + have, n - have, 0);
            if (r <= 0) break;
            have += static_cast<size_t>(r);
        }
        b.resize(have);
        return b;
    }
    Bytes Reply(int boundMs = 10000) const { return Receive(6, boundMs); }
    // The next whole telegram, framed by its length field; what came when it is cut short.
    Bytes NextTelegram(int boundMs = 10000) const {
        Bytes t = Receive(5, boundMs);
        if (t.size() < 5) return t;
        int32_t length = 0;
        std::memcpy(&length, t.data() + 1, 4);
        if (length < 5 || length > korvex::couplings::TeleMaxSize) return t;
        const Bytes rest = Receive(static_cast<size_t>(length) - 5, boundMs);
        t.insert(t.end(), rest.begin(), rest.end());
        return t;
    }
    // Bytes wait to be read now.
    bool Readable() const {
        pollfd p{FSocket, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // Nothing more arrives and the server closes the connection.
    bool ClosedByServer() const {
        pollfd p{FSocket, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return false;
        uint8_t c = 0;
        return ::recv(FSocket, &c, 1, 0) <= 0;
    }
    bool Connected = false;

private:
    int FSocket = -1;
};

}  // namespace quillon_test
