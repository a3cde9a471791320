// Declaration values: texts, PLC memory, coupling images and the exchange buffer.

#include "plc/blocks/S7DLValues.h"

#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/ScopeGuard.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/DeklaValueScan.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/types/OperandText.h"
#include "plc/types/ValueText.h"

#include <cstring>

namespace {

using korvex::blocks::ValueMemWidth;

// The sub-area that starts at PLC byte n; empty when n lies beyond the area.
TPlcArea SubArea(const TPlcArea& a, int32_t n) {
    // PLC byte n lies at top - n, so the start moves down as n grows. With len 10 and n 4 the
    // result starts at top - 4 and has 6 bytes left; n equal to len already gives the empty area,
    // which every Fits check refuses.
    if (a.top == nullptr || n < 0 || static_cast<uint32_t>(n) >= a.len) return TPlcArea{};
    return TPlcArea{a.top - n, a.len - static_cast<uint32_t>(n)};
}

// The counterpart for external images, whose addresses grow upwards from base.
TUpArea SubUp(const TUpArea& a, int32_t n) {
    if (a.base == nullptr || n < 0 || static_cast<uint32_t>(n) >= a.len) return TUpArea{};
    return TUpArea{a.base + n, a.len - static_cast<uint32_t>(n)};
}

// The sum is formed in 64 bits, so a large offset plus a width cannot overflow and pass the check.
bool Fits(const TPlcArea& a, int32_t n, int32_t w) {
    return a.top != nullptr && n >= 0 && w >= 0 && static_cast<int64_t>(n) + w <= static_cast<int64_t>(a.len);
}
bool FitsUp(const TUpArea& a, int32_t n, int32_t w) {
    return a.base != nullptr && n >= 0 && static_cast<int64_t>(n) + w <= static_cast<int64_t>(a.len);
}

// Value bytes 0..w-1 (little-endian) into PLC bytes n..n+w-1 (most significant first).
void PutMem(const TPlcArea& a, int32_t n, const uint8_t* v, int32_t w) {
    // For a 16-bit value 0x1234, v[0] is 0x34 and v[1] is 0x12; PLC byte n receives 0x12 and byte
    // n+1 receives 0x34. There is no range check here, so callers must have called Fits first.
    for (int32_t k = 0; k < w; ++k) *(a.top - n - k) = v[w - 1 - k];
}
void GetMem(const TPlcArea& a, int32_t n, uint8_t* v, int32_t w) {
    for (int32_t k = 0; k < w; ++k) v[w - 1 - k] = *(a.top - n - k);
}

// Built by shifts from the little-endian value bytes, so the result does not depend on the byte
// order of the host.
uint32_t Val32(const TValueEx& v) {
    return static_cast<uint32_t>(v.V[0]) | static_cast<uint32_t>(v.V[1]) << 8 | static_cast<uint32_t>(v.V[2]) << 16 |
           static_cast<uint32_t>(v.V[3]) << 24;
}
uint16_t Val16(const TValueEx& v, int at) {
    return static_cast<uint16_t>(v.V[at] | v.V[at + 1] << 8);
}

bool IsLint(TParaTypI c) { return c == LINTtyp || c == ULINTtyp || c == SUBLINTtyp || c == SUBULINTtyp; }

std::string BlockPrefix(TParaTypI c) {
    switch (c) {
    case BlockFBTyp: return "FB ";
    case BlockFCTyp: return "FC ";
    case BlockOBTyp: return "OB ";
    case BlockDBTyp: return "DB ";
    case BlockSFBtyp: return "SFB ";
    case BlockSFCtyp: return "SFC ";
    case BlockSDBTyp: return "SDB ";
    default: return {};
    }
}

std::string TypeText(const TParaTyp& t) { return ParaTypToStr(t); }

// The STRING text of a line in single quotes for the string reader.
std::string Quoted(const std::string& s) {
    // Text that already starts with a quote is returned unchanged, so quoting twice does no harm.
    // Empty text becomes a pair of quotes.
    if (!s.empty() && s.front() == '\'') return s;
    return "'" + s + "'";
}

}  // namespace

