// The plant editor: the plant file, its refusals and backups, paste, delete and align.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>

#include "core/Atom.h"
#include "core/MakroException.h"
#include "core/ScopeGuard.h"
#include "core/MsgDlgTypes.h"
#include "core/ZStream.h"
#include "core/platform/MainFormMessages.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElEhb.h"
#include "elements/material/ElKette.h"
#include "elements/material/ElReiter.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "views/AnlageVisu.h"
#include "shell/Ausrichten.h"
#include "shell/EditLines.h"
#include "shell/EditorCommands.h"
#include "shell/ElementTree.h"
#include "shell/QuickWindows.h"
#include "shell/SuchenInBaum.h"
#include "symbols/SymList.h"
#include "macros/OperandText.h"
#include "core/Settings.h"
#include "plant/ElDreh.h"
#include "controls/VectPanels.h"
#include "controls/forms/FormMask.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/Gruppen.h"
#include "shell/StartUp.h"
#include "support/CoreState.h"
#include "support/Messages.h"
#include "support/PlantState.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using korvex::shell::TAnlageEdit;

namespace {

// Fixture for the plant editor. The element lists, undo list, symbol table and options are globals
// that outlive a test, so SetUp and TearDown both reset them. Each test starts with a new plant
// holding the origin, an editor, a recorder that takes the message boxes, and a temporary folder
// that is the current one. Tests build elements with Make, choose them with Select, run an editor
// command, then look elements up again with Named or compare the saved bytes.
class AnlageEditTest : public ::testing::Test {
protected:
    // The global state is reset before the editor is made, and the naming and deletion options are
    // set after NewAnlageEdit, so a test starts from these values whatever ran before it.
    void SetUp() override {
        korvex::test::ResetCoreState();
        korvex::test::ResetPlantState();
        // A sample project an earlier test loaded leaves its symbols ("Band" would name an operand).
        GlobalSymList().ClearUpSymlist();
        korvex::shell::StartUpModel();
        InFolder.emplace(Folder.Path());
        Messages = std::make_unique<korvex::test::RecordingMessages>();
        Edit = std::make_unique<TAnlageEdit>();
        // Backups stay off because most tests save several times and look at the plant file alone.
        // The two backup tests switch them on themselves.
        Edit->CreateSanBackups = false;
        Edit->LibraryFolder = (Folder / "lib").string();
        Edit->NewAnlageEdit();
        // With these values a pasted element gets the suffix only when its name is taken, which
        // PasteRenamesOnlyTheClashingNames depends on.
        SetNamingOptions(true, false);
        AnlageGlob().FLoescheOhneFrage = false;  // other tests apply project settings
        AnlageGlob().FEinfuegenVersatz = false;
    }
    // Takes things down in the reverse order of SetUp: the editor goes while the recorder and the
    // plant still exist, and the current folder is left before the member Folder is destroyed
    // after TearDown.
    void TearDown() override {
        SetNamingOptions(false, false);
        Edit.reset();
        Messages.reset();
        InFolder.reset();
        korvex::test::ResetPlantState();
        korvex::test::ResetCoreState();
    }

    // "NurNotwendige_xy" (the project's default is on) and "Nie_Anhaengen_xy".
    static void SetNamingOptions(bool nurNotwendige, bool nieAnhaengen) {
        AnlageGlob().FNurNotwendige_xy = nurNotwendige;
        AnlageGlob().FNie_Anhaengen_xy = nieAnhaengen;
    }
    // Builds a fixed element through the same factory the program uses. The position is absolute
    // even when a father is given, so a son at {200, 0, 0} stands at 200 wherever its father is.
    // Without a father the element hangs below the origin. The call leaves no step on the undo
    // list, which lets tests count the steps of the command under test.
    TElStatik* Make(const std::string& name, TVect pos, TVect size = {1000, 1000, 1000}, TEl* vater = nullptr) {
        TElCreateOpts opts;
        opts.FVater = vater;
        auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik", &opts));
        {
            // Setting the name through the editor's method would otherwise record an undo step.
            // The inner braces end the quiet scope right after the rename.
            TUnDoBlockScope quiet;
            el->SetEdiElName(name);
        }
        el->SetAbsPosOhneLastMove(pos);
        el->FSize = size;
        return el;
    }
    // Finds the first living element with this name, or null. Deleted elements stay in
    // AlleElemente while an undo step may bring them back, so the dead mark has to be checked;
    // without it a deleted element would still be found. With equal names the list order decides.
    static TEl* Named(const std::string& name) {
        for (TEl* el : PlantLists().AlleElemente)
            if (!el->FModulIsUnTot && el->GetElName() == name) return el;
        return nullptr;
    }
    // Replaces the selection. The elements pass through AddSelected and so through the editor's
    // rules: the result can be smaller than the list given (the origin and a product are turned
    // away) or larger (a chain brings its segments).
    void Select(std::initializer_list<TEl*> els) {
        Edit->ClearSelected(false);
        for (TEl* el : els) Edit->AddSelected(el);
    }
    // Origin, three elements (one the son of another), a kept product and a group.
    void MakeSmallPlant() {
        // The father is made first because the sensor needs it as its father, and the group later
        // takes both through AddMemberMitKinder.
        TElStatik* a = Make("Band", {0, 0, 0}, {2000000, 300000, 100000});
        Make("Sensor", {100000, 0, 100000}, {10000, 10000, 10000}, a);
        Make("Taster", {500000, 500000, 0});
        auto* product = dynamic_cast<TEl*>(korvex::CreateElementByName("TElSemiDynamik"));
        // A fatal assertion leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(product, nullptr);
        product->SetAbsPosOhneLastMove({10000, 20000, 100000});
        TGruppe* g = TGruppe::Create("Förderer");
        g->Comment = "die Bänder";
        g->AddMemberMitKinder(a);
    }
    // Blanks the id counters so that two saves can be compared when a load has drawn fresh ids.
    // The record is found by its length byte 0x0A followed by the ten letters of its class name.
    static std::string WithoutIdCounters(std::string bytes) {
        const std::size_t at = bytes.find("\x0ATIDManager");
        // The eight bytes start 45 bytes after the length byte and end at 53, which is what the
        // size check 41 + 12 covers. A file without the record, or one that ends sooner, comes
        // back unchanged.
        if (at != std::string::npos && at + 41 + 12 <= bytes.size()) bytes.replace(at + 41 + 4, 8, 8, '\0');
        return bytes;
    }
    std::string PlantFile() const { return (Folder / "Anlage.SAN").string(); }
    // Saves the plant and returns the bytes on disk. The result of WriteAnlageFile is not looked
    // at: it is false for an unchanged plant, whose file is kept and so still holds the right
    // bytes.
    std::string Saved() {
        Edit->WriteAnlageFile(PlantFile());
        return Folder.Read("Anlage.SAN");
    }

    // Declared first and therefore destroyed last, after the members that work inside the folder.
    korvex::test::TempFolder Folder{"korvex-anlage-"};
    std::optional<korvex::test::CurrentFolderScope> InFolder;
    std::unique_ptr<korvex::test::RecordingMessages> Messages;
    std::unique_ptr<TAnlageEdit> Edit;
};

// Compares save, load, save byte by byte. The comparisons use EXPECT_TRUE with == so that a
// failure does not print two binary files.
TEST_F(AnlageEditTest, APlantComesBackIdenticalWithTheTickIdsInItsHeader) {
    MakeSmallPlant();
    const std::string first = Saved();
    ASSERT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsSuccess);
    EXPECT_TRUE(Saved() == first);

    // Elements are looked up by name again after the load, because the pointers from
    // MakeSmallPlant belong to the plant that was replaced.
    ASSERT_NE(Named("Sensor"), nullptr);
    EXPECT_EQ(Named("Sensor")->EdiVaterFunc(), Named("Band"));
    EXPECT_EQ(PlantLists().NormDynListe.Count(), 1);
    ASSERT_EQ(GroupList().Count(), 1);
    // The search ignores the case of the letters. The ö is written alike in both spellings, so the
    // test says nothing about upper-case umlauts.
    TGruppe* g = Edit->FindGroup("FöRDERER");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Comment, "die Bänder");
    // Sensor was not added by hand: it came in as the son of Band, and the file keeps the members
    // in that order.
    EXPECT_EQ(g->Members, (std::vector<TEl*>{Named("Band"), Named("Sensor")}));

    // Version 1, twenty ids, then the id manager's record.
    const std::string ids("\x01\x00\x00\x00\x14\x00\x00\x00"
                          "\x01\x02\x04\x05\x06\x17\x07\x00\x08\x0A\x0B\x0D\x0E\x0F\x10\x11\x12\x13\x15\x16"
                          "\x0ATIDManager",
                          8 + 20 + 11);
    // The length 8 + 20 + 11 is passed explicitly because the bytes contain zeros, at which a
    // plain C string would end. It counts two little-endian 32-bit numbers (1 and 0x14 = 20), the
    // twenty ids, and the length byte with the ten letters of the class name.
    EXPECT_NE(first.find(ids), std::string::npos);
}

