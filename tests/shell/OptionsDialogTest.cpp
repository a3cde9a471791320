// The options dialog as a declared form over the main form's core, run headless: the page
// a message asks for, the rules of OK and the options written for the next start.

#include <gtest/gtest.h>

#include <bit>

#include "views/Graf3DForm.h"
#include "ShellFixture.h"
#include "core/DialogFolders.h"
#include "core/platform/Process.h"
#include "controls/RadioGroups.h"
#include "controls/SkalarPanels.h"
#include "controls/SmallControls.h"
#include "controls/forms/FormModel.h"
#include "core/platform/FileDialogs.h"
#include "plant/AnlageGlob.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/SPSProgU.h"
#include "shell/OptionsDialog.h"
#include "views/VisuGlobals.h"

using namespace korvex::shell;
using korvex::controls::ChickBoxModel;
using korvex::controls::ComRadioGroupModel;
using korvex::controls::NumPanelModel;
using korvex::controls::StringPanelModel;

namespace {

TEST(OptionsPages, TheMessageNamesThePageAndActivePageIsTheRest) {
    const std::pair<uint32_t, const char*> cases[] = {
        {3165, "TabSimulation"}, {3168, "TabAnlageEdit"}, {3177, "TbAutoSaveBackup"},
        {3173, "TbSymbolik"},    {3164, ""},              {3174, ""},
    };
    // 3164 and 3174 lie beside numbers that have a page and must still name none.
    for (const auto& [msg, page] : cases) EXPECT_EQ(OptionsPageFor(msg), page) << msg;
}

TEST(OptionsRules, CpuFactorFollowsTheScanInterval) {
    // A factor holds only if the scan interval has at least as many milliseconds: x 100 at 50 ms
    // falls back to 1, x 10 holds at 10 ms but not at 9, and choice 0 stays 1 even at 500 ms.
    const struct {
        uint8_t choice;
        int32_t scan, factor;
    } cases[] = {{2, 50, 1}, {2, 100, 100}, {1, 10, 10}, {1, 9, 1}, {0, 500, 1}};
    for (const auto& c : cases) EXPECT_EQ(CpuFaktorFor(c.choice, c.scan), c.factor) << int(c.choice) << " " << c.scan;
}

TEST(OptionsRules, CommentColumnIsClamped) {
    // The column stays within 20 and 70: 5 is raised to 20, 99 lowered to 70. A text that is no
    // number gives 20, the lower end.
    const std::pair<const char*, int32_t> cases[] = {{"5", 20}, {"99", 70}, {"x", 20}, {"40", 40}, {"", 20}};
    for (const auto& [text, pos] : cases) EXPECT_EQ(KommPosFrom(text), pos) << text;
}

// The path through the dialog: Open fills the values from the core and shows them, Type and Tick
// change controls only, and Ok carries the controls back through the values into the core.
class OptionsDialog : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MakeCore().FirstActivate({"-n", MakeProject("Opt").string()});
    }
    // Opens the dialog on the core's values.
    void Open() {
        // The order matters: the values are filled before the form model is given them, Build
        // makes the controls, and only then can SetData put the values into them.
        values = std::make_unique<TOptionsValues>();
        FillOptionsValues(*values, *Core);
        model = std::make_unique<korvex::forms::TFormModel>(OptionsFormDecl(), *values, factory);
        model->Build();
        model->SetData();
    }
    void Ok() {
        model->GetData();
        ApplyOptionsValues(*values, *Core);
    }
    void Type(const std::string& name, const std::string& text) { model->Control<StringPanelModel>(name).SetStrData(text); }
    void Tick(const std::string& name, bool on) { model->Control<ChickBoxModel>(name).ChickBoolData(on); }

    // Members are destroyed in reverse order, so the model goes before the values and the factory
    // it was given.
    korvex::forms::THeadlessControlFactory factory;
    std::unique_ptr<TOptionsValues> values;
    std::unique_ptr<korvex::forms::TFormModel> model;
};

