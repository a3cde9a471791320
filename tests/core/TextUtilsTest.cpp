/*
 * Feeds small text helpers with literal inputs and compares the exact result, byte for byte.
 * Helpers that turn one text into another share a single parameterized test, whose tables are
 * grouped by subject: words, quotes, identifiers and file names. Helpers that move a position,
 * fill output arguments or throw have tests of their own, which also check what is left in those
 * arguments after a refusal.
 */
#include "core/TextUtils.h"

#include "core/TextUtilsErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TextCase {
    // A std::function holds both a plainly wrapped helper and a lambda that supplies further
    // arguments, so helpers of different signatures fit into one table.
    std::function<std::string(std::string_view)> f;
    std::string input;
    std::string expected;
    const char* shows;
};

// GoogleTest finds this overload through the argument's namespace and prints the description in
// place of the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.shows; }

class TextHelperTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextHelperTest, GivesTheExpectedText) {
    EXPECT_EQ(GetParam().f(GetParam().input), GetParam().expected) << GetParam().shows;
}

// The parameter type picks the overload that takes one string_view and returns a string. A helper
// with further parameters, even defaulted ones, does not convert to it and needs its own lambda in
// the table, as PadRight does.
std::string Fn(std::string (*f)(std::string_view), std::string_view s) { return f(s); }
#define F(fn) [](std::string_view s) { return Fn(fn, s); }

// The literal "\xC3\xA4" "b" is split because b is a hex digit and would otherwise be read as part
// of the escape. The text has three bytes but two characters, so padding to 4 adds two blanks.
INSTANTIATE_TEST_SUITE_P(
    Words, TextHelperTest,
    ::testing::Values(
        TextCase{F(FirstWord), " \t L  MW10", "L", "blanks and tabs before the word"},
        TextCase{F(FirstWord), "   ", "", "no word"},
        TextCase{F(RemoveBlanks), " a \tb ", "ab", "blanks and tabs"},
        TextCase{F(korvex::CollapseBlanks), "  P#M0.0   BYTE 4  ", " P#M0.0 BYTE 4 ", "each run of blanks as one"},
        TextCase{F(korvex::CollapseBlanks), "a\t\t b", "a\t\t b", "tabs are kept"},
        TextCase{F(StripLeadingZeros), "007", "7", "zeros go"},
        TextCase{F(StripLeadingZeros), "000", "0", "the last character stays"},
        TextCase{[](std::string_view s) { return PadRight(s, 4); }, "\xC3\xA4" "b", "\xC3\xA4" "b  ",
                 "width counts characters, not bytes"},
        TextCase{[](std::string_view s) {
                     // The helper hands its result back through the second argument, so the lambda
                     // turns it into a return value for the table.
                     std::string r;
                     RemoveBlanksOutsideQuotes(s, r);
                     return r;
                 },
                 "L \"My Tag\" + #loc var", "L\"My Tag\"+#loc var", "quotes and the rest after # kept"}));

// The helpers differ in what they accept. Unquote drops the pair even when text follows it,
// UnquoteIfPlain and UnquoteIdentifier keep the quotes when the content needs them, and
// UnquoteSingle also drops what follows the closing quote: 'abc'x gives abc.
INSTANTIATE_TEST_SUITE_P(
    Quotes, TextHelperTest,
    ::testing::Values(
        TextCase{F(Unquote), "\"Motor\".Run", "Motor.Run", "the quote pair goes, the rest stays"},
        TextCase{F(Unquote), "\"Motor", "\"Motor", "no closing quote: unchanged"},
        TextCase{F(Unquote), "Motor", "Motor", "no quote: unchanged"},
        TextCase{F(UnquoteIfPlain), "\"Motor1\"", "Motor1", "plain name loses its quotes"},
        TextCase{F(UnquoteIfPlain), "\"Motor 1\"", "\"Motor 1\"", "a blank keeps them"},
        TextCase{F(UnquoteIfPlain), "\"a/b\"", "\"a/b\"", "a slash keeps them"},
        TextCase{F(UnquoteIfPlain), "\"a;b\"", "\"a;b\"", "a semicolon keeps them"},
        TextCase{F(UnquoteIdentifier), "\"UDT_1\"", "UDT_1", "identifier in quotes"},
        TextCase{F(UnquoteIdentifier), "\"UDT 1\"", "\"UDT 1\"", "a blank is no identifier"},
        TextCase{F(UnquoteIdentifier), "UDT1", "UDT1", "no quote at all"},
        TextCase{F(UnquoteSingle), "'abc'x", "abc", "between the single quotes"},
        TextCase{F(UnquoteSingle), "'abc", "'abc", "no closing single quote"},
        TextCase{F(StripSingleQuotes), "''abc''", "abc", "repeatedly"},
        TextCase{F(StripSingleQuotes), "'", "'", "a lone quote stays"}));

