#pragma once
// The execution loop of the emulated CPU, its state, STOP, reset, runtime errors, the
// timer and counter tables and the clock memory.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/LocationFwd.h"

#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7Step.h"
#include "plc/cpu/NrSym.h"

namespace korvex::cpu {

// CPU states.
enum : uint8_t {
    csRunFree = 0, csOneNetwork = 1, csSingleStep = 2, csTrace = 3, csToEnd = 4,
    csEnded = 5, csEndedNetwork = 6, csEndedStep = 7, csEndedTrace = 8, csWatchDog = 9
};

struct TTimerRec {
    uint8_t Q = 0;
    int32_t Rest = 0;
    int32_t Base = 0;
    uint8_t Kind = 0;
    int32_t EndTime = 0;
    uint8_t WasRunning = 0;
    uint8_t Running = 0;
    uint8_t Input = 0;
    uint8_t Reset = 0;
};

struct TCounterRec {
    int32_t Count = 0;
    uint8_t Up = 0;
    uint8_t Down = 0;
    uint8_t Set = 0;
};

inline constexpr int kTimerCount = 2048;
inline constexpr int kCounterCount = 2048;
inline constexpr int kTaktSteps = 160;

// Where the last runtime error happened, for the editor and the debugger.
struct TCpuRuntimeError {
    int32_t Nr = 0;          // catalogue number or help context
    uint32_t LocCode = 0;    // block and network
    int32_t CodePos = 0;     // instruction position
    int32_t Line = 0;        // error line the editor found (from 0)
    std::string Text;        // the shown text
    std::shared_ptr<TLocation> Location;  // the failing statement (editor line or script)
};

}  // namespace korvex::cpu

// State shared with the main thread and the watchdog thread.
extern std::atomic<uint8_t> CpuState;
extern std::atomic<bool> CpuStopFlag;
extern std::atomic<bool> BlockRunning;
extern std::atomic<bool> StoreInProgress;
extern std::atomic<bool> WatchDogArmed;
extern std::atomic<bool> WatchDogFired;
extern std::atomic<int32_t> TargetDepth;
// Only the CPU thread.
extern uint8_t ProgramEnd;
extern int32_t CallDepth;

extern korvex::cpu::TTimerRec S7Timers[korvex::cpu::kTimerCount];
extern korvex::cpu::TCounterRec S7Counters[korvex::cpu::kCounterCount];
extern uint8_t TaktTable[korvex::cpu::kTaktSteps];
extern int32_t TaktIndex;
extern uint8_t* TaktPointer;  // the clock-memory flag byte, nullptr when disabled
extern korvex::cpu::TCpuRuntimeError LastRuntimeError;

// Runs OB n (OB_Opt), the OB known by symbol (OBSOpt) or element-script block n (SIBOpt).
void RunBlock(TOpt kind, const TNrSym& nrSym);
inline void RunBlock(TOpt kind, uint16_t nr) { RunBlock(kind, NrSym(nr)); }
void ExecCurrentOp();
void SetCpuStop(bool stop);
bool CpuStopped();
void ResetCpu();
bool BlockMayBeReplaced(TOpt kind, uint16_t nr);

// Runtime errors.
void ReportRuntimeError(const std::string& text, int32_t helpContext, bool noRaise);
// The catalogue text of nr (followed by ": " and the detail when given), raising.
void ReportRuntimeErrorNr(int32_t nr, const std::string& detail = {});
void ReportWriteRangeError();
void ReportRangeLow(int type);
void ReportRangeHigh(int type);
void StopCpuAfterError();

// Watchdog: the timer's rule, called once per watchdog period (1000 ms) from its thread.
void WatchDogTimerProc();

void ResetTimersFrom(int32_t n);
void ResetCountersFrom(int32_t n);
void ShiftTimers(int32_t ms);
void ShiftCycleStamp(int32_t ms);
void InitTaktMerker();
void StepTaktMerker();

namespace korvex::cpu {
// Virtual time of the last OB1 start (for the OB1 cycle time).
int32_t LastOb1Start();
// True when the cell holds a known instruction procedure (not an operand).
bool IsProcedureCell(const TS7Cell& c);
}  // namespace korvex::cpu
