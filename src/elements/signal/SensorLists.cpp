#include "elements/signal/SensorLists.h"

#include <algorithm>

#include "core/RunModes.h"
#include "core/ZStream.h"
#include "plant/ElDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "signals/IntfInfo.h"

namespace korvex {

TSensorLists::TSensorLists() : DrehDynListe(SimGlobals().DrehDynListe), MarkListe(SimGlobals().MarkListe) {}

void TSensorLists::Clear() {
    DrehDynListe.Clear();
    KontDynListe.Clear();
    MarkListe.Clear();
    NasenListe.Clear();
    DatenChipListe.Clear();
    KontDynAbmeldeListe.Clear();
}

TSensorLists& SensorLists() {
    static TSensorLists lists;
    return lists;
}

bool Removed(const TModul* m) noexcept { return m == nullptr || m->FModulIsUnTot; }

bool DynInSensitiv(const TEl* el) noexcept {
    const auto* dyn = dynamic_cast<const TElDyn*>(el);
    return dyn && dyn->DynBaseData.DynInSensitiv;
}

bool IsDrehDyn(const TEl* el) noexcept { return el && SensorLists().DrehDynListe.Contains(el); }

TFloorBox FloorBoxOf(const TVect& a, const TVect& b) noexcept {
    return {std::min(a.kx, b.kx), std::min(a.ky, b.ky), std::max(a.kx, b.kx), std::max(a.ky, b.ky)};
}

TFloorBox FloorBoxOf(const TEl& el) noexcept { return FloorBoxOf(el.FAbsPos, el.DiaEckeFunc()); }

namespace {
// A member or a region covering more cells than this is not filed by cell: the member is
// always a candidate, the region is answered every member.
constexpr int64_t MaxCells = 64;
}  // namespace

void TSensorIndex::Refresh(const TStamp& now) {
    const std::vector<TEl*>& items = FList->Items();
    // Within one stamp only a change of the members (seen cheaply at the count and the
    // ends) forces work: the editor changes the plant only between element scans.
    if (FValid && now == FStamp && items.size() == FListSize &&
        (items.empty() || (items.front() == FListFront && items.back() == FListBack)))
        return;
    File(items);
    FListSize = items.size();
    FListFront = items.empty() ? nullptr : items.front();
    FListBack = items.empty() ? nullptr : items.back();
    FStamp = now;
    FValid = true;
}

void TSensorIndex::ChooseCellSize() {
    // Cells as the product search's grids choose them.
    thread_local std::vector<int64_t> ext;
    ext.clear();
    ext.reserve(FItems.size());
    for (const TFiled& f : FItems) ext.push_back(ExtentOf(f.Box));
    FShiftFor = FItems.size();
    if (!ext.empty()) FShift = CellShiftFor(ext);
}

uint32_t TSensorIndex::BucketOf(int32_t cx, int32_t cy) const noexcept {
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<uint32_t>(h) & FMask;
}

void TSensorIndex::File(const std::vector<TEl*>& items) {
    constexpr std::size_t Ahead = 8;  // the boxes read are asked for this far ahead
    const std::size_t n = items.size();
    FItems.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + Ahead < n) __builtin_prefetch(&items[i + Ahead]->FAbsPos);
        FItems[i] = {FloorBoxOf(*items[i]), items[i]};
    }
    // The cell size follows the members' sizes when first filed and when their number
    // doubled or halved since.
    if (!FValid || n > 2 * FShiftFor || 2 * n < FShiftFor) ChooseCellSize();
    // Twice as many buckets as members, at least 64: few cells share a bucket.
    std::size_t buckets = 64;
    while (buckets < 2 * n) buckets *= 2;
    FMask = static_cast<uint32_t>(buckets - 1);
    FStart.assign(buckets + 1, 0);
    // Counted, summed and placed in list order: each bucket's places stay ascending. A
    // member whose cells share a bucket is filed there once.
    auto each = [this](std::size_t place, auto&& inBucket) {
        const TCells c = CellsOf(FItems[place].Box);
        if (c.Count() > MaxCells) {
            FWide.push_back(static_cast<int32_t>(place));
            return;
        }
        uint32_t seen[MaxCells];
        int32_t count = 0;
        for (int32_t cx = c.CX0; cx <= c.CX1; ++cx)
            for (int32_t cy = c.CY0; cy <= c.CY1; ++cy) {
                const uint32_t b = BucketOf(cx, cy);
                if (std::find(seen, seen + count, b) != seen + count) continue;
                seen[count++] = b;
                inBucket(b);
            }
    };
    for (std::size_t i = 0; i < n; ++i) each(i, [this](uint32_t b) { ++FStart[b + 1]; });
    for (std::size_t b = 0; b < buckets; ++b) FStart[b + 1] += FStart[b];
    FEntries.resize(static_cast<std::size_t>(FStart[buckets]));
    FWide.clear();  // the counting walk named them once already
    thread_local std::vector<int32_t> next;
    next.assign(FStart.begin(), FStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        each(i, [&](uint32_t b) {
            FEntries[static_cast<std::size_t>(next[b]++)] = {FItems[i].Box, static_cast<int32_t>(i)};
        });
}

