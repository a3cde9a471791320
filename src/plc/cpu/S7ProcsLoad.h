#pragma once
// Load and transfer procedures: L and T of bytes, words, double words and eight-byte
// values on every operand form, constant loads, loads of a signed parameter as another
// type, and the loads of the open data blocks' numbers and lengths.
//
// Name: "L" or "T", the width (B 1, W 2, D 4, O 8 bytes), the form, then "pr"; the
// indirect forms end in "xpr", the accessor and register-indirect forms in "_mr", "_ar".
// Forms and their cells after the procedure cell:
//   P   host address of the value's lowest byte (fixed by the compiler)
//   D I C L   displacement of the lowest byte below the DB / DI / call area / local top
//             (byte offset + width - 1)
//   F   offset of the lowest byte above the local top (transfers only: FC parameters)
//   mr  accessor function, its object
//   E A M D I L + "x"   none: the indirect bit address in that area
//   _ar none: the register-indirect byte address
// A load pushes ACCU1 into ACCU2 first (low 32 bits; all 64 for eight bytes), except the
// call-area loads. Every access outside its area is a runtime error, never a stray access;
// a write through the open DB outside it is the DB write-range report.

#include <cstdint>
#include <span>

#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsBit.h"

// Element accessor of the eight-byte mr forms.
using TPokeOktoFn = void (*)(void* obj, int64_t* value);

// Widths; X_(w, form) for each.
#define KORVEX_LT_WIDTHS(X_, f_) X_(B, f_) X_(W, f_) X_(D, f_) X_(O, f_)
// Forms with one operand cell.
#define KORVEX_LOAD_CELL_FORMS(X_) X_(P) X_(D) X_(I) X_(C) X_(L)
#define KORVEX_TRANSFER_CELL_FORMS(X_) X_(P) X_(D) X_(I) X_(C) X_(L) X_(F)
// Indirect forms.
#define KORVEX_LT_X_FORMS(X_) X_(E) X_(A) X_(M) X_(D) X_(I) X_(L)

// Loads of a signed parameter as another type: X_(width, source, target).
#define KORVEX_LOAD_AS_SOURCES(X_, w_, t_) X_(w_, I, t_) X_(w_, C, t_) X_(w_, L, t_)
#define KORVEX_LOAD_AS(X_) \
    KORVEX_LOAD_AS_SOURCES(X_, B, I) KORVEX_LOAD_AS_SOURCES(X_, B, DI) KORVEX_LOAD_AS_SOURCES(X_, B, RE) \
    KORVEX_LOAD_AS_SOURCES(X_, B, LR) KORVEX_LOAD_AS_SOURCES(X_, W, DI) KORVEX_LOAD_AS_SOURCES(X_, W, RE) \
    KORVEX_LOAD_AS_SOURCES(X_, W, LR) KORVEX_LOAD_AS_SOURCES(X_, D, RE) KORVEX_LOAD_AS_SOURCES(X_, D, LR)

// Constants, block registers and the status-word no-ops: X_(name, cells).
#define KORVEX_LOAD_MISC(X_) \
    X_(LK_pr, 2) X_(LKOpr, 3) X_(LK_A1_pr, 2) X_(LKOA1_pr, 3) X_(LK_A2_pr, 2) X_(LKOA2_pr, 3) \
    X_(LDBNOpr, 1) X_(LDBLGpr, 1) X_(LDINOpr, 1) X_(LDILGpr, 1) X_(LK_und_IDBNr, 2) X_(LSTWOpr, 1) \
    X_(TSTWOpr, 1)

#define KORVEX_DECLARE_LT_CELL(w_, f_) void L##w_##f_##pr();
#define KORVEX_DECLARE_T_CELL(w_, f_) void T##w_##f_##pr();
#define KORVEX_DECLARE_LT_X(w_, f_) void L##w_##f_##xpr(); void T##w_##f_##xpr();
#define KORVEX_DECLARE_LT_MR_AR(w_, f_) void L##w_##_mr(); void T##w_##_mr(); void L##w_##_ar(); void T##w_##_ar();
#define KORVEX_DECLARE_L_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_DECLARE_LT_CELL, f_)
#define KORVEX_DECLARE_T_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_DECLARE_T_CELL, f_)
#define KORVEX_DECLARE_X_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_DECLARE_LT_X, f_)
#define KORVEX_DECLARE_AS(w_, s_, t_) void L##w_##s_##as##t_##pr();
#define KORVEX_DECLARE_MISC(name, cells) void name();

KORVEX_LOAD_CELL_FORMS(KORVEX_DECLARE_L_ROW)
KORVEX_TRANSFER_CELL_FORMS(KORVEX_DECLARE_T_ROW)
KORVEX_LT_X_FORMS(KORVEX_DECLARE_X_ROW)
KORVEX_LT_WIDTHS(KORVEX_DECLARE_LT_MR_AR, _)
KORVEX_LOAD_AS(KORVEX_DECLARE_AS)
KORVEX_LOAD_MISC(KORVEX_DECLARE_MISC)

namespace korvex::cpu {
std::span<const TProcEntry> LoadProcTable();
}
