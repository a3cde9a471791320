#include "couplings/AdsClient.h"

#include "couplings/SocketWait.h"

#include <chrono>

namespace korvex::ads {

TAdsClient::TAdsClient() : FOwner(std::this_thread::get_id()) {
    auto* f = korvex::couplings::TransportFactory();
    if (f == nullptr) return;
    FSocket = f->MakeTcpClient();
    FSocket->SetReceiveLimit(AmsTcpHeaderSize + AmsHeaderSize + MaxAmsData);
    FSocket->SetEvents(korvex::couplings::AwaitingClientEvents(
        FLock, FCond, [this](const std::string& why) { Lose(why); }, [this] { OnRead(); }));
}

TAdsClient::~TAdsClient() {
    if (FSocket) {
        FSocket->SetEvents({});
        FSocket->Close();
    }
}

bool TAdsClient::IsOpen() const {
    std::lock_guard lock(FLock);
    return !FLost && FSocket && FSocket->IsConnected();
}

bool TAdsClient::Wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, int32_t ms) {
    return korvex::couplings::AwaitOnSocket(*FSocket, FOwner, lock, FCond, done, [this] { return FLost; }, ms);
}

TResult<> TAdsClient::Open(const std::string& host, uint16_t port, int32_t timeoutMs) {
    if (!FSocket) return Failure("keine Netzwerkschnittstelle");
    Close();
    {
        std::lock_guard lock(FLock);
        FLost = false;
        FLostWhy.clear();
    }
    FSocket->Connect(host, port);
    std::unique_lock lock(FLock);
    if (!Wait(lock, [this] { return FSocket->IsConnected(); }, timeoutMs)) {
        FLost = true;
        return Failure(FLostWhy.empty() ? "keine Verbindung zu " + host + ":" + std::to_string(port) : FLostWhy);
    }
    return {};
}

void TAdsClient::Close() {
    if (!FSocket) return;
    {
        std::lock_guard lock(FLock);
        FClosing = true;
    }
    FSocket->Close();
    std::lock_guard lock(FLock);
    FLost = true;
    FClosing = false;
    FCond.notify_all();
}

void TAdsClient::Lose(const std::string& why) {
    std::function<void(const std::string&, bool)> onLost;
    bool waiting = false;
    {
        std::lock_guard lock(FLock);
        const bool wasOpen = !FLost;
        FLost = true;
        if (wasOpen) FLostWhy = why;
        FCond.notify_all();
        if (FClosing || !wasOpen) return;
        onLost = OnLost;
        for (const auto& [id, p] : FPending) waiting = waiting || p.TellsLoss;
    }
    if (onLost) onLost(why, waiting);
}

void TAdsClient::OnRead() {
    TBytes buf(AmsTcpHeaderSize);
    for (;;) {
        size_t total = 0;
        TBytes frame;
        TAmsHeader h;
        std::span<const uint8_t> data;
        try {
            const size_t have = FSocket->Peek(buf.data(), AmsTcpHeaderSize);
            total = FrameLength(buf.data(), have);
            if (total == 0 || FSocket->BytesAvailable() < total) return;  // the rest follows
            frame.resize(total);
            FSocket->Read(frame.data(), total);
            h = DecodeFrame(frame, data);
        } catch (const EAdsFrame& e) {
            ++Refused;
            Lose(e.what());
            FSocket->Close();
            return;
        }
        std::string refused;
        {
            std::lock_guard lock(FLock);
            auto it = FPending.find(h.Invoke);
            if ((h.Flags & 0x0001) == 0)
                refused = "AMS-Telegramm ohne Antwort-Kennung (Flags " + std::to_string(h.Flags) + ")";
            else if (it == FPending.end() || it->second.Have)
                refused = "Antwort mit Invoke-Id " + std::to_string(h.Invoke) + " verworfen, keine Anfrage mit dieser Id";
            else if (h.Command != it->second.Command)
                refused = "Antwort auf Kommando " + std::to_string(h.Command) + " statt " + std::to_string(it->second.Command);
            else if (!(h.Source == it->second.From))
                refused = "Antwort von " + AmsNetIdToStr(h.Source.NetId) + ":" + std::to_string(h.Source.Port) +
                          " statt " + AmsNetIdToStr(it->second.From.NetId) + ":" + std::to_string(it->second.From.Port);
            else {
                it->second.Answer.assign(data.begin(), data.end());
                it->second.Error = h.Error;
                it->second.Have = true;
                FCond.notify_all();
            }
        }
        if (!refused.empty()) {
            ++Refused;
            Lose(refused);
            FSocket->Close();
            return;
        }
    }
}

