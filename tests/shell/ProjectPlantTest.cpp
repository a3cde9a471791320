// The project loads and saves its plant file; a damaged one fails the project and is never
// overwritten.

#include <gtest/gtest.h>

#include "core/MakroExceptionBase.h"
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

// A pipe's record that breaks off after its segments were read: the half-read pipe goes,
// and its segments, which had joined the plant's lists, must leave them with it. The plant
// that was open comes back as it was, and the message names the file and the element.
TEST_F(ProjectPlant, AFileThatBreaksOffInsideAnElementLeavesThePlantThatWasOpen) {
    const auto dir = MakeProject("Rohr");
    MakeCore();
    korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
    ASSERT_NE(edit, nullptr);
    edit->NewAnlageEdit();
    ASSERT_NE(korvex::CreateElementByName("TElRohr"), nullptr);
    const std::vector<uint8_t> pipe = edit->WriteAnlageBytes();
    // The damaged file: cut where the pipe's register record begins, after its segments,
    // with its length line telling the cut length (the reader checks it first).
    std::string bytes(pipe.begin(), pipe.end());
    const size_t reg = bytes.find("TRohrSchiebeReg");
    ASSERT_NE(reg, std::string::npos);
    bytes.resize(reg);
    const std::string mark = "#KorvexDateiLaenge=";
    const size_t at = bytes.find(mark);
    ASSERT_NE(at, std::string::npos);
    std::string digits = std::to_string(bytes.size());
    digits.insert(0, 10 - digits.size(), '0');
    bytes.replace(at + mark.size(), 10, digits);
    korvex::test::TempFolder::WriteTo(dir / "Anlage.SAN", bytes);

    // The plant that is open: a belt.
    edit->NewAnlageEdit();
    TEl* band = korvex::CreateElementByName("TElStatik");
    {
        TUnDoBlockScope quiet;
        band->SetEdiElName("Band");
    }
    const std::vector<uint8_t> open = edit->WriteAnlageBytes();
    const int32_t statics = PlantLists().StatikListe.Count();
    const int32_t all = PlantLists().AlleElemente.Count();
    std::string why;
    try {
        edit->ReadAnlageFile((dir / "Anlage.SAN").string());
    } catch (const EMakroException& e) {
        why = e.what();
    }
    EXPECT_NE(why.find("Anlage.SAN"), std::string::npos) << why;
    EXPECT_NE(why.find("Aktuelles Element: TElRohr"), std::string::npos) << why;
    ASSERT_NE(Named("Band"), nullptr);
    // Nothing of the half-read pipe stays in the lists.
    EXPECT_EQ(PlantLists().StatikListe.Count(), statics);
    EXPECT_EQ(PlantLists().AlleElemente.Count(), all);
    // The same plant as before, and one that goes on working: saved, read again, the same.
    const std::vector<uint8_t> after = edit->WriteAnlageBytes();
    EXPECT_EQ(after, open);
    edit->ReadAnlageBytes(after, "Anlage.SAN");
    EXPECT_EQ(edit->WriteAnlageBytes(), after);
    ASSERT_NE(Named("Band"), nullptr);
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
