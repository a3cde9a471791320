#include "plant/ElemList.h"

#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"

bool TElemList::AddModul(TModul* m) {
    TEl* el = m ? m->AsEl() : nullptr;
    if (!el) return false;
    Add(el);
    return true;
}

void TElemList::RemoveModul(TModul* m) {
    if (TEl* el = m ? m->AsEl() : nullptr) Remove(el);
}

bool TElemList::ContainsModul(const TModul* m) const {
    const TEl* el = m ? m->AsEl() : nullptr;
    return el && Contains(el);
}

void TElemList::PrefetchModul(const TModul* m) const noexcept {
    if (const TEl* el = m ? m->AsEl() : nullptr) PrefetchMember(el);
}

void TElemList::RemoveAusLokalenListen(TModul* removed) {
    KeepIf([](const TEl* el) { return !el->FModulIsUnTot; });
    // A member may leave the list while it is told; walk a copy.
    const std::vector<TEl*> members = FItems;
    for (TEl* el : members) el->RemoveAusLokalenListen(removed);
}

void TElemList::RemoveAusLokalenListen(const std::vector<TModul*>& removed) {
    KeepIf([](const TEl* el) { return !el->FModulIsUnTot; });
    const std::vector<TEl*> members = FItems;
    for (TEl* el : members)
        for (TModul* r : removed) el->RemoveAusLokalenListen(r);
}

void TElemList::WillBeDestroyed() {
    for (TEl* el : std::vector<TEl*>(Items())) el->WillBeDestroyed();
}

TRootList::TRootList(const TElemList& list) {
    // Up the father chain with the list's own look-up: a large selection costs its size
    // times the tree depth, not its size squared.
    for (TEl* el : list) {
        bool descends = false;
        if (el->IsStatik())
            for (TEl* v = el->EdiVaterFunc(); v && !descends; v = v->EdiVaterFunc()) descends = v != el && list.Contains(v);
        // A segment stands outside the tree: it goes with its owner (a chain) when that is
        // in the list too.
        if (!descends && el->IsSegment())
            for (TEl* other : list)
                if (other != el && el->IsSohnVon(other)) {
                    descends = true;
                    break;
                }
        if (!descends) Add(el);
    }
}

TSortedElemList TSortedElemList::SortedKopie(const TElemList& selection) {
    TSortedElemList sorted;
    sorted.Assign(selection);
    // Depths left by an earlier run are no answer: every fixed element starts unknown.
    for (TEl* el : PlantLists().StatikListe) el->SetEdiBaumTiefe(-1);
    if (TEl* origin = Ursprung()) origin->SetEdiBaumTiefe(0);
    for (TEl* el : sorted) el->EdiBestimmeBaumTiefe();
    sorted.StableSort([](const TEl* a, const TEl* b) { return a->GetEdiBaumTiefe() < b->GetEdiBaumTiefe(); });
    return sorted;
}
