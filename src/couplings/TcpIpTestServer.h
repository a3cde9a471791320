#pragma once
// The TCP/IP test server: answers each telegram a client sends with a telegram of fixed
// length after a delay, to test a TCP client (the raw TCP coupling, a PLC's TCP block)
// without a real partner. Only the first connection is served; the others are read into a
// buffer of one telegram and closed when they send more. The window
// (TTCPIPServerForm) shows and edits it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/Event.h"
#include "couplings/Transports.h"

class TTcpIpTestServer {
public:
    static constexpr int32_t BufferSize = 2000;

    TTcpIpTestServer();
    ~TTcpIpTestServer();

    // Section "TestTCP_IP_Server" of the project ini (defaults without a project).
    void ReadSettings();
    void WriteSettings() const;

    // "Aktivieren": listens on Port (on the listen address of the couplings); false when it
    // cannot. "Deaktivieren" closes the listener and the connections.
    bool Aktivieren();
    void Deaktivieren();
    bool Listening() const;
    uint16_t BoundPort() const;

    // The answer to one telegram of `count` bytes in `buf` (BufferSize bytes): bytes 0..3
    // become 5, 4, 1, 9; the answer is the first AnswerSize bytes.
    static void MakeAnswer(std::vector<uint8_t>& buf);
    // A size field: 0..BufferSize; anything else keeps the old value (false).
    static bool TakeSize(const std::string& text, int32_t& size);

    int32_t Port = 121;
    int32_t Verzoegerung = 1;
    int32_t ReceiveSize = 200;
    int32_t AnswerSize = 200;
    std::atomic<int32_t> ReceiveCount{0};

    // What the window shows.
    bool Accepted = false, Connected = false;
    std::string LFremdeAdresse, LFremderHost;
    int32_t LReceiveBytes = 0;
    std::vector<uint8_t> MReceive;  // the first six bytes of the last telegram
    int32_t EdFirstWord = 0;
    // Called in the main thread after a connection came or went or a telegram was answered
    // (the window refreshes).
    std::function<void()> OnChanged;

private:
    void Changed();
    void ClientRead(korvex::couplings::ITcpConnection& conn);

    std::unique_ptr<korvex::couplings::ITcpServer> ServerSocket;
    korvex::couplings::ITcpConnection* FFirst = nullptr;
    std::shared_ptr<korvex::platform::Event> EvTcpIpServer;
    std::vector<uint8_t> FBuff = std::vector<uint8_t>(BufferSize);
};
