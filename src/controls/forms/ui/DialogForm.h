#pragma once
// A declared form as a plain dialog of the program: the pages and controls of its
// declaration over a stand-in object (DialogObject.h), with OK, Cancel and Help only.
// OK takes the controls into the object, then runs Apply; when Apply raises, its message
// is shown and the dialog stays open.

#include <functional>
#include <string>

#include "controls/forms/DialogObject.h"
#include "controls/forms/ui/ModulForm.h"

class TDialogForm : public TModulForm {
public:
    TDialogForm(const korvex::forms::TFormDecl& decl, korvex::forms::TDialogObject& values, QWidget* parent = nullptr);
    ~TDialogForm() override;

    std::function<void()> Apply;
    // The page shown when the dialog opens (its name); empty: the page shown last.
    std::string StartPage;
    // The page shown now (its name).
    std::string CurrentPage() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    korvex::forms::TDialogObject& FValues;
};
