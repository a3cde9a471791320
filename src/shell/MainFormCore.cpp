#include "shell/MainFormCore.h"
#include "symbols/RslAliasDataSet.h"
#include "symbols/RslTagAliasList.h"

#include <cmath>
#include <cstdlib>

#include "controls/MonitorList.h"
#include "controls/SimpleControls.h"
#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/Location.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MainThreadTimer.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Process.h"
#include "couplings/ExterneSpsS7.h"
#include "elements/signal/ElOriginKreuz.h"
#include "macros/MakroRunState.h"
#include "macros/OperandText.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "shell/EditLines.h"
#include "shell/EditorCommands.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/compiler/CompileManager.h"
#include "shell/CommandLine.h"
#include "shell/History.h"
#include "shell/MdiChildPlacement.h"
#include "shell/MessageHandlers.h"
#include "shell/SimulationPart.h"
#include "signals/Channels.h"
#include "signals/Coupling.h"
#include "views/AnlageVisu.h"
#include "views/GrafxDForm.h"
#include "views/Graf2DForm.h"
#include "views/VisuElemList.h"
#include "views/VisuGlobals.h"

namespace fs = std::filesystem;
using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;

namespace korvex::shell {

namespace {

constexpr uint32_t IdleErsatzAltMs = 10;
constexpr uint32_t IdleUpdateMs = 25;
// While a redraw waits for the end of the redraw interval.
constexpr uint32_t RedrawWaitMs = 1;
// After a key or mouse button the redraw ticks go on for a second: forms, dialogs and the
// windows change the plant in many places without asking for a redraw.
constexpr int32_t InputRedrawTicks = 40;
constexpr uint32_t FirstRefreshMs = 2000;
constexpr uint32_t SaveTimerBeforeSettingsMs = 60000;
// The comment editor, a program of its own in the program folder.
constexpr const char* CommentEditorProgram = "Mirtane";
// Files added to a project are block, plant and settings files: the largest kind bounds them.
constexpr platform::FileLimit kAddedFileLimit{size_t{512} << 20, "a project file"};

std::string PayloadText(const MainFormMessage& m) {
    return m.Payload ? *std::static_pointer_cast<const std::string>(m.Payload) : std::string();
}

}  // namespace

// The text alone: the exception's C++ type says nothing to the user.
void HandleApplicationException(const std::exception& e) { LogTestText(e.what()); }

TMainFormCore::TMainFormCore(IMainFormView& view, fs::path programFolder)
    : FView(view),
      FProgramFolder(programFolder.empty() ? platform::ProgramFolder() : std::move(programFolder)),
      FCommands([] { return ProjektSimulation(); }) {
    Halt = [](int32_t code) { std::_Exit(code); };
    // Missing system blocks are copied from the special-block folders of the installation.
    blocks::SetProgramFolder(FProgramFolder.string());
    FProjekt = std::make_unique<TProjekt>();
    FProjekt->SetShell(this);
    FCommands.StartsDeferred = [this] { return FFirstActivation || FReadingLocalIni; };
    FCommands.BeforeStart = [] {
        if (!PrepareProgramForStart()) return false;
        TAnlageEdit* edit = AnlageEdit();
        if (!edit) return true;
        try {
            if (!edit->CheckBeforeStart()) return false;
        } catch (const std::exception& e) {
            ErrorBox(e.what());
            return false;
        }
        if (TAnlageVisu* visu = AnlageVisu()) visu->AnlageStartZuVisu();
        return true;
    };
    FCommands.DeleteProductsNow = [](TProductKind kind) {
        TAnlageEdit* edit = AnlageEdit();
        if (!edit) return;
        if (kind == TProductKind::Normal) edit->NichtSpeicherbareDynsLoeschen();
        if (kind == TProductKind::Storable) edit->SpeicherbareDynsLoeschen();
        if (kind == TProductKind::Continuous) edit->KontinuierlicheDynsLoeschen();
    };
    // The live values of the open property forms.
    RefreshMonitorValsList = [] { return AnlageEdit() ? AnlageEdit()->RefreshMonitorValsList() : 500; };
    if (TAnlageEdit* edit = AnlageEdit()) edit->OnPlantLoaded = [this](int32_t version) { LoadedPlantVersion = version; };
    // The steps of the plant editor that the views' redraw and edits run.
    if (TAnlageVisu* visu = AnlageVisu()) {
        visu->RedrawDeferred = [this] {
            WakeIdleUpdate();
            // A scan that ends a little before the interval is over is drawn when it is
            // over, not up to a redraw tick later: else the next scan falls into that
            // redraw's interval too, and scans of about the interval are drawn one in two.
            if (FTimersActive && FTimerRedrawWait) FTimerRedrawWait->SetEnabled(true);
        };
        visu->ProcessUndeadElements = [] { AnlageGlob().ProcessUndeadElements(); };
        visu->RefreshEditLines = [] { RefreshEditLines(); };
        visu->EditorBereinigeSelected = [] {
            if (TAnlageEdit* edit = AnlageEdit()) edit->BereinigeSelected();
        };
        visu->SelectionCentre = [] {
            TAnlageEdit* edit = AnlageEdit();
            return edit ? edit->SelectionCentre() : TVect{};
        };
    }
    FillHandlers();
    InstallMessageHandlers(*this);
    InstallEditorCommands(*this);
    InstallCoreMenuActions(*this);
    MakeTimers();
    // Pictures changed by any thread (elements made or removed, a blinker's tick) are drawn
    // by the redraw timer.
    views::SetRedrawWantedHook([this] {
        FRedrawWanted = true;
        WakeIdleUpdate();
    });
}

TMainFormCore::~TMainFormCore() {
    views::SetRedrawWantedHook({});
    if (FInstalled) korvex::SetSymbolToolChooser({});
    FDestroying = true;
    DeAktivateTimers();
    FTimerIdleErsatzAlt.reset();
    FTimerIdleUpdate.reset();
    FTimerRedrawWait.reset();
    FTimerRefreshMontiorVals.reset();
    FTimerSave.reset();
    FProjekt->SetShell(nullptr);
    // The windows closed here still reach the main form (3258 tells them it is going).
    FProjekt->CloseAll();
    if (FInstalled) MainFormQueue().SetHandler(nullptr);
    FProjekt.reset();
}

// ---- the window procedure ------------------------------------------------------------------

void TMainFormCore::SetHandler(uint32_t msg, Handler handler) { FHandlers[msg] = std::move(handler); }

int64_t TMainFormCore::Dispatch(const MainFormMessage& m) {
    auto it = FHandlers.find(m.Msg);
    if (it == FHandlers.end()) return 0;
    try {
        return it->second(m);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        return 0;
    }
}

void TMainFormCore::Install() {
    auto& queue = MainFormQueue();
    queue.Reopen();
    queue.SetHandler([this](const MainFormMessage& m) { return Dispatch(m); });
    FInstalled = true;
    // The settings window of a coupling chooses what the symbol tool button opens.
    korvex::SetSymbolToolChooser([this](int32_t tool) { FOptions.SymIconMeaning = tool; });
    ReAktivateTimers();
    FTimerIdleErsatzAlt->SetEnabled(true);
    FTimerSave->SetEnabled(true);
}

void TMainFormCore::FillHandlers() {
    auto sim = [] { return ProjektSimulation(); };
    auto on = [this](uint32_t msg, std::function<void(const MainFormMessage&)> f, int64_t result = 0) {
        SetHandler(msg, [f = std::move(f), result](const MainFormMessage& m) {
            f(m);
            return result;
        });
    };
    // Simulation control.
    on(msg::CmStartAnlage, [this](const MainFormMessage&) {
        FCommands.CmStartAnlage();
        WakeIdleUpdate();  // a deferred start counts down on its ticks
    });
    on(msg::CmRun, [this](const MainFormMessage&) { FCommands.AStartExecute(); }, 1);
    on(msg::CmStopAnlage, [this](const MainFormMessage&) { FCommands.AStopExecute(); });
    on(msg::CmStop, [this](const MainFormMessage&) { FCommands.AStopExecute(); }, 1);
    on(msg::CmStopSimuUnbedingt, [sim](const MainFormMessage&) {
        if (TSimulation* s = sim(); s && s->ThreadExists()) s->StopSimulation();
    });
    on(msg::CmSchnellHalt, [sim](const MainFormMessage&) {
        if (TSimulation* s = sim()) s->SchnellHalt();
    });
    on(msg::CmPauseAnlage, [sim](const MainFormMessage&) {
        if (TSimulation* s = sim()) s->PauseSimulation();
    });
    on(msg::CmAnlRefreshStopTicks, [sim](const MainFormMessage&) {
        if (TSimulation* s = sim()) s->RefreshStopTicks();
    });
    on(msg::CmAnlEinScanPlusEinsIcon, [this](const MainFormMessage&) { FCommands.A1ScanPlusEinsIconExecute(); });
    on(msg::CmALangsamer, [this](const MainFormMessage&) { FCommands.ALangsamerExecute(); });
    on(msg::CmASchneller, [this](const MainFormMessage&) { FCommands.ASchnellerExecute(); });
    on(msg::CmAEchteZeit, [this](const MainFormMessage&) { FCommands.AEchteZeitExecute(); });
    on(msg::CmAnlgSetRvRatio, [sim](const MainFormMessage& m) {
        if (TSimulation* s = sim()) s->CmAnlgSetRvRatio(m);
    });
    on(msg::CmHptEraseDyns, [this](const MainFormMessage&) { FCommands.DeleteProducts(TProductKind::Normal); });
    on(msg::CmDownloadBausteine, [](const MainFormMessage&) {
        if (TSPSProg* prog = SPSProg()) prog->DownLoadBausteine();
    });
    on(msg::CmVisShowErrorSimulate, [this](const MainFormMessage& m) { ShowSimulateError(m); });
    SetHandler(msg::CmVisuRefreshGrafik, [this, sim](const MainFormMessage&) -> int64_t {
        // The flag is cleared also when the redraw fails, so that the next scan asks again.
        ScopeExit clear([sim] {
            if (TSimulation* s = sim()) s->PostRefreshPending = false;
        });
        FRedrawWanted = false;
        if (TAnlageVisu* visu = AnlageVisu()) visu->RefreshGrafik();
        FView.RefreshGrafik();
        return 0;
    });
    auto runDisplay = [this](const MainFormMessage&) {
        FView.ShowRunDisplay(FCommands.RunDisplay());
        FView.RepaintStatusBar();
    };
    on(msg::CmHptTbStartStopToStart, [this, runDisplay](const MainFormMessage& m) {
        // The plant runs: the windows' hints go off, the views redraw on the idle ticks.
        if (TAnlageVisu* visu = AnlageVisu()) visu->ShowHintDeaktivieren();
        WakeIdleUpdate();
        runDisplay(m);
    });
    on(msg::CmHptTbStartStopToStop, runDisplay);
    on(msg::CmHptStatusBarPaint, runDisplay);
    on(msg::SchnittstellenStatusAenderung, [this](const MainFormMessage&) { FView.RepaintStatusBar(); });
    // The plant editor and the plant views take these over when they exist.
    on(msg::CmAnlageStopZuEdit, [](const MainFormMessage&) {});
    on(msg::CmAnlageStopZuVisu, [](const MainFormMessage&) {
        if (TAnlageVisu* visu = AnlageVisu()) visu->AnlageStopZuVisu();
    });
    on(msg::CmTreeRebuildElementBaum, [](const MainFormMessage&) {});
    on(msg::CmAnlWasModidfied, [sim](const MainFormMessage&) {
        if (sim()) AnlageGlob().FModified = true;
    });
    on(msg::CmEdithLocation, [](const MainFormMessage& m) {
        try {
            if (m.Payload) std::const_pointer_cast<TLocation>(std::static_pointer_cast<const TLocation>(m.Payload))->ShowLocation();
        } catch (const std::exception&) {
            // A location that cannot be shown any more is passed over.
        }
    });

    // The plant editor's requests of model code (selection, clipboard, groups).
    const auto element = [](const MainFormMessage& m) { return reinterpret_cast<TEl*>(static_cast<intptr_t>(m.WParam)); };
    const auto text = [](const MainFormMessage& m) {
        return m.Payload ? *std::static_pointer_cast<const std::string>(m.Payload) : std::string();
    };
    on(msg::CmAnlageClearSelected, [](const MainFormMessage& m) {
        if (TAnlageEdit* e = AnlageEdit()) e->ClearSelected(m.WParam != 0);
    });
    on(msg::CmAnlAddSelected, [element](const MainFormMessage& m) {
        if (TAnlageEdit* e = AnlageEdit()) e->AddSelected(element(m));
    });
    on(msg::CmAnlDelMarkierung, [element](const MainFormMessage& m) {
        if (TAnlageEdit* e = AnlageEdit()) e->DelMarkierung(element(m), m.LParam == -1);
    });
    on(msg::CmAnlDeleteFromGroups, [element](const MainFormMessage& m) {
        if (TAnlageEdit* e = AnlageEdit()) e->DeleteFromGroups(element(m));
    });
    SetHandler(msg::CmAnlCopySelected, [text](const MainFormMessage& m) -> int64_t {
        TAnlageEdit* e = AnlageEdit();
        return e && e->CopySelected(text(m)) ? -1 : 0;
    });
    SetHandler(msg::CmAnlCutSelected, [text](const MainFormMessage& m) -> int64_t {
        TAnlageEdit* e = AnlageEdit();
        return e && e->CutSelected(text(m)) ? -1 : 0;
    });
    on(msg::CmAnlPaste, [text](const MainFormMessage& m) {
        TAnlageEdit* e = AnlageEdit();
        try {
            if (e) e->Paste(text(m), m.LParam != 0);
        } catch (const std::exception& ex) {
            ErrorBox(ex.what());
        }
    });
    on(msg::CmAnlEinfuegen, [](const MainFormMessage&) {
        TAnlageEdit* e = AnlageEdit();
        try {
            if (e) e->Einfuegen();
        } catch (const std::exception& ex) {
            ErrorBox(ex.what());
        }
    });

    // What macros ask of the plant editor.
    SetHandler(msg::CmDeleteList, [](const MainFormMessage& m) -> int64_t {
        TAnlageEdit* e = AnlageEdit();
        if (!e || !m.Payload) return 1;
        // A macro's delete asks no question; the option is the user's again afterwards.
        bool& noQuestion = AnlageGlob().FLoescheOhneFrage;
        const bool before = noQuestion;
        noQuestion = true;
        korvex::ScopeExit restore([&] { noQuestion = before; });
        try {
            e->DeleteList(*std::static_pointer_cast<const TElemList>(m.Payload));
            return 0;
        } catch (const std::exception& ex) {
            HandleApplicationException(ex);
            return 1;
        }
    });
    SetHandler(msg::CmUnDo, [](const MainFormMessage&) -> int64_t {
        try {
            UnDoList().UnDo();
            return 0;
        } catch (const std::exception& ex) {
            HandleApplicationException(ex);
            return 1;
        }
    });
    on(msg::CmReDo, [](const MainFormMessage&) { UnDoList().ReDo(); }, 1);
    on(msg::CmPasteFromBibByName, [text](const MainFormMessage& m) {
        if (TAnlageEdit* e = AnlageEdit()) e->PasteFromBibByFileName(text(m));
    });

    FillVisuHandlers();

    // Messages, dialogs and the test log.
    for (uint32_t n : {msg::CmHptMsgDialog, msg::CmShowMessage, msg::CmException})
        on(n, [](const MainFormMessage& m) { HandleCoreMessage(m); });

    // Status bars and tool bars.
    on(msg::CmHptMsgBar1Text, [this](const MainFormMessage& m) {
        const int64_t field = m.WParam;
        if (field == 1 || field == 2 || (field >= 4 && field <= 6))
            FView.SetStatusText(1, static_cast<int32_t>(field), PayloadText(m));
    });
    on(msg::CmHptMsgBar2Text, [this](const MainFormMessage& m) {
        if (m.WParam == 0 || m.WParam == 1) FView.SetStatusText(2, static_cast<int32_t>(m.WParam), PayloadText(m));
    });
    on(msg::CmSetOriginText, [this](const MainFormMessage& m) { FView.SetStatusText(2, 0, PayloadText(m)); });
    SetHandler(msg::CMAskTopDockVisible, [this](const MainFormMessage&) -> int64_t { return FView.ToolbarVisible() ? -1 : 0; });
    SetHandler(msg::CMAskHauptStatusBarVisible,
               [this](const MainFormMessage&) -> int64_t { return FView.StatusBarVisible() ? -1 : 0; });
    on(msg::CmISymbolleisteClick, [this](const MainFormMessage&) { FView.SetToolbarVisible(!FView.ToolbarVisible()); });
    on(msg::CmMIStatusleisteClick,
       [this](const MainFormMessage&) { FView.SetStatusBarVisible(!FView.StatusBarVisible()); });
    on(msg::CmHptDeaktivateTimers, [this](const MainFormMessage& m) {
        if (m.WParam != 0)
            DeAktivateTimers();
        else
            ReAktivateTimers();
    });

    // Project and program.
    on(msg::CmHptSaveIni, [this](const MainFormMessage&) { FormHauptSaveIni(); });
    on(msg::CmHptFormHauptSaveIni, [this](const MainFormMessage&) { FormHauptSaveIni(); });
    on(msg::CmMiAllesSpeichernClick, [this](const MainFormMessage&) { AllesSpeichern(); });
    on(msg::CmAllesSpeichern, [this](const MainFormMessage&) {
        AllesSpeichern();
        QmEvents().QmSaveDoneEvent.Set();
    }, 1);
    on(msg::CmKorvexBeenden, [this](const MainFormMessage&) { FView.CloseMainForm(); });
    on(msg::CmFormHauptClose, [this](const MainFormMessage&) { FView.CloseMainForm(); }, 1);
    on(msg::CmHalt, [this](const MainFormMessage& m) { Halt(static_cast<int32_t>(m.WParam)); });
    on(msg::CmHptCloseProjektComment, [this](const MainFormMessage&) { CloseProjektKomment(); });
    on(msg::CmHptDeleteTempFiles, [this](const MainFormMessage&) { DeleteTempFiles(); });
    on(msg::CmOpenPrjKommentar, [this](const MainFormMessage& m) {
        if ((m.WParam & 0xFF) == 0) CloseProjektKomment();
    });
    SetHandler(msg::CmHptCsDestroying, [this](const MainFormMessage&) -> int64_t { return FDestroying ? 1 : 0; });
    on(msg::CmHptTestClick, [](const MainFormMessage&) {});
}

// The plant views' messages (the part exists for the life of the project).
void TMainFormCore::FillVisuHandlers() {
    auto visuDo = [this](uint32_t msg, std::function<void(TAnlageVisu&, const MainFormMessage&)> f) {
        SetHandler(msg, [f = std::move(f)](const MainFormMessage& m) -> int64_t {
            if (TAnlageVisu* visu = AnlageVisu()) f(*visu, m);
            return 0;
        });
    };
    // WParam of the hide and show messages: the window (0: the first of the list).
    const auto graf = [](const MainFormMessage& m) { return reinterpret_cast<TGrafxDForm*>(static_cast<intptr_t>(m.WParam)); };
    visuDo(msg::CmVisSetCursorMode,
           [](TAnlageVisu& v, const MainFormMessage& m) { v.SetCursorMode(static_cast<TCursorMode>(m.WParam)); });
    visuDo(msg::CmAnlFocusiere,
           [](TAnlageVisu& v, const MainFormMessage& m) { v.FocusiereErstesFensterAufSelectiertesElement(m.WParam != 0); });
    visuDo(msg::CmVisuRefreshAll, [](TAnlageVisu& v, const MainFormMessage&) { v.RefreshAll(); });
    visuDo(msg::CmVisuOpenAll, [](TAnlageVisu& v, const MainFormMessage&) { v.OpenAll(); });
    visuDo(msg::CmVisuLoadAnlageVisu, [](TAnlageVisu&, const MainFormMessage&) {});
    visuDo(msg::CmVisuAusblenden, [graf](TAnlageVisu& v, const MainFormMessage& m) { v.Ausblenden(graf(m)); });
    visuDo(msg::CmVisuEinblenden, [graf](TAnlageVisu& v, const MainFormMessage& m) { v.Einblenden(graf(m)); });
    visuDo(msg::CmVisuKinderAusblenden, [graf](TAnlageVisu& v, const MainFormMessage& m) { v.KinderAusblenden(graf(m)); });
    visuDo(msg::CmVisuKinderEinblenden, [graf](TAnlageVisu& v, const MainFormMessage& m) { v.KinderEinblenden(graf(m)); });
    visuDo(msg::CmVisuDrehen, [](TAnlageVisu& v, const MainFormMessage&) { v.Drehen(); });
    visuDo(msg::CmVisStreifenDblClick, [](TAnlageVisu& v, const MainFormMessage&) { v.DoAfterStreifenDblClick(); });
    visuDo(msg::CmEnsureDragHandVisible, [](TAnlageVisu& v, const MainFormMessage& m) {
        if (TGraf2DForm* g = v.ActiveGraf2DForm(); g && g->ShowsDragHand())
            g->CmEnsureDragHandVisible(static_cast<int32_t>(m.WParam), static_cast<int32_t>(m.LParam));
    });
    SetHandler(msg::CmVisuIsOpenGrafForm, [](const MainFormMessage& m) -> int64_t {
        TAnlageVisu* v = AnlageVisu();
        return v && v->IsOpenGrafForm(static_cast<int32_t>(m.WParam)) ? -1 : 0;
    });
    SetHandler(msg::CmVisuFirstRichtung, [](const MainFormMessage&) -> int64_t {
        TAnlageVisu* v = AnlageVisu();
        return v ? v->FirstRichtung() : brNone;
    });
}

void TMainFormCore::ShowSimulateError(const MainFormMessage& m) {
    if (!m.Payload) return;
    const auto pack = std::static_pointer_cast<const RSimulateErrorPack>(m.Payload);
    if (TAnlageVisu* visu = AnlageVisu()) {
        visu->ShowErrorOnSimulate(pack->RTicDebugNo, pack->RErrorString, pack->RErrorLocation);
        return;
    }
    // The box halts the plant first and stops it when closed.
    ErrorBox(SimulateErrorText(*pack));
    if (pack->RErrorLocation)
        MainFormQueue().Post({msg::CmEdithLocation, 0, 0, pack->RErrorLocation});
}

// ---- start-up ------------------------------------------------------------------------------

TMainFormCore::TFirstActivation TMainFormCore::FirstActivate(const std::vector<std::string>& args,
                                                             bool newProjectOnFailure) {
    TFirstActivation result;
    if (FFirstActivationDone) return result;
    FFirstActivationDone = true;
    FFirstActivation = true;
    ScopeExit done([this] { FFirstActivation = false; });

    const TCommandLine cl = ParseCommandLine(args);
    FNoIni = cl.NoIni;
    FProjekt->NoAutoStart = cl.NoAutoStart;
    TRegIniFile& reg = GetRegIniFile();
    FFolders.Read(reg);
    if (FFolders.FirstStart) {
        // The first project a new user sees is the first sample.
        const fs::path sample = fs::path(FFolders.OwnFilesDirV40) / "Beispiele" / "Beispiel1";
        std::error_code ec;
        if (!FFolders.OwnFilesDirV40.empty() && fs::is_directory(sample, ec)) {
            FFolders.ProjectOpenV50 = sample.string();
            reg.WriteString("MainWindow", "ProjectOpenV50", FFolders.ProjectOpenV50);
        }
        reg.WriteBool("MainWindow", "FirstStart", false);
        FFolders.FirstStart = false;
    }
    if (!FNoIni) {
        result.Folder = CommandLineFolder(cl);
        if (result.Folder.empty()) result.Folder = FFolders.ProjectOpenV50;
    }
    if (!result.Folder.empty()) {
        std::error_code ec;
        const std::string folder = fs::absolute(result.Folder, ec).lexically_normal().string();
        result.Loaded = FProjekt->QuickLoad(folder.empty() ? result.Folder : folder, true) == 0;
    }
    if (!result.Loaded && newProjectOnFailure) ProjektNeu();
    return result;
}

// ---- settings ------------------------------------------------------------------------------

void TMainFormCore::ReadGlobalIni() {
    if (FFirstActivation) {
        FOptions.Read(GetRegIniFile());
        FTimerSave = platform::CreateMainThreadTimer(
            static_cast<uint32_t>(std::max(1, FOptions.AutoSaveTime)) * 1000u, [this] { ShowSaveWarnung(); });
        if (FInstalled) FTimerSave->SetEnabled(true);
    }
    ApplyGlobalOptions();
    if (TZqIniFile* ini = ZqIniFile()) {
        FMainWindowIni.Read(*ini, FView.MainWindowDefaults());
        FView.ApplyMainWindowIni(FMainWindowIni);
    }
}

void TMainFormCore::ApplyGlobalOptions() {
    if (TAnlageEdit* edit = AnlageEdit()) {
        edit->LibraryFolder = FFolders.BibliothekDirV50;
        edit->CreateSanBackups = FOptions.CreateSanBackups;
        edit->MaxSanBackups = FOptions.MaxSanBackups;
        edit->CopyOpts = FOptions.CopyOpts;
    }
    EditLineOptions() = {FOptions.Anker, FOptions.FriendLine, FOptions.FrandsLine, FOptions.MasterLine};
    // What the pictures of the 2D views take from the options.
    VisuGlobals().AnzahlGon = FOptions.AnzahlGon;
    VisuGlobals().ZStreckung = FOptions.ZStreckung;
    VisuGlobals().LichtOhneBlock = FOptions.LichtOhneBlock;
    VisuGlobals().TasterOhneRand = FOptions.TasterOhneRand;
    SetBezugspunktLinien(FOptions.OriginKreuz);
    controls::SetHintHidePause_ms(FOptions.HintHidePause);
}

void TMainFormCore::SetSaveTimerInterval(uint32_t ms) {
    FTimerSave = platform::CreateMainThreadTimer(std::max(1u, ms), [this] { ShowSaveWarnung(); });
    if (FInstalled) FTimerSave->SetEnabled(true);
}

TMainWindowIni TMainFormCore::CurrentMainWindowIni() {
    if (auto current = FView.CurrentMainWindowIni()) FMainWindowIni = *current;
    return FMainWindowIni;
}

void TMainFormCore::SetToolbarChoice(uint32_t choice, bool shown) {
    FMainWindowIni.Toolbars = choice;
    FMainWindowIni.ShowToolbar = shown;
    FView.SetToolbarChoice(choice);
    FView.SetToolbarVisible(shown);
}

void TMainFormCore::ReadLocalIni() {
    FReadingLocalIni = true;
    ScopeExit done([this] {
        FReadingLocalIni = false;
        MdiWindowNumber() = 0;
        LoadedPlantVersion = 83;
    });
    TZqIniFile* ini = ZqIniFile();
    if (ini) {
        std::vector<std::string> sections = ini->ReadSections();
        if (FNoIni) sections.clear();
        if (LoadedPlantVersion < 60) ConvertOldGrafSections(*ini, sections);
        TAnlageVisu* visu = AnlageVisu();
        if (visu) visu->ReadAnlageVisuIni(LoadedPlantVersion);
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            if (SameTextAscii(*it, "MainWindow")) continue;
            const int32_t classId = IniSectionNumber(*it);
            if (classId < 2 || classId > 11) continue;
            MdiWindowNumber() = IniSectionNumberRight(*it);
            // The graphic windows are the plant views' own: a 2D section opens unless it
            // says otherwise, the 3D section only when it says so.
            if (visu && classId == mcNewGrafForm && it->size() == 7) {
                if (ini->ReadBool(*it, "ToOpen", true)) visu->FormAdd(IniSectionNumberRight(*it));
                continue;
            }
            if (visu && classId == mcGLGrafForm) {
                if (ini->ReadBool(*it, "ToOpen", false)) visu->FormAdd(-1);
                continue;
            }
            FView.ReopenWindow(classId, *it);
        }
        MdiWindowNumber() = 0;
        if (visu) visu->ItemAddWennLeer();
        if (!FNoIni && ini->ReadBool("PrjKom", "ToOpen", false)) Kommentar();
        FLocal.Read(*ini, FFolders.ProjectsDirV50, FOptions);
    } else {
        FLocal = TProjectLocalSettings{};
        FLocal.S7ImportDir = FLocal.RslImportDir = FFolders.ProjectsDirV50;
    }
    FLocal.Apply();
    // Bit 0 keeps the 10 ms timer running, also when its first tick came before the
    // project's settings were read and switched it off.
    if ((FLocal.EchtzeitOptionen & 1) != 0 && FInstalled && !FDestroying) FTimerIdleErsatzAlt->SetEnabled(true);
    // The IBH soft PLC's settings (per user) go with the project's local settings.
    korvex::couplings::IbhCoupling().LoadSettings();
    // The project that was saved with the coupling open opens it again.
    if (FLocal.EigenerTreiber && ini) FMappedMemory.Open();
    // The DB-Q list of the project: its bits are set on every load.
    korvex::symbols::DbQList().Load(ProjectFolder());
    korvex::symbols::ApplyDbQList(korvex::symbols::DbQList(), [](const std::string& n) { SetPlcBitByName(n); });
}

