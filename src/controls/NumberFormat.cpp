/*
 * Converts between numbers and the texts of value fields. The formatters build their text with a
 * point and swap in the regional separator as the last step, while ReadLocalFloat does the reverse
 * before parsing. The general format chooses between fixed and scientific notation by the size of
 * the rounded value. Infinite values and NaN leave early as plain words.
 */
#include "controls/NumberFormat.h"

#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace korvex::controls {

namespace {

// A zero character means that nothing is forced and the C locale decides.
std::atomic<char> GForcedSeparator{'\0'};

std::string ToChars(double value, std::chars_format fmt, int precision) {
    // The largest double has 309 integer digits in fixed notation, which leaves 89 characters for
    // decimals besides sign and point.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, fmt, precision);
    return std::string(buf, res.ptr);
}

std::string Localised(std::string text) {
    const char sep = DecimalSeparator();
    if (sep != '.')
        for (char& c : text)
            if (c == '.') c = sep;
    return text;
}

void DropTrailingZeros(std::string& mantissa) {
    // Without a point the zeros are significant: "100" must not shrink to "1".
    if (mantissa.find('.') == std::string::npos) return;
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
}

// "1.2346e+05" from to_chars becomes "1.2346E+05"; the mantissa loses its trailing zeros.
std::string Scientific(double value, int precision, bool dropZeros) {
    // The precision counts significant digits, but to_chars counts those after the point, so 5
    // becomes 4.
    std::string s = ToChars(value, std::chars_format::scientific, precision > 0 ? precision - 1 : 0);
    const auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    if (dropZeros) DropTrailingZeros(mantissa);
    std::string exponent = s.substr(e + 1);
    const char sign = exponent[0];
    std::string digits = exponent.substr(1);
    while (digits.size() < 2) digits.insert(digits.begin(), '0');
    return mantissa + "E" + sign + digits;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value > 0 ? "INF" : "-INF";
}

// Digits before the point: 999.5 gives 3, and anything below 1 in magnitude gives 0.
int IntegerDigits(double value) {
    const double a = std::fabs(value);
    if (a < 1) return 0;
    return static_cast<int>(std::floor(std::log10(a))) + 1;
}

}  // namespace

char DecimalSeparator() noexcept {
    const char forced = GForcedSeparator.load();
    if (forced != '\0') return forced;
    const std::lconv* lc = std::localeconv();
    return (lc && lc->decimal_point && lc->decimal_point[0] == ',') ? ',' : '.';
}

void SetDecimalSeparator(char separator) noexcept { GForcedSeparator.store(separator); }

std::string FormatGeneral(double value, int precision) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Zero would otherwise fall below the lower limit and come out in scientific notation.
    if (value == 0) return "0";
    // Round to the precision first: 99999.7 with 5 digits has six integer digits afterwards.
    const double rounded = std::strtod(ToChars(value, std::chars_format::scientific, precision - 1).c_str(), nullptr);
    if (std::fabs(rounded) < 0.00001 || IntegerDigits(rounded) > precision)
        return Localised(Scientific(value, precision, true));
    // The integer digits use up part of the precision: 12.345678 with precision 5 keeps 3 decimals
    // and gives "12.346". Zeros after the point count as decimals too, so 0.0012345 becomes
    // "0.00123".
    const int decimals = std::max(0, precision - IntegerDigits(rounded));
    std::string s = ToChars(rounded, std::chars_format::fixed, decimals);
    DropTrailingZeros(s);
    // A small negative value can lose all its digits: -0.00001 with precision 4 is "-0.0000", then
    // "-0" once the zeros are dropped.
    if (s == "-0") s = "0";
    return Localised(s);
}

std::string FormatFixed(double value, int precision, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (IntegerDigits(value) > precision) return Localised(Scientific(value, precision, false));
    std::string s = ToChars(value, std::chars_format::fixed, decimals);
    return Localised(s);
}

std::string FormatFixedWidth(double value, int width, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    std::string s = ToChars(value, std::chars_format::fixed, decimals);
    // Pads on the left only; a text longer than the width is kept whole.
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return Localised(s);
}

std::optional<double> ReadLocalFloat(std::string_view text) {
    std::string s(text);
    const char sep = DecimalSeparator();
    for (char& c : s) {
        if (c == sep) c = '.';
        else if (c == '.') c = '\x01';  // the other separator is not part of a number here
    }
    size_t start = 0;
    // from_chars does not accept a leading plus, so it is skipped here.
    if (!s.empty() && s[0] == '+') start = 1;
    if (start >= s.size()) return std::nullopt;
    double v = 0;
    auto res = std::from_chars(s.data() + start, s.data() + s.size(), v);
    // The whole text has to be consumed, so "12x" yields nothing, as does a number outside the
    // range of double.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace korvex::controls
