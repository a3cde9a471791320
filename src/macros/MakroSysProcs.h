#pragma once
// The system procedures of the macro language: simulation control and waits, the report and
// break points, PLC operands, elements and editing, windows and PLC editors.

#include <cstdint>
#include <functional>

namespace korvex::macros {

// Registers the procedures in their order; program start, once.
void RegisterMakroSysProcs();

// Windows that procedures reach without the main form: the active PLC editor (FUP, KOP, AWL,
// GoToNw, Watch, GoToFupCur). The window side installs the delivery (it runs in the main
// thread); false: there is no such window.
enum class TMakroWindow : uint8_t { ActiveEditor, ActiveFupControl };
extern std::function<bool(TMakroWindow target, uint32_t msg, int64_t wParam, int64_t lParam)> MakroWindowHook;

// The list windows that OPEN chooses for ScrollDownUp (3299) and ExpandCollaps (3300); each
// window's module installs its answer to the two messages (main thread; false: the window
// is not open).
enum class TMakroListWindow : uint8_t { AdrTabelle, SymTabelle, ElemTree };
std::function<bool(uint32_t msg)>& MakroListWindowHook(TMakroListWindow window);

}  // namespace korvex::macros
