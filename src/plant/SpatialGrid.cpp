#include "plant/SpatialGrid.h"

#include <algorithm>

namespace korvex {

namespace {
// A member covering more cells than this is kept in the list of big members.
constexpr int64_t MaxCellsPerMember = 64;

void InsertSorted(std::vector<int32_t>& v, int32_t id) {
    if (v.empty() || v.back() < id) {
        v.push_back(id);
        return;
    }
    auto it = std::lower_bound(v.begin(), v.end(), id);
    if (it == v.end() || *it != id) v.insert(it, id);
}

void EraseSorted(std::vector<int32_t>& v, int32_t id) {
    auto it = std::lower_bound(v.begin(), v.end(), id);
    if (it != v.end() && *it == id) v.erase(it);
}

std::size_t SlotOf(uint64_t key, std::size_t mask) noexcept {
    // Eight cells side by side in x share a run of slots: products in a row along a belt
    // ask neighbouring cells one after another, and find them in the same cache lines.
    // The runs themselves are spread by a mix of all the other bits.
    constexpr uint64_t RunBits = uint64_t{7} << 32;
    uint64_t h = key & ~RunBits;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return (static_cast<std::size_t>(h << 3) | static_cast<std::size_t>((key & RunBits) >> 32)) & mask;
}
}  // namespace

[[gnu::always_inline]] inline std::size_t TSpatialGrid::CellBit(uint64_t key) const noexcept {
    // The slot's hash with more of its bits (the slot is its low bits): neighbouring cells
    // in x share a word.
    return SlotOf(key, FSlots.size() * CellBitsPerSlot - 1);
}

// The cell of the key, looked up from its first slot (nil when the table has none).
[[gnu::always_inline]] inline const TSpatialGrid::Slot* TSpatialGrid::CellFrom(std::size_t i, uint64_t key) const {
    const std::size_t mask = FSlots.size() - 1;
    for (;; i = (i + 1) & mask) {
        const Slot& s = FSlots[i];
        if (s.Count < 0) return nullptr;
        if (s.Key == key) return &s;
    }
}

std::ptrdiff_t TSpatialGrid::FindCell(uint64_t key) const {
    if (FSlots.empty()) return -1;
    const std::size_t bit = CellBit(key);
    if (!HasBit(bit)) return -1;
    const Slot* cell = CellFrom(bit & (FSlots.size() - 1), key);
    return cell ? cell - FSlots.data() : -1;
}

TSpatialGrid::Slot& TSpatialGrid::NeedCell(uint64_t key) {
    if ((static_cast<std::size_t>(FUsed) + 1) * 2 > FSlots.size()) Grow();
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        Slot& s = FSlots[i];
        if (s.Count < 0) {
            s.Key = key;
            s.Count = 0;
            ++FUsed;
            NoteCell(key);
            return s;
        }
        if (s.Key == key) return s;
    }
}

void TSpatialGrid::Grow() {
    std::vector<Slot> old = std::move(FSlots);
    FSlots.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
    FCellBits.assign(FSlots.size() * CellBitsPerSlot / 64, 0);
    const std::size_t mask = FSlots.size() - 1;
    for (const Slot& o : old) {
        if (o.Count < 0) continue;
        std::size_t i = SlotOf(o.Key, mask);
        while (FSlots[i].Count >= 0) i = (i + 1) & mask;
        FSlots[i] = o;
        NoteCell(o.Key);
    }
}

void TSpatialGrid::AddToCell(Slot& cell, int32_t id) {
    if (cell.Overflow >= 0) {
        InsertSorted(FOverflow[static_cast<std::size_t>(cell.Overflow)], id);
        return;
    }
    int32_t* begin = cell.Inline;
    int32_t* end = begin + cell.Count;
    int32_t* at = std::lower_bound(begin, end, id);
    if (at != end && *at == id) return;
    if (cell.Count < InlineMembers) {
        std::copy_backward(at, end, end + 1);
        *at = id;
        ++cell.Count;
        return;
    }
    // A fourth member: the cell moves to a list of its own for good.
    std::vector<int32_t> list(begin, end);
    list.insert(list.begin() + (at - begin), id);
    cell.Overflow = static_cast<int32_t>(FOverflow.size());
    cell.Count = 0;
    FOverflow.push_back(std::move(list));
}

