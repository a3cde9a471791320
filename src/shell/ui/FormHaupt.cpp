/*
 * The main window: it lays out menus, tool bars, MDI area and status bars around a TMainFormCore,
 * which does the project's work. InstallWindowActions ties the window's own commands to menu items
 * by name, and the core's displays are shown through the view methods. Starting has two stages:
 * the constructor builds the parts, and the first showing queues FormHauptFirstActivate, which
 * gives the arguments to the core and then runs the steps that were waiting. MDI children report
 * their activation and end, on which their menus and tool bars come and go. On closing,
 * FDestroying silences those reports while the core is taken down.
 */
#include "shell/ui/FormHaupt.h"

#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "controls/ui/UserFileDialogs.h"
#include "core/DialogFolders.h"
#include "core/Atom.h"
#include "core/ErrorNumbers.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/ui/CdsTypeImportForm.h"
#include "couplings/ui/ChannelsForm.h"
#include "couplings/ui/CouplingForm.h"
#include "couplings/ui/TCPIPServerForm.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "shell/History.h"
#include "shell/LocationNavigator.h"
#include "shell/MdiChildPlacement.h"
#include "core/platform/FileDialogs.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/Process.h"
#include "core/platform/WindowHooks.h"
#include "core/Settings.h"
#include "core/platform/IniFile.h"
#include "plc/blocks/SPSProgU.h"
#include "core/Help.h"
#include "shell/MainToolBars.h"
#include "shell/ui/AusrichtenForm.h"
#include "shell/ui/HauptBaseForm.h"
#include "shell/ui/ServiceDialogs.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/MeldungenForm.h"
#include "shell/ui/ProjektEigenschaftenForm.h"
#include "shell/ui/StopUhrForm.h"
#include "shell/ui/ToolBars.h"
#include "shell/ui/ElemCopyForms.h"
#include "shell/ui/Graf2DWindow.h"
#include "shell/ui/Graf3DWindow.h"
#include "shell/ui/MdiChildWindow.h"
#include "shell/ui/QtMessageService.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"
#include "views/VisuGlobals.h"
#include "views/ui/SelectNewElemForm.h"

namespace korvex::shell::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Qt wants red first, while red is the lowest byte here: 0x00FF8000 gives red 0x00 = 0, green 0x80
// = 128 and blue 0xFF = 255. The highest byte is ignored.
QColor ColorOf(uint32_t bgr) {
    // Colours as the model gives them: 0x00BBGGRR.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// The files "Dateien hinzufügen" offers.
constexpr const char* kAddFilesFilter =
    "Korvex-Dateien (*.SAN,*.ASC,*.S7)|*.SAN;*.ASC;*.S7|Anlage-Dateien (*.SAN)|*.san|Symboltabellen (*.ASC)|*.asc|"
    "S7-Dateien (*.S7)|*.S7|OBs (OB*.S7)|OB*.S7|FBs (FB*.S7)|FB*.S7|FCs (FC*.S7)|FC*.S7|DBs (DB*.S7)|DB*.S7|"
    "Alle Dateien (*.*)|*.*";

}  // namespace

