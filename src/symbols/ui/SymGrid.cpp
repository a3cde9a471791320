/*
 * Shows the rows of a symbol data set in a table and turns cell edits, keys, menu items and title
 * clicks into operations on that data set. The model keeps no cell text: it reads through to the
 * data set and holds just the row count last announced to the views. Operations that add, delete,
 * sort or load rows change the data set first and then call Refresh. That resets the model, which
 * drops the view's current cell, so the line operations and the sort end with GoTo. GoTo takes
 * grid columns, one higher than the model's.
 */
#include "symbols/ui/SymGrid.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>

#include "core/MessageBoxes.h"
#include "plc/blocks/S7DL.h"
#include "symbols/SymDataSet.h"
#include "symbols/SymTableView.h"

namespace korvex::symbols::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TSymTableModel::TSymTableModel(TSymDataSet& rows, QObject* parent)
    : QAbstractTableModel(parent), FRows(rows), FCount(rows.RowCount()) {}

// The count the views were told of; the cells answer only rows that still exist.
int TSymTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FCount; }

int TSymTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : TSymDataSet::FieldCount;
}

QVariant TSymTableModel::data(const QModelIndex& index, int role) const {
    // Checked against the data set, not FCount: when rows vanish behind the model's back, a view
    // may still ask for rows up to the old count, and those get an empty answer.
    if (!index.isValid() || index.row() >= FRows.RowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Q(FRows.GetCells(index.column(), index.row()));
    if (role == FieldModeRole) return static_cast<int>(FRows.FieldMode(index.column(), index.row()));
    return {};
}

QVariant TSymTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < TSymDataSet::FieldCount)
        return QString::fromLatin1(TSymDataSet::FieldName[static_cast<std::size_t>(section)]);
    return {};
}

Qt::ItemFlags TSymTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (FRows.FieldMode(index.column(), index.row()) != fmGrayed) f |= Qt::ItemIsEditable;
    return f;
}

bool TSymTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const std::string text = value.toString().toStdString();
    // An editor left without a change ends here, with no post and no renumbering; false merely
    // says that nothing was stored.
    if (text == FRows.GetCells(index.column(), index.row())) return false;
    try {
        FRows.Edit(index.row());
        FRows.SetFieldText(index.column(), text);
        FRows.Post();
    } catch (const EDataSetError& e) {
        // Cancel comes first, so the data set is out of its edit when the message appears.
        FRows.Cancel();
        ErrorBox(e.what());
        return false;
    }
    FRows.Renumber();
    // A post re-checks partners: every row may change its mode.
    emit dataChanged(this->index(0, 0), this->index(FRows.RowCount() - 1, TSymDataSet::FieldCount - 1));
    return true;
}

QStringList TSymTableModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* TSymTableModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    // A selected line passes one index per cell, and several lines may be selected; the row of the
    // first index alone supplies the text. The symbol Motor is dragged as "Motor", quotes
    // included.
    const TVarInfo* r = FRows.GetData(indexes.first().row());
    if (!r) return nullptr;
    auto* m = new QMimeData;
    m->setText(QStringLiteral("\"%1\"").arg(QString::fromStdString(r->FSymStr())));
    return m;
}

void TSymTableModel::Refresh() {
    beginResetModel();
    FCount = FRows.RowCount();
    endResetModel();
}

void TSymTableModel::SyncCount() {
    // With an equal count a repaint is enough, and the current cell and selection survive; a reset
    // would lose them.
    if (FCount != FRows.RowCount()) Refresh();
    else emit dataChanged(index(0, 0), index(std::max(0, FCount - 1), TSymDataSet::FieldCount - 1));
}

// ---- grid ----

TSymGrid::TSymGrid(TSymTableModel& model, QWidget* parent) : TAdrComGrid(parent), FModel(model) {
    setObjectName(QStringLiteral("SymGrid"));
    setModel(&model);
    // Grid columns 2, 3 and 5 are model columns 1, 2 and 4.
    Sorted = {2, 3, 5};
    SortedEx = {3};
    OnSort = [this](int32_t col, TSortMode mode) {
        TSymSortMode m = smSymAsc;
        const bool des = mode == smDescent || mode == smDescentEx;
        // The special modes are decided first and without a look at col, since SortedEx holds
        // column 3 alone. Column 3 with smDescent gives smAdrDes, with smDescentEx smAdrExDes.
        if (mode == smAscentEx || mode == smDescentEx) m = des ? smAdrExDes : smAdrExAsc;
        else if (col == 3) m = des ? smAdrDes : smAdrAsc;
        else if (col == 5) m = des ? smKomDes : smKomAsc;
        else m = des ? smSymDes : smSymAsc;
        const int32_t row = CurrentRow();
        // The record's address finds the row again after the sort, as its index may change: a
        // record that moves from row 7 to row 2 matches at i = 2 and becomes current there.
        // Without a current record keep is null and the loop does not run.
        const TVarInfo* keep = FModel.Rows().GetData(row);
        FModel.Rows().SortData(-1, m);
        FModel.Refresh();
        for (int32_t i = 0; keep && i < FModel.Rows().RowCount(); ++i)
            if (FModel.Rows().GetData(i) == keep) GoTo(i, col);
    };
    FLocalMenu = new QMenu(this);
    FLocalMenu->setObjectName(QStringLiteral("SymGrid_LocalPopupMenu"));
    auto add = [this](const char* name, const QString& caption, std::function<void()> f, const QKeySequence& key = {}) {
        QAction* a = FLocalMenu->addAction(caption, this, std::move(f));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
    };
    add("PICrossReference", QStringLiteral("&Querverweise"),
        [this] { if (OnCrossReference) OnCrossReference(CurrentOper()); }, QKeySequence(QStringLiteral("Alt+Q")));
    add("PIAdressenTabelle", QStringLiteral("Adressentabelle"), [this] { if (OnAdrTable) OnAdrTable(CurrentOper()); },
        QKeySequence(QStringLiteral("Alt+A")));
    add("PIAusschneiden", QStringLiteral("Zeile ausschneiden"), [this] { CutLineToKorvexClipBoard(); });
    add("PIKopieren", QStringLiteral("Zeile kopieren"), [this] { CopyLineToKorvexClipBoard(); });
    add("PIEinfuegen", QStringLiteral("Zeile einfuegen"), [this] { PasteLineFromKorvexClipBoard(); });
    add("PINeueZeile", QStringLiteral("Neue Zeile"), [this] { NewLineClick(); });
    setDragEnabled(true);
    // These are model columns, unlike the sets above. The widths need the model set, as a header
    // without sections ignores them, and FitColumnsToHeaders comes last because it widens whatever
    // is too narrow for its caption.
    setColumnWidth(0, 50);
    setColumnWidth(1, 180);
    setColumnWidth(2, 110);
    setColumnWidth(3, 90);
    setColumnWidth(4, 360);
    FitColumnsToHeaders();
}

