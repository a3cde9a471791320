/*
 * Builds the window of a declared form and ties it to its TFormModel. The window is the model's
 * control factory: Build calls Make, which creates and places a widget and hands back its model,
 * and later state changes return through ControlChanged, FocusControl and ShowPage. User actions
 * go the other way, from widget callbacks into the model by control index; FPlaced uses the same
 * index. The plant object reaches its form only through a TModulFormMask, which
 * InstallPropertyForms has made for it. A timer polls the run state and locks or unlocks the form.
 */
#include "controls/forms/ui/ModulForm.h"
#include "controls/forms/FormMask.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <optional>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormRegistry.h"
#include "controls/ui/PictureWidgets.h"
#include "controls/ui/AmorphWidgets.h"
#include "controls/ui/SimShapePanel.h"
#include "controls/ui/Buttons.h"
#include "controls/ui/CheckEdits.h"
#include "controls/ui/ElementWidgets.h"
#include "controls/ui/GridWidgets.h"
#include "controls/ui/KontaktePanelWidget.h"
#include "controls/ui/RadioGroupWidgets.h"
#include "controls/ui/SimpleWidgets.h"
#include "controls/ui/SignalWidgets.h"
#include "controls/ui/StateDisplays.h"
#include "controls/ui/UnitPanels.h"
#include "controls/ui/VectWidgets.h"
#include "core/Help.h"
#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "signals/IntfInfo.h"

using namespace korvex::forms;
using korvex::ui::Qs;
namespace msg = korvex::msg;

namespace {

// The help page of a help context next to the program ("help/<context>.htm"), if there is one.
// The plant object's side of its open form.
class TModulFormMask : public TModulEditMask {
public:
    explicit TModulFormMask(TModulForm* form) : FForm(form) {}
    // Dropping the mask closes the form, so the object needs no separate close before it lets go
    // of its mask.
    ~TModulFormMask() override { CloseForm(); }
    void ShowStayOnTop() override {
        if (!FForm) return;
        FForm->show();
        FForm->raise();
        FForm->activateWindow();
    }
    void OriginChanged() override {
        if (FForm) NewOriginForForm(FForm->Model());
    }
    void FocusLocation(const TLocation* loc) override {
        if (!FForm) return;
        // A location of another class does nothing here. The page comes first and the detail
        // second: focusing a control brings that control's own page to the front, so the detail
        // has the last word.
        if (const auto* m = dynamic_cast<const TLocationModul*>(loc)) {
            if (!m->FPageName.empty())
                if (QWidget* page = FForm->PageOf(m->FPageName)) FForm->PageControl1->setCurrentWidget(page);
            FForm->Model().FocusDetail(m->FDetail);
        }
    }
    void CloseForm() override {
        if (!FForm) return;
        // The link to the object is cut before the window goes. deleteLater lets a handler of the
        // form that is still on the stack, such as BbOkClick, return first; clearing FForm at once
        // turns further calls through the mask into no-ops although the window still exists for a
        // moment.
        FForm->ForgetModul();
        FForm->hide();
        FForm->deleteLater();
        FForm = nullptr;
    }
    void SetData() override {
        if (FForm) FForm->Model().SetData();
    }
    void SetDummyData() override {
        if (FForm) FForm->Model().SetDummyData();
    }
    void GetData() override {
        if (FForm) FForm->Model().GetData();
    }
    void GetDummyData() override {
        if (FForm) FForm->Model().GetDummyData();
    }
    void Refill(const std::vector<std::string>& controls) override {
        if (FForm) FForm->Model().Refill(controls);
    }
    TModulForm* Form() const { return FForm.data(); }

private:
    // Becomes null by itself when Qt deletes the form, for instance together with its parent
    // window. That is why the calls above test it first.
    QPointer<TModulForm> FForm;
};

// A table of a form: the row keys of declared tables (GridKey), the rest as any table; a
// declared row menu replaces the table's own over data cells, and Enter may move on as Tab.
class TFormGrid : public TTavuStringGrid {
public:
    using TTavuStringGrid::TTavuStringGrid;
    // Null until Make sets it after construction, so the event handlers test it before use. It
    // points into the declaration, which must outlive the table.
    const TControlDecl* Decl = nullptr;
    std::function<void(size_t command, const std::vector<std::string>& row)> RunRowCommand;
    std::function<void(const std::vector<std::string>& row)> ActivateRow;
    std::function<void(int32_t row)> EnterRow;
    std::function<void(bool paste, int32_t row)> CopyPasteRow;
    // The table's drop rule, through the form model: the format it takes at a data row and
    // column (-1, -1: anywhere), and the drop.
    std::function<std::string(const std::vector<std::string>& formats, int32_t row, int32_t column)> DropFormat;
    std::function<bool(const TDropped& dropped)> DropOn;
    // A list to choose from: the view's cursor goes to the row the behaviours made current.
    void FollowCurrentRow() {
        // Nothing to do when the current row is a title, lies past the end or already has the
        // cursor. FFollowing covers the move, because setCurrentIndex calls currentChanged, which
        // would otherwise run the row-entered behaviour for a move that a behaviour caused. Column
        // 0 is avoided since it holds the numbering.
        if (CurrentRow < FixedRows() || CurrentRow >= RowCount() || currentIndex().row() == CurrentRow) return;
        FFollowing = true;
        setCurrentIndex(model()->index(CurrentRow, std::max(1, CurrentCol)));
        FFollowing = false;
    }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        TTavuStringGrid::currentChanged(current, previous);
        if (FFollowing || !Decl || !Decl->OnRowEntered || !current.isValid() || current.row() < FixedRows()) return;
        // A move inside one row is no new entry. With one title row, going from view row 2 to view
        // row 3 reports data row 2; going from column 1 to column 4 of row 3 reports nothing.
        if (previous.isValid() && previous.row() == current.row()) return;
        if (EnterRow) EnterRow(current.row() - FixedRows());
    }
    // A double click on a data cell activates its row when the table declares an activation
    // (it opens no cell editor then); elsewhere it edits as in any table.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        const QModelIndex at = indexAt(e->pos());
        if (Decl && Decl->OnRowActivated && at.isValid() && at.row() >= FixedRows() && at.column() >= 1) {
            if (ActivateRow) ActivateRow(Row(at.row()));
            e->accept();
            return;
        }
        TTavuStringGrid::mouseDoubleClickEvent(e);
    }

