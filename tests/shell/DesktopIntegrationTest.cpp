// The plant file type on the desktop: the desktop entry and the mime type, written into a
// user's data folder of the test's own and checked with the desktop's own tools.

#include "shell/DesktopIntegration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/CommandLine.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using korvex::shell::DesktopExecArgument;

// Runs a command line of the desktop's tools and gives its output and exit code.
std::pair<std::string, int> RunTool(const std::string& command) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return {"", -1};
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = ::pclose(p);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(DesktopIntegration, TheProgramGoesIntoTheExecLineAsOneArgument) {
    struct Case {
        const char* program;
        const char* exec;
    };
    const Case cases[] = {
        {"/usr/bin/korvex", "/usr/bin/korvex"},
        {"/opt/Korvex Simulator/korvex", "\"/opt/Korvex Simulator/korvex\""},
        {"/home/a$b/korvex", "\"/home/a\\\\$b/korvex\""},
        {"/srv/100%/korvex", "/srv/100%%/korvex"},
        {"/srv/x\"y/korvex", "\"/srv/x\\\\\"y/korvex\""},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopExecArgument(c.program), c.exec) << c.program;
}

TEST(DesktopIntegration, TheEntryAndTheTypeAreValidAndAPlantFileHasTheType) {
    korvex::test::TempFolder data("korvex-xdg-");
    korvex::test::TempFolder config("korvex-xdgcfg-");
    korvex::test::ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
    korvex::test::ScopedEnv configHome("XDG_CONFIG_HOME", config.Path().c_str());
    // The file managers of the desktops take the type from shared-mime-info (as GNOME's does).
    korvex::test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    const fs::path program = "/opt/Korvex Simulator/bin/korvex";
    const auto result = korvex::shell::InstallDesktopIntegration(program, data.Path());
    ASSERT_TRUE(fs::exists(result.DesktopFile));
    ASSERT_TRUE(fs::exists(result.MimeFile));
    EXPECT_EQ(result.DesktopFile, data.Path() / "applications" / "korvex.desktop");

    const auto [validate, rc] = RunTool("desktop-file-validate '" + result.DesktopFile.string() + "'");
    EXPECT_EQ(rc, 0) << validate;
    EXPECT_TRUE(validate.empty()) << validate;

    // A plant file (it begins with its version, 83).
    const fs::path project = data.Path() / "Projekt 1";
    fs::create_directories(project);
    korvex::test::TempFolder::WriteTo(project / "Anlage.san", std::string("S\0\0\0\x02\0\0\0", 8));
    const auto [type, typeRc] = RunTool("xdg-mime query filetype '" + (project / "Anlage.san").string() + "'");
    EXPECT_EQ(typeRc, 0) << type;
    EXPECT_EQ(type, std::string(korvex::shell::KorvexMimeType) + "\n");
    const auto [app, appRc] = RunTool(std::string("xdg-mime query default ") + korvex::shell::KorvexMimeType);
    EXPECT_EQ(app, "korvex.desktop\n") << appRc;

    // A double click runs the Exec line with the file: Korvex opens the folder that holds it.
    const std::string entry = korvex::test::TempFolder::ReadFrom(result.DesktopFile);
    const size_t exec = entry.find("\nExec=");
    ASSERT_NE(exec, std::string::npos);
    const std::string line = entry.substr(exec + 6, entry.find('\n', exec + 6) - exec - 6);
    EXPECT_EQ(line, "\"/opt/Korvex Simulator/bin/korvex\" %f");
    const auto cl = korvex::shell::ParseCommandLine({(project / "Anlage.san").string()});
    EXPECT_EQ(fs::path(korvex::shell::CommandLineFolder(cl)), project);
}

}  // namespace
