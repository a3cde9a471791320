/*
 * Covers the string records of the program's files: a count byte, a length byte, then the text in
 * Windows-1252, where the count includes the length byte. Strings are written and read back alone
 * and as lists, and broken records must fail with an exact position. A separate test compares
 * whole files.
 */
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/FileStrings.h"

#include "core/BoundedReaderErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace {

// Takes int so that characters and values above 127 can stand in one list; each is cut to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
    return v;
}

TEST(FileStrings, StoresCountLengthAndWindows1252Bytes) {
    korvex::ByteWriter w;
    WriteFileString(w, "Z\xC3\xA4hler");
    // The umlaut is two bytes in UTF-8 and one, 0xE4, in the file. The text therefore has length
    // 6, and the count is 6 + 1 = 7.
    EXPECT_EQ(w.Data(), Bytes({7, 6, 'Z', 0xE4, 'h', 'l', 'e', 'r'}));
    korvex::BoundedReader r(w.Data());
    EXPECT_EQ(ReadFileString(r), "Z\xC3\xA4hler");
    EXPECT_TRUE(r.AtEnd());
}

TEST(FileStrings, LongTextIsCutTo254Bytes) {
    korvex::ByteWriter w;
    WriteFileString(w, std::string(300, 'x'));
    // The count byte can hold at most 255 and includes the length byte, which leaves 254 for text.
    // With both leading bytes the record has 256.
    ASSERT_EQ(w.Size(), 256u);
    EXPECT_EQ(w.Data()[0], 255);
    EXPECT_EQ(w.Data()[1], 254);
    korvex::BoundedReader r(w.Data());
    EXPECT_EQ(ReadFileString(r), std::string(254, 'x'));
}

TEST(FileStrings, RecordWithPaddingIsReadWhole) {
    // Count 5 covers the length byte and four more: "AB" and two bytes of padding. The reader must
    // skip the padding, or the next read would give 0 and not 9.
    const auto data = Bytes({5, 2, 'A', 'B', 0, 0, 9});  // a record longer than its text
    korvex::BoundedReader r(data);
    EXPECT_EQ(ReadFileString(r), "AB");
    EXPECT_EQ(r.U8(), 9);
}

struct BrokenCase {
    std::vector<uint8_t> data;
    const char* expected;
};

TEST(FileStrings, RefusesBrokenRecordsWithThePosition) {
    // In the last case the count 3 leaves 3 - 1 = 2 bytes for text while the length says 5. The
    // bytes claimed by the count are all there, so only comparing the two numbers finds the error.
    const BrokenCase cases[] = {
        {Bytes({}), "blk: unexpected end of data (1 bytes needed, 0 left) at position 0"},
        {Bytes({0}), "blk: file string with a count byte of 0 at position 1"},
        {Bytes({4, 3, 'a'}), "blk: unexpected end of data (4 bytes needed, 2 left) at position 1"},
        {Bytes({3, 5, 'a', 'b'}), "blk: file string of 5 bytes in a record of 2 at position 2"},
    };
    for (const BrokenCase& c : cases) {
        korvex::BoundedReader r(c.data, "blk");
        try {
            ReadFileString(r);
            ADD_FAILURE() << "read broken record";
        } catch (const korvex::EBoundedRead& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(FileStrings, ListsRoundTripAndBrokenListsAppendNothing) {
    korvex::ByteWriter w;
    WriteFileStrings(w, {"OB1", "", "FC 10"});
    std::vector<std::string> list{"keep"};
    korvex::BoundedReader r(w.Data());
    ReadFileStrings(r, list);
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "OB1", "", "FC 10"}));

    auto cut = w.Data();
    // Only the last byte of "FC 10" is gone. The two strings before it read well, and still
    // neither may reach the caller's list.
    cut.pop_back();
    korvex::BoundedReader rc(cut);
    std::vector<std::string> none;
    EXPECT_THROW(ReadFileStrings(rc, none), korvex::EBoundedRead);
    EXPECT_TRUE(none.empty());

    // The leading count reads as 2147483647 with one empty string behind it; in the next case it
    // reads as -1. Both must throw and leave nothing appended.
    const auto huge = Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 0});
    korvex::BoundedReader rh(huge);
    EXPECT_THROW(ReadFileStrings(rh, none), korvex::EBoundedRead);
    const auto negative = Bytes({0xFF, 0xFF, 0xFF, 0xFF});
    korvex::BoundedReader rn(negative);
    EXPECT_THROW(ReadFileStrings(rn, none), korvex::EBoundedRead);
}

TEST(FileStrings, SameFileContentComparesBytes) {
    const korvex::test::TempFolder dir("korvex_same_");
    auto write = [&](const char* name, const std::string& s) {
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << s;
        return (dir / name).string();
    };
    const std::string a = write("a", std::string(20000, 'q'));
    const std::string b = write("b", std::string(20000, 'q'));
    std::string other(20000, 'q');
    // Same size and a difference only in the last byte: a comparison that stops early would call
    // the files equal.
    other[19999] = 'r';
    const std::string c = write("c", other);
    const std::string d = write("d", "short");
    EXPECT_TRUE(SameFileContent(a, b));
    EXPECT_FALSE(SameFileContent(a, c));
    EXPECT_FALSE(SameFileContent(a, d));
    EXPECT_FALSE(SameFileContent(a, (dir / "missing").string()));
}

}  // namespace
