#include "shell/StartUp.h"

#include "shell/AutomationServer.h"
#include "shell/EditorCommands.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "controls/StartStop.h"
#include "controls/VectPanels.h"
#include "core/MessageBoxes.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "drives/forms/AntrForms.h"
#include "couplings/CouplingsRegister.h"
#include "couplings/ExterneSpsS7.h"
#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElKontDyn.h"
#include "elements/material/forms/MaterialForms.h"
#include "elements/signal/forms/SignalForms.h"
#include "elements/process/ProcessRegister.h"
#include "elements/signal/ElRegler2.h"
#include "elements/process/forms/FluidForms.h"
#include "elements/signal/SensorLists.h"
#include "views/VisuGlobals.h"
#include "views/Graf2DForm.h"
#include "macros/MacrosRegister.h"
#include "macros/QmActions.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/DbSysFuncHost.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/CpuIdleJobs.h"
#include "plc/cpu/NrSym.h"
#include "plc/cpu/S7SysFuncHost.h"
#include "views/Graf3DForm.h"
#include "views/AnlageVisu.h"
#include "views/ElStreifen.h"
#include "controls/forms/FormControls.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/ZwischenList.h"
#include "plc/cpu/S7CpuErrors.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/compiler/CompileManager.h"
#include "signals/CpuImage.h"
#include "signals/Schnittstelle.h"
#include "signals/SimChannels.h"
#include "shell/AnlageEdit.h"
#include "shell/ElemScriptService.h"
#include "shell/SimulationPart.h"
#include "symbols/SymbolsRegister.h"
#include "views/AnlageVisu.h"

namespace korvex::shell {

// "StreifenForm": the fixed elements' form with the strip's switches; applying it gives every
// strip this one's active flag and lets the windows apply the strips.
static forms::TFormDecl StreifenFormDecl() {
    using namespace forms;
    TFormDecl d = StatikFormDecl().Derive("TStreifenForm");
    auto wirksam = [](TBlickRichtung r) {
        return BindFn<TElStreifen>([r](const TElStreifen& e) { return e.FWirksam[r]; },
                                   [r](TElStreifen& e, bool v) { e.SetWirksam(r, v); });
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBAktiv", "Aktiv", BindFn<TElStreifen>([](const TElStreifen& e) { return e.FAktiv; },
                                                           [](TElStreifen& e, bool v) {
                                                               e.SetAktiv(v);
                                                               e.SynchronizeAktiv();
                                                               if (TAnlageVisu* visu = AnlageVisu()) visu->VisuApplyStreifen();
                                                           })))
        .Add(Check("CBInverted", "Invertiert", Bind(&TElStreifen::FInverted, &TElStreifen::SetInverted)))
        .Add(Check("CbXY", "&XY-Draufsicht", wirksam(brXY)).InGroup("&Wirksam in"))
        .Add(Check("CbZY", "&YZ-Seitenasicht", wirksam(brYZ)).InGroup("&Wirksam in"))
        .Add(Check("CbXZ", "X&Z-Vorderansicht", wirksam(brXZ)).InGroup("&Wirksam in"))
        .Add(Check("Cb3DWirk", "3D-View", Bind(&TElStreifen::F_3dWirk, &TElStreifen::Set_3dWirk))
                 .EnabledIf({}, [](const TFormState& s) { return !s.Group(); }));
    // The 3D switch is not edited for a multi-selection: each strip keeps its own.
    d.Change("Cb3DWirk", [](TControlDecl& c) {
        c.Binding.GetDummy = [](controls::ControlModel&, TModul&, const TBindContext&) {};
    });
    return d;
}

