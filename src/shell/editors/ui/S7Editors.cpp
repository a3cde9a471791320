/*
 * Connects the block editors with the rest of the program. InstallBlockEditors gives the program
 * one shared editor list, fills in the factories that create the windows, and registers callbacks
 * for macros, the simulation and the main form's messages. A request to open a file goes through
 * the program's ItemAddFileName, and the list's factories build the matching window in the main
 * form's MDI area. A timer then keeps the open editors up to date with the running program and the
 * symbol table. UninstallBlockEditors has to run before the main form's objects may no longer be
 * reached through these callbacks.
 */
#include "shell/editors/ui/ComDataSetLogForm.h"
#include "shell/editors/ui/UdtListForm.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/editors/ui/AwlExport.h"
#include "shell/editors/ui/BlockPrint.h"

#include "shell/editors/ui/StEditor.h"

#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AsciiText.h"
#include "core/Projekt.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "macros/MakroSysProcs.h"
#include "macros/MkSysFunctions.h"
#include "plant/SimulationU.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/cpu/CpuHost.h"
#include "plc/editors/S7EditorList.h"
#include "shell/editors/ui/BauKopfForm.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/DbImportForm.h"
#include "shell/editors/ui/MassenDbForm.h"
#include "shell/editors/ui/SaveAsUdtForm.h"
#include "shell/editors/ui/NeuerBausteinDialog.h"
#include "shell/editors/ui/OpenBauDialog.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/History.h"
#include "shell/MainFormCore.h"
#include "shell/SimulationPart.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/MainMenus.h"
#include "symbols/SymList.h"