TFormHaupt::TFormHaupt(std::vector<std::string> args, QWidget* parent)
    : QMainWindow(parent), FArgs(std::move(args)), FHelpRoot(HelpRoot(platform::ProgramFolder())) {
    setWindowTitle(QStringLiteral("Korvex"));
    // The viewer holds `this`; the destructor takes it out again before the window's parts go.
    SetHelpViewer([this](int32_t context, const std::string& fragment) {
        ShowHelp(context, QString::fromStdString(fragment));
    });
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FMdiArea = new QMdiArea(central);
    setCentralWidget(central);
    FStatus = new TMainStatusBars(this);
    FMeldungen = std::make_unique<TMeldungenView>(this);
    FNavigator = std::make_unique<TShellLocationNavigator>();
    // The menus, the tool bars and InstallWindowActions below all work on FCore->Menu(), so the
    // core has to be made before them.
    FCore = std::make_unique<TMainFormCore>(*this);
    FHauptBase = std::make_unique<THauptBaseForm>(this);
    // A jump from a property form to another window first closes a form shown modally.
    FCore->SetHandler(korvex::msg::CMCloseIfModal, [](const korvex::platform::MainFormMessage&) -> int64_t {
        // Rejecting counts as a cancel for whoever opened the dialog. If no modal widget is open,
        // or it is not a QDialog, nothing happens and the message is still answered with 0.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        return 0;
    });
    InstallElemCopyDialogs(this);
    // The exit is queued instead of called directly, so the caller finishes first and the event
    // loop then ends with code 1.
    Terminate = [] { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection); };
    // Terminate is looked up when the service dialog calls, not now. A function assigned to it
    // later is therefore used, and an empty one is skipped.
    InstallServiceDialogs(*this, [this] {
        if (Terminate) Terminate();
    });
    // The menus first: tests and the probe find an item by its caption before a tool bar's.
    FMenus = new TMainMenuBar(menuBar(), FCore->Menu(), this);
    // The two history lists and the window list are filled as their menu opens, so they match the
    // state at that moment and need no updating in between.
    FMenus->OnAboutToShow = [this](std::string_view menu) {
        if (menu == "MProjekt") FillProjectHistoryMenu();
        if (menu == "Baustein2") FillBlockHistoryMenu();
        if (menu == "MFenster") FillWindowMenu();
    };
    FToolBars = new TMainToolBars(FCore->Menu(), central);
    FToolBars->ActiveChild = [this] { return ActiveChild(); };
    layout->addWidget(FToolBars);
    layout->addWidget(FMdiArea, 1);
    layout->addWidget(FStatus->SecondBar());
    InstallWindowActions();
    // Tells the menu whether to tick an item. Any check other than ToolbarVisible is answered with
    // the status bar's state.
    FCore->Menu().WindowCheck = [this](TMenuCheck check) {
        return check == TMenuCheck::ToolbarVisible ? ToolbarVisible() : StatusBarVisible();
    };
    TMDIChildWindow::SetMainForm(this);
    // Windows of later libraries plug in: their items come alive.
    platform::SetWindowHooksChanged([this] {
        FMenus->UpdateStates();
        FToolBars->UpdateButtonStates();
    });
    // The first pass over items and buttons, once the actions and the window check they depend on
    // are in place.
    FMenus->UpdateStates();
    FToolBars->UpdateButtonStates();
    // The views make their 2D windows here; the menu entries take the windows' names.
    if (TAnlageVisu* visu = AnlageVisu()) {
        InstallGraf2DWindows(*visu, FMdiArea);
        InstallGraf3DWindow(*visu, FMdiArea);
        visu->RefreshGrafikMenu = [this] { RefreshGrafikMenu(); };
    }
    RefreshGrafikMenu();
    ShowRunDisplay(FCore->Commands().RunDisplay());
    resize(1024, 700);
    // Installed on the application, so the filter sees the input of other windows and dialogs too,
    // not just of this one.
    qApp->installEventFilter(this);
}

TFormHaupt::~TFormHaupt() {
    // Set before anything else: from here on MdiChildDestroying returns at once and MainMenu gives
    // nullptr, so children closed below do not touch menus or tool bars.
    FDestroying = true;
    // The callbacks hold `this` and are taken back while the window is still whole.
    SetHelpViewer({});
    platform::SetWindowHooksChanged({});
    platform::InstallWindowHook("Graf3D", {});
    UninstallServiceDialogs(*this);
    // Input events must no longer reach this object's filter once its parts are being destroyed.
    qApp->removeEventFilter(this);
    // The project closes its windows while the MDI area still exists.
    FCore.reset();
    // Comes after the core's reset, so the main form stays known while the project closes its
    // windows.
    TMDIChildWindow::SetMainForm(nullptr);
}

