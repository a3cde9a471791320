// CSV lines of tag lists and the token readers of tag and type sources.

#include <gtest/gtest.h>

#include "core/MakroExceptionBase.h"
#include "support/TempFolder.h"
#include "symbols/ComCsvU.h"
#include "symbols/TextScan.h"

namespace {

using namespace korvex::symbols;

// Copies the fields from 0 to Count() - 1 into a vector, so that a whole line compares in one
// check and an extra or missing field fails as well as a wrong one.
std::vector<std::string> Fields(const TCsvLine& l) {
    std::vector<std::string> f;
    for (std::size_t i = 0; i < l.Count(); ++i) f.push_back(l.Feld(i));
    return f;
}

TEST(CsvLine, SplitsAtSeparatorsAndDequotes) {
    struct Case {
        const char* Line;
        char Quote;
        std::vector<std::string> Expected;
    };
    // A separator at the very end opens no further field, so "a;b;" has two, while an empty field
    // in the middle is kept. A quote character of 0 switches the dequoting off, and the quotes
    // then stay in the text.
    const Case cases[] = {
        {"x", '"', {"x"}},
        {"a;b;", '"', {"a", "b"}},
        {"a;;b", '"', {"a", "", "b"}},
        {"\"say \"\"hi\"\"\";b", '"', {"say \"hi\"", "b"}},
        {"\"q\";b", 0, {"\"q\"", "b"}},
        {"\"x;y\";z", '"', {"x;y", "z"}},  // a quoted separator stays inside its field
    };
    for (const Case& c : cases) EXPECT_EQ(Fields(*TCsvLine::ReadFromLine(c.Line, c.Quote, ';', 5)), c.Expected) << c.Line;
}

TEST(CsvLine, WritesPaddedToOneFieldLessAndReadsBackWhatItWrote) {
    TCsvLine l(5, ';', '"');
    // On a line with nothing set, the first field reads as two blanks, and an index behind the end
    // gives an empty text instead of an error.
    EXPECT_EQ(l.FirstFeld(), "  ");
    EXPECT_EQ(l.Feld(7), "");
    // Setting index 2 first makes the line grow to three fields; 0 and 1 are filled afterwards.
    l.SetFeld(2, "c");
    EXPECT_EQ(l.Count(), 3u);
    l.SetFeld(0, "a");
    l.SetFeld(1, "b");
    EXPECT_EQ(l.LineText(), "a;b;c;") << "three fields of five: four fields";
    l.SetFeld(3, "d");
    EXPECT_EQ(l.LineText(), "a;b;c;d");
    EXPECT_EQ(l.TestWrite().size(), 4u * 26);

    // The value holds the separator, a blank and quotes, so it comes back whole only if writing
    // and reading agree on the quoting.
    l.SetFeld(1, "Ventil; \"auf\"");
    korvex::test::TempFolder folder;
    TCsvList list(5, ';', '"');
    list.Add(TCsvLine::ReadFromCsvLine(l));
    list.SaveToFile(folder / "test.csv");
    TCsvList back(5, ';', '"');
    back.ReadFromFile(folder / "test.csv");
    ASSERT_EQ(back.Count(), 1u);
    EXPECT_EQ(Fields(back.CsvLine(0)), Fields(l));
}

TEST(TextScan, QuoteAwareSearches) {
    // Positions count from 1 and point just behind the match: the keyword takes 3 to 14, so the
    // result is 15. Not found is 0.
    EXPECT_EQ(LastPos("END_DATATYPE", "x END_DATATYPE"), 15);
    EXPECT_EQ(LastPos("ab", "cd"), 0);
    const std::string desc = "A (Description := \"x;y\") ; B";
    // The semicolon at 21 lies inside the quotes; the one that counts is at 26.
    EXPECT_EQ(PosAfterSemicolonOutsideQuotes(desc, 1), 27);
    EXPECT_EQ(PosAfterSemicolonOutsideAnyQuotes(desc, 1), 27);
    const std::string single = "v := 'a;b'; w";
    // Only double quotes protect in the first search, so it stops behind the semicolon at 8; the
    // second also respects apostrophes and goes on to the one at 11.
    EXPECT_EQ(PosAfterSemicolonOutsideQuotes(single, 1), 9);
    EXPECT_EQ(PosAfterSemicolonOutsideAnyQuotes(single, 1), 12);
    EXPECT_THROW(PosAfterSemicolonOutsideAnyQuotes("\"it's\"; x", 1), EMakroException) << "the apostrophe stays open";
    EXPECT_THROW(PosAfterParenOutsideQuotes("(\")\"", 1), EMakroException);
    // Without a colon the start position comes back unchanged.
    EXPECT_EQ(PosAfterColon("abc", 1), 1);
    EXPECT_EQ(PosAfterColon("a:b", 1), 3);
}

TEST(TextScan, EndKeywordsCountAsWholeWords) {
    struct Case {
        std::string Text, Expected;
    };
    // A letter or an underscore behind END_TAG makes it another word, a digit does not. The cut
    // keeps one character behind the keyword, here the semicolon or the 1.
    const Case cases[] = {
        {"TAG x END_TAG;\nmore", "TAG x END_TAG;"},
        {"END_TAGS END_TAG_ x END_TAG1 rest", "END_TAGS END_TAG_ x END_TAG1"},
        {"a END_TAGx", "a END_TAGx"},  // the last character is not tested
        {"nothing here", "nothing here"},
    };
    for (const Case& c : cases) {
        std::string t = c.Text;
        CutAfterEndTag(t);
        EXPECT_EQ(t, c.Expected) << c.Text;
    }
    std::string dt = "TYPE a END_DATATYPE b END_DATATYPE tail";
    CutAtLastEndDatatype(dt);
    EXPECT_EQ(dt, "TYPE a END_DATATYPE b END_DATATYPE");
}

TEST(TextScan, TokenReaders) {
    std::string addr;
    const std::string at = "  AT %IX1.2 : BOOL";
    EXPECT_EQ(ReadAtAddress(at, 1, addr), 12);
    EXPECT_EQ(addr, "%IX1.2");
    // With no AT, blanks and the comment are still skipped, up to the x at 10, and the address
    // left from the call before is cleared.
    EXPECT_EQ(ReadAtAddress(" (* c *) x", 1, addr), 10);
    EXPECT_EQ(addr, "");

    std::string value;
    EXPECT_EQ(ReadQuotedString(" \"abc\" x", 1, value), 7);
    EXPECT_EQ(value, "abc");
    EXPECT_THROW(ReadQuotedString("abc", 1, value), EMakroException);
    EXPECT_EQ(ReadAssignedQuotedValue("(* x := 'v1' *) y", 1, value), 15);
    EXPECT_EQ(value, "v1");

    std::string comment;
    const std::string nested = "(* a (* b *) c *) d";
    // With nesting on, the comment ends at the outer close, 16 to 17; with it off, at the first
    // close, 11 to 12.
    EXPECT_EQ(ReadBlockComment(nested, 1, true, comment), 18);
    EXPECT_EQ(comment, "a (* b *) c");
    EXPECT_EQ(ReadBlockComment(nested, 1, false, comment), 13);
    EXPECT_EQ(comment, "a (* b");
    // An open comment or quote ends at the text's end without running on.
    EXPECT_EQ(ReadBlockComment("(* open", 1, true, comment), 8);
    EXPECT_EQ(SkipBlanksAndComments("  (* open", 1), 10);

    std::string description;
    std::vector<std::string> comments;
    const std::string attrs = "(Description := \"Motor; links\", RADIX := Decimal, COMMENT.X := \"bit x\", "
                              "UNUSED_COMMENT := \"u\", ExternalAccess := Read/Write) := 0;";
    // COMMENT.X is collected as "X=bit x", whereas UNUSED_COMMENT is read over and leaves no
    // entry.
    const int32_t stop = ReadL5kTagAttributes(attrs, 1, description, comments);
    EXPECT_EQ(description, "Motor; links");
    EXPECT_EQ(comments, (std::vector<std::string>{"X=bit x"}));
    EXPECT_EQ(attrs[static_cast<std::size_t>(stop - 1)], '/') << "a value of more than one identifier ends the list";
}

}  // namespace
