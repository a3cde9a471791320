/*
 * Turns type codes and their detail fields into names, sizes, block kinds and stored bytes, and
 * compares values and resolved positions. The code in ParaTypI steers most of it, deciding which
 * other fields of a TParaTyp are printed, compared or written. WriteParaTypV33 and ReadParaTypV33
 * have to branch alike, because a stored record says nothing about its layout beyond that code.
 * The size functions share one table, where -2 leads to an error box and a result of 0. A
 * TSymByteBitTyp starts out unresolved; once it has a position it can be shifted or narrowed to a
 * single bit.
 */
#include "plc/types/ParaTyp.h"

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroExceptionBase.h"
#include "core/TextUtils.h"
#include "core/platform/TextCodec.h"
#include "plc/types/OptTable.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/SymbolRecords.h"

#include <algorithm>
#include <cstring>

namespace {

std::string CutName(std::string_view name) { return std::string(name.substr(0, ParaNameMax)); }

}  // namespace

namespace {

// Type names by code; codes without a name have the empty text.
constexpr const char* ParaTypINames[TParaTypICount] = {
    "", "BOOL", "BYTE", "CHAR", "INT", "WORD", "DATE", "S5TIME", "DWORD", "DINT", "REAL",
    "TIME_OF_DAY", "TIME", "TIMER", "COUNTER", "DATE_AND_TIME", "BLOCK_FB", "BLOCK_FC", "BLOCK_OB",
    "BLOCK_DB", "BLOCK_SFB", "BLOCK_SFC", "BLOCK_SDB", "POINTER", "ANY", "ARR1TYP", "ARR2TYP",
    "VAT", "STRUCT", "END_STRUCT", "STRING", "UDT", "SINT", "", "USINT", "UINT", "UDINT", "",
    "LREAL", "", "", "", "", "", "", "SINT", "USINT", "INT", "UINT", "DINT", "UDINT", "", "", "",
    "", "", "R_EDGE", "F_EDGE", "FB", "SFB", "ARRSTRUTYP", "ARRUDTTYP", "", "", "", "OKTO",
};

}  // namespace

std::string ParaTypIName(TParaTypI t) {
    const unsigned code = t & 0x7F;  // the top bit is no part of the code
    // Code 0x81 is masked to 1 and gives BOOL. Codes past the end of the table give the empty
    // text, as unnamed codes do.
    return code < TParaTypICount ? ParaTypINames[code] : "";
}

std::string ParaTypToStr(const TParaTyp& t) { return ParaTypIName(t.ParaTypI); }

// An array shows its bounds but no element type, since the record holds none. A UDT shows its
// number only from 1 up, while FB and SFB print it even when it is 0.
std::string ParaTypFullStr(const TParaTyp& t) {
    auto nr = [&t]() { return t.BauNr >= 1 ? std::to_string(t.BauNr) : std::string(); };
    switch (t.ParaTypI) {
    case Arr1Typ: {
        std::string s = "ARRAY[";
        // At least one dimension is printed, so a new array record gives ARRAY[0..0]; the upper
        // limit keeps i inside the bounds arrays.
        int dims = std::clamp(t.ArrDim, 1, MaxArrDim);
        for (int i = 0; i < dims; ++i) {
            if (i) s += ',';
            s += std::to_string(t.ArrVon[i]) + ".." + std::to_string(t.ArrBis[i]);
        }
        return s + "]";
    }
    case UdtTyp: case DbUdtTyp: return "UDT" + nr();
    case ParaFBtyp: return "FB" + std::to_string(t.BauNr);
    case ParaSFBtyp: return "SFB" + std::to_string(t.BauNr);
    case EveryTyp: return "EVERY";
    default: return ParaTypIName(t.ParaTypI);
    }
}

// Gives block types their short form with the number: a BlockFCTyp with number 7 becomes FC7,
// where ParaTypFullStr would give the type name alone. Codes not listed here go to ParaTypFullStr.
std::string SymParaTypStr(const TParaTyp& t) {
    const char* p = nullptr;
    switch (t.ParaTypI) {
    case BlockFBTyp: case ParaFBtyp: p = "FB"; break;
    case BlockSFBtyp: case ParaSFBtyp: p = "SFB"; break;
    case BlockFCTyp: p = "FC"; break;
    case BlockOBTyp: p = "OB"; break;
    case BlockSFCtyp: p = "SFC"; break;
    default: return ParaTypFullStr(t);
    }
    return p + std::to_string(t.BauNr);
}

std::string ParaTypSizeLetter(const TParaTyp& t) {
    switch (t.ParaTypI) {
    case BoolTyp: return "X";
    case ByteTyp: return "B";
    case CharTyp: return "C";
    case WordTyp: return "W";
    case DWordTyp: return "D";
    default: return "UNKNOWN";
    }
}

