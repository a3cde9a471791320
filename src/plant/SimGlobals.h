#pragma once
// The simulation status record: plant status, virtual time, scan interval, timer period,
// time ratio, the tick lists and the lists that the product physics walks. The scalar
// fields are atomics: forms, couplings, macros and the CPU read them from other threads.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include "core/SiUnits.h"
#include "plant/ElemList.h"
#include "plant/TicNum.h"

namespace korvex::platform {
class Event;
}

enum TSimulationStatus : uint8_t { Stop = 0, Pause = 1, Run = 2 };

namespace korvex {
// The low 32 bits of a 64-bit time, as the signed 32-bit value that 32-bit clocks keep.
constexpr int32_t Low32(int64_t v) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
}  // namespace korvex

// Names of the simulation's named events (NamedEvents()).
namespace korvex::simevents {
inline constexpr const char* Timer = "Korvex.Simulation.Timer";          // set by the base-period timer
inline constexpr const char* RunEv = "Korvex.Simulation.Run";            // set while the plant runs
inline constexpr const char* ScanIdle = "Korvex.Simulation.ScanIdle";    // set while no element scan runs
inline constexpr const char* ScanRunning = "Korvex.Simulation.ScanRunning";  // set while one runs
inline constexpr const char* EditorBusy = "Korvex.Simulation.EditorBusy";    // set while the editor does not walk the lists
inline constexpr const char* Continue = "#130427_0813 Event";             // one-scan button of the forms
}  // namespace korvex::simevents

// The real-to-virtual ratio is kept within these bounds.
inline constexpr float MinRVRatio = 1.0f / 512.0f;
inline constexpr float MaxRVRatio = 512.0f;
// NaN and values out of range are brought into [1/512, 512] (NaN gives 1).
float ClampRVRatio(float ratio) noexcept;

class TSimGlobals {
public:
    TSimGlobals();
    TSimGlobals(const TSimGlobals&) = delete;
    TSimGlobals& operator=(const TSimGlobals&) = delete;

    // A new record's values (ResetToDefaults comes back to them).
    static constexpr int32_t DefaultScanTime = 100;          // virtual ms
    static constexpr int32_t DefaultSBase = 1;               // real ms
    static constexpr int32_t DefaultOb35Interval = 100;      // virtual ms
    static constexpr int32_t DefaultPlattFormDicke = 40000;  // micrometres

    // ---- status and time (any thread reads them) ----
    std::atomic<uint8_t> FStatus{Stop};
    TSimulationStatus Status() const noexcept { return static_cast<TSimulationStatus>(FStatus.load()); }
    void PutStatus(TSimulationStatus s) noexcept { FStatus.store(s); }

    // Virtual milliseconds: 64 bits, so that a plant may run any number of virtual days. The
    // PLC, macros and the 32-bit fields of files and images take the low 32 bits
    // (VirtualTime32) and compare them modulo 2^32.
    std::atomic<int64_t> FVirtualTime{0};
    int64_t VirtualTime() const noexcept { return FVirtualTime.load(std::memory_order_relaxed); }
    int32_t VirtualTime32() const noexcept { return korvex::Low32(VirtualTime()); }

    std::atomic<int32_t> FScanTime{DefaultScanTime};  // virtual milliseconds between two scans
    int32_t ScanTime() const noexcept { return FScanTime.load(std::memory_order_relaxed); }
    // Values below 1 are taken as 1 (a scan interval of 0 would scan at every step forever).
    void PutScanTime(int32_t ms) noexcept { FScanTime.store(ms < 1 ? 1 : ms); }
    // The scan interval in seconds: how every element reads it.
    double ScanTimeSeconds() const noexcept { return korvex::MsToSi(ScanTime()); }

    std::atomic<int32_t> FSBase{DefaultSBase};  // timer base period in real milliseconds
    int32_t SBase() const noexcept { return FSBase.load(); }

    std::atomic<float> FRVRatio{1.0f};        // set ratio of virtual to real time (stored unclamped)
    std::atomic<float> FMeasuredRatio{0.0f};  // written by the time display
    void PutRVRatio(float r) noexcept { FRVRatio.store(r); }
    float RVRatio() const noexcept { return FRVRatio.load(); }