// Every registered element type is written and read by the plant file: a type whose
// record cannot be read back, or reads back as another class, fails here.
TEST_F(AnlageEditTest, EveryRegisteredElementTypeSurvivesTheRoundTrip) {
    // Walks the registry rather than a written list, so a newly registered type is covered without
    // touching this test.
    for (const auto& info : TModulTypeRegistry::Instance().ElementTypes()) {
        // The new plant already has its origin, so a second one is not created.
        if (info.StreamName == "TElUrsprung") continue;
        SCOPED_TRACE(info.StreamName);
        // A fresh plant for each type keeps a record that fails to load from spoiling the types
        // after it.
        Edit->NewAnlageEdit();
        TEl* el = nullptr;
        try {
            el = korvex::CreateElementByName(info.StreamName);
        } catch (const std::exception&) {
            continue;  // a type that cannot stand alone (a part of another element)
        }
        if (el->IsDynamik() && !el->IsSemiDynamik()) continue;  // products that are not kept
        // The class is noted before the load because the load replaces the plant, and el must not
        // be used afterwards.
        const std::type_index type = typeid(*el);
        // The first load may complete defaults (signal comments, ids of parts); from then on
        // every save reads back to the same bytes.
        Saved();
        // The message text is evaluated only when the assertion fails, which is when the recorder
        // holds the reason for the refusal.
        ASSERT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsSuccess) << Messages->Texts.back();
        const std::string first = Saved();
        ASSERT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsSuccess) << Messages->Texts.back();
        bool found = false;
        // Compares the exact class. A dynamic_cast would also accept a derived class and so hide a
        // record that is read back as another type.
        for (TEl* e : PlantLists().AlleElemente) found = found || std::type_index(typeid(*e)) == type;
        EXPECT_TRUE(found);
        const std::string second = Saved();
        // Tanks make their level mirror anew at every load, which draws a fresh id: the id
        // counters may move, nothing else.
        EXPECT_TRUE(WithoutIdCounters(second) == WithoutIdCounters(first))
            << "sizes " << first.size() << " and " << second.size();
    }
}

// Rider tracks, riders and transitions are not offered for new plants; plants that hold
// them load through the editor, keep them and save them unchanged.
TEST_F(AnlageEditTest, APlantWithRiderTracksRidersAndTransitionsLoadsAndSavesThem) {
    auto* track = korvex::CreateElement<TElReiterBahn>();
    track->SetEdiElName("Bahn");
    track->ResizeLin({0, 0, 0}, {2000000, 0, 0});
    auto* rider = korvex::CreateElement<TElReiter>();
    rider->SetEdiElName("Reiter");
    // The rider is taken from the father it got at creation before the track takes it as a son, so
    // that it does not hang in two places.
    rider->UnlinkFromVater();
    track->NewSohn(rider);
    // The link to the track is separate from the father link. Both have to come back from the file
    // and both are checked below.
    rider->Reiterbahn = track;
    korvex::CreateElement<TElUebergang>()->SetEdiElName("Uebergang");
    // The first save and load may complete defaults, as in the round trip of the registered types.
    // The comparison therefore starts from the second save.
    Saved();
    ASSERT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsSuccess) << Messages->Texts.back();
    const std::string first = Saved();
    ASSERT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsSuccess) << Messages->Texts.back();
    auto* track2 = dynamic_cast<TElReiterBahn*>(Named("Bahn"));
    auto* rider2 = dynamic_cast<TElReiter*>(Named("Reiter"));
    ASSERT_TRUE(track2 && rider2);
    EXPECT_NE(dynamic_cast<TElUebergang*>(Named("Uebergang")), nullptr);
    EXPECT_EQ(rider2->FVater, track2);
    EXPECT_EQ(rider2->Reiterbahn, track2);
    EXPECT_EQ(track2->AbsEndPoint(), (TVect{2000000, 0, 0}));
    EXPECT_TRUE(WithoutIdCounters(Saved()) == WithoutIdCounters(first));
}

// Takes a good file and changes its version alone, so nothing else can cause the refusal. One
// version lies above the known ones and one below, each with its own message.
TEST_F(AnlageEditTest, VersionsOutsideTheKnownOnesAreRefusedWithTheirText) {
    MakeSmallPlant();
    const std::string good = Saved();
    struct Case {
        int32_t version;
        const char* text;
    } cases[] = {
        {84, "Die Dateiversion dieser Anlage ist größer als\r\nIhre Version von Korvex.\r\n\r\n"
             "Die Dateiversion der Datei ist: 84\r\n\r\nSie benötigen ein update."},
        {38, "#110717_1200\r\nDie Datei ist veraltet. Laden nicht möglich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string bytes = good;
        // The version stands in the first byte of the file. Both 84 and 38 fit into it, so the
        // following bytes can stay as they are.
        bytes[0] = static_cast<char>(c.version);
        Folder.Write("Anlage.SAN", bytes);
        Messages->Texts.clear();
        EXPECT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsError);
        ASSERT_FALSE(Messages->Texts.empty());
        EXPECT_NE(Messages->Texts.front().find(c.text), std::string::npos) << Messages->Texts.front();
        // The plant in memory must survive a refused file: Taster comes from MakeSmallPlant, not
        // from the load.
        EXPECT_NE(Named("Taster"), nullptr);
    }
}

TEST_F(AnlageEditTest, AnUnchangedSaveKeepsTheFileAndBackupsGetANumberWithinAMinute) {
    MakeSmallPlant();
    Saved();
    const auto written = fs::last_write_time(PlantFile());
    // A leftover temporary file must go even when the save finds nothing to write.
    Folder.Write("Anlage.tmp", "left over");
    // The result false means that nothing was written. The unchanged time stamp then shows that
    // the plant file was not replaced by an equal copy.
    EXPECT_FALSE(Edit->WriteAnlageFile(PlantFile()));
    EXPECT_EQ(fs::last_write_time(PlantFile()), written);
    EXPECT_FALSE(fs::exists(Folder / "Anlage.tmp"));

    Edit->CreateSanBackups = true;
    // Both backups must fall into one minute: a minute that turns meanwhile is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string first = Edit->BackupAnlageFile(PlantFile());
        const std::string second = Edit->BackupAnlageFile(PlantFile());
        // The returned name is a bare file name of 19 characters. The first 15, as in
        // ANL_yymmdd_hhnn, carry the date and the minute; the rest is the extension.
        ASSERT_EQ(first.size(), std::string("ANL_yymmdd_hhnn.bak").size()) << first;
        if (second.substr(0, 15) != first.substr(0, 15)) continue;
        // The second name of the same minute gets _1 before the extension instead of overwriting
        // the first backup.
        EXPECT_EQ(second, first.substr(0, 15) + "_1.bak");
        EXPECT_EQ(Folder.Read(first), Folder.Read("Anlage.SAN"));
        return;
    }
    FAIL() << "no two backups within one minute";
}

TEST_F(AnlageEditTest, EverySaveKeepsTheFileItReplacesAndOnlyTheNewestBackups) {
    Edit->CreateSanBackups = true;
    Edit->MaxSanBackups = 3;
    // This name follows the backup pattern and is older than the rest, so the limit of three must
    // remove it. The next file shares only the prefix and has to stay.
    Folder.Write("ANL_200101_0000.bak", "very old");
    Folder.Write("ANL_meine.bak", "the user's own file: no backup name of ours");
    std::vector<std::string> replaced;  // in the order of the saves
    for (int i = 0; i < 6; ++i) {
        // Every pass adds an element, since a save of an unchanged plant would keep the file and
        // leave nothing to back up.
        Make("E" + std::to_string(i), {i * 1000, 0, 0});
        AnlageGlob().FModified = true;
        // The first save finds no file to replace, so six saves give five replaced files. With a
        // limit of three, the contents left over are those written by the third, fourth and fifth
        // save.
        const bool existed = fs::exists(PlantFile());
        const std::string before = existed ? Folder.Read("Anlage.SAN") : std::string();
        ASSERT_TRUE(Edit->SaveAnlageEdit(Folder.Path()));
        if (existed) replaced.push_back(before);
    }
    // Compares contents instead of names: the saves may fall into one minute, where names differ
    // only by their number, and the folder is listed in no fixed order. A multiset compares
    // without regard to order.
    std::multiset<std::string> backups;
    for (const auto& e : fs::directory_iterator(Folder.Path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("ANL_", 0) == 0 && name != "ANL_meine.bak") backups.insert(Folder.Read(name));
    }
    // The newest three: the files the last three saves replaced; older ones went.
    EXPECT_EQ(backups, std::multiset<std::string>(replaced.end() - 3, replaced.end()));
    EXPECT_EQ(backups.count(Folder.Read("Anlage.SAN")), 0u) << "no backup is a copy of the new file";
    EXPECT_TRUE(fs::exists(Folder / "ANL_meine.bak"));
}

TEST_F(AnlageEditTest, AFailedSaveKeepsTheModifiedMarkAndSaysWhy) {
    MakeSmallPlant();
    AnlageGlob().FModified = true;
    // A folder of that name cannot be replaced by a file, which makes the save fail on any
    // platform without touching access rights.
    fs::create_directories(Folder / "Anlage.SAN");  // a folder where the file should be
    EXPECT_FALSE(Edit->SaveAnlageEdit(Folder.Path()));
    // The mark has to stay, or the editor would take the lost changes for saved ones.
    EXPECT_TRUE(AnlageGlob().FModified);
    ASSERT_FALSE(Messages->Texts.empty());
    EXPECT_NE(Messages->Texts.back().find("nicht gespeichert"), std::string::npos);
}

// Loads the file once per byte of its length, so the plant is kept to one element and one group.
// Cut 0 is the empty file, and the whole file is left out because it is valid.
TEST_F(AnlageEditTest, AFileCutAtAnyByteIsRefusedAndThePlantStays) {
    Make("Band", {0, 0, 0});
    TGruppe::Create("G")->AddMember(Named("Band"));
    const std::string good = Saved();
    // The plant in memory now differs from the one in the file. Alt shows that the old plant
    // survived, and Band would show that part of the cut file got in.
    Edit->NewAnlageEdit();
    Make("Alt", {5, 5, 5});
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        Folder.Write("Anlage.SAN", good.substr(0, cut));
        // A fatal assertion, so the first bad cut ends the loop and names its position instead of
        // reporting every later one.
        ASSERT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsError) << "cut at " << cut;
        ASSERT_NE(Named("Alt"), nullptr) << "cut at " << cut;
        ASSERT_EQ(Named("Band"), nullptr) << "cut at " << cut;
    }
    // The message names the file and the place.
    EXPECT_NE(Messages->Texts.back().find("Anlage.SAN"), std::string::npos) << Messages->Texts.back();
    EXPECT_NE(Messages->Texts.back().find("beschädigt"), std::string::npos) << Messages->Texts.back();
}

