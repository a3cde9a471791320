#pragma once
// The string grid of the forms (interface tables, tag lists, watch tables): cells with
// fixed title rows and columns, line commands with one clipboard for all grids, optional
// row numbers, a clean-up that keeps exactly one empty row at the end, and all cells saved
// to and loaded from an XML node. A grid may show a data set (a named list of row objects):
// then every data row shows one object, edits go into the object and the line commands
// work on the objects. The Qt half is a table model over this grid.

#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "controls/ControlModel.h"
#include "controls/Setters.h"
#include "core/Notification.h"

namespace korvex::controls {

class TTavuDatenSet;
class TDatenObjekt;
using TRow = std::vector<std::string>;

// The observer of a data object: tells the object what its source did.
class TNotiDatenSink : public TNotificationSink {
public:
    explicit TNotiDatenSink(TDatenObjekt* owner) : TNotificationSink(owner) {}
    TDatenObjekt* Owner() const { return static_cast<TDatenObjekt*>(FOwner); }
    // A destroyed source is forgotten first; the pending actions are cleared in any case.
    void HandleNotification(TNotifyActionSet actions) override;
};

// One row of a data set.
class TDatenObjekt {
public:
    explicit TDatenObjekt(TTavuDatenSet* owner)
        : FNotifySink(std::make_unique<TNotiDatenSink>(this)), FOwnerDatenSet(owner) {}
    virtual ~TDatenObjekt() = default;
    TDatenObjekt(const TDatenObjekt&) = delete;
    TDatenObjekt& operator=(const TDatenObjekt&) = delete;
    TNotiDatenSink& NotifySink() noexcept { return *FNotifySink; }
    // Raises the abstract-method error in the base.
    virtual void OnNotification(TNotifyClass* source);
    virtual void LoadDatenObjektXML(const pugi::xml_node&) {}
    virtual void StoreDatenObjektXML(pugi::xml_node&) const {}
    virtual std::string WriteField(int32_t) const { return {}; }
    // Raises the abstract-method error in the base.
    virtual void ReadField(int32_t col, const std::string& text);
    // Entries from column 1 on take their fields; entry 0 keeps the row number.
    virtual void FillRow(TRow& row) const;
    virtual void ReadRow(const TRow& row);
    virtual std::unique_ptr<TDatenObjekt> CopySelf(TTavuDatenSet* newOwner) const;
    virtual void AssignDatenObjekt(const TDatenObjekt&) {}
    TTavuDatenSet* OwnerDatenSet() const noexcept { return FOwnerDatenSet; }

private:
    std::unique_ptr<TNotiDatenSink> FNotifySink;
    TTavuDatenSet* FOwnerDatenSet;
};

class TavuStringGridModel;

class TTavuDatenSet {
public:
    TTavuDatenSet(std::string name, void* owner) : FDatenSetName(std::move(name)), FOwner(owner) {}
    virtual ~TTavuDatenSet() = default;
    TTavuDatenSet(const TTavuDatenSet&) = delete;
    TTavuDatenSet& operator=(const TTavuDatenSet&) = delete;

    virtual std::unique_ptr<TDatenObjekt> NewDatenObjekt();
    virtual void LoadDatenSetXML(const pugi::xml_node& node);
    virtual void StoreDatenSetXML(pugi::xml_node& node) const;
    virtual void InsertRow(int32_t index, const TRow& row);
    virtual void PasteObjekt(int32_t index, const TDatenObjekt* objekt);
    virtual void DeleteObjekt(int32_t index);
    virtual void ReadRow(int32_t datenIdx, const TRow& row);
    virtual void FillRow(int32_t datenIdx, TRow& row) const;

    void AddDatenObjekt(std::unique_ptr<TDatenObjekt> o) { FDaten.push_back(std::move(o)); }
    int32_t count() const noexcept { return static_cast<int32_t>(FDaten.size()); }
    TDatenObjekt* GetDatenObjekt(int32_t index) const;
    // "Err" when the index holds no object.
    std::string GetZelle(int32_t col, int32_t datenIdx) const;
    void Clear();
    // Columns 0 to 5 sort by that field, byte-wise ascending; then the grid is refreshed.
    void Sort(int32_t col);
    void ExperimentalShowDaten();
    const std::string& Name() const noexcept { return FDatenSetName; }
    void* Owner() const noexcept { return FOwner; }
    void SetGrid(TavuStringGridModel* grid) noexcept { FTavuStringGrid = grid; }

private:
    std::string FDatenSetName;
    void* FOwner;
    std::vector<std::unique_ptr<TDatenObjekt>> FDaten;
    TavuStringGridModel* FTavuStringGrid = nullptr;
};

// The one clipboard of all grids: one row of texts and one data object.
class TavuStringGridClipBoard {
public:
    void KopiereZeile(const TRow& source) { FClipZeile = source; }
    // The target gets the held texts, as many as it had entries (the smaller count).
    void PasteZeile(TRow& target) const;
    void SetClipObjekt(std::unique_ptr<TDatenObjekt> o) { FClipObjekt = std::move(o); }
    const TDatenObjekt* ClipObjekt() const noexcept { return FClipObjekt.get(); }
    const TRow& ClipZeile() const noexcept { return FClipZeile; }

private:
    std::unique_ptr<TDatenObjekt> FClipObjekt;
    TRow FClipZeile;
};
TavuStringGridClipBoard& GridClipBoard();

enum TDatenSetStatus : uint8_t { dssNone, dssInsert, dssEdit, dssBrowse };

class TavuStringGridModel : public ControlModel {
public:
    // A new grid is cleaned up at once (a title row and one empty data row remain).
    TavuStringGridModel(int32_t colCount = 5, int32_t rowCount = 5, int32_t fixedCols = 1, int32_t fixedRows = 1);
    ~TavuStringGridModel() override;

