#pragma once
// The names of the plant's sixteen 2D windows, kept with the plant (its ini section) and
// shown by the windows and by the forms' window filters.

#include <array>
#include <cstdint>
#include <string>

inline constexpr int32_t GrafCount = 16;  // 2D windows are numbered 0 to 15

// The window names (8-bit texts of the plant's ini), index = window number.
std::array<std::string, GrafCount>& GrafNames();
std::string DefaultGrafName(int32_t n);  // "Grafik " and n + 1
