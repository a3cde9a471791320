/*
 * Connects a plant object's editing steps to a form model: constructing the mask builds the
 * controls, and focus requests and origin changes are passed on to them. The headless variant
 * brings its own control factory and is installed as the maker of objects' masks. The last two
 * functions re-anchor position panels, for one form or for the open forms of elements.
 */
#include "controls/forms/FormMask.h"

#include "controls/VectPanels.h"
#include "controls/forms/FormRegistry.h"
#include "core/Location.h"
#include "plant/El.h"
#include "plant/PlantLists.h"

namespace korvex::forms {

TDeclaredFormMask::TDeclaredFormMask(const TFormDecl& decl, TModul& modul, IControlFactory& factory)
    : FModel(decl, modul, factory) {
    FModel.Build();
}

void TDeclaredFormMask::FocusLocation(const TLocation* loc) {
    if (const auto* m = dynamic_cast<const TLocationModul*>(loc)) FModel.FocusDetail(m->FDetail);
}

THeadlessFormMask::THeadlessFormMask(const TFormDecl& decl, TModul& modul)
    : THeadlessFormMask(decl, modul, std::make_unique<THeadlessControlFactory>()) {}

// The factory is taken over after the base has used it; the pointer stays the same.
THeadlessFormMask::THeadlessFormMask(const TFormDecl& decl, TModul& modul, std::unique_ptr<THeadlessControlFactory> f)
    : TDeclaredFormMask(decl, modul, *f), FFactory(std::move(f)) {}

void InstallHeadlessForms() {
    SetModulFormMaker([](TModul& m) -> std::unique_ptr<TModulEditMask> {
        return std::make_unique<THeadlessFormMask>(TFormRegistry::Instance().FormFor(m), m);
    });
}

void NewOriginForForm(TFormModel& form) {
    for (const TFormControl& c : form.Controls()) {
        auto* v = dynamic_cast<controls::ComVectPanelModel*>(c.Model);
        // Bound is set only by a load or live registration that succeeded, so a panel without
        // values is left alone.
        if (v && v->Kind() == controls::TVectPanelKind::Pos && c.Bound) v->NewOriginFunc(controls::PositionOrigin);
    }
}

void NewOriginForOpenForms() {
    for (TEl* el : TElemList(PlantLists().AlleElemente))
        if (el->ModulEditMask && !el->FModulIsUnTot) el->ModulEditMask->OriginChanged();
}

}  // namespace korvex::forms