// Tells the core that the user is active. The event is passed on, not consumed, and one that
// travels from a widget to its parents can be reported more than once.
bool TFormHaupt::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            if (FCore) FCore->UserInput();
            break;
        case QEvent::MouseMove:
            // Merely moving the mouse does not count as input; dragging with a button held does.
            if (FCore && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) FCore->UserInput();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the window's own commands -------------------------------------------------------------

void TFormHaupt::InstallWindowActions() {
    // Each item is addressed by its name, not by its caption. An action runs later, with the state
    // of that moment, since the lambdas hold `this` and no copies.
    TMainMenu& m = FCore->Menu();
    m.SetAction("MIProjektNeu", [this] {
        // A new project starts with the default choice of tool bars.
        if (FCore->ProjektNeu()) FToolBars->Layout().Choice = DefaultToolbars;
    });
    m.SetAction("MIProjektOeffnen", [this] { ProjektOeffnenClick(); });
    m.SetAction("MIProjektSpeichernUnter", [this] { SpeichernUnterClick(); });
    m.SetAction("MIDateienHinzufuegen", [this] { DateienHinzufuegenClick(); });
    m.SetAction("MIDrucken", [this] { DruckenClick(); });
    m.SetAction("MiEigenschaften", [this] {
        TProjektEigenschaftenForm dlg(this);
        dlg.SetData();
        dlg.exec();
    });
    // Goes through closeEvent, so leaving by the menu asks the same questions as closing the
    // window.
    m.SetAction("MIBeenden", [this] { close(); });
    m.SetAction("MiAusrichten", [this] { GetAusrichtenForm(this).exec(); });
    m.SetAction("MINeuesElement", [this] { views::ui::ShowSelectNewElemForm(this); });
    m.SetAction("Stopuhr1", [this] { ShowStopUhr(this); });
    m.SetAction("MITcpIpServer", [this] { couplings::ui::ShowTcpIpServerForm(this); });
    m.SetAction("MiExterneSPSV2", [this] { couplings::ui::ShowChannelsDialog(this); });
    m.SetAction("MiCoDeSysTypeImport", [this] { couplings::ui::ShowCoDeSysTypeImportForm(this); });
    m.SetAction("MISymbolleiste", [this] { SetToolbarVisible(!ToolbarVisible()); });
    m.SetAction("MIStatusleiste", [this] { SetStatusBarVisible(!StatusBarVisible()); });
    // Fenster
    m.SetAction("MINebeneinader", [this] { FMdiArea->tileSubWindows(); });
    m.SetAction("MIUntereinander", [this] {
        // One below the other: each child as wide as the area.
        const auto list = FMdiArea->subWindowList();
        // Without children there is nothing to arrange, and the division below would be by zero.
        if (list.isEmpty()) return;
        // Whole pixels only: a viewport 700 high with three children gives 233 each, placed at 0,
        // 233 and 466, with one pixel row left over at the bottom.
        const int h = FMdiArea->viewport()->height() / static_cast<int>(list.size());
        int y = 0;
        for (QMdiSubWindow* w : list) {
            // A maximized or minimized child has to return to its normal state before a geometry
            // of its own can apply.
            w->showNormal();
            w->setGeometry(0, y, FMdiArea->viewport()->width(), h);
            y += h;
        }
    });
    m.SetAction("MIUeberlappend", [this] {
        FCore->Projekt().PositionAllToNull();
        FMdiArea->cascadeSubWindows();
    });
    m.SetAction("Aktiveslinksoben1", [this] {
        // The message list and the coupling windows where they show, and the active child.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w == FMeldungen->Form() || w->property("CouplingWindow").toBool())) w->move(100, 100);
        // An MDI child's position counts from the MDI area, whereas the top-level windows above
        // are moved in screen coordinates.
        if (QMdiSubWindow* w = FMdiArea->activeSubWindow()) w->move(100, 100);
    });
    m.SetAction("MIDoppeltGross", [this] { BeideBildschirmeClick(); });
    // Hilfe
    m.SetAction("MIInhalt", [this] { ShowHelp(HelpContextMainForm); });
    m.SetAction("MIIndex", [this] { ShowHelp(HelpContextMainForm, QStringLiteral("stichwoerter")); });
    m.SetAction("MIKurzanleitung", [this] { ShowHelp(HelpContextKurzanleitung); });
    m.SetAction("MIBeispielsitzung", [this] { ShowHelp(HelpContextBeispielsitzung); });
    m.SetAction("AHilfe", [this] { FormHelp(); });
    m.SetAction("MIInfo", [this] {
        QMessageBox::about(this, Q("Info über Korvex"),
                           Q("Korvex\nSimulator von Maschinen und Anlagen für die virtuelle Inbetriebnahme"));
    });
}