namespace korvex::blocks {

// Bytes that a plain value takes in PLC memory. Zero means that the type has no fixed-width copy;
// callers handle bits, strings and containers before they ask, and report what is left.
int32_t ValueMemWidth(TParaTypI t) noexcept {
    switch (t) {
    case ByteTyp: case CharTyp: case SINTtyp: case USINTtyp: case SUBSINTtyp: case SUBUSINTtyp: return 1;
    case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case TimerTyp: case CounterTyp: case BlockFBTyp:
    case BlockFCTyp: case BlockOBTyp: case BlockDBTyp: case BlockSFBtyp: case BlockSFCtyp: case BlockSDBTyp:
    case UINTtyp: case SUBINTtyp: case SUBUINTtyp: return 2;
    case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case UDINTtyp: case SUBDINTtyp:
    case SUBUDINTtyp: case StFBtyp: case StSFBtyp: return 4;
    case PointerTyp: return 6;
    case DaATiTyp: case LREALtyp: case OktoTyp: return 8;
    case AnyTyp: return 10;
    default: return 0;
    }
}

}  // namespace korvex::blocks

// --- texts ------------------------------------------------------------------------------

namespace {

// Shared by ValToStr and ValToQuelle; quelle selects the source notation, which differs in the hex
// digits, the unsigned bytes and the types that have no literal in one of the two forms.
std::string ValText(const TValueEx& val, const TParaTyp& typ, bool quelle) {
    const TParaTypI c = typ.ParaTypI;
    const uint32_t v32 = Val32(val);
    switch (c) {
    case NullTyp: return {};
    case BoolTyp: case REdgeTyp: case FEdgeTyp: return val.V[0] ? "TRUE" : "FALSE";
    case ByteTyp: return "B#16#" + (quelle ? HexDigits(val.V[0]) : HexByte(val.V[0]));
    case USINTtyp: case SUBUSINTtyp:
        return quelle ? std::to_string(val.V[0]) : "B#16#" + HexByte(val.V[0]);
    case CharTyp: return "'" + std::string(1, static_cast<char>(val.V[0])) + "'";
    case IntTyp: case SUBINTtyp: return std::to_string(static_cast<int16_t>(Val16(val, 0)));
    case WordTyp: return "W#16#" + (quelle ? HexDigits(Val16(val, 0)) : HexWord(Val16(val, 0)));
    case DateTyp: return "D#" + DateToStr(Val16(val, 0));
    case S5TimeTyp: return "S5T#" + S5TimeText(Val16(val, 0));
    case DWordTyp: return "DW#16#" + (quelle ? HexDigits(v32) : HexDWord(v32));
    case DIntTyp: case SUBDINTtyp: return "L#" + std::to_string(static_cast<int32_t>(v32));
    case RealTyp: return korvex::SingleTextFromBits(v32);
    case TODTyp: return "TOD#" + TimeOfDayText(v32);
    case S7TimeTyp: return "T#" + TimeMsText(static_cast<int32_t>(v32));
    case TimerTyp: return "T " + std::to_string(Val16(val, 0));
    case CounterTyp: return "Z " + std::to_string(Val16(val, 0));
    case DaATiTyp: {
        // The record is filled by a byte copy rather than a cast, which avoids alignment and
        // aliasing trouble with the byte array.
        TDatRec d;
        std::memcpy(&d, val.V.data(), 8);
        return DateAndTimeToStr(d);
    }
    case BlockFBTyp: case BlockFCTyp: case BlockOBTyp: case BlockDBTyp: case BlockSFBtyp: case BlockSFCtyp:
    case BlockSDBTyp: return BlockPrefix(c) + std::to_string(Val16(val, 0));
    case PointerTyp:
        if (quelle) return {};
        return PointerValueToStr(TPointerValue{Val16(val, 0), Val16(val, 2), Val16(val, 4)});
    case AnyTyp: {
        if (quelle) return {};
        TAnyBytes b;
        std::memcpy(b.data(), val.V.data(), 10);
        return AnyToStr(b);
    }
    case Arr1Typ: case StructTyp: case EndStruTyp: case Arr2Typ: case ArrStruTyp: case ArrUdtTyp:
        // Only source text for a structure-like type raises the message and falls back to the type
        // name; display text, and arrays in both forms, stay empty.
        if (!quelle || c == Arr1Typ) return {};
        ErrorBox("#150105_0547 Noch nicht fertig: " + TypeText(typ));
        return TypeText(typ);
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        return quelle ? ParaTypBlockName(typ) : std::string();
    case StringTyp: return {};
    case SINTtyp: case SUBSINTtyp: return std::to_string(static_cast<int8_t>(val.V[0]));
    case UINTtyp: case SUBUINTtyp: return std::to_string(Val16(val, 0));
    case UDINTtyp: case SUBUDINTtyp: return "UL#" + std::to_string(v32);
    case LREALtyp: {
        double d;
        std::memcpy(&d, val.V.data(), 8);
        return "LR#" + DoubleText(d);
    }
    // The upper 16 bits hold the block number and the lower 16 the data block number: 0x0005000A
    // reads "FB 5,DB10".
    case StFBtyp: return "FB " + std::to_string(v32 >> 16) + ",DB" + std::to_string(v32 & 0xFFFF);
    case StSFBtyp: return "SFB " + std::to_string(v32 >> 16) + ",DB" + std::to_string(v32 & 0xFFFF);
    case OktoTyp: return quelle ? "#140612_0904" : "#140612_0903";
    default:
        if (quelle)
            ErrorBox("#150105_0547 Noch nicht fertig: " + TypeText(typ));
        else
            ErrorBox("#120405_0913\r\nNoch nicht fertig: " + TypeText(typ));
        return TypeText(typ);
    }
}

}  // namespace

