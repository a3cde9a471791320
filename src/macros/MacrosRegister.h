#pragma once
// The macro library's start-up: the keyword registries filled in their fixed order (core
// statements, system functions, system procedures). Repeating it changes nothing.

namespace korvex::macros {

void RegisterMacros();

}  // namespace korvex::macros
