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
    if (FValid && now == FStamp && items.size() == FItems.size() &&
        (items.empty() || (items.front() == FItems.front() && items.back() == FItems.back())))
        return;
    if (FValid && items == FItems) {
        // The same members: only those that moved change cells.
        for (std::size_t i = 0; i < items.size(); ++i) FGrid.Update(static_cast<int32_t>(i), FloorBoxOf(*items[i]));
    } else {
        FItems = items;
        std::vector<TFloorBox> boxes;
        boxes.reserve(FItems.size());
        for (TEl* el : FItems) boxes.push_back(FloorBoxOf(*el));
        FGrid.Reset(boxes);
        for (std::size_t i = 0; i < boxes.size(); ++i) FGrid.Insert(static_cast<int32_t>(i), boxes[i]);
    }
    FStamp = now;
    FValid = true;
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
    for (int32_t id : FScratch) out.push_back(FItems[static_cast<std::size_t>(id)]);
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
