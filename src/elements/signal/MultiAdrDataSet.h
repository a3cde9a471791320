#pragma once
// The table behind the multi-address grid: one row per operand (address, symbol, comment,
// Min, Max), edited in a row buffer of five texts and posted through the operand reader.
// A row whose address is no operand is refused ("Die Adresse ist ungültig") and stays in
// edit; a full table (FMaxDataCount rows) drops further inserts. FDataChanged tells the
// element, when the form is taken, to rebuild its signals from the rows.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "plc/types/OperandRecords.h"

class TSimDeklaIntf;

// A refused post or an empty table asked for its current row.
class EMultiAdrDataSet : korvex::TNotedAs<EMultiAdrDataSet>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class TMultiAdrDataSet {
public:
    TMultiAdrDataSet() = default;
    TMultiAdrDataSet(const TMultiAdrDataSet&) = default;
    TMultiAdrDataSet& operator=(const TMultiAdrDataSet&) = default;
    static constexpr int32_t FieldCount = 5;
    static constexpr std::array<const char*, FieldCount> FieldName{"Adresse", "Symbol", "Kommentar", "Min", "Max"};
    static constexpr std::array<std::size_t, FieldCount> FieldSize{48, 48, 80, 6, 6};
    // The program's one row-copy buffer holds a row buffer of at most this many bytes.
    static constexpr std::size_t ClipBoardSize = 4096;

    // ---- rows ----
    std::vector<TExtOper>& GetFData() noexcept { return FData; }
    const std::vector<TExtOper>& Rows() const noexcept { return FData; }
    int32_t DataCount() const noexcept { return static_cast<int32_t>(FData.size()); }
    TExtOper GetData(int32_t row) const;
    void SetData(int32_t row, const TExtOper& r);
    // The cell text of a column; empty outside the rows.
    std::string GetCells(int32_t col, int32_t row) const;
    static bool ReadOnly(int32_t col) noexcept { return col == 1 || col == 2; }
    // Empties the table (the element fills it again).
    void Clear();
    void AddRow(const TExtOper& r) { FData.push_back(r); }

    // ---- cursor and editing ----
    int32_t RecNo() const noexcept { return FCurrent; }  // -1: before the first row
    void MoveTo(int32_t row);
    // The current row; raises "Keine Datensätze" on a non-empty table with no current row.
    const TExtOper& Current() const;
    bool Editing() const noexcept { return FEditing; }
    // Starts editing the current row (the buffer takes its cells).
    void Edit();
    // A new row before the current one (at 0 before the first row), or after it.
    void InsertBefore();
    void InsertAfter();
    // Sets one cell of the row buffer (read-only columns ignore it).
    void SetField(int32_t col, const std::string& text);
    const std::string& Field(int32_t col) const { return FBuffer[static_cast<std::size_t>(col)]; }
    // Parses and checks the buffer: a row that is no operand raises "Die Adresse ist
    // ungültig" and stays in edit; otherwise the row is stored (an insert into a full table
    // is dropped) and the owner is told.
    void Post();
    void Cancel();
    // Deletes the current row; nothing on an empty table. The owner is told.
    void Delete();
    // Posts a pending edit (its error swallowed) and checks every row; the error of the
    // first bad row, empty when all are good.
    std::string CheckAllRecords();

    // The row buffer into the program's row-copy buffer, and a new row from it here.
    void CopyLineToClipboard() const;
    void PasteLineFromClipboard();
    static bool ClipBoardAssigned();

    // A row buffer's texts as one record of length-prefixed cells (what the copy buffer holds).
    static std::vector<uint8_t> PackRow(const std::array<std::string, FieldCount>& cells);
    static std::array<std::string, FieldCount> UnpackRow(const std::vector<uint8_t>& bytes);

    // The parsed row of five texts (address by the operand reader with the declaration).
    TExtOper ParseRow(const std::array<std::string, FieldCount>& cells) const;
    // The catalogue number of a row's fault: 111 for a row without operand kind, else 0.
    static int32_t CheckRow(const TExtOper& r) noexcept;

    const TSimDeklaIntf* FSimDekla = nullptr;
    bool FDataChanged = false;
    bool FSaveChanges = false;
    int32_t FMaxDataCount = 0;  // 0: no limit
    // The owner's notification after every post and delete (the row list).
    std::function<void(const std::vector<TExtOper>&)> OnDataPosted;

private:
    void Notify();
    std::vector<TExtOper> FData;
    std::array<std::string, FieldCount> FBuffer{};
    int32_t FCurrent = -1;
    bool FEditing = false;
    bool FInserting = false;
};

// The table of an open form: the data set that holds the rows while the form is open, and
// the grid's rows kept in step with it. Every grid row is a data set row, except the one new
// row (inserted or appended below the last) that is not posted yet.
class TMultiAdrTable {
public:
    TMultiAdrDataSet Ds;
    // The grid row (counted from 0 below the titles) that is new; -1: none.
    int32_t NewRow = -1;

    bool IsNew(int32_t gridRow) const noexcept;
    // The data set row of a grid row that is not new.
    int32_t DsRow(int32_t gridRow) const noexcept { return NewRow >= 0 && gridRow > NewRow ? gridRow - 1 : gridRow; }
    // The grid row was left with its typed cells (address, Min, Max): a data set row is edited
    // and posted, the new row is inserted at its place when something was typed into it. A
    // refusal ("Die Adresse ist ungültig") propagates and leaves the data set as it was. True
    // when the data set took the row (the grid then shows the data set's rows).
    bool RowLeft(int32_t gridRow, const std::string& adresse, const std::string& min, const std::string& max);
    // The grid inserted an empty row, which is the new row now; an older new row is given
    // back (at its place after the insert) for the grid to drop, else -1.
    int32_t Inserted(int32_t gridRow);
    // The grid deleted a row (`removed` false: it emptied its only row).
    void Deleted(int32_t gridRow, bool removed);
    // The grid shows the data set's rows: no row is new.
    void Shown() noexcept { NewRow = -1; }
};