private:
    bool FFollowing = false;

    static std::vector<std::string> Formats(const QMimeData* m) {
        std::vector<std::string> v;
        if (m)
            for (const QString& f : m->formats()) v.push_back(f.toStdString());
        return v;
    }
    // The data row (from 0 below the titles) and the column under a point of the viewport;
    // -2 outside the cells.
    std::pair<int32_t, int32_t> DataCell(const QPoint& p) const {
        // Outside the cells the answer is -2 and not -1, because -1, -1 asks the drop rule whether
        // the table takes the payload anywhere. With one title row, a point in view row 3 gives
        // data row 2, and one in the title row gives row -1 with its real column.
        const QModelIndex at = indexAt(p);
        if (!at.isValid()) return {-2, -2};
        return {at.row() - FixedRows(), at.column()};
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!DropFormat) {
            TTavuStringGrid::dragEnterEvent(e);
            return;
        }
        const std::vector<std::string> formats = Formats(e->mimeData());
        // The rule is asked twice. The real cell decides only whether the window is raised;
        // acceptance asks for -1, -1, since Qt sends no move events to a widget that ignored the
        // enter event. A payload meant for column 3 that enters over column 1 thus raises the form
        // and is still accepted.
        const auto [row, column] = DataCell(e->position().toPoint());
        // A drag the table does not take where it enters brings the form to the front, so
        // that the user sees the table it is to be dropped on.
        if (DropFormat(formats, row, column).empty()) window()->raise();
        // Entered with a payload the table takes somewhere: the moves tell where.
        if (DropFormat(formats, -1, -1).empty())
            e->ignore();
        else
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (!DropFormat) {
            TTavuStringGrid::dragMoveEvent(e);
            return;
        }
        // Each move is judged for its own cell, so the drag can change between accepted and
        // refused as it crosses the table.
        const auto [row, column] = DataCell(e->position().toPoint());
        if (DropFormat(Formats(e->mimeData()), row, column).empty())
            e->ignore();
        else
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        if (!DropFormat || !DropOn) {
            TTavuStringGrid::dropEvent(e);
            return;
        }
        const auto [row, column] = DataCell(e->position().toPoint());
        // The drop asks the rule again for its own point instead of relying on the last move, and
        // keeps the format's name because the payload is read by it and handed on with it.
        const std::string format = DropFormat(Formats(e->mimeData()), row, column);
        if (format.empty()) {
            e->ignore();
            return;
        }
        // The payload's own bytes, or the drag's plain text when it carries none.
        const QByteArray bytes = e->mimeData()->data(QString::fromStdString(format));
        const std::string text = bytes.isEmpty() ? e->mimeData()->text().toStdString() : bytes.toStdString();
        if (DropOn(TDropped{format, text, row, column}))
            e->acceptProposedAction();
        else
            e->ignore();
    }

    void keyPressEvent(QKeyEvent* e) override {
        const bool shiftOrCtrl = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        // Stays empty for a key that is no row key. The order below matters: row copy and Enter
        // are dealt with first, a refused delete ends the key, then GridKey may use it, and what
        // is left goes to the base table. X counts only with Ctrl, so that a plain x can still be
        // typed into a cell.
        std::optional<TGridKey> key;
        switch (e->key()) {
            case Qt::Key_Down: key = TGridKey::Down; break;
            case Qt::Key_Insert: key = TGridKey::Insert; break;
            case Qt::Key_Delete: key = TGridKey::Delete; break;
            case Qt::Key_X:
                if (e->modifiers() & Qt::ControlModifier) key = TGridKey::CutLine;
                break;
            default: break;
        }
        // The row-copy buffer: Ctrl+C and Ctrl+V on a data row of a table that declares it.
        if ((e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_C || e->key() == Qt::Key_V) && Decl &&
            (e->key() == Qt::Key_C ? bool(Decl->OnRowCopy) : bool(Decl->OnRowPaste)) && CopyPasteRow) {
            // The view's cursor decides, and CurrentRow stands in when the view has none. On a
            // title row nothing is copied or pasted, but the key is still consumed, so the base
            // table does not act on it.
            const int32_t row = currentIndex().isValid() ? currentIndex().row() : CurrentRow;
            if (row >= FixedRows()) CopyPasteRow(e->key() == Qt::Key_V, row - FixedRows());
            e->accept();
            return;
        }
        // Enter ends a cell's edit; it never confirms the form around the table.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Accepting the key in both cases keeps it from the dialog, where Enter would press
            // the default button OK. With EnterMovesOn the cursor also goes to the next cell, or
            // out of the table after the last one.
            if (Decl && Decl->EnterMovesOn) focusNextPrevChild(true);
            e->accept();
            return;
        }
        // A declined question ends the key here; passing it on would let GridKey or the base table
        // act on the delete after all.
        if (key == TGridKey::Delete && Decl && Decl->ConfirmDelete && !ConfirmRowDelete()) {
            e->accept();
            return;
        }
        if (key && GridKey(*this, *key, shiftOrCtrl)) {
            // The row command may have moved CurrentRow, so the view's cursor is brought after it.
            // The column is kept but never falls on the numbering column 0.
            setCurrentIndex(model()->index(CurrentRow, std::max(1, currentIndex().column())));
            e->accept();
            return;
        }
        TTavuStringGrid::keyPressEvent(e);
    }
    // Tab inside the table moves from cell to cell.
    bool focusNextPrevChild(bool next) override {
        if (!Decl || !Decl->EnterMovesOn) return TTavuStringGrid::focusNextPrevChild(next);
        const QModelIndex at = currentIndex();
        // Steps one cell and wraps at the row ends, leaving out column 0. With five columns, Tab
        // from column 4 gives 5 and wraps to column 1 of the next row; Shift+Tab from column 1
        // gives 0 and wraps to column 4 of the row above. Without a cursor it starts at row 0,
        // column 1.
        int32_t row = at.isValid() ? at.row() : 0, col = at.isValid() ? at.column() + (next ? 1 : -1) : 1;
        if (col >= model()->columnCount()) {
            col = 1;
            ++row;
        } else if (col < 1) {
            col = model()->columnCount() - 1;
            --row;
        }
        // Past the first or last row the focus leaves the table in the usual way, so that the
        // keyboard user is not caught in it.
        if (row < 0 || row >= model()->rowCount()) return TTavuStringGrid::focusNextPrevChild(next);
        setCurrentIndex(model()->index(row, col));
        return true;
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (!Decl || Decl->RowMenu.empty()) {
            TTavuStringGrid::contextMenuEvent(e);
            return;
        }
        // Over a data cell only: not the title row, not the numbering column.
        const QModelIndex at = indexAt(e->pos());
        if (!at.isValid() || at.row() < FixedRows() || at.column() < 1) return;
        // The cells are copied when the menu opens, and each action holds its own copy, so a
        // command gets the row that was clicked even if the table changes meanwhile.
        const std::vector<std::string> row = Row(at.row());
        QMenu menu(this);
        menu.setObjectName(QString::fromStdString(Decl->RowMenuName));
        for (size_t i = 0; i < Decl->RowMenu.size(); ++i) {
            QAction* a = menu.addAction(QString::fromStdString(Decl->RowMenu[i].Caption));
            a->setObjectName(QString::fromStdString(Decl->RowMenu[i].Name));
            connect(a, &QAction::triggered, this, [this, i, row] {
                if (RunRowCommand) RunRowCommand(i, row);
            });
        }
        menu.exec(e->globalPos());
    }
};

