#pragma once
// Tables of addresses in one block of slots (open addressing). Lists that take members in
// and out all the time (a running plant's products, the sinks of every signal) would
// allocate and free a node for each in a table of nodes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

// The place of an address among 2^(64 - shift) (a Fibonacci hash: addresses of one pool,
// apart by a multiple of their size, spread over all places). The tables below and the
// filters of the plant's lists share it.
inline std::size_t AddressPlace(const void* p, unsigned shift) noexcept {
    return static_cast<std::size_t>((reinterpret_cast<uintptr_t>(p) * uint64_t{0x9E3779B97F4A7C15}) >> shift);
}

// The two steps every table in one block of slots shares (linear probing, sizes of powers of
// two, at most half full): growing to twice the size, and emptying a slot. `used(slot)`
// tells a taken slot, `home(slot, shift)` where its look-up begins.
template <class Slot, class Used, class Home>
void GrowSlots(std::vector<Slot>& cells, std::size_t& mask, unsigned& shift, Used used, Home home) {
    std::vector<Slot> old = std::move(cells);
    const std::size_t size = old.empty() ? 16 : old.size() * 2;
    cells.assign(size, Slot{});
    mask = size - 1;
    shift = 64 - static_cast<unsigned>(__builtin_ctzll(size));
    for (const Slot& s : old)
        if (used(s)) {
            std::size_t i = home(s, shift);
            while (used(cells[i])) i = (i + 1) & mask;
            cells[i] = s;
        }
}
// Entries after the hole at i that may stand in it move back, so that no look-up stops
// early at the hole.
template <class Slot, class Used, class Home>
void EraseSlot(std::vector<Slot>& cells, std::size_t mask, unsigned shift, std::size_t i, Used used, Home home) noexcept {
    for (std::size_t j = (i + 1) & mask; used(cells[j]); j = (j + 1) & mask) {
        const std::size_t at = home(cells[j], shift);
        // j's entry may fill the hole at i unless its home lies cyclically in (i, j].
        if (((j - at) & mask) >= ((j - i) & mask)) {
            cells[i] = cells[j];
            i = j;
        }
    }
    cells[i] = Slot{};
}

// A set of addresses in one table (open addressing, linear probing, no marks of removed
// entries: a removal moves the entries of its run back). The lists of a running plant take
// products in and out every scan; a table of nodes would allocate and free one for each.
template <class T>
class TAddressSet {
public:
    std::size_t size() const noexcept { return FCount; }
    bool empty() const noexcept { return FCount == 0; }
    bool contains(const T* p) const noexcept {
        if (FCount == 0 || p == nullptr) return false;
        for (std::size_t i = Home(p);; i = (i + 1) & FMask) {
            if (FSlots[i] == p) return true;
            if (FSlots[i] == nullptr) return false;
        }
    }
    std::size_t count(const T* p) const noexcept { return contains(p) ? 1 : 0; }
    // False when it holds the address already (or for nullptr, which it never holds).
    bool insert(const T* p) {
        if (p == nullptr) return false;
        if ((FCount + 1) * 2 > FSlots.size()) Grow();
        std::size_t i = Home(p);
        for (; FSlots[i] != nullptr; i = (i + 1) & FMask)
            if (FSlots[i] == p) return false;
        FSlots[i] = p;
        ++FCount;
        return true;
    }
    std::size_t erase(const T* p) noexcept {
        if (FCount == 0 || p == nullptr) return 0;
        std::size_t i = Home(p);
        for (; FSlots[i] != p; i = (i + 1) & FMask)
            if (FSlots[i] == nullptr) return 0;
        EraseSlot(FSlots, FMask, FShift, i, Used, HomeOf);
        --FCount;
        return 1;
    }
    // Keeps the table for the next members, unless it is much larger than they were.
    void clear() noexcept {
        if (FCount == 0) return;
        if (FSlots.size() > 1024 && FCount * 8 < FSlots.size()) {
            FSlots = std::vector<const T*>();
            FMask = 0;
            FShift = 64;
        } else {
            std::fill(FSlots.begin(), FSlots.end(), nullptr);
        }
        FCount = 0;
    }
    // Asks for the line where a look-up of the address begins (a hint only: the table may
    // grow before the look-up).
    void Prefetch(const T* p) const noexcept {
        if (!FSlots.empty()) __builtin_prefetch(&FSlots[Home(p)]);
    }
    template <class F>
    void ForEach(F f) const {
        if (FCount == 0) return;
        for (const T* p : FSlots)
            if (p != nullptr) f(p);
    }

private:
    std::size_t Home(const T* p) const noexcept {
        return AddressPlace(p, FShift);
    }
    static constexpr auto Used = [](const T* p) noexcept { return p != nullptr; };
    static constexpr auto HomeOf = [](const T* p, unsigned shift) noexcept { return AddressPlace(p, shift); };
    void Grow() { GrowSlots(FSlots, FMask, FShift, Used, HomeOf); }
    std::vector<const T*> FSlots;  // nullptr: free
    std::size_t FCount = 0;
    std::size_t FMask = 0;
    unsigned FShift = 64;
};

