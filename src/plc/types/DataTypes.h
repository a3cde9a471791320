#pragma once
// Data-type texts to type records, and the mappings between operand kinds, type codes,
// ANY data-type bytes, S7 pointer words and the kind codes of stored symbol records.

#include "core/MakroExceptionBase.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

#include <array>
#include <cstdint>
#include <string_view>

struct TS7Line;

// Malformed ARRAY bounds (help context 19010); malformed STRING lengths raise an
// EMakroException with help context 19210.
class EArrayDim : korvex::TNotedAs<EArrayDim>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// "INT", "ARRAY [1..5, 0..3]", "STRING[20]", "FB10", "UDT 5" ... The record is reset first;
// on an exception its code is NullTyp.
void StrToParaTyp(std::string_view text, TParaTyp& typ);
TParaTyp StrToParaTyp(std::string_view text);

// Shows "#140129_0625 Unbekannte Opt" near the pointer for kinds without a type.
TParaTyp OptToParaTypI(TOpt kind, int32_t bauNr);
// Shows "#140129_0735 Unbekannte Opt" for kinds outside its table.
bool OptFitsParaTyp(TOpt kind, TParaTypI code);
TParaTypI OptWidthCode(TOpt kind) noexcept;
void TOptToXOptAndTyp(TOpt kind, TOpt& bitKind, TParaTypI& code) noexcept;

// The three words of an S7 pointer.
struct TPointerWords {
    uint16_t DBNr = 0;
    uint16_t Area = 0;  // area byte * 256 + the top three bits of the bit address
    uint16_t Adr = 0;   // low 16 bits of the bit address
};
TPointerWords OptPointerParts(uint16_t dbNr, TOpt areaBitKind, uint16_t byteNr, uint16_t bitNr) noexcept;
bool DecodeLinePointer(const TS7Line& line, TPointerWords& words) noexcept;

uint8_t TParaTypToAnyKenn(TParaTypI code) noexcept;
TParaTypI AnyCodeToParaTypI(uint8_t anyCode) noexcept;
TParaTypI AnyPointerParaTypI(const TS7Line& line) noexcept;

// The 10-byte stored symbol record: kind code, 0, address word (little-endian), zeros.
using TSymRec = std::array<uint8_t, 10>;
TAdrs SymRecToOper(const TSymRec& rec) noexcept;
TSymRec OperToSymRec(const TAdrs& a) noexcept;
