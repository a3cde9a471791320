/*
 * Runs the project ini file and the per-user store against real files in temporary folders, and
 * compares the bytes on disk as well as the values read back. A write outside an update scope
 * reaches the disk at once, while writes inside one wait for Save() or the end of the outermost
 * scope. The project file can also be opened as a shared current project, which the free helper
 * functions then work on. The user store is process-wide, so its fixture redirects it before each
 * test and puts the default back afterwards.
 */
#include "core/Settings.h"

#include "core/MakroExceptionBase.h"
#include "core/platform/UserSettings.h"
#include "support/TempFolder.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using korvex::ZqIniFile;

namespace fs = std::filesystem;
using korvex::test::TempFolder;

namespace {

// The letter in Zähler is the single byte E4 and the lines end in CR LF, so a rewrite that changed
// encoding or line ends would show up in a byte comparison. The h after \xE4 is no hex digit, so
// the escape ends there.
const char* const kWindowsProjektIni =
    "; Korvex\r\n"
    "[MainWindow]\r\n"
    "Left=10\r\n"
    "; Name des Z\xE4hlers\r\n"
    "Counter=Z\xE4hler\r\n"
    "\r\n"
    "[Schnittstelle]\r\n"
    "Typ=3\r\n";

// Points the per-user store at a temporary file for the test.
class RegIniFile : public ::testing::Test {
protected:
    void SetUp() override { korvex::platform::SetUserSettingsFile(FDir / "Vendrake" / "Korvex.ini"); }
    // The path set in SetUp outlives the fixture object, so without this step later code in the
    // same process would go on using this test's folder.
    void TearDown() override { korvex::platform::SetUserSettingsFile(korvex::platform::UserSettings::DefaultFile()); }
    std::string File() const { return FDir.Read("Vendrake/Korvex.ini"); }

    TempFolder FDir;
};

}  // namespace

TEST(ZqIniFile, WindowsProjectIniIsReadAndRewrittenInPlace) {
    TempFolder dir;
    dir.Write("PROJEKT.INI", kWindowsProjektIni);
    TZqIniFile ini(dir.Path());
    EXPECT_EQ(ini.FileName(), dir / "PROJEKT.INI");
    EXPECT_EQ(ini.ReadInteger("mainwindow", "LEFT", 0), 10);
    // The one-byte E4 of the file comes back in the encoding of this source text. The byte
    // comparison after the write shows that the way back restores E4.
    EXPECT_EQ(ini.ReadString("MAINWINDOW", "counter", ""), "Zähler");
    EXPECT_EQ(ini.ReadInteger("schnittstelle", "typ", 0), 3);

    // The key is found without regard to case and keeps its stored spelling: writing "left"
    // changes the line to Left=11.
    ini.WriteInteger("MainWindow", "left", 11);  // on disk at once
    EXPECT_EQ(dir.Read("PROJEKT.INI"),
              "; Korvex\r\n[MainWindow]\r\nLeft=11\r\n; Name des Z\xE4hlers\r\nCounter=Z\xE4hler\r\n\r\n"
              "[Schnittstelle]\r\nTyp=3\r\n");
    EXPECT_FALSE(fs::exists(dir / "Projekt.ini")) << "no second file of another case";
    EXPECT_FALSE(ini.UpdateFile()) << "nothing left to write";
}

TEST(ZqIniFile, UpdateScopeSavesOnceAtTheEnd) {
    TempFolder dir;
    TZqIniFile ini(dir.Path());
    {
        TZqIniFile::TUpdateScope batch(ini);
        ini.WriteBool("Options", "AutoStart", true);
        ini.WriteFloat("EchtzeitOptionen", "Faktor", 0.1);
        ini.WriteColor("Options", "Farbe", 0x00FF00);
        EXPECT_FALSE(fs::exists(dir / "Projekt.ini"));
        batch.Save();
    }
    // A second object has to load the values from disk, so a value held only in the memory of the
    // first would be missed.
    TZqIniFile back(dir.Path());
    EXPECT_TRUE(back.ReadBool("options", "autostart", false));
    // An exact comparison: the text written for 0.1 has to read back as the same double.
    EXPECT_EQ(back.ReadFloat("EchtzeitOptionen", "Faktor", 0), 0.1);
    EXPECT_EQ(back.ReadColor("Options", "Farbe", 0), 0x00FF00);
    // "[Options]" has 9 characters and CR LF adds 2, hence 11. A new project file therefore gets
    // Windows line ends, and the section written first stands first.
    EXPECT_EQ(dir.Read("Projekt.ini").substr(0, 11), "[Options]\r\n");
}

