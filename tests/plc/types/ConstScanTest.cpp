/*
 * Runs the scanners that read constants, labels and symbol names out of a line of text. They share
 * one convention: the caller passes a 1-based position, which a successful scan moves on, while
 * the value comes back through a reference. A refusal returns false, and the tests check in many
 * places that the position is then back where it was, so another scanner can try the same text.
 * Depending on the scanner, the reason is given by an error number or a message box.
 */
#include "plc/types/ConstScan.h"
#include "plc/types/PlcMessages.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the error boxes the scanners show.
class BoxCapture : public korvex::test::PlcErrorBoxTest {};

TEST(ConstScanWord, DigitsAndLimits) {
    struct Case {
        const char* Text;
        bool Ok;
        uint16_t Value;
        int32_t Pos;
    };
    // The position ends behind the last digit: 6 after "65535", and 4 for " 12x", where the
    // leading blank counts. "012345" is refused for its six digits, although the value would fit.
    const Case cases[] = {{"65535", true, 65535, 6}, {"65536", false, 0, 1}, {"012345", false, 0, 1},
                          {" 12x", true, 12, 4},     {"x", false, 0, 1},     {"", false, 0, 1}};
    for (const Case& c : cases) {
        int32_t pos = 1;
        uint16_t v = 0;
        EXPECT_EQ(ScanWord(c.Text, pos, v), c.Ok) << c.Text;
        EXPECT_EQ(pos, c.Pos) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
        }
    }
    int32_t pos = 1;
    // 0 is a valid number, so a missing one has to be -1.
    EXPECT_EQ(ScanWordOrNone("FC", pos), -1);
}

TEST(ConstScanByteBit, ErrorNumbers) {
    struct Case {
        const char* Text;
        bool Ok;
        uint16_t Byte, Bit;
        int32_t Err;
    };
    // "x" is refused with error 0: the text has no number at all, so callers must go by the return
    // value and not by the error alone.
    const Case cases[] = {{"5.7", true, 5, 7, 0},   {"5.8", false, 0, 0, 269}, {"5.", false, 0, 0, 270},
                          {"5 . 3", true, 5, 3, 0}, {"x", false, 0, 0, 0}};
    for (const Case& c : cases) {
        int32_t pos = 1, err = -1;
        uint16_t by = 0, bi = 0;
        EXPECT_EQ(ScanByteBit(c.Text, pos, by, err, bi), c.Ok) << c.Text;
        EXPECT_EQ(err, c.Err) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(by, c.Byte);
            EXPECT_EQ(bi, c.Bit);
        }
    }
    int32_t pos = 1, err = 0;
    uint16_t by = 0, bi = 0;
    // The outputs come in another order than in ScanByteBit, bit before byte. With scale 1 the
    // unit is two bytes: 3 units are 6 bytes, and bit 17 is two more bytes and bit 1, which gives
    // 8.1.
    EXPECT_TRUE(ScanScaledByteBit("3.17", pos, 1, err, bi, by));
    EXPECT_EQ(by, 8);
    EXPECT_EQ(bi, 1);
}

TEST_F(BoxCapture, IntegerRangeAndSigns) {
    int32_t pos = 1, v = 0;
    EXPECT_TRUE(ScanInteger("2147483647", pos, v));
    EXPECT_EQ(v, 2147483647);
    pos = 1;
    // A second minus doesn't cancel the first.
    EXPECT_TRUE(ScanInteger("--12", pos, v));
    EXPECT_EQ(v, -12);
    pos = 1;
    EXPECT_TRUE(ScanInteger("- 5;", pos, v));
    EXPECT_EQ(v, -5);
    EXPECT_EQ(pos, 4);
    EXPECT_TRUE(Boxes.empty());
    pos = 1;
    EXPECT_FALSE(ScanInteger("2147483648", pos, v));
    EXPECT_EQ(pos, 1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "#110717_0617\r\nKonstante außerhalb der zulässigen Grenzen");
    // Starts at position 1 without a reset, because the refusal before put it back. Eleven digits
    // are reported under another number than a ten-digit value beyond the range.
    EXPECT_FALSE(ScanInteger("99999999999", pos, v));
    EXPECT_EQ(Boxes.back(), "#110717_0616\r\nKonstante außerhalb der zulässigen Grenzen");
    EXPECT_FALSE(ScanInteger("x1", pos, v));
}

