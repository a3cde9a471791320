#pragma once
// A flat hash index from a key to the first row that carries it: one array of slots with
// linear probing, built in one pass over the rows. The symbol table rebuilds its name and
// address indices after every change, and a node per entry (as the standard maps make) costs
// an allocation and a cache miss per row of a 100,000-row table.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvex::symbols {

template <class Key>
class TRowIndex {
public:
    void Clear() noexcept {
        FSlots.clear();
        FCount = 0;
    }
    bool Empty() const noexcept { return FCount == 0; }

    // Room for `n` keys without growing.
    void Reserve(std::size_t n) {
        if (n * 2 > FSlots.size()) Rehash(std::bit_ceil(std::max<std::size_t>(16, n * 2)));
    }

    // The row slot of `key`; a new key gets `row`. Second: whether the key was new.
    std::pair<int32_t*, bool> TryEmplace(Key key, int32_t row) {
        if ((FCount + 1) * 2 > FSlots.size()) Rehash(std::max<std::size_t>(16, FSlots.size() * 2));
        TSlot& s = Probe(key);
        if (s.Row >= 0) return {&s.Row, false};
        s.K = key;
        s.Row = row;
        ++FCount;
        return {&s.Row, true};
    }

    // The first row of `key`; -1 when no row carries it.
    int32_t Find(Key key) const noexcept {
        if (FSlots.empty()) return -1;
        return const_cast<TRowIndex*>(this)->Probe(key).Row;
    }

private:
    struct TSlot {
        Key K{};
        int32_t Row = -1;
    };

    static std::size_t Hash(const Key& key) noexcept {
        // The standard hash of an integer is the integer itself: spread it over the mask.
        if constexpr (std::is_integral_v<Key>)
            return static_cast<std::size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 17);
        else
            return std::hash<Key>{}(key);
    }

    TSlot& Probe(const Key& key) noexcept {
        const std::size_t mask = FSlots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask)
            if (FSlots[i].Row < 0 || FSlots[i].K == key) return FSlots[i];
    }

    void Rehash(std::size_t size) {
        std::vector<TSlot> old = std::move(FSlots);
        FSlots.assign(size, TSlot{});
        for (const TSlot& s : old)
            if (s.Row >= 0) Probe(s.K) = s;
    }

    std::vector<TSlot> FSlots;  // a power of two long, at most half full
    std::size_t FCount = 0;
};

}  // namespace korvex::symbols
