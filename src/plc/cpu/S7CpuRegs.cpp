/*
 * Packs and unpacks the S7 status word and implements the runtime stacks that live as fixed arrays
 * in the one global register record. The nesting and value stacks keep the index of their top
 * entry, with -1 for empty, while the call and frame stacks keep a count. A push onto a full stack
 * reports error 808 and leaves the stack unchanged; reading or popping an empty one yields 0.
 * Nothing is locked, so these functions belong to the thread that runs the CPU.
 */
#include "plc/cpu/S7CpuRegs.h"

#include <bit>

#include "plc/cpu/S7CpuU.h"

using namespace korvex::cpu;

TS7CpuRegs Cpu;
alignas(64) uint8_t S7LocalStack[kLocalStackSize];

// Bit 0 is stored inverted: FirstCheck 0 with RLO and STA set and all else clear gives 0x0007.
uint16_t StatusWord() {
    return static_cast<uint16_t>((Cpu.FirstCheck ? 0 : kStwNotFirstCheck) | (Cpu.RLO ? kStwRLO : 0) |
                                 (Cpu.STA ? kStwSTA : 0) | (Cpu.OR ? kStwOR : 0) | (Cpu.OS ? kStwOS : 0) |
                                 (Cpu.OV ? kStwOV : 0) | (Cpu.CC0 ? kStwCC0 : 0) | (Cpu.CC1 ? kStwCC1 : 0) |
                                 (Cpu.BR ? kStwBR : 0));
}

void SetStatusWord(uint16_t w) {
    Cpu.FirstCheck = (w & kStwNotFirstCheck) ? 0 : 1;
    Cpu.RLO = (w & kStwRLO) ? 1 : 0;
    Cpu.STA = (w & kStwSTA) ? 1 : 0;
    Cpu.OR = (w & kStwOR) ? 1 : 0;
    Cpu.OS = (w & kStwOS) ? 1 : 0;
    Cpu.OV = (w & kStwOV) ? 1 : 0;
    Cpu.CC0 = (w & kStwCC0) ? 1 : 0;
    Cpu.CC1 = (w & kStwCC1) ? 1 : 0;
    Cpu.BR = (w & kStwBR) ? 1 : 0;
}

void ReportStackFull() { ReportRuntimeErrorNr(808, "Aufruftiefe > 64"); }

void ClearCallStack() {
    Cpu.CallCount = 0;
    Cpu.LocCode = 0;
}

int32_t CallStackCount() { return Cpu.CallCount; }

uint32_t CallStackCode(int32_t i) {
    if (i < 0 || i >= Cpu.CallCount) return 0;
    return Cpu.CallStack[i].LocCode;
}

// Compares only the low 16 bits, block kind and number, so the network in the high half does not
// matter; the running block counts as well as its callers.
bool BlockInUse(uint16_t coded) {
    if ((Cpu.LocCode & 0xFFFF) == coded) return true;
    for (int32_t i = 0; i < Cpu.CallCount; ++i)
        if ((Cpu.CallStack[i].LocCode & 0xFFFF) == coded) return true;
    return false;
}

void ClearFrames() { Cpu.FrameCount = 0; }


// Looks at saved frames only; the DBReg and DIReg now in use are not tested.
bool FrameHoldsDB(const uint8_t* top) {
    for (int32_t i = 0; i < Cpu.FrameCount; ++i)
        if (Cpu.Frames[i].DBReg == top || Cpu.Frames[i].DIReg == top) return true;
    return false;
}

void ClearNesting() { Cpu.NestingTopIx = -1; }

bool PushNesting(uint8_t b) {
    if (Cpu.NestingTopIx >= kStackDepth - 1) {
        ReportRuntimeErrorNr(808, "Klammertiefe > 64");
        return false;
    }
    Cpu.Nesting[++Cpu.NestingTopIx] = b;
    return true;
}

uint8_t PopNesting() {
    if (Cpu.NestingTopIx < 0) return 0;
    return Cpu.Nesting[Cpu.NestingTopIx--];
}

uint8_t NestingTop() { return Cpu.NestingTopIx < 0 ? 0 : Cpu.Nesting[Cpu.NestingTopIx]; }

void SetNestingTop(uint8_t b) {
    if (Cpu.NestingTopIx >= 0) Cpu.Nesting[Cpu.NestingTopIx] = b;
}

bool NestingEmpty() { return Cpu.NestingTopIx < 0; }

void ClearValues() { Cpu.ValuesTopIx = -1; }

bool PushAccu1() {
    if (Cpu.ValuesTopIx >= kStackDepth - 1) {
        ReportRuntimeErrorNr(808, "Wertestapel > 64");
        return false;
    }
    // Only the low 32 bits of the 64-bit Accu1 are kept.
    Cpu.Values[++Cpu.ValuesTopIx] = static_cast<uint32_t>(Cpu.Accu1);
    return true;
}

uint32_t PopValue() {
    if (Cpu.ValuesTopIx < 0) return 0;
    return Cpu.Values[Cpu.ValuesTopIx--];
}

float PopReal() { return std::bit_cast<float>(PopValue()); }

void DropValue() {
    if (Cpu.ValuesTopIx >= 0) --Cpu.ValuesTopIx;
}

void DropTwoValues() {
    DropValue();
    DropValue();
}

uint32_t TopValue() { return Cpu.ValuesTopIx < 0 ? 0 : Cpu.Values[Cpu.ValuesTopIx]; }
float TopReal() { return std::bit_cast<float>(TopValue()); }
uint32_t SecondValue() { return Cpu.ValuesTopIx < 1 ? 0 : Cpu.Values[Cpu.ValuesTopIx - 1]; }

void SetTopValue(uint32_t v) {
    if (Cpu.ValuesTopIx >= 0) Cpu.Values[Cpu.ValuesTopIx] = v;
}