void TSensorIndex::Ask(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out, bool meeting) {
    out.clear();
    if (!UseIndex) {
        const auto& items = FList->Items();
        out.assign(items.begin(), items.end());
        return;
    }
    const TSimulation* sim = Simulation();
    Refresh({sim ? sim->ScanCount() : -1, SimGlobals().VirtualTime(), phase});
    if (FItems.empty()) return;
    const TCells r = CellsOf(region);
    // A member is a candidate when its cells meet the region's (the cells of one bucket
    // may be others'); with `meeting` only when its box meets the region.
    auto take = [&](const TFloorBox& b) {
        if (meeting) return b.Meets(region);
        const TCells c = CellsOf(b);
        return c.CX0 <= r.CX1 && r.CX0 <= c.CX1 && c.CY0 <= r.CY1 && r.CY0 <= c.CY1;
    };
    FScratch.clear();
    if (r.Count() > MaxCells) {
        // A huge region: every member is a candidate.
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (!meeting || FItems[i].Box.Meets(region)) out.push_back(FItems[i].El);
        return;
    }
    int32_t parts = 0;
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) {
            const uint32_t b = BucketOf(cx, cy);
            const std::size_t before = FScratch.size();
            for (int32_t k = FStart[b]; k < FStart[b + 1]; ++k) {
                const TEntry& e = FEntries[static_cast<std::size_t>(k)];
                if (take(e.Box)) FScratch.push_back(e.Place);
            }
            parts += FScratch.size() > before;
        }
    for (int32_t place : FWide)
        if (!meeting || take(FItems[static_cast<std::size_t>(place)].Box)) {
            FScratch.push_back(place);
            parts += 2;  // merged with the others below
        }
    if (parts > 1) {
        std::sort(FScratch.begin(), FScratch.end());
        FScratch.erase(std::unique(FScratch.begin(), FScratch.end()), FScratch.end());
    }
    out.reserve(FScratch.size());
    for (int32_t place : FScratch) out.push_back(FItems[static_cast<std::size_t>(place)].El);
}

TSensorIndex& SensorIndex() {
    static TSensorIndex index(PlantLists().NormDynListe);
    return index;
}

TSensorIndex& DrehDynIndex() {
    static TSensorIndex index(SimGlobals().DrehDynListe);
    return index;
}

TIntfInfo* SignalAt(const TModul& m, int32_t i) {
    if (i < 0 || i >= m.FIntfInfos.Count()) return nullptr;
    TIntfInfoBase* info = m.GetIntfInfo(i);
    return info ? info->AsSignal() : nullptr;
}

void ReadIntfInfoOld(TZStream& s, TIntfInfo* signal) {
    const int32_t v = StreamFileVersion;
    if (v >= 24) {
        if (signal)
            signal->ReadA(s);
        else
            (void)s.ReadA();
    }
    if (v >= 69) {
        (void)s.ReadInteger();
        (void)s.ReadInteger();
    }
    if (v >= 70) (void)s.ReadA();
}

}  // namespace korvex
