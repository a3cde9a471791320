// What the symbol window does with the rows: the row of an operand it is asked to show,
// the printed table, and the grid's load of a file.

#include "SymbolsTestSupport.h"


#include "symbols/SymTableView.h"

namespace {

using View = symtest::SymbolTest;
namespace sym = korvex::symbols;

// Builds an operand from a numeric address and its text. Nothing derives one from the other, so
// callers must keep both in step. For blocks the number goes into byte, as in FB 12.
TOper Oper(TOpt kind, uint16_t byte, uint16_t bit, const char* abs) {
    TOper o;
    o.A.Opt = kind;
    o.A.ByteNr = byte;
    o.A.BitNr = bit;
    o.S.FAbs = abs;
    return o;
}

TEST_F(View, ShowSymAddsARowOnceAndOnlyForKindsTheTableTakes) {
    Add("Start", "E 1.0");
    TSymDataSet& d = Table().DataSet();
    EXPECT_EQ(sym::ShowSymRow(d, Oper(E__Opt, 1, 0, "E 1.0")), 0) << "listed: its row";
    // The operand is not listed, so a row is added and its absolute text serves as the name.
    const int32_t added = sym::ShowSymRow(d, Oper(A__Opt, 4, 2, "A 4.2"));
    EXPECT_EQ(d.GetCells(1, added), "A 4.2");
    // The second request finds the row made by the first, so the count stays at two.
    EXPECT_EQ(sym::ShowSymRow(d, Oper(A__Opt, 4, 2, "A 4.2")), added);
    EXPECT_EQ(d.RowCount(), 2);
    // Data-block operands do not belong in the symbol table: the result is -1 and no row is added.
    EXPECT_EQ(sym::ShowSymRow(d, Oper(DX_Opt, 4, 2, "DBX 4.2")), -1);
    // An instance FB is shown as its FB.
    const int32_t fb = sym::ShowSymRow(d, Oper(FB_Opt, 12, 0, "FB 12"));
    EXPECT_EQ(sym::ShowSymRow(d, Oper(IFBOpt, 12, 0, "FB 12")), fb);
    // The three rows are E 1.0, A 4.2 and FB 12; the request for the instance added none.
    EXPECT_EQ(d.RowCount(), 3);
}

TEST_F(View, PrintedRowsContinueLongSymbols) {
    Add("Kurz", "E 0.0", "kommentiert");
    Add("Ein_sehr_langes_Symbol_25", "E 0.1");
    const auto header = sym::SymPrintHeader();
    ASSERT_EQ(header.size(), 2u);
    EXPECT_TRUE(header[0].Bold);
    // The 37 characters are three flag columns of 2, the symbol column of 18 plus its bar, and the
    // address column of 11 plus its bar.
    EXPECT_EQ(header[0].Text.substr(0, 37), "B|M|K|Symbol            |Adresse    |");
    const auto lines = sym::SymPrintRows(Table().DataSet());
    // Two rows give three lines: the symbol with 25 characters fills the 18 of its column and
    // carries 7 over.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Text.substr(0, 25), " | | |Kurz              |");
    // Position 6 skips the three flag columns and their bars.
    EXPECT_EQ(lines[1].Text.substr(6, 18), "Ein_sehr_langes_Sy");
    EXPECT_EQ(lines[2].Text.substr(0, 37), " | | |mbol_25           |           |") << "the last 7 characters";
}

TEST_F(View, GridLoadTakesEveryKindOfRow) {
    korvex::test::TempFolder dir;
    const auto file = dir.Path() / "liste.ASC";
    Add("Merker", "M 1.0", "Flag");
    Add("Zeit", "T 3");
    korvex::symbols::SaveSymData(Table().DataSet(), file);
    GlobalSymList().NewSymList();
    // This row is not in the file. The count of two after loading shows that the load replaces the
    // rows instead of adding to them.
    Add("Alt", "E 5.0");
    sym::LoadGridData(Table().DataSet(), file.string());
    ASSERT_EQ(Table().Count(), 2) << "flags and timers, which an all-off option set would drop";
    EXPECT_EQ(Table().DataSet().GetCells(1, 0), "Merker");
    // A file that cannot be read leaves the rows.
    EXPECT_THROW(sym::LoadGridData(Table().DataSet(), (dir.Path() / "fehlt.ASC").string()), EMakroException);
    EXPECT_EQ(Table().Count(), 2);
}

}  // namespace
