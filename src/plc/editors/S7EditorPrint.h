#pragma once
// The printed form of a code block's parts that other printers share: the declaration
// table's rows (six fixed columns; a longer text continues in a second row) and the list of
// the symbols a network uses.

#include <string>
#include <vector>

class IPlainPrinter;
class TS7List;
class TS7Netz;

namespace korvex::editors {

// The rows of the shown declaration lines under the title row "Adresse|Dekla.|Name|...".
std::vector<std::string> DeclarationRows(TS7List& dekla);
// "Symbole:" and one line per used operand with a symbol or a comment; "keine" when none.
// The symbols' comments only while the print option says so.
void PrintNetzSymbols(IPlainPrinter& printer, const TS7Netz& netz);
// The print option "Symbol-Kommentar" (on at the start): printouts list the symbols'
// comments. Main thread.
bool& PrintSymbolComments();

}  // namespace korvex::editors
