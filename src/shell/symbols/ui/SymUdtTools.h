#pragma once
// The UDT tools of the symbol table window: "-> UDT" builds a UDT from the rows of an area
// and opens it; "Symbol-Einträge aus UDT" enters the lines of a chosen UDT as rows.

#include <QPoint>

class QWidget;

namespace korvex::shell::symbols::ui {

// "Erzeuge UDT" at `pos`; "Abbrechen" builds nothing.
void RunErzeugeUdt(QWidget* parent, const QPoint& pos);
// "Symboleinträge aus UDT"; invalid data: the warning "#110712_0707 Ungültige Daten".
void RunSymAusUdt(QWidget* parent);

}  // namespace korvex::shell::symbols::ui
