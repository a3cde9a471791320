/*
 * Follows a block file from the folder listing to the name under which it is opened or dropped.
 * Filters yield file masks, masks pick the files, and each file becomes an item with caption,
 * kind, size text and picture. Items are then compared by column, turned back into file names or
 * sent through a drag as text. Only the first test writes files; the others work on literals.
 */
#include "plc/editors/BauList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/BlockState.h"
#include "support/TempFolder.h"

namespace ed = korvex::editors;

namespace {

TEST(BauList, FilesGiveKindCaptionAndSize) {
    korvex::test::BlockReset reset;
    korvex::test::TempFolder dir;
    // 12345 bytes show as "12 KB" and 9999 bytes as the plain number, so the two files lie on
    // either side of the change of unit.
    dir.Write("FB3.S7", std::string(12345, 'x'));
    dir.Write("OB1.S7", std::string(9999, 'x'));
    dir.Write("SDB1.S7", "x");
    dir.Write("Notiz.txt", "x");
    std::filesystem::create_directory(dir / "FB9.S7");
    auto items = ed::ReadBauFiles(dir.Path().string(), "*.s7", true);
    // Sorting by file name makes the indexes below independent of the order in which the folder is
    // read.
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.FileName < b.FileName; });
    ASSERT_EQ(items.size(), 3u) << "directories and other masks are skipped";
    EXPECT_EQ(items[0].Caption, "FB3");
    EXPECT_EQ(items[0].KindText, "Funktionsbaustein");
    EXPECT_EQ(items[0].SizeText, "12 KB");
    EXPECT_EQ(items[0].ByteSize, -1);
    EXPECT_EQ(ed::BauKindOfPicture(items[0].Picture), FB_Opt);
    EXPECT_EQ(items[1].Caption, "OB1");
    EXPECT_EQ(items[1].SizeText, "9999");
    // Names starting with "SDB" are no block names.
    EXPECT_EQ(items[2].Caption, "SDB1.S7");
    EXPECT_EQ(items[2].KindText, "Unbekannter Typ");
    // The picture also carries the kind: BauKindOfPicture leads from picture 1 back to O__Opt, the
    // kind of a file that is no block.
    EXPECT_EQ(items[2].Picture, 1);
    EXPECT_EQ(ed::BauKindOfPicture(items[2].Picture), O__Opt);
    EXPECT_TRUE(ed::ReadBauFiles((dir / "FB9.S7").string(), "*.S7", true).empty());

    // A structured-text file named like a block is the text file, opened as such.
    dir.Write("FC10.ST", "x");
    dir.Write("Motor.ST", "x");
    auto st = ed::ReadBauFiles(dir.Path().string(), "*.ST", true);
    std::sort(st.begin(), st.end(), [](auto& a, auto& b) { return a.FileName < b.FileName; });
    ASSERT_EQ(st.size(), 2u);
    for (const auto& d : st) {
        EXPECT_EQ(d.KindText, "Structured Text") << d.FileName;
        EXPECT_EQ(d.Caption, d.FileName);
        EXPECT_EQ(ed::FileNameOfItem(d), d.FileName);
    }
}

TEST(BauList, FiltersListTheirMasks) {
    // Without a filter the structured-text blocks show too.
    EXPECT_EQ(ed::MasksOfFilter(0), (std::vector<std::string>{"*.S7", "*.udt", "*.ST"}));
    // A set bit hides its kind, so clearing two bits of the full set leaves FB and SFB visible.
    // "*.ST" comes along with these but not with the UDT filter, and with all bits set no mask is
    // left.
    const ed::TSearchFilters onlyFb =
        ed::AllSearchFilters & ~(ed::SearchFilterBit(ed::sfFB) | ed::SearchFilterBit(ed::sfSFB));
    EXPECT_EQ(ed::MasksOfFilter(onlyFb), (std::vector<std::string>{"FB*.S7", "SFB*.S7", "*.ST"}));
    const ed::TSearchFilters onlyUdt = ed::AllSearchFilters & ~ed::SearchFilterBit(ed::sfUDT);
    EXPECT_EQ(ed::MasksOfFilter(onlyUdt), (std::vector<std::string>{"UDT*.S7", "*.udt"}));
    EXPECT_TRUE(ed::MasksOfFilter(ed::AllSearchFilters).empty());
    ed::TSearchFilter f;
    ASSERT_TRUE(ed::SearchFilterOfKind(FBSOpt, f));
    EXPECT_EQ(f, ed::sfFB);
    EXPECT_FALSE(ed::SearchFilterOfKind(M__Opt, f));
}

