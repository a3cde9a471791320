#pragma once
// The forms of the product changers and editing aids: dyn mover, cooling-star turner,
// converter, divider, deformer, sleeper, attractor, cross and rod.

#include "controls/forms/FormRegistry.h"

namespace korvex::forms {

void RegisterChangerForms(TFormRegistry& r);

}  // namespace korvex::forms
