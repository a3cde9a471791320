#pragma once
// Block calls, block ends, data-block opening, accumulator save/restore around parameter
// passing, the network marker and the reset cell's "block missing" procedure.
//
// Cells (including the procedure cell):
//   CallFB_pr CallFC_pr UC__FB_pr UC__FC_pr CC__FB_pr CC__FC_pr   2: address of the callee's RCodeMemAddr
//   UC__Fx_ar CC__Fx_ar                                          1: the found code start
//   FindBFB_Pr FindBFC_Pr FindCFB_Pr FindCFC_Pr                  2: byte of the block-number parameter
//   FindSIFB_pr FindSIFC_pr FindSISFBpr FindSISFCpr FindSIOB_pr  2: a spare cell
//   BE_pr BEBpr PE_pr PEBpr                                      1
//   AufDB_pr AufDI_pr AufCB_pr                                   2: address of the DB's RDBRec
//   AufBDBpr AufCDBpr AufSTCB_pr                                 2: byte of the BLOCK_DB parameter
//   AUFDBxpr AUFDIxpr                                            1 (number in the indirect number register)
//   AufLokalCB_pr                                                2: byte offset of the multi-instance in DI
//   AufSimDI_pr                                                  2: address of the script instance's TPlcArea
//   TDB_pr SaveAc_pr RecaAc_pr ErrorBauNichtVorhanden            1
//   SetNetzNrPr                                                  2: location code

#include <cstdint>
#include <span>

#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7Step.h"

#include "plc/cpu/S7ProcTable.h"

#define KORVEX_CALL_PROCS(M) \
    M(CallFB_pr, 2, Call) M(CallFC_pr, 2, Call) M(UC__FB_pr, 2, Call) M(UC__FC_pr, 2, Call) \
    M(CC__FB_pr, 2, Call) M(CC__FC_pr, 2, Call) M(UC__Fx_ar, 1, Call) M(CC__Fx_ar, 1, Call) \
    M(FindBFB_Pr, 2, Plain) M(FindBFC_Pr, 2, Plain) M(FindCFB_Pr, 2, Plain) M(FindCFC_Pr, 2, Plain) \
    M(FindSIFB_pr, 2, Plain) M(FindSIFC_pr, 2, Plain) M(FindSISFBpr, 2, Plain) \
    M(FindSISFCpr, 2, Plain) M(FindSIOB_pr, 2, Plain) \
    M(BE_pr, 1, BlockEnd) M(BEBpr, 1, Plain) M(PE_pr, 1, ProgramEnd) M(PEBpr, 1, Plain) \
    M(AufDB_pr, 2, Plain) M(AufDI_pr, 2, Plain) M(AufBDBpr, 2, Plain) M(AufCDBpr, 2, Plain) \
    M(AUFDBxpr, 1, Plain) M(AUFDIxpr, 1, Plain) M(AufCB_pr, 2, CallPrep) \
    M(AufLokalCB_pr, 2, Plain) M(AufSTCB_pr, 2, Plain) M(AufSimDI_pr, 2, Plain) M(TDB_pr, 1, Plain) \
    M(SaveAc_pr, 1, SaveAc) M(RecaAc_pr, 1, RecaAc) M(SetNetzNrPr, 2, NetworkMarker) \
    M(ErrorBauNichtVorhanden, 1, Plain) M(BREAKpr, 1, Break)

#define KORVEX_DECLARE_CALL_PROC(name, cells, role) void name();
KORVEX_CALL_PROCS(KORVEX_DECLARE_CALL_PROC)

namespace korvex::cpu {
std::span<const TProcEntry> CallProcTable();

// The steps of a block call and a block end, for the procedures and for the fused sequences
// that run them in place while the CPU runs free.
//
// Where the frame of the block at code start `start` goes: its LP and the two header words
// above it (the link to the caller's LP at LP+1, the local data size at LP+5, 4 bytes each). 0 when the block can be
// entered, else the runtime error its entry reports: 804 for a start outside the code, 808
// when the frame does not fit the local stack.
struct TBlockEntry {
    uint8_t* Lp = nullptr;
    uint32_t Link = 0, Size = 0;
};
inline int32_t PlanBlockEntry(int32_t start, TBlockEntry& e) {
    if (start <= 0 || start + 2 >= kCodeCells) return 804;
    uint8_t* oldLp = Cpu.LP;
    const int64_t callerSize = static_cast<int32_t>(HostDWord(oldLp + 5));
    const int64_t f = S7Code[start].i;
    const int64_t s = S7Code[start + 1].i;
    const int64_t newOff = (oldLp - S7LocalStack) - callerSize - f;
    // The callee's header (8 bytes above its top) and its local data must lie in the stack.
    if (callerSize < 0 || f < 8 || s < 0 || newOff - s + 1 < 0 || newOff + 8 >= kLocalStackSize) return 808;
    e.Lp = S7LocalStack + newOff;
    e.Link = static_cast<uint32_t>(oldLp - S7LocalStack);
    e.Size = static_cast<uint32_t>(s);
    return 0;
}
// Enters the planned block: its frame, on at its cell 2, the OS bit cleared (as every block
// call on S7).
inline void EnterPlannedBlock(const TBlockEntry& e, int32_t start) {
    SetHostDWord(e.Lp + 1, e.Link);
    SetHostDWord(e.Lp + 5, e.Size);
    Cpu.LP = e.Lp;
    Cpu.IP = start + 2;
    Cpu.OS = 0;
}
// The end of a called block (the call stack is not empty): back at the return position with
// the caller's registers and local data, the OS bit cleared (as every block end on S7).
inline void LeaveCalledBlock() {
    Cpu.IP = PopCall();
    --CallDepth;
    PopFrame();
    const uint32_t link = HostDWord(Cpu.LP + 1);
    Cpu.LP = link < kLocalStackSize ? S7LocalStack + link : LocalStartTop();
    Cpu.OS = 0;
}
}
