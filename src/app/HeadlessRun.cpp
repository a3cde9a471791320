#include "app/HeadlessRun.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <string_view>

#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/SiUnits.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/PlatformError.h"
#include "macros/MakroRun.h"
#include "macros/QmLog.h"
#include "macros/QmMakroModul.h"
#include "macros/QmProjectLoad.h"
#include "macros/QmTestRunner.h"
#include "core/platform/WindowHooks.h"
#include "shell/AnlageEdit.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/cpu/S7CpuU.h"
#include "shell/CommandLine.h"
#include "shell/MainFormCore.h"
#include "shell/SimulationPart.h"
#include "shell/StartUp.h"
#include "signals/Schnittstelle.h"

namespace korvex::app {

namespace {

std::atomic<bool> gInterrupted{false};

// The first signal asks the run to stop; a second one ends the process as it would without
// this handler, so that a run that no longer reacts can still be stopped.
extern "C" void OnSignal(int sig) {
    if (gInterrupted.exchange(true)) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

// Only once the project runs: while it loads, SIGINT and SIGTERM end the program at once.
void InstallStopSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

// What the command line leaves to run: without a window a new, empty project or a folder
// that holds nothing gives nothing to run. Empty when there is a project to load.
std::string NothingToRun(const std::vector<std::string>& args) {
    const shell::TCommandLine cl = shell::ParseCommandLine(args);
    if (cl.NoIni) return "-i starts a new, empty project, which has nothing to run without a window";
    if (cl.Path.empty()) return {};
    const std::string folder = shell::CommandLineFolder(cl);
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec))
        return "the folder '" + folder + "' is empty: it holds no project to run";
    return {};
}

// What the run printed to stderr, so that a plain run prints every error once: the box of a
// failed start and the run's own report of it are the same text.
struct TPrinted {
    std::mutex Lock;
    std::set<std::string> Texts;
    bool Once = false;  // a macro's report keeps every line, repeated ones too
};
TPrinted& Printed() {
    static TPrinted p;
    return p;
}

// Windows line ends inside a text become the terminal's.
std::string TerminalText(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Prints a text to stderr; in a plain run a text printed before is left out. False then.
bool PrintError(const std::string& text) {
    auto& p = Printed();
    std::lock_guard<std::mutex> g(p.Lock);
    if (p.Once && !p.Texts.insert(text).second) return false;
    std::fprintf(stderr, "%s\n", TerminalText(text).c_str());
    return true;
}

bool WasPrinted(const std::string& text) {
    auto& p = Printed();
    std::lock_guard<std::mutex> g(p.Lock);
    return p.Texts.count(text) != 0;
}

// The message list without its window: every new entry is printed (a block that could not
// be loaded for a compile says why there).
class TPrintedMeldungen final : public korvex::IMeldungView {
public:
    void ShowMeldungen() override {
        const std::vector<korvex::TMeldung> all = korvex::MeldungenSnapshot();
        std::lock_guard<std::mutex> g(FLock);
        if (all.size() < FShown) FShown = 0;  // the list was emptied meanwhile
        for (; FShown < all.size(); ++FShown) PrintError(all[FShown].Text);
    }
    void CloseMeldungen() override {}

private:
    std::mutex FLock;
    size_t FShown = 0;
};

// Message boxes are logged (to stderr), questions take their unattended answer. False (and
// the reason printed) when the command line leaves nothing to run. `once`: each text is
// printed once.
bool BeginUnattended(const std::vector<std::string>& args, bool once) {
    TestMode = true;
    Printed().Once = once;
    static TPrintedMeldungen meldungen;
    korvex::SetMeldungView(&meldungen);
    korvex::SetTestLogSink([](const std::string& line) { PrintError(line); });
    if (const std::string why = NothingToRun(args); !why.empty()) {
        std::fprintf(stderr, "Korvex (headless): %s\n", why.c_str());
        return false;
    }
    return true;
}

// A project or block that cannot be loaded or started: its file and the reason, then the
// exit code of a failed run.
int ReportLoadError(const std::string& what) {
    // A box said it already (an automatic start that failed the same way).
    if (!WasPrinted(what) && !WasPrinted(korvex::MessageBoxText(what)))
        std::fprintf(stderr, "Korvex (headless): %s\n", TerminalText(what).c_str());
    std::fflush(stderr);
    return 1;
}

// EB 0 and AB 0 as the last scan cycle left them, taken by the simulation thread at the
// end of each cycle (the CPU writes the image while the cycle runs).
struct TStatusBytes {
    std::atomic<uint8_t> Eb0{0}, Ab0{0};
    void Take() {
        Eb0.store(*ImageByte(EAdr, 0), std::memory_order_relaxed);
        Ab0.store(*ImageByte(AAdr, 0), std::memory_order_relaxed);
    }
};

}  // namespace

std::optional<int32_t> ParseHeadlessSeconds(const char* text, std::string& error) {
    if (!text) return 0;
    // Virtual time counts milliseconds in 32 bits.
    constexpr int32_t maxSeconds = std::numeric_limits<int32_t>::max() / 1000;
    const std::string_view s(text);
    int32_t value = -1;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value < 0 || value > maxSeconds) {
        error = "KORVEX_HEADLESS_SECONDS='" + std::string(s) + "' is not a number of virtual seconds from 0 to " +
                std::to_string(maxSeconds) + " (0: until stopped)";
        return std::nullopt;
    }
    return value;
}

