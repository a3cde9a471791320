#include "couplings/S7CommClient.h"


#include <algorithm>
#include <chrono>

namespace korvex::s7 {


TS7CommClient::TS7CommClient() {
    auto* f = korvex::couplings::TransportFactory();
    if (f != nullptr) FSocket = f->MakeStreamSocket();
}

TS7CommClient::~TS7CommClient() {
    if (FSocket) FSocket->Close();
}

void TS7CommClient::SetOnLost(std::function<void(const std::string&)> onLost) {
    std::lock_guard lock(FLock);
    FOnLost = std::move(onLost);
}

TResult<TBytes> TS7CommClient::Transact(const TBytes& frame, int32_t timeoutMs) {
    using korvex::couplings::IStreamSocket;
    if (FLost) {
        std::lock_guard lock(FLock);
        return Failure(FLostWhy.empty() ? "keine Verbindung" : FLostWhy);
    }
    TBytes reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int32_t>(std::max<int64_t>(0, ms.count()));
    };
    const auto failed = [&](const TResult<>& r) {
        const std::string why =
            IStreamSocket::TimedOut(r) ? "keine Antwort in " + std::to_string(timeoutMs) + " ms" : r.Why();
        Lose(why);
        return Failure(why);
    };
    if (const TResult<> r = FSocket->Send(frame.data(), frame.size(), left()); !r) return failed(r);
    reply.assign(TpktHeaderSize, 0);
    if (const TResult<> r = FSocket->Receive(reply.data(), TpktHeaderSize, left()); !r) return failed(r);
    size_t total = 0;
    try {
        total = FrameLength(reply.data(), TpktHeaderSize);
    } catch (const ES7Frame& e) {
        Lose(e.what(), true);
        return Failure(e.what());
    }
    reply.resize(total);
    if (total <= TpktHeaderSize) return reply;
    if (const TResult<> r = FSocket->Receive(reply.data() + TpktHeaderSize, total - TpktHeaderSize, left()); !r)
        return failed(r);
    return reply;
}

TResult<> TS7CommClient::Connect(const std::string& host, uint16_t port, int32_t rack, int32_t slot, int32_t timeoutMs) {
    if (!FSocket) return Failure("keine Netzwerkschnittstelle");
    uint16_t tsap = 0;
    try {
        tsap = RemoteTsap(rack, slot);
    } catch (const ES7Frame& e) {
        return Failure(e.what());
    }
    Close();
    TJob job;
    if (!TakeJob(job, JobWaitMs)) return Failure("S7: ein anderer Auftrag läuft noch");
    if (const TResult<> r = FSocket->Connect(host, port, timeoutMs); !r) return Failure(r.Why());
    {
        std::lock_guard lock(FLock);
        FLost = false;
        FLostByRefusal = false;
        FLostWhy.clear();
        FPdu = 0;
    }
    auto fail = [&](const std::string& why) -> TResult<> {
        Close();
        return Failure(why);
    };
    const TResult<TBytes> confirm = Transact(ConnectRequest(LocalTsap, tsap), timeoutMs);
    if (!confirm) return fail("COTP: " + confirm.Why());
    try {
        ParseConnectConfirm(confirm.Value().data(), confirm.Value().size());
        const uint16_t ref = ++FPduRef;
        const TResult<TBytes> setup = Transact(SetupRequest(ref), timeoutMs);
        if (!setup) return fail("Setup Communication: " + setup.Why());
        FPdu = ParseSetupReply(setup.Value().data(), setup.Value().size(), ref);
    } catch (const ES7Frame& e) {
        return fail(e.what());
    }
    return {};
}

void TS7CommClient::Close() {
    if (!FSocket) return;
    {
        std::lock_guard lock(FLock);
        FPdu = 0;
        FLost = true;
        if (FLostWhy.empty()) FLostWhy = "Verbindung geschlossen";
    }
    FSocket->Close();  // wakes a job that waits for its answer
}

void TS7CommClient::Lose(const std::string& why, bool refused) {
    std::function<void(const std::string&)> onLost;
    {
        std::lock_guard lock(FLock);
        const bool was = FPdu.load() != 0;
        FLost = true;
        FLostByRefusal = refused;
        FLostWhy = why;
        FPdu = 0;
        if (was) onLost = FOnLost;
    }
    FSocket->Close();
    if (onLost) onLost(why);
}

namespace {

std::string ItemPlace(const TS7Item& it) {
    return AreaName(it.Area) + (it.Area == TS7Area::DB ? std::to_string(it.Db) + ".DBB" : "B") +
           std::to_string(it.Start) + " (" + std::to_string(it.Length) + " Bytes)";
}

}  // namespace

