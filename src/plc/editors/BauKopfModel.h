#pragma once
// The model of the block properties dialog: the attribute rows that fix a block's data layout
// (key and value, each key with its pick list), the captions of the buttons that add and
// remove them, the type and size texts, and the checks a header passes before OK takes it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plc/types/OperandModel.h"

namespace korvex::editors {

struct TBauKopfAttrRow {
    std::string Key;
    std::string Value;
};

// The attribute editor's rows ("Attribut" / "Wert"); the text is one "key=value\r\n" per row.
class TBauKopfAttribute {
public:
    // The five keys in the order of their buttons.
    static const std::vector<std::string>& Keys();
    // The values a key can take (empty for an unknown key).
    static const std::vector<std::string>& PickList(std::string_view key);
    // The value a key's button inserts.
    static std::string DefaultValue(std::string_view key);

    void SetText(std::string_view text);
    std::string Text() const;
    const std::vector<TBauKopfAttrRow>& Rows() const { return FRows; }
    std::vector<TBauKopfAttrRow>& Rows() { return FRows; }
    int32_t IndexOf(std::string_view key) const;

    // BitBase "8" when missing; the other four keys with empty values unless the text is one
    // of the standard texts.
    void Complete();
    // A key's button: removes its row when present, else inserts it with its default value.
    void Toggle(std::string_view key);
    // The all-button: with fewer than two rows completes them, else removes every row.
    void ToggleAll();
    // The standard buttons: 0 S7, 1 RS-Logix, 2 CoDeSys 3, 3 symbol-table copy; completes.
    void SetStandard(int32_t which);

    // "<key> löschen" for a present row, else "<key> hinzufügen".
    std::string ButtonCaption(std::string_view key) const;
    std::string AllCaption() const;

private:
    std::vector<TBauKopfAttrRow> FRows;
};

// Every double line break collapsed to one.
std::string CollapseDoubleBreaks(std::string text);

// The kind text of the dialog's "Type :" line; `instanzText` is the instance text of an
// instance DB or a DB of a type (empty for a plain DB).
std::string BauKopfTypeText(TOpt kind, const std::string& instanzText);

// What the OK checks of a type's header need to know.
struct TBauKopfUdtCheck {
    std::string OldName;                                  // the type's name before the dialog
    std::function<bool(const std::string&)> NameExists;   // another type of that name
    std::function<int32_t()> UseCount;                    // users of the type
};

enum TBauKopfField { bkfNone, bkfTitel, bkfNameHeader };

struct TBauKopfError {
    TBauKopfField Field = bkfNone;
    std::string Text;  // the error box text
};

// The checks on OK: only a type's header is checked (pass `udt` for it, nullptr otherwise).
// `nameHeader` is taken trimmed.
TBauKopfError CheckBauKopf(const TBauKopfUdtCheck* udt, const std::string& titel, const std::string& nameHeader);

}  // namespace korvex::editors
