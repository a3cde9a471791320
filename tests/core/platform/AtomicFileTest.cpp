/*
 * Saves, reads and clean-up run against real files in a temporary folder of each test's own. A
 * single save must compare first, then replace the target as a whole, so the tests look at three
 * things after each outcome: the target's bytes, its mode or time, and the number of entries in
 * the folder, which shows a forgotten temporary file. Failures arrive as FileError with the
 * target's path. A batch instead stages its files, writes them at Commit and returns its failures
 * as a list.
 */
#include "core/platform/AtomicFile.h"

#include "core/platform/PlatformError.h"
#include "support/DiskFull.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using korvex::platform::FileError;
using korvex::platform::SameFileContent;
using korvex::platform::SaveFileIfChanged;
using korvex::test::TempFolder;

namespace {

// A failed stat is recorded as a test failure and the zeroed time is returned, so the caller goes
// on with a defined value.
timespec ModTime(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mtim;
}

// Sets the modification time far into the past so that a rewrite is visible even on file
// systems with coarse time stamps.
void AgeFile(const fs::path& p) {
    // The first entry is the access time, the second the modification time. Tests compare the
    // seconds with this same number, so the two must change together.
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

// The iterator leaves out only "." and "..", so temporary files with a leading dot are counted. It
// does not go into subfolders.
size_t EntryCount(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(AtomicFile, UnchangedSaveKeepsFileAndModificationTime) {
    TempFolder dir;
    const auto file = dir / "Projekt.ini";
    EXPECT_TRUE(SaveFileIfChanged(file, "[A]\r\nx=1\r\n"));
    AgeFile(file);
    EXPECT_FALSE(SaveFileIfChanged(file, "[A]\r\nx=1\r\n"));
    EXPECT_EQ(ModTime(file).tv_sec, 1'000'000'000);

    // Only one digit differs and the length stays the same, so a comparison of sizes alone would
    // miss this change.
    EXPECT_TRUE(SaveFileIfChanged(file, "[A]\r\nx=2\r\n"));
    EXPECT_NE(ModTime(file).tv_sec, 1'000'000'000);
    EXPECT_EQ(dir.Read("Projekt.ini"), "[A]\r\nx=2\r\n");
    EXPECT_EQ(EntryCount(dir.Path()), 1u) << "no temporary file left behind";
}

TEST(AtomicFile, FailedReplaceKeepsTheOldFile) {
    TempFolder dir;
    // A folder in the target's place cannot be replaced by a file.
    fs::create_directory(dir / "Anlage.SAN");
    dir.Write("Anlage.SAN/inner", "old");
    try {
        SaveFileIfChanged(dir / "Anlage.SAN", "new");
        FAIL() << "replacing a folder must fail";
    } catch (const FileError& e) {
        // The message must name the target that the caller asked for, since the temporary file's
        // name would mean nothing to a user.
        EXPECT_NE(std::string(e.what()).find((dir / "Anlage.SAN").string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("Anlage.SAN/inner"), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFile, WriteProtectedFileIsRefusedAndKept) {
    TempFolder dir;
    dir.Write("OB1.S7", "old");
    // A rename needs write permission on the folder, not on the file it replaces. The refusal
    // therefore has to come from looking at the file's own mode before replacing it.
    fs::permissions(dir / "OB1.S7", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_THROW(SaveFileIfChanged(dir / "OB1.S7", "new"), FileError);
    EXPECT_EQ(dir.Read("OB1.S7"), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFile, MissingFolderIsReportedWithThePath) {
    TempFolder dir;
    try {
        SaveFileIfChanged(dir / "missing" / "x.ini", "x");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.Path(), dir / "missing" / "x.ini");
    }
}

TEST(AtomicFile, KeepsModeOfExistingFileAndFollowsLinks) {
    TempFolder dir;
    dir.Write("real.ini", "a");
    // Others may read but the group may not, a mode that no usual umask gives to a new file. It
    // can only be there afterwards if the save carried it over.
    fs::permissions(dir / "real.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // A rename onto the link's own name would put a plain file in place of the link and leave
    // real.ini with "a". The link has to be resolved before the replacement.
    fs::create_symlink(dir / "real.ini", dir / "link.ini");
    EXPECT_TRUE(SaveFileIfChanged(dir / "link.ini", "b"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(dir.Read("real.ini"), "b");
    EXPECT_EQ(fs::status(dir / "real.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

TEST(AtomicFile, SameFileContentComparesBytes) {
    TempFolder dir;
    dir.Write("a", "same");
    dir.Write("b", "same");
    dir.Write("c", "diff");
    // All three files have four bytes, so the result depends on content and not on size. A missing
    // file counts as different and does not throw.
    EXPECT_TRUE(SameFileContent(dir / "a", dir / "b"));
    EXPECT_FALSE(SameFileContent(dir / "a", dir / "c"));
    EXPECT_FALSE(SameFileContent(dir / "a", dir / "missing"));
}

TEST(AtomicFile, FullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    TempFolder dir;
    dir.Write("OB1.S7", "old contents");
    fs::permissions(dir / "OB1.S7", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    try {
        // The scope ends when the exception leaves the try block, so the checks below run with
        // normal writing again.
        korvex::test::DiskFullScope full;
        SaveFileIfChanged(dir / "OB1.S7", std::string(4096, 'x'));
        FAIL() << "a write that does not fit must fail";
    } catch (const FileError& e) {
        EXPECT_EQ(e.ErrorNumber(), EFBIG) << e.what();
        EXPECT_NE(std::string(e.what()).find("OB1.S7"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("OB1.S7"), "old contents");
    EXPECT_EQ(EntryCount(dir.Path()), 1u) << "the temporary file is removed";
    EXPECT_EQ(fs::status(dir / "OB1.S7").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicFile, ALinkInTheFolderCannotRedirectTheSave) {
    // Whatever the temporary file is called, a link lying in wait is never written through.
    TempFolder dir;
    dir.Write("victim", "keep");
    // Had the save opened one of these names for its temporary file without refusing links, "new
    // block" would have ended up in victim.
    for (const char* name : {"s7.tmp", "db.tmp", "cpu.tmp", ".OB1.S7.tmp"}) fs::create_symlink(dir / "victim", dir / name);
    EXPECT_TRUE(SaveFileIfChanged(dir / "OB1.S7", "new block"));
    EXPECT_EQ(dir.Read("victim"), "keep");
    EXPECT_EQ(dir.Read("OB1.S7"), "new block");
}

TEST(AtomicFile, ReadWholeFileReadsRegularFilesWithinTheLimitOnly) {
    TempFolder dir;
    dir.Write("small.ini", "[A]\n");
    dir.Write("large.ini", std::string(101, 'x'));
    fs::create_directory(dir / "folder.ini");
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open would hang
    // the test here.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    fs::create_symlink(dir / "small.ini", dir / "link.ini");
    fs::create_symlink(dir / "gone.ini", dir / "dangling.ini");
    // large.ini has 101 bytes, the first size above this limit, and the reason must give both
    // numbers.
    const korvex::platform::FileLimit limit{100, "a test file"};
    struct Case {
        fs::path file;
        int errorNumber;     // 0: read
        const char* reason;  // part of the reason
    } cases[] = {
        {dir / "small.ini", 0, ""},
        {dir / "link.ini", 0, ""},
        {dir / "missing.ini", ENOENT, "No such file"},
        {dir / "dangling.ini", ENOENT, "No such file"},
        {dir / "folder.ini", EISDIR, "directory"},
        {dir / "fifo.ini", EINVAL, "not a regular file"},  // no writer: must not wait for one
        {"/dev/zero", EINVAL, "not a regular file"},       // would never end
        {dir / "large.ini", EFBIG, "Not a test file (101 bytes, at most 100)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            EXPECT_EQ(korvex::platform::ReadWholeFile(c.file, limit), "[A]\n");
            // Reached only when the read returned. A case that expects an error but gets contents
            // fails here, as its number is not 0.
            EXPECT_EQ(c.errorNumber, 0);
        } catch (const FileError& e) {
            EXPECT_EQ(e.ErrorNumber(), c.errorNumber) << e.what();
            EXPECT_EQ(e.NotFound(), c.errorNumber == ENOENT);
            EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.Reason();
            EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
        }
    }
}

// A name counts as a temporary when it has a leading dot, a target with a name and an extension,
// another dot and exactly six letters or digits. ".Anlage.SAN.a1B2c3" gives the target
// "Anlage.SAN" and the ending "a1B2c3"; ".config.abcdef" gives only "config", which has no
// extension, so it stays.
TEST(AtomicFile, RemovesTheTemporariesOfInterruptedSavesAndNothingElse) {
    TempFolder dir;
    struct Case {
        const char* name;
        bool removed;
        const char* why;
    } cases[] = {
        {".Anlage.SAN.a1B2c3", true, "the plant's temporary"},
        {".OB1.S7.ZZZZZZ", true, "a block's"},
        {".ANL_261227_1149_3.bak.0aB9zY", true, "a backup's"},
        {"Anlage.SAN", false, "the file itself"},
        {".notes.backup", false, "a dot file whose target has no extension"},
        {".config.abcdef", false, "the same with six letters"},
        {".Anlage.SAN.abcde", false, "five places"},
        {".Anlage.SAN.abc-ef", false, "not letters and digits"},
        {"Anlage.SAN.a1B2c3", false, "no leading dot"},
        {"..SAN.a1B2c3", false, "no name before the extension"},
    };
    for (const auto& c : cases) dir.Write(c.name, "x");
    // What mkstemp really makes for a target, as a killed save leaves it.
    std::string pattern = (dir / ".Symliste.ASC.XXXXXX").string();
    // mkstemp writes the chosen letters over the X places in the string itself, so pattern holds
    // the real file name from here on.
    const int fd = ::mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Both names fit the rule, yet neither is a regular file, so both must stay.
    fs::create_directory(dir / ".Folder.S7.abcdef");
    fs::create_symlink(dir / "Anlage.SAN", dir / ".Link.S7.abcdef");

    const auto removed = korvex::platform::RemoveInterruptedSaves(dir.Path());
    // Three files from the table and the one made by mkstemp.
    EXPECT_EQ(removed.size(), 4u);
    EXPECT_FALSE(fs::exists(pattern));
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(dir / c.name), c.removed) << c.name << ": " << c.why;
    EXPECT_TRUE(fs::is_directory(dir / ".Folder.S7.abcdef"));
    EXPECT_TRUE(fs::is_symlink(dir / ".Link.S7.abcdef"));
    EXPECT_TRUE(korvex::platform::RemoveInterruptedSaves(dir / "missing").empty());
}

// A batch writes its files together at Commit; until then, and when it is dropped, the
// targets keep their bytes, and no temporary file is left in any case.
TEST(AtomicFile, ABatchReplacesItsTargetsOnlyAtCommitAndLeavesNoTemporary) {
    TempFolder dir;
    dir.Write("DB1.S7", "old");
    dir.Write("DB2.S7", "same");
    {
        korvex::platform::TSaveBatch batch;
        EXPECT_TRUE(batch.Stage(dir / "DB1.S7", "new one"));
        // False means that the target already has these bytes; it is not an error, and Commit does
        // not report it.
        EXPECT_FALSE(batch.Stage(dir / "DB2.S7", "same")) << "unchanged: nothing to write";
        EXPECT_TRUE(batch.Stage(dir / "DB3.S7", "new three"));
        EXPECT_EQ(dir.Read("DB1.S7"), "old");
        EXPECT_FALSE(fs::exists(dir / "DB3.S7"));
        EXPECT_TRUE(batch.Commit().empty());
    }
    EXPECT_EQ(dir.Read("DB1.S7"), "new one");
    EXPECT_EQ(dir.Read("DB3.S7"), "new three");
    EXPECT_EQ(EntryCount(dir.Path()), 3u);
    {
        korvex::platform::TSaveBatch dropped;
        EXPECT_TRUE(dropped.Stage(dir / "DB1.S7", "never"));
    }
    EXPECT_EQ(dir.Read("DB1.S7"), "new one");
    EXPECT_EQ(EntryCount(dir.Path()), 3u);

    // A file that does not fit on the disk and a target that became a folder fail at Commit
    // with their names, and the others are written.
    korvex::platform::TSaveBatch batch;
    // Staging succeeds because the size limit is not yet in force, and DB4.S7 becomes a folder
    // only after it was staged. Both failures can thus show up only in Commit.
    EXPECT_TRUE(batch.Stage(dir / "DB1.S7", std::string(4096, 'x')));
    EXPECT_TRUE(batch.Stage(dir / "DB4.S7", "four"));
    EXPECT_TRUE(batch.Stage(dir / "DB5.S7", "five"));
    fs::create_directory(dir / "DB4.S7");
    std::vector<korvex::platform::TSaveBatch::TFailure> failed;
    {
        korvex::test::DiskFullScope full;
        failed = batch.Commit();
    }
    // The size is asserted before the elements are used. The failures come in the order of
    // staging, and one failed file does not stop the later ones: DB5.S7 is still written.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].Target, dir / "DB1.S7");
    EXPECT_EQ(failed[1].Target, dir / "DB4.S7");
    EXPECT_FALSE(failed[0].Reason.empty());
    EXPECT_FALSE(failed[1].Reason.empty());
    EXPECT_EQ(dir.Read("DB5.S7"), "five");
    EXPECT_EQ(dir.Read("DB1.S7"), "new one");
    EXPECT_EQ(EntryCount(dir.Path()), 5u) << "DB1 to DB3, the folder DB4.S7 and DB5, no temporary";
}