TEST_F(AnlageEditTest, DamagedRecordsAreRefusedWhole) {
    Make("Band", {0, 0, 0});
    const std::string good = Saved();
    const std::size_t statik = good.find("TElStatik");
    ASSERT_NE(statik, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string unknown = good;
    // The replacement has the same nine letters' length as TElStatik, so the lengths and positions
    // of everything else stay right and the unknown class is the only damage.
    unknown.replace(statik, 9, "TElXxxxxx");
    // The file is complete and followed by six more bytes. Reading must notice that the data goes
    // on after the end and refuse the whole file.
    std::string longer = good + std::string("\x05\x04TElU", 6);
    Case cases[] = {{"unknown class", unknown}, {"bytes after the end", longer}};
    Edit->NewAnlageEdit();
    Make("Alt", {5, 5, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder.Write("Anlage.SAN", c.bytes);
        EXPECT_EQ(Edit->LoadAnlageEdit(Folder.Path()), korvex::shell::tsError);
        EXPECT_NE(Named("Alt"), nullptr);
        EXPECT_EQ(Named("Band"), nullptr);
    }
}

TEST_F(AnlageEditTest, PasteRenamesOnlyTheClashingNames) {
    TElStatik* band = Make("Band", {0, 0, 0});
    TElStatik* frei = Make("Frei", {5000, 0, 0});
    Select({band, frei});
    // The copy is taken while both names are in use. What counts for the paste is which names
    // exist at that later moment.
    ASSERT_TRUE(Edit->CopySelected(Edit->ClipboardFile()));
    {
        TUnDoBlockScope quiet;
        // Frees the name Frei after the copy, so that Band alone clashes when pasting. The quiet
        // scope keeps this rename off the undo list.
        frei->SetEdiElName("Anders");
    }
    Select({});
    Edit->Paste(Edit->ClipboardFile(), false);

    // The pasted elements become the selection in the order of the copy, which is how the test
    // gets hold of them.
    ASSERT_EQ(AnlageGlob().Selected.Count(), 2);
    TEl* pastedBand = AnlageGlob().Selected.GetElement(0);
    TEl* pastedFrei = AnlageGlob().Selected.GetElement(1);
    EXPECT_NE(pastedBand, band);
    // The suffix is the id the new element received, not that of the source. Frei gets none
    // because its name is free.
    EXPECT_EQ(pastedBand->GetElName(), "Band_" + std::to_string(pastedBand->PrivId()));
    EXPECT_EQ(pastedFrei->GetElName(), "Frei");
    EXPECT_NE(pastedBand->PrivId(), band->PrivId());
    // One undo takes the whole paste back.
    UnDoGlobal();
    EXPECT_TRUE(pastedBand->FModulIsUnTot);
    EXPECT_TRUE(pastedFrei->FModulIsUnTot);
}

// First a selection with the origin in it, which is refused as a whole, then a father with two
// sons, where the question names the sons that go with it.
TEST_F(AnlageEditTest, DeletingAsksAboutChildrenAndRefusesTheOrigin) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    Make("Kind1", {0, 0, 0}, {1, 1, 1}, vater);
    Make("Kind2", {0, 0, 0}, {1, 1, 1}, vater);
    TElStatik* other = Make("Andere", {9, 9, 9});

    // The origin cannot be selected by the editor's rules: the list is filled as it is.
    AnlageGlob().Selected.Add(Ursprung());
    AnlageGlob().Selected.Add(other);
    Edit->DeleteSelected();
    ASSERT_FALSE(Messages->Texts.empty());
    EXPECT_NE(Messages->Texts.back().find("'Ursprung' kann nicht gelöscht werden"), std::string::npos);
    // The ordinary element in the same selection stays too, and no undo step is left: one element
    // that cannot be deleted stops the whole deletion.
    EXPECT_FALSE(other->FModulIsUnTot);
    EXPECT_EQ(UnDoList().Count(), 0u);

    // The recorder gives this answer to the question that follows.
    Messages->Answer = korvex::mrYes;
    Select({vater});
    Edit->DeleteSelected();
    EXPECT_NE(Messages->Texts.back().find("Soll 'Vater' wirklich gelöscht werden?\r\n\r\n"
                                          "2 Kinder werden auch gelöscht:\r\nKind1, Kind2"),
              std::string::npos)
        << Messages->Texts.back();
    EXPECT_TRUE(vater->FModulIsUnTot);
    EXPECT_EQ(Named("Kind1"), nullptr);
    UnDoGlobal();
    // One undo has to bring back the sons along with the father.
    EXPECT_NE(Named("Kind1"), nullptr);
    EXPECT_FALSE(vater->FModulIsUnTot);
}

// "Normale löschen" takes what cannot be stored, the deletion of the storable products the
// rest, of the ordinary and the rotatable products alike; in a stopped plant at once, in a
// running one at the end of the next step loop.
TEST_F(AnlageEditTest, ProductDeletionsTakeTheirKindOfOrdinaryAndRotatableProducts) {
    enum TWay : uint8_t { wStopped, wRunning };
    struct Case {
        TWay way;
        bool storable;  // the kind deleted
    } cases[] = {{wStopped, false}, {wStopped, true}, {wRunning, false}, {wRunning, true}};
    const char* const classes[] = {"TElDynamik", "TElSemiDynamik", "TElDynDreh", "TElSemiDynDreh"};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.way == wRunning ? "running, " : "stopped, ")
                                          << (c.storable ? "storable" : "not storable"));
        Edit->NewAnlageEdit();
        TSimulation sim;
        // Replaces the waiting of the simulation by nothing, so the step loop runs without real
        // time passing.
        sim.SleepFor = [](std::chrono::nanoseconds) {};
        std::vector<TEl*> made;
        for (int i = 0; i < 3; ++i)
            for (const char* cls : classes) {
                TDynBaseData base;
                base.Init(nullptr, 0);
                const bool rotatable = std::string(cls).find("Dreh") != std::string::npos;
                const bool semi = std::string(cls).find("Semi") != std::string::npos;
                // An ordinary product gets its kind from this flag in the base data, while a
                // rotatable one is also told it by the last argument of CreateDynDreh.
                base.DynStorable = semi;
                const TVect centre{i * 300000, 0, 500000};
                const TVect size{100000, 100000, 100000};
                made.push_back(rotatable ? static_cast<TEl*>(korvex::CreateDynDreh(centre, size, base, semi))
                                         : korvex::CreateDynamik(centre, size, base));
            }
        if (c.way == wStopped) {
            // In the stopped plant the editor deletes at once, so the check can follow directly.
            c.storable ? Edit->SpeicherbareDynsLoeschen() : Edit->NichtSpeicherbareDynsLoeschen();
        } else {
            // The simulation takes the request first and carries it out when DoWakeUp runs with
            // the status Run. The status goes back to Stop so that the next pass starts with a
            // stopped plant.
            c.storable ? sim.SpeicherbareDynsLoeschen() : sim.NichtSpeicherbareDynsLoeschen();
            SimGlobals().PutStatus(::Run);
            sim.DoWakeUp();
            SimGlobals().PutStatus(::Stop);
        }
        for (TEl* el : made)
            EXPECT_EQ(el->FModulIsUnTot, el->IsSemiDynamik() == c.storable)
                << (el->FRunTurnable ? "rotatable" : "ordinary") << (el->IsSemiDynamik() ? ", storable" : "");
    }
}

// Nutzer names Freund as its friend and is not selected. Deleting Freund would leave that link
// pointing at a dead element, so the deletion is refused with the names of both.
TEST_F(AnlageEditTest, AFriendOfARemainingElementIsNotDeleted) {
    TElStatik* freund = Make("Freund", {0, 0, 0});
    TElStatik* nutzer = Make("Nutzer", {9, 9, 9});
    nutzer->SetRunFriend(freund);
    Select({freund});
    Edit->DeleteSelected();
    EXPECT_FALSE(freund->FModulIsUnTot);
    EXPECT_NE(Messages->Texts.back().find("Element Freund kann nicht gelöscht werden.es ist Friend von:Nutzer"),
              std::string::npos)
        << Messages->Texts.back();
}

