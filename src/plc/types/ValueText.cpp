#include "plc/types/ValueText.h"

#include "core/NumText.h"
#include "plc/types/ConstScan.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/TimeScan.h"

#include <algorithm>

std::string StringValueToStr(const uint8_t* first) {
    const uint8_t maxLen = first[0];
    const uint8_t actual = *(first - 1);
    const int n = std::min(maxLen, actual);
    std::string s = "'";
    for (int i = 0; i < n; ++i) s += static_cast<char>(*(first - 2 - i));
    return s + "'";
}

void ScanStringValue(std::string_view text, int32_t& pos, uint8_t maxLen, int32_t& errNo, uint8_t* first) {
    errNo = 0;
    std::string value;
    ScanQuotedText(text, pos, value);
    const std::size_t n = std::min<std::size_t>(value.size(), maxLen);
    first[0] = maxLen;
    *(first - 1) = static_cast<uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) *(first - 2 - static_cast<std::ptrdiff_t>(i)) = static_cast<uint8_t>(value[i]);
}

std::string PointerToStr(uint16_t adrWord, uint16_t areaWord, uint16_t dbNr) {
    const bool iec = korvex::IecLetters();
    std::string s = "P#";
    switch (areaWord >> 8) {
    case 0: break;
    case 0x80: s += "P "; break;
    case 0x81: s += iec ? "I " : "E "; break;
    case 0x82: s += iec ? "Q " : "A "; break;
    case 0x83: s += "M "; break;
    case 0x84: s += dbNr ? "DB" + std::to_string(dbNr) + ".DBX " : "DBX "; break;
    // An instance pointer with a DB number names its DB like the data-block pointers do.
    case 0x85: s += dbNr ? "DI" + std::to_string(dbNr) + ".DIX " : "DIX "; break;
    case 0x86: s += "L "; break;
    case 0x87: s += "FX "; break;
    default: s += "P "; break;
    }
    const uint32_t bitAdr = (static_cast<uint32_t>(areaWord & 0xFF) << 16) + adrWord;
    return s + std::to_string(bitAdr / 8) + "." + std::to_string(bitAdr % 8);
}

std::string ArToStr(uint16_t adrWord, uint16_t areaWord, uint16_t dbNr, int32_t frameOffset) {
    if ((areaWord >> 8) == 0x87) adrWord = static_cast<uint16_t>(adrWord - frameOffset * 8);
    return PointerToStr(adrWord, areaWord, dbNr);
}

std::string BitPointerToStr(uint32_t bitAdr) {
    return "P#" + std::to_string(bitAdr / 8) + "." + std::to_string(bitAdr % 8);
}

std::string PointerValueToStr(const std::optional<TPointerValue>& value) {
    if (!value) return "P#P 0.0";
    return PointerToStr(value->Adr, value->Area, value->DBNr);
}

std::string DateAndTimeToStr(const TDatRec& d) {
    auto two = [](uint8_t b) { return std::string{DigitChar(b >> 4), DigitChar(b & 0x0F)}; };
    std::string s = "DT#" + two(d.jahr) + "-" + two(d.monat) + "-" + two(d.tag) + "-" + two(d.stunde) + ":" +
                    two(d.minute) + ":" + two(d.sekunde) + "." + two(d.Sek100);
    s += DigitChar(d.Sek1000 >> 4);
    return s;
}

std::string DateToStr(int32_t days) {
    int32_t y, m, d;
    korvex::DateFromDaysSince1990(days, y, m, d);
    return std::to_string(y) + "-" + TwoDigits(m) + "-" + TwoDigits(d);
}

std::string AnyTypeToStr(uint8_t anyCode, uint16_t count) {
    // Type texts of the ANY data-type bytes 0..29; nullptr and higher bytes: VOID.
    static constexpr const char* names[30] = {
        nullptr,    " BOOL ",      " BYTE ",      " CHAR ",       " WORD ",    " INT ",   " DWORD ",
        " DINT ",   " REAL ",      " DATE ",      " TIME_OF_DAY ", " TIME ",   " S5TIME ", nullptr,
        " DT ",     nullptr,       nullptr,       nullptr,        nullptr,     " STRING ", nullptr,
        nullptr,    nullptr,       " BLOCK_FB ",  " BLOCK_FC ",   " BLOCK_DB ", " BLOCK_SDB ", nullptr,
        " COUNTER ", " TIMER ",
    };
    const char* t = anyCode < 30 && names[anyCode] ? names[anyCode] : " VOID ";
    return t + std::to_string(count);
}

std::string AnyToStr(const std::optional<TAnyBytes>& value) {
    if (!value) return "P#P 0.0 VOID 0";
    const TAnyBytes& b = *value;
    std::string s = "P#";
    const uint16_t db = static_cast<uint16_t>(b[4] | (b[5] << 8));
    switch (b[3]) {
    case 0: break;
    case 0x81: s += "E "; break;
    case 0x82: s += "A "; break;
    case 0x83: s += "M "; break;
    case 0x84: s += "DB" + std::to_string(db) + ".DBX "; break;
    case 0x85: s += "DIX "; break;
    case 0x86: s += "L "; break;
    case 0x87: s += "F "; break;
    default: s += "P "; break;
    }
    const uint32_t bitAdr = (b[0] | (b[1] << 8) | (b[2] << 16)) & 0x7FFFF;
    const uint16_t count = static_cast<uint16_t>(b[6] | (b[7] << 8));
    return s + std::to_string(bitAdr / 8) + "." + std::to_string(b[0] % 8) + AnyTypeToStr(b[8], count);
}

std::string CompWatchStr(std::size_t index, std::size_t lastIndex, std::vector<TWatchEntry>& entries,
                         std::size_t width, TCompWatchContext& context) {
    if (index >= entries.size()) return std::string(width, ' ');
    TWatchEntry& e = entries[index];
    uint8_t format;
    if (context.GlobalFormat != 0) format = context.GlobalFormat;
    else if (e.Format != 0) format = e.Format;
    else if ((index == 0 || entries[index - 1].Format == 0) && index != lastIndex && index + 1 < entries.size())
        format = entries[index + 1].Format;
    else format = context.LastFormat;
    context.LastFormat = format;
    if (e.Shown && !context.CpuHalted && !context.ShowAgain) return "";
    std::string s;
    switch (format) {
    case 1: s = std::to_string(static_cast<int16_t>(e.Value & 0xFFFF)); break;
    case 2: s = std::to_string(static_cast<int32_t>(e.Value)); break;
    case 3: s = korvex::SingleTextFromBits(e.Value); break;
    case 5: s = e.Value <= 4095 ? BinDigitsGrouped(e.Value, true) : HexDWord(e.Value); break;
    case 6: s = CharConstText(e.Value); break;
    default: s = HexDWord(e.Value); break;
    }
    if (s.size() < width) s.append(width - s.size(), ' ');
    e.Shown = true;
    return s;
}
