/*
 * Shows the PLC addresses used in the plant as an editable, sortable and filterable table in an
 * MDI window. A dataset over the global address table holds the rows; the Qt model reads and
 * writes cells through it, and the grid adds the local menu and shortcuts. The window rebuilds the
 * rows when the filter or the plant data change, then sorts, resets the model and returns to the
 * current row. Moving to another row selects its element in the plant. A single guarded pointer
 * gives the free functions at the end access to the window, and a counter holds back rebuilds
 * during bulk updates.
 */
#include "shell/symbols/ui/AdrForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <filesystem>

#include "controls/ui/AdrFilterForm.h"
#include "core/Location.h"
#include "controls/OperandKeypad.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/Settings.h"
#include "core/platform/IniFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/ElemList.h"
#include "plant/Modul.h"
#include "plc/blocks/S7DL.h"
#include "plc/editors/Rewire.h"
#include "plc/types/SymbolRecords.h"
#include "shell/symbols/ui/SymTableForm.h"
#include "shell/symbols/ui/ColumnWidths.h"
#include "shell/editors/ui/UmverdrahtenForm.h"
#include "shell/symbols/ui/MdiFit.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/QtPlainPrinter.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"

namespace korvex::shell::symbols::ui {

namespace sui = korvex::symbols::ui;

namespace {

QPointer<TAdrForm>& TheForm() {
    static QPointer<TAdrForm> form;
    return form;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Connects the dataset's rewiring steps to the program's dialogs and rewiring functions. The
// dataset calls them through these hooks and so needs no window code of its own.
TAdrRewiring ProgramRewiring() {
    TAdrRewiring r;
    r.AskUmverdrahten = [] { return korvex::editors::AskUmverdrahten(korvex::editors::ui::AskRewireQuestion); };
    r.ParseRewireOperand = [](const std::string& text, TOper& o) { return korvex::editors::ParseRewireOperand(text, o); };
    r.ConflictCancels = [] {
        // Unattended the recommended answer: cancel.
        return MessageDlgNearCursor("Der neue Operand ist im Programm schon vorhanden! Dadurch werden beim Umverdrahten "
                                    "zwei verschiedene Operanden ununterscheidbar. Abbrechen? (empfohlen)",
                                    mtWarning, Btn(mbYes) | Btn(mbNo) | Btn(mbHelp), mrYes, 142) != mrNo;
    };
    r.RewireOperand = [](const TOper& a, const TOper& b) { return korvex::editors::RewireOperand(a, b); };
    r.Error = [](const std::string& t) { ErrorBox(t); };
    r.Rewired = [](int32_t n) { InfoBoxFmt("#110718_0813\r\nEs wurden %d Umverdrahtungen vorgenommen", {n}); };
    return r;
}

// ---- model ----

TAdrTableModel::TAdrTableModel(TAdrDataSet& rows, QObject* parent) : QAbstractTableModel(parent), FRows(rows) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int TAdrTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows.RowCount(); }
int TAdrTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TAdrDataSet::FieldCount; }

QVariant TAdrTableModel::data(const QModelIndex& index, int role) const {
    // A view can still ask with an index from before the rows shrank, so the row is checked
    // against the present count.
    if (!index.isValid() || index.row() >= FRows.RowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Q(FRows.GetCells(index.column(), index.row()));
    if (role == sui::FieldModeRole) {
        // A column that cannot be edited stays grayed even in the row being edited; the edit mode
        // applies to the other cells of that row.
        if (!TAdrDataSet::Editable(index.column())) return static_cast<int>(fmGrayed);
        return static_cast<int>(FRows.EditRow() == index.row() ? fmEdit : fmView);
    }
    return {};
}

QVariant TAdrTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < TAdrDataSet::FieldCount)
        return QString::fromLatin1(TAdrDataSet::FieldName[static_cast<std::size_t>(section)]);
    return {};
}

Qt::ItemFlags TAdrTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (TAdrDataSet::Editable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool TAdrTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    std::array<std::string, TAdrDataSet::FieldCount> texts;
    // Post takes the texts of a complete row, so the present ones are collected first and just the
    // edited cell is replaced.
    for (int32_t c = 0; c < TAdrDataSet::FieldCount; ++c) texts[static_cast<std::size_t>(c)] = FRows.GetCells(c, index.row());
    const std::string t = value.toString().toStdString();
    // Leaving an editor without a change ends here, before Edit and Post, so it starts no write.
    if (t == texts[static_cast<std::size_t>(index.column())]) return false;
    texts[static_cast<std::size_t>(index.column())] = t;
    FRows.Edit(index.row());
    FRows.Post(texts);
    // The whole table is reported as changed, not just the edited cell, so views read the other
    // rows again as well.
    emit dataChanged(this->index(0, 0), this->index(std::max(0, FRows.RowCount() - 1), TAdrDataSet::FieldCount - 1));
    return true;
}

