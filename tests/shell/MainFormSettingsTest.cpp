/*
 * Checks how stored text becomes the settings the shell works with, and how those are written
 * back. The fixture gives each of its tests a temporary settings file and a project folder. A test
 * stores values, runs a Read or a conversion, and compares the result, including fallbacks for
 * missing and out-of-range entries. Project-local settings go full circle: Read, Apply to the
 * plant's globals, Collect from them, Write, then Read again from the reopened file. The store,
 * the open project ini and the plant globals are shared by the whole process, so they are reset
 * around each fixture test.
 */
#include "shell/MainFormSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DialogFolders.h"
#include "core/Settings.h"
#include "core/platform/Process.h"
#include "core/platform/UserSettings.h"
#include "plant/AnlageFluids.h"
#include "plant/AnlageGlob.h"
#include "shell/MdiChildPlacement.h"
#include "support/PlantState.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

using namespace korvex::shell;

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::ResetCoreState();
        korvex::test::ResetPlantState();
        korvex::platform::SetUserSettingsFile(Config / "Korvex.ini");
    }
    // Runs before the two folders below are destroyed, so the project ini is closed while its
    // folder still exists. The nominal width is put back by hand because reading a project's
    // settings changes it globally; one test here leaves it at 1.
    void TearDown() override {
        korvex::CloseZqIniFile();
        FluidSettings().Nennweite_mm = 20;
        korvex::platform::SetUserSettingsFile(korvex::platform::UserSettings::DefaultFile());
        korvex::test::ResetPlantState();
    }
    // Every call replaces the one Projekt.ini and opens it again, so a case in a loop sees its own
    // text and nothing of the case before.
    TZqIniFile& Ini(const std::string& text) {
        Project.Write("Projekt.ini", text);
        return korvex::OpenZqIniFile(Project.Path());
    }

    korvex::test::TempFolder Config;
    korvex::test::TempFolder Project;
};