std::string ValToStr(const TValueEx& val, const TParaTyp& typ) { return ValText(val, typ, false); }
std::string ValToQuelle(const TValueEx& val, const TParaTyp& typ) { return ValText(val, typ, true); }

std::string ValueToStr(const TS7DL& line) {
    // String contents do not fit the fixed value bytes and live in FStringVal, already with their
    // quotes.
    if (line.Code() == StringTyp) return line.FStringVal;
    return ValToStr(line.FValue, line.FParaTyp);
}
std::string ValueToQuelle(const TS7DL& line) {
    if (line.Code() == StringTyp) return line.FStringVal;
    return ValToQuelle(line.FValue, line.FParaTyp);
}
std::string DefaultToQuelle(const TS7DL& line) {
    // The default of a string is stored without quotes, unlike the current value, so they are
    // added here and in DefaultToStr.
    if (line.Code() == StringTyp) return "'" + line.FStringDef + "'";
    return ValToQuelle(line.FDefault, line.FParaTyp);
}

std::string DefaultToStr(const TS7DL& line) {
    if (line.FDeklaTyp == TempDekla) return {};
    const TParaTypI c = line.Code();
    // A line marked FNurMuster shows no default, except that a UDT line still shows its type.
    if (line.FNurMuster && c != UdtTyp) return {};
    switch (c) {
    case AnyTyp: return {};
    case Arr1Typ: return line.FStringDef;
    case StringTyp: return "'" + line.FStringDef + "'";
    case UdtTyp: {
        // The absolute text of the type's symbol; "UDT" when the symbol table has none.
        TAdrs adr;
        TParaTyp typ;
        // The type name is looked up without its quotes, and the answer counts only if the symbol
        // really stands for a UDT; a symbol of another kind falls through to the plain "UDT".
        if (korvex::BlockNeighbours().GiveAdr(Unquote(GetParaTypName(line.FParaTyp)), nullptr, adr, typ) &&
            adr.Opt == UDTOpt)
            return AdrsToStr(adr);
        return "UDT";
    }
    case ParaFBtyp: case ParaSFBtyp: return ParaTypBlockName(line.FParaTyp);
    default: return ValToStr(line.FDefault, line.FParaTyp);
    }
}

