#pragma once
// Reads the operand kind at a position of an operand text (the letters, or the sign, quote
// or prefix that opens a constant or symbol) and leaves the position at what follows.
// Both letter sets are accepted whatever the letter-set flag says.

#include "core/AlignOrder.h"
#include "plc/types/OperandRecords.h"

#include <cstdint>
#include <string_view>

// `pos` is 1-based. Success: the kind, `pos` behind the token. Only blanks: O__Opt, `pos`
// behind the text. Failure: ErrOpt, `pos` as it was.
TOpt ScanOperandKind(std::string_view text, int32_t& pos);
// Plain CoDeSys addresses ("%QW"); gives the S7 kind of that area and width.
TOpt ScanCdsOperandKind(std::string_view text, int32_t& pos);

namespace korvex {

// Bit base of a coupling channel's data layout profile: the CoDeSys variable-list import of
// the channel sets it; an unset channel counts 8 bits to a byte.
inline constexpr int CdsChannelCount = 4;

void SetChannelBitBase(int channel, TBitBase base) noexcept;  // ignores other channels
TBitBase ChannelBitBase(int channel) noexcept;                // bbNa for other channels

}  // namespace korvex
