/*
 * Checks where the settings file lies and how changes travel through it, using real files in a
 * temporary folder. Two stores on one path play two processes, so whatever one modifies has to be
 * found in the file by the other. Values go in and out through callbacks on an IniFile.
 */
#include "core/platform/UserSettings.h"

#include "core/platform/PlatformError.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using korvex::platform::FileError;
using korvex::platform::IniFile;
using korvex::platform::UserSettings;
using korvex::test::ScopedEnv;
using korvex::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// "none" comes back when the file, the section or the key is missing.
std::string ReadName(const UserSettings& store) {
    std::string value;
    store.Read([&](const IniFile& ini) { value = ini.ReadString("Options", "Name", "none"); });
    return value;
}

}  // namespace

TEST(UserSettings, FileFollowsTheEnvironment) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Tried in this order: the program's own variable, XDG, then .config below HOME. A relative
    // XDG path and an empty own variable are passed over.
    const Case cases[] = {
        {"/k", "/x", "/h", "/k/Vendrake/Korvex.ini"},
        {nullptr, "/x", "/h", "/x/Vendrake/Korvex.ini"},
        {nullptr, "relative", "/h", "/h/.config/Vendrake/Korvex.ini"},
        {"", nullptr, "/h", "/h/.config/Vendrake/Korvex.ini"},
    };
    for (const auto& c : cases) {
        ScopedEnv own("KORVEX_CONFIG_HOME", c.own), xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(UserSettings::DefaultFile(), c.expected);
    }
}

TEST(UserSettings, ChangesAreSavedAtOnceAndSeenByOtherProcesses) {
    TempFolder dir;
    // The folders cfg and Vendrake do not exist yet, so the first Modify has to make them.
    const auto file = dir / "cfg" / "Vendrake" / "Korvex.ini";
    UserSettings mine(file), theirs(file);  // two processes on one file
    EXPECT_EQ(ReadName(mine), "none");
    mine.Modify([](IniFile& ini) { ini.WriteString("Options", "Name", "Zähler"); });
    // Text is UTF-8 in the program and Windows-1252 in the file, so the umlaut becomes the single
    // byte E4.
    EXPECT_EQ(dir.Read("cfg/Vendrake/Korvex.ini"), "[Options]\nName=Z\xE4hler\n");
    EXPECT_EQ(ReadName(theirs), "Zähler");

    // Their change does not undo mine, and mine does not undo theirs.
    theirs.Modify([](IniFile& ini) { ini.WriteInteger("MainWindow", "Left", 5); });
    // If this store wrote back its earlier state, the Left value just saved by the other would be
    // lost.
    mine.Modify([](IniFile& ini) { ini.WriteInteger("PlcEditor", "AutoSave", 1); });
    int left = 0;
    theirs.Read([&](const IniFile& ini) { left = ini.ReadInteger("MainWindow", "Left", 0) + ini.ReadInteger("PlcEditor", "AutoSave", 0); });
    // 5 + 1. A lost change would give 1 or 5.
    EXPECT_EQ(left, 6);
    EXPECT_EQ(ReadName(theirs), "Zähler");
}

TEST(UserSettings, UnwritableStoreRaisesAndChangesNothing) {
    TempFolder dir;
    dir.Write("Korvex.ini", "[Options]\nName=old\n");
    // The file alone is made read-only. The folder stays writable, so renaming a new file over it
    // would still be possible.
    fs::permissions(dir / "Korvex.ini", fs::perms::owner_read);
    UserSettings store(dir / "Korvex.ini");
    EXPECT_THROW(store.Modify([](IniFile& ini) { ini.WriteString("Options", "Name", "new"); }), FileError);
    EXPECT_EQ(dir.Read("Korvex.ini"), "[Options]\nName=old\n");
}
