/*
 * Pins down the conversions between numbers and text: decimal, hex, binary and BCD readers, their
 * counterparts that write text, floating point, rounding, times, addresses and characters. The
 * readers run through one table-driven test that turns either the value or the exception's message
 * into a string, so success and refusal are compared alike. The remaining tests call the functions
 * directly with values chosen at limits, ties and signs. Expected error texts are compared in
 * full, so a changed wording fails here as well.
 */
#include "core/NumText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/MakroExceptionBase.h"

namespace {

// Runs the reader on the text; gives its value as a string or "error: <message>".
template <class F>
std::string Outcome(F reader, std::string_view text) {
    // Only EMakroException counts as a refusal; another exception type escapes and fails the test.
    // Byte results are promoted to int by to_string, so they appear as numbers and not as
    // characters.
    try {
        return std::to_string(reader(text));
    } catch (const EMakroException& e) {
        return std::string("error: ") + e.what();
    }
}

struct ReaderCase {
    std::function<std::string(std::string_view)> reader;
    const char* text;
    std::string expected;
};

// Hides the differing return types of the readers behind one signature, which lets a single
// parameterised test cover them all.
std::function<std::string(std::string_view)> Reader(auto f) {
    return [f](std::string_view t) { return Outcome(f, t); };
}

const auto kByte = Reader(TextToByteChecked);
const auto kSByte = Reader(TextToSByteChecked);
const auto kWord = Reader(TextToWordChecked);
const auto kInt = Reader(TextToIntChecked);
const auto kDWord = Reader(TextToDWordChecked);
const auto kHexB = Reader(HexTextToByte);
const auto kHexW = Reader(HexTextToWord);
const auto kHexD = Reader(HexTextToDWord);
const auto kBinB = Reader(BinTextToByte);
const auto kBinW = Reader(BinTextToWord);
const auto kBinW2 = Reader(BinTextToWord2);
const auto kBcdW = Reader(TextToBcdWord);
const auto kBcdD = Reader(TextToBcdDWord);

class TextReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(TextReaderTest, ReadsOrRefusesWithItsMessage) {
    EXPECT_EQ(GetParam().reader(GetParam().text), GetParam().expected) << "input \"" << GetParam().text << "\"";
}

#define BYTE_ERR "error: BYTE has to be between 0 and +255"
#define SBYTE_ERR "error: Signed BYTE has to be between -128 and +128"
#define WORD_ERR "error: WORD has to be between 0 and 65.535"
#define INT_ERR "error: INT has to be between -32.768 and +32.767"
#define DWORD_ERR "error: DWORD has to be between 0 and 4.294.967.295"
#define HEXB_ERR "error: Hex - BYTE has to be between 0 and FF"
#define HEXW_ERR "error: Hex - WORD has to be between 0 and FFFF"
#define HEXD_ERR "error: Hex - WORD has to be between 0 and FFFF FFFF"
// The umlauts are written as UTF-8 bytes. A hex escape swallows all hex digits that follow it,
// which works here because an 'r' comes after each pair; before a letter from a to f the literal
// would have to be split.
#define BIN_CHAR_ERR "error: F\xC3\xBCr Bin\xC3\xA4rdarstellung sind nur '0','1','  ' und '_' erlaubt"

// Each type is tried at its bounds and just beyond. Surrounding blanks and a plus sign are
// accepted, but empty text, a lone '-' and trailing letters are refused rather than read in part.
// The long row of nines exceeds even 64 bits and must give the range error, not a wrapped value.
INSTANTIATE_TEST_SUITE_P(
    Decimal, TextReaderTest,
    ::testing::Values(ReaderCase{kByte, "255", "255"}, ReaderCase{kByte, "256", BYTE_ERR},
                      ReaderCase{kByte, " 7 ", "7"}, ReaderCase{kByte, "-1", BYTE_ERR},
                      ReaderCase{kByte, "", BYTE_ERR}, ReaderCase{kByte, "12a", BYTE_ERR},
                      ReaderCase{kSByte, "-128", "-128"}, ReaderCase{kSByte, "+127", "127"},
                      ReaderCase{kSByte, "128", SBYTE_ERR}, ReaderCase{kWord, "65535", "65535"},
                      ReaderCase{kWord, "65536", WORD_ERR}, ReaderCase{kInt, "-32768", "-32768"},
                      ReaderCase{kInt, "32768", INT_ERR}, ReaderCase{kDWord, "4294967295", "4294967295"},
                      ReaderCase{kDWord, "4294967296", DWORD_ERR},
                      ReaderCase{kDWord, "99999999999999999999999", DWORD_ERR},
                      ReaderCase{kDWord, "-", DWORD_ERR}));

// The '$' is optional but needs digits after it, and both letter cases are read. The value decides
// and not the length: "0FFFF" has five digits and still fits a WORD, "10000" does not. For DWORDs,
// blanks and underscores between digits are skipped.
INSTANTIATE_TEST_SUITE_P(
    Hex, TextReaderTest,
    ::testing::Values(ReaderCase{kHexB, "FF", "255"}, ReaderCase{kHexB, "$0a", "10"},
                      ReaderCase{kHexB, "100", HEXB_ERR}, ReaderCase{kHexB, "$", HEXB_ERR},
                      ReaderCase{kHexW, "$1G", HEXW_ERR}, ReaderCase{kHexW, "$FFFF", "65535"},
                      ReaderCase{kHexW, "0FFFF", "65535"}, ReaderCase{kHexW, "10000", HEXW_ERR},
                      ReaderCase{kHexD, "1234_ABCD", "305441741"},
                      ReaderCase{kHexD, "FFFF FFFF", "4294967295"},
                      ReaderCase{kHexD, "1 0000 0000", HEXD_ERR}, ReaderCase{kHexD, "xyz", HEXD_ERR}));

// The length limit counts digits without separators: "1010_0101" has nine characters and passes,
// "1 0000 0000" has nine digits and is refused. The prefix "2#" is an illegal character for
// BinTextToWord and accepted by BinTextToWord2.
INSTANTIATE_TEST_SUITE_P(
    Binary, TextReaderTest,
    ::testing::Values(
        ReaderCase{kBinB, "1010_0101", "165"}, ReaderCase{kBinB, "1111 1111", "255"},
        ReaderCase{kBinB, "1 0000 0000",
                   "error: F\xC3\xBCr Bin\xC3\xA4rdarstellung von BYTE sind nur 8 Zeichen erlaubt"},
        ReaderCase{kBinB, "10201", BIN_CHAR_ERR}, ReaderCase{kBinW, "1111_0000_1111_0000", "61680"},
        ReaderCase{kBinW, "1_0000_0000_0000_0000",
                   "error: F\xC3\xBCr Bin\xC3\xA4rdarstellung von WORD sind nur 16 Zeichen erlaubt"},
        ReaderCase{kBinW, "2#101", BIN_CHAR_ERR}, ReaderCase{kBinW2, "2#1010", "10"}));

// The top four bits hold the sign, F for minus and 0 for plus, which leaves three digits in a WORD
// and seven in a DWORD. So "-123" becomes F123 and "1000" no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Bcd, TextReaderTest,
    ::testing::Values(ReaderCase{kBcdW, "-123", std::to_string(0xF123)},
                      ReaderCase{kBcdW, "999", std::to_string(0x999)},
                      ReaderCase{kBcdW, "1000", "error: BCD - WORD has to be between -999 and +999"},
                      ReaderCase{kBcdD, "+1234567", std::to_string(0x01234567)},
                      ReaderCase{kBcdD, "-7", std::to_string(0xF0000007u)}));

