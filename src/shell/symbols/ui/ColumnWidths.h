#pragma once
// Column widths as the project ini keeps them: in characters of the grid's font, the cell's
// margin not counted, so that a width read and saved again stays the same.

#include <algorithm>
#include <cstdint>

namespace korvex::shell::symbols::ui {

inline constexpr int32_t ColumnMargin = 8;

inline int32_t ColumnPixels(int32_t chars, int32_t charWidth) { return std::max(1, charWidth) * chars + ColumnMargin; }
inline int32_t ColumnChars(int32_t pixels, int32_t charWidth) {
    const int32_t cw = std::max(1, charWidth);
    return std::max(1, (pixels - ColumnMargin + cw / 2) / cw);
}

}  // namespace korvex::shell::symbols::ui
