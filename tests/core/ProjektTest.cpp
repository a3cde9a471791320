#include "core/Projekt.h"

#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "CoreTestSupport.h"
#include "support/TempFolder.h"
#include "core/platform/MainFormMessages.h"
#include "core/MakroExceptionBase.h"
#include "core/Settings.h"

using korvex::IProjectPartWindow;
using korvex::TProjektLoadStep;
using korvex::TProjektSaveStep;

namespace fs = std::filesystem;

namespace {

using korvex::test::RecordingMainForm;

// One list for all parts, because their order among each other is what counts. The fixture empties
// it before each test.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// A part that records which of the project's calls reach it.
class TracingPart : public TProjectPart {
public:
    // Being created leaves a line too, since the order of creation differs from those of loading
    // and saving.
    TracingPart(std::string name, TProjektLoadStep ownLoad, TProjektSaveStep ownSave)
        : FName(std::move(name)), FOwnLoad(ownLoad), FOwnSave(ownSave) {
        Trace().push_back("create " + FName);
    }
    void LoadStep(TProjektLoadStep step, TProjekt& p) override {
        // Steps that belong to other parts are ignored, so a load leaves one line for each part.
        if (step != FOwnLoad) return;
        EXPECT_FALSE(p.ProjektDir().empty()) << "the part is given the folder";
        EXPECT_EQ(fs::current_path(), StartFolder()) << "the process's folder never changes";
        Trace().push_back("load " + FName);
        // Raised after the line is recorded but before the automatic start is asked for, so a
        // failed load does not set that flag.
        if (FailLoad) throw EMakroException("#000000_0000 Datei ist beschädigt");
        if (AutoStart) p.FAutoStart = true;
    }
    // A save writes "<name>.txt" into the project folder it is given, as the parts do.
    void SaveStep(TProjektSaveStep step, TProjekt& p) override {
        if (step != FOwnSave) return;
        EXPECT_EQ(fs::current_path(), StartFolder());
        // A failing part leaves before it writes its file and before its mark is cleared; the
        // tests of interrupted saves rely on both. EAbort carries no text, while the other
        // exception has a message that the project can complete.
        if (FName == FailSave) {
            if (FailWithAbort) throw korvex::EAbort();
            throw EMakroException("Datei '" + FName + ".txt' ist schreibgeschützt");
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the mark is cleared.
        std::ofstream(fs::path(p.ProjektDir()) / (FName + ".txt")) << "saved";
        FModified = false;
        Trace().push_back("save " + FName);
    }
    // A new part may write at once (as a new OB 1 does): into the folder it is given.
    void NewPart(TProjekt& p) override {
        // Without a project folder nothing is written; a relative path would land in the process's
        // own folder.
        if (!p.ProjektDir().empty()) std::ofstream(fs::path(p.ProjektDir()) / (FName + ".neu")) << "new";
        Trace().push_back("new " + FName);
    }
    // The folder the process was in when the test began. Parts must build their paths from
    // ProjektDir(), because the process's folder stays the same whichever project is open.
    static fs::path& StartFolder() {
        static fs::path folder;
        return folder;
    }
    static inline bool FailLoad = false;
    static inline bool AutoStart = false;
    // The name of the one part whose save fails; when empty, none fails.
    static inline std::string FailSave;
    static inline bool FailWithAbort = false;

private:
    std::string FName;
    TProjektLoadStep FOwnLoad;
    TProjektSaveStep FOwnSave;
};

class ProjektFixture : public korvex::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        TestMode = true;
        Trace().clear();
        TracingPart::FailLoad = false;
        TracingPart::AutoStart = false;
        TracingPart::FailSave.clear();
        TracingPart::FailWithAbort = false;
        TracingPart::StartFolder() = fs::current_path();
        std::ofstream(FDir / "Projekt.ini") << "[Options]\r\n";
        // Gives each kind of part its one load step and its one save step. The factory keeps only
        // the pointer to the name, which is enough for string literals.
        auto reg = [](korvex::TProjektPartKind kind, const char* name, TProjektLoadStep l, TProjektSaveStep s) {
            TProjekt::RegisterPart(kind, [=](TProjekt&) { return std::make_unique<TracingPart>(name, l, s); });
        };
        reg(korvex::ppSimulation, "Simulation", korvex::plSimSettings, korvex::psChannels);
        reg(korvex::ppAnlageEdit, "AnlageEdit", korvex::plAnlage, korvex::psAnlage);
        reg(korvex::ppAnlageVisu, "AnlageVisu", korvex::plVisu, korvex::psVisu);
        reg(korvex::ppSPSProg, "SPSProg", korvex::plSpsProg, korvex::psSpsProg);
        reg(korvex::ppSymList, "SymList", korvex::plSymList, korvex::psSymList);
    }
    void TearDown() override {
        // Takes the factories away again, so that later tests in the same process do not get
        // tracing parts. The loop needs the kinds to be numbered from 0 without gaps.
        for (size_t k = 0; k < korvex::ProjektPartCount; ++k)
            TProjekt::RegisterPart(static_cast<korvex::TProjektPartKind>(k), nullptr);
        CoreFixture::TearDown();
    }
    korvex::test::TempFolder FFolder{"korvex-projekt-"};
    // Refers into FFolder, which therefore has to be declared before it.
    const fs::path& FDir = FFolder.Path();
};

