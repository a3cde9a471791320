/*
 * Shows data blocks and user-defined types as editable line grids in MDI windows, and saves,
 * prints and closes them. The windows hold plain pointers to a block or type that lives in a
 * global list, so edits, the window layout and the watch flag sit in that object and outlast the
 * window. Data flows from the object through a data set member into the grid, whose errors come
 * back to the status bar. Before lines are replaced or saved the data set is settled first, and
 * afterwards its rows are rebuilt before the grid model is reset. Saving a type also renews the
 * types, blocks and open editors that use it, then compiles what was marked.
 */
#include "shell/editors/ui/DataEditors.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <filesystem>

#include "controls/ui/UserFileDialogs.h"
#include "core/AsciiText.h"
#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/compiler/CompileManager.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/types/SymbolRecords.h"
#include "shell/History.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/EditorMenus.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/NeuerBausteinDialog.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/ui/QtPlainPrinter.h"

namespace korvex::editors::ui {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The value returned when the size is set to 6 is handed back after the last row, before the job
// ends, so the small size covers just the table's rows.
void PrintTable(IPlainPrinter& p, const std::string& title, const std::string& header,
                const std::vector<TDeklaPrintRow>& rows) {
    p.BeginJob(title);
    p.SetPageHeader(header);
    p.DruckBeginn();
    const int32_t size = p.DruckSchriftGroesse(6);
    for (const TDeklaPrintRow& r : rows) {
        if (r.Bold)
            p.DruckZeileFett(r.Text);
        else
            p.DruckZeile(r.Text);
    }
    p.DruckSchriftGroesse(size);
    p.EndJob();
}

bool ChoosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

// Takes the last element of the block folder's path: "/work/Anlage" gives "Anlage". A path that
// ends in a separator has an empty last element and gives an empty name.
std::string ProjectFolderName() { return fs::path(korvex::blocks::BlockFolder()).filename().string(); }
}  // namespace

// One set shared by all editors, created on first use. The menus test whether a dialog is
// installed while a window is being built, so dialogs have to be set before the first editor
// opens. The click handlers look the dialog up again, so a later replacement is the one that runs.
TDataEditorDialogs& DataEditorDialogs() {
    static TDataEditorDialogs dialogs;
    return dialogs;
}

// ---- common part -------------------------------------------------------------------------------

TDeklaLineEditor::TDeklaLineEditor(QMdiArea* area, TS7EditorList& list)
    : TMDIChildWindow(area, SPSProg()), FList(list) {
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FMenuBar = new QMenuBar(body);
    layout->addWidget(FMenuBar);
    auto* bar = new QStatusBar(body);
    bar->setObjectName(QStringLiteral("StatusBarDlEditor"));
    bar->setSizeGripEnabled(false);
    FStatus = new QLabel(bar);
    bar->addWidget(FStatus, 1);
    // The menu bar is item 0 of this layout and SetGrid inserts the grid as item 1, above this
    // spacer. The grid has stretch 1 and the spacer 0, so the grid takes the spare height.
    layout->addStretch(0);
    layout->addWidget(bar);
    setWidget(body);
}

TDeklaLineEditor::~TDeklaLineEditor() { FList.RemoveData(this); }

// To be called once from the derived constructor, when its grid exists. The error callback
// captures this window, which is why the derived destructors clear OnError before their data set
// goes.
void TDeklaLineEditor::SetGrid(TComDeklaGrid* grid) {
    FGridBase = grid;
    auto* layout = static_cast<QVBoxLayout*>(widget()->layout());
    layout->insertWidget(1, grid, 1);
    grid->DataSet().OnError = [this](const std::string& t) { AktDlErrorString(t); };
    // In a main window the menus take the places of its own.
    if (MainForm()) FMenuBar->hide();
}

QAction* TDeklaLineEditor::Act(QMenu* menu, const QString& caption, std::function<void()> onClick, const QKeySequence& key) {
    return AddEditorAction(*this, menu, caption, std::move(onClick), key);
}

QAction* TDeklaLineEditor::FindAction(const QString& caption) const { return FindEditorAction(*this, caption); }

QString TDeklaLineEditor::StatusText() const { return FStatus->text(); }

void TDeklaLineEditor::AktDlErrorString(const std::string& text) { FStatus->setText(Q(text)); }

// The order matters: the data set rebuilds its rows from the lines first, then the model makes the
// grid read them again. An inactive data set, such as that of a closed editor, is left alone.
void TDeklaLineEditor::RefreshRows() {
    if (!FGridBase || !FGridBase->DataSet().Active()) return;
    FGridBase->DataSet().UpdateRows();
    FGridBase->Model().Reset();
}

void TDeklaLineEditor::ShowEditorWindow() {
    show();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    raise();
}

