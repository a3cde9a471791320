/*
 * Provides the couplings' network transports: TCP client and server on Qt sockets, UDP on a plain
 * POSIX socket with its own listener thread, and a factory that hands them out. Received TCP bytes
 * travel from the socket's read signal through Deliver into a locked buffer, from which the event
 * handler or another thread takes them with Read. Writes from other threads go the opposite way:
 * they queue up, an eventfd wakes the socket's thread, and Flush passes them on. Client and server
 * wrap the same connection class and update its state before they call the coupling's event.
 * Handlers therefore already see the new connected or disconnected state.
 */
#include "couplings/net/QtTransports.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/MessageBoxes.h"
#include "couplings/Transports.h"
#include "couplings/net/StreamSocket.h"

namespace korvex::couplings::net {

namespace {

// An exception of a coupling's socket event ends that event with a message, as an
// unhandled exception of a window's event handler does.
template <class F>
void Guarded(F&& f) {
    // The exception stops here, so the caller goes on after the failed event: Deliver, for
    // instance, continues with its next piece. Exceptions not derived from std::exception pass
    // through.
    try {
        f();
    } catch (const std::exception& e) {
        ShowErrorText(e.what());
    }
}

// The same code can mean two things. A NetworkError while connecting gives eeConnect, but on an
// established connection it gives eeGeneral. A timeout counts as eeConnect in every state.
TSocketErrorKind KindOf(QAbstractSocket::SocketError e, QAbstractSocket::SocketState state) {
    switch (e) {
        case QAbstractSocket::ConnectionRefusedError:
        case QAbstractSocket::HostNotFoundError:
        case QAbstractSocket::NetworkError:
            return state == QAbstractSocket::ConnectedState ? TSocketErrorKind::eeGeneral : TSocketErrorKind::eeConnect;
        case QAbstractSocket::SocketTimeoutError: return TSocketErrorKind::eeConnect;
        default: return TSocketErrorKind::eeGeneral;
    }
}

// One TCP connection; the socket lives in the main thread, the receive buffer is shared.
class QtConnection : public ITcpConnection {
public:
    // Main thread. Other threads hand their writes over through FOut under FOutLock and
    // wake the main thread through an eventfd, so that no Qt object is touched off it.
    explicit QtConnection(QTcpSocket* socket)
        : FSocket(socket), FWakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        FSocket->setProxy(QNetworkProxy::NoProxy);  // a coupling talks to its partner directly
        // Qt's own buffer is bounded too: beyond it the peer waits (TCP flow control).
        FSocket->setReadBufferSize(static_cast<qint64>(FLimit));
        if (FWakeFd >= 0) {
            // The socket is the notifier's parent and deletes it along with itself. FWakeNotifier
            // is a QPointer and turns null then, so the destructor cannot delete it twice.
            FWakeNotifier = new QSocketNotifier(FWakeFd, QSocketNotifier::Read, FSocket);
            QObject::connect(FWakeNotifier, &QSocketNotifier::activated, [this] {
                // Reading resets the eventfd counter; without it the notifier would fire again and
                // again. Wakes add up: after three writes from other threads the counter may stand
                // at 3, and one read and one Flush deal with all of them.
                uint64_t n = 0;
                [[maybe_unused]] const ssize_t r = ::read(FWakeFd, &n, sizeof n);
                Flush();
            });
        }
    }
    ~QtConnection() override {
        delete FWakeNotifier.data();  // gone already when the socket went first
        // Closed after the notifier is gone, so that Qt never watches a descriptor number the
        // system may already have given to something else.
        if (FWakeFd >= 0) ::close(FWakeFd);
    }
    QtConnection(const QtConnection&) = delete;
    QtConnection& operator=(const QtConnection&) = delete;

