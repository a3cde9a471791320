#include "plc/compiler/S7CompileCall.h"

#include <cstdio>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/cpu/S7MemU.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandModel.h"
#include "plc/types/ParaTyp.h"

using namespace korvex::cpu;

namespace {

std::string KindName(TOpt kind) {
    switch (kind) {
    case FB_Opt: return "FB";
    case SFBOpt: return "SFB";
    case FC_Opt: return "FC";
    case SFCOpt: return "SFC";
    case OB_Opt: return "OB";
    default: return OptName(kind);
    }
}

bool IsInKind(TDeklaTyp d) { return d == InDekla || d == FInDekla; }
bool IsOutKind(TDeklaTyp d) { return d == OutDekla || d == FOutDekla; }
bool IsInOutKind(TDeklaTyp d) { return d == InOutDekla || d == FInOutDekla; }

// Width class of an elementary formal: 1 bit, 8, 16, 32 or 64; 0 for the others.
int32_t ElementaryWidth(TParaTypI t) {
    switch (t) {
    case BoolTyp: return 1;
    case ByteTyp: case CharTyp: case SINTtyp: case USINTtyp: return 8;
    case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case UINTtyp: return 16;
    case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case UDINTtyp: return 32;
    case LREALtyp: case LWORDtyp: case LINTtyp: case ULINTtyp: case OktoTyp: return 64;
    default: return 0;
    }
}

char WidthLetter(int32_t w) { return w == 8 ? 'B' : w == 16 ? 'W' : w == 32 ? 'D' : 'O'; }
int32_t LastByte(int32_t w) { return w / 8 - 1; }

bool IsFullyQualifiedDb(const TS7Line& l) { return l.AdrArt == VQAdr && l.P3() != 0; }

// The ten bytes of an ANY pointer to a direct operand: type and repetition, DB number,
// area and bit address. False for kinds that name no memory.
struct TAnyParts {
    uint8_t Type = 2;  // BYTE
    uint16_t Rep = 0;
    uint16_t Db = 0;
    bool InstanceDb = false;  // the DB number is the running instance's (LK_und_IDBNr)
    uint8_t Area = 0;
    uint32_t BitAdr = 0;
};

// Structured formals (DATE_AND_TIME, STRUCT, ARRAY, STRING, UDT) are copied word by word
// (an odd-sized STRING byte by byte) through the word or byte kind of the actual's area.
struct TStructRule {
    TParaTypI Typ;
    TOpt Db, Inst, Func, Local;
    int32_t Err;
    const char* Text;  // nullptr: the kind's name
};
constexpr TStructRule kStructRules[] = {
    {DaATiTyp, DDTOpt, IDTOpt, FDTOpt, LDTOpt, 667, "Falscher Typ für DATE"},
    {StructTyp, DStOpt, IStOpt, FStOpt, LStOpt, 603, "Unerlaubter STRUCT-Operand"},
    {Arr1Typ, DArOpt, IArOpt, FArOpt, LArOpt, 631, "Dieser Typ ist für ARRAYs noch nicht möglich"},
    {StringTyp, DSROpt, ISROpt, FSROpt, LSROpt, 640, nullptr},
    {UdtTyp, DUDOpt, IUDOpt, FUDOpt, LUDOpt, 676, nullptr},
};

const TStructRule* StructRuleOf(TParaTypI t) {
    for (const auto& r : kStructRules)
        if (r.Typ == t) return &r;
    return nullptr;
}

// The word (or byte) kind of the actual's area; O__Opt when the actual is not of the rule.
TOpt PartKind(const TStructRule& r, TOpt actual, bool word) {
    if (actual == r.Db) return word ? DW_Opt : DY_Opt;
    if (actual == r.Inst) return word ? IWSOpt : IBSOpt;
    if (actual == r.Func) return word ? FW_Opt : FY_Opt;
    if (actual == r.Local) return word ? LW_Opt : LY_Opt;
    return O__Opt;
}

// The word (or byte) kind of the area that an ANY's description or a P# constant names, for
// copies through that address; O__Opt for an area they cannot read. A P# constant reaches
// the process image and data blocks only.
TOpt AddressedPartKind(TOpt o, bool word, bool pointerConst) {
    const TMemBereich area = OptToMemBereich(o);
    switch (area) {
    case mbEing: case mbAusg: case mbMerk: case mbDaten: break;
    case mbInst: case mbFunc: case mbLocal:
    case mbCds2I: case mbCds2Q: case mbCds2M: case mbCds3I: case mbCds3Q: case mbCds3M:
        if (pointerConst) return O__Opt;
        break;
    default: return O__Opt;
    }
    TParaTyp t;
    t.ParaTypI = word ? WordTyp : ByteTyp;
    return ParaTypToOpt(t, area);
}

// The word kind of the ten bytes of an ANY variable; O__Opt for other kinds.
TOpt AnyVariableWordKind(TOpt o) {
    switch (o) {
    case DAnOpt: return DW_Opt;
    case IAnOpt: return IWSOpt;
    case FAnOpt: return FW_Opt;
    case LAnOpt: return LW_Opt;
    default: return O__Opt;
    }
}

// Type code and repetition of an ANY sub-line's header (0x10, type, repetition high, low).
bool AnyHeader(const TS7Line& sub, uint8_t& type, uint16_t& rep) {
    if (sub.Lbl.size() < 4) return false;
    type = static_cast<uint8_t>(sub.Lbl[1]);
    rep = static_cast<uint16_t>(static_cast<uint8_t>(sub.Lbl[2]) << 8 | static_cast<uint8_t>(sub.Lbl[3]));
    return true;
}

// Bytes an ANY header names; -1 for a type without a fixed width.
int32_t AnyBytes(uint8_t type, uint16_t rep) {
    const TParaTypI t = AnyCodeToParaTypI(type);
    const int32_t w = t == DaATiTyp ? 64 : ElementaryWidth(t);
    if (w == 0) return -1;
    return w == 1 ? (rep + 7) / 8 : rep * (w / 8);
}

// The part of the actual at byte displacement off, as a line of its own.
void PartOf(const TS7Line& actual, TOpt kind, int32_t off, TS7Line& part) {
    part.C = actual.C;
    part.O = kind;
    // A fully qualified DB actual has its DB opened already: the parts use the open DB. A
    // P# actual names the address its parts are read from.
    part.AdrArt = actual.AdrArt == VQAdr || actual.AdrArt == PoAdr ? DiAdr : actual.AdrArt;
    part.Val = actual.Val;
    part.Arga = actual.Arga;
    part.SetBy(static_cast<uint16_t>(actual.By() + off));
    part.SetBi(0);
}

bool IsStructuredKind(TOpt o) {
    for (const auto& r : kStructRules)
        if (o == r.Db || o == r.Inst || o == r.Func || o == r.Local) return r.Typ != DaATiTyp && r.Typ != StringTyp;
    return false;
}

// The name of a member behind its data block ("DB5.rec.x" or "\"Daten\".rec.x": "rec.x").
std::string MemberName(const std::string& sym) {
    const auto dot = sym.find('.');
    return dot == std::string::npos ? sym : sym.substr(dot + 1);
}

bool AnyOfOperand(const TS7Line& l, TAnyParts& a, int32_t& err) {
    err = 0;
    const int32_t bits = SizeOfTOpt(l.O);
    a.BitAdr = static_cast<uint32_t>(l.By()) * 8 + l.Bi();
    if (bits == 1) {
        a.Type = 1;
        a.Rep = 1;
    } else {
        a.Rep = static_cast<uint16_t>(bits > 0 ? bits / 8 : 0);
    }
    if (l.O == DB_Opt || l.O == DI_Opt) {
        a.Type = 0x19;  // BLOCK_DB
        a.Rep = 1;
        a.Area = l.O == DB_Opt ? 0 : 0x85;
        a.BitAdr = l.O == DB_Opt ? l.P3() : static_cast<uint32_t>(l.P3()) * 8;
        return true;
    }
    if (l.O == PX_Opt) {
        a.Area = 0x80;
        return true;
    }
    switch (OptToMemBereich(l.O)) {
    case mbEing: a.Area = 0x81; break;
    case mbAusg: a.Area = 0x82; break;
    case mbMerk: a.Area = 0x83; break;
    case mbDaten: a.Area = 0x84; a.Db = l.P3(); break;
    case mbInst: a.Area = 0x84; a.InstanceDb = true; break;
    case mbLocal: case mbTemp: a.Area = 0x87; break;
    case mbFunc:
        if (bits == 1) {
            a.Area = 0x87;
            break;
        }
        err = 601;
        a.Area = 0;
        return false;
    default: err = 601; a.Area = 0x80; return false;
    }
    // Arrays, structures and UDTs: the caller gives the size of the named element.
    if (a.Rep == 0 && !IsStructuredKind(l.O)) {
        err = 601;
        return false;
    }
    return true;
}

}  // namespace

