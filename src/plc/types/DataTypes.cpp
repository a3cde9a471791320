#include "plc/types/DataTypes.h"

#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "core/ScopeGuard.h"
#include "plc/types/ConstScan.h"
#include "plc/types/OptTable.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/S7Line.h"

#include <string>

namespace {

bool Has(std::string_view s, std::string_view w) noexcept { return s.find(w) != std::string_view::npos; }

void ReadArrayBounds(const std::string& t, TParaTyp& typ) {
    std::size_t open = t.find('[');
    if (open == std::string::npos) throw EArrayDim("#110717_0816 Nach ARRAY wird '[' erwartet", 19010);
    int32_t pos = static_cast<int32_t>(open + 2);
    int dims = 0;
    auto skip = [&] {
        while (pos <= static_cast<int32_t>(t.size()) && korvex::IsBlank(t[pos - 1])) ++pos;
    };
    for (;;) {
        int32_t p = pos, lo = 0, hi = 0;
        if (!ScanInteger(t, p, lo)) break;
        while (p <= static_cast<int32_t>(t.size()) && korvex::IsBlank(t[p - 1])) ++p;
        if (t.compare(static_cast<std::size_t>(p - 1), 2, "..") != 0) break;
        p += 2;
        if (!ScanInteger(t, p, hi)) break;
        // The record has room for eight dimensions; a ninth is refused, not written.
        if (dims == MaxArrDim) throw EArrayDim("#110717_0819 Unerlaubte ARRAY-Grenzen", 19010);
        typ.ArrVon[dims] = lo;
        typ.ArrBis[dims] = hi;
        ++dims;
        pos = p;
        skip();
        if (pos > static_cast<int32_t>(t.size())) throw EArrayDim("#110717_0817\r\n']' erwartet", 19010);
        char c = t[pos - 1];
        ++pos;
        if (c == ']') break;
        if (c != ',') throw EArrayDim("#110717_0818 ']' erwartet", 19010);
        skip();
    }
    if (dims == 0) throw EArrayDim("#110717_0819 Unerlaubte ARRAY-Grenzen", 19010);
    for (int i = 0; i < dims; ++i)
        if (typ.ArrVon[i] > typ.ArrBis[i])
            throw EArrayDim("#110717_0820 Untere Grenze darf nicht groesser als obere Grenze sein", 19010);
    typ.ArrDim = dims;
}

void ReadStringLength(const std::string& t, TParaTyp& typ) {
    std::size_t open = t.find('[');
    if (open == std::string::npos) {
        typ.StrMax = 254;
        return;
    }
    int32_t pos = static_cast<int32_t>(open + 2);
    uint16_t len = 0;
    if (!ScanWord(t, pos, len)) {
        typ.ParaTypI = NullTyp;
        return;
    }
    while (pos <= static_cast<int32_t>(t.size()) && korvex::IsBlank(t[pos - 1])) ++pos;
    if (pos > static_cast<int32_t>(t.size()) || t[pos - 1] != ']')
        throw EMakroException("#110717_0840\r\n']' erwartet", 19210);
    typ.StrMax = len > 254 ? 254 : len;
}

struct Prefix {
    const char* Letters;
    TParaTypI Code;
    bool Number;  // a block number follows
};

// Longer prefixes first where one begins another.
constexpr Prefix Prefixes[] = {
    {"BLOCK_DB", BlockDBTyp, true},   {"BLOCK_FC", BlockFCTyp, true},  {"BLOCK_OB", BlockOBTyp, true},
    {"BLOCK_FB", BlockFBTyp, false},  {"BLOCK_SDB", BlockSDBTyp, false}, {"BLOCK_SFB", BlockSFBtyp, false},
    {"BLOCK_SFC", BlockSFCtyp, true}, {"AN", AnyTyp, false},           {"AR", Arr1Typ, false},
    {"BO", BoolTyp, false},           {"BY", ByteTyp, false},          {"CH", CharTyp, false},
    {"CO", CounterTyp, false},        {"DB", BlockDBTyp, true},        {"DI", DIntTyp, false},
    {"DT", DaATiTyp, false},          {"DW", DWordTyp, false},         {"FB", ParaFBtyp, true},
    {"FC", BlockFCTyp, true},         {"OB", BlockOBTyp, true},        {"OK", OktoTyp, false},
    {"SFB", ParaSFBtyp, true},        {"SFC", BlockSFCtyp, true},      {"SINT", SINTtyp, false},
    {"S5", S5TimeTyp, false},         {"TO", TODTyp, false},           {"UDINT", UDINTtyp, false},
    {"UDT", UdtTyp, true},            {"UINT", UINTtyp, false},        {"USINT", USINTtyp, false},
    {"E", EndStruTyp, false},         {"I", IntTyp, false},            {"L", LREALtyp, false},
    {"P", PointerTyp, false},         {"R", RealTyp, false},           {"W", WordTyp, false},
};

}  // namespace

