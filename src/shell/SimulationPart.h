#pragma once
// The project's simulation: a project part that owns the plant's TSimulation and its
// connection to the emulated CPU while the project lives.

#include <memory>

#include "core/Projekt.h"

class TSimulation;

namespace korvex::shell {

class TSimulationConnection;

class TSimulationPart : public TProjectPart {
public:
    TSimulationPart();
    ~TSimulationPart() override;

    TSimulation& Simulation() { return *FSimulation; }

    // The simulation settings: the idle simulation thread is created; the project starts
    // by itself when the loaded plant says so.
    // The coupling channels load with the project and are stored with it.
    void LoadStep(TProjektLoadStep step, TProjekt& projekt) override;
    void SaveStep(TProjektSaveStep step, TProjekt& projekt) override;
    // A cleared project stands: the plant is stopped and its thread ended, the couplings
    // are switched off and freed.
    void ClearUpPart() override;

private:
    std::unique_ptr<TSimulation> FSimulation;
    std::unique_ptr<TSimulationConnection> FConnection;
};

// The register function: every project made from now on owns a simulation part.
// Repeating it changes nothing.
void RegisterSimulationPart();

// Compiles OB 1 of the project's program (the blocks it calls follow as it calls them)
// before a start; false when it has errors. A project without OB 1 runs without a PLC
// program.
bool CompileOb1ForStart();

// The simulation of the open project (nullptr without one).
TSimulation* ProjektSimulation();

}  // namespace korvex::shell
