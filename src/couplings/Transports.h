#pragma once
// The sockets of the couplings as the model sees them. The Qt side (couplings/net) gives
// the real ones; tests of the coupling logic give fakes. Events of TCP sockets arrive in
// the main thread, as the couplings expect; writes may come from the simulation thread.
// Received bytes wait in the socket's own buffer until a reader takes them, so that a
// reader in any thread sees one ordered stream.
//
// The receive buffer is bounded: it takes at most the receive limit (the largest frame its
// owner reads). What arrives beyond it is handed over in pieces, one read event each, as
// the owner takes frames off the buffer; a peer that fills the buffer while the owner takes
// nothing is disconnected, so that no peer makes the program's memory grow.
//
// Closing a connection fires its disconnect event at once when it is closed in the main
// thread (as a socket does): a handler of that event must not take a lock that the closing
// code holds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Result.h"

namespace korvex::couplings {

// The kinds of socket errors, named as the coupling messages name them.
enum class TSocketErrorKind : uint8_t { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeUnknown };

const char* SocketErrorKindName(TSocketErrorKind kind);

struct TTcpClientEvents {
    std::function<void()> OnLookup;
    std::function<void()> OnConnecting;
    std::function<void()> OnConnect;
    std::function<void()> OnDisconnect;
    std::function<void(TSocketErrorKind, int32_t)> OnError;
    // Bytes arrived (they wait in the buffer until read).
    std::function<void()> OnRead;
};

// One TCP connection, as client or accepted by a server.
class ITcpConnection {
public:
    static constexpr size_t DefaultReceiveLimit = 65536;

    virtual ~ITcpConnection() = default;
    // Any thread.
    virtual bool IsConnected() const = 0;
    // Queues all bytes for sending; the count taken (0 when not connected). Any thread.
    virtual int64_t Write(const uint8_t* data, size_t size) = 0;
    // What waits in the receive buffer; Read takes at most `size` of it, Peek leaves it.
    virtual size_t BytesAvailable() const = 0;
    virtual size_t Read(uint8_t* data, size_t size) = 0;
    virtual size_t Peek(uint8_t* data, size_t size) const = 0;
    // More bytes have arrived than the buffer holds yet: they follow with the next read
    // event (a reader that finds its frame short waits for them). Main thread.
    virtual bool MoreArrived() const = 0;
    // As MoreArrived, but waits up to `ms` for the next bytes of a partner that is still
    // sending (a stream cuts a burst anywhere; the sender may resume a moment later). It
    // handles no events, so no read event runs inside it. Main thread.
    virtual bool AwaitMore(int32_t ms) { (void)ms; return MoreArrived(); }
    // Bytes of the peer have reached the connection (the system holds them, or the receive
    // buffer) that the main thread has not handed to the reader yet. Any thread.
    virtual bool ArrivedUntaken() const { return false; }
    // The most the receive buffer holds (at least 1; DefaultReceiveLimit until set). Main
    // thread.
    virtual void SetReceiveLimit(size_t bytes) = 0;
    // Bytes written and not yet taken by the peer's side of the connection. Main thread.
    virtual size_t BytesToWrite() const { return 0; }
    virtual void Close() = 0;
    virtual std::string LocalAddress() const = 0;
    virtual std::string RemoteAddress() const = 0;
    virtual uint16_t RemotePort() const = 0;
    virtual std::string LocalHostName() const { return "localhost"; }
    virtual std::string RemoteHostName() const { return RemoteAddress(); }
};

class ITcpClient : public ITcpConnection {
public:
    virtual void SetEvents(TTcpClientEvents events) = 0;
    // Starts to connect and returns; the events follow in the main thread. Any thread.
    virtual void Connect(const std::string& host, uint16_t port) = 0;
    // The cause of the last error in the words of the coupling messages, with the partner's
    // address ("Verbindung abgewiesen (127.0.0.1:502)"); "" before any. Main thread.
    virtual std::string ErrorCause() const { return {}; }
    // Main thread: handles the socket events that arrive within `ms` milliseconds and
    // returns early once one came (the connect wait of the couplings).
    virtual void ProcessEvents(int32_t ms) = 0;
};

// A listener; each accepted connection is handed over in the main thread.
struct TTcpServerEvents {
    // Return false to close the connection at once.
    std::function<bool(ITcpConnection&)> OnClientConnect;
    std::function<void(ITcpConnection&)> OnClientRead;
    std::function<void(ITcpConnection&)> OnClientDisconnect;
    std::function<void(TSocketErrorKind, int32_t)> OnError;
};

class ITcpServer {
public:
    virtual ~ITcpServer() = default;
    virtual void SetEvents(TTcpServerEvents events) = 0;
    // Port 0 takes a free port (Port() tells which). False when it cannot listen.
    virtual bool Listen(const std::string& address, uint16_t port) = 0;
    virtual void Close() = 0;
    virtual bool IsListening() const = 0;
    virtual uint16_t Port() const = 0;
};

// A UDP socket whose datagrams are handed over in a listener thread of its own.
class IUdpSocket {
public:
    virtual ~IUdpSocket() = default;
    using TDatagramHandler =
        std::function<void(const uint8_t* data, size_t size, const std::string& fromAddress, uint16_t fromPort)>;
    virtual void SetHandler(TDatagramHandler handler) = 0;
    virtual bool Bind(const std::string& address, uint16_t port) = 0;
    virtual void Close() = 0;
    virtual uint16_t Port() const = 0;
    // Any thread; errors are the caller's to ignore (false).
    virtual bool SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) = 0;
};

// A TCP connection that the thread using it drives itself: connect, send and receive wait in
// the calling thread with a bound and handle no events, so that no other thread's event loop
// (the main thread's, busy with a window or a long call) stands between a request and its
// answer. One thread at a time uses it; Close from any thread wakes a thread that waits in it.
// Each failure names its cause ("Verbindung abgewiesen (127.0.0.1:102)"); a failed send or
// receive has its kind (TEnd) as the code, since a caller answers a time-out otherwise.
class IStreamSocket {
public:
    enum class TEnd : uint32_t { TimedOut = 1, Closed, Failed };

    virtual ~IStreamSocket() = default;
    virtual korvex::TResult<> Connect(const std::string& host, uint16_t port, int32_t timeoutMs) = 0;
    virtual korvex::TResult<> Send(const uint8_t* data, size_t size, int32_t timeoutMs) = 0;
    // Exactly `size` bytes within `timeoutMs`.
    virtual korvex::TResult<> Receive(uint8_t* data, size_t size, int32_t timeoutMs) = 0;
    static bool TimedOut(const korvex::TResult<>& r) { return !r && r.Code() == static_cast<uint32_t>(TEnd::TimedOut); }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// Makes the sockets; installed by the Qt side (or a test). Without one, no coupling can
// connect.
class ITransportFactory {
public:
    virtual ~ITransportFactory() = default;
    virtual std::unique_ptr<ITcpClient> MakeTcpClient() = 0;
    virtual std::unique_ptr<ITcpServer> MakeTcpServer() = 0;
    virtual std::unique_ptr<IUdpSocket> MakeUdpSocket() = 0;
    // None where the factory has no such sockets (the couplings that need one say so).
    virtual std::unique_ptr<IStreamSocket> MakeStreamSocket() { return nullptr; }
};

void SetTransportFactory(ITransportFactory* factory);  // nullptr: none
ITransportFactory* TransportFactory();

// The address listeners bind to: loopback unless the user set one (per-user setting
// "Couplings"/"ListenAddress").
std::string ListenAddress();

}  // namespace korvex::couplings