// An empty path from HelpPage means that no page was found; the message then names the folder
// searched.
void TFormHaupt::ShowHelp(int32_t context, const QString& fragment) {
    const std::filesystem::path page = HelpPage(FHelpRoot, FCore->Options().HelpLanguage, context);
    if (page.empty()) {
        ErrorBox("Die Hilfe ist nicht installiert: " + FHelpRoot.string());
        return;
    }
    OpenHelpPage(page, fragment);
}

void TFormHaupt::FormHelp() {
    // Help for the active child's own context, or for the main window when no child is active.
    if (TMDIChildWindow* child = ActiveChild())
        ShowHelp(child->HelpContext());
    else
        ShowHelp(HelpContextMainForm);
}

// Gives nullptr if no subwindow is active or the active one is not a TMDIChildWindow; callers have
// to allow for that.
TMDIChildWindow* TFormHaupt::ActiveChild() const {
    return dynamic_cast<TMDIChildWindow*>(FMdiArea->activeSubWindow());
}

void TFormHaupt::FillWindowMenu() {
    QMenu* menu = FMenus->Menu("MFenster");
    // Deleting an action also takes it out of the menu. The separator is kept in the same list, so
    // repeated openings do not pile up entries, and the menu's fixed items stay.
    for (QAction* a : FWindowListActions) delete a;
    FWindowListActions.clear();
    const auto list = FMdiArea->subWindowList();
    if (list.isEmpty()) return;
    FWindowListActions.push_back(menu->addSeparator());
    for (QMdiSubWindow* w : list) {
        QAction* a = menu->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == FMdiArea->activeSubWindow());
        // The entry holds the bare window pointer. The list is rebuilt at each opening of the
        // menu, so it starts out with windows that exist then.
        connect(a, &QAction::triggered, this, [this, w] { FMdiArea->setActiveSubWindow(w); });
        FWindowListActions.push_back(a);
    }
}

// ---- MDI children ---------------------------------------------------------------------------

void TFormHaupt::MdiChildActivated(TMDIChildWindow& child) {
    // The child says which tool bar it wants and which menus it brings; MdiChildDeactivated takes
    // the menus out again.
    FToolBars->ShowForRequest(child.GetNativeToolbar());
    FMenus->Merge(child.ChildMenus());
}

void TFormHaupt::MdiChildDeactivated(TMDIChildWindow&) { FMenus->Unmerge(); }

void TFormHaupt::MdiChildDestroying(TMDIChildWindow& child) {
    if (FDestroying) return;
    // Only the active child has menus merged in. Unmerging for another one would strip the menus
    // of the child that stays active.
    if (FMdiArea->activeSubWindow() == &child) FMenus->Unmerge();
    // The last child takes its tool bars along (closed or freed, whichever comes first).
    const auto list = FMdiArea->subWindowList();
    // The area may or may not still list the dying child, so it is subtracted only if present. A
    // list of just this child gives 1 - 1 = 0, a list it has already left gives 0 as well; with
    // one other child the result is 1 and the bars stay.
    if (list.size() - (list.contains(&child) ? 1 : 0) == 0) FToolBars->ShowBasicOnly();
}

