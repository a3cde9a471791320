#include "core/platform/AtomicFile.h"

#include "core/platform/PlatformError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using korvex::platform::FileError;
using korvex::platform::SameFileContent;
using korvex::platform::SaveFileIfChanged;
using korvex::test::TempFolder;

namespace {

timespec ModTime(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mtim;
}

// Sets the modification time far into the past so that a rewrite is visible even on file
// systems with coarse time stamps.
void AgeFile(const fs::path& p) {
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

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
        EXPECT_NE(std::string(e.what()).find((dir / "Anlage.SAN").string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("Anlage.SAN/inner"), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicFile, WriteProtectedFileIsRefusedAndKept) {
    TempFolder dir;
    dir.Write("OB1.S7", "old");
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
    fs::permissions(dir / "real.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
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
    EXPECT_TRUE(SameFileContent(dir / "a", dir / "b"));
    EXPECT_FALSE(SameFileContent(dir / "a", dir / "c"));
    EXPECT_FALSE(SameFileContent(dir / "a", dir / "missing"));
}
