#include "plc/types/OperandModel.h"

#include "plc/types/OptTable.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/PlcMessages.h"

using korvex::plctypes::FamilyOf;
using korvex::plctypes::FamilyRow;
using korvex::plctypes::InfoOf;

const TAdrs EmptyAdrs{};
const TSyms EmptySyms{};
const TOper EmptyOper{};

void AdrsToBytes(const TAdrs& a, uint8_t out[8]) noexcept {
    out[0] = static_cast<uint8_t>(a.BitNr);
    out[1] = static_cast<uint8_t>(a.BitNr >> 8);
    out[2] = static_cast<uint8_t>(a.ByteNr);
    out[3] = static_cast<uint8_t>(a.ByteNr >> 8);
    out[4] = static_cast<uint8_t>(a.DBNr);
    out[5] = static_cast<uint8_t>(a.DBNr >> 8);
    out[6] = a.Opt;
    out[7] = a.Params;
}

TAdrs AdrsFromBytes(const uint8_t in[8]) noexcept {
    TAdrs a;
    a.BitNr = static_cast<uint16_t>(in[0] | (in[1] << 8));
    a.ByteNr = static_cast<uint16_t>(in[2] | (in[3] << 8));
    a.DBNr = static_cast<uint16_t>(in[4] | (in[5] << 8));
    a.Opt = static_cast<TOpt>(in[6]);
    a.Params = in[7];
    return a;
}

const char* OptName(TOpt o) noexcept {
    auto* i = InfoOf(o);
    return i ? i->Name : "";
}

int32_t SizeOfTOpt(TOpt o) noexcept {
    auto* i = InfoOf(o);
    return i ? i->Size : 0;
}

TMemBereich OptToMemBereich(TOpt o) noexcept {
    auto* i = InfoOf(o);
    return i ? i->Area : mbAllg;
}

TParaTyp OptToParaTyp(TOpt o) {
    TParaTyp t;
    auto* i = InfoOf(o);
    t.ParaTypI = i ? i->Typ : NullTyp;
    if (o == DAnOpt || o == IAnOpt || o == FAnOpt || o == LAnOpt) t.AnyBitSize = -1;
    return t;
}

namespace {

enum WidthGroup { wgBit, wgByte, wgWord, wgDWord, wgOkto, wgNone };

WidthGroup GroupOf(TParaTypI t) noexcept {
    switch (t) {
    case BoolTyp: return wgBit;
    case ByteTyp: case CharTyp: return wgByte;
    case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case UINTtyp: return wgWord;
    case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case UDINTtyp: return wgDWord;
    case LREALtyp: case OktoTyp: return wgOkto;
    default: return wgNone;
    }
}

// Kinds of the further codes in the DB, instance, interface and local areas.
struct ExtraRow {
    TParaTypI Code;
    TOpt Daten, Inst, Func, Local;
};

constexpr ExtraRow ExtraRows[] = {
    {TimerTyp, DW_Opt, IT_Opt, FT_Opt, O__Opt},
    {CounterTyp, DW_Opt, IZ_Opt, FZ_Opt, O__Opt},
    {DaATiTyp, DDTOpt, IDTOpt, FDTOpt, LDTOpt},
    {BlockFBTyp, O__Opt, BFBOpt, CFBOpt, O__Opt},
    {BlockFCTyp, O__Opt, BFCOpt, CFCOpt, O__Opt},
    {BlockDBTyp, O__Opt, BDBOpt, CDBOpt, O__Opt},
    {PointerTyp, DPoOpt, IPoOpt, FPoOpt, LPoOpt},
    {AnyTyp, DAnOpt, IAnOpt, FAnOpt, LAnOpt},
    {Arr1Typ, DArOpt, IArOpt, FArOpt, LArOpt},
    {StructTyp, DStOpt, IStOpt, FStOpt, LStOpt},
    {EndStruTyp, EStOpt, EStOpt, FStOpt, LStOpt},
    {StringTyp, DSROpt, ISROpt, FSROpt, LSROpt},
    {UdtTyp, DUDOpt, IUDOpt, FUDOpt, LUDOpt},
    {ParaFBtyp, O__Opt, IFBOpt, O__Opt, O__Opt},
    {ParaSFBtyp, O__Opt, ISFOpt, O__Opt, O__Opt},
};

}  // namespace

