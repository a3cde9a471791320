/*
 * A table view with its own keyboard rules, in-place editor, cell painting and sort menu. Keys
 * reach GridKey either from the view or from the editor, which first posts its text with
 * LeaveCell; what GridKey does not consume goes to QTableView. The grid switches between cell
 * mode, where cells can be edited, and row mode, where whole lines are selected. Grid columns are
 * 1-based with 0 for none, while model columns and rows are 0-based.
 */
#include "symbols/ui/ComGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include "plc/blocks/S7DL.h"

namespace korvex::symbols::ui {

// Removes only the pair "\r\n", so "A\r\nB" becomes "AB" while a lone "\n" stays.
QString JoinPastedLines(const QString& text) {
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    return t;
}

// ---- in-place editor ----

TComInplaceEdit::TComInplaceEdit(TAdrComGrid& grid, QWidget* parent) : QLineEdit(parent), FGrid(grid) {
    setFrame(false);
}

// The joined text also replaces the clipboard content, but only if joining changed it. The
// insertion replaces a selection, as QLineEdit::insert does.
void TComInplaceEdit::PasteJoined() {
    QClipboard* cb = QApplication::clipboard();
    const QString text = cb->text();
    if (!text.isEmpty()) {
        const QString joined = JoinPastedLines(text);
        if (joined != text) cb->setText(joined);
        insert(joined);
    }
}

void TComInplaceEdit::LeaveCell() {
    // Posting the text may ask questions and rebuild the rows, which deletes this editor.
    QPointer<TComInplaceEdit> self(this);
    // Copied to a local because FGrid is a member of this editor and must not be read once
    // commitData may have deleted it.
    TAdrComGrid& grid = FGrid;
    grid.commitData(this);
    if (self) grid.closeEditor(self, QAbstractItemDelegate::NoHint);
}

// Decides which keys leave the cell. Enter and Ctrl+Delete post the text and continue in GridKey;
// Left and Right leave with Ctrl, or when the cursor is already at that edge with nothing
// selected. The rest is ordinary line editing.
void TComInplaceEdit::keyPressEvent(QKeyEvent* e) {
    // Nothing of this object is used after LeaveCell: the grid goes on alone.
    TAdrComGrid& grid = FGrid;
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    const bool none = !hasSelectedText();
    const bool all = hasSelectedText() && selectedText() == text();
    if (e->matches(QKeySequence::Paste)) {
        PasteJoined();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        LeaveCell();
        grid.GridKey(e);
        return;
    case Qt::Key_Left:
        if (ctrl || (cursorPosition() == 0 && none)) {
            LeaveCell();
            grid.Step(-1);
            return;
        }
        // With the whole text selected the first arrow only drops the selection and goes to the
        // edge; the next one leaves the cell.
        if (all) {
            home(false);
            return;
        }
        break;
    case Qt::Key_Right:
        if (ctrl || (cursorPosition() == text().size() && none)) {
            LeaveCell();
            grid.Step(1);
            return;
        }
        if (all) {
            end(false);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl) {
            LeaveCell();
            grid.GridKey(e);
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(e);
}

// Runs on release because the typed character is then already in the text. KeypadKey gets the text
// and may rewrite it, but only in the keypad column and for keys that carry the keypad modifier.
void TComInplaceEdit::keyReleaseEvent(QKeyEvent* e) {
    QLineEdit::keyReleaseEvent(e);
    if (!FGrid.KeypadKey || FGrid.CurrentGridColumn() != FGrid.KeypadColumn) return;
    if ((e->modifiers() & Qt::KeypadModifier) == 0) return;
    // The virtual key codes of the keypad keys.
    int32_t vk = 0;
    switch (e->key()) {
    case Qt::Key_Asterisk: vk = 106; break;
    case Qt::Key_Minus: vk = 109; break;
    case Qt::Key_Period:
    case Qt::Key_Comma: vk = 110; break;
    case Qt::Key_Slash: vk = 111; break;
    default: return;
    }
    std::string t = text().toStdString();
    const int cursor = cursorPosition();
    // Qt counts the cursor in UTF-16 units, the handler works on UTF-8 bytes: behind "ä/" the
    // cursor is 2 and the byte count 3.
    const auto bytes = static_cast<int32_t>(text().left(cursor).toStdString().size());
    if (FGrid.KeypadKey(t, bytes, vk)) {
        setText(QString::fromStdString(t));
        // setText puts the cursor at the end, so the old position is restored.
        setCursorPosition(cursor);
    }
}

// ---- cell drawing ----

TComGridDelegate::TComGridDelegate(TAdrComGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

// Draws the cell completely by itself, with the field mode choosing the colours. A selected grayed
// cell takes the highlight colours, whereas blue and red text keep their colour on the highlight.
void TComGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto mode = static_cast<TComStringFieldMode>(index.data(FieldModeRole).toInt());
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    p->save();
    QColor back = selected ? opt.palette.highlight().color() : opt.palette.base().color();
    QColor fore = selected ? opt.palette.highlightedText().color() : opt.palette.text().color();
    QFont font = opt.font;
    switch (mode) {
    case fmGrayed:
        back = selected ? back : QColor(0xC0, 0xC0, 0xC0);
        fore = selected ? fore : QColor(Qt::black);
        break;
    case fmEdit:
        fore = QColor(Qt::blue);
        break;
    case fmError:
        fore = QColor(Qt::red);
        font.setItalic(true);
        break;
    case fmView:
        break;
    }
    p->fillRect(opt.rect, back);
    p->setPen(QColor(0xC0, 0xC0, 0xC0));
    // Each cell draws only its bottom and right edge, so neighbouring cells do not double the
    // line.
    p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    p->setFont(font);
    p->setPen(fore);
    p->drawText(opt.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, opt.text);
    if ((opt.state & QStyle::State_HasFocus) != 0) {
        p->setPen(QPen(fore, 1, Qt::DotLine));
        p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
    }
    p->restore();
}

// Grayed fields get no editor. A created one is remembered in the grid so that its clipboard
// methods can reach it.
QWidget* TComGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (static_cast<TComStringFieldMode>(index.data(FieldModeRole).toInt()) == fmGrayed) return nullptr;
    auto* e = new TComInplaceEdit(FGrid, parent);
    FGrid.FEditor = e;
    return e;
}

bool TComGridDelegate::eventFilter(QObject* editor, QEvent* e) {
    if (e->type() == QEvent::KeyPress && qobject_cast<TComInplaceEdit*>(editor)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Passes Enter on to the editor's keyPressEvent. The base delegate would commit and close
        // the editor itself and compete with LeaveCell.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return false;
    }
    return QStyledItemDelegate::eventFilter(editor, e);
}

// ---- the grid ----

TAdrComGrid::TAdrComGrid(QWidget* parent) : QTableView(parent) {
    QFont f(QStringLiteral("Courier"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(13);
    setFont(f);
    setItemDelegate(new TComGridDelegate(*this));
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
    // Mouse presses on the header arrive at its viewport, so the filter has to sit there. The
    // header's own click handling is off, because eventFilter starts the sorting.
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setSectionsClickable(false);
    SetRowSelect(false);
}

// Row mode selects whole lines, several at a time, and blocks editing; cell mode selects one cell
// and allows it.
void TAdrComGrid::SetRowSelect(bool on) {
    FRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Changing the behaviour does not extend the existing selection, so the current row is
    // selected explicitly.
    if (on && currentIndex().isValid()) selectRow(currentIndex().row());
}

void TAdrComGrid::ToggleRowSelect() { SetRowSelect(!FRowSelect); }

int32_t TAdrComGrid::CurrentGridColumn() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

int32_t TAdrComGrid::CurrentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Ignores a row outside the model but clamps the column, so grid column 0, meaning no current
// cell, lands in the first column.
void TAdrComGrid::GoTo(int32_t row, int32_t gridColumn) {
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    const int32_t col = std::clamp(gridColumn - 1, 0, std::max(0, model()->columnCount() - 1));
    const QModelIndex i = model()->index(row, col);
    setCurrentIndex(i);
    if (FRowSelect) selectRow(row);
    scrollTo(i);
}

TComInplaceEdit* TAdrComGrid::InplaceEditor() const { return FEditor; }

void TAdrComGrid::CutInplaceToClipBoard() {
    if (TComInplaceEdit* e = FEditor) e->cut();
}
void TAdrComGrid::CopyInplaceToClipBoard() {
    if (TComInplaceEdit* e = FEditor) e->copy();
}
void TAdrComGrid::PasteInplaceFromClipBoard() {
    if (TComInplaceEdit* e = FEditor) e->PasteJoined();
}

int TAdrComGrid::HeaderCaptionWidth(int column) const {
    if (!model()) return 0;
    const QString caption = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (caption.isEmpty()) return 0;
    const QHeaderView* h = horizontalHeader();
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    return h->fontMetrics().horizontalAdvance(caption) + 2 * margin + 4;
}

void TAdrComGrid::FitColumnsToHeaders() {
    if (!model()) return;
    // Columns are only widened; one already wider than its caption keeps its width.
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c) && columnWidth(c) < HeaderCaptionWidth(c)) setColumnWidth(c, HeaderCaptionWidth(c));
}

void TAdrComGrid::CutLineToKorvexClipBoard() {
    CopyLineToKorvexClipBoard();
    DeleteCurrentLine();
}

// Tells whether clipboard and delete keys concern the line rather than the cell: in row mode, or
// in cell mode on the first column.
bool TAdrComGrid::LineLevel() const { return FRowSelect || CurrentGridColumn() == FirstColumn(); }

bool TAdrComGrid::EditableRightOf(int32_t gridColumn) const {
    if (!model()) return false;
    const int32_t row = std::max(0, CurrentRow());
    for (int32_t c = gridColumn; c < model()->columnCount(); ++c)  // model column c is grid column c + 1
        if ((model()->flags(model()->index(row, c)) & Qt::ItemIsEditable) != 0) return true;
    return false;
}

// Moves through the cells in reading order and wraps at row ends. With 5 columns, +1 from grid
// column 5 goes to column 1 of the next row, and -1 from column 1 goes to column 5 of the row
// above. At the first and last cell of the table it stays put.
void TAdrComGrid::Step(int32_t columns) {
    if (!model()) return;
    int32_t row = std::max(0, CurrentRow());
    int32_t col = CurrentGridColumn() - 1 + columns;
    const int32_t n = model()->columnCount();
    if (col >= n) {
        if (row + 1 >= model()->rowCount()) return;
        col = 0;
        ++row;
    } else if (col < 0) {
        if (row == 0) return;
        col = n - 1;
        --row;
    }
    GoTo(row, col + 1);
}

// Restricts keys only while the number of rows is fixed. Tab is then refused in the last row when
// nothing editable follows, Down in the last row, Insert unless it comes with Ctrl or Alt and
// without Shift, and Delete with a modifier.
bool TAdrComGrid::CanGridAcceptKey(const QKeyEvent& e) const {
    // Masks out the keypad modifier, so Delete on the keypad counts as unmodified.
    const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (NoChangeRecCount()) {
        const bool lastRow = model() && CurrentRow() + 1 >= model()->rowCount();
        switch (e.key()) {
        case Qt::Key_Tab:
            return !(lastRow && !EditableRightOf(CurrentGridColumn()));
        case Qt::Key_Down:
            return !lastRow;
        case Qt::Key_Insert:
            return (mods & (Qt::ControlModifier | Qt::AltModifier)) != 0 && (mods & Qt::ShiftModifier) == 0;
        case Qt::Key_Delete:
            return mods == Qt::NoModifier;
        default:
            return true;
        }
    }
    return true;
}

// Returns true when the key is finished, false when the caller shall pass it to the base class. A
// key refused by CanGridAcceptKey also returns true and so has no effect at all.
bool TAdrComGrid::GridKey(QKeyEvent* e) {
    if (!model()) return true;
    if (!CanGridAcceptKey(*e)) return true;
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (shift) return false;
        // Behind the last editable cell Enter asks for a new line. If the row count is fixed or
        // InsertNewLine returns false, it goes on as Tab.
        if (!EditableRightOf(CurrentGridColumn())) {
            if (!NoChangeRecCount() && InsertNewLine(true)) return true;
        }
        // Otherwise Enter acts as Tab.
        {
            // A made-up Tab event puts the step under the same refusal rule as a real Tab, so
            // Enter cannot get past the last editable cell of a fixed table.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            if (CanGridAcceptKey(tab)) Step(1);
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // A sideways arrow ends row mode first; the base class then moves the current cell.
        if (FRowSelect) ToggleRowSelect();
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The first Shift+Up or Shift+Down only turns on row mode without moving. Further ones go
        // to the base class, which extends the selection by rows.
        if (shift && !FRowSelect) {
            ToggleRowSelect();
            return true;
        }
        return false;
    case Qt::Key_Insert:
        // Ctrl is tested before Shift, so Ctrl+Shift+Insert copies.
        if (LineLevel() && ctrl) {
            CopyLineToKorvexClipBoard();
            return true;
        }
        if (LineLevel() && shift) {
            PasteLineFromKorvexClipBoard();
            return true;
        }
        if (!ctrl && !shift && !NoChangeRecCount()) InsertNewLine(false);
        return true;
    case Qt::Key_Delete:
        // In cell mode outside the first column a plain Delete belongs to the cell; Ctrl makes it
        // delete the line from any column.
        if (!FRowSelect && CurrentGridColumn() != FirstColumn() && !ctrl) return false;
        // Shift+Delete cuts, so the copy has to come before the line is gone.
        if (shift) CopyLineToKorvexClipBoard();
        DeleteCurrentLine();
        return true;
    case Qt::Key_C:
        if (ctrl && LineLevel()) {
            CopyLineToKorvexClipBoard();
            return true;
        }
        return false;
    case Qt::Key_V:
        if (ctrl && LineLevel()) {
            PasteLineFromKorvexClipBoard();
            return true;
        }
        return false;
    case Qt::Key_X:
        if (ctrl && LineLevel()) {
            CopyLineToKorvexClipBoard();
            DeleteCurrentLine();
            return true;
        }
        return false;
    case Qt::Key_Tab:
        Step(1);
        return true;
    default:
        return false;
    }
}

void TAdrComGrid::keyPressEvent(QKeyEvent* e) {
    if (GridKey(e)) return;
    QTableView::keyPressEvent(e);
}

// The wheel moves the current row by one instead of scrolling. Without a current cell the row is
// -1, so turning down enters row 0 and turning up does nothing.
void TAdrComGrid::wheelEvent(QWheelEvent* e) {
    if (!model()) return;
    const int32_t row = CurrentRow();
    const int32_t next = e->angleDelta().y() > 0 ? row - 1 : row + 1;
    if (next >= 0 && next < model()->rowCount()) GoTo(next, std::max(1, CurrentGridColumn()));
    e->accept();
}

void TAdrComGrid::contextMenuEvent(QContextMenuEvent* e) { DataCellContextMenu(e->globalPos()); }

// Built once and reused for all columns: the actions read FTitleColumn when they are triggered,
// not when they are created.
void TAdrComGrid::BuildTitleMenu() {
    FTitleMenu = new QMenu(this);
    FTitleMenu->setObjectName(QStringLiteral("ComGrid_PopUpMenu"));
    QAction* asc = FTitleMenu->addAction(QStringLiteral("A&ufsteigend sortieren"),
                                         [this] { SortColumn(FTitleColumn, smAscent); });
    FTitleMenu->setDefaultAction(asc);
    FTitleMenu->addAction(QStringLiteral("A&bsteigend sortieren"), [this] { SortColumn(FTitleColumn, smDescent); });
    FSpecialAsc = FTitleMenu->addAction(QStringLiteral("Aufsteigend sortieren (Sonder)"),
                                        [this] { SortColumn(FTitleColumn, smAscentEx); });
    FSpecialDes = FTitleMenu->addAction(QStringLiteral("Absteigend sortieren (Sonder)"),
                                        [this] { SortColumn(FTitleColumn, smDescentEx); });
}

void TAdrComGrid::PopupTitleMenu(int32_t gridColumn, const QPoint& globalPos) {
    if (!Sorted.contains(gridColumn)) return;
    if (!FTitleMenu) BuildTitleMenu();
    // Must be set before the menu opens, since the chosen action sorts this column.
    FTitleColumn = gridColumn;
    FSpecialAsc->setVisible(SortedEx.contains(gridColumn));
    FSpecialDes->setVisible(false);
    FTitleMenu->popup(globalPos);
}

void TAdrComGrid::SortColumn(int32_t gridColumn, TSortMode mode) {
    if (OnSort) OnSort(gridColumn, mode);
}

// Handles presses on the header and returns true where the header must not see them. A left press
// sorts ascending, a right one opens the menu; a column not in Sorted only becomes the current
// one.
bool TAdrComGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        QHeaderView* h = horizontalHeader();
        const int x = me->position().toPoint().x();
        const int section = h->logicalIndexAt(x);
        if (section < 0) return false;
        // Near a section's border the header resizes the column.
        const int left = h->sectionViewportPosition(section);
        const int right = left + h->sectionSize(section);
        // For a section from 100 to 180 the presses at 104 to 176 are handled here, while those
        // nearer to a border stay with the header.
        if (x - left < 4 || right - x < 4) return false;
        const int32_t gridColumn = section + 1;
        // The current cell moves to the pressed column before any sorting, keeping its row or
        // taking row 0 when there was none.
        if (model() && model()->rowCount() > 0) GoTo(std::max(0, CurrentRow()), gridColumn);
        if (!Sorted.contains(gridColumn)) return true;
        if (me->button() == Qt::LeftButton) {
            FTitleColumn = gridColumn;
            SortColumn(gridColumn, smAscent);
            return true;
        }
        if (me->button() == Qt::RightButton) {
            PopupTitleMenu(gridColumn, me->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    return QTableView::eventFilter(watched, e);
}

}  // namespace korvex::symbols::ui