TEST(Bcd, DecodesAndEncodesSignedDigits) {
    EXPECT_EQ(BcdWordToInt(0xF123), -123);
    EXPECT_EQ(BcdWordToInt(0x0999), 999);
    EXPECT_EQ(BcdDWordToInt(0xF1234567), -1234567);
    EXPECT_EQ(BcdToInt(0x59), 59);
    // The digit A simply counts as ten: 1 * 10 + 10 = 20.
    EXPECT_EQ(BcdToInt(0x1A), 20);  // digits are not checked
    EXPECT_EQ(ByteToBcd(99), 0x99);
    EXPECT_EQ(IntToBcd(1234), 0x1234);
    EXPECT_EQ(IntToBcd(12345), 0x2345);  // the fifth digit is lost
    EXPECT_EQ(IntToBcdWord(-45), 0xF045);
    // The magnitude 2147483648 does not fit into int32_t, so this value guards against plain
    // negation. Its last seven digits, 7483648, remain behind the sign F.
    EXPECT_EQ(IntToBcdDWord(std::numeric_limits<int32_t>::min()), 0xF7483648u);
    EXPECT_EQ(BcdWordText(0xF123), "-123");
    EXPECT_EQ(BcdWordText(0x0007), "+7");
    EXPECT_EQ(BcdDWordText(0x01234567), "+1234567");
    // Leading zeros go, inner ones stay, and a zero value keeps one digit; BcdDigits2 pads to two.
    EXPECT_EQ(BcdDigits(0x0305), "305");
    EXPECT_EQ(BcdDigits(0), "0");
    EXPECT_EQ(BcdDigits2(0x7), "07");
}

