/*
 * Reads numbers, character constants, names, labels and whole statement parts out of a text. The
 * public scanners each work on a local Cursor and write its position back to the caller's pos, so
 * scanners can be chained over one text by passing the same pos along. Shared digit readers in the
 * unnamed namespaces move the cursor they are given and leave it to the public function whether a
 * failure shows in pos. Failures are reported by the return value; the byte.bit scanners add an
 * error number, and range errors in ScanInteger and ScanReal open a message box.
 */
#include "plc/types/ConstScan.h"

#include "core/AsciiText.h"
#include "plc/types/OptTable.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/ScanCursor.h"

#include <cmath>
#include <limits>

namespace {

using korvex::plctypes::Cursor;
using korvex::HexDigitValue;
using korvex::IsBlank;
using korvex::IsDigit;
using korvex::IsIdentChar;
using korvex::IsIdentStart;


// Reads up to five digits below 65536 at the cursor (blanks before them skipped).
bool ReadWord(Cursor& c, uint16_t& value) {
    // On failure the cursor stays where reading stopped and value is untouched. ScanWord hides
    // that by dropping its cursor, while the byte.bit scanners pass it on in pos.
    c.SkipBlanks();
    if (!IsDigit(c.Cur())) return false;
    uint32_t v = 0;
    int digits = 0;
    while (IsDigit(c.Cur())) {
        // The limit counts characters, not value, so 000001 is refused too. It also keeps v at
        // 99999 at most, far from overflow.
        if (++digits > 5) return false;
        v = v * 10 + static_cast<uint32_t>(c.Cur() - '0');
        ++c.I;
    }
    if (v > 65535) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

bool ScanWord(std::string_view text, int32_t& pos, uint16_t& value) {
    Cursor c(text, pos);
    if (!ReadWord(c, value)) return false;
    pos = c.Pos();
    return true;
}

int32_t ScanWordOrNone(std::string_view text, int32_t& pos) {
    uint16_t v = 0;
    // The 16-bit value widens to int32_t, so 65535 stays distinct from -1.
    return ScanWord(text, pos, v) ? v : -1;
}

// A false result with errNo 0 means that the number or the dot is missing; a nonzero errNo means
// the dot was there and the bit is at fault. So 10 gives 0, 10. gives 270 and 10.9 gives 269. The
// byte number is already stored in all three cases.
bool ScanByteBit(std::string_view text, int32_t& pos, uint16_t& byteNr, int32_t& errNo, uint16_t& bitNr) {
    errNo = 0;
    Cursor c(text, pos);
    bool ok = ReadWord(c, byteNr);
    if (ok) {
        c.SkipBlanks();
        ok = c.Cur() == '.';
    }
    if (ok) {
        ++c.I;
        if (!ReadWord(c, bitNr)) {
            errNo = 270;
            ok = false;
        } else if (bitNr >= 8) {
            errNo = 269;
            ok = false;
        }
    }
    pos = c.Pos();
    return ok;
}

bool ScanScaledByteBit(std::string_view text, int32_t& pos, int32_t widthOrder, int32_t& errNo, uint16_t& bitNr,
                       uint16_t& byteNr) {
    errNo = 0;
    Cursor c(text, pos);
    // Read into locals so that byteNr and bitNr change on success only.
    uint16_t element = 0, bit = 0;
    bool ok = ReadWord(c, element);
    if (ok) {
        c.SkipBlanks();
        ok = c.Cur() == '.';
    }
    if (ok) {
        ++c.I;
        if (!ReadWord(c, bit)) {
            errNo = 270;
            ok = false;
        }
    }
    if (ok) {
        static constexpr uint32_t scale[4] = {1, 2, 4, 8};
        // Width orders outside 0..3 count as bytes. With order 1, the text 3.10 gives byte 3 * 2 +
        // 10 / 8 = 7 and bit 10 % 8 = 2.
        uint32_t factor = widthOrder >= 0 && widthOrder < 4 ? scale[widthOrder] : 1;
        byteNr = static_cast<uint16_t>(element * factor + bit / 8u);
        bitNr = static_cast<uint16_t>(bit % 8u);
    }
    pos = c.Pos();
    return ok;
}

bool ScanInteger(std::string_view text, int32_t& pos, int32_t& value) {
    Cursor c(text, pos);
    bool negative = false;
    // Blanks and signs may come in any order and number before the first digit. One minus anywhere
    // among them makes the value negative, and a second one does not cancel it.
    while (!c.End() && !IsDigit(c.Cur())) {
        char ch = c.Cur();
        if (ch == '-') negative = true;
        else if (!IsBlank(ch) && ch != '+') return false;
        ++c.I;
    }
    if (c.End()) return false;
    uint32_t magnitude = 0;
    int digits = 0;
    while (IsDigit(c.Cur())) {
        // Only leading zeros can reach this limit, because a number with eleven significant digits
        // already fails the overflow check below. The refusal therefore comes without a box.
        if (++digits > 11) return false;
        uint32_t d = static_cast<uint32_t>(c.Cur() - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. With
        // 429496729 read so far, a further 5 still fits and a 6 is refused.
        if (magnitude > (std::numeric_limits<uint32_t>::max() - d) / 10) {
            korvex::PlcErrorBox("#110717_0616\r\nKonstante außerhalb der zulässigen Grenzen");
            return false;
        }
        magnitude = magnitude * 10 + d;
        ++c.I;
    }
    // Catches what fits 32 unsigned bits but not the signed result. The limit holds for both
    // signs, so the negation below cannot overflow and the smallest value is -2147483647.
    if (magnitude > 2147483647u) {
        korvex::PlcErrorBox("#110717_0617\r\nKonstante außerhalb der zulässigen Grenzen");
        return false;
    }
    value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    pos = c.Pos();
    return true;
}

// Expects the position behind any base prefix, as characters other than 0, 1, blanks and the three
// terminators make it fail. Blanks may group the digits: 0001 1010 gives 26.
bool ScanBinary(std::string_view text, int32_t& pos, uint32_t& value) {
    Cursor c(text, pos);
    uint32_t v = 0;
    int digits = 0;
    for (;; ++c.I) {
        char ch = c.Cur();
        // The terminator stays unread, so pos stands on it and the caller can go on from there.
        if (c.End() || ch == ',' || ch == '/' || ch == ';') break;
        if (IsBlank(ch)) continue;
        if (ch != '0' && ch != '1') return false;
        // A 33rd digit would push the first one out of the 32-bit value.
        if (++digits > 32) return false;
        v = (v << 1) | static_cast<uint32_t>(ch - '0');
    }
    if (digits == 0) return false;
    value = v;
    pos = c.Pos();
    return true;
}

namespace {

// Hexadecimal digits at the cursor; `maxDigits` 8 or 16.
bool ReadHexDigits(Cursor& c, int maxDigits, uint64_t& value) {
    c.SkipBlanks();
    // Nothing but blanks up to the end counts as zero and succeeds; a character that is no
    // hexadecimal digit fails.
    if (c.End()) {
        value = 0;
        return true;
    }
    if (HexDigitValue(c.Cur()) < 0) return false;
    uint32_t lo = 0, hi = 0;
    int digits = 0;
    for (int h; (h = HexDigitValue(c.Cur())) >= 0; ++c.I) {
        // The cursor is left on the first digit too many, which ScanHexDigits passes on in pos.
        if (++digits > maxDigits) return false;
        // The first eight digits fill the low double word; later ones the high one alone.
        if (digits <= 8) lo = (lo << 4) | static_cast<uint32_t>(h);
        else hi = (hi << 4) | static_cast<uint32_t>(h);
    }
    value = (static_cast<uint64_t>(hi) << 32) | lo;
    return true;
}

bool ReadHex16(Cursor& c, int maxDigits, uint64_t& value) {
    // Blanks are skipped before each of the three characters, so 1 6 # is read like 16#.
    for (char expected : {'1', '6', '#'}) {
        c.SkipBlanks();
        if (c.Cur() != expected || c.End()) return false;
        ++c.I;
    }
    // Refuses a text that ends right at the #, which ReadHexDigits would accept as zero.
    if (c.End()) return false;
    return ReadHexDigits(c, maxDigits, value);
}

// The common part of the four scanners below. The letter is optional and matched without regard to
// case, so W#16#1F and 16#1F both give 31. prefixLen is the length of the whole prefix including
// its #, which is why the D form passes 3 and the others 2.
bool ScanPrefixedHex(std::string_view text, int32_t& pos, char letter, std::size_t prefixLen, int maxDigits,
                     uint64_t maxValue, uint64_t& value) {
    Cursor c(text, pos);
    if (korvex::UpperAscii(c.Cur()) == letter) c.I += prefixLen;
    uint64_t v = 0;
    // The digit count alone does not bound the value: B#16#100 passes the eight-digit limit and is
    // refused here against 0xFF. This check is what lets the callers narrow the result without
    // losing bits.
    if (!ReadHex16(c, maxDigits, v) || v > maxValue) return false;
    value = v;
    pos = c.Pos();
    return true;
}

}  // namespace

bool ScanHexDigits(std::string_view text, int32_t& pos, uint32_t& value) {
    Cursor c(text, pos);
    uint64_t v = 0;
    bool ok = ReadHexDigits(c, 8, v);
    if (ok) value = static_cast<uint32_t>(v);
    pos = c.Pos();
    return ok;
}

bool ScanHex16(std::string_view text, int32_t& pos, uint32_t& value) {
    Cursor c(text, pos);
    uint64_t v = 0;
    if (!ReadHex16(c, 8, v)) return false;
    // With at most eight digits the high half is zero, so the cast loses nothing.
    value = static_cast<uint32_t>(v);
    pos = c.Pos();
    return true;
}

bool ScanHex16Long(std::string_view text, int32_t& pos, uint64_t& value) {
    Cursor c(text, pos);
    uint64_t v = 0;
    if (!ReadHex16(c, 16, v)) return false;
    value = v;
    pos = c.Pos();
    return true;
}

bool ScanByteHex(std::string_view text, int32_t& pos, uint8_t& value) {
    uint64_t v = 0;
    if (!ScanPrefixedHex(text, pos, 'B', 2, 8, 0xFF, v)) return false;
    value = static_cast<uint8_t>(v);
    return true;
}

bool ScanWordHex(std::string_view text, int32_t& pos, uint16_t& value) {
    uint64_t v = 0;
    if (!ScanPrefixedHex(text, pos, 'W', 2, 8, 0xFFFF, v)) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

bool ScanDWordHex(std::string_view text, int32_t& pos, uint32_t& value) {
    uint64_t v = 0;
    if (!ScanPrefixedHex(text, pos, 'D', 3, 8, 0xFFFFFFFFu, v)) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool ScanOktoHex(std::string_view text, int32_t& pos, uint64_t& value) {
    // Sixteen digits fill the 64 bits exactly, so the maximum excludes nothing.
    return ScanPrefixedHex(text, pos, 'O', 2, 16, std::numeric_limits<uint64_t>::max(), value);
}

bool ScanUnsigned(std::string_view text, int32_t& pos, uint16_t& bcd) {
    Cursor c(text, pos);
    c.SkipBlanks();
    uint16_t v = 0;
    bool ok = true;
    // At the end of the text the result is 0 and counts as success.
    if (!c.End()) {
        if (!IsDigit(c.Cur())) ok = false;
        for (int digits = 0; ok && IsDigit(c.Cur()); ++c.I) {
            // Each decimal digit takes four bits, so 123 becomes 0x123, which is 291. A fourth
            // digit fails and leaves bcd as it was, though pos has moved past that digit.
            if (++digits > 3) ok = false;
            else v = static_cast<uint16_t>(v * 16 + (c.Cur() - '0'));
        }
    }
    if (ok) bcd = v;
    pos = c.Pos();
    return ok;
}

bool ScanCharConst(std::string_view text, int32_t& pos, uint32_t& value) {
    Cursor c(text, pos);
    // The opening quote may be missing, the closing one may not.
    if (c.Cur() == '\'') ++c.I;
    uint32_t v = 0;
    for (int n = 0;; ++n) {
        if (c.End()) return false;
        char ch = c.Cur();
        ++c.I;
        if (ch == '\'') break;
        // Tested after the closing quote, so four characters pass and a fifth fails. An empty pair
        // of quotes gives 0.
        if (n == 4) return false;
        // 'AB' gives 0x4142. The cast to uint8_t keeps a character above 0x7F from being
        // sign-extended over the ones already read.
        v = (v << 8) | static_cast<uint8_t>(ch);
    }
    value = v;
    pos = c.Pos();
    return true;
}

namespace {

// The allowed CHAR value at i: its Windows-1252 byte and its length in the UTF-8 text.
bool LetterAt(std::string_view t, std::size_t i, uint8_t& value, std::size_t& len) {
    // i must lie inside the text, which ScanLetter checks before it calls.
    unsigned char ch = static_cast<unsigned char>(t[i]);
    if (ch >= 0x20 && ch <= 0x7E) {
        if (ch == '\'' || ch == '^' || ch == '`') return false;
        value = ch;
        len = 1;
        return true;
    }
    struct Special {
        const char* Utf8;
        uint8_t Cp1252;
    };
    static constexpr Special specials[] = {{"\xE2\x82\xAC", 0x80}, {"\xC2\xA7", 0xA7}, {"\xC3\x84", 0xC4},
                                           {"\xC3\x96", 0xD6},     {"\xC3\x9C", 0xDC}, {"\xC3\x9F", 0xDF},
                                           {"\xC3\xA4", 0xE4},     {"\xC3\xB6", 0xF6}, {"\xC3\xBC", 0xFC}};
    for (const Special& s : specials) {
        std::string_view u(s.Utf8);
        // substr shortens itself at the end of the text, so a sequence cut off there does not
        // match and nothing is read beyond it.
        if (t.substr(i, u.size()) == u) {
            value = s.Cp1252;
            len = u.size();
            return true;
        }
    }
    return false;
}

}  // namespace

bool ScanLetter(std::string_view text, int32_t& pos, uint8_t& value) {
    Cursor c(text, pos);
    if (c.End()) return false;
    if (c.Cur() == '\'') ++c.I;
    std::size_t len = 0;
    uint8_t v = 0;
    // The character must be followed by at least one more (normally the closing quote).
    if (c.End() || !LetterAt(text, c.I, v, len) || c.I + len >= text.size()) return false;
    value = v;
    // Only an opening quote has been passed, so pos now stands on the character itself and the
    // caller has to step over it.
    pos = c.Pos();
    return true;
}

bool ScanReal(std::string_view text, int32_t& pos, float& value) {
    Cursor c(text, pos);
    c.SkipBlanks();
    // An empty or blank rest is a valid 0.0, not an error.
    if (c.End()) {
        value = 0.0f;
        pos = c.Pos();
        return true;
    }
    bool negative = false;
    int intChars = 0;  // the sign and the integer digits
    if (c.Cur() == '+' || c.Cur() == '-') {
        negative = c.Cur() == '-';
        ++intChars;
        ++c.I;
    }
    uint64_t mantissa = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    // Integer part.
    while (!c.End() && IsDigit(c.Cur())) {
        // The sign uses up one of the five places: 12345 and -1234 are accepted, -12345 is not.
        if (++intChars > 5) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(c.Cur() - '0');
        anyDigit = true;
        ++c.I;
    }
    bool exponentFollows = false;
    if (!c.End()) {
        char ch = c.Cur();
        if (ch == '.') {
            ++c.I;
            // Fraction: nine digits count, further ones are skipped.
            while (!c.End() && IsDigit(c.Cur())) {
                // Together with the five places before the point this bounds the mantissa at 14
                // digits, so uint64_t cannot overflow. Skipped digits must not raise fracDigits,
                // or the division below would shift the value.
                if (fracDigits < 9) {
                    mantissa = mantissa * 10 + static_cast<uint64_t>(c.Cur() - '0');
                    ++fracDigits;
                }
                anyDigit = true;
                ++c.I;
            }
            // Refuses texts such as 1.2.3. Another character behind the fraction ends the number
            // and stays unread.
            if (c.Cur() == '.') return false;
            exponentFollows = c.Cur() == 'E' || c.Cur() == 'e';
        } else if (ch == 'E' || ch == 'e') {
            exponentFollows = true;
        } else {
            // Directly behind the integer part only a point, an exponent or the end of the text is
            // allowed.
            return false;
        }
    }
    // One digit on either side of the point is enough, so 5. and .5 pass while a lone point or
    // sign fails.
    if (!anyDigit) return false;
    int exponent = 0;
    if (exponentFollows) {
        ++c.I;
        bool expNegative = false;
        if (c.Cur() == '+' || c.Cur() == '-') {
            expNegative = c.Cur() == '-';
            ++c.I;
        }
        int digits = 0;
        while (!c.End() && IsDigit(c.Cur())) {
            if (++digits > 3) {
                korvex::PlcErrorBox("#110717_0613\r\nExponent außerhalb des zulässigen bereichs");
                pos = c.Pos();
                return false;
            }
            exponent = exponent * 10 + (c.Cur() - '0');
            ++c.I;
        }
        // An "E" without digits ends nothing sensible: the constant is refused.
        if (digits == 0) return false;
        // Clamped before the sign is applied, so it works both ways: 1E50 is read as 1E38 and
        // 1E-50 as 1E-38, each with a box, and reading goes on.
        if (exponent > 38) {
            korvex::PlcErrorBox("#110717_0614\r\nExponent außerhalb des zulässigen bereichs");
            exponent = 38;
        }
        if (expNegative) exponent = -exponent;
    }
    // The digits were collected without their point, which the division puts back: -1.5E2 has
    // mantissa 15 and one fraction digit, so 15 / 10 * 100 gives 150, then -150.
    long double v = static_cast<long double>(mantissa);
    for (int i = 0; i < fracDigits; ++i) v /= 10;
    for (int i = 0; i < exponent; ++i) v *= 10;
    for (int i = 0; i > exponent; --i) v *= 0.1L;
    if (negative) v = -v;
    // The value is held to this range before the cast, because converting a number outside the
    // range of float is undefined. Unlike a malformed text, an excessive value still returns true.
    constexpr long double limit = 3.402823e38L;
    if (v > limit) {
        korvex::PlcErrorBox(
            "#110717_0611\r\nRealzahl außerhalb des zulässigen Bereichs (-3.402823e38 - 3.402823e38)");
        v = limit;
    } else if (v < -limit) {
        korvex::PlcErrorBox(
            "#110717_0612\r\nRealzahl außerhalb des zulässigen Bereichs (-3.402823e38 - 3.402823e38)");
        v = -limit;
    }
    value = static_cast<float>(v);
    pos = c.Pos();
    return true;
}

bool ScanLabel(std::string_view text, int32_t& pos, std::string& label) {
    label.clear();
    Cursor c(text, pos);
    // The last character of the line is never examined.
    const std::size_t limit = text.empty() ? 0 : text.size() - 1;
    // Yields a zero character from the limit on, so the loops below stop there without bounds
    // checks of their own.
    auto at = [&](std::size_t i) { return i < limit ? text[i] : '\0'; };
    std::size_t i = c.I;
    while (IsBlank(at(i))) ++i;
    char first = at(i);
    if (!IsIdentStart(first)) return false;
    // The first character is already counted here, so the loop adds at most three more.
    std::size_t start = i++;
    while (i - start < 4 && IsIdentChar(at(i))) ++i;
    std::size_t nameLen = i - start;
    // A name of up to three characters directly followed by a double colon is not taken as a
    // label.
    if (at(i) == ':' && nameLen <= 3 && at(i + 1) == ':') return false;
    while (IsBlank(at(i))) ++i;
    if (at(i) != ':') return false;
    label = std::string(text.substr(start, nameLen));
    // i is the 0-based index of the colon, so the 1-based position behind it is i + 2. In "M001:
    // U" the colon has index 4 and pos becomes 6.
    pos = static_cast<int32_t>(i + 2);
    return true;
}

bool ScanSymbolText(std::string_view text, int32_t& pos, std::size_t maxLen, std::string& name, char& next) {
    Cursor c(text, pos);
    const int32_t start = pos;
    c.SkipBlanks();
    name.clear();
    bool ok = false;
    if (c.Cur() == '"' && !c.End()) {
        std::size_t open = c.I++;
        while (!c.End() && c.Cur() != '"') ++c.I;
        if (!c.End()) {
            ++c.I;
            std::string_view inner = text.substr(open + 1, c.I - open - 2);
            // Quotes are dropped when the name consists of identifier characters alone: "Motor"
            // becomes Motor, while "Motor 1" keeps its quotes. An empty pair is kept as it stands.
            bool plain = !inner.empty();
            for (char ch : inner) plain = plain && IsIdentChar(ch);
            name = std::string(plain ? inner : text.substr(open, c.I - open));
            ok = true;
        }
    } else if (IsIdentStart(c.Cur())) {
        std::size_t b = c.I;
        while (!c.End() && IsIdentChar(c.Cur())) ++c.I;
        name = std::string(text.substr(b, c.I - b));
        // A quote touching the end of a plain name makes the scan fail, although name is filled by
        // then.
        ok = c.Cur() != '"';
    }
    // Cut only after reading, so pos still passes the whole name.
    if (name.size() > maxLen) name.resize(maxLen);
    // The look ahead runs on a copy, so the blanks behind the name stay unread in pos.
    Cursor after = c;
    after.SkipBlanks();
    next = after.End() ? '\0' : after.Cur();
    if (ok) {
        pos = c.Pos();
    } else if (after.End()) {
        pos = start;
    } else {
        pos = c.Pos();
    }
    return ok;
}

void SplitStlLine(std::string_view text, int32_t& pos, std::string& statement, std::string& comment) {
    Cursor c(text, pos);
    c.SkipBlanks();
    statement.clear();
    comment.clear();
    while (!c.End()) {
        char ch = c.Cur();
        if (ch == '\r' || ch == '\n') break;
        // Quoted text is copied in one piece so that slashes inside it do not start a comment: L
        // "a//b" // x splits into L "a//b" and // x.
        if (ch == '"' || ch == '\'') {
            std::size_t close = text.find(ch, c.I + 1);
            std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            std::size_t eol = text.find_first_of("\r\n", c.I);
            // An unclosed quote, or one closed on a later line, ends at the line break, so a
            // statement never takes in the next line.
            if (eol != std::string_view::npos && eol < end) end = eol;
            statement.append(text.substr(c.I, end - c.I));
            c.I = end;
            continue;
        }
        if (ch == '/' && c.At(c.I + 1) == '/') {
            std::size_t eol = text.find_first_of("\r\n", c.I);
            std::size_t end = eol == std::string_view::npos ? text.size() : eol;
            comment = std::string(text.substr(c.I, end - c.I));
            c.I = end;
            break;
        }
        statement += ch;
        ++c.I;
    }
    while (!statement.empty() && IsBlank(statement.back())) statement.pop_back();
    // A line break is left unread and pos stands on it.
    pos = c.Pos();
}

std::string ScanUnknownWord(std::string_view text, int32_t& pos, TAdrArt& adrArt) {
    Cursor c(text, pos);
    std::size_t b = c.I;
    while (!c.End() && !IsBlank(c.Cur())) ++c.I;
    adrArt = DiAdr;
    pos = c.Pos();
    // substr throws when its start lies behind the end of the text, hence the clamping;
    // ScanQuotedText does the same.
    return "??" + std::string(text.substr(std::min(b, text.size()), c.I - std::min(b, text.size())));
}

void ScanQuotedText(std::string_view text, int32_t& pos, std::string& value) {
    Cursor c(text, pos);
    if (c.Cur() == '\'' && !c.End()) ++c.I;
    std::size_t b = std::min(c.I, text.size());
    while (!c.End() && c.Cur() != '\'') ++c.I;
    value = std::string(text.substr(b, c.I - b));
    // The closing quote is consumed but not part of value. Without one, the text runs to the end.
    if (!c.End()) ++c.I;
    pos = c.Pos();
}