TEST(ZqIniFile, FailedSaveRaisesAndKeepsTheFile) {
    TempFolder dir;
    dir.Write("Projekt.ini", kWindowsProjektIni);
    fs::permissions(dir / "Projekt.ini", fs::perms::owner_read);
    TZqIniFile ini(dir.Path());
    EXPECT_THROW(ini.WriteString("MainWindow", "Left", "99"), EMakroException);
    EXPECT_EQ(dir.Read("Projekt.ini"), kWindowsProjektIni);
    // The value in memory has to go back to 10 as well, or readers would see 99 while the file
    // still says 10.
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Left", 0), 10) << "the failed change is not kept either";
}

// A scope whose file cannot be written: Save() raises as a single write does; a scope left
// by another error keeps that error and shows the failed write beside it; an inner scope
// writes nothing of its own.
class UpdateScopeOnReadOnlyFile : public korvex::test::CoreFixture {
protected:
    void SetUp() override {
        // Overriding SetUp replaces the one of the base class, so the base must be called
        // explicitly.
        CoreFixture::SetUp();
        TestMode = true;  // boxes go to the test log
        FDir.Write("Projekt.ini", kWindowsProjektIni);
        fs::permissions(FDir / "Projekt.ini", fs::perms::owner_read);
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> found;
        for (const auto& line : korvex::TestLogLines())
            if (line.find("Projekt.ini") != std::string::npos) found.push_back(line);
        return found;
    }
    TempFolder FDir;
};

TEST_F(UpdateScopeOnReadOnlyFile, SaveRaisesAndOnlyTheOutermostScopeWrites) {
    TZqIniFile ini(FDir.Path());
    {
        TZqIniFile::TUpdateScope outer(ini);
        {
            TZqIniFile::TUpdateScope inner(ini);
            ini.WriteString("MainWindow", "Left", "99");
            // The inner Save() leaves the writing to the outer scope, so the read-only file cannot
            // make it fail. The error appears at outer.Save().
            EXPECT_NO_THROW(inner.Save());
        }
        EXPECT_THROW(outer.Save(), EMakroException);
    }
    EXPECT_TRUE(Warnings().empty()) << "a raised failure is not shown a second time";
    EXPECT_EQ(FDir.Read("Projekt.ini"), kWindowsProjektIni);
}

TEST_F(UpdateScopeOnReadOnlyFile, ScopeLeftByAnErrorReportsTheFailedWriteAndKeepsTheError) {
    TZqIniFile ini(FDir.Path());
    try {
        TZqIniFile::TUpdateScope batch(ini);
        ini.WriteString("MainWindow", "Left", "99");
        // The scope is destroyed during unwinding, before the catch block runs. An exception
        // leaving its destructor at that point would end the program, so the failed write may only
        // be logged.
        throw std::runtime_error("the block failed");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the block failed");
    }
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("write-protected"), std::string::npos) << warnings[0];
    EXPECT_EQ(FDir.Read("Projekt.ini"), kWindowsProjektIni);
}

TEST(ZqIniFile, WindowSectionsAreErasedByClassNumber) {
    struct Case {
        const char* section;
        int32_t left, right;
    };
    // The number before the underscore counts as left, the one after it as right, and a missing
    // one is 0. When digits stand on both sides, as in 101_1, the right number is 0 too; "12" has
    // no underscore and gives 0 twice.
    const Case cases[] = {{"101_1", 101, 0}, {"203_12", 203, 0}, {"Options", 0, 0}, {"12", 0, 0}, {"x_105", 0, 105}};
    for (const auto& c : cases) {
        EXPECT_EQ(IniSectionNumber(c.section), c.left) << c.section;
        EXPECT_EQ(IniSectionNumberRight(c.section), c.right) << c.section;
    }

    TempFolder dir;
    dir.Write("Projekt.ini", "[101_1]\nx=1\n[101_2]\nx=1\n[203_1]\nx=1\n[Options]\nx=1\n");
    korvex::OpenZqIniFile(dir.Path());
    ASSERT_NE(ZqIniFile(), nullptr);
    // Class number 101 removes both 101_1 and 101_2. Deleting the last key of 203_1 afterwards
    // leaves its empty header in place.
    EraseIniSections({101});
    DeleteIniKey("203_1", "x");
    EXPECT_EQ(dir.Read("Projekt.ini"), "[203_1]\n\n[Options]\nx=1\n");
    korvex::CloseZqIniFile();
    EXPECT_EQ(ZqIniFile(), nullptr);
    DeleteIniKey("Options", "x");  // no project: nothing happens
    EXPECT_EQ(dir.Read("Projekt.ini"), "[203_1]\n\n[Options]\nx=1\n");
}

