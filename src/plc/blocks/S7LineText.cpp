#include "plc/blocks/S7LineText.h"

#include "core/AsciiText.h"
#include "core/NumText.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/types/DataTypes.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandText.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/ValueText.h"

#include <cstring>
#include <initializer_list>

using korvex::TrimBlanks;

namespace {

bool In(TOpt o, std::initializer_list<TOpt> kinds) {
    for (TOpt k : kinds)
        if (k == o) return true;
    return false;
}

std::string L4(TOpt o) { return OptToStrWidth(o, 4); }
std::string Plain(TOpt o) { return TrimBlanks(OptToStrWidth(o, 0)); }

void SymbolTableStep(TS7Line& l, TNotifyTreaty* treaty) {
    std::string remembered = TrimBlanks(l.Arga.FSym);
    if (l.Arga.FCanAbs != caNurSym) l.Arga.FSym.clear();
    TSyms found = l.Arga;
    if (korvex::BlockNeighbours().GiveSyms(TAdrs{l.Bi(), l.By(), l.P3(), l.O, 0}, found, treaty)) {
        l.Arga.FSym = found.FSym;
        l.Arga.FKom = found.FKom;
    }
    if (l.Arga.FSym.empty()) l.Arga.FSym = remembered.empty() ? l.Arga.FAbs : remembered;
}

// The declared name of a parameter, static or local at this address, or false.
bool AskDekla(TS7List* list, uint16_t bit, uint16_t byte, TOpt kind, TParaTypI typ, bool temp, TSyms& answer) {
    if (!list) return false;
    TS7DeklaB* d = list->TopList()->AsDeklaB();
    if (!d) return false;
    answer = TSyms{};
    d->DeklaOperToSym(TAdrs{bit, byte, 0, kind, 0}, typ, temp, answer);
    return !answer.FSym.empty();
}

void DeklaStep(TS7Line& l, TS7List* list, TParaTypI typ, bool temp) {
    TSyms answer;
    if (!AskDekla(list, l.Bi(), l.By(), l.O, typ, temp, answer)) return;
    l.Arga.FSym = answer.FSym.empty() ? answer.FAbs : answer.FSym;
    l.Arga.FKom = answer.FKom;
    MarkSymsLocal(l.Arga);
}

void Constant(TS7Line& l, std::string sym, const char* kom) {
    l.Arga.FSym = std::move(sym);
    l.Arga.FAbs.clear();
    l.Arga.FKom = kom;
}

bool IsTempKind(TOpt o) { return In(o, {LX_Opt, LD_Opt, LW_Opt, LY_Opt, LOkOpt, LArOpt, LStOpt, LPoOpt, LDTOpt, LAnOpt, LUDOpt, LSROpt}); }

void FbSuffix(TS7Line& l, TNotifyTreaty* treaty) {
    switch (l.C) {
    case lertok: case UC_tok: case CC_tok: case partok: return;
    case caltok: {
        std::string& symText = l.Arga.FSym.empty() ? l.Arga.FAbs : l.Arga.FSym;
        // A text kept from the editor may carry its instance DB already; it is written anew
        // below, so a second reading of the line finds the same text.
        bool quoted = false;
        for (std::size_t i = 0; i < symText.size(); ++i) {
            if (symText[i] == '"') quoted = !quoted;
            if (symText[i] == ',' && !quoted) {
                symText = TrimBlanks(symText.substr(0, i));
                break;
            }
        }
        if (l.P3() != 0) {
            TSyms db;
            std::string dbAbs = "DB  " + std::to_string(l.P3());
            if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, 0, l.P3(), DB_Opt, 0}, db, treaty) && !db.FSym.empty())
                symText += "," + db.FSym;
            else
                symText += "," + dbAbs;
            l.Arga.FAbs = SymsAbsText(l.Arga) + "," + dbAbs;
        } else {
            if (&symText != &l.Arga.FAbs) symText += ",DB ??";
            l.Arga.FAbs = SymsAbsText(l.Arga) + ",DB ??";
        }
        return;
    }
    default: korvex::PlcErrorBox("#150104_0500 Kein FB ist an dieser Stelle erlaubt"); return;
    }
}