TOper TSymGrid::CurrentOper() const {
    if (const TVarInfo* r = FModel.Rows().GetData(CurrentRow())) return r->GetOper();
    return TOper{};
}

void TSymGrid::CopyLineToKorvexClipBoard() { FModel.Rows().CopyLineToClipboard(CurrentRow()); }

void TSymGrid::PasteLineFromKorvexClipBoard() {
    // Without a current row the paste is asked for at row 0, and the move afterwards goes to at
    // least grid column 1. The row is read before Refresh, which forgets it.
    const int32_t row = std::max(0, CurrentRow());
    if (!FModel.Rows().PasteLineFromClipboard(row)) return;
    FModel.Refresh();
    GoTo(row, std::max(1, CurrentGridColumn()));
}

void TSymGrid::DeleteCurrentLine() {
    const int32_t row = CurrentRow();
    if (!FModel.Rows().GetData(row)) return;
    // FConfirmDelete is false only while keyPressEvent handles a Delete key under
    // DeleteWithoutQuestion; a call from elsewhere asks.
    if (FConfirmDelete && ShowMessageBox("Datensatz löschen?", mtConfirmation, mbOKCancel) != mrOk) return;
    const int32_t col = std::max(1, CurrentGridColumn());
    FModel.Rows().Delete(row);
    FModel.Refresh();
    // Deleting row 4 of five leaves four rows, so min(4, 3) moves to row 3; deleting row 1 stays
    // on row 1, where the next record now stands.
    GoTo(std::min(row, FModel.Rows().RowCount() - 1), col);
}

bool TSymGrid::InsertNewLine(bool after) {
    TSymDataSet& rows = FModel.Rows();
    const int32_t row = CurrentRow();
    // With row 2 current, after gives 3 and before gives 2, which pushes the current row down.
    // Without a current row, after appends at the end and before inserts at 0.
    const int32_t at = after ? (row < 0 ? rows.RowCount() : row + 1) : std::max(0, row);
    try {
        rows.Insert(at);
        rows.Post();
    } catch (const EDataSetError& e) {
        rows.Cancel();
        ErrorBox(e.what());
        return false;
    }
    rows.Renumber();
    FModel.Refresh();
    // Cells are read only in line selection, so it is switched off before the move to the symbol
    // cell (grid column 2).
    SetRowSelect(false);
    GoTo(at, 2);
    return true;
}

void TSymGrid::NewLineClick() {
    SetRowSelect(false);
    InsertNewLine(false);
}

bool TSymGrid::LoadData(const std::string& fileName) {
    try {
        korvex::symbols::LoadGridData(FModel.Rows(), fileName);
    } catch (const EMakroException& e) {
        ErrorBox(e.what());
        return false;
    }
    FModel.Refresh();
    return true;
}

void TSymGrid::ShowRow(int32_t row) {
    SetRowSelect(true);
    GoTo(row, std::max(1, CurrentGridColumn()));
}

// Counts Delete presses in a row while deleting still asks; any other key starts the count again.
// With LoeschHinweis at 10 the eleventh press shows the hint and resets the count. The base class
// then handles the key, which is why FConfirmDelete is set before that call and restored after it.
void TSymGrid::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        if (DeleteWithoutQuestion && DeleteWithoutQuestion()) {
            FConfirmDelete = false;
        } else if (++FLoeschCount > LoeschHinweis) {
            InfoBox("#110718_0723\r\nDie Löschfrage kann unter\r\nExtras|Optionen|SPS-Editor\r\ndeaktiviert werden");
            FLoeschCount = 0;
        }
    } else {
        FLoeschCount = 0;
    }
    TAdrComGrid::keyPressEvent(e);
    FConfirmDelete = true;
}

void TSymGrid::DataCellContextMenu(const QPoint& globalPos) { FLocalMenu->popup(globalPos); }

void TSymGrid::mousePressEvent(QMouseEvent* e) {
    // A click into symbol, address, type or comment edits cells.
    const QModelIndex i = indexAt(e->position().toPoint());
    // The mode changes before the base class sees the press, so the same click already acts on a
    // cell. A click on model column 0 keeps line selection.
    if (e->button() == Qt::LeftButton && i.isValid() && i.column() >= 1 && RowSelect()) SetRowSelect(false);
    TAdrComGrid::mousePressEvent(e);
}

}  // namespace korvex::symbols::ui