// The first widget that takes the keyboard inside a control's widget.
QWidget* FocusTarget(QWidget* w) {
    // A TIntfPanel names its field itself. Another QFrame is passed over even if it could take the
    // focus, and its first enabled child that Tab can reach is used. If there is none, the widget
    // itself is returned, so the result is null only for a null widget.
    if (auto* p = dynamic_cast<TIntfPanel*>(w)) return p->EdSymW;
    if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QFrame*>(w)) return w;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->focusPolicy() & Qt::TabFocus && c->isEnabled()) return c;
    return w;
}

}  // namespace

TModulForm::TModulForm(const TFormDecl& decl, TModul& modul, QWidget* parent)
    : QDialog(parent), FDecl(decl), FEditedModul(&modul) {
    setObjectName(Qs(decl.FormClass));
    setWindowTitle(Qs(FormCaption(decl, modul)));
    // Closing only hides the window. Its end comes from outside, through the mask's CloseForm or
    // the parent, and an automatic delete would get in the way of that.
    setAttribute(Qt::WA_DeleteOnClose, false);
    korvex::ui::UseFormFont(this);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    // PageWidget makes a page at its first request, so asking for the declared pages here in their
    // order fixes the order of the tabs. A page that only a control names comes after them.
    for (const TPageDecl& p : decl.Pages) PageWidget(p.Name);
    MakeButtons();
    // Build is a step of its own after the assignment, so that factory calls made during it
    // already find FModel set. The model refers to this form as its factory, and to the
    // declaration and the object; all of them must outlive it.
    FModel = std::make_unique<TFormModel>(decl, modul, *this);
    FModel->Build();
    FinishPages();
    // Connected only after FinishPages, because removing tabs can change the current page and
    // would otherwise run page-shown behaviours while the form is still being made.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (QWidget* w = PageControl1->widget(i); w && FModel) FModel->PageShown(korvex::ui::Ss(w->objectName()));
    });
    auto* runWatch = new QTimer(this);
    connect(runWatch, &QTimer::timeout, this, [this] {
        FollowRun(SimGlobals().Status() == Run);
        RefreshScriptButton();
    });
    runWatch->start(250);
    // Called once at once, so that a form opened while the plant runs is locked from the start and
    // not only after the first 250 ms.
    FollowRun(SimGlobals().Status() == Run);
    RefreshScriptButton();
}

// The controls leave their signals and the live list as their widgets go with the form.
TModulForm::~TModulForm() = default;

// Finds the page or makes it. The tab holds the scroll area, which carries the page's name; the
// returned widget is the inner one, whose vertical layout takes the controls. Code that compares
// with tab pages needs the scroll area, code that adds widgets needs this one. An undeclared page
// gets its name as the tab's text.
QWidget* TModulForm::PageWidget(const std::string& pageName) {
    for (const auto& [n, w] : FPages)
        if (n == pageName) return w;
    const TPageDecl* p = FDecl.FindPage(pageName);
    auto* scroll = new QScrollArea(PageControl1);
    scroll->setObjectName(Qs(pageName));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* v = new QVBoxLayout(inner);
    v->setSpacing(4);
    v->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(inner);
    PageControl1->addTab(scroll, Qs(p ? p->Caption : pageName));
    FPages.emplace_back(pageName, inner);
    return inner;
}

// Takes the name of a page or of a control and gives the tab page, for a control the one it was
// placed on. Tabs are searched first, so a page wins over a control of the same name. The result
// for a control may be a page that FinishPages has removed from the tabs.
QWidget* TModulForm::PageOf(const std::string& name) const {
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->objectName() == Qs(name)) return PageControl1->widget(i);
    if (const auto i = FModel ? FModel->IndexOf(name) : std::nullopt; i && *i < FPlaced.size()) return FPlaced[*i].Page;
    return nullptr;
}

