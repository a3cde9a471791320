/*
 * Builds the tree of plant elements as plain nodes, finds and edits elements through it, and
 * decides when the display has to be rebuilt. The display itself is reached only through callbacks
 * installed from outside; without one, the matching request does nothing. Unless the simulation is
 * stopped, a rebuild request just sets a flag in the simulation globals.
 */
#include "shell/ElementTree.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "shell/AnlageEdit.h"

namespace korvex::shell {

namespace {

std::function<void()>& TreeRebuild() {
    static std::function<void()> rebuild;
    return rebuild;
}

constexpr int32_t kZombieImage = 43;

// Equal names keep the order in which the element delivered them, because the sort is stable. Only
// static elements are descended into; others become leaves.
void AddSortedSons(TElemTreeNode& node, const TElStatik& el) {
    std::vector<std::pair<std::string, TEl*>> sons;
    el.SortedSons(sons);
    std::stable_sort(sons.begin(), sons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, son] : sons) {
        TElemTreeNode n;
        n.El = son;
        n.Text = name;
        n.Image = son->FZombie ? kZombieImage : son->EdiElemTreeImageIndex();
        if (const auto* st = korvex::StatikOf(son)) AddSortedSons(n, *st);
        node.Sons.push_back(std::move(n));
    }
}

}  // namespace

void RebuildElementTree() {
    if (!TreeRebuild()) return;
    if (SimGlobals().Status() != Stop) {
        SimGlobals().FTreeChanged = true;
        return;
    }
    TreeRebuild()();
}

namespace {
std::atomic<bool> GTreeRebuildPosted{false};
}  // namespace

// Bundles requests: three calls in a row post one message, as the flag stays set until the rebuild
// is taken.
void RebuildElementTreeSoon() {
    if (!TreeRebuild()) return;
    if (SimGlobals().Status() != Stop) {
        SimGlobals().FTreeChanged = true;
        return;
    }
    if (GTreeRebuildPosted.exchange(true)) return;
    platform::MainFormQueue().Post({msg::CmTreeRebuildElementBaum, 0, 0, nullptr});
}

// Has to be called when the posted message is handled, or no later request would post again.
void ElementTreeRebuildTaken() { GTreeRebuildPosted = false; }

namespace {
std::function<void()>& SelectionListener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

void SetSelectionListener(std::function<void()> listener) { SelectionListener() = std::move(listener); }

namespace {
std::function<void()>& PlantClearedListener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

void SetPlantClearedListener(std::function<void()> listener) { PlantClearedListener() = std::move(listener); }

void PlantCleared() {
    if (PlantClearedListener()) PlantClearedListener()();
}

void TAnlageEdit::SelectionChanged() const {
    if (SelectionListener()) SelectionListener()();
}

void SetElementTreeRebuild(std::function<void()> rebuild) { TreeRebuild() = std::move(rebuild); }

TElemTreeNode BuildElementTree(TElStatik* root) {
    TElemTreeNode tree;
    if (!root) return tree;
    tree.El = root;
    tree.Text = root->GetElName();
    tree.Image = root->EdiElemTreeImageIndex();
    AddSortedSons(tree, *root);
    return tree;
}

// Depth first, comparing pointers only, so the element itself is never read. The result points
// into the given tree and holds only while that tree is unchanged.
const TElemTreeNode* FindTreeNode(const TElemTreeNode& tree, const TEl* el) {
    if (!el) return nullptr;
    if (tree.El == el) return &tree;
    for (const TElemTreeNode& s : tree.Sons)
        if (const TElemTreeNode* found = FindTreeNode(s, el)) return found;
    return nullptr;
}

// Without expanding, the nearest element with FEdiNoExpand is marked, searching from the element
// itself upwards and stopping before the root. With root, A (flag set) and B below A, asking for B
// gives A, or B with doExpand.
TEl* ElementToMark(const TElemTreeNode& tree, TEl* el, bool doExpand) {
    if (!FindTreeNode(tree, el)) return nullptr;
    if (doExpand) return el;
    for (TEl* e = el; e && e != tree.El; e = e->EdiVaterFunc())
        if (e->FEdiNoExpand) return e;
    return el;
}

// A target below the dragged element is refused, since the move would close a loop in the parent
// chain.
bool TreeDropAllowed(const TEl* dragged, const TEl* target) {
    if (!dragged || !target || dragged == target) return false;
    if (!korvex::StatikOf(dragged) || !korvex::StatikOf(target)) return false;
    return !target->IsSohnVon(dragged);
}

bool TreeDrop(TEl* dragged, TEl* target) {
    if (!TreeDropAllowed(dragged, target)) return false;
    // The plain cast relies on the check above, which lets only static elements through.
    auto* el = static_cast<TElStatik*>(dragged);
    // Dropping on the present parent changes nothing, so the plant is not marked as modified.
    if (el->FVater == target) return false;
    el->EdiChangeVater(static_cast<TElStatik*>(target));
    AnlageGlob().FModified = true;
    return true;
}

// The root keeps its name, and an unchanged name returns false without marking the plant as
// modified.
bool TreeRename(TEl* el, const std::string& name) {
    if (!el || el == Ursprung() || name == el->GetElName()) return false;
    el->SetEdiElName(name);
    AnlageGlob().FModified = true;
    return true;
}

}  // namespace korvex::shell
