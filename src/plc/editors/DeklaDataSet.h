#pragma once
// The declaration part of one block as a table of records for the declaration grids: one
// record per line shown in the current view (structures collapse and expand), a cursor, the
// browse, edit and insert states with a record buffer that is a copy of the line, the nine
// columns with their texts, field modes and widths, the validation of a line (names,
// uniqueness, the types each section admits), the program's line clipboard, and the rules
// where new lines may go. The data set owns no declaration data: every post writes into the
// bound declaration and marks it modified.
//
// The block-kind variants: the declaration and data of a data block (its data view edits
// only the actual values, which reach PLC memory on the post), the interface of a code block
// (one placeholder row for each empty section), and the members of a user-defined type.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7DeklaB.h"

class TS7DB;
class TUdt;
class TCustomBaustein;
class TCustomDataStore;
struct TWindProp;

namespace korvex::editors {

// A declaration line that fails its validation.
class EDeklaDataSet : korvex::TNotedAs<EDeklaDataSet>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

enum TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// The columns, always in this order (the field number is the position).
enum TDeklaColumn : int32_t {
    dcAdresse, dcPlusMinus, dcDeklaration, dcName, dcTyp, dcAnfangswert, dcAktualwert, dcKommentar, dcAt,
};
inline constexpr int32_t DeklaColumnCount = 9;

struct TDeklaField {
    std::string FieldName;
    int32_t Size = 0;  // characters handed to the grid at most
    bool ReadOnly = false;
    bool Visible = true;
    int32_t DisplayWidth = 8;  // characters
};

// Section, owner and type for the next new line.
struct TNextData {
    TDeklaTyp DeklaTyp = StatDekla;
    TS7List* OwnerB = nullptr;
    TParaTypI ParaTypI = NullTyp;
};

// The types a section admits (for FC and SFC the out section admits the in-out set); any
// other section admits everything.
bool TypeAdmitted(TDeklaTyp section, TOpt bauTyp, TParaTypI typ) noexcept;
// The type menu's entry of code `tag` for a line of that section: only the section's set,
// never a code above 71, nothing for other sections.
bool TypMenuEntryEnabled(TDeklaTyp section, TOpt bauTyp, int32_t tag) noexcept;

// The grid's "Adresse" text of a line.
std::string GetNumAdrStr(const TS7DL& line);

// The program's line clipboard; the clip file "~dl.tmp" in ClipFolder() is read first.
struct TKorvexClipBoard {
    bool Assigned = false;
    std::unique_ptr<TS7DL> ValueS7DL;
};
TKorvexClipBoard& KorvexClipBoard();
// The folder of the clip file: the user's settings folder unless set (tests set their own).
std::filesystem::path& DeklaClipFolder();

class TComDeklaDataSet {
public:
    TComDeklaDataSet();
    virtual ~TComDeklaDataSet();
    TComDeklaDataSet(const TComDeklaDataSet&) = delete;
    TComDeklaDataSet& operator=(const TComDeklaDataSet&) = delete;

    // The error text of the current line (empty when it has none), on every move and post.
    std::function<void(const std::string&)> OnError;
    // The bound declaration changed (the owner's message 4024).
    std::function<void()> OnOwnerChanged;
    // The rows were rebuilt (count or order may differ): the grid reads them anew.
    std::function<void()> OnRowsChanged;
    // The grid's cursor should stand on a row and data-set column (-1 keeps the column).
    std::function<void(int32_t row, int32_t column)> OnMoveCursor;

    // Binds the declaration and opens; a second binding raises "#090920_1000 ...".
    void SetData(TS7DeklaB& dekla);
    void Close();
    bool Active() const noexcept { return FDekla != nullptr; }
    TS7DeklaB* Dekla() const noexcept { return FDekla; }

    // ---- records and cursor ----
    int32_t RecordCount() const noexcept { return static_cast<int32_t>(FIndexData.size()); }
    // The grid's rows: the records plus the record being inserted.
    int32_t RowCount() const noexcept { return RecordCount() + (FState == dsInsert ? 1 : 0); }
    TS7DL* GetS7DL(int32_t showIndex) const;
    // The line a grid row shows (the buffer on the row being edited or inserted).
    TS7DL* RowLine(int32_t row) const;
    bool IsBufferRow(int32_t row) const noexcept;
    int32_t RecNo() const noexcept { return FRecNo; }
    // Moves the cursor to a row; a pending edit is posted (or an untouched insert dropped)
    // first. False when the row does not exist.
    bool SetRecNo(int32_t row);
    // One row down or up; down from the last record appends a line when one may follow.
    bool MoveBy(int32_t distance);
    TDataSetState State() const noexcept { return FState; }
    // The buffer in the edit and insert states, else the current line.
    TS7DL* ActiveBuffer() const;
    const TS7DL* ReadOnlyActiveBuffer() const { return ActiveBuffer(); }
    std::unique_ptr<TS7DL> CopyActiveBuffer() const;