intptr_t TCallCompiler::ByteOffset(const TS7DL& formal, bool fb, int32_t add) const {
    const int32_t base = fb ? 0 : e.LocalDataLen();
    return static_cast<intptr_t>(base + formal.ByteNr + add);
}

intptr_t TCallCompiler::BitOffset(const TS7DL& formal, bool fb) const {
    return ByteOffset(formal, fb, 0) * 8 + formal.BitNr;
}

void TCallCompiler::CodeStart(TOpt kind, uint16_t nr, const char* proc) {
    int32_t err = 0;
    RCodeMemAddr* rec = S7Mem().GiveCodeStart(kind, nr, err);
    if (!rec) {
        e.Fehler(err ? err : 804, KindName(kind) + " " + std::to_string(nr));
        return;
    }
    if (rec->Start.load() == 0) e.Unfertige().insert(KindName(kind) + std::to_string(nr));
    e.EmitProc(proc);
    e.Emit(PtrCell(rec));
}

// ---- dispatch ----------------------------------------------------------------------

void TCallCompiler::Call(TS7Line& line) {
    switch (line.O) {
    case FB_Opt: case SFBOpt: case IFBOpt: case ISFOpt: FbCall(line); break;
    case FC_Opt: case SFCOpt: FcCall(line); break;
    case OB_Opt: UcCc(line, false); break;
    default: e.Fehler(288, "CALL kann nur mit FB, FC, OB, SFB und SFC verwendet werden"); break;
    }
}