void StartUpModel() {
    RegisterVclThread();
    RegisterMaterialClasses();
    RegisterProcessElements();
    RegisterSignalElements();
    forms::RegisterBaseForms();
    forms::RegisterDriveForms();
    forms::RegisterMaterialForms();
    forms::RegisterSignalForms();
    // Forms show positions relative to the editor's reference point.
    controls::SetPositionOrigin([] { return EditingOrigin(); });
    forms::SetElementLibraryFolder([] {
        TAnlageEdit* edit = AnlageEdit();
        return edit ? edit->LibraryFolder : std::string();
    });
    // A slider turned to the other orientation turns its size in the first window's plane.
    TElRegler2::FirstViewDirection = []() -> std::optional<TBlickRichtung> {
        TAnlageVisu* visu = AnlageVisu();
        auto* first = visu ? dynamic_cast<TGraf2DForm*>(visu->Graf(0)) : nullptr;
        if (!first) return std::nullopt;
        return first->BlickDirect();
    };
    forms::RegisterProcessForms();
    views::RegisterViews();
    // The cross follows the centre mark of a 3D view (when it is set to).
    SetMitteFollower([](const TVect& mitte) {
        TElKreuz* k = PlantKreuz();
        if (!k || k->FModulIsUnTot || !k->FFolge3DMitte) return;
        k->Folge3D(mitte);
        if (SimGlobals().Status() == TSimulationStatus::Stop) PostVisuRefreshGrafik(0);
    });
    SetMitte3DJetzt([] {
        TAnlageVisu* visu = AnlageVisu();
        if (auto* w = visu ? dynamic_cast<TGraf3DForm*>(visu->Graf3D()) : nullptr) w->MaleMitte();
    });
    // An active attractor keeps the views on it; deleting one switches following off.
    SetAttraktorHooks([](TEl* el) { SetVisuAttraktor(el); },
                      [] {
                          if (TAnlageVisu* visu = AnlageVisu()) visu->DisableAttraktors();
                      });
    if (!forms::TFormRegistry::Instance().Find("TElStreifen")) forms::TFormRegistry::Instance().Register("TElStreifen", StreifenFormDecl());
    compiler::RegisterCompiler();
    symbols::RegisterSymbols();
    ConnectProcessImageToCpu();
    blocks::InstallDbSysFuncHost();
    ReadSharedMappingName();
    couplings::RegisterCouplings();
    couplings::MpiCoupling().LoadSettings();
    couplings::IbhCoupling().LoadSettings();
    macros::RegisterMacros();
    RegisterSimulationPart();
    blocks::RegisterSpsProg();
    auto& hooks = blocks::SpsProgHooks();
    hooks.StopPlant = [] {
        if (TSimulation* sim = ProjektSimulation(); sim && sim->Status() != TSimulationStatus::Stop)
            sim->StopSimulation();
    };
    hooks.ResetMem = [](int32_t remMerker) { Schnittstelle().ResetMem(remMerker); };
    hooks.ArmOb100 = [] {
        if (TSimulation* sim = ProjektSimulation()) sim->SetSimAction_OB100();
    };
    hooks.PlantRunning = [] { return SimGlobals().Status() == TSimulationStatus::Run; };
    hooks.StartPlant = [] {
        if (TSimulation* sim = ProjektSimulation()) sim->StartSimulation();
    };
    RegisterElemScripts();
    RegisterAnlageEditPart();
    // Compiles that the CPU thread asks for are carried out when the main loop drains
    // (the request wakes it, as message 3281 does).
    CompileManager().OnRequest = [] {
        platform::MainFormQueue().PostCall([] { CompileManager().ServiceRequests(); });
    };
}