void ParaTypToPascalType(const TParaTyp& t, std::string& target) {
    switch (t.ParaTypI) {
    case BoolTyp: target = "boolean"; break;
    case ByteTyp: target = "byte"; break;
    case CharTyp: target = "AnsiChar"; break;
    case IntTyp: target = "smallint"; break;
    case WordTyp: target = "word"; break;
    case DWordTyp: target = "dword"; break;
    case DIntTyp: target = "integer"; break;
    case RealTyp: target = "single"; break;
    // The 32-bit REAL becomes single above, so Pascal's real is left for the 64-bit LREAL.
    case LREALtyp: target = "real"; break;
    case OktoTyp: target = "dword64"; break;
    default: break;
    }
}

std::string ParaTypNrToStr(const TParaTyp& t) { return t.BauNr >= 1 ? std::to_string(t.BauNr) : std::string(); }

std::string ParaTypBlockName(const TParaTyp& t) {
    switch (t.ParaTypI) {
    case UdtTyp: return "UDT" + std::to_string(t.BauNr);
    case ParaFBtyp: return "FB" + std::to_string(t.BauNr);
    case ParaSFBtyp: return "SFB" + std::to_string(t.BauNr);
    default: return "invalid block (TParaTyp)";
    }
}

TOpt ParaTypBlockOpt(const TParaTyp& t) noexcept {
    switch (t.ParaTypI) {
    case UdtTyp: return UDTOpt;
    case ParaFBtyp: return FB_Opt;
    case ParaSFBtyp: return SFBOpt;
    default: return O__Opt;
    }
}

void SetParaTypName(TParaTyp& t, std::string_view name) { t.FParaBauName = CutName(name); }
std::string GetParaTypName(const TParaTyp& t) { return t.FParaBauName; }
void SetParaTypNameCds(TParaTyp& t, std::string_view name) { t.NullParaName = CutName(name); }

void SetSimpleParaTyp(TParaTyp& t, TParaTypI code) {
    t.ParaTypI = code;
    t.FParaBauName.clear();
    t.BauNr = 0;
}

void SetUdtParaTyp(TParaTyp& t, std::string_view name) {
    t.ParaTypI = UdtTyp;
    SetParaTypName(t, name);
    // Marks the type as known by name only, so that a number left from an earlier type is not
    // taken for this one.
    t.BauNr = 65535;
}

void ZeroRecord32(TArrIdx& idx) noexcept { idx.fill(0); }

namespace {

// Bit sizes; -2 marks a code without a size.
int32_t BitSizeOf(TParaTypI t) noexcept {
    switch (t) {
    case BoolTyp: case REdgeTyp: case FEdgeTyp: return 1;
    case ByteTyp: case CharTyp: case SINTtyp: case USINTtyp: case SUBSINTtyp: case SUBUSINTtyp: return 8;
    case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case TimerTyp: case CounterTyp:
    case BlockFBTyp: case BlockFCTyp: case BlockDBTyp: case BlockSDBTyp: case UINTtyp:
    case SUBINTtyp: case SUBUINTtyp: return 16;
    case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case UDINTtyp:
    case SUBDINTtyp: case SUBUDINTtyp: case StFBtyp: case StSFBtyp: return 32;
    case DaATiTyp: case LINTtyp: case ULINTtyp: case LREALtyp: case SUBLINTtyp: case SUBULINTtyp:
    case OktoTyp: return 64;
    case PointerTyp: return 48;
    case AnyTyp: return 80;
    case EndStruTyp: case StringTyp: case EveryTyp: return 255;
    // Zero is a regular answer here: the code alone does not fix the size, so the callers show no
    // error box.
    case NullTyp: case Arr1Typ: case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
    case ArrStruTyp: case DbUdtTyp: return 0;
    default: return -2;
    }
}

}  // namespace

int32_t SizeOfParaTypI(TParaTypI t) {
    int32_t s = BitSizeOf(t);
    if (s == -2) {
        korvex::PlcErrorBox("#150104_0523 Unbekannt: " + ParaTypIName(t));
        return 0;
    }
    return s;
}

int32_t ParaTypBitSize(const TParaTyp& t) {
    int32_t s = BitSizeOf(t.ParaTypI);
    // A string is refused although the table has 255 for it: SizeOfParaTypI returns that 255, this
    // function shows the box and gives 0.
    if (s == -2 || t.ParaTypI == StringTyp) {
        korvex::PlcErrorBox("#150104_0522 Unbekannt: " + ParaTypFullStr(t));
        return 0;
    }
    return s;
}