TEST(HexTexts, FixedWidthUpperCase) {
    EXPECT_EQ(HexByte(0x0a), "0A");
    EXPECT_EQ(HexWord(0xff), "00FF");
    EXPECT_EQ(HexDWord(0xbeef), "0000BEEF");
    // A WORD is split after each byte, a DWORD only between its two words.
    EXPECT_EQ(HexWordSpaced(0x1234), "12 34");
    EXPECT_EQ(HexDWordSpaced(0x12345678), "1234 5678");
    EXPECT_EQ(HexDigits(0), "0");
    EXPECT_EQ(HexDigits(0x1F0), "1F0");
    EXPECT_EQ(After0x("0x1F"), "1F");
    EXPECT_EQ(After0x("1F"), "1F");
}

TEST(BinTexts, DigitsAndBlocks) {
    // Groups of four are counted from the right, so the short group stands in front.
    EXPECT_EQ(BinDigitsGrouped(0x10, true), "1 0000");
    EXPECT_EQ(BinDigitsGrouped(0x10, false), "10000");
    EXPECT_EQ(BinDigitsGrouped(0, true), "0");
    EXPECT_EQ(BinDigitsMin(5, 8), "00000101");
    EXPECT_EQ(BinDigitsBlocks(8, 0xA5), "1010 0101");
    EXPECT_EQ(BinDigitsBlocks(16, 0x8001), "1000 0000 0000 0001");
    // The block length depends on the width: four digits for 8 and 16 bits, eight for 32, and none
    // for 64, where the length of exactly 64 leaves no room for blanks.
    EXPECT_EQ(BinDigitsBlocks(32, 0x80000001), "10000000 00000000 00000000 00000001");
    EXPECT_EQ(BinDigitsBlocks(64, 1).size(), 64u);
}

