#pragma once
// A REAL in a 32-bit cell of a peek or poke (and of the PLC areas): the float's bits as
// they are, no conversion of the value.

#include <bit>
#include <cstdint>

namespace korvex {

constexpr float CellFloat(uint32_t v) noexcept { return std::bit_cast<float>(v); }
constexpr uint32_t FloatCell(float f) noexcept { return std::bit_cast<uint32_t>(f); }

}  // namespace korvex