// The main form's side of loading and saving: the folder a new project's save asks for,
// and what it was told.
class FolderShell : public korvex::IProjektShell {
public:
    void ReadGlobalIni() override {}
    void ReadLocalIni() override {}
    void SaveLocalIni() override {}
    void AddProjectHistory(const std::string&) override {}
    std::optional<std::string> AskProjectFolder() override {
        ++Asked;
        return Answer;
    }
    void ProjectFolderChanged() override { ++Changed; }
    // Without a value it stands for a folder dialog that was cancelled.
    std::optional<std::string> Answer;
    int Asked = 0;
    int Changed = 0;
};

TEST_F(ProjektFixture, CreatesLoadsAndSavesThePartsInOrder) {
    TProjekt projekt;
    EXPECT_EQ(Projekt(), &projekt);
    EXPECT_FALSE(projekt.Modified());
    // QuickLoad gives 0 for success and 1 for an error.
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    EXPECT_EQ(ProjectFolder(), fs::canonical(FDir).string());
    EXPECT_EQ(projekt.KommentarFile(), (fs::canonical(FDir) / "PrjKom.rtf").string());
    ASSERT_NE(korvex::ZqIniFile(), nullptr) << "the project ini is open while the project is";
    projekt.Part(korvex::ppAnlageEdit).SetModified(true);
    EXPECT_TRUE(projekt.MustBeSaved());
    // Only one part is marked, yet the trace below has a save line for all five: a save is not
    // limited to the changed parts.
    projekt.QuickSave();
    EXPECT_FALSE(projekt.Modified());
    projekt.ClearUp();
    EXPECT_EQ(korvex::ZqIniFile(), nullptr);
    // Three different orders: creation begins with the simulation, loading with the symbol table
    // and saving with the plant. Loading and saving both end with the simulation.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "create Simulation", "create AnlageEdit", "create AnlageVisu", "create SPSProg", "create SymList",
                           "load SymList", "load SPSProg", "load AnlageEdit", "load AnlageVisu", "load Simulation",
                           "save AnlageEdit", "save AnlageVisu", "save SymList", "save SPSProg", "save Simulation"}));
}

TEST_F(ProjektFixture, FailedLoadReportsAndGivesTsError) {
    TProjekt projekt;
    EXPECT_EQ(projekt.QuickLoad((FDir / "fehlt").string(), true), 1);
    TracingPart::FailLoad = true;
    EXPECT_EQ(projekt.QuickLoad(FDir.string(), true), 1);
    auto log = korvex::TestLogLines();
    ASSERT_FALSE(log.empty());
    // The part raised the text without a full stop; the report adds it.
    EXPECT_EQ(log.back(), "#000000_0000 Datei ist beschädigt.");
    // LoadProjekt falls back to a new project.
    EXPECT_FALSE(projekt.LoadProjekt(FDir.string()));
    EXPECT_TRUE(projekt.NewProjektFlag());
}

