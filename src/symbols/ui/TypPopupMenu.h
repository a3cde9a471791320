#pragma once
// The program-wide menu of data type names that the declaration grids open in their type
// cells: a click types the type's name into the in-place editor that opened the menu.

#include <QString>

class QMenu;
class QWidget;

namespace korvex::symbols::ui {

// The text a type entry types: "ARRAY[" for 25, "STRUCT" for 28, else the type's name.
QString TypClickText(int tag);
// Types the entry's text into `target`, character by character, as typed keys.
void TypClick(int tag, QWidget* target);
// The menu (made on first use); its entries type into `target` when chosen.
QMenu& TypPopupMenu(QWidget* target);

}  // namespace korvex::symbols::ui
