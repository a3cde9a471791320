// Accumulator and RLO procedures. They move or change only the low 32 bits of ACCU1 and
// ACCU2 (ACCU3 and ACCU4 have no more).

#include "plc/cpu/S7ProcsAccu.h"

#include <bit>

#include "plc/cpu/S7AccuOps.h"

using namespace korvex::cpu;

void TAW_pr() {
    SetLoWord(Cpu.Accu1, __builtin_bswap16(LoWord(Cpu.Accu1)));
    Cpu.IP += 1;
}

void TAD_pr() {
    SetLoDWord(Cpu.Accu1, __builtin_bswap32(LoDWord(Cpu.Accu1)));
    Cpu.IP += 1;
}

void TAK_pr() {
    SwapAccus(Cpu.Accu1, Cpu.Accu2);
    Cpu.IP += 1;
}

void ENT_pr() {
    Cpu.Accu4 = Cpu.Accu3;
    Cpu.Accu3 = LoDWord(Cpu.Accu2);
    Cpu.IP += 1;
}

void LEAVEpr() {
    SetLoDWord(Cpu.Accu2, Cpu.Accu3);
    Cpu.Accu3 = Cpu.Accu4;
    Cpu.IP += 1;
}

void PUSHpr() {
    Cpu.Accu4 = Cpu.Accu3;
    Cpu.Accu3 = LoDWord(Cpu.Accu2);
    SetLoDWord(Cpu.Accu2, LoDWord(Cpu.Accu1));
    Cpu.IP += 1;
}

void POP_pr() {
    SetLoDWord(Cpu.Accu1, LoDWord(Cpu.Accu2));
    SetLoDWord(Cpu.Accu2, Cpu.Accu3);
    Cpu.Accu3 = Cpu.Accu4;
    Cpu.IP += 1;
}

void INC_pr() {
    IncByte(Cpu.Accu1, CellU32(1));
    Cpu.IP += 2;
}

void DEC_pr() {
    DecByte(Cpu.Accu1, CellU32(1));
    Cpu.IP += 2;
}

void p__pr() {
    AddConstant(Cpu.Accu1, CellU32(1));
    Cpu.IP += 2;
}

void SETpr() {
    Cpu.RLO = 1;
    Cpu.FirstCheck = 1;
    Cpu.IP += 1;
}

void CLRpr() {
    Cpu.RLO = 0;
    Cpu.FirstCheck = 1;
    Cpu.IP += 1;
}

void NOT_BOOL_Pr() {
    Cpu.RLO ^= 1;
    Cpu.IP += 1;
}

void SAVEpr() {
    Cpu.BR = Cpu.RLO;
    Cpu.IP += 1;
}

void NOP_pr() { Cpu.IP += 1; }
void NOP1pr() { Cpu.IP += 2; }
// The display number of BLD is not kept.
void BLD_pr() { Cpu.IP += 1; }

namespace {
#define KORVEX_ACCU_ENTRY(name, cells) {#name, &name, cells, TProcRole::Plain},
const TProcEntry kAccuProcs[] = {KORVEX_ACCU_PROCS(KORVEX_ACCU_ENTRY)};
}  // namespace

std::span<const TProcEntry> korvex::cpu::AccuProcTable() { return kAccuProcs; }
