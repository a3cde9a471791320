#pragma once
// SPS > "Drucken": the project is saved, "Bausteine drucken" asks for the blocks, the
// language and the symbol mode, the print dialog for the printer; each chosen block is
// printed from its editor, all in one print job, and "Drucken fertig" closes it.

#include <functional>

class QPrinter;
class QWidget;

namespace korvex::editors::ui {

// The print dialog: true when the printer was chosen. Replaceable (tests print to a PDF).
using TPrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
TPrinterChooser& BlockPrinterChooser();

void PrintChosenBlocks(QWidget* parent);

}  // namespace korvex::editors::ui
