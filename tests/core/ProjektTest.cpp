#include "core/Projekt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// A part that records which of the project's calls reach it.
class TracingPart : public TProjectPart {
public:
    TracingPart(std::string name, TProjektLoadStep ownLoad, TProjektSaveStep ownSave)
        : FName(std::move(name)), FOwnLoad(ownLoad), FOwnSave(ownSave) {
        Trace().push_back("create " + FName);
    }
    void LoadStep(TProjektLoadStep step, TProjekt& p) override {
        if (step != FOwnLoad) return;
        EXPECT_EQ(fs::current_path(), fs::path(p.ProjektDir())) << "the folder is current while parts load";
        Trace().push_back("load " + FName);
        if (FailLoad) throw EMakroException("#000000_0000 Datei ist beschädigt");
        if (AutoStart) p.FAutoStart = true;
    }
    void SaveStep(TProjektSaveStep step, TProjekt&) override {
        if (step == FOwnSave) Trace().push_back("save " + FName);
    }
    static inline bool FailLoad = false;
    static inline bool AutoStart = false;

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
        for (size_t k = 0; k < korvex::ProjektPartCount; ++k)
            TProjekt::RegisterPart(static_cast<korvex::TProjektPartKind>(k), nullptr);
        CoreFixture::TearDown();
    }
    korvex::test::TempFolder FFolder{"korvex-projekt-"};
    const fs::path& FDir = FFolder.Path();
    // Loading makes the project folder current; the test's folder comes back afterwards.
    korvex::test::CurrentFolderScope FCwd{fs::current_path()};
};

TEST_F(ProjektFixture, CreatesLoadsAndSavesThePartsInOrder) {
    TProjekt projekt;
    EXPECT_EQ(Projekt(), &projekt);
    EXPECT_FALSE(projekt.Modified());
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    EXPECT_EQ(ProjectFolder(), fs::canonical(FDir).string());
    EXPECT_EQ(projekt.KommentarFile(), (fs::canonical(FDir) / "PrjKom.rtf").string());
    ASSERT_NE(korvex::ZqIniFile(), nullptr) << "the project ini is open while the project is";
    projekt.Part(korvex::ppAnlageEdit).SetModified(true);
    EXPECT_TRUE(projekt.MustBeSaved());
    projekt.QuickSave();
    EXPECT_FALSE(projekt.Modified());
    projekt.ClearUp();
    EXPECT_EQ(korvex::ZqIniFile(), nullptr);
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
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Msg, korvex::msg::CmStartAnlage);
    EXPECT_EQ(posted[0].WParam, 3);
}

TEST_F(ProjektFixture, SaveQueryOfAnUnattendedRunKeepsTheChanges) {
    TProjekt projekt;
    ASSERT_EQ(projekt.NewProjekt((FDir / "neu").string()), true);
    EXPECT_TRUE(fs::is_directory(FDir / "neu"));
    projekt.SetModified(true);
    EXPECT_TRUE(projekt.SaveQuery());  // unattended answer: No
    EXPECT_TRUE(projekt.Modified());
}

TEST_F(ProjektFixture, SaveAsCopiesTheFilesButNotTheBackups) {
    TProjekt projekt;
    ASSERT_EQ(projekt.QuickLoad(FDir.string(), true), 0);
    for (const char* name : {"Anlage.SAN", "Projekt.ini", "ANL_240101_1200.bak", "OB1.S7"}) std::ofstream(FDir / name) << name;
    fs::create_directories(FDir / "BAK_S7_240101_1200");
    fs::path copy = FDir / "kopie";
    Trace().clear();
    projekt.SaveAs(copy.string());
    EXPECT_EQ(projekt.ProjektDir(), copy.string());
    EXPECT_TRUE(fs::exists(copy / "Anlage.SAN"));
    EXPECT_TRUE(fs::exists(copy / "OB1.S7"));
    EXPECT_FALSE(fs::exists(copy / "ANL_240101_1200.bak"));
    EXPECT_FALSE(fs::exists(copy / "BAK_S7_240101_1200"));
    EXPECT_EQ(Trace().front(), "save AnlageEdit");
}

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
    FakeWindow a("a", &log), b("b", &log), c("c", &log);
    CountingFormsPart part;
    part.ShowNext(nullptr);
    EXPECT_EQ(part.Added, 1) << "no window: a new one";
    part.AddWindow(&c);
    part.AddWindow(&b);
    part.AddWindow(&a);  // list a b c
    part.WindowActivated(&c);
    EXPECT_EQ(part.ProjektPartForms(), (std::vector<IProjectPartWindow*>{&c, &a, &b}));
    EXPECT_EQ(part.LastUsedForms().front(), &c);
    part.ShowNext(&c);  // the active one goes to the end, the next is shown
    EXPECT_EQ(part.ProjektPartForms(), (std::vector<IProjectPartWindow*>{&a, &b, &c}));
    EXPECT_EQ(log.back(), "show a");
    part.WindowDestroyed(&b);
    EXPECT_EQ(part.ProjektPartForms(), (std::vector<IProjectPartWindow*>{&a, &c}));
    EXPECT_EQ(part.FormIndex(&b), -1);
    int32_t offset = 0;
    part.PositionToNull(offset);
    EXPECT_EQ(offset, 40);
    part.CloseAll();
    EXPECT_TRUE(part.ProjektPartForms().empty());
    EXPECT_TRUE(part.LastUsedForms().empty());
    EXPECT_EQ(log.back(), "close c");
}

}  // namespace
