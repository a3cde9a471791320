#pragma once
// A PLC value as text in one of the value formats of a signal (TAmorphType), and a typed
// text read back by the format: the value edits next to signals and the amorph value edit
// share these rules.

#include <cstdint>
#include <optional>
#include <string>

#include "plc/types/OperandRecords.h"

namespace korvex::controls {

// "%12.3f"; when `judgedLength` (the text shown before, or this text itself) is longer
// than 12 the decimals shrink by the excess, and beyond 15 characters "%12.3g" is used.
std::string AmorphRealText(double value, std::size_t judgedLength);
inline std::string AmorphRealText(double value) { return AmorphRealText(value, AmorphRealText(value, 0).size()); }

// The value (its low bits as wide as the format) as text; "----" for formats a display
// of this kind does not show, "0" for ANY, ASCII and STRING.
std::string AmorphValueText(TAmorphType type, uint64_t bits);

// A typed text read by the format: the value's bits (signed formats sign-extended to 64
// bits, reals as their IEEE bits), or none for formats that take no entry. The range and
// syntax errors of the readers pass to the caller.
std::optional<uint64_t> AmorphTextToBits(TAmorphType type, const std::string& text);

// The text a field shows instead of a value it cannot take.
inline constexpr const char* kNotReady = "not ready";

}  // namespace korvex::controls