bool TS7CommClient::TakeJob(TJob& job, int32_t ms) {
    std::unique_lock lock(FJobLock);
    if (!FJobFree.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !FJobBusy; })) return false;
    FJobBusy = true;
    job.Owner = this;
    return true;
}

void TS7CommClient::EndJob() {
    {
        std::lock_guard lock(FJobLock);
        FJobBusy = false;
    }
    FJobFree.notify_one();
}

TResult<> TS7CommClient::RunJob(std::vector<std::vector<TPiece>> (*plan)(const std::vector<TS7Item>&, uint16_t),
                                const std::vector<TS7Item>& items,
                                const std::function<TResult<>(const std::vector<TPiece>&)>& run) {
    TJob job;
    if (!TakeJob(job, JobWaitMs)) return Failure("S7: ein anderer Auftrag läuft noch");
    const uint16_t pdu = FPdu;
    if (pdu == 0 || FLost) return Failure("keine Verbindung");
    try {
        for (const auto& req : plan(items, pdu))
            if (TResult<> r = run(req); !r) return r;
        return {};
    } catch (const ES7Frame& e) {
        Lose(e.what(), true);
        return Failure(e.what());
    }
}

TResult<> TS7CommClient::Read(const std::vector<TS7Item>& items, std::vector<TBytes>& data, int32_t timeoutMs) {
    data.assign(items.size(), {});
    for (size_t i = 0; i < items.size(); ++i) data[i].resize(static_cast<size_t>(std::max(0, items[i].Length)));
    return RunJob(&PlanRead, items, [&](const std::vector<TPiece>& req) -> TResult<> {
        std::vector<TS7Item> parts;
        for (const TPiece& p : req) parts.push_back(p.Part);
        const uint16_t ref = ++FPduRef;
        const TResult<TBytes> reply = Transact(ReadRequest(ref, parts), timeoutMs);
        if (!reply) return Failure(reply.Why());
        ++Jobs;
        const auto results = ParseReadReply(reply.Value().data(), reply.Value().size(), ref, parts);
        for (size_t k = 0; k < req.size(); ++k) {
            if (results[k].Code != 0xFF)
                return Failure("Lesen " + ItemPlace(parts[k]) + ": " + ItemErrorText(results[k].Code), results[k].Code);
            std::copy(results[k].Data.begin(), results[k].Data.end(), data[req[k].Item].begin() + req[k].Offset);
        }
        return {};
    });
}

TResult<> TS7CommClient::Write(const std::vector<TS7Item>& items, const std::vector<TBytes>& data, int32_t timeoutMs) {
    return RunJob(&PlanWrite, items, [&](const std::vector<TPiece>& req) -> TResult<> {
        std::vector<TS7Item> parts;
        std::vector<TBytes> values;
        for (const TPiece& p : req) {
            parts.push_back(p.Part);
            const TBytes& src = data.at(p.Item);
            if (src.size() < static_cast<size_t>(p.Offset + p.Part.Length)) throw ES7Frame("S7: Schreibdaten zu kurz");
            values.emplace_back(src.begin() + p.Offset, src.begin() + p.Offset + p.Part.Length);
        }
        const uint16_t ref = ++FPduRef;
        const TResult<TBytes> reply = Transact(WriteRequest(ref, parts, values), timeoutMs);
        if (!reply) return Failure(reply.Why());
        ++Jobs;
        const auto codes = ParseWriteReply(reply.Value().data(), reply.Value().size(), ref, parts.size());
        for (size_t k = 0; k < codes.size(); ++k)
            if (codes[k] != 0xFF) return Failure("Schreiben " + ItemPlace(parts[k]) + ": " + ItemErrorText(codes[k]), codes[k]);
        return {};
    });
}

TS7CommClient::TOutcome TS7CommClient::Exchange(const std::function<TBytes(uint16_t)>& make,
                                                const std::function<void(const TBytes&, uint16_t)>& check,
                                                int32_t timeoutMs, std::string& why) {
    TJob job;
    if (!TakeJob(job, JobWaitMs)) {
        why = "S7: ein anderer Auftrag läuft noch";
        return TOutcome::Failed;
    }
    if (FPdu == 0 || FLost) {
        why = "keine Verbindung";
        return TOutcome::Failed;
    }
    const uint16_t ref = ++FPduRef;
    TBytes reply;
    TResult<TBytes> answer = Transact(make(ref), timeoutMs);
    if (!answer) {
        why = answer.Why();
        return TOutcome::Failed;
    }
    reply = std::move(answer).Value();
    ++Jobs;
    try {
        check(reply, ref);
        return TOutcome::Done;
    } catch (const ES7Refused& e) {
        why = e.what();
        return TOutcome::Refused;
    } catch (const ES7Frame& e) {
        why = e.what();
        Lose(why, true);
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
