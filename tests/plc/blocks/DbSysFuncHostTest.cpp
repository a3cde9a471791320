// The system functions' host over the data-block list: which numbers are taken, the DB that
// SFC 22 creates, and the files SFC 23 may delete (only those of the project folder).

#include "BlocksTestSupport.h"

#include "core/Meldungen.h"
#include "plc/blocks/DbSysFuncHost.h"
#include "plc/blocks/S7DB.h"
#include "plc/cpu/S7MemU.h"
#include "support/BlockState.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <optional>

using namespace korvex::test;
namespace fs = std::filesystem;

namespace {

// A project folder as the current folder, with a folder beside it that is not the project's.
class DbSysFuncHost : public ::testing::Test {
protected:
    // The order matters: the project folder must exist before it can become the current folder,
    // which is why the scope is an optional filled here and not a plain member.
    void SetUp() override {
        BlockReset::Reset();
        fs::create_directories(outer / "project");
        fs::create_directories(outer / "other");
        current.emplace(outer / "project");
    }
    // Ends the current-folder scope while the temporary folder still exists; folder itself is
    // destroyed later, with the fixture's members.
    void TearDown() override {
        BlockReset::Reset();
        current.reset();
    }
    fs::path Project() const { return outer / "project"; }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when the call returns.
    static void Touch(const fs::path& p) { std::ofstream(p) << "keep"; }
    // DB nr with one BYTE line, saved to its file and listed.
    static void SavedDb(uint16_t nr) {
        auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr);
        AddDecl(*db->DekloB(), "b", StatDekla, "BYTE");
        db->DekloB()->UpdateMainDekla();
        // SetBlock takes over the block, so the save goes through the pointer it returns. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(DbList().SetBlock(std::move(db))->SaveToFile());
    }
    // Searches the whole snapshot, which may still hold messages of earlier steps, so callers pass
    // a text that names its own entry.
    static bool Reported(const std::string& part) {
        for (const auto& m : korvex::MeldungenSnapshot())
            if (m.Text.find(part) != std::string::npos) return true;
        return false;
    }
    TempFolder folder{"korvex_sfchost_"};
    // Refers into folder, so folder has to stay declared before it.
    const fs::path& outer = folder.Path();
    std::optional<CurrentFolderScope> current;
    RecordedBoxes boxes;
    korvex::blocks::TDbSysFuncHost host;
};

TEST_F(DbSysFuncHost, ANumberIsTakenWhenListedInMemoryOrOnFile) {
    SavedDb(10);  // listed (and on file)
    int32_t err = 0;
    S7Mem().MakeDB(11, 4, err);  // memory only
    SavedDb(12);
    DbList().Loesche_Ohne_File(DB_Opt, NrSym(12));  // file only
    // Shows that DB 12 has left the memory, so the file alone can make its number count as taken
    // below.
    ASSERT_EQ(S7Mem().GiveDBLen(DB_Opt, 12), -1);
    EXPECT_TRUE(host.DbListHolds(10));
    EXPECT_TRUE(host.DbListHolds(11));
    EXPECT_TRUE(host.DbListHolds(12)) << "a DB file that was not loaded is never written over";
    EXPECT_FALSE(host.DbListHolds(13));
}

TEST_F(DbSysFuncHost, CreatedDbIsListedInMemoryAndOnFile) {
    host.CreateDB(12, 4);
    TS7DB* db = DbList().Item(static_cast<std::size_t>(DbList().IndexVon(12)));
    // A length of 4 gives four declaration lines and, in the next check, four bytes of memory.
    EXPECT_EQ(db->DekloB()->Count(), 4u);
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 12), 4);
    EXPECT_TRUE(fs::exists(Project() / "DB12.S7"));
    EXPECT_TRUE(host.DbListHolds(12));
}

TEST_F(DbSysFuncHost, DeleteRemovesOnlyTheFileOfTheProjectFolder) {
    Touch(outer / "other" / "secret.S7");
    fs::create_directories(Project() / "sub");
    Touch(Project() / "sub" / "DB8.bak");
    struct {
        const char* what;
        uint16_t nr;
        const char* entry;
        // Run inside the loop, so an entry appears only when its own case begins.
        std::function<void()> make;  // makes the entry
        bool gone;                   // the entry is removed
    } cases[] = {
        {"the block's own file", 5, "DB5.S7", [] { SavedDb(5); }, true},
        {"a file of another case, not loaded", 6, "db6.s7", [this] { Touch(Project() / "db6.s7"); }, true},
        {"a link leading outside", 7, "DB7.S7",
         [this] { fs::create_symlink(outer / "other" / "secret.S7", Project() / "DB7.S7"); }, false},
        {"a link into the project", 8, "DB8.S7", [this] { fs::create_symlink(Project() / "sub" / "DB8.bak", Project() / "DB8.S7"); },
         true},
        {"a link leading nowhere", 4, "DB4.S7", [this] { fs::create_symlink(outer / "missing.S7", Project() / "DB4.S7"); }, false},
        {"a folder", 9, "DB9.S7", [this] { fs::create_directories(Project() / "DB9.S7"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const fs::path entry = Project() / c.entry;
        // Each kind of entry makes the number taken, even a folder or a link whose target is
        // missing.
        ASSERT_TRUE(host.DbListHolds(c.nr));
        host.DeleteDB(c.nr);
        // symlink_status looks at the entry itself. A plain exists() would follow DB4.S7 to its
        // missing target and report the link as gone although it is still there.
        EXPECT_EQ(!fs::exists(fs::symlink_status(entry)), c.gone);
        // The message has to appear exactly when the entry stays. The entry names differ between
        // cases, so an earlier refusal can't satisfy a later check.
        EXPECT_EQ(Reported(std::string(c.entry) + " wird nicht gelöscht"), !c.gone);
        // List and memory drop the block in every case, also when its file entry is refused and
        // stays on disk.
        EXPECT_EQ(DbList().IndexVon(c.nr), -1);
        EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, c.nr), -1);
    }
    EXPECT_TRUE(fs::exists(outer / "other" / "secret.S7")) << "nothing outside the project is touched";
    EXPECT_TRUE(fs::exists(Project() / "sub" / "DB8.bak")) << "a link goes, not what it leads to";
}

}  // namespace
