#pragma once
// The simulation: the thread that advances virtual time in 1 ms steps on the base-period
// timer (sleeping through the periods in which no step does anything), the scan cycle (channels, organisation blocks, the element scan over the tick
// lists, block download), start, stop, pause, quick halt, time reset, and the exclusion
// between the element scan and the editor's walks over the element lists.
//
// The PLC and the coupling channels are reached through hooks (TSimHooks) that their
// libraries set; an empty hook costs one test in the scan.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <optional>
#include <thread>
#include <vector>
#include "core/platform/PeriodicTimer.h"
#include "core/platform/MainFormMessages.h"
#include "plant/SimGlobals.h"
#include "plant/TicNum.h"

class TLocation;
class TEl;

namespace korvex::platform {
struct MainFormMessage;
}


// What the simulation thread posts when a tick phase fails (message 3206).
struct RSimulateErrorPack {
    TTicNum RTicDebugNo = Tn1;
    std::string RErrorString;
    std::shared_ptr<TLocation> RErrorLocation;  // the element of the failed tick, or none
};

// The text the plant views show for such an error (the element's class and name when the
// location names one).
std::string SimulateErrorText(const RSimulateErrorPack& pack);

// The calls of one scan into the PLC and the coupling channels.
struct TSimHooks {
    std::function<void()> ReceiveAllChannels;  // read phase (channels, then the older couplings)
    std::function<void()> SendAllChannels;     // write phase
    std::function<void()> RunOB1, RunOB2, RunOB3, RunOB100, RunOB35;
    std::function<void()> ClockMemoryStep;     // every 50 virtual ms
    std::function<void()> FluidIteration;      // after the plant's own fluid iteration (tick phase 3)
    // Blocks compiled meanwhile; without a hook the main form is asked (3238) when a
    // download was requested.
    std::function<void()> DownloadBausteine;
    std::function<void(int64_t)> TimeWentBack;  // ms by which a reset set the time back
    std::function<void(TSimulationStatus)> StatusChanged;  // after a start (Run) and a stop (Stop)
    std::function<void()> ClearBreak;          // a CPU halted at a breakpoint runs on
    // After the error box of a start step that failed, while the element whose step raised
    // it is still the current editing element (the editor opens its form there).
    std::function<void()> StartFailed;
    // Around each scan cycle, in the thread that runs it: work queued for "before the next
    // scan" and "after it" (the macro pulses). Exceptions halt the plant as those of a scan.
    std::function<void()> BeforeCycle, AfterCycle;
    // After each scan cycle, in the thread that ran it: what the cycle wrote may be read here.
    std::function<void()> CycleEnd;
    // The deletion of all continuous material asked for while the plant runs, at the end
    // of the step loop (the material library knows it).
    std::function<void()> DeleteKontinuierliche;
};

// Phase of the scan cycle as the PLC editors show it.
enum TSimAction : uint8_t { saSim = 0, saDownload = 1, saOB1 = 2, saOB2 = 3, saOB3 = 4, saOB100 = 5 };
std::string SimActionText(TSimAction a);  // "SimAction SIM " ...

class TSimulation {
public:
    TSimulation();
    ~TSimulation();
    TSimulation(const TSimulation&) = delete;
    TSimulation& operator=(const TSimulation&) = delete;

    TSimHooks Hooks;

    // ---- status ----
    TSimulationStatus Status() const noexcept { return SimGlobals().Status(); }
    // Writing Stop stops a running simulation.
    void SetStatus(TSimulationStatus s);

    // ---- start, stop ----
    // Prepares (undead elements processed, elements started, OB100 due) and runs. An error
    // of an element's start step stops the start (error box) and gives false.
    bool StartSimulation();
    void PrepareStartSimulation();
    // Quick halt, then (after the simulation thread's current step loop, its scan and the
    // deletions at its end) the elements' stop steps and the messages to the main form.
    // Waits with a bound, handling the main form's queue meanwhile.
    void StopSimulation();
    void PauseSimulation();
    // No further scan cycles: status Stop (any thread).
    void SchnellHalt();
    void SetSimAction_OB100() { FFirstCycle = true; }

    // ---- time ----
    // Sets the virtual time back to 0 (the thread does it after its next wait when it runs).
    void ResetTime();
    void RequestResetTime();
    // A requested reset that the simulation thread has not carried out yet.
    bool ResetTimePending() const noexcept { return FResetRequest.load(); }
    void SetRVRatio(float ratio);  // clamped to 1/512 .. 512
    void CmAnlgSetRvRatio(const korvex::platform::MainFormMessage& m);
    void ChangeSBase(int32_t ms);  // the timer base period (restarts a running timer)
    void SetMaxVtToVt() { MaxVT = SimGlobals().VirtualTime(); }

