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

std::ptrdiff_t TSpatialGrid::FindCell(uint64_t key) const {
    if (FSlots.empty()) return -1;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        const Slot& s = FSlots[i];
        if (s.Count < 0) return -1;
        if (s.Key == key) return static_cast<std::ptrdiff_t>(i);
    }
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
            return s;
        }
        if (s.Key == key) return s;
    }
}

void TSpatialGrid::Grow() {
    std::vector<Slot> old = std::move(FSlots);
    FSlots.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
    const std::size_t mask = FSlots.size() - 1;
    for (const Slot& o : old) {
        if (o.Count < 0) continue;
        std::size_t i = SlotOf(o.Key, mask);
        while (FSlots[i].Count >= 0) i = (i + 1) & mask;
        FSlots[i] = o;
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
        out.insert(out.end(), cell.Inline, cell.Inline + cell.Count);
    }
}

void TSpatialGrid::Reset(const std::vector<TFloorBox>& boxes) {
    FSlots.clear();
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

void TSpatialGrid::AddTo(int32_t id, const Range& r) {
    if (r.Big) {
        InsertSorted(FBig, id);
        return;
    }
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) AddToCell(NeedCell(Key(cx, cy)), id);
}

void TSpatialGrid::RemoveFrom(int32_t id, const Range& r) {
    if (r.Big) {
        EraseSorted(FBig, id);
        return;
    }
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy)
            if (const std::ptrdiff_t at = FindCell(Key(cx, cy)); at >= 0)
                RemoveFromCell(FSlots[static_cast<std::size_t>(at)], id);
}

void TSpatialGrid::Insert(int32_t id, const TFloorBox& box) {
    if (id < 0) return;
    if (static_cast<std::size_t>(id) >= FRanges.size()) FRanges.resize(static_cast<std::size_t>(id) + 1);
    Range r = CellsOf(box);
    FRanges[static_cast<std::size_t>(id)] = r;
    AddTo(id, r);
}

void TSpatialGrid::Update(int32_t id, const TFloorBox& box) {
    if (id < 0 || static_cast<std::size_t>(id) >= FRanges.size()) {
        Insert(id, box);
        return;
    }
    Range r = CellsOf(box);
    Range& old = FRanges[static_cast<std::size_t>(id)];
    if (r == old) return;
    RemoveFrom(id, old);
    old = r;
    AddTo(id, r);
}

void TSpatialGrid::Remove(int32_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= FRanges.size()) return;
    Range& old = FRanges[static_cast<std::size_t>(id)];
    RemoveFrom(id, old);
    old = Range{};
}

void TSpatialGrid::Prefetch(const TFloorBox& box) const noexcept {
    if (FSlots.empty()) return;
    const Range r = CellsOf(box);
    if (r.Big) return;
    const std::size_t mask = FSlots.size() - 1;
    // The first cells of the box: a small box covers one to four.
    for (int32_t cx = r.CX0; cx <= r.CX1 && cx <= r.CX0 + 1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1 && cy <= r.CY0 + 1; ++cy) __builtin_prefetch(&FSlots[SlotOf(Key(cx, cy), mask)]);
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
    int32_t parts = 0;
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) {
            const std::ptrdiff_t at = FindCell(Key(cx, cy));
            if (at < 0) continue;
            const std::size_t before = out.size();
            AppendCell(FSlots[static_cast<std::size_t>(at)], out);
            parts += out.size() > before;
        }
    if (!FBig.empty()) {
        out.insert(out.end(), FBig.begin(), FBig.end());
        ++parts;
    }
    if (parts <= 1) return;  // one cell's members are sorted already
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace korvex