// A mask has to cover the whole name: "FB*.S7" does not find the FB inside "SFB1.S7", and "*.S7"
// does not accept a further ".bak".
TEST(BauList, MasksIgnoreCase) {
    EXPECT_TRUE(ed::MatchesMask("fb12.s7", "FB*.S7"));
    EXPECT_TRUE(ed::MatchesMask("Motor.UDT", "*.udt"));
    EXPECT_FALSE(ed::MatchesMask("SFB1.S7", "FB*.S7"));
    EXPECT_FALSE(ed::MatchesMask("FB1.S7.bak", "*.S7"));
}

// Column 3 compares the file size, and adding 256 to the column reverses the order. Equal sizes
// fall back on kind and number, so FB 2 follows FB 1. An unknown column such as 7 treats the items
// as equal.
TEST(BauList, ColumnsSortBothWaysWithKindAndNumberAsTie) {
    ed::TBauFileData small{.Typ = FB_Opt, .Nr = 2, .FileSize = 10};
    ed::TBauFileData big{.Typ = DB_Opt, .Nr = 1, .FileSize = 900};
    ed::TBauFileData sameSize{.Typ = FB_Opt, .Nr = 1, .FileSize = 10};
    EXPECT_LT(ed::CompareBauFiles(small, big, 3), 0);
    EXPECT_GT(ed::CompareBauFiles(small, big, 3 + 256), 0);
    EXPECT_GT(ed::CompareBauFiles(small, sameSize, 3), 0);
    // By name: DB before FB.
    EXPECT_GT(ed::CompareBauFiles(small, big, 0), 0);
    EXPECT_EQ(ed::CompareBauFiles(small, big, 7), 0);
}

TEST(BauList, ChosenAndTypedNamesBecomeFileNames) {
    EXPECT_EQ(ed::FileNameOfTyped("FB7"), "FB7.S7");
    EXPECT_EQ(ed::FileNameOfTyped("Motor.udt"), "Motor.udt");
    // A type keeps its file name because its caption does not contain it, whereas a block's name
    // is built from the caption plus ".S7".
    EXPECT_EQ(ed::FileNameOfItem({.Typ = UDTOpt, .FileName = "Motor.udt", .Caption = "UDT"}), "Motor.udt");
    EXPECT_EQ(ed::FileNameOfItem({.Typ = FB_Opt, .FileName = "fb7.s7", .Caption = "FB7"}), "FB7.S7");
    EXPECT_EQ(ed::FileNameOfItem({.Typ = O__Opt, .FileName = "SDB1.S7", .Caption = "SDB1.S7"}), "SDB1.S7");
    // The second argument, when given, replaces the file size in the text.
    EXPECT_EQ(ed::BauSizeText(12345, 40), "40");
}

// The drag text has four fields separated by tabs: kind, number, symbol and file name. Refused are
// an empty text, three or five fields, the number 70000, which does not fit 16 bits, the kinds 999
// and -1, and a symbol of 5000 characters.
TEST(BauList, ADraggedBlockComesBackWholeAndForeignDataIsRefused) {
    const ed::TBauFileData motor{.Typ = UDTOpt, .Nr = 7, .BauSymbol = "Motor", .FileName = "Motor.udt"};
    const auto back = ed::ReadBauDragData(ed::BauDragData(motor));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Typ, UDTOpt);
    EXPECT_EQ(back->Nr, 7);
    EXPECT_EQ(back->BauSymbol, "Motor");
    EXPECT_EQ(back->FileName, "Motor.udt");
    for (const std::string& bad : {std::string(), std::string("114\t7\tMotor"), std::string("114\t7\tMotor\tMotor.udt\tx"),
                                  std::string("114\t70000\tM\tM.udt"), std::string("999\t1\tM\tM.udt"),
                                  std::string("-1\t1\tM\tM.udt"), std::string("114\t7\t") + std::string(5000, 'x') + "\tM.udt"})
        EXPECT_FALSE(ed::ReadBauDragData(bad)) << bad.substr(0, 40);
    // A cell takes the symbol, else a type's kind and number.
    EXPECT_EQ(ed::BauDropName(motor), "Motor");
    EXPECT_EQ(ed::BauDropName({.Typ = UDTOpt, .Nr = 7}), "UDT 7");
    EXPECT_EQ(ed::BauDropName({.Typ = FB_Opt, .Nr = 3, .FileName = "FB3.S7"}), "FB3");
}

}  // namespace
