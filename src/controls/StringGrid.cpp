/*
 * Keeps a table of texts in FCells, title rows first, and can tie it to a set of row objects,
 * where data row r stands for object r - FFixedRows. ExperimentalShowDaten rebuilds the cells from
 * the objects through FillRow. In the other direction GetEditText notes the cell and whether it
 * has an object, SetEditText stores the text, and FinishEdit hands the row to the object and reads
 * it back. Grid and set refer to each other by plain pointers without ownership. Copy and paste go
 * through the single clipboard that GridClipBoard returns.
 */
#include "controls/StringGrid.h"

#include <algorithm>
#include <set>

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "core/XmlFind.h"

namespace korvex::controls {

namespace {

// Lives as long as the program, so that Cell can return a reference to it for positions outside
// the grid.
const std::string kEmpty;

// A child found by exact name, created (with `text`) when missing, so that the document
// holds every node the grid reads.
pugi::xml_node NeedChild(pugi::xml_node& parent, const std::string& name, const char* text) {
    pugi::xml_node n = XmlFindChild(parent, name);
    if (!n) {
        n = parent.append_child(name.c_str());
        if (*text != '\0') n.text().set(text);
    }
    return n;
}

// std::stoi takes leading digits, so "12x" gives 12; "-5" is raised to 0 and "250000" cut to
// 100000. Empty text and numbers too large for an int throw and give 0.
int32_t ReadCount(const pugi::xml_node& n) {
    const std::string t = TrimBlanks(n.text().get());
    try {
        return std::clamp(std::stoi(t), 0, 100000);
    } catch (...) {
        return 0;  // not a number: no rows
    }
}

// Changes only A to Z and keeps the length, so a position in the result is the same position in
// the source; Replace depends on this.
std::string LowerText(const std::string& s) {
    std::string out = s;
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

}  // namespace

// ---- data objects and sets ----

void TNotiDatenSink::HandleNotification(TNotifyActionSet actions) {
    // The destructor empties FNotifyActions on every way out, also when OnNotification throws, as
    // the base version does.
    struct Clear {
        TNotifyActionSet& A;
        ~Clear() { A = {}; }
    } clear{FNotifyActions};
    if (actions.Contains(naDestroyed)) ClearDatenUrsprung();
    Owner()->OnNotification(DatenUrsprung());
}

void TDatenObjekt::OnNotification(TNotifyClass*) {
    RaiseAbstractError("#140826_0903\r\nTDatenObjekt.OnNotification");
}

void TDatenObjekt::ReadField(int32_t, const std::string&) {
    RaiseAbstractError("#140826_0902\r\nTDatenObjekt.ReadField");
}

void TDatenObjekt::FillRow(TRow& row) const {
    for (size_t c = 1; c < row.size(); ++c) row[c] = WriteField(static_cast<int32_t>(c));
}

// Unlike FillRow this starts at column 0, so an override of ReadField also receives the row number
// text and has to accept it.
void TDatenObjekt::ReadRow(const TRow& row) {
    for (size_t c = 0; c < row.size(); ++c) ReadField(static_cast<int32_t>(c), row[c]);
}

// The base copy carries nothing but the new owner; a subclass overrides this to bring along its
// own type and fields.
std::unique_ptr<TDatenObjekt> TDatenObjekt::CopySelf(TTavuDatenSet* newOwner) const {
    return std::make_unique<TDatenObjekt>(newOwner);
}

std::unique_ptr<TDatenObjekt> TTavuDatenSet::NewDatenObjekt() { return std::make_unique<TDatenObjekt>(this); }

// Replaces the whole content: the old objects are gone before the first new one is read.
// NewDatenObjekt is virtual, so a subclass decides the type. The grid is not refreshed here.
void TTavuDatenSet::LoadDatenSetXML(const pugi::xml_node& node) {
    FDaten.clear();
    for (pugi::xml_node child : node.children()) {
        // pugixml also lists comments and text among the children; without this test each of them
        // would become an object.
        if (child.type() != pugi::node_element) continue;
        auto o = NewDatenObjekt();
        o->LoadDatenObjektXML(child);
        FDaten.push_back(std::move(o));
    }
}

void TTavuDatenSet::StoreDatenSetXML(pugi::xml_node& node) const {
    while (node.first_child()) node.remove_child(node.first_child());
    for (const auto& o : FDaten) o->StoreDatenObjektXML(node);
}

// The object reads the row before it enters FDaten, so a ReadField that throws leaves the set
// unchanged. The index is clamped: in a set of 3, index 7 appends at 3 and -2 inserts at 0.
void TTavuDatenSet::InsertRow(int32_t index, const TRow& row) {
    auto o = NewDatenObjekt();
    o->ReadRow(row);
    index = std::clamp(index, 0, count());
    FDaten.insert(FDaten.begin() + index, std::move(o));
}

// Inserts a new copy that belongs to this set and leaves the source with the caller, so one
// clipboard object can be pasted many times.
void TTavuDatenSet::PasteObjekt(int32_t index, const TDatenObjekt* objekt) {
    if (objekt == nullptr) return;
    try {
        auto copy = objekt->CopySelf(this);
        index = std::clamp(index, 0, count());
        FDaten.insert(FDaten.begin() + index, std::move(copy));
    } catch (...) {
        // A row that cannot be copied is not pasted.
    }
}

// Destroys the object, so a pointer to it from GetDatenObjekt must not be used afterwards.
void TTavuDatenSet::DeleteObjekt(int32_t index) {
    if (index >= 0 && index < count()) FDaten.erase(FDaten.begin() + index);
}

void TTavuDatenSet::ReadRow(int32_t datenIdx, const TRow& row) {
    if (TDatenObjekt* o = GetDatenObjekt(datenIdx))
        o->ReadRow(row);
    else
        InsertRow(datenIdx, row);
}

void TTavuDatenSet::FillRow(int32_t datenIdx, TRow& row) const {
    if (const TDatenObjekt* o = GetDatenObjekt(datenIdx)) o->FillRow(row);
}

TDatenObjekt* TTavuDatenSet::GetDatenObjekt(int32_t index) const {
    return index >= 0 && index < count() ? FDaten[static_cast<size_t>(index)].get() : nullptr;
}

std::string TTavuDatenSet::GetZelle(int32_t col, int32_t datenIdx) const {
    const TDatenObjekt* o = GetDatenObjekt(datenIdx);
    return o ? o->WriteField(col) : "Err";
}

void TTavuDatenSet::Clear() {
    FDaten.clear();
    ExperimentalShowDaten();
}

void TTavuDatenSet::Sort(int32_t col) {
    if (col >= 0 && col <= 5) {
        // The key is fetched again for each comparison, so WriteField must give the same text
        // throughout the sort. Texts are compared, not numbers: "10" comes before "9".
        auto key = [col](const std::unique_ptr<TDatenObjekt>& o) {
            try {
                return o->WriteField(col);
            } catch (...) {
                return std::string();  // a field that cannot be written sorts as empty
            }
        };
        std::stable_sort(FDaten.begin(), FDaten.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    }
    ExperimentalShowDaten();
}

void TTavuDatenSet::ExperimentalShowDaten() {
    if (FTavuStringGrid != nullptr) FTavuStringGrid->ExperimentalShowDaten();
}

// The target shrinks when fewer texts are held: 5 entries and a held row of 3 give 3. SetRow later
// fills the remaining cells with empty text.
void TavuStringGridClipBoard::PasteZeile(TRow& target) const {
    const size_t n = std::min(target.size(), FClipZeile.size());
    target.assign(FClipZeile.begin(), FClipZeile.begin() + static_cast<std::ptrdiff_t>(n));
}

TavuStringGridClipBoard& GridClipBoard() {
    static TavuStringGridClipBoard clip;
    return clip;
}

// ---- the grid ----

TavuStringGridModel::TavuStringGridModel(int32_t colCount, int32_t rowCount, int32_t fixedCols, int32_t fixedRows)
    : FColCount(std::max(colCount, 1)), FFixedCols(fixedCols), FFixedRows(fixedRows) {
    // Needs FColCount and FFixedRows, which the initialiser list has already set. With the default
    // 5 rows CleanUp then erases rows 4 to 2, so 2 rows remain.
    SetRowCount(rowCount);
    CurrentRow = FFixedRows;
    CurrentCol = FFixedCols;
    CleanUp();
}

TavuStringGridModel::~TavuStringGridModel() {
    // The set would otherwise keep a pointer to a freed grid. It must still exist here unless
    // SetDaten(nullptr) was called before.
    if (FDatenSet != nullptr) FDatenSet->SetGrid(nullptr);
}

void TavuStringGridModel::Changed() {
    if (OnCellsChanged) OnCellsChanged();
    Show();
}

void TavuStringGridModel::SetColCount(int32_t n) {
    FColCount = std::max(n, 1);
    for (TRow& r : FCells) r.resize(static_cast<size_t>(FColCount));
    Changed();
}

void TavuStringGridModel::SetRowCount(int32_t n) {
    // The count includes the title rows and is raised so that at least one data row exists; the
    // code below relies on this when it takes the last row.
    FCells.resize(static_cast<size_t>(std::max(n, FFixedRows + 1)), TRow(static_cast<size_t>(FColCount)));
    Changed();
}

// The reference points into FCells, so copy the text before rows are inserted, erased or resized.
const std::string& TavuStringGridModel::Cell(int32_t col, int32_t row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return kEmpty;
    return FCells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TavuStringGridModel::SetCell(int32_t col, int32_t row, const std::string& text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount) return;
    FCells[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
    Changed();
}

TRow TavuStringGridModel::Row(int32_t row) const {
    return row >= 0 && row < RowCount() ? FCells[static_cast<size_t>(row)] : TRow(static_cast<size_t>(FColCount));
}

void TavuStringGridModel::SetRow(int32_t row, const TRow& texts) {
    if (row < 0 || row >= RowCount()) return;
    TRow& r = FCells[static_cast<size_t>(row)];
    for (size_t c = 0; c < r.size(); ++c) r[c] = c < texts.size() ? texts[c] : std::string();
    Changed();
}

void TavuStringGridModel::SetNumbered(bool v) {
    FNumbered = v;
    if (v) NumberRows();
}

void TavuStringGridModel::SetTitles(const std::vector<std::string>& titles) {
    for (int32_t c = 0; c < FColCount && c < static_cast<int32_t>(titles.size()); ++c)
        FCells[0][static_cast<size_t>(c)] = titles[static_cast<size_t>(c)];
    Changed();
}

void TavuStringGridModel::NumberRows() {
    if (!FNumbered) return;
    for (int32_t r = FFixedRows; r < RowCount(); ++r)
        FCells[static_cast<size_t>(r)][0] = std::to_string(r - FFixedRows + 1);
    Changed();
}

// The number column is left out, as otherwise no numbered row would count as empty. Blanks count
// as empty, and so does a row outside the grid, because Cell gives empty text there.
bool TavuStringGridModel::RowIsEmpty(int32_t row) const {
    for (int32_t c = FNumbered ? 1 : 0; c < FColCount; ++c)
        if (!TrimBlanks(Cell(c, row)).empty()) return false;
    return true;
}

void TavuStringGridModel::InsertRow(int32_t rowIndex) {
    rowIndex = std::clamp(rowIndex, FFixedRows, RowCount());
    FCells.insert(FCells.begin() + rowIndex, TRow(static_cast<size_t>(FColCount)));
    // Numbering comes first, so that the row handed to the set below already has its number in
    // column 0. With one title row, grid row 3 becomes object 2.
    NumberRows();
    if (FDatenSet != nullptr) FDatenSet->InsertRow(rowIndex - FFixedRows, Row(rowIndex));
    if (OnRowInserted) OnRowInserted(rowIndex);
    Changed();
}

void TavuStringGridModel::DeleteRow(int32_t row) {
    if (row < FFixedRows || row >= RowCount()) return;
    // Here only the object goes; the cells stay until ExperimentalShowDaten rebuilds them, and
    // OnRowDeleted is not called. The empty row after the last object has no object and takes one
    // of the other branches.
    if (FDatenSet != nullptr && row - FFixedRows < FDatenSet->count()) {
        try {
            FDatenSet->DeleteObjekt(row - FFixedRows);
        } catch (...) {
            // The grid shows the set's state at the next refresh.
        }
    } else if (RowCount() - FFixedRows > 1) {
        FCells.erase(FCells.begin() + row);
        if (OnRowDeleted) OnRowDeleted(row, true);
    } else {
        FCells[static_cast<size_t>(row)].assign(static_cast<size_t>(FColCount), std::string());
        if (OnRowDeleted) OnRowDeleted(row, false);
    }
    NumberRows();
    Changed();
}

void TavuStringGridModel::ClearAll() {
    // Objects are removed one by one from the end through the virtual DeleteObjekt. An override
    // must really shrink the set, or the loop does not end.
    if (FDatenSet != nullptr) {
        while (FDatenSet->count() > 0) FDatenSet->DeleteObjekt(FDatenSet->count() - 1);
        ExperimentalShowDaten();
    } else {
        FCells.resize(static_cast<size_t>(FFixedRows + 1));
        FCells.back().assign(static_cast<size_t>(FColCount), std::string());
    }
    NumberRows();
    Changed();
}

void TavuStringGridModel::CleanUp() {
    if (FCleanUpAktiv) return;
    FCleanUpAktiv = true;
    const int32_t first = FFixedRows;
    // An example with data rows empty, A, empty, B: this step drops the leading empty row, the
    // next loop drops the one between A and B, and the last step appends an empty row, giving A,
    // B, empty.
    while (RowIsEmpty(first) && first + 1 < RowCount() && !RowIsEmpty(first + 1))
        FCells.erase(FCells.begin() + first);
    // Running from the end keeps the indices of the rows still to be tested valid after an erase.
    for (int32_t r = RowCount() - 1; r > first; --r)
        if (RowIsEmpty(r)) FCells.erase(FCells.begin() + r);
    if (!RowIsEmpty(RowCount() - 1)) FCells.emplace_back(static_cast<size_t>(FColCount));
    FCleanUpAktiv = false;
    NumberRows();
    Changed();
}

void TavuStringGridModel::AppendRecord(const std::vector<std::string>& rec) {
    if (!RowIsEmpty(RowCount() - 1)) FCells.emplace_back(static_cast<size_t>(FColCount));
    // Taken only after the possible emplace_back, which may move the rows and would leave an
    // earlier reference dangling. Entries of the record beyond the last column are dropped.
    TRow& last = FCells.back();
    for (size_t c = 0; c < rec.size() && c < last.size(); ++c) last[c] = rec[c];
    Changed();
}

bool TavuStringGridModel::LastLineIsEmpty(const std::string* editorText) const {
    const int32_t last = RowCount() - 1;
    for (int32_t c = FFixedCols; c < FColCount; ++c)
        if (!TrimBlanks(Cell(c, last)).empty()) return false;
    // Text in an open editor has not reached the cells yet, so it is judged separately, and only
    // when the cursor is on the last row.
    if (CurrentRow == last && editorText != nullptr) return TrimBlanks(*editorText).empty();
    return true;
}

void TavuStringGridModel::Replace(int32_t col, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    const std::string lowFrom = LowerText(from);
    for (int32_t r = FFixedRows; r < RowCount(); ++r) {
        std::string& cell = FCells[static_cast<size_t>(r)][static_cast<size_t>(std::clamp(col, 0, FColCount - 1))];
        std::string out;
        const std::string low = LowerText(cell);
        size_t i = 0;
        while (i < cell.size()) {
            // Matches are looked for in the lowered copy while the output is taken from the
            // original, so unmatched text keeps its case. The inserted text is not searched again:
            // replacing "a" by "aa" in "ba" gives "baa" and stops.
            if (low.compare(i, lowFrom.size(), lowFrom) == 0) {
                out += to;
                i += lowFrom.size();
            } else {
                out += cell[i++];
            }
        }
        cell = out;
    }
    ExperimentalShowDaten();
    Changed();
}

void TavuStringGridModel::SetComboCol(int32_t col, std::vector<std::string> items) {
    if (col < 0 || col >= 10) return;
    // One bit for each column: column 3 sets the value 8. The mask has room for 16 columns, of
    // which 0 to 9 are used.
    FComboColSet = static_cast<uint16_t>(FComboColSet | (1u << col));
    if (FComboItems.size() < 10) FComboItems.resize(10);
    FComboItems[static_cast<size_t>(col)] = std::move(items);
}

const std::vector<std::string>& TavuStringGridModel::ComboItems(int32_t col) const {
    static const std::vector<std::string> none;
    return IsComboCol(col) && static_cast<size_t>(col) < FComboItems.size() ? FComboItems[static_cast<size_t>(col)]
                                                                            : none;
}

void TavuStringGridModel::Sort(int32_t) { RaiseAbstractError("#140826_0901\r\nTTavuStringGrid.Sort"); }

// Row names use the grid index with titles counted, and titles and fixed columns are not written.
// With one title row and 3 rows in all, each column gets RowCount 3, Row1 and Row2. LoadXML
// expects the same names.
void TavuStringGridModel::SaveXML(pugi::xml_node& gridNode) const {
    while (gridNode.first_child()) gridNode.remove_child(gridNode.first_child());
    gridNode.append_child("ColCount").text().set(std::to_string(FColCount).c_str());
    for (int32_t c = FFixedCols; c < FColCount; ++c) {
        pugi::xml_node col = gridNode.append_child(("Col" + std::to_string(c)).c_str());
        col.append_child("RowCount").text().set(std::to_string(RowCount()).c_str());
        for (int32_t r = FFixedRows; r < RowCount(); ++r)
            col.append_child(("Row" + std::to_string(r)).c_str()).text().set(Cell(c, r).c_str());
    }
}

void TavuStringGridModel::LoadXML(pugi::xml_node& gridNode) {
    // The grid never shrinks; the counts are bounded so that a broken file cannot make it
    // take all memory.
    const int32_t cols = ReadCount(NeedChild(gridNode, "ColCount", "0"));
    if (FColCount < cols) SetColCount(std::min(cols, 1000));
    for (int32_t c = FFixedCols; c < FColCount; ++c) {
        pugi::xml_node col = NeedChild(gridNode, "Col" + std::to_string(c), "");
        const int32_t rows = ReadCount(NeedChild(col, "RowCount", "0"));
        // Each column has its own count, so a later column can still make the grid longer; the
        // columns read before it stay empty in the added rows.
        if (RowCount() < rows) SetRowCount(std::min(rows, 100000));
        // Runs over the whole grid, not just the stored rows, so cells without a node become empty
        // and get a node. Writing to FCells directly avoids a Changed call for each cell.
        for (int32_t r = FFixedRows; r < RowCount(); ++r)
            FCells[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                NeedChild(col, "Row" + std::to_string(r), "").text().get();
    }
    NumberRows();
    Changed();
}

void TavuStringGridModel::CopyLineClick() {
    try {
        if (FDatenSet != nullptr) {
            // The copy gets no owning set, so it does not depend on this set's lifetime. On the
            // empty last row there is no object, and the clipboard keeps its content.
            if (TDatenObjekt* o = FDatenSet->GetDatenObjekt(CurrentRow - FFixedRows))
                GridClipBoard().SetClipObjekt(o->CopySelf(nullptr));
        } else {
            GridClipBoard().KopiereZeile(Row(CurrentRow));
        }
    } catch (...) {
        // Nothing copied: the clipboard keeps what it held.
    }
}

void TavuStringGridModel::PasteLineClick() {
    if (FDatenSet != nullptr) {
        // A grid with a set pastes the held object and one without pastes the held texts; the two
        // are not converted into each other. Without a held object PasteObjekt does nothing.
        FDatenSet->PasteObjekt(CurrentRow - FFixedRows, GridClipBoard().ClipObjekt());
        ExperimentalShowDaten();
        return;
    }
    InsertRow(CurrentRow);
    TRow row = Row(CurrentRow);
    GridClipBoard().PasteZeile(row);
    SetRow(CurrentRow, row);
}

void TavuStringGridModel::DeleteLineClick() {
    if (CurrentRow < FFixedRows) return;
    DeleteRow(CurrentRow);
    if (FDatenSet != nullptr) ExperimentalShowDaten();
}

void TavuStringGridModel::SetDaten(TTavuDatenSet* set) {
    FDatenSet = set;
    if (set != nullptr) set->SetGrid(this);
    ExperimentalShowDaten();
}

void TavuStringGridModel::ExperimentalShowDaten() {
    if (FDatenSet == nullptr) return;
    // One row more than the objects need: 3 objects and one title row give 5 rows, the last one
    // empty for a new entry. FillRow leaves column 0 blank, and NumberRows fills it afterwards.
    FCells.assign(static_cast<size_t>(FDatenSet->count() + FFixedRows + 1), TRow(static_cast<size_t>(FColCount)));
    for (int32_t i = 0; i < FDatenSet->count(); ++i) {
        TRow& row = FCells[static_cast<size_t>(FFixedRows + i)];
        try {
            FDatenSet->FillRow(i, row);
        } catch (...) {
            FDatenSet->FillRow(i, row);
        }
    }
    NumberRows();
    Changed();
}

// For a data row of a set this must run before SetEditText, because FinishEdit works with the row
// and status noted here. A row without an object starts an insert with empty text.
std::string TavuStringGridModel::GetEditText(int32_t col, int32_t row) {
    if (FDatenSet == nullptr || row < FFixedRows) return Cell(col, row);
    FEditCol = col;
    FEditRow = row;
    if (FDatenSet->GetDatenObjekt(row - FFixedRows) != nullptr) {
        FStatus = dssEdit;
        return FDatenSet->GetZelle(col, row - FFixedRows);
    }
    FStatus = dssInsert;
    return {};
}

void TavuStringGridModel::SetEditText(int32_t col, int32_t row, const std::string& text) {
    // Compared before the cell is overwritten, so that closing the editor without a change does
    // not mark the row as typed into.
    if (Cell(col, row) != text) FTypedRow = row;
    SetCell(col, row, text);
    FinishEdit();
}

void TavuStringGridModel::FinishEdit() {
    // Resets the status on every return and on an exception. A second call then finds dssBrowse
    // and changes no object.
    struct BackToBrowse {
        TDatenSetStatus& S;
        ~BackToBrowse() { S = dssBrowse; }
    } back{FStatus};
    if (TavuCellExit) TavuCellExit();
    if (FDatenSet == nullptr) return;
    const int32_t idx = FEditRow - FFixedRows;
    // A new object may go at most directly behind the last one: with 3 objects, index 3 is
    // accepted and index 4 is not.
    if (FStatus == dssInsert && idx <= FDatenSet->count()) {
        FDatenSet->InsertRow(idx, Row(FEditRow));
        // The object may store the text in another form, so its fields are read back and shown.
        // Starting from the grid's row keeps the number in column 0.
        TRow row = Row(FEditRow);
        FDatenSet->FillRow(idx, row);
        SetRow(FEditRow, row);
    } else if (FStatus == dssEdit) {
        if (TDatenObjekt* o = FDatenSet->GetDatenObjekt(idx)) {
            o->ReadRow(Row(FEditRow));
            TRow row = Row(FEditRow);
            o->FillRow(row);
            SetRow(FEditRow, row);
        }
    }
}

// ---- the wizard's grid ----

void MakroSchnittstelleGridModel::AddVollQualNames(int32_t col, const std::vector<std::string>& names) {
    std::set<std::string> present;
    for (int32_t r = FFixedRows; r < RowCount() && r < FFixedRows + 10001; ++r)
        present.insert(LowerText(Cell(col, r)));
    for (const std::string& name : names) {
        if (present.count(LowerText(name)) != 0) continue;
        // The first row whose cell in this column is empty takes the name, even if its other
        // columns are filled; a row is added only when there is none.
        int32_t target = -1;
        for (int32_t r = FFixedRows; r < RowCount() && target < 0; ++r)
            if (Cell(col, r).empty()) target = r;
        if (target < 0) {
            FCells.emplace_back(static_cast<size_t>(FColCount));
            target = RowCount() - 1;
        }
        SetCell(col, target, name);
    }
    CleanUp();
    NumberRows();
}

void MakroSchnittstelleGridModel::Sort(int32_t col) {
    struct Entry {
        std::string Key, A, B;
    };
    std::vector<Entry> entries;
    std::set<std::string> keys;
    for (int32_t r = FFixedRows; r < RowCount(); ++r) {
        if (Cell(col, r).empty()) continue;
        Entry e{Cell(col, r), Cell(col + 1, r), Cell(col + 2, r)};
        // The texts are already copied into e, so the cells can be emptied. Keys b, A, B in rows 1
        // to 3 end as A, b in rows 1 and 2, with row 3 left empty. Other columns do not move.
        for (int32_t c = col; c <= col + 2; ++c) SetCell(c, r, "");
        // Keys that repeat an earlier one, ignoring case, are dropped.
        if (keys.insert(LowerText(e.Key)).second) entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return LowerText(a.Key) < LowerText(b.Key); });
    int32_t r = FFixedRows;
    for (const Entry& e : entries) {
        if (r >= RowCount()) FCells.emplace_back(static_cast<size_t>(FColCount));
        SetCell(col, r, e.Key);
        SetCell(col + 1, r, e.A);
        SetCell(col + 2, r, e.B);
        ++r;
    }
}

// Copies column 1 to column 3 where column 3 has no text at all; an entry already there is kept,
// even if it is only blanks.
void MakroSchnittstelleGridModel::SPS_Names_wie_ZQ_Names() {
    for (int32_t r = FFixedRows; r < RowCount(); ++r)
        if (!TrimBlanks(Cell(1, r)).empty() && Cell(3, r).empty()) SetCell(3, r, Cell(1, r));
}

}  // namespace korvex::controls
