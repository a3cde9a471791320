/*
 * Converts the numbers of a controller and its simulation to text and back: BCD, hexadecimal,
 * binary, character constants, reals, times, addresses and a few settings. The public functions
 * are mostly thin and choose a width, a range and a message for the helpers in the unnamed
 * namespace, which do the parsing and formatting. The checked readers throw EMakroException on a
 * text they refuse, while the noexcept readers fall back to a value of the caller or a fixed one.
 * Nothing here keeps state between calls, so no order of calls is needed. Rounding relies on the
 * default rounding mode of the floating-point unit.
 */
#include "core/NumText.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/platform/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

using korvex::HexDigitValue;
using korvex::TrimBlanks;

// Filled from the right, one nibble per step, so the width is fixed: 0xA with 4 digits gives
// "000A", and digits that do not fit are dropped at the top (0x1234 with 2 digits gives "34").
std::string HexFixed(uint64_t v, int digits) {
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kHexUpper[v & 0xF];
    return s;
}

// A whole decimal integer with an optional sign and blanks around it; false for anything
// else, also for numbers beyond 64 bits.
bool ParseDecimal(std::string_view text, int64_t& out) {
    // The view below points into this copy, so the copy has to live as long as the view is used.
    const std::string trimmed = TrimBlanks(text);
    std::string_view s = trimmed;
    bool neg = false;
    // The sign is taken off by hand because from_chars knows no plus, and no minus for an unsigned
    // type. That also refuses a second sign, as in "+-5".
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    uint64_t mag = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), mag, 10);
    // from_chars stops at the first character it cannot use, so "12a" would pass as 12 without the
    // test of the end pointer.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // With the magnitude held to the largest int64_t the negation below cannot overflow. The price
    // is that the smallest int64_t itself is refused.
    if (mag > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = neg ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag);
    return true;
}

// Both bounds are inclusive. A text that is no number and a number out of range throw the same
// message, so callers word it as the allowed range.
int64_t CheckedDecimal(std::string_view text, int64_t lo, int64_t hi, const char* message) {
    int64_t v = 0;
    if (!ParseDecimal(text, v) || v < lo || v > hi) throw EMakroException(message);
    return v;
}

// "FF" or "$FF" with blanks around it, at most `max`.
uint32_t StrictHex(std::string_view text, uint32_t max, const char* message) {
    const std::string trimmed = TrimBlanks(text);
    std::string_view s = trimmed;
    if (!s.empty() && s.front() == '$') s.remove_prefix(1);
    if (s.empty()) throw EMakroException(message);
    uint64_t v = 0;
    for (char c : s) {
        int d = HexDigitValue(c);
        if (d < 0) throw EMakroException(message);
        // The bound is tested after each digit, so v is at most `max` before the next step and
        // cannot overflow however long the text is. Leading zeros are free: "0000FF" is a valid
        // byte. A blank between digits is refused.
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > max) throw EMakroException(message);
    }
    return static_cast<uint32_t>(v);
}

// Blanks and underscores are skipped without counting towards maxDigits, but leading zeros do
// count. "1010_0101" has 8 digits and gives 0xA5; a text without digits gives 0.
uint32_t BinText(std::string_view text, int maxDigits, const char* tooLong) {
    uint32_t v = 0;
    int digits = 0;
    for (char c : text) {
        if (c == ' ' || c == '_') continue;
        if (c != '0' && c != '1')
            throw EMakroException("F\xC3\xBCr Bin\xC3\xA4rdarstellung sind nur '0','1','  ' und '_' erlaubt");
        if (++digits > maxDigits) throw EMakroException(tooLong);
        v = (v << 1) | static_cast<uint32_t>(c - '0');
    }
    return v;
}

// Decimal digit i goes to nibble i, the lowest first. Digits beyond the count are dropped: 1234
// with 3 digits gives 0x234. The result has room for 8 digits at most.
uint32_t DigitsToBcd(uint64_t v, int digits) {
    uint32_t r = 0;
    for (int i = 0; i < digits; ++i, v /= 10) r |= static_cast<uint32_t>(v % 10) << (4 * i);
    return r;
}

