#include "shell/editors/ui/DeklaGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/types/SymbolRecords.h"
#include "symbols/ui/TypPopupMenu.h"

namespace korvex::editors::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A dragged line: where it comes from and the line itself (valid while the drag lasts).
struct TDraggedLine {
    int32_t Kind = 0;
    const void* Source = nullptr;
    const TS7DL* Line = nullptr;
};
TDraggedLine& Dragged() {
    static TDraggedLine d;
    return d;
}
}  // namespace

// ---- model -----------------------------------------------------------------------------------

TDeklaTableModel::TDeklaTableModel(TComDeklaDataSet& ds, QObject* parent) : QAbstractTableModel(parent), FDs(ds) {
    Reset();
}

void TDeklaTableModel::Reset() {
    beginResetModel();
    FColumns.clear();
    if (FDs.Active())
        for (int32_t c = 0; c < DeklaColumnCount; ++c)
            if (FDs.Field(c).Visible) FColumns.push_back(c);
    endResetModel();
}

void TDeklaTableModel::RefreshTexts() {
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int32_t TDeklaTableModel::FieldOf(int column) const {
    return column >= 0 && column < static_cast<int>(FColumns.size()) ? FColumns[static_cast<std::size_t>(column)] : -1;
}

int TDeklaTableModel::ColumnOf(int32_t field) const {
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i] == field) return static_cast<int>(i);
    return -1;
}

int TDeklaTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !FDs.Active() ? 0 : FDs.RowCount();
}

int TDeklaTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDeklaTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int32_t field = FieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Q(FDs.CellText(index.row(), field));
    case symbols::ui::FieldModeRole: return static_cast<int>(FDs.FieldMode(index.row(), field));
    case IndentRole: return FDs.CellIndent(index.row(), field);
    default: return {};
    }
}

QVariant TDeklaTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return Q(FDs.Field(FieldOf(section)).FieldName);
    return {};
}

Qt::ItemFlags TDeklaTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (FDs.CellEditable(index.row(), FieldOf(index.column()))) f |= Qt::ItemIsEditable;
    return f;
}

bool TDeklaTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const std::string text = value.toString().toStdString();
    if (text == FDs.CellText(index.row(), FieldOf(index.column()))) return false;
    const bool ok = FDs.SetCellText(index.row(), FieldOf(index.column()), text);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return ok;
}

// ---- grid ------------------------------------------------------------------------------------

TComDeklaGrid::TComDeklaGrid(TComDeklaDataSet& ds, QWidget* parent) : TAdrComGrid(parent), FDs(ds) {
    FModel = new TDeklaTableModel(ds, this);
    setModel(FModel);
    setObjectName(QStringLiteral("ComDeklaGrid"));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(true);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    // Rows rebuilt by the data set (posts, inserts, expansions) are read anew; the cursor
    // follows the data set's record.
    ds.OnRowsChanged = [this] { Resync(); };
    ds.OnMoveCursor = [this](int32_t row, int32_t field) { MarkSelectedField(row, field); };

    FLineMenu = new QMenu(this);
    FLineMenu->setObjectName(QStringLiteral("ComGrid_PopUpMenu"));
    AddLineAction(QStringLiteral("Zeile davor"), [this] { InsertNewLine(false); }, QKeySequence(Qt::Key_Insert));
    AddLineAction(QStringLiteral("Zeile danach"), [this] { InsertNewLine(true); });
    FLineMenu->addSeparator();
    AddLineAction(QStringLiteral("Kopieren"), [this] { CopyLineToKorvexClipBoard(); });
    AddLineAction(QStringLiteral("Einfuegen"), [this] { PasteLineFromKorvexClipBoard(); });
    AddLineAction(QStringLiteral("Ausschneiden"), [this] { CutLineToKorvexClipBoard(); });
    FLineMenu->addSeparator();
    AddLineAction(QStringLiteral("Expandieren/Kollabieren DblClick"), [this] { FDs.ToggleExpanded(); });
    AddLineAction(QStringLiteral("Alle Expandieren"), [this] { FDs.AlleExpandieren(); });
    AddLineAction(QStringLiteral("Alle Kollabieren"), [this] { FDs.AlleCollabieren(); });
    ApplyFieldWidths();
    if (FModel->rowCount() > 0) MarkSelectedField(0, FirstEditField());
}

