/*
 * Frames each input with a one-time set-up and a reset of the global state, and turns a failed
 * check into the end of the process. The set-up moves into a private folder before the program's
 * model starts, then switches on test mode. The reset runs after each input and switches test mode
 * on again as its last step. Byte comparisons end in the same abort as other findings.
 */
#include "FuzzSupport.h"

#include "core/RunModes.h"
#include "shell/StartUp.h"
#include "support/BlockState.h"
#include "support/CoreState.h"
#include "support/CpuState.h"
#include "support/PlantState.h"
#include "support/SignalState.h"

#include <algorithm>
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
    // The initialiser of a static local runs once, so later calls cost only a check.
    static const bool done = [] {
        // A folder of this process only: blocks that an input names are looked for there.
        const auto folder = std::filesystem::temp_directory_path() / ("korvex-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        // The handler steps out of the folder before deleting it, and takes error codes so that
        // nothing is thrown during exit.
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

void SameBytes(std::span<const uint8_t> first, std::span<const uint8_t> second, const std::string& text) {
    if (std::equal(first.begin(), first.end(), second.begin(), second.end())) return;
    // For 01 02 03 against 01 02 this stops at 2: the first dump shows 03, the second is empty.
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    const auto around = [at](std::span<const uint8_t> b) {
        std::string hex;
        char buf[4];
        for (size_t i = at; i < b.size() && i < at + 16; ++i) {
            std::snprintf(buf, sizeof buf, "%02X ", b[i]);
            hex += buf;
        }
        return hex;
    };
    Finding(text + ": " + std::to_string(first.size()) + " and " + std::to_string(second.size()) +
            " bytes, apart from offset " + std::to_string(at) + ": " + around(first) + "| " + around(second));
}

void Finding(const std::string& text) {
    std::fprintf(stderr, "FINDING: %s\n", text.c_str());
    std::fflush(stderr);
    // An abort runs neither destructors nor atexit handlers, so no reset follows and the process
    // folder stays on disk.
    std::abort();
}

}  // namespace korvex::fuzz
