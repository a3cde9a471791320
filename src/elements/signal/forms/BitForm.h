#pragma once
// The base forms of elements with free signals and of bit elements, as declarations:
// TAmorphAdrForm (the fixed elements' form for an element whose signals are its own) and
// TBitForm on it (the bit panel "IpBit" without its use button, the contact type "TcbTyp"
// and "Drehbar"). Page Down / Page Up move between the bit, the name and the position.

#include <string>

#include "controls/forms/FormDecl.h"

namespace korvex::forms {

namespace bitform {
inline constexpr const char* Bit = "IpBit";
inline constexpr const char* Typ = "TcbTyp";
inline constexpr const char* Drehbar = "CbDrehbar";
}  // namespace bitform

TFormDecl AmorphAdrFormDecl(std::string formClass = "TAmorphAdrForm");
// The bit element's form; `bitCaption` names the bit where the element gives it a meaning.
TFormDecl BitFormDecl(std::string formClass = "TBitForm", std::string bitCaption = {});
// Shows the bit panel's use button again (forms whose bit may be switched off).
void ShowBitUseButton(TFormDecl& d);

}  // namespace korvex::forms