// One set bit inside signMask is enough for a minus. The sign is written for positive values and
// zero too: 0xF123 with mask 0xF000 gives "-123", 0 gives "+0".
std::string SignedBcdText(uint32_t bcd, uint32_t signMask) {
    const bool neg = (bcd & signMask) != 0;
    const int32_t v = BcdToInt(bcd & ~signMask);
    std::string s(1, neg ? '-' : '+');
    s += std::to_string(v);
    return s;
}

// The loop makes max 10 to the power of digits, so 3 digits allow -999 to 999. "-42" becomes 0x042
// and with the mask 0xF000 then 0xF042; "-0" gets no sign bits because v is 0.
uint32_t TextToSignedBcd(std::string_view text, int digits, uint32_t signMask, const char* message) {
    int64_t max = 1;
    for (int i = 0; i < digits; ++i) max *= 10;
    const int64_t v = CheckedDecimal(text, -(max - 1), max - 1, message);
    const uint32_t r = DigitsToBcd(static_cast<uint64_t>(v < 0 ? -v : v), digits);
    return v < 0 ? (r | signMask) : r;
}

// A finite value always gets a decimal point, so that the text reads as a real and not as an
// integer: 5 gives "5.0", and 1e10, printed as "1e+10", gets its ".0" before the exponent and
// becomes "1.0e+10".
std::string FloatText(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    std::string s(buf);
    for (char& c : s)
        if (c == ',') c = '.';  // whatever the C locale says, the point is the separator
    if (s.find('.') != std::string::npos) return s;
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s + ".0";
    return s.insert(e, ".0");
}

// Point and comma both serve as the decimal separator, but only the first one found is turned into
// a point. A second one stops from_chars early, so "1.234,5" is refused. The words for infinity
// and NaN are refused as well, and out is left alone on failure.
bool ParseFloat(std::string_view text, double& out) {
    std::string s = TrimBlanks(text);
    const std::size_t sep = s.find_first_of(".,");
    if (sep != std::string::npos) s[sep] = '.';
    std::string_view v(s);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::general);
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

// (n div parts) "." and the fraction in hundredths (thousandths for eighths); "00" when
// there is none.
std::string FractionText(int32_t n, int32_t parts, int32_t step) {
    // Division truncates toward zero, so a value between -1 and 0 has the whole part 0 and loses
    // its sign, which is put back below. With n = -3, parts = 4 and step = 25 the rest is 3 and
    // the text "-0.75"; n = -5 gives "-1.25" with the sign of the whole part.
    const int32_t whole = n / parts;
    int32_t rest = n % parts;
    if (rest < 0) rest = -rest;
    const std::string frac = rest == 0 ? "00" : std::to_string(rest * step);
    std::string sign = (n < 0 && whole == 0) ? "-" : "";
    return sign + std::to_string(whole) + "." + frac;
}

// A byte offset that is not a multiple of the size has no address in that unit and is marked: 8
// with size 4 gives "2", 6 gives "1.Err".
std::string DeclDivided(int32_t byteNr, int32_t size) {
    std::string s = std::to_string(byteNr / size);
    if (byteNr % size != 0) s += ".Err";
    return s;
}

}  // namespace

