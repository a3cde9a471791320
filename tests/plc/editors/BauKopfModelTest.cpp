/*
 * Feeds header attribute texts and UDT names through the block header model and compares what
 * comes out. The attribute tests compare the whole text, so the order of the rows and the break
 * behind each count as much as the values. The name check runs from a table against a type called
 * Motor, whose callbacks say which names are taken and how often the type is used. It answers with
 * an error text, and an empty one means that the header may be stored.
 */
#include "plc/editors/BauKopfModel.h"

#include <gtest/gtest.h>

using korvex::editors::BauKopfTypeText;
using korvex::editors::CheckBauKopf;
using korvex::editors::CollapseDoubleBreaks;
using korvex::editors::TBauKopfAttribute;
using korvex::editors::TBauKopfUdtCheck;

namespace {

struct CompleteCase {
    const char* text;
    const char* completed;
};

class BauKopfComplete : public testing::TestWithParam<CompleteCase> {};

// Complete keeps the rows that are there, in their order and spelling, and appends the missing
// keys behind them. "Alignment=WORD" alone therefore grows to five rows, while "Alignment=BYTE"
// alone counts as a standard text and gains only BitBase=8.
TEST_P(BauKopfComplete, AddsTheMissingRows) {
    TBauKopfAttribute a;
    a.SetText(GetParam().text);
    a.Complete();
    EXPECT_EQ(a.Text(), GetParam().completed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BauKopfComplete,
    testing::Values(
        // A standard text only gets its bit base.
        CompleteCase{"Alignment=BYTE\r\n", "Alignment=BYTE\r\nBitBase=8\r\n"},
        CompleteCase{"Alignment=WORD\r\nByteOrder=BigEndian\r\nBitBase=8\r\n",
                     "Alignment=WORD\r\nByteOrder=BigEndian\r\nBitBase=8\r\n"},
        // Any other text gets every missing key, the bit base with its value.
        CompleteCase{"Alignment=WORD\r\n", "Alignment=WORD\r\nBitBase=8\r\nByteOrder=\r\nBoolSize=\r\nQuadAlign=\r\n"},
        // The editor's first rows of an empty text keep their empty values.
        CompleteCase{"Alignment=\r\nByteOrder=\r\nBitBase=\r\n",
                     "Alignment=\r\nByteOrder=\r\nBitBase=\r\nBoolSize=\r\nQuadAlign=\r\n"},
        // Keys ignore case; lines without "=" are kept as keys.
        CompleteCase{"bitbase=16\nALIGNMENT=DWORD\nbyteorder=LittleEndian\nboolsize=Bit\nquadalign=Mod2\n",
                     "bitbase=16\r\nALIGNMENT=DWORD\r\nbyteorder=LittleEndian\r\nboolsize=Bit\r\nquadalign=Mod2\r\n"}));

// Each SetStandard replaces the whole text. Standard 3 leaves just two rows after the five of
// standard 2, so nothing of an earlier choice survives.
TEST(BauKopfAttribute, StandardButtonsThenCompleteStoreTheRows) {
    TBauKopfAttribute a;
    a.SetStandard(0);
    EXPECT_EQ(a.Text(), "Alignment=WORD\r\nByteOrder=BigEndian\r\nBitBase=8\r\nBoolSize=\r\nQuadAlign=\r\n");
    a.SetStandard(2);
    EXPECT_EQ(a.Text(), "Alignment=WORD\r\nByteOrder=LittleEndian\r\nBoolSize=Byte\r\nBitBase=8\r\nQuadAlign=Mod4\r\n");
    a.SetStandard(3);
    EXPECT_EQ(a.Text(), "Alignment=BYTE\r\nBitBase=8\r\n");
}

// Toggle removes a key that is present and otherwise appends it with a default value, here Mod1.
// The lookup ignores case, so "alignment" removes the row written as "Alignment".
TEST(BauKopfAttribute, TogglesAndTheirCaptions) {
    TBauKopfAttribute a;
    a.SetText("Alignment=BYTE\r\n");
    EXPECT_EQ(a.ButtonCaption("Alignment"), "Alignment löschen");
    EXPECT_EQ(a.ButtonCaption("QuadAlign"), "QuadAlign hinzufügen");
    EXPECT_EQ(a.AllCaption(), "Alle hinzufuegen");
    a.Toggle("QuadAlign");
    EXPECT_EQ(a.Text(), "Alignment=BYTE\r\nQuadAlign=Mod1\r\n");
    EXPECT_EQ(a.AllCaption(), "Alle löschen");
    a.Toggle("alignment");
    EXPECT_EQ(a.Text(), "QuadAlign=Mod1\r\n");
    // Fewer than two rows: the all-button adds every key; then it removes them all.
    a.ToggleAll();
    EXPECT_EQ(a.Rows().size(), 5u);
    a.ToggleAll();
    EXPECT_TRUE(a.Rows().empty());
}

// A run of breaks of any length shrinks to one. The three breaks behind A=1 would still leave two
// if pairs were replaced in a single pass.
TEST(BauKopfAttribute, DoubleBreaksCollapse) {
    EXPECT_EQ(CollapseDoubleBreaks("A=1\r\n\r\n\r\nB=2\r\n\r\n"), "A=1\r\nB=2\r\n");
}

TEST(BauKopfAttribute, TypeTexts) {
    EXPECT_EQ(BauKopfTypeText(DB_Opt, ""), "Datenbaustein");
    EXPECT_EQ(BauKopfTypeText(DB_Opt, "FB 3"), "Instanz DB zum FB 3");
    EXPECT_EQ(BauKopfTypeText(UDTOpt, ""), "Benutzerdefinierter Typ");
    EXPECT_EQ(BauKopfTypeText(SDBOpt, ""), "");
}

struct CheckCase {
    const char* titel;
    const char* nameHeader;
    int32_t useCount;
    const char* error;  // the message number, empty: passes
};

class BauKopfCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(BauKopfCheck, RefusesWithTheMessage) {
    // Only "Valve" is taken by another type. The use count comes from the case and matters once
    // the title is a real rename.
    TBauKopfUdtCheck udt{"Motor", [](const std::string& n) { return n == "Valve"; },
                         [this] { return GetParam().useCount; }};
    const auto e = CheckBauKopf(&udt, GetParam().titel, GetParam().nameHeader);
    if (*GetParam().error == 0) {
        EXPECT_TRUE(e.Text.empty()) << e.Text;
    } else {
        // The first 12 characters are the message number; the wording behind it is not compared.
        EXPECT_EQ(e.Text.substr(0, 12), GetParam().error);
    }
}

// Blanks around the header name are tolerated, one inside it is not. "Pump" is refused while the
// type has one use and accepted with none.
INSTANTIATE_TEST_SUITE_P(Headers, BauKopfCheck,
                         testing::Values(CheckCase{"Motor", "Motor", 0, ""},
                                         // The name differing only in case is no rename.
                                         CheckCase{"MOTOR", " Motor ", 3, ""},
                                         CheckCase{"Valve", "Motor", 0, "#131130_1016"},
                                         CheckCase{"Pump", "Motor", 1, "#131130_1017"},
                                         CheckCase{"Pump", "Motor", 0, ""},
                                         CheckCase{"Motor", "Mo tor", 0, "#131130_1018"},
                                         CheckCase{"Motor", "Mo'tor", 0, "#131130_1019"}));

// Without a type to check, even "a b'" passes, although it holds both the blank and the apostrophe
// refused above.
TEST(BauKopfCheck, OtherBlocksAreNotChecked) {
    EXPECT_TRUE(CheckBauKopf(nullptr, "x", "a b'").Text.empty());
}

}  // namespace