    bool IsConnected() const override { return FConnected.load(); }
    // Returns the full size as soon as the bytes are queued, which does not mean they were sent;
    // BytesToWrite tells what is still waiting. Without a connection nothing is taken and the
    // result is 0.
    int64_t Write(const uint8_t* data, size_t size) override {
        if (!FConnected) return 0;
        if (QThread::currentThread() == FSocket->thread()) {
            // Bytes queued earlier by other threads go first, so the order of the writes is kept.
            Flush();
            FSocket->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        } else {
            {
                // One lock spans the whole insert, so the bytes of two threads writing at once
                // cannot mix within a block.
                std::lock_guard lock(FOutLock);
                FOut.insert(FOut.end(), data, data + size);
            }
            Wake();
        }
        return static_cast<int64_t>(size);
    }
    size_t BytesAvailable() const override {
        std::lock_guard lock(FLock);
        return FBuffer.size();
    }
    // Takes at most what is there and removes it: with 10 bytes buffered, a request for 16 returns
    // 10, and the next one 0. It never waits.
    size_t Read(uint8_t* data, size_t size) override {
        std::lock_guard lock(FLock);
        const size_t n = std::min(size, FBuffer.size());
        std::copy_n(FBuffer.begin(), n, data);
        FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    size_t Peek(uint8_t* data, size_t size) const override {
        std::lock_guard lock(FLock);
        const size_t n = std::min(size, FBuffer.size());
        std::copy_n(FBuffer.begin(), n, data);
        return n;
    }
    // Asks Qt's buffer and the system, but not FBuffer: it tells whether more follows beyond what
    // Deliver has already handed over. It uses the socket object and so belongs in the main
    // thread.
    bool MoreArrived() const override {
        return FSocket->bytesAvailable() > 0 || SystemHolds(static_cast<int>(FSocket->socketDescriptor()));
    }
    // The counterpart for other threads: it gets by with the locked FBuffer and the atomic FFd and
    // leaves the Qt socket alone.
    bool ArrivedUntaken() const override { return BytesAvailable() > 0 || SystemHolds(FFd.load()); }
    // Waits in poll without running an event loop, so no socket event fires meanwhile. A true
    // result can also mean that the peer has closed, since POLLIN reports that too.
    bool AwaitMore(int32_t ms) override {
        if (MoreArrived()) return true;
        const auto fd = FSocket->socketDescriptor();
        if (fd < 0) return false;
        pollfd p{static_cast<int>(fd), POLLIN, 0};
        // A negative time would make poll wait without end; it becomes 0, a mere look.
        return ::poll(&p, 1, std::max(0, ms)) > 0 && (p.revents & POLLIN) != 0;
    }
    void SetReceiveLimit(size_t bytes) override {
        {
            std::lock_guard lock(FLock);
            // At least 1, because Qt takes a read buffer size of 0 as unlimited, and Fill would
            // never have room.
            FLimit = std::max<size_t>(bytes, 1);
        }
        FSocket->setReadBufferSize(static_cast<qint64>(FLimit));
    }
    size_t BytesToWrite() const override {
        size_t queued = 0;
        {
            std::lock_guard lock(FOutLock);
            queued = FOut.size();
        }
        return queued + static_cast<size_t>(std::max<qint64>(FSocket->bytesToWrite(), 0));
    }
    void Close() override {
        // Cleared first, so that a Write from now on is refused while the rest is being torn down.
        FConnected = false;
        FFd = -1;
        {
            std::lock_guard lock(FLock);
            FBuffer.clear();
        }
        if (QThread::currentThread() == FSocket->thread()) {
            {
                std::lock_guard lock(FOutLock);
                FOut.clear();
                // A close request still pending from another thread is settled by this one; left
                // set, it would abort whatever connection the next Flush finds.
                FAbort = false;
            }
            // What was written before goes out (a last reply before the close).
            FSocket->flush();
            FSocket->abort();
        } else {
            {
                std::lock_guard lock(FOutLock);
                FOut.clear();
                // The socket may not be touched from here, so the close is left as a flag that
                // Flush carries out in the socket's thread. Bytes still queued in FOut are
                // dropped.
                FAbort = true;
            }
            Wake();
        }
    }
    std::string LocalAddress() const override { return Text(FLocal); }
    std::string RemoteAddress() const override { return Text(FRemote); }
    uint16_t RemotePort() const override { return FRemotePort; }
    std::string LocalHostName() const override { return QHostInfo::localHostName().toStdString(); }

    // Main thread.
    void TookUp() {
        // Turns off the system's collecting of small writes, so a short request goes out at once.
        FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        {
            std::lock_guard lock(FLock);
            FLocal = FSocket->localAddress().toString().toStdString();
            FRemote = FSocket->peerAddress().toString().toStdString();
            FRemotePort = FSocket->peerPort();
        }
        // Set after the addresses, so a thread that sees FConnected as true finds them filled in.
        FFd = static_cast<int>(FSocket->socketDescriptor());
        FConnected = true;
    }
    // Main thread, at the socket's read signal: hands what arrived to `handler` piece by
    // piece, each piece at most what the buffer has room for. A peer that keeps the buffer
    // full while the handler takes nothing is disconnected.
    template <class F>
    void Deliver(F&& handler) {
        // Example with a limit of 1000, 400 bytes still in FBuffer and 700 in Qt's buffer: Fill
        // takes 600 and leaves 100. If the handler reads everything, the next round fetches the
        // 100 and ends. If it takes nothing, FBuffer stays at 1000 with more waiting, and the
        // connection is aborted.
        for (;;) {
            Fill();
            // Called even when Fill found no room, which gives the handler the chance to make
            // some. No lock is held, so it may call Read, Write or Close.
            handler();
            // Both tests are needed: the server's Close aborts the socket with its signals cut, so
            // Lost does not run and FConnected alone would not show it.
            if (!FConnected || FSocket->state() != QAbstractSocket::ConnectedState) return;  // closed meanwhile
            if (FSocket->bytesAvailable() == 0) return;
            if (BytesAvailable() >= Limit()) {
                FSocket->abort();  // fires the disconnect event
                return;
            }
        }
    }
    // Unlike Close, this leaves FBuffer alone, so the disconnect event can still read the last
    // bytes that arrived.
    void Lost() {
        FConnected = false;
        FFd = -1;
    }
    size_t Limit() const {
        std::lock_guard lock(FLock);
        return FLimit;
    }
    // Main thread, before a new connection: what other threads left for the old one goes.
    void DropPending() {
        std::lock_guard lock(FOutLock);
        FOut.clear();
        FAbort = false;
    }
    QTcpSocket* Socket() const { return FSocket; }

private:
    // What the system holds for the socket and Qt has not read yet.
    static bool SystemHolds(int fd) {
        int pending = 0;
        return fd >= 0 && ::ioctl(fd, FIONREAD, &pending) == 0 && pending > 0;
    }
    void Wake() {
        const uint64_t one = 1;
        if (FWakeFd >= 0) {
            [[maybe_unused]] const ssize_t r = ::write(FWakeFd, &one, sizeof one);
        }
    }
    // Main thread: what other threads wrote, in order, or their close.
    void Flush() {
        std::vector<uint8_t> out;
        bool abort = false;
        {
            std::lock_guard lock(FOutLock);
            out.swap(FOut);
            abort = std::exchange(FAbort, false);
        }
        // A close request wins over queued bytes; they are discarded with the local vector.
        if (abort) {
            FSocket->abort();
            return;
        }
        if (!out.empty() && FConnected)
            FSocket->write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size()));
    }
    void Fill() {
        size_t room = 0;
        {
            std::lock_guard lock(FLock);
            // The limit may have been lowered below what is already buffered. With 150 bytes held
            // and a limit of 100 the unsigned difference would wrap to a huge number, so the room
            // is 0.
            room = FLimit > FBuffer.size() ? FLimit - FBuffer.size() : 0;
        }
        if (room == 0) return;
        const QByteArray bytes = FSocket->read(static_cast<qint64>(room));
        std::lock_guard lock(FLock);
        FBuffer.insert(FBuffer.end(), bytes.begin(), bytes.end());
    }
    std::string Text(const std::string& s) const {
        std::lock_guard lock(FLock);
        // IPv4 peers of a dual-stack socket show as "::ffff:a.b.c.d".
        return s.rfind("::ffff:", 0) == 0 ? s.substr(7) : s;
    }

