#pragma once
// Declaration sections of a block. Stored in block files.

#include <cstdint>

enum TDeklaTyp : uint8_t {
    NullDekla, InDekla, OutDekla, InOutDekla, StatDekla, TempDekla,
    FInDekla, FOutDekla, FInOutDekla, VirginDekla, EndDekla,
};
inline constexpr int TDeklaTypCount = 11;
static_assert(EndDekla == TDeklaTypCount - 1);
static_assert(NullDekla == 0 && InOutDekla == 3 && FInOutDekla == 8 && EndDekla == 10);
