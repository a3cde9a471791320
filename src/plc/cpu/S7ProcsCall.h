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

#include <span>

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
}
