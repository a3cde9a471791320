#include "plc/types/OperandAdrsText.h"

#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandText.h"
#include "plc/types/ValueText.h"

namespace {

std::string BitText(const TAdrs& a) { return std::to_string(a.ByteNr) + "." + std::to_string(a.BitNr); }
std::string ByteText(const TAdrs& a) { return std::to_string(a.ByteNr); }

// The value of 32-bit constants: BitNr is the high word, ByteNr the low one.
uint32_t Value32(const TAdrs& a) { return (static_cast<uint32_t>(a.BitNr) << 16) | a.ByteNr; }

std::string DbPrefix(const TAdrs& a) { return a.DBNr != 0 ? "DB " + std::to_string(a.DBNr) + "." : std::string(); }

std::string CpuArea(const TAdrs& a, bool iec) {
    if (a.DBNr == 65534) return iec ? "Q" : "A";
    if (a.DBNr == 65535) return iec ? "I" : "E";
    return std::to_string(a.DBNr);
}

// ".IX" etc. of a CoDeSys kind and its address form by width.
bool CdsText(const TAdrs& a, std::string& out) {
    struct Cds {
        TOpt Kind;
        const char* Letters;
        int Width;  // 0 bit (CoDeSys 2), 1 bit (CoDeSys 3), 8, 16, 32, 64
    };
    static constexpr Cds kinds[] = {
        {CiXOpt, ".IX", 0}, {CiBOpt, ".IB", 8}, {CiWOpt, ".IW", 16}, {CiDOpt, ".ID", 32},
        {CqXOpt, ".QX", 0}, {CqBOpt, ".QB", 8}, {CqWOpt, ".QW", 16}, {CqDOpt, ".QD", 32},
        {CmXOpt, ".MX", 0}, {CmBOpt, ".MB", 8}, {CmWOpt, ".MW", 16}, {CmDOpt, ".MD", 32},
        {PiXOpt, ".IX", 1}, {PiBOpt, ".IB", 8}, {PiWOpt, ".IW", 16}, {PiDOpt, ".ID", 32}, {PiOOpt, ".IO", 64},
        {PqXOpt, ".QX", 1}, {PqBOpt, ".QB", 8}, {PqWOpt, ".QW", 16}, {PqDOpt, ".QD", 32}, {PqOOpt, ".QO", 64},
        {PmXOpt, ".MX", 1}, {PmBOpt, ".MB", 8}, {PmWOpt, ".MW", 16}, {PmDOpt, ".MD", 32}, {PmOOpt, ".MO", 64},
    };
    for (const Cds& k : kinds) {
        if (k.Kind != a.Opt) continue;
        std::string n = std::to_string(a.DBNr);
        if (n.size() < 2) n.insert(n.begin(), '0');
        const uint32_t b = a.ByteNr;
        std::string adr;
        switch (k.Width) {
        case 0: adr = std::to_string(b / 2) + "." + std::to_string(a.BitNr + 8 * (b % 2)); break;
        case 1: adr = BitText(a); break;
        case 8: adr = std::to_string(b); break;
        case 16: adr = std::to_string(b / 2) + (b % 2 ? ".50" : ".00"); break;
        case 32: adr = std::to_string(b / 4) + "." + (b % 4 ? std::to_string((b % 4) * 25) : "00"); break;
        default: adr = std::to_string(b / 8) + "." + (b % 8 ? std::to_string((b % 8) * 125) : "00"); break;
        }
        out = "%I" + n + k.Letters + adr;
        return true;
    }
    return false;
}

std::string AdrsToOperandText(const TAdrs& a);

}  // namespace

void AdrsToOperandStr(const TAdrs& a, std::string& text) {
    if (a.Opt == LblOpt) return;
    text = AdrsToOperandText(a);
}

std::string AdrsToOperandStr(const TAdrs& a) {
    std::string s;
    AdrsToOperandStr(a, s);
    return s;
}