int RunHeadless(const std::vector<std::string>& args, int32_t seconds,
                const std::function<void(std::chrono::milliseconds)>& waitEvents) {
    if (!BeginUnattended(args, true)) return 2;
    shell::StartUpModel();

    shell::IMainFormView noWindow;
    shell::TMainFormCore mainForm(noWindow);
    mainForm.Install();
    // Notes of raised exceptions belong to a macro's report; without a macro every error
    // that reaches the user comes as its box or the run's own line.
    mainForm.SetHandler(msg::CmException, [](const platform::MainFormMessage&) -> int64_t { return 0; });
    auto& queue = platform::MainFormQueue();
    TSimulation* sim = nullptr;
    static TStatusBytes status;  // outlives the simulation thread that fills it
    try {
        const auto first = mainForm.FirstActivate(args, false);
        // Set before the queue is handled: a project that starts by itself does so there,
        // and the thread calls the hook only while the simulation runs.
        sim = shell::ProjektSimulation();
        if (first.Loaded && sim) sim->Hooks.CycleEnd = [] { status.Take(); };
        queue.Drain();
        if (first.Folder.empty()) {
            std::fprintf(stderr, "Korvex (headless): no project given and none opened before\n");
            return 2;
        }
        std::printf("Korvex (headless): project %s %s\n", first.Folder.c_str(), first.Loaded ? "loaded" : "not loaded");
        if (!first.Loaded) return 1;
        if (!sim) return ReportLoadError("the project has no simulation");
        mainForm.Commands().AStartExecute();  // nothing when it started by itself
        queue.Drain();
    } catch (const std::exception& e) {
        return ReportLoadError(e.what());
    }
    if (sim->Status() != TSimulationStatus::Run) return ReportLoadError("the simulation did not start");
    InstallStopSignals();
    const std::string errorBefore = LastRuntimeError.Text;
    std::printf("Simulation started (Ctrl-C stops it)\n");
    int64_t nextReport = 1000;
    while (!gInterrupted) {
        if (waitEvents)
            waitEvents(std::chrono::milliseconds(20));
        else
            queue.WaitForMessage(std::chrono::milliseconds(20));
        queue.Drain();
        const int64_t vt = SimGlobals().VirtualTime();
        if (vt >= nextReport) {
            std::printf("virtual time %6.1f s, scans %lld, EB0 %02X, AB0 %02X\n", korvex::MsToSi(vt),
                        static_cast<long long>(sim->ScanCount()), status.Eb0.load(std::memory_order_relaxed),
                        status.Ab0.load(std::memory_order_relaxed));
            std::fflush(stdout);
            nextReport = vt - vt % 1000 + 1000;
        }
        if (seconds > 0 && int64_t{vt} >= int64_t{seconds} * 1000) break;
        if (SimGlobals().Status() != TSimulationStatus::Run) break;
    }
    sim->StopSimulation();
    queue.Drain();
    std::printf("Simulation stopped\n");
    // A run that the PLC program's runtime error stopped has failed (its box said where).
    return LastRuntimeError.Text != errorBefore ? 1 : 0;
}

