#pragma once
// The model of the new-block dialog: the kinds it offers, the number it proposes for each,
// the number check, and the name and symbol-table rules of a new user-defined type.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "plc/types/OperandRecords.h"

namespace korvex::editors {

// The dialog's kind items in their order.
enum TNeuBauItem : uint8_t { nbOB, nbFB, nbFC, nbDB, nbInstanzDB, nbDbVonUdt, nbSFB, nbSFC, nbUDT };
constexpr int32_t NeuBauItemCount = 9;

const char* NeuBauItemText(int32_t item);
// The kind a new block of the item gets (the DB items: DB_Opt).
TOpt NeuBauKind(int32_t item);
// "DB" for the three DB items, else the item's text.
std::string NeuBauPrefix(int32_t item);

// The proposed numbers: for each item the smallest n of 1..255 whose file prefix + n + ".S7"
// the folder lacks (matched without regard to case), 0 when all exist; the DB items share
// one; the type item takes `udtProposal`.
std::array<uint16_t, NeuBauItemCount> ProposedNumbers(const std::string& folder, int32_t udtProposal);

// The number typed: 0 when it is no number. A new block's number lies in 1..65535.
int32_t NeuBauNr(const std::string& text);
bool NeuBauNrValid(int32_t nr);

// The symbol table as the type rules ask it.
struct TNeuUdtSymbols {
    std::function<std::optional<std::string>(int32_t nr)> SymbolOfUdt;             // the symbol of UDT nr
    std::function<std::optional<std::string>(const std::string& name)> OperandOf;  // the operand a symbol names
    std::function<void(const std::string& name, int32_t nr)> AddUdtSymbol;
    std::function<bool(const std::string& name)> UdtExists;
};

struct TNeuUdtResult {
    std::string Name;
    std::string Error;          // refused: the error box text
    bool AskOverwrite = false;  // a type of that name exists: "Overwrite?"
};

// A new type of number `nr` (the proposal when 0) named `typed` (trimmed; may be empty).
// A symbol the rules add is added at once and stays whatever the overwrite answer is.
TNeuUdtResult AcceptNeuUdt(int32_t nr, const std::string& typed, const TNeuUdtSymbols& symbols);

}  // namespace korvex::editors
