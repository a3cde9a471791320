#pragma once
// The flag-block exchange of the CoDeSys couplings over TCP (the controller's function
// block listens on 8001 + channel): once per scan the input flag block goes out as raw
// bytes; the controller answers with the output flag block, raw, exactly its size. A
// receive thread frames the answers by that size (20 bytes for a 16-byte block are one
// answer and 4 of the next) and hands the newest to the scan; with no output block it waits
// without spinning.
//
// The receive buffer of the connection is bounded by the output block's size; the answer
// handed over is copied under a lock, so that the scan unpacks a whole answer or none.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Result.h"
#include "couplings/Transports.h"

namespace korvex::cds {

class TCdsTcpExchange {
public:
    TCdsTcpExchange();
    ~TCdsTcpExchange();
    TCdsTcpExchange(const TCdsTcpExchange&) = delete;
    TCdsTcpExchange& operator=(const TCdsTcpExchange&) = delete;

    // The link went (peer closed, socket error); main thread.
    std::function<void(const std::string& why)> OnLost;
    // A whole answer arrived (receive thread): the answer check is cleared here.
    std::function<void()> OnAnswer;

    bool HasTransport() const { return FSocket != nullptr; }
    // Connects (main thread, bounded) and starts the receive thread, or says why not.
    TResult<> Connect(const std::string& host, uint16_t port, int32_t timeoutMs);
    void Disconnect();
    bool Connected() const;

    // The size of one answer (the output block); 0: nothing is read.
    void SetAnswerSize(size_t n);
    size_t AnswerSize() const;
    // Bytes that arrived and do not make a whole answer yet. Any thread.
    size_t PendingBytes() const;
    // Any thread: the bytes queued (false when the link is down).
    bool Send(const uint8_t* data, size_t n);
    // The newest whole answer since the last take; false when none came.
    bool TakeAnswer(std::vector<uint8_t>& out);

    std::atomic<int32_t> Answers{0}, ReadTimeOuts{0};
    // Microseconds (steady clock) at which the last answer arrived.
    std::atomic<int64_t> AnswerTicUs{0};
    // Read time-out of the receive thread (ms): a partner silent for so long is counted.
    std::atomic<int32_t> ReadTimeOutMs{300};

private:
    void ReceiveLoop();
    void Lose(const std::string& why);

    std::unique_ptr<korvex::couplings::ITcpClient> FSocket;
    mutable std::mutex FLock;
    std::condition_variable FCond;
    std::thread FThread;
    bool FStop = false;
    bool FLost = true;
    bool FClosing = false;
    size_t FAnswerSize = 0;
    std::vector<uint8_t> FAnswer;
    bool FHaveAnswer = false;
    uint64_t FArrivals = 0;  // read events seen, so that the thread waits for new bytes
};

// "Local" and "Localhost" name this computer.
std::string CdsHostOf(const std::string& text);

}  // namespace korvex::cds
