#pragma once
// Bit logic procedures: checks U, UN, O, ON, X, XN and the first checks on every operand
// form, the nesting brackets and the status checks; then =, S, R, FP and FN.
//
// Operand forms and their cells after the procedure cell:
//   pr        host address of the byte, bit mask
//   ex .. lx  none: indirect bit address in E, A, M, DB, DI, L
//   ar        none: register-indirect byte and mask
//   ir dr     bit offset in DI / DB
//   lr        bit offset in L (byte part signed 16-bit: negative reaches the frame header
//             and the parameter area of the running FC)
//   cr        bit offset in the call area;  crx  byte displacement, bit mask
//   mr        accessor function (TPokeFn), its object
//   sy        status sub-procedure
//   fr        bit offset (assignment only; refused)
// Every access outside the area's bytes is a runtime error, never a stray access.

#include <cstdint>

// Element accessor of the mr forms: reads or writes a 32-bit value of an element.
using TPokeFn = void (*)(void* obj, int32_t* value);

// Operation parts (padded to four characters) and the forms that have all seven checks.
#define KORVEX_CHECK_OPS(M, form) \
    M(e___, e, form) M(U___, U, form) M(UN__, UN, form) M(O___, O, form) M(ON__, ON, form) \
    M(X___, X, form) M(XN__, XN, form)
#define KORVEX_CHECK_FULL_FORMS(M) \
    M(pr) M(ex) M(ax) M(mx) M(dx) M(ix) M(lx) M(ar) M(ir) M(dr) M(lr) M(mr)
// The status form has no named first check.
#define KORVEX_CHECK_SY_OPS(M, form) \
    M(U___, U, form) M(UN__, UN, form) M(O___, O, form) M(ON__, ON, form) M(X___, X, form) \
    M(XN__, XN, form)
// Forms with a negated first check (not listed by the dump).
#define KORVEX_NEG_FIRST_FORMS(M) M(pr) M(ir) M(dr) M(lr) M(mr) M(sy)

// Nesting brackets and the O without operand.
#define KORVEX_BRACKETS(M) \
    M(Uk__pr) M(Ok__pr) M(ONk_pr) M(Xk__pr) M(XNk_pr) M(kU__pr) M(kUN_pr) M(kO__pr) M(kON_pr) \
    M(kX__pr) M(kXN_pr) M(OO__pr)
// Status sub-procedures.
#define KORVEX_STATUS_SUBS(M) \
    M(BIE_sy) M(OV__sy) M(OS__sy) M(OR__sy) M(g0__sy) M(k0__sy) M(ug0_sy) M(gg0_sy) M(kg0_sy) \
    M(gl0_sy) M(UO__sy)

// Assignment, set, reset and edges: operations on the forms they all have, then extras.
#define KORVEX_WRITE_OPS(M, form) \
    M(gl__, gl, form) M(S___, S, form) M(R___, R, form) M(FP__, FP, form) M(FN__, FN, form)
#define KORVEX_WRITE_FULL_FORMS(M) M(pr) M(ex) M(ax) M(mx) M(dx) M(ix) M(lx) M(ar) M(ir) M(dr) M(lr)
#define KORVEX_WRITE_EXTRAS(M) \
    M(gl__, gl, cr) M(FP__, FP, cr) M(FN__, FN, cr) M(gl__, gl, mr) M(S___, S, mr) M(R___, R, mr) \
    M(gl__, gl, fr)

#define KORVEX_DECLARE_PROC(name, op, form) void name##form();
#define KORVEX_DECLARE_CHECK_ROW(form) KORVEX_CHECK_OPS(KORVEX_DECLARE_PROC, form)
#define KORVEX_DECLARE_WRITE_ROW(form) KORVEX_WRITE_OPS(KORVEX_DECLARE_PROC, form)
#define KORVEX_DECLARE_NEG(form) void eN__##form();
#define KORVEX_DECLARE_PLAIN(name) void name();

KORVEX_CHECK_FULL_FORMS(KORVEX_DECLARE_CHECK_ROW)
KORVEX_CHECK_SY_OPS(KORVEX_DECLARE_PROC, sy)
KORVEX_NEG_FIRST_FORMS(KORVEX_DECLARE_NEG)
void e___cr();
void e___crx();
void e___sy();  // first check of a status condition (not listed by the dump)
KORVEX_BRACKETS(KORVEX_DECLARE_PLAIN)
KORVEX_STATUS_SUBS(KORVEX_DECLARE_PLAIN)
KORVEX_WRITE_FULL_FORMS(KORVEX_DECLARE_WRITE_ROW)
KORVEX_WRITE_EXTRAS(KORVEX_DECLARE_PROC)

#include <span>
#include "plc/cpu/S7ProcTable.h"
namespace korvex::cpu {
std::span<const TProcEntry> BitProcTable();
}
