// The project loads and saves its plant file; a damaged one fails the project and is never
// overwritten.

#include <gtest/gtest.h>

#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "ShellFixture.h"

namespace {

using shell_test::ShellFixture;

TEl* Named(const std::string& name) {
    for (TEl* el : PlantLists().AlleElemente)
        if (!el->FModulIsUnTot && el->GetElName() == name) return el;
    return nullptr;
}

class ProjectPlant : public ShellFixture {};

TEST_F(ProjectPlant, TheProjectLoadsAndSavesItsPlantAndLeavesADamagedFileAlone) {
    const auto dir = MakeProject("Anlage");
    auto& core = MakeCore();
    korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
    ASSERT_NE(edit, nullptr);
    edit->NewAnlageEdit();
    TEl* band = korvex::CreateElementByName("TElStatik");
    {
        TUnDoBlockScope quiet;
        band->SetEdiElName("Band");
    }
    edit->WriteAnlageFile((dir / "Anlage.SAN").string());

    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    ASSERT_NE(Named("Band"), nullptr);
    EXPECT_FALSE(core.Projekt().Modified());
    Named("Band")->SetEdiElName("Band2");
    EXPECT_TRUE(core.Projekt().Modified());
    core.AllesSpeichern();
    EXPECT_FALSE(core.Projekt().Modified());
    const std::string saved = korvex::test::TempFolder::ReadFrom(dir / "Anlage.SAN");
    EXPECT_NE(saved.find("Band2"), std::string::npos);

    // Cut in the middle: the project does not open, and nothing writes over the file. A new
    // project takes its place in a scratch folder: its first block never lands in the working
    // folder.
    const std::string cut = saved.substr(0, saved.size() / 2);
    korvex::test::TempFolder::WriteTo(dir / "Anlage.SAN", cut);
    const std::filesystem::path work = Config / "work";
    std::filesystem::create_directories(work);
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(work);
    const bool opened = core.ProjektOeffnen(dir.string());
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(opened);
    EXPECT_NE(core.Projekt().ProjektDir(), dir.string());
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "the working folder stays empty";
    EXPECT_TRUE(std::filesystem::is_directory(core.Projekt().ProjektDir())) << core.Projekt().ProjektDir();
    core.AllesSpeichern();
    core.Close();
    EXPECT_EQ(korvex::test::TempFolder::ReadFrom(dir / "Anlage.SAN"), cut);
    EXPECT_GE(Messages->Count("beschädigt"), 1);
}

TEST_F(ProjectPlant, ModelRequestsToCopyAndPasteReachTheEditor) {
    MakeCore();
    korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
    edit->NewAnlageEdit();
    TEl* band = korvex::CreateElementByName("TElStatik");
    edit->AddSelected(band);
    const std::string file = (Config / "kopie.zqe").string();
    ASSERT_TRUE(AnlageGlob().CopySelected(file));
    const int32_t before = PlantLists().StatikListe.Count();
    AnlageGlob().PasteFile(file, false);
    Pump();
    EXPECT_EQ(PlantLists().StatikListe.Count(), before + 1);

    // A file of a newer program is refused with its text; nothing is added.
    std::string bytes = korvex::test::TempFolder::ReadFrom(file);
    bytes[0] = 84;
    korvex::test::TempFolder::WriteTo(file, bytes);
    AnlageGlob().PasteFile(file, false);
    Pump();
    EXPECT_EQ(PlantLists().StatikListe.Count(), before + 1);
    EXPECT_TRUE(Messages->Saw("Die Version der Datei ist neuer als die der Anwendung"));
}

TEST_F(ProjectPlant, AFailedPlantSaveKeepsTheProjectModifiedAndSaysWhyOnce) {
    const auto dir = MakeProject("Voll");
    auto& core = MakeCore();
    WritePlantFile(dir / "Anlage.SAN", false);
    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    korvex::shell::AnlageEdit()->NewElemClass({0, 0, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
    ASSERT_TRUE(core.Projekt().Modified());
    // A folder where the plant file should be: the save cannot replace it.
    std::filesystem::remove(dir / "Anlage.SAN");
    std::filesystem::create_directories(dir / "Anlage.SAN");
    Messages->Texts.clear();
    core.AllesSpeichern();
    EXPECT_TRUE(core.Projekt().Modified());
    EXPECT_EQ(Messages->Count("nicht gespeichert"), 1);
    EXPECT_EQ(Messages->Count("Operation aborted"), 0);
}

}  // namespace