TEST_F(ProjektFixture, AutoStartIsPostedUnlessForbidden) {
    RecordingMainForm mainForm;
    TracingPart::AutoStart = true;
    TProjekt projekt;
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    projekt.NoAutoStart = true;
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    auto posted = mainForm.Posted();
    // Two loads, one message: the part asks for the start both times, but the second load is
    // forbidden to post it.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Msg, korvex::msg::CmStartAnlage);
    EXPECT_EQ(posted[0].WParam, 3);
}

TEST_F(ProjektFixture, SaveQueryOfAnUnattendedRunKeepsTheChanges) {
    TProjekt projekt;
    ASSERT_EQ(projekt.NewProjekt((FDir / "neu").string()), true);
    EXPECT_TRUE(fs::is_directory(FDir / "neu"));
    projekt.SetModified(true);
    // True means that the caller may go on, not that anything was saved; the mark therefore stays.
    EXPECT_TRUE(projekt.SaveQuery());  // unattended answer: No
    EXPECT_TRUE(projekt.Modified());
}

// The project's own files go along: its ini, blocks, symbol table and what its ini names;
// the plant file is the plant part's to write (so no backup of a copy appears), and backups,
// other files and other folders stay behind.
TEST_F(ProjektFixture, SaveAsCopiesTheProjectsFilesButNotTheBackupsOrWhatLiesBeside) {
    for (const char* name : {"Anlage.SAN", "ANL_240101_1200.bak", "OB1.S7", "Motor.udt", "Symliste.ASC", "Bild.bmp",
                             "Notizen.txt"})
        std::ofstream(FDir / name) << name;
    // Two named files: the first lies in a folder below the project and goes along, the second
    // leads out of the project folder and stays behind. Bild.bmp is not named here, so it stays
    // behind as well.
    std::ofstream(FDir / "Projekt.ini") << "[Bilder]\r\nHintergrund=Bilder\\Halle.png\r\nFremd=..\\anderes.txt\r\n";
    fs::create_directories(FDir / "Bilder");
    std::ofstream(FDir / "Bilder" / "Halle.png") << "png";
    std::ofstream(FDir.parent_path() / "anderes.txt") << "outside";
    fs::create_directories(FDir / "BAK_S7_240101_1200");
    fs::create_directories(FDir / "Alt");
    std::ofstream(FDir / "Alt" / "FB9.S7") << "kept aside";
    TProjekt projekt;
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    // The target lies inside the folder being copied, so the expected set also shows that the copy
    // does not contain itself.
    fs::path copy = FDir / "kopie";
    Trace().clear();
    projekt.SaveAs(copy.string());
    EXPECT_EQ(projekt.ProjektDir(), copy.string());
    std::set<std::string> there;
    // Relative names with forward slashes compare alike on each platform, and the set makes the
    // order of the directory walk irrelevant.
    for (const auto& e : fs::recursive_directory_iterator(copy)) there.insert(e.path().lexically_relative(copy).generic_string());
    // What the parts' saves wrote (the stand-ins' files), and what went along.
    EXPECT_EQ(there, (std::set<std::string>{"AnlageEdit.txt", "AnlageVisu.txt", "SPSProg.txt", "Simulation.txt", "SymList.txt",
                                            "Bilder", "Bilder/Halle.png", "Motor.udt", "OB1.S7", "Projekt.ini",
                                            "Symliste.ASC"}));
    EXPECT_EQ(Trace().front(), "save AnlageEdit");
}

