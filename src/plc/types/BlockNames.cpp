/*
 * Translates between a block's kind and number, its display or file name, and a packed 16-bit
 * word. BauTypNrCoded packs through the BlockCodes table, and BauCodeToStr and BauCodeToOpt unpack
 * through the same table, so the position of a row is part of its meaning. CodePosToStr builds on
 * BauCodeToStr. No function keeps state between calls. Input that cannot be placed yields a
 * substitute value: the file name reader does this silently, the others show a box.
 */
#include "plc/types/BlockNames.h"

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "plc/types/OperandText.h"
#include "plc/types/OptTable.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/S7Line.h"

namespace {

struct BlockCode {
    TOpt Kind;
    // Null in the row for code 0. BauCodeToStr has to return before it reaches that row, since
    // joining a null pointer to a string is undefined.
    const char* Letters;
};
// Index = block code.
constexpr BlockCode BlockCodes[12] = {
    {O__Opt, nullptr}, {OB_Opt, "OB"},  {FB_Opt, "FB"},  {FC_Opt, "FC"},  {DB_Opt, "DB"},   {SFBOpt, "SFB"},
    {SFCOpt, "SFC"},   {SDBOpt, "SDB"}, {FBSOpt, "FB"},  {FCSOpt, "FC"},  {OBSOpt, "OB"},   {SIBOpt, "SIB"},
};

}  // namespace

std::string BauTypNrToStr(TOpt kind, int32_t nr) {
    const char* p = nullptr;
    switch (kind) {
    // The number is dropped as well, so the caller gets an empty text and not a bare number.
    case O__Opt: return "";
    case DB_Opt: p = "DB"; break;
    // Several kinds share the same letters, so the text cannot be turned back into the exact kind.
    case FB_Opt: case FBSOpt: case IFBOpt: p = "FB"; break;
    case SFBOpt: case ISFOpt: p = "SFB"; break;
    case FC_Opt: case FCSOpt: p = "FC"; break;
    case SFCOpt: p = "SFC"; break;
    case OB_Opt: case OBSOpt: p = "OB"; break;
    case VATOpt: p = "VAT"; break;
    case UDTOpt: p = "UDT"; break;
    case SIBOpt: p = "SIB"; break;
    default:
        korvex::PlcErrorBox("#140129_1236\r\nUnbekannter Bausteintyp : " + OptToStr(kind), 0, true);
        p = "XB";
        break;
    }
    return p + std::to_string(nr);
}

std::string BauFileNameStr(TOpt kind, int32_t nr) {
    switch (kind) {
    case DB_Opt: case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case UDTOpt:
    case OBSOpt: case FBSOpt: case FCSOpt: return BauOptToStr(kind) + std::to_string(nr) + ".S7";
    default:
        korvex::PlcErrorBox("#140129_1242\r\nUnbekannter Bausteintyp: " + OptToStr(kind));
        return "##" + std::to_string(nr) + ".S7";
    }
}

void FileNameToBauTypNr(std::string_view fileName, TOpt& kind, int16_t& nr) {
    std::size_t slash = fileName.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    // This extension and the next settle the kind alone and the name is not parsed: UDT5.UDT gives
    // -1, while UDT5.S7 gives 5.
    if (korvex::SameTextAscii(ext, ".CGV")) {
        kind = CgvOpt;
        nr = -1;
        return;
    }
    if (korvex::SameTextAscii(ext, ".UDT")) {
        kind = UDTOpt;
        nr = -1;
        return;
    }
    // The early returns below leave this "no block" result standing; kind and nr are replaced
    // together at the very end.
    kind = XB_Opt;
    nr = 0;
    std::size_t i = 0;
    while (i < name.size() && name[i] == ' ') ++i;
    std::string letters;
    while (i < name.size() && korvex::IsLetter(name[i])) letters += korvex::UpperAscii(name[i++]);
    struct Named {
        const char* Letters;
        TOpt Kind;
    };
    static constexpr Named named[] = {{"DB", DB_Opt}, {"FB", FB_Opt},   {"FC", FC_Opt},  {"OB", OB_Opt},
                                      {"SFB", SFBOpt}, {"SFC", SFCOpt}, {"UDT", UDTOpt}};
    TOpt found = XB_Opt;
    // The whole run of letters is compared, so SFB12 is not taken for an FB.
    for (const Named& n : named)
        if (letters == n.Letters) found = n.Kind;
    if (found == XB_Opt) return;
    int32_t value = 0;
    int digits = 0;
    while (i < name.size() && korvex::IsDigit(name[i])) {
        if (digits < 5) value = value * 10 + (name[i] - '0');
        ++digits;
        ++i;
    }
    // Five digits are read; what follows the fifth does not count.
    if (digits == 0) return;
    // Up to five digits must be followed by a dot or the end of the name: FB12.S7 is block 12,
    // FB12_old.S7 is none.
    if (digits <= 5 && i < name.size() && name[i] != '.') return;
    if (value > 32767) return;  // beyond the number's range: no block of ours
    kind = found;
    nr = static_cast<int16_t>(value);
}

uint16_t BauTypNrCoded(TOpt kind, int32_t nr) {
    // Code 0 is left out because it doubles as the failure result. FB 10 is found at code 2 and
    // gives (2 << 12) | 10 = 8202.
    for (uint16_t code = 1; code < 12; ++code) {
        if (BlockCodes[code].Kind != kind) continue;
        // The number field has twelve bits; a larger number would name another block.
        if (nr < 0 || nr >= 4096) {
            korvex::PlcErrorBox("Bausteinnummer nicht in 0..4095: " + std::to_string(nr));
            return 0;
        }
        return static_cast<uint16_t>(nr | (code << 12));
    }
    korvex::PlcErrorBox("#110615_1002\r\nUnbekannter Bausteintyp");
    return 0;
}

std::string BauCodeToStr(uint16_t code, std::string_view separator) {
    unsigned c = code >> 12;
    if (c == 0) return "CPU (system)";
    if (c >= 12) {
        korvex::PlcErrorBox("#140129_1347\r\nUnbekannter Code");
        return std::to_string(BauCodeNr(code));
    }
    return BlockCodes[c].Letters + std::string(separator) + std::to_string(BauCodeNr(code));
}

TOpt BauCodeToOpt(uint16_t code) {
    unsigned c = code >> 12;
    // Code 0 counts as unknown here, although BauCodeToStr has a text for it.
    if (c >= 1 && c < 12) return BlockCodes[c].Kind;
    ErrorBox("#150104_0508 Unbekannter Code");
    return XB_Opt;
}

// The low word is the coded block, the high word the number behind NW: 0x00031001 splits into
// 0x1001, which is OB 1, and 3.
std::string CodePosToStr(uint32_t codePos) {
    return BauCodeToStr(static_cast<uint16_t>(codePos & 0xFFFF), " ") + " NW " + std::to_string(codePos >> 16);
}
