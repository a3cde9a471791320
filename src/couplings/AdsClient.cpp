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

bool TAdsClient::Open(const std::string& host, uint16_t port, int32_t timeoutMs, std::string& why) {
    if (!FSocket) {
        why = "keine Netzwerkschnittstelle";
        return false;
    }
    Close();
    {
        std::lock_guard lock(FLock);
        FLost = false;
        FLostWhy.clear();
    }
    FSocket->Connect(host, port);
    std::unique_lock lock(FLock);
    if (!Wait(lock, [this] { return FSocket->IsConnected(); }, timeoutMs)) {
        why = FLostWhy.empty() ? "keine Verbindung zu " + host + ":" + std::to_string(port) : FLostWhy;
        FLost = true;
        return false;
    }
    return true;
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

bool TAdsClient::Request(const TAmsAddr& target, const TAmsAddr& source, uint16_t command, const TBytes& data,
                         TBytes& answer, int32_t timeoutMs, std::string& why, bool tellsLoss) {
    if (!FSocket) {
        why = "keine Netzwerkschnittstelle";
        return false;
    }
    TBytes frame;
    uint32_t invoke = 0;
    {
        std::lock_guard lock(FLock);
        if (FLost || !FSocket->IsConnected()) {
            why = FLostWhy.empty() ? "keine Verbindung" : FLostWhy;
            return false;
        }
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
        why = "Senden fehlgeschlagen";
        return false;
    }
    std::unique_lock lock(FLock);
    const bool ok = Wait(lock, [this, invoke] { return FPending[invoke].Have; }, timeoutMs);
    TPending p = std::move(FPending[invoke]);
    FPending.erase(invoke);
    if (!ok) {
        why = FLost ? (FLostWhy.empty() ? "Verbindung verloren" : FLostWhy)
                    : "keine Antwort in " + std::to_string(timeoutMs) + " ms";
        return false;
    }
    if (p.Error != 0) {
        why = "AMS-Fehler " + AdsResultText(p.Error);
        return false;
    }
    answer.swap(p.Answer);
    return true;
}

namespace {
// A decoder's refusal of an answer counts as a lost link: the stream cannot be trusted.
template <class F>
bool Decode(F&& f, std::string& why) {
    try {
        f();
        return true;
    } catch (const EAdsFrame& e) {
        why = e.what();
        return false;
    }
}
}  // namespace

bool TAdsClient::Read(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset, uint32_t length,
                      TBytes& out, uint32_t& result, int32_t timeoutMs, std::string& why) {
    TBytes a;
    if (!Request(t, s, AdsRead, ReadRequest(group, offset, length), a, timeoutMs, why)) return false;
    if (!Decode([&] { result = DecodeDataResponse(a, out, length); }, why)) {
        ++Refused;
        Lose(why);
        FSocket->Close();
        return false;
    }
    return true;
}

bool TAdsClient::Write(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset,
                       std::span<const uint8_t> data, uint32_t& result, int32_t timeoutMs, std::string& why) {
    TBytes a;
    if (!Request(t, s, AdsWrite, WriteRequest(group, offset, data), a, timeoutMs, why)) return false;
    if (!Decode([&] { result = DecodeWriteResponse(a); }, why)) {
        ++Refused;
        Lose(why);
        FSocket->Close();
        return false;
    }
    return true;
}

bool TAdsClient::ReadWrite(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset, uint32_t readLength,
                           std::span<const uint8_t> data, TBytes& out, uint32_t& result, int32_t timeoutMs,
                           std::string& why) {
    TBytes a;
    if (!Request(t, s, AdsReadWrite, ReadWriteRequest(group, offset, readLength, data), a, timeoutMs, why)) return false;
    if (!Decode([&] { result = DecodeDataResponse(a, out, readLength); }, why)) {
        ++Refused;
        Lose(why);
        FSocket->Close();
        return false;
    }
    return true;
}

bool TAdsClient::ReadState(const TAmsAddr& t, const TAmsAddr& s, uint16_t& adsState, uint16_t& deviceState,
                           uint32_t& result, int32_t timeoutMs, std::string& why, bool tellsLoss) {
    TBytes a;
    if (!Request(t, s, AdsReadState, {}, a, timeoutMs, why, tellsLoss)) return false;
    if (!Decode([&] { result = DecodeReadStateResponse(a, adsState, deviceState); }, why)) {
        ++Refused;
        Lose(why);
        FSocket->Close();
        return false;
    }
    return true;
}

}  // namespace korvex::ads
