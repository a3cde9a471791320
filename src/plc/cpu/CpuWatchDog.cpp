#include "plc/cpu/CpuWatchDog.h"

#include "plc/cpu/S7CpuU.h"

void TCpuWatchDog::Start(uint32_t periodMs) { FTimer.Start(periodMs, [] { WatchDogTimerProc(); }); }
