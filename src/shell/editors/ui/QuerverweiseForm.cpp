/*
 * Shows the operand uses of the program as a flat table and jumps from a row to the block editor
 * or the address and symbol tables. RefreshQuerList fills FList and hands rows made from it to the
 * model, so a view row number is also an index into FList; selection, search and jumps depend on
 * that. One window exists at a time, held by a guarded pointer that the constructor sets and the
 * destructor clears. The main window reaches it through hooks, and ProgramEnding helps decide
 * whether a destroyed window stays marked for reopening.
 */
#include "shell/editors/ui/QuerverweiseForm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/IniFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/types/BlockNames.h"
#include "plc/types/SymbolRecords.h"
#include "shell/editors/ui/EditorMenus.h"
#include "shell/editors/ui/UmverdrahtenForm.h"
#include "shell/symbols/ui/MdiFit.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtPlainPrinter.h"

namespace korvex::editors::ui {

namespace {

QPointer<TQuerverweiseForm>& TheForm() {
    static QPointer<TQuerverweiseForm> form;
    return form;
}

QPointer<shell::ui::TFormHaupt>& Main() {
    static QPointer<shell::ui::TFormHaupt> main;
    return main;
}

QString Qs(const std::string& s) { return QString::fromStdString(s); }

// The position here is the column number: it also picks the cell of a TQuerRow, the start width in
// kWidths and the key "Column0" to "Column7" in the settings. Moving a column means changing them
// together.
const std::array<const char*, 8> kTitles{"Operand", "Symbol",      "Baustein",       "Netzwerk",
                                         "Zeile",   "Aktion",      "Netz-Kommentar", "Operand-Kommentar"};
constexpr std::array<int, 8> kWidths{60, 60, 60, 60, 40, 45, 100, 100};

}  // namespace

// The rows of the list as the view shows them; rebuilt with the list.
class TQuerModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The reset makes the view drop its selection and current row, so after a refresh SelectedRow
    // gives -1 until a row is chosen again.
    void SetRows(std::vector<TQuerRow> rows) {
        beginResetModel();
        FRows = std::move(rows);
        endResetModel();
    }
    // A valid parent has no children; without the 0 the tree view would offer the whole list again
    // below a row.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(FRows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const TQuerRow& r = FRows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) return Qs(r.Cells[static_cast<std::size_t>(index.column())]);
        if (role == Qt::DecorationRole && index.column() == 0)
            return QApplication::style()->standardIcon(r.Image == 1 ? QStyle::SP_DialogSaveButton : QStyle::SP_FileIcon);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 8)
            return QString::fromUtf8(kTitles[static_cast<std::size_t>(section)]);
        return {};
    }

private:
    std::vector<TQuerRow> FRows;
};

bool& TQuerverweiseForm::ProgramEnding() {
    static bool ending = false;
    return ending;
}

TQuerverweiseForm* TQuerverweiseForm::Instance() { return TheForm(); }