// The elements that name an element as their friend are those of the plant whose friend it
// is, in every state the editor leaves: links made, changed and undone, a friend-naming
// element deleted and brought back, the plant saved and loaded.
TEST_F(AnlageEditTest, TheFriendsOfAnElementAreTheLiveElementsNamingItAfterEveryEdit) {
    AnlageGlob().FLoescheOhneFrage = true;
    TElStatik* a = Make("A", {0, 0, 0});
    TElStatik* d = Make("D", {0, 0, 0});
    TElStatik* b = Make("B", {0, 0, 0});
    TElStatik* c = Make("C", {0, 0, 0});
    // The slow reference answer: look at each living fixed element and ask whose friend it names.
    // The editor's own answer is compared with it after each step.
    auto walk = [](const TElStatik* of) {
        // What a walk over the plant finds.
        std::vector<std::string> names;
        for (TEl* el : PlantLists().StatikListe)
            if (auto* st = dynamic_cast<TElStatik*>(el); st && !st->FModulIsUnTot && st->FFriend == of)
                names.push_back(st->GetElName());
        std::sort(names.begin(), names.end());
        return names;
    };
    auto frands = [](const TElStatik* of) {
        std::vector<std::string> names;
        for (TEl* el : of->EdiFrandsFunc()) names.push_back(el->GetElName());
        // Both answers are sorted by name, because the order of the friends is not part of what is
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    };
    auto check = [&](const char* step, std::vector<std::string> ofA) {
        SCOPED_TRACE(step);
        // A is looked up by name in each check, since after the load the pointer a belongs to the
        // plant that was replaced.
        TElStatik* na = dynamic_cast<TElStatik*>(Named("A"));
        ASSERT_NE(na, nullptr);
        EXPECT_EQ(frands(na), ofA);
        // Compares the two answers for every fixed element, not just for A. An old entry left at D
        // after the undo would be found here.
        for (TEl* el : PlantLists().StatikListe) {
            if (auto* st = dynamic_cast<TElStatik*>(el)) {
                EXPECT_EQ(frands(st), walk(st)) << st->GetElName();
            }
        }
    };
    b->EdiChangeFriend(a);
    c->EdiChangeFriend(a);
    check("two name A", {"B", "C"});
    c->EdiChangeFriend(d);
    check("C names D", {"B"});
    UnDoList().UnDo();
    check("undone", {"B", "C"});
    // The deletion of an element that names a friend must take it out of that friend's list, and
    // the undo must put it back.
    Select({b});
    Edit->DeleteSelected();
    check("B deleted", {"C"});
    UnDoList().UnDo();
    check("B back", {"B", "C"});
    Saved();
    // Reads the file back, so the lists have to be built anew from the friend links in the
    // records.
    Edit->ReadAnlageFile(PlantFile());
    check("loaded", {"B", "C"});
}

// Runs the alignment rules along x. Distributing {0, 1, 2, 10} has a step of 10 / 3 = 3 and gives
// 0, 3, 6, 10, with the last element staying put. Aligning right uses the far edges: 8, 5 and 12
// give the edge 12, less the sizes 1, 2 and 3.
TEST_F(AnlageEditTest, AlignAndDistributeMoveTheRootsAsOneUndoStep) {
    using korvex::shell::AlignSelection;
    struct Case {
        const char* what;
        std::vector<int32_t> x, size;
        korvex::shell::TAlignH rule;
        std::vector<int32_t> expected;
    } cases[] = {
        {"distribute three", {0, 10000, 30000}, {1, 1, 1}, korvex::shell::ahGleicherAbstand, {0, 15000, 30000}},
        {"distribute truncates the step", {0, 1, 2, 10}, {1, 1, 1, 1}, korvex::shell::ahGleicherAbstand, {0, 3, 6, 10}},
        {"centre truncates toward zero", {-5, -3}, {3, 3}, korvex::shell::ahZentriert, {-3, -3}},
        {"left", {7, 3, 9}, {1, 2, 3}, korvex::shell::ahLinks, {3, 3, 3}},
        {"right", {7, 3, 9}, {1, 2, 3}, korvex::shell::ahRechts, {11, 10, 9}},
    };
    // In the centring case the boxes span -5 to 0. The middle -2.5 is cut to -2, and half the size
    // 3 is cut to 1, which gives -3. Rounding down would give a smaller number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Edit->NewAnlageEdit();
        std::vector<TEl*> els;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            els.push_back(Make("E" + std::to_string(i), {c.x[i], 100, 200}, {c.size[i], 5, 5}));
        Edit->ClearSelected(false);
        for (TEl* el : els) Edit->AddSelected(el);
        const std::size_t steps = UnDoList().Count();
        AlignSelection(c.rule, korvex::shell::avKeine);
        for (std::size_t i = 0; i < els.size(); ++i) {
            EXPECT_EQ(els[i]->FAbsPos.kx, c.expected[i]) << i;
            // With avKeine for the vertical rule the second axis must not move.
            EXPECT_EQ(els[i]->FAbsPos.ky, 100) << i;
        }
        // However many elements move, the undo list grows by one step at most, and the single undo
        // below restores all of them.
        EXPECT_LE(UnDoList().Count(), steps + 1);
        UnDoGlobal();
        for (std::size_t i = 0; i < els.size(); ++i) EXPECT_EQ(els[i]->FAbsPos.kx, c.x[i]) << i;
    }
}

// Kind, between the two, is not selected. Enkel still counts as part of Vater's tree, so there is
// a single root and nothing to align it with. Treated as a root of its own, Enkel would jump from
// 500 to 0.
TEST_F(AnlageEditTest, AnAncestorAndItsDescendantAreOneRootAndNothingMoves) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    TElStatik* enkel = Make("Enkel", {500, 0, 0}, {1, 1, 1}, Make("Kind", {200, 0, 0}, {1, 1, 1}, vater));
    Select({vater, enkel});
    korvex::shell::AlignSelection(korvex::shell::ahLinks, korvex::shell::avKeine);
    EXPECT_EQ(enkel->FAbsPos.kx, 500);
}

TEST_F(AnlageEditTest, MovingTheSelectionTakesDescendantsOnceAndIsOneUndoStep) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    TElStatik* kind = Make("Kind", {200, 0, 0}, {1, 1, 1}, vater);
    TElStatik* anderer = Make("Anderer", {1000, 50, 0});
    Select({vater, kind, anderer});
    // Cleared so that the count of exactly one step below belongs to the move alone.
    UnDoList().Clear();
    TAnlageVisu visu;  // the 2D window's keyboard move is the views' edit
    visu.MoveRelativSelected({500000, 0, -20});
    EXPECT_EQ(vater->FAbsPos, (TVect{500000, 0, -20}));
    // The son stands at 200 + 500000 = 500200. Moving it once with its father and once for itself
    // would give 1000200.
    EXPECT_EQ(kind->FAbsPos, (TVect{500200, 0, -20})) << "a selected son moves with its father, not twice";
    EXPECT_EQ(anderer->FAbsPos, (TVect{501000, 50, -20}));
    ASSERT_EQ(UnDoList().Count(), 1u);
    UnDoGlobal();
    EXPECT_EQ(kind->FAbsPos, (TVect{200, 0, 0}));
    EXPECT_EQ(anderer->FAbsPos, (TVect{1000, 50, 0}));
}

TEST_F(AnlageEditTest, AChainIsSelectedWithItsSegmentsAndMovesThemOnce) {
    auto* k = korvex::CreateElement<TElKette>();
    UnDoList().Clear();
    Select({k});
    // One element was given to Select, but the selection holds the chain and its segments.
    ASSERT_EQ(AnlageGlob().Selected.Count(), 1 + k->LinCount());
    // The start points are noted before the move, because each segment is then compared with its
    // own old place.
    std::vector<TVect> starts;
    for (TElSegment* seg : k->Segments()) {
        EXPECT_TRUE(AnlageGlob().Selected.Contains(seg));
        EXPECT_TRUE(seg->FEdiSelected);
        starts.push_back(seg->StartPointAbs());
    }
    TAnlageVisu visu;
    visu.MoveRelativSelected({0, 70000, 0});
    // The chain and its segments are all selected, so a segment moved by both would end 140000
    // away instead of 70000.
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(k->Segments()[i]->StartPointAbs(), VectPlus(starts[i], {0, 70000, 0})) << "segment " << i;
    UnDoGlobal();
    EXPECT_EQ(k->Segments()[0]->StartPointAbs(), starts[0]);
}

// A segment copied alone is written as one record of its own class: not its chain, not the
// other segments of the ring, under either copy kind.
TEST_F(AnlageEditTest, ASegmentCopiedAloneIsOneRecordOfItsClass) {
    auto* k = korvex::CreateElement<TElKette>();
    // The test takes the second segment, so the chain needs at least two.
    ASSERT_GE(k->LinCount(), 2);
    TElSegment* seg = k->Segments()[1];
    // Counts how often a class name appears in the bytes of the file, which here stands for the
    // number of records of that class.
    const auto count = [](const std::string& bytes, const std::string& what) {
        int n = 0;
        for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
        return n;
    };
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        // Runs the copy under both kinds. CopyOpts gets the other value than the one in the trace:
        // kind 0 sets 1, kind 1 sets 0.
        Edit->CopyOpts = kind == 1 ? 0 : 1;
        Select({seg});
        ASSERT_TRUE(Edit->CopySelected((Folder / "Segment.tmp").string()));
        const std::string bytes = Folder.Read("Segment.tmp");
        EXPECT_EQ(count(bytes, "TElSegment"), 1);
        EXPECT_EQ(count(bytes, "TElKette"), 0);
    }
}

TEST_F(AnlageEditTest, GroupsTakeFixedElementsWithTheirChildrenButNotTheOriginNorProducts) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    TElStatik* kind = Make("Kind", {0, 0, 0}, {1, 1, 1}, vater);
    TElStatik* bruder = Make("Bruder", {0, 0, 0}, {1, 1, 1}, vater);
    auto* product = korvex::CreateElementByName("TElDynamik");
    TGruppe* g = TGruppe::Create("Alle");
    // Adding the origin with its children takes Vater, Kind and Bruder, but not the origin itself.
    // A product is refused even when added directly.
    g->AddMemberMitKinder(Ursprung());
    g->AddMember(product);
    EXPECT_FALSE(g->HasMember(Ursprung()));
    EXPECT_FALSE(g->HasMember(product));
    EXPECT_TRUE(g->HasMember(vater) && g->HasMember(kind) && g->HasMember(bruder));

    // Freed once no undo step holds it, the element leaves the group.
    bruder->MacheModulUnTot();
    // Marking the element as dead does not free it; this pass over the dead elements does, and it
    // must report exactly one freed.
    ASSERT_EQ(UnToteListe().ProcessList_UnTote(), 1);
    EXPECT_FALSE(g->HasMember(bruder));
    Edit->SelectGroup(g);
    // Vater and Kind remain: the freed brother is no longer in the group and must not reach the
    // selection.
    EXPECT_EQ(AnlageGlob().Selected.Count(), 2);
}

