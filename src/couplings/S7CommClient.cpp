#include "couplings/S7CommClient.h"

#include "couplings/SocketWait.h"

#include <algorithm>
#include <chrono>

namespace korvex::s7 {


TS7CommClient::TS7CommClient() : FOwner(std::this_thread::get_id()) {
    auto* f = korvex::couplings::TransportFactory();
    if (f == nullptr) return;
    FSocket = f->MakeTcpClient();
    FSocket->SetReceiveLimit(MaxFrame);
    auto ev = korvex::couplings::AwaitingClientEvents(FLock, FCond, [this](const std::string& why) { Lose(why); },
                                                      [this] { OnRead(); });
    FSocket->SetEvents(std::move(ev));
}

TS7CommClient::~TS7CommClient() {
    if (!FSocket) return;
    FSocket->SetEvents({});
    FSocket->Close();
}

void TS7CommClient::SetOnLost(std::function<void(const std::string&)> onLost) {
    std::lock_guard lock(FLock);
    FOnLost = std::move(onLost);
}

bool TS7CommClient::Wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, int32_t ms) {
    return korvex::couplings::AwaitOnSocket(*FSocket, FOwner, lock, FCond, done, [this] { return FLost.load(); }, ms);
}

bool TS7CommClient::Transact(const TBytes& frame, TBytes& reply, int32_t timeoutMs, std::string& why) {
    {
        std::lock_guard lock(FLock);
        if (FLost) {
            why = FLostWhy.empty() ? "keine Verbindung" : FLostWhy;
            return false;
        }
        FAwaiting = true;
        FHaveReply = false;
    }
    if (FSocket->Write(frame.data(), frame.size()) != static_cast<int64_t>(frame.size())) {
        why = "Senden fehlgeschlagen";
        std::lock_guard lock(FLock);
        FAwaiting = false;
        return false;
    }
    std::unique_lock lock(FLock);
    const bool ok = Wait(lock, [this] { return FHaveReply; }, timeoutMs);
    FAwaiting = false;
    if (!ok) {
        why = FLost ? FLostWhy : "keine Antwort in " + std::to_string(timeoutMs) + " ms";
        return false;
    }
    reply.swap(FReply);
    FHaveReply = false;
    return true;
}

bool TS7CommClient::Connect(const std::string& host, uint16_t port, int32_t rack, int32_t slot, int32_t timeoutMs,
                            std::string& why) {
    if (!FSocket) {
        why = "keine Netzwerkschnittstelle";
        return false;
    }
    uint16_t tsap = 0;
    try {
        tsap = RemoteTsap(rack, slot);
    } catch (const ES7Frame& e) {
        why = e.what();
        return false;
    }
    Close();
    std::unique_lock job(FJob, std::defer_lock);
    TOwnerJob owner;
    if (!TakeJob(job, owner, JobWaitMs)) {
        why = "S7: ein anderer Auftrag läuft noch";
        return false;
    }
    {
        std::lock_guard lock(FLock);
        FLost = false;
        FLostWhy.clear();
        FPdu = 0;
    }
    FSocket->Connect(host, port);
    {
        std::unique_lock lock(FLock);
        if (!Wait(lock, [this] { return FSocket->IsConnected(); }, timeoutMs)) {
            why = FLost ? FLostWhy : "keine Verbindung zu " + host + ":" + std::to_string(port);
            return false;
        }
    }
    TBytes reply;
    auto fail = [&](const std::string& w) {
        why = w;
        Close();
        return false;
    };
    if (!Transact(ConnectRequest(LocalTsap, tsap), reply, timeoutMs, why)) return fail("COTP: " + why);
    try {
        ParseConnectConfirm(reply.data(), reply.size());
        const uint16_t ref = ++FPduRef;
        if (!Transact(SetupRequest(ref), reply, timeoutMs, why)) return fail("Setup Communication: " + why);
        FPdu = ParseSetupReply(reply.data(), reply.size(), ref);
    } catch (const ES7Frame& e) {
        return fail(e.what());
    }
    return true;
}

void TS7CommClient::Close() {
    if (!FSocket) return;
    {
        std::lock_guard lock(FLock);
        FClosing = true;
        FPdu = 0;
    }
    FSocket->Close();
    std::lock_guard lock(FLock);
    FClosing = false;
    FLost = true;
    if (FLostWhy.empty()) FLostWhy = "Verbindung geschlossen";
    FCond.notify_all();
}

