/*
 * Builds the form declarations in layers: the fixed elements' form is derived under a new class
 * name, and the bit form adds its controls and key order to that. The use button's visibility is
 * set by handlers that act only while a form is being filled.
 */
#include "elements/signal/forms/BitForm.h"

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "elements/signal/ElBitBase.h"

namespace korvex::forms {

namespace {

// A model that is absent or of another class gives a null cast, and the call then does nothing.
void UseButton(TFormState& f, bool shown) {
    if (auto* p = dynamic_cast<controls::IntfPanelModel*>(f.Model(bitform::Bit))) p->SetUseButtonVisible(shown);
}

}  // namespace

TFormDecl AmorphAdrFormDecl(std::string formClass) { return StatikFormDecl().Derive(std::move(formClass)); }

TFormDecl BitFormDecl(std::string formClass, std::string bitCaption) {
    TFormDecl d = AmorphAdrFormDecl(std::move(formClass));
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal(bitform::Bit, 0, std::move(bitCaption)).Behaviour([](TFormState& f, bool filling) {
            if (filling) UseButton(f, false);
        }))
        .Add(TypCombo(bitform::Typ, "Typ", Bind(&TElBitBase::FTyp, &TElBitBase::SetTyp)))
        .Add(Check(bitform::Drehbar, "Drehbar", Bind(&TEl::FRunTurnable, &TEl::SetEdiTurnable)));
    // The bit panel's operand first, then the name, then the position.
    d.PageKeyChain = {bitform::Bit, "ComboElName", "VpPosition"};
    return d;
}

void ShowBitUseButton(TFormDecl& d) {
    // Assigning OnChange replaces the handler held there, so a later assignment for the same
    // control must show the button itself.
    d.Change(bitform::Bit, [](TControlDecl& c) {
        c.OnChange = [](TFormState& f, bool filling) {
            if (filling) UseButton(f, true);
        };
    });
}

}  // namespace korvex::forms
