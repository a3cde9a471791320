#pragma once
// Expression-stack procedures: Boolean operands on the nesting stack, 32-bit values on
// the value stack, the operators of the IEC integer types and REAL, shifts, rotations,
// powers, maximum and minimum, range checks and MUX. One cell each, except the range
// checks (3: lower bound, upper bound) and MUX_pr (2 + k + 1: k, then k + 1 distances).
// Arithmetic pops the left operand; ACCU1 is the right one.

#include <span>

#include "plc/cpu/S7ProcTable.h"

// Boolean stack: name, operation
#define KORVEX_VSTACK_PROCS(M) \
    M(PushV_pr, Push) M(PopV_pr, Pop) M(PopV1, Drop) M(PopV_OR, Or) M(PopV_XOR, Xor) M(PopV_AND, And) \
    M(PopV_k, Lt) M(PopV_g, Gt) M(PopV_kg, Le) M(PopV_gg, Ge) M(PopV_gl, Eq) M(PopV_ug, Ne) \
    M(VStack_max, Max) M(VStack_min, Min)

// Value-stack moves and bit logic: name, operation
#define KORVEX_ACSTACK_PROCS(M) \
    M(PushAC_pr, Push) M(PopAC_pr, PopA1) M(PopAC_A2pr, PopA2) M(PopAC1pr, Drop1) M(PopAC2pr, Drop2) \
    M(ACStack1A1pr, TopA1) M(ACStack1A2pr, TopA2) M(PopAC_OR, Or) M(PopAC_XOR, Xor) M(PopAC_AND, And)

// Arithmetic: name, type, operation
#define KORVEX_POPAC_TYPE(M, T, t) \
    M(PopAC_##T##plus, t, Add) M(PopAC_##T##minus, t, Sub) M(PopAC_##T##mal, t, Mul) \
    M(PopAC_##T##durch, t, Div)
#define KORVEX_POPAC_ARITH_PROCS(M) \
    KORVEX_POPAC_TYPE(M, SINT, int8_t) M(PopAC_SINTmod, int8_t, Mod) \
    KORVEX_POPAC_TYPE(M, USINT, uint8_t) M(PopAC_USINTmod, uint8_t, Mod) \
    KORVEX_POPAC_TYPE(M, INT, int16_t) M(PopAC_INTmod, int16_t, Mod) \
    KORVEX_POPAC_TYPE(M, UINT, uint16_t) M(PopAC_UINTmod, uint16_t, Mod) \
    KORVEX_POPAC_TYPE(M, DINT, int32_t) M(PopAC_DINTmod, int32_t, Mod) \
    KORVEX_POPAC_TYPE(M, UDINT, uint32_t) M(PopAC_UDINTmod, uint32_t, Mod) \
    KORVEX_POPAC_TYPE(M, REAL, float)

// Shifts and rotations: name, width type, operation
#define KORVEX_POPAC_SHIFT_PROCS(M) \
    M(PopAC_BYTEshl, uint8_t, Shl) M(PopAC_WORDshl, uint16_t, Shl) M(PopAC_DWORDshl, uint32_t, Shl) \
    M(PopAC_BYTEshr, uint8_t, Shr) M(PopAC_WORDshr, uint16_t, Shr) M(PopAC_DWORDshr, uint32_t, Shr) \
    M(PopAC_BYTEror, uint8_t, Ror) M(PopAC_WORDror, uint16_t, Ror) M(PopAC_DWORDror, uint32_t, Ror) \
    M(PopAC_BYTErol, uint8_t, Rol) M(PopAC_WORDrol, uint16_t, Rol) M(PopAC_DWORDrol, uint32_t, Rol)

// Powers and the increment by the second value: name, type
#define KORVEX_POWER_PROCS(M) \
    M(PopACSINT_ANYINTpower, int8_t) M(PopACINT_ANYINTpower, int16_t) M(PopACDINT_ANYINTpower, int32_t) \
    M(PopACREAL_ANYINTpower, float)
#define KORVEX_INC_SECOND_PROCS(M) \
    M(IncA1umAC2SINT, int8_t) M(IncA1umAC2INT, int16_t) M(IncA1umAC2DINT, int32_t)

// Maximum and minimum on the top value: name, type, maximum
#define KORVEX_STACK_MAXMIN_PROCS(M) \
    M(Stack_USINTmax, uint8_t, true) M(Stack_SINTmax, int8_t, true) M(Stack_UINTmax, uint16_t, true) \
    M(Stack_INTmax, int16_t, true) M(Stack_UDINTmax, uint32_t, true) M(Stack_DINTmax, int32_t, true) \
    M(Stack_REALmax, float, true) \
    M(Stack_USINTmin, uint8_t, false) M(Stack_SINTmin, int8_t, false) M(Stack_UINTmin, uint16_t, false) \
    M(Stack_INTmin, int16_t, false) M(Stack_UDINTmin, uint32_t, false) M(Stack_DINTmin, int32_t, false) \
    M(Stack_REALmin, float, false)

#define KORVEX_NOT_PROCS(M) M(NOT_BYTE_pr, uint8_t) M(NOT_WORD_pr, uint16_t) M(NOT_DWORD_pr, uint32_t)

// Range checks: name, type, type code of the range report
#define KORVEX_RANGE_PROCS(M) \
    M(CheckSINTrange_pr, int8_t, 1) M(CheckUSINTrange_pr, uint8_t, 2) M(CheckINTrange_pr, int16_t, 3) \
    M(CheckUINTrange_pr, uint16_t, 4) M(CheckDINTrange_pr, int32_t, 5) M(CheckUDINTrange_pr, uint32_t, 6)

#define KORVEX_DECLARE_ES2(name, a) void name();
#define KORVEX_DECLARE_ES3(name, a, b) void name();
KORVEX_VSTACK_PROCS(KORVEX_DECLARE_ES2)
KORVEX_ACSTACK_PROCS(KORVEX_DECLARE_ES2)
KORVEX_POPAC_ARITH_PROCS(KORVEX_DECLARE_ES3)
KORVEX_POPAC_SHIFT_PROCS(KORVEX_DECLARE_ES3)
KORVEX_POWER_PROCS(KORVEX_DECLARE_ES2)
KORVEX_INC_SECOND_PROCS(KORVEX_DECLARE_ES2)
KORVEX_STACK_MAXMIN_PROCS(KORVEX_DECLARE_ES3)
KORVEX_NOT_PROCS(KORVEX_DECLARE_ES2)
KORVEX_RANGE_PROCS(KORVEX_DECLARE_ES3)
void MUX_pr();

namespace korvex::cpu {
std::span<const TProcEntry> ExprStackProcTable();
}