namespace korvex::editors::ui {

namespace {

// What the installed callbacks share. Both pointers turn null by themselves when their object is
// destroyed, so a callback tests them instead of holding a raw pointer to the main form.
struct TInstalled {
    QPointer<shell::ui::TFormHaupt> Main;
    QPointer<QTimer> Refresh;
    uint64_t SymbolsShown = 0;  // the symbol table's change count the editors show
};

// Created on the first call and kept until the program ends. The lambdas below capture no state of
// the installation and come here for the current main form at the time they run.
TInstalled& Installed() {
    static TInstalled i;
    return i;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Without a loaded program the request is dropped silently.
void OpenFile(const std::string& fileName) {
    if (TSPSProg* prog = SPSProg()) prog->ItemAddFileName(fileName, XB_Opt, 0, 0, 0);
}

}  // namespace

TS7EditorList& BlockEditorList() {
    static TS7EditorList list;
    return list;
}

// Null for an index outside 0 to Count() - 1, and also when the entry's view is not a TS7Editor
// window.
TS7Editor* EditorWindow(int32_t index) {
    TS7EditorList& list = BlockEditorList();
    if (index < 0 || index >= list.Count()) return nullptr;
    return dynamic_cast<TS7Editor*>(&list.Item(index)->View());
}

// Null when the front window is of another kind, such as a structured-text or data editor, so
// callers must test the result even while windows are open.
TS7Editor* ActiveEditor() {
    shell::ui::TFormHaupt* main = Installed().Main;
    if (!main || !main->MdiArea()) return nullptr;
    return dynamic_cast<TS7Editor*>(main->MdiArea()->activeSubWindow());
}

// The dialog has two outcomes: a wish for a new block, which leads to the dialog for new blocks
// and ignores the file list, or a list of chosen files. A cancelled dialog that returns no files
// opens nothing.
void OpenBlockDialog() {
    bool newBau = false;
    const std::vector<std::string> files = ExecuteOpenBauDialog(0, {}, newBau, true);
    if (newBau) {
        BausteinNeuClick();
        return;
    }
    // At most the first eleven.
    for (std::size_t i = 0; i < files.size() && i < 11; ++i)
        if (TSPSProg* prog = SPSProg()) prog->ItemAddFileName(files[i], XB_Opt, 0, -1, 0);
}

// Rebuilds the menu from the stored history, so it can be called before each showing without
// doubling entries. With an empty history, whatever captions come back are shown disabled and get
// no click handler.
void FillBlockHistoryMenu(QMenu& menu) {
    menu.clear();
    const auto history = shell::BlockHistory();
    const auto entries = history ? history->Read() : std::vector<std::string>{};
    for (const std::string& c : shell::HistoryMenuCaptions(entries)) {
        QAction* a = menu.addAction(Q(c));
        if (entries.empty()) {
            a->setEnabled(false);
            continue;
        }
        const std::string block = shell::HistoryEntryOfCaption(c);
        // Code and data blocks are kept without extension, types with theirs ("Motor.udt").
        const bool typed = block.size() > 4 && korvex::UpperAscii(block.substr(block.size() - 4)) == ".UDT";
        // "FC10" opens "FC10.S7", while "Motor.udt" is passed on unchanged. The length test before
        // it keeps the substr start from falling below zero. The lambda holds copies because the
        // loop's variables are gone when the click comes, and the action as context ends the
        // connection together with the menu entry.
        QObject::connect(a, &QAction::triggered, a, [block, typed] { OpenFile(typed ? block : block + ".S7"); });
    }
}

// The main form is stored first because the factories and hooks read it from the shared state. The
// refresh timer is only created here; it starts with the first code or data editor that a factory
// opens.
void InstallBlockEditors(shell::ui::TFormHaupt& mainForm) {
    TInstalled& inst = Installed();
    inst.Main = &mainForm;
    SetOpenBauDialogParent(&mainForm);
    TS7EditorList& list = BlockEditorList();
    korvex::blocks::SetBlockEditors(&list);
    InstallBauKopfDialog();
    InstallDbImportDialog();
    InstallSaveAsUdtDialog();
    list.MakeEditor = [](TOpt kind, uint16_t nr) -> TS7EditorCore* {
        shell::ui::TFormHaupt* main = Installed().Main;
        if (!main) return nullptr;
        // Read anew for each window and set before the constructor runs, so a changed setting
        // reaches the next editor opened without a new installation.
        EditorEnvironment().KommPos = main->Core().LocalSettings().KommPos;
        auto* w = new TS7Editor(main->MdiArea(), BlockEditorList(), kind, nr);
        w->show();
        w->ShowEditorWindow();
        // The timer stops itself once no editors are left, so every opening through this factory
        // has to make sure it runs again. The pointer is null until the installation has created
        // the timer.
        if (Installed().Refresh && !Installed().Refresh->isActive()) Installed().Refresh->start();
        return &w->Core();
    };
    // Data blocks and user-defined types open in their own editors.
    list.MakeDataEditor = [](TOpt kind, uint16_t nr, const std::string& name) -> IDataEditor* {
        shell::ui::TFormHaupt* main = Installed().Main;
        if (!main) return nullptr;
        // Structured text is opened by name, and an empty name makes a new block of this kind.
        // These windows return before the shared timer is started; their watch grid has its own.
        if (IsStKind(kind)) {
            auto* st = new TSTEditor(main->MdiArea(), BlockEditorList(), name, kind);
            st->show();
            st->ShowEditorWindow();
            return st;
        }
        TDeklaLineEditor* w = nullptr;
        // Data blocks are found by number. What is neither structured text nor a data block is
        // taken as a user-defined type, where the number counts only if no name was given.
        if (kind == DB_Opt)
            w = new TDbEditor(main->MdiArea(), BlockEditorList(), nr);
        else
            w = new TUDTEditor(main->MdiArea(), BlockEditorList(), name.empty() ? TUdtList::UdtNumToName(nr) : name);
        w->show();
        w->ShowEditorWindow();
        if (Installed().Refresh && !Installed().Refresh->isActive()) Installed().Refresh->start();
        return w;
    };
    TS7EditorEnvironment& env = EditorEnvironment();
    // -1 stands for "no simulation", so the caller can tell this from a real action value.
    env.SimAction = [] {
        TSimulation* sim = shell::ProjektSimulation();
        return sim ? static_cast<int32_t>(sim->FSimAction.load()) : -1;
    };
    // Runs f while the scan is held. Without a simulation there is no scan to hold, so f runs at
    // once and counts as done; otherwise the simulation decides whether it ran.
    env.HoldScan = [](const std::function<void()>& f) {
        TSimulation* sim = shell::ProjektSimulation();
        if (!sim) {
            f();
            return true;
        }
        return sim->RunBetweenWakeUps(f);
    };
    env.OpenBlockFile = [](const std::string& file) { OpenFile(file); };
    env.ProjectClosing = [] { return korvex::ProjektIsClosing(); };

    // Macros reach the active editor and its diagram: the views, networks, status display,
    // the diagram's cursor and the colour under it.
    using korvex::macros::TMakroWindow;
    // The result tells the macro whether the message was carried out. It is false without an
    // active code editor, for an unknown message, and for a cursor move while the diagram is not
    // shown.
    korvex::macros::MakroWindowHook = [](TMakroWindow target, uint32_t msg, int64_t w, int64_t l) -> bool {
        TS7Editor* e = ActiveEditor();
        if (!e) return false;
        TS7EditorCore& c = e->Core();
        if (target == TMakroWindow::ActiveFupControl) {
            if (msg != msg::CmFupGoToCur || !c.DiagramShown()) return false;
            c.FupControl().Activate();
            c.FupControl().GoToFupCur(static_cast<int32_t>(w), static_cast<int32_t>(l));
            return true;
        }
        switch (msg) {
        case msg::CmEditorFup: c.MIFupClick(); return true;
        case msg::CmEditorAwl: c.MIAwlClick(); return true;
        case msg::CmEditorKop: c.MIKopClick(); return true;
        case msg::CmEditorGoToNw: c.SetNetzNr_0(static_cast<int32_t>(w)); return true;
        case msg::CmEditorWatchOn:
            // A repeated "watch on" leaves a running status display as it is.
            if (!c.Watching()) c.AktivateWatch(true);
            return true;
        case msg::CmEditorWatchOff: c.WatchOut(); return true;
        default: return false;
        }
    };
    // On false the caller's colour is left untouched, so it must not be read as a result.
    korvex::macros::ActiveFupColorHook = [](std::string& color) {
        TS7Editor* e = ActiveEditor();
        if (!e || !e->Core().DiagramShown()) return false;
        e->Core().FupControl().Activate();
        color = e->Core().FupControl().FupColor();
        return true;
    };

    // The status display of the open editors follows the running program.
    auto* timer = new QTimer(&mainForm);
    // Five ticks a second. The main form is the timer's parent and deletes it.
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        TS7EditorList& l = BlockEditorList();
        // Code editors and data editors are counted separately, so both must be gone before the
        // ticking ends.
        if (l.Count() == 0 && l.DataCount() == 0) {
            timer->stop();
            return;
        }
        l.RefreshPBWatch();
        // The watched data blocks show the values of the running CPU.
        l.RefreshDBWatch();
        // A symbol entered, changed or deleted in the table shows at once in every editor.
        if (const uint64_t now = GlobalSymList().DataSet().Generation(); now != Installed().SymbolsShown) {
            // Stored before the call, so a tick arriving during SymbolsChanged would not announce
            // the same state again. Several changes between two ticks, say from count 7 to 9,
            // cause one refresh.
            Installed().SymbolsShown = now;
            l.SymbolsChanged();
        }
    });
    inst.Refresh = timer;
    // Starting from the present count keeps the first tick from refreshing editors for changes
    // made before the installation.
    inst.SymbolsShown = GlobalSymList().DataSet().Generation();