void TCallCompiler::UcCc(TS7Line& line, bool cc) {
    const char* fb = cc ? "CC__FB_pr" : "UC__FB_pr";
    const char* fc = cc ? "CC__FC_pr" : "UC__FC_pr";
    const char* found = cc ? "CC__Fx_ar" : "UC__Fx_ar";
    if (line.AdrArt == SIAdr) {
        const char* find = nullptr;
        switch (line.O) {
        case FB_Opt: find = "FindSIFB_pr"; break;
        case SFBOpt: find = "FindSISFBpr"; break;
        case FC_Opt: find = "FindSIFC_pr"; break;
        case SFCOpt: find = "FindSISFCpr"; break;
        case OB_Opt: find = "FindSIOB_pr"; break;
        default: e.Fehler(120, "Falscher Operand für indizierten Funktionsaufruf"); return;
        }
        e.LoadIndirectNumber(line);
        e.EmitProc(find);
        e.Emit(IntCell(0));  // spare cell, stepped over
        e.EmitProc(found);
        return;
    }
    switch (line.O) {
    case FB_Opt: case SFBOpt: CodeStart(line.O, line.By(), fb); return;
    case FC_Opt: case SFCOpt: case OB_Opt: {
        TS7DeklaB* dekla = DeklaList().GiveDekla(line.O, line.By());
        if (!dekla) {
            e.Fehler(268, "FB/FC nicht vorhanden " + KindName(line.O) + " " + std::to_string(line.By()));
            return;
        }
        if (line.O != OB_Opt && SchnittAnz(*dekla) > 0) {
            char text[128];
            std::snprintf(text, sizeof text, "Aufruf des %s ohne Parameter ist gefährlich!",
                          (KindName(line.O) + std::to_string(line.By())).c_str());
            e.Warnung(663, text);
        }
        CodeStart(line.O, line.By(), fc);
        return;
    }
    case BFBOpt: case CFBOpt: case BFCOpt: case CFCOpt: {
        const char* find = line.O == BFBOpt ? "FindBFB_Pr" : line.O == CFBOpt ? "FindCFB_Pr"
                         : line.O == BFCOpt ? "FindBFC_Pr" : "FindCFC_Pr";
        e.EmitProc(find);
        e.Emit(IntCell(line.By() + 1));  // the word parameter's last byte
        if (e.Watched()) e.WatchDump(line);
        e.EmitProc(found);
        return;
    }
    default: e.Fehler(623, "UC und CC können nur mit FB,FC,OB,SFB und SFC verwendet werden"); return;
    }
}

// ---- FB and FC calls ---------------------------------------------------------------

void TCallCompiler::CallArea(TS7Line& line, TS7DeklaB& fbDekla, bool& stop) {
    stop = false;
    if (line.O == IFBOpt || line.O == ISFOpt) {
        FMulti = true;
        FMultiByte = line.By();
        e.EmitProc("AufLokalCB_pr");
        e.Emit(IntCell(FMultiByte));
        return;
    }
    FMulti = false;
    const uint16_t db = line.P3();
    if (db == 0) {
        e.Fehler(267, "DB-Bezeicher erwartet. : ??");
        line.ErrNo = 289;
        stop = true;
        return;
    }
    // An instance DB that cannot be made is a compile error of the call, never an escape.
    bool fits = true;
    try {
        if (!DbList().CompilerNeedsIDB(db, &fbDekla)) {
            e.Fehler(806, "DB " + std::to_string(db));
            stop = true;
            return;
        }
        fits = CheckInstanzDb(&fbDekla, db);
    } catch (const EMakroException& ex) {
        e.Fehler(806, "DB " + std::to_string(db) + ": " + ex.what());
        stop = true;
        return;
    }
    if (!fits && !e.WarnungFragen(" Überprüfen Sie die Parameter!", 672)) {
        stop = true;
        return;
    }
    int32_t err = 0;
    FCallArea = S7Mem().GiveDbStart(NrSym(db), err);
    e.EmitProc("AufCB_pr");
    e.Emit(PtrCell(FCallArea));
}

