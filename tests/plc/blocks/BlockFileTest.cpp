// Block and data-block files as an unlucky or hostile user leaves them: a full disk, a
// write-protected file, a link lying in wait, and files that are cut, empty, random, a
// folder, a dangling link or a pipe.

#include "BlocksTestSupport.h"

#include "core/MakroException.h"
#include "core/ZStreamErrors.h"
#include "core/platform/PlatformError.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "support/BlockState.h"
#include "support/DiskFull.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>

using namespace korvex::test;
namespace fs = std::filesystem;

namespace {

// Saves small blocks into a temporary current folder, disturbs the disk, the file or its mode, and
// checks the message, the bytes left behind and the block list. SavedOb1 and SavedDb5 give a good
// file to start from; a later change to the block makes the next save differ. Code blocks report a
// failed save by returning false and showing a box, data blocks by throwing ECannotSaveError. The
// global lists are reset around each test, so a block has to be loaded from its file again.
class BlockFiles : public ::testing::Test {
protected:
    void SetUp() override { BlockReset::Reset(); }
    void TearDown() override { BlockReset::Reset(); }

    // OB 1 with one statement, saved.
    TS7Bau* SavedOb1() {
        // The list keeps the block, and the returned pointer is valid until the list is cleared.
        // Tests reach the statement added below through an(0)->an(0).
        auto* ob1 = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(OB_Opt, 1));
        auto l = std::make_unique<TS7Line>();
        l->C = u__tok;
        l->Arga.FSym = "E 0.0";
        ob1->an(0)->Add(std::move(l));
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that has a result.
        EXPECT_TRUE(ob1->SaveToFile());
        return ob1;
    }
    TS7DB* SavedDb5() {
        auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(5), nullptr);
        AddDecl(*db->DekloB(), "w", StatDekla, "WORD");
        db->DekloB()->UpdateMainDekla();
        // Ownership goes to the list; the raw pointer it returns is used from here on, as db is
        // empty after the move.
        TS7DB* raw = DbList().SetBlock(std::move(db));
        EXPECT_TRUE(raw->SaveToFile());
        return raw;
    }
    // Counts everything in the folder, so a temporary file forgotten by a failed save shows up as
    // a second entry.
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    // The order of the members matters: dir refers into folder and current enters dir. Destruction
    // runs backwards, so the folder is left before it is removed.
    TempFolder folder{"korvex_blockfile_"};
    const fs::path& dir = folder.Path();
    CurrentFolderScope current{dir};
    RecordedBoxes boxes;
};

