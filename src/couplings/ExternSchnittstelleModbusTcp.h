#pragma once
// The Modbus TCP coupling ("ModbusTCP"): the simulation is a Modbus TCP client. The input
// block goes to holding registers (function 16) in every send phase, the output block is
// read from holding registers (function 3) in every receive phase. Register i is the
// little-endian word at bytes 2i, 2i+1 of the block's RSLogix layout, sent big-endian.
//
// A response that cannot be framed or used (another protocol id, a length field outside
// 2..1002, a byte count that does not fit, an exception response) is refused: one entry in
// the message list, the connection is closed, and the scan connects again every
// RetryIntervalMs until the server answers properly; the plant goes on meanwhile.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/MainThreadTimer.h"
#include "couplings/Modbus_TCP_TypesU.h"
#include "couplings/Transports.h"
#include "signals/Coupling.h"

class TS7DB;

class TExternSchnittstelleModbusTcp : public TExternSchnittstelle_Raw {
public:
    // Function 3 reads at most 125 registers, function 16 writes at most 123.
    static constexpr int32_t MaxReadRegisters = 125;
    // The three logs keep their last lines.
    static constexpr size_t MaxLogLines = 2000;

    explicit TExternSchnittstelleModbusTcp(int32_t channel);
    ~TExternSchnittstelleModbusTcp() override;

    // A unit identifier is one byte of the header.
    static bool ValidUnitId(int32_t id) { return id >= 0 && id <= 255; }

    std::string TypName() const override { return "ModbusTCP"; }
    void Load() override;
    void Store() override;
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return CbConnected; }
    void Verbinden() override;
    void Trennen() override;
    void Send() override;
    void Receive() override;
    void ShutDown() override { Trennen(); }
    // A connect that failed has told why (its socket error); otherwise the base's warning.
    void WarumNichtAktivierbarMeldung() override {
        if (!FehlerVerbindungsAufbau) TExternSchnittstelle_Raw::WarumNichtAktivierbarMeldung();
    }

    // The read event (main thread): takes over every complete response that waits.
    void SocketRead();
    // A refused response closed the connection; the scan connects again.
    bool Reconnecting() const { return FRetry; }
    // The partner went away (and the scan tries again), rather than a refusal.
    bool PartnerLost() const { return FLost; }
    void SocketError(korvex::couplings::TSocketErrorKind kind, int32_t code);
    // Writes the two logs as Client_Send_<stamp>.txt and Client_Receive_<stamp>.txt into
    // the project folder `dir`.
    void BSaveLogsClick(const std::filesystem::path& dir, const std::string& stamp);
    void BResetCounterClick();

    // Between two connect attempts after a refused response (real time).
    // (and the longest between two after a loss).
    int32_t RetryIntervalMs = 1000;
    static constexpr int32_t MinRetryMs = 100;
    std::string Tcp_FremdeAdr = "0.0.0.0";
    int32_t Tcp_Port = 502;
    int32_t Unit_ID = 0;
    int32_t StartRegsInput = 0;  // NpInputStartRegisterDez
    int32_t StartRegOutput = 0;  // NpOutputStartRegisterDez
    bool VerbindungSteht = false;
    bool FehlerVerbindungsAufbau = false;
    std::atomic<bool> CbConnected{false};
    bool CbLookUp = false, CbConnecting = false;
    bool CbLogsActive = false;
    std::string MaskEditIpAdrEigen;

    std::atomic<int32_t> LiGesendet{0}, LiEmpfangen{0}, LiUntypical1{0}, LiUntypical2{0};
    std::atomic<int32_t> LiInputByteSize{0}, LiOutputByteSize{0};
    std::atomic<int32_t> LiTimeToAnswerInputs{0}, LiTimeToAnswerOutputs{0};
    // The bits of the first two registers read (the two output modules of the page).
    std::atomic<uint16_t> OutputModul1{0}, OutputModul2{0};

    // Logs; read them with the lock of Logs().
    std::vector<std::string> Memo, MemoSend, MemoReceive;
    std::mutex& Logs() { return FLock; }
    TMbap HeaderSnapshot();

private:
    enum class TTakeOver : uint8_t { Nothing, Taken, Refused };

    bool CheckBlock(int32_t nr, TS7DB*& db, std::atomic<int32_t>& sizeField, int32_t maxRegisters);
    void SendRequest(TRequest& req);
    // Takes over the complete responses that wait; false when one was refused (the
    // connection is closed then).
    bool TakeOverWaiting(bool countUntypical);
    // Under FLock. `why` tells a refusal.
    TTakeOver TakeOverOneResponse(std::string& why);
    void ApplyRegisters(const std::vector<uint16_t>& regs);
    void ApplyPending();
    // Outside FLock: the close fires the disconnect event, whose handler takes it.
    void Refuse(const std::string& why);
    // Scan and retry timer: connects again after a refusal or a loss, once per back-off step
    // whichever of them comes first.
    void RetryAfterRefusal();
    // A retry is due: the timer tries while the plant is stopped. Any thread.
    void ArmRetryTimer();
    void RetryTimerTick();

    std::unique_ptr<korvex::couplings::ITcpClient> FSocket;
    // The header, the logs and the response buffer are shared by the simulation thread
    // (requests) and the main thread (responses).
    std::mutex FLock;
    TMbap Header;
    TSendBuff FReceBuff;
    int64_t StartTimeInputs = 0, StartTimeOutputs = 0;
    std::mutex FPendingLock;
    std::vector<uint16_t> FPending;
    bool FHasPending = false;
    // Set by a refusal, cleared by the next response taken over or by the user's
    // connect or disconnect.
    std::atomic<bool> FRetry{false};
    // The coupling closes the connection itself (its disconnect is no loss).
    std::atomic<bool> FClosing{false};
    std::atomic<int64_t> FLastRetryMs{0};
    std::atomic<int32_t> FRetryDelayMs{MinRetryMs};
    // The partner went away (not a refusal): its return is told.
    std::atomic<bool> FLost{false};
    // Tries again while no scan runs (main thread); on while a retry is due.
    std::unique_ptr<korvex::platform::MainThreadTimer> FRetryTimer;
};
