#pragma once
// The forms of the displays, the operand-table elements and the position elements.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/forms/FormControls.h"

class TElMultiAdr;
class TIntfInfo;

namespace korvex::forms {

// Registered by RegisterSignalForms.
void RegisterDisplayForms();

// The names the string display's form proposes for its signal: the absolute address with each
// run of blanks as one "_", then the symbol; the empty ones left out.
std::vector<std::string> StringNameProposals(const TIntfInfo& signal);

}  // namespace korvex::forms
