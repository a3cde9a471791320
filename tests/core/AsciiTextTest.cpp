/*
 * Checks the ASCII text helpers with tables of cases: whole-text transforms, comparisons, affixes
 * and character classes. Each table feeds one parameterised test, which runs once per row, and two
 * plain tests cover the bytes from 0x80 and the digit check. The common rule behind the rows is
 * that case and class exist for ASCII alone, so that UTF-8 and 8-bit bytes pass through unchanged
 * whatever the locale.
 */
#include "core/AsciiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace korvex;

// --- whole-text transforms --------------------------------------------------------------

using Transform = std::string (*)(std::string_view);

// One call of a function from text to text. The last field says what the row is there to show and
// appears in failure messages.
struct TransformCase {
    Transform f;
    std::string input;
    std::string expected;
    const char* shows;
};

// GoogleTest finds this overload through the argument's type and prints the description; without
// it a failing row would be shown as raw bytes. The other case types have one for the same reason.
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.shows; }

class AsciiTransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(AsciiTransformTest, GivesTheExpectedText) {
    EXPECT_EQ(GetParam().f(GetParam().input), GetParam().expected) << GetParam().shows;
}

// UpperAscii and LowerAscii exist for single characters too. The parameter type picks the form for
// texts, and a lambda without captures converts to the plain function pointer the table wants.
const Transform Upper = [](std::string_view s) { return UpperAscii(s); };
const Transform Lower = [](std::string_view s) { return LowerAscii(s); };

// The characters @ [ ` { are the direct neighbours of the letter ranges and catch a bound that is
// off by one. Some literals are split because a hex escape takes in every hex digit that follows:
// \x9F directly before an e would be read as one longer number.
INSTANTIATE_TEST_SUITE_P(
    Case, AsciiTransformTest,
    ::testing::Values(
        TransformCase{Upper, "", "", "empty"},
        TransformCase{Upper, "az AZ 09 _@[`{", "AZ AZ 09 _@[`{", "only a-z change; the neighbours of the ranges stay"},
        TransformCase{Upper, "stra\xC3\x9F" "e \xC3\xA4", "STRA\xC3\x9F" "E \xC3\xA4", "UTF-8 letters keep their bytes"},
        TransformCase{Upper, "\xE4\xFF", "\xE4\xFF", "8-bit bytes are no letters"},
        TransformCase{Lower, "AZ az 09 @[", "az az 09 @[", "only A-Z change"},
        TransformCase{Lower, "\xC3\x84" "RGER \xC4", "\xC3\x84" "rger \xC4", "a capital umlaut is not folded byte-wise"}));

// The text with NUL bytes needs its length of 8, since a plain literal would end at the first NUL.
// From the left three control characters and a blank go; from the right the NUL goes and DEL stops
// the cut, which leaves a, a blank and DEL.
INSTANTIATE_TEST_SUITE_P(
    Trim, AsciiTransformTest,
    ::testing::Values(
        TransformCase{TrimBlanks, "", "", "empty"},
        TransformCase{TrimBlanks, " \t \t", "", "all blanks"},
        TransformCase{TrimBlanks, " \ta b\t ", "a b", "inner blanks stay"},
        TransformCase{TrimBlanks, "\r\nab\r\n", "\r\nab\r\n", "line ends are no blanks here"},
        TransformCase{TrimBlanks, " \xC2\xA0x\xC2\xA0 ", "\xC2\xA0x\xC2\xA0", "a UTF-8 no-break space is kept"},
        TransformCase{TrimBlanksAndEol, "\r\n\t ab \r\n", "ab", "line ends go as well"},
        TransformCase{TrimBlanksAndEol, "\r\n \n", "", "only line ends and blanks"},
        TransformCase{TrimBlanksAndEol, "\x0B" "a\f", "\x0B" "a\f", "vertical tab and form feed stay"},
        TransformCase{TrimBlanksAndEolRight, " \ta \r\n", " \ta", "the start is left alone"},
        TransformCase{TrimBlanksAndEolRight, " \r\n", "", "all blanks"},
        TransformCase{TrimBlanksAndControls, std::string("\0\x01\x1F a \x7F\0", 8), "a \x7F",
                      "bytes up to the blank go, DEL stays"},
        TransformCase{TrimBlanksAndControls, "\xA0x\xFF", "\xA0x\xFF", "bytes from 0x80 are no control characters"}));