TResult<TBytes> TAdsClient::Request(const TAmsAddr& target, const TAmsAddr& source, uint16_t command,
                                    const TBytes& data, int32_t timeoutMs, bool tellsLoss) {
    if (!FSocket) return Failure("keine Netzwerkschnittstelle");
    TBytes frame;
    uint32_t invoke = 0;
    {
        std::lock_guard lock(FLock);
        if (FLost || !FSocket->IsConnected()) return Failure(FLostWhy.empty() ? "keine Verbindung" : FLostWhy);
        FInvoke = FInvoke == 0xFFFFFFFFu ? 1 : FInvoke + 1;
        invoke = FInvoke;
        TPending& p = FPending[invoke];
        p.Command = command;
        p.From = target;
        p.TellsLoss = tellsLoss;
        TAmsHeader h;
        h.Target = target;
        h.Source = source;
        h.Command = command;
        h.Flags = AmsFlagRequest;
        h.Invoke = invoke;
        frame = EncodeFrame(h, data);
    }
    if (FSocket->Write(frame.data(), frame.size()) != static_cast<int64_t>(frame.size())) {
        std::lock_guard lock(FLock);
        FPending.erase(invoke);
        return Failure("Senden fehlgeschlagen");
    }
    std::unique_lock lock(FLock);
    const bool ok = Wait(lock, [this, invoke] { return FPending[invoke].Have; }, timeoutMs);
    TPending p = std::move(FPending[invoke]);
    FPending.erase(invoke);
    if (!ok)
        return Failure(FLost ? (FLostWhy.empty() ? "Verbindung verloren" : FLostWhy)
                             : "keine Antwort in " + std::to_string(timeoutMs) + " ms");
    if (p.Error != 0) return Failure("AMS-Fehler " + AdsResultText(p.Error), p.Error);
    return std::move(p.Answer);
}

// A decoder's refusal of an answer counts as a lost link: the stream cannot be trusted.
TResult<uint32_t> TAdsClient::Decoded(TResult<TBytes> answer, const std::function<uint32_t(const TBytes&)>& decode) {
    if (!answer) return Failure(answer.Why(), answer.Code());
    try {
        return decode(answer.Value());
    } catch (const EAdsFrame& e) {
        ++Refused;
        Lose(e.what());
        FSocket->Close();
        return Failure(e.what());
    }
}

TResult<uint32_t> TAdsClient::Read(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset,
                                   uint32_t length, TBytes& out, int32_t timeoutMs) {
    return Decoded(Request(t, s, AdsRead, ReadRequest(group, offset, length), timeoutMs),
                   [&](const TBytes& a) { return DecodeDataResponse(a, out, length); });
}

TResult<uint32_t> TAdsClient::Write(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset,
                                    std::span<const uint8_t> data, int32_t timeoutMs) {
    return Decoded(Request(t, s, AdsWrite, WriteRequest(group, offset, data), timeoutMs),
                   [](const TBytes& a) { return DecodeWriteResponse(a); });
}

TResult<uint32_t> TAdsClient::ReadWrite(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset,
                                        uint32_t readLength, std::span<const uint8_t> data, TBytes& out,
                                        int32_t timeoutMs) {
    return Decoded(Request(t, s, AdsReadWrite, ReadWriteRequest(group, offset, readLength, data), timeoutMs),
                   [&](const TBytes& a) { return DecodeDataResponse(a, out, readLength); });
}

TResult<uint32_t> TAdsClient::ReadState(const TAmsAddr& t, const TAmsAddr& s, uint16_t& adsState,
                                        uint16_t& deviceState, int32_t timeoutMs, bool tellsLoss) {
    return Decoded(Request(t, s, AdsReadState, {}, timeoutMs, tellsLoss),
                   [&](const TBytes& a) { return DecodeReadStateResponse(a, adsState, deviceState); });
}

}  // namespace korvex::ads