// Writes its calls into a log shared by several windows, so that their order can be checked.
// Closing is only recorded; the window does not report its own destruction to the part.
class FakeWindow : public IProjectPartWindow {
public:
    explicit FakeWindow(std::string name, std::vector<std::string>* log) : Name(std::move(name)), Log(log) {}
    void ShowWindow() override { Log->push_back("show " + Name); }
    void CloseWindow() override { Log->push_back("close " + Name); }
    void MoveWindowTo(int32_t l, int32_t t) override {
        Log->push_back("move " + Name + " " + std::to_string(l) + "," + std::to_string(t));
    }
    void ClearPartLink() override {}
    std::string Name;
    std::vector<std::string>* Log;
};

class CountingFormsPart : public TProjectPart {
public:
    void FormAdd(int32_t) override { ++Added; }
    int Added = 0;
};

TEST(ProjectPart, WindowListsFollowActivationAndDestruction) {
    std::vector<std::string> log;
    // Declared before the part, so that they are destroyed after it: its lists hold plain pointers
    // to them.
    FakeWindow a("a", &log), b("b", &log), c("c", &log);
    CountingFormsPart part;
    part.ShowNext(nullptr);
    EXPECT_EQ(part.Added, 1) << "no window: a new one";
    // A new window goes to the front of the list, so adding c, b, a gives a, b, c.
    part.AddWindow(&c);
    part.AddWindow(&b);
    part.AddWindow(&a);  // list a b c
    // Activation moves c to the front and leaves the order of the others as it was: c, a, b.
    part.WindowActivated(&c);
    EXPECT_EQ(part.ProjektPartForms(), (std::vector<IProjectPartWindow*>{&c, &a, &b}));
    EXPECT_EQ(part.LastUsedForms().front(), &c);
    part.ShowNext(&c);  // the active one goes to the end, the next is shown
    EXPECT_EQ(part.ProjektPartForms(), (std::vector<IProjectPartWindow*>{&a, &b, &c}));
    EXPECT_EQ(log.back(), "show a");
    // A destroyed window must leave the list, or the part would keep a dangling pointer; its index
    // is then -1.
    part.WindowDestroyed(&b);
    EXPECT_EQ(part.ProjektPartForms(), (std::vector<IProjectPartWindow*>{&a, &c}));
    EXPECT_EQ(part.FormIndex(&b), -1);
    int32_t offset = 0;
    // Two windows are left, a and c, and the offset has grown from 0 to 40 after both.
    part.PositionToNull(offset);
    EXPECT_EQ(offset, 40);
    // The fake windows do not report back, so it is CloseAll itself that empties both lists. They
    // are closed in list order, c last.
    part.CloseAll();
    EXPECT_TRUE(part.ProjektPartForms().empty());
    EXPECT_TRUE(part.LastUsedForms().empty());
    EXPECT_EQ(log.back(), "close c");
}

// The parts in the order they save.
constexpr std::pair<korvex::TProjektPartKind, const char*> kSaveOrder[] = {
    {korvex::ppAnlageEdit, "AnlageEdit"}, {korvex::ppAnlageVisu, "AnlageVisu"}, {korvex::ppSymList, "SymList"},
    {korvex::ppSPSProg, "SPSProg"},       {korvex::ppSimulation, "Simulation"}};