// --- comparing ----------------------------------------------------------------------------

struct CompareCase {
    std::string a;
    std::string b;
    bool same;
    // Swapping the texts must turn the sign round, so one value serves both directions.
    int order;  // sign of CompareTextAscii(a, b)
    const char* shows;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.shows; }

class AsciiCompareTest : public ::testing::TestWithParam<CompareCase> {};

// The comparison promises a sign and no particular size, so results are reduced to -1, 0 or 1
// before they are compared.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST_P(AsciiCompareTest, ComparesWithoutAsciiCase) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(SameTextAscii(c.a, c.b), c.same) << c.shows;
    EXPECT_EQ(SameTextAscii(c.b, c.a), c.same) << c.shows;
    EXPECT_EQ(Sign(CompareTextAscii(c.a, c.b)), c.order) << c.shows;
    EXPECT_EQ(Sign(CompareTextAscii(c.b, c.a)), -c.order) << c.shows;
    // The functor for ordered containers must agree with the comparison; equal texts are not less
    // than each other.
    EXPECT_EQ(TextLessAscii{}(c.a, c.b), c.order < 0) << c.shows;
}

// Folding to capitals decides the order against the underscore: A is 0x41 and comes before _ at
// 0x5F, while a small a, 0x61, would come after it. Bytes are compared as unsigned: 0xC3 as a
// signed char would be negative and come before z.
INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiCompareTest,
    ::testing::Values(
        CompareCase{"", "", true, 0, "empty texts"},
        CompareCase{"Motor_1", "mOTOR_1", true, 0, "mixed case"},
        CompareCase{"\xC3\xA4", "\xC3\x84", false, 1, "umlauts of both cases are different bytes"},
        CompareCase{"AB", "abc", false, -1, "a start comes first"},
        CompareCase{"a", "_", false, -1, "letters are ordered as capitals (A before _)"},
        CompareCase{"z", "\xC3\xA4", false, -1, "bytes from 0x80 order after ASCII"},
        CompareCase{"a b", "a\tb", false, 1, "blank and tab differ"}));

// One text and affix with the expected answer for the start and for the end; the two are
// independent of each other.
struct AffixCase {
    std::string text;
    std::string affix;
    bool starts;
    bool ends;
    const char* shows;
};

void PrintTo(const AffixCase& c, std::ostream* os) { *os << c.shows; }

class AsciiAffixTest : public ::testing::TestWithParam<AffixCase> {};

TEST_P(AsciiAffixTest, FindsTheAffixInAnyCase) {
    const AffixCase& c = GetParam();
    EXPECT_EQ(StartsWithTextAscii(c.text, c.affix), c.starts) << c.shows;
    EXPECT_EQ(EndsWithTextAscii(c.text, c.affix), c.ends) << c.shows;
}

// The affix .BAK has four characters and the text bak three, so the length has to be checked
// before comparing, or the position from the end would be -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiAffixTest,
    ::testing::Values(
        AffixCase{"", "", true, true, "empty affix of an empty text"},
        AffixCase{"bak", ".BAK", false, false, "the affix is longer than the text"},
        AffixCase{"Bak_Anl.s7", "BAK", true, false, "start only"},
        AffixCase{"anl_1.Bak", ".bAK", false, true, "end only"},
        AffixCase{"bak", "BAK", true, true, "the whole text"}));

// --- characters ---------------------------------------------------------------------------

struct CharCase {
    char c;
    bool digit;
    bool letter;
    // The value of the hex digit, or -1 for a character that is none.
    int hex;  // HexDigitValue
    bool identChar;
    bool blank;
    bool blankOrEol;
    const char* shows;
};

void PrintTo(const CharCase& c, std::ostream* os) { *os << c.shows; }

class AsciiCharTest : public ::testing::TestWithParam<CharCase> {};

