#pragma once
// The emulated CPU's globals for a test: empty block memory, a CPU after its reset with no
// data block, instance or call area open, no run or store going on, no runtime error and
// every timer and counter at rest. The host and the image areas are the test's own.

#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "support/CoreState.h"

namespace korvex::test {

inline void ResetCpuState() {
    FreeRetiredBreakData();
    S7Mem().ClearUpMemManager();
    ResetCpu();
    Cpu.DBReg = Cpu.DBLow = Cpu.DIReg = Cpu.DILow = Cpu.CallArea = Cpu.CallAreaLow = nullptr;
    Cpu.RegIndByte = Cpu.RegIndLow = Cpu.RegIndHigh = nullptr;
    BlockRunning.store(false);
    StoreInProgress.store(false);
    LastRuntimeError = {};
    for (auto& t : S7Timers) t = {};
    for (auto& z : S7Counters) z = {};
}

using CpuReset = ResetScope<&ResetCoreState, &ResetCpuState>;

}  // namespace korvex::test