// The page area or the group box the control goes into.
QWidget* TModulForm::Container(const TControlDecl& decl) {
    QWidget* page = PageWidget(decl.Page);
    if (decl.Group.empty()) return page;
    // The page is part of the key, so the same group caption on two pages makes two boxes: group A
    // on P1 and P2 has the keys P1/A and P2/A. The first control of a group decides whether the
    // box lays out in a row.
    const std::string key = decl.Page + "/" + decl.Group;
    for (const auto& [k, box] : FGroupBoxes)
        if (k == key) return box;
    auto* box = new QGroupBox(Qs(decl.Group), page);
    QBoxLayout* v = decl.GroupInRow ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    v->setSpacing(decl.GroupInRow ? 6 : 2);
    v->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
    QWidget* other = nullptr;
    if (!decl.BesideGroup.empty())
        for (const auto& [k, b] : FGroupBoxes)
            if (k == decl.Page + "/" + decl.BesideGroup) other = b;
    // Three cases follow. If the other box still stands directly on the page, both move into a new
    // row widget at its position. If it already sits in such a row, the new box joins that row.
    // Without another box, the new one goes below what the page holds. The other box must have
    // been made earlier, as only FGroupBoxes is searched.
    if (other && other->parentWidget() == page) {
        // The two boxes share one row in the other's place.
        const int at = pageLayout->indexOf(other);
        auto* row = new QWidget(page);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        pageLayout->removeWidget(other);
        other->setParent(row);
        h->addWidget(other, 0, Qt::AlignTop);
        h->addWidget(box, 0, Qt::AlignTop);
        pageLayout->insertWidget(at, row, 0, Qt::AlignLeft);
        // Qt hides a widget when its parent changes, so the moved box has to be shown again, and
        // the new row with it.
        row->show();
        other->show();
    } else if (other && other->parentWidget() && other->parentWidget()->layout()) {
        other->parentWidget()->layout()->addWidget(box);
    } else {
        pageLayout->addWidget(box, 0, Qt::AlignLeft);
    }
    FGroupBoxes.emplace_back(key, box);
    return box;
}

void TModulForm::Place(size_t index, QWidget* control, QWidget* shown, const TControlDecl& decl) {
    QWidget* container = Container(decl);
    if (shown->parentWidget() != container) shown->setParent(container);
    // Controls keep the size their fixed layout gives them.
    if (!qobject_cast<QPushButton*>(shown) && !qobject_cast<QLabel*>(shown) && !qobject_cast<QCheckBox*>(shown))
        shown->setFixedSize(shown->size().expandedTo(shown->minimumSizeHint()).expandedTo(QSize(20, 18)));
    // In a row every control is as wide as a check box of its caption, so that rows of lamps
    // and rows of boxes one under another line up.
    if (decl.GroupInRow) {
        // The width of the caption's check box is a lower bound. If the probe needs 90, a lamp 60
        // wide gets 90, while a control 120 wide keeps its 120. Check boxes and push buttons enter
        // with their size hint, other controls with the width they have now.
        const QCheckBox probe(Qs(decl.Caption));
        const bool ownWidth = qobject_cast<QCheckBox*>(shown) || qobject_cast<QPushButton*>(shown);
        shown->setFixedWidth(std::max(ownWidth ? shown->sizeHint().width() : shown->width(), probe.sizeHint().width()));
    }
    static_cast<QBoxLayout*>(container->layout())->addWidget(shown, 0, Qt::AlignLeft);
    // The place in FPlaced is the index the model gave to Make. Every way from a control to its
    // widget and back depends on the two lists matching, so controls must not be reordered in only
    // one of them.
    if (FPlaced.size() <= index) FPlaced.resize(index + 1);
    // Climbs through group box, row and the inner widget up to the scroll area, since that is what
    // PageControl1 knows as its page.
    QWidget* page = container;
    while (page && !qobject_cast<QScrollArea*>(page)) page = page->parentWidget();
    FPlaced[index] = {shown, control, page};
    control->setObjectName(Qs(decl.Name));
    if (!decl.Hint.empty()) control->setToolTip(Qs(decl.Hint));
}

