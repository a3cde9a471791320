#include "plc/compiler/S7CompileDump.h"

#include "plc/blocks/BlockNeighbours.h"

#include <atomic>

namespace {

std::atomic<uint8_t> gAccuDar{accLastA};

TAccuDarCode ByStatement(TCom c) {
    switch (c) {
    case pI_tok: case mI_tok: case xI_tok: case dI_tok: case gI_tok: case ggItok: case kI_tok: case kgItok:
    case glItok: case ugItok: case BTI__tok:
        return accIntA;
    case pD_tok: case mD_tok: case xD_tok: case dD_tok: case gD_tok: case ggDtok: case kD_tok: case kgDtok:
    case glDtok: case ugDtok: case p__tok: case BTD__tok: case RND__tok:
        return accLongA;
    case pR_tok: case mR_tok: case xR_tok: case dR_tok: case gR_tok: case ggRtok: case kR_tok: case kgRtok:
    case glRtok: case ugRtok: case ABS_tok: case NEGRtok: case SQR_tok: case SQRTtok: case LN__tok: case EXP_tok:
    case SIN_tok: case ASINtok: case COS_tok: case ACOStok: case TAN_tok: case ATANtok: case DTR__tok: case iTR__tok:
        return accReA;
    case pLR_tok: case mLR_tok: case xLR_tok: case dLR_tok: case gLR_tok: case ggLRtok: case kLR_tok: case kgLRtok:
    case glLRtok: case ugLRtok: case iTLR_tok: case DTLR_tok: case LSQR_tok: case LSQRTtok: case LLN__tok:
    case LEXP_tok: case LSIN_tok: case LASINtok: case LCOS_tok: case LACOStok: case LTAN_tok: case LATANtok:
    case LABStok: case NEGLRtok:
        return accLrA;
    case ITB__tok: case DTB__tok: case lc_tok: case LAR1tok: case LAR2tok: case TAR1tok: case TAR2tok:
        return accHexA;
    default:
        return accLastA;
    }
}

TAccuDarCode ByDeclaredType(TParaTypI t) {
    switch (t) {
    case ByteTyp: case WordTyp: case DWordTyp: case S5TimeTyp: return accHexA;
    case CharTyp: return accChrA;
    case IntTyp: return accIntA;
    case DIntTyp: case S7TimeTyp: return accLongA;
    case RealTyp: return accReA;
    case LREALtyp: return accLrA;
    case OktoTyp: case LWORDtyp: return accOktA;
    default: return accLastA;
    }
}

// Width class of a local, parameter or instance operand: 1, 2, 4 or 8 bytes; 0 for others.
int WidthOf(TOpt o, bool& temp, bool& instance) {
    temp = false;
    instance = false;
    switch (o) {
    case LY_Opt: temp = true; return 1;
    case LW_Opt: temp = true; return 2;
    case LD_Opt: temp = true; return 4;
    case LOkOpt: temp = true; return 8;
    case FY_Opt: return 1;
    case FW_Opt: return 2;
    case FD_Opt: return 4;
    case FO_Opt: return 8;
    case IBSOpt: instance = true; return 1;
    case IWSOpt: instance = true; return 2;
    case IDSOpt: instance = true; return 4;
    case IOSOpt: instance = true; return 8;
    default: return 0;
    }
}

TAccuDarCode ByOperand(const TS7Line& line, TS7DeklaB* dekla) {
    bool temp = false, instance = false;
    if (const int w = WidthOf(line.O, temp, instance)) {
        static const TParaTypI kSizes[] = {NullTyp, ByteTyp, WordTyp, NullTyp, DWordTyp, NullTyp, NullTyp, NullTyp,
                                           LWORDtyp};
        if (dekla)
            if (TS7DL* dl = korvex::ByteBitTypToLine(*dekla, line.By(), 0, kSizes[w], temp, nullptr))
                if (TAccuDarCode d = ByDeclaredType(dl->Code()); d != accLastA) return d;
        if (instance) return w == 1 ? accHexA : w == 2 ? accIntA : w == 4 ? accLongA : accOktA;
        return accLastA;
    }
    switch (line.O) {
    case EB_Opt: case EW_Opt: case ED_Opt: case EO_Opt: case AB_Opt: case AW_Opt: case AD_Opt: case AO_Opt:
    case MB_Opt: case MW_Opt: case MD_Opt: case MO_Opt: {
        // Process-image and flag operands show as the symbol table types them.
        TParaTyp t;
        korvex::ISymbolLookup* symbols = korvex::SymbolLookup();
        if (symbols && symbols->GiveTyp(TAdrs{0, line.By(), 0, line.O, 0}, t)) return ByDeclaredType(t.ParaTypI);
        return accLastA;
    }
    case DY_Opt: return accHexA;
    case DW_Opt: return accIntA;
    case DD_Opt: return accLongA;
    case DO_Opt: return accOktA;
    case In_Opt: return accIntA;
    case Re_Opt: return accReA;
    case Wo_Opt: case DWoOpt: case ByKOpt: case PoiOpt: return accHexA;
    case TODOpt: return accLongA;
    case CH_Opt: return accChrA;
    case T__Opt: case Z__Opt: return accIntA;
    default: break;
    }
    for (TOpt first : {CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt, PmXOpt}) {
        if (line.O == first + 1 || line.O == first + 3) return accHexA;  // byte, double word
        if (line.O == first + 2) return accIntA;                          // word
    }
    if (line.O == PiOOpt || line.O == PqOOpt || line.O == PmOOpt) return accLrA;
    return accLastA;
}

TAccuDarCode ByCellForm(const TS7Line& line, TPtrTyp ptr) {
    switch (ptr) {
    case ZeiPtr: return line.C == lc_tok ? accHexA : accIntA;
    case K25Ptr: case KoWPtr: case KoDPtr: case BCDPtr: return accHexA;
    case Ku1Ptr: case Ku8Ptr: case Ku6Ptr: case Ku2Ptr: return accDuaA;
    case KoIPtr: case KoLPtr: return accIntA;
    case KoRPtr: return accReA;
    case KLRPtr: return accLrA;
    case ChrPtr: return accChrA;
    default: return line.O == IBSOpt ? accHexA : accLastA;
    }
}

}  // namespace

void korvex::cpu::SetDumpAccuDar(uint8_t accuDar) noexcept { gAccuDar = accuDar; }

TAccuDarCode korvex::cpu::DumpAccuDar(const TS7Line& line, TPtrTyp ptr, TS7DeklaB* dekla) {
    TAccuDarCode d = ByStatement(line.C);
    if (line.C == l__tok || line.C == t__tok || line.C == CL_Tok || line.C == CT_Tok) d = ByOperand(line, dekla);
    if (const uint8_t setting = gAccuDar.load(); setting != accLastA && setting <= accOktA)
        d = static_cast<TAccuDarCode>(setting);
    if (d == accLastA) d = ByCellForm(line, ptr);
    return d;
}

const char* korvex::cpu::DumpWatch3Name(TAccuDarCode acd) noexcept {
    switch (acd) {
    case accIntA: return "DumpWatch3Int";
    case accLongA: return "DumpWatch3Long";
    case accReA: return "DumpWatch3Real";
    case accHexA: return "DumpWatch3Hex";
    case accDuaA: return "DumpWatch3Dual";
    case accChrA: return "DumpWatch3Chr";
    default: return "DumpWatch3";
    }
}