void StrToParaTyp(std::string_view text, TParaTyp& typ) {
    typ = TParaTyp{};
    const std::string t = korvex::UpperAscii(text);
    std::size_t start = t.find_first_not_of(" \t");
    if (start == std::string::npos) return;
    std::string_view w = std::string_view(t).substr(start);
    const std::string first = FirstWord(t);
    TParaTypI code = NullTyp;
    std::size_t matched = 0;
    bool number = false;
    if (w.starts_with("DA")) {
        code = Has(t, "DATE_A") ? DaATiTyp : Has(t, "DATE") ? DateTyp : NullTyp;
    } else if (w.starts_with("ST")) {
        code = Has(t, "STRU") ? StructTyp : Has(t, "STRI") ? StringTyp : NullTyp;
    } else if (w.starts_with("TI")) {
        code = first == "TIME" ? S7TimeTyp : first == "TIMER" ? TimerTyp : Has(t, "TIME_O") ? TODTyp : NullTyp;
    } else if (w.starts_with("V")) {
        code = first == "VAT" ? VATTyp : first == "VOID" ? VoidTyp : NullTyp;
    } else {
        for (const Prefix& p : Prefixes) {
            if (!w.starts_with(p.Letters)) continue;
            code = p.Code;
            matched = std::string_view(p.Letters).size();
            number = p.Number;
            break;
        }
    }
    korvex::ScopeExit unknown([&] { typ.ParaTypI = NullTyp; });
    typ.ParaTypI = code;
    if (code == AnyTyp) typ.AnyBitSize = -1;
    if (code == Arr1Typ) ReadArrayBounds(t, typ);
    if (code == StringTyp) ReadStringLength(t, typ);
    if (number) {
        int32_t pos = static_cast<int32_t>(start + matched + 1);
        typ.BauNr = ScanWordOrNone(t, pos);
    }
    unknown.Dismiss();
}

TParaTyp StrToParaTyp(std::string_view text) {
    TParaTyp t;
    StrToParaTyp(text, t);
    return t;
}

TParaTyp OptToParaTypI(TOpt kind, int32_t bauNr) {
    TParaTyp t;
    auto code = [&t](TParaTypI c) { t.ParaTypI = c; };
    auto block = [&t, bauNr](TParaTypI c) {
        t.ParaTypI = c;
        t.BauNr = bauNr;
    };
    switch (kind) {
    case A__Opt: case E__Opt: case M__Opt: case OmXOpt: case CiXOpt: case CqXOpt: case CmXOpt:
    case PiXOpt: case PqXOpt: case PmXOpt: code(BoolTyp); break;
    case AB_Opt: case EB_Opt: case MB_Opt: case OmBOpt: case CiBOpt: case CqBOpt: case CmBOpt:
    case PiBOpt: case PqBOpt: case PmBOpt: case PEBOpt: case PABOpt: code(ByteTyp); break;
    case AW_Opt: case EW_Opt: case MW_Opt: case OmWOpt: case CiWOpt: case CqWOpt: case CmWOpt:
    case PiWOpt: case PqWOpt: case PmWOpt: case PEWOpt: case PAWOpt: case VW_Opt: code(WordTyp); break;
    case AD_Opt: case ED_Opt: case MD_Opt: case OmDOpt: case CiDOpt: case CqDOpt: case CmDOpt:
    case PiDOpt: case PqDOpt: case PmDOpt: case PEDOpt: case PADOpt: case VD_Opt: code(DWordTyp); break;
    case AO_Opt: case EO_Opt: case MO_Opt: case PAOOpt: case PEOOpt: case OmOOpt: case PiOOpt:
    case PqOOpt: case PmOOpt: code(OktoTyp); break;
    case T__Opt: code(TimerTyp); break;
    case Z__Opt: code(CounterTyp); break;
    case DB_Opt: block(BlockDBTyp); break;
    case FB_Opt: case FBSOpt: block(BlockFBTyp); break;
    case OB_Opt: case OBSOpt: block(BlockOBTyp); break;
    case SFBOpt: block(BlockSFBtyp); break;
    case FC_Opt: case FCSOpt: code(BlockFCTyp); break;
    case SFCOpt: code(BlockSFCtyp); break;
    case SDBOpt: code(BlockSDBTyp); break;
    case IFBOpt: code(ParaFBtyp); break;
    case ISFOpt: code(ParaSFBtyp); break;
    case VATOpt: code(VATTyp); break;
    case UDTOpt: code(UdtTyp); break;
    case O__Opt: case DX_Opt: case DY_Opt: case DW_Opt: case DD_Opt: case DO_Opt: break;
    default: korvex::PlcErrorBox("#140129_0625\r\nUnbekannte Opt", 0, true); break;
    }
    return t;
}

