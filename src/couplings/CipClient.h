#pragma once
// A CIP client over one EtherNet/IP session (TCP 44818) to a Logix-style controller: the
// session (RegisterSession), unconnected requests routed over the backplane (SendRRData with
// Unconnected Send), and one class-3 connection (Forward_Open, then SendUnitData with
// sequence counts; Forward_Close when it ends).
//
// The socket's events arrive in the thread that made the client (the main thread); requests
// come from any thread. A caller in the socket's thread waits by handling the socket's
// events, another waits on a condition, each with a bound. What the peer sends is framed by
// the encapsulation header and bounded (MaxEncapMessage); a frame that cannot be read closes
// the link with the reason.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/Result.h"
#include "couplings/CipMessages.h"
#include "couplings/Transports.h"

namespace korvex::cip {

class TCipClient {
public:
    struct TEvents {
        // The link went (peer closed, refused frame, wrong answer); `why` says it. Socket's
        // thread.
        std::function<void(const std::string& why)> OnLost;
        // A connected reply arrived (after the waiting caller had it); socket's thread.
        std::function<void()> OnConnectedReply;
        // A reply was refused (another sequence count); the link stays. Socket's thread.
        std::function<void(const std::string& why)> OnRefused;
    };

    TCipClient();
    ~TCipClient();
    TCipClient(const TCipClient&) = delete;
    TCipClient& operator=(const TCipClient&) = delete;

    void SetEvents(TEvents ev);
    bool HasTransport() const { return FSocket != nullptr; }

    // Connects and registers the session, or says why not.
    TResult<> OpenSession(const std::string& host, uint16_t port, int32_t timeoutMs);
    bool SessionOpen() const { return FSession.load() != 0 && FSocket && FSocket->IsConnected(); }
    // An unconnected request to the CPU behind `backplane`; the reply's bytes or why not
    // (time-out, lost link, refused frame).
    TResult<TBytes> Request(const TBytes& cip, const TBytes& backplane, int32_t timeoutMs);
    // Opens the class-3 connection, or says why not (the reply's status named).
    TResult<> ForwardOpen(TForwardOpenParams params, const TBytes& backplane, int32_t timeoutMs);
    bool ConnectionOpen() const { return FOtId.load() != 0 && SessionOpen(); }
    uint32_t ConnectionId() const { return FOtId.load(); }
    // The identifier of the last connection opened (also after it went).
    uint32_t LastConnectionId() const { return FLastOtId.load(); }

    // Sends one connected message; the sequence count it carries.
    bool SendConnected(const TBytes& cip, uint16_t& sequence);
    enum class TWait : uint8_t { Reply, TimeOut, Lost };
    // Waits for the reply of `sequence`; a reply with another count is refused and counted.
    TWait AwaitConnected(uint16_t sequence, TBytes& reply, int32_t timeoutMs);
    // The reply of `sequence` if it has come (no wait).
    bool TakeConnected(uint16_t sequence, TBytes& reply);

    // Forward_Close (when open), UnRegisterSession, then the socket closes.
    void Close();

    // Replies refused for a sequence count that was never sent (or on another connection),
    // and replies of earlier requests that came after they were given up.
    std::atomic<int32_t> WrongSequence{0};
    std::atomic<int32_t> LateReplies{0};
    static constexpr uint16_t LateWindow = 64;
    std::atomic<int32_t> Replies{0};

private:
    bool InSocketThread() const { return std::this_thread::get_id() == FOwner; }
    // Waits until `done` holds under FLock, or the bound or the link ends it.
    bool Wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, int32_t ms);
    void OnRead();
    void Lose(const std::string& why);
    void Handle(const TEncap& e);

    std::unique_ptr<korvex::couplings::ITcpClient> FSocket;
    std::thread::id FOwner;
    TEvents FEvents;

    mutable std::mutex FLock;
    std::condition_variable FCond;
    std::atomic<uint32_t> FSession{0};
    std::atomic<uint32_t> FOtId{0};
    std::atomic<uint32_t> FLastOtId{0};
    uint32_t FToId = 0;
    TForwardOpenParams FParams;
    TBytes FBackplane;
    uint64_t FContext = 0;
    // The unconnected reply awaited (by context) and the connected one (by sequence).
    uint64_t FAwaitContext = 0;
    bool FHaveUnconnected = false;
    TBytes FUnconnected;
    uint16_t FSequence = 0;
    uint16_t FAwaitSequence = 0;
    bool FAwaitingConnected = false;
    bool FHaveConnected = false;
    uint16_t FConnectedSequence = 0;
    TBytes FConnected;
    bool FLost = false;
    bool FClosing = false;
};

}  // namespace korvex::cip