void TMainFormCore::SaveLocalIni() {
    TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    TZqIniFile::TUpdateScope scope(*ini);
    EraseIniSections({mcS7Editor, mcDBEditor, mcUDTEditor, mcSTEditor});
    if (auto current = FView.CurrentMainWindowIni()) FMainWindowIni = *current;
    FMainWindowIni.Write(*ini);
    FView.SaveMdiChildren();
    MdiWindowNumber() = 0;
    ini->WriteBool("PrjKom", "ToOpen", CommentEditorRunning());
    FLocal.Collect();
    FLocal.EigenerTreiber = FMappedMemory.Wanted();
    FLocal.Write(*ini);
    korvex::couplings::IbhCoupling().SaveSettings();
    scope.Save();
    try {
        if (FProjekt->HasOwnFolder()) korvex::symbols::DbQList().Save(FProjekt->ProjektDir());
    } catch (const std::exception&) {
        // The project's other settings are saved; the list keeps its file (its window tells why).
    }
    SaveGlobalIni();
}

void TMainFormCore::SaveGlobalIni() {
    // Neither the history nor the next start may name a new project's scratch folder.
    if (!FProjekt->HasOwnFolder()) return;
    const std::string& dir = FProjekt->ProjektDir();
    AddProjectHistory(dir);
    FFolders.ProjectOpenV50 = dir;
    FFolders.WriteFolders(GetRegIniFile());
}