void TAdrTableModel::Refresh() {
    // A reset makes the views drop their current index and selection. Callers that want to keep
    // the position must go to the row again afterwards, as the sort handler and BuildAdrIndex do.
    beginResetModel();
    endResetModel();
}

void TAdrTableModel::RefreshRow(int32_t row) {
    // A row outside the table, such as -1, is ignored, so the result of a row search can be passed
    // in unchecked.
    if (row >= 0 && row < FRows.RowCount()) emit dataChanged(index(row, 0), index(row, TAdrDataSet::FieldCount - 1));
}

// ---- grid ----

TAdrGrid::TAdrGrid(TAdrTableModel& model, QWidget* parent) : TAdrComGrid(parent), FModel(model) {
    setObjectName(QStringLiteral("AdrGrid"));
    setModel(&model);
    Sorted = {1, 2, 4, 5};
    SortedEx = {5};
    FLocalMenu = new QMenu(this);
    FLocalMenu->setObjectName(QStringLiteral("AdrGrid_LocalPopupMenu"));
    // Each entry is a menu action and also an action of the grid. The second registration lets the
    // shortcut work while the menu is closed, and the context limits it to the grid and its
    // children.
    auto add = [this](const char* name, const QString& caption, const char* key, std::function<void()> f) {
        QAction* a = FLocalMenu->addAction(caption, this, std::move(f));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    };
    add("PICrossReference", QStringLiteral("&Querverweise"), "Alt+Q",
        [this] { platform::SendCmShowQuerverweise(std::make_shared<TOperObj>(CurrentOper())); });
    // A row may have no signal, and a signal may have no location; in both cases nothing opens.
    // The double click finds this action by its object name, so the name must match there.
    add("PIEdit", QStringLiteral("&Editieren"), "Alt+E", [this] {
        if (TIntfInfo* s = FModel.Rows().Signal(CurrentRow()))
            if (auto loc = s->MyLocation()) loc->ShowLocation();
    });
    add("PISymList", QStringLiteral("Symboltabelle"), "Alt+S", [this] {
        if (CurrentRow() >= 0) platform::SendCmShowSymbolTabelle(std::make_shared<TOperObj>(CurrentOper()));
    });
    add("PIElemTree", QStringLiteral("Element&baum"), "Alt+B", [this] {
        if (TModul* m = FModel.Rows().Element(CurrentRow())) platform::SendCmShowElemTree(m, true);
    });
    SetRowSelect(false);
}

TOper TAdrGrid::CurrentOper() const { return FModel.Rows().GetOper(CurrentRow()); }

void TAdrGrid::ShowAliasTable() {
    if (const TIntfInfo* s = FModel.Rows().Signal(CurrentRow())) platform::SendCmShowAliasTable(s->Syms().FSym);
}

void TAdrGrid::PasteLineFromKorvexClipBoard() { ErrorBox("#101206_0818\r\nNo paste line in AdrTable"); }

void TAdrGrid::DeleteCurrentLine() {
    // A refused deletion arrives as EAdrDataSet and becomes a message box; other exceptions pass
    // through.
    try {
        FModel.Rows().DeleteData();
    } catch (const EAdrDataSet& e) {
        ErrorBox(e.what());
    }
}

void TAdrGrid::DataCellContextMenu(const QPoint& globalPos) { FLocalMenu->popup(globalPos); }

void TAdrGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    TAdrComGrid::mouseDoubleClickEvent(e);
    if (QAction* a = FLocalMenu->findChild<QAction*>(QStringLiteral("PIEdit"))) a->trigger();
}

// ---- window ----

TAdrForm* TAdrForm::Instance() { return TheForm(); }

