#pragma once
// The grid of a script's static variables without its widgets: one row per variable
// (address "byte.bit", name, type word, comment), loaded from a script declaration block,
// checked and written back when the grid loses the focus, and the row commands with one
// clipboard line for all panels.

#include <cstdint>
#include <string>
#include <vector>

#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

class TScriptDeklaB;

namespace korvex::macros {

struct TVarRow {
    std::string Adr, Name, Typ, Kom;
    bool operator==(const TVarRow&) const = default;
};

enum class TVarRowError { None, Name, Typ, Byte, Bit };

// One row read: its variable, or why it is none.
struct TVarRowValue {
    std::string Name;
    TParaTypI Typ = NullTyp;
    uint16_t ByteNr = 0;
    uint8_t BitNr = 0;
    TVarRowError Error = TVarRowError::None;
    // The type parser's own refusal (shown in its box before the row's error).
    std::string TypMessage;
    int32_t TypHelp = 0;
};
TVarRowValue ReadVarRow(const TVarRow& row);

class TVarPanelModel {
public:
    // The data rows; the last is the empty row for a new variable.
    std::vector<TVarRow> Rows;
    bool PanelCanClose = false;

    void SetDeklaData(TScriptDeklaB& dekla);
    // The check: blank rows go, then every row is read; the first invalid row gives its
    // message (with help context 91 in the caller's box) and false.
    bool Check(std::string& message);
    // Checks unless checked since the last load, then replaces the block's variables by
    // the valid rows.
    void GetDeklaData(TScriptDeklaB& dekla);

    void NewLine(int32_t current);
    void PasteLine(int32_t current);
    void CopyLine(int32_t current) const;
    void CutLine(int32_t current);
    // The clipboard line of every panel of the program.
    static TVarRow& Clipboard();
};

}  // namespace korvex::macros
