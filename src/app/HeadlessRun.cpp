#include "app/HeadlessRun.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/Units.h"
#include "core/platform/MessageQueue.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/MainFormCore.h"
#include "shell/SimulationPart.h"
#include "shell/StartUp.h"
#include "signals/Schnittstelle.h"

namespace korvex::app {

namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void OnSignal(int) { gInterrupted = true; }

}  // namespace

int RunHeadless(const std::vector<std::string>& args, int32_t seconds) {
    TestMode = true;  // message boxes are logged, questions take their unattended answer
    korvex::SetTestLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    shell::StartUpModel();

    shell::IMainFormView noWindow;
    shell::TMainFormCore mainForm(noWindow);
    mainForm.Install();
    auto& queue = platform::MainFormQueue();
    const auto first = mainForm.FirstActivate(args, false);
    queue.Drain();
    if (first.Folder.empty()) {
        std::printf("Korvex (headless): new project\n");
    } else {
        std::printf("Korvex (headless): project %s %s\n", first.Folder.c_str(), first.Loaded ? "loaded" : "not loaded");
        if (!first.Loaded) return 1;
    }

    TSimulation* sim = shell::ProjektSimulation();
    mainForm.Commands().AStartExecute();
    queue.Drain();
    if (!sim || sim->Status() != TSimulationStatus::Run) return 1;
    std::printf("Simulation started (Ctrl-C stops it)\n");
    int32_t nextReport = 1000;
    while (!gInterrupted) {
        queue.WaitForMessage(std::chrono::milliseconds(20));
        queue.Drain();
        const int32_t vt = SimGlobals().VirtualTime();
        if (vt >= nextReport) {
            std::printf("virtual time %6.1f s, scans %lld, EB0 %02X, AB0 %02X\n", korvex::MsToSi(vt),
                        static_cast<long long>(sim->ScanCount()), *ImageByte(EAdr, 0), *ImageByte(AAdr, 0));
            std::fflush(stdout);
            nextReport = vt - vt % 1000 + 1000;
        }
        if (seconds > 0 && vt >= seconds * 1000) break;
        if (SimGlobals().Status() != TSimulationStatus::Run) break;
    }
    sim->StopSimulation();
    queue.Drain();
    std::printf("Simulation stopped\n");
    return 0;
}

}  // namespace korvex::app