void TCallCompiler::FbCall(TS7Line& line) {
    e.ReadOperand(line);
    TS7DeklaB* dekla = nullptr;
    if (line.O == IFBOpt || line.O == ISFOpt) {
        TDeklaHit hit;
        TS7Netz& n = e.Netz();
        std::string name = line.Arga.FSym;
        if (!name.empty() && name[0] == '#') name.erase(0, 1);
        if (n.FDeklaB && korvex::SymToDeklaHit(*n.FDeklaB, name, hit) && hit.Line)
            dekla = DeklaList().GiveDekla(hit.Line->FParaTyp);
        if (!dekla) {
            e.Fehler(804, KindName(line.O) + " " + line.Arga.FSym);
            return;
        }
    } else {
        dekla = DeklaList().GiveDekla(line.O, line.By());
        if (!dekla) {
            e.Fehler(804, KindName(line.O) + " " + std::to_string(line.By()));
            return;
        }
    }
    bool stop = false;
    CallArea(line, *dekla, stop);
    if (stop || e.Aborted()) return;
    const TOpt kind = line.O == IFBOpt ? FB_Opt : line.O == ISFOpt ? SFBOpt : line.O;
    const uint16_t nr = line.O == IFBOpt || line.O == ISFOpt ? dekla->FBauNr : line.By();
    Frame(line, *dekla, true, kind, nr);
}

// Both passes around the call; the line index ends on the last parameter line.
void TCallCompiler::Frame(TS7Line& line, TS7DeklaB& dekla, bool fb, TOpt kind, uint16_t nr) {
    const std::string name = KindName(line.O) + std::to_string(line.By());
    const int32_t callLine = e.LineIndex();
    e.EmitProc("SaveAc_pr");
    Pass(dekla, fb, false, name);
    if (e.Aborted()) return;
    const int32_t lastParam = e.LineIndex();
    e.EmitProc("RecaAc_pr");
    line.CPULn = e.CodePos();
    CodeStart(kind, nr, fb ? "CallFB_pr" : "CallFC_pr");
    if (fb && FMulti) {
        e.EmitProc("AufLokalCB_pr");
        e.Emit(IntCell(FMultiByte));
    } else if (fb) {
        e.EmitProc("AufCB_pr");
        e.Emit(PtrCell(FCallArea));
    }
    e.EmitProc("SaveAc_pr");
    e.LineIndex() = callLine;
    Pass(dekla, fb, true, name);
    e.EmitProc("RecaAc_pr");
    e.LineIndex() = lastParam;
}

void TCallCompiler::FcCall(TS7Line& line) {
    TS7DeklaB* dekla = DeklaList().GiveDekla(line.O, line.By());
    if (!dekla) {
        e.Fehler(804, KindName(line.O) + " " + std::to_string(line.By()));
        return;
    }
    Frame(line, *dekla, false, line.O, line.By());
}

// Walks the parameter lines behind the CALL line; the line index ends on the last one.
void TCallCompiler::Pass(TS7DeklaB& dekla, bool fb, bool output, const std::string& blockName) {
    FDekla = &dekla;
    TS7Netz& n = e.Netz();
    const int32_t count = SchnittAnz(dekla);
    int32_t& z = e.LineIndex();
    int32_t i = 0;
    while (z + 1 < n.Count() && n.an(z + 1)->C == partok) {
        ++z;
        TS7Line& actual = *n.an(z);
        if (i >= count) {
            e.Fehler(607, "Mehr Parameter im Code als im FB-Kopf " + blockName + " wird mit zu vielen Parametern aufgerufen" +
                              (fb ? "\r\n" : "\r") + " Erwartete Anzahl:" + std::to_string(count));
            return;
        }
        TS7DL& formal = *dekla.GetLine(static_cast<std::size_t>(i++));
        if (actual.O == O__Opt) {
            if (!fb) {
                e.Fehler(616, "Bei Funktionen müssen alle Parameter angegeben werden");
                return;
            }
            continue;  // an FB parameter may stay unassigned
        }
        if (actual.O == ErrOpt) {
            e.Fehler(actual.ErrNo ? actual.ErrNo : 282, actual.Arga.FSym);
            return;
        }
        const TDeklaTyp d = formal.FDeklaTyp;
        const bool inPass = IsInKind(d) || IsOutKind(d) || IsInOutKind(d) || formal.Code() == AnyTyp;
        const bool outPass = IsOutKind(d) || IsInOutKind(d);
        if ((output && !outPass) || (!output && !inPass)) continue;
        if (!PeripheralAllowed(formal, actual)) return;
        if (IsFullyQualifiedDb(actual) && !(output == false && !fb && formal.Code() == PointerTyp)) e.OpenDbOf(actual);
        if (output)
            CopyOut(formal, actual, fb);
        else
            CopyIn(formal, actual, fb);
        if (e.Aborted()) return;
    }
    // Fewer parameter lines than formals: a function would read parameters never passed.
    if (!fb && i < count) e.Fehler(616, "Bei Funktionen müssen alle Parameter angegeben werden");
}