bool OptFitsParaTyp(TOpt kind, TParaTypI code) {
    auto in = [code](std::initializer_list<TParaTypI> codes) {
        for (TParaTypI c : codes)
            if (c == code) return true;
        return false;
    };
    switch (kind) {
    case O__Opt: return code == NullTyp;
    case A__Opt: case E__Opt: case M__Opt: case DX_Opt: case OmXOpt: case CiXOpt: case CqXOpt:
    case CmXOpt: case PiXOpt: case PqXOpt: case PmXOpt: return code == BoolTyp;
    case AB_Opt: case EB_Opt: case MB_Opt: case DY_Opt: case OmBOpt: case PEBOpt: case PABOpt:
    case CiBOpt: case CqBOpt: case CmBOpt: case PiBOpt: case PqBOpt: case PmBOpt:
        return in({ByteTyp, CharTyp, SINTtyp, USINTtyp});
    case AW_Opt: case EW_Opt: case MW_Opt: case DW_Opt: case OmWOpt: case VW_Opt: case PEWOpt:
    case PAWOpt: case CiWOpt: case CqWOpt: case CmWOpt: case PiWOpt: case PqWOpt: case PmWOpt:
        return in({IntTyp, WordTyp, S5TimeTyp, UdtTyp});
    case AD_Opt: case ED_Opt: case MD_Opt: case DD_Opt: case OmDOpt: case VD_Opt: case PEDOpt:
    case PADOpt: case CiDOpt: case CqDOpt: case CmDOpt: case PiDOpt: case PqDOpt: case PmDOpt:
        return in({DWordTyp, DIntTyp, RealTyp, TODTyp, S7TimeTyp});
    case AO_Opt: case EO_Opt: case MO_Opt: case PAOOpt: case PEOOpt: case OmOOpt: case PiOOpt:
    case PqOOpt: case PmOOpt: case DO_Opt: return in({OktoTyp, LREALtyp});
    case DB_Opt: return in({BlockFBTyp, BlockDBTyp, BlockSFBtyp, UdtTyp, ParaFBtyp, ParaSFBtyp, DbUdtTyp});
    case SDBOpt: return code == BlockSDBTyp;
    case FB_Opt: return in({BlockFBTyp, ParaFBtyp});
    case SFBOpt: return in({BlockSFBtyp, ParaSFBtyp});
    case FC_Opt: case FCSOpt: return code == BlockFCTyp;
    case SFCOpt: return code == BlockSFCtyp;
    case OB_Opt: case OBSOpt: return code == BlockOBTyp;
    case T__Opt: return code == TimerTyp;
    case Z__Opt: return code == CounterTyp;
    case VATOpt: return code == VATTyp;
    case UDTOpt: return code == UdtTyp;
    case IFBOpt: return code == ParaFBtyp;
    case ISFOpt: return code == ParaSFBtyp;
    case FBSOpt: return false;
    default: korvex::PlcErrorBox("#140129_0735\r\nUnbekannte Opt"); return false;
    }
}

