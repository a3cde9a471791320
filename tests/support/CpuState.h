#pragma once
// The emulated CPU's globals for a test: empty block memory, a CPU after its reset with no
// data block, instance or call area open, empty frame, nesting and value stacks, no run or
// store going on, no runtime error, every timer and counter at rest and no clock memory.
// The host, the system functions and the image areas are the test's own (or the start-up
// wiring's).

#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "support/CoreState.h"

namespace korvex::test {

inline void ResetCpuState() {
    FreeRetiredBreakData();
    S7Mem().ClearUpMemManager();
    ResetCpu();
    SetStatusWord(0);  // the status bytes outlive a reset, as they outlive a run
    Cpu.DBReg = Cpu.DBLow = Cpu.DIReg = Cpu.DILow = Cpu.CallArea = Cpu.CallAreaLow = nullptr;
    Cpu.RegIndByte = Cpu.RegIndLow = Cpu.RegIndHigh = nullptr;
    ClearFrames();
    ClearNesting();
    ClearValues();
    BlockRunning.store(false);
    StoreInProgress.store(false);
    LastRuntimeError = {};
    for (auto& t : S7Timers) t = {};
    for (auto& z : S7Counters) z = {};
    TaktMerkerAktiv = false;
    TaktPointer = nullptr;
}

using CpuReset = ResetScope<&ResetCoreState, &ResetCpuState>;

}  // namespace korvex::test
