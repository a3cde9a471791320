#pragma once
// The symbol table's place in the program: its project part ("Symliste.ASC" loaded and
// saved with the project) and its answers to the symbol questions of the PLC blocks, the
// operand reader and the compiler.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::symbols {

// Registers the project part and installs the symbol look-up. Repeating it changes nothing.
void RegisterSymbols();

// The dialog "Define Number for UDT": the number (1 to 65535) and the comment the user gives
// the UDT `name`, starting from `proposal`; none when cancelled. The GUI installs it;
// without one the proposal is taken without a comment.
struct TUdtNumberAnswer {
    int32_t Nr = -1;
    std::string Comment;
};
using TUdtNumberDialog = std::function<std::optional<TUdtNumberAnswer>(std::string_view name, int32_t proposal)>;
void SetUdtNumberDialog(TUdtNumberDialog dialog);
// The comment of a row the dialog enters with an empty comment.
inline constexpr const char* KorvexUdtNumberComment = "SymList entry inserted by Korvex";

// Asks whether the UDT `name`, which has no number in the symbol table, shall get one, and
// enters it ("UDT n" with the dialog's comment, replacing a row of that name); true when it
// has one now.
bool AskUdtNumber(std::string_view name);

// What the PLC program needs of the table for its UDT files: the number the table gives
// the UDT `name` (-1 when none), and the entry "Entry inserted by Korvex" for a UDT that
// has a number but no symbol (symbol = the absolute name, e.g. "UDT3").
int32_t UdtNumberInSymList(std::string_view name);
void InsertUdtSymbol(std::string_view symbol, int32_t udtNr);

}  // namespace korvex::symbols