TParaTypI OptWidthCode(TOpt kind) noexcept {
    switch (kind) {
    case A__Opt: case E__Opt: case M__Opt: case LX_Opt: case DX_Opt: case IXSOpt: case CiXOpt:
    case CqXOpt: case CmXOpt: case PiXOpt: case PqXOpt: case PmXOpt: return BoolTyp;
    case AB_Opt: case EB_Opt: case MB_Opt: case LY_Opt: case DY_Opt: case IBSOpt: case CiBOpt:
    case CqBOpt: case CmBOpt: case PiBOpt: case PqBOpt: case PmBOpt: return ByteTyp;
    case AW_Opt: case EW_Opt: case MW_Opt: case LW_Opt: case DW_Opt: case IWSOpt: case CiWOpt:
    case CqWOpt: case CmWOpt: case PiWOpt: case PqWOpt: case PmWOpt: return WordTyp;
    case AD_Opt: case ED_Opt: case MD_Opt: case LD_Opt: case DD_Opt: case IDSOpt: case CiDOpt:
    case CqDOpt: case CmDOpt: case PiDOpt: case PqDOpt: case PmDOpt: return DWordTyp;
    case LOkOpt: case PiOOpt: case PqOOpt: case PmOOpt: case AO_Opt: case EO_Opt: case MO_Opt:
    case DO_Opt: case IOSOpt: return OktoTyp;
    case DStOpt: return StructTyp;
    case IDTOpt: case LDTOpt: return DaATiTyp;
    case LAnOpt: return AnyTyp;
    case IUDOpt: case FUDOpt: case LUDOpt: case DUDOpt: return UdtTyp;
    default: return NullTyp;
    }
}

void TOptToXOptAndTyp(TOpt kind, TOpt& bitKind, TParaTypI& code) noexcept {
    bitKind = O__Opt;
    code = NullTyp;
    struct Area {
        TOpt Bit;
        TOpt Kinds[5];
    };
    static constexpr Area areas[] = {
        {A__Opt, {A__Opt, AB_Opt, AW_Opt, AD_Opt, AO_Opt}}, {E__Opt, {E__Opt, EB_Opt, EW_Opt, ED_Opt, EO_Opt}},
        {M__Opt, {M__Opt, MB_Opt, MW_Opt, MD_Opt, MO_Opt}}, {DX_Opt, {DX_Opt, DY_Opt, DW_Opt, DD_Opt, DO_Opt}},
        {IXSOpt, {IXSOpt, IBSOpt, IWSOpt, IDSOpt, IOSOpt}}, {LX_Opt, {LX_Opt, LY_Opt, LW_Opt, LD_Opt, LOkOpt}},
        {CiXOpt, {CiXOpt, CiBOpt, CiWOpt, CiDOpt, O__Opt}}, {CqXOpt, {CqXOpt, CqBOpt, CqWOpt, CqDOpt, O__Opt}},
        {CmXOpt, {CmXOpt, CmBOpt, CmWOpt, CmDOpt, O__Opt}}, {PiXOpt, {PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiOOpt}},
        {PqXOpt, {PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqOOpt}}, {PmXOpt, {PmXOpt, PmBOpt, PmWOpt, PmDOpt, PmOOpt}},
    };
    static constexpr TParaTypI widths[5] = {BoolTyp, ByteTyp, WordTyp, DWordTyp, OktoTyp};
    for (const Area& a : areas)
        for (int i = 0; i < 5; ++i)
            if (a.Kinds[i] == kind && kind != O__Opt) {
                bitKind = a.Bit;
                code = widths[i];
                return;
            }
    struct Structured {
        TOpt Kind, Bit;
        TParaTypI Code;
    };
    static constexpr Structured structured[] = {
        {DStOpt, DX_Opt, StructTyp}, {IStOpt, IXSOpt, StructTyp}, {LStOpt, LX_Opt, StructTyp},
        {DDTOpt, DX_Opt, DaATiTyp},  {IDTOpt, IXSOpt, DaATiTyp},  {FDTOpt, FX_Opt, DaATiTyp},
        {LDTOpt, LX_Opt, DaATiTyp},  {FAnOpt, FX_Opt, AnyTyp},    {LAnOpt, LX_Opt, AnyTyp},
        {DUDOpt, DX_Opt, UdtTyp},    {IUDOpt, IXSOpt, UdtTyp},    {FUDOpt, FX_Opt, UdtTyp},
        {LUDOpt, LX_Opt, UdtTyp},
    };
    for (const Structured& s : structured)
        if (s.Kind == kind) {
            bitKind = s.Bit;
            code = s.Code;
            return;
        }
}

