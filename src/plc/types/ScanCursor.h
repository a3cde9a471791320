#pragma once
// The 0-based cursor the literal scanners of this library share; callers speak 1-based
// positions.

#include "core/AsciiText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvex::plctypes {

struct Cursor {
    std::string_view T;
    std::size_t I;

    Cursor(std::string_view t, int32_t pos) : T(t), I(pos > 0 ? static_cast<std::size_t>(pos - 1) : 0) {}
    bool End() const noexcept { return I >= T.size(); }
    char Cur() const noexcept { return I < T.size() ? T[I] : '\0'; }
    char At(std::size_t i) const noexcept { return i < T.size() ? T[i] : '\0'; }
    void SkipBlanks() noexcept {
        while (I < T.size() && IsBlank(T[I])) ++I;
    }
    int32_t Pos() const noexcept { return static_cast<int32_t>(I + 1); }
};

}  // namespace korvex::plctypes
