#pragma once
// Registers, status bytes and runtime stacks of the emulated CPU. There is one CPU per
// program; its registers are one global record so that a procedure reaches any of them
// with a single memory access. Only the thread that runs the CPU touches them (the
// debugger reads them while that thread waits at a breakpoint); the few flags that other
// threads write live in S7CpuU.h as atomics.

#include <cstdint>

#include "plc/cpu/PlcArea.h"

namespace korvex::cpu {

inline constexpr int kStackDepth = 64;
inline constexpr uint32_t kLocalStackSize = 131072;      // 128 KiB local data
inline constexpr uint32_t kLocalStartOffset = 0x1FFF7;   // LP of a block started by the loop
inline constexpr uint32_t kTopFrameLink = 0xFFFEFDFC;    // link of that block's frame header

// Bits of the S7 status word (L STW, T STW).
inline constexpr uint16_t kStwNotFirstCheck = 0x0001;  // /FC
inline constexpr uint16_t kStwRLO = 0x0002;
inline constexpr uint16_t kStwSTA = 0x0004;
inline constexpr uint16_t kStwOR = 0x0008;
inline constexpr uint16_t kStwOS = 0x0010;
inline constexpr uint16_t kStwOV = 0x0020;
inline constexpr uint16_t kStwCC0 = 0x0040;
inline constexpr uint16_t kStwCC1 = 0x0080;
inline constexpr uint16_t kStwBR = 0x0100;

// Area codes of area pointers (bits 24..31 of AR1/AR2 and of pointers).
inline constexpr uint8_t kAreaE = 0x81, kAreaA = 0x82, kAreaM = 0x83, kAreaDB = 0x84,
                         kAreaDI = 0x85, kAreaL = 0x86, kAreaV = 0x87;

struct TCallEntry {
    int32_t ReturnPos;
    uint32_t LocCode;
};

struct TFrameEntry {
    uint8_t* DBReg;
    uint8_t* DIReg;
    uint8_t* DBLow;
    uint8_t* DILow;
    uint8_t WatchOff;
    uint32_t LocCode;
};

struct TS7CpuRegs {
    // Instruction position: index of the cell being executed.
    int32_t IP = 0;

    uint8_t RLO = 0;
    uint8_t FirstCheck = 0;  // 1: the next check starts a new logic string
    uint8_t STA = 0;
    uint8_t StatusTest = 0;  // result slot of the status sub-procedures
    uint8_t BR = 0;
    // Result bits as on S7: CC1 CC0 = 0 0 zero, 0 1 negative, 1 0 positive, 1 1 unordered
    // (after shifts CC1 is the last bit shifted out); OV the overflow of the last
    // operation; OS the stored overflow, cleared only by SPS and by block calls and ends.
    uint8_t OS = 0;
    uint8_t OV = 0;
    uint8_t OR = 0;
    uint8_t CC0 = 0, CC1 = 0;
    uint8_t SavedRLO = 0, SavedFirstCheck = 0;

    uint64_t Accu1 = 0, Accu2 = 0;
    uint32_t Accu3 = 0, Accu4 = 0;
    uint32_t AR1 = 0, AR2 = 0;

    // Open DB: top (byte 0) and lowest valid host byte; DBReg nullptr when none is open.
    // The instance DB carries its low limit too, so that its accesses are checked alike.
    uint8_t* DBReg = nullptr;
    uint8_t* DBLow = nullptr;
    uint8_t* DIReg = nullptr;
    uint8_t* DILow = nullptr;
    // Parameter area of the block about to be called, with its low limit.
    uint8_t* CallArea = nullptr;
    uint8_t* CallAreaLow = nullptr;
    uint8_t* SavedDBReg = nullptr;
    uint8_t* SavedDBLow = nullptr;

    // Indirect addressing, filled by the address procedures.
    uint32_t IndBitAdr = 0;
    uint16_t IndNr = 0;
    uint8_t* RegIndByte = nullptr;
    uint8_t RegIndMask = 0;
    // Bounds of the area that RegIndByte points into (set with it).
    uint8_t* RegIndLow = nullptr;
    uint8_t* RegIndHigh = nullptr;
    int32_t FoundCodeStart = 0;
    uint32_t Scratch = 0;
    uint32_t WatchValue = 0;