// Creates the widget for one declaration, places it and returns it as the model, or nullptr for
// buttons and labels. Three pointers are kept apart: the model the form works with, the control
// that gets name, tip and focus, and the shown widget that stands in the layout and is hidden or
// shown. They are one widget for most kinds, and differ where a caption frame or a value panel
// surrounds the control.
korvex::controls::ControlModel* TModulForm::Make(const TControlDecl& d, size_t index) {
    using namespace korvex::controls;
    QWidget* parent = Container(d);
    auto wrap = [&](QWidget* w, const std::string& caption) -> QWidget* {
        auto* frame = new QFrame(parent);
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(0, 0, 0, 0);
        auto* l = new QLabel(Qs(caption), frame);
        // ControlChanged finds the label by this name when the caption changes, so the two must
        // stay the same.
        l->setObjectName(QStringLiteral("Caption"));
        h->addWidget(l);
        w->setParent(frame);
        h->addWidget(w);
        h->addStretch();
        frame->adjustSize();
        return frame;
    };
    ControlModel* model = nullptr;
    QWidget* control = nullptr;
    QWidget* shown = nullptr;
    auto put = [&](auto* w) {
        model = w;
        control = shown = w;
    };
    switch (d.Kind) {
        case TControlKind::Check: {
            if (d.Lamp) {
                auto* w = new korvex::controls::ui::TChickLamp(parent);
                w->SetCaption(Qs(d.Caption));
                if (d.LitColour) w->SetChickedColor(QColor(static_cast<QRgb>(d.LitColour)));
                put(w);
                break;
            }
            auto* w = new TChickBox(parent);
            w->setText(Qs(d.Caption));
            put(w);
            break;
        }
        case TControlKind::Num: put(new TNumPanel(parent)); break;
        case TControlKind::Com:
            if (d.Hotspot)
                put(new THotspotPanel(parent));
            else
                put(new TComPanel(parent));
            break;
        case TControlKind::String: put(new TStringPanel(parent)); break;
        case TControlKind::Memo: {
            auto* w = new TKommMemo(parent);
            w->setFixedSize(320, 52);
            model = w;
            control = w;
            shown = wrap(w, d.Caption);
            break;
        }
        case TControlKind::Radio: {
            auto* w = new TComRadioGroup(parent);
            w->setTitle(Qs(d.Caption));
            std::vector<std::string> items;
            for (const TItem& it : d.Items) items.push_back(it.Caption);
            if (d.ItemColumns > 0) w->Columns = d.ItemColumns;
            w->SetItems(items);
            put(w);
            break;
        }
        case TControlKind::GroupBox: {
            auto* w = new TTavuGroupBox(parent);
            // The height follows the number of items: five items give 5 * 18 + 24 = 114.
            w->resize(200, static_cast<int>(d.Items.size()) * 18 + 24);
            put(w);
            break;
        }
        case TControlKind::Vect:
            if (d.VectKind == 1)
                put(new TPosVectPanel(parent));
            else if (d.VectKind == 2)
                put(new TSizeVectPanel(parent));
            else
                put(new TComVectPanel(parent));
            break;
        case TControlKind::ImageType: put(new TImageTypePanel(parent)); break;
        case TControlKind::SimShape: put(new TSimShapePanel(parent)); break;
        case TControlKind::Filter: put(new TFilterPanel(parent)); break;
        case TControlKind::Anker: put(new TAnkerPunktPanel(parent)); break;
        case TControlKind::Direction: {
            auto* w = new TFBandRichtung(parent);
            model = w;
            control = w;
            shown = wrap(w, d.Caption);
            break;
        }
        case TControlKind::Colour: {
            auto* w = new TColorField(parent);
            w->SetCaption(Qs(d.Caption));
            put(w);
            break;
        }
        case TControlKind::Choice: {
            auto* w = new TElemChoice(parent);
            w->SetCaption(Qs(d.Caption));
            put(w);
            break;
        }
        case TControlKind::Text: put(new TTextLabel(parent)); break;
        case TControlKind::Live: put(new TLabelPanel(parent)); break;
        case TControlKind::LiveBool: put(new TBooleanPanel(parent)); break;
        case TControlKind::Matrix: put(new TMatrixPanel(parent)); break;
        case TControlKind::HexView: put(new korvex::controls::ui::THexView(parent)); break;
        case TControlKind::LiveElem: put(new TElemPanel(parent)); break;
        case TControlKind::ServoMode: put(new TServoModePanel(parent)); break;
        case TControlKind::Kontakte: put(new TPanelKontakte(parent)); break;
        case TControlKind::Pictures: put(new TPictureZweiPanel(parent)); break;
        case TControlKind::Signal: {
            // Without an edited object, or when the object has no such signal, s is null and the
            // plain signal panel below is made.
            auto* s = FEditedModul ? dynamic_cast<TIntfInfo*>(FEditedModul->GetIntfInfo(d.SignalIndex)) : nullptr;
            if (s && ShownAsValue(*s)) {
                // A value: its format, scale and live or fixed value beside the operand (and the
                // PLC value at 0 where declared).
                auto place = [&](auto* vp) {
                    // Kept in a list of its own because FollowRun locks and opens the parts of the
                    // value panel that the model does not know about.
                    FValuePanels.push_back(vp);
                    vp->SetUnitsSetType(usZahlDigitSet);
                    vp->SetIntfCount(1);
                    vp->resize(vp->Width(), vp->Height());
                    model = vp->GetIntfPanel(0);
                    // The signal panel inside is the control and the model, while the value panel
                    // around it is what is placed and hidden. So name, tool tip and focus go to
                    // the inner one.
                    control = static_cast<TIntfPanel*>(vp->GetIntfPanel(0));
                    shown = vp;
                };
                if (d.PlcOffset.empty())
                    place(new TValuePanel(parent));
                else
                    place(new TValuePanelSpsOffset(parent));
            } else {
                auto* p = new TIntfPanel(parent);
                p->resize(397, 70);
                put(p);
            }
            break;
        }
        case TControlKind::IntfChoice: {
            auto* c = new TComboIntfInfos(parent);
            c->resize(407, 21);
            put(c);
            break;
        }
        case TControlKind::Grid: {
            // The size taken from Items is raised to 1 when the declaration lists none.
            auto* g = new TFormGrid(static_cast<int32_t>(std::max<size_t>(1, d.Items.size())), 2, parent);
            g->Decl = &d;
            // The table knows neither its index nor the model, so the callbacks supply both.
            // FModel is looked up at the time of the call, not now.
            g->RunRowCommand = [this, index](size_t command, const std::vector<std::string>& row) {
                FModel->RunRowCommand(index, command, row);
            };
            g->ActivateRow = [this, index](const std::vector<std::string>& row) { FModel->ActivateRow(index, row); };
            g->CopyPasteRow = [this, index](bool paste, int32_t row) { FModel->CopyPasteRow(index, paste, row); };
            if (d.Drops.Declared()) {
                g->DropFormat = [this, index](const std::vector<std::string>& formats, int32_t row, int32_t column) {
                    return FModel->DropFormat(index, formats, row, column);
                };
                g->DropOn = [this, index](const TDropped& dropped) { return FModel->Drop(index, dropped); };
                // An item view gets its drag events through its viewport, so both widgets have to
                // accept drops.
                g->setAcceptDrops(true);
                g->viewport()->setAcceptDrops(true);
            }
            if (d.OnRowEntered) {
                g->EnterRow = [this, index](int32_t row) { FModel->RowEntered(index, row); };
                g->setEditTriggers(QAbstractItemView::NoEditTriggers);
                // The handler that is already set is kept inside the new one and runs first;
                // replacing it outright would lose what the table does when its cells change. Only
                // then does the cursor go to the row made current.
                g->OnCellsChanged = [g, shown = g->OnCellsChanged] {
                    if (shown) shown();
                    g->FollowCurrentRow();
                };
            }
            g->resize(430, 180);
            put(g);
            break;
        }
        case TControlKind::TypCombo: put(new TTypComboBox(parent)); break;
        case TControlKind::TrackBar: {
            auto* w = new TTavuTrackBar(parent);
            if (d.Vertical) {
                w->setOrientation(Qt::Vertical);
                // A vertical slider has its minimum at the bottom; inverted, the smallest value
                // stands at the top.
                w->setInvertedAppearance(true);
                w->setTickPosition(QSlider::TicksRight);
                // About ten steps between the ticks: 100 parts give a tick every 10. Below 10
                // parts the division gives 0, which is raised to 1.
                w->setTickInterval(std::max(1, d.Parts / 10));
                w->setFixedHeight(160);
            } else {
                w->setFixedWidth(260);
            }
            put(w);
            break;
        }
        case TControlKind::Button: {
            auto* b = new QPushButton(Qs(d.Caption), parent);
            // In a dialog a push button with autoDefault takes over Enter once it has the focus;
            // Enter is to stay with OK.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, index] { FModel->Click(index); });
            control = shown = b;
            break;
        }
        case TControlKind::Label:
        case TControlKind::Signals: control = shown = new QLabel(Qs(d.Caption), parent); break;
    }
    Place(index, control, shown, d);
    return model;
}

