#pragma once
// Opens one property form for a selection as the plant editor does: the element's own form
// for one element, the group stand-in's form for several.
#include <gtest/gtest.h>

#include <vector>

#include "plant/AnlageGlob.h"

namespace korvex::test {

inline TModul& OpenSelectionForm(const std::vector<TEl*>& selection) {
    auto& glob = AnlageGlob();
    glob.Selected.Clear();
    for (TEl* e : selection) glob.Selected.Add(e);
    glob.EditSelected(nullptr);
    TModul* m = selection.size() == 1 ? static_cast<TModul*>(selection[0]) : glob.GroupDummy();
    EXPECT_TRUE(m && m->ModulEditMask);
    return *m;
}

}  // namespace korvex::test
