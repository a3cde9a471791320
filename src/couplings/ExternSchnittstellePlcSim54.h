#pragma once
// The coupling "S7-PLCSIM V5.4": a simulated or real S7 CPU is the controller of the plant.
// Every scan writes the input bytes StartInput..EndInput and the flag double words of the
// input flag list into the CPU, and reads the output bytes StartOutput..EndOutput and the
// flag double words of the output flag list back. The CPU is reached with S7 communication
// over ISO-on-TCP (host, port 102, rack and slot), the way PLCSIM's own network adapter and
// every S7 CPU answer; the exchange runs in the simulation thread and waits for each answer
// with a bound.
//
// The CPU's operating state is read as its system status list (SZL 0x0424) after the
// activation and on every refresh of the page, and switched by PLC Stop and a warm restart
// (PLC Control of "P_PROGRAM"); a change is logged as PLCSIM's state events are. RUN-P is
// no state of its own in S7 communication (the key switch position is not reported): the CPU
// reports RUN, shown as RUN, and "RUN-P" starts it as "RUN" does.
//
// The scan-cycle control of PLCSIM's automation object (single scan, pause, scan mode and
// the catch-up of single scans) has no counterpart in S7 communication: those settings are
// kept and stored, the page shows them disabled with the reason.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "couplings/S7CommClient.h"
#include "signals/Coupling.h"

enum TS7PlcSimRunState : uint8_t { psStop, psRun, psRun_p, psNone };

namespace korvex::couplings {
// The texts of the result codes (0 "S_OK", 0x80040211 "PS_E_NOTCONNECTED..." ...).
std::string PlcSimErrorText(uint32_t code);
// The result code that stands for an S7 item return code of a read or a write.
uint32_t PlcSimCodeOfItem(uint8_t itemCode, bool write);
inline constexpr uint32_t PsENotConnected = 0x80040211;
// One flag byte number per line; lines that are no number (or no flag double word of the
// area) are skipped.
std::vector<int32_t> FlagNumbers(const std::vector<std::string>& lines);
}  // namespace korvex::couplings

class TExternSchnittstellePlcSim54 : public TExternSchnittstelle_Raw {
public:
    // The log is cut to its last 50 lines when it grows beyond 100.
    static constexpr size_t LogCut = 100;
    static constexpr size_t LogKeep = 50;
    // Flag list files hold at most this many lines (and bytes).
    static constexpr size_t MaxFlagLines = 4096;
    static constexpr int32_t AnswerTimeoutMs = 2000;

    explicit TExternSchnittstellePlcSim54(int32_t channel);
    ~TExternSchnittstellePlcSim54() override;

    std::string TypName() const override { return "S7-PLCSIM V5.4"; }
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return FPLCSim54Aktiv; }
    void Verbinden() override { SetAktiv(true); }
    void Trennen() override { SetAktiv(false); }
    void Send() override;
    void Receive() override;
    void Load() override;
    void Store() override;
    void ShutDown() override { SetAktiv(false); }
    void WarumNichtAktivierbarMeldung() override;
    // The page into the settings; the scan takes the ranges and lists from then on.
    void GetData() override;
    // The ranges and flag lists the scan uses, taken from the settings (main thread).
    void TakePlan();

    // "Test 1 Send" / "Test 1 Receive": one step in the main thread, with its message.
    void BTest1SendClick();
    void BTest1ReceiveClick();
    void BClearLogClick();
    std::string LogText() const;
    std::string ConnectionText() const { return FPLCSim54Aktiv ? "Connected" : "Not connected"; }
    // The reason the cycle-control groups are disabled.
    static const char* NoCycleControlText();
    // How the page's state group shows RUN-P.
    static const char* RunPText();

    // The CPU's operating state into FRunState (connected only, not while SetAktiv runs); a
    // change against the state read before is logged "PLCSimStateChanged: " with the text.
    // A CPU that refuses the list is logged once and shows no state.
    void RefreshState();
    // The state buttons: STOP stops the CPU, RUN and RUN-P start it; then the state is read.
    // Raises with the reason when the coupling is not connected or the CPU refuses.
    void SetState(TS7PlcSimRunState state);
    // "STOP", "RUN", "STARTUP" ... of the state last read ("" before the first).
    std::string ModeText() const;

    int32_t FStartInput = 0, FEndInput = 20;
    int32_t FStartOutput = 0, FEndOutput = 20;
    bool FStopPause = true;
    bool SimSingleScan = true;
    int32_t ScanMode = 1;
    bool NmsScan = false;
    int32_t InstanceNo = 1;
    std::string Host = "127.0.0.1";
    int32_t Port = 102;
    int32_t Rack = 0;
    int32_t Slot = 2;
    // The flag lists of the pages "Input Flags" and "Output Flags" (one number a line).
    std::vector<std::string> MemoInputFlags, MemoOutputFlags;

    std::atomic<bool> FPLCSim54Aktiv{false};
    std::atomic<TS7PlcSimRunState> FRunState{psNone};
    // The CPU's mode as last read (CpuModeText), 0 while none was read.
    std::atomic<uint8_t> FMode{0};
    std::atomic<uint32_t> FLastError{0};
    std::atomic<int32_t> Sended{0}, Received{0};

    korvex::s7::TS7CommClient& Client() { return *FClient; }

private:
    void Log(std::initializer_list<std::string> lines);
    // A failed job: the log and the last error; a lost link deactivates the coupling. The
    // text of the exception the scan raises.
    std::string Failed(const std::string& why, uint8_t itemCode, bool write, const char* suffix);
    // One exchange of the scan, or the text of what failed (the failed job's as Failed gives it).
    korvex::TResult<> WriteStep();
    korvex::TResult<> ReadStep();
    void TakeMode(uint8_t mode);
    // A request of the state that did not get through: the link lost switches the coupling off.
    void StateFailed(const std::string& why);
    void LoadFlagList(const std::string& file, std::vector<std::string>& lines);
    void StoreFlagList(const std::string& file, const std::vector<std::string>& lines) const;

    struct TPlan {
        int32_t StartInput = 0, EndInput = -1, StartOutput = 0, EndOutput = -1;
        std::vector<int32_t> InFlags, OutFlags;
    };
    TPlan PlanSnapshot() const;

    std::unique_ptr<korvex::s7::TS7CommClient> FClient;
    mutable std::mutex FPlanLock;
    TPlan FPlan;
    mutable std::mutex FLogLock;
    std::vector<std::string> FLog;
    std::atomic<bool> FSetAktivInProgress{false};
    std::string FStateRefusal;  // the refusal of the state list last logged (main thread)
};
