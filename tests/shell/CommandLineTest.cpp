#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using korvex::shell::ParseCommandLine;

struct Case {
    std::vector<std::string> args;
    bool noIni;
    bool noAutoStart;
    std::string path;
    const char* shows;
};

const Case kCases[] = {
    {{"-n", "/p/Demo"}, false, true, "/p/Demo", "-n before the folder"},
    {{"/p/Demo", "-n"}, false, true, "/p/Demo", "-n after the folder"},
    {{"-I"}, true, false, "", "-I acts as -i"},
    {{"/i"}, true, false, "", "/i"},
    {{"i"}, true, false, "", "a bare i"},
    {{"/N", "x"}, false, true, "x", "/N acts as -n"},
    {{"N"}, false, true, "", "a bare N"},
    {{"-x"}, false, false, "-x", "an unknown switch is a path"},
    {{"-ii"}, false, false, "-ii", "only the exact forms are switches"},
    {{"a", "b"}, false, false, "b", "a later path replaces an earlier one"},
    {{"a", "b", "-n"}, false, false, "b", "a third parameter is ignored"},
    {{}, false, false, "", "no parameters"},
};

TEST(CommandLine, SwitchesAndPathsOfTheFirstTwoParameters) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.shows);
        const auto cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.NoIni, c.noIni);
        EXPECT_EQ(cl.NoAutoStart, c.noAutoStart);
        EXPECT_EQ(cl.Path, c.path);
    }
}

TEST(CommandLine, AFileStandsForItsFolderAndNewProjectNamesNone) {
    korvex::test::TempFolder dir;
    dir.Write("Anlage.san", "x");
    using korvex::shell::CommandLineFolder;
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({(dir / "Anlage.san").string()})), dir.Path().string());
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({dir.Path().string()})), dir.Path().string());
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({"-i", dir.Path().string()})), "");
    // A path that does not exist stays as it is, so that the failed load names it.
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({"/no/such/folder"})), "/no/such/folder");
}

}  // namespace
