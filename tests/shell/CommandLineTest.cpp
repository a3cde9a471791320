/*
 * Checks how start parameters become two flags, a path and finally a project folder. Argument
 * lists go through ParseCommandLine, and its result goes either straight into the expectations or
 * on to CommandLineFolder. TakeAutomationName works on the raw list beforehand, so that its switch
 * and name don't use up the two parameters that the parser looks at.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using korvex::shell::ParseCommandLine;

// Rows fill these members by position; swapping the two bools would still compile and exchange the
// expectations.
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
        // Names the row in a failure message, since all rows share the same three checks.
        SCOPED_TRACE(c.shows);
        const auto cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.NoIni, c.noIni);
        EXPECT_EQ(cl.NoAutoStart, c.noAutoStart);
        EXPECT_EQ(cl.Path, c.path);
    }
}

TEST(CommandLine, AFileStandsForItsFolderAndNewProjectNamesNone) {
    korvex::test::TempFolder dir;
    // The file must exist on disk before the calls below, because a path that isn't found comes
    // back unchanged.
    dir.Write("Anlage.san", "x");
    using korvex::shell::CommandLineFolder;
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({(dir / "Anlage.san").string()})), dir.Path().string());
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({dir.Path().string()})), dir.Path().string());
    // The folder exists, yet the result is empty: -i wins over a path.
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({"-i", dir.Path().string()})), "");
    // A path that does not exist stays as it is, so that the failed load names it.
    EXPECT_EQ(CommandLineFolder(ParseCommandLine({"/no/such/folder"})), "/no/such/folder");
}

// The client's name is taken out; what remains is the ordinary command line.
TEST(CommandLine, TheAutomationClientsNameIsTakenOut) {
    const struct {
        std::vector<std::string> Args;
        std::string Name;
        std::vector<std::string> Rest;
    } cases[] = {
        {{"--automation", "Korvex.ExternCpu_1_2", "-i"}, "Korvex.ExternCpu_1_2", {"-i"}},
        {{"-n", "--automation", "N", "/p/Demo"}, "N", {"-n", "/p/Demo"}},
        {{"/p/Demo"}, "", {"/p/Demo"}},
        {{"/p/Demo", "--automation"}, "", {"/p/Demo"}},  // a switch without a name: no client
    };
    // Copied by value because the call shortens the list in place and the table is const.
    for (auto c : cases) {
        EXPECT_EQ(korvex::shell::TakeAutomationName(c.Args), c.Name);
        EXPECT_EQ(c.Args, c.Rest);
    }
    // The switch's name never becomes the project folder.
    std::vector<std::string> args{"--automation", "/p/Other", "-i"};
    korvex::shell::TakeAutomationName(args);
    EXPECT_TRUE(ParseCommandLine(args).Path.empty());
}

}  // namespace