    // ---- the thread ----
    void CreateThread();
    // Ends the thread, switches the timer off and resets scan time 100 ms, period 1 ms,
    // ratio 1 and the virtual times.
    void ClearUpSimulation();
    bool ThreadExists() const noexcept { return FThread.joinable(); }
    // The simulation thread (its processor mask is set from outside); none without one.
    std::optional<std::thread::native_handle_type> ThreadHandle() noexcept {
        if (!FThread.joinable()) return std::nullopt;
        return FThread.native_handle();
    }
    // One wake-up of the timer: virtual-time steps one millisecond at a time, with the clock
    // memory, OB35 and the scans on the way. Tests call it directly.
    void DoWakeUp();
    // `count` wake-ups in a row, as the thread runs them after sleeping through them: one in
    // which no step does anything advances the virtual time at once, the others step as
    // DoWakeUp does. The virtual time, the scans and what runs on the way are the same.
    void DoWakeUps(int64_t count);
    // How many of the next wake-ups (at most `limit`) have no step that does anything: no
    // scan, no clock-memory step, OB35 not due. The thread sleeps through them.
    int64_t QuietWakeUps(int64_t limit) const;
    // How often the thread has woken (the timer, a command, a start or stop).
    int64_t ThreadWakeUps() const noexcept { return FThreadWakeUps.load(); }
    // One scan cycle.
    void DoEinSimuScan();
    // One scan in the calling thread as the timer thread runs it: the virtual time goes on
    // by one scan interval (clock memory and OB 35 on the way), the scan cycle runs and the
    // end of the step loop follows. For tests, macros and the single-scan command; refused
    // (false) while the simulation thread lives, which would run scans at the same time.
    bool StepOneScan();
    // One scan requested from a form while the plant is not running.
    void EinScan_PlusEinsIcon_von_VCL();
    int64_t ScanCount() const noexcept { return FScanCount.load(); }
    // Waits until at least `count` scans have run (false when the bound passed first).
    bool WaitForScanCount(int64_t count, std::chrono::milliseconds bound) const;

