#pragma once
// What the symbol table window does with the rows, without the window: the row that shows
// an operand (added when it has none), and the printed table.

#include <cstdint>
#include <string>
#include <vector>

#include "plc/types/OperandRecords.h"

class TSymDataSet;

namespace korvex::symbols {

// The row of an operand: an instance FB or SFB counts as its FB or SFB; an operand that no
// row has gets a row of its own (named by its symbol, else its absolute text). -1 when the
// table cannot take the operand's kind.
int32_t ShowSymRow(TSymDataSet& rows, const TOper& oper);

// The grid's load of a file into its rows (replace mode). It takes every kind of row: a
// set with every switch off would import nothing and leave the table empty. A file that
// cannot be read raises with its place, and the rows stay as they were.
void LoadGridData(TSymDataSet& rows, const std::string& fileName);

struct TPrintLine {
    bool Bold = false;
    std::string Text;
};
// The printed symbol table: the header (bold titles, then a ruler of column bars) and each
// row; a symbol longer than 18 or an address longer than 11 characters continues on a
// second line.
std::vector<TPrintLine> SymPrintHeader();
std::vector<TPrintLine> SymPrintRows(const TSymDataSet& rows);

}  // namespace korvex::symbols