bool IsMacroCommandLine(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "--macro" || args[0] == "--test-series");
}

int RunTestSeriesHeadless(const std::vector<std::string>& args, int32_t macroSeconds,
                          const std::function<void(std::chrono::milliseconds)>& waitEvents) {
    const char* usage = "Korvex (headless): usage: korvex --test-series <root> [--macro <file>] [--report <base>]\n";
    if (args.size() < 2 || args[0] != "--test-series") {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const std::filesystem::path root = std::filesystem::absolute(macros::ExpandHomeFolder(args[1]));
    std::string macroFile = (root / macros::QmMakroFileName).string();
    std::string reportBase = (root / "QmReport").string();
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size() || (args[i] != "--macro" && args[i] != "--report")) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        const std::string value = std::filesystem::absolute(args[i + 1]).string();
        (args[i] == "--macro" ? macroFile : reportBase) = value;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "Korvex (headless): the test root '%s' is no folder\n", root.c_str());
        return 2;
    }
    std::vector<std::string> list;
    try {
        if (std::filesystem::exists(root / macros::QmListFileName, ec))
            list = macros::LoadQmList(root);
        else
            list = macros::SearchProjectFolders(root, macros::DefaultSearchMask, {root / macros::TempDirForTest});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Korvex (headless): %s\n", TerminalText(e.what()).c_str());
        return 2;
    }
    if (list.empty()) {
        std::fprintf(stderr, "Korvex (headless): no project to test in '%s'\n", root.c_str());
        return 2;
    }
    if (!BeginUnattended({}, false)) return 2;
    shell::StartUpModel();
    shell::IMainFormView noWindow;
    shell::TMainFormCore mainForm(noWindow);
    mainForm.Halt = [](int32_t) {
        std::fprintf(stderr, "Korvex (headless): HALT ends the test series\n");
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    };
    mainForm.Install();
    auto& queue = platform::MainFormQueue();
    // The macro of each loaded project runs in the macro module, as from the macro window.
    macros::TQmMakroModul& modul = macros::QmMakroModul();
    platform::InstallWindowHook("MakroFenster", [&modul](const platform::MainFormMessage& m) -> int64_t {
        if (m.Msg == msg::CmQmLoadProject) {
            if (const auto* r = static_cast<const macros::TQmLoadProjectRequest*>(m.Payload.get()))
                modul.StartMakroFile(r->MacroFile);
        } else if (m.Msg == msg::CmMakroThreadEnd) {
            modul.MakroThreadEnd();
        }
        return 0;
    });
    macros::TQmSeriesOptions options;
    options.DirList = list;
    options.QmProjektDir = root.string();
    options.StandardMakro = macroFile;
    options.ReportBase = reportBase;
    options.ProgramVersion = shell::KorvexFileVersion;
    options.MacroBound = std::chrono::seconds(macroSeconds);
    std::vector<macros::TQmProjectOutcome> outcomes;
    {
        macros::TQmDirListThread series(options);
        while (!series.Finished() || modul.Running()) {
            if (waitEvents)
                waitEvents(std::chrono::milliseconds(20));
            else
                queue.WaitForMessage(std::chrono::milliseconds(20));
            queue.Drain();
            modul.Poll();
        }
        series.WaitFor();
        outcomes = series.Outcomes();
    }
    if (TSimulation* sim = shell::ProjektSimulation(); sim && sim->Status() != TSimulationStatus::Stop) {
        sim->StopSimulation();
        queue.Drain();
    }
    platform::InstallWindowHook("MakroFenster", {});
    int passed = 0, failed = 0, skipped = 0;
    for (const auto& o : outcomes) {
        const char* word = "skipped";
        if (o.Result == macros::TQmProjectResult::Passed) {
            word = "passed";
            ++passed;
        } else if (o.Result == macros::TQmProjectResult::Failed) {
            word = "failed";
            ++failed;
        } else {
            ++skipped;
        }
        std::printf("%s %s\n", word, o.Folder.c_str());
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    std::fflush(stdout);
    if (passed + failed == 0) return 2;
    return failed == 0 && skipped == 0 ? 0 : 1;
}

