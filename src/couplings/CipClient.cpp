/*
 * Keeps one EtherNet/IP session and at most one class-3 connection on a socket, and matches
 * replies to requests by number: the context for unconnected ones, the sequence count for
 * connected ones. A caller sends and then waits on FCond through Wait; OnRead cuts whole messages
 * from the socket, and Handle stores the reply under FLock and wakes the caller. FSession and
 * FOtId carry the state, with 0 for none, and both Lose and Close clear them. OpenSession must
 * succeed before Request, and ForwardOpen before SendConnected.
 */
#include "couplings/CipClient.h"

#include "couplings/SocketWait.h"

#include <chrono>
#include <vector>

namespace korvex::cip {


TCipClient::TCipClient() : FOwner(std::this_thread::get_id()) {
    auto* f = korvex::couplings::TransportFactory();
    if (f == nullptr) return;
    FSocket = f->MakeTcpClient();
    // OnRead waits until a whole message is buffered, so the limit must not be smaller than the
    // largest one.
    FSocket->SetReceiveLimit(MaxEncapMessage);
    auto ev = korvex::couplings::AwaitingClientEvents(FLock, FCond, [this](const std::string& why) { Lose(why); },
                                                      [this] { OnRead(); });
    FSocket->SetEvents(std::move(ev));
}

TCipClient::~TCipClient() {
    if (FSocket) {
        // Events go first so that closing cannot call into an object being destroyed. No
        // Forward_Close or UnRegisterSession is sent here; that takes a call of Close.
        FSocket->SetEvents({});
        FSocket->Close();
    }
}

void TCipClient::SetEvents(TEvents ev) {
    std::lock_guard lock(FLock);
    FEvents = std::move(ev);
}

bool TCipClient::Wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, int32_t ms) {
    return korvex::couplings::AwaitOnSocket(*FSocket, FOwner, lock, FCond, done, [this] { return FLost; }, ms);
}

TResult<> TCipClient::OpenSession(const std::string& host, uint16_t port, int32_t timeoutMs) {
    if (!FSocket) return Failure("keine Netzwerkschnittstelle");
    Close();
    {
        std::lock_guard lock(FLock);
        FLost = false;
        FClosing = false;
        FSession = 0;
        FOtId = 0;
    }
    FSocket->Connect(host, port);
    std::unique_lock lock(FLock);
    // The bound applies to each of the two waits, so with 1000 ms they can last about 2000 ms
    // together.
    if (!Wait(lock, [this] { return FSocket->IsConnected(); }, timeoutMs))
        return Failure("keine Verbindung zu " + host + ":" + std::to_string(port));
    lock.unlock();
    const TBytes reg = RegisterSessionRequest();
    FSocket->Write(reg.data(), reg.size());
    lock.lock();
    if (!Wait(lock, [this] { return FSession.load() != 0; }, timeoutMs))
        return Failure(FLost ? "Verbindung verloren bei RegisterSession" : "keine Antwort auf RegisterSession");
    return {};
}

TResult<TBytes> TCipClient::Request(const TBytes& cip, const TBytes& backplane, int32_t timeoutMs) {
    if (!SessionOpen()) return Failure("keine Sitzung");
    TBytes msg;
    uint64_t context = 0;
    {
        std::lock_guard lock(FLock);
        context = ++FContext;
        // One slot holds the awaited context, so requests must run one at a time; a second would
        // take the slot from the first. Contexts start at 1, since 0 means nobody waits.
        FAwaitContext = context;
        FHaveUnconnected = false;
        msg = SendRRData(FSession, context, backplane.empty() ? cip : UnconnectedSend(cip, backplane));
    }
    FSocket->Write(msg.data(), msg.size());
    std::unique_lock lock(FLock);
    if (!Wait(lock, [this] { return FHaveUnconnected; }, timeoutMs)) {
        // With the slot at 0 a reply that comes later is ignored.
        FAwaitContext = 0;
        return Failure(FLost ? "Verbindung verloren" : "keine Antwort in " + std::to_string(timeoutMs) + " ms");
    }
    FAwaitContext = 0;
    TBytes reply;
    reply.swap(FUnconnected);
    return reply;
}

TResult<> TCipClient::ForwardOpen(TForwardOpenParams params, const TBytes& backplane, int32_t timeoutMs) {
    const TResult<TBytes> answer = Request(ForwardOpenRequest(params, backplane), {}, timeoutMs);
    if (!answer) return Failure(answer.Why());
    const TBytes& reply = answer.Value();
    try {
        const TForwardOpenReply r = ParseForwardOpenReply(ParseReply(reply.data(), reply.size(), "Forward_Open"));
        std::lock_guard lock(FLock);
        FParams = params;
        FBackplane = backplane;
        FToId = params.TO_ConnectionId;
        FSequence = 0;
        // 0 stands for no connection, so an identifier of 0 from the peer is kept as 1.
        FOtId = r.OT_ConnectionId == 0 ? 1 : r.OT_ConnectionId;
        FLastOtId = FOtId.load();
    } catch (const ECipFrame& e) {
        return Failure(e.what());
    }
    return {};
}

bool TCipClient::SendConnected(const TBytes& cip, uint16_t& sequence) {
    if (!ConnectionOpen()) return false;
    TBytes msg;
    {
        std::lock_guard lock(FLock);
        sequence = ++FSequence;
        // Set before the write, so that even a quick reply finds its number. Each send replaces
        // the number awaited before, and the count wraps from 65535 to 0.
        FAwaitSequence = sequence;
        FAwaitingConnected = true;
        FHaveConnected = false;
        msg = SendUnitData(FSession, FOtId, sequence, cip);
    }
    return FSocket->Write(msg.data(), msg.size()) == static_cast<int64_t>(msg.size());
}