    // ---- columns ----
    TDeklaField& Field(int32_t column) { return FFields.at(static_cast<std::size_t>(column)); }
    const TDeklaField& Field(int32_t column) const { return FFields.at(static_cast<std::size_t>(column)); }
    std::string CellText(int32_t row, int32_t column) const;
    // Pixels the text is shifted right ("Adresse" and "Name": five per level).
    int32_t CellIndent(int32_t row, int32_t column) const;
    TComStringFieldMode FieldMode(int32_t row, int32_t column) const;
    bool CellEditable(int32_t row, int32_t column) const;
    // Writes a cell as typed: moves to the row, begins the edit and hands the text to the
    // line. False when the cell cannot be edited.
    bool SetCellText(int32_t row, int32_t column, const std::string& text);
    // The text of a cell for the grid's macro access (writing does nothing).
    std::string GetCells(int32_t column, int32_t row) const { return CellText(row, column); }
    int32_t NumberOfValueColInGrid() const;

    // ---- editing ----
    void Edit();
    // Stores the buffer (a validation error never stops it: the line keeps its flag and text).
    void Post();
    void Cancel();
    // Posts a changed buffer, drops an untouched one.
    void CheckBrowseMode();
    void DoBeforeSave() { CheckBrowseMode(); }
    // Esc: the edit's changes are dropped. True when there was an edit.
    bool Escape();
    // Deletes the current line when it may be deleted.
    bool DeleteRecord();
    // A new record before the current one / at the end.
    void Insert();
    void Append();
    virtual void InsertBefore();
    void InsertAfter();
    bool CanInsertAfter();
    bool CanDeleteLine() const;
    virtual bool CanInsertRecord(int32_t recNum) const;
    virtual bool IsEditable() const { return true; }
    int32_t CheckRecord();

    // ---- views and shape ----
    virtual void SetView(TDbView v);
    TDbView View() const;
    virtual void UpdateRows();
    void ToggleExpanded();
    void AlleExpandieren();
    void AlleCollabieren();

    // ---- line clipboard ----
    void CopyLineToClipboard();
    void PasteLineFromClipboard();
    // Inserts a copy of the line at the cursor (or after the last line) with a unique name
    // and the current section.
    void PasteLineWithDragAndDrop(const TS7DL& line, bool atEnd = false);

    // ---- widths, type menu, locations ----
    void SetFieldsWidth(const TWindProp& wp);
    void GetFieldsWidth(TWindProp& wp) const;
    bool TypMenuEnabled(int32_t tag) const;
    // Moves to a line and column; false when the line cannot be shown (after an info box).
    bool MarkLocation(const TS7DL* line, int32_t column);
    // A summary of the first line and its member lists in the trace log.
    void DumpStruct();

protected:
    virtual void DefineFields();
    virtual void AfterOpenView() {}
    virtual void RebuildShowIndex();
    // Inserts a line at a record position (before the line shown there, at the end beyond).
    virtual void InsertShowLine(int32_t recPos, std::unique_ptr<TS7DL> line);
    bool InsertShowLineChecked(int32_t recPos, std::unique_ptr<TS7DL> line);
    virtual void DeleteShowLine(int32_t recPos);
    // Copies the buffer back; the line that holds the result (nullptr when none).
    virtual TS7DL* EditShowLine(int32_t recPos, const TS7DL& buffer);
    virtual void DoAfterPost();
    virtual void DoAfterDelete();
    virtual void InternalClose() {}
    void ValidateLine(TS7DL& line, int32_t recNo);
    void LogInitRecord();
    void MakeNameUnique(TS7DL& line) const;
    void TakeNextDataFromCurrent();
    void NotifyOwnerChanged();
    void RowsChanged();
    void ReportError();
    // The list a record lives in (the top list beyond the records).
    TS7List* OwnerOfRecord(int32_t recNo) const;
    bool RecordIsPlaceholder(int32_t recNo) const;
    virtual bool IsPlaceholder(const TS7DL* /*line*/) const { return false; }

