#pragma once
// The forms of the chain ("Edit Kette" with its node page), its segments ("Edit Segment")
// and its nodes ("Edit Knoten").

#include "controls/forms/FormRegistry.h"

namespace korvex::forms {

void RegisterChainForms(TFormRegistry& r);

}  // namespace korvex::forms