// The mark must be set before close(), because closeEvent reads it to skip its questions and the
// save. Changes not yet saved are therefore not written on this path.
void TDeklaLineEditor::FreeEditorWindow() {
    FFreeing = true;
    close();
}

void TDeklaLineEditor::RestoreWindow(const TWindProp& wp) {
    QMdiArea* area = mdiArea();
    if (!area) return;
    // 2 is the maximised state that StoreWindow writes. A stored 1 (minimised) gets no special
    // case and opens as a normal window at its stored bounds.
    if (ActiveChildMaximised() || wp.WState == 2) {
        showMaximized();
        return;
    }
    // The size is fitted first because the position depends on it. In a viewport of 600 by 400,
    // stored bounds of 701 by 330 at left 50, top 100 become width 600, height 330, left 0 (no
    // room to the side) and top 70 (400 - 330). Stored sizes of 0 or less fall back to 701 and
    // 330.
    const QSize space = area->viewport()->size();
    const int w = std::min(wp.BauWidth > 0 ? wp.BauWidth : 701, std::max(space.width(), 200));
    const int h = std::min(wp.BauHeight > 0 ? wp.BauHeight : 330, std::max(space.height(), 150));
    const int x = std::clamp(wp.BauLeft, 0, std::max(space.width() - w, 0));
    const int y = std::clamp(wp.BauTop, 0, std::max(space.height() - h, 0));
    setGeometry(x, y, w, h);
}

void TDeklaLineEditor::StoreWindow(TWindProp& wp) const {
    wp.WState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    // The bounds of a maximised or minimised window are not its normal ones, so the last normal
    // bounds stay in the record and are used when the block is opened again.
    if (!isMaximized() && !isMinimized()) {
        wp.BauLeft = x();
        wp.BauTop = y();
        wp.BauWidth = width();
        wp.BauHeight = height();
    }
    if (FGridBase) wp.GridHeight = FGridBase->height();
}

// Turns a failed save into false for callers that must carry on, the menu item and closeEvent.
// EditorSave goes the other way: it lets exceptions through and turns a plain false into EAbort.
bool TDeklaLineEditor::SaveShowingError() {
    try {
        return DoSave();
    } catch (const korvex::EAbort&) {
        return false;  // the save said why
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return false;
    }
}

// ---- data block editor -------------------------------------------------------------------------

TDbEditor::TDbEditor(QMdiArea* area, TS7EditorList& list, uint16_t nr) : TDeklaLineEditor(area, list), FNr(nr) {
    setObjectName(QStringLiteral("DBEditor"));
    FDb = DbList().GiveDBlock(nr);
    // The list takes ownership of the new block. FDb is a plain pointer that this window never
    // deletes, so the block stays in the list when the editor closes.
    if (!FDb) FDb = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr));
    setWindowTitle(Q(FDb->MyDbName(true) + " (DB" + std::to_string(nr) + ")"));
    // A block whose lines cannot be loaded still gets its window: the error goes to the trace and
    // construction continues. If SetData raises, UpdateMem is skipped. closeEvent takes the values
    // the opposite way, from memory into the lines, under the same hold.
    try {
        FDataSet.SetData(*FDb);
        UnderScanHold([this] { FDb->UpdateMem(true); });
    } catch (const std::exception& e) {
        TraceMsg(std::string("#261227_1021 ") + e.what());
    }
    FGrid = new TDBauGrid(FDataSet, this);
    FGrid->DragSource = dqDb;
    FGrid->SourceObject = FDb;
    FGrid->QualifiedName = [this](const TS7DL& l) { return FDb->MyDbName(true) + "." + FullName(l); };
    // The menu checks follow the data set's view whoever changes it. The actions are null until
    // MakeMenus has run, hence the tests.
    FDataSet.OnViewChanged = [this](int32_t view, int32_t) {
        if (FDeklView) FDeklView->setChecked(view == 0);
        if (FDataView) FDataView->setChecked(view == 1);
    };
    SetGrid(FGrid);
    MakeMenus();
    FDataSet.SetFieldsWidth(FDb->WindProp);
    FGrid->ApplyFieldWidths();
    RestoreWindow(FDb->WindProp);
    // Dummy4 is 1 when StoreLayout last found the data view. ShowView stores the current layout
    // before it switches, so the saved widths and bounds must have been restored by now, or the
    // defaults would overwrite them.
    if (FDb->WindProp.Dummy4 == 1) ShowView(dbDaten);
    // The item applies just to a block whose declaration is taken from a type; for others it stays
    // grey.
    FUdtRefresh->setEnabled(FDb->DekloB() && FDb->DekloB()->FInstAdr.Opt == UDTOpt);
    // The watch flag belongs to the block, so it can be set before the window exists. If it is,
    // this switches to the data view even where the stored layout says declaration.
    SetWatch(FDb->DBWatch);
    FormCreate();
}

