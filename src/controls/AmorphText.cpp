/*
 * Turns a raw 64-bit value into text and text back into bits, each by the value's type.
 * AmorphValueText uses just the low bits that the type covers, so AmorphTextToBits may return a
 * negative number sign-extended to 64 bits and it still reads back right. Types that can't be
 * entered as text give an empty optional, while a malformed decimal for the types that
 * SignedDecimal parses throws EMakroException.
 */
#include "controls/AmorphText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "core/AsciiText.h"

namespace korvex::controls {

namespace {

// snprintf returns the length the full text needs, not what it wrote: with a 16-byte buffer and n
// = 20, 15 characters are valid and reading 20 would run past the end. A negative n is a format
// error and gives an empty text.
std::string Take(const char* buf, int n, std::size_t size) {
    return n < 0 ? std::string() : std::string(buf, std::min(static_cast<std::size_t>(n), size - 1));
}

// "%.*d" with 2: at least two digits after the sign.
std::string TwoDigitDecimal(int v) {
    char buf[16];
    return Take(buf, std::snprintf(buf, sizeof buf, "%.*d", 2, v), sizeof buf);
}

int64_t SignedDecimal(const std::string& text, int64_t lo, int64_t hi, const char* what) {
    const std::string t = TrimBlanks(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't reset it, so an old ERANGE would otherwise count
    // as a failure here.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // Overflow needs the ERANGE test: strtoll then returns the limit of long long, which passes a
    // 64-bit range check. *end catches trailing characters as in "12x", and t.empty() a blank
    // text, which would parse as 0.
    if (t.empty() || end == nullptr || *end != '\0' || errno == ERANGE || v < lo || v > hi)
        throw EMakroException("'" + t + "' " + what);
    return v;
}

}  // namespace

std::string AmorphRealText(double value, std::size_t judgedLength) {
    char buf[400];
    if (judgedLength > 15) return Take(buf, std::snprintf(buf, sizeof buf, "%*.*g", 12, 3, value), sizeof buf);
    // Decimals shrink as the length grows: up to 12 gives 3, then 13 gives 2, 14 gives 1 and 15
    // none; beyond that the %g form above takes over. The width is 12, so 1.5 becomes seven blanks
    // and "1.500".
    const int decimals = judgedLength > 12 ? static_cast<int>(15 - judgedLength) : 3;
    return Take(buf, std::snprintf(buf, sizeof buf, "%*.*f", 12, decimals, value), sizeof buf);
}

std::string AmorphValueText(TAmorphType type, uint64_t bits) {
    const auto b = static_cast<uint8_t>(bits);
    const auto w = static_cast<uint16_t>(bits);
    const auto d = static_cast<uint32_t>(bits);
    switch (type) {
        case atNone: return {};
        // The whole low byte counts, so 0x02 is "true" as well.
        case atBit: return (bits & 0xFF) != 0 ? "true" : "false";
        case atUByte: return TwoDigitDecimal(b);
        // The cast to int8_t brings the sign back: 0xFF becomes -1 and reads "-01".
        case atSByte: return TwoDigitDecimal(static_cast<int8_t>(b));
        case atMByte: return BinDigitsMin(b, 8);
        case atHByte: return HexByte(b);
        case atCByte: return BcdDigits2(b);
        case atUWord: return std::to_string(w);
        case atSWord: return std::to_string(static_cast<int16_t>(w));
        case atMWord: return BinDigitsMin(w, 16);
        case atHWord: return HexWord(w);
        case atCWord: return BcdWordText(w);
        case atUDWord: return std::to_string(d);
        case atSDWord: return std::to_string(static_cast<int32_t>(d));
        case atMDWord:
        case atHDWord: return HexDWord(d);
        case atCDWord: return BcdDWordText(d);
        case atSingle: return AmorphRealText(std::bit_cast<float>(d));
        case atReal: return AmorphRealText(std::bit_cast<double>(bits));
        case atOkto: return std::to_string(static_cast<int64_t>(bits));
        case atANY:
        case atASCII:
        case atString: return "0";
        case atS7String: return "----";
    }
    // Reached only when type holds a value outside the cases above.
    return "----";
}

std::optional<uint64_t> AmorphTextToBits(TAmorphType type, const std::string& text) {
    auto sext = [](int64_t v) { return static_cast<uint64_t>(v); };
    switch (type) {
        case atUByte: return TextToByteChecked(text);
        case atSByte: return sext(TextToSByteChecked(text));
        case atMByte: return BinTextToByte(text);
        case atHByte:
        case atCByte: return HexTextToByte(text);  // BCD digits read as hex are the BCD code
        case atUWord: return TextToWordChecked(text);
        case atSWord: return sext(TextToIntChecked(text));
        case atMWord: return BinTextToWord(text);
        case atHWord: return HexTextToWord(text);
        case atCWord: return TextToBcdWord(text);
        case atUDWord: return TextToDWordChecked(text);
        case atSDWord:
            return sext(SignedDecimal(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                      "is not a valid integer value"));
        case atHDWord: return HexTextToDWord(text);
        case atCDWord: return TextToBcdDWord(text);
        // The float's 32 bits go into the low half and the upper half is zero, matching the 32
        // bits that AmorphValueText reads for atSingle.
        case atSingle: return std::bit_cast<uint32_t>(static_cast<float>(StrToFloatLocal(text, 0)));
        case atReal: return std::bit_cast<uint64_t>(StrToFloatLocal(text, 0));
        case atOkto:
            return sext(SignedDecimal(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                      "is not a valid integer value"));
        case atNone:
        case atBit:
        case atMDWord:
        case atASCII:
        case atANY:
        case atString:
        case atS7String: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace korvex::controls