bool TCallCompiler::PeripheralAllowed(const TS7DL& formal, const TS7Line& actual) {
    const TDeklaTyp d = formal.FDeklaTyp;
    struct {
        TOpt o;
        bool inOnly;
        int32_t nr;
        const char* text;
    } rules[] = {{PEBOpt, true, 651, "PEB ist nur als In-Parameter erlaubt"},
                 {PEWOpt, true, 652, "PEW ist nur als In-Parameter erlaubt"},
                 {PEDOpt, true, 653, "PED ist nur als In-Parameter erlaubt"},
                 {PEOOpt, true, 653, "PED ist nur als In-Parameter erlaubt"},
                 {PABOpt, false, 654, "PAB ist nur als Out-Parameter erlaubt"},
                 {PAWOpt, false, 655, "PAW ist nur als Out-Parameter erlaubt"},
                 {PADOpt, false, 656, "PAD ist nur als Out-Parameter erlaubt"},
                 {PAOOpt, false, 656, "PAD ist nur als Out-Parameter erlaubt"}};
    for (const auto& r : rules) {
        if (actual.O != r.o) continue;
        if (r.inOnly ? !IsInKind(d) : !IsOutKind(d)) {
            e.Fehler(r.nr, r.text);
            return false;
        }
    }
    return true;
}

void TCallCompiler::CopyIn(TS7DL& formal, TS7Line& actual, bool fb) {
    const TParaTypI t = formal.Code();
    // A peripheral output actual of an OUT formal is written by the output pass only.
    if (actual.O == PABOpt || actual.O == PAWOpt || actual.O == PADOpt || actual.O == PAOOpt) return;
    if (const int32_t w = ElementaryWidth(t); w > 0) {
        if (w == 1) {
            if ((actual.O == TRUOpt || actual.O == FALOpt) && !IsInKind(formal.FDeklaTyp)) {
                e.Fehler(632, "TRUE und FALSE dürfen nicht für Out-Parameter verwendet werden");
                return;
            }
            e.FirstCheckActual(actual);
            if (e.Watched()) e.WatchDump(actual);
            e.EmitProc(fb ? "gl__cr" : "gl__lr");
            e.Emit(IntCell(BitOffset(formal, fb)));
            return;
        }
        if (t == CharTyp && actual.O == KonOpt && actual.DWort() >= 256) {
            e.Fehler(614, "CHAR - Konstante zu lang");
            return;
        }
        e.LoadActual(actual);
        if (e.Watched()) e.WatchDump(actual);
        e.EmitProc(std::string("T") + WidthLetter(w) + (fb ? "Cpr" : "Lpr"));
        e.Emit(IntCell(ByteOffset(formal, fb, LastByte(w))));
        return;
    }
    if (StructRuleOf(t)) {
        StructuredCopy(formal, actual, fb, false);
        return;
    }
    switch (t) {
    case TimerTyp:
    case CounterTyp:
    case BlockFBTyp:
    case BlockFCTyp:
    case BlockDBTyp:
    case BlockSDBTyp: {
        if (!IsInKind(formal.FDeklaTyp)) {
            e.Fehler(t == TimerTyp ? 151 : 152, t == TimerTyp ? "Nicht als Out-Parameter erlaubt " + ParaTypFullStr(formal.FParaTyp)
                                                              : "Nicht als In-Out-Parameter erlaubt " + ParaTypFullStr(formal.FParaTyp));
            return;
        }
        if (actual.O == T__Opt || actual.O == Z__Opt || actual.O == FB_Opt || actual.O == FC_Opt || actual.O == DB_Opt ||
            actual.O == SFBOpt || actual.O == SFCOpt) {
            const uint16_t nr = actual.O == DB_Opt ? actual.P3() : actual.By();
            if (actual.O == FB_Opt || actual.O == FC_Opt) {
                int32_t err = 0;
                RCodeMemAddr* rec = S7Mem().GiveCodeStart(actual.O, nr, err);
                if (rec && rec->Start.load() == 0) e.Unfertige().insert(KindName(actual.O) + std::to_string(nr));
            }
            e.EmitProc("LK_pr");
            e.Emit(IntCell(nr));
        } else {
            e.LoadActual(actual);  // a timer, counter or block parameter passed on
        }
        if (e.Watched()) e.WatchDump(actual);
        e.EmitProc(fb ? "TWCpr" : "TWLpr");
        e.Emit(IntCell(ByteOffset(formal, fb, 1)));
        return;
    }
    case REdgeTyp:
    case FEdgeTyp: EdgeCopy(formal, actual, fb); return;
    case PointerTyp: PointerCopy(formal, actual, fb); return;
    case AnyTyp: AnyCopy(formal, actual, fb); return;
    default:
        e.Fehler(613, std::string(fb ? "3620 S7-Comp : unerkannter In-Paratyp " : "#3643 Unbekannter In-Paratyp ") +
                          ParaTypFullStr(formal.FParaTyp));
        return;
    }
}