// Codes that the division would spoil are answered first: BOOL would give 1 / 8 = 0, and 255 would
// give 31. Other known sizes divide evenly, such as ANY with 80 / 8 = 10. Unknown codes get the
// box and 0 from SizeOfParaTypI.
int32_t ParaTypIByteSize(TParaTypI t) {
    switch (t) {
    case NullTyp: case Arr1Typ: case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
    case ArrStruTyp: case DbUdtTyp: return 0;
    case BoolTyp: case REdgeTyp: case FEdgeTyp: return 1;
    case EndStruTyp: case StringTyp: case EveryTyp: return -1;
    default: return SizeOfParaTypI(t) / 8;
    }
}

bool ParaTypNameIs(const TParaTyp& t, std::string_view name) noexcept { return korvex::SameTextAscii(t.FParaBauName, name); }

bool ParaTypEqual(const TParaTyp& a, const TParaTyp& b) noexcept {
    if (a.ParaTypI == Arr1Typ) {
        if (b.ParaTypI != Arr1Typ || a.ArrDim != b.ArrDim) return false;
        int dims = std::clamp(a.ArrDim, 0, MaxArrDim);
        for (int i = 0; i < dims; ++i)
            if (a.ArrVon[i] != b.ArrVon[i] || a.ArrBis[i] != b.ArrBis[i]) return false;
        return true;
    }
    if (a.ParaTypI == StringTyp) return b.ParaTypI == StringTyp && a.StrMax == b.StrMax;
    if (a.ParaTypI == UdtTyp) return ParaTypNameIs(b, a.FParaBauName);
    return a.ParaTypI == b.ParaTypI;
}

namespace {

constexpr uint32_t ParaTypMarker = 23;

// Block files hold Windows-1252 text; the names are UTF-8 inside the program.
void WriteStoredString(korvex::ByteWriter& w, std::string_view text) {
    const std::string bytes = korvex::platform::Utf8ToWin1252(text);
    // Cutting after the conversion counts stored bytes and cannot split a character. The limit is
    // 254 because the count byte below is one higher and must not exceed 255.
    std::string_view cut = std::string_view(bytes).substr(0, 254);
    // The first byte counts the length byte as well: ABC is stored as 4, 3, A, B, C, and an empty
    // text as 1, 0.
    w.U8(static_cast<uint8_t>(cut.size() + 1));
    w.U8(static_cast<uint8_t>(cut.size()));
    w.RawString(cut);
}

std::string ReadStoredString(korvex::BoundedReader& r) {
    uint8_t count = r.U8();
    if (count == 0) return {};
    // The sub-reader confines the text to its field. A length below count - 1 is accepted, and the
    // bytes behind it are ignored.
    korvex::BoundedReader field = r.Sub(count);
    uint8_t len = field.U8();
    if (len > count - 1) field.Fail("string length " + std::to_string(len) + " beyond its field");
    return korvex::platform::Win1252ToUtf8(field.RawString(len));
}

}  // namespace

void WriteParaTypV33(korvex::ByteWriter& w, const TParaTyp& t) {
    w.U32(ParaTypMarker);
    w.U8(t.ParaTypI);
    switch (t.ParaTypI) {
    case NullTyp:
        // An imported type name lives in NullParaName; keep it across saving.
        WriteStoredString(w, UnquoteIdentifier(t.FParaBauName.empty() ? t.NullParaName : t.FParaBauName));
        break;
    case Arr1Typ:
        w.I32(t.ArrDim);
        // All eight lower and then all eight upper bounds are written whatever ArrDim says, so an
        // array record always takes 4 + 1 + 4 + 64 = 73 bytes. The reader relies on that.
        for (int32_t v : t.ArrVon) w.I32(v);
        for (int32_t v : t.ArrBis) w.I32(v);
        break;
    case StringTyp: w.I32(t.StrMax); break;
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        w.I32(t.BauNr);
        WriteStoredString(w, UnquoteIdentifier(t.FParaBauName));
        break;
    default: break;
    }
}

void ReadParaTypV33(korvex::BoundedReader& r, TParaTyp& t) {
    t = TParaTyp{};
    r.U32();  // marker
    uint8_t code = r.U8();
    if (code >= TParaTypICount) r.Fail("unknown data type code " + std::to_string(code));
    t.ParaTypI = static_cast<TParaTypI>(code);
    switch (t.ParaTypI) {
    case NullTyp: {
        std::string name = UnquoteIdentifier(ReadStoredString(r));
        t.BauNr = 65535;
        t.ErrNo = 65535;
        // The name goes into both fields, so the writer still finds it in NullParaName if
        // FParaBauName is cleared later.
        SetParaTypName(t, name);
        SetParaTypNameCds(t, name);
        break;
    }
    case Arr1Typ:
        t.ArrDim = r.I32();
        for (int32_t& v : t.ArrVon) v = r.I32();
        for (int32_t& v : t.ArrBis) v = r.I32();
        if (t.ArrDim < 0 || t.ArrDim > MaxArrDim) r.Fail("array with " + std::to_string(t.ArrDim) + " dimensions");
        break;
    case StringTyp: t.StrMax = r.I32(); break;
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp: {
        t.BauNr = r.I32();
        std::string name = UnquoteIdentifier(ReadStoredString(r));
        SetParaTypName(t, name);
        // For a named UDT the name decides and the stored number is dropped: number 5 with the
        // name Motor reads back as 65535, a nameless one keeps 5. FB and SFB keep their number
        // either way.
        if (t.ParaTypI == UdtTyp && !name.empty()) t.BauNr = 65535;
        break;
    }
    default: break;
    }
}

