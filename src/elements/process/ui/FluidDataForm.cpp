/*
 * Shows the fluid data of the plant in a grid whose rows mirror FList by index. Typed text goes
 * first into the row's Texts and reaches the element through PostRow, when the current row
 * changes, before a sort, or before the element's form is opened. FEditedRow names the row with
 * unsent text, or is -1; FFilling silences the grid's handlers while code writes cells. The free
 * functions at the end reuse the open form or create one, inside a document area's frame or as a
 * window of its own.
 */
#include "elements/process/ui/FluidDataForm.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"

namespace korvex::fluid::ui {

namespace {

// A QPointer turns null by itself when the form is destroyed, so Instance() gives either a live
// form or null.
QPointer<TFluidDataSetGridForm>& TheForm() {
    static QPointer<TFluidDataSetGridForm> form;
    return form;
}

}  // namespace

void TFluidGrid::CommitPending() {
    // The open editor is found through the keyboard focus and taken only when it lies inside the
    // grid. Committing comes before closing, and it fires itemChanged, so Texts and FEditedRow are
    // already up to date when this returns. NoHint keeps the view from opening an editor in a
    // neighbouring cell.
    if (!Editing()) return;
    if (QWidget* editor = QApplication::focusWidget(); editor && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TFluidDataSetGridForm::TFluidDataSetGridForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TFluidDataSetGridForm"));
    setWindowTitle(QStringLiteral("Properties of Elements for Fluids"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Grid = new TFluidGrid(0, fcCount, this);
    Grid->setObjectName(QStringLiteral("TFluidGrid"));
    QStringList titles;
    // The enum value serves as the grid column and as the index into Texts, so all three share one
    // order.
    for (int c = 0; c < fcCount; ++c) titles << QString::fromUtf8(FluidColumnTitle(static_cast<TFluidColumn>(c)));
    Grid->setHorizontalHeaderLabels(titles);
    Grid->horizontalHeader()->setSectionsClickable(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    v->addWidget(Grid);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { SortBy(static_cast<TFluidColumn>(c)); });
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Filling the grid fires itemChanged too; without this test every filled row would count
        // as edited.
        if (FFilling || !item) return;
        const size_t row = static_cast<size_t>(item->row());
        if (row >= FList.Rows.size()) return;
        FList.Rows[row].Texts[static_cast<size_t>(item->column())] = item->text().toStdString();
        FEditedRow = item->row();
    });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow, int) {
        // Moving sideways within a row keeps collecting its edits; only leaving it sends them.
        // With row 3 edited, going from row 3 to 4 posts, going from column 5 to 6 does not.
        if (FFilling || row == oldRow || oldRow != FEditedRow) return;
        PostRow();
    });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { EditCurrent(); });
    auto* edit = new QAction(QStringLiteral("&Editieren"), this);
    edit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
    edit->setShortcutContext(Qt::WindowShortcut);
    connect(edit, &QAction::triggered, this, &TFluidDataSetGridForm::EditCurrent);
    auto* focus = new QAction(QStringLiteral("Focus"), this);
    focus->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
    focus->setShortcutContext(Qt::WindowShortcut);
    connect(focus, &QAction::triggered, this, &TFluidDataSetGridForm::FocusCurrent);
    // Adding the actions to the form is what makes their shortcuts work while the context menu is
    // closed.
    addAction(edit);
    addAction(focus);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this, edit, focus](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("AdrGrid_LocalPopupMenu"));
        menu.addAction(edit);
        menu.addAction(focus);
        // The position arrives in viewport coordinates, which exclude the headers, so it is mapped
        // through the viewport and not the grid.
        menu.exec(Grid->viewport()->mapToGlobal(at));
    });
    resize(760, 360);
    TheForm() = this;
    Refill();
}

TFluidDataSetGridForm::~TFluidDataSetGridForm() {
    if (TheForm() == this) TheForm() = nullptr;
}

TFluidDataSetGridForm* TFluidDataSetGridForm::Instance() { return TheForm().data(); }

// Needs a valid row index and FFilling set by the caller. The items are built anew, and setItem
// deletes the ones they replace. A cell can be edited only if its column allows it and the row has
// an element to take the value.
void TFluidDataSetGridForm::ShowRow(int row) {
    const TFluidDaten& d = FList.Rows[static_cast<size_t>(row)];
    for (int c = 0; c < fcCount; ++c) {
        auto* item = new QTableWidgetItem(QString::fromStdString(d.Texts[static_cast<size_t>(c)]));
        const auto col = static_cast<TFluidColumn>(c);
        if (!FluidColumnEditable(col) || !d.El) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c >= fcDiameter) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grid->setItem(row, c, item);
    }
}

// Rebuilds every cell from FList and forgets the pending row, so an edit that must survive has to
// be posted beforehand.
void TFluidDataSetGridForm::ShowRows() {
    FFilling = true;
    Grid->setRowCount(static_cast<int>(FList.Rows.size()));
    for (int r = 0; r < Grid->rowCount(); ++r) ShowRow(r);
    Grid->resizeColumnsToContents();
    FFilling = false;
    FEditedRow = -1;
}

void TFluidDataSetGridForm::Refill() {
    FList.Fill();
    ShowRows();
    const int sel = FList.GetIndexOfSelected();
    // The current column is kept; before there is one, currentColumn() is -1 and column 0 is used.
    // The rows must already exist here, so this follows ShowRows.
    if (sel >= 0) Grid->setCurrentCell(sel, Grid->currentColumn() < 0 ? 0 : Grid->currentColumn());
}