TAdrForm::TAdrForm(QMdiArea* area) : TMDIChildWindow(area, nullptr), FRows(std::make_unique<TAdrDataSet>(AdrTable())) {
    setObjectName(QStringLiteral("AdrForm"));
    setWindowTitle(QStringLiteral("In der Anlage verwendete SPS-Adressen"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window registers itself here, so Instance() finds it however it was created, even while
    // the rest of the constructor runs.
    TheForm() = this;
    FRows->Rewiring = ProgramRewiring();
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    FModel = new TAdrTableModel(*FRows, this);
    FGrid = new TAdrGrid(*FModel, body);
    layout->addWidget(FGrid);
    FStatus = new QStatusBar(body);
    layout->addWidget(FStatus);
    setWidget(body);
    FGrid->KeypadColumn = 2;
    FGrid->KeypadKey = korvex::controls::OperandEditKeypadKey;
    resize(640, 360);
    FGrid->OnSort = [this](int32_t col, sui::TSortMode mode) {
        // The mode is cast by its number, so the grid's and the dataset's sort enumerations must
        // keep the same values in the same order. When SortData returns false, the view keeps its
        // rows and position.
        if (FRows->SortData(col, static_cast<TAdrSortRequest>(mode))) {
            FModel->Refresh();
            FGrid->GoTo(FRows->CurRec(), col);
        }
    };
    // The selection model belongs to the model set in the grid's constructor. Setting another
    // model later would create a new selection model and lose this connection.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        FRows->SetCurRec(cur.row());
        AfterScroll();
    });

    FBearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    for (const char* none : {"UnDo", "ReDo", "Edit", "In Bildmitte anzeigen"}) FBearbeiten->addAction(QString::fromUtf8(none));
    FBearbeiten->addSeparator();
    FBearbeiten->addAction(QStringLiteral("Ausschneiden"), this, [this] { FGrid->CutInplaceToClipBoard(); });
    FBearbeiten->addAction(QStringLiteral("Kopieren"), this, [this] { FGrid->CopyInplaceToClipBoard(); });
    QAction* paste = FBearbeiten->addAction(QStringLiteral("Einfügen"), this, [this] { FGrid->PasteInplaceFromClipBoard(); });
    connect(FBearbeiten, &QMenu::aboutToShow, this, [paste] { paste->setEnabled(!QApplication::clipboard()->text().isEmpty()); });
    FBearbeiten->addSeparator();
    FBearbeiten->addAction(QStringLiteral("Ausblenden"), this, [] { platform::MainFormQueue().Post({msg::CmAusblenden, 0, 0, {}}); });
    FBearbeiten->addAction(QStringLiteral("Kinder ausblenden"), this, [] { platform::MainFormQueue().Post({msg::CmKinderAusblenden, 0, 0, {}}); });
    FBearbeiten->addAction(QStringLiteral("Einblenden"), this, [] { platform::MainFormQueue().Post({msg::CmEinblenden, 0, 0, {}}); });
    FBearbeiten->addAction(QStringLiteral("Mit Kindern einblenden"), this,
                           [] { platform::MainFormQueue().Post({msg::CmKinderEinblenden, 0, 0, {}}); });
    FBearbeiten->addAction(QStringLiteral("Gefilterte markieren"), this, [] { AdrTable().GefilterteMarkieren(); });
    QAction* ersetzen = FBearbeiten->addAction(QStringLiteral("Ersetzen"));
    ersetzen->setVisible(false);
    FBearbeiten->addSeparator();
    FBearbeiten->addAction(QStringLiteral("Drucken"), this, [this] { PrintDoc(); });
    FAnsicht = new QMenu(QStringLiteral("A&nsicht"), this);
    // The main window's tool bar and status bar, as its own "Ansicht" offers them.
    for (const char* item : {"MISymbolleiste", "MIStatusleiste"}) {
        // Without an area, or under a different kind of main window, there is no action to mirror
        // and the entry is left out.
        auto* main = qobject_cast<shell::ui::TFormHaupt*>(area ? area->window() : nullptr);
        QAction* own = main ? main->Menus().Action(item) : nullptr;
        if (!own) continue;
        QAction* a = FAnsicht->addAction(own->text());
        a->setCheckable(true);
        // The entry only forwards the click to the main window's action. Its own check mark is
        // copied from there each time the menu opens, so it also follows changes made elsewhere.
        connect(a, &QAction::triggered, own, [own] { own->trigger(); });
        connect(FAnsicht, &QMenu::aboutToShow, a, [a, own] { a->setChecked(own->isChecked()); });
    }
    FAnsicht->addAction(QStringLiteral("&Aktualisieren"), this, [this] { RefreshAdrData(); });
    QAction* filterOn = FAnsicht->addAction(QStringLiteral("Filter"), this, [this] { AAdrFilterToggleExecute(); });
    filterOn->setCheckable(true);
    // The filter can also be switched by the tool bar or by SetFilterToElem, so the mark is read
    // from the table when the menu opens.
    connect(FAnsicht, &QMenu::aboutToShow, this, [filterOn] { filterOn->setChecked(AdrTable().GetFilterAktiv()); });
    FAnsicht->addAction(QStringLiteral("Edit Filter"), this, [this] { AAdrFilterEditExecute(); });

    FRows->BuildAdrIndex();
    FModel->Refresh();
    FormCreate();
}