IToolButtons* TFormHaupt::ToolButtons() { return FToolBars; }

// Gives nullptr before the core exists and during destruction, so callers must check it.
TMainMenu* TFormHaupt::MainMenu() { return FCore && !FDestroying ? &FCore->Menu() : nullptr; }

// ---- the view ------------------------------------------------------------------------------

void TFormHaupt::ShowRunDisplay(const TRunDisplay& d) {
    FStatus->SetStatusImage(d.StatusImage);
    FMdiArea->setBackground(ColorOf(d.ClientColor));
    // The button is pressed and given its picture from the same display record as the status image
    // and the background, so the four always change together here.
    FToolBars->SetButtonDown("TbStartStop", d.StartStopDown);
    FToolBars->SetButtonImage("TbStartStop", d.StartStopImage);
}

void TFormHaupt::SetStatusText(int32_t bar, int32_t field, const std::string& text) {
    FStatus->SetText(bar, field, QString::fromStdString(text));
}

QString TFormHaupt::StatusText(int32_t bar, int32_t field) const { return FStatus->Text(bar, field); }

int32_t TFormHaupt::StatusImage() const { return FStatus->StatusImage(); }

void TFormHaupt::RepaintStatusBar() {
    FStatus->RefreshCouplingImage();
    statusBar()->update();
}

// The views redraw their windows themselves and send the time display (message 3229).
void TFormHaupt::RefreshGrafik() {}

void TFormHaupt::RefreshGrafikMenu() { FMenus->UpdateMenu("MGrafik"); }

// Asks whether the bar would show if this window did. Plain isVisible would be false before the
// window is first shown, and a hidden state could then be stored by mistake.
bool TFormHaupt::ToolbarVisible() const { return FToolBars && FToolBars->isVisibleTo(this); }
void TFormHaupt::SetToolbarVisible(bool visible) { FToolBars->setVisible(visible); }
bool TFormHaupt::StatusBarVisible() const { return statusBar()->isVisibleTo(this); }
void TFormHaupt::SetStatusBarVisible(bool visible) { statusBar()->setVisible(visible); }

TMainWindowIni::Defaults TFormHaupt::MainWindowDefaults() {
    TMainWindowIni::Defaults d;
    // Without a screen the work area keeps the defaults of the structure.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        d.WorkAreaWidth = s->availableGeometry().width();
        d.WorkAreaHeight = s->availableGeometry().height();
    }
    d.BasicToolbarWidth = FToolBars->BarWidth(tbBasic);
    d.S7ToolbarWidth = FToolBars->BarWidth(tbS7);
    return d;
}

// Puts stored settings into effect; CurrentMainWindowIni is the counterpart that collects them.
// WState is 2 for maximized, 1 for minimized and 0 for normal in both.
void TFormHaupt::ApplyMainWindowIni(const TMainWindowIni& ini) {
    if (ini.WState == 2) {
        showMaximized();
    } else {
        if (ini.WState == 1) showMinimized();
        // Left and Top place the frame (its title bar), not the client area below it.
        move(ini.Left, ini.Top);
        // A stored width of 0 becomes 200 and a height of 50 becomes 150, so the window can always
        // be seen and grasped.
        resize(std::max(200, ini.Width), std::max(150, ini.Height));
        // Restored onto a visible screen: a position stored on a monitor that is gone.
        std::vector<TRect> monitors;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            monitors.push_back({g.left(), g.top(), g.width(), g.height()});
        }
        // The test uses the monitors' full areas, the new place the primary screen's available
        // area, which leaves out task bars and the like. The window is moved again only if
        // KeepOnMonitor returns a position.
        if (QScreen* p = QGuiApplication::primaryScreen(); p && !monitors.empty()) {
            const QRect g = p->availableGeometry();
            if (auto moved = KeepOnMonitor({ini.Left, ini.Top, ini.Width, ini.Height}, monitors,
                                           {g.left(), g.top(), g.width(), g.height()}))
                move(moved->first, moved->second);
        }
    }
    SetToolbarVisible(ini.ShowToolbar);
    FToolBars->ApplyIni(ini);
    SetStatusBarVisible(ini.ShowStatusbar);
}