bool ValueExEqual6(const TValueEx& v, const TPoiRec& p) noexcept {
    // Each word is laid out low byte first, whatever the byte order of the machine: 0x1234 becomes
    // 0x34, 0x12. The type code in v is not compared, so the caller has to know that it fits.
    uint8_t b[6] = {static_cast<uint8_t>(p.Poi), static_cast<uint8_t>(p.Poi >> 8),
                    static_cast<uint8_t>(p.Opt), static_cast<uint8_t>(p.Opt >> 8),
                    static_cast<uint8_t>(p.DBNr), static_cast<uint8_t>(p.DBNr >> 8)};
    return std::memcmp(v.V.data(), b, 6) == 0;
}

bool ValueExEqual8(const TValueEx& v, const std::array<uint8_t, 8>& b) noexcept {
    return std::memcmp(v.V.data(), b.data(), 8) == 0;
}

bool ValueExEqual10(const TValueEx& v, const TAnyRec& a) noexcept {
    const uint16_t w[5] = {a.Poi, a.Opt, a.DBNr, a.Laenge, a.Units};
    for (int i = 0; i < 5; ++i)
        if (v.V[2 * i] != static_cast<uint8_t>(w[i]) || v.V[2 * i + 1] != static_cast<uint8_t>(w[i] >> 8)) return false;
    return true;
}

void InitSymByteBitTyp(TSymByteBitTyp& s) {
    s.BytePos = -1;
    s.BitPos = -1;
    s.DataTyp = NullTyp;
    s.KnownSize = -1;
}

void InitSymByteBitTypSym(TSymByteBitTyp& s, std::string_view sym) {
    InitSymByteBitTyp(s);
    s.Syms.SymAbs = saSym;
    s.Syms.FSym = std::string(sym);
}

TSymByteBitTyp OffsetSymByteBitTyp(const TSymByteBitTyp& s, int32_t offset) {
    TSymByteBitTyp r = s;
    r.BytePos += offset;
    return r;
}

TSymByteBitTyp OffsetSymByteBitTypWithPrefix(const TSymByteBitTyp& s, int32_t offset, std::string_view prefix1,
                                              std::string_view prefix2) {
    TSymByteBitTyp r = OffsetSymByteBitTyp(s, offset);
    PrefixSyms(r.Syms, prefix1, prefix2);
    return r;
}

bool SymByteBitTypValid(const TSymByteBitTyp& s) noexcept { return s.BytePos >= 0 && s.DataTyp != NullTyp; }

// The text must begin with the symbol held in s, since only the length of FSym is used to skip it.
// If nothing follows the symbol, or something other than a dot, s stays as it is. Errors too are
// raised before the first change to s.
void ParseBitSuffix(TSymByteBitTyp& s, std::string_view text) {
    const std::string& sym = s.Syms.FSym;
    if (text.size() <= sym.size()) return;
    std::string_view rest = text.substr(sym.size());
    if (rest.front() != '.') return;
    std::string_view digits = rest.substr(1);
    int32_t bit = -1;
    // Nine digits fit an int32_t without overflow; a longer or non-numeric suffix leaves -1, which
    // fails the range test below.
    if (digits.size() <= 9 && korvex::IsDigits(digits)) {
        bit = 0;
        for (char c : digits) bit = bit * 10 + (c - '0');
    }
    int32_t maxBit, topByte;
    switch (s.DataTyp) {
    case ByteTyp: case SINTtyp: maxBit = 7; topByte = 0; break;
    case IntTyp: maxBit = 15; topByte = 1; break;
    case DIntTyp: maxBit = 31; topByte = 3; break;
    case OktoTyp: maxBit = 63; topByte = 7; break;
    default: throw EMakroException("Only BYTE/SINT, INT, DINT allowed");
    }
    if (bit < 0 || bit > maxBit) throw EMakroException("Bit no not in 0.." + std::to_string(maxBit));
    // Values lie in memory high byte first, so bit 0 is in the last byte. For an INT at byte 10,
    // bit 3 gives byte 10 + 1 - 0 = 11, bit 3, and bit 9 gives byte 10 + 1 - 1 = 10, bit 1.
    s.BytePos = s.BytePos + topByte - bit / 8;
    s.BitPos = bit % 8;
    s.DataTyp = BoolTyp;
    s.Syms.FSym = std::string(text);
}