int RunMacroHeadless(const std::vector<std::string>& args, int32_t boundSeconds,
                     const std::function<void(std::chrono::milliseconds)>& waitEvents) {
    if (!IsMacroCommandLine(args) || args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "Korvex (headless): usage: korvex --macro <macro file> [project folder]\n");
        return 2;
    }
    // Before the project makes its folder current.
    const std::filesystem::path macroFile = std::filesystem::absolute(args[1]);
    const std::vector<std::string> projectArgs(args.begin() + 2, args.end());
    if (!BeginUnattended(projectArgs, false)) return 2;
    TMakroLines lines;
    try {
        lines = macros::ReadMakroFile(macroFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Korvex (headless): macro file: %s\n", TerminalText(e.what()).c_str());
        return 2;
    }
    shell::StartUpModel();
    shell::IMainFormView noWindow;
    shell::TMainFormCore mainForm(noWindow);
    // HALT ends the process at once; here its exit code is still the report's verdict, so
    // that a halted macro cannot pass a test that its report fails.
    mainForm.Halt = [](int32_t) {
        const int32_t reported = korvex::TestLogLineCount(), norm = QmNormalReportLines;
        std::printf("Macro halted: report lines %d, expected %d\n", reported, norm);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(reported == norm ? 0 : 1);
    };
    mainForm.Install();
    auto& queue = platform::MainFormQueue();
    try {
        const auto first = mainForm.FirstActivate(projectArgs, false);
        queue.Drain();
        if (first.Folder.empty() || !first.Loaded) {
            std::fprintf(stderr, "Korvex (headless): project %s not loaded\n", first.Folder.c_str());
            return 2;
        }
        std::printf("Korvex (headless): project %s loaded, macro %s\n", first.Folder.c_str(), macroFile.c_str());
        std::fflush(stdout);
        macros::QmLogOpen(mainForm.Projekt().ProjektDir());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Korvex (headless): %s\n", TerminalText(e.what()).c_str());
        return 2;
    }
    macros::TMakroRunOptions options;
    options.Bound = std::chrono::seconds(boundSeconds);
    options.Serve = [&](std::chrono::milliseconds bound) {
        if (waitEvents)
            waitEvents(bound);
        else
            queue.WaitForMessage(bound);
        queue.Drain();
    };
    const macros::TMakroOutcome outcome = macros::RunMakro(lines, options);
    if (TSimulation* sim = shell::ProjektSimulation(); sim && sim->Status() != TSimulationStatus::Stop) {
        sim->StopSimulation();
        queue.Drain();
    }
    if (!outcome.Parsed) {
        std::fprintf(stderr, "Korvex (headless): the macro does not parse: %s\n",
                     TerminalText(outcome.ParseError).c_str());
        return 2;
    }
    std::printf("Macro %s: report lines %d, expected %d%s\n", outcome.Passed() ? "passed" : "failed",
                outcome.ReportLines, outcome.NormalReportLines, outcome.Ended ? "" : " (aborted at its time bound)");
    std::fflush(stdout);
    return outcome.Passed() ? 0 : 1;
}

}  // namespace korvex::app