std::optional<TMainWindowIni> TFormHaupt::CurrentMainWindowIni() {
    TMainWindowIni ini;
    ini.WState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    // A maximized or minimized window reports the geometry it would return to, so the stored size
    // is not that of the full screen.
    const QRect g = ini.WState == 0 ? geometry() : normalGeometry();
    // x() and y() include the frame, as move() in ApplyMainWindowIni expects. Taking them from
    // geometry() would shift the window by the title bar at each save and restore.
    ini.Left = ini.WState == 0 ? x() : g.left();
    ini.Top = ini.WState == 0 ? y() : g.top();
    ini.Width = g.width();
    ini.Height = g.height();
    ini.ShowToolbar = ToolbarVisible();
    FToolBars->PutIni(ini);
    ini.ShowStatusbar = StatusBarVisible();
    return ini;
}

// ApplyIni takes a whole record, so the current settings are collected and only the choice is
// replaced; the rest is applied as it was. CurrentMainWindowIni always returns a value here, hence
// the direct dereference.
void TFormHaupt::SetToolbarChoice(uint32_t choice) {
    TMainWindowIni ini = *CurrentMainWindowIni();
    ini.Toolbars = choice;
    FToolBars->ApplyIni(ini);
}

void TFormHaupt::SaveMdiChildren() {
    int32_t n = 0;
    for (QMdiSubWindow* w : FMdiArea->subWindowList()) {
        if (auto* child = dynamic_cast<TMDIChildWindow*>(w)) {
            // SaveIni runs with the shared number set to this child's place: 1 for the first, 2
            // for the second, in the order of the subwindow list. Subwindows of another type do
            // not use up a number.
            MdiWindowNumber() = ++n;
            child->SaveIni();
        }
    }
    // Back to 0, so that code running outside this loop does not see the last child's number.
    MdiWindowNumber() = 0;
}

// Reopens a window only if its section holds "ToOpen" as true; a missing key or ini file counts as
// no. The element tree, for one, writes true in SaveIni and false when the user closes it. Class
// ids not listed here are ignored.
void TFormHaupt::ReopenWindow(int32_t classId, const std::string& section) {
    const TZqIniFile* ini = ZqIniFile();
    if (!ini || !ini->ReadBool(section, "ToOpen", false)) return;
    if (classId == mcSymTableForm) platform::RunWindowHook("SymbolTabelle", {msg::CmOpenSymTabelle, 1, 0, {}});
    if (classId == mcAdrForm) platform::RunWindowHook("AdressenTabelle", {msg::CmOpenAdrTabelle, 1, 0, {}});
    if (classId == mcElementBaum) platform::RunWindowHook("ElementBaum", {msg::CmOpenElemTree, 1, 0, {}});
    if (classId == mcQuerverweise) platform::RunWindowHook("Querverweise", {0, 0, 0, {}});
}

// ---- activation and closing ----------------------------------------------------------------

void TFormHaupt::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // After the window is on screen, so that questions of the load have their parent.
    if (!FFirstActivateDone) QTimer::singleShot(0, this, [this] { FormHauptFirstActivate(); });
}

void TFormHaupt::FormHauptFirstActivate() {
    // The window can be shown again before the queued call arrives, which queues a second one. The
    // flag is set before FirstActivate, so a call that comes in during the load returns as well.
    if (FFirstActivateDone) return;
    FFirstActivateDone = true;
    FCore->FirstActivate(FArgs);
    // Set before the waiting steps run: a step that registers a further one has it executed at
    // once. The exchange empties the list first, so the loop works on its own copy.
    FFirstActivationOver = true;
    for (auto& step : std::exchange(FAfterFirstActivation, {})) step();
}