TPointerWords OptPointerParts(uint16_t dbNr, TOpt areaBitKind, uint16_t byteNr, uint16_t bitNr) noexcept {
    uint8_t area;
    switch (areaBitKind) {
    case A__Opt: area = 0x82; break;
    case E__Opt: area = 0x81; break;
    case M__Opt: area = 0x83; break;
    case DX_Opt: area = 0x84; break;
    case IXSOpt: area = 0x85; break;
    case LX_Opt: area = 0x86; break;
    case FX_Opt: area = 0x87; break;
    case KonOpt: area = 0; break;
    default: area = 0x80; break;
    }
    TPointerWords w;
    w.DBNr = areaBitKind == DX_Opt ? dbNr : 0;
    w.Area = static_cast<uint16_t>(area * 256 + (byteNr / 8192) % 8);
    w.Adr = static_cast<uint16_t>(byteNr * 8 + bitNr);
    return w;
}

bool DecodeLinePointer(const TS7Line& line, TPointerWords& words) noexcept {
    TOpt bit;
    TParaTypI code;
    TOptToXOptAndTyp(line.O, bit, code);
    if (bit == O__Opt) return false;
    words = OptPointerParts(line.DBZNr(), bit, line.By(), line.Bi());
    return true;
}

namespace {

struct AnyCode {
    TParaTypI Code;
    uint8_t Kenn;
};
constexpr AnyCode AnyCodes[] = {
    {BoolTyp, 1},    {ByteTyp, 2},     {CharTyp, 3},     {WordTyp, 4},     {IntTyp, 5},
    {DWordTyp, 6},   {DIntTyp, 7},     {RealTyp, 8},     {DateTyp, 9},     {TODTyp, 10},
    {S7TimeTyp, 11}, {S5TimeTyp, 12},  {LREALtyp, 13},   {DaATiTyp, 14},   {OktoTyp, 15},
    {StringTyp, 19}, {BlockFBTyp, 23}, {BlockFCTyp, 24}, {BlockDBTyp, 25}, {BlockSDBTyp, 26},
    {CounterTyp, 28}, {TimerTyp, 29},  {Arr1Typ, 237},   {AnyTyp, 238},    {UdtTyp, 239},
};

}  // namespace

uint8_t TParaTypToAnyKenn(TParaTypI code) noexcept {
    for (const AnyCode& a : AnyCodes)
        if (a.Code == code) return a.Kenn;
    return 0;
}

TParaTypI AnyCodeToParaTypI(uint8_t anyCode) noexcept {
    for (const AnyCode& a : AnyCodes)
        if (a.Kenn == anyCode) return a.Code;
    return NullTyp;
}

TParaTypI AnyPointerParaTypI(const TS7Line& line) noexcept {
    // The label field of an old ANY constant holds the type byte in its second character.
    return line.Lbl.size() >= 2 ? AnyCodeToParaTypI(static_cast<uint8_t>(line.Lbl[1])) : NullTyp;
}

namespace {

struct SymCode {
    uint8_t Code;
    TOpt Kind;
};
constexpr SymCode SymCodes[] = {
    {1, EB_Opt},  {2, EW_Opt},  {3, ED_Opt},  {4, E__Opt},  {8, AB_Opt},  {9, AW_Opt},
    {10, AD_Opt}, {11, A__Opt}, {13, T__Opt}, {14, Z__Opt}, {20, VW_Opt}, {21, VD_Opt},
    {32, MB_Opt}, {33, MW_Opt}, {34, MD_Opt}, {35, M__Opt}, {36, MO_Opt},
};

bool IsSymBitKind(TOpt k) noexcept { return k == E__Opt || k == A__Opt || k == M__Opt; }

}  // namespace

TAdrs SymRecToOper(const TSymRec& rec) noexcept {
    TAdrs a;
    for (const SymCode& s : SymCodes) {
        if (s.Code != rec[0]) continue;
        uint16_t w = static_cast<uint16_t>(rec[2] | (rec[3] << 8));
        a.Opt = s.Kind;
        if (IsSymBitKind(s.Kind)) {
            a.ByteNr = static_cast<uint16_t>(w / 8);
            a.BitNr = static_cast<uint16_t>(w % 8);
        } else {
            a.ByteNr = w;
        }
        break;
    }
    return a;
}

TSymRec OperToSymRec(const TAdrs& a) noexcept {
    TSymRec r{};
    for (const SymCode& s : SymCodes) {
        if (s.Kind != a.Opt) continue;
        uint16_t w = IsSymBitKind(a.Opt) ? static_cast<uint16_t>(a.ByteNr * 8 + a.BitNr) : a.ByteNr;
        r[0] = s.Code;
        r[2] = static_cast<uint8_t>(w);
        r[3] = static_cast<uint8_t>(w >> 8);
        break;
    }
    return r;
}
