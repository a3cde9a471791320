#include "plc/types/OperandText.h"

#include "core/MakroExceptionBase.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OptTable.h"
#include "plc/types/S7Line.h"

using korvex::IecLetters;
using korvex::plctypes::InfoOf;

namespace {

constexpr const char* NoLetters = "#090615 S7TypesU";
constexpr const char* NoColumnForm = "#141209_1352 S7TypesU";

// The letters of a kind in the current set; nullptr for kinds without letters.
const char* Letters(TOpt o, bool iec) noexcept {
    if (o == BIEOpt) return iec ? "BR" : "BIE";
    auto* i = InfoOf(o);
    if (!i) return nullptr;
    return iec ? i->Iec : i->De;
}

}  // namespace

std::string OptToStrWidth(TOpt o, int32_t width) {
    const char* l = Letters(o, IecLetters());
    std::string s = l ? l : NoLetters;
    int32_t missing = width - static_cast<int32_t>(s.size());
    if (missing >= 1 && missing <= 7) s.append(static_cast<std::size_t>(missing), ' ');
    return s;
}

std::string OptToStr(TOpt o) {
    auto* i = InfoOf(o);
    if (!i) return NoColumnForm;
    if (i->StrOverride) return i->StrOverride;
    const bool iec = IecLetters();
    int pad = iec ? i->PadIec : i->PadDe;
    const char* l = Letters(o, iec);
    if (pad < 0 || !l) return NoColumnForm;
    std::string s = l;
    s.append(static_cast<std::size_t>(pad), ' ');
    return s;
}

namespace {

bool HasBitSuffix(TOpt o) noexcept {
    switch (o) {
    case A__Opt: case E__Opt: case M__Opt: case DX_Opt: case IXSOpt: case Y__Opt: case YX_Opt:
    case ViXOpt: case ElXOpt: case FiXOpt: case CiXOpt: case CqXOpt: case CmXOpt: case PiXOpt:
    case PqXOpt: case PmXOpt: return true;
    default: return false;
    }
}

std::string AdrsText(const TAdrs& a, std::string letters) {
    std::string s;
    if (a.DBNr != 0) s = "DB" + std::to_string(a.DBNr) + ".";
    s += letters;
    s += std::to_string(a.ByteNr);
    if (HasBitSuffix(a.Opt)) s += "." + std::to_string(a.BitNr);
    return s;
}

}  // namespace

std::string AdrsToStr(const TAdrs& a) { return AdrsText(a, OptToStr(a.Opt)); }
std::string AdrsToCompactStr(const TAdrs& a) { return AdrsText(a, OptToStrWidth(a.Opt, 1)); }

std::string RloName() { return IecLetters() ? "RLO" : "VKE"; }
std::string BrName() { return IecLetters() ? "BR" : "BIE"; }
std::string FirstCheckName() { return IecLetters() ? "First Check" : "Erstabfrage"; }

std::string CdsOptToStr(TOpt o) {
    switch (o) {
    case PiOOpt: return "IO";
    case PqOOpt: return "QO";
    case PmOOpt: return "MO";
    case PiXOpt: return "IX";
    case PiBOpt: return "IB";
    case PiWOpt: return "IW";
    case PiDOpt: return "ID";
    case PqXOpt: return "QX";
    case PqBOpt: return "QB";
    case PqWOpt: return "QW";
    case PqDOpt: return "QD";
    case PmXOpt: return "MX";
    case PmBOpt: return "MB";
    case PmWOpt: return "MW";
    case PmDOpt: return "MD";
    default: return "#141209_1353";
    }
}

std::string CdsInputPrefix(int32_t channel) {
    std::string n = std::to_string(channel);
    if (n.size() < 2) n.insert(n.begin(), '0');
    return "%I" + n + ".";
}

void OmrAreaToStr(TOmrBlock b, std::string& target) {
    switch (b) {
    case omrCIO: target = "%CIO"; break;
    case omrW: target = "%W"; break;
    case omrH: target = "%H"; break;
    case omrD: target = "%D"; break;
    case omrE_E: target = "%E_E"; break;
    case omrIOBus: target = "IOBus://rack#"; break;
    case omrECAT: target = "ECAT:/node#"; break;
    case omrMC_AX: target = "MC://_MC_AX"; break;
    case omrMC_GRP: target = "MC://_MC_GRP"; break;
    default: break;
    }
}