void PointerConst(TS7Line& l, TS7List* list) {
    uint8_t area = static_cast<uint8_t>(l.Bi() >> 8);
    uint16_t byteAdr = static_cast<uint16_t>(((l.Bi() & 7) << 13) | (l.By() >> 3));
    uint16_t bitAdr = static_cast<uint16_t>(l.By() & 7);
    if (l.Arga.FCanAbs != caNurSym) {
        if (area == 0) {
            l.Arga.FSym.clear();
            l.Arga.FKom = "POINTER constant";
        } else if (area >= 0x80 && area <= 0x84) {
            l.Arga.FSym = PointerToStr(l.By(), l.Bi(), l.P3());
        } else if ((area >= 0x85 && area <= 0x87) || area == 0x8F) {
            if (area == 0x8F) l.Arga = TSyms{};
            TOpt kind = area == 0x85 ? IG_Opt : area == 0x86 ? LG_Opt : FG_Opt;
            TSyms answer;
            if (AskDekla(list, bitAdr, byteAdr, kind, BoolTyp, area == 0x86, answer)) {
                l.Arga.FSym = "P##" + answer.FSym;
                l.Arga.FCanAbs = caNurSym;
                l.Arga.FKom = answer.FKom;
            }
        }
    }
    l.Arga.FAbs = PointerToStr(l.By(), l.Bi(), l.P3());
}

std::string MemoryIndirectPrefix(TOpt o) {
    switch (o) {
    case A__Opt: return korvex::IecLetters() ? "Q[" : "A[";
    case E__Opt: return korvex::IecLetters() ? "I[" : "E[";
    case M__Opt: return "M[";
    case DB_Opt: return "DB[";
    case DI_Opt: return "DI[";
    case DX_Opt: return "DBX[";
    case IXSOpt: return "DIX[";
    case LX_Opt: return "L[";
    case FX_Opt: return "FX[";
    case PX_Opt: return "P[";
    case FB_Opt: return "FB[";
    case SFBOpt: return "SFB[";
    case FC_Opt: return "FC[";
    case SFCOpt: return "SFC[";
    case OB_Opt: return "OB[";
    default: return {};
    }
}

bool IsAreaWidthKind(TOpt o) {
    int32_t s = SizeOfTOpt(o);
    if (o == T__Opt || o == Z__Opt) return true;
    if (s < 8) return false;
    TMemBereich m = OptToMemBereich(o);
    return m != mbAllg && m != mbCPU;
}

bool MemoryIndirect(TS7Line& l, TS7List* list, TNotifyTreaty* treaty) {
    TOpt pk = static_cast<TOpt>(l.P3() & 0xFF);
    TSyms ptr;
    std::string p, a;
    if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, l.Bi(), 0, pk, 0}, ptr, treaty) && !ptr.FSym.empty()) {
        p = ptr.FSym;
        a = ptr.FAbs;
    } else {
        TSyms answer;
        if (AskDekla(list, 0, l.Bi(), pk, OptWidthCode(pk), In(pk, {LD_Opt, LW_Opt, LY_Opt}), answer)) {
            MarkSymsLocal(answer);
            p = answer.FSym;
            a = answer.FAbs;
        }
    }
    if (p.empty()) p = Plain(pk) + std::to_string(l.Bi());
    if (l.O == O__Opt) {
        l.Arga.FSym.clear();
        return true;
    }
    std::string prefix = MemoryIndirectPrefix(l.O);
    if (prefix.empty() && IsAreaWidthKind(l.O)) prefix = Plain(l.O) + "[";
    if (prefix.empty()) {
        l.Arga.FAbs.clear();
        return true;
    }
    l.Arga.FSym = prefix + p + "]";
    l.Arga.FAbs = prefix + a + "]";
    return true;
}

std::string DbMemberSuffix(const TS7Line& l) {
    switch (l.O) {
    case DD_Opt: return ".DBD" + LineByteNrToStr(l);
    case DW_Opt: return ".DBW" + LineByteNrToStr(l);
    case DY_Opt: return ".DBB" + LineByteNrToStr(l);
    case DO_Opt: return ".DBO" + LineByteNrToStr(l);
    case DX_Opt: case DSROpt: return ".DBX " + LineBitAdrToStr(l);
    default: return {};
    }
}

