#pragma once
// The forms of the older overhead conveyor: the rider track, the rider and the transition.

#include "controls/forms/FormRegistry.h"

namespace korvex::forms {

void RegisterRiderForms(TFormRegistry& r);

}  // namespace korvex::forms
