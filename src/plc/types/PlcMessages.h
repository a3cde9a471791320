#pragma once
// Error boxes raised by the type functions (an invalid type, an unknown block kind). The
// functions go on with a neutral result after the box; the shell installs the real box.

#include <cstdint>
#include <functional>
#include <string>

namespace korvex {

using TPlcErrorBoxHook = std::function<void(const std::string& text)>;

// Replaces the box (tests capture it); an empty hook restores the default, the error
// message box of core (logged in unattended runs).
void SetPlcErrorBoxHook(TPlcErrorBoxHook hook);
// An error box (error icon, OK button), placed near the mouse pointer when asked.
void PlcErrorBox(const std::string& text, int32_t helpContext = 0, bool nearCursor = false);

}  // namespace korvex