TOpt ParaTypToOpt(const TParaTyp& typ, TMemBereich area) {
    const TParaTypI code = typ.ParaTypI;
    if (const FamilyRow* row = FamilyOf(area)) {
        WidthGroup g = GroupOf(code);
        if (g != wgNone) return row->K[g];
    }
    if (area == mbDaten) {
        const char* key = nullptr;
        if (code == NullTyp) key = "#150104_0526 Der Typ ist ungültig: ";
        else if (code == ParaFBtyp) key = "#150104_0524 Der Typ ist ungültig: ";
        else if (code == ParaSFBtyp) key = "#150104_0525 Der Typ ist ungültig: ";
        if (key) {
            korvex::PlcErrorBox(key + ParaTypFullStr(typ));
            return O__Opt;
        }
    }
    if (area != mbDaten && area != mbInst && area != mbFunc && area != mbLocal) return O__Opt;
    for (const auto& r : ExtraRows) {
        if (r.Code != code) continue;
        switch (area) {
        case mbDaten: return r.Daten;
        case mbInst: return r.Inst;
        case mbFunc: return r.Func;
        default: return r.Local;
        }
    }
    return O__Opt;
}

void MemBereichOptSet(TMemBereich area, TOptSet& set) {
    auto assign = [&set](std::initializer_list<TOpt> kinds) {
        set.reset();
        for (TOpt k : kinds) set.set(k);
    };
    switch (area) {
    case mbEing: assign({E__Opt, EB_Opt, EW_Opt, ED_Opt, EO_Opt, PEBOpt, PEWOpt, PEDOpt, PEOOpt}); break;
    case mbAusg: assign({A__Opt, AB_Opt, AW_Opt, AD_Opt, AO_Opt, PABOpt, PAWOpt, PADOpt, PAOOpt}); break;
    case mbMerk: assign({M__Opt, MB_Opt, MW_Opt, MD_Opt, MO_Opt}); break;
    case mbCds2I: assign({CiXOpt, CiBOpt, CiWOpt, CiDOpt}); break;
    case mbCds2Q: assign({CqXOpt, CqBOpt, CqWOpt, CqDOpt}); break;
    case mbCds2M: assign({CmXOpt, CmBOpt, CmWOpt, CmDOpt}); break;
    case mbCds3I: assign({PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiOOpt}); break;
    case mbCds3Q: assign({PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqOOpt}); break;
    case mbCds3M: assign({PmXOpt, PmBOpt, PmWOpt, PmDOpt, PmOOpt}); break;
    default: break;
    }
}

TIntfType AmorphTypeToIntfType(TAmorphType at) noexcept {
    switch (at) {
    case atBit: return itBit;
    case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: case atS7String: return itByte;
    case atUWord: case atSWord: case atMWord: case atHWord: case atCWord: return itWord;
    case atUDWord: case atSDWord: case atMDWord: case atHDWord: case atCDWord: case atSingle: return itDWord;
    case atANY: return itANY;
    case atOkto: case atReal: return itOkto;
    default: return itNone;
    }
}

TOpt AmorphTypeToOpt(TAmorphType at, TMemBereich area) noexcept {
    switch (area) {
    case mbEing: case mbAusg: case mbMerk: case mbCds2I: case mbCds2Q: case mbCds2M:
    case mbCds3I: case mbCds3Q: case mbCds3M: break;
    default: return O__Opt;
    }
    const FamilyRow* row = FamilyOf(area);
    switch (AmorphTypeToIntfType(at)) {
    case itBit: return row->K[wgBit];
    case itByte: case itANY: return row->K[wgByte];
    case itWord: return row->K[wgWord];
    case itDWord: return row->K[wgDWord];
    case itOkto: return row->K[wgOkto];
    default: return O__Opt;
    }
}

