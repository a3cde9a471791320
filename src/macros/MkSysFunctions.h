#pragma once
// The system functions of the macro language: time, messages, the visited module, the
// project, element counts, PLC operands by text and integer arithmetic.

#include <functional>
#include <string>

namespace korvex::macros {

// Registers the functions in their order (the comparisons among them); program start, once.
void RegisterMkSysFunctions();

// FupColor reads the FBD/LAD control of the active PLC editor, a window of the main thread;
// the window side installs the reading (it runs in the main thread). Without it, or without
// an active control, the function fails with "#140721_1500\r\n FBD control not found".
extern std::function<bool(std::string& color)> ActiveFupColorHook;

}  // namespace korvex::macros