TEST_F(ProjektFixture, ASaveStopsAtTheFirstPartThatFailsAndKeepsTheMarksOfWhatIsNotSaved) {
    struct Case {
        const char* failing;
        bool abort;           // the part said why itself
        const char* message;  // else the project's message names the part
    } cases[] = {
        {"SymList", true, nullptr},
        {"SymList", false, "Symboltabelle: Datei 'SymList.txt' ist schreibgeschützt"},
        {"AnlageEdit", false, "Anlage: Datei 'AnlageEdit.txt'"},
        {"Simulation", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.abort ? " aborts" : " raises"));
        // The cases share one folder; files of the case before would look like parts saved in this
        // one.
        for (const auto& [kind, name] : kSaveOrder) fs::remove(FDir / (std::string(name) + ".txt"));
        TProjekt projekt;
        ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
        for (const auto& [kind, name] : kSaveOrder) projekt.Part(kind).SetModified(true);
        TracingPart::FailSave = c.failing;
        TracingPart::FailWithAbort = c.abort;
        if (c.abort) {
            EXPECT_THROW(projekt.QuickSave(), korvex::EAbort);
        } else {
            // Caught by hand because the text has to be looked at: it must contain the part's name
            // for the user, followed by what the part raised.
            try {
                projekt.QuickSave();
                ADD_FAILURE() << "the save must fail";
            } catch (const EMakroException& e) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(projekt.Modified()) << "the close question must ask";
        bool before = true;
        for (const auto& [kind, name] : kSaveOrder) {
            // Turns false at the failing part and stays false for those after it. With SymList
            // failing, AnlageEdit and AnlageVisu have their files and no mark, while SymList,
            // SPSProg and Simulation have no file and keep their marks.
            before = before && std::string(name) != c.failing;
            EXPECT_EQ(fs::exists(FDir / (std::string(name) + ".txt")), before) << name;
            EXPECT_EQ(projekt.Part(kind).GetModified(), !before) << name;
        }
        // The fault gone, a second save writes everything.
        TracingPart::FailSave.clear();
        // The same project object is used again, so a failed save must not leave it in a state
        // that blocks the next one.
        projekt.QuickSave();
        EXPECT_FALSE(projekt.Modified());
        for (const auto& [kind, name] : kSaveOrder) EXPECT_TRUE(fs::exists(FDir / (std::string(name) + ".txt"))) << name;
    }
}

TEST_F(ProjektFixture, ANewProjectWorksInAScratchFolderUntilItsFirstSaveAsksForItsOwn) {
    FolderShell shell;
    TProjekt projekt;
    projekt.SetShell(&shell);
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    // Loading may already have told the shell of a change, so only the growth from here on counts.
    const int changes = shell.Changed;
    projekt.NewProjekt();
    EXPECT_FALSE(projekt.HasOwnFolder());
    EXPECT_TRUE(projekt.NewProjektFlag());
    EXPECT_GT(shell.Changed, changes) << "the title learns that the project is new";
    // A copy of the path, needed later to see that the folder is gone once the project has moved.
    const fs::path scratch = projekt.ProjektDir();
    ASSERT_TRUE(fs::is_directory(scratch));
    EXPECT_EQ(ProjectFolder(), scratch.string());
    EXPECT_TRUE(fs::exists(scratch / "SPSProg.neu")) << "the parts write into the scratch folder";
    projekt.Part(korvex::ppAnlageEdit).SetModified(true);
    // Looks for one file that a save writes and one that a new part writes, so it covers both ways
    // into a wrong folder.
    const auto nothingIn = [](const fs::path& dir) {
        return !fs::exists(dir / "AnlageEdit.txt") && !fs::exists(dir / "SPSProg.neu");
    };
    EXPECT_TRUE(nothingIn(fs::current_path()));

    // Cancelled: nothing is saved, and the changes stay.
    EXPECT_THROW(projekt.Save(), korvex::EAbort);
    EXPECT_EQ(shell.Asked, 1);
    EXPECT_TRUE(projekt.Modified());
    EXPECT_FALSE(projekt.HasOwnFolder());

    // A folder of another project is not written over unless the user says so (unattended: No).
    const fs::path other = FDir / "anderes";
    fs::create_directories(other);
    std::ofstream(other / "Projekt.ini") << "mine";
    shell.Answer = other.string();
    // The folder already has a Projekt.ini, so the answer alone is not enough. After the refusal
    // the project is still in its scratch folder and can be saved elsewhere.
    EXPECT_THROW(projekt.Save(), korvex::EAbort);
    EXPECT_TRUE(nothingIn(other));
    EXPECT_FALSE(projekt.HasOwnFolder());

    // A folder of its own: what the parts wrote and what they save goes there, the scratch
    // folder goes, and the project keeps the new folder.
    shell.Answer = (FDir / "neu").string();
    projekt.Save();
    EXPECT_EQ(projekt.ProjektDir(), (FDir / "neu").string());
    EXPECT_TRUE(projekt.HasOwnFolder());
    EXPECT_EQ(ProjectFolder(), projekt.ProjektDir());
    EXPECT_TRUE(fs::exists(FDir / "neu" / "AnlageEdit.txt"));
    // This file was written when the project was new and not by the save, so it must have been
    // brought over from the scratch folder.
    EXPECT_TRUE(fs::exists(FDir / "neu" / "SPSProg.neu"));
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_FALSE(projekt.Modified());
    EXPECT_FALSE(projekt.NewProjektFlag());
    projekt.Part(korvex::ppAnlageEdit).SetModified(true);
    projekt.Save();
    // The three questions were the cancelled one, the refused folder and the accepted one; the
    // save just before added none.
    EXPECT_EQ(shell.Asked, 3) << "a project with its folder is saved without a question";
    EXPECT_TRUE(nothingIn(fs::current_path()));

    // A new project that is never saved leaves nothing behind.
    projekt.NewProjekt();
    const fs::path second = projekt.ProjektDir();
    ASSERT_TRUE(fs::is_directory(second));
    // The second argument leaves out the question about saving. Leaving the unsaved project
    // removes its scratch folder.
    ASSERT_TRUE(projekt.LoadProjekt(FDir.string(), false));
    EXPECT_FALSE(fs::exists(second));
    projekt.SetShell(nullptr);
}