TEST_F(AnlageEditTest, SelectingFollowsTheSelectionClassAndRemarksAtTheThresholds) {
    TElStatik* a = Make("A", {0, 0, 0});
    auto* product = korvex::CreateElementByName("TElDynamik");
    // The fixed element comes first and sets the kind of the selection. The product and the origin
    // are then turned away without a message being needed.
    Select({a, product, Ursprung()});
    EXPECT_EQ(AnlageGlob().Selected.Count(), 1);
    EXPECT_TRUE(a->FEdiSelected);
    EXPECT_FALSE(product->FEdiSelected);
    EXPECT_EQ(Edit->RefreshMonitorValsList(), 500);  // no panel watched
}

TEST_F(AnlageEditTest, TheSingleSelectedElementShowsItsGuideLines) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    TElStatik* el = Make("El", {100, 0, 0}, {10, 10, 10}, vater);
    TElStatik* freund = Make("Freund", {500, 0, 0});
    TElStatik* meister = Make("Meister", {900, 0, 0});
    el->SetRunFriend(freund);
    el->SetRunMaster(meister);
    for (int i = 0; i < 3; ++i) Make("Frand" + std::to_string(i), {0, 900, 0})->SetRunFriend(el);

    Select({el});
    const auto& lines = EditLines().Lines();
    // The order is anchor, friend, the three elements naming El as their friend, then master. The
    // indices below rely on it.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(dynamic_cast<TElEditLineAnker*>(lines[0].get()), nullptr);
    EXPECT_EQ(lines[0]->FTreffElement, vater);
    EXPECT_EQ(lines[1]->FTreffElement, freund);
    for (int i = 2; i < 5; ++i) {
        EXPECT_NE(dynamic_cast<TElEditLineFrand*>(lines[static_cast<std::size_t>(i)].get()), nullptr);
        EXPECT_EQ(lines[static_cast<std::size_t>(i)]->FImageOffsetPxl, 2);
    }
    EXPECT_EQ(lines[5]->FTreffElement, meister);
    // Selecting the same element again keeps the lines; an option switched off hides its
    // line without a rebuild.
    TElEditLine* first = lines[0].get();
    Edit->AddSelected(el);
    EXPECT_EQ(EditLines().Lines()[0].get(), first);
    EditLineOptions().FriendLine = false;
    EXPECT_FALSE(lines[1]->Verwendet());
    EXPECT_TRUE(lines[0]->Verwendet());
    // The options are global, so the defaults are put back for what follows.
    EditLineOptions() = {};

    Edit->AddSelected(freund);  // two selected
    EXPECT_TRUE(EditLines().Lines().empty());

    // The origin as father and master: the anchor line alone.
    Select({meister});
    // Meister was given neither a friend nor a father nor a master of its own. The line to the
    // origin appears once, as the anchor, and is not repeated for the master.
    ASSERT_EQ(EditLines().Lines().size(), 1u);
    EXPECT_EQ(EditLines().Lines()[0]->FTreffElement, Ursprung());
}

// The two axes seen in the view come from the drop point, the third from the father. In plane 0
// that is the father's z, 3000. In plane 1 it is x with 1000 + 500, and in plane 2 it is y with
// 2000 + 500.
TEST_F(AnlageEditTest, ANewElementStandsInFrontOfItsFatherInTheDroppedView) {
    TElStatik* vater = Make("Vater", {1000, 2000, 3000});
    Edit->NewWindowZoom = 100;
    struct Case {
        int32_t plane;
        TVect expected;
    } cases[] = {{0, {50, 60, 3000}}, {1, {1000 + 500, 60, 70}}, {2, {50, 2000 + 500, 70}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane);
        TEl* el = Edit->NewElemClass({50, 60, 70}, 0, vater, "TElStatik", nullptr, c.plane, 3);
        ASSERT_NE(el, nullptr);
        EXPECT_EQ(el->FAbsPos, c.expected);
        EXPECT_EQ(el->EdiVaterFunc(), vater);
        // The last argument is the view's number. The new element must be visible there, which is
        // bit 3 of its filter, the value 8.
        EXPECT_TRUE(el->FVisFilter & (1u << 3));
        EXPECT_EQ(AnlageGlob().Selected.Count(), 1);
        EXPECT_TRUE(AnlageGlob().Selected.Contains(el));
        UnDoGlobal();  // one step takes the creation back
        EXPECT_TRUE(el->FModulIsUnTot);
    }
    // The father has been fixed by the drops, and taking the new elements back does not release
    // it.
    EXPECT_TRUE(vater->FEdiFixed);
}

// A hanger runs only under a monorail track: dropped on a track or curve it hangs there; dropped
// on anything else or on no element it is refused with its text, and nothing of it stays.
TEST_F(AnlageEditTest, AHangerDropsOnlyOnAMonorailTrack) {
    auto* track = korvex::CreateElement<TElElektroHaengeBahn>();
    track->ResizeLin({0, 0, 0}, {2000000, 0, 0});
    auto* curve = korvex::CreateElement<TElElektroHaengeBogen>();
    TElStatik* box = Make("Kiste", {0, 500000, 0}, {100000, 100000, 100000});
    UnDoList().Clear();
    struct Case {
        const char* name;
        TEl* vater;
        bool hangs;
    } cases[] = {{"on the track", track, true}, {"on the curve", curve, true}, {"on a box", box, false},
                 {"on no element", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, because the hangers accepted in the earlier cases stay in
        // the plant.
        const int32_t owned = korvex::OwnedElementCount();
        const std::size_t steps = UnDoList().Count();
        // The box is selected beforehand so that a refused drop can show that it leaves the
        // selection alone.
        Select({box});
        if (c.hangs) {
            TEl* el = Edit->NewElemClass({100000, 0, 0}, 0, c.vater, "TElGehaenge", nullptr, 0, 0);
            auto* g = dynamic_cast<TElGehaenge*>(el);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->FVater, c.vater);
            // The hanger has two links to its track, the father and AktEHB, and both must point at
            // the element it was dropped on.
            EXPECT_EQ(g->AktEHB, c.vater);
            EXPECT_GT(UnDoList().Count(), steps);
            continue;
        }
        try {
            Edit->NewElemClass({100000, 500000, 0}, 0, c.vater, "TElGehaenge", nullptr, 0, 0);
            ADD_FAILURE() << "a hanger was placed";
        } catch (const EMakroException& e) {
            const std::string text = e.what();
            // Checks the start and the end of the message separately, because the name of the new
            // hanger stands between the quotation marks.
            EXPECT_EQ(text.rfind("Für das Gehänge \"", 0), 0u) << text;
            EXPECT_NE(text.find("\" muß eine ElektroHängeBahn als Vater gewählt werden"), std::string::npos) << text;
        }
        EXPECT_EQ(korvex::OwnedElementCount(), owned) << "nothing of the hanger stays";
        EXPECT_EQ(box->FSohn, nullptr);
        // The refusal comes as an exception, so everything done before it has to be taken back:
        // the element, its place below the box and any undo step.
        EXPECT_EQ(UnDoList().Count(), steps);
        EXPECT_FALSE(box->FEdiFixed) << "a refused drop does not fix the box";
        EXPECT_TRUE(AnlageGlob().Selected.Contains(box)) << "the selection stays";
    }
}