void TModulForm::FinishPages() {
    for (const auto& [name, inner] : FPages) static_cast<QVBoxLayout*>(inner->layout())->addStretch();
    // A page with nothing shown on it is no page of this form.
    for (int i = PageControl1->count() - 1; i >= 0; --i) {
        // The loop counts down because removing a tab shifts the ones behind it. removeTab does
        // not delete the page, so FPages and FPlaced keep valid pointers. A page removed here
        // leaves the row of tabs for good, whereas ControlChanged hides a tab and can show it
        // again.
        QWidget* page = PageControl1->widget(i);
        bool any = false;
        for (size_t k = 0; k < FPlaced.size(); ++k)
            if (FPlaced[k].Page == page && FModel->Controls()[k].Shown && !FModel->Controls()[k].Decl->Hidden) any = true;
        if (!any) PageControl1->removeTab(i);
    }
    // The largest page sets the size, within limits. If the pages need at most 500 by 300, w
    // becomes 530 and h 310, and the window opens at 530 by 420. It starts no smaller than 420 by
    // 310 and no larger than 900 by 720; longer pages scroll.
    int w = 420, h = 200;
    for (const auto& [name, inner] : FPages) {
        const QSize s = inner->sizeHint();
        w = std::max(w, s.width() + 30);
        h = std::max(h, s.height() + 10);
    }
    resize(std::min(w, 900), std::min(h + 110, 720));
}

// The timer is bound to this form, so the request lapses if the form is destroyed before it fires.
// A refused OK shows its message and leaves the form open.
void TModulForm::RequestOk() {
    // After the menu or click that asked for it has returned: OK may free the form.
    QTimer::singleShot(0, this, [this] { BbOkClick(); });
}

void TModulForm::ControlChanged(size_t index, const TFormControl& c) {
    if (index >= FPlaced.size()) return;
    const TPlaced& p = FPlaced[index];
    if (!p.Widget) return;
    p.Widget->setVisible(c.Shown && !c.Decl->Hidden);
    // The caption goes to whatever carries it for the kind: the button's text, the title of a
    // radio group, a label, the label of the surrounding frame, or the control's own SetCaption.
    // The start/stop button is left out.
    const QString caption = Qs(c.Caption);
    if (auto* b = qobject_cast<QAbstractButton*>(p.Control); b && !dynamic_cast<TStartStopButton*>(p.Control)) b->setText(caption);
    if (auto* g = qobject_cast<QGroupBox*>(p.Control); g && c.Decl->Kind == TControlKind::Radio) g->setTitle(caption);
    if (auto* l = qobject_cast<QLabel*>(p.Control)) l->setText(caption);
    if (p.Widget != p.Control)
        if (auto* l = p.Widget->findChild<QLabel*>(QStringLiteral("Caption"), Qt::FindDirectChildrenOnly)) l->setText(caption);
    if (auto* f = dynamic_cast<TColorField*>(p.Control)) f->SetCaption(caption);
    if (auto* f = dynamic_cast<TElemChoice*>(p.Control)) f->SetCaption(caption);
    // Signal panels keep their lamp, value and use button usable on their own.
    if (c.Decl->Kind != TControlKind::Signal) p.Control->setEnabled(c.Model ? c.Model->Enabled() : c.Enabled);
    if (c.Model) c.Model->Show();
    // A page whose controls are all hidden now shows no tab (a behaviour hid what one
    // element alone can show, say).
    if (const int tab = p.Page && FModel ? PageControl1->indexOf(p.Page) : -1; tab >= 0) {
        // A page stays visible as long as one control on it is shown and not declared hidden. With
        // three controls, hiding two changes nothing, hiding the third takes the tab away, and
        // showing any of them brings it back.
        const auto& controls = FModel->Controls();
        bool any = false;
        for (size_t k = 0; k < FPlaced.size() && k < controls.size() && !any; ++k)
            any = FPlaced[k].Page == p.Page && controls[k].Shown && !controls[k].Decl->Hidden;
        PageControl1->setTabVisible(tab, any);
    }
}

void TModulForm::FocusControl(size_t index, const TFormControl&) {
    if (index >= FPlaced.size() || !FPlaced[index].Control) return;
    // The page comes to the front first, so that the field taking the keyboard is one the user can
    // see.
    if (FPlaced[index].Page) PageControl1->setCurrentWidget(FPlaced[index].Page);
    FocusTarget(FPlaced[index].Control)->setFocus(Qt::OtherFocusReason);
}

void TModulForm::ShowPage(const std::string& page) {
    // PageOf can give a page that has no tab any more, so its place in the tab row is checked. An
    // unknown or removed page leads to the first tab.
    QWidget* w = PageOf(page);
    if (w != nullptr && PageControl1->indexOf(w) >= 0)
        PageControl1->setCurrentWidget(w);
    else if (PageControl1->count() > 0)
        PageControl1->setCurrentIndex(0);
}

void TModulForm::ShowError(const std::string& text) { ShowMessageBox(text, korvex::mtError); }

void TModulForm::FormCaptionChanged(const std::string& caption) { setWindowTitle(Qs(caption)); }

