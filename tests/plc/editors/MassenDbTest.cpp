/*
 * Checks how a list of lines becomes a series of numbered DB entries. Each line that is not blank
 * replaces the search text in the symbol and comment patterns and takes the next number after the
 * given one, so 500 starts at 501. The same settings also go through a text file and back.
 */
#include "plc/editors/MassenDb.h"

#include <gtest/gtest.h>

namespace ed = korvex::editors;

namespace {

TEST(MassenDb, EachLineGivesASymbolAndTheNextNumber) {
    ed::TMassenDbSettings s{"Motor_X_Q", 500, "Schutz X", "X", "Motor", {"1", "  ", "2", "3"}};
    const auto e = ed::MassenDbEntries(s);
    ASSERT_EQ(e.size(), 3u) << "a blank line takes no number";
    EXPECT_EQ(e[0].Symbol, "Motor_1_Q");
    EXPECT_EQ(e[0].Kommentar, "Schutz 1");
    EXPECT_EQ(e[0].Nr, 501);
    EXPECT_EQ(e[2].Symbol, "Motor_3_Q");
    EXPECT_EQ(e[2].Nr, 503);
    s.Lines = {"1", "2", "3"};
    EXPECT_EQ(ed::MassenDbZeilenText(s), "3 Zeilen");
    EXPECT_EQ(ed::MassenDbLetzteNrText(s), "Letzte DB-Nr: 503");
    // The search text is found in either case; none at all creates nothing.
    s.Suche = "x";
    EXPECT_EQ(ed::MassenDbEntries(s)[0].Symbol, "Motor_1_Q");
    s.Suche = " ";
    EXPECT_TRUE(ed::MassenDbEntries(s).empty());
}

TEST(MassenDb, SortDropsEmptyAndRepeatedLines) {
    // "B " equals "b" once blanks and case are ignored, and the spelling that came first is kept.
    EXPECT_EQ(ed::SortMassenDbLines({"b", "a", "B ", ""}), (std::vector<std::string>{"a", "b"}));
}

TEST(MassenDb, SettingsFileRoundTripsAndBrokenHeadersAreRefused) {
    const ed::TMassenDbSettings s{"M_X", 700, "K X", "X", "Ventil", {"A", "B"}};
    ed::TMassenDbSettings back;
    std::string error;
    ASSERT_TRUE(ed::ParseMassenDbFile(ed::MassenDbFileText(s), back, error)) << error;
    EXPECT_EQ(back.Symbol, "M_X");
    EXPECT_EQ(back.DbNr, 700);
    EXPECT_EQ(back.UdtName, "Ventil");
    EXPECT_EQ(back.Lines, s.Lines);
    ed::TMassenDbSettings kept;
    EXPECT_FALSE(ed::ParseMassenDbFile("Q\r\n501\r\n", kept, error));
    EXPECT_NE(error.find("Zeile 3"), std::string::npos) << error;
    EXPECT_FALSE(ed::ParseMassenDbFile("Q\nfünf\nK\nX\nU\nR\nR\nR\nR\nR\n", kept, error));
    EXPECT_NE(error.find("Zeile 2"), std::string::npos) << error;
    // A refused file is not rolled back: the symbol read before the broken second line stays in
    // the target.
    EXPECT_EQ(kept.Symbol, "Q");
}

}  // namespace
