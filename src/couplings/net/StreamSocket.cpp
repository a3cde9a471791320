/*
 * Drives a TCP client connection over IPv4 in which connecting, sending and receiving wait in poll
 * against a deadline. Connect must succeed before Send or Receive can move data. Both loop until
 * the full byte count has moved, going through Await whenever the kernel has no room or no data. A
 * failure ends in a text, and in Send and Receive also in a TEnd code that tells a timeout from a
 * lost connection. Close may come from another thread, so the descriptor changes under a lock and
 * the two state flags are atomic.
 */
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

using TEnd = IStreamSocket::TEnd;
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
        // Connect also passes this code itself when its own poll runs out of time, so both kinds
        // of timeout read the same.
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

    TResult<> Connect(const std::string& host, uint16_t port, int32_t timeoutMs) override {
        // Taken before the name lookup, so a lookup of 300 ms out of 1000 leaves 700 for the
        // connection. A negative timeout counts as 0.
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        const std::string place = Place(host, port);
        Release();
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        // A numeric address is taken as it is; anything else goes to the resolver. The hints limit
        // the answer to IPv4, which is what makes the cast to sockaddr_in valid, and its first
        // entry is used.
        if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* res = nullptr;
            if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr) {
                return Failure("Adresse nicht gefunden (" + host + ")");
            }
            a.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
            ::freeaddrinfo(res);
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return Failure(std::string("Socket: ") + std::strerror(errno));
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            // From here a Close in another thread finds the new descriptor. FShut is reset so that
            // a Close of the previous connection does not end this one.
            std::lock_guard lock(FLock);
            FFd = fd;
            FShut = false;
        }
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (errno != EINPROGRESS) {
                // The text is built before Close, whose shutdown call may overwrite errno.
                const std::string why = ConnectError(errno, place);
                Close();
                return Failure(why);
            }
            pollfd p{fd, POLLOUT, 0};
            int n;
            do n = ::poll(&p, 1, MsLeft(deadline));
            while (n < 0 && errno == EINTR);
            if (n == 0) {
                Close();
                return Failure(ConnectError(ETIMEDOUT, place));
            }
            // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            // A Close during the wait also wakes the poll, so FShut is asked first and the result
            // reads as closed, not as a network error.
            if (n < 0 || err != 0 || FShut.load()) {
                const std::string why =
                    FShut.load() ? "Verbindung geschlossen" : ConnectError(n < 0 ? errno : err, place);
                Close();
                return Failure(why);
            }
        }
        FOpen = true;
        return {};
    }

    // Success means the kernel took every byte, not that the partner read them. The timeout spans
    // the whole call: if 600 of 1000 bytes go out first, the remaining 400 have only the time
    // left. After a failure part of the data may already be on its way.
    TResult<> Send(const uint8_t* data, size_t size, int32_t timeoutMs) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        size_t sent = 0;
        while (sent < size) {
            if (!FOpen) return Lost();
            // Without MSG_NOSIGNAL, writing to a connection the partner has closed would raise
            // SIGPIPE, which by default ends the program.
            const ssize_t n = ::send(FFd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Broken(errno);
            if (TResult<> r = Await(POLLOUT, deadline, "Senden: Partner nimmt nichts an"); !r) return r;
        }
        return {};
    }

    // Fills exactly size bytes or fails; a size of 0 succeeds without touching the socket. After a
    // failure the buffer may hold the first part of the data.
    TResult<> Receive(uint8_t* data, size_t size, int32_t timeoutMs) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        size_t got = 0;
        while (got < size) {
            if (!FOpen) return Lost();
            const ssize_t n = ::recv(FFd, data + got, size - got, 0);
            if (n > 0) {
                got += static_cast<size_t>(n);
                continue;
            }
            // At least one byte was asked for, so 0 can only mean the end of the stream.
            if (n == 0) {
                FOpen = false;
                return Failure("Verbindung vom Partner geschlossen", static_cast<uint32_t>(TEnd::Closed));
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Broken(errno);
            if (TResult<> r =
                    Await(POLLIN, deadline, "keine Antwort in " + std::to_string(std::max(0, timeoutMs)) + " ms");
                !r)
                return r;
        }
        return {};
    }

    void Close() override {
        // The lock keeps Release from closing the descriptor between the check and the shutdown.
        std::lock_guard lock(FLock);
        FOpen = false;
        FShut = true;
        if (FFd >= 0) ::shutdown(FFd, SHUT_RDWR);
    }

    bool IsOpen() const override { return FOpen; }

private:
    TResult<> Await(short events, Clock::time_point deadline, const std::string& timeoutText) {
        pollfd p{FFd, events, 0};
        int n;
        // The deadline is fixed, so repeats after a signal do not lengthen the wait.
        do n = ::poll(&p, 1, MsLeft(deadline));
        while (n < 0 && errno == EINTR);
        if (n < 0) return Broken(errno);
        // A timeout leaves FOpen set: the connection stays usable for a further call.
        if (n == 0) return Failure(timeoutText, static_cast<uint32_t>(TEnd::TimedOut));
        if (FShut) return Lost();
        return {};  // readable, writable, or an error the next call reports
    }
    static TResult<> Lost() { return Failure("Verbindung geschlossen", static_cast<uint32_t>(TEnd::Closed)); }
    TResult<> Broken(int err) {
        FOpen = false;
        return Failure(err == ECONNRESET || err == EPIPE ? std::string("Verbindung vom Partner zurückgesetzt")
                                                         : std::string("Socket-Fehler: ") + std::strerror(err),
                       static_cast<uint32_t>(TEnd::Failed));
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
