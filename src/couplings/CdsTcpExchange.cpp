/*
 * Cuts the TCP byte stream into answers of a fixed size on a receive thread and keeps the newest
 * for TakeAnswer, while Send writes to the socket from the caller's own thread. Socket events read
 * no bytes: they bump FArrivals or set FLost under FLock and wake ReceiveLoop, which does the
 * reading. Connect starts the thread, and Disconnect stops and joins it before the socket closes,
 * so a link that went by itself still holds its thread until Disconnect or the next Connect.
 */
#include "couplings/CdsTcpExchange.h"

#include <chrono>

#include "core/AsciiText.h"

namespace korvex::cds {

using korvex::couplings::TSocketErrorKind;

namespace {
int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// The connection holds at most one flag block more than its largest answer.
constexpr size_t ReceiveLimit = 2 * 65536;
}  // namespace

// An empty or blank host also means the loopback address; other text comes back trimmed.
std::string CdsHostOf(const std::string& text) {
    const std::string t = korvex::TrimBlanks(text);
    if (korvex::SameTextAscii(t, "Local") || korvex::SameTextAscii(t, "Localhost") || t.empty()) return "127.0.0.1";
    return t;
}

TCdsTcpExchange::TCdsTcpExchange() {
    auto* f = korvex::couplings::TransportFactory();
    if (!f) return;
    FSocket = f->MakeTcpClient();
    FSocket->SetReceiveLimit(ReceiveLimit);
    korvex::couplings::TTcpClientEvents ev;
    ev.OnConnect = [this] {
        std::lock_guard g(FLock);
        FCond.notify_all();
    };
    ev.OnDisconnect = [this] { Lose("Verbindung vom Partner geschlossen"); };
    ev.OnError = [this](TSocketErrorKind k, int32_t code) {
        Lose(std::string("Socket-Fehler ") + korvex::couplings::SocketErrorKindName(k) + " " + std::to_string(code));
    };
    ev.OnRead = [this] {
        std::lock_guard g(FLock);
        ++FArrivals;
        FCond.notify_all();
    };
    FSocket->SetEvents(std::move(ev));
}

TCdsTcpExchange::~TCdsTcpExchange() {
    Disconnect();
    if (FSocket) FSocket->SetEvents({});
}

bool TCdsTcpExchange::Connected() const {
    std::lock_guard g(FLock);
    return !FLost && FSocket && FSocket->IsConnected();
}

TResult<> TCdsTcpExchange::Connect(const std::string& host, uint16_t port, int32_t timeoutMs) {
    if (!FSocket) return Failure("keine Netzwerkschnittstelle");
    // A thread left from a lost link is joined here; assigning FThread below while it is still
    // joinable would end the program.
    Disconnect();
    {
        std::lock_guard g(FLock);
        FLost = false;
        FStop = false;
        FHaveAnswer = false;
    }
    FSocket->Connect(host, port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!FSocket->IsConnected()) {
        {
            std::lock_guard g(FLock);
            if (FLost) break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        FSocket->ProcessEvents(static_cast<int32_t>(std::min<int64_t>(left.count(), 50)));
    }
    if (!FSocket->IsConnected()) {
        std::lock_guard g(FLock);
        FLost = true;
        return Failure("keine Verbindung zu " + host + ":" + std::to_string(port));
    }
    FThread = std::thread([this] { ReceiveLoop(); });
    return {};
}

void TCdsTcpExchange::Disconnect() {
    {
        std::lock_guard g(FLock);
        FStop = true;
        FClosing = true;
        FCond.notify_all();
    }
    // Joined without FLock, which the thread needs to wake and see FStop. OnAnswer runs in that
    // thread, so it must not call Disconnect.
    if (FThread.joinable()) FThread.join();
    if (FSocket) FSocket->Close();
    std::lock_guard g(FLock);
    FLost = true;
    FClosing = false;
}

void TCdsTcpExchange::Lose(const std::string& why) {
    std::function<void(const std::string&)> cb;
    {
        std::lock_guard g(FLock);
        const bool was = !FLost;
        FLost = true;
        FCond.notify_all();
        // Only the change from up to lost is reported, and a close asked for by Disconnect stays
        // silent. The callback runs after the lock is released, so it may call methods that take
        // FLock, such as Connected.
        if (!was || FClosing) return;
        cb = OnLost;
    }
    if (cb) cb(why);
}

void TCdsTcpExchange::SetAnswerSize(size_t n) {
    std::lock_guard g(FLock);
    FAnswerSize = std::min<size_t>(n, 65536);
    FCond.notify_all();
}

size_t TCdsTcpExchange::AnswerSize() const {
    std::lock_guard g(FLock);
    return FAnswerSize;
}

bool TCdsTcpExchange::Send(const uint8_t* data, size_t n) {
    if (!Connected()) return false;
    return n == 0 || FSocket->Write(data, n) == static_cast<int64_t>(n);
}

size_t TCdsTcpExchange::PendingBytes() const { return FSocket ? FSocket->BytesAvailable() : 0; }

bool TCdsTcpExchange::TakeAnswer(std::vector<uint8_t>& out) {
    std::lock_guard g(FLock);
    if (!FHaveAnswer) return false;
    // The swap leaves the caller's old bytes in FAnswer; FHaveAnswer keeps them from being handed
    // out.
    out.swap(FAnswer);
    FHaveAnswer = false;
    return true;
}

void TCdsTcpExchange::ReceiveLoop() {
    std::vector<uint8_t> one;
    std::unique_lock g(FLock);
    uint64_t seen = FArrivals;
    while (!FStop) {
        const size_t size = FAnswerSize;
        if (FLost) {
            // A closed link reads nothing more: wait for the disconnect.
            FCond.wait(g, [this] { return FStop; });
            break;
        }
        if (size == 0) {
            // Nothing to read: the thread sleeps until the map changes or the link goes.
            FCond.wait(g, [this] { return FStop || FLost || FAnswerSize != 0; });
            continue;
        }
        // With a size of 16 and 40 bytes buffered, two answers are taken in a row without waiting,
        // the second replacing the first if the scan has not taken it, and 8 bytes stay for later.
        if (FSocket->BytesAvailable() >= size) {
            one.resize(size);
            g.unlock();
            const size_t got = FSocket->Read(one.data(), size);
            g.lock();
            if (got != size) continue;
            FAnswer = one;
            FHaveAnswer = true;
            AnswerTicUs = NowUs();
            ++Answers;
            std::function<void()> cb = OnAnswer;
            g.unlock();
            if (cb) cb();
            g.lock();
            continue;
        }
        // Wait for new bytes; a partner silent for the read time-out is counted.
        const bool arrived = FCond.wait_for(g, std::chrono::milliseconds(ReadTimeOutMs.load()),
                                            [this, seen] { return FStop || FLost || FArrivals != seen || FAnswerSize == 0; });
        // Each elapsed wait counts: 900 ms of silence at the preset 300 ms adds 3.
        if (!arrived) ++ReadTimeOuts;
        // An arrival during the unlocked read makes FArrivals differ from seen, so the wait
        // returns at once and the buffered size is checked again.
        seen = FArrivals;
    }
}

}  // namespace korvex::cds
