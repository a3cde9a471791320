/*
 * Shows a string grid in a Qt table view while the texts stay in the grid; the table model keeps
 * just the size it last announced. Reads go from the view through data() to the grid, and edits
 * come back from a combo or text editor through setData() to SetEditText. When the cells change,
 * OnCellsChanged calls Refresh(), which either announces new data or resets the view. Cursor moves
 * are copied into CurrentRow and CurrentCol, and the popup menu runs its line commands on the same
 * object, since TTavuStringGrid is grid and view in one.
 */
#include "controls/ui/GridWidgets.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QMenu>

#include "controls/ui/ControlsKorvex.h"

using korvex::ui::Qs;
using korvex::ui::Ss;

TavuGridTableModel::TavuGridTableModel(korvex::controls::TavuStringGridModel& grid, QObject* parent)
    : QAbstractTableModel(parent), FGrid(grid), FShownRows(grid.RowCount()), FShownCols(grid.ColCount()) {}

// A valid parent is a cell, and cells of a flat table have no children, so both counts are 0
// there.
int TavuGridTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FGrid.RowCount(); }
int TavuGridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FGrid.ColCount();
}

QVariant TavuGridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Qt addresses a cell as row and column, but the grid's calls take the column first; keep that
    // swap in each call below.
    const bool fixed = index.row() < FGrid.FixedRows() || index.column() < FGrid.FixedCols();
    switch (role) {
        case Qt::DisplayRole: return Qs(FGrid.Cell(index.column(), index.row()));
        case Qt::EditRole:
            // GetEditText is not callable on a const grid while data() must be const, hence the
            // cast.
            return Qs(const_cast<korvex::controls::TavuStringGridModel&>(FGrid).GetEditText(index.column(), index.row()));
        case Qt::BackgroundRole:
            if (fixed) return QColor(0xF0, 0xF0, 0xF0);
            return {};
        default: return {};
    }
}

// Only EditRole writes reach the grid; any other role or an invalid index is refused with false.
bool TavuGridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    FGrid.SetEditText(index.column(), index.row(), Ss(value.toString()));
    return true;
}

Qt::ItemFlags TavuGridTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // With one fixed row and one fixed column, row 0 and column 0 can be selected but not edited,
    // and row 1, column 1 is the first editable cell.
    if (index.row() >= FGrid.FixedRows() && index.column() >= FGrid.FixedCols()) f |= Qt::ItemIsEditable;
    return f;
}

void TavuGridTableModel::Refresh() {
    // New texts in the same cells keep the view's cursor and open editor; other rows or
    // columns rebuild the view.
    if (FGrid.RowCount() == FShownRows && FGrid.ColCount() == FShownCols) {
        // An empty grid has no corner cells to name, so nothing is emitted; a 5 x 5 grid reports
        // (0, 0) to (4, 4).
        if (FShownRows > 0 && FShownCols > 0) emit dataChanged(index(0, 0), index(FShownRows - 1, FShownCols - 1));
        return;
    }
    // The new size is stored inside the reset, so the next Refresh() compares with what the view
    // now shows. A reset drops the view's current cell and selection.
    beginResetModel();
    FShownRows = FGrid.RowCount();
    FShownCols = FGrid.ColCount();
    endResetModel();
}

namespace {

// The drop-down list of the grid's combo columns; other columns edit as text.
class ComboColumnDelegate : public QStyledItemDelegate {
public:
    ComboColumnDelegate(const korvex::controls::TavuStringGridModel& grid, QObject* parent)
        : QStyledItemDelegate(parent), FGrid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!FGrid.IsComboCol(index.column())) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        for (const std::string& t : FGrid.ComboItems(index.column())) box->addItem(Qs(t));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The chosen text takes the same EditRole path as typed text and so ends in
            // SetEditText.
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const korvex::controls::TavuStringGridModel& FGrid;
};

}  // namespace

// The grid base is constructed before QTableView, so the table model can already read its row and
// column counts here. It is also destroyed after QTableView, which deletes the table model and the
// delegate as its children; both hold references to the grid.
TTavuStringGrid::TTavuStringGrid(int32_t colCount, int32_t rowCount, QWidget* parent)
    : TavuStringGridModel(colCount, rowCount), QTableView(parent) {
    FTable = new TavuGridTableModel(*this, this);
    setModel(FTable);
    setItemDelegate(new ComboColumnDelegate(*this, this));
    // Fixed rows and columns are ordinary cells with a grey background, so Qt's own headers stay
    // hidden.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(16);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Every change of the cells (line commands, data-set refresh) rebuilds the view.
    OnCellsChanged = [this] { FTable->Refresh(); };
}

// LeaveRow runs after CurrentRow has moved on, so it gets the old row as its argument. An invalid
// current index leaves CurrentRow and CurrentCol unchanged and reports no row as left.
void TTavuStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    // A click into a fixed column selects the first editable cell of that row.
    CurrentRow = current.row();
    // With one fixed column, a click in column 0 gives CurrentCol 1; the view's own current cell
    // is not moved.
    CurrentCol = std::max(current.column(), FixedCols());
    // The owner hears of the row the cursor left (its writes into the cells keep the cursor).
    if (previous.isValid() && previous.row() != current.row()) LeaveRow(previous.row());
}

void TTavuStringGrid::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TTavuGrid_FGridPopupMenu"));
    struct Item {
        const char* Name;
        const char* Caption;
        void (TavuStringGridModel::*Command)();
    };
    for (const Item& it : {Item{"Mi_New_Line", "Zeile neu", &TavuStringGridModel::NewLineClick},
                           Item{"Mi_Copy_Line", "Zeile kopieren", &TavuStringGridModel::CopyLineClick},
                           Item{"Mi_Paste_Line", "Zeile einfügen", &TavuStringGridModel::PasteLineClick},
                           Item{"Mi_Cut_Line", "Zeile ausschneiden", &TavuStringGridModel::CutLineClick},
                           Item{"Mi_Delete_Line", "Zeile löschen", &TavuStringGridModel::DeleteLineClick}}) {
        // The captions contain umlauts and need UTF-8 decoding; the object names are plain ASCII.
        QAction* a = menu.addAction(QString::fromUtf8(it.Caption));
        a->setObjectName(QString::fromLatin1(it.Name));
        // The command pointer is copied into the lambda because the action fires during exec(),
        // when the loop's item no longer exists.
        QObject::connect(a, &QAction::triggered, this, [this, c = it.Command] { (this->*c)(); });
    }
    menu.exec(event->globalPos());
}
