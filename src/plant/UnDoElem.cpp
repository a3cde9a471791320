/*
 * Makes elements undead and brings them back for undo, with their place under the father and the
 * links other elements had to them. A step first holds the element and its subtree; TUnDoInfo then
 * records place and links before the element becomes undead, and reviving reads that record back.
 * DeleteElemList records one step per element and shares a link index through GBatchLinks, so
 * those recordings must run while the index exists.
 */
#include "plant/UnDoElem.h"

#include <unordered_map>
#include <unordered_set>

#include "core/ScopeGuard.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"

namespace {

void CollectMembers(TEl& el, std::vector<TEl*>& out) {
    if (auto* st = korvex::StatikOf(&el)) {
        std::vector<TElStatik*> sub;
        st->CollectSubtree(sub);
        out.insert(out.end(), sub.begin(), sub.end());
    } else {
        out.push_back(&el);
    }
}

bool InList(const std::unordered_set<const TEl*>& set, const TEl* el) { return set.count(el) != 0; }

// While a list of elements is deleted: the fixed elements by the element they have as
// master or friend, taken once, so that recording each deleted element does not walk the
// whole plant again.
struct TLinkIndex {
    std::unordered_map<const TEl*, std::vector<TElStatik*>> ByMaster, ByFriend;
};
const TLinkIndex* GBatchLinks = nullptr;

}  // namespace

void TUnDoInfo::Record(TEl& el) {
    FLinks.clear();
    auto* st = korvex::StatikOf(&el);
    FVater.Init(st ? st->FVater : nullptr);
    FSohnIndex = st && st->FVater ? st->FVater->SohnIndex(st) : -1;
    std::vector<TEl*> memberList;
    CollectMembers(el, memberList);
    const std::unordered_set<const TEl*> members(memberList.begin(), memberList.end());
    if (GBatchLinks) {
        for (TEl* m : memberList)
            for (TLinkKind kind : {lkMaster, lkFriend}) {
                const auto& map = kind == lkMaster ? GBatchLinks->ByMaster : GBatchLinks->ByFriend;
                const auto it = map.find(m);
                if (it == map.end()) continue;
                for (TElStatik* o : it->second) {
                    // The index was taken before the first deletion, so a referrer may have become
                    // undead since. The next line compares the link again for the same reason.
                    if (o->FModulIsUnTot || InList(members, o)) continue;
                    if ((kind == lkMaster ? o->FMaster : o->FFriend) == m) FLinks.push_back({TAtomRef(o), kind, m});
                }
            }
        return;
    }
    // Without an index one walk over the static elements finds the links. An element whose master
    // and friend both lie in the subtree gives two entries.
    for (TEl* other : PlantLists().StatikListe) {
        if (InList(members, other)) continue;
        auto* o = static_cast<TElStatik*>(other);
        if (o->FMaster && InList(members, o->FMaster)) FLinks.push_back({TAtomRef(o), lkMaster, o->FMaster});
        if (o->FFriend && InList(members, o->FFriend)) FLinks.push_back({TAtomRef(o), lkFriend, o->FFriend});
    }
}

void TUnDoInfo::ProcessUnDoInfo(TEl& el) const {
    std::vector<TEl*> members;
    CollectMembers(el, members);
    // The whole subtree is woken before the links are set, since the loop below skips a target
    // that is still undead.
    for (TEl* m : members) m->ModulWerdeLebendig();
    if (auto* st = korvex::StatikOf(&el)) {
        auto* vater = korvex::StatikOf(FVater.Resolve());
        // When the old father can't be found any more, the element goes under Ursprung instead.
        if (!vater) vater = Ursprung();
        if (vater) vater->InsertSohnAt(st, FSohnIndex);
    }
    for (const TLink& l : FLinks) {
        auto* o = korvex::StatikOf(l.Referrer.Resolve());
        auto* target = korvex::StatikOf(l.Target);
        if (!o || !target || target->FModulIsUnTot) continue;
        if (l.Kind == lkMaster)
            o->SetRunMaster(target);
        else
            o->SetRunFriend(target);
    }
}

// ---------------------------------------------------------------------------------------

TUnDoElemBase::TUnDoElemBase(TEl* el) : FEl(el) {
    CollectMembers(*el, FHeld);
    for (TEl* m : FHeld) m->HoldForUnDo();
}

TUnDoElemBase::~TUnDoElemBase() {
    // During teardown the release is skipped, so the held pointers are not used here.
    if (korvex::PlantTearingDown()) return;
    for (TEl* m : FHeld) m->ReleaseFromUnDo();
}

void TUnDoElemBase::Kill() {
    if (FEl->FModulIsUnTot) return;
    // Recorded anew on each kill, and before the element becomes undead: links may have changed
    // since the last redo or undo.
    FInfo.Record(*FEl);
    FEl->MacheModulUnTot();
}

void TUnDoElemBase::Revive() {
    if (!FEl->FModulIsUnTot) return;
    FInfo.ProcessUnDoInfo(*FEl);
}

// Records at once because DeleteElemList deletes the element itself after making the step, without
// going through Kill.
TUnDoDelete::TUnDoDelete(TEl* el) : TUnDoElemBase(el) { FInfo.Record(*el); }

// ---------------------------------------------------------------------------------------

namespace korvex {

void DeleteElemList(const TElemList& list) {
    if (list.Count() == 0) return;
    TEl* first = list.GetElement(0);
    std::unique_ptr<TUnDoColl> coll;
    // The first element alone decides whether the whole list is recorded; if it is neither static
    // nor semi-dynamic, the elements are deleted without an undo step.
    if (first->IsStatik() || first->IsSemiDynamik())
        if (!TUnDoBase::CreateForbidden(&UnDoList())) coll = std::make_unique<TUnDoDeleteColl>(&UnDoList());
    TElemList copy = list.CopySelf();
    TLinkIndex links;
    for (TEl* other : PlantLists().StatikListe) {
        auto* o = static_cast<TElStatik*>(other);
        if (o->FMaster) links.ByMaster[o->FMaster].push_back(o);
        if (o->FFriend) links.ByFriend[o->FFriend].push_back(o);
    }
    GBatchLinks = &links;
    // Runs on an exception too; otherwise GBatchLinks would still point at this function's local
    // index, and a later Record would read it.
    ScopeExit forget([] { GBatchLinks = nullptr; });
    {
        TUnDoBlockScope block;
        TDeferredRemovals tellOnce;
        copy.WillBeDestroyed();
        for (TEl* el : copy) {
            // An element that became undead along with an earlier one gets no step of its own.
            if (el->FModulIsUnTot) continue;
            // Attached directly, since TUnDoBase::Create refuses while the global list is blocked.
            // The block ends with this scope, before the collection is handed to the list.
            if (coll) coll->AttachStep(std::make_unique<TUnDoDelete>(el));
            el->MacheModulUnTot();
        }
    }
    TUnDoColl::EndRecording(std::move(coll));
}

void RecordCreation(TEl* el) {
    if (el) TUnDoBase::Create<TUnDoCreate>(&UnDoList(), el);
}

}  // namespace korvex
