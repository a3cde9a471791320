#pragma once
// Word logic, integer, REAL and LREAL arithmetic and the math functions on the
// accumulators. Operands: ACCU2 first, ACCU1 second; the result goes to ACCU1. All take
// one cell, the word logic with a constant two (the constant follows).

#include <span>

#include "plc/cpu/S7ProcTable.h"

// name, operation, width in bits, constant cell
#define KORVEX_WORD_LOGIC_PROCS(M) \
    M(UW___pr, And, 16, false) M(OW___pr, Or, 16, false) M(XOW__pr, Xor, 16, false) \
    M(UD___pr, And, 32, false) M(OD___pr, Or, 32, false) M(XOD__pr, Xor, 32, false) \
    M(UWK__pr, And, 16, true) M(OWK__pr, Or, 16, true) M(XOWK_pr, Xor, 16, true) \
    M(UDK__pr, And, 32, true) M(ODK__pr, Or, 32, true) M(XODK_pr, Xor, 32, true)

// name, operation, type
#define KORVEX_INT_ARITH_PROCS(M) \
    M(pI_pr, Add, int16_t) M(mI_pr, Sub, int16_t) M(xI_pr, Mul, int16_t) M(dI_pr, Div, int16_t) \
    M(pD_pr, Add, int32_t) M(mD_pr, Sub, int32_t) M(xD_pr, Mul, int32_t) M(dD_pr, Div, int32_t) \
    M(MODpr, Mod, int32_t)

#define KORVEX_REAL_ARITH_PROCS(M) \
    M(pR_pr, Add, float) M(mR_pr, Sub, float) M(xR_pr, Mul, float) M(dR_pr, Div, float) \
    M(pLR_pr, Add, double) M(mLR_pr, Sub, double) M(xLR_pr, Mul, double) M(dLR_pr, Div, double)

// name, function, type
#define KORVEX_MATH_PROCS(M) \
    M(SQRTpr, Sqrt, float) M(SQR_pr, Sqr, float) M(LN__pr, Ln, float) M(LOG_pr, Log, float) \
    M(EXP_pr, Exp, float) M(SIN_pr, Sin, float) M(ASINpr, Asin, float) M(COS_pr, Cos, float) \
    M(ACOSpr, Acos, float) M(TAN_pr, Tan, float) M(ATANpr, Atan, float) \
    M(LSQRTpr, Sqrt, double) M(LSQR_pr, Sqr, double) M(LLN__pr, Ln, double) M(LLOG_pr, Log, double) \
    M(LEXP_pr, Exp, double) M(LSIN_pr, Sin, double) M(LASINpr, Asin, double) M(LCOS_pr, Cos, double) \
    M(LACOSpr, Acos, double) M(LTAN_pr, Tan, double) M(LATANpr, Atan, double)

#define KORVEX_DECLARE_ARITH4(name, a, b, c) void name();
#define KORVEX_DECLARE_ARITH3(name, a, b) void name();
KORVEX_WORD_LOGIC_PROCS(KORVEX_DECLARE_ARITH4)
KORVEX_INT_ARITH_PROCS(KORVEX_DECLARE_ARITH3)
KORVEX_REAL_ARITH_PROCS(KORVEX_DECLARE_ARITH3)
KORVEX_MATH_PROCS(KORVEX_DECLARE_ARITH3)

namespace korvex::cpu {
std::span<const TProcEntry> ArithProcTable();
}
