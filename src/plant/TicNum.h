#pragma once
// The tick phases of one element scan and the set of them that an element takes part in.
//
// Enumeration order (the stored order of the plant file's tick-number block):
//   Tn1 Tn2 Tn2b Tn3 Tn3b Tn3c Tn4 Tn4a Tn5 Tn5b Tn6 Tic6bN Tic6cN Tic6dN Tic6eN Tic6fN Tn7 Tn8 Tn8b Tn10
// Running order within a scan (TicRunOrder):
//   Tn10 Tn1 Tn2 Tn2b Tn3 (fluid iteration) Tn3b Tn3c Tn4 Tn4a (product phases 4aII, tunnel,
//   4b, 4c, 4d) Tn5 Tn5b Tn6 Tic6bN .. Tic6fN Tn7 Tn8 Tn8b, then the drawing tick.
// The product phases between Tn4a and Tn5 have no lists of their own: they walk the product
// list (the tunnel phase the tunnel list). Tn7 (markers) keeps its enumeration place, after the sixth phases.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

enum TTicNum : uint8_t {
    Tn1, Tn2, Tn2b, Tn3, Tn3b, Tn3c, Tn4, Tn4a, Tn5, Tn5b,
    Tn6, Tic6bN, Tic6cN, Tic6dN, Tic6eN, Tic6fN, Tn7, Tn8, Tn8b, Tn10
};
inline constexpr int32_t TicNumCount = 20;
static_assert(Tn1 == 0 && Tn2 == 1 && Tn2b == 2 && Tn3 == 3 && Tn3b == 4 && Tn3c == 5 && Tn4 == 6 && Tn4a == 7);
static_assert(Tn5 == 8 && Tn5b == 9 && Tn6 == 10 && Tic6bN == 11 && Tic6cN == 12 && Tic6dN == 13 && Tic6eN == 14);
static_assert(Tic6fN == 15 && Tn7 == 16 && Tn8 == 17 && Tn8b == 18 && Tn10 == 19 && Tn10 == TicNumCount - 1);

// A set of tick phases, one bit per TTicNum.
struct TTics {
    uint32_t Bits = 0;
    constexpr TTics() = default;
    constexpr TTics(std::initializer_list<TTicNum> tics) {
        for (TTicNum t : tics) Bits |= 1u << t;
    }
    constexpr bool Has(TTicNum t) const noexcept { return (Bits >> t) & 1u; }
    constexpr void Include(TTicNum t) noexcept { Bits |= 1u << t; }
    constexpr void Exclude(TTicNum t) noexcept { Bits &= ~(1u << t); }
    constexpr bool operator==(const TTics&) const = default;
};

// The phases with lists, in the order a scan runs them.
inline constexpr std::array<TTicNum, TicNumCount> TicRunOrder{
    Tn10, Tn1, Tn2, Tn2b, Tn3, Tn3b, Tn3c, Tn4, Tn4a, Tn5,
    Tn5b, Tn6, Tic6bN, Tic6cN, Tic6dN, Tic6eN, Tic6fN, Tn7, Tn8, Tn8b};

// Name for messages ("Tn1", "Tn2", ..., "Tic6bN" ...).
std::string TicNumName(TTicNum t);
// The id byte the plant file stores for a phase (Tn4a has none: 0), and back (none for an
// unknown id or 0).
uint8_t TicNumStoreId(TTicNum t);
std::optional<TTicNum> TicNumFromStoreId(uint8_t id);
