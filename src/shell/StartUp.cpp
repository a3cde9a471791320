#include "shell/StartUp.h"

#include <string>

#include "controls/StartStop.h"
#include "core/MessageBoxes.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"
#include "couplings/CouplingsRegister.h"
#include "elements/material/ElFBand.h"
#include "elements/process/ProcessRegister.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/DbSysFuncHost.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7CpuErrors.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/compiler/CompileManager.h"
#include "signals/CpuImage.h"
#include "signals/Schnittstelle.h"
#include "signals/SimChannels.h"
#include "shell/SimulationPart.h"
#include "symbols/SymbolsRegister.h"
#include "views/SimShape4Cont.h"

namespace korvex::shell {

void StartUpModel() {
    RegisterVclThread();
    RegisterMaterialClasses();
    RegisterProcessElements();
    RegisterSignalElements();
    RegisterViewClasses();
    compiler::RegisterCompiler();
    symbols::RegisterSymbols();
    ConnectProcessImageToCpu();
    blocks::InstallDbSysFuncHost();
    ReadSharedMappingName();
    couplings::RegisterCouplings();
    RegisterSimulationPart();
    // Compiles that the CPU thread asks for are carried out when the main loop drains.
    CompileManager().OnRequest = [] {
        platform::MainFormQueue().PostCall([] { CompileManager().ServiceRequests(); });
    };
}

// The CPU sees the simulation's virtual time and halts the plant on a runtime error.
class TSimulationConnection::THost : public cpu::TCpuHost {
public:
    explicit THost(TSimulation& sim) : FSim(sim) {}
    int32_t VirtualTimeMs() override { return SimGlobals().VirtualTime(); }
    bool PlantRunning() override { return SimGlobals().Status() == TSimulationStatus::Run; }
    void SchnellHalt() override { FSim.SchnellHalt(); }
    void ErrorBox(const std::string& text, int32_t helpContext) override { ::ErrorBox(text, helpContext); }
    void WarningBox(const std::string& text, int32_t helpContext) override { ::WarningBox(text, helpContext); }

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

}  // namespace

TSimulationConnection::TSimulationConnection(TSimulation& sim) : FHost(std::make_unique<THost>(sim)) {
    cpu::SetCpuHost(FHost.get());
    sim.Hooks.RunOB1 = [] { RunOb(OB_Opt, 1); };
    sim.Hooks.RunOB100 = [] { RunOb(OB_Opt, 100); };
    ConnectChannelsToSimulation(sim);
    controls::ConnectStartStopButtons(sim);
}

TSimulationConnection::~TSimulationConnection() { cpu::SetCpuHost(nullptr); }

}  // namespace korvex::shell