TAmorphType ParaTypIToAmorphType(TParaTypI t) noexcept {
    switch (t) {
    case BoolTyp: case REdgeTyp: case FEdgeTyp: return atBit;
    case ByteTyp: case USINTtyp: case SUBUSINTtyp: return atUByte;
    case SUBSINTtyp: return atSByte;
    case CharTyp: return atASCII;
    case IntTyp: case DateTyp: case SUBINTtyp: case ENUMERATEtyp: return atSWord;
    case WordTyp: case SUBUINTtyp: return atUWord;
    case S5TimeTyp: return atCWord;
    case DWordTyp: case SUBUDINTtyp: return atUDWord;
    case DIntTyp: case S7TimeTyp: case SUBDINTtyp: return atSDWord;
    case TODTyp: return atCDWord;
    case RealTyp: return atSingle;
    case Arr1Typ: case StructTyp: return atANY;
    case LREALtyp: return atReal;
    case OktoTyp: return atOkto;
    default: return atNone;
    }
}

TParaTypI AmorphTypeToParaTypI(TAmorphType at) noexcept {
    switch (at) {
    case atBit: return BoolTyp;
    case atUWord: return WordTyp;
    case atSWord: return IntTyp;
    case atUDWord: return DWordTyp;
    case atSDWord: return DIntTyp;
    case atSingle: return RealTyp;
    case atANY: return AnyTyp;
    case atOkto: return OktoTyp;
    case atReal: return LREALtyp;
    default: return NullTyp;
    }
}

TAmorphType FitAmorphTypeToOpt(TOpt o, const TParaTyp& typ, TAmorphType at) noexcept {
    if (at == atANY) return at;
    TAmorphType plain;
    switch (SizeOfTOpt(o)) {
    case 0: return at;
    case 1: return atBit;
    case 8:
        if ((at >= atSByte && at <= atCByte) || at == atS7String) return at;
        plain = atUByte;
        break;
    case 16:
        if (at >= atSWord && at <= atCWord) return at;
        plain = atUWord;
        break;
    case 32:
        if (at >= atSDWord && at <= atSingle) return at;
        plain = atUDWord;
        break;
    case 64:
        if (at == atReal) return at;
        plain = atReal;
        break;
    default: return at;
    }
    TAmorphType def = ParaTypIToAmorphType(typ.ParaTypI);
    return def != atNone ? def : plain;
}

uint64_t AdrsToKey(const TAdrs& a) noexcept {
    uint64_t hi = (static_cast<uint64_t>(a.Opt) << 16) | a.DBNr;
    uint64_t lo = (static_cast<uint64_t>(a.ByteNr) << 8) | a.BitNr;
    return hi * (uint64_t{1} << 24) + lo;
}

bool AdrsKeyIsZero(const TAdrs& a) noexcept { return AdrsToKey(a) == 0; }
bool CompareAdrs(const TAdrs& a, const TAdrs& b) noexcept { return AdrsToKey(a) != AdrsToKey(b); }

bool AdrsEqual(const TAdrs& a, const TAdrs& b) noexcept {
    return a.Opt == b.Opt && a.DBNr == b.DBNr && a.ByteNr == b.ByteNr && a.BitNr == b.BitNr;
}
bool SameAdrs(const TAdrs& a, const TAdrs& b) noexcept { return AdrsEqual(a, b); }

bool AdrsIsEmpty(const TAdrs& a) noexcept {
    return a.Opt == O__Opt && a.DBNr == 0 && a.ByteNr == 0 && a.BitNr == 0;
}

bool IsSameDb(const TAdrs& a, const TAdrs& b) noexcept { return a.Opt == DB_Opt && a.DBNr == b.DBNr; }

TAdrs OffsetAdrs(const TAdrs& a, int32_t byteOffset, int32_t bitOffset, TOpt newOpt) noexcept {
    TAdrs r = a;
    r.ByteNr = static_cast<uint16_t>(a.ByteNr + byteOffset);
    r.BitNr = static_cast<uint16_t>(a.BitNr + bitOffset);
    r.Opt = newOpt;
    return r;
}