bool FullyQualified(TS7Line& l, int32_t knownSize, TNotifyTreaty* treaty) {
    std::string dbAbs = "DB  " + std::to_string(l.P3());
    if (In(l.O, {DD_Opt, DW_Opt, DY_Opt, DO_Opt, DX_Opt, DSROpt})) {
        l.Arga.FAbs = dbAbs + DbMemberSuffix(l);
    } else if (In(l.O, {DArOpt, DStOpt, DDTOpt, DUDOpt})) {
        if (!l.Arga.FSym.empty()) l.Arga.FCanAbs = caNurSym;
        l.Arga.FAbs = dbAbs + OptToStr(l.O) + LineByteNrToStr(l);
    } else {
        l.Arga.FAbs.clear();
        if (l.ErrNo == 0) l.ErrNo = 272;
        return false;
    }
    if (l.Arga.FCanAbs == caNurSym) return true;
    if (l.O == O__Opt) {
        l.Arga.FSym.clear();
        return true;
    }
    if (!In(l.O, {DD_Opt, DW_Opt, DX_Opt, DY_Opt, DArOpt, DStOpt, DO_Opt, DPoOpt, DDTOpt, DAnOpt, DUDOpt, DSROpt})) {
        korvex::PlcErrorBox("#150104_0502 Programmierfehler");
        l.Arga.FSym = "hier!";
        return true;
    }
    TS7DeklaB* db = DeklaList().GiveDekla(DB_Opt, l.P3());
    TSyms dbSyms;
    bool dbSym = korvex::BlockNeighbours().GiveSyms(TAdrs{0, 0, l.P3(), DB_Opt, 0}, dbSyms, treaty) && !dbSyms.FSym.empty();
    if (db) {
        std::string member;
        TParaTypI width = knownSize == 1 || l.O == DX_Opt ? BoolTyp : OptWidthCode(l.O);
        std::string dbName = db->GetSymsName().FSym;
        if (TS7DL* line = korvex::ByteBitTypToLine(*db, l.By(), l.Bi(), width, false, &member)) {
            l.Arga.FSym = dbName + "." + member;
            l.Arga.FKom = line->FKommentar;
        } else {
            l.Arga.FSym = dbName + DbMemberSuffix(l);
        }
        return true;
    }
    if (dbSym) {
        l.Arga.FKom = dbSyms.FKom;
        if (l.O == DX_Opt) {
            if (knownSize == -1 || knownSize == 1)
                l.Arga.FSym = dbSyms.FSym + ".DBX " + LineBitAdrToStr(l);
            else
                l.Arga.FSym.clear();
            return true;
        }
        if (In(l.O, {DD_Opt, DW_Opt, DY_Opt, DO_Opt})) {
            l.Arga.FSym = dbSyms.FSym + DbMemberSuffix(l);
            return true;
        }
        return false;
    }
    l.Arga.FSym.clear();
    l.Arga.FKom = "DB nicht gefunden";
    return true;
}

std::string ByteTupleDWord(uint32_t v) {
    return "B#(" + std::to_string(v >> 24) + "," + std::to_string((v >> 16) & 255) + "," +
           std::to_string((v >> 8) & 255) + "," + std::to_string(v & 255) + ")";
}

TDatRec DatRecOf(const TS7Line& l) {
    TDatRec d;
    uint16_t w[4] = {l.By(), l.Bi(), l.P3(), l.W4()};
    uint8_t b[8];
    for (int i = 0; i < 4; ++i) {
        b[2 * i] = static_cast<uint8_t>(w[i]);
        b[2 * i + 1] = static_cast<uint8_t>(w[i] >> 8);
    }
    std::memcpy(&d, b, sizeof d);
    return d;
}