    // Not owned: the client keeps its socket in a unique_ptr, the server releases its sockets with
    // deleteLater.
    QTcpSocket* FSocket;
    int FWakeFd;
    QPointer<QSocketNotifier> FWakeNotifier;
    // Guards FOut and FAbort, while FLock guards the receive side: FBuffer, FLimit and the
    // addresses. No method holds both at once, so there is no locking order to observe.
    mutable std::mutex FOutLock;
    std::vector<uint8_t> FOut;
    bool FAbort = false;
    std::atomic<bool> FConnected{false};
    std::atomic<int> FFd{-1};  // the system's socket while connected, for other threads
    mutable std::mutex FLock;
    std::deque<uint8_t> FBuffer;
    size_t FLimit = DefaultReceiveLimit;
    std::string FLocal, FRemote;
    uint16_t FRemotePort = 0;
};

// Ties one reusable socket to one QtConnection and turns Qt's signals into the coupling's events.
// Each signal also pokes a running ProcessEvents, so a caller can wait in steps for a connection,
// an answer or an error.
class QtTcpClient : public ITcpClient {
public:
    QtTcpClient() : FSocket(new QTcpSocket()), FConn(FSocket.get()) {
        QObject::connect(FSocket.get(), &QAbstractSocket::stateChanged, [this](QAbstractSocket::SocketState s) {
            Poke();
            if (s == QAbstractSocket::HostLookupState && FEvents.OnLookup) FEvents.OnLookup();
            if (s == QAbstractSocket::ConnectingState && FEvents.OnConnecting) FEvents.OnConnecting();
        });
        QObject::connect(FSocket.get(), &QAbstractSocket::connected, [this] {
            // Comes before OnConnect, whose handler may want to write at once or ask for the
            // addresses.
            FConn.TookUp();
            Poke();
            if (FEvents.OnConnect) Guarded(FEvents.OnConnect);
        });
        QObject::connect(FSocket.get(), &QAbstractSocket::disconnected, [this] {
            FConn.Lost();
            Poke();
            if (FEvents.OnDisconnect) Guarded(FEvents.OnDisconnect);
        });
        QObject::connect(FSocket.get(), &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError e) {
            Poke();
            // A partner that closes is a disconnect, not an error.
            if (e == QAbstractSocket::RemoteHostClosedError) return;
            const TSocketErrorKind kind = KindOf(e, FSocket->state());
            // Set before OnError so that its handler can fetch the text through ErrorCause, for
            // example "Verbindung abgewiesen (plc:102)". It stays until the next error replaces
            // it; a new connect does not clear it.
            FCause = CauseOf(e) + " (" + FHost + ":" + std::to_string(FPort) + ")";
            if (FEvents.OnError) Guarded([&] { FEvents.OnError(kind, static_cast<int32_t>(e)); });
        });
        QObject::connect(FSocket.get(), &QIODevice::readyRead, [this] {
            FConn.Deliver([this] {
                if (FEvents.OnRead) Guarded(FEvents.OnRead);
            });
            Poke();  // a wait for an answer ends with its bytes
        });
    }
    std::string ErrorCause() const override { return FCause; }
    ~QtTcpClient() override {
        // Events and signals are cut before the abort, which would otherwise report a disconnect
        // to a half-destroyed client.
        FEvents = {};
        FSocket->disconnect();
        FSocket->abort();
    }

    void SetEvents(TTcpClientEvents events) override { FEvents = std::move(events); }
    void Connect(const std::string& host, uint16_t port) override {
        // The attempt then starts later, from the event loop of the socket's thread. Host and port
        // are captured as copies because the caller's string may be gone by then.
        if (QThread::currentThread() != FSocket->thread()) {
            // Dropped when the socket goes first.
            QMetaObject::invokeMethod(
                FSocket.get(), [this, host, port] { StartConnect(host, port); }, Qt::QueuedConnection);
            return;
        }
        StartConnect(host, port);
    }
    // Returns after `ms` milliseconds or at the first socket signal, whichever is earlier; the
    // caller has to check what happened. The thread's other events run inside as well, so handlers
    // can be called before this returns.
    void ProcessEvents(int32_t ms) override {
        QEventLoop loop;
        FLoop = &loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        // The loop is a local object; a Poke after this point must not find its address.
        FLoop = nullptr;
    }

    bool IsConnected() const override { return FConn.IsConnected(); }
    int64_t Write(const uint8_t* d, size_t n) override { return FConn.Write(d, n); }
    size_t BytesAvailable() const override { return FConn.BytesAvailable(); }
    size_t Read(uint8_t* d, size_t n) override { return FConn.Read(d, n); }
    size_t Peek(uint8_t* d, size_t n) const override { return FConn.Peek(d, n); }
    bool MoreArrived() const override { return FConn.MoreArrived(); }
    bool AwaitMore(int32_t ms) override { return FConn.AwaitMore(ms); }
    bool ArrivedUntaken() const override { return FConn.ArrivedUntaken(); }
    void SetReceiveLimit(size_t bytes) override { FConn.SetReceiveLimit(bytes); }
    size_t BytesToWrite() const override { return FConn.BytesToWrite(); }
    void Close() override { FConn.Close(); }
    std::string LocalAddress() const override { return FConn.LocalAddress(); }
    std::string RemoteAddress() const override { return FConn.RemoteAddress(); }
    uint16_t RemotePort() const override { return FConn.RemotePort(); }
    std::string LocalHostName() const override { return FConn.LocalHostName(); }