TDbEditor::~TDbEditor() {
    FList.RemoveData(this);
    // The grid refers to the data set, which goes before the window's children.
    delete FGrid;
    // Both callbacks capture this window, so they are cut before the data set member is destroyed.
    FDataSet.OnViewChanged = nullptr;
    FDataSet.OnError = nullptr;
}

void TDbEditor::MakeMenus() {
    QMenu* bearbeiten = FMenuBar->addMenu(QStringLiteral("&Bearbeiten"));
    FChildMenus.push_back({20, bearbeiten});
    Act(bearbeiten, QStringLiteral("Neue Deklarationszeile davor"), [this] { FGrid->InsertNewLine(false); });
    Act(bearbeiten, QStringLiteral("Neue Deklarationszeile danach"), [this] { FGrid->InsertNewLine(true); });
    Act(bearbeiten, QStringLiteral("Suchen"), {});
    const TDataEditorDialogs& dialogs = DataEditorDialogs();
    Act(bearbeiten, QStringLiteral("Wandeln in UDT"),
        dialogs.SaveAsUdt ? std::function<void()>([this] { DataEditorDialogs().SaveAsUdt(*FDb); }) : nullptr);

    QMenu* baustein = FMenuBar->addMenu(QStringLiteral("Baustein"));
    FChildMenus.push_back({90, baustein});
    Act(baustein, QStringLiteral("&Neu"), [] { BausteinNeuClick(); });
    Act(baustein, QStringLiteral("Ö&ffnen"), [] { OpenBlockDialog(); }, QKeySequence(Qt::Key_F3));
    QMenu* history = baustein->addMenu(QStringLiteral("N&eu öffnen"));
    // The history is filled each time the submenu opens, so it includes blocks opened since this
    // window was made.
    connect(history, &QMenu::aboutToShow, this, [history] { FillBlockHistoryMenu(*history); });
    Act(baustein, QStringLiteral("&Speichern"), [this] { SaveSpsProg(); });
    Act(baustein, QStringLiteral("Speichern &unter"), [this] { SaveAs(); });
    Act(baustein, QStringLiteral("Drucken"), [this] { PrintDoc(); });
    Act(baustein, QStringLiteral("Bausteineigenschaften"),
        dialogs.EditBauKopf ? std::function<void()>([this] {
            // Stays empty when the dialog keeps the type. A filled name makes
            // AfterPropertiesDialog close this window.
            std::string newUdt;
            if (DataEditorDialogs().EditBauKopf(*FDb, newUdt)) AfterPropertiesDialog(newUdt);
        })
                            : nullptr);

    QMenu* ansicht = FMenuBar->addMenu(QStringLiteral("A&nsicht"));
    FChildMenus.push_back({120, ansicht});
    // A QActionGroup is exclusive by default, so checking one view unchecks the other.
    auto* group = new QActionGroup(this);
    FDeklView = Act(ansicht, QStringLiteral("D&eklarationsansicht"), [this] { ShowView(dbDeklaration); });
    FDataView = Act(ansicht, QStringLiteral("D&atenansicht"), [this] { ShowView(dbDaten); });
    for (QAction* a : {FDeklView, FDataView}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    FDeklView->setChecked(true);
    Act(ansicht, QStringLiteral("A&ktualisieren"), [this] {
        FDataSet.UpdateGrid();
        FGrid->Model().RefreshTexts();
    });
    FWatch = Act(ansicht, QStringLiteral("&Beobachten"), [this] { SetWatch(FWatch->isChecked()); });
    FWatch->setCheckable(true);
    FUdtRefresh = Act(ansicht, QStringLiteral("UDT aktualisieren"), [this] {
        int32_t err = 0;
        // An edit in progress is settled first, because the refresh can replace the line it
        // belongs to. The rows are then rebuilt and the model reset, since they may refer to lines
        // that are gone.
        FDataSet.CheckBrowseMode();
        FDb->RefreshUDTZeilen(err);
        FDataSet.UpdateRows();
        FGrid->Model().Reset();
    });
    Act(ansicht, QStringLiteral("Daten importieren"), dialogs.ImportData ? std::function<void()>([this] {
        DataEditorDialogs().ImportData(*FDb);
        FDataSet.UpdateRows();
        FGrid->Model().Reset();
    })
                                                                        : nullptr);
    ansicht->addSeparator();
    AddMainBarSwitches(*this, ansicht);
    Act(ansicht, QStringLiteral("&Optionen"), {});
}

std::string TDbEditor::EditorName() const { return FDb ? FDb->SymName() : std::string(); }

void TDbEditor::StoreLayout() {
    if (!FDb) return;
    FGrid->StoreFieldWidths();
    // Each view keeps its own column widths: WindPro2 for the data view, WindProp for the
    // declaration. The window bounds and the view flag go into WindProp in both cases.
    TWindProp& wp = FDataSet.View() == dbDaten ? FDb->WindPro2 : FDb->WindProp;
    FDataSet.GetFieldsWidth(wp);
    StoreWindow(FDb->WindProp);
    FDb->WindProp.Dummy4 = FDataSet.View() == dbDaten ? 1 : 0;
}

void TDbEditor::ShowView(TDbView v) {
    if (!FDb) return;
    // Must run while the old view is still set, since StoreLayout picks the record by the current
    // view. After SetView the old columns' widths would be stored under the new view. The new
    // widths are applied last, once the model has been reset.
    StoreLayout();
    FDataSet.SetView(v);
    if (v == dbDaten) FDataSet.UpdateGrid();
    FDataSet.SetFieldsWidth(v == dbDaten ? FDb->WindPro2 : FDb->WindProp);
    FGrid->Model().Reset();
    FGrid->ApplyFieldWidths();
    // Leaving the data view ends watching. This cannot loop: SetWatch calls ShowView just to
    // switch on, and then with the data view, which does not come through here.
    if (v == dbDeklaration) SetWatch(false);
    if (FDataSet.RecNo() >= 0) FGrid->MarkSelectedField(FDataSet.RecNo(), v == dbDaten ? dcAktualwert : dcName);
}

// Returns true when the button was handled here, false for names it does not know. Refreshing
// while the data view is already shown still works, because ShowView reads the values again each
// time.
bool TDbEditor::MainToolButtonClick(std::string_view button) {
    if (button == "TbDbAktualisieren") {
        ShowView(dbDaten);
        return true;
    }
    if (button == "TbDeklaration") {
        ShowView(dbDeklaration);
        return true;
    }
    if (button == "TbWatchDb") {
        SetWatch(!Watching());
        return true;
    }
    return false;
}

bool TDbEditor::Watching() const { return FDb && FDb->DBWatch; }

void TDbEditor::SetWatch(bool on) {
    if (!FDb) return;
    // Watching shows the values: the data view.
    if (on && FDataSet.View() != dbDaten) ShowView(dbDaten);
    FDb->DBWatch = on;
    if (FWatch) FWatch->setChecked(on);
    // The DB tool bar's "Beobachten" follows.
    korvex::platform::MainFormQueue().Post({korvex::msg::CmHptSetDbWatchChecked, on ? 1 : 0, 0, {}});
}

void TDbEditor::MDIActivate() {
    TMDIChildWindow::MDIActivate();
    // The tool bar is shared by the DB windows, so the window coming to the front sends its own
    // state: going from a watched block to an unwatched one posts 0 and clears the check.
    korvex::platform::MainFormQueue().Post({korvex::msg::CmHptTbDeklarationEnabled, 1, 0, {}});
    korvex::platform::MainFormQueue().Post({korvex::msg::CmHptSetDbWatchChecked, Watching() ? 1 : 0, 0, {}});
}

void TDbEditor::RefreshWatch() {
    if (!Watching() || FDataSet.View() != dbDaten) return;
    try {
        FDataSet.UpdateGrid();
    } catch (...) {
        // Watching is switched off before the error is passed on, so the next refresh stops at the
        // test above instead of raising the same error again.
        SetWatch(false);
        throw;
    }
    FGrid->Model().RefreshTexts();
}

bool TDbEditor::EditorModified() { return FDb && (FDb->FModified || (FDb->DekloB() && FDb->DekloB()->FModified)); }

bool TDbEditor::DoSave() {
    if (!FDb) {
        ErrorBox("#110717_0658\r\nkein Baustein vorhanden");
        return false;
    }
    // The data set finishes its pending work and the layout is copied into the block before the
    // file is written, so that the block is up to date when SaveToFile runs.
    FDataSet.DoBeforeSave();
    StoreLayout();
    return FDb->SaveToFile();
}

// Callers of this interface get no result, so a save that returns false is reported as EAbort.
// Other exceptions pass through unchanged.
void TDbEditor::EditorSave() {
    if (!DoSave()) throw korvex::EAbort();
}

// A location that is not a declaration line is ignored without a message. The focus goes to the
// grid first, then the data set moves to the line and field.
void TDbEditor::EditorMarkLocation(TLocation& location) {
    auto* d = dynamic_cast<TLocationDeklaB*>(&location);
    if (!d || location.LocBereich() != lbDeklaB) return;
    FGrid->setFocus();
    FDataSet.MarkLocation(d->FS7DL, d->FFieldNum);
}

void TDbEditor::SaveAs() {
    if (!FDb) {
        ErrorBox("#110717_0659\r\nkein Baustein vorhanden");
        return;
    }
    const QString folder = Q(korvex::blocks::BlockFolder());
    QString selected = QStringLiteral("DBs (DB*.S7)");
    const QString file = korvex::ui::UserSaveFileName(
        this, QStringLiteral("Speichern unter"), (folder + QStringLiteral("/") + Q(FDb->GetFileNameStr())).toStdString(),
        QStringLiteral("S7-Dateien (*.S7);;OBs (OB*.S7);;FBs (FB*.S7);;FCs (FC*.S7);;DBs (DB*.S7);;Alle Dateien (*)"),
        &selected);
    if (file.isEmpty()) return;
    // Just the bare file name is handed to SaveToFileAs below, so a folder chosen elsewhere would
    // be lost; it is refused here instead.
    if (fs::path(file.toStdString()).parent_path() != fs::path(korvex::blocks::BlockFolder())) {
        ErrorBox("#110717_0800\r\nSpeichern nur im Projektverzeichnis möglich.");
        return;
    }
    StoreLayout();
    try {
        // On true the window takes over the block's number: DB10 saved as DB12 gets FNr 12 and the
        // title "DB12". On false or an exception the number and title stay as they were.
        if (FDb->SaveToFileAs(fs::path(file.toStdString()).filename().string())) {
            // A file of another number renumbers the block.
            FNr = FDb->GetBauNr();
            setWindowTitle(Q("DB" + std::to_string(FNr)));
        }
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TDbEditor::AfterPropertiesDialog(const std::string& newUdtName) {
    if (!FDb) return;
    FDataSet.CheckBrowseMode();
    ApplyHeaderAlignment(*FDb);
    if (!korvex::TrimBlanks(newUdtName).empty()) {
        // The data set is closed before the type changes, because its rows refer to lines that are
        // replaced. The message naming this DB is posted before the window closes, and FFreeing
        // keeps closeEvent from asking or saving. A name made of blanks counts as no change.
        FDataSet.Close();
        FDb->ChangeUdtNameVonDB(newUdtName);
        korvex::platform::MainFormQueue().Post({korvex::msg::CmSpsItemAddTypNr, DB_Opt, FNr, {}});
        FFreeing = true;
        close();
        return;
    }
    FDataSet.UpdateRows();
    FGrid->Model().Reset();
}

std::vector<TDeklaPrintRow> TDbEditor::PrintRows() {
    if (!FDb || !FDb->DekloB()) return {};
    // Reads the values again so that the printout shows current ones, even if the declaration view
    // is open. The true asks for the values; the type editor passes false.
    FDataSet.UpdateGrid();
    return DeklaPrintRows(*FDb->DekloB(), true);
}

void TDbEditor::PrintDoc() {
    if (!FDb) {
        ErrorBox("#110717_0801\r\nkein Baustein vorhanden");
        return;
    }
    QPrinter printer;
    if (!ChoosePrinter(this, printer)) return;
    shell::ui::TQtPlainPrinter plain(printer);
    PrintDocSilent(plain);
}

void TDbEditor::PrintDocSilent(IPlainPrinter& printer) {
    if (!FDb) return;
    const std::string name = FDb->AbsBauName();
    // The header joins name, folder and file: for DB5 in the folder "Anlage" it ends in
    // "Anlage\DB5.S7".
    PrintTable(printer, "Korvex - " + name, name + "     " + ProjectFolderName() + "\\" + FDb->GetFileNameStr(),
              PrintRows());
}

void TDbEditor::SaveIni() {
    TMDIChildWindow::SaveIni();
    if (TZqIniFile* ini = ZqIniFile(); ini && FDb) ini->WriteString(IniSection(), "Bausteinname", FDb->GetFileNameStr());
}

void TDbEditor::showEvent(QShowEvent* e) {
    TMDIChildWindow::showEvent(e);
    // Qt sends a show event whenever the window is shown again, but the history entry and the
    // initial focus belong to the first one.
    if (FShown) return;
    FShown = true;
    if (auto history = shell::BlockHistory()) history->Add("DB" + std::to_string(FNr));
    FGrid->setFocus();
}

void TDbEditor::closeEvent(QCloseEvent* e) {
    // A window being freed skips the checks, the questions and the save, and goes straight to the
    // clean-up below. Each refusal in this part ignores the event and returns before the clean-up,
    // so the editor stays registered and usable.
    if (!FFreeing && FDb) {
        FDataSet.CheckBrowseMode();
        if (FDb->DekloB() && FDb->DekloB()->IsErroneous() &&
            MessageDlgNearCursor("Der Baustein " + FDb->AbsBauName() +
                                     " enthält nicht gültige Anweisungen. Möchten Sie fortfahren?",
                                 korvex::mtWarning, korvex::mbYesNo, korvex::mrYes) == korvex::mrNo) {
            e->ignore();
            return;
        }
        StoreLayout();
        // Brings the values from PLC memory into the lines before the save, so the file gets what
        // the program last wrote. It comes after the question about invalid lines, so that a
        // refusal there changes nothing.
        UnderScanHold([this] { FDb->GetDataFromMemToDl(); });
        bool save = ProgCpuProps().AutoSave;
        // The question shows where AutoSave is switched on.
        if (!save)
            save = LocationMessageDlg("Der Baustein '" + windowTitle().toStdString() +
                                          "' wurde geändert. Möchten Sie ihn speichern?",
                                      "#141120_0645", korvex::mtConfirmation,
                                      std::make_shared<TLocationOptions>(korvex::msg::CmHptOptions,
                                                                         "Extras|Options|Edit PLC", 5,
                                                                         korvex::msg::CmHptOptionsSpsEdit),
                                      "Activate AutoSave here:", korvex::mbYesNo) == korvex::mrYes;
        // A save that fails keeps the window open: the changes are not lost.
        if (save && !SaveShowingError()) {
            e->ignore();
            return;
        }
    }
    if (FDb) {
        StoreLayout();
        // The flag would otherwise stay set in the block, which outlives the window, and the next
        // editor for it would open watching.
        FDb->DBWatch = false;
    }
    // The window leaves the list before its data set closes, so nobody going through the list
    // meets an editor without rows.
    FList.RemoveData(this);
    FDataSet.Close();
    TMDIChildWindow::closeEvent(e);
}

// ---- UDT editor --------------------------------------------------------------------------------

void SaveUdtAndUpdateUses(TUdt& udt) {
    // The file comes first: if writing it raises, no user of the type has been touched yet.
    udt.UdtSaveToFile();
    const std::string name = udt.UdtName();
    TS7DeklaB* vorlage = udt.DekloB();
    // The type's own declaration is brought up to date before others take it over. Types follow
    // first, as they may contain this one, then code blocks and data blocks.
    vorlage->UpdateMainDekla();
    UdtList().CheckAllUDTUses(name, vorlage);
    CodeBausteinList().CheckAllUdtUse(name, vorlage);
    DbList().CheckAllUdtUses(name, vorlage);
    // The open editors show the renewed lines (their rows pointed at the old ones).
    TS7EditorList& editors = BlockEditorList();
    for (int32_t i = 0; i < editors.Count(); ++i)
        if (TS7Editor* w = EditorWindow(i); w && w->Core().Bau()) w->ShowDeclaration(*w->Core().Bau());
    for (int32_t i = 0; i < editors.DataCount(); ++i)
        if (auto* w = dynamic_cast<TDeklaLineEditor*>(editors.DataItem(i))) w->RefreshRows();
    // Compiling comes last, when the declarations the marked blocks rely on have been renewed.
    CompileManager().VorgemerkteCompilieren();
}

TUDTEditor::TUDTEditor(QMdiArea* area, TS7EditorList& list, const std::string& udtName)
    : TDeklaLineEditor(area, list) {
    setObjectName(QStringLiteral("UDTEditor"));
    FUdt = UdtList().GetUserDefinedType(udtName);
    if (!FUdt) FUdt = UdtList().CreateUserDefinedTypeBySym(udtName.empty() ? "UDT" : udtName);
    FUdt->DekloB()->SetView(dbDeklaration);
    // Takes the copy of the declaration that closeEvent goes back to when the user declines to
    // save. It must exist before editing starts; a copy already there is kept.
    if (!FUdt->DeklaSave()) FUdt->TakeDeklaSave();
    FDataSet.SetData(*FUdt);
    FGrid = new TUDTGrid(FDataSet, this);
    FGrid->DragSource = dqUdt;
    FGrid->SourceObject = FUdt;
    FGrid->QualifiedName = [](const TS7DL& l) { return FullName(l); };
    FGrid->OnDropLine = [this](const TS7DL& l, int32_t kind, const void* src, int32_t row) {
        return DropLine(l, kind, src, row);
    };
    SetGrid(FGrid);
    MakeMenus();
    UpdateCaption();
    FDataSet.SetFieldsWidth(FUdt->WindProp);
    FGrid->ApplyFieldWidths();
    // Works on a copy, so the corrections are not written into the type. A state above 2 becomes
    // normal, and a missing width becomes 782 here rather than the 701 RestoreWindow would use.
    TWindProp wp = FUdt->WindProp;
    if (wp.WState > 2) wp.WState = 0;
    if (wp.BauWidth <= 0) wp.BauWidth = 782;
    RestoreWindow(wp);
    FormCreate();
}

TUDTEditor::~TUDTEditor() {
    FList.RemoveData(this);
    delete FGrid;
    FDataSet.OnError = nullptr;
}

void TUDTEditor::UpdateCaption() {
    // The first line of the header comment serves as title: type Motor with the comment "Antrieb"
    // shows "Motor // Antrieb", and without a comment just "Motor".
    const std::string title = FUdt->BauKopf.BauKom.empty() ? std::string() : FUdt->BauKopf.BauKom.front();
    setWindowTitle(Q(title.empty() ? FUdt->MyUdtName() : FUdt->MyUdtName() + " // " + title));
}

void TUDTEditor::MakeMenus() {
    QMenu* bearbeiten = FMenuBar->addMenu(QStringLiteral("&Bearbeiten"));
    FChildMenus.push_back({20, bearbeiten});
    Act(bearbeiten, QStringLiteral("Suchen"), {});
    QMenu* baustein = FMenuBar->addMenu(QStringLiteral("Baustein"));
    FChildMenus.push_back({90, baustein});
    Act(baustein, QStringLiteral("&Neu"), [] { BausteinNeuClick(); });
    Act(baustein, QStringLiteral("Ö&ffnen"), [] { OpenBlockDialog(); }, QKeySequence(Qt::Key_F3));
    QMenu* history = baustein->addMenu(QStringLiteral("Zuletzt verwendet"));
    connect(history, &QMenu::aboutToShow, this, [history] { FillBlockHistoryMenu(*history); });
    Act(baustein, QStringLiteral("&Speichern"), [this] { SaveSpsProg(); });
    Act(baustein, QStringLiteral("Speichern &unter"), [this] { SaveAs(); });
    Act(baustein, QStringLiteral("Add to Symbol Table"), [this] { AddToSymbolTable(); });
    Act(baustein, QStringLiteral("Drucken"), [this] { PrintDoc(); });
    Act(baustein, QStringLiteral("Eigenschaften"),
        DataEditorDialogs().EditBauKopf ? std::function<void()>([this] {
            // Taken before the dialog opens, because the dialog writes a changed name straight
            // into the type's header.
            const std::string oldName = FUdt->UdtName();
            std::string unused;
            if (DataEditorDialogs().EditBauKopf(*FUdt, unused)) AfterPropertiesDialog(oldName);
        })
                                        : nullptr);
}

uint16_t TUDTEditor::EditorNr() const { return FUdt ? FUdt->GetBauNr() : 65535; }
std::string TUDTEditor::EditorName() const { return FUdt ? FUdt->UdtName() : std::string(); }
bool TUDTEditor::EditorModified() {
    // Settles the line being edited first, so a change not yet taken over counts too. Asking for
    // the state can therefore change the data set.
    FDataSet.CheckBrowseMode();
    return FUdt && FUdt->Modified();
}

bool TUDTEditor::DoSave() {
    if (!FUdt) {
        ErrorBox("#110717_0802\r\nKein Baustein vorhanden");
        return false;
    }
    FDataSet.DoBeforeSave();
    FGrid->StoreFieldWidths();
    FDataSet.GetFieldsWidth(FUdt->WindProp);
    StoreWindow(FUdt->WindProp);
    // A failure to write arrives as an exception, so reaching the return below means the type was
    // saved.
    SaveUdtAndUpdateUses(*FUdt);
    return true;
}

void TUDTEditor::EditorSave() {
    if (!DoSave()) throw korvex::EAbort();
}

void TUDTEditor::EditorMarkLocation(TLocation& location) {
    auto* d = dynamic_cast<TLocationDeklaB*>(&location);
    if (!d || location.LocBereich() != lbDeklaB) return;
    FGrid->setFocus();
    FDataSet.MarkLocation(d->FS7DL, d->FFieldNum);
}

bool TUDTEditor::RenameUdt(const std::string& newName) {
    try {
        FUdt->Rename(newName);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return false;
    }
    UpdateCaption();
    return true;
}

void TUDTEditor::AfterPropertiesDialog(const std::string& oldName) {
    if (!FUdt) return;
    FDataSet.CheckBrowseMode();
    ApplyHeaderAlignment(*FUdt);
    const std::string newName = FUdt->UdtName();
    if (newName != oldName) {
        // The header already holds the new name, but the rename has to start from the old one so
        // that the file follows. With Motor changed to Pumpe, the name goes back to Motor and
        // RenameUdt then takes it to Pumpe.
        FUdt->SetUdtName(oldName);
        RenameUdt(newName);
    }
    FDataSet.UpdateRows();
    FGrid->Model().Reset();
}

void TUDTEditor::AddToSymbolTable() {
    ISymbolLookup* symbols = SymbolLookup();
    if (!symbols || !FUdt) return;
    TAdrs adr{};
    TParaTyp typ;
    // Only whether the name is found counts here; the address and type it fills in are not used.
    if (korvex::BlockNeighbours().GiveAdr(Unquote(FUdt->UdtName()), nullptr, adr, typ)) {
        ErrorBox("#130917_1130\r\nSymbol exists already in symbol table");
        return;
    }
    const std::string title = FUdt->BauKopf.BauKom.empty() ? std::string() : FUdt->BauKopf.BauKom.front();
    symbols->EnterSymbolOfKind(FUdt->UdtName(), UDTOpt, title);
    UpdateCaption();
}

bool TUDTEditor::DropLine(const TS7DL& line, int32_t sourceKind, const void* source, int32_t row) {
    // Lines come from data blocks or from another type. A line of this same type is refused with
    // false, and nothing is changed.
    if (sourceKind != dqDb && !(sourceKind == dqUdt && source != FUdt)) return false;
    FDataSet.CheckBrowseMode();
    if (FDataSet.RecordCount() > 0 && row >= 0 && row < FDataSet.RecordCount()) {
        // Onto a named line: the new one goes before it.
        FDataSet.SetRecNo(row);
        FDataSet.PasteLineWithDragAndDrop(line);
    } else {
        // Below the last line (or into an empty type): at the end.
        FDataSet.PasteLineWithDragAndDrop(line, true);
    }
    ShowEditorWindow();
    return true;
}

void TUDTEditor::SaveAs() {
    if (!FUdt) {
        ErrorBox("#110717_0803\r\nkein Baustein vorhanden");
        return;
    }
    const QString file = korvex::ui::UserSaveFileName(this, QStringLiteral("Speichern unter"),
                                                      korvex::blocks::BlockFolder(),
                                                      QStringLiteral("UDTs (*.udt);;Alle Dateien (*)"));
    if (file.isEmpty()) return;
    // Just the name is taken from the chosen path; SaveCopyAs puts it into the project folder with
    // the ending ".udt". A failed copy leaves the window open.
    if (!SaveCopyAs(ExtractBareName(file.toStdString()))) return;
    // An ordinary close: if this type still has changes of its own, closeEvent asks about them as
    // usual.
    close();
}

bool TUDTEditor::SaveCopyAs(const std::string& newName) {
    // The copy is a type of the project folder: a name that leaves it is refused.
    if (!korvex::platform::IsPlainFileName(newName + ".udt")) {
        ErrorBox("Der Name \"" + newName + "\" kann nicht als Dateiname dienen.");
        return false;
    }
    FDataSet.DoBeforeSave();
    FGrid->StoreFieldWidths();
    FDataSet.GetFieldsWidth(FUdt->WindProp);
    StoreWindow(FUdt->WindProp);
    const bool modified = FUdt->FModified;
    try {
        FUdt->SaveToFileAs((fs::path(korvex::blocks::BlockFolder()) / (newName + ".udt")).string());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return false;
    }
    // This type's own file was not written.
    FUdt->FModified = modified;
    korvex::platform::MainFormQueue().Post({korvex::msg::CmSpsProgAddUdt, 0, 0, std::make_shared<std::string>(newName)});
    return true;
}

void TUDTEditor::PrintDoc() {
    if (!FUdt) {
        ErrorBox("#110717_0804\r\nKein Baustein vorhanden");
        return;
    }
    QPrinter printer;
    if (!ChoosePrinter(this, printer)) return;
    shell::ui::TQtPlainPrinter plain(printer);
    PrintDocSilent(plain);
}

void TUDTEditor::PrintDocSilent(IPlainPrinter& printer) {
    if (!FUdt) return;
    const std::string name = FUdt->ShortAbsName();
    PrintTable(printer, "Korvex - " + name, name + "     " + ProjectFolderName() + "\\" + FUdt->FileNameStr(),
              DeklaPrintRows(*FUdt->DekloB(), false));
}

void TUDTEditor::SaveIni() {
    TMDIChildWindow::SaveIni();
    if (TZqIniFile* ini = ZqIniFile(); ini && FUdt) ini->WriteString(IniSection(), "Bausteinname", FUdt->FileNameStr());
}

void TUDTEditor::showEvent(QShowEvent* e) {
    TMDIChildWindow::showEvent(e);
    if (FShown) return;
    FShown = true;
    if (auto history = shell::BlockHistory(); history && FUdt) history->Add(FUdt->UdtName() + ".udt");
    FGrid->setFocus();
}

void TUDTEditor::closeEvent(QCloseEvent* e) {
    if (!FFreeing && FUdt) {
        FDataSet.CheckBrowseMode();
        if (FUdt->Modified()) {
            // With AutoSave the answer stays yes and nothing is asked. Cancel or a failed save
            // keeps the window open; no leads to the restore below.
            int32_t answer = korvex::mrYes;
            if (!ProgCpuProps().AutoSave) answer = FUdt->SaveQuery();
            if (answer == korvex::mrCancel) {
                e->ignore();
                return;
            }
            if (answer == korvex::mrYes && !SaveShowingError()) {
                e->ignore();
                return;
            }
            if (answer == korvex::mrNo) {
                // The type stays in the list after the window is gone, so declined edits must be
                // undone in it. The data set is closed first because its rows refer to the lines
                // that the restored declaration replaces.
                FDataSet.Close();
                FUdt->RestoreDeklaB();
            }
        }
    }
    if (FUdt) StoreWindow(FUdt->WindProp);
    FList.RemoveData(this);
    FDataSet.Close();
    TMDIChildWindow::closeEvent(e);
}

}  // namespace korvex::editors::ui