bool Direct(TS7Line& l, TS7List* list, int32_t knownSize, TNotifyTreaty* treaty) {
    TSyms& s = l.Arga;
    const TOpt o = l.O;
    switch (o) {
    case O__Opt: s.FSym.clear(); s.FAbs.clear(); s.FKom.clear(); return true;
    case A__Opt: case E__Opt: case M__Opt:
        s.FAbs = L4(o) + LineBitAdrToStr(l);
        SymbolTableStep(l, treaty);
        return true;
    case DB_Opt:
        s.FAbs = "DB  " + std::to_string(l.P3());
        SymbolTableStep(l, treaty);
        return true;
    case T__Opt: case Z__Opt:
        s.FAbs = L4(o) + std::to_string(l.By());
        SymbolTableStep(l, treaty);
        return true;
    case FB_Opt: case SFBOpt:
        s.FAbs = L4(o) + std::to_string(l.By());
        SymbolTableStep(l, treaty);
        FbSuffix(l, treaty);
        return true;
    case FC_Opt: s.FAbs = "FC " + std::to_string(l.By()); SymbolTableStep(l, treaty); return true;
    case SFCOpt: s.FAbs = "SFC" + std::to_string(l.By()); SymbolTableStep(l, treaty); return true;
    case OB_Opt: s.FAbs = "OB " + std::to_string(l.By()); SymbolTableStep(l, treaty); return true;
    case VATOpt: s.FAbs = "VAT " + std::to_string(l.By()); SymbolTableStep(l, treaty); return true;
    case UDTOpt: s.FAbs = "UDT " + std::to_string(l.By()); SymbolTableStep(l, treaty); return true;
    case DI_Opt: Constant(l, "DI  " + std::to_string(l.P3()), ""); return true;
    case DX_Opt: Constant(l, "DBX " + LineBitAdrToStr(l), ""); return true;
    case DD_Opt: case DW_Opt: case DY_Opt: case DO_Opt: Constant(l, L4(o) + LineByteNrToStr(l), ""); return true;
    case PX_Opt: s.FSym.clear(); s.FAbs = "P   " + LineBitAdrToStr(l); s.FKom.clear(); return true;
    case YX_Opt: s.FSym.clear(); s.FAbs = "?X  " + LineBitAdrToStr(l); s.FKom.clear(); return true;
    case BpBOpt: s.FSym.clear(); s.FAbs = LineBitAdrToStr(l); s.FKom.clear(); return true;
    case FX_Opt: case IXSOpt: case LX_Opt: case ViXOpt: case ElXOpt: case FiXOpt: {
        s.FAbs = AdrsToOperandStr(TAdrs{l.Bi(), l.By(), 0, o, 0});
        TSyms answer;
        bool found = AskDekla(list, l.Bi(), l.By(), o, knownSize == -1 ? BoolTyp : AnyTyp, o == LX_Opt, answer);
        if (found) {
            s.FSym = answer.FSym;
            s.FKom = answer.FKom;
            MarkSymsLocal(s);
        } else if (s.FSym.empty()) {
            s.FSym = s.FAbs;
            s.FAbs.clear();
        }
        return true;
    }
    case TRUOpt: case FALOpt: Constant(l, L4(o), ""); return true;
    case AR1Opt: Constant(l, L4(o), "Adressregister 1"); return true;
    case AR2Opt: Constant(l, L4(o), "Adressregister 2"); return true;
    case DBLOpt: Constant(l, L4(o), "Datenbaustein-Länge"); return true;
    case DBNOpt: Constant(l, L4(o), "Datenbaustein-Nummer"); return true;
    case DILOpt: Constant(l, L4(o), "Instanz-Datenbaustein-Länge"); return true;
    case DINOpt: Constant(l, L4(o), "Instanz-Datenbaustein-Nummer"); return true;
    case By_Opt: Constant(l, "B#16#" + HexByte(static_cast<uint8_t>(l.By())), "constant BYTE (hex)"); return true;
    case Wo_Opt: Constant(l, "W#16#" + HexWord(l.By()), "constant WORD (hex)"); return true;
    case DWoOpt: Constant(l, "DW#16#" + HexDWord(l.DWort()), "constant DWORD (hex)"); return true;
    case KonOpt: case In_Opt: Constant(l, std::to_string(static_cast<int16_t>(l.By())), "constant INT"); return true;
    case Lo_Opt: Constant(l, "L#" + std::to_string(static_cast<int32_t>(l.DWort())), "constant DINT"); return true;
    case Re_Opt: Constant(l, korvex::SingleTextFromBits(l.DWort()), "constant REAL"); return true;
    case LReOpt: Constant(l, "LR#" + DoubleText(l.LReal()), "constant LREAL"); return true;
    case OktOpt: {
        uint64_t v = l.Okto();
        Constant(l, "O#16#" + HexDWord(static_cast<uint32_t>(v >> 32)) + HexDWord(static_cast<uint32_t>(v)),
                 "constant DINT");
        return true;
    }
    case S5TOpt: Constant(l, "S5T#" + S5TimeText(l.By()), "S5TIME-constant"); return true;
    case S7TOpt: Constant(l, "T#" + TimeMsText(static_cast<int32_t>(l.DWort())), "constant TIME [DINT, ms]"); return true;
    case DatOpt: Constant(l, "D#" + DateToStr(static_cast<int32_t>(l.DWort())), "constant DATE"); return true;
    case TODOpt: Constant(l, "TOD#" + TimeOfDayText(l.DWort()), "constant TIME_OF_DAY"); return true;
    case DT_Opt: Constant(l, DateAndTimeToStr(DatRecOf(l)), "constant DATE_AND_TIME (8 bytes)t"); return true;
    case C__Opt: Constant(l, "C#" + HexDigits(l.By()), "constant for counter (BCD)"); return true;
    case CH_Opt: Constant(l, CharLiteralText(l.DWort()), "constant"); return true;
    case Du_Opt: case DuBOpt: case DuWOpt:
        Constant(l, "2#" + BinDigitsGrouped(l.DWort(), true), "constant DWORD (binaray)");
        return true;
    case ByKOpt:
        Constant(l, "B#(" + std::to_string(l.DWort() >> 8) + "," + std::to_string(l.DWort() & 255) + ")",
                 "constant WORD as two decimal bytes");
        return true;
    case ByDOpt: Constant(l, ByteTupleDWord(l.DWort()), "constant DWORD as four decimal bytes"); return true;
    case ZauOpt: case Y__Opt: case ErrOpt: s.FAbs.clear(); s.FKom = "Fehlerhafter Operand"; return true;
    case LblOpt: return true;
    case AnyOpt: {
        s.FCanAbs = caNurSym;
        std::string t;
        AnySubLineText(l.AnyZeiger.get(), list, t);
        s.FAbs = t;
        return true;
    }
    case PoiOpt: PointerConst(l, list); return true;
    case CiXOpt: case CqXOpt: case CmXOpt: case PiXOpt: case PqXOpt: case PmXOpt: {
        std::string head = o == CiXOpt || o == PiXOpt ? "%IX" : o == CqXOpt || o == PqXOpt ? "%QX" : "%MX";
        bool base16 = o == CiXOpt || o == CqXOpt || o == CmXOpt;
        s.FAbs = head + (base16 ? LineAdrWordBitToStr(l) : LineAdrByteBitToStr(l));
        if (s.FSym.empty()) s.FSym = s.FAbs;
        return true;
    }
    case CiBOpt: case CqBOpt: case CmBOpt: case PiBOpt: case PqBOpt: case PmBOpt:
        s.FAbs = CdsInputPrefix(l.P3()) + CdsOptToStr(o) + LineAdrNumberToStr(l);
        return true;
    case CiWOpt: case CqWOpt: case CmWOpt: case PiWOpt: case PqWOpt: case PmWOpt:
        s.FAbs = CdsInputPrefix(l.P3()) + CdsOptToStr(o) + LineAdrHalfToStr(l);
        return true;
    case CiDOpt: case CqDOpt: case CmDOpt: case PiDOpt: case PqDOpt: case PmDOpt:
        s.FAbs = CdsInputPrefix(l.P3()) + CdsOptToStr(o) + LineAdrQuarterToStr(l);
        return true;
    case PiOOpt: case PqOOpt: case PmOOpt:
        s.FAbs = CdsInputPrefix(l.P3()) + CdsOptToStr(o) + LineAdrEighthToStr(l);
        return true;
    default: break;
    }
    if (In(o, {AB_Opt, AD_Opt, AW_Opt, EB_Opt, ED_Opt, EW_Opt, MB_Opt, MD_Opt, MW_Opt, PEBOpt, PEWOpt, PEDOpt, PABOpt,
               PAWOpt, PADOpt, AO_Opt, EO_Opt, MO_Opt, PAOOpt, PEOOpt})) {
        s.FAbs = L4(o) + LineByteNrToStr(l);
        SymbolTableStep(l, treaty);
        return true;
    }
    auto areaKind = [&](TParaTypI typ, bool temp) {
        s.FAbs = L4(o) + LineByteNrToStr(l);
        DeklaStep(l, list, typ, temp);
        return true;
    };
    if (In(o, {FY_Opt, IBSOpt, LY_Opt, YB_Opt, ViBOpt, ElBOpt, FiBOpt})) return areaKind(ByteTyp, o == LY_Opt);
    if (In(o, {FW_Opt, IWSOpt, LW_Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, YW_Opt, ViWOpt, ElWOpt, FiWOpt}))
        return areaKind(WordTyp, o == LW_Opt);
    if (In(o, {FD_Opt, IDSOpt, LD_Opt, YD_Opt, ViDOpt, ElDOpt, FiDOpt, YO_Opt, LOkOpt, IOSOpt, FO_Opt, ViOOpt, ElOOpt,
               FiOOpt}))
        return areaKind(DWordTyp, IsTempKind(o));
    if (In(o, {BDBOpt, CDBOpt, BFBOpt, CFBOpt, BFCOpt, CFCOpt, IArOpt, FArOpt, IStOpt, FStOpt, IPoOpt, FPoOpt, IDTOpt,
               FDTOpt, IAnOpt, FAnOpt, IUDOpt, FUDOpt, IFBOpt, ISFOpt, ISROpt, FSROpt, LArOpt, LStOpt, LPoOpt, LDTOpt,
               LAnOpt, LUDOpt, LSROpt})) {
        s.FAbs = L4(o) + " " + LineByteNrToStr(l);
        if (s.FCanAbs != caNurSym) {
            TParaTypI typ = NullTyp;
            try {
                typ = OptToParaTyp(o).ParaTypI;
            } catch (const std::exception&) {
                typ = NullTyp;
            }
            DeklaStep(l, list, typ, IsTempKind(o));
        }
        return true;
    }
    if (In(o, {BIEOpt, OV_Opt, OS_Opt, OR_Opt, g0_Opt, k0_Opt, ug0Opt, gg0Opt, kg0Opt, gl0Opt, UO_Opt, STWOpt})) {
        Constant(l, OptToStr(o), "");
        return true;
    }
    korvex::PlcErrorBox("#150104_0501 Unbekannter Typ: " + OptToStr(o));
    return true;
}

}  // namespace

