#pragma once
// The operand reader as signals use it: an operand text (symbol, absolute address,
// constant) into address, data type and symbols. Until the full STL operand reader of the
// PLC blocks exists, this reads absolute operands with the operand scanner and asks the
// symbol table (when one is installed) for quoted symbols; callers only see this one
// function, which then switches to the full reader.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Notification.h"
#include "core/TextUtils.h"
#include "plc/types/OperandModel.h"
#include "plc/types/ParaTyp.h"

class TSimDeklaIntf;

// Result codes of ParseOperandAdrs.
inline constexpr int32_t OperOk = 0;
inline constexpr int32_t OperNoOperand = 101;
inline constexpr int32_t OperRegisterIndirect = 102;

// An empty text gives O__Opt with result 0; a text that is no operand gives ErrOpt and 101.
// An empty resulting symbol takes the text as typed.
int32_t ParseOperandAdrs(std::string_view text, const TSimDeklaIntf* dekla, TAdrs& adr, int32_t& resultCode,
                         TNotifyTreaty* treaty, RCorrName& corr, TParaTyp& typ, TSyms& syms);

// The operand text of an address in the current letter set ("EB  257").
std::string OperandText(const TAdrs& adr);

namespace korvex {

// The symbol table as the reader needs it: a symbol (without quotes) to its operand and
// type; the treaty's source is the row when it is given. False: unknown symbol.
using TSymbolLookup = std::function<bool(const std::string& symbol, TOper& oper, TParaTyp& typ, TNotifyTreaty* treaty)>;
void SetSymbolLookup(TSymbolLookup lookup);
// The reverse: the symbol row of an absolute address (false: none).
using TAddressLookup = std::function<bool(const TAdrs& adr, TSyms& syms, TNotifyTreaty* treaty)>;
void SetAddressLookup(TAddressLookup lookup);

}  // namespace korvex