void TCallCompiler::CopyOut(TS7DL& formal, TS7Line& actual, bool fb) {
    const TParaTypI t = formal.Code();
    if (const int32_t w = ElementaryWidth(t); w > 0) {
        if (w == 1) {
            if (actual.O == TRUOpt || actual.O == FALOpt) {
                e.Fehler(632, "TRUE und FALSE dürfen nicht für Out-Parameter verwendet werden");
                return;
            }
            e.EmitProc(fb ? "e___cr" : "e___lr");
            e.Emit(IntCell(BitOffset(formal, fb)));
            e.AssignActual(actual);
            return;
        }
        e.EmitProc(std::string("L") + WidthLetter(w) + (fb ? "Cpr" : "Lpr"));
        e.Emit(IntCell(ByteOffset(formal, fb, LastByte(w))));
        e.TransferActual(actual);
        return;
    }
    if (StructRuleOf(t)) {
        StructuredCopy(formal, actual, fb, true);
        return;
    }
    switch (t) {
    case AnyTyp: case PointerTyp: return;  // pointers are not copied back
    case REdgeTyp: case FEdgeTyp: e.Fehler(613, "EDGE nur als IN-Para erlaubt"); return;
    case TimerTyp: case CounterTyp: case BlockFBTyp: case BlockFCTyp: case BlockDBTyp: case BlockSDBTyp:
        e.Fehler(151, "#150105_0531 Nicht als Out-Parameter erlaubt - " + ParaTypFullStr(formal.FParaTyp));
        return;
    default:
        e.Fehler(613, std::string(fb ? "#3626 unerkannter Out-Paratyp #45 " : "#3649 unerkannter Out-Paratyp #45 ") +
                          ParaTypFullStr(formal.FParaTyp));
        return;
    }
}

void TCallCompiler::StructuredCopy(TS7DL& formal, TS7Line& actual, bool fb, bool output) {
    const TStructRule& r = *StructRuleOf(formal.Code());
    const int32_t size = formal.SizeOfS7Type() / 8;
    const bool bytes = r.Typ == StringTyp && size % 2 != 0;
    TS7Line* from = &actual;
    TOpt kind = PartKind(r, actual.O, !bytes);
    int32_t actualSize = -1;  // unknown
    if (kind == O__Opt) {
        const bool any = actual.O == AnyOpt && actual.AnyZeiger;
        const bool pointerConst = !any && r.Typ == StructTyp && actual.AdrArt == PoAdr;
        if (!any && !pointerConst) {
            e.Fehler(r.Err, r.Text ? std::string(r.Text) : std::string(OptName(actual.O)));
            return;
        }
        if (!AddressedSource(actual, !bytes, from, kind)) return;
        uint8_t type = 0;
        uint16_t rep = 0;
        if (any && AnyHeader(*from, type, rep)) actualSize = AnyBytes(type, rep);
    } else if (r.Typ == StructTyp) {
        uint16_t found = 0;
        if (ElementSize(actual, found, true)) actualSize = found;
    }
    if (r.Typ == StructTyp && actualSize >= 0 && actualSize != size) {
        e.Fehler(30018, "Falsche STRUCT Größe\r\n erwartet: " + std::to_string(size) + "\r\n" +
                            std::to_string(actualSize) + " gefunden");
        return;
    }
    WordCopy(formal, *from, kind, size, bytes, fb, output);
}