TComDeklaGrid::~TComDeklaGrid() {
    FDs.OnRowsChanged = nullptr;
    FDs.OnMoveCursor = nullptr;
}

QAction* TComDeklaGrid::AddLineAction(const QString& caption, std::function<void()> f, const QKeySequence& key) {
    QAction* a = FLineMenu->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    return a;
}

void TComDeklaGrid::Resync() {
    if (FSyncing) return;
    FSyncing = true;
    const int32_t field = CurrentField() >= 0 ? CurrentField() : FirstEditField();
    FModel->Reset();
    ApplyFieldWidths();
    if (FDs.RecNo() >= 0) MarkSelectedField(FDs.RecNo(), field);
    FSyncing = false;
}

void TComDeklaGrid::ApplyFieldWidths() {
    const int cw = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    FWidenedTo.assign(static_cast<std::size_t>(FModel->columnCount()), 0);
    for (int c = 0; c < FModel->columnCount(); ++c) {
        const int32_t f = FModel->FieldOf(c);
        const int stored = f == dcPlusMinus ? 12 : FDs.Field(f).DisplayWidth * cw + 8;
        // A caption wider than the stored width ("Deklaration", "Anfangswert") is shown whole;
        // the block keeps its own width until the user changes the column.
        const int shown = f == dcPlusMinus ? stored : std::max(stored, HeaderCaptionWidth(c));
        if (shown != stored) FWidenedTo[static_cast<std::size_t>(c)] = shown;
        setColumnWidth(c, shown);
    }
}

void TComDeklaGrid::StoreFieldWidths() {
    const int cw = std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')));
    for (int c = 0; c < FModel->columnCount(); ++c) {
        const int32_t f = FModel->FieldOf(c);
        const std::size_t i = static_cast<std::size_t>(c);
        const bool onlyWidened = i < FWidenedTo.size() && FWidenedTo[i] != 0 && FWidenedTo[i] == columnWidth(c);
        if (f != dcPlusMinus && !onlyWidened) FDs.Field(f).DisplayWidth = std::max(1, (columnWidth(c) - 8 + cw / 2) / cw);
    }
}

int32_t TComDeklaGrid::CurrentField() const { return FModel->FieldOf(currentIndex().column()); }

void TComDeklaGrid::MarkSelectedField(int32_t row, int32_t field) {
    const bool syncing = FSyncing;
    FSyncing = true;
    int col = field >= 0 ? FModel->ColumnOf(field) : currentIndex().column();
    if (col < 0) col = std::max(0, FModel->ColumnOf(FirstEditField()));
    GoTo(row, col + 1);
    FSyncing = syncing;
}

void TComDeklaGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    TAdrComGrid::currentChanged(current, previous);
    if (FSyncing || !current.isValid() || current.row() == FDs.RecNo()) return;
    // Leaving a row posts its edit; the rows may be rebuilt.
    const int32_t field = FModel->FieldOf(current.column());
    FSyncing = true;
    const bool rebuilt = FDs.State() != dsBrowse;
    FDs.SetRecNo(current.row());
    FSyncing = false;
    if (rebuilt) {
        const int32_t row = FDs.RecNo();
        QMetaObject::invokeMethod(
            this, [this, row, field] { Resync(), MarkSelectedField(row, field); }, Qt::QueuedConnection);
    }
}

bool TComDeklaGrid::NoChangeRecCount() const {
    const auto* db = dynamic_cast<const TDBauDataSet*>(&FDs);
    return db && db->NoChangeRecCount();
}

bool TComDeklaGrid::CanGridAcceptKey(const QKeyEvent& e) const {
    if (!TAdrComGrid::CanGridAcceptKey(e)) return false;
    const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e.key() == Qt::Key_Insert && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        if (FDs.State() == dsInsert && mods == Qt::NoModifier) return false;
        if (!FDs.CanInsertRecord(std::max(0, CurrentRow()))) return false;
    }
    return true;
}