namespace korvex {

// Ties go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4. NaN gives
// 0.
int64_t RoundHalfEven(double x) noexcept {
    if (std::isnan(x)) return 0;
    const double r = std::nearbyint(x);
    // The literal is 2^63, one more than the largest int64_t, which a double cannot hold exactly.
    // Values from there on are pinned to the limit, because casting a double that does not fit is
    // undefined.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int32_t RoundHalfEvenInt32(double x) noexcept {
    // Within the bounds (NaN fails the test): a sum with 2^52 keeps no fraction, so adding
    // and taking away 2^52 rounds to the nearest integer, ties to even, as nearbyint does
    // in the default rounding mode; the simulation never sets another one.
    if (x > -2147483648.5 && x < 2147483647.5) {
        constexpr double shift = 4503599627370496.0;
        // The shift has to take the sign of x. Adding 2^52 to -2.5 would land below 2^52, where a
        // double still holds halves, and nothing would be rounded; subtracting it first rounds the
        // tie to the even -2.
        return static_cast<int32_t>(x >= 0 ? (x + shift) - shift : (x - shift) + shift);
    }
    // The slow path for NaN, which becomes 0, and for values at or beyond the bounds, which end at
    // the limits of int32_t: 2147483647.5 rounds to 2147483648 and is clamped to 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(x), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Cuts the fraction off (-2.9 gives -2), with the same treatment of NaN and of values beyond 64
// bits as RoundHalfEven.
int64_t TruncTowardZero(double x) noexcept {
    if (std::isnan(x)) return 0;
    const double r = std::trunc(x);
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

}  // namespace korvex

// --- BCD --------------------------------------------------------------------------------

int32_t BcdToInt(uint32_t bcd) noexcept {
    // Nibbles are taken from the top, each step shifting the sum by one decimal place. Nibbles
    // above 9 are not refused but count with their value, so 0x1A gives 20; even eight nibbles of
    // F stay within int32_t.
    int32_t v = 0;
    for (int i = 7; i >= 0; --i) v = v * 10 + static_cast<int32_t>((bcd >> (4 * i)) & 0xF);
    return v;
}

// The top nibble is the sign and the other three are digits. Each value but 0 in it means minus,
// so 0xF005 and 0x1005 both give -5.
int32_t BcdWordToInt(uint16_t bcd) noexcept {
    const int32_t v = BcdToInt(bcd & 0x0FFFu);
    return (bcd & 0xF000u) ? -v : v;
}

int32_t BcdDWordToInt(uint32_t bcd) noexcept {
    const int32_t v = BcdToInt(bcd & 0x0FFFFFFFu);
    return (bcd & 0xF0000000u) ? -v : v;
}

// Only the last two decimal digits fit: 45 gives 0x45, 123 gives 0x23.
uint8_t ByteToBcd(uint8_t n) noexcept { return static_cast<uint8_t>(DigitsToBcd(n, 2)); }

// Unsigned, with all four nibbles as digits, unlike IntToBcdWord, which keeps the top one for the
// sign. 12345 gives 0x2345.
uint16_t IntToBcd(uint32_t n) noexcept { return static_cast<uint16_t>(DigitsToBcd(n, 4)); }

uint16_t IntToBcdWord(int32_t n) noexcept {
    // Widened before the negation, since the smallest int32_t has no positive counterpart in 32
    // bits. The digits are then cut to three without an error: -1234 gives 0xF234.
    const int64_t a = n < 0 ? -int64_t{n} : n;
    const uint32_t r = DigitsToBcd(static_cast<uint64_t>(a), 3);
    return static_cast<uint16_t>(n < 0 ? (r | 0xF000u) : r);
}

uint32_t IntToBcdDWord(int32_t n) noexcept {
    const int64_t a = n < 0 ? -int64_t{n} : n;
    const uint32_t r = DigitsToBcd(static_cast<uint64_t>(a), 7);
    return n < 0 ? (r | 0xF0000000u) : r;
}

std::string BcdWordText(uint16_t bcd) { return SignedBcdText(bcd, 0xF000u); }
std::string BcdDWordText(uint32_t bcd) { return SignedBcdText(bcd, 0xF0000000u); }

// Leading zero nibbles are skipped until the first other one, and later zeros are kept: 0x0120
// gives "120". A value of 0 never starts and is written as "0".
std::string BcdDigits(uint32_t value) {
    std::string s;
    bool started = false;
    for (int i = 7; i >= 0; --i) {
        const uint32_t nib = (value >> (4 * i)) & 0xF;
        if (nib != 0) started = true;
        if (started) s += static_cast<char>('0' + nib);
    }
    return s.empty() ? "0" : s;
}

std::string BcdDigits2(uint32_t value) {
    std::string s = BcdDigits(value);
    return s.size() < 2 ? "0" + s : s;
}

uint16_t TextToBcdWord(std::string_view text) {
    return static_cast<uint16_t>(
        TextToSignedBcd(text, 3, 0xF000u, "BCD - WORD has to be between -999 and +999"));
}

uint32_t TextToBcdDWord(std::string_view text) {
    return TextToSignedBcd(text, 7, 0xF0000000u, "BCD - DWORD has to be between -9.999.999 and +9.999.999");
}

// --- hexadecimal ------------------------------------------------------------------------

std::string HexByte(uint8_t v) { return HexFixed(v, 2); }
std::string HexWord(uint16_t v) { return HexFixed(v, 4); }
std::string HexDWord(uint32_t v) { return HexFixed(v, 8); }
std::string HexByteText(uint8_t v) { return HexFixed(v, 2); }
std::string HexWordSpaced(uint16_t v) { return HexFixed(v >> 8, 2) + " " + HexFixed(v & 0xFF, 2); }
// The blank sits between the two words, as in "0001 FFFF". HexTextToDWord reads such a text back,
// because it skips what is no hex digit.
std::string HexDWordSpaced(uint32_t v) { return HexFixed(v >> 16, 4) + " " + HexFixed(v & 0xFFFF, 4); }
std::string HexDWordText(uint32_t v) { return HexFixed(v, 8); }

// No leading zeros: 0x1F gives "1F". The loop runs at least once, so 0 gives "0".
std::string HexDigits(uint32_t v) {
    std::string s;
    do {
        s.insert(s.begin(), kHexUpper[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return s;
}

// Everything up to and including the first "0x" is dropped, and a text without it comes back
// whole. The x must be lower case.
std::string After0x(std::string_view text) {
    const std::size_t p = text.find("0x");
    return std::string(p == std::string_view::npos ? text : text.substr(p + 2));
}

uint8_t HexTextToByte(std::string_view text) {
    return static_cast<uint8_t>(StrictHex(text, 0xFF, "Hex - BYTE has to be between 0 and FF"));
}

uint16_t HexTextToWord(std::string_view text) {
    return static_cast<uint16_t>(StrictHex(text, 0xFFFF, "Hex - WORD has to be between 0 and FFFF"));
}

// More lenient than the byte and word readers: characters that are no hex digits are skipped
// wherever they stand, so groups may be separated. Only a text without a single hex digit, or a
// value beyond 32 bits, throws.
uint32_t HexTextToDWord(std::string_view text) {
    static const char* const kMessage = "Hex - WORD has to be between 0 and FFFF FFFF";
    uint64_t v = 0;
    bool any = false;
    for (char c : text) {
        const int d = HexDigitValue(c);
        if (d < 0) continue;
        any = true;
        v = v * 16 + static_cast<uint64_t>(d);
        // Tested per digit, so that a long text throws here before v could overflow its 64 bits.
        if (v > 0xFFFFFFFFu) throw EMakroException(kMessage);
    }
    if (!any) throw EMakroException(kMessage);
    return static_cast<uint32_t>(v);
}

// --- checked decimal readers ------------------------------------------------------------

uint8_t TextToByteChecked(std::string_view text) {
    return static_cast<uint8_t>(CheckedDecimal(text, 0, 255, "BYTE has to be between 0 and +255"));
}

int8_t TextToSByteChecked(std::string_view text) {
    return static_cast<int8_t>(
        CheckedDecimal(text, -128, 127, "Signed BYTE has to be between -128 and +128"));
}

uint16_t TextToWordChecked(std::string_view text) {
    return static_cast<uint16_t>(CheckedDecimal(text, 0, 65535, "WORD has to be between 0 and 65.535"));
}

int16_t TextToIntChecked(std::string_view text) {
    return static_cast<int16_t>(
        CheckedDecimal(text, -32768, 32767, "INT has to be between -32.768 and +32.767"));
}

uint32_t TextToDWordChecked(std::string_view text) {
    return static_cast<uint32_t>(
        CheckedDecimal(text, 0, 4294967295LL, "DWORD has to be between 0 and 4.294.967.295"));
}

// --- binary -----------------------------------------------------------------------------

uint8_t BinTextToByte(std::string_view text) {
    return static_cast<uint8_t>(
        BinText(text, 8, "F\xC3\xBCr Bin\xC3\xA4rdarstellung von BYTE sind nur 8 Zeichen erlaubt"));
}

uint16_t BinTextToWord(std::string_view text) {
    return static_cast<uint16_t>(
        BinText(text, 16, "F\xC3\xBCr Bin\xC3\xA4rdarstellung von WORD sind nur 16 Zeichen erlaubt"));
}

// Drops all characters but 0 and 1 before reading, so stray ones never throw; more than 16 digits
// still do. "x1010" gives 10, and a text without digits gives 0.
uint16_t BinTextToWord2(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c == '0' || c == '1') digits += c;
    return BinTextToWord(digits);
}

// Digits are put in front, lowest bit first. The blank goes in before the digit that opens a new
// group of four, so none is left at the start: 0x15 gives "1 0101" when grouped.
std::string BinDigitsGrouped(uint32_t value, bool grouped) {
    std::string s;
    int bit = 0;
    do {
        if (grouped && bit > 0 && bit % 4 == 0) s.insert(s.begin(), ' ');
        s.insert(s.begin(), static_cast<char>('0' + (value & 1)));
        value >>= 1;
        ++bit;
    } while (value != 0);
    return s;
}

// minDigits only pads and never cuts: 5 with 8 digits gives "00000101", while 0x1FF with 8 digits
// keeps all nine.
std::string BinDigitsMin(uint64_t value, int minDigits) {
    std::string s;
    int n = 0;
    do {
        s.insert(s.begin(), static_cast<char>('0' + (value & 1)));
        value >>= 1;
        ++n;
    } while (value != 0 || n < minDigits);
    return s;
}

// 8 and 16 bits are split into groups of four and 64 bits are not split. Each other width is
// treated as 32 bits in groups of eight. 0xA5 with 8 bits gives "1010 0101".
std::string BinDigitsBlocks(int bits, uint64_t value) {
    int group = 8;
    if (bits == 8 || bits == 16) group = 4;
    else if (bits == 64) group = 64;
    else bits = 32;
    std::string s;
    for (int i = bits - 1; i >= 0; --i) {
        s += static_cast<char>('0' + ((value >> i) & 1));
        if (i > 0 && i % group == 0) s += ' ';
    }
    return s;
}

// --- characters and reals ---------------------------------------------------------------

std::string CharConstText(uint32_t value) {
    // Finds the highest byte that is not 0 but stops at the lowest one, so 0 still gives "#00".
    // Printable bytes share one pair of quotes and control bytes stand outside as # and two hex
    // digits: 0x41420D gives 'AB'#0D.
    int top = 3;
    while (top > 0 && ((value >> (8 * top)) & 0xFF) == 0) --top;
    std::string s;
    bool inQuotes = false;
    for (int i = top; i >= 0; --i) {
        const uint8_t b = static_cast<uint8_t>(value >> (8 * i));
        if (b >= 32) {
            if (!inQuotes) s += '\'';
            inQuotes = true;
            // Converting byte by byte is possible because each Windows-1252 character is a single
            // byte.
            s += korvex::platform::Win1252ToUtf8(std::string(1, static_cast<char>(b)));
        } else {
            if (inQuotes) s += '\'';
            inQuotes = false;
            s += '#' + HexFixed(b, 2);
        }
    }
    if (inQuotes) s += '\'';
    return s;
}

std::string CharLiteralText(uint32_t value) {
    // Unlike in CharConstText, top may fall to -1, so 0 gives an empty pair of quotes. Control
    // bytes go inside the quotes like the others.
    int top = 3;
    while (top >= 0 && ((value >> (8 * top)) & 0xFF) == 0) --top;
    std::string raw;
    for (int i = top; i >= 0; --i) raw += static_cast<char>(value >> (8 * i));
    std::string s(1, '\'');
    s += korvex::platform::Win1252ToUtf8(raw);
    s += '\'';
    return s;
}

char DigitChar(int digit) { return static_cast<char>('0' + digit % 10); }

std::string SingleText(float value) { return FloatText(value); }

// Copies the bit pattern instead of converting the number: 0x3FC00000 gives "1.5".
std::string korvex::SingleTextFromBits(uint32_t bits) {
    float f;
    static_assert(sizeof f == sizeof bits);
    std::memcpy(&f, &bits, sizeof f);
    return FloatText(f);
}

std::string DoubleText(double value) { return FloatText(value); }

// The catch keeps the noexcept promise: ParseFloat copies the text, and an allocation may throw.
double StrToFloatLocal(std::string_view text, double defaultValue) noexcept {
    double v = 0;
    try {
        return ParseFloat(text, v) ? v : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

// The text is in the displayed unit and factor leads to the SI unit: "250" with 0.001 gives 0.25.
// For an unreadable text the old value is divided by factor and multiplied again, so it comes back
// up to floating-point rounding. factor must not be 0.
double TextToSiValue(std::string_view text, double factor, double oldSi) noexcept {
    const double x = StrToFloatLocal(text, oldSi / factor);
    return factor * x;
}

int32_t TextToScaledInt(std::string_view text, int32_t oldValue, double factor) {
    int64_t x = 0;
    // An unreadable text, also one with a decimal point, stands for the old value, taken back to
    // the unit of the text: 30 with factor 10 becomes 3 and is scaled to 30 again. The test for 0
    // avoids the division.
    if (!ParseDecimal(text, x)) x = factor == 0 ? 0 : korvex::RoundHalfEven(oldValue / factor);
    const double scaled = std::nearbyint(factor * static_cast<double>(x));
    // Written as a negated range so that NaN, which fails each comparison, throws too. It has to
    // come before the cast, which is undefined for values that do not fit.
    if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0))
        throw EMakroException("Value " + TrimBlanks(text) + " is out of range");
    return static_cast<int32_t>(scaled);
}

// --- times ------------------------------------------------------------------------------

int64_t S5TimeToMs(uint16_t s5time) noexcept {
    // The low three nibbles are a BCD count and bits 12 and 13 pick the time base in milliseconds;
    // the top two bits are ignored. 0x2127 is 127 times 1000, so 127000 ms, which S5TimeText shows
    // as "2M7S".
    static constexpr int64_t kBase[4] = {10, 100, 1000, 10000};
    return int64_t{BcdToInt(s5time & 0x0FFFu)} * kBase[(s5time >> 12) & 3];
}

std::string S5TimeText(uint16_t s5time) {
    const int64_t ms = S5TimeToMs(s5time);
    if (ms == 0) return "0MS";
    return TimeMsText((ms + 5) / 10 * 10);
}

std::string TimeMsText(int64_t ms) {
    std::string s;
    uint64_t rest;
    if (ms < 0) {
        s.push_back('-');
        // Adding 1 before the negation and again afterwards, in unsigned arithmetic, gives the
        // magnitude even for the smallest int64_t, whose direct negation would overflow.
        rest = static_cast<uint64_t>(-(ms + 1)) + 1;
    } else {
        rest = static_cast<uint64_t>(ms);
    }
    struct Field {
        uint64_t ms;
        const char* unit;
    };
    // The order from large to small matters, as each field takes its share and leaves the rest to
    // the next. Fields of 0 are left out: 90061001 gives "1D1H1M1S1MS", 3600000 just "1H".
    static constexpr Field kFields[] = {{86400000, "D"}, {3600000, "H"}, {60000, "M"}, {1000, "S"}};
    bool wrote = false;
    for (const Field& f : kFields) {
        const uint64_t n = rest / f.ms;
        rest %= f.ms;
        if (n != 0) {
            s += std::to_string(n) + f.unit;
            wrote = true;
        }
    }
    // Milliseconds are also written when no other field was, so that 0 gives "0MS" and not an
    // empty text.
    if (rest != 0 || !wrote) s += std::to_string(rest) + "MS";
    return s;
}

std::string TimeOfDayText(uint32_t msOfDay) {
    const uint32_t h = msOfDay / 3600000;
    const uint32_t m = msOfDay / 60000 % 60;
    const uint32_t sec = msOfDay / 1000 % 60;
    const uint32_t ms = msOfDay % 1000;
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(sec) + "." + std::to_string(ms);
}

std::string TwoDigits(int32_t n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// --- address texts ----------------------------------------------------------------------

std::string AdrTextBit(int32_t byteNr, int32_t bitNr) {
    return std::to_string(byteNr) + "." + std::to_string(bitNr);
}

// Bits are counted through the 16-bit word, with the odd byte holding bits 8 to 15: byte 5, bit 3
// gives "2.11".
std::string AdrTextWordBit(int32_t byteNr, int32_t bitNr) {
    return std::to_string(byteNr / 2) + "." + std::to_string(bitNr + (byteNr % 2 != 0 ? 8 : 0));
}

std::string AdrTextPlain(int32_t n) { return std::to_string(n); }
// The step is the value of one part in the printed decimals, so 5 halves give "2.50", and in
// AdrTextEighth 3 eighths give "0.375".
std::string AdrTextHalf(int32_t n) { return FractionText(n, 2, 50); }
std::string AdrTextQuarter(int32_t n) { return FractionText(n, 4, 25); }
std::string AdrTextEighth(int32_t n) { return FractionText(n, 8, 125); }

std::string DeclAdrTextPlain(int32_t byteNr) { return std::to_string(byteNr); }
std::string DeclAdrTextBit(int32_t byteNr, int32_t bitNr) { return AdrTextBit(byteNr, bitNr); }
std::string DeclAdrTextWord(int32_t byteNr) { return DeclDivided(byteNr, 2); }
std::string DeclAdrTextDWord(int32_t byteNr) { return DeclDivided(byteNr, 4); }
std::string DeclAdrTextQWord(int32_t byteNr) { return DeclDivided(byteNr, 8); }
std::string DeclAdrTextWordBit(int32_t byteNr, int32_t bitNr) { return AdrTextWordBit(byteNr, bitNr); }

// Only the first letter decides, in either case, so "DINT" and "DWORD" are the same. An empty or
// unknown text counts as a byte. The names from TypeSizeName read back to the size they came from,
// which depends on their first letters.
korvex::TTypeSize TypeSizeFromText(std::string_view text) {
    const std::string s = TrimBlanks(text);
    const char c = s.empty() ? ' ' : korvex::UpperAscii(s.front());
    switch (c) {
        case 'D': return korvex::tsDWord;
        case 'I':
        case 'W': return korvex::tsWord;
        case 'R': return korvex::tsReal;
        default: return korvex::tsByte;
    }
}

std::string TypeSizeName(korvex::TTypeSize size) {
    switch (size) {
        case korvex::tsWord: return "WORD/INT";
        case korvex::tsDWord: return "DWORD/DINT";
        case korvex::tsReal: return "REAL";
        default: return "BYTE/SINT";
    }
}

// --- small conversions of settings ------------------------------------------------------

std::string MicronToMeterText(int32_t micrometres) {
    // Whole millimetres only; the rest is cut off toward zero. -1234567 leaves -1234 mm and gives
    // "-1.234".
    const int32_t mm = micrometres / 1000;
    const int32_t a = mm < 0 ? -mm : mm;
    std::string frac = std::to_string(a % 1000);
    // Pads to three places, without which 1005 mm would read "1.5" instead of "1.005".
    frac.insert(0, 3 - frac.size(), '0');
    std::string s;
    // The sign depends on the millimetres that are left, so -999 micrometres give "0.000" without
    // a minus.
    if (micrometres < 0 && mm != 0) s.push_back('-');
    s += std::to_string(a / 1000);
    s += '.';
    s += frac;
    return s;
}

int32_t RoundDownToMultiple(int32_t value, int32_t step) noexcept {
    if (step == 0) return value;
    // The quotient is cut toward zero, so 7 with step 5 gives 5 and -7 gives -5. The 64-bit
    // division keeps the smallest int32_t divided by -1 from overflowing.
    return static_cast<int32_t>(int64_t{value} / step * step);
}

// The match is exact, including case and blanks, and each other text counts as 2. AgToText mirrors
// this: numbers other than 0 and 1 give "ag12".
int32_t AgFromText(std::string_view text) noexcept {
    if (text == "ag4") return 0;
    if (text == "ag8") return 1;
    return 2;
}

std::string AgToText(int32_t ag) {
    if (ag == 0) return "ag4";
    if (ag == 1) return "ag8";
    return "ag12";
}

bool TextToBoolDef(std::string_view text, bool defaultValue) noexcept {
    // Only the first character counts, so the text is not copied to trim it.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return defaultValue;
    // The rest of the text is not looked at: "10" and "true" give true, "false" gives false, and
    // "yes" gives the default, as does a text of blanks and tabs alone.
    switch (text[first]) {
        case '0': case 'F': case 'f': return false;
        case '1': case 'T': case 't': return true;
        default: return defaultValue;
    }
}

std::string BoolText(bool value, int /*style*/) { return value ? "TRUE" : "FALSE"; }