namespace {

bool LineOperToStrUnguarded(TS7Line& line, TS7List* list, int32_t knownSize, TNotifyTreaty* treaty) {
    switch (line.AdrArt) {
    case DiAdr: return Direct(line, list, knownSize, treaty);
    case SIAdr: return MemoryIndirect(line, list, treaty);
    case RIAdr: case RUAdr:
        line.Arga.FAbs = OptToStr(line.O) + "[" + OptToStr(line.O4()) + "," + OptToStr(line.O3()) +
                         std::to_string(line.P1()) + "." + std::to_string(line.P2()) + "]";
        line.Arga.FSym.clear();
        return true;
    case VQAdr: return FullyQualified(line, knownSize, treaty);
    case PoAdr: return true;
    default:
        korvex::PlcErrorBox("#110617_1820\r\nUnbekannte Adressierungsart");
        line.Arga.FSym = "hier!";
        return true;
    }
}

}  // namespace

bool LineOperToStr(TS7Line& line, TS7List* list, int32_t knownSize, TNotifyTreaty* treaty) {
    if (line.Arga.FCanAbs == caNurSym && !line.Arga.FAbs.empty()) return false;
    // Lines come from files and editors; a text service that refuses a kind shows its box
    // and the caller goes on with the texts as they are.
    try {
        return LineOperToStrUnguarded(line, list, knownSize, treaty);
    } catch (const std::exception& e) {
        korvex::PlcErrorBox(e.what());
        return false;
    }
}

