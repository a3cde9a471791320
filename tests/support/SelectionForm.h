#pragma once
// Opens one property form for a selection as the plant editor does: the element's own form
// for one element, the group stand-in's form for several.
#include <gtest/gtest.h>

#include <vector>

#include "controls/forms/FormModel.h"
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

// Whether the named control of an open form is usable now (a control without model: its
// own enabled state).
inline bool ControlEnabled(const forms::TFormModel& f, const std::string& name) {
    const auto i = f.IndexOf(name);
    EXPECT_TRUE(i.has_value()) << name;
    if (!i) return false;
    const forms::TFormControl& c = f.Controls()[*i];
    return c.Model ? c.Model->Enabled() : c.Enabled;
}

}  // namespace korvex::test
