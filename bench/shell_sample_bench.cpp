// The conveyor sample project opened and run as the program runs it: written by its builder
// into a folder of its own, opened by the first activation (it starts by itself), the main
// thread handling the queue as the program's loop does. At the highest ratio for two virtual
// minutes, and in real time for ten seconds. Counters: virtual seconds per real second and
// the share of one core that the whole process used meanwhile (every thread: timer,
// simulation, main).

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/sample/ConveyorSample.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/UserSettings.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/MainFormCore.h"
#include "shell/SimulationPart.h"
#include "shell/StartUp.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for the project and the per-user settings, the current folder while
// the benchmark runs.
struct TBenchFolder {
    korvex::test::TempFolder Dir{"korvex-sample-bench-"};
    korvex::test::CurrentFolderScope In{Dir.Path()};
    const fs::path& Path() const { return Dir.Path(); }
};

// The model started, per-user settings in the bench folder and the sample written into it;
// the default settings file is back when it ends.
struct TSampleBench {
    TSampleBench() {
        TestMode = true;  // boxes are logged, never shown
        korvex::shell::StartUpModel();
        korvex::platform::SetUserSettingsFile(Folder.Path() / "Korvex.ini");
        korvex::shell::TMainFormCore builder(NoWindow, Folder.Path());
        korvex::app::BuildConveyorSample(builder, Project);
    }
    ~TSampleBench() { korvex::platform::SetUserSettingsFile(korvex::platform::UserSettings::DefaultFile()); }
    TBenchFolder Folder;
    korvex::shell::IMainFormView NoWindow;
    const fs::path Project = Folder.Path() / korvex::app::ConveyorSampleName;
};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the sample at `ratio` with the timer's base period `baseMs` until `done` (given the
// real seconds since the start) holds.
void RunConveyorSample(benchmark::State& state, float ratio, int32_t baseMs, const std::function<bool(double)>& done) {
    TSampleBench bench;
    auto& queue = korvex::platform::MainFormQueue();
    for (auto _ : state) {
        korvex::shell::TMainFormCore core(bench.NoWindow, bench.Folder.Path());
        core.Install();
        if (!core.FirstActivate({bench.Project.string()}, false).Loaded) {
            state.SkipWithError("the sample does not load");
            break;
        }
        TSimulation* sim = korvex::shell::ProjektSimulation();
        sim->SetRVRatio(ratio);
        sim->ChangeSBase(baseMs);
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSeconds();
        double real = 0;
        do {
            queue.Drain();
            queue.WaitForMessage(std::chrono::milliseconds(20));
            real = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        } while (!done(real));
        const double cpu = ProcessCpuSeconds() - cpu0;
        const double virt = SimGlobals().VirtualTime() / 1000.0;
        sim->StopSimulation();
        queue.Drain();
        state.SetIterationTime(real);
        state.counters["virtual_s_per_real_s"] = virt / real;
        state.counters["core_share_percent"] = 100.0 * cpu / real;
        state.counters["scans"] = double(sim->ScanCount());
        sim->ChangeSBase(1);
        core.Close();
    }
}

void BM_ConveyorSampleRatio512(benchmark::State& state) {
    RunConveyorSample(state, MaxRVRatio, 1, [](double) { return SimGlobals().VirtualTime() >= 120000; });
}
BENCHMARK(BM_ConveyorSampleRatio512)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Argument: the timer's base period in ms (1 is the default; the wake-ups cost most at 1x).
void BM_ConveyorSampleRealTime(benchmark::State& state) {
    RunConveyorSample(state, 1.0f, static_cast<int32_t>(state.range(0)), [](double real) { return real >= 10.0; });
}
// The same scans stepped by hand in the main thread (the simulation thread ended), for
// comparison with a scan inside the thread: ms per scan in both.
void BM_ConveyorSampleScanStepped(benchmark::State& state) {
    TSampleBench bench;
    auto& queue = korvex::platform::MainFormQueue();
    korvex::shell::TMainFormCore core(bench.NoWindow, bench.Folder.Path());
    core.Install();
    if (!core.FirstActivate({bench.Project.string()}, false).Loaded) {
        state.SkipWithError("the sample does not load");
        return;
    }
    TSimulation* sim = korvex::shell::ProjektSimulation();
    sim->StopSimulation();
    queue.Drain();
    sim->ClearUpSimulation();
    sim->PrepareStartSimulation();
    SimGlobals().PutStatus(::Run);
    for (auto _ : state) {
        sim->StepOneScan();
        queue.Drain();
    }
    SimGlobals().PutStatus(::Stop);
    queue.Drain();
    core.Close();
}
BENCHMARK(BM_ConveyorSampleScanStepped)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ConveyorSampleRealTime)->Arg(1)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
