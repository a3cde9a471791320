// The strip's form headless over a multi-selection: the shared switches go to every strip,
// the 3D switch is not edited for a multi-selection.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "controls/SmallControls.h"
#include "controls/forms/FormMask.h"
#include "controls/forms/FormModel.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "support/SelectionForm.h"
#include "views/ElStreifen.h"

namespace {

// Runs the strip's form without a screen: a test opens it through a selection, works on its model
// by control name and ends it with OK or Cancel.
class StripForm : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MakeCore().FirstActivate({"-n", MakeProject("Strips").string()});
        korvex::forms::InstallHeadlessForms();
    }
    void TearDown() override {
        // The group dummy and the selection are global, so both are emptied here, before the base
        // fixture's own teardown.
        AnlageGlob().ReleaseGroupDummy();
        AnlageGlob().Selected.Clear();
        korvex::SetModulFormMaker({});
        ShellFixture::TearDown();
    }
    static korvex::forms::TFormModel& Form(TModul& m) {
        // Needs an open form; a mask that isn't headless makes the reference cast throw
        // std::bad_cast.
        return dynamic_cast<korvex::forms::THeadlessFormMask&>(*m.ModulEditMask).Model();
    }
    static void Tick(korvex::forms::TFormModel& f, const std::string& name, bool on) {
        f.Control<korvex::controls::ChickBoxModel>(name).UserSetState(on ? korvex::controls::TCheckState::Checked
                                                                          : korvex::controls::TCheckState::Unchecked);
    }
};

TEST_F(StripForm, AMultiSelectionSetsTheSharedSwitchesButNotThe3DView) {
    auto* a = korvex::CreateElement<TElStreifen>();
    auto* b = korvex::CreateElement<TElStreifen>();
    // Only a gets the switch, so the two strips differ and a value spread over the group would
    // show.
    a->F_3dWirk = true;
    TModul& single = korvex::test::OpenSelectionForm({a});
    EXPECT_TRUE(korvex::test::ControlEnabled(Form(single), "Cb3DWirk"));
    // Ends the single form before the same strip is opened again as part of a group.
    single.EdiModulCancel();

    TModul& group = korvex::test::OpenSelectionForm({a, b});
    korvex::forms::TFormModel& f = Form(group);
    EXPECT_FALSE(korvex::test::ControlEnabled(f, "Cb3DWirk"));
    Tick(f, "CBInverted", true);
    Tick(f, "CbXZ", false);
    Tick(f, "Cb3DWirk", true);  // as if it could be reached
    group.EdiModulOk();
    for (TElStreifen* s : {a, b}) {
        EXPECT_TRUE(s->FInverted);
        EXPECT_FALSE(s->FWirksam.XZ);
    }
    EXPECT_TRUE(a->F_3dWirk);
    // The telling strip: a was true anyway, but b would have become true had the tick been passed
    // on.
    EXPECT_FALSE(b->F_3dWirk) << "each strip keeps its own 3D switch";
}

}  // namespace
