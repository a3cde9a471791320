#pragma once
// Structured text into STL: a structured-text block (PROGRAM, FUNCTION) is read into
// statement-list lines, each remembering the place of the text it came from, and those
// lines are compiled by the STL compiler into the block that the text's name gives (OB1,
// FC10 ...). Assignments, IF / ELSIF / ELSE, Boolean logic (AND, OR, XOR, NOT),
// comparisons and the arithmetic of INT, DINT and REAL are understood; every other
// construct is refused with its place.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ErrList.h"
#include "plc/types/OperandRecords.h"

class TSTBau;

namespace korvex::compiler {

enum class TStType : uint8_t { None, Bool, Int, DInt, Real };

// An operand of the text as the STL compiler reads it ("E 0.0", "#Zaehler", "\"Motor\"")
// with its type; Error names why it cannot be used.
struct TStOperand {
    std::string Stl;
    TStType Type = TStType::None;
    std::string Error;
};
// Resolves an operand text of the source (a name, "#name", a quoted symbol, an address).
using TStOperandLookup = std::function<TStOperand(const std::string& text)>;

struct TStStlLine {
    std::string Text;  // one STL statement, with a label in front where a jump goes
    int32_t Pos = 0;   // character position (from 0) in the source it was made from
};

// The statement structure of the text as the editor's tree shows it: a statement's text
// (cut to 60 characters) and place, an IF with its branches below it.
struct TStTreeItem {
    std::string Text;
    int32_t Pos = 0;
    std::vector<TStTreeItem> Children;
};

struct TStProgram {
    TOpt Kind = O__Opt;  // OB_Opt for PROGRAM, FC_Opt for FUNCTION
    std::string Name;
    int32_t NamePos = 0;
    std::vector<TStStlLine> Lines;
    std::vector<TStTreeItem> Tree;  // the block's statements
};

// The block's text lines as one source, joined by line feeds (the editor's text too).
std::string JoinStText(const std::vector<std::string>& lines);

// Reads the source. False when it holds errors; each is listed with its character position.
bool TranslateSt(std::string_view text, const TStOperandLookup& lookup, TStProgram& out, TErrList& errors);

// The block the ST block is compiled into: its kind and number from the header's name
// ("FC10"), a symbol of the symbol table naming a block, else the block's file name.
// Compiles it into block memory; err 0 when stored, 405 when it waits for the running
// plant's download, 323 when not. The errors carry their character positions in the text.
// `shown`, when given, receives the STL lines and the statement tree (also when the STL
// compiler then refuses the lines).
void CompileStBau(TSTBau& bau, int32_t& err, TErrList& errors, TStProgram* shown = nullptr);

// The block kind/nr made from the project's structured-text file of that block ("FC10.ST",
// or the file named by the block's symbol): compiled into block memory, its faults noted
// for the start's refusal and listed in the message list with their places. False when no
// such file exists; err 0 when stored, 323 when not.
bool CompileStFileFor(TOpt kind, uint16_t nr, int32_t& err);

}  // namespace korvex::compiler
