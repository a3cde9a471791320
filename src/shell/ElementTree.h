#pragma once
// What the element tree window shows and refuses, without the window: the plant tree as
// nodes (sons sorted by name, equal names in their father's order), the node that marks an
// element, the drops that re-parent, and renaming.

#include <cstdint>
#include <string>
#include <vector>

class TEl;
class TElStatik;

namespace korvex::shell {

struct TElemTreeNode {
    TEl* El = nullptr;
    std::string Text;
    int32_t Image = 0;  // the element's tree picture, 43 for a deleted, undoable element
    std::vector<TElemTreeNode> Sons;
};

// The tree below `root` (the plant's origin); an empty node without a root.
TElemTreeNode BuildElementTree(TElStatik* root);

// The element whose node the tree selects for `el`: the element itself, or (unless
// `doExpand`) the nearest element above it, below the origin, that does not expand. Nullptr
// when the element has no node (the tree then selects its root).
TEl* ElementToMark(const TElemTreeNode& tree, TEl* el, bool doExpand);
// The node of the element, nullptr when it has none.
const TElemTreeNode* FindTreeNode(const TElemTreeNode& tree, const TEl* el);

// A node dragged onto another: allowed unless the target is the dragged element itself or
// one of its descendants.
bool TreeDropAllowed(const TEl* dragged, const TEl* target);
// The dragged element takes the target as its father (one undo step); false when refused.
bool TreeDrop(TEl* dragged, TEl* target);

// The element gets the new name (one undo step); false (nothing recorded) when the name is
// unchanged or the element is the origin.
bool TreeRename(TEl* el, const std::string& name);

}  // namespace korvex::shell
