/*
 * Checks which program names a project may have started and when the user is asked first. The
 * fixture makes a program folder with one executable script and one plain text file. Names are
 * first resolved alone, then started through the call that also asks. A start shows itself by the
 * file the script leaves behind, a question by the recorded boxes.
 */
#include "shell/ExternalProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/RunModes.h"
#include "core/Settings.h"
#include "core/platform/UserSettings.h"
#include "support/CoreState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

namespace {

namespace fs = std::filesystem;
using korvex::shell::ResolveExternalProgram;
using korvex::shell::StartExternalProgram;

class ExternalProgram : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::ResetCoreState();
        // Settings go to a file in a temporary folder, so a run neither reads nor changes those of
        // the real user.
        korvex::platform::SetUserSettingsFile(Config / "Korvex.ini");
        // A program of the program folder that leaves a mark in the folder it runs in.
        Program.Write("Brassel", "#!/bin/sh\necho started > started.txt\n");
        // Without the execute permission the script would be refused just like readme.txt.
        fs::permissions(Program / "Brassel", fs::perms::owner_all);
        Program.Write("readme.txt", "not a program");
    }
    void TearDown() override {
        // The global path must leave the temporary folder before the Config member is destroyed,
        // which happens after TearDown.
        korvex::platform::SetUserSettingsFile(korvex::platform::UserSettings::DefaultFile());
        korvex::test::ResetCoreState();
    }

    korvex::test::TempFolder Config;
    korvex::test::TempFolder Program;
};

TEST_F(ExternalProgram, OnlyABareNameFromTheProgramFolderIsTaken) {
    struct Case {
        std::string name;
        bool found;
        const char* shows;
    };
    const Case cases[] = {
        {"Brassel", true, "a program of the program folder"},
        {"Brassel.exe", true, "the Windows name of it"},
        {"../Brassel", false, "a way out of the folder"},
        {"/bin/sh", false, "an absolute path"},
        {"sub\\Brassel", false, "a Windows folder part"},
        {"..", false, "the parent folder"},
        {"", false, "no name"},
        {"sh", false, "a program that is not in the program folder"},
        {"readme.txt", false, "a file that is no program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        std::string why;
        const auto p = ResolveExternalProgram(c.name, Program.Path(), why);
        EXPECT_EQ(p.has_value(), c.found);
        if (p) {
            EXPECT_EQ(*p, Program / "Brassel");
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST_F(ExternalProgram, TheUserIsAskedOncePerProjectBeforeTheFirstStart) {
    korvex::test::RecordingMessages boxes;
    boxes.Answer = korvex::mrNo;
    EXPECT_FALSE(StartExternalProgram("/p/A", "Brassel.exe", Program.Path()));
    EXPECT_EQ(boxes.Count("Brassel"), 1);
    EXPECT_FALSE(fs::exists(Program / "started.txt"));

    // A refusal is not remembered: the same project is asked again, which brings the count to 2.
    boxes.Answer = korvex::mrYes;
    EXPECT_TRUE(StartExternalProgram("/p/A", "Brassel.exe", Program.Path()));
    // The program runs as a process of its own, so its mark may appear only after the call has
    // returned.
    EXPECT_TRUE(korvex::test::WaitFor([&] { return fs::exists(Program / "started.txt"); }));
    EXPECT_TRUE(StartExternalProgram("/p/A", "Brassel", Program.Path()));
    EXPECT_EQ(boxes.Count("Brassel"), 2);  // not asked again for this project
    EXPECT_TRUE(StartExternalProgram("/p/B", "Brassel", Program.Path()));
    EXPECT_EQ(boxes.Count("/p/B"), 1);  // another project asks for itself
}

TEST_F(ExternalProgram, UnattendedRunsAndRefusedNamesStartNothing) {
    korvex::test::RecordingMessages boxes;
    boxes.Answer = korvex::mrYes;
    // The box would answer yes, so only the test mode can be what prevents this start. It is
    // switched off again so that the next call is refused for its name.
    TestMode = true;
    EXPECT_FALSE(StartExternalProgram("/p/A", "Brassel", Program.Path()));
    TestMode = false;
    EXPECT_FALSE(StartExternalProgram("/p/A", "/bin/sh", Program.Path()));
    EXPECT_EQ(boxes.Count("kein Programmname"), 1);
    EXPECT_FALSE(fs::exists(Program / "started.txt"));
}

}  // namespace