void TComDeklaGrid::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    const bool lineLevel = RowSelect() || CurrentField() == FModel->FieldOf(0);
    switch (e->key()) {
    case Qt::Key_Escape:
        if (FDs.Escape()) return;
        break;
    case Qt::Key_Space:
        if (CurrentField() == FModel->FieldOf(0) && !RowSelect()) {
            FDs.ToggleExpanded();
            return;
        }
        break;
    case Qt::Key_C:
        // Ctrl+C in a value cell copies the cell's text.
        if (ctrl && !lineLevel) {
            QApplication::clipboard()->setText(currentIndex().data().toString());
            return;
        }
        break;
    case Qt::Key_Down:
        if (!(e->modifiers() & Qt::ShiftModifier) && CurrentRow() + 1 >= FModel->rowCount()) {
            if (!NoChangeRecCount() && FDs.MoveBy(1)) MarkSelectedField(FDs.RecNo(), FirstEditField());
            return;
        }
        break;
    default: break;
    }
    TAdrComGrid::keyPressEvent(e);
}

void TComDeklaGrid::CopyLineToKorvexClipBoard() { FDs.CopyLineToClipboard(); }

void TComDeklaGrid::PasteLineFromKorvexClipBoard() { FDs.PasteLineFromClipboard(); }

void TComDeklaGrid::DeleteCurrentLine() {
    if (!FDs.CanDeleteLine()) return;
    if (QMessageBox::question(this, QStringLiteral("Löschen"), QStringLiteral("Zeile löschen?")) != QMessageBox::Yes)
        return;
    FDs.DeleteRecord();
}

bool TComDeklaGrid::InsertNewLine(bool after) {
    if (after) {
        if (!FDs.CanInsertAfter()) return false;
        FDs.InsertAfter();
    } else {
        FDs.InsertBefore();
    }
    if (FDs.State() == dsInsert) MarkSelectedField(FDs.RecNo(), FirstEditField());
    return FDs.State() == dsInsert;
}

QMenu& TComDeklaGrid::PrepareTypMenu(QWidget* target) {
    QMenu& m = symbols::ui::TypPopupMenu(target);
    for (QAction* a : m.actions()) {
        if (a->isSeparator()) continue;
        // Each entry carries its type code.
        const int tag = a->data().toInt();
        a->setEnabled(tag == 0 || FDs.TypMenuEnabled(tag));
    }
    return m;
}

void TComDeklaGrid::DataCellContextMenu(const QPoint& globalPos) {
    const QModelIndex i = indexAt(viewport()->mapFromGlobal(globalPos));
    if (i.isValid() && FModel->FieldOf(i.column()) == dcTyp && (FModel->flags(i) & Qt::ItemIsEditable)) {
        setCurrentIndex(i);
        edit(i);
        if (QWidget* editor = InplaceEditor()) PrepareTypMenu(editor).popup(globalPos);
        return;
    }
    FLineMenu->popup(globalPos);
}

void TComDeklaGrid::mousePressEvent(QMouseEvent* e) {
    FPressPos = e->position().toPoint();
    const QModelIndex i = indexAt(FPressPos);
    // A line is dragged by its address or expand marker (or anywhere in line selection).
    const int32_t pressed = i.isValid() ? FModel->FieldOf(i.column()) : -1;
    FDragArmed = e->button() == Qt::LeftButton && i.isValid() &&
                 (RowSelect() || pressed == dcAdresse || pressed == dcPlusMinus);
    TAdrComGrid::mousePressEvent(e);
    if (i.isValid() && e->button() == Qt::LeftButton && FModel->FieldOf(i.column()) == dcPlusMinus) {
        FDs.SetRecNo(i.row());
        FDs.ToggleExpanded();
    }
}

void TComDeklaGrid::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - FPressPos).manhattanLength() < 10 ||
        FDs.State() != dsBrowse || !FDragArmed) {
        TAdrComGrid::mouseMoveEvent(e);
        return;
    }
    const TS7DL* line = FDs.RowLine(indexAt(FPressPos).row());
    if (!line) return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(DeklaLineMime), QByteArray());
    mime->setText(Q(QualifiedName ? QualifiedName(*line) : VollQualName(*line)));
    Dragged() = {DragSource, SourceObject, line};
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    FDragArmed = false;
    drag->exec(Qt::CopyAction);
    Dragged() = {};
}