TEST_F(AnlageEditTest, AHangerPastesOnlyOntoAMonorailTrack) {
    auto* track = korvex::CreateElement<TElElektroHaengeBahn>();
    track->ResizeLin({0, 0, 0}, {2000000, 0, 0});
    TElStatik* box = Make("Kiste", {0, 500000, 0}, {100000, 100000, 100000});
    TEl* hanger = Edit->NewElemClass({100000, 0, 0}, 0, track, "TElGehaenge", nullptr, 0, 0);
    Select({hanger});
    // The clipboard file is written once and pasted in each case; what changes is the selection,
    // which decides the father.
    ASSERT_TRUE(Edit->CopySelected(Edit->ClipboardFile()));
    UnDoList().Clear();
    struct Case {
        const char* name;
        TEl* selected;
        TElStatik* vater;
    } cases[] = {{"a box selected", box, nullptr}, {"nothing selected", nullptr, nullptr}, {"the track selected", track, track}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t owned = korvex::OwnedElementCount();
        const std::size_t steps = UnDoList().Count();
        if (c.selected)
            Select({c.selected});
        else
            Select({});
        if (c.vater) {
            Edit->Paste(Edit->ClipboardFile(), false);
            ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
            auto* pasted = dynamic_cast<TElGehaenge*>(AnlageGlob().Selected.GetElement(0));
            ASSERT_NE(pasted, nullptr);
            EXPECT_NE(pasted, hanger);
            EXPECT_EQ(pasted->FVater, track);
            EXPECT_EQ(pasted->AktEHB, track);
            // The accepted case ends here. The checks after the try block hold for a refused paste
            // alone.
            continue;
        }
        try {
            Edit->Paste(Edit->ClipboardFile(), false);
            ADD_FAILURE() << "a hanger was pasted";
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find("\" muß eine ElektroHängeBahn als Vater gewählt werden"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(korvex::OwnedElementCount() - owned, 0) << "nothing of the paste stays";
        EXPECT_EQ(box->FSohn, nullptr);
        EXPECT_EQ(UnDoList().Count(), steps) << "a refused paste leaves no undo step";
    }
}

// Along x the boxes reach from -5 to 0, and the middle -2.5 is cut to -2. Along y, 0 to 5 gives 2,
// and along z, 10 to 13 gives 11. The far edges count, not just the positions.
TEST_F(AnlageEditTest, TheSelectionCentreIsTheMiddleOfAllBoxesTruncatedTowardZero) {
    Select({Make("A", {-5, 0, 10}, {2, 2, 2}), Make("B", {-1, 4, 10}, {1, 1, 3})});
    EXPECT_EQ(Edit->SelectionCentre(), (TVect{-2, 2, 11}));
}

TEST_F(AnlageEditTest, APlaceholderUsedInTwoNamesIsAskedOnceAndReplacedInBoth) {
    Select({Make("Band $Nr", {0, 0, 0}), Make("Motor $Nr", {5, 0, 0})});
    const std::string lib = (Folder / "vorlage.zqe").string();
    ASSERT_TRUE(Edit->CopySelected(lib));
    Edit->NewAnlageEdit();  // the library goes into another plant
    std::vector<std::string> asked;
    // Stands in for the dialog: it receives the placeholder names, fills one value for each, and
    // returns true to go on with the paste.
    Edit->AskPlaceholders = [&asked](const std::vector<std::string>& vars, std::vector<std::string>& values) {
        asked = vars;
        values = {"7"};
        return true;
    };
    Edit->PasteFromBibByFileName(lib);
    // Both names contain $Nr, yet the list holds it once. The single answer 7 then goes into both
    // names.
    EXPECT_EQ(asked, std::vector<std::string>{"$Nr"});
    EXPECT_NE(Named("Band 7"), nullptr);
    EXPECT_NE(Named("Motor 7"), nullptr);
}

TEST_F(AnlageEditTest, TheCopyKindIsAskedOnlyWhenAChildStaysBehind) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    Make("Kind", {0, 0, 0}, {1, 1, 1}, vater);
    TElStatik* blatt = Make("Blatt", {9, 9, 9});
    int asked = 0;
    Edit->AskCopyKind = [&asked](int32_t preset) {
        ++asked;
        EXPECT_EQ(preset, 1);  // "Markierte Elemente mit Kindern"
        return preset;
    };
    // With this setting the question comes, but only when it matters: a leaf is copied without
    // one, a father whose son is not selected is asked about.
    Edit->CopyOpts = 2;
    Select({blatt});
    ASSERT_TRUE(Edit->CopySelected(Edit->ClipboardFile()));
    EXPECT_EQ(asked, 0);
    Select({vater});
    ASSERT_TRUE(Edit->CopySelected(Edit->ClipboardFile()));
    EXPECT_EQ(asked, 1);
    // With the children the copy holds both.
    Select({});
    Edit->Paste(Edit->ClipboardFile(), false);
    // The pasted father alone is selected. Its son is found through the father link, not in the
    // selection.
    ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
    EXPECT_NE(AnlageGlob().Selected.GetElement(0)->EdiSohnFunc(), nullptr);
}

// ---- element tree, editor commands, turns, quick windows ------------------------------------

TEST_F(AnlageEditTest, TheTreeListsEqualNamesInTheFathersOrderAndMarksAboveNoExpand) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    TElStatik* erster = Make("Zwilling", {0, 0, 0}, {1, 1, 1}, vater);
    TElStatik* zweiter = Make("Zwilling", {5, 0, 0}, {1, 1, 1}, vater);
    Make("Anderer", {9, 0, 0}, {1, 1, 1}, vater);
    TElStatik* enkel = Make("Enkel", {0, 0, 0}, {1, 1, 1}, erster);
    const auto tree = korvex::shell::BuildElementTree(Ursprung());
    ASSERT_EQ(tree.Sons.size(), 1u);
    const auto& sons = tree.Sons[0].Sons;
    ASSERT_EQ(sons.size(), 3u);
    EXPECT_EQ(sons[0].Text, "Anderer");
    EXPECT_EQ(sons[1].El, erster);
    EXPECT_EQ(sons[2].El, zweiter);
    // Below an element that does not expand, its node stands for the descendants.
    erster->FEdiNoExpand = true;
    // The third argument false respects the expand mark and returns the nearest element whose node
    // stands for the grandchild; true returns the grandchild itself.
    EXPECT_EQ(korvex::shell::ElementToMark(tree, enkel, false), erster);
    EXPECT_EQ(korvex::shell::ElementToMark(tree, enkel, true), enkel);
    // The tree is a picture of the plant when it was built. An element made later has no node in
    // it, and the result is null.
    TElStatik* spaeter = Make("Neu", {0, 0, 0});
    EXPECT_EQ(korvex::shell::ElementToMark(tree, spaeter, false), nullptr);  // no node: the root
}

// A refused call returns false. Dropping an element on itself or on its own son would close a ring
// in the tree, and renaming to the same name must not leave an undo step.
TEST_F(AnlageEditTest, TreeDropsAndRenamesRefuseWhatChangesNothingOrBreaksTheTree) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    TElStatik* kind = Make("Kind", {0, 0, 0}, {1, 1, 1}, vater);
    TElStatik* anderer = Make("Anderer", {0, 0, 0});
    EXPECT_FALSE(korvex::shell::TreeDrop(vater, vater));
    EXPECT_FALSE(korvex::shell::TreeDrop(vater, kind));
    const int32_t steps = UnDoList().UnDoIndex();
    EXPECT_FALSE(korvex::shell::TreeRename(kind, "Kind"));
    EXPECT_EQ(UnDoList().UnDoIndex(), steps);
    EXPECT_TRUE(korvex::shell::TreeDrop(kind, anderer));
    EXPECT_EQ(kind->FVater, anderer);
    UnDoList().UnDo();
    EXPECT_EQ(kind->FVater, vater);
    EXPECT_TRUE(korvex::shell::TreeRename(kind, "Sohn"));
    UnDoList().UnDo();
    EXPECT_EQ(kind->GetElName(), "Kind");
}

TEST_F(AnlageEditTest, TheTreeWaitsForTheStopWhileThePlantRuns) {
    int rebuilds = 0;
    korvex::shell::SetElementTreeRebuild([&rebuilds] { ++rebuilds; });
    // The callback is global and refers to the local counter, so it has to be removed before the
    // counter goes out of scope, also when an assertion ends the test early.
    korvex::ScopeExit gone([] { korvex::shell::SetElementTreeRebuild({}); });
    SimGlobals().PutStatus(TSimulationStatus::Run);
    korvex::shell::RebuildElementTree();
    SimGlobals().PutStatus(TSimulationStatus::Stop);
    EXPECT_EQ(rebuilds, 0);
    // During the run the request is only noted in this flag. Exchange reads it and clears it in
    // one go.
    EXPECT_TRUE(SimGlobals().FTreeChanged.exchange(false));
    korvex::shell::RebuildElementTree();
    EXPECT_EQ(rebuilds, 1);
}