void StrToDefault(TS7DL& line, std::string_view z, int32_t& i, int32_t& errCode) {
    errCode = 0;
    // The position i counts from 1, so the rest starts at z[i - 1]. One past the end gives an
    // empty rest, and a position outside the text does too instead of throwing.
    const std::string_view rest = i >= 1 && static_cast<std::size_t>(i - 1) <= z.size() ? z.substr(i - 1) : "";
    switch (line.Code()) {
    case AnyTyp:
        // The bytes are cleared but the type tag is kept; the text itself is not read for ANY.
        line.FDefault = TValueEx{line.FDefault.Typ, {}};
        line.FDefault.V[2] = 80;  // Opt
        return;
    case Arr1Typ: line.FStringDef = std::string(rest); return;
    case StringTyp: {
        std::string s = UnquoteSingle(rest);
        const int32_t room = line.FParaTyp.StrMax - i + 2;
        if (room >= 0 && static_cast<int32_t>(s.size()) > room) s.resize(static_cast<std::size_t>(room));
        line.FStringDef = s;
        return;
    }
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp: line.FDefault.V.fill(0); return;
    default: ScanDeklaValue(z, nullptr, line.FParaTyp, errCode, line.FDefault, i); return;
    }
}

// Works like StrToDefault on the current value, but has no error number to hand back. Arrays and
// block types are left untouched, because their values sit in the nested lines.
void StrToValue(TS7DL& line, std::string_view z, int32_t& i) {
    const std::string_view rest = i >= 1 && static_cast<std::size_t>(i - 1) <= z.size() ? z.substr(i - 1) : "";
    switch (line.Code()) {
    case Arr1Typ: case UdtTyp: case ParaFBtyp: case ParaSFBtyp: return;
    case AnyTyp:
        line.FValue.V.fill(0);
        line.FValue.V[2] = 80;
        return;
    // Removing and then adding quotes gives the stored form whether the input was quoted or not:
    // abc and 'abc' both end as 'abc'.
    case StringTyp: line.FStringVal = Quoted(UnquoteSingle(rest)); return;
    default: {
        int32_t err = 0;
        try {
            ScanDeklaValue(z, nullptr, line.FParaTyp, err, line.FValue, i);
        } catch (const EMakroException&) {
            // a value the scanner cannot hold stays as it was
        }
        return;
    }
    }
}

bool DefaultIsNull(const TS7DL& line) {
    const TValueEx& d = line.FDefault;
    switch (line.Code()) {
    // For a CHAR the blank, code 32, counts as the null default, not the zero byte.
    case CharTyp: return d.V[0] == 32;
    case DaATiTyp: return ValueExEqual8(d, std::array<uint8_t, 8>{});
    case PointerTyp: return ValueExEqual6(d, TPoiRec{});
    case AnyTyp: return ValueExEqual10(d, TAnyRec{});
    case Arr1Typ: case StringTyp: return line.FStringDef.empty();
    case StructTyp: case EndStruTyp: return true;
    default: return Val32(d) == 0;
    }
}

// Resets current values to the declared defaults. This overload and the list overload call each
// other, so nested structures are followed to any depth.
void DefaultToValue(TS7DL& line) {
    switch (line.Code()) {
    case StringTyp: line.FStringVal = Quoted(line.FStringDef); return;
    case Arr1Typ:
        if (line.ArraDeklaB) DefaultToValue(*line.ArraDeklaB);
        if (line.StruDekluB) DefaultToValue(*line.StruDekluB);
        return;
    case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        if (line.StruDekluB) DefaultToValue(*line.StruDekluB);
        return;
    case Arr2Typ: return;
    // Only the bytes are copied; the type tag of the current value stays as it is.
    default: line.FValue.V = line.FDefault.V; return;
    }
}

void DefaultToValue(TS7List& list) {
    for (const auto& l : list) DefaultToValue(*l);
}

// --- PLC memory -------------------------------------------------------------------------