// For "1. Füll-Stand" the digit gets a leading _, the dot, the blank and the hyphen become _ each,
// and ü becomes Ue, which gives _1__FUell_Stand. The limit of 24 cuts the alphabet after x.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, TextHelperTest,
    ::testing::Values(
        TextCase{F(ReplaceUmlauts), "M\xC3\xA4\xC3\x9F" "e \xC3\x9C" "ber", "MAesse Ueber",
                 "umlauts spelled out, case ignored"},
        TextCase{F(MakeIdentifierNoQuotes), "\"1. F\xC3\xBCll-Stand\"", "_1__FUell_Stand",
                 "quotes removed, digit prefixed, others become _"},
        TextCase{F(MakeIdentifierNoQuotes), "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx",
                 "at most 24 characters"},
        TextCase{F(MakeIdentifierNoDigit), "9abcdefghijklmnopqrstuvwxyz", "_9abcdefghijklmnopqrstuvwxyz",
                 "no length limit"},
        TextCase{F(MakeIdentifierShort), "9 a", "9_a", "no digit rule"}));

// Both kinds of slash separate folders, whatever the platform. JoinPath adds a slash just where
// the folder does not end in a separator, and none for an empty folder, since that would turn a
// relative name into an absolute one.
INSTANTIATE_TEST_SUITE_P(
    Files, TextHelperTest,
    ::testing::Values(
        TextCase{F(ExtractBareName), "\"C:\\Prj\\OB1.S7\"", "OB1", "quoted Windows path"},
        TextCase{F(ExtractBareName), "/home/a/lib.tar.zqe", "lib.tar", "only the last extension"},
        TextCase{F(ExtractBareName), "Anlage", "Anlage", "no folder, no extension"},
        TextCase{[](std::string_view s) { return JoinPath(s, "OB1.S7"); }, "/prj", "/prj/OB1.S7", "slash added"},
        TextCase{[](std::string_view s) { return JoinPath(s, "OB1.S7"); }, "/prj/", "/prj/OB1.S7", "no second slash"},
        TextCase{[](std::string_view s) { return JoinPath(s, "OB1.S7"); }, "C:\\prj\\", "C:\\prj\\OB1.S7",
                 "a backslash counts as separator"},
        TextCase{[](std::string_view s) { return JoinPath(s, "OB1.S7"); }, "", "OB1.S7", "no folder"}));

TEST(TextUtils, CountsNonIdentifierCharacters) {
    EXPECT_EQ(NonIdentCharCount("Motor_1"), 0);
    // The umlaut takes two bytes but counts once; a count by bytes would give 3.
    EXPECT_EQ(NonIdentCharCount("M\xC3\xB6tor 1"), 2);  // one umlaut, one blank
}

TEST(TextUtils, SkipsSpacesButNotTabs) {
    std::size_t pos = 0;
    EXPECT_TRUE(SkipSpacesAt("  \tx", pos));
    EXPECT_EQ(pos, 2u);
    pos = 1;
    // Both blanks are skipped, from 1 to 3, yet the result is false because the end of the text is
    // reached. The position moves even when the call returns false.
    EXPECT_FALSE(SkipSpacesAt("a  ", pos));
    EXPECT_EQ(pos, 3u);
}