TAdrForm::~TAdrForm() {
    // SaveIni stores "ToOpen" as true, so it must run before the next step. If only this window
    // closes, the flag is then overwritten with false; when the program ends or the project
    // closes, true remains stored.
    SaveIni();
    if (!TSymTableForm::ProgramEnding() && !ProjektIsClosing())
        if (TZqIniFile* ini = ZqIniFile()) ini->WriteBool(IniSection(), "ToOpen", false);
    // Cleared before the base destructors run, so nobody gets a half destroyed window. A pointer
    // to a different window is left alone.
    if (TheForm() == this) TheForm() = nullptr;
}

void TAdrForm::showEvent(QShowEvent* e) {
    TMDIChildWindow::showEvent(e);
    // Settings are read on the first show only; hiding and showing again keeps the column widths
    // the user has set since.
    if (!FShown) {
        FShown = true;
        ReadIni();
    }
}

std::vector<shell::ui::TChildMenu> TAdrForm::ChildMenus() const { return {{20, FBearbeiten}, {120, FAnsicht}}; }

bool TAdrForm::MainToolButtonClick(std::string_view button) {
    if (button == "TbAdrAktualisieren") BuildAdrIndex();
    else if (button == "TbAdrFilterEdit") AAdrFilterEditExecute();
    else if (button == "TbAdrFilter") AAdrFilterToggleExecute();
    else return false;
    return true;
}

void TAdrForm::BuildAdrIndex() {
    if (FBlockBuildAdrIndex > 0) return;
    // The column is read before the reset loses it. With column 0 or no column (-1) the result is
    // 1.
    const int32_t col = std::max(1, FGrid->CurrentGridColumn());
    FRows->BuildAdrIndex();
    FRows->SortData();
    FModel->Refresh();
    if (FRows->CurRec() >= 0) {
        // Going back to the row is no move by the user. With the signals on, it would run
        // AfterScroll and change the selection in the plant after every rebuild.
        const QSignalBlocker quiet(FGrid->selectionModel());
        FGrid->GoTo(FRows->CurRec(), col);
    }
}

void TAdrForm::RefreshAdrData() {
    if (FBlockBuildAdrIndex > 0) return;
    // Shows the rows as the dataset holds them now, without collecting the addresses again.
    FModel->Refresh();
}

void TAdrForm::RefreshAdrData(const TIntfInfo* signal) {
    // A hidden window skips the single row; MDIActivate refreshes the whole table later.
    if (!isVisible()) return;
    FModel->RefreshRow(FRows->RowOf(signal));
}

void TAdrForm::GotoLine(const TOper& oper) {
    // Sorting moves the rows, so the operand's row number is looked up only afterwards. If it is
    // not found, the table stays sorted by column 2 and the position is not changed.
    FRows->SortData(2, srAscent);
    FModel->Refresh();
    const int32_t row = FRows->MarkOpr(oper);
    if (row >= 0) FGrid->GoTo(row, 2);
}

void TAdrForm::ApplyFilter() {
    BuildAdrIndex();
    // Tells the main window the filter state as 1 or 0. It is posted on every path that applies
    // the filter, including the filter dialog's callback.
    platform::MainFormQueue().Post({msg::CmHptAdrFilterDown, AdrTable().GetFilterAktiv() ? 1 : 0, 0, {}});
    raise();
}

void TAdrForm::SetFilterToElem(const std::vector<TModul*>& elements) {
    // This is a reference to the global table's own filter, so the changes replace the former
    // roots for everything that reads it.
    TBitListFilterRec& f = AdrTable().BitListFilter;
    f.BitListWurzeln.clear();
    for (TModul* m : elements)
        if (m) f.BitListWurzeln.push_back(m->EdiEdithElem());
    f.MitKindern = true;
    f.FilterAktiv = true;
    ApplyFilter();
    // The filter dialog works on the same record and is handed it again to take over the new
    // roots. It is not shown here, unlike in AAdrFilterEditExecute.
    AdrFilterForm(this).SetFilterData(&f, [this] { ApplyFilter(); });
}

void TAdrForm::AAdrFilterToggleExecute() {
    AdrTable().SetFilterAktiv(!AdrTable().GetFilterAktiv());
    ApplyFilter();
}

void TAdrForm::AAdrFilterEditExecute() {
    TAdrFilterForm& f = AdrFilterForm(this);
    f.SetFilterData(&AdrTable().BitListFilter, [this] { ApplyFilter(); });
    f.show();
    f.raise();
}

