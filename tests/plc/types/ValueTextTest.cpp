/*
 * Checks how raw PLC values become display text, and how a string literal is written into memory
 * that runs downward from its first byte. Pointer and ANY texts are put together from an area
 * code, a bit address and an optional DB number, with area letters following the current letter
 * set. Watch texts also depend on a context that carries the last format from one call to the
 * next.
 */
#include "plc/types/LetterSet.h"
#include "plc/types/ValueText.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(StringValues, DownwardLayout) {
    std::array<uint8_t, 12> mem{};
    uint8_t* first = &mem[11];  // the highest host address holds the maximum length
    int32_t pos = 1, err = -1;
    // A maximum of 4 cuts off E and F. The actual length sits below the maximum, then the
    // characters down to index 6; index 5 shows that nothing is written past them.
    ScanStringValue("'ABCDEF'", pos, 4, err, first);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(mem[11], 4);
    EXPECT_EQ(mem[10], 4);
    EXPECT_EQ(mem[9], 'A');
    EXPECT_EQ(mem[6], 'D');
    EXPECT_EQ(mem[5], 0);
    EXPECT_EQ(StringValueToStr(first), "'ABCD'");
    mem[10] = 6;  // an actual length above the maximum shows the maximum
    EXPECT_EQ(StringValueToStr(first), "'ABCD'");
}

TEST(PointerTexts, AreasAndRegisters) {
    korvex::TLetterSetScope de(false);
    // 0x63 is bit 99, which is 12 * 8 + 3, hence 12.3; the upper byte of the second word selects
    // the area.
    EXPECT_EQ(PointerToStr(0x0063, 0x8400, 5), "P#DB5.DBX 12.3");
    EXPECT_EQ(PointerToStr(0x0063, 0x8400, 0), "P#DBX 12.3");
    // The low byte of the second word extends the bit address: 0x010008 is 65544 bits, byte 8193.
    EXPECT_EQ(PointerToStr(8, 0x8301, 0), "P#M 8193.0");
    EXPECT_EQ(PointerToStr(8, 0x8100, 0), "P#E 1.0");
    EXPECT_EQ(PointerToStr(8, 0x0000, 0), "P#1.0");
    EXPECT_EQ(PointerToStr(8, 0x9900, 0), "P#P 1.0");
    // 80 bits are byte 10, and the last argument takes off 4.
    EXPECT_EQ(ArToStr(80, 0x8700, 0, 4), "P#FX 6.0");
    EXPECT_EQ(PointerValueToStr(std::nullopt), "P#P 0.0");
    EXPECT_EQ(BitPointerToStr(99), "P#12.3");
    korvex::TLetterSetScope iec(true);
    EXPECT_EQ(PointerToStr(8, 0x8200, 0), "P#Q 1.0");
}

TEST(AnyTexts, AreaAddressTypeAndCount) {
    EXPECT_EQ(AnyToStr(std::nullopt), "P#P 0.0 VOID 0");
    TAnyBytes db{};
    db[3] = 0x84;
    db[4] = 10;
    db[6] = 20;
    db[8] = 2;
    EXPECT_EQ(AnyToStr(db), "P#DB10.DBX 0.0 BYTE 20");
    TAnyBytes m{};
    // 80000 does not fit into 16 bits, so the third address byte is needed as well.
    const uint32_t bitAdr = 10000 * 8;
    m[0] = static_cast<uint8_t>(bitAdr);
    m[1] = static_cast<uint8_t>(bitAdr >> 8);
    m[2] = static_cast<uint8_t>(bitAdr >> 16);
    m[3] = 0x83;
    m[6] = 1;
    // A type code without a name is shown as VOID.
    m[8] = 99;
    EXPECT_EQ(AnyToStr(m), "P#M 10000.0 VOID 1");
    EXPECT_EQ(AnyTypeToStr(29, 3), " TIMER 3");
    EXPECT_EQ(AnyTypeToStr(13, 3), " VOID 3");  // LREAL has no ANY text
    EXPECT_EQ(AnyTypeToStr(14, 1), " DT 1");
}

TEST(DateTexts, DatesAndDateAndTime) {
    EXPECT_EQ(DateToStr(0), "1990-01-01");
    EXPECT_EQ(DateToStr(65378), "2168-12-31");
    TDatRec d;
    d.Sek1000 = 0x02;
    d.tag = 0x01;
    d.monat = 0x01;
    d.jahr = 0x90;
    EXPECT_EQ(DateAndTimeToStr(d), "DT#90-01-01-00:00:00.000");
    d.Sek100 = 0x12;
    // The lower half of this byte, 7, is the weekday and does not appear in the text.
    d.Sek1000 = 0x37;
    EXPECT_EQ(DateAndTimeToStr(d), "DT#90-01-01-00:00:00.123");
}

TEST(WatchTexts, FormatPrecedenceAndShownFlag) {
    std::vector<TWatchEntry> e = {{0xFFFF, 0, false}, {5, 1, false}, {0x3F800000, 3, false}, {0x1234, 0, false}};
    // Shared by all the calls below, so their order matters.
    TCompWatchContext ctx;
    // The first entry without a format takes the next entry's.
    EXPECT_EQ(CompWatchStr(0, 3, e, 10, ctx), "-1        ");
    EXPECT_EQ(CompWatchStr(2, 3, e, 10, ctx), "1.0       ");
    // The last entry without a format keeps the previous call's.
    EXPECT_EQ(CompWatchStr(3, 3, e, 10, ctx), "6.530051e-42");
    EXPECT_EQ(CompWatchStr(1, 3, e, 10, ctx), "5         ");
    EXPECT_EQ(CompWatchStr(1, 3, e, 10, ctx), "");  // shown already
    ctx.CpuHalted = true;
    EXPECT_EQ(CompWatchStr(1, 3, e, 10, ctx), "5         ");
    // A format set here goes before the entry's own; width 0 adds no padding.
    ctx.GlobalFormat = 4;
    EXPECT_EQ(CompWatchStr(1, 3, e, 10, ctx), "00000005  ");
    ctx.GlobalFormat = 5;
    EXPECT_EQ(CompWatchStr(1, 3, e, 0, ctx), "101");
}

}  // namespace