void TS7CommClient::Lose(const std::string& why) {
    std::function<void(const std::string&)> onLost;
    {
        std::lock_guard lock(FLock);
        const bool was = FPdu.load() != 0;
        FLost = true;
        FLostWhy = why;
        FPdu = 0;
        FCond.notify_all();
        if (FClosing || !was) return;
        onLost = FOnLost;
    }
    if (onLost) onLost(why);
}

void TS7CommClient::OnRead() {
    TBytes buf(MaxFrame);
    for (;;) {
        const size_t have = FSocket->Peek(buf.data(), TpktHeaderSize);
        size_t total = 0;
        try {
            total = FrameLength(buf.data(), have);
        } catch (const ES7Frame& e) {
            Lose(e.what());
            FSocket->Close();
            return;
        }
        if (total == 0 || FSocket->BytesAvailable() < total) return;  // the rest follows
        FSocket->Read(buf.data(), total);
        std::string unasked;
        {
            std::lock_guard lock(FLock);
            if (FAwaiting && !FHaveReply) {
                FReply.assign(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(total));
                FHaveReply = true;
                FCond.notify_all();
            } else {
                unasked = "S7: Rahmen ohne Auftrag empfangen";
            }
        }
        if (!unasked.empty()) {
            // A CPU answers only what was asked; anything else puts the stream out of step.
            Lose(unasked);
            FSocket->Close();
            return;
        }
    }
}

namespace {

std::string ItemPlace(const TS7Item& it) {
    return AreaName(it.Area) + (it.Area == TS7Area::DB ? std::to_string(it.Db) + ".DBB" : "B") +
           std::to_string(it.Start) + " (" + std::to_string(it.Length) + " Bytes)";
}

}  // namespace

bool TS7CommClient::TakeJob(std::unique_lock<std::mutex>& job, TOwnerJob& owner, int32_t ms) {
    if (std::this_thread::get_id() != FOwner) {
        job.lock();
        return true;
    }
    if (FOwnerInJob) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!job.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline || FOwnerInJob) return false;
        FSocket->ProcessEvents(2);
    }
    FOwnerInJob = true;
    owner.Mark = &FOwnerInJob;
    return true;
}

bool TS7CommClient::RunJob(std::vector<std::vector<TPiece>> (*plan)(const std::vector<TS7Item>&, uint16_t),
                           const std::vector<TS7Item>& items, std::string& why,
                           const std::function<bool(const std::vector<TPiece>&)>& run) {
    std::unique_lock job(FJob, std::defer_lock);
    TOwnerJob owner;
    if (!TakeJob(job, owner, JobWaitMs)) {
        why = "S7: ein anderer Auftrag läuft noch";
        return false;
    }
    const uint16_t pdu = FPdu;
    if (pdu == 0 || FLost) {
        why = "keine Verbindung";
        return false;
    }
    try {
        for (const auto& req : plan(items, pdu))
            if (!run(req)) return false;
        return true;
    } catch (const ES7Frame& e) {
        why = e.what();
        Lose(why);
        FSocket->Close();
        return false;
    }
}

bool TS7CommClient::Read(const std::vector<TS7Item>& items, std::vector<TBytes>& data, int32_t timeoutMs,
                         std::string& why, uint8_t& itemCode) {
    itemCode = 0;
    data.assign(items.size(), {});
    for (size_t i = 0; i < items.size(); ++i) data[i].resize(static_cast<size_t>(std::max(0, items[i].Length)));
    return RunJob(&PlanRead, items, why, [&](const std::vector<TPiece>& req) {
        std::vector<TS7Item> parts;
        for (const TPiece& p : req) parts.push_back(p.Part);
        const uint16_t ref = ++FPduRef;
        TBytes reply;
        if (!Transact(ReadRequest(ref, parts), reply, timeoutMs, why)) {
            Close();
            return false;
        }
        ++Jobs;
        const auto results = ParseReadReply(reply.data(), reply.size(), ref, parts);
        for (size_t k = 0; k < req.size(); ++k) {
            if (results[k].Code != 0xFF) {
                itemCode = results[k].Code;
                why = "Lesen " + ItemPlace(parts[k]) + ": " + ItemErrorText(itemCode);
                return false;
            }
            std::copy(results[k].Data.begin(), results[k].Data.end(), data[req[k].Item].begin() + req[k].Offset);
        }
        return true;
    });
}