void TFluidDataSetGridForm::ShowElement(const TEl* el) {
    const int row = FList.GetIndexOfEl(el);
    if (row >= 0) Grid->setCurrentCell(row, Grid->currentColumn() < 0 ? 0 : Grid->currentColumn());
}

bool TFluidDataSetGridForm::PostRow() {
    const int row = FEditedRow;
    // The row stops being pending whatever the outcome, so a refused one is not sent twice. With
    // nothing pending the result is true, which lets EditCurrent go on.
    FEditedRow = -1;
    if (row < 0 || row >= static_cast<int>(FList.Rows.size())) return true;
    TFluidDaten& d = FList.Rows[static_cast<size_t>(row)];
    bool taken = true;
    try {
        SendToElement(d);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        taken = false;
    }
    // The row shows what the element holds now (a refused row: what it kept).
    const int32_t idx = d.AbsRecIdx;
    // The assignment replaces the whole record, so its AbsRecIdx is saved before and put back
    // after.
    d = TFluidDaten::Of(d.El);
    d.AbsRecIdx = idx;
    FFilling = true;
    ShowRow(row);
    FFilling = false;
    if (taken) platform::MainFormQueue().Post({msg::CmAnlWasModidfied, 0, 0, {}});
    return taken;
}

void TFluidDataSetGridForm::SortBy(TFluidColumn c) {
    // FEditedRow is a position in the old order and would point to another element after sorting.
    // A refusal does not stop the sort, since PostRow has then restored the row.
    PostRow();
    // The element is remembered instead of the row number: if sorting moves it from row 2 to row
    // 7, the current cell goes to row 7 with it.
    const TEl* current = Grid->currentRow() >= 0 && Grid->currentRow() < static_cast<int>(FList.Rows.size())
                             ? FList.Rows[static_cast<size_t>(Grid->currentRow())].El
                             : nullptr;
    FList.Sort(c);
    ShowRows();
    ShowElement(current);
}

void TFluidDataSetGridForm::EditCurrent() {
    // The shortcut can arrive while a cell is being typed in. The text goes to the cell, then to
    // the element, and only then does the form open; a refused value keeps it shut.
    Grid->CommitPending();
    if (!PostRow()) return;
    const int row = Grid->currentRow();
    if (row < 0 || row >= static_cast<int>(FList.Rows.size()) || !FList.Rows[static_cast<size_t>(row)].El) return;
    TLocationModul loc(FList.Rows[static_cast<size_t>(row)].El, nullptr, "TbFluids");
    loc.ShowLocation();
}

void TFluidDataSetGridForm::FocusCurrent() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= static_cast<int>(FList.Rows.size())) return;
    if (TEl* el = FList.Rows[static_cast<size_t>(row)].El) {
        // The element is selected before the message is queued, so the selection stands when the
        // message is handled.
        el->EdiSelectGenauMich();
        platform::MainFormQueue().Post({msg::CmAnlFocusiere, -1, 0, {}});
    }
}

void TFluidDataSetGridForm::Activated() {
    // Refill rebuilds the rows from the plant and would discard typed text, so it waits while a
    // row is pending or an editor is open.
    if (FEditedRow < 0 && !Grid->Editing()) Refill();
}

bool TFluidDataSetGridForm::event(QEvent* e) {
    // Serves the form as a window of its own. Inside a document area isWindow() is false, and the
    // frame's windowStateChanged calls Activated instead.
    if (e->type() == QEvent::WindowActivate && isWindow()) Activated();
    return QWidget::event(e);
}

namespace {

// Null when the form stands outside a document area; callers use this to tell the two cases apart.
QMdiSubWindow* FrameOf(TFluidDataSetGridForm& f) { return qobject_cast<QMdiSubWindow*>(f.parentWidget()); }

}  // namespace

TFluidDataSetGridForm& ShowFluidDataForm(QWidget* owner) {
    TFluidDataSetGridForm* f = TFluidDataSetGridForm::Instance();
    if (!f) {
        QMdiArea* area = owner ? owner->findChild<QMdiArea*>() : nullptr;
        // With a document area the form starts without a parent, because addSubWindow puts it
        // under the frame.
        f = new TFluidDataSetGridForm(area ? nullptr : owner);
        if (area) {
            // The frame takes the form's closing along: closed, both go.
            QMdiSubWindow* frame = area->addSubWindow(f);
            frame->setObjectName(QStringLiteral("FluidDataSetGridFrame"));
            frame->resize(760, 360);
            QObject::connect(frame, &QMdiSubWindow::windowStateChanged, f,
                             [f](Qt::WindowStates before, Qt::WindowStates now) {
                                 // Reacts only to the change from inactive to active, so
                                 // maximizing an already active frame does not refill the table.
                                 if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) f->Activated();
                             });
        }
    }
    if (QMdiSubWindow* frame = FrameOf(*f)) {
        frame->show();
        f->show();
        frame->mdiArea()->setActiveSubWindow(frame);
    } else {
        f->show();
        f->raise();
        f->activateWindow();
    }
    return *f;
}

void FreeFluidDataForm() {
    TFluidDataSetGridForm* f = TFluidDataSetGridForm::Instance();
    if (!f) return;
    // The form is a child of its frame, so deleting the frame destroys both.
    if (QMdiSubWindow* frame = FrameOf(*f))
        delete frame;
    else
        delete f;
}

}  // namespace korvex::fluid::ui
