// Entry of the Korvex program. Until the main window exists it runs headless: it opens the
// project folder given on the command line (as the main form would on its first activation),
// serves the main-form messages and logs every message box instead of showing it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/HeadlessRun.h"
#include "core/Atom.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "elements/material/ElFBand.h"
#include "elements/signal/SensorLists.h"
#include "plant/ModulFactory.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"
#include "views/SimShape4Cont.h"

namespace {

struct CommandLine {
    std::string folder;
    bool newProject = false;  // -i
    bool noAutoStart = false;  // -n
};

// Up to two parameters: "-i" / "-n" (also "/i", "i", "/n", "n", either case), anything else
// names the project folder or a file in it.
CommandLine ReadCommandLine(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc && i <= 2; ++i) {
        std::string a = argv[i];
        std::string flag = a;
        if (!flag.empty() && (flag[0] == '-' || flag[0] == '/')) flag.erase(0, 1);
        if (flag == "i" || flag == "I") {
            cl.newProject = true;
        } else if (flag == "n" || flag == "N") {
            cl.noAutoStart = true;
        } else {
            std::error_code ec;
            std::filesystem::path p(a);
            cl.folder = std::filesystem::is_regular_file(p, ec) ? p.parent_path().string() : a;
        }
    }
    return cl;
}

}  // namespace

int main(int argc, char** argv) {
    RegisterVclThread();
    TestMode = true;  // headless: message boxes are logged, questions take their default answer
    korvex::SetTestLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    korvex::RegisterCoreStreamClasses();
    korvex::RegisterPlantClasses();
    korvex::RegisterSignals();
    korvex::RegisterMaterialClasses();
    korvex::RegisterSignalElements();
    korvex::RegisterViewClasses();
    korvex::ReadSharedMappingName();

    CommandLine cl = ReadCommandLine(argc, argv);
    TProjekt projekt;
    projekt.NoAutoStart = cl.noAutoStart;
    int32_t rc = 0;
    if (cl.newProject || cl.folder.empty()) {
        std::printf("Korvex (headless): new project\n");
    } else {
        std::error_code ec;
        std::string folder = std::filesystem::absolute(cl.folder, ec).lexically_normal().string();
        rc = projekt.QuickLoad(folder, true);
        std::printf("Korvex (headless): project %s %s\n", folder.c_str(), rc == 0 ? "loaded" : "not loaded");
    }

    auto& queue = korvex::platform::MainFormQueue();
    queue.SetHandler([](const korvex::platform::MainFormMessage& m) -> int64_t {
        korvex::HandleCoreMessage(m);
        return 0;
    });
    queue.Drain();
    if (rc != 0) return 1;
    // KORVEX_HEADLESS_SECONDS bounds a headless run in virtual seconds (scripts, smoke tests).
    int32_t seconds = 0;
    if (const char* s = std::getenv("KORVEX_HEADLESS_SECONDS")) seconds = std::atoi(s);
    return korvex::app::RunHeadless(seconds);
}