void TSpatialGrid::RemoveFromCell(Slot& cell, int32_t id) {
    if (cell.Overflow >= 0) {
        EraseSorted(FOverflow[static_cast<std::size_t>(cell.Overflow)], id);
        return;
    }
    int32_t* begin = cell.Inline;
    int32_t* end = begin + cell.Count;
    int32_t* at = std::lower_bound(begin, end, id);
    if (at == end || *at != id) return;
    std::copy(at + 1, end, at);
    --cell.Count;
}

void TSpatialGrid::AppendCell(const Slot& cell, std::vector<int32_t>& out) const {
    if (cell.Overflow >= 0) {
        const std::vector<int32_t>& list = FOverflow[static_cast<std::size_t>(cell.Overflow)];
        out.insert(out.end(), list.begin(), list.end());
    } else {
        // Up to three members: one by one, where a block copy calls the library.
        for (int32_t k = 0; k < cell.Count; ++k) out.push_back(cell.Inline[k]);
    }
}

void TSpatialGrid::ForgetAll() noexcept {
    // A generation that went round could make an old answer look valid: all are dropped.
    if (++FGen == 0) {
        FKept.clear();
        FGen = 1;
    }
}

void TSpatialGrid::ForgetAround(const Slot& cell, int32_t id) noexcept {
    if (FKept.empty()) return;
    auto forget = [this](int32_t m) {
        if (static_cast<std::size_t>(m) < FKept.size()) FKept[static_cast<std::size_t>(m)].Gen = 0;
    };
    // The member that came or went is no longer in the cell's list when it went.
    forget(id);
    if (cell.Overflow >= 0)
        for (int32_t m : FOverflow[static_cast<std::size_t>(cell.Overflow)]) forget(m);
    else
        for (int32_t k = 0; k < cell.Count; ++k) forget(cell.Inline[k]);
}

void TSpatialGrid::Reset(const std::vector<TFloorBox>& boxes) {
    FKept.clear();
    ForgetAll();
    FSlots.clear();
    FCellBits.clear();
    FUsed = 0;
    FOverflow.clear();
    FBig.clear();
    FRanges.clear();
    if (boxes.empty()) return;
    std::vector<int64_t> ext;
    ext.reserve(boxes.size());
    for (const TFloorBox& b : boxes) ext.push_back(ExtentOf(b));
    FShift = CellShiftFor(ext);
}

int32_t CellShiftFor(std::vector<int64_t>& extents) {
    auto mid = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), mid, extents.end());
    const int64_t want = std::clamp<int64_t>(2 * *mid, 1 << 13, 1 << 27);
    int32_t shift = 13;
    while (shift < 27 && (int64_t{3} << shift) < 2 * want) ++shift;
    return shift;
}

TSpatialGrid::Range TSpatialGrid::CellsOf(const TFloorBox& box) const {
    Range r;
    // An arithmetic shift rounds toward minus infinity, as the cells of negative
    // coordinates need.
    r.CX0 = box.X0 >> FShift;
    r.CY0 = box.Y0 >> FShift;
    r.CX1 = box.X1 >> FShift;
    r.CY1 = box.Y1 >> FShift;
    r.Big = (int64_t(r.CX1) - r.CX0 + 1) * (int64_t(r.CY1) - r.CY0 + 1) > MaxCellsPerMember;
    return r;
}

void TSpatialGrid::AddTo(int32_t id, const Range& r, const Range* skip) {
    if (r.Big) {
        InsertSorted(FBig, id);
        ForgetAll();
        return;
    }
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) {
            if (skip && skip->Holds(cx, cy)) continue;
            Slot& cell = NeedCell(Key(cx, cy));
            AddToCell(cell, id);
            ForgetAround(cell, id);
        }
}

