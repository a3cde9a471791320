// Writes a sample project into a new or empty folder (samples/Conveyor and samples/Sorting
// of the source tree are made by it): korvex_make_sample [--sorting | --changers | --strand] <folder>,
// the conveyor without an option. The per-user settings of the run are kept in a folder of its own, so
// that making the sample changes nothing of the user's.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sample/ChangerSample.h"
#include "app/sample/ConveyorSample.h"
#include "app/sample/SortingSample.h"
#include "app/sample/StrandSample.h"
#include "core/RunModes.h"
#include "core/platform/UserSettings.h"
#include "shell/MainFormCore.h"
#include "shell/StartUp.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const bool sorting = argc == 3 && std::string(argv[1]) == "--sorting";
    const bool changers = argc == 3 && std::string(argv[1]) == "--changers";
    const bool strand = argc == 3 && std::string(argv[1]) == "--strand";
    // An unknown option (also "--help") is never taken for the folder to write into.
    const bool optionAsFolder = argc == 2 && argv[1][0] == '-';
    if ((argc != 2 && !sorting && !changers && !strand) || optionAsFolder) {
        const bool help = optionAsFolder && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
        std::fprintf(help ? stdout : stderr, "usage: %s [--sorting | --changers | --strand] <project folder>\n",
                     argc > 0 ? argv[0] : "korvex_make_sample");
        return help ? 0 : 2;
    }
    const char* folder = argv[argc - 1];
    char tmpl[] = "/tmp/korvex-make-sample-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("korvex_make_sample: settings folder");
        return 1;
    }
    const fs::path settings = tmpl;
    TestMode = true;  // boxes are logged: any of them means the sample is not right
    std::vector<std::string> boxes;
    korvex::SetTestLogSink([&boxes](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        boxes.push_back(line);
    });
    korvex::platform::SetUserSettingsFile(settings / "Korvex.ini");
    int rc = 0;
    try {
        korvex::shell::StartUpModel();
        korvex::shell::IMainFormView noWindow;
        korvex::shell::TMainFormCore core(noWindow, settings);
        if (sorting)
            korvex::app::BuildSortingSample(core, fs::absolute(folder));
        else if (changers)
            korvex::app::BuildChangerSample(core, fs::absolute(folder));
        else if (strand)
            korvex::app::BuildStrandSample(core, fs::absolute(folder));
        else
            korvex::app::BuildConveyorSample(core, fs::absolute(folder));
        core.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex_make_sample: %s\n", e.what());
        rc = 1;
    }
    if (rc == 0 && !boxes.empty()) rc = 1;
    std::error_code ec;
    fs::remove_all(settings, ec);
    if (rc == 0) std::printf("%s written\n", folder);
    return rc;
}