private:
    static std::string CauseOf(QAbstractSocket::SocketError e) {
        switch (e) {
            case QAbstractSocket::ConnectionRefusedError: return "Verbindung abgewiesen";
            case QAbstractSocket::HostNotFoundError: return "Adresse nicht gefunden";
            case QAbstractSocket::SocketTimeoutError: return "Zeitüberschreitung";
            case QAbstractSocket::NetworkError: return "Partner nicht erreichbar";
            case QAbstractSocket::SocketAccessError: return "Zugriff verweigert";
            case QAbstractSocket::SocketResourceError: return "keine Sockets mehr frei";
            // Codes without a text of their own keep their number, so the message still tells them
            // apart.
            default: return "Socket-Fehler " + std::to_string(static_cast<int>(e));
        }
    }
    void StartConnect(const std::string& host, uint16_t port) {
        FHost = host;
        FPort = port;
        // Has to come before the new connection: bytes or a close request meant for the old
        // partner would otherwise hit the new one.
        FConn.DropPending();
        // connectToHost needs an unconnected socket. If a connection was still up, its
        // OnDisconnect fires here, before the new attempt begins.
        FSocket->abort();
        FSocket->connectToHost(QString::fromStdString(host), port);
    }
    void Poke() {
        if (FLoop) FLoop->quit();
    }

    std::string FHost, FCause;
    uint16_t FPort = 0;
    // Declared before FConn, which is built from its pointer. Destruction runs in reverse, so the
    // connection goes while its socket still exists.
    std::unique_ptr<QTcpSocket> FSocket;
    QtConnection FConn;
    TTcpClientEvents FEvents;
    QEventLoop* FLoop = nullptr;
};