void AnySubLineText(TS7Line* sub, TS7List* list, std::string& text) {
    if (!sub) {
        text = "P#P0.0 VOID 0";
        return;
    }
    std::string lbl = sub->Lbl;
    lbl.resize(4, '\0');
    uint16_t count = static_cast<uint16_t>((static_cast<uint8_t>(lbl[2]) << 8) | static_cast<uint8_t>(lbl[3]));
    if (count != 0) {
        std::string t = "P#" + AdrsToOperandStr(TAdrs{sub->Bi(), sub->By(), sub->P3(), sub->O, 0});
        if (t.size() >= 4 && t.compare(2, 2, "DB") == 0)
            while (t.size() > 4 && t[4] == ' ') t.erase(4, 1);
        t += AnyTypeToStr(static_cast<uint8_t>(lbl[1]), count);
        text = korvex::CollapseBlanks(t);
        return;
    }
    LineOperToStr(*sub, list, -1, nullptr);
    text = SymsAbsText(sub->Arga);
}

void LineOperToShortStr(TS7Line& line, TS7List* list, std::string& text) {
    LineOperToStr(line, list, -1, nullptr);
    std::string t = SymsAbsText(line.Arga);
    if (line.O != AnyOpt) {
        std::string r;
        RemoveBlanksOutsideQuotes(t, r);
        t = r;
    }
    text = t;
}