QWidget* TModulForm::ControlWidget(const std::string& name) const {
    const auto i = FModel->IndexOf(name);
    return i && *i < FPlaced.size() ? FPlaced[*i].Control : nullptr;
}

void TModulForm::MakeButtons() {
    auto* row = new QHBoxLayout();
    auto tool = [this, row](const QString& text, const QString& name, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    // Only posts a command to the main form's queue, so the work is not done inside the button's
    // click. The lambda is captured by value below, as it is a local of this method.
    auto post = [](uint32_t m, int64_t w = 0) { korvex::platform::MainFormQueue().Post({m, w, 0, {}}); };
    BSlower = tool(QStringLiteral("<<"), QStringLiteral("BSlower"), QStringLiteral("Langsamer"));
    connect(BSlower, &QToolButton::clicked, this, [post] { post(msg::CmALangsamer); });
    BFaster = tool(QStringLiteral(">>"), QStringLiteral("BFaster"), QStringLiteral("Schneller"));
    connect(BFaster, &QToolButton::clicked, this, [post] { post(msg::CmASchneller); });
    BStartStop = new TStartStopButton(this);
    BStartStop->setObjectName(QStringLiteral("BStartStop"));
    BStartStop->setText(QStringLiteral("Start/Stop"));
    row->addWidget(BStartStop);
    connect(BStartStop, &QToolButton::clicked, this, [] {
        if (SimGlobals().Status() == Run)
            TAnlageGlob::StopAnlage();
        else
            TAnlageGlob::StartAnlage();
    });
    BOneScan = tool(QStringLiteral("+1"), QStringLiteral("BOneScan"), QStringLiteral("Ein Scan"));
    connect(BOneScan, &QToolButton::clicked, this, [post] { post(msg::CmAnlEinScanPlusEinsIcon); });
    BFocus = tool(QStringLiteral("Fokus"), QStringLiteral("BFocus"), QStringLiteral("Element in den Grafik-Fenstern zeigen"));
    connect(BFocus, &QToolButton::clicked, this, [this, post] {
        if (!FEditedModul) return;
        if (auto* el = korvex::ElOf(FEditedModul->GroupDummy ? &FModel->Object() : FEditedModul->EdiEdithElem()))
            el->EdiSelectGenauMich();
        post(msg::CmAnlFocusiere, -1);
    });
    row->addStretch();
    BbOk = new QPushButton(QStringLiteral("  OK"), this);
    BbOk->setObjectName(QStringLiteral("BbOk"));
    BbOk->setDefault(true);
    BCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    BHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BScript = new TScriptButton(this);
    BScript->setObjectName(QStringLiteral("BScript"));
    BScript->setText(QStringLiteral("Script"));
    for (QPushButton* b : {BbOk, BCancel, BHelp, static_cast<QPushButton*>(BScript)}) row->addWidget(b);
    // Only OK keeps the default role. An auto-default button would take it over as soon as it had
    // the focus.
    for (QPushButton* b : {BCancel, BHelp, static_cast<QPushButton*>(BScript)}) b->setAutoDefault(false);
    connect(BbOk, &QPushButton::clicked, this, [this] {
        BbOk->setFocus();  // a field being edited applies its text first
        BbOkClick();
    });
    connect(BCancel, &QPushButton::clicked, this, [this] { BCancelClick(); });
    connect(BHelp, &QPushButton::clicked, this, [this] { korvex::ShowHelpContext(HelpContext()); });
    connect(BScript, &QPushButton::clicked, this, [this] {
        if (!FEditedModul) return;
        // The element script of the element (a drive's is its element's).
        TLocationScript loc(0, 0, FEditedModul->EdiEdithElem());
        loc.ShowLocation();
    });
    // While the plant runs the greyed fields say why, on the page and in their tool tips.
    FRunNote = new QLabel(Qs(korvex::forms::ui::RunLockedText), this);
    FRunNote->setObjectName(QStringLiteral("LRunNote"));
    FRunNote->setWordWrap(true);
    FRunNote->hide();
    static_cast<QVBoxLayout*>(layout())->addWidget(FRunNote);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// The page in front decides if it declares a context of 0 or more; a negative value means it has
// none, and the form's context applies. Without an object the answer is 0.
int32_t TModulForm::HelpContext() const {
    if (const QWidget* page = PageControl1->currentWidget())
        if (const TPageDecl* p = FDecl.FindPage(korvex::ui::Ss(page->objectName())); p && p->HelpContext >= 0)
            return p->HelpContext;
    return FEditedModul ? FormHelpContext(FDecl, *FEditedModul) : 0;
}

void TModulForm::RefreshScriptButton() {
    const auto* st = FEditedModul ? korvex::StatikOf(FEditedModul->EdiEdithElem()) : nullptr;
    const bool script = st && !st->FScriptLines.empty();
    // The timer comes here four times a second, so the button is touched only when its state
    // differs.
    if (script != BScript->Fett()) BScript->SetFett(script);
}

void TModulForm::FollowRun(bool running) {
    // The timer calls this again and again; only a change of state gets past this line. A new form
    // counts as stopped, so opening one with the plant at rest changes nothing.
    if (!FModel || running == FModel->Running()) return;
    // A value signal's format group and scale are locked with it; on stop its panel is
    // opened first, so that the form then closes the signal panel again if it is unused.
    if (!running)
        for (auto* vp : FValuePanels) vp->EnableWhenStop();
    FModel->FollowRun(running);
    setWindowOpacity(korvex::forms::ui::RunOpacity(running));
    BbOk->setEnabled(!running || FDecl.OkWhileRunning);
    bool locked = false;
    const auto& controls = FModel->Controls();
    for (size_t i = 0; i < FPlaced.size() && i < controls.size(); ++i) {
        QWidget* w = FPlaced[i].Control;
        // Controls that stay usable while running keep their own tip and do not count as locked.
        if (!w || controls[i].Decl->RunEnabled) continue;
        // The control's own tip comes back when the plant stops.
        if (running) {
            // The own tip is stored once and never overwritten while stored, otherwise the lock
            // text could be saved as the control's tip and come back at the stop.
            if (!w->property("TipBeforeRun").isValid()) w->setProperty("TipBeforeRun", w->toolTip());
            w->setToolTip(Qs(korvex::forms::ui::RunLockedText));
            // Only a locked control that is shown calls for the note; a form whose visible
            // controls all stay usable runs without it.
            locked = locked || controls[i].Shown;
        } else if (w->property("TipBeforeRun").isValid()) {
            w->setToolTip(w->property("TipBeforeRun").toString());
            // Setting an invalid value removes the dynamic property, so the next start stores the
            // tip afresh, including one changed in between.
            w->setProperty("TipBeforeRun", QVariant());
        }
    }
    FRunNote->setVisible(running && locked);
    if (running)
        for (auto* vp : FValuePanels) vp->DisableForRun();
    for (auto* vp : FValuePanels) vp->Show();
}

// Returns true only when the object took the values. All checks run before the object is touched,
// so a refused control costs nothing but the message, and the focus goes to that control.
bool TModulForm::BbOkClick() {
    if (!FEditedModul) return false;
    std::string message;
    size_t index = 0;
    if (!FModel->CloseQuery(message, index)) {
        ShowMessageBox(message, korvex::mtError);
        FocusControl(index, FModel->Controls()[index]);
        return false;
    }
    try {
        // This can end the form: the object may drop its mask, which cuts the link and schedules
        // the deletion. Nothing of the form should be used after it returns.
        FEditedModul->EdiModulOk();
    } catch (const std::exception& e) {
        // Nothing was taken; the form stays open as it was.
        ShowMessageBox(e.what(), korvex::mtError);
        return false;
    }
    return true;
}

// Cancel is the object's decision, which then closes its form. A form that has no object left can
// only remove itself.
void TModulForm::BCancelClick() {
    if (FEditedModul)
        FEditedModul->EdiModulUserCancel();
    else
        deleteLater();
}

// Qt calls this for Escape and for the window's close button, so both take the same way as Cancel
// and the object hears of it. Calling done() does not come through here.
void TModulForm::reject() { BCancelClick(); }

void TModulForm::CMCloseIfModal() {
    if (isModal()) BCancelClick();
}

// Finds the control that has the focus or contains it and moves to the model's target. False means
// that the key was not used and works as usual: the focus is in another window, on no control of
// the form, or the control has no neighbour in the chain.
bool TModulForm::PageKey(bool down) {
    QWidget* focus = QApplication::focusWidget();
    if (!FModel || !focus || !isAncestorOf(focus)) return false;
    for (size_t i = 0; i < FPlaced.size(); ++i) {
        QWidget* w = FPlaced[i].Control;
        if (!w || (w != focus && !w->isAncestorOf(focus))) continue;
        const auto target = FModel->PageKeyTarget(i, down);
        if (!target) return false;
        FocusControl(*target, FModel->Controls()[*target]);
        return true;
    }
    return false;
}

// Installed on the whole application, because a focused table or memo would use the page keys
// before the dialog saw them. With several forms open each filter sees the key, and PageKey lets
// only the form that holds the focus act.
bool TModulForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_PageDown || key == Qt::Key_PageUp) && PageKey(key == Qt::Key_PageDown)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The page each form class showed last: kept while the program runs (the stored position
// holds the place and size only).
std::map<std::string, int>& LastPages() {
    static std::map<std::string, int> pages;
    return pages;
}

}  // namespace

void TModulForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    qApp->installEventFilter(this);
    // Size and page are restored at the first showing only; when the form is hidden and shown
    // again, it keeps what the user left. The filter above is installed at each showing, as
    // hideEvent removes it each time.
    if (FPositionRestored) return;
    FPositionRestored = true;
    const auto page = LastPages().find(FDecl.FormClass);
    // The stored number counts the tabs of the last form of this class. Another object may have
    // fewer of them, so a number past the end is ignored.
    if (page != LastPages().end() && page->second < PageControl1->count()) PageControl1->setCurrentIndex(page->second);
    korvex::ui::RestoreFormPosition(this, FDecl.FormClass, true);
}

