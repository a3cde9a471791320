#include "couplings/net/StreamSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace korvex::couplings::net {

namespace {

using TResult = IStreamSocket::TResult;
using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

std::string Place(const std::string& host, uint16_t port) { return host + ":" + std::to_string(port); }

// The cause of a failed connect in the words the coupling messages use.
std::string ConnectError(int err, const std::string& place) {
    switch (err) {
        case ECONNREFUSED: return "Verbindung abgewiesen (" + place + ")";
        case ENETUNREACH:
        case EHOSTUNREACH: return "Partner nicht erreichbar (" + place + ")";
        case ETIMEDOUT: return "Zeitüberschreitung beim Verbinden (" + place + ")";
        default: return "Verbindung zu " + place + " fehlgeschlagen: " + std::strerror(err);
    }
}

// A POSIX TCP socket in non-blocking mode; every wait is a poll with the time left. Close
// shuts the socket down (a thread in poll wakes at once); the descriptor itself is released
// by the next Connect or the destructor, never while another thread may still poll it.
class PosixStreamSocket : public IStreamSocket {
public:
    ~PosixStreamSocket() override {
        if (FFd >= 0) ::close(FFd);
    }

    bool Connect(const std::string& host, uint16_t port, int32_t timeoutMs, std::string& why) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        const std::string place = Place(host, port);
        Release();
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* res = nullptr;
            if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr) {
                why = "Adresse nicht gefunden (" + host + ")";
                return false;
            }
            a.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
            ::freeaddrinfo(res);
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why = std::string("Socket: ") + std::strerror(errno);
            return false;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard lock(FLock);
            FFd = fd;
            FShut = false;
        }
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (errno != EINPROGRESS) {
                why = ConnectError(errno, place);
                Close();
                return false;
            }
            pollfd p{fd, POLLOUT, 0};
            int n;
            do n = ::poll(&p, 1, MsLeft(deadline));
            while (n < 0 && errno == EINTR);
            if (n == 0) {
                why = ConnectError(ETIMEDOUT, place);
                Close();
                return false;
            }
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (n < 0 || err != 0 || FShut.load()) {
                why = FShut.load() ? "Verbindung geschlossen" : ConnectError(n < 0 ? errno : err, place);
                Close();
                return false;
            }
        }
        FOpen = true;
        return true;
    }

    TResult Send(const uint8_t* data, size_t size, int32_t timeoutMs, std::string& why) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        size_t sent = 0;
        while (sent < size) {
            if (!FOpen) return Lost(why);
            const ssize_t n = ::send(FFd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Broken(errno, why);
            const TResult r = Await(POLLOUT, deadline, why, "Senden: Partner nimmt nichts an");
            if (r != TResult::Ok) return r;
        }
        return TResult::Ok;
    }

    TResult Receive(uint8_t* data, size_t size, int32_t timeoutMs, std::string& why) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        size_t got = 0;
        while (got < size) {
            if (!FOpen) return Lost(why);
            const ssize_t n = ::recv(FFd, data + got, size - got, 0);
            if (n > 0) {
                got += static_cast<size_t>(n);
                continue;
            }
            if (n == 0) {
                FOpen = false;
                why = "Verbindung vom Partner geschlossen";
                return TResult::Closed;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Broken(errno, why);
            const TResult r =
                Await(POLLIN, deadline, why, "keine Antwort in " + std::to_string(std::max(0, timeoutMs)) + " ms");
            if (r != TResult::Ok) return r;
        }
        return TResult::Ok;
    }

    void Close() override {
        std::lock_guard lock(FLock);
        FOpen = false;
        FShut = true;
        if (FFd >= 0) ::shutdown(FFd, SHUT_RDWR);
    }

    bool IsOpen() const override { return FOpen; }

private:
    TResult Await(short events, Clock::time_point deadline, std::string& why, const std::string& timeoutText) {
        pollfd p{FFd, events, 0};
        int n;
        do n = ::poll(&p, 1, MsLeft(deadline));
        while (n < 0 && errno == EINTR);
        if (n < 0) return Broken(errno, why);
        if (n == 0) {
            why = timeoutText;
            return TResult::TimedOut;
        }
        if (FShut) return Lost(why);
        return TResult::Ok;  // readable, writable, or an error the next call reports
    }
    TResult Lost(std::string& why) {
        why = "Verbindung geschlossen";
        return TResult::Closed;
    }
    TResult Broken(int err, std::string& why) {
        FOpen = false;
        why = err == ECONNRESET || err == EPIPE ? std::string("Verbindung vom Partner zurückgesetzt")
                                                : std::string("Socket-Fehler: ") + std::strerror(err);
        return TResult::Failed;
    }
    void Release() {
        std::lock_guard lock(FLock);
        if (FFd >= 0) ::close(FFd);
        FFd = -1;
        FOpen = false;
    }

    std::mutex FLock;  // the descriptor against a Close from another thread
    int FFd = -1;
    std::atomic<bool> FOpen{false};
    std::atomic<bool> FShut{false};
};

}  // namespace

std::unique_ptr<IStreamSocket> MakePosixStreamSocket() { return std::make_unique<PosixStreamSocket>(); }

}  // namespace korvex::couplings::net