bool TS7CommClient::Write(const std::vector<TS7Item>& items, const std::vector<TBytes>& data, int32_t timeoutMs,
                          std::string& why, uint8_t& itemCode) {
    itemCode = 0;
    return RunJob(&PlanWrite, items, why, [&](const std::vector<TPiece>& req) {
        std::vector<TS7Item> parts;
        std::vector<TBytes> values;
        for (const TPiece& p : req) {
            parts.push_back(p.Part);
            const TBytes& src = data.at(p.Item);
            if (src.size() < static_cast<size_t>(p.Offset + p.Part.Length)) throw ES7Frame("S7: Schreibdaten zu kurz");
            values.emplace_back(src.begin() + p.Offset, src.begin() + p.Offset + p.Part.Length);
        }
        const uint16_t ref = ++FPduRef;
        TBytes reply;
        if (!Transact(WriteRequest(ref, parts, values), reply, timeoutMs, why)) {
            Close();
            return false;
        }
        ++Jobs;
        const auto codes = ParseWriteReply(reply.data(), reply.size(), ref, parts.size());
        for (size_t k = 0; k < codes.size(); ++k) {
            if (codes[k] != 0xFF) {
                itemCode = codes[k];
                why = "Schreiben " + ItemPlace(parts[k]) + ": " + ItemErrorText(itemCode);
                return false;
            }
        }
        return true;
    });
}

TS7CommClient::TOutcome TS7CommClient::Exchange(const std::function<TBytes(uint16_t)>& make,
                                                const std::function<void(const TBytes&, uint16_t)>& check,
                                                int32_t timeoutMs, std::string& why) {
    std::unique_lock job(FJob, std::defer_lock);
    TOwnerJob owner;
    if (!TakeJob(job, owner, JobWaitMs)) {
        why = "S7: ein anderer Auftrag läuft noch";
        return TOutcome::Failed;
    }
    if (FPdu == 0 || FLost) {
        why = "keine Verbindung";
        return TOutcome::Failed;
    }
    const uint16_t ref = ++FPduRef;
    TBytes reply;
    if (!Transact(make(ref), reply, timeoutMs, why)) {
        Close();
        return TOutcome::Failed;
    }
    ++Jobs;
    try {
        check(reply, ref);
        return TOutcome::Done;
    } catch (const ES7Refused& e) {
        why = e.what();
        return TOutcome::Refused;
    } catch (const ES7Frame& e) {
        why = e.what();
        Lose(why);
        FSocket->Close();
        return TOutcome::Failed;
    }
}

TS7CommClient::TOutcome TS7CommClient::ReadCpuMode(uint8_t& mode, int32_t timeoutMs, std::string& why) {
    return Exchange([](uint16_t ref) { return SzlReadRequest(ref, SzlModeTransition, 0); },
                    [&mode](const TBytes& r, uint16_t ref) {
                        mode = CpuModeOfSzl0424(ParseSzlReply(r.data(), r.size(), ref, SzlModeTransition, 0));
                    },
                    timeoutMs, why);
}

TS7CommClient::TOutcome TS7CommClient::Control(bool stop, int32_t timeoutMs, std::string& why) {
    return Exchange([stop](uint16_t ref) { return stop ? PlcStopRequest(ref) : PlcStartRequest(ref); },
                    [stop](const TBytes& r, uint16_t ref) {
                        const TControlReply c = ParseControlReply(r.data(), r.size(), ref, stop);
                        if (!c.Done())
                            throw ES7Refused(std::string(stop ? "PLC Stop" : "PLC Start") + ": " +
                                             HeaderErrorText(c.ErrorClass, c.ErrorCode));
                    },
                    timeoutMs, why);
}

TS7CommClient::TOutcome TS7CommClient::PlcStop(int32_t timeoutMs, std::string& why) {
    return Control(true, timeoutMs, why);
}
TS7CommClient::TOutcome TS7CommClient::PlcStart(int32_t timeoutMs, std::string& why) {
    return Control(false, timeoutMs, why);
}

}  // namespace korvex::s7
