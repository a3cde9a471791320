#include "app/HeadlessRun.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "core/Units.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/S7Bau.h"
#include "plc/cpu/compiler/CompileManager.h"
#include "shell/StartUp.h"
#include "signals/Schnittstelle.h"

namespace korvex::app {

namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void OnSignal(int) { gInterrupted = true; }

// Compiles OB 1 when the project has one; the other blocks follow as OB 1 calls them.
bool CompileOb1() {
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

}  // namespace

int RunHeadless(int32_t seconds) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (!CompileOb1()) return 1;

    TSimulation sim;  // becomes the project's simulation (Simulation())
    shell::TSimulationConnection connection(sim);

    auto& queue = platform::MainFormQueue();
    if (!sim.StartSimulation()) {
        queue.Drain();
        return 1;
    }
    std::printf("Simulation started (Ctrl-C stops it)\n");
    int32_t nextReport = 1000;
    while (!gInterrupted) {
        queue.WaitForMessage(std::chrono::milliseconds(20));
        queue.Drain();
        const int32_t vt = SimGlobals().VirtualTime();
        if (vt >= nextReport) {
            std::printf("virtual time %6.1f s, scans %lld, EB0 %02X, AB0 %02X\n", korvex::MsToSi(vt),
                        static_cast<long long>(sim.ScanCount()), *ImageByte(EAdr, 0), *ImageByte(AAdr, 0));
            std::fflush(stdout);
            nextReport = vt - vt % 1000 + 1000;
        }
        if (seconds > 0 && vt >= seconds * 1000) break;
        if (SimGlobals().Status() != TSimulationStatus::Run) break;
    }
    sim.StopSimulation();
    queue.Drain();
    std::printf("Simulation stopped\n");
    return 0;
}

}  // namespace korvex::app