TEST_F(OptionsDialog, EveryControlIsBound) {
    Open();
    EXPECT_TRUE(korvex::forms::ValidateDecl(OptionsFormDecl(), *values).empty());
    EXPECT_TRUE(model->Unbound().empty());
}

TEST_F(OptionsDialog, TheScanIntervalBecomesTheBasePeriodAndTheCpuFactorFollowsIt) {
    Open();
    model->Control<NumPanelModel>("NpSRefresh_ms").SetNumData(50);
    model->Control<ComRadioGroupModel>("RGCPUFaktor").SetData(2);
    Ok();
    EXPECT_EQ(SimGlobals().ScanTime(), 50);
    EXPECT_EQ(SimGlobals().SBase(), 50);
    EXPECT_EQ(ProgCpuProps().CPUfaktor, 1) << "x 100 needs 100 ms";
    Open();
    model->Control<NumPanelModel>("NpSRefresh_ms").SetNumData(100);
    model->Control<ComRadioGroupModel>("RGCPUFaktor").SetData(2);
    Ok();
    EXPECT_EQ(SimGlobals().SBase(), 100);
    EXPECT_EQ(ProgCpuProps().CPUfaktor, 100);
}

TEST_F(OptionsDialog, TextsThatAreNoNumbersKeepTheExtentAndTheGridButTheSwitchIsTaken) {
    // The grid is kept in thousandths of the typed unit: 20000 here is 20 in the field, and the 7
    // typed at the end becomes 7000.
    SetRaster(20000);
    const TVect before = VisuGlobals().SpielRaum;
    for (const char* bad : {"0", "x"}) {
        Open();
        Type("EditSizeX_mm", "12a");
        // Each field is judged alone: 12a keeps the old X, while 5000 mm beside it is taken as
        // 5000000.
        Type("EditSizeY_mm", "5000");
        Type("EditRaster", bad);
        // On for the text 0 and off for x, so that the switch is seen taken in both directions
        // although the grid width is refused.
        Tick("CheckRaster", std::string(bad) == "0");
        Ok();
        EXPECT_EQ(VisuGlobals().SpielRaum.kx, before.kx) << bad;
        EXPECT_EQ(VisuGlobals().SpielRaum.ky, 5000000) << bad;
        EXPECT_EQ(VisuGlobals().Raster, 20000) << bad;
        EXPECT_EQ(AnlageGlob().FUseGrid, std::string(bad) == "0") << bad;
    }
    Open();
    Type("EditRaster", "7");
    Ok();
    EXPECT_EQ(VisuGlobals().Raster, 7000);
}

// The 3D view's far plane is taken only strictly between 10 m and 1000 m.
TEST_F(OptionsDialog, TheFarClippingIsTakenOnlyBetween10And1000Metres) {
    SetFarClipping(300);
    // The rows build on each other: 500 is taken, then 1000 and 10, the limits themselves, are
    // refused and leave 500 in force. 10.6 is inside the range and is rounded to 11.
    const std::pair<double, float> cases[] = {{500, 500}, {1000, 500}, {10, 500}, {10.6, 11}, {999, 999}};
    for (const auto& [typed, inForce] : cases) {
        Open();
        EXPECT_DOUBLE_EQ(values->FarClipping_m, GetFarClipping()) << "shows the distance in force";
        model->Control<korvex::controls::ComPanelModel>("CpFarClipping").SetWayData_SI(typed);
        Ok();
        EXPECT_FLOAT_EQ(GetFarClipping(), inForce) << typed;
    }
    SetFarClipping(300);
}

TEST_F(OptionsDialog, TheOldGraphicBarBitTicksPlantManagementAndOkSetsItsNewBit) {
    // Starts with bits 1 and 2, the value 6. Bit 1 is the old bit that ticks AnlageCheck, and OK
    // keeps it and adds bit 11 for the same tick; bit 2 goes when SymbolCheck is cleared.
    Core->SetToolbarChoice((1u << 1) | (1u << 2), true);
    Open();
    EXPECT_TRUE(model->Control<ChickBoxModel>("AnlageCheck").Checked());
    EXPECT_TRUE(model->Control<ChickBoxModel>("SymbolCheck").Checked());
    Tick("SymbolCheck", false);
    Ok();
    const uint32_t bars = Core->CurrentMainWindowIni().Toolbars;
    EXPECT_TRUE(bars & (1u << 11));
    EXPECT_TRUE(bars & (1u << 1)) << "the bits the page does not show stay";
    EXPECT_FALSE(bars & (1u << 2));
}