void SetData(TS7DL& line, const TPlcArea& area, int32_t& errCode) {
    // On return 0 means written or deliberately skipped, 900 a line without a type, 807 a place
    // outside the area. Nested lists do not use this number: their errors leave as EDataTypError.
    errCode = 0;
    if (line.IsError()) return;
    const TParaTypI c = line.Code();
    const int32_t n = line.ByteNr;
    switch (c) {
    case NullTyp: errCode = 900; return;
    case BoolTyp: case REdgeTyp: case FEdgeTyp: {
        if (!Fits(area, n, 1) || line.BitNr > 7) {
            errCode = 807;
            return;
        }
        uint8_t& b = *(area.top - n);
        // Read, change and write back one bit, since neighbouring BOOL lines share the byte. BitNr
        // 3 gives mask 8, and the other seven bits survive. The check above keeps the shift inside
        // the byte.
        const uint8_t mask = static_cast<uint8_t>(1u << line.BitNr);
        b = line.FValue.V[0] ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
        return;
    }
    case StringTyp: {
        // A string takes two length bytes before its characters, so StrMax 10 needs 12 bytes. The
        // limit of 254 keeps the length within one byte, and the whole declared size must fit
        // because the scanner writes straight into the area.
        const int32_t w = line.FParaTyp.StrMax + 2;
        if (line.FParaTyp.StrMax < 0 || line.FParaTyp.StrMax > 254 || !Fits(area, n, w)) {
            errCode = 807;
            return;
        }
        int32_t pos = 1, err = 0;
        ScanStringValue(Quoted(line.FStringVal), pos, static_cast<uint8_t>(line.FParaTyp.StrMax), err, area.top - n);
        return;
    }
    case Arr1Typ: case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        // Byte numbers of members count from the start of their container. A structure at byte 10
        // with a member at byte 2 therefore writes byte 12, or more exactly byte 2 of the
        // sub-area.
        if (line.StruDekluB) SetData(*line.StruDekluB, SubArea(area, n));
        return;
    case EndStruTyp: case Arr2Typ: case ArrStruTyp: case ArrUdtTyp: return;
    default: break;
    }
    if (IsLint(c)) {
        if (!Fits(area, n, 8)) {
            errCode = 807;
            return;
        }
        PutMem(area, n + 4, line.FValue.V.data(), 4);
        return;
    }
    const int32_t w = ValueMemWidth(c);
    if (w == 0) {
        // A type without a width is only reported; the error number stays 0, so the list overload
        // goes on with the next line.
        ErrorBox("#120405_1014\r\nNoch nicht fertig: " + TypeText(line.FParaTyp));
        return;
    }
    if (!Fits(area, n, w)) {
        errCode = 807;
        return;
    }
    PutMem(area, n, line.FValue.V.data(), w);
}

void GetData(TS7DL& line, const TPlcArea& area, int32_t& errCode) {
    errCode = 0;
    // Temporary lines are skipped and keep their value.
    if (line.IsError() || line.FDeklaTyp == TempDekla) return;
    try {
        const TParaTypI c = line.Code();
        const int32_t n = line.ByteNr;
        switch (c) {
        case NullTyp: errCode = 900; return;
        case BoolTyp: case REdgeTyp: case FEdgeTyp:
            if (!Fits(area, n, 1) || line.BitNr > 7) {
                errCode = 807;
                return;
            }
            // All bytes are cleared first, so the value is exactly 0 or 1 in the first byte with
            // nothing left from before.
            line.FValue.V.fill(0);
            line.FValue.V[0] = (*(area.top - n) >> line.BitNr) & 1;
            return;
        case StringTyp: {
            if (!Fits(area, n, 2)) {
                errCode = 807;
                return;
            }
            // Because addresses fall, first[-1] is PLC byte n+1, the actual length, and first[0]
            // is the maximum length. With maximum 10 and actual 4, 6 bytes must be present. Two
            // bytes are checked beforehand so that reading the lengths is itself in range.
            const uint8_t* first = area.top - n;
            // The image's own lengths must lie inside the area.
            if (!Fits(area, n, 2 + std::min<int32_t>(first[-1], first[0]))) {
                errCode = 807;
                return;
            }
            line.FStringVal = StringValueToStr(first);
            return;
        }
        case Arr1Typ: case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
            if (line.StruDekluB) GetData(*line.StruDekluB, SubArea(area, n));
            return;
        case EndStruTyp: case Arr2Typ: case ArrStruTyp: case ArrUdtTyp: return;
        default: break;
        }
        const int32_t w = ValueMemWidth(c);
        if (w == 0 || IsLint(c)) {
            ErrorBox("#120405_1020\r\nNoch nicht fertig");
            return;
        }
        if (!Fits(area, n, w)) {
            errCode = 807;
            return;
        }
        // The buffer starts at zero, so a 2-byte value leaves the upper eight bytes zero when the
        // whole array is assigned.
        std::array<uint8_t, 10> v{};
        GetMem(area, n, v.data(), w);
        line.FValue.V = v;
    } catch (const std::exception&) {
        // one line that cannot be read leaves the others readable
    }
}

