/*
 * Gives the form tests a plant with just an origin and lets them work a form through its control
 * models, without a window. A test makes elements with Make, opens them with Open, changes
 * controls through the helpers and ends with Close, which confirms the form and only then releases
 * the group dummy. A test that cancels calls EdiModulCancel itself. Origin, the selection and the
 * undo list belong to the plant's global state, so SetUp and TearDown have to renew or clear what
 * a test leaves there.
 */
#pragma once
// The signal elements' forms opened headless: the signal elements and their forms
// registered, a fresh origin, message boxes recorded, the selection's form opened and its
// controls driven as the user drives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormMask.h"
#include "controls/forms/FormRegistry.h"
#include "elements/signal/SensorLists.h"
#include "elements/signal/forms/SignalForms.h"
#include "plant/AnlageGlob.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "support/Messages.h"
#include "support/SelectionForm.h"
#include "support/SensorState.h"

using namespace korvex::forms;
using namespace korvex::controls;

class SignalFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::RegisterSignalElements();
        RegisterSignalForms();
        InstallHeadlessForms();
        Origin = NewElUrsprung();
    }
    void TearDown() override {
        AnlageGlob().ReleaseGroupDummy();
        AnlageGlob().Selected.Clear();
        korvex::SetModulFormMaker({});
    }

    template <class T>
    T* Make(const std::string& name) {
        TElCreateOpts opts;
        T* el = korvex::CreateElement<T>(&opts);
        el->SetElName(name);
        // An element that already has a father keeps it; only a fatherless static one is hung
        // under the origin.
        if (auto* st = dynamic_cast<TElStatik*>(el); st && !st->FVater) st->EdiChangeVater(Origin);
        // Making the element must leave no undo step, since tests count steps or undo exactly one.
        UnDoList().Clear();
        return el;
    }
    static TFormModel& Form(TModul& m) { return dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Model(); }
    static TModul& Open(const std::vector<TEl*>& selection) { return korvex::test::OpenSelectionForm(selection); }
    static void Close(TModul& m) {
        m.EdiModulOk();
        AnlageGlob().ReleaseGroupDummy();
    }
    static void Pick(TFormModel& f, const std::string& name, int32_t item) {
        f.Control<ComRadioGroupModel>(name).UserClick(item);
        // The click changes only the model; this call lets the form react, for example by showing
        // or hiding other controls.
        f.UserChanged(*f.IndexOf(name));
    }
    static void Tick(TFormModel& f, const std::string& name, bool on) {
        f.Control<ChickBoxModel>(name).UserSetState(on ? TCheckState::Checked : TCheckState::Unchecked);
        f.UserChanged(*f.IndexOf(name));
    }
    static void Type(TFormModel& f, const std::string& name, const std::string& text) {
        f.Control<StringPanelModel>(name).SetText(text);
    }
    static void TypeNum(TFormModel& f, const std::string& name, double v) {
        auto& c = f.Control<SkalarPanelModel>(name);
        c.SetWert_SI(v);
        c.DoUserChange();
    }
    // An unknown name counts as not shown, so a misspelt one passes an EXPECT_FALSE.
    static bool Shown(const TFormModel& f, const std::string& name) {
        const auto i = f.IndexOf(name);
        return i && f.Controls()[*i].Shown && !f.Controls()[*i].Decl->Hidden;
    }
    // Unlike Shown, this needs a name that exists, because the index is dereferenced unchecked.
    static bool Enabled(const TFormModel& f, const std::string& name) {
        const TFormControl& c = f.Controls()[*f.IndexOf(name)];
        return c.Model ? c.Model->Enabled() : c.Enabled;
    }

    korvex::test::SensorReset reset;
    korvex::test::RecordingMessages messages;
    TElUrsprung* Origin = nullptr;
};
