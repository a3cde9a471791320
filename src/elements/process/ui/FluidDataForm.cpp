#include "elements/process/ui/FluidDataForm.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"

namespace korvex::fluid::ui {

namespace {

QPointer<TFluidDataSetGridForm>& TheForm() {
    static QPointer<TFluidDataSetGridForm> form;
    return form;
}

}  // namespace

void TFluidGrid::CommitPending() {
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
    for (int c = 0; c < fcCount; ++c) titles << QString::fromUtf8(FluidColumnTitle(static_cast<TFluidColumn>(c)));
    Grid->setHorizontalHeaderLabels(titles);
    Grid->horizontalHeader()->setSectionsClickable(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    v->addWidget(Grid);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { SortBy(static_cast<TFluidColumn>(c)); });
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (FFilling || !item) return;
        const size_t row = static_cast<size_t>(item->row());
        if (row >= FList.Rows.size()) return;
        FList.Rows[row].Texts[static_cast<size_t>(item->column())] = item->text().toStdString();
        FEditedRow = item->row();
    });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow, int) {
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
    addAction(edit);
    addAction(focus);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this, edit, focus](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("AdrGrid_LocalPopupMenu"));
        menu.addAction(edit);
        menu.addAction(focus);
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
    if (sel >= 0) Grid->setCurrentCell(sel, Grid->currentColumn() < 0 ? 0 : Grid->currentColumn());
}

void TFluidDataSetGridForm::ShowElement(const TEl* el) {
    const int row = FList.GetIndexOfEl(el);
    if (row >= 0) Grid->setCurrentCell(row, Grid->currentColumn() < 0 ? 0 : Grid->currentColumn());
}

bool TFluidDataSetGridForm::PostRow() {
    const int row = FEditedRow;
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
    d = TFluidDaten::Of(d.El);
    d.AbsRecIdx = idx;
    FFilling = true;
    ShowRow(row);
    FFilling = false;
    if (taken) platform::MainFormQueue().Post({msg::CmAnlWasModidfied, 0, 0, {}});
    return taken;
}

void TFluidDataSetGridForm::SortBy(TFluidColumn c) {
    PostRow();
    const TEl* current = Grid->currentRow() >= 0 && Grid->currentRow() < static_cast<int>(FList.Rows.size())
                             ? FList.Rows[static_cast<size_t>(Grid->currentRow())].El
                             : nullptr;
    FList.Sort(c);
    ShowRows();
    ShowElement(current);
}

void TFluidDataSetGridForm::EditCurrent() {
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
        el->EdiSelectGenauMich();
        platform::MainFormQueue().Post({msg::CmAnlFocusiere, -1, 0, {}});
    }
}

bool TFluidDataSetGridForm::event(QEvent* e) {
    // Coming to the front (also as a document window of the main form), the table shows the
    // plant as it is now.
    if (e->type() == QEvent::WindowActivate && FEditedRow < 0 && !Grid->Editing()) Refill();
    return QWidget::event(e);
}

TFluidDataSetGridForm& ShowFluidDataForm(QWidget* owner) {
    TFluidDataSetGridForm* f = TFluidDataSetGridForm::Instance();
    QMdiArea* area = owner ? owner->findChild<QMdiArea*>() : nullptr;
    if (!f) {
        f = new TFluidDataSetGridForm(area ? nullptr : owner);
        if (area) {
            // A document window of the main form: closing its frame ends the table, and a
            // table that ends takes its frame along.
            QMdiSubWindow* frame = area->addSubWindow(f);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->setObjectName(QStringLiteral("TFluidDataSetGridFrame"));
            QObject::connect(f, &QObject::destroyed, frame, &QObject::deleteLater);
            // Wide enough for every column where the area has the room.
            const TFluidGrid& g = *f->Grid;
            const int wide = g.horizontalHeader()->length() + g.verticalHeader()->sizeHint().width() +
                             2 * g.frameWidth() + g.verticalScrollBar()->sizeHint().width() + 24;
            frame->resize(std::min(wide, std::max(area->viewport()->width(), 400)),
                          std::min(360, std::max(area->viewport()->height(), 200)));
        }
    }
    if (auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
        frame->show();
        // The area placed it: it stays inside the area where the area is wide enough.
        if (QMdiArea* in = frame->mdiArea(); in && frame->geometry().right() >= in->viewport()->width())
            frame->move(std::max(0, in->viewport()->width() - frame->width()), frame->y());
        frame->raise();
        if (QMdiArea* in = frame->mdiArea()) in->setActiveSubWindow(frame);
    }
    f->show();
    f->raise();
    f->activateWindow();
    return *f;
}

}  // namespace korvex::fluid::ui