// Stops at the first line that fails and names its position, counted from 1 within this list.
// Lines before it have already been written.
void SetData(TS7List& list, const TPlcArea& area) {
    int32_t idx = 0;
    for (const auto& l : list) {
        ++idx;
        int32_t err = 0;
        SetData(*l, area, err);
        if (err != 0) throw EDataTypError("Zeile " + std::to_string(idx) + " ");
    }
}

// Unlike writing, reading ends quietly at the first error, and later lines keep their old values.
// An error inside a nested list ends only that list, because the outer line still reports 0.
void GetData(TS7List& list, const TPlcArea& area) {
    for (const auto& l : list) {
        int32_t err = 0;
        GetData(*l, area, err);
        if (err != 0) return;
    }
}

// Writes the default by lending it to the line as its current value and running SetData. The old
// value comes back on every way out, including an exception. The error number is not passed on, so
// the list overload carries on after a line that does not fit.
void SetUDTData(TS7DL& line, const TPlcArea& area) {
    const TValueEx keep = line.FValue;
    std::string keepStr = line.FStringVal;
    // Swapped back, so that putting the line back cannot fail.
    korvex::ScopeExit restore([&] {
        line.FValue = keep;
        line.FStringVal.swap(keepStr);
    });
    line.FValue.V = line.FDefault.V;
    if (line.Code() == StringTyp) line.FStringVal = Quoted(line.FStringDef);
    int32_t err = 0;
    SetData(line, area, err);
}

void SetUDTData(TS7List& list, const TPlcArea& area) {
    for (const auto& l : list) SetUDTData(*l, area);
}

// Compares the image with the current value without changing the line. A place outside the area
// counts as different; lines without data of their own count as equal.
bool SameData(TS7DL& line, const TPlcArea& area) {
    const TParaTypI c = line.Code();
    const int32_t n = line.ByteNr;
    switch (c) {
    case NullTyp: case EndStruTyp: case Arr2Typ: case ArrStruTyp: case ArrUdtTyp: return true;
    case BoolTyp: case REdgeTyp: case FEdgeTyp:
        if (!Fits(area, n, 1) || line.BitNr > 7) return false;
        return ((*(area.top - n) >> line.BitNr) & 1) == (line.FValue.V[0] ? 1 : 0);
    case StringTyp: {
        if (!Fits(area, n, 2)) return false;
        const uint8_t* first = area.top - n;
        if (!Fits(area, n, 2 + std::min<int32_t>(first[-1], first[0]))) return false;
        // Both sides are compared in quoted form, because StringValueToStr delivers the form that
        // GetData stores.
        return StringValueToStr(first) == Quoted(line.FStringVal);
    }
    case Arr1Typ: case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        return !line.StruDekluB || SameData(*line.StruDekluB, SubArea(area, n));
    case LREALtyp: {
        if (!Fits(area, n, 8)) return false;
        std::array<uint8_t, 8> v{};
        GetMem(area, n, v.data(), 8);
        double a, b;
        std::memcpy(&a, v.data(), 8);
        std::memcpy(&b, line.FValue.V.data(), 8);
        // Compared as numbers, so 0.0 equals -0.0 and a NaN differs even from itself. REAL goes
        // through the byte comparison below instead.
        return a == b;
    }
    default: break;
    }
    const int32_t w = ValueMemWidth(c);
    if (w == 0 || IsLint(c)) {
        ErrorBox("#120405_1022\r\nNoch nicht fertig: " + TypeText(line.FParaTyp));
        // A type that cannot be compared is reported and then counts as equal, so the list
        // comparison continues.
        return true;
    }
    if (!Fits(area, n, w)) return false;
    std::array<uint8_t, 10> v{};
    GetMem(area, n, v.data(), w);
    // Only the w bytes of the type take part; what the value array holds behind them does not
    // matter.
    return std::memcmp(v.data(), line.FValue.V.data(), static_cast<std::size_t>(w)) == 0;
}