// FView, FModel and FStatus must exist before RefreshQuerList, and the start widths are set before
// ReadIni, which falls back on them for missing entries.
TQuerverweiseForm::TQuerverweiseForm(QMdiArea* area) : TMDIChildWindow(area, nullptr) {
    setObjectName(QStringLiteral("QuerverweiseForm"));
    setWindowTitle(QStringLiteral("Querverweise innerhalb des SPS-Programms"));
    setAttribute(Qt::WA_DeleteOnClose);
    TheForm() = this;
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FModel = new TQuerModel(this);
    FView = new QTreeView(body);
    FView->setObjectName(QStringLiteral("QuerListView"));
    FView->setAccessibleName(QStringLiteral("QuerListView"));
    FView->setModel(FModel);
    FView->setRootIsDecorated(false);
    FView->setUniformRowHeights(true);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    FView->header()->setStretchLastSection(false);
    for (int i = 0; i < 8; ++i) FView->setColumnWidth(i, kWidths[static_cast<std::size_t>(i)]);
    // The filter gets the keys before the tree view does, otherwise letters would start the view's
    // own keyboard search.
    FView->installEventFilter(this);
    layout->addWidget(FView);
    FStatus = new QStatusBar(body);
    FStatus->setObjectName(QStringLiteral("StatusBar1"));
    FStatus->setSizeGripEnabled(false);
    layout->addWidget(FStatus);
    setWidget(body);
    resize(464 + 40, 281 + 40);

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("PopupMenu1"));
    AddEditorAction(*this, FPopup, QStringLiteral("ProgrammEditor  Alt+E"), [this] { GotoEditor(); },
                    QKeySequence(QStringLiteral("Alt+E")));
    AddEditorAction(*this, FPopup, QStringLiteral("Adressentabelle  Alt+A"), [this] { GotoAdrTable(); },
                    QKeySequence(QStringLiteral("Alt+A")));
    AddEditorAction(*this, FPopup, QStringLiteral("Symboltabelle      Alt+S"), [this] { GotoSymTable(); },
                    QKeySequence(QStringLiteral("Alt+S")));
    connect(FView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { FPopup->popup(FView->viewport()->mapToGlobal(p)); });
    connect(FView, &QAbstractItemView::doubleClicked, this, [this] { GotoEditor(); });

    FBearbeiten = new QMenu(QStringLiteral("Bearbeiten"), this);
    FBearbeiten->setObjectName(QStringLiteral("Bearbeiten1"));
    FBearbeiten->menuAction()->setVisible(false);
    FAnsicht = new QMenu(QStringLiteral("A&nsicht"), this);
    FAnsicht->setObjectName(QStringLiteral("MAnsicht"));
    AddMainBarSwitches(*this, FAnsicht);
    FAnsicht->addSeparator();
    AddEditorAction(*this, FAnsicht, QStringLiteral("&Aktualisieren"), [this] { RefreshQuerList(); });
    AddEditorAction(*this, FAnsicht, QStringLiteral("&Optionen"), {});

    RefreshQuerList();
    FormCreate();
    if (!shell::ui::TMDIChildWindow::ReadingLocalIni()) ReadIni();
}

// SaveIni writes ToOpen as true, so the order matters: closing the window alone turns it to false
// afterwards, while at program end or project closing the true stays and marks the window for
// reopening.
TQuerverweiseForm::~TQuerverweiseForm() {
    SaveIni();
    if (!ProgramEnding() && !ProjektIsClosing())
        if (TZqIniFile* ini = ZqIniFile()) ini->WriteBool(IniSection(), "ToOpen", false);
    // Cleared before the base destructor runs, so Instance() gives no half-destroyed window; the
    // comparison leaves a newer window's pointer alone.
    if (TheForm() == this) TheForm() = nullptr;
}

// The main window's "Bearbeiten" has nothing for the list: a hidden menu takes its place.
std::vector<shell::ui::TChildMenu> TQuerverweiseForm::ChildMenus() const { return {{20, FBearbeiten}, {120, FAnsicht}}; }

bool TQuerverweiseForm::MainToolButtonClick(std::string_view button) {
    if (button != "TbQuerAktualisieren") return false;
    RefreshQuerList();
    return true;
}

