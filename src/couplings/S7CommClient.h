#pragma once
// An S7 communication client over one ISO-on-TCP connection to a CPU (rack and slot in the
// called TSAP): connect, Setup Communication, then Read Var and Write Var of byte ranges of
// the inputs, outputs, flags and data blocks, each split into as many requests as the PDU
// size the CPU granted needs. One job is outstanding at a time.
//
// Jobs come from any thread (the scan, the page's state requests) and each runs in its
// caller's thread on the client's own stream socket: the caller sends and waits for the
// answer itself, with a bound, so that a main thread busy with a window or a long call never
// holds the scan's answer back. A job waits for the one before it (bounded too). A frame
// that cannot be read or does not answer the job closes the connection with the reason.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Result.h"
#include "couplings/S7CommMessages.h"
#include "couplings/Transports.h"

namespace korvex::s7 {

class TS7CommClient {
public:
    // The longest a job waits for the one before it.
    static constexpr int32_t JobWaitMs = 10000;

    TS7CommClient();
    ~TS7CommClient();
    TS7CommClient(const TS7CommClient&) = delete;
    TS7CommClient& operator=(const TS7CommClient&) = delete;

    bool HasTransport() const { return FSocket != nullptr; }
    // The connection went (peer closed, no answer, refused frame) while it was up; the thread
    // of the job that found it.
    void SetOnLost(std::function<void(const std::string& why)> onLost);

    // TCP, COTP with the rack/slot TSAP, Setup Communication; or why not.
    TResult<> Connect(const std::string& host, uint16_t port, int32_t rack, int32_t slot, int32_t timeoutMs);
    // The last loss came from a refused frame, not from a partner that went or went silent.
    bool LostByRefusal() const { return FLostByRefusal.load(); }
    bool Connected() const { return FPdu.load() != 0 && FSocket && FSocket->IsOpen() && !FLost.load(); }
    uint16_t PduSize() const { return FPdu.load(); }
    void Close();

    // Reads every item; `data[i]` gets items[i].Length bytes. An item the CPU refuses ends
    // the job with a failure naming it, whose Code is the item's return code; the link
    // stays. A time-out or a lost link fails with Code 0 and closes.
    TResult<> Read(const std::vector<TS7Item>& items, std::vector<TBytes>& data, int32_t timeoutMs);
    TResult<> Write(const std::vector<TS7Item>& items, const std::vector<TBytes>& data, int32_t timeoutMs);

    // How a request of its own ended: done, refused by the CPU (the link stays), or failed
    // (no link, no answer in time, another job that did not end, a frame that cannot be read).
    // Three ends, not a TResult's two: `why` names the refusal or the failure.
    enum class TOutcome : uint8_t { Done, Refused, Failed };
    // The CPU's operating mode (the low half of bzu-id of SZL 0x0424: CpuModeText names it).
    TOutcome ReadCpuMode(uint8_t& mode, int32_t timeoutMs, std::string& why);
    // PLC Stop, or a warm restart (a refusal names the CPU's error class and code).
    TOutcome PlcStop(int32_t timeoutMs, std::string& why);
    TOutcome PlcStart(int32_t timeoutMs, std::string& why);

    std::atomic<int32_t> Jobs{0};

private:
    // The job gate: one job at a time, a caller waits for the one before it at most `ms`.
    // (A flag and a condition rather than a timed mutex, whose timed lock the thread
    // sanitizer cannot follow.)
    struct TJob {
        TS7CommClient* Owner = nullptr;
        ~TJob() {
            if (Owner) Owner->EndJob();
        }
    };
    bool TakeJob(TJob& job, int32_t ms);
    void EndJob();
    // One request made with a fresh PDU reference, and its answer, under the job lock; `check`
    // reads the answer (raising ES7Frame loses the link, ES7Refused only fails the job).
    TOutcome Exchange(const std::function<TBytes(uint16_t ref)>& make,
                      const std::function<void(const TBytes& reply, uint16_t ref)>& check, int32_t timeoutMs,
                      std::string& why);
    TOutcome Control(bool stop, int32_t timeoutMs, std::string& why);
    // Sends one frame and reads the peer's next frame, both within `timeoutMs`; a failure
    // loses the link with the reason.
    TResult<TBytes> Transact(const TBytes& frame, int32_t timeoutMs);
    // `refused`: the partner answered with a frame that cannot be read (it is still there).
    void Lose(const std::string& why, bool refused = false);
    // Runs the planned requests of a job one after the other under the job lock; a frame
    // that cannot be read loses the link.
    TResult<> RunJob(std::vector<std::vector<TPiece>> (*plan)(const std::vector<TS7Item>&, uint16_t),
                     const std::vector<TS7Item>& items, const std::function<TResult<>(const std::vector<TPiece>&)>& run);

    std::unique_ptr<korvex::couplings::IStreamSocket> FSocket;
    std::mutex FJobLock;
    std::condition_variable FJobFree;
    bool FJobBusy = false;
    mutable std::mutex FLock;
    std::function<void(const std::string&)> FOnLost;
    std::atomic<uint16_t> FPdu{0};
    std::atomic<bool> FLost{true};
    std::string FLostWhy;
    std::atomic<bool> FLostByRefusal{false};
    uint16_t FPduRef = 0;
};

}  // namespace korvex::s7
