#pragma once
// The data type of a declared variable, symbol-table row or exchanged variable: a type code
// with the details of arrays, strings, structures, user types and block types.

#include "plc/types/DeklaTyp.h"
#include "plc/types/OperandRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex {
class BoundedReader;
class ByteWriter;
}  // namespace korvex

using TArrIdx = std::array<int32_t, 8>;
inline constexpr int MaxArrDim = 8;
inline constexpr std::size_t ParaNameMax = 79;  // TParaName is a string[79]

// Only the fields of the current code are meaningful; a new record is all zeros.
struct TParaTyp {
    TParaTypI ParaTypI = NullTyp;
    // Arr1Typ
    int32_t ArrDim = 0;
    TArrIdx ArrVon{};
    TArrIdx ArrBis{};
    int32_t ArrByteSize = 0;
    // StructTyp, EndStruTyp
    int32_t Ebene = 0;
    int32_t StruByteSize = 0;
    // UdtTyp, ParaFBtyp, ParaSFBtyp, block types (65535 = known by name only)
    int32_t BauNr = 0;
    TOpt TempBauTyp = O__Opt;
    std::string FParaBauName;
    int32_t UdtByteSize = 0;
    // StringTyp
    int32_t StrMax = 0;
    // NullTyp: a type this type system does not know (CoDeSys imports)
    int32_t ErrNo = 0;
    std::string NullParaName;
    // AnyTyp (-1 unknown)
    int32_t AnyBitSize = 0;
};

struct TPoiRec {
    uint16_t Poi = 0, Opt = 0, DBNr = 0;
};
struct TDatRec {
    uint8_t Sek1000 = 0, Sek100 = 0, sekunde = 0, minute = 0, stunde = 0, tag = 0, monat = 0, jahr = 0;
};
struct TAnyRec {
    uint16_t Poi = 0, Opt = 0, DBNr = 0, Laenge = 0, Units = 0;
};

// A typed declaration value: the type code and 10 value bytes read by the type.
struct TValueEx {
    TParaTypI Typ = NullTyp;
    std::array<uint8_t, 10> V{};
};

// A symbol resolved against a declaration.
struct TSymByteBitTyp {
    TSyms Syms;
    int32_t BytePos = -1;
    int32_t BitPos = -1;
    TParaTypI DataTyp = NullTyp;
    TDeklaTyp DeklaT = NullDekla;
    int32_t KnownSize = -1;
};


std::string ParaTypIName(TParaTypI t);
std::string ParaTypToStr(const TParaTyp& t);
std::string ParaTypFullStr(const TParaTyp& t);
std::string SymParaTypStr(const TParaTyp& t);
std::string ParaTypSizeLetter(const TParaTyp& t);
// Leaves `target` unchanged for codes without a Pascal type.
void ParaTypToPascalType(const TParaTyp& t, std::string& target);
std::string ParaTypNrToStr(const TParaTyp& t);
std::string ParaTypBlockName(const TParaTyp& t);
TOpt ParaTypBlockOpt(const TParaTyp& t) noexcept;
void SetParaTypName(TParaTyp& t, std::string_view name);
std::string GetParaTypName(const TParaTyp& t);
void SetParaTypNameCds(TParaTyp& t, std::string_view name);
void SetSimpleParaTyp(TParaTyp& t, TParaTypI code);
void SetUdtParaTyp(TParaTyp& t, std::string_view name);
void ZeroRecord32(TArrIdx& idx) noexcept;

int32_t SizeOfParaTypI(TParaTypI t);      // bits; unknown codes show an error box and give 0
int32_t ParaTypBitSize(const TParaTyp& t);
int32_t ParaTypIByteSize(TParaTypI t);
bool ParaTypEqual(const TParaTyp& a, const TParaTyp& b) noexcept;
bool ParaTypNameIs(const TParaTyp& t, std::string_view name) noexcept;

// The stored form inside declaration lines of block files.
void WriteParaTypV33(korvex::ByteWriter& w, const TParaTyp& t);
void ReadParaTypV33(korvex::BoundedReader& r, TParaTyp& t);

bool ValueExEqual6(const TValueEx& v, const TPoiRec& p) noexcept;
bool ValueExEqual8(const TValueEx& v, const std::array<uint8_t, 8>& b) noexcept;
bool ValueExEqual10(const TValueEx& v, const TAnyRec& a) noexcept;

void InitSymByteBitTyp(TSymByteBitTyp& s);
void InitSymByteBitTypSym(TSymByteBitTyp& s, std::string_view sym);
TSymByteBitTyp OffsetSymByteBitTyp(const TSymByteBitTyp& s, int32_t offset);
TSymByteBitTyp OffsetSymByteBitTypWithPrefix(const TSymByteBitTyp& s, int32_t offset,
                                              std::string_view prefix1, std::string_view prefix2);
bool SymByteBitTypValid(const TSymByteBitTyp& s) noexcept;
// Resolves "<symbol>.<bit>" behind a resolved BYTE/SINT, INT, DINT or 64-bit variable.
// Raises EMakroException with "Bit no not in 0..N" or "Only BYTE/SINT, INT, DINT allowed".
void ParseBitSuffix(TSymByteBitTyp& s, std::string_view text);