namespace {

std::string AdrsToOperandText(const TAdrs& a) {
    const bool iec = korvex::IecLetters();
    auto de = [iec](const char* g, const char* i) { return std::string(iec ? i : g); };
    switch (a.Opt) {
    case O__Opt: return "";
    case E__Opt: return de("E ", "I ") + BitText(a);
    case A__Opt: return de("A ", "Q ") + BitText(a);
    case M__Opt: return "M " + BitText(a);
    case EB_Opt: return de("EB  ", "IB  ") + ByteText(a);
    case EW_Opt: return de("EW  ", "IW  ") + ByteText(a);
    case ED_Opt: return de("ED  ", "ID  ") + ByteText(a);
    case EO_Opt: return de("EO  ", "IO  ") + ByteText(a);
    case AB_Opt: return de("AB  ", "QB  ") + ByteText(a);
    case AW_Opt: return de("AW  ", "QW  ") + ByteText(a);
    case AD_Opt: return de("AD  ", "QD  ") + ByteText(a);
    case AO_Opt: return de("AO  ", "QO  ") + ByteText(a);
    case MB_Opt: return "MB  " + ByteText(a);
    case MW_Opt: return "MW  " + ByteText(a);
    case MD_Opt: return "MD  " + ByteText(a);
    case MO_Opt: return "MO  " + ByteText(a);
    case PEBOpt: return de("PEB ", "PIB ") + ByteText(a);
    case PEWOpt: return de("PEW ", "PIW ") + ByteText(a);
    case PEDOpt: return de("PED ", "PID ") + ByteText(a);
    case PEOOpt: return de("PEO ", "PIO ") + ByteText(a);
    case PABOpt: return de("PAB ", "PQB ") + ByteText(a);
    case PAWOpt: return de("PAW ", "PQW ") + ByteText(a);
    case PADOpt: return de("PAD ", "PQD ") + ByteText(a);
    case PAOOpt: return de("PAO ", "PQO ") + ByteText(a);
    case LX_Opt: case LDTOpt: return "L " + BitText(a);
    case LY_Opt: return "LB  " + ByteText(a);
    case LW_Opt: return "LW  " + ByteText(a);
    case LD_Opt: return "LD  " + ByteText(a);
    case LOkOpt: return "LO  " + ByteText(a);
    case DX_Opt: return DbPrefix(a) + "DBX " + BitText(a);
    case DY_Opt: case DW_Opt: case DD_Opt: case DO_Opt: return DbPrefix(a) + OptToStr(a.Opt) + ByteText(a);
    case IXSOpt: return "DIX " + BitText(a);
    case IBSOpt: return "DIB " + ByteText(a);
    case IWSOpt: return "DIW " + ByteText(a);
    case IDSOpt: return "DID " + ByteText(a);
    case IOSOpt: return "DIO " + ByteText(a);
    case FX_Opt: return "FX " + BitText(a);
    case FY_Opt: return "FY " + ByteText(a);
    case FW_Opt: return "FW " + ByteText(a);
    case FD_Opt: return "FD " + ByteText(a);
    case ViXOpt: return "VIX " + BitText(a);
    case ElXOpt: return "ELX " + BitText(a);
    case FiXOpt: return "FIX " + BitText(a);
    case ViBOpt: return "VIB " + ByteText(a);
    case ViWOpt: return "VIW " + ByteText(a);
    case ViDOpt: return "VID " + ByteText(a);
    case ViOOpt: return "VIO " + ByteText(a);
    case ElBOpt: return "ELB " + ByteText(a);
    case ElWOpt: return "ELW " + ByteText(a);
    case ElDOpt: return "ELD " + ByteText(a);
    case ElOOpt: return "ELO " + ByteText(a);
    case FiBOpt: return "FIB " + ByteText(a);
    case FiWOpt: return "FIW " + ByteText(a);
    case FiDOpt: return "FID " + ByteText(a);
    case FiOOpt: return "FIO " + ByteText(a);
    case DB_Opt: return "DB " + std::to_string(a.DBNr);
    case SDBOpt: return "SDB " + std::to_string(a.DBNr);
    case FB_Opt: case FBSOpt: case IFBOpt: return "FB " + ByteText(a);
    case SFBOpt: case ISFOpt: return "SFB " + ByteText(a);
    case FC_Opt: case FCSOpt: return "FC " + ByteText(a);
    case SFCOpt: return "SFC " + ByteText(a);
    case OB_Opt: case OBSOpt: return "OB " + ByteText(a);
    case VATOpt: return "VAT " + ByteText(a);
    case UDTOpt: return "UDT " + ByteText(a);
    case T__Opt: return "T " + ByteText(a);
    case Z__Opt: return de("Z ", "C ") + ByteText(a);
    case DStOpt: return "STRUCT DB " + ByteText(a);
    case IStOpt: return "STRUCT IDB " + ByteText(a);
    case FStOpt: return "STRUCT FCI " + ByteText(a);
    case LStOpt: return "STRUCT LD " + ByteText(a);
    case CPXOpt: return "CPX " + CpuArea(a, iec) + "." + BitText(a);
    case CPBOpt: return "CPB " + CpuArea(a, iec) + "." + ByteText(a);
    case CPWOpt: return "CPW " + CpuArea(a, iec) + "." + ByteText(a);
    case CPDOpt: return "CPD " + CpuArea(a, iec) + "." + ByteText(a);
    case CPOOpt: return "CPO " + CpuArea(a, iec) + "." + ByteText(a);
    case By_Opt: return "B#16#" + HexByte(static_cast<uint8_t>(a.ByteNr));
    case Wo_Opt: return "W#16#" + HexWord(a.ByteNr);
    case DWoOpt: return "DW#16#" + HexDWord(Value32(a));
    case ByKOpt: return "B#(" + std::to_string(a.ByteNr / 256) + "," + std::to_string(a.ByteNr % 256) + ")";
    case ByDOpt: {
        uint32_t v = Value32(a);
        return "B#(" + std::to_string(v >> 24) + "," + std::to_string((v >> 16) & 0xFF) + "," +
               std::to_string((v >> 8) & 0xFF) + "," + std::to_string(v & 0xFF) + ")";
    }
    case Du_Opt: return "2#" + BinDigitsGrouped(Value32(a), true);
    case C__Opt: return "C#" + BcdDigits(a.ByteNr);
    case CH_Opt: return CharLiteralText(Value32(a));
    case KonOpt: case In_Opt: return std::to_string(static_cast<int16_t>(a.ByteNr));
    case Lo_Opt: return "L#" + std::to_string(static_cast<int32_t>(Value32(a)));
    case Re_Opt: return korvex::SingleTextFromBits(Value32(a));
    case S5TOpt: return "S5T#" + S5TimeText(a.ByteNr);
    case S7TOpt: return "T#" + TimeMsText(static_cast<int32_t>(Value32(a)));
    case TODOpt: return "TOD#" + TimeOfDayText(Value32(a));
    case DatOpt: return "D#" + DateToStr(static_cast<int32_t>(Value32(a)));
    case TRUOpt: return "#TRUE";
    case FALOpt: return "#FALSE";
    case LReOpt: case OktOpt: throw EMakroException("#140616_1723\r\nNot implemented yet");
    case OmXOpt: throw EMakroException("#150116_0708 ");
    default: break;
    }
    std::string cds;
    if (CdsText(a, cds)) return cds;
    return "ERROR #090531_1";
}

}  // namespace
