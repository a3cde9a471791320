/*
 * Keeps a set of small numbers as bits of one 64-bit word, so membership, difference and
 * comparison are single word operations. Values from 64 up are ignored when included or excluded.
 */
#pragma once
// A set of small ordinals (image types, sub types, conveyor directions); values above 63
// are never in it.

#include <cstdint>
#include <initializer_list>

namespace korvex::controls {

class TOrdinalSet {
public:
    constexpr TOrdinalSet() noexcept = default;
    constexpr TOrdinalSet(std::initializer_list<uint32_t> values) noexcept {
        for (uint32_t v : values) Include(v);
    }
    // The range test comes first because shifting a 64-bit value by 64 or more is undefined.
    constexpr bool Contains(uint32_t v) const noexcept { return v < 64 && (FBits & (uint64_t{1} << v)) != 0; }
    constexpr void Include(uint32_t v) noexcept {
        if (v < 64) FBits |= uint64_t{1} << v;
    }
    constexpr void Exclude(uint32_t v) noexcept {
        if (v < 64) FBits &= ~(uint64_t{1} << v);
    }
    constexpr TOrdinalSet Minus(const TOrdinalSet& o) const noexcept {
        TOrdinalSet r;
        // Keeps what is here but not in the other set: {1, 2, 5} minus {2, 7} leaves {1, 5}.
        r.FBits = FBits & ~o.FBits;
        return r;
    }
    constexpr bool Empty() const noexcept { return FBits == 0; }
    constexpr bool operator==(const TOrdinalSet&) const noexcept = default;

private:
    uint64_t FBits = 0;
};

}  // namespace korvex::controls
