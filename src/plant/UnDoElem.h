#pragma once
// Undo steps of creating and deleting elements. A deleted element stays in the undead
// list while a step can bring it back; the step holds it (and its subtree) until the step
// is dropped, then the undead list may free it.

#include <vector>

#include "plant/AtomRef.h"
#include "plant/ElemList.h"
#include "plant/UnDo.h"

class TEl;
class TElStatik;

// Where a deleted element was and who referred to it.
class TUnDoInfo {
public:
    // Records the element's place (father and son index) and the links of live elements
    // outside its subtree to it or into its subtree.
    void Record(TEl& el);
    // Brings the element (with its subtree) back to its place and restores the links.
    void ProcessUnDoInfo(TEl& el) const;

private:
    enum TLinkKind : uint8_t { lkMaster, lkFriend };
    struct TLink {
        TAtomRef Referrer;
        TLinkKind Kind;
        TEl* Target;
    };
    TAtomRef FVater;
    int32_t FSohnIndex = -1;
    std::vector<TLink> FLinks;
};

// Holds the element and its subtree for undo.
class TUnDoElemBase : public TUnDoBase {
public:
    explicit TUnDoElemBase(TEl* el);
    ~TUnDoElemBase() override;
    TEl* Element() const noexcept { return FEl; }

protected:
    void Kill();    // makes the element undead (with its subtree)
    void Revive();  // brings it back
    TEl* FEl;
    TUnDoInfo FInfo;

private:
    std::vector<TEl*> FHeld;
};

// The creation of an element: undo makes it undead, redo brings it back.
class TUnDoCreate : public TUnDoElemBase {
public:
    using TUnDoElemBase::TUnDoElemBase;
    void UnDo() override { Kill(); }
    void ReDo() override { Revive(); }
    const char* ClassName() const override { return "TUnDoCreate"; }
};

// The deletion of an element: made before the element is deleted; undo brings it back
// with its subtree, ids and links, redo deletes it again.
class TUnDoDelete : public TUnDoElemBase {
public:
    explicit TUnDoDelete(TEl* el);
    void UnDo() override { Revive(); }
    void ReDo() override { Kill(); }
    const char* ClassName() const override { return "TUnDoDelete"; }
};

class TUnDoCreateColl : public TUnDoColl {
public:
    using TUnDoColl::TUnDoColl;
    const char* ClassName() const override { return "TUnDoCreateColl"; }
};

class TUnDoDeleteColl : public TUnDoColl {
public:
    using TUnDoColl::TUnDoColl;
    const char* ClassName() const override { return "TUnDoDeleteColl"; }
};

namespace korvex {

// Makes the elements undead with one undo step (the roots of a selection: a static
// element takes its subtree along). The undo list accepts no other step meanwhile.
void DeleteElemList(const TElemList& list);
// Records the creation of a new element as its own undo step.
void RecordCreation(TEl* el);

}  // namespace korvex