// Accepts clients and keeps one QtConnection per socket in FConns. That map decides who is still
// served: events of a socket no longer in it are ignored. Removed connections pass through FGone
// before they are destroyed.
class QtTcpServer : public ITcpServer {
public:
    QtTcpServer() {
        FServer.setProxy(QNetworkProxy::NoProxy);
        // One signal may stand for several waiting clients, hence the loop until none is left.
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) Accept(s);
        });
        QObject::connect(&FServer, &QTcpServer::acceptError, [this](QAbstractSocket::SocketError e) {
            if (FEvents.OnError) FEvents.OnError(TSocketErrorKind::eeAccept, static_cast<int32_t>(e));
        });
    }
    ~QtTcpServer() override { Close(); }

    void SetEvents(TTcpServerEvents events) override { FEvents = std::move(events); }
    // The address must be a numeric IP, as QHostAddress looks up no names. With port 0 the system
    // picks one, which Port then returns.
    bool Listen(const std::string& address, uint16_t port) override {
        return FServer.listen(QHostAddress(QString::fromStdString(address)), port);
    }
    void Close() override {
        FServer.close();
        // The map is emptied before the sockets are aborted, so a read event still on the stack
        // finds its client gone and stops calling OnClientRead.
        auto conns = std::move(FConns);
        FConns.clear();
        for (auto& [s, c] : conns) {
            // With the signals cut, clients dropped by this Close get no OnClientDisconnect.
            s->disconnect();
            s->abort();
            s->deleteLater();
            Bury(std::move(c));
        }
    }
    bool IsListening() const override { return FServer.isListening(); }
    uint16_t Port() const override { return FServer.serverPort(); }

private:
    void Accept(QTcpSocket* s) {
        auto conn = std::make_unique<QtConnection>(s);
        conn->TookUp();
        QtConnection* c = conn.get();
        // Asked once the connection is usable, so the handler can judge by the remote address. A
        // refused client never enters FConns and has no signals hooked up, so no disconnect event
        // follows; without a handler everyone is accepted.
        if (FEvents.OnClientConnect && !FEvents.OnClientConnect(*c)) {
            s->abort();
            s->deleteLater();
            return;
        }
        FConns[s] = std::move(conn);
        QObject::connect(s, &QIODevice::readyRead, [this, s, c] {
            if (!FConns.count(s)) return;
            // The map is checked again for each piece, because the handler of the piece before may
            // have closed the server.
            c->Deliver([&] {
                if (FEvents.OnClientRead && FConns.count(s)) Guarded([&] { FEvents.OnClientRead(*c); });
            });
        });
        QObject::connect(s, &QAbstractSocket::disconnected, [this, s] {
            auto it = FConns.find(s);
            if (it == FConns.end()) return;
            it->second->Lost();
            if (FEvents.OnClientDisconnect) Guarded([&] { FEvents.OnClientDisconnect(*it->second); });
            // Moved out before the erase, which would otherwise destroy the connection while one
            // of its calls may still be running.
            Bury(std::move(it->second));
            FConns.erase(it);
            s->deleteLater();
        });
    }
    // A connection closed inside one of its own events lives on until that event is over.
    void Bury(std::unique_ptr<QtConnection> conn) {
        // The queued call empties the whole list, so after several burials the later calls simply
        // find nothing. If the server goes first, Qt drops the call and FGone's own destruction
        // frees the rest.
        FGone.push_back(std::move(conn));
        QMetaObject::invokeMethod(
            &FServer, [this] { FGone.clear(); }, Qt::QueuedConnection);
    }

    QTcpServer FServer;
    TTcpServerEvents FEvents;
    std::map<QTcpSocket*, std::unique_ptr<QtConnection>> FConns;
    std::vector<std::unique_ptr<QtConnection>> FGone;
};

