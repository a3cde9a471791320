/*
 * Carries out the main form's simulation commands by checking the run state and passing the
 * request to the simulation, the settings or a callback. The simulation is asked for anew at each
 * command, since it may be missing. A start passes BeforeStart first, and a start that comes too
 * early is retried through a counter and the message queue.
 */
#include "shell/SimCommands.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/cpu/S7BreakU.h"

namespace korvex::shell {

TSimCommands::TSimCommands(std::function<TSimulation*()> simulation) : FSimulation(std::move(simulation)) {}

void TSimCommands::AStartExecute() {
    TSimulation* sim = Sim();
    // The state is tested before BeforeStart, so its preparation does not run on a plant that is
    // already running.
    if (!sim || sim->Status() != Stop) return;
    if (BeforeStart && !BeforeStart()) return;
    sim->StartSimulation();
}

void TSimCommands::AStopExecute() {
    TSimulation* sim = Sim();
    if (!sim || sim->Status() != Run) return;
    if (CpuInBreak()) {
        if (StopWhileInBreak) StopWhileInBreak();
        return;
    }
    sim->StopSimulation();
}

void TSimCommands::AStartStopExecute() {
    TSimulation* sim = Sim();
    if (!sim) return;
    if (sim->Status() == Stop)
        AStartExecute();
    else if (sim->Status() == Run)
        AStopExecute();
}

void TSimCommands::CmStartAnlage() {
    if (StartsDeferred && StartsDeferred()) {
        FDoAutoStart_UpdateTimeTimer = 3;
        return;
    }
    FDoAutoStart_UpdateTimeTimer = 0;
    AStartExecute();
}

void TSimCommands::DeferredStartTick() {
    if (FDoAutoStart_UpdateTimeTimer <= 0) return;
    // From 3, the first tick leaves 2, the second posts the start and leaves 1, the third reaches
    // 0. If starts are still deferred when the message arrives, CmStartAnlage sets 3 again and the
    // wait repeats.
    if (FDoAutoStart_UpdateTimeTimer-- == 2)
        platform::MainFormQueue().Post({msg::CmStartAnlage, 6, 0, nullptr});
}

void TSimCommands::SetRatio(float ratio, bool evenWithOwnDriver) {
    if (EigenerTreiber && !evenWithOwnDriver) return;
    if (TSimulation* sim = Sim())
        sim->SetRVRatio(ratio);
    else
        SimGlobals().PutRVRatio(ClampRVRatio(ratio));
}

// Steps from the shared ratio, brought into range before halving: 1.0 becomes 0.5, then 0.25.
void TSimCommands::ALangsamerExecute() { SetRatio(ClampRVRatio(SimGlobals().RVRatio()) / 2.0f); }
void TSimCommands::ASchnellerExecute() { SetRatio(ClampRVRatio(SimGlobals().RVRatio()) * 2.0f); }
void TSimCommands::AEchteZeitExecute() { SetRatio(1.0f, true); }
void TSimCommands::AZeitlupe100Execute() { SetRatio(0.01f); }
void TSimCommands::AZeitlupe10Execute() { SetRatio(0.1f); }
void TSimCommands::AZeitraffer10Execute() { SetRatio(10.0f); }
void TSimCommands::AZeitraffer100Execute() { SetRatio(100.0f); }

void TSimCommands::A1ScanPlusEinsIconExecute() {
    if (TSimulation* sim = Sim()) sim->EinScan_PlusEinsIcon_von_VCL();
}

void TSimCommands::AResetZeitExecute() {
    if (TSimulation* sim = Sim()) sim->RequestResetTime();
}

void TSimCommands::DeleteProducts(TProductKind kind) {
    TSimulation* sim = Sim();
    if (!sim) return;
    if (sim->Status() == Run) {
        switch (kind) {
            case TProductKind::Normal: sim->NichtSpeicherbareDynsLoeschen(); break;
            case TProductKind::Storable: sim->SpeicherbareDynsLoeschen(); break;
            case TProductKind::Continuous: sim->KontinuierlicheDynsLoeschen(); break;
        }
        return;
    }
    if (DeleteProductsNow) DeleteProductsNow(kind);
}

TRunDisplay TSimCommands::RunDisplay() const {
    TRunDisplay d;
    // Reads the shared status, so the display also works while there is no simulation.
    const bool running = SimGlobals().Status() == Run;
    d.StartStopDown = running;
    d.StartStopImage = running ? 6 : 5;
    d.StatusImage = running ? 0 : (CpuInBreak() ? 2 : 1);
    d.ClientColor = running ? RunColor : StopColor;
    return d;
}

}  // namespace korvex::shell