    uint8_t WatchOff = 1;
    // Compiled TRUE and FALSE bit operands point at these.
    uint8_t ConstTrue = 255;
    uint8_t ConstFalse = 0;

    uint32_t LocCode = 0;  // block kind and number (low 16 bits), network (high 16 bits)

    // Local data: byte n of the running block at LP - n; frame header above LP.
    uint8_t* LP = nullptr;

    // Process image E, A, M (bound by the signals subsystem or a test).
    TPlcArea AreaE, AreaA, AreaM;

    TCallEntry CallStack[kStackDepth] = {};
    int32_t CallCount = 0;
    TFrameEntry Frames[kStackDepth] = {};
    int32_t FrameCount = 0;
    uint8_t Nesting[kStackDepth] = {};
    int32_t NestingTopIx = -1;
    uint32_t Values[kStackDepth] = {};
    int32_t ValuesTopIx = -1;
};

}  // namespace korvex::cpu

// The CPU's registers.
extern korvex::cpu::TS7CpuRegs Cpu;
// The 128 KiB local data buffer.
extern uint8_t S7LocalStack[korvex::cpu::kLocalStackSize];

// The status word in its S7 layout (kStw* bits): assembled from the status bytes, and
// written back into them.
uint16_t StatusWord();
void SetStatusWord(uint16_t w);

// Block-call stack. A push beyond 64 entries is refused and reported as runtime error
// 808 (false is returned; the caller stops) instead of writing past the arrays; popping an
// empty stack gives a neutral value. Inline: every block call and block end passes them.
void ReportStackFull();
inline bool PushCall(int32_t returnPos, uint32_t locCode) {  // false: refused and reported
    if (Cpu.CallCount >= korvex::cpu::kStackDepth) {
        ReportStackFull();
        return false;
    }
    Cpu.CallStack[Cpu.CallCount++] = {returnPos, locCode};
    return true;
}
inline int32_t PopCall() {
    if (Cpu.CallCount <= 0) return Cpu.IP;
    return Cpu.CallStack[--Cpu.CallCount].ReturnPos;
}
void ClearCallStack();
int32_t CallStackCount();
uint32_t CallStackCode(int32_t i);
bool BlockInUse(uint16_t codedBlockWord);

// Call-frame stack.
void ClearFrames();
// The current DB, DI, DB low limit, DI low limit, watch-off byte, location.
inline bool PushFrame() {
    if (Cpu.FrameCount >= korvex::cpu::kStackDepth) {
        ReportStackFull();
        return false;
    }
    Cpu.Frames[Cpu.FrameCount++] = {Cpu.DBReg, Cpu.DIReg, Cpu.DBLow, Cpu.DILow, Cpu.WatchOff, Cpu.LocCode};
    return true;
}
inline void PopFrame() {
    if (Cpu.FrameCount <= 0) return;
    const korvex::cpu::TFrameEntry& f = Cpu.Frames[--Cpu.FrameCount];
    Cpu.DBReg = f.DBReg;
    Cpu.DIReg = f.DIReg;
    Cpu.DBLow = f.DBLow;
    Cpu.DILow = f.DILow;
    Cpu.WatchOff = f.WatchOff;
    Cpu.LocCode = f.LocCode;
}
bool FrameHoldsDB(const uint8_t* top);

// Nesting stack (bytes).
void ClearNesting();
bool PushNesting(uint8_t b);
uint8_t PopNesting();
uint8_t NestingTop();
void SetNestingTop(uint8_t b);
bool NestingEmpty();

// Value stack (32-bit).
void ClearValues();
bool PushAccu1();
uint32_t PopValue();
float PopReal();
void DropValue();
void DropTwoValues();
uint32_t TopValue();
float TopReal();
uint32_t SecondValue();
void SetTopValue(uint32_t v);

namespace korvex::cpu {

// Local data top of a block started by the execution loop.
inline uint8_t* LocalStartTop() { return S7LocalStack + kLocalStartOffset; }
inline uint8_t* LocalLow() { return S7LocalStack; }
inline uint8_t* LocalHigh() { return S7LocalStack + kLocalStackSize - 1; }

}  // namespace korvex::cpu
