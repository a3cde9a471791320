#pragma once
// The open declared form as the plant object sees it: the object's editor protocol steps
// run the form's controls. The widget half derives its window's mask from it; headless, a
// form of plain control models serves (tests, unattended runs).

#include <memory>

#include "controls/forms/FormModel.h"
#include "plant/Modul.h"

namespace korvex::forms {

// The position panels of one form show their values relative to the reference point again.
void NewOriginForForm(TFormModel& form);

class TDeclaredFormMask : public TModulEditMask {
public:
    // Builds the form's controls for the object (the factory outlives the mask).
    TDeclaredFormMask(const TFormDecl& decl, TModul& modul, IControlFactory& factory);
    void SetData() override { FModel.SetData(); }
    void SetDummyData() override { FModel.SetDummyData(); }
    void GetData() override { FModel.GetData(); }
    void GetDummyData() override { FModel.GetDummyData(); }
    void Refill(const std::vector<std::string>& controls) override { FModel.Refill(controls); }
    void FocusLocation(const TLocation* loc) override;
    void OriginChanged() override { NewOriginForForm(FModel); }
    TFormModel& Model() noexcept { return FModel; }

protected:
    TFormModel FModel;
};

// A form without window over plain control models.
class THeadlessFormMask : public TDeclaredFormMask {
public:
    THeadlessFormMask(const TFormDecl& decl, TModul& modul);
    void ShowStayOnTop() override {}
    void CloseForm() override {}
    THeadlessControlFactory& Factory() noexcept { return *FFactory; }

private:
    // Made before the mask's form model, which refers to it; freed after it.
    explicit THeadlessFormMask(const TFormDecl& decl, TModul& modul, std::unique_ptr<THeadlessControlFactory> f);
    std::unique_ptr<THeadlessControlFactory> FFactory;
};

// Plant objects open their declared forms headless (the registry decides which).
void InstallHeadlessForms();

// The position panels of the open forms of elements show their values relative to the
// reference point again (after it changed); the absolute values stay.
void NewOriginForOpenForms();

}  // namespace korvex::forms