void TMainFormCore::FormHauptSaveIni() {
    if (FProjekt->MustBeSaved()) SaveLocalIni();
    MdiWindowNumber() = 0;
}

void TMainFormCore::AddProjectHistory(const std::string& folder) { ProjectHistory().Add(folder); }

std::optional<std::string> TMainFormCore::AskProjectFolder() { return FView.AskProjectFolder(FFolders.ProjectsDirV50); }

void TMainFormCore::ProjectFolderChanged() {
    // A new project's scratch folder is no name to show.
    FView.ShowProjectName(FProjekt && FProjekt->HasOwnFolder() ? FProjekt->ProjektDir() : std::string());
}

void TMainFormCore::ProjectClosing() {
    // The coupling belongs to the project that asked for it; the PLC goes with the project.
    FMappedMemory.Close(false);
    // The RSLogix tags are the closing project's: the alias table goes with them.
    korvex::symbols::FreeTagAliasList();
    korvex::symbols::DbQList().Clear();
}

// ---- project commands ----------------------------------------------------------------------

bool TMainFormCore::AskToSave() {
    try {
        return FProjekt->SaveQuery();
    } catch (const std::exception& e) {
        // The save failed and said so: the project stays open with its changes.
        ErrorBox(e.what());
        return false;
    }
}