TEST(FloatTexts, KeepsGeneralFormatWithAPoint) {
    // Seven significant digits are kept, so 123456789 is rounded to 1.234568e+08. When the
    // mantissa has no point, ".0" goes in before the exponent and not at the end: 1e20 gives
    // "1.0e+20".
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1.0"},         {1.5e-7f, "1.5e-07"}, {1e-7f, "1.0e-07"}, {-2.5f, "-2.5"},
        {123456789.0f, "1.234568e+08"}, {0.0f, "0.0"}, {1e20f, "1.0e+20"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(SingleText(v), text) << v;
    EXPECT_EQ(korvex::SingleTextFromBits(0x3F800000), "1.0");
    EXPECT_EQ(SingleText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(DoubleText(0.1), "0.1");
}

TEST(FloatReaders, EitherSeparatorAndTheDefault) {
    EXPECT_DOUBLE_EQ(StrToFloatLocal("1,5", -1), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatLocal(" 2.25 ", -1), 2.25);
    EXPECT_DOUBLE_EQ(StrToFloatLocal("+3e2", -1), 300);
    // The whole text has to be a number: a readable start such as "1.2" is not used, and the
    // default comes back. The word "nan" is refused in the same way, so it cannot slip into
    // calculations.
    EXPECT_DOUBLE_EQ(StrToFloatLocal("1.2.3", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatLocal("abc", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatLocal("nan", -1), -1);
    EXPECT_DOUBLE_EQ(TextToSiValue("1500", 0.001, 9), 1.5);
    // The default is returned as it is, without the factor: 9 and not 0.009.
    EXPECT_DOUBLE_EQ(TextToSiValue("x", 0.001, 9), 9);
    EXPECT_EQ(TextToScaledInt("12", 0, 1000), 12000);
    // Here the default does pass through the scaling: 4500 / 1000 = 4.5, rounded to 4, times 1000.
    EXPECT_EQ(TextToScaledInt("?", 4500, 1000), 4000);  // 4.5 rounds to even
    // 3000000 * 1000 is beyond the 32-bit range, which is reported by an exception instead of
    // wrapping.
    EXPECT_THROW(TextToScaledInt("3000000", 0, 1000), EMakroException);
}

TEST(Rounding, HalvesToEvenAndTruncTowardZero) {
    EXPECT_EQ(korvex::RoundHalfEven(2.5), 2);
    EXPECT_EQ(korvex::RoundHalfEven(3.5), 4);
    EXPECT_EQ(korvex::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(korvex::TruncTowardZero(-2.7), -2);
    // Converting NaN or an oversized double to an integer is undefined in C++, so both need a
    // fixed result: 0, and the nearest bound.
    EXPECT_EQ(korvex::RoundHalfEven(std::nan("")), 0);
    EXPECT_EQ(korvex::RoundHalfEven(1e300), std::numeric_limits<int64_t>::max());
}

TEST(Rounding, Into32BitsSaturatesAtTheNearerBound) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // Rounding comes before the range check. 2147483646.5 is a tie and goes to the even
    // 2147483646; 2147483647.5 would go to 2147483648 and is therefore held at the maximum, while
    // -2147483648.5 goes to the even minimum, which still fits.
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {2.5, 2},          {-3.5, -4},    {2147483646.5, 2147483646}, {2147483647.4, kMax},  {2147483647.5, kMax},
        {4e9, kMax},       {1e300, kMax}, {-2147483648.5, kMin},      {-2147483649.0, kMin}, {-1e300, kMin},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(korvex::RoundHalfEvenInt32(c.in), c.out) << c.in;
}

TEST(Rounding, Into32BitsAgreesWithTheWideRoundingInsideTheBounds) {
    // Ties, the doubles next to ties and to integers, on both sides of zero, small and near
    // the bounds: the 32-bit rounding gives what the 64-bit one gives.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    for (double base : {0.0, 1.0, 2.0, 3.0, 1e6 + 1, 123456789.0, 2147483645.0, 2147483646.0, 2147483647.0}) {
        for (double frac : {0.0, 0.25, 0.5, 0.75}) {
            for (double sign : {1.0, -1.0}) {
                const double x = sign * (base + frac);
                // The neighbouring doubles lie just off a tie or an integer, where a rounding
                // shortcut would tip to the wrong side.
                for (double y : {x, std::nextafter(x, -INFINITY), std::nextafter(x, INFINITY)}) {
                    // The clamp is needed at the upper end: 2147483647 + 0.5 rounds to 2147483648
                    // in 64 bits, one more than the 32-bit result can hold.
                    const int64_t wide = std::clamp<int64_t>(korvex::RoundHalfEven(y), kMin, kMax);
                    EXPECT_EQ(korvex::RoundHalfEvenInt32(y), wide) << std::hexfloat << y;
                }
            }
        }
    }
    // The largest double below one half: adding 0.5 and cutting off would give 1, because the sum
    // itself is rounded up to 1.0.
    EXPECT_EQ(korvex::RoundHalfEvenInt32(0.49999999999999994), 0);
    EXPECT_EQ(korvex::RoundHalfEvenInt32(-0.5), 0);
    EXPECT_EQ(korvex::RoundHalfEvenInt32(-2147483648.0), kMin);
    EXPECT_EQ(korvex::RoundHalfEvenInt32(std::nextafter(2147483647.5, 0.0)), kMax);
    EXPECT_EQ(korvex::RoundHalfEvenInt32(std::nextafter(-2147483648.5, 0.0)), kMin);
}

TEST(TimeTexts, FieldsAndEdges) {
    // Fields that are zero are left out, except that 0 as a whole gives "0MS", and the sign stands
    // once in front. The last case is 2147483648 ms, split into 24 days, 20 hours, 31 minutes, 23
    // seconds and 648 ms.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0MS"},           {250, "250MS"},       {1000, "1S"},
        {61001, "1M1S1MS"},   {-90000, "-1M30S"},   {90061001, "1D1H1M1S1MS"},
        {std::numeric_limits<int32_t>::min(), "-24D20H31M23S648MS"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(TimeMsText(ms), text) << ms;
    // The top digit selects the time base and the lower three are a BCD count: 2 means seconds, so
    // 127 s; 3 means ten seconds, so 999 * 10 s; 1 means 100 ms, so 25 of them make 2S500MS.
    EXPECT_EQ(S5TimeToMs(0x2127), 127 * 1000);
    EXPECT_EQ(S5TimeToMs(0x3999), 9990000);
    EXPECT_EQ(S5TimeText(0x1025), "2S500MS");
    EXPECT_EQ(S5TimeText(0), "0MS");
    // Hours, minutes and seconds are written without padding, hence "13:5:0" and not "13:05:00".
    EXPECT_EQ(TimeOfDayText(13 * 3600000 + 5 * 60000 + 250), "13:5:0.250");
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(12), "12");
}

TEST(AddressTexts, FractionsAndDeclarationAddresses) {
    EXPECT_EQ(AdrTextBit(4, 7), "4.7");
    // Byte 5 is the odd half of word 2, so 8 is added to the bit: 3 + 8 = 11. The even byte 4
    // keeps bit 3.
    EXPECT_EQ(AdrTextWordBit(5, 3), "2.11");
    EXPECT_EQ(AdrTextWordBit(4, 3), "2.3");
    // The address is divided by the unit and the rest is written as a decimal fraction: 7 / 2 =
    // 3.50, 15 / 4 = 3.75, 25 / 8 = 3.125. Whole results still get two decimals.
    EXPECT_EQ(AdrTextHalf(7), "3.50");
    EXPECT_EQ(AdrTextHalf(6), "3.00");
    EXPECT_EQ(AdrTextQuarter(15), "3.75");
    EXPECT_EQ(AdrTextQuarter(12), "3.00");
    EXPECT_EQ(AdrTextEighth(25), "3.125");
    EXPECT_EQ(AdrTextEighth(24), "3.00");
    EXPECT_EQ(DeclAdrTextWord(6), "3");
    // 6 is not a multiple of 4, so the whole part 1 is followed by "Err" to mark a misaligned
    // address.
    EXPECT_EQ(DeclAdrTextDWord(6), "1.Err");
    EXPECT_EQ(DeclAdrTextQWord(16), "2");
}

TEST(SmallConversions, SizesAgAndBooleans) {
    EXPECT_EQ(TypeSizeFromText("dint"), korvex::tsDWord);
    EXPECT_EQ(TypeSizeFromText("WORD"), korvex::tsWord);
    EXPECT_EQ(TypeSizeFromText("int"), korvex::tsWord);
    EXPECT_EQ(TypeSizeFromText("Real"), korvex::tsReal);
    // Empty text falls back to the byte size instead of failing.
    EXPECT_EQ(TypeSizeFromText(""), korvex::tsByte);
    EXPECT_EQ(TypeSizeName(korvex::tsDWord), "DWORD/DINT");
    // Digits beyond the millimetre are cut off and not rounded: 1.234567 gives 1.234. For -0.0025
    // the sign has to survive although the whole part is 0.
    EXPECT_EQ(MicronToMeterText(1234567), "1.234");
    EXPECT_EQ(MicronToMeterText(-2500), "-0.002");
    // Despite the name, negative values move toward zero: -17 gives -15 and not -20. A multiple of
    // 0 returns the value unchanged, which avoids a division by zero.
    EXPECT_EQ(RoundDownToMultiple(-17, 5), -15);
    EXPECT_EQ(RoundDownToMultiple(17, 0), 17);
    // Letter case matters here: the lower and upper case spellings stand for different numbers.
    EXPECT_EQ(AgFromText("ag8"), 1);
    EXPECT_EQ(AgFromText("AG8"), 2);
    EXPECT_EQ(AgToText(7), "ag12");
    // The defaults are the opposite of the expected results, which proves that "f" and "T" are
    // really read.
    EXPECT_FALSE(TextToBoolDef("f", true));
    EXPECT_TRUE(TextToBoolDef("T", false));
    EXPECT_TRUE(TextToBoolDef("yes", true));
    EXPECT_EQ(BoolText(true), "TRUE");
}

TEST(CharTexts, QuotedRunsAndHexBytes) {
    // Bytes are taken from the highest down. 0x0D is not printable, so it closes the quoted run
    // and appears as #0D before a new run starts.
    EXPECT_EQ(CharConstText(0x41420D43), "'AB'#0D'C'");
    EXPECT_EQ(CharConstText(0x41), "'A'");
    // Leading zero bytes are dropped, but a value of 0 still yields one byte.
    EXPECT_EQ(CharConstText(0), "#00");
    EXPECT_EQ(CharConstText(0xE4), "'\xC3\xA4'");  // 1252 byte as UTF-8
    EXPECT_EQ(CharLiteralText(0x00414243), "'ABC'");
    // Unlike CharConstText, a value of 0 gives empty quotes here.
    EXPECT_EQ(CharLiteralText(0), "''");
    EXPECT_EQ(DigitChar(7), '7');
}

}  // namespace