TAdrs OffsetAdrsByte(const TAdrs& a, int32_t byteOffset) noexcept {
    TAdrs r = a;
    r.ByteNr = static_cast<uint16_t>(a.ByteNr + byteOffset);
    return r;
}

uint32_t AdrsBitByteToInt(const TAdrs& a) noexcept { return (static_cast<uint32_t>(a.BitNr) << 16) | a.ByteNr; }

void IntToAdrsBitByte(uint32_t v, TAdrs& a) noexcept {
    a.BitNr = static_cast<uint16_t>(v >> 16);
    a.ByteNr = static_cast<uint16_t>(v & 0xFFFF);
}

void IncAdrs(TAdrs& a) noexcept {
    auto stepBit = [&a](uint16_t bits, uint16_t bytes) {
        a.BitNr = static_cast<uint16_t>(a.BitNr + 1);
        if (a.BitNr >= bits) {
            a.BitNr = 0;
            a.ByteNr = static_cast<uint16_t>(a.ByteNr + bytes);
        }
    };
    auto stepByte = [&a](uint16_t n) { a.ByteNr = static_cast<uint16_t>(a.ByteNr + n); };
    switch (a.Opt) {
    case A__Opt: case E__Opt: case M__Opt: case PiXOpt: case PqXOpt: case PmXOpt: stepBit(8, 1); break;
    case CiXOpt: case CqXOpt: case CmXOpt: case OmXOpt: stepBit(16, 2); break;
    case AB_Opt: case EB_Opt: case MB_Opt: case OmBOpt:
    case CiBOpt: case CqBOpt: case CmBOpt: case PiBOpt: case PqBOpt: case PmBOpt: stepByte(1); break;
    case AW_Opt: case EW_Opt: case MW_Opt: case OmWOpt:
    case CiWOpt: case CqWOpt: case CmWOpt: case PiWOpt: case PqWOpt: case PmWOpt: stepByte(2); break;
    case AD_Opt: case ED_Opt: case MD_Opt: case OmDOpt:
    case CiDOpt: case CqDOpt: case CmDOpt: case PiDOpt: case PqDOpt: case PmDOpt: stepByte(4); break;
    case AO_Opt: case EO_Opt: case MO_Opt: case OmOOpt: case PiOOpt: case PqOOpt: case PmOOpt: stepByte(8); break;
    default: break;
    }
}

// A bit variable's element index counts bytes, like the byte kinds, and the caller's bit
// (already limited to 0..7) picks the bit in it: every (index, bit) pair is its own bit.
void SetAdrsFromCdsIndex(TAdrs& a, uint32_t index, uint16_t bit) noexcept {
    switch (a.Opt) {
    case AB_Opt: case EB_Opt: case MB_Opt: a.ByteNr = static_cast<uint16_t>(index); break;
    case AW_Opt: case EW_Opt: case MW_Opt: a.ByteNr = static_cast<uint16_t>(index * 2); break;
    case AD_Opt: case ED_Opt: case MD_Opt: a.ByteNr = static_cast<uint16_t>(index * 4); break;
    case AO_Opt: case EO_Opt: case MO_Opt: a.ByteNr = static_cast<uint16_t>(index * 8); break;
    case A__Opt: case E__Opt: case M__Opt:
        a.ByteNr = static_cast<uint16_t>(index);
        a.BitNr = static_cast<uint16_t>(bit & 7u);
        return;
    default: return;
    }
    a.BitNr = 0;
}

TOper MakeOper(const TAdrs& a, const TSyms& s) {
    TOper o;
    o.A = a;
    o.S = s;
    return o;
}

TOper ExtOperToOper(const TExtOper& e) { return MakeOper(e.Ax.Adr, e.S); }

void OperToExtOper(const TOper& o, TExtOper& e) {
    e.Ax.Adr = o.A;
    e.S = o.S;
}