bool TMainFormCore::ProjektNeu() {
    if (!AskToSave()) return false;
    CloseProjektKomment();
    FMainWindowIni.Toolbars = DefaultToolbars;
    FProjekt->NewProjekt();
    ProjectFolderChanged();
    return true;
}

bool TMainFormCore::ProjektOeffnen(const std::string& folder, bool askToSave) {
    if (askToSave && !AskToSave()) return false;
    CloseProjektKomment();
    return FProjekt->LoadProjekt(folder, false);
}

bool TMainFormCore::OpenHistoryEntry(const std::string& folder) {
    if (!AskToSave()) return false;
    CloseProjektKomment();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ErrorBox("#110717_1000\r\nUngültiger Projektname");
        ProjectHistory().Remove(folder);
        return false;
    }
    return FProjekt->LoadProjekt(folder, false);
}

void TMainFormCore::AllesSpeichern() {
    FTimerSave->SetEnabled(false);
    ScopeExit again([this] { FTimerSave->SetEnabled(true); });
    try {
        FProjekt->Save();
    } catch (const EAbort&) {
        // The part that failed has said why; the modified marks stay.
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

std::vector<std::string> TMainFormCore::DateienHinzufuegen(const std::vector<std::string>& files) {
    std::vector<std::string> copied;
    const std::string& dir = FProjekt->ProjektDir();
    if (dir.empty()) return copied;
    bool all = false;
    for (const std::string& file : files) {
        const std::string name = fs::path(file).filename().string();
        const fs::path target = platform::ResolveFileNoCase(dir, name);
        std::error_code ec;
        if (fs::equivalent(file, target, ec)) continue;
        if (fs::exists(target, ec) && !all) {
            const int32_t answer =
                MessageDlgNearCursor(FormatText("Datei '%s' existiert bereits. Vorhandene Datei ersetzen?", {name}),
                                     mtConfirmation, static_cast<TMsgDlgButtons>(mbYesNo | Btn(mbAll)), mrNo);
            if (answer == mrAll) all = true;
            if (answer != mrYes && answer != mrAll) continue;
        }
        try {
            const std::string bytes = platform::ReadWholeFile(file, kAddedFileLimit);
            // The copy is not read-only, whatever the copied or the replaced file was.
            if (fs::exists(target, ec)) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
            platform::SaveFileIfChanged(target, bytes);
            fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
            copied.push_back(name);
        } catch (const platform::PlatformError& e) {
            ErrorBox(e.what());
        }
    }
    return copied;
}

bool TMainFormCore::CommentEditorRunning() const {
    return FCommentEditorPid != 0 && platform::ProcessExists(FCommentEditorPid);
}

void TMainFormCore::Kommentar() {
    if (TraceMode.load() || CommentEditorRunning()) return;
    const fs::path program = FProgramFolder / CommentEditorProgram;
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) {
        InfoBox(FormatText("Der Kommentar-Editor '%s' ist nicht installiert", {program.string()}));
        return;
    }
    try {
        FCommentEditorPid = platform::StartProcess(program, {FProjekt->KommentarFile()}, FProgramFolder);
    } catch (const platform::PlatformError& e) {
        ErrorBox(e.what());
    }
}

void TMainFormCore::CloseProjektKomment() {
    if (CommentEditorRunning() && CloseCommentEditor) CloseCommentEditor(FCommentEditorPid);
    // An editor whose user cancelled its save question stays open.
    FCommentEditorPid = CommentEditorRunning() ? FCommentEditorPid : 0;
}

void TMainFormCore::DeleteTempFiles() {
    const std::string& dir = FProjekt->ProjektDir();
    if (dir.empty()) return;
    std::error_code ec;
    if (fs::exists(platform::ResolveFileNoCase(dir, "Projekt.ini"), ec))
        fs::remove(platform::ResolveFileNoCase(dir, "PrTemp.ini"), ec);
    fs::remove(platform::ResolveFileNoCase(dir, "Temp.San"), ec);
}

// ---- closing -------------------------------------------------------------------------------

bool TMainFormCore::CloseQuery() {
    bool canClose = false;
    try {
        canClose = FProjekt->SaveQuery();
    } catch (const std::exception& e) {
        canClose = MessageDlgNearCursor(std::string(e.what()) + "\r\nFehler beim Schreiben von Datei,\r\ntrotzdem beenden ?",
                                        mtConfirmation, mbYesNo, mrYes) == mrYes;
    }
    // The plant is stopped only once closing is decided: a cancelled close leaves it running.
    if (canClose) SimGlobals().RequestStop();
    return canClose;
}

void TMainFormCore::Close() {
    FDestroying = true;
    if (TSimulation* s = ProjektSimulation()) s->SchnellHalt();
    DeAktivateTimers();
    FTimerIdleErsatzAlt->SetEnabled(false);
    FTimerSave->SetEnabled(false);
    try {
        FormHauptSaveIni();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
    FProjekt->CloseAllWindows();
    if (TSimulation* s = ProjektSimulation()) {
        if (s->Status() != Stop) s->StopSimulation();
        s->ClearUpSimulation();
    }
    // The couplings release what must not outlive the program (sockets, mappings).
    FMappedMemory.Close(false);
    ShutDownChannels();
    CloseProjektKomment();
    DeleteTempFiles();
}

// ---- timers --------------------------------------------------------------------------------

void TMainFormCore::MakeTimers() {
    FTimerIdleErsatzAlt = platform::CreateMainThreadTimer(IdleErsatzAltMs, [this] {
        // Bit 0 of the real-time options keeps the main loop waking every 10 ms.
        if ((FLocal.EchtzeitOptionen & 1) == 0) FTimerIdleErsatzAlt->SetEnabled(false);
    });
    FTimerIdleUpdate = platform::CreateMainThreadTimer(IdleUpdateMs, [this] { IdleUpdateTick(); });
    FTimerRedrawWait = platform::CreateMainThreadTimer(RedrawWaitMs, [this] { RedrawWaitTick(); });
    SetRefreshInterval(FirstRefreshMs);
    FTimerSave = platform::CreateMainThreadTimer(SaveTimerBeforeSettingsMs, [this] { ShowSaveWarnung(); });
}

void TMainFormCore::SetRefreshInterval(uint32_t ms) {
    const bool enabled = !FTimerRefreshMontiorVals || FTimerRefreshMontiorVals->Enabled();
    FTimerRefreshMontiorVals = platform::CreateMainThreadTimer(ms, [this] {
        const int32_t next = RefreshMonitorValsList ? RefreshMonitorValsList() : 500;
        if (next > 0 && static_cast<uint32_t>(next) != FTimerRefreshMontiorVals->IntervalMs())
            SetRefreshInterval(static_cast<uint32_t>(next));
    });
    if (enabled && FInstalled) FTimerRefreshMontiorVals->SetEnabled(true);
}

void TMainFormCore::IdleUpdateTick() {
    if (FIdleBusy) return;
    FIdleBusy = true;
    ScopeExit done([this] { FIdleBusy = false; });
    AnlageGlob().ProcessUndeadElements();
    if (FInputTicks > 0) --FInputTicks;
    // The views apply what other threads queued and redraw (at most every redraw interval).
    // A running plant changes in its scans, each of which asks for a redraw, and where the
    // views are told of a change: otherwise only the time display goes on.
    if (TAnlageVisu* visu = AnlageVisu()) {
        // A standing plant is drawn on each tick while it is awake, but only when the last
        // draw is an interval old: a tick that came too early would leave a deferred redraw
        // behind, which keeps the timer awake, and the redraw-wait timer and this one could
        // then take turns drawing a plant that does not change for ever.
        const bool wanted = FRedrawWanted.exchange(false);
        const bool stopped = SimGlobals().Status() == TSimulationStatus::Stop;
        if (wanted || visu->RedrawPending() || (stopped && visu->RedrawIntervalLeft_ms() == 0))
            visu->RefreshGrafik();
        else
            visu->RefreshTimeDisplay();
    }
    // The deferred start of a project that starts by itself runs from here.
    FCommands.DeferredStartTick();
    if (!IdleUpdateNeeded()) {
        FTimerIdleUpdate->SetEnabled(false);
        // Another thread may have wanted a redraw while the timer was still on.
        if (IdleUpdateNeeded()) FTimerIdleUpdate->SetEnabled(true);
    }
}

void TMainFormCore::RedrawWaitTick() {
    TAnlageVisu* visu = AnlageVisu();
    if (visu && visu->RedrawPending()) {
        if (visu->RedrawIntervalLeft_ms() > 0) return;
        // Drawn now, or still blocked (a load, an edit): then the redraw timer draws it.
        visu->RefreshGrafik();
    }
    FTimerRedrawWait->SetEnabled(false);
}

bool TMainFormCore::IdleUpdateNeeded() const {
    if (SimGlobals().Status() != TSimulationStatus::Stop || FCommands.DeferredStartCounter() > 0) return true;
    if (FRedrawWanted || FInputTicks > 0) return true;
    const TAnlageVisu* visu = AnlageVisu();
    return visu && visu->RedrawPending();
}

void TMainFormCore::WakeIdleUpdate() {
    if (FTimersActive && FTimerIdleUpdate) FTimerIdleUpdate->SetEnabled(true);
}

void TMainFormCore::UserInput() {
    FInputTicks = InputRedrawTicks;
    WakeIdleUpdate();
}

void TMainFormCore::DeAktivateTimers() {
    FTimersActive = false;
    FTimerRefreshMontiorVals->SetEnabled(false);
    FTimerIdleUpdate->SetEnabled(false);
    FTimerRedrawWait->SetEnabled(false);
}

void TMainFormCore::ReAktivateTimers() {
    if (FDestroying) return;
    FTimersActive = true;
    FTimerRefreshMontiorVals->SetEnabled(true);
    FTimerIdleUpdate->SetEnabled(true);
}

void TMainFormCore::ShowSaveWarnung() {
    FTimerSave->SetEnabled(false);
    const auto minutes = static_cast<int32_t>(std::nearbyint(FOptions.AutoSaveTime / 60.0));
    if (SaveWarnungWindow) {
        SaveWarnungWindow(minutes, FOptions.AutoSaveOhneFrage, [this] {
            if (FTimerSave) FTimerSave->SetEnabled(true);
        });
        return;
    }
    ScopeExit again([this] { FTimerSave->SetEnabled(true); });
    if (FOptions.AutoSaveOhneFrage ||
        MessageDlgNearCursor(FormatText("Sie haben %d min nicht gespeichert. Jetzt speichern?", {minutes}),
                             mtConfirmation, mbYesNo, mrNo) == mrYes)
        MainFormQueue().Post({msg::CmMiAllesSpeichernClick, 0, 0, nullptr});
}

uint32_t TMainFormCore::SaveTimerIntervalMs() const { return FTimerSave->IntervalMs(); }

bool TMainFormCore::TimerEnabled(const char* name) const {
    const std::string n = name;
    if (n == "IdleErsatzAlt") return FTimerIdleErsatzAlt->Enabled();
    if (n == "IdleUpdate") return FTimerIdleUpdate->Enabled();
    if (n == "RefreshMonitorVals") return FTimerRefreshMontiorVals->Enabled();
    if (n == "Save") return FTimerSave->Enabled();
    return false;
}

}  // namespace korvex::shell