void TComDeklaGrid::focusOutEvent(QFocusEvent* e) {
    TAdrComGrid::focusOutEvent(e);
    // Leaving the grid (not for its own cell editor or menus) posts the pending edit.
    QPointer<TComDeklaGrid> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || self->FDs.State() == dsBrowse) return;
            QWidget* f = QApplication::focusWidget();
            if (f == self || (f && self->isAncestorOf(f)) || QApplication::activePopupWidget()) return;
            self->FDs.CheckBrowseMode();
        },
        Qt::QueuedConnection);
}

void TComDeklaGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex i = indexAt(e->position().toPoint());
    const int32_t f = i.isValid() ? FModel->FieldOf(i.column()) : -1;
    if (f == dcPlusMinus || (i.isValid() && i.column() <= 1 && !(FModel->flags(i) & Qt::ItemIsEditable))) {
        FDs.SetRecNo(i.row());
        FDs.ToggleExpanded();
        return;
    }
    TAdrComGrid::mouseDoubleClickEvent(e);
}

void TComDeklaGrid::dragEnterEvent(QDragEnterEvent* e) {
    const TDraggedLine& d = Dragged();
    if (OnDropLine && d.Line && e->mimeData()->hasFormat(QString::fromLatin1(DeklaLineMime)) && d.Source != SourceObject)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TComDeklaGrid::dragMoveEvent(QDragMoveEvent* e) {
    if (Dragged().Line && Dragged().Source != SourceObject)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TComDeklaGrid::dropEvent(QDropEvent* e) {
    const TDraggedLine d = Dragged();
    if (!OnDropLine || !d.Line || d.Source == SourceObject) {
        e->ignore();
        return;
    }
    const int row = indexAt(e->position().toPoint()).row();
    if (OnDropLine(*d.Line, d.Kind, d.Source, row)) e->acceptProposedAction();
}

// ---- variants --------------------------------------------------------------------------------

void TComDeklaGrid::AddOperandJumps() {
    LineMenu()->addSeparator();
    auto jump = [this](uint32_t msg) {
        // The operand of the line under the cursor (the empty operand without one).
        const TS7DL* l = DataSet().RowLine(CurrentRow());
        const std::string symbol = l ? (QualifiedName ? QualifiedName(*l) : VollQualName(*l)) : std::string();
        if (OnOperandJump) {
            OnOperandJump(msg, symbol);
            return;
        }
        TOper oper;
        oper.S.FSym = symbol;
        auto obj = std::make_shared<TOperObj>(oper);
        if (msg == msg::CmShowQuerverweise)
            platform::SendCmShowQuerverweise(obj);
        else
            platform::SendCmShowAdressenTabelle(obj);
    };
    QAction* q = AddLineAction(QStringLiteral("&Querverweise"), [jump] { jump(msg::CmShowQuerverweise); },
                               QKeySequence(Qt::ALT | Qt::Key_Q));
    q->setObjectName(QStringLiteral("PICrossReference"));
    QAction* a = AddLineAction(QStringLiteral("SPS-Adressen"), [jump] { jump(msg::CmShowAdressenTabelle); },
                               QKeySequence(Qt::ALT | Qt::Key_A));
    a->setObjectName(QStringLiteral("PIAddrTable"));
    // The keys work wherever the grid or its cell editor has the focus.
    for (QAction* act : {q, a}) {
        act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(act);
    }
}

TDBauGrid::TDBauGrid(TDBauDataSet& ds, QWidget* parent) : TComDeklaGrid(ds, parent) {
    setObjectName(QStringLiteral("DBauGrid"));
    AddOperandJumps();
}

int32_t TDBauGrid::FirstEditField() const {
    return DataSet().View() == dbDaten ? dcAktualwert : dcName;
}

TFuncGrid::TFuncGrid(TFuncDataSet& ds, QWidget* parent) : TComDeklaGrid(ds, parent) {
    setObjectName(QStringLiteral("FuncGrid"));
    AddOperandJumps();
}

TUDTGrid::TUDTGrid(TUDTDataSet& ds, QWidget* parent) : TComDeklaGrid(ds, parent) {
    setObjectName(QStringLiteral("UDTGrid"));
}

}  // namespace korvex::editors::ui
