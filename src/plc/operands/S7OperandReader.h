#pragma once
// The STL operand reader: one operand text into the fields and texts of an STL line. Names
// resolve against the block's declaration first, then the symbol table; area letters of the
// other letter set are accepted and a correction is handed back. A text that is no operand
// is no exception: the reader writes the error number into the line, sets ErrOpt and keeps
// the text as typed, so the user sees what was written.

#include "core/Notification.h"
#include "core/TextUtils.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/S7Line.h"

#include <cstdint>
#include <string>
#include <string_view>

class TS7List;

// 0: symbols first, then the absolute grammar; 1: absolute grammar only.
inline constexpr uint8_t SymbolsFirst = 0;
inline constexpr uint8_t AbsoluteOnly = 1;

// `list` nullptr reads against the empty dummy declaration (local names never resolve).
bool ReadOperand(std::string_view text, TS7Line& line, TS7List* list, TNotifyTreaty* treaty, RCorrName& corr,
                 TParaTyp& typ, uint8_t symOderAbs);

// A possibly dotted name of the declaration ("#a.b" or "a.b") as an address and its texts.
bool ScanDeklaSym(TS7List* list, std::string_view text, TAdrs& adr, TNotifyTreaty* treaty, RCorrName& corr,
                  TSyms& syms, TDeklaTyp& deklaTyp, TParaTyp& typ);

// An absolute operand text as an operand record; error 344 and the empty operand when it is
// none (also for symbols: the absolute grammar only).
void StrToOper(std::string_view text, TOper& oper, int32_t& error);
// A block reference ("FB 10") as an address; the empty address when it is none.
void BauRefToNr(std::string_view text, TAdrs& adrs);

// Result codes of ParseOperandAdrs.
inline constexpr int32_t OperandOk = 0;
inline constexpr int32_t OperandNone = 101;
inline constexpr int32_t OperandRegisterIndirect = 102;

// The reader as signals, tables and editors use it: symbols first against `dekla`; an empty
// resulting symbol takes the text as typed. Returns the result code (also in resultCode).
int32_t ParseOperandAdrs(std::string_view text, TS7List* dekla, TAdrs& adr, int32_t& resultCode,
                         TNotifyTreaty* treaty, RCorrName& corr, TParaTyp& typ, TSyms& syms);