TEST_F(BlockFiles, CodeBlockSaveOnAFullDiskSaysSoAndKeepsTheOldFile) {
    TS7Bau* ob1 = SavedOb1();
    const std::string before = folder.Read("OB1.S7");
    ob1->an(0)->an(0)->Arga.FSym = "E 1.0";
    // The statement is changed directly, past any editing function, so the modified flag is set by
    // hand.
    ob1->FBauModified = true;
    {
        // The scope ends before the checks, so the shortage applies to the save alone.
        DiskFullScope full;
        EXPECT_FALSE(ob1->SaveToFile());
    }
    EXPECT_EQ(folder.Read("OB1.S7"), before);
    EXPECT_EQ(Entries(), 1u) << "no temporary file left";
    EXPECT_TRUE(ob1->FBauModified) << "the block is saved again later";
    ASSERT_FALSE(boxes.Texts.empty());
    const std::string& text = boxes.Texts.back();
    // rfind with position 0 tests the beginning of the text: the message must start with these
    // lines, and the system's reason may follow.
    EXPECT_EQ(text.rfind("#110708_1937\r\nOB1.S7 kann nicht gespeichert werden.\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("File too large"), std::string::npos) << "the system's reason, not the write-protect hint";
}

TEST_F(BlockFiles, WriteProtectedBlockFileGetsTheSystemsOwnText) {
    TS7Bau* ob1 = SavedOb1();
    fs::permissions(dir / "OB1.S7", fs::perms::owner_read | fs::perms::group_read);
    ob1->an(0)->an(0)->Arga.FSym = "E 1.0";
    EXPECT_FALSE(ob1->SaveToFile());
    EXPECT_TRUE(boxes.Saw("#110708_1937\r\nOB1.S7 kann nicht gespeichert werden.\r\nSchreibschutz entfernen, oder\r\n"
                          "Extras|Optionen|SPS-Editor|\"Automatisch speichern\"\r\nabwählen"));
    // The refusal must not loosen the mode either: it is the same as before the attempt.
    EXPECT_EQ(fs::status(dir / "OB1.S7").permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(BlockFiles, SavesKeepTheModeAndNeverWriteThroughALinkNamedLikeTheOldTemporaryFiles) {
    folder.Write("victim", "keep");
    // Both links exist before the first save. A save that opened one of these names for writing
    // would follow the link and overwrite victim.
    fs::create_symlink(dir / "victim", dir / "s7.tmp");
    fs::create_symlink(dir / "victim", dir / "db.tmp");
    TS7Bau* ob1 = SavedOb1();
    TS7DB* db = SavedDb5();
    // The mode gets a read right for others, which a newly created file may not have. After the
    // second save it must be there again, even if the file was replaced.
    fs::permissions(dir / "OB1.S7", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ob1->an(0)->an(0)->Arga.FSym = "E 1.0";
    EXPECT_TRUE(ob1->SaveToFile());
    AddDecl(*db->DekloB(), "w2", StatDekla, "WORD");
    db->DekloB()->UpdateMainDekla();
    EXPECT_TRUE(db->SaveToFile());
    EXPECT_EQ(folder.Read("victim"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir / "s7.tmp"));
    EXPECT_EQ(fs::status(dir / "OB1.S7").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

TEST_F(BlockFiles, DataBlockSaveRefusalsNameTheirCause) {
    TS7DB* db = SavedDb5();
    const std::string before = folder.Read("DB5.S7");
    AddDecl(*db->DekloB(), "w2", StatDekla, "WORD");
    db->DekloB()->UpdateMainDekla();
    try {
        DiskFullScope full;
        db->SaveToFile();
        // FAIL returns from the test and throws nothing, so the handler below cannot mistake it
        // for the expected refusal.
        FAIL() << "a full disk must not pass for a save";
    } catch (const ECannotSaveError& e) {
        EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
    }
    EXPECT_EQ(folder.Read("DB5.S7"), before);
    EXPECT_EQ(Entries(), 1u);

    fs::permissions(dir / "DB5.S7", fs::perms::owner_read);
    try {
        db->SaveToFile();
        FAIL() << "a write-protected file must not be replaced";
    } catch (const ECannotSaveError& e) {
        EXPECT_EQ(std::string(e.what()), "#110716_0845\r\nSpeichern nicht möglich. Zugriff verweigert. ");
    }
    EXPECT_EQ(folder.Read("DB5.S7"), before);
}

TEST_F(BlockFiles, BrokenBlockFilesAreRefusedWithFileAndReason) {
    const std::string good = [&] {
        SavedOb1();
        // With the list emptied, GetCodeBaustein below finds no block in memory and has to read
        // the file.
        CodeBausteinList().ClearUpCodeBausteinList();
        return folder.Read("OB1.S7");
    }();
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(42);
    std::string noise(500, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        const char* what;
        std::function<void()> make;  // puts the broken OB1.S7 in place
        // A part that is certain to be in the message. For the noise that is just the file name,
        // since the reason depends on where reading stops.
        const char* reason;          // part of the message
    } cases[] = {
        {"cut", [&] { folder.Write("OB1.S7", good.substr(0, 50)); }, "at position"},
        {"empty", [&] { folder.Write("OB1.S7", ""); }, "unexpected end of data"},
        {"random", [&] { folder.Write("OB1.S7", noise); }, "OB1.S7"},
        {"folder", [&] { fs::create_directory(dir / "OB1.S7"); }, "kann nicht gelesen werden: Is a directory"},
        {"dangling link", [&] { fs::create_symlink(dir / "gone.S7", dir / "OB1.S7"); },
         "exisitiert nicht (Verknüpfung auf die fehlende Datei"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo((dir / "OB1.S7").c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left a file, a folder, a link or a pipe; remove_all clears
        // each of them, and takes a link away without touching its target.
        fs::remove_all(dir / "OB1.S7");
        c.make();
        try {
            // Opening a pipe for reading normally waits until someone writes, so the pipe case
            // must be refused by its file type or the test would hang here.
            CodeBausteinList().GetCodeBaustein(OB_Opt, 1);
            ADD_FAILURE() << "a broken file must be refused";
        } catch (const EMakroException& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("OB1.S7"), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
        EXPECT_EQ(CodeBausteinList().IndexOfCodeBaustein(OB_Opt, 1), -1) << "nothing half-loaded stays in the list";
    }
}

TEST_F(BlockFiles, UnreadableDataBlockFileIsNotTakenForAMissingOne) {
    fs::create_directory(dir / "DB5.S7");
    TS7DB db(DB_Opt, NrSym(5), nullptr);
    int32_t err = 0;
    try {
        db.DataBlockLoadFromFile("DB5.S7", err);
        FAIL();
    } catch (const EFileNotFound&) {
        FAIL() << "a folder is there: it is not missing";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "#110711_0554\r\nDatei DB5.S7 kann nicht gelesen werden: Is a directory");
    }
    fs::remove(dir / "DB5.S7");
    // The same call on the same object gives the other error once the folder is gone, which shows
    // that the two causes are told apart.
    EXPECT_THROW(db.DataBlockLoadFromFile("DB5.S7", err), EFileNotFound);
}

TEST_F(BlockFiles, SourcesAreWrittenWholeAndAppendedOnlyToAnExistingFile) {
    namespace kb = korvex::blocks;
    // The last argument chooses between writing the file anew and appending to it.
    kb::WriteSourceFile(dir / "DB5.AWL", "DATA_BLOCK DB 5\r\n", false);
    kb::WriteSourceFile(dir / "DB5.AWL", "END_DATA_BLOCK\r\n", true);
    EXPECT_EQ(folder.Read("DB5.AWL"), "DATA_BLOCK DB 5\r\nEND_DATA_BLOCK\r\n");
    {
        DiskFullScope full;
        // The append fails as a whole: the check below finds the two earlier lines and none of the
        // 100 blanks.
        EXPECT_THROW(kb::WriteSourceFile(dir / "DB5.AWL", std::string(100, ' '), true), korvex::platform::FileError);
    }
    EXPECT_EQ(folder.Read("DB5.AWL"), "DATA_BLOCK DB 5\r\nEND_DATA_BLOCK\r\n");
    // Appending to a file that does not exist is an error and does not create it.
    EXPECT_THROW(kb::WriteSourceFile(dir / "missing.AWL", "x", true), korvex::platform::FileError);
}

}  // namespace
