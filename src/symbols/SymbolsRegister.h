#pragma once
// The symbol table's place in the program: its project part ("Symliste.ASC" loaded and
// saved with the project) and its answers to the symbol questions of the PLC blocks, the
// operand reader and the compiler.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvex::symbols {

// Registers the project part and installs the symbol look-up. Repeating it changes nothing.
void RegisterSymbols();

// The dialog "Define Number for UDT": the number the user gives the UDT `name`, starting
// from `proposal`; -1 when cancelled. The GUI installs it; without one the proposal is
// taken.
using TUdtNumberDialog = std::function<int32_t(std::string_view name, int32_t proposal)>;
void SetUdtNumberDialog(TUdtNumberDialog dialog);

// Asks whether the UDT `name`, which has no number in the symbol table, shall get one, and
// enters it ("UDT n", the comment "Entry inserted by Korvex"); true when it has one now.
bool AskUdtNumber(std::string_view name);

// What the PLC program needs of the table for its UDT files: the number the table gives
// the UDT `name` (-1 when none), and the entry "Entry inserted by Korvex" for a UDT that
// has a number but no symbol (symbol = the absolute name, e.g. "UDT3").
int32_t UdtNumberInSymList(std::string_view name);
void InsertUdtSymbol(std::string_view symbol, int32_t udtNr);

}  // namespace korvex::symbols
