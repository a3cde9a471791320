#pragma once
// The digital display's texts: the caption of a raw value by its value format, places and
// decimals, and the value that a text typed into the display's in-place editor writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "elements/signal/DisplayKinds.h"
#include "plc/types/OperandModel.h"

namespace korvex::views {

// The caption of the raw 64-bit value. Formats without a caption of their own keep
// `previous`. Floating-point texts use the point.
std::string DigiAnzCaption(uint64_t value, TAmorphType coding, int32_t digits, int32_t nachKomma,
                           const std::string& previous);

using korvex::TDigiAnzWrite;
// The write for the text, none for formats without a conversion (and for atOkto). A text
// the format's reader refuses raises that reader's error, and nothing is written.
std::optional<TDigiAnzWrite> DigiAnzValueOfText(std::string_view text, TAmorphType coding, int32_t nachKomma);

// The scaled decimal of a text: the first "." (else the first ",") is the separator; the
// digits make an integer n, written as n x 10^(decimals + p - L - 1) for a separator at the
// 1-based place p of a text of L characters after its removal, else n x 10^decimals.
// A text that is no integer raises "Keine gültige Zahl".
int64_t ScaledDecimal(std::string_view text, int32_t nachKomma);

}  // namespace korvex::views