void TQuerverweiseForm::RefreshQuerList() {
    FView->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Undoes the frozen view and the wait cursor at the end of the scope, also when filling the
    // list throws.
    struct TResume {
        QTreeView* View;
        ~TResume() {
            View->setUpdatesEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } resume{FView};
    korvex::TProgressScope progress("Querverweise", "Erstelle Liste");
    FList.Fill();
    FModel->SetRows(QuerRows(FList));
    FStatus->clearMessage();
}

int32_t TQuerverweiseForm::SelectedRow() const {
    const QModelIndexList rows = FView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// The row must be a valid index of FList. With 12 rows and QuerGroupEnd giving 10, min(11, 11)
// picks row 11 as the row after; with 11 as the group's end, min(12, 11) stays on 11. Scrolling
// there first and then back to the row brings both into view if the height allows.
void TQuerverweiseForm::SelectRow(int32_t row) {
    const QModelIndex at = FModel->index(row, 0);
    FView->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The whole group shows: its rows and the row after them.
    const int32_t after = std::min(QuerGroupEnd(FList, row) + 1, FList.Count() - 1);
    FView->scrollTo(FModel->index(after, 0));
    FView->scrollTo(at);
    FView->setFocus();
    // From here on a jump minimises the window, until MDIActivate drops the flag.
    FAutoOpened = true;
}

// A miss leaves the earlier selection in place, reports the operand in the status bar and scrolls
// to the top; the status text goes when the view gets the focus or a later search succeeds.
void TQuerverweiseForm::GotoOperand(const TOper& oper) {
    const int32_t row = FList.FindOper(oper);
    if (row < 0) {
        FStatus->showMessage(Qs(QuerNotFoundText(oper)));
        if (FList.Count() > 0) FView->scrollTo(FModel->index(0, 0));
        return;
    }
    SelectRow(row);
    FStatus->clearMessage();
}

void TQuerverweiseForm::GotoFirstOperand(const TOptSet& kinds) {
    const int32_t row = FList.FindFirstOfKinds(kinds);
    if (row >= 0) SelectRow(row);
}

void TQuerverweiseForm::LeaveForJump() {
    if (FAutoOpened) showMinimized();
}

void TQuerverweiseForm::GotoEditor() {
    const int32_t row = SelectedRow();
    if (row < 0) return;
    // The record is copied before the window is minimised and the message goes out, so the jump
    // doesn't depend on the list staying unchanged.
    const TQuerRec r = FList[row];
    LeaveForJump();
    // A row with the block kind O__Opt has no block file to open and leads to the CPU properties
    // instead.
    if (r.BauTyp == O__Opt) {
        platform::SendCmMiCpuEigenschaftenClick(this);
        return;
    }
    if (TSPSProg* prog = SPSProg())
        prog->ItemAddFileName(BauTypNrToStr(r.BauTyp, r.BauNr) + ".S7", XB_Opt, 0, r.NetzNr, r.ZeilNr);
}

void TQuerverweiseForm::GotoAdrTable() {
    const int32_t row = SelectedRow();
    if (row < 0) return;
    const TOper o = FList[row].Opr;
    LeaveForJump();
    platform::SendCmShowAdressenTabelle(std::make_shared<TOperObj>(o));
}

void TQuerverweiseForm::GotoSymTable() {
    const int32_t row = SelectedRow();
    if (row < 0) return;
    const TOper o = FList[row].Opr;
    LeaveForJump();
    platform::SendCmShowSymbolTabelle(std::make_shared<TOperObj>(o));
}

void TQuerverweiseForm::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    // Shift is let through, so both cases of a letter reach QuerKeyKinds; Alt and Ctrl are kept
    // out because Alt+E, Alt+A and Alt+S are shortcuts.
    if (t.size() == 1 && t[0].isLetter() && (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0) {
        GotoFirstOperand(QuerKeyKinds(t[0].toLatin1()));
        e->accept();
        return;
    }
    TMDIChildWindow::keyPressEvent(e);
}

bool TQuerverweiseForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FView && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            GotoEditor();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t[0].isLetter() && (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0) {
            keyPressEvent(k);
            return true;
        }
    }
    if (watched == FView && e->type() == QEvent::FocusIn) FStatus->clearMessage();
    return TMDIChildWindow::eventFilter(watched, e);
}

void TQuerverweiseForm::MDIActivate() {
    TMDIChildWindow::MDIActivate();
    // The flag falls whenever the window is activated, so ShowQuerverweise activates first and
    // searches after; the other way round the jump would leave the window open.
    FAutoOpened = false;
}