    int32_t ColCount() const noexcept { return FColCount; }
    int32_t RowCount() const noexcept { return static_cast<int32_t>(FCells.size()); }
    int32_t FixedCols() const noexcept { return FFixedCols; }
    int32_t FixedRows() const noexcept { return FFixedRows; }
    void SetColCount(int32_t n);
    void SetRowCount(int32_t n);
    // Cells outside the grid read empty and are not written.
    const std::string& Cell(int32_t col, int32_t row) const;
    void SetCell(int32_t col, int32_t row, const std::string& text);
    TRow Row(int32_t row) const;
    void SetRow(int32_t row, const TRow& texts);

    bool Numbered() const noexcept { return FNumbered; }
    void SetNumbered(bool v);
    void SetTitles(const std::vector<std::string>& titles);
    std::vector<std::string> Titles() const { return Row(0); }

    void InsertRow(int32_t rowIndex);
    virtual void DeleteRow(int32_t row);
    virtual void ClearAll();
    void CleanUp();
    void AppendRecord(const std::vector<std::string>& rec);
    bool RowIsEmpty(int32_t row) const;
    // `editorText`: the text of the cell editor when it is open on the last row.
    bool LastLineIsEmpty(const std::string* editorText = nullptr) const;
    void NumberRows();
    void Replace(int32_t col, const std::string& from, const std::string& to);
    // Abstract here: "#140826_0901\r\nTTavuStringGrid.Sort".
    virtual void Sort(int32_t col);

    void SaveXML(pugi::xml_node& gridNode) const;
    void LoadXML(pugi::xml_node& gridNode);

    // The line commands of the popup menu on the current row.
    void NewLineClick() { InsertRow(CurrentRow); }
    void CopyLineClick();
    void PasteLineClick();
    void CutLineClick() {
        CopyLineClick();
        DeleteLineClick();
    }
    void DeleteLineClick();

    // A data set shown in the grid (not owned).
    void SetDaten(TTavuDatenSet* set);
    TTavuDatenSet* Daten() const noexcept { return FDatenSet; }
    void ExperimentalShowDaten();
    // The cell editor asks for the text to edit / hands back what was typed.
    std::string GetEditText(int32_t col, int32_t row);
    void SetEditText(int32_t col, int32_t row, const std::string& text);
    void FinishEdit();
    TDatenSetStatus Status() const noexcept { return FStatus; }

    // Columns 0 to 9 that edit through a drop-down list of these texts.
    void SetComboCol(int32_t col, std::vector<std::string> items);
    bool IsComboCol(int32_t col) const { return col >= 0 && col < 10 && ((FComboColSet >> col) & 1u) != 0; }
    const std::vector<std::string>& ComboItems(int32_t col) const;

    int32_t CurrentRow = 1;
    int32_t CurrentCol = 1;
    Notify TavuCellExit;
    // The cursor left a data row (its index in the cells, titles counted) that the user
    // typed into since it was last left.
    std::function<void(int32_t row)> OnRowExit;
    // The row typed into since it was last left (titles counted); -1 none.
    int32_t TypedRow() const noexcept { return FTypedRow; }
    // The typing was taken otherwise (the form posted the row itself).
    void TypingTaken() noexcept { FTypedRow = -1; }
    void LeaveRow(int32_t row) {
        if (row != FTypedRow) return;
        FTypedRow = -1;
        if (row >= FFixedRows && row < RowCount() && OnRowExit) OnRowExit(row);
    }
    // The widget half is told when rows or cells change.
    Notify OnCellsChanged;
    // A data row was inserted at, or deleted from, this row (titles counted); the only data
    // row is emptied instead of deleted (`removed` false).
    std::function<void(int32_t row)> OnRowInserted;
    std::function<void(int32_t row, bool removed)> OnRowDeleted;

protected:
    void Changed();
    int32_t FColCount;
    int32_t FFixedCols;
    int32_t FFixedRows;
    std::vector<TRow> FCells;

private:
    bool FNumbered = false;
    int32_t FTypedRow = -1;  // the row the cell editor last wrote into
    bool FCleanUpAktiv = false;
    TDatenSetStatus FStatus = dssBrowse;
    int32_t FEditCol = 0, FEditRow = 0;
    TTavuDatenSet* FDatenSet = nullptr;
    uint16_t FComboColSet = 0;
    std::vector<std::vector<std::string>> FComboItems;
};

// The grid of the interface wizard: names added once, sorted by name with their two
// companion columns, PLC names taken from the simulation names.
class MakroSchnittstelleGridModel : public TavuStringGridModel {
public:
    using TavuStringGridModel::TavuStringGridModel;
    void AddVollQualNames(int32_t col, const std::vector<std::string>& names);
    void Sort(int32_t col) override;
    void SPS_Names_wie_ZQ_Names();
};

}  // namespace korvex::controls