// Runs the step now if the start is over, otherwise keeps it; kept steps run in the order they
// were given.
void TFormHaupt::AfterFirstActivation(std::function<void()> step) {
    if (FFirstActivationOver)
        step();
    else
        FAfterFirstActivation.push_back(std::move(step));
}

// The core can refuse, and the window then stays open with nothing closed. After consent the core
// closes before the event is accepted.
void TFormHaupt::closeEvent(QCloseEvent* event) {
    if (!FCore->CloseQuery()) {
        event->ignore();
        return;
    }
    FCore->Close();
    event->accept();
}

// ---- commands ------------------------------------------------------------------------------

void TFormHaupt::FillProjectHistoryMenu() {
    QMenu* history = FMenus->Menu("MIProjektNeuoeffnen");
    history->clear();
    const auto entries = ProjectHistory().Read();
    const auto captions = HistoryMenuCaptions(entries);
    for (const auto& c : captions) {
        QAction* a = history->addAction(QString::fromStdString(c));
        // An empty history can still yield a caption; it is shown greyed and gets no command.
        if (entries.empty()) {
            a->setEnabled(false);
            continue;
        }
        // The caption is copied into the lambda, because the local list is gone by the time the
        // user clicks.
        connect(a, &QAction::triggered, this, [this, c] {
            FCore->OpenHistoryEntry(HistoryEntryOfCaption(c));
        });
    }
}

void TFormHaupt::FillBlockHistoryMenu() {
    QMenu* menu = FMenus->Menu("MIBausteinNeuOeffnen");
    menu->clear();
    // There may be no block history at all; that is treated like an empty one.
    const auto history = BlockHistory();
    const auto entries = history ? history->Read() : std::vector<std::string>{};
    for (const auto& c : HistoryMenuCaptions(entries)) {
        QAction* a = menu->addAction(QString::fromStdString(c));
        // An entry opens its block in an editor, once the program has block editors.
        a->setEnabled(!entries.empty() && blocks::BlockEditors() != nullptr);
        connect(a, &QAction::triggered, this, [c] { platform::SendCmHptBausteinHistoryClick(c); });
    }
}

void TFormHaupt::ProjektOeffnenClick() {
    // If the user backs out of this question, the folder dialog does not appear and the project
    // stays open.
    if (!FCore->AskToSave()) return;
    const QString dir = korvex::ui::UserExistingFolder(this, Q("Projekt laden"), MakeFolderOnFirstUse(FCore->Folders().ProjectsDirV50));
    // Asked once, before the dialog.
    if (!dir.isEmpty()) FCore->ProjektOeffnen(dir.toStdString(), false);
}

// Turns the dialog's empty string for a cancel into nullopt, so the caller cannot mistake it for a
// folder.
std::optional<std::string> TFormHaupt::AskProjectFolder(const std::string& startFolder) {
    const QString dir = korvex::ui::UserExistingFolder(this, Q("Speichern unter"), MakeFolderOnFirstUse(startFolder));
    if (dir.isEmpty()) return std::nullopt;
    return dir.toStdString();
}

void TFormHaupt::ShowProjectName(const std::string& folder) {
    // The last part of the path is the project's name: "/projekte/Halle3" shows as "Halle3". A
    // path ending in a separator has an empty last part, so the folder is expected without one.
    FProjectCaption = folder.empty() ? std::string("Neues Projekt") : std::filesystem::path(folder).filename().string();
    ShowTitle();
}

// Project name and suffix are kept apart, so a suffix set through the automation host survives a
// change of project, and the other way round.
void TFormHaupt::ShowTitle() { setWindowTitle(Q("Korvex - ") + QString::fromStdString(FProjectCaption + FCaptionSuffix)); }

