/*
 * Carries changes of the plant's elements to the pictures in the views. The hook class at the end
 * receives each change, puts it into a queue under that queue's lock and asks for a redraw. The
 * main thread later applies the queues, and only then are pictures registered, deregistered or
 * rebuilt. Removed elements leave the counts at once but the drawn list only when it is next read.
 * A freed element has to leave every queue, since they all hold plain pointers.
 */
#include "views/VisuElemList.h"

#include <algorithm>

#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "plant/El.h"
#include "plant/PlantLists.h"
#include "plant/VisuHooks.h"
#include "views/AnlageVisu.h"
#include "views/VisuGlobals.h"

namespace {

// Takes out one entry only; an element queued twice stays in once.
template <class T>
bool EraseFirst(std::vector<T*>& v, const T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

void DoRegister(TEl* el) {
    if (TAnlageVisu* visu = AnlageVisu()) visu->VisuDoRegisterElemBilder(el);
}
void DoDeRegister(TEl* el) {
    if (TAnlageVisu* visu = AnlageVisu()) visu->VisuDeRegisterElemBilder(el);
}

}  // namespace

TVisuElemList& VisuElemList() {
    static TVisuElemList list;
    return list;
}

// ---- TVisuElemList ---------------------------------------------------------------------------

void TVisuElemList::AddElem(TEl* AElem) {
    std::lock_guard<std::mutex> g(FAddLock);
    FAddList.push_back(AElem);
}

void TVisuElemList::RemoveElem(TEl* AElem) {
    if (!korvex::IsVclThread()) {
        // Pictures belong to the main thread: a pending addition is taken back and the
        // removal waits for the next pass there.
        {
            std::lock_guard<std::mutex> g(FAddLock);
            EraseFirst(FAddList, AElem);
        }
        std::lock_guard<std::mutex> g(FRemoveLock);
        // Queued even if an addition was just taken back. For an element without a count in
        // FMembers the next pass merely deregisters its pictures.
        FRemoveList.push_back(AElem);
        return;
    }
    {
        std::lock_guard<std::mutex> g(FRemoveLock);
        FRemoveList.push_back(AElem);
    }
    ProcessAddRemoveLists();
}

void TVisuElemList::ProcessAddRemoveLists() {
    {
        std::lock_guard<std::mutex> g(FAddLock);
        // Additions go in before removals, so an element added and removed between two passes
        // enters the list and is counted out again in the same pass.
        for (TEl* el : FAddList) {
            FRegList.push_back(el);
            FElemList.push_back(el);
            ++FMembers[el];
        }
        FAddList.clear();
    }
    {
        std::lock_guard<std::mutex> g(FRemoveLock);
        for (TEl* el : FRemoveList) {
            FDeRegList.push_back(el);
            // A registration not yet carried out is dropped, so no picture is made just to be
            // removed.
            EraseFirst(FRegList, el);
            // The element's first entry leaves the list when it is next read.
            if (int32_t* n = FMembers.find(el)) {
                // Example: an element stands in the list twice and is removed once. FMembers falls
                // from 2 to 1, FLeaving becomes 1, and the next read drops the first entry and
                // keeps the second.
                ++FLeaving[el];
                if (--*n == 0) FMembers.erase(el);
            }
        }
        FRemoveList.clear();
    }
    // The private lists are the main thread's own: no lock is held while pictures change
    // (a pass started from a picture's change takes buffers of its own).
    std::vector<TEl*> reg = std::move(FRegSpare), dereg = std::move(FDeRegSpare);
    // A moved-from vector has no guaranteed content, so both buffers are cleared before the swap;
    // the swap then leaves the member lists empty.
    reg.clear();
    dereg.clear();
    reg.swap(FRegList);
    dereg.swap(FDeRegList);
    for (TEl* el : reg) DoRegister(el);
    for (TEl* el : dereg) DoDeRegister(el);
    reg.clear();
    dereg.clear();
    FRegSpare = std::move(reg);
    FDeRegSpare = std::move(dereg);
}

const std::vector<TEl*>& TVisuElemList::Settled() const {
    if (FLeaving.empty()) return FElemList;
    // A product burst leaves a few hundred of many thousands: the filter lets the others
    // pass at one look.
    korvex::TAddressFilter<TEl> filter(FLeaving.size());
    FLeaving.ForEach([&filter](const TEl* el, int32_t) { filter.Add(el); });
    std::erase_if(FElemList, [this, &filter](const TEl* el) {
        // The filter can only rule an element out; when it says maybe, the map decides.
        if (!filter.MayHold(el)) return false;
        int32_t* n = FLeaving.find(el);
        if (n == nullptr || *n == 0) return false;
        // Counts down per dropped entry, so just the first ones go: from A, B, A with one A
        // leaving, B, A remains.
        --*n;
        return true;
    });
    FLeaving.clear();
    return FElemList;
}

// Empties the lists without touching pictures; ClearWithPlant deregisters those beforehand, while
// the elements can still be read from here.
void TVisuElemList::ClearUp() {
    FElemList.clear();
    FMembers.clear();
    FLeaving.clear();
    {
        std::lock_guard<std::mutex> g(FAddLock);
        FAddList.clear();
    }
    {
        std::lock_guard<std::mutex> g(FRemoveLock);
        FRemoveList.clear();
    }
    FRegList.clear();
    FDeRegList.clear();
    FRegSpare.clear();
    FDeRegSpare.clear();
}

void TVisuElemList::Forget(TEl* AElem) {
    {
        std::lock_guard<std::mutex> g(FAddLock);
        std::erase(FAddList, AElem);
    }
    {
        std::lock_guard<std::mutex> g(FRemoveLock);
        std::erase(FRemoveList, AElem);
    }
    std::erase(FRegList, AElem);
    std::erase(FDeRegList, AElem);
    Settled();  // no pending removal may outlive the element
    // Unlike a removal, this takes out all entries of the element at once, since none of the
    // pointers may stay.
    if (FMembers.erase(AElem)) std::erase(FElemList, AElem);
    DoDeRegister(AElem);
}

// ---- TVisuReRegisterList ---------------------------------------------------------------------

int32_t TVisuReRegisterList::Add(TModul* AEl) {
    // Only what ElOf recognises as an element gets in; the unchecked cast in
    // ProcessList_ReRegister relies on that.
    if (!AEl || AEl->GroupDummy || !korvex::ElOf(AEl)) return -1;
    std::lock_guard<std::mutex> g(FLock);
    FList.push_back(AEl);
    return static_cast<int32_t>(FList.size()) - 1;
}

void TVisuReRegisterList::ElIsUnTot(TModul* AEl) {
    if (AEl == nullptr) return;
    std::lock_guard<std::mutex> g(FLock);
    // Only counts the report; the search through the queue waits for ClearUnTote, which takes out
    // as many entries as there were reports.
    ++FUnTote[AEl];
}

void TVisuReRegisterList::ProcessList_ReRegister() {
    {
        std::lock_guard<std::mutex> g(FLock);
        // The queue is swapped out and the lock released before any picture is rebuilt, so an Add
        // caused by the rebuilding does not block and waits for the next pass.
        FTempList.swap(FList);
        FList.clear();
    }
    korvex::ScopeExit clear([this] { FTempList.clear(); });
    TAnlageVisu* visu = AnlageVisu();
    for (TModul* m : FTempList)
        if (visu) visu->VisuReRegisterElemBilder(static_cast<TEl*>(m));
}

void TVisuReRegisterList::ClearUnTote() {
    std::lock_guard<std::mutex> g(FLock);
    FUnTote.ForEach([this](const TModul* m, int32_t n) {
        for (int32_t i = 0; i < n; ++i) EraseFirst(FList, m);
    });
    FUnTote.clear();
    // Afterwards every entry whose object carries the undead flag goes, whether or not it was
    // reported.
    std::erase_if(FList, [](const TModul* m) { return m->FModulIsUnTot; });
}

void TVisuReRegisterList::ClearUp() {
    std::lock_guard<std::mutex> g(FLock);
    FList.clear();
    FTempList.clear();
    FUnTote.clear();
}

void TVisuReRegisterList::Forget(const TModul* AEl) {
    std::lock_guard<std::mutex> g(FLock);
    std::erase(FList, AEl);
    FUnTote.erase(AEl);
}

int32_t TVisuReRegisterList::Count() const {
    std::lock_guard<std::mutex> g(FLock);
    return static_cast<int32_t>(FList.size());
}

// ---- the plant's hook --------------------------------------------------------------------------

namespace korvex::views {

namespace {

std::mutex GRedrawWantedLock;
std::function<void()> GRedrawWanted;

// Under the lock: a hook being replaced is not called any more once the setter returns.
void RedrawWanted() {
    std::lock_guard<std::mutex> g(GRedrawWantedLock);
    if (GRedrawWanted) GRedrawWanted();
}

class TVisuQueues final : public IVisuQueues {
public:
    void ElementAdded(TEl& el) override {
        VisuElemList().AddElem(&el);
        RedrawWanted();
    }
    void ElementRemoved(TEl& el) override {
        VisuElemList().RemoveElem(&el);
        RedrawWanted();
    }
    int32_t OrderReRegister(TModul& m) override {
        TVisuReRegisterList* list = VisuGlobals().ReRegisterList;
        const int32_t index = list ? list->Add(&m) : -1;
        if (index >= 0) RedrawWanted();
        return index;
    }
    void PicturesInvalid(TEl&) override { RedrawWanted(); }
    void ModulUnTot(TModul& m) override {
        if (TVisuReRegisterList* list = VisuGlobals().ReRegisterList) list->ElIsUnTot(&m);
    }
    uint16_t NewElementFilter(TElemCategory category, bool product) override {
        const TAufnahmeBits bits = AufnahmeBitsOf(category, product);
        // Without the part (a model run without project) every window takes the element.
        TAnlageVisu* visu = AnlageVisu();
        return visu ? visu->NewElementFilter(bits.Immer, bits.WennOffen) : uint16_t{0xFFFF};
    }
    // Clears each place here that could keep a pointer to the element: the drawn list, the
    // re-register queue, the blink list and the attractor.
    void ElementFreed(TEl& el) override {
        VisuElemList().Forget(&el);
        if (TVisuReRegisterList* list = VisuGlobals().ReRegisterList) list->Forget(&el);
        std::erase(VisuGlobals().BlinkList, &el);
        if (VisuGlobals().Attraktor == &el) SetVisuAttraktor(nullptr);
    }
};

// The plant is emptied: every picture goes with the elements, the queues are emptied.
void ClearWithPlant() {
    // Must come before the clear-up, which empties the list this loop copies.
    for (TEl* el : std::vector<TEl*>(VisuElemList().Elements())) DoDeRegister(el);
    ClearUpVisuGlobals();
}

}  // namespace

// The hook is called under the same non-recursive lock, so it must not call this setter itself or
// it would wait for ever.
void SetRedrawWantedHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> g(GRedrawWantedLock);
    GRedrawWanted = std::move(hook);
}

void InstallVisuQueues() {
    // Static, because the plant keeps the pointer beyond this call; the flag below keeps the clear
    // hook from being added twice.
    static TVisuQueues queues;
    static bool done = false;
    if (done) return;
    done = true;
    if (!VisuGlobals().ReRegisterList) CreateVisuGlobals();
    SetVisuQueues(&queues);
    AddPlantClearHook(&ClearWithPlant);
}

}  // namespace korvex::views