bool SameData(TS7List& list, const TPlcArea& area) {
    for (const auto& l : list)
        if (!SameData(*l, area)) return false;
    return true;
}

// --- exchange buffer --------------------------------------------------------------------

namespace {

// Widths in the exchange buffer. A BOOL takes a whole byte here, and zero marks a type that the
// buffer does not support.
int32_t MappedWidth(TParaTypI c) {
    switch (c) {
    case BoolTyp: case ByteTyp: return 1;
    case IntTyp: case WordTyp: return 2;
    case DWordTyp: case DIntTyp: case RealTyp: return 4;
    case LREALtyp: case OktoTyp: return 8;
    default: return 0;
    }
}

}  // namespace

// Packs the values one behind the other in line order, without fill bytes and without regard to
// ByteNr: BOOL, INT and REAL take 1 + 2 + 4 = 7 bytes. The pointer is passed by reference, so
// nested lists continue where the outer one stopped and the caller finds it behind the last value.
void SetMappedMemory(TS7List& list, uint8_t*& dest, const uint8_t* end) {
    for (const auto& up : list) {
        TS7DL& l = *up;
        const TParaTypI c = l.Code();
        if (c == EndStruTyp) continue;
        if (c == Arr1Typ || c == StructTyp || c == UdtTyp) {
            if (l.StruDekluB) SetMappedMemory(*l.StruDekluB, dest, end);
            continue;
        }
        const int32_t w = MappedWidth(c);
        if (w == 0) throw EMakroException("#120206_1508\r\nTS7DL not yet implemented");
        // The remaining room is checked before each copy; end points one past the last usable
        // byte. Lines already copied stay in the buffer when this throws.
        if (end - dest < w) throw EMakroException("#120206_1508\r\nTS7DL exchange buffer too short");
        std::memcpy(dest, l.FValue.V.data(), static_cast<std::size_t>(w));
        dest += w;
    }
}

// Mirrors SetMappedMemory and relies on the same lines in the same order, since the buffer carries
// no names or types.
void GetMappedMemory(TS7List& list, const uint8_t*& source, const uint8_t* end) {
    for (const auto& up : list) {
        TS7DL& l = *up;
        const TParaTypI c = l.Code();
        if (c == EndStruTyp) continue;
        if (c == Arr1Typ || c == StructTyp || c == UdtTyp) {
            if (l.StruDekluB) GetMappedMemory(*l.StruDekluB, source, end);
            continue;
        }
        const int32_t w = MappedWidth(c);
        if (w == 0) throw EMakroException("#120206_1509\r\nTS7DL not yet implemented");
        if (end - source < w) throw EMakroException("#120206_1509\r\nTS7DL exchange buffer too short");
        // Clears the bytes above the width, so a narrow value leaves no remains of an earlier one.
        l.FValue.V.fill(0);
        std::memcpy(l.FValue.V.data(), source, static_cast<std::size_t>(w));
        source += w;
    }
}

// --- coupling images --------------------------------------------------------------------

