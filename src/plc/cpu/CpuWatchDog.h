#pragma once
// The cycle-time watchdog: a periodic timer that applies WatchDogTimerProc once per period
// (1000 ms when the CPU properties enable it). A block run that lasts through two ticks in
// the free-running state ends with runtime error 808 and the watchdog text.

#include <cstdint>

#include "core/platform/PeriodicTimer.h"

class TCpuWatchDog {
public:
    void Start(uint32_t periodMs = 1000);
    void Stop() { FTimer.Stop(); }
    bool Running() const { return FTimer.Running(); }

private:
    korvex::platform::PeriodicTimer FTimer;
};
