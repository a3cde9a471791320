/*
 * Keeps an atom id instead of a pointer and looks the object up on Resolve, so a deleted one gives
 * nullptr.
 */
#include "plant/AtomRef.h"

#include "plant/Modul.h"

TModul* FindModulByAtomId(const TAtomId& id) {
    auto* m = dynamic_cast<TModul*>(TAtomIdList::Find(id));
    return m && !m->FModulIsUnTot ? m : nullptr;
}

void TAtomRef::Init(const TModul* m) { FAtomId = m ? m->GetAtomId() : TAtomId{}; }

TModul* TAtomRef::Resolve() const { return Assigned() ? FindModulByAtomId(FAtomId) : nullptr; }
