#include "plant/PlantLists.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "plant/AltZuNeu.h"
#include "plant/AnlageFluids.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/AnlageGlob.h"
#include "plant/AtomRef.h"
#include "plant/UnDo.h"

TPlantLists::TPlantLists() { AlleElemente.SetPhaseDeferrable(true); }

TPlantLists& PlantLists() {
    static TPlantLists lists;
    return lists;
}

namespace {

// Set for good once the store itself is destroyed at exit, so that late destructors of
// undo steps and elements skip their bookkeeping.
bool GStoreGone = false;

// The elements the plant owns, by address in one table: a running plant adopts and frees
// products every scan, and a table of nodes would allocate and free one for each and reach
// an entry through two lines.
class TOwnedElements {
public:
    void Adopt(std::unique_ptr<TEl> el) {
        if (FSet.insert(el.get())) static_cast<void>(el.release());
    }
    bool Contains(const TEl* el) const noexcept { return FSet.contains(el); }
    void Prefetch(const TEl* el) const noexcept { FSet.Prefetch(el); }
    std::size_t Size() const noexcept { return FSet.size(); }
    // The element, now the caller's; nullptr when the plant does not own it.
    std::unique_ptr<TEl> Take(TEl* el) noexcept { return FSet.erase(el) ? std::unique_ptr<TEl>(el) : nullptr; }
    // Every element, the table emptied first (so that the plant owns none while they go).
    std::vector<std::unique_ptr<TEl>> TakeAll() {
        std::vector<std::unique_ptr<TEl>> all;
        all.reserve(FSet.size());
        FSet.ForEach([&all](const TEl* el) { all.emplace_back(const_cast<TEl*>(el)); });
        FSet.clear();
        return all;
    }
    template <class F>
    void ForEach(F f) const {
        FSet.ForEach([&f](const TEl* el) { f(const_cast<TEl*>(el)); });
    }

private:
    korvex::TAddressSet<TEl> FSet;  // the store owns every element it holds
};

struct TStore {
    TOwnedElements Owned;
    bool TearingDown = false;
    ~TStore() {
        GStoreGone = true;
        TearingDown = true;
        auto owned = Owned.TakeAll();
        owned.clear();
    }
};

TStore& Store() {
    static TStore store;
    return store;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void TAnlEditUntoteList::Add(TModul* m) {
    std::lock_guard lock(FLock);
    if (FSet.insert(m)) FItems.push_back(m);
}

void TAnlEditUntoteList::Remove(TModul* m) {
    std::lock_guard lock(FLock);
    if (FSet.erase(m) == 0) return;
    FItems.erase(std::remove(FItems.begin(), FItems.end(), m), FItems.end());
}

bool TAnlEditUntoteList::Contains(const TModul* m) const {
    std::lock_guard lock(FLock);
    return FSet.count(m) != 0;
}

int32_t TAnlEditUntoteList::Count() const {
    std::lock_guard lock(FLock);
    return static_cast<int32_t>(FItems.size());
}

int32_t TAnlEditUntoteList::ProcessList_UnTote() {
    // A running plant frees its products after every scan: the lists of one call are kept
    // for the next (a call made while one runs, from an element's destructor, has its own).
    TWork own;
    TWork& w = FWorkBusy ? own : FWork;
    const bool outer = !FWorkBusy;
    FWorkBusy = true;
    korvex::ScopeExit release([this, outer] {
        if (outer) FWorkBusy = false;
    });
    w.Copy.clear();
    w.Gone.clear();
    w.Products.clear();
    w.Others.clear();
    {
        std::lock_guard lock(FLock);
        w.Copy.assign(FItems.begin(), FItems.end());
    }
    // Products first: the few elements that may refer to a product are gathered once for
    // all of them (a running plant frees many products at a time).
    // The undead elements lie far apart: the next ones are asked for while one is looked at.
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < w.Copy.size(); ++i) {
        if (i + Ahead < w.Copy.size()) w.Copy[i + Ahead]->PrefetchErloest();
        if (i + Ahead / 2 < w.Copy.size())
            if (const TEl* next = w.Copy[i + Ahead / 2]->AsEl()) Store().Owned.Prefetch(next);
        TModul* m = w.Copy[i];
        if (!m->BinErloest()) continue;
        w.Gone.push_back(m);
        if (TEl* el = m->AsEl(); el && korvex::OwnsElement(el))
            (el->IsDynamik() ? w.Products : w.Others).push_back(el);
    }
    RemoveAll(w.Gone);
    if (!w.Products.empty()) {
        korvex::GatherProductHolders(w.Holders);
        korvex::FreeProducts(w.Products, w.Holders);
    }
    for (TEl* el : w.Others) korvex::FreeElement(el);
    return static_cast<int32_t>(w.Products.size() + w.Others.size());
}

void TAnlEditUntoteList::RemoveAll(const std::vector<TModul*>& items) {
    if (items.empty()) return;
    std::lock_guard lock(FLock);
    std::size_t erased = 0;
    for (TModul* m : items) erased += FSet.erase(m);
    if (erased == 0) return;
    std::erase_if(FItems, [this](const TModul* m) { return FSet.count(m) == 0; });
}

std::vector<TModul*> TAnlEditUntoteList::Snapshot() const {
    std::lock_guard lock(FLock);
    return FItems;
}

void TAnlEditUntoteList::Clear() {
    std::lock_guard lock(FLock);
    FItems.clear();
    FSet.clear();
}

TAnlEditUntoteList& UnToteListe() {
    static TAnlEditUntoteList list;
    return list;
}

// ---------------------------------------------------------------------------------------

namespace korvex {

TEl* AdoptElement(std::unique_ptr<TEl> el) {
    TEl* raw = el.get();
    if (raw) Store().Owned.Adopt(std::move(el));
    return raw;
}

bool OwnsElement(const TEl* el) { return Store().Owned.Contains(el); }

int32_t OwnedElementCount() { return static_cast<int32_t>(Store().Owned.Size()); }

namespace {
// Per thread: only the thread that deletes defers its own removals.
thread_local int32_t GDeferDepth = 0;
thread_local int32_t GPhaseDeferDepth = 0;
thread_local std::vector<TModul*> GDeferred;
thread_local std::vector<TPlantListBase*> GStaleLists;

void PackStaleLists() {
    const std::vector<TPlantListBase*> stale = std::move(GStaleLists);
    GStaleLists.clear();
    for (TPlantListBase* list : stale) list->PackStale();
}
}  // namespace

bool ListRemovalsDeferred() noexcept { return GDeferDepth > 0; }

bool PhaseListRemovalsDeferred() noexcept { return GPhaseDeferDepth > 0; }

TDeferredPhaseRemovals::TDeferredPhaseRemovals() { ++GPhaseDeferDepth; }

TDeferredPhaseRemovals::~TDeferredPhaseRemovals() {
    if (--GPhaseDeferDepth > 0 || GDeferDepth > 0) return;
    PackStaleLists();
}

void NoteStaleList(TPlantListBase* list) { GStaleLists.push_back(list); }

void ForgetStaleList(TPlantListBase* list) noexcept { std::erase(GStaleLists, list); }

void TellLiveElementsRemoved(const std::vector<TModul*>& removed) {
    if (GDeferDepth > 0) {
        GDeferred.insert(GDeferred.end(), removed.begin(), removed.end());
        return;
    }
    PlantLists().AlleElemente.RemoveAusLokalenListen(removed);
}

TDeferredRemovals::TDeferredRemovals() { ++GDeferDepth; }

TDeferredRemovals::~TDeferredRemovals() {
    if (--GDeferDepth > 0) return;
    PackStaleLists();
    if (GDeferred.empty()) return;
    std::vector<TModul*> removed = std::move(GDeferred);
    GDeferred.clear();
    try {
        PlantLists().AlleElemente.RemoveAusLokalenListen(removed);
    } catch (...) {
        // A destructor must not throw; the elements that were told keep what they did.
    }
}

namespace {
std::function<void(TEl*)>& FreedListener() {
    static std::function<void(TEl*)> listener;
    return listener;
}
}  // namespace

void SetElementFreedListener(std::function<void(TEl*)> listener) { FreedListener() = std::move(listener); }

void FreeElement(TEl* el) {
    if (el && el->IsDynamik() && OwnsElement(el)) {
        FreeProducts({el}, ProductHolders());
        return;
    }
    auto& owned = Store().Owned;
    std::unique_ptr<TEl> victim = owned.Take(el);
    if (!victim) return;
    // Live and undead elements alike drop their references, so that nothing dangles.
    owned.ForEach([&victim](TEl* other) { other->ForgetFreed(victim.get()); });
    UnToteListe().Remove(victim.get());
    if (FreedListener()) FreedListener()(victim.get());
    victim.reset();
}

std::vector<TEl*> ProductHolders() {
    std::vector<TEl*> holders;
    GatherProductHolders(holders);
    return holders;
}

void GatherProductHolders(std::vector<TEl*>& holders) {
    holders.clear();
    TSimGlobals& sg = SimGlobals();
    for (const TElemList* list : {&sg.DynAbmeldeListe, &sg.StickerListe, &sg.DynMoverListe})
        for (TEl* el : *list)
            if (list->Contains(el)) holders.push_back(el);
    // Undead elements kept for undo left those lists but may still refer to a product.
    for (TModul* m : UnToteListe().Snapshot())
        if (TEl* el = m->AsEl(); el && !el->IsDynamik() && OwnsElement(el)) holders.push_back(el);
}

namespace {
TAddressSet<TEl>& NotedToDelete() {
    static TAddressSet<TEl> noted;
    return noted;
}
}  // namespace

void NoteProductToDelete(TEl* product) { NotedToDelete().insert(product); }

const TAddressSet<TEl>& ProductsToDelete() { return NotedToDelete(); }

void TellProductsGone(const std::vector<TEl*>& holders, const TGoneProducts& gone, bool freed) {
    // Thousands of holders, each in lines of its own: the next ones are asked for while one
    // is told (a hint; the holders are told in their order).
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if (i + Ahead < holders.size()) __builtin_prefetch(holders[i + Ahead]);
        holders[i]->ProductsGone(gone, freed);
    }
}

void FreeProducts(const std::vector<TEl*>& products, const std::vector<TEl*>& holders) {
    auto& owned = Store().Owned;
    auto& noted = NotedToDelete();
    std::vector<std::unique_ptr<TEl>> victims;
    victims.reserve(products.size());
    for (TEl* p : products)
        if (std::unique_ptr<TEl> v = owned.Take(p)) {
            victims.push_back(std::move(v));
            noted.erase(p);
        }
    // Each holder forgets all the products at once.
    std::vector<TModul*> left;
    left.reserve(victims.size());
    for (const auto& v : victims) left.push_back(v.get());
    TGoneProducts gone;
    gone.Assign(left);
    TellProductsGone(holders, gone, true);
    for (const auto& v : victims) {
        // A pipe's open end may be filling the product.
        RohrSchiebeRegListe().TopfFlanschMeldetSichAb(v.get());
        UnToteListe().Remove(v.get());
        if (FreedListener()) FreedListener()(v.get());
    }
    victims.clear();
}

namespace {
std::vector<void (*)()>& ClearHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void AddPlantClearHook(void (*hook)()) { ClearHooks().push_back(hook); }

void ClearPlant() {
    UnDoList().Clear();
    auto& store = Store();
    store.TearingDown = true;
    auto& lists = PlantLists();
    lists.AlleElemente.Clear();
    lists.StatikListe.Clear();
    lists.NormDynListe.Clear();
    lists.AntrList.Clear();
    lists.CpuElementList.Clear();
    lists.TopfFlanschListe.Clear();
    lists.FuellbareDynListe.Clear();
    RohrSchiebeRegListe().Clear();
    NotedToDelete().clear();
    SimGlobals().ClearLists();
    for (auto hook : ClearHooks()) hook();
    UnToteListe().Clear();
    ClearAltZuNeuListe();
    ClearPendingLinks();  // elements of a load that did not finish: they go with the plant
    AnlageGlob().Selected.Clear();
    GroupEditList().Clear();
    ForgetUrsprung();
    auto owned = store.Owned.TakeAll();
    owned.clear();
    store.TearingDown = false;
}

bool PlantTearingDown() { return GStoreGone || Store().TearingDown; }

}  // namespace korvex
