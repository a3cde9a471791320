/*
 * Ties the block editors to the main window and to the PLC program. InstallBlockEditors hands the
 * editor list to the program and gives it a factory for windows, fills the environment the editors
 * call back through, and wires the menus. Opening a file goes through the program's
 * ItemAddFileName rather than straight to a window. What was installed is remembered in one static
 * record, which the other functions read and UninstallBlockEditors clears.
 */
#include "plc/editors/ui/S7Editors.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "core/Projekt.h"
#include "plant/SimulationU.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/editors/S7EditorList.h"
#include "plc/editors/ui/S7Editor.h"
#include "shell/History.h"
#include "shell/MainFormCore.h"
#include "shell/SimulationPart.h"
#include "shell/ui/FormHaupt.h"

namespace korvex::editors::ui {

namespace {

// The QPointers turn null when Qt deletes their objects, for instance with the main form.
// Connections holds the links to menu entries that were there before, Added the entries made here.
struct TInstalled {
    QPointer<shell::ui::TFormHaupt> Main;
    QPointer<QTimer> Refresh;
    std::vector<QMetaObject::Connection> Connections;
    std::vector<QPointer<QAction>> Added;
};

TInstalled& Installed() {
    static TInstalled i;
    return i;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

void OpenFile(const std::string& fileName) {
    if (TSPSProg* prog = SPSProg()) prog->ItemAddFileName(fileName, XB_Opt, 0, 0, 0);
}

}  // namespace

TS7EditorList& BlockEditorList() {
    static TS7EditorList list;
    return list;
}

// nullptr also when the view at that index is not a TS7Editor.
TS7Editor* EditorWindow(int32_t index) {
    TS7EditorList& list = BlockEditorList();
    if (index < 0 || index >= list.Count()) return nullptr;
    return dynamic_cast<TS7Editor*>(&list.Item(index)->View());
}

// Without an installed main form, or with another kind of window active, the result is nullptr.
TS7Editor* ActiveEditor() {
    shell::ui::TFormHaupt* main = Installed().Main;
    if (!main || !main->MdiArea()) return nullptr;
    return dynamic_cast<TS7Editor*>(main->MdiArea()->activeSubWindow());
}

void OpenBlockDialog() {
    shell::ui::TFormHaupt* main = Installed().Main;
    const QStringList files = QFileDialog::getOpenFileNames(
        main, QStringLiteral("Baustein öffnen"), Q(korvex::blocks::BlockFolder()),
        QStringLiteral("Bausteine (*.S7 *.s7 *.udt *.UDT *.ST *.st);;Alle Dateien (*)"));
    // At most the first eleven.
    for (qsizetype i = 0; i < files.size() && i < 11; ++i) {
        if (TSPSProg* prog = SPSProg())
            prog->ItemAddFileName(QFileInfo(files[i]).fileName().toStdString(), XB_Opt, 0, -1, 0);
    }
}

void FillBlockHistoryMenu(QMenu& menu) {
    // The menu is rebuilt each time it is about to show, so old entries go first.
    menu.clear();
    const auto history = shell::BlockHistory();
    const auto entries = history ? history->Read() : std::vector<std::string>{};
    for (const std::string& c : shell::HistoryMenuCaptions(entries)) {
        QAction* a = menu.addAction(Q(c));
        // With an empty history a caption is only a placeholder and must not open anything.
        if (entries.empty()) {
            a->setEnabled(false);
            continue;
        }
        const std::string block = shell::HistoryEntryOfCaption(c);
        // The block name is captured by value, since the entry is triggered long after this
        // function has returned.
        QObject::connect(a, &QAction::triggered, a, [block] { OpenFile(block + ".S7"); });
    }
}

void InstallBlockEditors(shell::ui::TFormHaupt& mainForm) {
    TInstalled& inst = Installed();
    inst.Main = &mainForm;
    TS7EditorList& list = BlockEditorList();
    korvex::blocks::SetBlockEditors(&list);
    list.MakeEditor = [](TOpt kind, uint16_t nr) -> TS7EditorCore* {
        // Looked up at the time of the call: after uninstalling, or once the form is gone, no
        // editor is made.
        shell::ui::TFormHaupt* main = Installed().Main;
        if (!main) return nullptr;
        // Read again for each editor, so a changed setting reaches the next one opened.
        EditorEnvironment().KommPos = main->Core().LocalSettings().KommPos;
        auto* w = new TS7Editor(main->MdiArea(), BlockEditorList(), kind, nr);
        w->show();
        w->ShowEditorWindow();
        // The timer stops itself when no editor is open, so each new window has to start it again.
        if (Installed().Refresh && !Installed().Refresh->isActive()) Installed().Refresh->start();
        return &w->Core();
    };
    TS7EditorEnvironment& env = EditorEnvironment();
    env.SimAction = [] {
        TSimulation* sim = shell::ProjektSimulation();
        // -1 stands for "no simulation".
        return sim ? static_cast<int32_t>(sim->FSimAction.load()) : -1;
    };
    env.HoldScan = [](const std::function<void()>& f) {
        TSimulation* sim = shell::ProjektSimulation();
        // Without a simulation there is no scan to hold, so the function runs at once and counts
        // as done.
        if (!sim) {
            f();
            return true;
        }
        return sim->RunBetweenWakeUps(f);
    };
    env.OpenBlockFile = [](const std::string& file) { OpenFile(file); };
    env.ProjectClosing = [] { return korvex::ProjektIsClosing(); };

    // The status display of the open editors follows the running program.
    auto* timer = new QTimer(&mainForm);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        TS7EditorList& l = BlockEditorList();
        // Saves the ticks while nothing is open; MakeEditor starts the timer again.
        if (l.Count() == 0) {
            timer->stop();
            return;
        }
        l.RefreshPBWatch();
    });
    inst.Refresh = timer;

