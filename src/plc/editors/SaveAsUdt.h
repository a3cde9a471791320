#pragma once
// The rules of "Save as UDT": the number proposed for the new type and the checks of its
// name and number.

#include <cstdint>
#include <functional>
#include <string>

namespace korvex::editors {

// The smallest number of 1..65535 that `taken` does not claim; -1 when all are.
int32_t ProposeUdtNumber(const std::function<bool(int32_t nr)>& taken);

// The error box text for a name that is no symbol or a number outside 1..65535; empty when
// both pass. `nr` receives the number.
std::string CheckSaveAsUdt(const std::string& name, const std::string& nrText, int32_t& nr);

}  // namespace korvex::editors