TEST_F(OptionsDialog, TheCommentColumnAndTheCylinderAccuracyAsStored) {
    GetRegIniFile().WriteString("Options", "AnzahlGon", "ag7");
    // The core was started in SetUp, before this text was written, so its options have to be read
    // again for the dialog to show ag7, which selects item 2.
    Core->EditOptions().Read(GetRegIniFile());
    Open();
    EXPECT_EQ(model->Control<ComRadioGroupModel>("rgAnzahlGon").GetData(), 2) << "12 corners";
    Type("EditKommPos", "99");
    Ok();
    EXPECT_EQ(Core->LocalSettings().KommPos, 70);
}

TEST_F(OptionsDialog, WrittenOptionsAreThoseOfTheNextStart) {
    Open();
    Tick("cbMasterLine", false);
    model->Control<ComRadioGroupModel>("GbSymTabIconMeaning").SetData(3);
    Ok();
    SaveGlobalOptions(Core->Options(), GetRegIniFile());
    // A fresh options object read from the same store stands for the next start: it gets nothing
    // from the running core directly.
    TMainFormOptions next;
    next.Read(GetRegIniFile());
    EXPECT_FALSE(next.MasterLine);
    EXPECT_EQ(next.SymIconMeaning, 0) << "Omron Global Vars lasts until the next project";
    EXPECT_EQ(next.AnzahlGon, Core->Options().AnzahlGon);
    EXPECT_DOUBLE_EQ(next.ZStreckung, Core->Options().ZStreckung);
}

}  // namespace

namespace {

// The flag tells recovery from deletion: an empty selection is refused for both, more than one
// entry only for recovery.
TEST(OptionsBackups, RecoveryTakesOneBackupDeletionAnyNumber) {
    EXPECT_EQ(BackupSelectionProblem(0, true), "Kein Eintrag gewählt");
    EXPECT_EQ(BackupSelectionProblem(2, true), "Zu viele Einträge gewählt");
    EXPECT_EQ(BackupSelectionProblem(1, true), "");
    EXPECT_EQ(BackupSelectionProblem(0, false), "Kein Eintrag gewählt");
    EXPECT_EQ(BackupSelectionProblem(3, false), "");
}

// The conveyor sample copied into the test's projects folder and opened.
class OptionsBackupRecovery : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Folder = Projects() / "Conveyor";
        // The tests save, replace and delete files, so they work on a copy and leave the sample as
        // it is.
        std::filesystem::copy(std::filesystem::path(KORVEX_SAMPLES_DIR) / "Conveyor", Folder,
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(MakeCore().ProjektOeffnen(Folder.string(), false));
        Plant = Folder / "Anlage.SAN";
    }
    std::string Bytes(const std::filesystem::path& f) const { return korvex::test::TempFolder::ReadFrom(f); }
    std::filesystem::path Folder, Plant;
};

TEST_F(OptionsBackupRecovery, ABackupReplacesThePlantFileAfterTheProjectWasSaved) {
    const std::string original = Bytes(Plant);
    korvex::test::TempFolder::WriteTo(Folder / "ANL_260101_1200.bak", original);
    // Begins like a backup's name but must not be listed, because DeletePlantBackups is later
    // handed whatever the list holds.
    korvex::test::TempFolder::WriteTo(Folder / "ANL_notes.txt", "no backup");
    EXPECT_EQ(PlantBackups(Folder), std::vector<std::string>{"ANL_260101_1200.bak"});
    // Gives the recovery something to save. The save has to come before the backup is put in
    // place, or it would overwrite the recovered plant file.
    AnlageEdit()->SetModified(true);
    ASSERT_TRUE(RecoverPlantBackup(Folder, "ANL_260101_1200.bak", *Core));
    EXPECT_FALSE(Core->Projekt().MustBeSaved()) << "the project was saved before";
    // Compared within EXPECT_TRUE, so a difference does not print two whole plant files.
    EXPECT_TRUE(Bytes(Plant) == original) << "the backup is not the plant file";
    DeletePlantBackups(Folder, PlantBackups(Folder));
    EXPECT_TRUE(PlantBackups(Folder).empty());
}