    // Until the main form's menus take windows that come later, the block commands are
    // wired here.
    QMenu* baustein = mainForm.FindMenu(QStringLiteral("Baustein"));
    // Finds an entry by its exact caption, the "&" of the mnemonic included; nullptr without the
    // menu.
    auto inBaustein = [baustein](const QString& caption) -> QAction* {
        if (baustein)
            for (QAction* a : baustein->actions())
                if (a->text() == caption) return a;
        return nullptr;
    };
    if (QAction* open = inBaustein(QStringLiteral("Ö&ffnen"))) {
        open->setEnabled(true);
        inst.Connections.push_back(QObject::connect(open, &QAction::triggered, open, [] { OpenBlockDialog(); }));
    }
    if (QMenu* recent = mainForm.FindMenu(QStringLiteral("Zuletzt verwendet")))
        inst.Connections.push_back(QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { FillBlockHistoryMenu(*recent); }));
    // Added only when the menu lacks it, so an existing entry is neither doubled nor rewired. The
    // connection is not recorded because it ends when the action is deleted.
    if (baustein && !inBaustein(QStringLiteral("Über&tragen"))) {
        QAction* download = baustein->addAction(QStringLiteral("Über&tragen"));
        QObject::connect(download, &QAction::triggered, download, [] {
            if (TS7Editor* e = ActiveEditor()) e->Core().Compile();
        });
        inst.Added.push_back(download);
    }
    if (baustein && !inBaustein(QStringLiteral("Drucken"))) {
        QAction* print = baustein->addAction(QStringLiteral("Drucken"));
        QObject::connect(print, &QAction::triggered, print, [] {
            if (TS7Editor* e = ActiveEditor()) e->PrintDoc();
        });
        inst.Added.push_back(print);
    }
}

// Takes back what InstallBlockEditors set. The timer is only stopped; it belongs to the main form
// and goes with it.
void UninstallBlockEditors() {
    TInstalled& inst = Installed();
    for (auto& c : inst.Connections) QObject::disconnect(c);
    inst.Connections.clear();
    // data() is null when the action has already gone with its menu, and deleting null does
    // nothing.
    for (auto& a : inst.Added) delete a.data();
    inst.Added.clear();
    if (inst.Refresh) inst.Refresh->stop();
    // Another list may have been registered since; that one stays.
    if (korvex::blocks::BlockEditors() == &BlockEditorList()) korvex::blocks::SetBlockEditors(nullptr);
    BlockEditorList().MakeEditor = nullptr;
    EditorEnvironment() = {};
    inst.Main = nullptr;
}

}  // namespace korvex::editors::ui
