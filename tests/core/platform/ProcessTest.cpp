// Programs found on PATH: only executable files of the listed folders count.

#include "core/platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace {

using korvex::platform::FindOnPath;
namespace fs = std::filesystem;

TEST(FindOnPath, OnlyExecutableFilesOfTheListedFoldersCount) {
    korvex::test::TempFolder first, second;
    first.Write("tool", "#!/bin/sh\n");  // not executable: skipped
    second.Write("tool", "#!/bin/sh\n");
    fs::permissions(second / "tool", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(first / "dir");
    const std::string both = first.Path().string() + ":" + second.Path().string();
    const struct {
        std::string Name, Path;
        fs::path Found;
    } cases[] = {
        {"tool", both, second / "tool"},
        {"tool", first.Path().string(), {}},
        {"dir", first.Path().string(), {}},                   // a folder is no program
        {"tool", ":" + first.Path().string(), {}},            // the current folder is never searched
        {"../" + second.Path().filename().string() + "/tool", first.Path().string(), {}},  // names only
        {"", both, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FindOnPath(c.Name, c.Path), c.Found) << c.Name << " in " << c.Path;
}

}  // namespace
