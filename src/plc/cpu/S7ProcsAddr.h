#pragma once
// Address registers and indirect addressing: the memory-indirect address procedures that
// fill the indirect bit address or number, the register-indirect ones that form a byte
// address (and bit mask) from AR1 or AR2 and an offset, the area-crossing dispatchers,
// and the loads, transfers, exchange and additions of AR1 and AR2.
//
// Cells after the procedure cell:
//   LMD_Ar LMW_Ar LAR?md TAR?md          host address of the double word / word
//   LDBDAr LDIDAr LLD_Ar LDBWAr LDIWAr LLW_Ar LAR?dd/id/ld TAR?dd/id/ld
//                                        displacement below the DB / DI / local top
//   AR?exp??                             offset (bit address P#byte.bit)
//   AR?expUX AR?expUW                    none (the chosen procedure reads the offset)
//   LAR?ko pAR?ko LAR?FX LFX_pr          pointer constant
// The area code of an area-crossing pointer lies in bits 24..31 (0x81 E, 0x82 A, 0x83 M,
// 0x84 DB, 0x85 DI, 0x86 L, 0x87 V: the calling block's local data).

#include <span>

#include "plc/cpu/S7ProcTable.h"

#define KORVEX_ADDR_MEM_PROCS(X_) \
    X_(LMD_Ar) X_(LDBDAr) X_(LDIDAr) X_(LLD_Ar) X_(LMW_Ar) X_(LDBWAr) X_(LDIWAr) X_(LLW_Ar)
// Register-indirect: X_(register, area suffix, area letter).
#define KORVEX_ADDR_REG_AREAS(X_, r_) \
    X_(r_, EX, E) X_(r_, AX, A) X_(r_, MX, M) X_(r_, DX, D) X_(r_, IX, I) X_(r_, LX, L) X_(r_, VX, V) \
    X_(r_, EB, E) X_(r_, AB, A) X_(r_, MB, M) X_(r_, DY, D) X_(r_, IY, I) X_(r_, LY, L) X_(r_, VY, V)
#define KORVEX_ADDR_REGS(X_) X_(1) X_(2)
// Address register procedures with their cells.
#define KORVEX_AR_PROCS(X_) \
    X_(LAR1ac, 1) X_(LAR1a2, 1) X_(LAR1dd, 2) X_(LAR1id, 2) X_(LAR1ld, 2) X_(LAR1md, 2) X_(LAR1ko, 2) \
    X_(LAR1FX, 2) X_(LAR2ac, 1) X_(LAR2dd, 2) X_(LAR2id, 2) X_(LAR2ld, 2) X_(LAR2md, 2) X_(LAR2ko, 2) \
    X_(LAR2FX, 2) X_(TAR1ac, 1) X_(TAR1a2, 1) X_(TAR1dd, 2) X_(TAR1id, 2) X_(TAR1ld, 2) X_(TAR1md, 2) \
    X_(TAR2ac, 1) X_(TAR2dd, 2) X_(TAR2id, 2) X_(TAR2ld, 2) X_(TAR2md, 2) X_(TAR_pr, 1) X_(pAR1ac, 1) \
    X_(pAR1ko, 2) X_(pAR2ac, 1) X_(pAR2ko, 2) X_(LFX_pr, 2)

#define KORVEX_DECLARE_ADDR_PLAIN(name) void name();
#define KORVEX_DECLARE_ADDR_REG(r_, s_, a_) void AR##r_##exp##s_();
#define KORVEX_DECLARE_ADDR_REG_ROW(r_) \
    KORVEX_ADDR_REG_AREAS(KORVEX_DECLARE_ADDR_REG, r_) void AR##r_##expUX(); void AR##r_##expUW();
#define KORVEX_DECLARE_AR(name, cells) void name();

KORVEX_ADDR_MEM_PROCS(KORVEX_DECLARE_ADDR_PLAIN)
KORVEX_ADDR_REGS(KORVEX_DECLARE_ADDR_REG_ROW)
KORVEX_AR_PROCS(KORVEX_DECLARE_AR)

namespace korvex::cpu {
std::span<const TProcEntry> AddrProcTable();
}
