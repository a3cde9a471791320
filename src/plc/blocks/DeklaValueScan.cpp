// The value scanner of declaration lines. The value bytes of TValueEx are little-endian:
// the 32-bit members fill bytes 0..3 whatever the declared width.

#include "plc/blocks/DeklaValueScan.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "core/TextUtils.h"
#include "plc/types/ConstScan.h"
#include "plc/types/OperandModel.h"
#include "plc/types/TimeScan.h"

#include <cstring>
#include <utility>

namespace {

// One scanner for the whole program, made at first use, so installing it does not depend on the
// order in which static objects are set up.
korvex::blocks::TAnyPointerScanner& AnyScanner() {
    static korvex::blocks::TAnyPointerScanner s;
    return s;
}

// Bytes from 4 on keep their content; a type wider than 32 bits has to set or clear them itself.
void Put32(TValueEx& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.V[i] = static_cast<uint8_t>(x >> (8 * i));
}

void Put16(TValueEx& v, std::size_t at, uint16_t x) {
    v.V[at] = static_cast<uint8_t>(x);
    v.V[at + 1] = static_cast<uint8_t>(x >> 8);
}

// The core prefix scanners count from 0.
template <class F>
bool Prefix(F f, std::string_view text, int32_t& pos) {
    // Turns the 1-based position into a 0-based one and back. Since `f` works on a copy, a prefix
    // that does not match leaves `pos` where it was, and the caller can try another form or go on
    // without a prefix.
    std::size_t p = pos > 0 ? static_cast<std::size_t>(pos - 1) : 0;
    if (!f(text, p)) return false;
    pos = static_cast<int32_t>(p + 1);
    return true;
}

bool IsExactly0(std::string_view text, int32_t pos) {
    // The whole rest must be a single 0 apart from blanks: " 0 " matches, "00" and "0.0" do not. A
    // position behind the end counts as empty text and does not match. `pos` is not moved.
    std::string_view rest = pos >= 1 && static_cast<std::size_t>(pos - 1) <= text.size() ? text.substr(pos - 1) : "";
    return korvex::TrimBlanks(rest) == "0";
}

// Blanks, the letter (either case) and a decimal number.
bool ScanTimerCounterNo(std::string_view text, int32_t& pos, char letter, uint32_t& nr) {
    std::size_t i = pos > 0 ? static_cast<std::size_t>(pos - 1) : 0;
    while (i < text.size() && korvex::IsBlank(text[i])) ++i;
    if (i >= text.size() || korvex::UpperAscii(text[i]) != letter) return false;
    ++i;
    while (i < text.size() && korvex::IsBlank(text[i])) ++i;
    std::size_t start = i;
    // At most six digits are taken, so the sum stays within 999999 and cannot overflow before the
    // test against 65535.
    uint32_t v = 0;
    while (i < text.size() && korvex::IsDigit(text[i]) && i - start < 6) v = v * 10 + (text[i++] - '0');
    if (i == start || v > 65535) return false;
    nr = v;
    pos = static_cast<int32_t>(i + 1);
    return true;
}

// Collects all characters a floating-point number may contain and then demands that the conversion
// uses every one. "1.5E3" gives 1500, while "1.5-2" is refused because the conversion stops after
// three of five characters.
bool ScanLRealChars(std::string_view text, int32_t& pos, double& value) {
    std::size_t i = pos > 0 ? static_cast<std::size_t>(pos - 1) : 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string chars;
    while (i < text.size()) {
        char c = text[i];
        if (c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e' || korvex::IsDigit(c)) {
            chars += c;
            ++i;
        } else {
            break;
        }
    }
    if (chars.empty()) return false;
    try {
        std::size_t used = 0;
        value = std::stod(chars, &used);
        if (used != chars.size()) return false;
    } catch (const std::exception&) {
        return false;  // not a number or out of range
    }
    pos = static_cast<int32_t>(i + 1);
    return true;
}

}  // namespace

namespace korvex::blocks {

// Replaces the scanner installed before. An empty function takes the ANY form out of use again.
void SetAnyPointerScanner(TAnyPointerScanner scanner) { AnyScanner() = std::move(scanner); }

uint16_t AnyAreaCode(TOpt kind) noexcept {
    // The area sits in the high byte and the low byte is zero. Operand kinds without one of these
    // memory areas get 0x8000.
    switch (OptToMemBereich(kind)) {
    case mbAusg: return 0x8200;
    case mbDaten: return 0x8400;
    case mbEing: return 0x8100;
    case mbFunc: return 0x8700;
    case mbInst: return 0x8500;
    case mbLocal: return 0x8600;
    case mbMerk: return 0x8300;
    default: return 0x8000;
    }
}

}  // namespace korvex::blocks