// A map from addresses to small values in one table, as TAddressSet keeps its addresses:
// the views count the entries of every element that comes and goes, and a table of nodes
// would allocate and free one for each.
template <class T, class V>
class TAddressMap {
public:
    std::size_t size() const noexcept { return FCount; }
    bool empty() const noexcept { return FCount == 0; }
    // The value of the address, nullptr when it has none.
    V* find(const T* p) noexcept {
        const std::size_t i = SlotOf(p);
        return i == NoSlot ? nullptr : &FSlots[i].Value;
    }
    std::size_t count(const T* p) const noexcept { return SlotOf(p) == NoSlot ? 0 : 1; }
    // The value of the address, a new V{} when it had none (p must not be nullptr).
    V& operator[](const T* p) {
        if ((FCount + 1) * 2 > FSlots.size()) Grow();
        std::size_t i = Home(p);
        for (; FSlots[i].Key != nullptr; i = (i + 1) & FMask)
            if (FSlots[i].Key == p) return FSlots[i].Value;
        FSlots[i].Key = p;
        FSlots[i].Value = V{};
        ++FCount;
        return FSlots[i].Value;
    }
    std::size_t erase(const T* p) noexcept {
        if (FCount == 0 || p == nullptr) return 0;
        std::size_t i = Home(p);
        for (; FSlots[i].Key != p; i = (i + 1) & FMask)
            if (FSlots[i].Key == nullptr) return 0;
        EraseSlot(FSlots, FMask, FShift, i, Used, HomeOf);
        --FCount;
        return 1;
    }
    // Keeps the table for the next entries, unless it is much larger than they were.
    void clear() noexcept {
        if (FCount == 0) return;
        if (FSlots.size() > 1024 && FCount * 8 < FSlots.size()) {
            FSlots = std::vector<TSlot>();
            FMask = 0;
            FShift = 64;
        } else {
            std::fill(FSlots.begin(), FSlots.end(), TSlot{});
        }
        FCount = 0;
    }
    // Every entry once, in no particular order; f(address, value).
    template <class F>
    void ForEach(F f) const {
        if (FCount == 0) return;
        for (const TSlot& s : FSlots)
            if (s.Key != nullptr) f(s.Key, s.Value);
    }

private:
    struct TSlot {
        const T* Key = nullptr;  // nullptr: free
        V Value{};
    };
    static constexpr std::size_t NoSlot = ~std::size_t{0};
    std::size_t SlotOf(const T* p) const noexcept {
        if (FCount == 0 || p == nullptr) return NoSlot;
        for (std::size_t i = Home(p);; i = (i + 1) & FMask) {
            if (FSlots[i].Key == p) return i;
            if (FSlots[i].Key == nullptr) return NoSlot;
        }
    }
    std::size_t Home(const T* p) const noexcept {
        return AddressPlace(p, FShift);
    }
    static constexpr auto Used = [](const TSlot& s) noexcept { return s.Key != nullptr; };
    static constexpr auto HomeOf = [](const TSlot& s, unsigned shift) noexcept { return AddressPlace(s.Key, shift); };
    void Grow() { GrowSlots(FSlots, FMask, FShift, Used, HomeOf); }
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
    std::size_t FMask = 0;
    unsigned FShift = 64;
};

}  // namespace korvex