TOmrBlock OmrBlockFromCode(uint8_t code) {
    switch (code) {
    case 0: return omrCIO;
    case 3: return omrW;
    case 4: return omrH;
    case 5: return omrD;
    default: throw EMakroException("#150115_1315");
    }
}

std::string OmrAdrsAreaToStr(const TAdrs& a) {
    std::string s;
    OmrAreaToStr(OmrBlockFromCode(AdrsDbNrHi(a)), s);
    return s;
}

std::string BereichLetter(TBereich b) {
    const bool iec = IecLetters();
    switch (b) {
    case brE: return iec ? "I" : "E";
    case brA: return iec ? "Q" : "A";
    case brM: return "M";
    case brD: return "D";
    default: return "";
    }
}

TBereich StrToBereich(std::string_view text) noexcept {
    if (text.empty()) return brKein;
    switch (text.front()) {
    case 'A': case 'a': case 'Q': case 'q': return brA;
    case 'E': case 'e': case 'I': case 'i': return brE;
    case 'M': case 'm': return brM;
    case 'D': case 'd': return brD;
    default: return brKein;
    }
}

namespace {

// Per memory area: its short name (nullptr: the target stays) and the letters of its bit
// operands in German and international letters.
struct MemBereichText {
    const char* Name;
    const char* BitDe;
    const char* BitIec;
};
constexpr MemBereichText MemBereichTexts[TMemBereichCount] = {
    {"Allg.", "X", "X"},     {"Eing", "E", "I"},      {"Ausg", "A", "Q"},       {"Merk", "M", "M"},
    {"Daten", "DBX", "DBX"}, {"Inst", "DIX", "DIX"},  {"Local", "L", "L"},      {"Temp", "Tmp", "Tmp"},
    {"Func", "Func", "Func"}, {"Vater", "V", "V"},    {"Friend", "F", "F"},     {"Elem", "Elem", "Elem"},
    {nullptr, "CPX", "CPX"}, {"AT_%I", "%IX", "%IX"}, {"AT_%Q", "%QX", "%QX"},  {"AT_%M", "%MX", "%MX"},
    {"AT_%I", "%IX", "%IX"}, {"AT_%Q", "%QX", "%QX"}, {"AT_%M", "%MX", "%MX"},  {nullptr, "", ""},
    {nullptr, "", ""},       {nullptr, "", ""},
};

}  // namespace

void MemBereichToStr(TMemBereich m, std::string& target) {
    if (m < TMemBereichCount && MemBereichTexts[m].Name) target = MemBereichTexts[m].Name;
}

std::string MemBereichBitPrefix(TMemBereich m) {
    if (m >= TMemBereichCount) return "";
    return IecLetters() ? MemBereichTexts[m].BitIec : MemBereichTexts[m].BitDe;
}

void SizeName(TIntfType t, std::string& target) {
    switch (t) {
    case itBit: target = "Bit"; break;
    case itByte: target = "1 byte"; break;
    case itWord: target = "2 bytes"; break;
    case itDWord: target = "4 bytes"; break;
    case itNone: target.clear(); break;
    case itANY: target = "ANY"; break;
    case itOkto: target = "8 bytes"; break;
    default: break;
    }
}