namespace {

// The scan's download step in the main thread: blocks compiled while the CPU ran them, then
// the changes of block memory that waited for the CPU to pause.
void DownloadInMainThread() {
    if (TSPSProg* prog = SPSProg()) {
        try {
            prog->DownLoadBausteine();
        } catch (const EAbort&) {
            // a block still halted at a breakpoint waits for the next step
        } catch (const std::exception& e) {
            TraceMsg(std::string("#261227_0940 download: ") + e.what());
        }
    }
    cpu::RunIdleJobs();
}

// Work of the CPU thread that only the main thread may do (the block lists are its own):
// handed over, and the CPU waits for it. Bounded: when the main thread does not answer,
// the work is dropped and false returned (it must then not run later, when the CPU runs).
bool HandToMainThread(std::function<void()> work) {
    if (IsVclThread()) {
        work();
        return true;
    }
    struct TState {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Done = false, GivenUp = false;
    };
    auto st = std::make_shared<TState>();
    platform::MainFormQueue().PostCall([st, work = std::move(work)] {
        {
            std::lock_guard<std::mutex> g(st->Lock);
            if (st->GivenUp) return;
        }
        {
            cpu::TCpuParkScope parked;
            work();
        }
        std::lock_guard<std::mutex> g(st->Lock);
        st->Done = true;
        st->Changed.notify_all();
    });
    std::unique_lock<std::mutex> l(st->Lock);
    if (st->Changed.wait_for(l, std::chrono::seconds(10), [&] { return st->Done; })) return true;
    st->GivenUp = true;
    return false;
}

void DownloadStep() {
    if (ZwischenList().Empty() && !cpu::HasIdleJobs()) return;
    HandToMainThread(DownloadInMainThread);
}

}  // namespace

// The CPU sees the simulation's virtual time and halts the plant on a runtime error.
class TSimulationConnection::THost : public cpu::TCpuHost {
public:
    explicit THost(TSimulation& sim) : FSim(sim) {}
    int32_t VirtualTimeMs() override { return SimGlobals().VirtualTime32(); }
    int64_t VirtualTimeMs64() override { return SimGlobals().VirtualTime(); }
    bool PlantRunning() override { return SimGlobals().Status() == TSimulationStatus::Run; }
    void SchnellHalt() override { FSim.SchnellHalt(); }
    void ErrorBox(const std::string& text, int32_t helpContext) override { ::ErrorBox(text, helpContext); }
    void WarningBox(const std::string& text, int32_t helpContext) override { ::WarningBox(text, helpContext); }
    bool GiveDBlock(uint16_t nr) override {
        auto found = std::make_shared<bool>(false);
        HandToMainThread([nr, found] { *found = DbList().GiveDBlock(nr) != nullptr; });
        return *found;
    }
    bool CompileBlockOnDemand(uint8_t kind, uint16_t nr) override {
        return CompileManager().CompileOnDemandCoded(kind, nr);
    }
    // The CPU's requests to the windows (3070, 3234, 3236) and the running block at a
    // breakpoint (3235) go to the main form.
    void PostMainMessage(int32_t nr, intptr_t wParam, intptr_t lParam) override {
        platform::MainFormQueue().Post({static_cast<uint32_t>(nr), wParam, lParam, {}});
    }
    // The line of the failing statement, from the block as it was compiled; with the
    // editors of the window program the block opens there.
    int32_t OpenBlockAt(const cpu::TOpenBauPack& pack) override {
        auto line = std::make_shared<int32_t>(0);
        HandToMainThread([pack, line] {
            const TOpt kind = cpu::KindOfCode(static_cast<uint16_t>(pack.FBauKind << 12));
            *line = blocks::LineAtCodePos(kind, pack.FBauNr, pack.FNetzNr, pack.FLineNr);
            if (TSPSProg* prog = SPSProg(); prog && blocks::BlockEditors())
                prog->ItemAddFileName(pack.FFileName, O__Opt, 0, pack.FNetzNr, pack.FLineNr);
        });
        return *line;
    }
    void PostOpenBlock(const cpu::TOpenBauPack& pack) override {
        platform::MainFormQueue().Post({msg::CmSpsProgAddFileName, 0, 0, std::make_shared<const cpu::TOpenBauPack>(pack)});
    }

private:
    TSimulation& FSim;
};