void TQuerverweiseForm::PrintDoc() {
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    shell::ui::TQtPlainPrinter plain(printer);
    PrintQuerList(FList, plain, ProjectFolder());
}

void TQuerverweiseForm::SaveIni() {
    TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    // The old sections go before the base class and the loop write new values; erased later, they
    // would take these along.
    EraseIniSections({shell::mcQuerverweise});
    TMDIChildWindow::SaveIni();
    const std::string sec = IniSection();
    for (int i = 0; i < 8; ++i) ini->WriteInteger(sec, "Column" + std::to_string(i), FView->columnWidth(i));
    ini->WriteBool(sec, "ToOpen", true);
}

void TQuerverweiseForm::ReadIni() {
    TMDIChildWindow::ReadIni();
    const TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    const std::string sec = IniSection();
    // A missing entry keeps the present width; a stored 0 becomes 4 and a stored 9000 becomes
    // 2000, so a column can't vanish.
    for (int i = 0; i < 8; ++i)
        FView->setColumnWidth(i, std::clamp(ini->ReadInteger(sec, "Column" + std::to_string(i), FView->columnWidth(i)), 4, 2000));
}

TQuerverweiseForm& ShowQuerverweise(QMdiArea* area, const TOper* oper) {
    TQuerverweiseForm* f = TheForm();
    if (!f) f = new TQuerverweiseForm(area);
    f->show();
    // show() alone would leave a minimised window minimised, as LeaveForJump may have left it.
    f->showNormal();
    korvex::shell::symbols::ui::KeepInArea(*f);
    if (area) area->setActiveSubWindow(f);
    // An operand with only a symbol is searched as well; just the one with neither kind nor symbol
    // is skipped.
    if (oper && (oper->A.Opt != O__Opt || !oper->S.FSym.empty())) f->GotoOperand(*oper);
    return *f;
}

void RefreshActiveQuerverweise(QMdiArea* area) {
    if (area && TheForm() && area->activeSubWindow() == TheForm()) TheForm()->RefreshQuerList();
}

namespace {

QMdiArea* Area() { return Main() ? Main()->MdiArea() : nullptr; }

// With Msg 0 the payload must be a std::string or null, with CmShowQuerverweise a TOperObj or
// null, since the casts are unchecked. Whatever isn't the close command shows the window, with or
// without an operand.
int64_t QuerverweiseHook(const platform::MainFormMessage& m) {
    if (const auto* command = m.Msg == 0 ? static_cast<const std::string*>(m.Payload.get()) : nullptr;
        command && *command == kCloseQuerverweise) {
        if (TQuerverweiseForm* f = TQuerverweiseForm::Instance()) f->close();
        return 0;
    }
    const TOper* oper = nullptr;
    if (m.Msg == msg::CmShowQuerverweise)
        if (const auto* o = static_cast<const TOperObj*>(m.Payload.get())) oper = &o->Oper;
    ShowQuerverweise(Area(), oper);
    return 0;
}

int64_t UmverdrahtenHook(const platform::MainFormMessage&) {
    ShowUmverdrahtenForm(Main());
    return 0;
}

}  // namespace

void InstallCrossReferenceWindows(shell::ui::TFormHaupt& mainForm) {
    Main() = &mainForm;
    TQuerverweiseForm::ProgramEnding() = false;
    platform::InstallWindowHook("Querverweise", QuerverweiseHook);
    platform::InstallWindowHook("Umverdrahten", UmverdrahtenHook);
}

void UninstallCrossReferenceWindows() {
    // Set before the hooks go, so a cross-reference window destroyed from now on keeps ToOpen
    // true. The empty functions take the hooks out before the main window pointer is cleared.
    TQuerverweiseForm::ProgramEnding() = true;
    platform::InstallWindowHook("Querverweise", {});
    platform::InstallWindowHook("Umverdrahten", {});
    CloseUmverdrahtenForm();
    Main() = nullptr;
}

}  // namespace korvex::editors::ui