TEST_F(OptionsBackupRecovery, ABackupThatCannotBeReadKeepsThePlantFile) {
    Core->AllesSpeichern();  // what the recovery saves first
    // Read after the save, so that a later difference can only come from the failed recovery.
    const std::string before = Bytes(Plant);
    std::filesystem::create_directory(Folder / "ANL_260101_1300.bak");  // a folder, no file
    EXPECT_FALSE(RecoverPlantBackup(Folder, "ANL_260101_1300.bak", *Core));
    EXPECT_TRUE(Bytes(Plant) == before) << "the plant file changed";
    EXPECT_EQ(Messages->Count("konnte nicht wiederhergestellt werden"), 1);
    EXPECT_FALSE(RecoverPlantBackup(Folder, "../Anlage.SAN", *Core)) << "only names in the project folder";
}

}  // namespace

namespace {

TEST_F(OptionsDialog, TheProcessorRowsShowTheMasksAndAClickAppliesTheProgramsRow) {
    const korvex::shell::TAffinityMasks before = ReadAffinityMasks();
    Open();
    for (int i = 0; i < 8; ++i) {
        // Box i shows bit i: a System mask of 5 ticks CpSys0 and CpSys2.
        EXPECT_EQ(model->Control<ChickBoxModel>("CpSys" + std::to_string(i)).Checked(), ((before.System >> i) & 1) != 0);
        EXPECT_EQ(model->Control<ChickBoxModel>("CbTs" + std::to_string(i)).Checked(), ((before.Process >> i) & 1) != 0);
    }
    EXPECT_FALSE(model->Controls()[*model->IndexOf("CpSys0")].Model->Enabled()) << "the system row only shows";
    // Only the lowest processor the program may use: applied to the program at the click.
    const uint64_t low = before.Process & (~before.Process + 1);
    // low holds only the lowest set bit of the mask: for 12, the AND with its two's complement
    // leaves 4. That would tick CbTs2 and clear the other seven boxes.
    for (int i = 0; i < 8; ++i) Tick("CbTs" + std::to_string(i), (low >> i) & 1);
    // Tick only sets a box; the row is applied by UserChanged. The change is reported for CbTs0,
    // yet the whole row is taken, whichever box holds the tick.
    model->UserChanged(*model->IndexOf("CbTs0"));
    EXPECT_EQ(ReadAffinityMasks().Process, low);
    EXPECT_EQ(ReadAffinityMasks().Main, low) << "within the program's mask";
    EXPECT_TRUE(model->Control<ChickBoxModel>("CbVcl" + std::to_string(std::countr_zero(low))).Checked());
    // The masks apply to the running test program, so leaving them narrowed would keep the later
    // tests on one processor.
    ApplyAffinityMasks(before.Process, before.Main, before.Sim);
    EXPECT_EQ(ReadAffinityMasks().Process, before.Process);
}

// The browse buttons of "Verzeichnisse": each opens the folder chooser with its caption, starting
// in the typed folder when it exists; a chosen folder becomes the text, a cancelled one keeps it.
TEST_F(OptionsDialog, EachFolderButtonOpensTheChooserWithItsCaptionAndTakesTheChosenFolder) {
    // Stands in for the system's folder dialog: it records each request and gives back Answer,
    // where an empty optional means that the user cancelled.
    struct Chooser : korvex::platform::IFileDialogService {
        std::vector<std::string> Execute(korvex::platform::TFileDialogId, const korvex::platform::TFileDialogRequest&,
                                         const korvex::platform::TFileDialogOptions&) override {
            return {};
        }
        std::optional<std::string> ChooseFolder(const korvex::platform::TFolderRequest& r) override {
            Seen.push_back(r);
            return Answer;
        }
        std::vector<korvex::platform::TFolderRequest> Seen;
        std::optional<std::string> Answer;
    } chooser;
    korvex::platform::SetFileDialogService(&chooser);
    // Declared after chooser and so destroyed before it: the service never points to a dead
    // chooser, even if an ASSERT leaves the test early.
    struct Uninstall {
        ~Uninstall() { korvex::platform::SetFileDialogService(nullptr); }
    } uninstall;
    const std::string existing = MakeProject("Ziel").string();
    struct Case {
        const char* Edit;
        const char* Button;
        const char* Caption;
    };
    const Case cases[] = {
        {"EdProjectsDir", "BChangeDir", "Projekte-Verzeichnis festlegen"},
        {"EditBib", "BChangeBib", "Bibliotheks-Verzeichnis festlegen"},
        {"ComboS7_ImportDir", "sBChangeS7ImportDir", "S7-AWL-Quellen Import Verzeichnis festlegen"},
        {"ComboRslImportDir", "sBChangeRslImportDir", "L5K - Quellen für RSLogix Import Verzeichnis festlegen"},
    };
    for (const Case& c : cases) {
        Open();
        chooser.Seen.clear();
        Type(c.Edit, existing);
        chooser.Answer.reset();
        model->Click(*model->IndexOf(c.Button));
        EXPECT_EQ(model->Control<StringPanelModel>(c.Edit).Text(), existing) << c.Edit << ": cancelled";
        chooser.Answer = "/neu/ordner";
        model->Click(*model->IndexOf(c.Button));
        EXPECT_EQ(model->Control<StringPanelModel>(c.Edit).Text(), "/neu/ordner") << c.Edit;
        // One request from the cancelled click and one from the chosen folder. ASSERT, because the
        // lines below index into Seen.
        ASSERT_EQ(chooser.Seen.size(), 2u) << c.Edit;
        EXPECT_EQ(chooser.Seen[0].Caption, c.Caption);
        EXPECT_EQ(chooser.Seen[0].StartFolder, existing) << c.Edit << ": the typed folder exists";
        // A folder that is not there, or one in the program's own folder: the projects folder
        // starts in the user's projects folder, the others where the user's dialogs start;
        // never in the program's folder.
        for (const std::string& typed : {std::string("/kein/solcher/ordner"), korvex::platform::ProgramFolder().string()}) {
            chooser.Seen.clear();
            // Typed anew in each pass, because Answer is still set and the click before replaced
            // the text with /neu/ordner.
            Type(c.Edit, typed);
            model->Click(*model->IndexOf(c.Button));
            ASSERT_EQ(chooser.Seen.size(), 1u);
            EXPECT_FALSE(chooser.Seen[0].StartFolder.empty()) << c.Edit;
            EXPECT_FALSE(korvex::InProgramFolder(chooser.Seen[0].StartFolder)) << c.Edit << ": " << typed;
            if (std::string(c.Edit) == "EdProjectsDir") {
                EXPECT_EQ(chooser.Seen[0].StartFolder, Projects().string());
            }
        }
    }
}

// The greyed symbol-icon choices cannot be taken.
TEST_F(OptionsDialog, TheGreyedIconChoicesCannotBeTaken) {
    Open();
    auto& icon = model->Control<ComRadioGroupModel>("GbSymTabIconMeaning");
    EXPECT_FALSE(icon.ItemEnabled(1));
    EXPECT_FALSE(icon.ItemEnabled(2));
    EXPECT_TRUE(icon.ItemEnabled(3));
    // UserClick respects the greyed state, so the choice stays at the 0 it opened with.
    icon.UserClick(1);
    EXPECT_EQ(icon.GetData(), 0) << "a greyed item is never taken";
    icon.UserClick(3);
    EXPECT_EQ(icon.GetData(), 3);
}

}  // namespace