    // ---- editor and element scan exclude each other ----
    // The main thread waits for the end of the current element scan before it saves or
    // changes all elements; meanwhile it handles the main form's queue, so that a request
    // that the simulation thread sends cannot deadlock. False when the bound passed.
    bool BeginEditorWork(std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
    void EndEditorWork();
    // BeginEditorWork for a scope: nothing is held for a null simulation (the caller's
    // "the plant stands"); Granted() is false only when the bound passed.
    class THold {
    public:
        explicit THold(TSimulation* sim, std::chrono::milliseconds bound = std::chrono::milliseconds(10000))
            : FSim(sim && sim->BeginEditorWork(bound) ? sim : nullptr), FGranted(!sim || FSim) {}
        ~THold() {
            if (FSim) FSim->EndEditorWork();
        }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
        bool Granted() const { return FGranted; }

    private:
        TSimulation* FSim;
        bool FGranted;
    };
    bool ElementScanActive() const;
    // Runs `f` in the calling thread while the simulation thread is between two wake-ups and
    // cannot begin the next one, so that another thread (a macro) may touch what the scan
    // touches (process image, data blocks) without a data race. `f` must be short and must
    // not wait for the simulation. From the simulation thread, or without one, `f` runs at
    // once. False (and `f` not run) when the bound passed first.
    bool RunBetweenWakeUps(const std::function<void()>& f,
                           std::chrono::milliseconds bound = std::chrono::milliseconds(5000));

    // ---- requests for the end of the step loop ----
    void NichtSpeicherbareDynsLoeschen() { FDeleteNichtSpeicherbar = true; }
    void SpeicherbareDynsLoeschen() { FDeleteSpeicherbar = true; }
    void KontinuierlicheDynsLoeschen() { FDeleteKontinuierlich = true; }
    void RequestDownload() { FDownloadPending = true; }
    void RefreshStopTicks();

    std::atomic<bool> PostRefreshPending{false};
    std::atomic<bool> NoRedrawOnStop{false};
    std::atomic<bool> FRVRatioChange{false};
    std::atomic<int64_t> MaxVT{0};
    std::atomic<uint8_t> FSimAction{saSim};
    // Sleeps until a scan's real time within its wake-up (replaceable so that tests never
    // sleep), and the clock it reads (nil: the monotonic clock; a test's own clock).
    std::function<void(std::chrono::nanoseconds)> SleepFor;
    std::function<int64_t()> NowNs;
    // The products that leave the plant or are converted in tick 4 and at the end of the
    // step loop leave the element and tick lists when the phase ends (off: each at once;
    // the tests compare the two).
    bool DeferPhaseListRemovals = true;

private:
    void ThreadMain();
    void HandleCommands();
    void ElementScan();
    void RunTicList(TTicNum t);
    // The product phases after Tn4a: 4aII, the tunnel phase, 4b, 4c, 4d.
    void RunProductPhases();
    void ReportTicError(TTicNum t, TEl* el, const std::string& text, std::shared_ptr<TLocation> loc);
    void EndOfStepLoop();
    // One millisecond of virtual time: clock memory and OB 35; true when a scan is due.
    bool StepMillisecond(int32_t ob35);
    // The steps of one wake-up: the base period times the ratio plus the rest carried from
    // the last wake-up, whose new rest it keeps.
    int64_t TakeWakeUpSteps(int32_t baseMs, float ratio, double& rest) const;
    // Steps up to and including the first one that does anything.
    int64_t StepsToNextDue() const;
    // The steps of one wake-up one at a time and the scans on the way. The scans spread over
    // the wake-up's base period: one that follows another in the same wake-up waits for the
    // real time of its step after the first one's, never beyond the period's end.
    void RunSteps(int64_t n, float ratio, int64_t startNs, int32_t baseMs);
    int64_t Now() const;
    void DoWakeUps(int64_t count, int32_t baseMs, float ratio);
    int64_t QuietWakeUps(int64_t limit, int32_t baseMs, float ratio) const;
    // Sleeps until the wake-up after the quiet ones, or until the timer event (a command, a
    // start, a new ratio); returns the number of wake-ups due.
    int64_t WaitForWakeUps();
    // FStepLoopActive, which a stop and RunBetweenWakeUps wait for.
    void MarkStepLoop(bool active);
    bool WaitScanEnd(std::chrono::milliseconds bound);      // the element scan
    bool WaitCycleEnd(std::chrono::milliseconds bound);     // the whole scan cycle, OBs included
    bool WaitStepLoopEnd(std::chrono::milliseconds bound);  // the thread's whole wake-up
    bool WaitWhileActive(const bool& active, std::chrono::milliseconds bound);
    bool WaitWhileActive(std::unique_lock<std::mutex>& lock, const bool& active, std::chrono::milliseconds bound);
    // The element lists for the scan thread: waits while the editor holds them. False when
    // the editor still holds them after a stop (the caller then leaves the lists alone).
    bool BeginListWork();
    void EndListWork();
    void Call(const std::function<void()>& f, TSimAction a);

    // The base-period timer of the thread: on while the plant runs. Each start begins a new
    // grid of deadlines, as does a new base period.
    std::atomic<bool> FTimerOn{false};
    std::atomic<uint64_t> FTimerStarts{0};
    std::atomic<bool> FTimerRestart{false};
    std::atomic<int64_t> FThreadWakeUps{0};
    std::thread FThread;
    std::atomic<bool> FTerminate{false};
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    bool FScanActive = false;      // the scan or the end of the step loop uses the element lists
    bool FCycleActive = false;     // a scan cycle runs (a clean-up waits for its end)
    bool FStepLoopActive = false;  // the thread works on a wake-up: commands, steps, scans (a stop waits)
    int32_t FEditorHolds = 0;

    std::atomic<bool> FResetRequest{false};
    std::atomic<bool> FCommand{false};
    std::atomic<bool> FSingleScanRequest{false};
    std::atomic<bool> FDownloadPending{false};
    std::atomic<bool> FDeleteNichtSpeicherbar{false}, FDeleteSpeicherbar{false}, FDeleteKontinuierlich{false};
    std::atomic<int64_t> FScanCount{0};

    // Touched by the simulation thread only.
    korvex::platform::DeadlineGrid FGrid;
    uint64_t FGridStart = 0;  // the timer start the grid belongs to
    int32_t FGridBaseMs = 1;  // the base period and ratio the wake-ups were planned with
    float FGridRatio = 1;
    // Touched by the stepping thread only.
    bool FFirstCycle = true;
    double FStepRest = 0;
    int32_t FScanMs = 0;
    int32_t FOb35Ms = 0;
    std::vector<TEl*> FSnapshot;
    std::vector<TEl*> FDynSnapshot;
    std::vector<TEl*> FLateDyns;  // the products of the snapshot with work after the passes
    std::vector<TEl*> FEndOfStepTake;  // the products the end of the step loop takes
    // The elements of the Tn8 list that have work for it, in the list's order, and the
    // list version and script generation they were asked at.
    std::vector<TEl*> FTic8Work;
    uint64_t FTic8ListVersion = ~uint64_t{0}, FTic8ScriptsGeneration = ~uint64_t{0};
    // Per phase: the memory each member's tick reads (TModul::ScanMemory), asked once for a
    // list that kept its members since the scan before, so that the walk asks for the
    // members' objects a few members ahead.
    struct TScanMemory {
        uint64_t Version = ~uint64_t{0};      // the list version the addresses belong to
        uint64_t SeenVersion = ~uint64_t{0};  // the version the last walk found
        uint32_t Held = 0;                    // the walks in a row that found it
        bool Empty = false;                   // the last table made named no address
        std::vector<uint32_t> Start;          // member i's addresses: Start[i] .. Start[i + 1]
        std::vector<const void*> Addresses;
    };
    std::array<TScanMemory, TicNumCount> FScanMemory;
    // The addresses for the list's members when it kept them since the last walk; nil else.
    const TScanMemory* ScanMemoryOf(TTicNum t, const TElemList& list);
};

// The project's simulation (nil when none).
TSimulation* Simulation();

// Asks the main form to set the real-to-virtual ratio (3217, the float's bits in WParam;
// sent). The main form passes it to TSimulation::CmAnlgSetRvRatio, which clamps it.
void PostRVRatio(float ratio);
korvex::platform::MainFormMessage RVRatioMessage(float ratio);
