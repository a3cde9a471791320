#pragma once
// The "VAR" page of the base property forms of fixed elements and drives: the CPU of the
// element whose script the page declares and the table of that script's static variables
// (address, name, type, comment) with the row commands "Neue Zeile", "Kopieren",
// "Ausschneiden" and "Einfuegen". Confirming the form checks the table: the first wrong row
// keeps the form open with its message; a sound table replaces the script's variables.

#include <functional>

#include "controls/forms/FormDecl.h"

class TModul;

namespace korvex::forms {

// The element whose script the page edits (a drive's: the element it drives); nullptr: none.
using TScriptOwner = std::function<TModul*(TModul&)>;

void AddVarPage(TFormDecl& d, TScriptOwner owner);

}  // namespace korvex::forms