// Three expectations are derived from the columns instead of stored: letter or digit, hex digit as
// a value of 0 or more, and a start of an identifier as an identifier character that is no digit.
// For 9 that gives an identifier character but no start.
TEST_P(AsciiCharTest, FallsIntoItsClasses) {
    const CharCase& c = GetParam();
    EXPECT_EQ(IsDigit(c.c), c.digit) << c.shows;
    EXPECT_EQ(IsLetter(c.c), c.letter) << c.shows;
    EXPECT_EQ(IsLetterOrDigit(c.c), c.letter || c.digit) << c.shows;
    EXPECT_EQ(HexDigitValue(c.c), c.hex) << c.shows;
    EXPECT_EQ(IsHexDigit(c.c), c.hex >= 0) << c.shows;
    EXPECT_EQ(IsIdentChar(c.c), c.identChar) << c.shows;
    EXPECT_EQ(IsIdentStart(c.c), c.identChar && !c.digit) << c.shows;
    EXPECT_EQ(IsBlank(c.c), c.blank) << c.shows;
    EXPECT_EQ(IsBlankOrEol(c.c), c.blankOrEol) << c.shows;
}

// The rows take the ends of the ranges and the characters next to them, such as / and : around the
// digits. G and g are letters but lie just past the hex digits. CR and LF are line ends and no
// blanks, so they differ in the last two columns.
INSTANTIATE_TEST_SUITE_P(
    Classes, AsciiCharTest,
    ::testing::Values(
        //        c     digit  letter hex identCh blank  blankOrEol
        CharCase{'0', true, false, 0, true, false, false, "0"},
        CharCase{'9', true, false, 9, true, false, false, "9"},
        CharCase{'/', false, false, -1, false, false, false, "below 0"},
        CharCase{':', false, false, -1, false, false, false, "above 9"},
        CharCase{'A', false, true, 10, true, false, false, "A"},
        CharCase{'f', false, true, 15, true, false, false, "f"},
        CharCase{'F', false, true, 15, true, false, false, "F"},
        CharCase{'g', false, true, -1, true, false, false, "g is no hex digit"},
        CharCase{'G', false, true, -1, true, false, false, "G is no hex digit"},
        CharCase{'z', false, true, -1, true, false, false, "z"},
        CharCase{'@', false, false, -1, false, false, false, "below A"},
        CharCase{'[', false, false, -1, false, false, false, "above Z"},
        CharCase{'`', false, false, -1, false, false, false, "below a"},
        CharCase{'{', false, false, -1, false, false, false, "above z"},
        CharCase{'_', false, false, -1, true, false, false, "underscore"},
        CharCase{' ', false, false, -1, false, true, true, "blank"},
        CharCase{'\t', false, false, -1, false, true, true, "tab"},
        CharCase{'\r', false, false, -1, false, false, true, "CR"},
        CharCase{'\n', false, false, -1, false, false, true, "LF"},
        CharCase{'\0', false, false, -1, false, false, false, "NUL"},
        CharCase{'\xB2', false, false, -1, false, false, false, "superscript two (8-bit)"},
        CharCase{'\xC3', false, false, -1, false, false, false, "UTF-8 lead byte"}));

TEST(AsciiText, BytesFromHex80AreOfNoClassAndKeepTheirCase) {
    // The counter is an int because a char could not count past 0xFF and the loop would not end.
    // Where char is signed, the converted values are negative, which is what the classes must cope
    // with.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(UpperAscii(c), c) << b;
        EXPECT_EQ(LowerAscii(c), c) << b;
        EXPECT_FALSE(IsLetterOrDigit(c) || IsHexDigit(c) || IsIdentChar(c) || IsBlankOrEol(c) || IsBlankOrControl(c))
            << b;
    }
}

// An empty text is no number, and one foreign character, even a leading blank, is enough to refuse
// the whole text. The last row is a digit in Unicode but two bytes above 0x7F here.
TEST(AsciiText, IsDigitsWantsOneOrMoreDigitsOnly) {
    EXPECT_TRUE(IsDigits("0"));
    EXPECT_TRUE(IsDigits("0123456789"));
    EXPECT_FALSE(IsDigits(""));
    EXPECT_FALSE(IsDigits(" 1"));
    EXPECT_FALSE(IsDigits("12a"));
    EXPECT_FALSE(IsDigits("\xD9\xA1"));  // an Arabic-Indic digit one
}

}  // namespace