TCipClient::TWait TCipClient::AwaitConnected(uint16_t sequence, TBytes& reply, int32_t timeoutMs) {
    std::unique_lock lock(FLock);
    const bool ok = Wait(lock, [this, sequence] { return FHaveConnected && FConnectedSequence == sequence; }, timeoutMs);
    // After a time-out the number stays awaited: a reply that comes before the next SendConnected
    // can still be fetched with TakeConnected.
    if (!ok) return FLost ? TWait::Lost : TWait::TimeOut;
    reply.swap(FConnected);
    FHaveConnected = false;
    FAwaitingConnected = false;
    return TWait::Reply;
}

bool TCipClient::TakeConnected(uint16_t sequence, TBytes& reply) {
    std::lock_guard lock(FLock);
    if (!FHaveConnected || FConnectedSequence != sequence) return false;
    reply.swap(FConnected);
    FHaveConnected = false;
    FAwaitingConnected = false;
    return true;
}

void TCipClient::Close() {
    if (!FSocket) return;
    if (ConnectionOpen()) {
        TForwardOpenParams p;
        TBytes back;
        {
            std::lock_guard lock(FLock);
            p = FParams;
            back = FBackplane;
        }
        // Cleared first so that no new SendConnected passes its check during the close; the copies
        // above are made because Request takes FLock itself.
        FOtId = 0;
        // The link ends either way: a Forward_Close the peer does not answer changes nothing.
        (void)Request(ForwardCloseRequest(p, back), {}, 200);
    }
    if (SessionOpen()) {
        const TBytes un = UnRegisterSessionRequest(FSession);
        FSocket->Write(un.data(), un.size());
    }
    {
        std::lock_guard lock(FLock);
        FClosing = true;
        FSession = 0;
        FOtId = 0;
    }
    FSocket->Close();
    std::lock_guard lock(FLock);
    FClosing = false;
}

void TCipClient::Lose(const std::string& why) {
    std::function<void(const std::string&)> onLost;
    {
        std::lock_guard lock(FLock);
        const bool wasOpen = FSession.load() != 0;
        FLost = true;
        FSession = 0;
        FOtId = 0;
        FCond.notify_all();
        // Without a session OpenSession returns the failure itself, and a second loss finds the
        // session already cleared, so OnLost is called at most once per session.
        if (FClosing || !wasOpen) return;
        onLost = FEvents.OnLost;
    }
    if (onLost) onLost(why);
}

void TCipClient::OnRead() {
    std::vector<uint8_t> buf(MaxEncapMessage);
    for (;;) {
        // Peek leaves the bytes in place, so a message of 100 bytes with 60 arrived is looked at
        // again from its header on the next event. The loop goes on because one event may cover
        // several messages.
        const size_t have = FSocket->Peek(buf.data(), EncapHeaderSize);
        size_t total = 0;
        TEncap e;
        try {
            total = EncapMessageLength(buf.data(), have);
            if (total == 0 || FSocket->BytesAvailable() < total) return;  // the rest follows
            FSocket->Read(buf.data(), total);
            e = ParseEncap(buf.data(), total);
        } catch (const ECipFrame& ex) {
            // Lose comes before the close, so the reported reason is the bad frame and not the
            // closed socket.
            Lose(ex.what());
            FSocket->Close();
            return;
        }
        Handle(e);
    }
}

void TCipClient::Handle(const TEncap& e) {
    std::function<void()> onReply;
    std::string refused;
    {
        std::lock_guard lock(FLock);
        switch (e.Command) {
            case EncapRegisterSession:
                if (e.Status == 0 && e.Session != 0) FSession = e.Session;
                break;
            case EncapSendRRData:
                if (FAwaitContext != 0 && e.Context == FAwaitContext) {
                    FUnconnected = e.Cip;
                    FHaveUnconnected = true;
                }
                break;
            case EncapSendUnitData:
                if (!e.Connected) break;
                ++Replies;
                // The difference is taken modulo 65536: awaiting 3, a reply 65535 gives 4 and
                // counts as late, while a reply 9 gives 65530 and is refused. Awaiting 100, a
                // reply 30 gives 70, beyond the window of 64, and is refused too.
                if (e.ConnectionId == FToId && e.Sequence != FAwaitSequence &&
                    static_cast<uint16_t>(FAwaitSequence - e.Sequence) <= LateWindow) {
                    // The reply of an earlier request that was given up: it comes too late.
                    ++LateReplies;
                    break;
                }
                // FAwaitingConnected also refuses a second reply with the same count once the
                // first was taken.
                if (!FAwaitingConnected || e.Sequence != FAwaitSequence || e.ConnectionId != FToId) {
                    ++WrongSequence;
                    refused = "Antwort mit Sequenz " + std::to_string(e.Sequence) + " verworfen, erwartet " +
                              std::to_string(FAwaitSequence);
                    break;
                }
                FConnected = e.Cip;
                FConnectedSequence = e.Sequence;
                FHaveConnected = true;
                onReply = FEvents.OnConnectedReply;
                break;
            default: break;
        }
        FCond.notify_all();
    }
    if (!refused.empty()) {
        std::function<void(const std::string&)> onRefused;
        {
            std::lock_guard lock(FLock);
            onRefused = FEvents.OnRefused;
        }
        // A wrong count is told, and the link stays: the next request carries its own.
        if (onRefused) onRefused(refused);
    }
    if (onReply) onReply();
}

}  // namespace korvex::cip