// The functions hold `this`, so the host must not be used after the window is gone.
TAutomationHost TFormHaupt::AutomationHost() {
    TAutomationHost host;
    host.OpenProject = [this](const std::string& folder) { return FCore->ProjektOeffnen(folder); };
    host.SetCaptionSuffix = [this](const std::string& suffix) {
        FCaptionSuffix = suffix;
        ShowTitle();
    };
    host.BringToFront = [this] {
        showMinimized();
        showNormal();
        raise();
        activateWindow();
    };
    return host;
}

void TFormHaupt::SpeichernUnterClick() {
    FCore->CloseProjektKomment();
    const QString dir = korvex::ui::UserExistingFolder(this, Q("Speichern unter"), MakeFolderOnFirstUse(FCore->Folders().ProjectsDirV50));
    if (dir.isEmpty()) return;
    // A failed save is reported here and does not leave the menu command as an exception.
    try {
        FCore->Projekt().SaveAs(dir.toStdString());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TFormHaupt::DateienHinzufuegenClick() {
    platform::TFileDialogRequest request;
    request.Title = "Dateien hinzufügen";
    request.Filter = kAddFilesFilter;
    // Starts from the options kept for this dialog id and changes two of them on the copy. A
    // cancelled dialog gives an empty list, and nothing is added.
    platform::TFileDialogOptions options = platform::FileDialogOptions(platform::TFileDialogId::OpenDialogHauptBase);
    options.AllowMultiSelect = true;
    options.NoChangeDir = true;
    request.Options = options;
    const std::vector<std::string> files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogHauptBase, request);
    if (!files.empty()) FCore->DateienHinzufuegen(files);
}

void TFormHaupt::DruckenClick() {
    // The printer is checked first, so without one the user gets this message whether or not a
    // window is active. What is printed is up to the active child.
    if (!PrinterAvailable()) {
        ErrorBox("#110717_1001\r\nDrucken nicht möglich - kein Drucker vorhanden");
        return;
    }
    if (TMDIChildWindow* child = ActiveChild())
        child->PrintDoc();
    else
        ErrorBoxNr("", 11012);
}

void TFormHaupt::BeideBildschirmeClick() {
    const TMainFormOptions& o = FCore->Options();
    // Leaves a maximized or minimized state first, so that the stored rectangle takes effect.
    showNormal();
    setGeometry(o.HauptLeft, o.HauptTop, o.HauptWidth, o.HauptHeight);
    std::vector<TRect> monitors;
    for (QScreen* s : QGuiApplication::screens())
        monitors.push_back({s->geometry().left(), s->geometry().top(), s->geometry().width(), s->geometry().height()});
    // Only the top left corner decides. With HauptLeft = 2500 and a single monitor 1920 wide
    // starting at 0, the corner lies outside, and the window moves to the primary screen's corner
    // with its size kept.
    const bool onMonitor = std::any_of(monitors.begin(), monitors.end(),
                                       [&](const TRect& m) { return m.Contains(o.HauptLeft, o.HauptTop); });
    if (!onMonitor)
        if (QScreen* p = QGuiApplication::primaryScreen()) move(p->geometry().topLeft());
}

// ---- lookups for tests ---------------------------------------------------------------------

QAction* TFormHaupt::FindAction(const QString& caption) const {
    // The menus' items first, then the keys' actions and the tool buttons.
    for (QAction* a : menuBar()->findChildren<QAction*>())
        if (a->text() == caption) return a;
    // This second pass covers all children, menus included, and gives the first match. Captions
    // are compared exactly, ampersands and all.
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == caption) return a;
    return nullptr;
}

// Compares the title exactly as well, and gives nullptr if no menu bears it.
QMenu* TFormHaupt::FindMenu(const QString& caption) const {
    for (QMenu* m : findChildren<QMenu*>())
        if (m->title() == caption) return m;
    return nullptr;
}

}  // namespace korvex::shell::ui