int32_t OptSortRank(TOpt o, uint32_t dbNr) {
    const bool iec = IecLetters();
    // Bit, byte, word, double word, 64 bits from `base`.
    auto col = [](int32_t base, int i) { return base + i; };
    switch (o) {
    case CPXOpt: return 1;
    case CPBOpt: return 8;
    case CPWOpt: return 16;
    case CPDOpt: return 32;
    case DB_Opt: return 41;
    case DX_Opt: return dbNr ? 46 : 42;
    case DY_Opt: return dbNr ? 47 : 43;
    case DW_Opt: return dbNr ? 48 : 44;
    case DD_Opt: return dbNr ? 49 : 45;
    case DO_Opt: return dbNr ? 50 : 46;
    case FB_Opt: case FBSOpt: case IFBOpt: return 61;
    case FC_Opt: case FCSOpt: return 62;
    case OB_Opt: case OBSOpt: return 151;
    case PX_Opt: return 161;
    case PABOpt: return 162;
    case PAWOpt: return 163;
    case PADOpt: return 164;
    case PAOOpt: return 165;
    case PEBOpt: return 166;
    case PEWOpt: return 167;
    case PEDOpt: return 168;
    case PEOOpt: return 169;
    case SDBOpt: return 191;
    case SFBOpt: case ISFOpt: return 192;
    case SFCOpt: return 193;
    case T__Opt: return 211;
    case UDTOpt: case IUDOpt: case FUDOpt: case LUDOpt: case DUDOpt: return 221;
    case Z__Opt: return iec ? 21 : 231;
    // Outputs: German letters sort them before inputs, international ones after.
    case A__Opt: return col(iec ? 171 : 11, 0);
    case AB_Opt: return col(iec ? 171 : 11, 1);
    case AW_Opt: return col(iec ? 171 : 11, 2);
    case AD_Opt: return col(iec ? 171 : 11, 3);
    case AO_Opt: return col(iec ? 171 : 11, 4);
    case E__Opt: return col(iec ? 71 : 51, 0);
    case EB_Opt: return col(iec ? 71 : 51, 1);
    case EW_Opt: return col(iec ? 71 : 51, 2);
    case ED_Opt: return col(iec ? 71 : 51, 3);
    case EO_Opt: return col(iec ? 71 : 51, 4);
    case CiXOpt: case PiXOpt: return 71;
    case CiBOpt: case PiBOpt: return 72;
    case CiWOpt: case PiWOpt: return 73;
    case CiDOpt: case PiDOpt: return 74;
    case PiOOpt: return 75;
    case CqXOpt: case PqXOpt: return 171;
    case CqBOpt: case PqBOpt: return 172;
    case CqWOpt: case PqWOpt: return 173;
    case CqDOpt: case PqDOpt: return 174;
    case PqOOpt: return 175;
    case M__Opt: case CmXOpt: case PmXOpt: return 131;
    case MB_Opt: case CmBOpt: case PmBOpt: return 132;
    case MW_Opt: case CmWOpt: case PmWOpt: return 133;
    case MD_Opt: case CmDOpt: case PmDOpt: return 134;
    case MO_Opt: case PmOOpt: return 135;
    default: return 255;
    }
}

std::string AdrsWordNrToStr(const TAdrs& a) { return std::to_string(a.ByteNr / 2); }
std::string AdrsWordBitNrToStr(const TAdrs& a) { return std::to_string((a.ByteNr % 2) * 8 + a.BitNr); }
std::string AdrsWordBitToStr(const TAdrs& a) { return AdrsWordNrToStr(a) + "." + AdrsWordBitNrToStr(a); }

std::string LineByteNrToStr(const TS7Line& l) { return std::to_string(l.By()); }
std::string LineBitNrToStr(const TS7Line& l) { return std::to_string(l.Bi()); }
std::string LineBitAdrToStr(const TS7Line& l) { return std::to_string(l.By()) + "." + std::to_string(l.Bi()); }
std::string LineAdrByteBitToStr(const TS7Line& l) { return LineBitAdrToStr(l); }

std::string LineAdrWordBitToStr(const TS7Line& l) {
    return std::to_string(l.By() / 2) + "." + std::to_string((l.By() % 2) * 8 + l.Bi());
}

std::string LineAdrNumberToStr(const TS7Line& l) { return std::to_string(l.By()); }

std::string LineAdrHalfToStr(const TS7Line& l) {
    return std::to_string(l.By() / 2) + (l.By() % 2 ? ".50" : ".00");
}

std::string LineAdrQuarterToStr(const TS7Line& l) {
    static const char* const frac[4] = {".00", ".25", ".50", ".75"};
    return std::to_string(l.By() / 4) + frac[l.By() % 4];
}

std::string LineAdrEighthToStr(const TS7Line& l) {
    int rest = l.By() % 8;
    return std::to_string(l.By() / 8) + "." + (rest == 0 ? std::string("00") : std::to_string(rest * 125));
}
