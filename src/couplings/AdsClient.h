#pragma once
// An ADS client over one AMS/TCP connection (the router port 48898 of the runtime's host):
// requests from any thread, each with its own invoke id and a bounded wait for its answer.
// The socket's events arrive in the thread that made the client (the main thread); a
// caller there waits by handling them, any other on a condition.
//
// An answer that cannot be used (a frame that breaks its own fields, an unknown invoke id,
// another command or source than asked) closes the link with the reason, told once; the
// waiting caller returns at once. The link can be opened again.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "couplings/AdsProtocol.h"
#include "core/Result.h"
#include "couplings/Transports.h"

namespace korvex::ads {

class TAdsClient {
public:
    TAdsClient();
    ~TAdsClient();
    TAdsClient(const TAdsClient&) = delete;
    TAdsClient& operator=(const TAdsClient&) = delete;

    // The link went: peer closed, refused frame; socket's thread. `duringRequest`: a
    // caller was waiting, and its request fails with the same reason.
    std::function<void(const std::string& why, bool duringRequest)> OnLost;

    bool HasTransport() const { return FSocket != nullptr; }
    TResult<> Open(const std::string& host, uint16_t port, int32_t timeoutMs);
    bool IsOpen() const;
    void Close();

    // One request; the answer's data (their meaning is the command's), or why it failed (an
    // AMS error's code with it). `tellsLoss` false: a poll whose failure its caller does not
    // report (the link's loss is then told by OnLost).
    TResult<TBytes> Request(const TAmsAddr& target, const TAmsAddr& source, uint16_t command, const TBytes& data,
                            int32_t timeoutMs, bool tellsLoss = true);

    // Convenience requests: the ADS result (0 done, else the peer refused), or why the
    // transfer failed.
    TResult<uint32_t> Read(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset, uint32_t length,
                           TBytes& out, int32_t timeoutMs);
    TResult<uint32_t> Write(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset,
                            std::span<const uint8_t> data, int32_t timeoutMs);
    TResult<uint32_t> ReadWrite(const TAmsAddr& t, const TAmsAddr& s, uint32_t group, uint32_t offset,
                                uint32_t readLength, std::span<const uint8_t> data, TBytes& out, int32_t timeoutMs);
    TResult<uint32_t> ReadState(const TAmsAddr& t, const TAmsAddr& s, uint16_t& adsState, uint16_t& deviceState,
                                int32_t timeoutMs, bool tellsLoss = true);

    // Answers refused (counted), for the page.
    std::atomic<int32_t> Refused{0};

private:
    bool InSocketThread() const { return std::this_thread::get_id() == FOwner; }
    bool Wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, int32_t ms);
    void OnRead();
    void Lose(const std::string& why);
    // The ADS result `decode` takes from a request's answer; a decoder's refusal loses the link.
    TResult<uint32_t> Decoded(TResult<TBytes> answer, const std::function<uint32_t(const TBytes&)>& decode);

    std::unique_ptr<korvex::couplings::ITcpClient> FSocket;
    std::thread::id FOwner;
    mutable std::mutex FLock;
    std::condition_variable FCond;
    // One request at a time: the callers queue here.
    // The requests in flight (the scan's and the state thread's), by invoke id.
    struct TPending {
        uint16_t Command = 0;
        TAmsAddr From;
        bool Have = false;
        bool TellsLoss = true;
        uint32_t Error = 0;
        TBytes Answer;
    };
    std::map<uint32_t, TPending> FPending;
    uint32_t FInvoke = 0;
    bool FLost = true;
    bool FClosing = false;
    std::string FLostWhy;
};

}  // namespace korvex::ads