// UDP on a POSIX socket: datagrams are handed over in the listener thread.
class PosixUdpSocket : public IUdpSocket {
public:
    ~PosixUdpSocket() override { Close(); }

    // To be set before Bind: the listener thread reads FHandler without a lock.
    void SetHandler(TDatagramHandler handler) override { FHandler = std::move(handler); }
    bool Bind(const std::string& address, uint16_t port) override {
        // Binding again first ends the old listener and releases its socket.
        Close();
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        // Only dotted IPv4 addresses get through; a host name makes Bind return false, just as a
        // port in use does.
        if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return false;
        }
        // Reads back the real port, which matters when 0 was asked for and the system chose one.
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
        FFd = fd;
        // Descriptor and flag must be in place before the thread starts, since Listen uses both at
        // once.
        FStop = false;
        FThread = std::thread([this] { Listen(); });
        return true;
    }
    void Close() override {
        // The order counts: stop, wait for the thread, then close, so the listener never polls a
        // closed descriptor. The wait lasts up to one poll interval plus a running handler. Not to
        // be called from the handler, as a thread cannot join itself.
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FFd >= 0) ::close(FFd);
        FFd = -1;
    }
    uint16_t Port() const override { return FPort; }
    // Sends through the bound socket, so the receiver sees the bound port as the sender. Before a
    // successful Bind it returns false.
    bool SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) override {
        if (FFd < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) return false;
        return ::sendto(FFd, data, size, 0, reinterpret_cast<sockaddr*>(&a), sizeof a) == static_cast<ssize_t>(size);
    }

private:
    void Listen() {
        // Larger than the biggest UDP payload over IPv4 (65535 - 20 - 8 = 65507), so no datagram
        // is cut off.
        std::vector<uint8_t> buf(65536);
        while (!FStop) {
            pollfd p{FFd, POLLIN, 0};
            // The 50 ms limit lets the loop look at FStop even when nothing arrives; timeouts and
            // errors both lead back to that check.
            if (::poll(&p, 1, 50) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(FFd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            // A result of 0 is an empty datagram, not an end, and is handed on with size 0.
            if (n < 0) continue;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
            // The data pointer holds for the duration of the call; the next datagram overwrites
            // the buffer. An exception leaving the thread function would end the program, so
            // Guarded catches it here.
            if (FHandler)
                Guarded([&] { FHandler(buf.data(), static_cast<size_t>(n), text, ntohs(from.sin_port)); });
        }
    }

    int FFd = -1;
    uint16_t FPort = 0;
    // Atomic because Close sets it in one thread while the listener reads it in another.
    std::atomic<bool> FStop{false};
    std::thread FThread;
    TDatagramHandler FHandler;
};

// Gives each caller a new transport that it owns; the factory itself keeps no state.
class QtTransportFactory : public ITransportFactory {
public:
    std::unique_ptr<ITcpClient> MakeTcpClient() override { return std::make_unique<QtTcpClient>(); }
    std::unique_ptr<ITcpServer> MakeTcpServer() override { return std::make_unique<QtTcpServer>(); }
    std::unique_ptr<IUdpSocket> MakeUdpSocket() override { return std::make_unique<PosixUdpSocket>(); }
    std::unique_ptr<IStreamSocket> MakeStreamSocket() override { return MakePosixStreamSocket(); }
};

}  // namespace

void InstallQtTransports() {
    // Static, so the pointer handed over stays valid after this function returns; a repeated call
    // installs the same object again.
    static QtTransportFactory factory;
    SetTransportFactory(&factory);
}

}  // namespace korvex::couplings::net