void TAdrForm::AfterScroll() {
    // The first call just uses up the flag, so the first row change does not alter the selection
    // in the plant.
    if (FFirstScroll) {
        FFirstScroll = false;
        return;
    }
    TModul* m = FRows->Element(FRows->CurRec());
    // For a row without an element the former selection stays.
    if (!m) return;
    TModulList list;
    list.Add(m->EdiEdithElem());
    TAnlageGlob::SelectList(list);
}

void TAdrForm::PrintDoc() {
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    shell::ui::TQtPlainPrinter plain(printer);
    PrintAdrTable(plain, *FRows);
}

void PrintAdrTable(IPlainPrinter& plain, const TAdrDataSet& rows) {
    plain.BeginJob("Korvex - SPS-Adressen");
    // The destructor ends the job on every way out, also when building or printing a line throws.
    struct TEnd {
        IPlainPrinter& P;
        ~TEnd() { P.EndJob(); }
    } end{plain};
    // Takes the last part of the project path: a folder ending in "Halle3" gives the header
    // "Halle3\SPS-Adressen".
    plain.SetPageHeader(std::filesystem::path(ProjectFolder()).filename().string() + "\\SPS-Adressen");
    plain.DruckBeginn();
    // The flag is true from 141 characters per line; exactly 140 still gives false.
    for (const TAdrPrintLine& l : AdrPrintLines(rows, plain.CharsPerLine() > 140))
        l.Bold ? plain.DruckZeileFett(l.Text) : plain.DruckZeile(l.Text);
}

void TAdrForm::SaveIni() {
    TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    // Old entries are erased before the base class and the lines below write theirs; erasing later
    // could remove the new values.
    EraseIniSections({mcAdrForm});
    TMDIChildWindow::SaveIni();
    const std::string sec = IniSection();
    // Widths are stored in characters instead of pixels, so they still fit when the font changes.
    // The lower bound of 1 keeps the divisor from being 0.
    const int32_t cw = std::max(1, FGrid->fontMetrics().averageCharWidth());
    for (int32_t i = 0; i < TAdrDataSet::FieldCount; ++i)
        ini->WriteInteger(sec, "Column" + std::to_string(i), ColumnChars(FGrid->columnWidth(i), cw));
    ini->WriteBool(sec, "ToOpen", true);
}

void TAdrForm::ReadIni() {
    TMDIChildWindow::ReadIni();
    const TZqIniFile* ini = ZqIniFile();
    const std::string sec = IniSection();
    const int32_t cw = std::max(1, FGrid->fontMetrics().averageCharWidth());
    for (int32_t i = 0; i < TAdrDataSet::FieldCount; ++i) {
        const int32_t def = TAdrDataSet::DefaultWidth[static_cast<std::size_t>(i)];
        // Without a settings file, or without an entry for the column, the default width in
        // characters is used.
        FGrid->setColumnWidth(i, ColumnPixels(ini ? ini->ReadInteger(sec, "Column" + std::to_string(i), def) : def, cw));
    }
}

void TAdrForm::MDIActivate() {
    TMDIChildWindow::MDIActivate();
    RefreshAdrData();
}

void TAdrForm::MDIDeactivate() {
    TMDIChildWindow::MDIDeactivate();
    FGrid->setFocus();
}

TAdrForm& ShowAdrForm(QMdiArea* area) {
    TAdrForm* f = TheForm();
    if (!f) f = new TAdrForm(area);
    f->show();
    KeepInArea(*f);
    if (area) area->setActiveSubWindow(f);
    return *f;
}

TAdrForm& ShowAdrFormFiltered(QMdiArea* area, const std::vector<TModul*>& elements) {
    TAdrForm& f = ShowAdrForm(area);
    f.SetFilterToElem(elements);
    return f;
}

void CloseAdrForm() {
    // Closing deletes the window through WA_DeleteOnClose. Qt does this from the event loop, so
    // the pointer may stay set for a moment after this call.
    if (TAdrForm* f = TheForm()) f->close();
}

void AdrFormBeginUpdate() {
    // Calls may be nested, and each needs its AdrFormEndUpdate. After two begins the first end
    // lowers the counter from 2 to 1 and does nothing more; the second reaches 0 and rebuilds
    // once.
    if (TAdrForm* f = TheForm()) ++f->FBlockBuildAdrIndex;
}

void AdrFormEndUpdate() {
    TAdrForm* f = TheForm();
    if (!f) return;
    if (--f->FBlockBuildAdrIndex <= 0) {
        // If the window was opened between begin and end, its counter was never raised and drops
        // to -1 here. Setting it to 0 keeps the next begin effective.
        f->FBlockBuildAdrIndex = 0;
        f->BuildAdrIndex();
        f->RefreshAdrData();
    }
}

}  // namespace korvex::shell::symbols::ui
