#pragma once
// The operand reader as signals use it: an operand text (symbol, absolute address,
// constant) into address, data type and symbols, with the STL operand reader of the PLC
// compiler against the declarations of the signal's declaration block (symbols through the
// symbol table the blocks library is given).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Notification.h"
#include "core/TextUtils.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

class TSimDeklaIntf;

// Result codes of ParseOperandAdrs.
inline constexpr int32_t OperOk = 0;
inline constexpr int32_t OperNoOperand = 101;
inline constexpr int32_t OperRegisterIndirect = 102;

inline constexpr std::size_t OperandTextMaxChars = 255;

// Reads at most the first 255 characters. An empty text gives O__Opt with result 0; a text
// that is no operand gives ErrOpt and 101.
// An empty resulting symbol takes the text as typed.
int32_t ParseOperandAdrs(std::string_view text, const TSimDeklaIntf* dekla, TAdrs& adr, int32_t& resultCode,
                         TNotifyTreaty* treaty, RCorrName& corr, TParaTyp& typ, TSyms& syms);

// The operand text of an address in the current letter set ("EB  257").
std::string OperandText(const TAdrs& adr);

