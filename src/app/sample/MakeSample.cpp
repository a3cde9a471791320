// Writes the conveyor sample project into a new or empty folder (samples/Conveyor of the
// source tree is made by it): korvex_make_sample <folder>. The per-user settings of the run are kept in a
// folder of its own, so that making the sample changes nothing of the user's.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sample/ConveyorSample.h"
#include "core/RunModes.h"
#include "core/platform/UserSettings.h"
#include "shell/MainFormCore.h"
#include "shell/StartUp.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <project folder>\n", argc > 0 ? argv[0] : "korvex_make_sample");
        return 2;
    }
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
        korvex::app::BuildConveyorSample(core, fs::absolute(argv[1]));
        core.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex_make_sample: %s\n", e.what());
        rc = 1;
    }
    if (rc == 0 && !boxes.empty()) rc = 1;
    std::error_code ec;
    fs::remove_all(settings, ec);
    if (rc == 0) std::printf("%s written\n", argv[1]);
    return rc;
}