void TSpatialGrid::RemoveFrom(int32_t id, const Range& r, const Range* skip) {
    if (r.Big) {
        EraseSorted(FBig, id);
        ForgetAll();
        return;
    }
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) {
            if (skip && skip->Holds(cx, cy)) continue;
            if (const std::ptrdiff_t at = FindCell(Key(cx, cy)); at >= 0) {
                Slot& cell = FSlots[static_cast<std::size_t>(at)];
                RemoveFromCell(cell, id);
                ForgetAround(cell, id);
            }
        }
}

void TSpatialGrid::Insert(int32_t id, const TFloorBox& box) {
    if (id < 0) return;
    if (static_cast<std::size_t>(id) >= FRanges.size()) FRanges.resize(static_cast<std::size_t>(id) + 1);
    Range r = CellsOf(box);
    FRanges[static_cast<std::size_t>(id)] = r;
    AddTo(id, r);
}

void TSpatialGrid::Move(int32_t id, const TFloorBox& box) {
    if (id < 0 || static_cast<std::size_t>(id) >= FRanges.size()) {
        Insert(id, box);
        return;
    }
    Range& old = FRanges[static_cast<std::size_t>(id)];
    const Range r = CellsOf(box);
    if (r == old) return;
    auto filled = [](const Range& g) { return !g.Big && g.CX0 <= g.CX1 && g.CY0 <= g.CY1; };
    // A member moving on by a step shares cells with where it was: only the cells it leaves
    // and those it enters change (and void the answers kept around them), as leaving all of
    // them and entering the new ones left them. The member itself leaves or enters at least
    // one, so its own kept answer goes.
    const bool step = filled(old) && filled(r) && r.CX0 <= old.CX1 && old.CX0 <= r.CX1 && r.CY0 <= old.CY1 &&
                      old.CY0 <= r.CY1;
    RemoveFrom(id, old, step ? &r : nullptr);
    AddTo(id, r, step ? &old : nullptr);
    old = r;
}

void TSpatialGrid::Remove(int32_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= FRanges.size()) return;
    Range& old = FRanges[static_cast<std::size_t>(id)];
    RemoveFrom(id, old);
    old = Range{};
}

// Inlined into its callers: a call of a function that only asks the memory ahead may be
// dropped by the compiler, which sees no effect of it.
[[gnu::always_inline]] inline void TSpatialGrid::PrefetchSlots(const Range& r) const noexcept {
    const std::size_t mask = FSlots.size() - 1;
    // The first cells of the box: a small box covers one to four. The askers prefetch
    // around their own boxes, whose cells hold them: the bits of the cells are not asked.
    for (int32_t cx = r.CX0; cx <= r.CX1 && cx <= r.CX0 + 1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1 && cy <= r.CY0 + 1; ++cy) __builtin_prefetch(&FSlots[SlotOf(Key(cx, cy), mask)]);
}

void TSpatialGrid::Prefetch(const TFloorBox& box) const noexcept {
    if (FSlots.empty()) return;
    const Range r = CellsOf(box);
    if (!r.Big) PrefetchSlots(r);
}

void TSpatialGrid::Query(const TFloorBox& box, std::vector<int32_t>& out) const {
    out.clear();
    if (FRanges.empty()) return;
    Range r = CellsOf(box);
    if (r.Big) {
        // A huge query region: every member is a candidate.
        out.reserve(FRanges.size());
        for (std::size_t i = 0; i < FRanges.size(); ++i) out.push_back(static_cast<int32_t>(i));
        return;
    }
    QueryCells<false>(r, out);
}

