#pragma once
// The settings pages of the S7 and Omron couplings (declared with the coupling pages'
// parts; CouplingPages registers them under their type names).

#include "couplings/forms/CouplingPages.h"

namespace korvex::couplings::forms {

void PlcSimPages(TCouplingPages& p);
void OmronPages(TCouplingPages& p);
void SimbaPages(TCouplingPages& p);

}  // namespace korvex::couplings::forms