TEST_F(RegIniFile, RegistryValuesLiveInTheSectionOfTheirSubkey) {
    TRegIniFile& reg = GetRegIniFile();
    EXPECT_EQ(&GetRegistryIniFile(), &reg);
    EXPECT_TRUE(reg.ReadBool("Options", "_24Zeichen", true)) << "missing value: the default";
    reg.WriteBool("PlcEditor", "AutoSave", true);
    reg.WriteString("Software\\Vendrake\\Korvex\\MainWindow", "BibliothekDirV50", "/opt/lib");
    reg.WriteFloat("Options", "Zoom", 1.25);
    // Sections appear in the order of their first write, and the earlier read of a missing Options
    // value created none. The full registry path is reduced to its last part, MainWindow. Lines
    // end in LF here, unlike in a new project file.
    EXPECT_EQ(File(), "[PlcEditor]\nAutoSave=1\n\n[MainWindow]\nBibliothekDirV50=/opt/lib\n\n[Options]\nZoom=1.25\n");
    EXPECT_TRUE(reg.ReadBool("plceditor", "autosave", false));
    EXPECT_EQ(reg.ReadString("MainWindow", "BibliothekDirV50", ""), "/opt/lib");
    EXPECT_EQ(reg.ReadFloat("Options", "Zoom", 0), 1.25);
    EXPECT_TRUE(RegValueExists("Options", "Zoom"));
    ClearRegSection("Options");
    EXPECT_FALSE(RegValueExists("Options", "Zoom"));
}

TEST_F(RegIniFile, KeysBelowTheRootAreNestedSections) {
    TRegIniFile editor(korvex::platform::UserSettingsStore(), "Software\\Vendrake\\Korvex\\PlcEditor\\");
    editor.WriteInteger("Colors", "Keyword", 255);
    // The editor object is rooted at PlcEditor, so its Colors section is PlcEditor\Colors when
    // seen from the root object. ReadSections() gives names relative to the object's own root.
    EXPECT_EQ(GetRegIniFile().ReadInteger("PlcEditor\\Colors", "Keyword", 0), 255);
    EXPECT_EQ(editor.ReadSections(), std::vector<std::string>{"Colors"});
    EXPECT_THROW(TRegIniFile(korvex::platform::UserSettingsStore(), "Software\\Other\\"), EMakroException);
    EXPECT_THROW(GetRegIniFile().WriteString("", "x", "y"), EMakroException);
}

TEST_F(RegIniFile, FormPositionsAndBoundsRoundTrip) {
    EXPECT_FALSE(ReadFormPos("TFormHaupt").Valid);
    korvex::TFormPosRec pos;
    WriteFormPos(pos, "TFormHaupt");  // nothing stored yet: nothing written
    EXPECT_FALSE(fs::exists(FDir / "Vendrake" / "Korvex.ini"));

    pos = {10, 20, 640, 480, 2, true};
    WriteFormPos(pos, "TFormHaupt");
    // Four of the values are stored, each under the form name plus a suffix; the fifth one, 2,
    // does not reach the file.
    EXPECT_EQ(File(), "[FormPos]\nTFormHauptLeft=10\nTFormHauptTop=20\nTFormHauptWidth=640\nTFormHauptHeight=480\n");
    const korvex::TFormPosRec back = ReadFormPos("TFormHaupt");
    EXPECT_TRUE(back.Valid);
    EXPECT_EQ(back.Left, 10);
    EXPECT_EQ(back.Height, 480);

    korvex::TFormBounds bounds{1, 2, 3, 4}, loaded;
    EXPECT_FALSE(LoadFormBounds(loaded, "AdrTabelle"));
    SaveFormBounds(bounds, "AdrTabelle");
    EXPECT_TRUE(LoadFormBounds(loaded, "AdrTabelle"));
    EXPECT_EQ(loaded.Width, 3);
    EXPECT_EQ(loaded.Height, 4);
}