// Through an ANY actual the parts are read from the address its description names, through
// a P# actual from the address of the constant itself; a data block named there is opened
// first. False after error 602 for an area that cannot be read this way.
bool TCallCompiler::AddressedSource(TS7Line& actual, bool word, TS7Line*& from, TOpt& kind) {
    const bool any = actual.O == AnyOpt && actual.AnyZeiger;
    from = any ? actual.AnyZeiger.get() : &actual;
    kind = AddressedPartKind(from->O, word, !any);
    if (kind == O__Opt) {
        e.Fehler(602, "Falscher ANY-Operand für STRUCT " + std::string(OptName(from->O)));
        return false;
    }
    if (OptToMemBereich(from->O) == mbDaten && from->P3() != 0) e.OpenDbOf(*from);
    return true;
}

// Copies size bytes between the parameter and the parts of kind `kind` of `from` (from its
// byte on), word by word or, with bytes, byte by byte.
void TCallCompiler::WordCopy(TS7DL& formal, const TS7Line& from, TOpt kind, int32_t size, bool bytes, bool fb,
                             bool output) {
    const int32_t step = bytes ? 1 : 2;
    const std::string width = bytes ? "B" : "W";
    for (int32_t k = 0; k < size; k += step) {
        TS7Line part;
        PartOf(from, kind, k, part);
        const intptr_t at = ByteOffset(formal, fb, k + step - 1);
        if (output) {
            e.EmitProc("L" + width + (fb ? "Cpr" : "Lpr"));
            e.Emit(IntCell(at));
            e.TransferActual(part);
        } else {
            e.LoadActual(part);
            e.EmitProc("T" + width + (fb ? "Cpr" : "Lpr"));
            e.Emit(IntCell(at));
        }
        if (e.Aborted()) return;
    }
}

// ANY: an ANY parameter or variable of the caller is passed on as it stands, its ten bytes
// copied, so that the callee gets the description the caller was given; any other actual
// gets a pointer built from its address.
void TCallCompiler::AnyCopy(TS7DL& formal, TS7Line& actual, bool fb) {
    if (const TOpt w = AnyVariableWordKind(actual.O); w != O__Opt) {
        WordCopy(formal, actual, w, 10, false, fb, false);
        return;
    }
    TAnyParts a;
    int32_t err = 0;
    // A pointer constant "P#M 10.0 BYTE 4": the area from its bit operand, type and
    // repetition from its header; a repetition of 0 leaves both to the operand.
    TS7Line& operand = actual.O == AnyOpt && actual.AnyZeiger ? *actual.AnyZeiger : actual;
    if (!AnyOfOperand(operand, a, err)) {
        e.Fehler(err, "Falsche Syntax für ANY " + std::string(OptName(operand.O)));
        return;
    }
    uint8_t type = 0;
    uint16_t rep = 0;
    if (&operand != &actual && AnyHeader(operand, type, rep) && rep != 0) {
        a.Type = type;
        a.Rep = rep;
    }
    if (a.Rep == 0 && !ElementSize(operand, a.Rep)) return;
    const char* td = fb ? "TDCpr" : "TDLpr";
    e.EmitProc("LK_pr");
    e.Emit(IntCell(static_cast<intptr_t>(0x10u << 24 | uint32_t{a.Type} << 16 | a.Rep)));
    e.EmitProc(td);
    e.Emit(IntCell(ByteOffset(formal, fb, 3)));
    const uint32_t areaPart = uint32_t{a.Area} << 8 | ((a.BitAdr >> 16) & 0xFF);
    e.EmitProc(a.InstanceDb ? "LK_und_IDBNr" : "LK_pr");
    e.Emit(IntCell(static_cast<intptr_t>(a.InstanceDb ? areaPart : (uint32_t{a.Db} << 16 | areaPart))));
    e.EmitProc(td);
    e.Emit(IntCell(ByteOffset(formal, fb, 7)));
    e.EmitProc("LK_pr");
    e.Emit(IntCell(static_cast<intptr_t>(a.BitAdr & 0xFFFF)));
    e.EmitProc(fb ? "TWCpr" : "TWLpr");
    e.Emit(IntCell(ByteOffset(formal, fb, 9)));
}

