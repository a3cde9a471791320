#pragma once
// The property forms of the material-flow elements: belts and curves on the driven
// elements' form (TGetriebenForm: live speed and position, the drive chooser), the
// generator, hooks, pushers and wedges on the bit element's form, the linear mover with its
// end switches and position sensor, and the fixed elements that need no more than the
// fixed elements' form.

#include <string>

#include "controls/forms/FormDecl.h"

namespace korvex::forms {

// The belt's form (also the base of the terminator's and the turnable belts' forms).
TFormDecl FBandFormDecl(std::string formClass = "TFBandForm");

// The teleport door's form (TelePortForm.cpp).
TFormDecl MakeTelePortForm();
// The external-CPU element's form (SpsForm.cpp).
TFormDecl MakeSpsForm();

// The register function: every material-flow element class gets its form (the drive forms
// and the element classes must be registered first). Repeating it does nothing new.
void RegisterMaterialForms();

}  // namespace korvex::forms