// Elements dropped one after another make the tree anew once the main loop takes its
// messages: one rebuild waits, whatever the number of drops; a drop after it was taken
// asks for the next one.
TEST_F(AnlageEditTest, DropsOneAfterAnotherRebuildTheTreeOnceWhenTheMainLoopComes) {
    int rebuilds = 0;
    korvex::shell::SetElementTreeRebuild([&rebuilds] { ++rebuilds; });
    korvex::ScopeExit gone([] { korvex::shell::SetElementTreeRebuild({}); });
    korvex::test::RecordingMainForm form;
    auto asked = [&form] {
        int n = 0;
        // The comparison is evaluated before the addition, so each matching message adds one. The
        // messages are never removed from the recording, so the count runs on over the whole test.
        for (const auto& m : form.Posted()) n += m.Msg == korvex::msg::CmTreeRebuildElementBaum;
        return n;
    };
    for (int i = 0; i < 5; ++i) Edit->NewElemClass({i * 100000, 0, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
    EXPECT_EQ(rebuilds, 0) << "none while dropping";
    EXPECT_EQ(asked(), 1);
    // Reports the waiting rebuild as taken, after which the next drop may post again. Without this
    // call the sixth drop would add no message.
    korvex::shell::ElementTreeRebuildTaken();  // as the tree's handler does
    Edit->NewElemClass({0, 500000, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
    EXPECT_EQ(asked(), 2);
    // Leaves no rebuild waiting, since that mark is kept outside the fixture.
    korvex::shell::ElementTreeRebuildTaken();
}

TEST_F(AnlageEditTest, MarkingCommandsWalkChildrenAndInvert) {
    TElStatik* vater = Make("Vater", {0, 0, 0});
    TElStatik* kind = Make("Kind", {0, 0, 0}, {1, 1, 1}, vater);
    TElStatik* enkel = Make("Enkel", {0, 0, 0}, {1, 1, 1}, kind);
    TElStatik* allein = Make("Allein", {0, 0, 0});
    // A reference to the live selection, so each count below sees the result of the command before
    // it.
    const TElemList& sel = AnlageGlob().Selected;
    Select({});
    EXPECT_FALSE(korvex::shell::AlleKinderMarkieren());
    EXPECT_TRUE(Messages->Saw("#110716_0634"));
    Select({vater});
    korvex::shell::AlleKinderMarkieren();
    EXPECT_EQ(sel.Count(), 3);
    Select({vater});
    korvex::shell::NurKinderMarkieren();
    // The father drops out, and the grandchild comes in along with the son.
    EXPECT_FALSE(sel.Contains(vater));
    EXPECT_TRUE(sel.Contains(kind) && sel.Contains(enkel));
    korvex::shell::MarkierungUmkehren();
    // Of the four elements, the two that were not marked are marked now. The origin does not join
    // them.
    EXPECT_EQ(sel.Count(), 2);
    EXPECT_TRUE(sel.Contains(vater) && sel.Contains(allein));
    // Fixing the children is one undo step.
    Select({vater});
    const int32_t steps = UnDoList().UnDoIndex();
    korvex::shell::KinderFixieren();
    EXPECT_TRUE(kind->FEdiFixed && enkel->FEdiFixed);
    EXPECT_EQ(UnDoList().UnDoIndex(), steps + 1);
    UnDoList().UnDo();
    EXPECT_FALSE(kind->FEdiFixed || enkel->FEdiFixed);
}

// An open form shows its position relative to the reference point: a new reference point and
// its corner toggle show the same absolute place anew, and a typed value is taken relative.
TEST_F(AnlageEditTest, OpenFormsShowPositionsRelativeToTheReferencePoint) {
    korvex::forms::InstallHeadlessForms();
    // The form maker is global; removing it at the end keeps later tests from opening these forms.
    korvex::ScopeExit noForms([] { korvex::SetModulFormMaker({}); });
    TElStatik* a = Make("A", {1000000, 0, 0}, {500000, 500000, 500000});
    TElStatik* b = Make("B", {3000000, 2000000, 0});
    b->EdiModulStart(nullptr);
    auto* mask = dynamic_cast<korvex::forms::TDeclaredFormMask*>(b->ModulEditMask.get());
    ASSERT_NE(mask, nullptr);
    auto* pos = dynamic_cast<korvex::controls::ComVectPanelModel*>(mask->Model().Model("VpPosition"));
    ASSERT_NE(pos, nullptr);
    auto shown = [&] {
        return std::array<double, 3>{pos->Getm_SI(TKoord::kx), pos->Getm_SI(TKoord::ky), pos->Getm_SI(TKoord::kz)};
    };
    // The panel shows metres, while the plant holds whole numbers with a million to the metre:
    // 3000000 is shown as 3.0.
    EXPECT_EQ(shown(), (std::array<double, 3>{3.0, 2.0, 0.0})) << "absolute while the root is the reference";
    Select({a});
    korvex::shell::ChangeBezugspunkt();
    EXPECT_EQ(shown(), (std::array<double, 3>{2.0, 2.0, 0.0}));
    korvex::shell::DiaOriginClick();
    korvex::ScopeExit toggleBack([] { korvex::shell::DiaOriginClick(); });
    // A runs from 1.0 to 1.5 along x and from 0 to 0.5 along y and z. Measured from that far
    // corner, B at (3, 2, 0) reads 1.5, 1.5 and -0.5.
    EXPECT_EQ(shown(), (std::array<double, 3>{1.5, 1.5, -0.5})) << "from A's opposite corner";
    pos->Edit(TKoord::kx).SetText("0");
    pos->Edit(TKoord::kx).ApplyChanges();
    b->EdiModulOk();
    // A typed 0 along x means the corner itself, so the element lands at 1500000 while the other
    // two axes keep their place.
    EXPECT_EQ(b->GetAbsPos(), (TVect{1500000, 2000000, 0})) << "typed relative to the corner";
    Select({a});
    korvex::shell::ChangeBezugspunkt();  // A again: the root is the reference
}

TEST_F(AnlageEditTest, ThePositionTextFollowsTheKindAndCountOfTheSelection) {
    TElStatik* box = Make("Kiste", {1500000, 0, 250000}, {100000, 200000, 300000});
    TElStatik* b = Make("B", {2000000, 0, 0});
    TElStatik* c = Make("C", {0, 0, 0});
    struct TCase {
        std::initializer_list<TEl*> Sel;
        const char* Starts;
    };
    // One element shows start, end and size. Two show differences: 2.0 - 1.5 = 0.5 between the
    // starts and 2.0 - 1.6 = 0.4 from the end of the first to the start of the second. Three show
    // the name and place of the first.
    const TCase cases[] = {
        {{box}, "x: 1.500  y : 0.000  z: 0.250   ||  x1: 1.600  y1: 0.200  z1: 0.550   ||  sx: 0.100"},
        {{box, b}, "Diff:  x00: 0.500 y00: 0.000 z00: -0.250  ||  x01: 0.400"},
        {{box, b, c}, "Kiste : x: 1.500  y : 0.000  z: 0.250"},
    };
    for (const TCase& tc : cases) {
        Select(tc.Sel);
        // Compares the beginning of the text only, since the expected strings stop before its end.
        EXPECT_EQ(korvex::shell::SelectedPosText(AnlageGlob().Selected).rfind(tc.Starts, 0), 0u)
            << korvex::shell::SelectedPosText(AnlageGlob().Selected);
    }
    box->FVisImageRec = TImageTypeRec::OfType(itLine);
    // For a line the end comes from EndPoint, counted from the start: 1.5 + 0.1 = 1.6 along x,
    // with y and z unchanged. The size of the box plays no part and is not shown.
    box->EndPoint = {100000, 0, 0};
    Select({box});
    EXPECT_EQ(korvex::shell::SelectedPosText(AnlageGlob().Selected), "x: 1.500  y : 0.000  z: 0.250   ||  x1: 1.600  y1: 0.000  z1: 0.250");
    EXPECT_EQ(korvex::shell::SelectedNameText(AnlageGlob().Selected), "Kiste : " + box->EdiElemName());
}

TEST_F(AnlageEditTest, FlippingTheSelectionIsOneUndoStepAboutItsCentre) {
    TElStatik* a = Make("A", {0, 0, 0}, {1000, 2000, 10});
    TElStatik* b = Make("B", {9000, 0, 0}, {1000, 2000, 10});
    Select({a, b});
    const TVect centre = Edit->SelectionCentre();
    EXPECT_EQ(centre, (TVect{5000, 1000, 5}));
    // Mirroring about the vertical axis of the top view swaps the two along x.
    auto coll = TUnDoColl::CreateDetached(&UnDoList());
    korvex::shell::TransformSelection(
        korvex::shell::FlipMatrix(brXY, korvex::shell::TFlipChoice::MirrorVertical, centre), coll.get());
    TUnDoColl::EndRecording(std::move(coll));
    // Mirrored at x = 5000, the box from 0 to 1000 covers 9000 to 10000, so its corner is at 9000.
    EXPECT_EQ(a->FAbsPos, (TVect{9000, 0, 0}));
    EXPECT_EQ(b->FAbsPos, (TVect{0, 0, 0}));
    // A quarter turn in the top view stands the boxes upright in the plane.
    Select({a});
    auto turn = TUnDoColl::CreateDetached(&UnDoList());
    korvex::shell::TransformSelection(
        korvex::shell::FlipMatrix(brXY, korvex::shell::TFlipChoice::TurnPlus90, Edit->SelectionCentre()), turn.get());
    TUnDoColl::EndRecording(std::move(turn));
    // The quarter turn shows as swapped sizes, 1000 by 2000 becoming 2000 by 1000.
    EXPECT_EQ(a->FSize, (TVect{2000, 1000, 10}));
    // The first undo takes back the turn, the second the mirroring of both elements.
    UnDoList().UnDo();
    UnDoList().UnDo();
    EXPECT_EQ(a->FAbsPos, (TVect{0, 0, 0}));
    EXPECT_EQ(a->FSize, (TVect{1000, 2000, 10}));
    EXPECT_EQ(b->FAbsPos, (TVect{9000, 0, 0}));
    // The element's own edit step is no place for a matrix step.
    auto edit = TUnDoEditColl::CreateDetached(&UnDoList(), a);
    EXPECT_THROW(korvex::shell::TransformSelection(TMatrixx{}, edit.get()), EPlainError);
}

TEST_F(AnlageEditTest, AllTurnsOfTheTurnDialogAreOneUndoStep) {
    auto* el = dynamic_cast<TElDreh*>(korvex::CreateElementByName("TElFBandDreh"));
    ASSERT_NE(el, nullptr);
    el->SetAbsPosOhneLastMove({0, 0, 0});
    el->FSize = {2000000, 500000, 100000};
    Select({el});
    // The matrix keeps nine decimals: a few turns drift by some 1e-9.
    const int32_t steps = UnDoList().UnDoIndex();
    const TVect size = el->FSize;
    {
        // The session's lifetime is the undo step: the inner block ends it, and the step is
        // counted after that.
        korvex::shell::TDrehSession session;
        session.SetValue(TKoord::kz, std::numbers::pi / 4);
        session.SetValue(TKoord::kz, std::numbers::pi / 2);
        // The second value replaces the first. A quarter turn gives -1 here, whereas adding the
        // two angles would give about -0.71.
        EXPECT_NEAR(el->Matrix.At(0, 1), -1, 1e-8);
        session.Reset();
        EXPECT_NEAR(el->Matrix.At(0, 0), 1, 1e-8);
        // Leaves a real turn in place at the end, so the step has something to undo.
        session.SetValue(TKoord::kx, std::numbers::pi);
    }
    EXPECT_EQ(UnDoList().UnDoIndex(), steps + 1);
    UnDoList().UnDo();
    EXPECT_NEAR(el->Matrix.At(0, 0), 1, 1e-8);
    // This entry proves the undo: a half turn about x makes it -1, while the entry at (0, 0) stays
    // 1 either way.
    EXPECT_NEAR(el->Matrix.At(1, 1), 1, 1e-8);
    EXPECT_EQ(el->FSize, size);
}

TEST_F(AnlageEditTest, TheQuickWindowsListNamesTwiceAndSetOnlyChosenAnchors) {
    TElStatik* a = Make("Gleich", {0, 0, 0});
    TElStatik* b = Make("Gleich", {0, 0, 0});
    TElStatik* c = Make("Gleich", {0, 0, 0});
    Select({c, a, b});
    // Elements with the same name are listed one by one, in the order in which they were selected.
    EXPECT_EQ(korvex::shell::QuickSelectedList(AnlageGlob().Selected), (std::vector<TEl*>{c, a, b}));
    EXPECT_EQ(korvex::shell::QuickCountText(0), "Keine Elemente ");
    EXPECT_EQ(korvex::shell::QuickCountText(3), "3 Elemente");
    korvex::shell::TQuickSelectedState state;
    EXPECT_FALSE(state.Freeze(true, true));
    EXPECT_FALSE(state.WantsRebuild(true));
    EXPECT_TRUE(state.Freeze(false, true));
    // A grey X has no button, and applying leaves it.
    TAnkerRec r;
    r.XFix = ftGray;
    {
        TUnDoBlockScope quiet;
        a->SetEdiAnker(r);
    }
    EXPECT_EQ(korvex::shell::AnkerIndex(TKoord::kx, a->EdiAnkerPunkt().XFix), -2);
    // The grey X maps to -2, which must leave the anchor as it is, while the 0 for the third axis
    // sets ZFix to ftPlus.
    korvex::shell::ApplyAnker(*a, korvex::shell::AnkerIndex(TKoord::kx, ftGray), -1, 0 /* "oben" */);
    EXPECT_EQ(a->EdiAnkerPunkt().XFix, ftGray);
    EXPECT_EQ(a->EdiAnkerPunkt().ZFix, ftPlus);
}

TEST_F(AnlageEditTest, ASearchTextNamesItsOperandAndAReplaceRunIsOneUndoStep) {
    using namespace korvex::shell;
    // A text that reads as an operand is brought into its written form and split into byte 10 and
    // bit 1. Band names no operand, as the symbol table is empty, and stays a plain text.
    const TSearchRequest flag = MakeSearchRequest("m 10.1", "", 0);
    EXPECT_EQ(flag.Text, "M 10.1");
    EXPECT_EQ(flag.Adrs.Opt, M__Opt);
    EXPECT_EQ(flag.Adrs.ByteNr, 10);
    EXPECT_EQ(flag.Adrs.BitNr, 1);
    EXPECT_EQ(MakeSearchRequest("Band", "", 0).Adrs.Opt, O__Opt);
    EXPECT_EQ(MakeSearchRequest("Band", "", Opt(soMatchCase)).Text, "Band");

    TElStatik* vater = Make("Band 1", {0, 0, 0});
    Make("Band 2", {0, 0, 0}, {1, 1, 1}, vater);
    Make("Motor", {0, 0, 0}, {1, 1, 1}, vater);
    std::vector<TSearchHit> hits;
    // The search starts with Vater itself and goes on through its sons: Band 1 and Band 2 match
    // without regard to case, Motor does not.
    SearchElements(vater, true, MakeSearchRequest("band", "", Opt(soImNamen)), hits);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(SearchResultText(hits.size(), 0), "2 Vorkommen gefunden");
    EXPECT_EQ(SearchResultText(0, 0), "Nichts gefunden");
    const int32_t steps = UnDoList().UnDoIndex();
    hits.clear();
    SearchElements(vater, true, MakeSearchRequest("band", "Rolle", Opt(soImNamen) | Opt(soReplace)), hits);
    // Only the part that matched is replaced, so the numbers behind it stay.
    EXPECT_NE(Named("Rolle 1"), nullptr);
    EXPECT_NE(Named("Rolle 2"), nullptr);
    EXPECT_EQ(UnDoList().UnDoIndex(), steps + 1);
    UnDoList().UnDo();
    EXPECT_NE(Named("Band 1"), nullptr);
    EXPECT_NE(Named("Band 2"), nullptr);
}

TEST_F(AnlageEditTest, SearchHistoriesKeepOneEntryPerTextAndTheNewestTwenty) {
    korvex::shell::TSearchHistory h;
    h.Use("A");
    h.Use("B");
    // Using a text again moves it to the front instead of adding it twice.
    h.Use("A");
    EXPECT_EQ(h.Items(), (std::vector<std::string>{"A", "B"}));
    // T0 to T20 are 21 new texts on top of A and B. Twenty come back from the file, with T20 the
    // newest, so T0, A and B are gone.
    for (int i = 0; i < 21; ++i) h.Use("T" + std::to_string(i));
    const auto file = Folder / "Suchen.dat";
    h.Save(file);
    korvex::shell::TSearchHistory back;
    back.Load(file);
    ASSERT_EQ(back.Items().size(), 20u);
    EXPECT_EQ(back.Items().front(), "T20");
    EXPECT_EQ(back.Items().back(), "T1");
    // A file that does not exist empties the list; the entries loaded before must not remain.
    back.Load(Folder / "fehlt.dat");
    EXPECT_TRUE(back.Items().empty());
}

TEST_F(AnlageEditTest, SearchOptionsComeBackFromTheUserSettingsWithTheirDefaults) {
    using namespace korvex::shell;
    // Values stored earlier are erased, so the first read has to come up with the defaults.
    GetRegIniFile().EraseSection("SearchOptions");
    TSuchBereich area;
    TSuchOptions options = 0;
    ReadSearchOptions(area, options);
    EXPECT_TRUE(area.InElementen && area.MitKindern && !area.InSymbolTabelle);
    EXPECT_EQ(options, DefaultSearchOptions());
    area.InSymbolTabelle = true;
    WriteSearchOptions(area, Opt(soOutputsOnly) | Opt(soImNamen));
    TSuchBereich again;
    ReadSearchOptions(again, options);
    EXPECT_TRUE(again.InSymbolTabelle);
    EXPECT_TRUE(Has(options, soOutputsOnly));
    // Reading replaces the options held in the variable, which still contained the defaults from
    // the first read.
    EXPECT_FALSE(Has(options, soImScript));
    // A filter leaves names and the declarations out.
    ApplyIoFilter(again, options);
    EXPECT_FALSE(Has(options, soImNamen));
    EXPECT_FALSE(again.InSymbolTabelle || again.InDeklaration);
}

TEST_F(AnlageEditTest, TheDuplicateReferenceCheckCountsElementsSharingAnId) {
    TElStatik* a = Make("A", {0, 0, 0});
    TElStatik* b = Make("B", {0, 0, 0});
    EXPECT_TRUE(korvex::shell::DoubleAtomRefTexts(PlantLists().StatikListe).empty());
    // Gives two elements the same id on purpose. The report then has one line for the shared id,
    // with the number of elements that carry it.
    b->SetPrivId(a->PrivId());
    EXPECT_EQ(korvex::shell::DoubleAtomRefTexts(PlantLists().StatikListe),
              std::vector<std::string>{"#141117_0915 Anzahl: 2"});
}

TEST_F(AnlageEditTest, TheSymbolTableIsSearchedAndReplacedInItsSymbolsAndComments) {
    using namespace korvex::shell;
    TSymList& syms = GlobalSymList();
    syms.NewSymList();
    syms.AddSymbol("Motor_Ein", "E 0.0", "der Motor", false);
    syms.AddSymbol("Band_Ein", "E 0.1", "", false);
    std::vector<TSearchHit> hits;
    SearchSymbols(MakeSearchRequest("motor", "", Opt(soKommentare)), hits);
    // One symbol gives two hits, one for its name and one for its comment. Band_Ein matches in
    // neither.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Text, "Symboltabelle : Motor_Ein");
    EXPECT_EQ(hits[1].Text, "Symboltabelle : Motor_Ein (Kommentar)");
    hits.clear();
    SearchSymbols(MakeSearchRequest("motor", "Antrieb", Opt(soReplace) | Opt(soReplaceAll)), hits);
    // The symbol is looked up by its address, which the replacement does not change.
    EXPECT_EQ(syms.GiveSym(StrToAdrs("E 0.0")), "Antrieb_Ein");
    int32_t error = 0;
    // The comment also contains the search word, but soKommentare was not given, so it must stay
    // as it was.
    EXPECT_EQ(syms.GiveKom(StrToAdrs("E 0.0"), error), "der Motor");
    // The symbol table is global; emptied here, it turns no plain name into an operand for what
    // follows.
    syms.NewSymList();
}

}  // namespace

namespace {

// Orders a copy of the selection by depth in the tree: Band and Taster stand directly below the
// origin, Sensor below Band, Kappe below Sensor. A father thus comes before its descendants even
// when the elements between them are not selected, as with Band and Kappe.
TEST_F(AnlageEditTest, ASortedCopyOfTheSelectionPutsFathersBeforeTheirSons) {
    TElStatik* band = Make("Band", {0, 0, 0});
    TElStatik* sensor = Make("Sensor", {0, 0, 0}, {1000, 1000, 1000}, band);
    TElStatik* kappe = Make("Kappe", {0, 0, 0}, {1000, 1000, 1000}, sensor);
    TElStatik* taster = Make("Taster", {0, 0, 0});
    struct Case {
        std::vector<TElStatik*> Selected;
        std::vector<TElStatik*> Sorted;
    } const cases[] = {
        {{kappe, sensor, band}, {band, sensor, kappe}},
        {{kappe, taster, band}, {taster, band, kappe}},  // one depth keeps its order
        {{sensor}, {sensor}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TElemList selection;
        for (TElStatik* el : c.Selected) selection.Add(el);
        const TSortedElemList sorted = TSortedElemList::SortedKopie(selection);
        std::vector<TEl*> got(sorted.begin(), sorted.end());
        EXPECT_EQ(got, std::vector<TEl*>(c.Sorted.begin(), c.Sorted.end()));
        EXPECT_EQ(selection.Count(), static_cast<int32_t>(c.Selected.size())) << "the selection stays as it was";
    }
}

}  // namespace
