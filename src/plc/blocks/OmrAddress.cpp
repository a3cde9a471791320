/*
 * Turns the address text of an imported variable into an operand address and works out addresses
 * for members of structured variables. StrToOmrAdrs splits the text at its first dot, reads the
 * list index before it and the area with its number behind it. OmrFullAdr uses that for a line
 * with address text of its own; for other lines it climbs to the owning line and adds the member's
 * offset. Area and list index share DBNr, and word numbers become byte numbers.
 */
#include "plc/blocks/OmrAddress.h"

#include <string>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/S7DL.h"
#include "plc/types/ParaTyp.h"

int32_t CdsListIndex(std::string_view head) {
    std::size_t i = 0;
    if (!head.empty() && head[0] == '%') i = 1;
    if (head.size() != i + 3 || (head[i] != 'I' && head[i] != 'i')) return -1;
    if (!korvex::IsDigit(head[i + 1]) || !korvex::IsDigit(head[i + 2])) return -1;
    return (head[i + 1] - '0') * 10 + (head[i + 2] - '0');
}

namespace {

int32_t DecimalOf(std::string_view s) {
    // Nine digits at most keep the result below 2^31, so the sum cannot overflow. Empty text is
    // refused too, and so is a sign.
    if (s.empty() || s.size() > 9) throw EMakroException("'" + std::string(s) + "' is not a valid integer value");
    int32_t v = 0;
    for (char c : s) {
        if (!korvex::IsDigit(c)) throw EMakroException("'" + std::string(s) + "' is not a valid integer value");
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

void StrToOmrAdrs(std::string_view text, bool bit, TAdrs& adrs) {
    adrs = TAdrs{};
    const std::size_t dot = text.find('.');
    const std::string_view head = dot == std::string_view::npos ? text : text.substr(0, dot);
    std::string_view rest = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (!rest.empty() && rest[0] == '%') rest.remove_prefix(1);
    // Text without a dot, or with nothing behind it, is no error: `adrs` stays at its defaults.
    if (rest.empty()) return;
    const int32_t channel = CdsListIndex(head);
    uint8_t area = 0;
    std::size_t numStart = 1;
    switch (rest[0]) {
    case 'C': area = 0; numStart = 3; break;
    case 'D': area = 5; break;
    case 'H': area = 4; break;
    case 'W': area = 3; break;
    default: throw EMakroException("#150116_0549 Not implemented yet");
    }
    const std::string_view num = rest.size() > numStart ? rest.substr(numStart) : std::string_view();
    // The area goes into the high byte and the list index into the low one: area W in list 5 gives
    // 0x0305.
    adrs.DBNr = static_cast<uint16_t>((area << 8) | (static_cast<uint8_t>(channel) & 0xFF));
    if (!bit) {
        adrs.ByteNr = static_cast<uint16_t>(DecimalOf(num) * 2);
        adrs.Opt = OmWOpt;
        return;
    }
    // The controller's own table writes the bit after a dot (%W3.15, %CIO10.0); the word
    // and bit run together (31015) is read as well.
    std::string_view wordText, bitText;
    if (const std::size_t bitDot = num.find('.'); bitDot != std::string_view::npos) {
        wordText = num.substr(0, bitDot);
        bitText = num.substr(bitDot + 1);
        if (bitText.size() > 2) throw EMakroException("'" + std::string(num) + "' is not a valid bit address");
    } else {
        if (num.size() < 3) throw EMakroException("'" + std::string(num) + "' is not a valid integer value");
        wordText = num.substr(0, num.size() - 2);
        // In the run-together form the last two digits are always the bit: 31015 is word 310, bit
        // 15. Hence the minimum of three digits.
        bitText = num.substr(num.size() - 2);
    }
    const int32_t b = DecimalOf(bitText);
    const int32_t w = DecimalOf(wordText);
    if (b > 15) throw EMakroException("'" + std::string(num) + "' is not a valid bit address");
    // The highest word allowed gives byte 2 * 32767 + 1 = 65535, which still fits ByteNr.
    if (w > 0x7FFF) throw EMakroException("'" + std::string(num) + "' is not a valid bit address");
    adrs.BitNr = static_cast<uint16_t>(b % 8);
    // The high byte of a word has the lower address, so bits 8 to 15 lie in the even byte. W3.15
    // gives byte 6, bit 7; W3.0 gives byte 7, bit 0.
    adrs.ByteNr = static_cast<uint16_t>(2 * w + 1 - b / 8);
    adrs.Opt = OmXOpt;
}

TAdrs OmrFullAdr(const TS7DL& line) {
    if (!line.FCdsOmrAtStr.empty()) {
        TAdrs a;
        StrToOmrAdrs(line.FCdsOmrAtStr, line.Code() == BoolTyp, a);
        return a;
    }
    const TS7DL* owner = line.FOwnerDeklaB ? line.FOwnerDeklaB->FOwnerDL : nullptr;
    if (!owner) throw EOmrFullAdr("#110310_1321\r\nInternal error. No solution found yet.");
    const TAdrs o = OmrFullAdr(*owner);
    // The range test relies on the order of the operand kinds from OmXOpt to OmDOpt; OmOOpt is
    // tested apart.
    if (!((o.Opt >= OmXOpt && o.Opt <= OmDOpt) || o.Opt == OmOOpt))
        throw EOmrFullAdr("#150115_1239 Nur %I oder %Q sind bislang für Typen erlaubt.");
    TAdrs a = o;
    // List and area come from the owner, and only the byte offset is added: a member at byte 4 of
    // an owner at byte 20 gets byte 24. Its own type then sets the access width, and only a BOOL
    // keeps a bit number.
    a.ByteNr = static_cast<uint16_t>(o.ByteNr + line.ByteNr);
    a.BitNr = 0;
    switch (line.Code()) {
    case BoolTyp: a.Opt = OmXOpt; a.BitNr = line.BitNr; break;
    case ByteTyp: case SINTtyp: a.Opt = OmBOpt; break;
    case IntTyp: case WordTyp: a.Opt = OmWOpt; break;
    case DWordTyp: case DIntTyp: case RealTyp: a.Opt = OmDOpt; break;
    case LREALtyp: case OktoTyp: a.Opt = OmOOpt; break;
    case UdtTyp: throw EOmrFullAdr("#150115_1240 Nicht fertig");
    default:
        throw EOmrFullAdr("#150115_1235 Nur BOOL, BYTE, WORD, INT, DWORD, REAL sind bislang erlaubt\r\nGefunden: " +
                          ParaTypIName(line.Code()));
    }
    return a;
}
