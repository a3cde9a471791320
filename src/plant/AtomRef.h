#pragma once
// References of plant objects that survive delete and undo: an object is found again by
// its atom id (class and id), so that an object deleted and brought back is found, and a
// freed or deleted one gives nil.

#include "core/Atom.h"

class TModul;

// The live (not deleted) plant object with that atom id, or nil.
TModul* FindModulByAtomId(const TAtomId& id);

class TAtomRef {
public:
    TAtomRef() = default;
    explicit TAtomRef(const TModul* m) { Init(m); }
    void Init(const TModul* m);
    TModul* Resolve() const;
    // True when a class is stored in the id.
    bool Assigned() const noexcept { return FAtomId.FClass != typeid(void); }
    const TAtomId& AtomId() const noexcept { return FAtomId; }
    friend bool operator==(const TAtomRef&, const TAtomRef&) = default;

private:
    TAtomId FAtomId;
};