template <bool Owned>
void TSpatialGrid::QueryCells(const Range& r, std::vector<int32_t>& out) const {
    out.clear();
    // The bounds as plain values: the appends to `out` could otherwise be taken to change
    // them, and reading them back costs more than the loop.
    const int32_t cx0 = r.CX0, cx1 = r.CX1, cy0 = r.CY0, cy1 = r.CY1;
    int32_t parts = 0;
    auto append = [&](const Slot* cell) {
        if (!cell) return;
        const std::size_t before = out.size();
        AppendCell(*cell, out);
        parts += out.size() > before;
    };
    if (FSlots.empty()) {
        // No cell.
    } else if constexpr (Owned) {
        // Every cell holds the asker: the slots are read without their bits (the walk of the
        // askers has asked for them ahead).
        const std::size_t slotMask = FSlots.size() - 1;
        for (int32_t cx = cx0; cx <= cx1; ++cx)
            for (int32_t cy = cy0; cy <= cy1; ++cy) append(CellFrom(SlotOf(Key(cx, cy), slotMask), Key(cx, cy)));
    } else {
        const std::size_t bitMask = FSlots.size() * CellBitsPerSlot - 1, slotMask = FSlots.size() - 1;
        // A run of eight cells side by side in x shares its hash (SlotOf): their bits are one
        // byte, read at once, and only the cells whose bits are set are looked up. The cells
        // are asked row by row; the answer is sorted below, so their order does not matter.
        for (int32_t cy = cy0; cy <= cy1; ++cy)
            for (int64_t run = int64_t{cx0} & ~int64_t{7}; run <= cx1; run += 8) {
                const std::size_t at = SlotOf(Key(static_cast<int32_t>(run), cy), bitMask);
                uint32_t bits = static_cast<uint32_t>(FCellBits[at >> 6] >> (at & 63)) & 0xFFu;
                // The cells of the run within the range.
                if (run < cx0) bits &= 0xFFu << (cx0 - run);
                if (run + 7 > cx1) bits &= 0xFFu >> (run + 7 - cx1);
                for (; bits != 0; bits &= bits - 1) {
                    const int32_t k = __builtin_ctz(bits);
                    append(CellFrom((at + static_cast<std::size_t>(k)) & slotMask, Key(static_cast<int32_t>(run + k), cy)));
                }
            }
    }
    if (!FBig.empty()) {
        out.insert(out.end(), FBig.begin(), FBig.end());
        ++parts;
    }
    if (parts <= 1) return;  // one cell's members are sorted already
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool TSpatialGrid::Owns(int32_t asker, const Range& r) const noexcept {
    if (asker < 0 || static_cast<std::size_t>(asker) >= FRanges.size() || r.Big || r.CX1 < r.CX0 || r.CY1 < r.CY0)
        return false;
    const Range& o = FRanges[static_cast<std::size_t>(asker)];
    return !o.Big && o.CX0 <= r.CX0 && r.CX1 <= o.CX1 && o.CY0 <= r.CY0 && r.CY1 <= o.CY1;
}

void TSpatialGrid::QueryAt(int32_t asker, const TFloorBox& box, std::vector<int32_t>& out) {
    if (const Kept* k = KeptFor(asker, box)) {
        out.clear();
        for (int32_t id : k->Ids) {
            if (id < 0) break;
            out.push_back(id);
        }
        return;
    }
    const Range r = CellsOf(box);
    // Kept only for a box of cells (not a huge one) that all hold the asker.
    if (!Owns(asker, r)) {
        Query(box, out);
        return;
    }
    QueryCells<true>(r, out);
    if (FKept.size() < FRanges.size()) FKept.resize(FRanges.size());
    Kept& k = FKept[static_cast<std::size_t>(asker)];
    if (out.size() > static_cast<std::size_t>(KeptMembers)) {
        k.Gen = 0;
        return;
    }
    k.CX0 = r.CX0;
    k.CY0 = r.CY0;
    k.CX1 = r.CX1;
    k.CY1 = r.CY1;
    k.Gen = FGen;
    std::fill(std::copy(out.begin(), out.end(), k.Ids), k.Ids + KeptMembers, -1);
}

}  // namespace korvex