bool ScanDeklaValue(std::string_view text, TS7List* /*list*/, const TParaTyp& typ, int32_t& errCode, TValueEx& value,
                    int32_t& pos) {
    // Only the date and time branches can set an error code of their own; for other types a
    // refusal shows in the return value alone.
    errCode = 0;
    const TParaTypI code = typ.ParaTypI;
    if (text.size() > 255) text = text.substr(0, 255);

    // Empty text gives the start value of the type, with success and an unmoved `pos`: a blank for
    // CHAR, 1 January 1990 for DATE_AND_TIME, zero for the rest. POINTER and STRING leave `value`
    // as the caller passed it.
    if (text.empty()) {
        switch (code) {
        case CharTyp: Put32(value, 32); break;
        case DaATiTyp:
            value.V.fill(0);
            value.V[5] = 0x01;  // day
            value.V[6] = 0x01;  // month
            value.V[7] = 0x90;  // year 1990
            break;
        case PointerTyp:
        case StringTyp: break;
        default: value = TValueEx{}; break;
        }
        return true;
    }

    const int32_t start = pos;
    // Needed where a prefix or number has already moved `pos` before the value proves unusable.
    // BYTE "300" is read in full, fails the range test and is handed back with the old position.
    auto refuse = [&]() {
        Put32(value, 0);
        pos = start;
        return false;
    };
    auto zeroFalse = [&]() {
        Put32(value, 0);
        return false;
    };

    switch (code) {
    // Takes the run of identifier characters as the word. A word that is not recognised counts as
    // FALSE and is not refused.
    case BoolTyp: {
        std::size_t i = pos > 0 ? static_cast<std::size_t>(pos - 1) : 0;
        std::size_t b = i;
        while (i < text.size() && korvex::IsIdentChar(text[i])) ++i;
        Put32(value, TextToBoolDef(text.substr(b, i - b), false) ? 1 : 0);
        pos = static_cast<int32_t>(i + 1);
        return true;
    }
    case ByteTyp: {
        if (IsExactly0(text, pos)) {
            Put32(value, 0);
            return true;
        }
        uint32_t v = 0;
        if (Prefix(ScanHexBytePrefix, text, pos)) {
            if (!ScanHexDigits(text, pos, v)) return refuse();
        } else {
            int32_t iv = 0;
            if (!ScanInteger(text, pos, iv)) return refuse();
            // A negative number turns into a huge unsigned one, so the single test below catches
            // both ends: -1 becomes 4294967295 and is refused like 256.
            v = static_cast<uint32_t>(iv);
        }
        if (v > 255) return refuse();
        Put32(value, v);
        return true;
    }
    case CharTyp: {
        uint8_t c = 0;
        if (!ScanLetter(text, pos, c)) {
            Put32(value, 32);
            return false;
        }
        Put32(value, c);
        return true;
    }
    case IntTyp: {
        int32_t v = 0;
        if (!ScanInteger(text, pos, v) || v < -32768 || v > 32767) return zeroFalse();
        // The sign is carried through all four bytes: -2 is stored as FE FF FF FF. A reader can
        // therefore take 16 or 32 bits and get the same number.
        Put32(value, static_cast<uint32_t>(v));
        return true;
    }
    case WordTyp: {
        if (IsExactly0(text, pos)) {
            Put32(value, 0);
            return true;
        }
        uint16_t w = 0;
        // "W#16#" and the hex digits; the word scanner reads the prefix itself.
        if (ScanWordHex(text, pos, w) || ScanWord(text, pos, w)) {
            Put32(value, w);
            return true;
        }
        return refuse();
    }
    case DateTyp: {
        // Text without the date prefix is accepted as value 0; a prefix followed by an unreadable
        // date is refused.
        if (!Prefix(ScanDatePrefix, text, pos)) {
            Put32(value, 0);
            return true;
        }
        uint16_t d = 0;
        if (!ScanDate(text, pos, d, errCode)) return zeroFalse();
        Put32(value, d);
        return true;
    }
    case S5TimeTyp: {
        uint16_t s = 0;
        // Here the prefix is compulsory: without it the time is not scanned at all.
        if (!Prefix(ScanS5TimePrefix, text, pos) || !ScanS5Time(text, pos, s, errCode)) return zeroFalse();
        Put32(value, s);
        return true;
    }
    case DWordTyp: {
        // The plain 0 is let through first because otherwise only the hexadecimal form is
        // accepted.
        if (IsExactly0(text, pos)) {
            Put32(value, 0);
            return true;
        }
        uint32_t d = 0;
        if (!ScanDWordHex(text, pos, d)) return zeroFalse();
        Put32(value, d);
        return true;
    }
    case DIntTyp: {
        if (IsExactly0(text, pos)) {
            Put32(value, 0);
            return true;
        }
        // The prefix is optional, so its result is ignored; the number is read from wherever `pos`
        // stands now.
        Prefix(ScanLongPrefix, text, pos);
        int32_t v = 0;
        if (!ScanInteger(text, pos, v)) return zeroFalse();
        Put32(value, static_cast<uint32_t>(v));
        return true;
    }
    case RealTyp: {
        float f = 0;
        if (!ScanReal(text, pos, f)) return zeroFalse();
        uint32_t bits;
        // The bit pattern is stored, not a converted number: 1.0 is 3F800000 hex and lies as 00 00
        // 80 3F.
        std::memcpy(&bits, &f, 4);
        Put32(value, bits);
        return true;
    }
    case TODTyp: {
        Prefix(ScanDatePrefix2, text, pos);
        uint32_t ms = 0;
        if (!ScanTimeOfDay(text, pos, ms, errCode)) return zeroFalse();
        Put32(value, ms);
        return true;
    }
    case S7TimeTyp: {
        Prefix(ScanTimePrefix, text, pos);
        int32_t ms = 0;
        if (!ScanTime(text, pos, ms, errCode)) return zeroFalse();
        // A negative duration is kept in two's complement, so -1 ms fills the four bytes with FF.
        Put32(value, static_cast<uint32_t>(ms));
        return true;
    }
    case TimerTyp:
    case CounterTyp: {
        uint32_t nr = 0;
        // The letters are the German ones: T for a timer, Z for a counter. Just the number is
        // stored, as the declared type already tells the two apart.
        if (!ScanTimerCounterNo(text, pos, code == TimerTyp ? 'T' : 'Z', nr)) return zeroFalse();
        Put32(value, nr);
        return true;
    }
    case DaATiTyp: {
        if (!Prefix(ScanDateTimePrefix, text, pos)) return true;
        TDatRec d;
        int32_t err = 0;
        if (ScanDateAndTime(text, pos, d, err)) {
            // The fields go in from the smallest unit to the year, so the year ends up in byte 7,
            // in line with the start value for empty text above.
            const uint8_t b[8] = {d.Sek1000, d.Sek100, d.sekunde, d.minute, d.stunde, d.tag, d.monat, d.jahr};
            std::memcpy(value.V.data(), b, 8);
        }
        return true;
    }
    case LREALtyp: {
        Prefix(ScanLrPrefix, text, pos);
        double d = 0;
        if (!ScanLRealChars(text, pos, d)) {
            // An LREAL fills eight bytes, so clearing it through Put32 would leave the upper half
            // of an old value standing.
            std::fill(value.V.begin(), value.V.begin() + 8, uint8_t{0});
            return false;
        }
        std::memcpy(value.V.data(), &d, 8);
        return true;
    }
    case AnyTyp: {
        std::size_t i = pos > 0 ? static_cast<std::size_t>(pos - 1) : 0;
        if (i + 1 >= text.size() || text[i] != 'P' || text[i + 1] != '#') return false;
        auto& scanner = AnyScanner();
        korvex::blocks::TAnyScanResult r;
        // This is the 1-based position of the "P", as the installed scanner expects. It is a copy,
        // so a refusal leaves both `pos` and `value` untouched.
        int32_t p = static_cast<int32_t>(i + 1);
        if (!scanner || !scanner(text, p, r)) return false;
        // Ten bytes are filled: bit address, area, DB number, count and type code. For "P#DB10.DBX
        // 2.3 BYTE 20" the bit address is 2 * 8 + 3 = 19, the area 0x8400, the DB number 10 and
        // the count 20.
        Put16(value, 0, static_cast<uint16_t>(r.ByteNr * 8 + r.BitNr));
        Put16(value, 2, korvex::blocks::AnyAreaCode(r.Kind));
        Put16(value, 4, r.DBNr);
        Put16(value, 6, r.Count);
        Put16(value, 8, r.AnyCode);
        pos = p;
        return true;
    }
    case OktoTyp: throw EMakroException("#140612_1506");
    default: return true;  // POINTER, STRING and others: nothing is read
    }
}
