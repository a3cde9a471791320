/*
 * Turns a raw 64-bit value into the text a digital display shows, and a typed text back into the
 * raw bits to write. Both directions switch on the value format: DigiAnzCaption takes the bits the
 * format reads and shapes them with the padding, sign and decimal point helpers, while
 * DigiAnzValueOfText converts the text and names the width of the write. Fixed-point formats keep
 * a plain integer whose last nachKomma digits are decimals, so ScaledDecimal scales up what the
 * captions show with a point. Nothing is kept between calls.
 */
#include "views/DigiAnzText.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/MakroException.h"
#include "core/NumText.h"

namespace korvex::views {

namespace {

// "%*.*f" or "%*.*g" of a double, with the point.
std::string FloatText(bool general, int width, int prec, double value) {
    // The largest double has 309 digits before the point; with a sign, the point and FloatRule's
    // limit of 30 decimals that makes 341 characters, which fit.
    char buf[400];
    if (general) std::snprintf(buf, sizeof buf, "%*.*g", width, prec, value);
    else std::snprintf(buf, sizeof buf, "%*.*f", width, prec, value);
    std::string s(buf);
    // snprintf writes the decimal mark of the C locale, so a comma is turned into the point.
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

// The precision of an integer conversion is its least number of digits: 7 with three digits gives
// "007", 12345 stays whole. The clamp to 40 keeps the text inside the buffer.
std::string AtLeast(uint64_t v, int32_t minDigits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*" PRIu64, std::clamp(minDigits, 0, 40), v);
    return buf;
}

// The sign is not counted among the digits: -7 with three digits gives "-007".
std::string AtLeastSigned(int64_t v, int32_t minDigits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*" PRId64, std::clamp(minDigits, 0, 40), v);
    return buf;
}

// A text already as long as the field, or longer, stays uncut.
std::string PadFront(std::string s, int32_t digits) {
    if (static_cast<int32_t>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), ' ');
    return s;
}

// A "." put before the last N characters of an unsigned text.
std::string DecimalPoint(std::string s, int32_t n) {
    if (n < 1) return s;
    // The 1-based place of the point: "12345" with n = 2 gives 4 and so "123.45". "5" with n = 2
    // gives 0, so a zero goes in front first and the result is "0.05".
    int32_t pos = static_cast<int32_t>(s.size()) - n + 1;
    if (pos == 0) {
        s.insert(0, "0");
        pos = 1;
    }
    s.insert(static_cast<std::size_t>(std::max(pos, 1) - 1), ".");
    // "45" with n = 2 is ".45" at this point and gets its leading zero.
    if (!s.empty() && s.front() == '.') s.insert(0, "0");
    return s;
}

std::string SignedDecimal(int64_t v, int32_t n) {
    if (n < 1) return std::to_string(v);
    // The magnitude is negated as unsigned, because the smallest int64_t has no positive
    // counterpart.
    const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    // Zeros are filled in before the sign, so that they land between sign and digits: -5 with n =
    // 2 runs "5", "005", "-005", "-0.05".
    std::string s = std::to_string(mag);
    while (static_cast<int32_t>(s.size()) <= n) s.insert(0, "0");
    if (v < 0) s.insert(0, "-");
    s.insert(s.size() - static_cast<std::size_t>(n), ".");
    return s;
}

// Fixed notation first; a text too long for its places gives up decimals, and when there are not
// enough of them to give, the general notation takes over. The second text is not measured again,
// so it can still be longer than the places.
std::string FloatRule(double v, int32_t digits, int32_t n) {
    const int32_t prec = std::clamp(n, 0, 30);
    const int32_t width = std::clamp(digits, 0, 60);
    std::string s = FloatText(false, width, prec, v);
    if (static_cast<int32_t>(s.size()) > digits) {
        // The decimals left after the surplus is taken off: 1234.5678 with 6 places and 2 decimals
        // is "1234.57", one too long, so d = 1 and "1234.6". For 123456.7 the text has 9
        // characters, d = -1, and the general form gives "1.2e+05".
        const int32_t d = digits - static_cast<int32_t>(s.size()) + n;
        s = d < 0 ? FloatText(true, width, prec, v) : FloatText(false, width, std::clamp(d, 0, 30), v);
    }
    return s;
}

// The low 32 bits are copied as they stand, not converted as a number.
float SingleOf(uint64_t v) {
    const auto bits = static_cast<uint32_t>(v);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double RealOf(uint64_t v) {
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

[[noreturn]] void NoNumber() { throw EMakroException("Keine g\xC3\xBCltige Zahl"); }

}  // namespace

std::string DigiAnzCaption(uint64_t value, TAmorphType coding, int32_t digits, int32_t nachKomma,
                           const std::string& previous) {
    // Limits the zero-filled formats of word size and above; the blank-filled ones use the full
    // digits.
    const int32_t p = std::min(digits, 15);
    const uint8_t b = static_cast<uint8_t>(value);
    switch (coding) {
        case atBit: return b != 0 ? "1" : "0";
        case atUByte: return AtLeast(b, digits - 1);
        case atSByte: return AtLeastSigned(static_cast<int8_t>(b), digits - 1);
        case atMByte:
        case atMWord: return BinDigitsMin(value & 0xFFFFFFFFu, digits);
        case atHByte: return HexByte(b);
        case atUWord: return DecimalPoint(AtLeast(static_cast<uint16_t>(value), p), nachKomma);
        case atSWord: return PadFront(SignedDecimal(static_cast<int16_t>(value), nachKomma), digits);
        case atHWord:
        case atHDWord: {
            char buf[40];
            // The value is not narrowed first, so digits beyond the width still show: 0x2A with 4
            // places gives "002A".
            std::snprintf(buf, sizeof buf, "%0*" PRIX64, std::clamp(p, 0, 16), value);
            return buf;
        }
        case atCWord: return PadFront(BcdWordText(static_cast<uint16_t>(value)), digits);
        case atUDWord: return DecimalPoint(AtLeast(static_cast<uint32_t>(value), p), nachKomma);
        case atSDWord: return PadFront(SignedDecimal(static_cast<int32_t>(value), nachKomma), digits);
        case atCDWord: return PadFront(BcdDWordText(static_cast<uint32_t>(value)), digits);
        case atSingle: return FloatRule(SingleOf(value), digits, nachKomma);
        case atOkto: return DecimalPoint(AtLeast(value, p), nachKomma);
        case atReal: return FloatRule(RealOf(value), digits, nachKomma);
        default: return previous;
    }
}

int64_t ScaledDecimal(std::string_view text, int32_t nachKomma) {
    std::string t(text);
    std::size_t sep = t.find('.');
    if (sep == std::string::npos) sep = t.find(',');
    int32_t exponent = nachKomma;
    if (sep != std::string::npos) {
        t.erase(sep, 1);
        // "12.5" with 2 decimals becomes "125" with sep = 2, so the exponent is 2 + 3 - 3 - 1 = 1
        // and the result 1250. More typed decimals than nachKomma make it negative, and the
        // surplus is rounded away at the end.
        exponent = nachKomma + static_cast<int32_t>(sep + 1) - static_cast<int32_t>(t.size()) - 1;
    }
    int64_t n = 0;
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) i = 1;
    // An empty text, a lone sign and a lone separator end here; a second separator is refused in
    // the loop.
    if (i >= t.size()) NoNumber();
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') NoNumber();
        // Below this bound n * 10 + 9 still fits, so the next step cannot overflow.
        if (n > (std::numeric_limits<int64_t>::max() - 9) / 10) NoNumber();
        n = n * 10 + (t[i] - '0');
    }
    if (negative) n = -n;
    const double v = static_cast<double>(n) * std::pow(10.0, exponent);
    // 9.0e18 lies under the int64_t limit of about 9.22e18. The negated comparison also refuses a
    // NaN.
    if (!(std::abs(v) < 9.0e18)) NoNumber();
    return RoundHalfEven(v);
}

std::optional<TDigiAnzWrite> DigiAnzValueOfText(std::string_view text, TAmorphType coding, int32_t nachKomma) {
    // The word formats get the scaled integer as text again, so their reader judges the number
    // that would be written: "1.5" with 2 decimals reaches it as "150".
    auto scaledText = [&] { return std::to_string(ScaledDecimal(text, nachKomma)); };
    auto floatOf = [&] { return StrToFloatLocal(text, 0.0); };
    switch (coding) {
        // Only the exact text "1" sets the bit; any other text writes 0.
        case atBit: return TDigiAnzWrite{text == "1" ? 1u : 0u, itBit};
        case atUByte: return TDigiAnzWrite{TextToByteChecked(text), itByte};
        case atSByte: return TDigiAnzWrite{static_cast<uint8_t>(TextToSByteChecked(text)), itByte};
        case atMByte: return TDigiAnzWrite{BinTextToByte(text), itByte};
        case atHByte: return TDigiAnzWrite{HexTextToByte(text), itByte};
        case atUWord: return TDigiAnzWrite{TextToWordChecked(scaledText()), itWord};
        case atSWord: return TDigiAnzWrite{static_cast<uint16_t>(TextToIntChecked(scaledText())), itWord};
        case atMWord: return TDigiAnzWrite{BinTextToWord(text), itWord};
        case atHWord: return TDigiAnzWrite{HexTextToWord(text), itWord};
        case atCWord: return TDigiAnzWrite{TextToBcdWord(text), itWord};
        case atUDWord: return TDigiAnzWrite{TextToDWordChecked(scaledText()), itDWord};
        case atSDWord: {
            const int64_t v = ScaledDecimal(text, nachKomma);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                throw EMakroException("DINT has to be between -2.147.483.648 and +2.147.483.647");
            // Negative numbers go out as two's complement in the low 32 bits, -1 as 0xFFFFFFFF,
            // and the caption casts them back.
            return TDigiAnzWrite{static_cast<uint32_t>(static_cast<int32_t>(v)), itDWord};
        }
        case atHDWord: return TDigiAnzWrite{HexTextToDWord(text), itDWord};
        case atCDWord: return TDigiAnzWrite{TextToBcdDWord(text), itDWord};
        case atSingle: {
            const float f = static_cast<float>(floatOf());
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            return TDigiAnzWrite{bits, itDWord};
        }
        case atReal: {
            const double d = floatOf();
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            return TDigiAnzWrite{bits, itOkto};
        }
        default: return std::nullopt;
    }
}

}  // namespace korvex::views
