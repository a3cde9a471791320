/*
 * Ties the plant's simulation and its CPU connection to the life of a project, loading, saving and
 * clearing them with the coupling channels. Creating the thread and starting the plant are
 * separate: loading makes an idle thread, and PrepareProgramForStart readies the PLC program
 * before a start.
 */
#include "shell/SimulationPart.h"

#include "plant/AnlageGlob.h"
#include "plant/SimulationU.h"
#include "core/RunModes.h"
#include "core/MessageBoxes.h"
#include "core/platform/FileLookup.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/S7MemU.h"
#include "signals/Channels.h"
#include "signals/IoKonfig.h"
#include "shell/StartUp.h"

namespace korvex::shell {

TSimulationPart::TSimulationPart()
    : FSimulation(std::make_unique<TSimulation>()),
      FConnection(std::make_unique<TSimulationConnection>(*FSimulation)) {}

TSimulationPart::~TSimulationPart() {
    // The thread ends before the CPU loses its host; no scan uses the couplings after it.
    FSimulation->ClearUpSimulation();
    DeactivateChannels();
    FreeChannels();
    // The connection was built on the simulation, so it goes first.
    FConnection.reset();
    FSimulation.reset();
}

void TSimulationPart::LoadStep(TProjektLoadStep step, TProjekt& projekt) {
    if (step == plChannels) {
        // The couplings of the four channels ("SchnittstellenV2" and their sections).
        FreeChannels();
        LoadChannels();
        // The I/O areas of the first-generation couplings ("Inputs", "Outputs").
        LoadIOConfig();
        return;
    }
    if (step != plSimSettings) return;
    FSimulation->CreateThread();
    projekt.FAutoStart = AnlageGlob().FStartAutomatisch;
}

void TSimulationPart::SaveStep(TProjektSaveStep step, TProjekt&) {
    if (step != psChannels) return;
    StoreChannels();
    StoreIOConfig();
}

// Unlike the destructor this keeps the simulation and its connection, so a later load can create
// the thread again. The I/O lock is taken last and is not held while the thread ends.
void TSimulationPart::ClearUpPart() {
    if (FSimulation->Status() != Stop) FSimulation->StopSimulation();
    FSimulation->ClearUpSimulation();
    DeactivateChannels();
    FreeChannels();
    std::lock_guard lock(IoKonfigLock());
    IOInputs().IOClear();
    IOOutputs().IOClear();
}

void RegisterSimulationPart() {
    TProjekt::RegisterPart(ppSimulation, [](TProjekt&) { return std::make_unique<TSimulationPart>(); });
}

bool PrepareProgramForStart() {
    TSPSProg* prog = SPSProg();
    if (!prog) return true;
    // An interval of 0 or less becomes 1 ms.
    SimGlobals().FOb35Interval = std::max<int32_t>(1, prog->CpuProps().OB35Zeit_ms);
    try {
        prog->DownLoadBausteine();
    } catch (const EAbort&) {
        // a block halted at a breakpoint waits for the next download
    }
    // OB 1 counts as present when it is in CPU memory or has a source file of either type; the
    // download above comes first because it can fill that memory.
    if (!S7Mem().Exists(OB_Opt, 1) && !platform::FindFileNoCase(blocks::BlockFolder(), "OB1.S7") &&
        !platform::FindFileNoCase(blocks::BlockFolder(), "OB1.ST")) {
        WriteLogLine("No OB1 in the project: the plant runs without a PLC program.");
        return true;
    }
    try {
        prog->CompileOBs();
    } catch (const EOb1Error& e) {
        ErrorBox(e.what());
        return false;
    }
    return true;
}

TSimulation* ProjektSimulation() {
    TProjekt* p = Projekt();
    if (!p) return nullptr;
    // A part of another type gives null here. The part owns the simulation, so the pointer must
    // not outlive the project.
    auto* part = dynamic_cast<TSimulationPart*>(&p->Part(ppSimulation));
    return part ? &part->Simulation() : nullptr;
}

}  // namespace korvex::shell