// R_EDGE / F_EDGE: the edge of the actual, with the companion flag "<name>_EDGE".
void TCallCompiler::EdgeCopy(TS7DL& formal, TS7Line& actual, bool fb) {
    if (!IsInKind(formal.FDeklaTyp)) {
        e.Fehler(613, "EDGE nur als IN-Para erlaubt");
        return;
    }
    const TS7DL* companion = nullptr;
    const std::string want = korvex::UpperAscii(formal.FDeklaName + "_EDGE");
    if (FDekla)
        for (const auto& l : *FDekla)
            if (korvex::UpperAscii(l->FDeklaName) == want) companion = l.get();
    if (!companion || !fb) {
        e.Fehler(613, formal.FDeklaName + "_EDGE + nicht gefunden");
        return;
    }
    e.FirstCheckActual(actual);
    e.EmitProc(formal.Code() == REdgeTyp ? "FP__cr" : "FN__cr");
    e.Emit(IntCell(BitOffset(*companion, true)));
    e.EmitProc("gl__cr");
    e.Emit(IntCell(BitOffset(formal, true)));
}

// POINTER: DB number (word 0) and area pointer (words 1, 2), from a pointer variable, a
// P# constant or the address of an operand.
void TCallCompiler::PointerCopy(TS7DL& formal, TS7Line& actual, bool fb) {
    const char* tw = fb ? "TWCpr" : "TWLpr";
    const char* td = fb ? "TDCpr" : "TDLpr";
    auto constWord = [&](uint32_t v, int32_t at) {
        e.EmitProc("LK_pr");
        e.Emit(IntCell(static_cast<intptr_t>(v)));
        e.EmitProc(tw);
        e.Emit(IntCell(ByteOffset(formal, fb, at)));
    };
    switch (actual.O) {
    case FPoOpt: e.Fehler(674, "Pointer im FC-Interface nicht als Parameter erlaubt"); return;
    case DPoOpt: case IPoOpt: case LPoOpt:
        WordCopy(formal, actual, actual.O == DPoOpt ? DW_Opt : actual.O == IPoOpt ? IWSOpt : LW_Opt, 6, false, fb,
                 false);
        return;
    case PoiOpt:
        constWord(actual.P3(), 1);
        constWord(actual.Bi(), 3);
        constWord(actual.By(), 5);
        return;
    case AnyOpt:
        // The three words stand at the address the ANY's description names.
        if (actual.AnyZeiger) {
            TS7Line* from = nullptr;
            TOpt kind = O__Opt;
            if (AddressedSource(actual, true, from, kind)) WordCopy(formal, *from, kind, 6, false, fb, false);
            return;
        }
        [[fallthrough]];
    default: {
        TAnyParts a;
        int32_t err = 0;
        if (!AnyOfOperand(actual, a, err) || actual.O == DB_Opt || actual.O == DI_Opt) {
            e.Fehler(669, OptName(actual.O));
            return;
        }
        const uint32_t areaWord = uint32_t{a.Area} << 8 | ((a.BitAdr >> 16) & 0xFF);
        e.EmitProc(a.InstanceDb ? "LK_und_IDBNr" : "LK_pr");
        e.Emit(IntCell(static_cast<intptr_t>(a.InstanceDb ? areaWord : (uint32_t{a.Db} << 16 | areaWord))));
        e.EmitProc(td);
        e.Emit(IntCell(ByteOffset(formal, fb, 3)));
        constWord(a.BitAdr & 0xFFFF, 5);
        return;
    }
    }
}

// Size in bytes of the array, structure or UDT an actual names, from its declaration line:
// the data block's declaration for DB kinds, the block's own for the others.
bool TCallCompiler::ElementSize(TS7Line& actual, uint16_t& bytes, bool quiet) {
    TS7List* list = nullptr;
    std::string name = actual.Arga.FSym;
    if (OptToMemBereich(actual.O) == mbDaten) {
        TS7DB* db = DbList().GiveDBlock(actual.P3());
        if (!db || !db->DekloB()) {
            if (quiet) return false;
            const char* what = actual.O == DArOpt   ? "#110711_1645\r\nFCAnyCall: ARRAY im Global-DB nicht gefunden"
                             : actual.O == DStOpt ? "#110711_1643\r\nFCAnyCall: STRUCT im Global-DB nicht gefunden"
                                                  : "#110711_1647\r\nFCAnyCall";
            e.Fehler(0, what);
            return false;
        }
        list = db->DekloB();
        name = MemberName(name);
    } else {
        list = e.Netz().FDeklaB;
        if (!name.empty() && name[0] == '#') name.erase(0, 1);
    }
    TDeklaHit hit;
    if (!list || !korvex::SymToDeklaHit(*list, name, hit) || !hit.Line) {
        if (quiet) return false;
        e.Fehler(601, "Falsche Syntax für ANY " + std::string(OptName(actual.O)));
        return false;
    }
    bytes = static_cast<uint16_t>(hit.Line->SizeOfS7Type() / 8);
    return true;
}
