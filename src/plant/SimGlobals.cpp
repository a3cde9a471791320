/*
 * Builds the one simulation record with its named events and brings its lists and scalar fields
 * back to their initial state. The first SimGlobals() call makes the record; later ones read the
 * published pointer. A held simulation thread waits on the continue event, which
 * ContinueHeldSimulation sets.
 */
#include "plant/SimGlobals.h"

#include <chrono>
#include <cmath>

#include "core/platform/Event.h"

using korvex::platform::NamedEvents;

float ClampRVRatio(float ratio) noexcept {
    // NaN fails both comparisons below and would otherwise be returned unchanged.
    if (std::isnan(ratio)) return 1.0f;
    if (ratio < MinRVRatio) return MinRVRatio;
    if (ratio > MaxRVRatio) return MaxRVRatio;
    return ratio;
}

TSimGlobals::TSimGlobals()
    : TimerEvent(NamedEvents().Get(korvex::simevents::Timer)),
      RunEvent(NamedEvents().Get(korvex::simevents::RunEv)),
      ScanIdleEvent(NamedEvents().Get(korvex::simevents::ScanIdle, true)),
      ScanRunningEvent(NamedEvents().Get(korvex::simevents::ScanRunning)),
      EditorBusyEvent(NamedEvents().Get(korvex::simevents::EditorBusy, true)),
      ContinueEvent(NamedEvents().Get(korvex::simevents::Continue)) {
    // The scan walks its tick lists through copies and skips undead members.
    for (TElemList& l : FTicLists) l.SetPhaseDeferrable(true);
}

void TSimGlobals::RemoveFromTicList(TTicNum t, TEl* el) {
    if (t < TicNumCount) FTicLists[t].Remove(el);
}

void TSimGlobals::ClearLists() {
    for (TElemList& l : FTicLists) l.Clear();
    // A list member added to the class must be named here too, or its entries outlive the
    // clearing.
    for (TElemList* l : {&PlattformListe, &BewegungGeberListe, &TerminatorListe, &HakenListe, &TunnelListe,
                         &DynAbmeldeListe, &StopTicListe, &DrehDynListe, &BogenListe, &FBandDrehListe, &SchieberListe,
                         &AktivSchieberListe, &KeilListe, &StickerListe, &DynMoverListe, &MarkListe, &MangelListe})
        l->Clear();
}

void TSimGlobals::ResetTiming() noexcept {
    PutScanTime(DefaultScanTime);
    FSBase = DefaultSBase;
    PutRVRatio(1.0f);
    FVirtualTime = 0;
}

void TSimGlobals::ResetToDefaults() noexcept {
    ResetTiming();
    PutStatus(Stop);
    FMeasuredRatio = 0.0f;
    FCycleState = 0;
    FErrorFlag = false;
    FTreeChanged = false;
    FStopRequest.store(false);
    FOb35Interval = DefaultOb35Interval;
    FOb35External = false;
    PlattFormDicke = DefaultPlattFormDicke;
    MaxTic4b = DefaultMaxTic4b;
}

std::atomic<TSimGlobals*> korvex::detail::SimGlobalsMade{nullptr};

TSimGlobals& korvex::detail::MakeSimGlobals() {
    static TSimGlobals glob;
    // The release store pairs with the acquire load in SimGlobals(): a thread that sees the
    // pointer also sees the finished record.
    SimGlobalsMade.store(&glob, std::memory_order_release);
    return glob;
}

namespace korvex {

bool HoldUntilContinue() {
    TSimGlobals& sg = SimGlobals();
    // Drops a signal left from before the hold, which would otherwise end it at once.
    sg.ContinueEvent->Reset();
    // Status is checked after each 20 ms without a signal, so leaving Run, even for Pause, ends
    // the hold with false.
    while (!sg.ContinueEvent->WaitFor(std::chrono::milliseconds(20)))
        if (sg.Status() != Run) return false;
    return true;
}

void ContinueHeldSimulation() { SimGlobals().ContinueEvent->Set(); }

}  // namespace korvex