namespace {

void RunOb(TOpt kind, uint16_t nr) {
    try {
        RunBlock(kind, nr);
    } catch (const ES7CpuLmError& e) {
        WriteLogLine(e.what());  // the CPU reported it and stopped
    }
}

// SFC 22 and SFC 23 change the data-block list, which belongs to the main thread: the CPU
// hands them over and waits.
class THandingSysFuncHost final : public blocks::TDbSysFuncHost {
public:
    bool DbListHolds(uint16_t nr) override {
        auto holds = std::make_shared<bool>(true);  // unanswered: the number counts as taken
        HandToMainThread([this, nr, holds] { *holds = TDbSysFuncHost::DbListHolds(nr); });
        return *holds;
    }
    void CreateDB(uint16_t nr, uint16_t len) override {
        HandToMainThread([this, nr, len] { TDbSysFuncHost::CreateDB(nr, len); });
    }
    void DeleteDB(uint16_t nr) override {
        HandToMainThread([this, nr] { TDbSysFuncHost::DeleteDB(nr); });
    }
    // FUNC 115: the address the automation client gave this instance (0 without a client).
    uintptr_t AutomationServerId() override { return static_cast<uint32_t>(AutomationClientAddress()); }
    // The 3D window belongs to the main thread: the view change is posted, the CPU runs on.
    void GotoNamed3DView(int32_t index, int32_t ms) override {
        platform::MainFormQueue().PostCall([index, ms] { ::GotoNamed3DView(index, ms); });
    }
};

THandingSysFuncHost gSysFuncHost;

// The connection whose host the CPU uses: a project opened after another makes its own before
// the old one goes, and the old one must not take the CPU's host away from it.
const TSimulationConnection* gCurrentConnection = nullptr;

}  // namespace

TSimulationConnection::TSimulationConnection(TSimulation& sim) : FHost(std::make_unique<THost>(sim)) {
    gCurrentConnection = this;
    cpu::SetCpuHost(FHost.get());
    cpu::SetSysFuncHost(&gSysFuncHost);
    sim.Hooks.RunOB1 = [] { RunOb(OB_Opt, 1); };
    sim.Hooks.RunOB2 = [] { RunOb(OB_Opt, 2); };
    sim.Hooks.RunOB3 = [] { RunOb(OB_Opt, 3); };
    sim.Hooks.RunOB35 = [] { RunOb(OB_Opt, 35); };
    sim.Hooks.RunOB100 = [] {
        RunOb(OB_Opt, 100);
        if (TSPSProg* prog = SPSProg(); prog && !CpuStopped()) prog->Ob100IstGelaufen = true;
    };
    sim.Hooks.ClockMemoryStep = [] { StepTaktMerker(); };
    sim.Hooks.TimeWentBack = [](int64_t back) {
        // The CPU's clock is the low 32 bits of the virtual time: shifted modulo 2^32.
        ShiftTimers(korvex::Low32(back));
        ShiftCycleStamp(korvex::Low32(back));
    };
    sim.Hooks.ClearBreak = [] { ClearBreak(); };
    // A start step that failed opens the form of the element it failed in.
    sim.Hooks.StartFailed = [] { EditErrorElem(); };
    // Pulses that macros queued: the bit's first state before the scan, the second after it.
    sim.Hooks.BeforeCycle = [] { QmMakroSim().DoBeforeSim(); };
    sim.Hooks.AfterCycle = [] { QmMakroSim().DoAfterSim(); };
    sim.Hooks.DownloadBausteine = [] { DownloadStep(); };
    sim.Hooks.DeleteKontinuierliche = [] { korvex::KontinuierlicheDynsLoeschen(); };
    // Changes that waited for the CPU to pause are made once the plant stands.
    sim.Hooks.StatusChanged = [before = sim.Hooks.StatusChanged](TSimulationStatus s) {
        if (before) before(s);
        if (s == TSimulationStatus::Stop && IsVclThread()) cpu::RunIdleJobs();
        // The start made every signal follow the image's areas: views of a shared image
        // that are no longer in force are given back.
        if (s == TSimulationStatus::Run) Schnittstelle().ReleaseRetiredViews();
    };
    ConnectChannelsToSimulation(sim);
    couplings::ConnectExterneSpsToSimulation(sim);
    controls::ConnectStartStopButtons(sim);
}

TSimulationConnection::~TSimulationConnection() {
    if (gCurrentConnection != this) return;
    gCurrentConnection = nullptr;
    blocks::InstallDbSysFuncHost();
    cpu::SetCpuHost(nullptr);
}

}  // namespace korvex::shell