    std::atomic<int32_t> FCycleState{0};
    void PutCycleState(int32_t s) noexcept { FCycleState.store(s); }
    // Stop flag: the simulation thread clears it at its next timer step and stops.
    std::atomic<bool> FErrorFlag{false};
    void PutErrorFlag(bool f) noexcept { FErrorFlag.store(f); }
    std::atomic<bool> FTreeChanged{false};  // the element tree skipped a rebuild
    // Stop request: the element scan honours it at its end (status Stop, then the main
    // form's unconditional stop). Any thread may set it.
    std::atomic<bool> FStopRequest{false};
    void RequestStop() noexcept { FStopRequest.store(true); }

    // OB35 interval in virtual ms (0: none) and the flag of an external soft PLC that
    // takes over the cyclic interrupt.
    std::atomic<int32_t> FOb35Interval{DefaultOb35Interval};
    std::atomic<bool> FOb35External{false};

    // Platform thickness ("PlattFormDicke", section "Anlage"), micrometres.
    int32_t PlattFormDicke = DefaultPlattFormDicke;
    // The product-on-product phase runs at most this many passes plus one while a pass
    // still changes something; negative: it does not run ("MaxTic4b", section "Anlage").
    static constexpr int32_t DefaultMaxTic4b = 6;
    int32_t MaxTic4b = DefaultMaxTic4b;

    // ---- tick lists ----
    TElemList& TicList(TTicNum t) { return FTicLists[t]; }
    void RemoveFromTicList(TTicNum t, TEl* el);

    // ---- lists of the product physics (references only) ----
    TElemList PlattformListe;       // products stand only on their members
    TElemList BewegungGeberListe;   // elements that give motion to products (GiveBewegung)
    TElemList TerminatorListe;      // elements that delete products
    TElemList HakenListe;           // hooks
    TElemList TunnelListe;
    TElemList DynAbmeldeListe;      // told when a product leaves the plant
    TElemList StopTicListe;         // StopTick while the plant does not run
    TElemList DrehDynListe;         // rotatable products (they are not in the product list)
    TElemList BogenListe;           // belt curves (rotatable products ask them)
    TElemList FBandDrehListe;       // turnable belts (rotatable products ask them)
    TElemList SchieberListe;        // pushers
    TElemList AktivSchieberListe;   // pushers that push products out this scan
    TElemList KeilListe;            // wedges
    TElemList StickerListe;         // told when an element leaves the plant or is replaced
    TElemList DynMoverListe;        // told when a rotatable product goes
    TElemList MarkListe;            // marks on products (sensors see them)
    TElemList MangelListe;          // mangles: they grip the products between their rolls

    // Empties every list (a new plant).
    void ClearLists();
    // The time of a new record: virtual time 0, the default scan interval and timer period,
    // virtual time as fast as real time (the simulation's clean-up comes back to it).
    void ResetTiming() noexcept;
    // Every scalar field as a new record has it: the timing, status Stop, no stop or tree
    // flag, the default OB35 interval inside the program, the default platform thickness.
    // Lists and events are left alone.
    void ResetToDefaults() noexcept;

    // The named events (created with the record).
    std::shared_ptr<korvex::platform::Event> TimerEvent, RunEvent, ScanIdleEvent, ScanRunningEvent,
        EditorBusyEvent, ContinueEvent;

private:
    std::array<TElemList, TicNumCount> FTicLists;
};

namespace korvex::detail {
// The record once it was made: the ticks ask for it at every product corner, so the asking
// is a load, not a call with the guard of a static.
extern std::atomic<TSimGlobals*> SimGlobalsMade;
TSimGlobals& MakeSimGlobals();
}  // namespace korvex::detail

inline TSimGlobals& SimGlobals() {
    if (TSimGlobals* made = korvex::detail::SimGlobalsMade.load(std::memory_order_acquire)) [[likely]]
        return *made;
    return korvex::detail::MakeSimGlobals();
}

namespace korvex {
// Holds the calling (simulation) thread until the continue event is set. A hold also ends
// when the plant no longer runs (stop, quick halt, end of the program), so that nothing
// waits on a thread that is held forever. True when the event released it.
bool HoldUntilContinue();
// Releases a held simulation (the "Continue" button, the one-scan button of the forms).
void ContinueHeldSimulation();
}  // namespace korvex