    TS7DeklaB* FDekla = nullptr;
    std::vector<TS7DL*> FIndexData;
    std::vector<TDeklaField> FFields;
    TNextData NextData;
    int32_t FRecNo = -1;
    TDataSetState FState = dsInactive;
    std::unique_ptr<TS7DL> FBuffer;
    bool FBufferModified = false;
    bool FTypeEntered = false;
    // The line the running post stored (for DoAfterPost).
    TS7DL* FLastPosted = nullptr;
};

// The declaration and data of a data block.
class TDBauDataSet : public TComDeklaDataSet {
public:
    // The view a data block editor switches to (0 declaration, 1 data) and the number of
    // the FB, SFB or UDT of an instance DB (the owner's message 3024).
    std::function<void(int32_t view, int32_t instNr)> OnViewChanged;

    void SetData(TS7DB& db);
    TS7DB* Db() const noexcept { return FDataDb; }
    void SetView(TDbView v) override;
    bool IsEditable() const override;
    // The current values of PLC memory into the lines and the buffer, the cursor untouched.
    void UpdateGrid();
    bool CanInsertRecord(int32_t recNum) const override;
    // No rows are added or removed in the data view.
    bool NoChangeRecCount() const { return View() != dbDeklaration; }

protected:
    void DefineFields() override;
    void AfterOpenView() override;
    void DoAfterPost() override;
    void DoAfterDelete() override;

private:
    TS7DB* FDataDb = nullptr;
};

// The interface of a code block: its sections in display order, a placeholder row for each
// section without lines.
class TFuncDataSet : public TComDeklaDataSet {
public:
    TFuncDataSet();
    ~TFuncDataSet() override;
    void SetData(TS7DeklaB& dekla);
    void InsertBefore() override;
    bool CanInsertRecord(int32_t recNum) const override;

protected:
    void DefineFields() override;
    void RebuildShowIndex() override;
    void InsertShowLine(int32_t recPos, std::unique_ptr<TS7DL> line) override;
    void DeleteShowLine(int32_t recPos) override;
    TS7DL* EditShowLine(int32_t recPos, const TS7DL& buffer) override;
    void InternalClose() override;
    bool IsPlaceholder(const TS7DL* line) const override;

private:
    std::vector<std::unique_ptr<TS7DL>> FEmptyData;
};

// The members of a user-defined type.
class TUDTDataSet : public TComDeklaDataSet {
public:
    void SetData(TUdt& udt);
    TUdt* Udt() const noexcept { return FUdt; }

protected:
    void DefineFields() override;

private:
    TUdt* FUdt = nullptr;
};

// The variables of a coupling channel's global variable block (CoDeSys or Omron): shown,
// never extended here (insert, paste and drop are refused; the cells edit the block's
// declaration in memory). The address and declaration columns are hidden.
class TGlobVarDataSet : public TComDeklaDataSet {
public:
    // The block shown (not owned); nullptr closes the data set.
    void SetData(TCustomDataStore* block);
    TCustomDataStore* VarBlock() const noexcept { return FVarBlock; }
    bool IsEditable() const override { return false; }
    bool CanInsertRecord(int32_t) const override { return false; }
    void SetView(TDbView v) override;

protected:
    void DefineFields() override;
    void AfterOpenView() override;

private:
    TCustomDataStore* FVarBlock = nullptr;
};

// The printed table of a declaration: the bold title row, an empty row in the same layout,
// then one row per shown line (address, name indented by its level, type, initial value,
// the actual value with `withValues`, comment). A cell longer than its column goes on in a
// second row under the same column.
struct TDeklaPrintRow {
    std::string Text;
    bool Bold = false;
};
std::vector<TDeklaPrintRow> DeklaPrintRows(TS7List& dekla, bool withValues);

// After the block properties dialog of a data block or a type: a header profile that differs
// from the declaration's goes onto the declaration (and onto every type below it when the
// declaration holds a type and the user answers "Attributes have been changed. Apply for ALL
// underlying types?" with Yes); then the addresses are recomputed.
void ApplyHeaderAlignment(TCustomDataStore& store);

// Runs f while the scan cannot touch CPU memory (the editors' hold of the simulation).
void UnderScanHold(const std::function<void()>& f);

// The sections of a code block's interface in display order.
std::vector<TDeklaTyp> InterfaceSections(TOpt bauTyp);

}  // namespace korvex::editors