TEST_F(ProjektFixture, LoadingRemovesWhatInterruptedSavesLeftBehind) {
    std::ofstream(FDir / "Anlage.SAN") << "plant";
    // Such a leftover has a dot, the name of the file being saved, another dot and six characters.
    // Anlage.SAN has no leading dot and must survive.
    std::ofstream(FDir / ".Anlage.SAN.k3Xq9Z") << "half a plant";
    std::ofstream(FDir / ".OB1.S7.000000") << "half a block";
    TProjekt projekt;
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    EXPECT_FALSE(fs::exists(FDir / ".Anlage.SAN.k3Xq9Z"));
    EXPECT_FALSE(fs::exists(FDir / ".OB1.S7.000000"));
    EXPECT_TRUE(fs::exists(FDir / "Anlage.SAN"));
}

TEST_F(ProjektFixture, OpeningAnotherProjectAsksOnceAndClosesTheOldWindows) {
    // The question has to reach the recorder below, which answers No, instead of being settled as
    // in an unattended run.
    TestMode = false;
    korvex::test::RecordingMessages messages;
    messages.Answer = korvex::mrNo;
    std::vector<std::string> log;
    // Declared before the project, so that they outlive the parts that keep pointers to them.
    FakeWindow view("view", &log), editor("editor", &log);
    TProjekt projekt;
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    projekt.Part(korvex::ppAnlageVisu).AddWindow(&view);
    projekt.Part(korvex::ppSPSProg).AddWindow(&editor);
    projekt.Part(korvex::ppAnlageEdit).SetModified(true);
    const fs::path other = FDir / "zwei";
    fs::create_directories(other);
    std::ofstream(other / "Projekt.ini") << "[Options]\r\n";

    ASSERT_TRUE(projekt.LoadProjekt(other.string()));
    // Two parts have windows and one is changed, but the question comes once for the whole
    // project. After No the other project is loaded all the same.
    EXPECT_EQ(messages.Count("speichern?"), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "close view"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "close editor"), log.end());
    EXPECT_TRUE(projekt.Part(korvex::ppAnlageVisu).ProjektPartForms().empty());
    EXPECT_EQ(projekt.ProjektDir(), other.string());

    // A caller that asked before choosing the folder: no second question.
    projekt.Part(korvex::ppAnlageEdit).SetModified(true);
    ASSERT_TRUE(projekt.LoadProjekt(FDir.string(), false));
    EXPECT_EQ(messages.Count("speichern?"), 1);
}

}  // namespace