void LineOperToSourceStr(TS7Line& line, TS7List* list, std::string& text) {
    LineOperToStr(line, list, -1, nullptr);
    text = SymsText(line.Arga);
}

void OperToLineText(const TOper& oper, TS7List* list, TSyms& syms) {
    std::unique_ptr<TS7Line> l(NewS7Line());
    l->O = oper.A.Opt;
    l->SetP3(oper.A.DBNr);
    if (oper.A.DBNr != 0 && oper.A.Opt != DB_Opt) l->AdrArt = VQAdr;
    l->SetBy(oper.A.ByteNr);
    l->SetBi(oper.A.BitNr);
    LineOperToStr(*l, list, -1, nullptr);
    syms = l->Arga;
}

void LineLabelToStr(const TS7Line& line, std::string& text) {
    if (line.Lbl.empty()) {
        text = "      ";
        return;
    }
    text = (line.Lbl + ":").substr(0, 5);
    text.resize(6, ' ');
}

void CdsAdrToStr(const TAdrs& a, std::string& text) {
    const TOpt o = a.Opt;
    auto head = [o](char width) {
        bool i = In(o, {CiXOpt, CiBOpt, CiWOpt, CiDOpt, PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiOOpt});
        bool q = In(o, {CqXOpt, CqBOpt, CqWOpt, CqDOpt, PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqOOpt});
        return std::string("%") + (i ? 'I' : q ? 'Q' : 'M') + width;
    };
    auto div = [&a](int d) {
        return std::to_string(a.ByteNr / d) + (a.ByteNr % d ? ".Err" : "");
    };
    if (In(o, {PiOOpt, PqOOpt, PmOOpt})) text = head('O') + div(8);
    else if (In(o, {CiXOpt, CqXOpt, CmXOpt}))
        text = head('X') + std::to_string(a.ByteNr / 2) + "." + std::to_string(a.BitNr + (a.ByteNr % 2 ? 8 : 0));
    else if (In(o, {CiBOpt, CqBOpt, CmBOpt, PiBOpt, PqBOpt, PmBOpt})) text = head('B') + std::to_string(a.ByteNr);
    else if (In(o, {CiWOpt, CqWOpt, CmWOpt, PiWOpt, PqWOpt, PmWOpt})) text = head('W') + div(2);
    else if (In(o, {CiDOpt, CqDOpt, CmDOpt, PiDOpt, PqDOpt, PmDOpt})) text = head('D') + div(4);
    else if (In(o, {PiXOpt, PqXOpt, PmXOpt})) text = head('X') + std::to_string(a.ByteNr) + "." + std::to_string(a.BitNr);
    else text = "ERROR#110311_1625";
}
