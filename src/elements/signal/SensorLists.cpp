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

void TSensorIndex::Refresh(const TStamp& now) {
    const std::vector<TEl*>& items = FList->Items();
    // Within one stamp only a change of the members (seen cheaply at the count and the
    // ends) forces work: the editor changes the plant only between element scans.
    if (FValid && now == FStamp && items.size() == FListSize &&
        (items.empty() || (items.front() == FListFront && items.back() == FListBack)))
        return;
    if (!FValid || !FollowList(items)) Rebuild(items);
    FListSize = items.size();
    FListFront = items.empty() ? nullptr : items.front();
    FListBack = items.empty() ? nullptr : items.back();
    FStamp = now;
    FValid = true;
}

void TSensorIndex::Rebuild(const std::vector<TEl*>& items) {
    FItems = items;
    FGone = 0;
    std::vector<TFloorBox> boxes;
    boxes.reserve(FItems.size());
    for (TEl* el : FItems) boxes.push_back(FloorBoxOf(*el));
    FGrid.Reset(boxes);
    for (std::size_t i = 0; i < boxes.size(); ++i) FGrid.Insert(static_cast<int32_t>(i), boxes[i]);
}

bool TSensorIndex::FollowList(const std::vector<TEl*>& items) {
    // Members come at the end of the list and leave it anywhere: walking both in order, a
    // member of the list is either at its place (filed, after the places of those before
    // it) or one that came. Those that came get places after every filed one, in the order
    // of the list, so that the places stay in list order whatever happened meanwhile (a
    // member that moved within the list leaves its place and comes again).
    constexpr std::size_t Ahead = 8;  // the boxes read are asked for this far ahead
    const std::size_t n = items.size();
    std::size_t at = 0, i = 0;
    auto leave = [this](std::size_t place) {
        FGrid.Remove(static_cast<int32_t>(place));
        FItems[place] = nullptr;
        ++FGone;
    };
    for (; i < n; ++i) {
        if (i + Ahead < n) __builtin_prefetch(&items[i + Ahead]->FAbsPos);
        TEl* el = items[i];
        while (at < FItems.size() && FItems[at] != el) {
            if (FItems[at]) leave(at);
            ++at;
        }
        if (at == FItems.size()) break;  // el and the members after it came
        FGrid.Update(static_cast<int32_t>(at), FloorBoxOf(*el));
        ++at;
    }
    for (; at < FItems.size(); ++at)
        if (FItems[at]) leave(at);
    const std::size_t live = FItems.size() - FGone + (n - i);
    if (FGone > 64 && FGone > live) return false;
    for (; i < n; ++i) {
        if (i + Ahead < n) __builtin_prefetch(&items[i + Ahead]->FAbsPos);
        FGrid.Insert(static_cast<int32_t>(FItems.size()), FloorBoxOf(*items[i]));
        FItems.push_back(items[i]);
    }
    return true;
}

void TSensorIndex::Candidates(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out) {
    out.clear();
    if (!UseIndex) {
        const auto& items = FList->Items();
        out.assign(items.begin(), items.end());
        return;
    }
    const TSimulation* sim = Simulation();
    Refresh({sim ? sim->ScanCount() : -1, SimGlobals().VirtualTime(), phase});
    FGrid.Query(region, FScratch);
    out.reserve(FScratch.size());
    // A query over a huge region names the empty places too.
    for (int32_t id : FScratch)
        if (TEl* el = FItems[static_cast<std::size_t>(id)]) out.push_back(el);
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
