// The DB-Q list of the project folder: loading, an unchanged save that leaves the file as
// it is, a write-protected file that is named, and the apply that steps over bad lines.

#include "symbols/RslAliasDataSet.h"

#include "core/MakroExceptionBase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace korvex::symbols;
namespace fs = std::filesystem;

namespace {

TEST(DbQList, AMissingFileGivesAnEmptyListAndApplySetsNothing) {
    korvex::test::TempFolder dir;
    TDbQList l;
    // The entry added before shows that Load empties the list even when there is no file to read.
    l.Add("stale");
    l.Load(dir.Path());
    EXPECT_TRUE(l.Names().empty());
    int set = 0;
    ApplyDbQList(l, [&](const std::string&) { ++set; });
    EXPECT_EQ(set, 0);
    l.Save(dir.Path());
    EXPECT_FALSE(fs::exists(dir.Path() / TDbQList::FileName)) << "an empty list writes no file";
}

TEST(DbQList, AnUnchangedSaveLeavesTheFileAndAProtectedOneIsNamed) {
    korvex::test::TempFolder dir;
    const fs::path file = dir.Path() / TDbQList::FileName;
    // Binary mode keeps the CR LF pairs exactly as given, since the text is compared byte for byte
    // at the end.
    std::ofstream(file, std::ios::binary) << "A1\r\nB2\r\n";
    TDbQList l;
    l.Load(dir.Path());
    EXPECT_EQ(l.Names().size(), 2u);
    const auto before = fs::last_write_time(file);
    // Moving the time back by an hour makes any rewrite visible, even where the file system's
    // clock is too coarse to tell two quick writes apart.
    fs::last_write_time(file, before - std::chrono::hours(1));
    l.Save(dir.Path());
    EXPECT_EQ(fs::last_write_time(file), before - std::chrono::hours(1)) << "untouched";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1) << "no temporary file is left";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The list has to differ from the file here, because an unchanged one is not written and would
    // not meet the write protection.
    l.Add("C3");
    try {
        l.Save(dir.Path());
        FAIL() << "refused";
    } catch (const EMakroException& e) {
        EXPECT_EQ(std::string(e.what()), "RsQ_List_1.txt ist schreibgeschützt");
    }
    fs::permissions(file, fs::perms::owner_all);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "A1\r\nB2\r\n") << "the old list stays";
}

TEST(DbQList, ALineThatNamesNoOperandIsSkipped) {
    TDbQList l;
    for (const char* n : {"A", "bad", "C"}) l.Add(n);
    std::vector<std::string> set;
    // The setter's EMakroException ends only the entry it was thrown for: "bad" is passed over and
    // "C" still gets its turn.
    ApplyDbQList(l, [&](const std::string& n) {
        if (n == "bad") throw EMakroException("no operand");
        set.push_back(n);
    });
    EXPECT_EQ(set, (std::vector<std::string>{"A", "C"}));
}

}  // namespace