void TModulForm::setVisible(bool visible) {
    // The place is read while the window is still mapped: once it is gone the window
    // manager's frame is no longer known and the place would creep by the frame's width.
    if (!visible && isVisible()) {
        // Runs only on the change from visible to hidden, so a form that was never shown does not
        // overwrite the stored place and page.
        korvex::ui::SaveFormPosition(this, FDecl.FormClass);
        LastPages()[FDecl.FormClass] = PageControl1->currentIndex();
    }
    QDialog::setVisible(visible);
}

void TModulForm::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

namespace korvex::forms::ui {

void InstallPropertyForms(QWidget* parent) {
    // The maker stays registered and may outlive the parent window. The guarded pointer is then
    // null, and forms are made without a parent.
    QPointer<QWidget> owner(parent);
    SetModulFormMaker([owner](TModul& m) -> std::unique_ptr<TModulEditMask> {
        const TFormDecl& decl = TFormRegistry::Instance().FormFor(m);
        TModulForm* form = decl.Base == TBaseForm::Statik ? new TStatikForm(decl, m, owner.data())
                                                          : new TModulForm(decl, m, owner.data());
        form->setWindowFlag(Qt::Window);
        // The object holds the mask, and the mask holds the form only weakly; the form is closed
        // through it, not by a direct delete.
        return std::make_unique<TModulFormMask>(form);
    });
}

// While running with FUseAlphaBlend set the window is about 0.88 opaque, otherwise fully.
double RunOpacity(bool running) { return running && AnlageGlob().FUseAlphaBlend ? 225.0 / 255.0 : 1.0; }

TModulForm* OpenForm(const TModul& m) {
    // Null both for an object without an open form and for a mask of another class.
    auto* mask = dynamic_cast<TModulFormMask*>(m.ModulEditMask.get());
    return mask ? mask->Form() : nullptr;
}

}  // namespace korvex::forms::ui
