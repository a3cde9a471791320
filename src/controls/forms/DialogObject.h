#pragma once
// The object of a form that edits no plant object (the program's own dialogs: options,
// CPU properties, breakpoints): a stand-in whose fields the declaration's controls bind
// to. OK and Cancel go to the functions that the dialog's window sets; an OK that raises
// keeps the dialog open with the message.

#include <functional>

#include "controls/forms/FormDecl.h"
#include "plant/Modul.h"

namespace korvex::forms {

class TDialogObject : public TModul {
public:
    std::function<void()> OnOk, OnCancel;
    void EdiModulOk() override {
        if (OnOk) OnOk();
    }
    void EdiModulCancel() override {
        if (OnCancel) OnCancel();
    }
};

// A dialog is usable while the plant runs: every control of its declaration stays enabled.
inline TFormDecl& KeepAllEnabledWhileRunning(TFormDecl& decl) {
    for (TControlDecl& c : decl.Controls) c.RunEnabled = true;
    return decl;
}

}  // namespace korvex::forms
