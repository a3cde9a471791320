#include "FuzzSupport.h"

#include "core/RunModes.h"
#include "shell/StartUp.h"
#include "support/BlockState.h"
#include "support/CoreState.h"
#include "support/CpuState.h"
#include "support/PlantState.h"
#include "support/SignalState.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace korvex::fuzz {

namespace {

void Unattended() {
    TestMode = true;
    SetTestLogSink({});
}

}  // namespace

void StartUp() {
    static const bool done = [] {
        // A folder of this process only: blocks that an input names are looked for there.
        const auto folder = std::filesystem::temp_directory_path() / ("korvex-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        std::atexit([] {
            std::error_code ec;
            const auto here = std::filesystem::current_path(ec);
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
            std::filesystem::remove_all(here, ec);
        });
        shell::StartUpModel();
        Unattended();
        return true;
    }();
    (void)done;
}

void ResetAfterInput() {
    // Instance data blocks and plant elements refer to declarations and signals: the users go first.
    test::ResetBlockState();
    test::ResetPlantState();
    test::ResetSignalState();
    test::ResetCpuState();
    test::ResetCoreState();
    Unattended();
}

void Finding(const std::string& text) {
    std::fprintf(stderr, "FINDING: %s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace korvex::fuzz