TEST(TextUtils, CorrectsTheWrongNamePart) {
    RCorrName corr{"Motr", "Motor"};
    std::string sym = "\"Motr\".Run";
    EXPECT_TRUE(ApplyCorrName(corr, sym));
    EXPECT_EQ(sym, "\"Motor\".Run");
    ClearRCorrName(corr);
    EXPECT_TRUE(corr.FWrong.empty() && corr.FCorr.empty());
    // An empty text is contained in every string, so a cleared record has to be refused rather
    // than searched for.
    EXPECT_FALSE(ApplyCorrName(corr, sym));
    EXPECT_EQ(sym, "\"Motor\".Run");
}

struct SplitCase {
    const char* name;
    const char* head;
    const char* tail;
    // The rows with an error leave head and tail null, because the call throws before they are
    // compared.
    const char* error;  // nullptr: no error
};

TEST(TextUtils, SplitsDottedNamesOutsideQuotes) {
    const SplitCase cases[] = {
        {"DB10.DBX0.1", "DB10", "DBX0.1", nullptr},
        {"\"Tank.A\".Level", "\"Tank.A\"", "Level", nullptr},
        {"Motor", "Motor", "", nullptr},
        {"\"Tank.Level", nullptr, nullptr, "HeadPunktTail\r\n#090428_1210 \"Tank.Level"},
        {".Level", nullptr, nullptr, "HeadPunktTail\r\n#090428_1211 .Level"},
        {"Tank.", nullptr, nullptr, "HeadPunktTail\r\n#090428_1211 Tank."},
    };
    for (const SplitCase& c : cases) {
        // The preset "old" shows whether a refused name has already changed one of the outputs.
        std::string head = "old", tail = "old";
        try {
            HeadPunktTail(c.name, head, tail);
            // ASSERT leaves the test here if an expected error did not come, so the null head and
            // tail of that row are not compared.
            ASSERT_EQ(c.error, nullptr) << c.name;
            EXPECT_EQ(head, c.head);
            EXPECT_EQ(tail, c.tail);
        } catch (const EHeadPunktTail& e) {
            ASSERT_NE(c.error, nullptr) << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()), c.error);
            EXPECT_EQ(head, "old");  // nothing half-written
        }
    }
    std::string head, tail;
    // With the last argument true, the blanks around the tail go: " b " becomes "b".
    HeadPunktTail("A. b ", head, tail, true);
    EXPECT_EQ(tail, "b");
}

TEST(TextUtils, ScansLiteralPrefixes) {
    struct Case {
        bool (*scan)(std::string_view, std::size_t&);
        const char* text;
        bool found;
        std::size_t pos;
    };
    // Blanks between the characters of a prefix are skipped and counted: "S 5 T #1s" ends at 7,
    // behind the #. A text that matches in part, such as B#1 for B#16#, leaves the position at 0,
    // so another scanner can start from the same place.
    const Case cases[] = {
        {ScanS5TimePrefix, "s5t#10s", true, 4},  {ScanS5TimePrefix, "S 5 T #1s", true, 7},
        {ScanTimePrefix, "T#1S", true, 2},       {ScanTimePrefix, "TOD#1", false, 0},
        {ScanDatePrefix, "DT#1990", false, 0},   {ScanDateTimePrefix, "dt#1990", true, 3},
        {ScanHexBytePrefix, "B#16#FF", true, 5}, {ScanHexBytePrefix, "B#1", false, 0},
        {ScanLongPrefix, "L#5", true, 2},        {ScanLrPrefix, "lr#1.0", true, 3},
        {ScanLrPrefix, "", false, 0},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(c.scan(c.text, pos), c.found) << c.text;
        EXPECT_EQ(pos, c.pos) << c.text;
    }
}

}  // namespace
