#pragma once
// Number texts of the value fields: general and fixed formats with the decimal separator of
// the regional settings. Built on std::to_chars, so the C locale of the process (which Qt
// sets from the user's environment) never changes a text behind our back.

#include <optional>
#include <string>
#include <string_view>

namespace korvex::controls {

// The decimal separator of the regional settings: the one set with SetDecimalSeparator,
// otherwise the C locale's.
char DecimalSeparator() noexcept;
// Forces a separator ('.' or ','); '\0' goes back to the C locale's.
void SetDecimalSeparator(char separator) noexcept;

// At most `precision` significant digits, trailing zeros dropped; scientific ("1.2346E+05",
// at least two exponent digits) below 0.00001 in magnitude or with more integer digits than
// the precision.
std::string FormatGeneral(double value, int precision);
// `decimals` decimals; scientific when the value has more than `precision` integer digits.
std::string FormatFixed(double value, int precision, int decimals);
// printf "%<width>.<decimals>f" with the regional separator.
std::string FormatFixedWidth(double value, int width, int decimals);

// The text as a float with the regional separator (a leading "+" allowed); nothing when it
// is no number.
std::optional<double> ReadLocalFloat(std::string_view text);

}  // namespace korvex::controls