TEST(ConstScanBinaryHex, DigitsAndEnds) {
    int32_t pos = 1;
    uint32_t v = 0;
    EXPECT_TRUE(ScanBinary(std::string(32, '1'), pos, v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
    pos = 1;
    EXPECT_FALSE(ScanBinary(std::string(33, '1'), pos, v));
    pos = 1;
    // Blanks between the digits are skipped: 1010 in binary is 10, and the scan stops at the
    // semicolon. A digit other than 0 and 1, as in the next text, refuses the whole constant
    // instead of ending it.
    EXPECT_TRUE(ScanBinary("10 10;", pos, v));
    EXPECT_EQ(v, 10u);
    EXPECT_EQ(pos, 6);
    pos = 1;
    EXPECT_FALSE(ScanBinary("10102", pos, v));
    EXPECT_EQ(pos, 1);

    uint64_t o = 0;
    pos = 3;  // the operand scanner leaves the position behind "O#"
    EXPECT_TRUE(ScanHex16Long("O#16#1234567890ABCDEF", pos, o));
    EXPECT_EQ(pos, 22);
    // The two halves are swapped: the first eight digits land in the low 32 bits and the last
    // eight in the high ones.
    EXPECT_EQ(o >> 32, 0x90ABCDEFu);
    EXPECT_EQ(o & 0xFFFFFFFFu, 0x12345678u);
    pos = 1;
    EXPECT_TRUE(ScanOktoHex("O#16#1234567890ABCDEF", pos, o));
    EXPECT_EQ(o >> 32, 0x90ABCDEFu);
    pos = 1;
    // The "O#" may be missing, and a short value stays in the low half.
    EXPECT_TRUE(ScanOktoHex("16#FF", pos, o));
    EXPECT_EQ(o, 0xFFu);

    uint16_t w = 0;
    pos = 1;
    EXPECT_TRUE(ScanWordHex("W#16#FFFF", pos, w));
    EXPECT_EQ(w, 0xFFFF);
    EXPECT_EQ(pos, 10);
    pos = 1;
    EXPECT_FALSE(ScanWordHex("W#16#10000", pos, w));
    EXPECT_EQ(pos, 1);
    pos = 1;
    EXPECT_TRUE(ScanWordHex("16#1A", pos, w));
    EXPECT_EQ(w, 0x1A);
    uint8_t b = 0;
    pos = 1;
    // Small letters and blanks inside the prefix are accepted.
    EXPECT_TRUE(ScanByteHex("b#1 6 #ff", pos, b));
    EXPECT_EQ(b, 0xFF);
    pos = 1;
    EXPECT_FALSE(ScanByteHex("B#16#", pos, b));
    uint32_t dw = 0;
    pos = 1;
    EXPECT_TRUE(ScanDWordHex("DW#16#000000FF", pos, dw));
    EXPECT_EQ(dw, 0xFFu);
    pos = 1;
    EXPECT_FALSE(ScanDWordHex("DW#16#123456789", pos, dw));
}

TEST(ConstScanCounterChars, BcdAndCharacters) {
    int32_t pos = 1;
    uint16_t bcd = 0;
    EXPECT_TRUE(ScanUnsigned("123", pos, bcd));
    // The value is BCD, one digit to four bits, so "123" becomes 0x0123 and not 123.
    EXPECT_EQ(bcd, 0x0123);
    pos = 1;
    EXPECT_FALSE(ScanUnsigned("1234", pos, bcd));
    uint32_t v = 0;
    pos = 1;
    // The first character goes into the highest byte, so the number reads like the text. The
    // position ends behind the closing quote.
    EXPECT_TRUE(ScanCharConst("'ABCD'", pos, v));
    EXPECT_EQ(v, 0x41424344u);
    EXPECT_EQ(pos, 7);
    pos = 1;
    EXPECT_FALSE(ScanCharConst("'ABCDE'", pos, v));
    EXPECT_EQ(pos, 1);
    pos = 1;
    EXPECT_TRUE(ScanCharConst("''", pos, v));
    EXPECT_EQ(v, 0u);
    uint8_t ch = 0;
    pos = 1;
    EXPECT_TRUE(ScanLetter("'a'", pos, ch));
    EXPECT_EQ(ch, 'a');
    // Unlike ScanCharConst, the position ends on the letter itself and not behind the closing
    // quote; the caller has to step over the rest.
    EXPECT_EQ(pos, 2);
    pos = 1;
    EXPECT_TRUE(ScanLetter("'\xC3\xA4'", pos, ch));  // ä in the text, its 8-bit code in the CHAR
    EXPECT_EQ(ch, 0xE4);
    pos = 1;
    EXPECT_FALSE(ScanLetter("a", pos, ch));  // a lone character at the end
    pos = 1;
    EXPECT_FALSE(ScanLetter("'^'", pos, ch));
}

TEST_F(BoxCapture, RealRules) {
    struct Case {
        const char* Text;
        bool Ok;
        float Value;
    };
    // Blanks alone read as 0.0, while an "e" without digits is refused. "12345" passes without a
    // point, but the same digits with a plus sign do not.
    const Case cases[] = {
        {"1.5", true, 1.5f},        {".5e1", true, 5.0f},      {"+12345", false, 0},
        {"12345", true, 12345.0f},  {"-1.25E-2", true, -0.0125f}, {"   ", true, 0.0f},
        {"1.1234567891", true, 1.123456789f}, {"1..2", false, 0}, {"12a", false, 0},
        {"1.5 ", true, 1.5f},       {"1e", false, 0},
    };
    for (const Case& c : cases) {
        int32_t pos = 1;
        // No case expects -99, so a scan that reports success without writing is noticed.
        float v = -99;
        EXPECT_EQ(ScanReal(c.Text, pos, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_FLOAT_EQ(v, c.Value) << c.Text;
        }
        if (!c.Ok) {
            EXPECT_EQ(pos, 1) << c.Text;
        }
    }
    EXPECT_TRUE(Boxes.empty());
    int32_t pos = 1;
    float v = 0;
    // True doesn't mean the value is the typed one: an exponent above 38 is cut to 38 after the
    // box.
    EXPECT_TRUE(ScanReal("1e39", pos, v));
    EXPECT_FLOAT_EQ(v, 1e38f);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "#110717_0614\r\nExponent außerhalb des zulässigen bereichs");
    pos = 1;
    // Four exponent digits are refused by their count, whatever their value.
    EXPECT_FALSE(ScanReal("1e0001", pos, v));
    EXPECT_EQ(Boxes.back(), "#110717_0613\r\nExponent außerhalb des zulässigen bereichs");
    EXPECT_EQ(pos, 6);  // not restored
    pos = 1;
    // Here the exponent is allowed but the product is too large, so the result is held at the
    // largest REAL.
    EXPECT_TRUE(ScanReal("99999e38", pos, v));
    EXPECT_FLOAT_EQ(v, 3.402823e38f);
    EXPECT_EQ(Boxes.back().substr(0, 12), "#110717_0611");
}

TEST(ConstScanLabels, LabelsSymbolsAndLines) {
    std::string lbl;
    int32_t pos = 1;
    EXPECT_TRUE(ScanLabel("M001: U E 1.0", pos, lbl));
    EXPECT_EQ(lbl, "M001");
    EXPECT_EQ(pos, 6);
    pos = 1;
    // A label has at most four characters; the fifth makes the scan refuse the text rather than
    // cut it.
    EXPECT_FALSE(ScanLabel("M0012: U", pos, lbl));
    EXPECT_EQ(pos, 1);
    // This and the next two calls rely on each refusal leaving the position at 1.
    EXPECT_FALSE(ScanLabel("M001:", pos, lbl));
    EXPECT_FALSE(ScanLabel("ab::x", pos, lbl));
    EXPECT_TRUE(ScanLabel(" _a : NOP 0", pos, lbl));
    EXPECT_EQ(lbl, "_a");

    std::string name;
    char next = 0;
    pos = 1;
    EXPECT_TRUE(ScanSymbolText("\"two words\" ,", pos, 255, name, next));
    // The quotes stay because the name holds a blank; "Motor1" below needs none and loses them.
    // The next character is the first one behind the name that is no blank.
    EXPECT_EQ(name, "\"two words\"");
    EXPECT_EQ(next, ',');
    pos = 1;
    EXPECT_TRUE(ScanSymbolText("\"Motor1\"", pos, 255, name, next));
    EXPECT_EQ(name, "Motor1");
    EXPECT_EQ(next, '\0');
    pos = 1;
    // The limit shortens only the returned name; the scan still passes the whole word, so the next
    // character is the point and not the "e".
    EXPECT_TRUE(ScanSymbolText("Speed_2.x", pos, 3, name, next));
    EXPECT_EQ(name, "Spe");
    EXPECT_EQ(next, '.');
    pos = 1;
    EXPECT_FALSE(ScanSymbolText("\"open  ", pos, 255, name, next));
    EXPECT_EQ(pos, 1);

    std::string st, kom;
    pos = 1;
    // The "//" inside the quotes belongs to the symbol, the comment starts at the one outside, and
    // the line break ends it.
    SplitStlLine("  L  \"a//b\" // note\r\nnext", pos, st, kom);
    EXPECT_EQ(st, "L  \"a//b\"");
    EXPECT_EQ(kom, "// note");
    TAdrArt art = UnAdr;
    pos = 1;
    EXPECT_EQ(ScanUnknownWord("xyz rest", pos, art), "??xyz");
    EXPECT_EQ(art, DiAdr);
    std::string q;
    pos = 1;
    ScanQuotedText("'ABC'", pos, q);
    EXPECT_EQ(q, "ABC");
}

}  // namespace
