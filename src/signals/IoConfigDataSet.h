#pragma once
// The rows of one area list of the interface document (the "face" elements of one
// "facelist") as the grid of a coupling page shows and edits them: eight columns ("Nr",
// "Bereich", "DB-Nr.", "Start", "Länge", "TagName", "Typ", "Prio"), each with its size and
// the characters it takes; inserting, deleting and a line clipboard shared by all lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "signals/SchnittstelleXml.h"

namespace korvex::intfxml {

enum class TListRichtung : uint8_t { lrInList, lrOutList };

struct TIoConfigColumn {
    const char* Name;
    size_t Size;          // the most characters a cell keeps
    const char* Allowed;  // the characters it takes; nullptr: any; "" read-only
    int32_t DisplayWidth;
};

class TIoConfigDataSet {
public:
    static const TIoConfigColumn Columns[8];

    explicit TIoConfigDataSet(TListRichtung r) : FRichtung(r) {}
    // Binds the data set to the document: a document of another root is replaced by the
    // default document, a root without area lists gets the two default ones.
    void ReadFromXmlDoc(pugi::xml_document& doc);
    bool Active() const { return static_cast<bool>(FList); }
    size_t Count() const;
    TXMLFaceType GetIoFace(size_t row) const;

    // A cell's text (column 0 is the row number + 1).
    std::string GetCells(size_t column, size_t row) const;
    // What the user typed: false (nothing stored) for a character the column does not take
    // or a read-only column; the text is cut to the column's size.
    bool SetCells(size_t column, size_t row, const std::string& text);
    // A new empty row before `row` (appended past the end), or after it.
    size_t InsertBefore(size_t row);
    size_t InsertAfter(size_t row);
    void Delete(size_t row);
    // The line clipboard, shared by all area lists (input to output list too).
    void CopyLineToClipboard(size_t row) const;
    // Inserts the held line before `row`; false when none is held.
    bool PasteLineFromClipboard(size_t row);

private:
    TListRichtung FRichtung;
    pugi::xml_node FList;
};

// Whether the column takes the text (its allowed characters).
bool ColumnTakes(size_t column, const std::string& text);

}  // namespace korvex::intfxml
