// The model half of the simple controls.

#include <gtest/gtest.h>

#include <cerrno>

#include "controls/SimpleControls.h"

using namespace korvex::controls;

namespace {

TEST(HexDump, LineLengthsAreRoundedUpToTheKnownOnes) {
    const std::pair<int32_t, int32_t> cases[] = {{13, 16}, {31, 32}, {1, 8}, {8, 8}, {25, 30}, {100, 32}};
    for (const auto& [wanted, taken] : cases) EXPECT_EQ(HexLineLength(wanted), taken) << wanted;
}

TEST(HexDump, LinesOfBytesWithTheirCharacters) {
    uint8_t bytes[20] = {};
    bytes[0] = 0x41;
    bytes[1] = 0x0A;
    const auto lines = HexDumpLines(bytes, 20, 8, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 12), "0000  41 0A ");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 8, 2), "A.");
    EXPECT_EQ(lines[2].substr(0, 6), "0010  ");
    EXPECT_EQ(lines[2].find("00 00 00 00 "), 6u) << "the last line holds four bytes";
    // Memory that grows downwards: byte k at start - k.
    uint8_t down[2] = {0x42, 0x43};
    EXPECT_EQ(HexDumpLines(down + 1, 2, 8, true)[0].substr(6, 6), "43 42 ");
    EXPECT_TRUE(HexDumpLines(nullptr, 5, 8, false).empty());
}

TEST(ListBox, SteppingGoesRoundOnlyInCyclicLists) {
    const struct {
        int32_t index;
        bool cyclic;
        int32_t next, prev;
    } cases[] = {{-1, false, 0, -1}, {-1, true, 0, 2}, {0, false, 1, 0}, {0, true, 1, 2}, {2, false, 2, 1}, {2, true, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextItemIndex(c.index, 3, c.cyclic), c.next) << c.index << c.cyclic;
        EXPECT_EQ(PrevItemIndex(c.index, 3, c.cyclic), c.prev) << c.index << c.cyclic;
    }
}

TEST(ComboMru, KnownTextsSwapWithTheFirstNewOnesGoOnTop) {
    std::vector<std::string> items = {"a", "b", "c"};
    ComboMruAdd(items, "c", 10);
    EXPECT_EQ(items, (std::vector<std::string>{"c", "b", "a"}));
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(std::to_string(i));
    ComboMruAdd(ten, "new", 10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.front(), "new");
    EXPECT_EQ(ten.back(), "8");
}

TEST(ListBoxXml, NamesSurviveTheFileWithoutBlanksOrDoubles) {
    std::vector<std::string> items;
    for (const char* t : {"A", " ", "B", "a", " C "}) ListAddNoDouble(items, t);
    EXPECT_EQ(items, (std::vector<std::string>{"A", "B", "C"}));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Form");
    ListSaveToXml(root, "LbTypes", {"A", " ", "B"});
    ListSaveToXml(root, "LbTypes", {"A", " ", "B"});  // saved again: emptied first
    EXPECT_EQ(std::distance(root.child("LbTypes").begin(), root.child("LbTypes").end()), 2);
    EXPECT_EQ(ListLoadFromXml(root, "LbTypes"), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(ListLoadFromXml(root, "Missing").empty());
}

TEST(ComboXml, TheTextComesBackFirstWithTheOtherItemsAfterIt) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("schnittstellexml");
    ComboItemsSaveXml(root, "VarImportFile", "/b.xlsx", {"/a.xlsx", "/b.xlsx", "/c.xlsx"});
    ComboItemsSaveXml(root, "VarImportFile", "/b.xlsx", {"/a.xlsx", "/b.xlsx", "/c.xlsx"});  // emptied first
    const pugi::xml_node list = root.child("VarImportFile");
    EXPECT_EQ(std::string(list.child("Str0").text().get()), "/b.xlsx");
    EXPECT_EQ(std::string(list.child("Str1").text().get()), "/a.xlsx");
    EXPECT_EQ(std::string(list.child("Str2").text().get()), "/c.xlsx");
    EXPECT_EQ(std::distance(list.begin(), list.end()), 3);
    EXPECT_EQ(ComboItemsLoadXml(root, "VarImportFile", 5), (std::vector<std::string>{"/b.xlsx", "/a.xlsx", "/c.xlsx"}));
    EXPECT_EQ(ComboItemsLoadXml(root, "VarImportFile", 2), (std::vector<std::string>{"/b.xlsx", "/a.xlsx"}));
    EXPECT_TRUE(ComboItemsLoadXml(root, "TypeImportFile", 5).empty());
    // A missing child is skipped; a child of another name counts but holds no item.
    pugi::xml_node gap = root.append_child("Gap");
    gap.append_child("Str0").text().set("x");
    gap.append_child("Other");
    gap.append_child("Str2").text().set("z");
    EXPECT_EQ(ComboItemsLoadXml(root, "Gap", 5), (std::vector<std::string>{"x", "z"}));
}

TEST(SystemError, TheSystemsTextOrNone) {
    EXPECT_FALSE(SystemErrorText(ENOENT).empty());
    EXPECT_TRUE(SystemErrorText(99999).empty());
}

}  // namespace
