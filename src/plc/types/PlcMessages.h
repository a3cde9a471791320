#pragma once
// Error boxes raised by the type functions (an invalid type, an unknown block kind). The
// functions go on with a neutral result after the box; the shell installs the real box.

#include <functional>
#include <string>

namespace korvex {

using TPlcErrorBoxHook = std::function<void(const std::string& text)>;

// Installs the box (the GUI's error box); an empty hook restores the default, which logs
// the text in trace and test mode.
void SetPlcErrorBoxHook(TPlcErrorBoxHook hook);
void PlcErrorBox(const std::string& text);

}  // namespace korvex
