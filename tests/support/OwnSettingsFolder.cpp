// Part of every test program: its per-user settings live in a folder of its own process
// under the one named by KORVEX_CONFIG_HOME, or else under the build folder's test-config,
// so that test programs running side by side never read or overwrite each other's settings
// and none touches the user's own. Programs it starts inherit the folder; it goes when the
// test program ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#ifndef KORVEX_TEST_CONFIG_HOME
#define KORVEX_TEST_CONFIG_HOME "/tmp/korvex-test-config"
#endif

namespace {

class OwnSettingsFolder {
public:
    OwnSettingsFolder() {
        // A test program run by hand or by CTest alike keeps away from the user's settings.
        const char* base = std::getenv("KORVEX_CONFIG_HOME");
        if (base == nullptr || *base == '\0') base = KORVEX_TEST_CONFIG_HOME;
        FFolder = std::filesystem::path(base) / ("process-" + std::to_string(::getpid()));
        ::setenv("KORVEX_CONFIG_HOME", FFolder.c_str(), 1);
        // What Qt keeps per user (the file dialogs' history) goes there as well.
        ::setenv("XDG_CONFIG_HOME", (FFolder / "xdg").c_str(), 1);
    }
    ~OwnSettingsFolder() {
        std::error_code ec;
        if (!FFolder.empty()) std::filesystem::remove_all(FFolder, ec);
    }
    OwnSettingsFolder(const OwnSettingsFolder&) = delete;
    OwnSettingsFolder& operator=(const OwnSettingsFolder&) = delete;

private:
    std::filesystem::path FFolder;
};

const OwnSettingsFolder gOwnSettingsFolder;

}  // namespace