namespace {

enum class Dir { ToExt, FromExt };

int32_t ExtWidth(TParaTypI c) {
    switch (c) {
    case ByteTyp: case CharTyp: case SINTtyp: case USINTtyp: case SUBSINTtyp: case SUBUSINTtyp: return 1;
    case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case TimerTyp: case CounterTyp: case UINTtyp:
    case SUBINTtyp: case SUBUINTtyp: return 2;
    case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case UDINTtyp: case SUBDINTtyp:
    case SUBUDINTtyp: return 4;
    case LREALtyp: case OktoTyp: return 8;
    default: return 0;
    }
}

// Declared ahead because lines and lists call each other for nested structures.
void CopyLine(TS7DL& l, const TPlcArea& s7, const TUpArea& ext, Dir dir, bool cds);

void CopyList(TS7List& list, const TPlcArea& s7, const TUpArea& ext, Dir dir, bool cds) {
    for (const auto& l : list) {
        // On the way out, each line fails alone. On the way in, the exception reaches the caller,
        // and lines already copied remain in PLC memory.
        if (dir == Dir::ToExt) {
            try {
                CopyLine(*l, s7, ext, dir, cds);
            } catch (const EMakroException&) {
                // a line that cannot travel is left out; the others still go
            }
        } else {
            CopyLine(*l, s7, ext, dir, cds);
        }
    }
}

void CopyLine(TS7DL& l, const TPlcArea& s7, const TUpArea& ext, Dir dir, bool cds) {
    const TParaTypI c = l.Code();
    const int32_t n = l.ByteNr;
    switch (c) {
    case BoolTyp: {
        // The line at bit 0 moves the byte for its neighbours too; lines for bits 1 to 7 do
        // nothing. Towards Cds only bit 0 is passed on, so the target byte is 0 or 1.
        if (l.BitNr != 0) return;
        if (!Fits(s7, n, 1) || !FitsUp(ext, n, 1)) return;
        if (dir == Dir::ToExt)
            ext.base[n] = cds ? static_cast<uint8_t>(*(s7.top - n) & 1) : *(s7.top - n);
        else
            *(s7.top - n) = ext.base[n];
        return;
    }
    case Arr1Typ: case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        // Both images shift by the same offset, so the external image must use the byte offsets of
        // the S7 layout.
        if (l.StruDekluB) CopyList(*l.StruDekluB, SubArea(s7, n), SubUp(ext, n), dir, cds);
        return;
    case EndStruTyp: case Arr2Typ: case ArrStruTyp: case ArrUdtTyp: return;
    default: break;
    }
    const int32_t w = ExtWidth(c);
    if (w == 0)
        throw EMakroException(TypeText(l.FParaTyp) +
                              (cds ? " not allowed for Cdsogix transfer" : " not allowed for RsLogix transfer"));
    // A line that does not fit in both images is skipped without an exception, unlike an
    // unsupported type.
    if (!Fits(s7, n, w) || !FitsUp(ext, n, w)) return;
    // Reverses the byte order between the two images. For a DINT at byte 4, external byte 4 pairs
    // with PLC byte 7 and external byte 7 with PLC byte 4, so the least significant byte comes
    // first outside.
    for (int32_t k = 0; k < w; ++k) {
        if (dir == Dir::ToExt)
            ext.base[n + k] = *(s7.top - n - (w - 1 - k));
        else
            *(s7.top - n - (w - 1 - k)) = ext.base[n + k];
    }
}

}  // namespace

void CopyDataToRsl(TS7List& list, const TPlcArea& s7, const TUpArea& rsl) { CopyList(list, s7, rsl, Dir::ToExt, false); }
void CopyDataFromRsl(TS7List& list, const TPlcArea& s7, const TUpArea& rsl) {
    CopyList(list, s7, rsl, Dir::FromExt, false);
}
void CopyDataToCds(TS7List& list, const TPlcArea& s7, const TUpArea& cds) { CopyList(list, s7, cds, Dir::ToExt, true); }
void CopyDataFromCds(TS7List& list, const TPlcArea& s7, const TUpArea& cds) {
    CopyList(list, s7, cds, Dir::FromExt, true);
}

// Takes over values from another list by full name. A line without a partner, or whose partner has
// another type, keeps its value. A structured line throws, and by then earlier lines may already
// have been moved.
void GetDATENvonIsolierterS7List(TS7List& list, TS7List& isoList) {
    for (const auto& l : list) {
        const TParaTypI c = l->Code();
        if (c == Arr1Typ || c == StructTyp || c == UdtTyp)
            throw EMakroException("#101123_0817\r\nStructs et al. not implemented yet");
        TS7DL* found = SymToS7DL(isoList, FullName(*l), nullptr);
        if (!found || found->Code() != c) continue;
        l->FValue = found->FValue;
        l->FStringVal = found->FStringVal;
        // The matched line leaves its list after its value has been copied, so it cannot match a
        // second time and isoList ends up with the lines that found no partner. The order matters,
        // as found should not be used once it is extracted.
        if (TS7List* owner = found->FOwnerDeklaB) {
            const int32_t idx = owner->IndexOf(found);
            if (idx >= 0) owner->Extract(static_cast<std::size_t>(idx));
        }
    }
}
