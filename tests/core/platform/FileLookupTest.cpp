/*
 * A name is looked up in one folder without regard to case, as projects may spell their file names
 * differently from the disk. Find returns nothing when no entry fits, while Resolve then gives the
 * asked name in that folder. Names that are not plain are refused with FileError.
 */
#include "core/platform/FileLookup.h"

#include "core/platform/PlatformError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using korvex::platform::FileError;
using korvex::platform::FindFileNoCase;
using korvex::platform::IsPlainFileName;
using korvex::platform::ResolveFileNoCase;
using korvex::test::TempFolder;
namespace fs = std::filesystem;

TEST(FileLookup, FindsFilesWhateverTheCase) {
    TempFolder dir;
    dir.Write("ob1.s7", "x");
    dir.Write("Projekt.INI", "x");
    dir.Write("Zähler.awl", "x");
    struct Case {
        const char* asked;
        const char* found;  // nullptr: not found
    };
    // The umlaut must fold as well, which a comparison of ASCII letters alone would miss. "ob1.s"
    // is only the beginning of a name and does not match.
    const Case cases[] = {
        {"OB1.S7", "ob1.s7"},       {"ob1.s7", "ob1.s7"},     {"projekt.ini", "Projekt.INI"},
        {"ZÄHLER.AWL", "Zähler.awl"}, {"OB2.S7", nullptr},      {"ob1.s", nullptr},
    };
    for (const auto& c : cases) {
        const auto found = FindFileNoCase(dir.Path(), c.asked);
        if (c.found) {
            ASSERT_TRUE(found) << c.asked;
            EXPECT_EQ(*found, dir / c.found) << c.asked;
        } else {
            EXPECT_FALSE(found) << c.asked;
        }
    }
}

TEST(FileLookup, ExactNameWinsOverOtherCases) {
    TempFolder dir;
    dir.Write("FC1.S7", "upper");
    dir.Write("fc1.s7", "lower");
    EXPECT_EQ(*FindFileNoCase(dir.Path(), "fc1.s7"), dir / "fc1.s7");
    EXPECT_EQ(*FindFileNoCase(dir.Path(), "FC1.S7"), dir / "FC1.S7");
    // Neither spelling is exact, and "F" sorts before "f", so the result does not depend on the
    // order in which the folder is read.
    EXPECT_EQ(*FindFileNoCase(dir.Path(), "Fc1.S7"), dir / "FC1.S7") << "first in name order";
}

TEST(FileLookup, NamesThatLeaveTheFolderAreRefused) {
    TempFolder dir;
    fs::create_directory(dir / "sub");
    dir.Write("sub/secret", "x");
    // The backslash is an ordinary character in Linux file names, yet it is refused like the
    // slash.
    for (const char* name : {"..", ".", "", "sub/secret", "..\\x", "../x", "a\\b"}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
        EXPECT_THROW(FindFileNoCase(dir / "sub", name), FileError) << name;
    }
    // Only the exact name ".." is refused, not each name that begins with two dots.
    EXPECT_TRUE(IsPlainFileName("..hidden"));
}

TEST(FileLookup, ResolveKeepsTheExistingSpellingOrTheNewName) {
    TempFolder dir;
    dir.Write("anlage.san", "x");
    EXPECT_EQ(ResolveFileNoCase(dir.Path(), "Anlage.SAN"), dir / "anlage.san");
    EXPECT_EQ(ResolveFileNoCase(dir.Path(), "Props.Cpu"), dir / "Props.Cpu");
}
