#pragma once
// A grid over the floor plane (x, y) that finds the members of a list whose boxes may touch
// a region, so that a product asks only the elements near it instead of all of them.
// Members are numbered by their position in the list; a query answers the numbers in
// ascending order, so that callers walk the candidates in list order, exactly as a walk
// over the whole list would.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

struct TFloorBox {
    int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // closed intervals
    bool operator==(const TFloorBox&) const = default;
    // The two boxes share a point (touching faces count).
    bool Meets(const TFloorBox& o) const noexcept { return X0 <= o.X1 && o.X0 <= X1 && Y0 <= o.Y1 && o.Y0 <= Y1; }
};

// The side of the cells for members of these extents (each the larger side of a member's
// box; reordered, not empty), as a shift: the power of two nearest to twice their median,
// within 8 mm .. 134 m, so that a member covers one to four cells and the cell of a
// coordinate is a shift, not a division.
int32_t CellShiftFor(std::vector<int64_t>& extents);
// The larger side of a box.
inline int64_t ExtentOf(const TFloorBox& b) noexcept {
    return int64_t{b.X1} - b.X0 > int64_t{b.Y1} - b.Y0 ? int64_t{b.X1} - b.X0 : int64_t{b.Y1} - b.Y0;
}

class TSpatialGrid {
public:
    // Empties the grid and chooses the cell size from the boxes that will be inserted
    // (the power of two nearest to twice their median extent, within 8 mm .. 134 m).
    void Reset(const std::vector<TFloorBox>& boxes);
    // Inserts member id (ids grow from 0; inserting in ascending order keeps cells sorted
    // without extra work).
    void Insert(int32_t id, const TFloorBox& box);
    // Moves member id to a new box (nothing to do when it covers the same cells).
    void Update(int32_t id, const TFloorBox& box) {
        // Mostly the member stays in its cells (whether it is big follows from them).
        if (static_cast<uint32_t>(id) < FRanges.size() && SameCells(FRanges[static_cast<std::size_t>(id)], box)) return;
        Move(id, box);
    }
    // Takes member id out of its cells (a query over a huge region still names it).
    void Remove(int32_t id);
    // The members whose cells meet the box, ascending, without duplicates.
    void Query(const TFloorBox& box, std::vector<int32_t>& out) const;
    // The same, asked by member `asker` for a box whose cells it covers itself (a product
    // asking around its own box, scan after scan): the answer is kept for the asker and
    // given again while none of its cells gained or lost a member, without reading the
    // cells. Any other asker or box is answered as Query answers it.
    void QueryAt(int32_t asker, const TFloorBox& box, std::vector<int32_t>& out);
    // The answer kept for the asker when it serves the box, as QueryAt would give it: its
    // members ascending, -1 after the last (at most KeptMembers); nil when none is kept.
    static constexpr int32_t KeptMembers = 3;
    const int32_t* KeptAnswer(int32_t asker, const TFloorBox& box) const noexcept {
        const Kept* k = KeptFor(asker, box);
        return k ? k->Ids : nullptr;
    }
    // Asks the memory for the slots a query of the box will read first (a walk over many
    // askers, each asking cells of its own, announces the next one's while it serves this one).
    void Prefetch(const TFloorBox& box) const noexcept;
    // The same for a QueryAt of the asker: the slots, unless its kept answer serves the box
    // (that is read, so it should be in the cache: the kept answers lie in id order).
    void PrefetchAt(int32_t asker, const TFloorBox& box) const noexcept {
        if (!KeptFor(asker, box)) Prefetch(box);
    }
    int32_t CellSize() const noexcept { return int32_t{1} << FShift; }
    // The two boxes cover the same cells (a query answers both alike).
    bool SameCellsOf(const TFloorBox& a, const TFloorBox& b) const noexcept {
        const int32_t s = FShift;
        return a.X0 >> s == b.X0 >> s && a.Y0 >> s == b.Y0 >> s && a.X1 >> s == b.X1 >> s && a.Y1 >> s == b.Y1 >> s;
    }

private:
    struct Range {
        int32_t CX0 = 0, CY0 = 0, CX1 = -1, CY1 = -1;  // empty when CX1 < CX0
        bool Big = false;
        bool operator==(const Range&) const = default;
        bool Holds(int32_t cx, int32_t cy) const noexcept { return CX0 <= cx && cx <= CX1 && CY0 <= cy && cy <= CY1; }
    };
    // The cells: an open-addressed table (linear probing, a power of two, at most half
    // full). A product asks a few cells many times per scan, so a cell of up to three
    // members keeps them in its slot: one memory access per cell, where a map reached the
    // members through a node, a vector and its buffer.
    static constexpr int32_t InlineMembers = 3;
    // On a 32-byte boundary: a slot never spans two cache lines.
    struct alignas(32) Slot {
        uint64_t Key = 0;
        int32_t Count = -1;     // members held inline; -1: a free slot
        int32_t Overflow = -1;  // else the members are in FOverflow[Overflow]
        int32_t Inline[InlineMembers]{};
    };
    Range CellsOf(const TFloorBox& box) const;
    // Update of a member that changes cells (or comes).
    void Move(int32_t id, const TFloorBox& box);
    static uint64_t Key(int32_t cx, int32_t cy) noexcept {
        return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
    }
    // The member enters (leaves) the cells of r, but for those of `skip` (the cells it keeps
    // when it moves by a step; nil: none).
    void AddTo(int32_t id, const Range& r, const Range* skip = nullptr);
    void RemoveFrom(int32_t id, const Range& r, const Range* skip = nullptr);
    std::ptrdiff_t FindCell(uint64_t key) const;  // the cell's slot, -1 when it has none
    const Slot* CellFrom(std::size_t slot, uint64_t key) const;
    // A bit for each of CellBitsPerSlot hashed keys per slot, set for the keys of the cells
    // the table holds (a cell stays once a member was in it): a clear bit says the table has
    // no such cell without reading its slots. A query over a widened region asks many cells
    // nothing was ever in; the bits of a table of some megabytes fit the cache, its slots do
    // not.
    static constexpr std::size_t CellBitsPerSlot = 4;
    std::size_t CellBit(uint64_t key) const noexcept;
    bool HasBit(std::size_t bit) const noexcept { return (FCellBits[bit >> 6] >> (bit & 63)) & 1; }
    void NoteCell(uint64_t key) noexcept {
        const std::size_t bit = CellBit(key);
        FCellBits[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
    Slot& NeedCell(uint64_t key);
    void Grow();
    void AddToCell(Slot& cell, int32_t id);
    void RemoveFromCell(Slot& cell, int32_t id);
    void AppendCell(const Slot& cell, std::vector<int32_t>& out) const;
    // The members of the cells of r; Owned: the cells hold a member (the asker of QueryAt),
    // so none is missing.
    template <bool Owned>
    void QueryCells(const Range& r, std::vector<int32_t>& out) const;
    void PrefetchSlots(const Range& r) const noexcept;
    // A cell gained or lost `id`: the answers kept by its members (and by id) are void.
    void ForgetAround(const Slot& cell, int32_t id) noexcept;
    void ForgetAll() noexcept;
    // The asker is in every cell of r (so the answer for r can be kept for it), and the
    // answer it keeps is the one for r.
    bool Owns(int32_t asker, const Range& r) const noexcept;
    struct Kept;
    // The answer kept for the asker when it serves the box (nil: none).
    const Kept* KeptFor(int32_t asker, const TFloorBox& box) const noexcept {
        // A valid answer was kept for cells the asker owned, and it still owns them: its
        // leaving a cell voids the answer. A kept answer is one of a box of few cells, so
        // the same cells are such a box as well.
        if (static_cast<uint32_t>(asker) >= FKept.size()) return nullptr;  // also an asker < 0
        const Kept& k = FKept[static_cast<std::size_t>(asker)];
        return k.Gen == FGen && SameCells(k, box) ? &k : nullptr;
    }
    // The cells of r (a Range or a Kept answer) are those of the box (CellsOf without
    // building the range).
    template <class R>
    bool SameCells(const R& r, const TFloorBox& box) const noexcept {
        const int32_t s = FShift;
        return r.CX0 == box.X0 >> s && r.CY0 == box.Y0 >> s && r.CX1 == box.X1 >> s && r.CY1 == box.Y1 >> s;
    }

    // The answer kept for an asker: the cells it asked and their members then. Valid while
    // Gen is FGen: every cell asked held the asker when the answer was kept, so a cell that
    // gains or loses a member voids the answers of its members (ForgetAround), and a change
    // of the big members, or a reset, voids them all. Two to a cache line, by asker; the
    // askers walk in id order, and so do these. A cell holds few products: an answer of
    // more members is not kept.
    struct alignas(32) Kept {
        int32_t CX0 = 0, CY0 = 0, CX1 = -1, CY1 = -1;
        uint32_t Gen = 0;                   // 0: none
        int32_t Ids[KeptMembers]{-1, -1, -1};  // ascending; -1 after the last
    };
    static_assert(sizeof(Kept) == 32);
    std::vector<Kept> FKept;  // by id; empty until an asker asks
    uint32_t FGen = 1;

    int32_t FShift = 20;  // cells of 2^FShift micrometres
    std::vector<Slot> FSlots;
    std::vector<uint64_t> FCellBits;  // CellBitsPerSlot bits per slot (empty with the slots)
    int32_t FUsed = 0;
    std::vector<std::vector<int32_t>> FOverflow;
    std::vector<int32_t> FBig;  // members that cover too many cells: always candidates
    std::vector<Range> FRanges;  // by id
};

}  // namespace korvex