TEST_F(Settings, MainWindowSectionReadRules) {
    struct Case {
        const char* ini;
        int32_t wState;
        uint32_t toolbars;
        int32_t width;
        const char* shows;
    };
    // Toolbars=3 has bits 0 and 1 set; bit 1 moves to bit 11 and bit 0 stays, which gives 0x801.
    // That is 2049, the value of the last case, so a value already converted passes through
    // unchanged.
    const Case cases[] = {
        {"[MainWindow]\r\nWState=5\r\n", 0, DefaultToolbars, 1600, "a state above 2 reads normal; sizes default to the work area"},
        {"[MainWindow]\r\nWState=2\r\nwidth=800\r\n", 2, DefaultToolbars, 800, "maximised"},
        {"[MainWindow]\r\nToolbars=3\r\n", 0, 0x801u, 1600, "bit 1 becomes bit 11"},
        {"[MainWindow]\r\nToolbars=2049\r\n", 0, 0x801u, 1600, "bit 11 stays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        TMainWindowIni w;
        // The first number is the width used when none is stored. The last two add up to the 400
        // expected for Toolbar3X.
        w.Read(Ini(c.ini), {1600, 900, 300, 100});
        EXPECT_EQ(w.WState, c.wState);
        EXPECT_EQ(w.Toolbars, c.toolbars);
        EXPECT_EQ(w.Width, c.width);
        EXPECT_EQ(w.Toolbar3X, 400);  // the basic and the S7 tool bar side by side
    }
}

TEST_F(Settings, OptionsReadRules) {
    TRegIniFile& reg = GetRegIniFile();
    // The stored values up to HintHidePause are each replaced or translated: 3 falls back to 0,
    // 0.05 to 1.0, the name "ag8" arrives as the number 1, and a pause of 0 becomes 5000.
    // AutoSaveTime and CreateSanBackups are not stored here, so their checks show the defaults.
    reg.WriteInteger("Options", "SymIconMeaning", 3);
    reg.WriteFloat("Options", "ZStreckung", 0.05);
    reg.WriteString("Options", "AnzahlGon", "ag8");
    reg.WriteInteger("Options", "HintHidePause", 0);
    reg.WriteInteger("Options", "HelpLanguage", 3);
    TMainFormOptions o;
    o.Read(reg);
    EXPECT_EQ(o.SymIconMeaning, 0);
    EXPECT_EQ(o.ZStreckung, 1.0);
    EXPECT_EQ(o.AnzahlGon, 1);
    EXPECT_EQ(o.HintHidePause, 5000);
    EXPECT_EQ(o.HelpFileName(), "KorvexFr.chm");
    EXPECT_EQ(o.AutoSaveTime, 3600);
    EXPECT_TRUE(o.CreateSanBackups);
}

TEST_F(Settings, AnOldProjectsFolderIsTakenOverOnce) {
    TRegIniFile& reg = GetRegIniFile();
    reg.WriteString("MainWindow", "ProjectsDir", "/old/projects");
    reg.WriteString("MainWindow", "BibliothekDirV40", "/old/lib");
    TMainWindowRegistry folders;
    folders.Read(reg);
    EXPECT_EQ(folders.ProjectsDirV50, "/old/projects");
    EXPECT_EQ(folders.BibliothekDirV50, "/old/lib");
    // Reading has a side effect: the old projects key is deleted once its value has been handed
    // over. A second read therefore no longer finds it, while the library folder is still found.
    EXPECT_FALSE(reg.ValueExists("MainWindow", "ProjectsDir"));
    TMainWindowRegistry fresh;
    fresh.Read(reg);
    // The new key was never written: the user's own default.
    EXPECT_EQ(fresh.ProjectsDirV50, korvex::DefaultProjectsFolder().string());
    EXPECT_EQ(fresh.BibliothekDirV50, "/old/lib");
}

// Fresh settings, and settings of older versions that named the program's own folder: the
// user's folders instead ("Korvex" in the documents folder, its "lib"), nothing made yet.
TEST_F(Settings, FoldersAreTheUsersOwnNeverTheProgramsFolder) {
    korvex::test::TempFolder home;
    std::filesystem::create_directories(home.Path() / "Documents");
    // Kept in named strings declared before the guards, so the pointers passed to them stay valid
    // for as long as the guards live.
    const std::string homeText = home.Path().string(), configText = (home.Path() / ".config").string();
    korvex::test::ScopedEnv homeVar("HOME", homeText.c_str());
    korvex::test::ScopedEnv xdgVar("XDG_CONFIG_HOME", configText.c_str());
    const std::string own = (home.Path() / "Documents" / "Korvex").string();
    const std::string program = korvex::platform::ProgramFolder().string();
    struct TCase {
        const char* What;
        std::string Projects, Library;  // stored, empty: not stored
    };
    const TCase cases[] = {
        {"fresh settings", "", ""},
        {"the program's folder of older versions", program, program + "/lib"},
        {"a folder inside the program's folder", program + "/Projekte", program + "/Projekte/lib"},
    };
    for (const TCase& c : cases) {
        TRegIniFile& reg = GetRegIniFile();
        // Removes what the previous case stored; otherwise the keys of one case would still be
        // there for the next.
        reg.EraseSection("MainWindow");
        if (!c.Projects.empty()) reg.WriteString("MainWindow", "ProjectsDirV50", c.Projects);
        if (!c.Library.empty()) reg.WriteString("MainWindow", "BibliothekDirV50", c.Library);
        TMainWindowRegistry folders;
        folders.Read(reg);
        EXPECT_EQ(folders.ProjectsDirV50, own) << c.What;
        EXPECT_EQ(folders.BibliothekDirV50, own + "/lib") << c.What;
    }
    // Has to come before DialogStartFolder below, which creates the folder. Reading the settings
    // three times must not have done so.
    EXPECT_FALSE(std::filesystem::exists(own)) << "made on first use only";
    // A dialog that starts in the projects folder is its first use: it starts inside it, not
    // in the documents folder with "Korvex" as the file name.
    EXPECT_EQ(korvex::DialogStartFolder(own), own);
    EXPECT_TRUE(std::filesystem::is_directory(own));
    // A desktop that names its documents folder otherwise.
    std::filesystem::create_directories(home.Path() / ".config");
    std::filesystem::create_directories(home.Path() / "Dokumente");
    korvex::test::TempFolder::WriteTo(home.Path() / ".config" / "user-dirs.dirs",
                                      "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // The environment is the same as above and only the file is new, so the lookup must follow the
    // file as it is now, with $HOME replaced by the temporary home.
    EXPECT_EQ(korvex::DefaultProjectsFolder(), home.Path() / "Dokumente" / "Korvex");
}

TEST_F(Settings, ProjectLocalValuesReadWithTheirRulesAndWriteBack) {
    TZqIniFile& ini = Ini(
        "[Fluids]\r\nNennweite=0\r\n[Anlage]\r\nLoescheOhneFrage=1\r\nEchtzeitOptionen=1\r\n"
        "[Schnittstelle]\r\nEigenerTreiber=1\r\nExternesProgramm=Demo\r\n[Colors]\r\nColorB=00FF00FF\r\n");
    TProjectLocalSettings s;
    s.Read(ini, "/projects", TMainFormOptions{});
    // Read puts the width straight into the global fluid settings, not into s, and raises the
    // stored 0 to 1.
    EXPECT_EQ(FluidSettings().Nennweite_mm.load(), 1);
    EXPECT_TRUE(s.LoescheOhneFrage);
    EXPECT_TRUE(s.NurNotwendige_xy);  // default true
    EXPECT_TRUE(s.EigenerTreiber);
    // No import folder is stored, so the project folder passed to Read is taken.
    EXPECT_EQ(s.S7ImportDir, "/projects");
    EXPECT_EQ(s.Colors[1], "00FF00FF");
    s.Apply();
    EXPECT_TRUE(AnlageGlob().FLoescheOhneFrage);

    // What the model changed meanwhile is written, what it does not know is kept.
    AnlageGlob().FEinfuegenVersatz = true;
    // Collect must come before Write: it fetches the flag just set in the plant's globals into s,
    // and Write stores what s holds.
    s.Collect();
    s.Write(ini);
    TProjectLocalSettings again;
    // A new object and a reopened file, so the checks below see what was really written and not
    // values left in memory.
    again.Read(korvex::OpenZqIniFile(Project.Path()), "/projects", TMainFormOptions{});
    EXPECT_TRUE(again.EinfuegenVersatz);
    EXPECT_EQ(again.EchtzeitOptionen, 1);
    EXPECT_EQ(again.ExternesProgramm, "Demo");
    EXPECT_EQ(again.Colors[1], "00FF00FF");
    EXPECT_TRUE(again.Colors[0].empty());
}

TEST_F(Settings, OldGraphicWindowSectionsBecomeTwoDWindowsNumberedFromZero) {
    TZqIniFile& ini = Ini("[001_004]\r\nLeft=30\r\nZoom=500\r\n[002_001]\r\nToOpen=1\r\n[001_007]\r\n");
    std::vector<std::string> sections = ini.ReadSections();
    ConvertOldGrafSections(ini, sections);
    // The list is updated in place and keeps its order. New numbers count the converted sections,
    // not the old numbers: 001_004 becomes 011_000 and 001_007 becomes 011_001, while 002_001 is
    // left alone.
    EXPECT_EQ(sections, (std::vector<std::string>{"011_000", "002_001", "011_001"}));
    EXPECT_FALSE(ini.SectionExists("001_004"));
    EXPECT_EQ(ini.ReadInteger("011_000", "Left", 0), 30);
    EXPECT_EQ(ini.ReadInteger("011_000", "Zoom", 0), 500);
    // The old section was empty, so this value was filled in by the conversion. The fallback
    // passed here differs from the expected value, so a missing key would fail the check.
    EXPECT_EQ(ini.ReadInteger("011_001", "Zoom", 0), 22590);
    EXPECT_EQ(ini.ReadInteger("011_001", "GrafNum", -1), 1);
    EXPECT_EQ(ini.ReadInteger("011_001", "Aufnahme", 0), 286331153);
}

TEST_F(Settings, WindowSectionsOfMdiChildren) {
    EXPECT_EQ(MdiIniSection(mcS7Editor, 3), "003_003");
    TZqIniFile& ini = Ini("[004_001]\r\nWState=7\r\nLeft=40\r\nTop=50\r\n");
    const TWindowPlacement current{0, {1, 2, 300, 200}};
    // A stored state of 7 opens normal at the stored place, the size as it is.
    EXPECT_EQ(ReadFormPos(&ini, "004_001", current, false), (TWindowPlacement{0, {40, 50, 300, 200}}));
    // The last argument asks for a maximised window and wins over the stored state of 7.
    EXPECT_EQ(ReadFormPos(&ini, "004_001", current, true).WState, 2);
    // Without an ini the current placement comes back unchanged.
    EXPECT_EQ(ReadFormPos(nullptr, "004_001", current, false), current);

    SaveFormPos(&ini, "003_002", {0, {5, 6, 70, 80}}, false);
    SaveFormPos(&ini, "003_003", {0, {5, 6, 70, 80}}, true);
    EXPECT_EQ(ini.ReadInteger("003_002", "Width", 0), 70);
    EXPECT_EQ(ini.ReadInteger("003_003", "WState", 0), 2);
    EXPECT_FALSE(ini.ValueExists("003_003", "Left"));  // no bounds for a maximised window
}

// The result is empty when the window may stay, otherwise it is the new corner. The second monitor
// spans x from 1920 to 3200: a window at 3000 is tested at 3100 and stays, one at 3150 is tested
// at 3250 and goes to 0, 0. At -150 the tested point is -50, which is also outside.
TEST(KeepOnMonitor, APointHundredPixelsInsideMustLieOnAMonitor) {
    const std::vector<TRect> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const TRect primary{0, 0, 1920, 1080};
    EXPECT_FALSE(KeepOnMonitor({100, 100, 800, 600}, monitors, primary));
    EXPECT_FALSE(KeepOnMonitor({3000, 800, 800, 600}, monitors, primary));  // on the second one
    EXPECT_EQ(KeepOnMonitor({3150, 100, 800, 600}, monitors, primary), std::make_pair(0, 0));
    EXPECT_EQ(KeepOnMonitor({-150, -150, 800, 600}, monitors, primary), std::make_pair(0, 0));
}

}  // namespace
