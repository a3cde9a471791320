#pragma once
// The state of a macro run that the program thread, the task threads, the main thread and
// the simulation share: flags, events and the visited module.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/platform/Event.h"

class TModul;


// Set by CheckReportCount: the run ends before the next top-level statement.
extern std::atomic<bool> QmAbortRequest;
// Break points hold the run only while this is set.
extern std::atomic<bool> QmBreakPointsOn;

// The events of a test run (manual reset). MakroBreakPointEvent is set while no break point
// holds the run; QmPulseEvent is set when a queued pulse has ended.
struct TQmEvents {
    korvex::platform::Event QmProjectLoadedEvent, QmMakroEndEvent, QmSaveDoneEvent, QmBauDialogShownEvent,
        QmPulseEvent;
    korvex::platform::Event MakroBreakPointEvent{true};
};
TQmEvents& QmEvents();

namespace korvex::macros {

// The module that ALLMODUL visits (stays after the loop) and its "type: name" text.
TModul* MakroAktModul();
void SetMakroAktModul(TModul* m);
std::string MakroAktModulName();
void SetMakroAktModulName(const std::string& name);

// Runs `f` in the main thread while the simulation thread is between two wake-ups: the
// plant's lists belong to the main thread, and the scan adds and removes products. The
// macro thread waits for it.
void InPlantContext(const std::function<void()>& f);

// Stops every statement list of every macro thread at its next check (the Abort); false
// again also forgets the failure of the last run.
void SetStopAll(bool stop);
// SetStopAll(true), and the events that a macro or its watcher may wait on are set, so that
// no wait outlasts the stop.
void StopMakroThreads();

// 32-bit counters of the system functions and procedures.
extern std::atomic<int32_t> MakroMessageMark;
extern std::atomic<int32_t> MakroProcError;

}  // namespace korvex::macros
