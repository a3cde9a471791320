#pragma once
// Element groups: named sets of fixed elements and kept products with a description,
// stored with the plant, so that all members can be selected with one command.

#include <memory>
#include <string>
#include <vector>

#include "core/Atom.h"

class TEl;

class TGruppe : public TAtom {
public:
    ~TGruppe() override;
    std::vector<TEl*> Members;  // not owned
    std::string Name;
    std::string Comment;

    // A new empty group in the plant's group list.
    static TGruppe* Create(const std::string& name);

    // Atom part, name, comment, member count and one pointer index per member.
    void Load(TZStream& s) override;
    void Store(TZStream& s) override;

    // Only elements of the selection class of fixed elements, each at most once.
    void AddMember(TEl* el);
    // The element (not the origin) and, for a fixed element, its children with their
    // brothers, recursively.
    void AddMemberMitKinder(TEl* el);
    // The element with its children, then its younger brothers the same way.
    void AddMemberMitBrueder(TEl* el);
    void DelMember(TEl* el);
    void DelMemberMitKinder(TEl* el);
    void DelMemberMitBrueder(TEl* el);
    bool HasMember(const TEl* el) const;
};

// The plant's groups; owns them.
class TGroupList {
public:
    TGruppe* Adopt(std::unique_ptr<TGruppe> group);
    void Free(TGruppe* group);
    void ClearUpGroupList();
    void DeleteFromAllGroups(TEl* el);
    // First group of that name, ignoring case; nullptr when absent.
    TGruppe* FindGroup(const std::string& name) const;
    const std::vector<std::unique_ptr<TGruppe>>& Items() const noexcept { return FItems; }
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TGruppe>> FItems;
};

TGroupList& GroupList();

namespace korvex::shell {
// Registers "TGruppe" with the stream registry. Repeating it changes nothing.
void RegisterGroupClasses();
// The group manager's "Neu": a new group of that name, or nullptr after the error box
// "#110717_0900..." when a group has the name already (letter case aside) or it is empty.
TGruppe* NewGroupNamed(const std::string& name);
// The members as the group editor lists them: sorted by name.
std::vector<TEl*> SortedMembers(const TGruppe& group);
}  // namespace korvex::shell
