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

// The operand table's lines into the element: each non-empty line posted as the grid posts
// it (an address that is no operand raises "Die Adresse ist ungültig"), at most `maxRows`
// (0: any); lines that differ from the element's table rebuild its table signals.
void TakeTableRows(TElMultiAdr& el, const TGridRows& rows, int32_t maxRows);

// The names the string display's form proposes for its signal: the absolute address with each
// run of blanks as one "_", then the symbol; the empty ones left out.
std::vector<std::string> StringNameProposals(const TIntfInfo& signal);

}  // namespace korvex::forms
