/*
 * Keeps named sets of plant elements and ties their lifetime to the plant. Groups hold plain
 * pointers to elements they do not own, while the one shared group list owns the groups. That is
 * why RegisterGroupClasses has to run before elements are freed: its listener takes a freed
 * element out of each group, and its clear hook empties the list with the plant. The guide lines,
 * which also point at elements, are cleaned up by the same two callbacks.
 */
#include "shell/Gruppen.h"

#include <algorithm>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/ZStreamRegister.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "shell/EditLines.h"

TGruppe::~TGruppe() = default;

TGruppe* TGruppe::Create(const std::string& name) {
    auto g = korvex::NewQuark<TGruppe>();
    g->Name = name;
    return GroupList().Adopt(std::move(g));
}

// Reads in the order Store writes: atom part, name, comment, members. A change to one needs the
// same change in the other, or the rest of the stream is read out of step.
void TGruppe::Load(TZStream& s) {
    TAtom::Load(s);
    Name = s.ReadString();
    Comment = s.ReadString();
    s.GetList(Members);
}

void TGruppe::Store(TZStream& s) {
    TAtom::Store(s);
    s.WriteString(Name);
    s.WriteString(Comment);
    // Undead members (deleted, kept for undo) are not part of the stored plant.
    std::vector<TEl*> live;
    for (TEl* el : Members)
        if (el && !el->FModulIsUnTot) live.push_back(el);
    // The filtered copy is written, so the group in memory keeps its deleted members and an undo
    // finds them still in place.
    s.PutList(live);
}

bool TGruppe::HasMember(const TEl* el) const { return std::find(Members.begin(), Members.end(), el) != Members.end(); }

void TGruppe::AddMember(TEl* el) {
    if (!el || el->EdiSelectionClass() != scStatik || HasMember(el)) return;
    Members.push_back(el);
}

// Calls itself through AddMemberMitBrueder: recursion goes down the levels, a loop goes along the
// brothers. For A with sons B and C, and D below B, the order is A, B, D, C. An element that
// AddMember refuses does not stop the walk to its children.
void TGruppe::AddMemberMitKinder(TEl* el) {
    if (!el) return;
    if (el != Ursprung()) AddMember(el);
    if (el->IsStatik())
        if (TEl* son = el->EdiSohnFunc()) AddMemberMitBrueder(son);
}

void TGruppe::AddMemberMitBrueder(TEl* el) {
    // The brother link is asked of fixed elements only; any other element ends the chain after
    // itself.
    for (TEl* b = el; b; b = b->IsStatik() ? b->EdiSmaBroFunc() : nullptr) AddMemberMitKinder(b);
}

void TGruppe::DelMember(TEl* el) { Members.erase(std::remove(Members.begin(), Members.end(), el), Members.end()); }

// Mirrors the adding walk but needs no test for the origin, since removing an element that is no
// member changes nothing.
void TGruppe::DelMemberMitKinder(TEl* el) {
    if (!el) return;
    DelMember(el);
    if (el->IsStatik())
        if (TEl* son = el->EdiSohnFunc()) DelMemberMitBrueder(son);
}

void TGruppe::DelMemberMitBrueder(TEl* el) {
    for (TEl* b = el; b; b = b->IsStatik() ? b->EdiSmaBroFunc() : nullptr) DelMemberMitKinder(b);
}

// ---------------------------------------------------------------- TGroupList

TGruppe* TGroupList::Adopt(std::unique_ptr<TGruppe> group) {
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards and the
    // caller still needs the address.
    TGruppe* g = group.get();
    if (g && std::none_of(FItems.begin(), FItems.end(), [g](const auto& p) { return p.get() == g; }))
        FItems.push_back(std::move(group));
    return g;
}

void TGroupList::Free(TGruppe* group) {
    // Destroys the group, so pointers to it obtained from Create, Adopt or FindGroup dangle
    // afterwards.
    std::erase_if(FItems, [group](const auto& p) { return p.get() == group; });
}

void TGroupList::ClearUpGroupList() { FItems.clear(); }

void TGroupList::DeleteFromAllGroups(TEl* el) {
    for (auto& g : FItems) g->DelMember(el);
}

TGruppe* TGroupList::FindGroup(const std::string& name) const {
    for (const auto& g : FItems)
        if (korvex::SameTextAscii(g->Name, name)) return g.get();
    return nullptr;
}

TGroupList& GroupList() {
    static TGroupList list;
    return list;
}

namespace korvex::shell {

namespace {
// Clears the selected element along with the lines, as both may point at an element that is going
// away.
void ForgetEditLines() {
    EditLines().ClearLines();
    EditLines().FSelectedElem = nullptr;
}
}  // namespace

void RegisterGroupClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterZStreamClass<TGruppe>("TGruppe");
    // A freed element leaves every group and the guide lines; an emptied plant takes the
    // groups and the lines with it.
    SetElementFreedListener([](TEl* el) {
        GroupList().DeleteFromAllGroups(el);
        TEditLines& lines = EditLines();
        bool touched = lines.FSelectedElem == el;
        // One line that meets the freed element is enough to drop them all, not just that line.
        for (const auto& line : lines.Lines()) touched = touched || line->FTreffElement == el;
        if (touched) ForgetEditLines();
    });
    AddPlantClearHook([] {
        GroupList().ClearUpGroupList();
        ForgetEditLines();
    });
}

TGruppe* NewGroupNamed(const std::string& name) {
    // An empty name returns without a box; a taken one is reported first.
    if (name.empty()) return nullptr;
    if (GroupList().FindGroup(name)) {
        ErrorBox("#110717_0900\r\nName schon vorhanden");
        return nullptr;
    }
    return TGruppe::Create(name);
}

std::vector<TEl*> SortedMembers(const TGruppe& group) {
    // Sorts a copy, so the group's own order, which is also the stored order, stays as it was. The
    // stable sort leaves members of equal name in that order.
    std::vector<TEl*> members = group.Members;
    std::stable_sort(members.begin(), members.end(),
                     [](const TEl* a, const TEl* b) { return a->GetElName() < b->GetElName(); });
    return members;
}

}  // namespace korvex::shell
