// The rider track's form is the driven elements' form (its Cancel puts the points back, the
// element does that); the rider's is the fixed elements' form; the transition's shows the
// track whose end it touches now.

#include "elements/material/forms/RiderForms.h"

#include "controls/forms/FormControls.h"
#include "drives/forms/AntrForms.h"
#include "elements/material/ElReiter.h"

namespace korvex::forms {

namespace {

TFormDecl MakeReiterBahnForm() {
    TFormDecl d = GetriebenFormDecl("TReiterBahnForm", &TElReiterBahn::AntrOk);
    d.Caption = "ReiterBahnForm";
    // The track is always drawn as a line.
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    return d;
}

TFormDecl MakeReiterForm() {
    TFormDecl d = StatikFormDecl().Derive("TReiterForm");
    d.Caption = "ReiterForm";
    return d;
}

TFormDecl MakeUebergangForm() {
    TFormDecl d = StatikFormDecl().Derive("TUebergangForm");
    d.Caption = "UebergangForm";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Text<TElUebergang>("EditUeberlappt", "Überlappt zurzeit mit: ",
                                [](const TElUebergang& u) { return u.UeberlapptMitText(); }));
    return d;
}

}  // namespace

void RegisterRiderForms(TFormRegistry& r) {
    r.Register("TElReiterBahn", PictureLast(MakeReiterBahnForm()));
    r.Register("TElReiter", PictureLast(MakeReiterForm()));
    r.Register("TElUebergang", PictureLast(MakeUebergangForm()));
}

}  // namespace korvex::forms