    // The main form's "Ö&ffnen" (F3, 3295) and "Über&tragen" (F11, the compile buttons of the
    // PLC tool bars) reach the editors through their hooks; the main form enables the items.
    // "Ö&ffnen" chooses block files until the block dialogs come; the recent blocks open
    // through the program, whose editors are these.
    platform::InstallWindowHook("BlockOpen", [](const platform::MainFormMessage& m) -> int64_t {
        // 3295 with 0 closes the dialog, which is modal here and gone already.
        if (m.Msg != msg::CmOpenBauDialog || (m.WParam & 0xFF) != 0) OpenBlockDialog();
        return 0;
    });
    platform::InstallWindowHook("MassenDbs", [](const platform::MainFormMessage&) -> int64_t {
        ShowMassenDbCreateForm(Installed().Main);
        return 0;
    });
    // The developer windows of the program's types and declaration grids.
    InstallDataSetLog(&mainForm);
    platform::InstallWindowHook("UdtListe", [](const platform::MainFormMessage&) -> int64_t {
        TS7UdtForm* f = ShowUdtListForm(Installed().Main);
        f->show();
        f->raise();
        return 0;
    });
    platform::InstallWindowHook("DataSetLog", [](const platform::MainFormMessage&) -> int64_t {
        ShowDataSetLog();
        return 0;
    });
    // "Baustein > &Neu" (3257).
    platform::InstallWindowHook("BlockDialogs", [](const platform::MainFormMessage&) -> int64_t {
        BausteinNeuClick();
        return 0;
    });
    // A code editor hands back the result of its compile run; a structured-text editor reports its
    // errors in its own window and the hook returns 0.
    platform::InstallWindowHook("BlockDownload", [](const platform::MainFormMessage&) -> int64_t {
        if (TS7Editor* e = ActiveEditor()) return e->Core().Compile();
        // A structured-text editor compiles its block too.
        shell::ui::TFormHaupt* main = Installed().Main;
        if (auto* st = main ? dynamic_cast<TSTEditor*>(main->MdiArea()->activeSubWindow()) : nullptr) st->Compile();
        return 0;
    });
    // A macro's OPEN AllUdts ... AllObs (3301 to 3305): every block of that kind in the
    // program's folder in an editor, in name order.
    platform::InstallWindowHook("BlockEditor", [](const platform::MainFormMessage& m) -> int64_t {
        // The order must follow the message numbers, since the distance from the first one is the
        // index: 3303 - 3301 = 2 picks FC_Opt. The range test above the lookup guards the five
        // entries.
        static const TOpt kinds[] = {UDTOpt, DB_Opt, FC_Opt, FB_Opt, OB_Opt};
        if (m.Msg < msg::CmOpenAllUdts || m.Msg > msg::CmOpenAllUdts + 4) return 0;
        const TOpt kind = kinds[m.Msg - msg::CmOpenAllUdts];
        TSPSProg* prog = SPSProg();
        if (!prog) return 0;
        std::vector<std::string> files;
        std::error_code ec;
        // The error_code forms keep a missing or unreadable folder from throwing; the loop ends
        // and the files found so far are used.
        for (std::filesystem::directory_iterator it(korvex::blocks::BlockFolder(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (it->is_regular_file(ec) && FileNameToBauOpt(name) == kind) files.push_back(name);
        }
        // A directory is read in no fixed order. The names are compared as text, so "FC10.S7"
        // comes before "FC2.S7".
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) prog->ItemAddFileName(f, O__Opt, 0, 0, 0);
        // The number of files found, not of windows that really opened.
        return static_cast<int64_t>(files.size());
    });
    platform::InstallWindowHook("AwlExport", [](const platform::MainFormMessage&) -> int64_t {
        ExportBlocksAsSource();
        return 0;
    });
    // SPS > "Drucken" (3255).
    platform::InstallWindowHook("BlockPrint", [](const platform::MainFormMessage&) -> int64_t {
        PrintChosenBlocks(Installed().Main);
        return 0;
    });
    // The CPU's request to show the running block at a breakpoint.
    platform::InstallWindowHook("BlockShowRunning", [](const platform::MainFormMessage& m) -> int64_t {
        // The payload is cast without a check of its type, so whoever sends this message must
        // attach a TOpenBauPack. A missing payload is allowed and gives 0.
        const auto* pack = static_cast<const cpu::TOpenBauPack*>(m.Payload.get());
        TSPSProg* prog = SPSProg();
        return pack && prog ? prog->ItemAddFileName(pack->FFileName, O__Opt, 0, pack->FNetzNr, pack->FLineNr) : 0;
    });
}

// Undoes the installation so that no callback leads back to the main form. Editor windows are not
// closed here.
void UninstallBlockEditors() {
    TInstalled& inst = Installed();
    platform::InstallWindowHook("BlockOpen", {});
    platform::InstallWindowHook("BlockDownload", {});
    platform::InstallWindowHook("BlockDialogs", {});
    platform::InstallWindowHook("MassenDbs", {});
    platform::InstallWindowHook("UdtListe", {});
    platform::InstallWindowHook("DataSetLog", {});
    UninstallDataSetLog();
    platform::InstallWindowHook("BlockShowRunning", {});
    platform::InstallWindowHook("BlockEditor", {});
    platform::InstallWindowHook("AwlExport", {});
    platform::InstallWindowHook("BlockPrint", {});
    // Only stopped, not deleted, because the timer belongs to the main form.
    if (inst.Refresh) inst.Refresh->stop();
    DataEditorDialogs().EditBauKopf = nullptr;
    DataEditorDialogs().ImportData = nullptr;
    DataEditorDialogs().SaveAsUdt = nullptr;
    // Another list that was set in the meantime stays in place.
    if (korvex::blocks::BlockEditors() == &BlockEditorList()) korvex::blocks::SetBlockEditors(nullptr);
    BlockEditorList().MakeEditor = nullptr;
    BlockEditorList().MakeDataEditor = nullptr;
    korvex::macros::MakroWindowHook = nullptr;
    korvex::macros::ActiveFupColorHook = nullptr;
    // Replacing the whole environment drops its callbacks in one step, including any added to it
    // later.
    EditorEnvironment() = {};
    inst.Main = nullptr;
}

}  // namespace korvex::editors::ui
