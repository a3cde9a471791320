#pragma once
// Installs the symbol and address windows in the main form: the hooks of "Zugeordnete
// Symbole" (3085, 3297, the "Symbole" tool button), of the address table (3083, 3184, 3296)
// and of the symbol file import and export (Projekt → Importieren / Exportieren).

#include <functional>
#include <string>

namespace korvex::shell::ui {
class TFormHaupt;
}

namespace korvex::shell::symbols::ui {

// The file choosers of the import and export (tests replace them); empty answer: cancelled.
struct TSymbolFileChoosers {
    std::function<std::string()> ImportFile;
    std::function<std::string()> ExportFile;
};
TSymbolFileChoosers& SymbolFileChoosers();

void InstallSymbolWindows(shell::ui::TFormHaupt& mainForm);
void UninstallSymbolWindows();

// Projekt → Importieren → Symboltabelle → Ersetzen / Anhängen, and Exportieren.
void ImportSymbolTable(bool ersetzen);
void ExportSymbolTable();

}  // namespace korvex::shell::symbols::ui
