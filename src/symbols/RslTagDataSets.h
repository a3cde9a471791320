#pragma once
// What the RSLinx coupling exchanges besides whole structures: the base tags (controller
// tags that are no aliases, each with a direction and a data type) and the status and order
// structures (fully qualified data-block variables gathered into one collection UDT per
// direction). The base tags are matched with the project's tag/alias list; for each
// direction they become members of UDTs of the coupling's data block, with the fully
// qualified operand of every tag and one copy rung of the controller routine per row.

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "symbols/RsLogixDataTypeImportU.h"
#include "symbols/RslTagAliasList.h"

class TS7DB;
class TS7DL;
class TUdt;

namespace korvex::symbols {

// ---- base tags ------------------------------------------------------------------------

class TMetaBaseTag {
public:
    std::string FBaseTagName;  // Korvex spelling of the base tag's name
    std::string FDescription;
    TInOut FDirection = ioNone;
    std::string FDataTypeStr;  // the member's type; empty: INT
    bool FVirgin = false;      // loaded, not yet matched
    std::string FRoutineLine;  // the copy rung of the last generation

    // The matched tag while the list it was matched in lives (and holds it); else null.
    TRslTagOf* BaseRslTagOf() const;
    void Match(TRslTagOf* tag);
    void Unmatch();

    // Grid columns 0..5: "0", direction letter, name, type, the tag's original type (" unklar"
    // when unmatched), description.
    std::string Cell(int32_t column) const;
    // Column 1 the direction from its letter, column 3 the type from its first letter
    // (D DINT, I INT, R REAL, S SINT, else none); the other columns are not edited.
    void SetCell(int32_t column, const std::string& text);
    void Load(const pugi::xml_node& node);
    void Store(pugi::xml_node node) const;

private:
    std::string FTagName;  // of the matched tag, looked up in its list
    uint64_t FListSerial = 0;
};

class TMetaBaseTagDatenSet {
public:
    std::vector<TMetaBaseTag> Rows;
    bool FBreitsAbgeglichenMitRslExportList = false;
    std::vector<std::string> FBaseTagTypeArr;  // the types whose tags become rows

    // Matches the rows with the project's tag/alias list (which must exist): every tag
    // without alias target matches the row of its Korvex base name (ignoring case) or, when
    // its type is allowed, a new row; rows left unmatched go; the rows end sorted by name.
    void MatchTagsWithAliasList();
    // For the rows of `dir`: a member in a UDT of `db` (UDTs named `prefix` + "I"/"Q" + n, at
    // most `maxSize` bytes each), the matched tag's operand, and the copy rung appended to
    // `routine` (an empty line for a row without rung).
    void MakeUdtsAndUdtEntrys(TS7DB& db, TInOut dir, int32_t maxSize, const std::string& prefix,
                              TRoutineStringList& routine);
    // Rows of direction I or Q with a name and no type get `type`.
    void DefaultTyp(const std::string& type);

    // Each row one child "BaseTag" of `parent`.
    void Load(const pugi::xml_node& parent);
    void Store(pugi::xml_node parent) const;
    std::vector<std::vector<std::string>> GridRows() const;
    // Takes the edited cells of the grid back (columns 1 and 3; rows by position).
    void TakeGridRows(const std::vector<std::vector<std::string>>& rows);
};

// A bit of a word-like data-block member ("\"DB_in\".GroupI1.Local_1_I_Data.3", which the
// operand reader does not take) as the absolute bit address in PLC memory ("DB1.DBX 1.3";
// the memory holds values with the highest byte first). Empty when the text names no bit of
// a BYTE, WORD or DWORD-sized member of a data block.
std::string AbsoluteBitOperand(const std::string& operand);

// ---- status and order structures ---------------------------------------------------

class TMetaStructTag {
public:
    const std::string& VollQualName() const noexcept { return FVollQualName; }
    // Stores the name and looks its declaration line up: type, comment, size and whether it
    // has the controller's layout (which is forced onto the line when it has not).
    void SetVollQualName(const std::string& name);

    int32_t FByteSize = 0;
    std::string FDescription;
    std::string FDataTypeStr;
    bool FUse = false;
    bool FVirgin = false;
    bool FAlignOrderIstRSL = false;
    bool FFound = false;  // the name denotes a declaration line

    // Grid columns 0..6: " ", "X" when used, name, member name, type, size, description.
    std::string Cell(int32_t column) const;
    // Column 1: used when the text starts with U, X, x or z; column 2 the name.
    void SetCell(int32_t column, const std::string& text);
    void Load(const pugi::xml_node& node);
    void Store(pugi::xml_node node) const;

private:
    std::string FVollQualName;
};

// What a collection UDT generation gives the summary.
struct TCollToIoFacRec {
    std::string FDatTyp;
    std::vector<std::string> FVolQuaNames;
    std::string FDesc;
};

class TStructCollDatenSet {
public:
    std::vector<TMetaStructTag> Rows;
    TUdt* FCollUdt = nullptr;  // not owned
    bool FBreitsAbgeglichenMitRslTags = false;

    // Rebuilds the collection UDT `prefix` + "S1" (inputs) / "O1" (outputs) from the used rows
    // sorted by name; a row beyond `maxSize` or of a bad type is left out.
    void CheckAndMakeUdtEntrys(TInOut dir, int32_t maxSize, const std::string& prefix, TCollToIoFacRec& rec);
    // A used row for every name, in the order given and unchecked (the names a coupling keeps).
    static TStructCollDatenSet OfNames(const std::vector<std::string>& names);
    // A used row for every new name; names of another layout than the controller's are told
    // in the message list and dropped.
    void AddVollQualNames(const std::vector<std::string>& names);
    int32_t IndexOfVollQualName(const std::string& name) const;

    void Load(const pugi::xml_node& parent);
    void Store(pugi::xml_node parent) const;
    std::vector<std::vector<std::string>> GridRows() const;
    void TakeGridRows(const std::vector<std::vector<std::string>>& rows);
    // The rows sorted by their member name (column 3), whatever column the user chose.
    void Sort();
};

}  // namespace korvex::symbols
