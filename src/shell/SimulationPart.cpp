#include "shell/SimulationPart.h"

#include "plant/AnlageGlob.h"
#include "plant/SimulationU.h"
#include "core/RunModes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/cpu/compiler/CompileManager.h"
#include "signals/Channels.h"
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
    FConnection.reset();
    FSimulation.reset();
}

void TSimulationPart::LoadStep(TProjektLoadStep step, TProjekt& projekt) {
    if (step == plChannels) {
        // The couplings of the four channels ("SchnittstellenV2" and their sections).
        FreeChannels();
        LoadChannels();
        return;
    }
    if (step != plSimSettings) return;
    FSimulation->CreateThread();
    projekt.FAutoStart = AnlageGlob().FStartAutomatisch;
}

void TSimulationPart::SaveStep(TProjektSaveStep step, TProjekt&) {
    if (step == psChannels) StoreChannels();
}

void TSimulationPart::ClearUpPart() {
    if (FSimulation->Status() != Stop) FSimulation->StopSimulation();
    FSimulation->ClearUpSimulation();
    DeactivateChannels();
    FreeChannels();
}

void RegisterSimulationPart() {
    TProjekt::RegisterPart(ppSimulation, [](TProjekt&) { return std::make_unique<TSimulationPart>(); });
}

bool CompileOb1ForStart() {
    TCustomBaustein* ob1 = CodeBausteinList().GetCodeBaustein(OB_Opt, 1);
    if (!ob1) {
        WriteLogLine("No OB1 in the project: the plant runs without a PLC program.");
        return true;
    }
    int32_t err = 0;
    CompileManager().CompileEinBau(*ob1, err);
    if (err != 0) {
        WriteLogLine("OB1 has compile errors.");
        return false;
    }
    return true;
}

TSimulation* ProjektSimulation() {
    TProjekt* p = Projekt();
    if (!p) return nullptr;
    auto* part = dynamic_cast<TSimulationPart*>(&p->Part(ppSimulation));
    return part ? &part->Simulation() : nullptr;
}

}  // namespace korvex::shell
