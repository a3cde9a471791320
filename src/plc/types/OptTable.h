#pragma once
// The fixed attributes of every operand kind, one row per ordinal. Used by the model, text
// and scanner units of this library only.

#include "plc/types/OperandRecords.h"

#include <string>
#include <string_view>

namespace korvex::plctypes {

struct TOptInfo {
    const char* Name;
    uint8_t Size;  // width in bits
    TMemBereich Area;
    TParaTypI Typ;       // default data type
    const char* De;      // German letters; nullptr = none
    const char* Iec;     // international letters
    int8_t PadDe;        // trailing blanks of the STL column form; -1 = no such form
    int8_t PadIec;
    const char* StrOverride;  // STL column form that differs from the letters
};

extern const TOptInfo OptInfo[TOptCount];

// The kinds of one area's family row: bit, byte, word, double word, 64 bits (O__Opt where
// the area has no such kind); nullptr for areas without a family.
struct FamilyRow {
    TOpt K[5];
};
const FamilyRow* FamilyOf(TMemBereich area) noexcept;

inline const TOptInfo* InfoOf(TOpt o) noexcept { return o < TOptCount ? &OptInfo[o] : nullptr; }

}  // namespace korvex::plctypes
