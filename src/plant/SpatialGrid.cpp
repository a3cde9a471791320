#include "plant/SpatialGrid.h"

#include <algorithm>

namespace korvex {

namespace {
// A member covering more cells than this is kept in the list of big members.
constexpr int64_t MaxCellsPerMember = 64;

int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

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
}  // namespace

void TSpatialGrid::Reset(const std::vector<TFloorBox>& boxes) {
    FCells.clear();
    FBig.clear();
    FRanges.clear();
    if (boxes.empty()) return;
    std::vector<int64_t> ext;
    ext.reserve(boxes.size());
    for (const TFloorBox& b : boxes)
        ext.push_back(std::max<int64_t>(int64_t(b.X1) - b.X0, int64_t(b.Y1) - b.Y0));
    auto mid = ext.begin() + static_cast<std::ptrdiff_t>(ext.size() / 2);
    std::nth_element(ext.begin(), mid, ext.end());
    FCell = static_cast<int32_t>(std::clamp<int64_t>(2 * *mid, 10000, 100000000));
    FCells.reserve(boxes.size() * 2);
}

TSpatialGrid::Range TSpatialGrid::CellsOf(const TFloorBox& box) const {
    Range r;
    r.CX0 = FloorDiv(box.X0, FCell);
    r.CY0 = FloorDiv(box.Y0, FCell);
    r.CX1 = FloorDiv(box.X1, FCell);
    r.CY1 = FloorDiv(box.Y1, FCell);
    r.Big = (int64_t(r.CX1) - r.CX0 + 1) * (int64_t(r.CY1) - r.CY0 + 1) > MaxCellsPerMember;
    return r;
}

void TSpatialGrid::AddTo(int32_t id, const Range& r) {
    if (r.Big) {
        InsertSorted(FBig, id);
        return;
    }
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) InsertSorted(FCells[Key(cx, cy)], id);
}

void TSpatialGrid::RemoveFrom(int32_t id, const Range& r) {
    if (r.Big) {
        EraseSorted(FBig, id);
        return;
    }
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) {
            auto it = FCells.find(Key(cx, cy));
            if (it != FCells.end()) EraseSorted(it->second, id);
        }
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
            auto it = FCells.find(Key(cx, cy));
            if (it == FCells.end() || it->second.empty()) continue;
            out.insert(out.end(), it->second.begin(), it->second.end());
            ++parts;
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
