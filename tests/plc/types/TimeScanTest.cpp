/*
 * Checks the scanners that turn time and date literals into PLC values. Each starts at a 1-based
 * position, returns whether it succeeded and reports a message number apart from that result, so a
 * refusal can carry 0 and a success can carry a number. Text after a complete literal is left for
 * the caller, with the position pointing at it. S5 times and the date-and-time record are stored
 * as BCD digits; the other values are plain counts of milliseconds or days.
 */
#include "plc/types/PlcMessages.h"
#include "plc/types/TimeScan.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DurationCase {
    const char* Text;
    bool Ok;
    int32_t Ms;
    int32_t Err;
};

TEST(Durations, UnitsOrderAndErrors) {
    // Units must descend, though one may repeat: "1h2h" adds up to 3 h, while "1s1h" is refused. A
    // number may have five characters including its point, so "1234." passes and "1234.5" does
    // not. The largest value is 2147483 s + 647 ms = 2147483647, the top of int32_t.
    const DurationCase cases[] = {
        {"1D2H3M4S5MS", true, 86400000 + 2 * 3600000 + 3 * 60000 + 4005, 0},
        {"1.5H", true, 5400000, 0},       {"2h30m", true, 9000000, 0},  {"2.5h", true, 9000000, 0},
        {"-10s", true, -10000, 0},        {"5s10ms", true, 5010, 0},    {"10ms5s", true, 10, 0},
        {"1s1h", false, 0, 10216},        {"5", false, 0, 10218},       {"1h2h", true, 3 * 3600000, 0},
        {"1m30", false, 0, 10218},        {"90M", true, 5400000, 0},    {"x", false, 0, 10217},
        {"1234.5s", false, 0, 0},         {"123456s", false, 0, 0},     {"1234.s", true, 1234000, 0},
        {"24D20H31M23S647MS", true, 2147483647, 0},
        // Beyond the TIME range: refused with the literal's number, not wrapped.
        {"65535D", false, 0, 10206},      {"24D20H31M23S648MS", false, 0, 10206},
        {"1h1d", false, 0, 10216},        {"1s2m", false, 0, 10216},
    };
    for (const DurationCase& c : cases) {
        // Preset to -1 so that an error number left unwritten is noticed, as 0 is a valid
        // expectation.
        int32_t pos = 1, ms = -1, err = -1;
        bool ok = ScanTime(c.Text, pos, ms, err);
        EXPECT_EQ(ok, c.Ok) << c.Text;
        EXPECT_EQ(err, c.Err) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(ms, c.Ms) << c.Text;
        }
    }
    int32_t pos = 1, ms = 0, err = 0;
    // MS is the smallest unit and ends the literal, so a following "5s" is no order error.
    EXPECT_TRUE(ScanTime("10ms5s", pos, ms, err));
    EXPECT_EQ(pos, 5);  // "5s" is left
}

TEST(S5Times, EncodingAndRange) {
    const korvex::test::PlcErrorBoxes recorded;
    const std::vector<std::string>& boxes = recorded.Texts;
    struct Case {
        const char* Text;
        bool Ok;
        uint16_t Word;
    };
    // The top digit is the base and the other three are the count. 2h46m30s is 9990 s, or 999
    // units of 10 s, giving 0x3999. 123.45s is 12345 units of 10 ms, too many for bases 0 and 1,
    // so it becomes 123 units of 1 s and the 0.45 s is dropped.
    const Case cases[] = {{"2h46m30s", true, 0x3999}, {"10ms", true, 0x0001}, {"123.45s", true, 0x2123},
                          {"2h46m31s", false, 0},     {"-1s", false, 0}};
    for (const Case& c : cases) {
        int32_t pos = 1, err = 0;
        uint16_t w = 0;
        EXPECT_EQ(ScanS5Time(c.Text, pos, w, err), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(w, c.Word) << c.Text;
        }
    }
    // One box for the value above the range and one for the negative one.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "2h46m31s S5T# - Konstanten gehen maximal bis 2h46m30s und müssen positiv sein");
    EXPECT_EQ(ToS5Time(12345), 0x2123);
}

// The base grows by one step exactly where the count of the smaller base reaches 1000:
// 1000 units of 10 ms are 100 units of 100 ms.
TEST(S5Times, BaseChangesAtAThousandUnits) {
    const struct {
        // The input counts units of 10 ms, so 1001 is 10.01 s and loses its last unit at base 1.
        int32_t tenMs;
        uint16_t word;
    } cases[] = {{0, 0x0000},      {999, 0x0999},     {1000, 0x1100},   {1001, 0x1100},  {9999, 0x1999},
                 {10000, 0x2100},  {99999, 0x2999},   {100000, 0x3100}, {999000, 0x3999}};
    for (const auto& c : cases) EXPECT_EQ(ToS5Time(c.tenMs), c.word) << c.tenMs;
    for (const auto& [text, word] : {std::pair{"9s990ms", 0x0999}, std::pair{"10s", 0x1100}, std::pair{"100s", 0x2100}}) {
        int32_t pos = 1, err = 0;
        uint16_t w = 0;
        ASSERT_TRUE(ScanS5Time(text, pos, w, err)) << text;
        EXPECT_EQ(w, word) << text;
    }
}

TEST(Dates, DaysSince1990) {
    struct Case {
        const char* Text;
        bool Ok;
        uint16_t Days;
        int32_t Err;
    };
    // A two-digit year is taken as 1995 and still reports 10223. From 1990 to 1995 there are 5 *
    // 365 days plus one leap day, 1826. The comma after the last date is not part of it and does
    // no harm.
    const Case cases[] = {{"1990-1-1", true, 0, 0},      {"2168-12-31", true, 65378, 0},
                          {"95-1-1", true, 1826, 10223}, {"1989-12-31", false, 0, 10223},
                          {"2000-02-30", false, 0, 0},   {"2169-1-1", false, 0, 0},
                          {"1990", false, 0, 0},         {"2024-02-29,", true, 12477, 0}};
    for (const Case& c : cases) {
        int32_t pos = 1, err = -1;
        uint16_t d = 0;
        EXPECT_EQ(ScanDate(c.Text, pos, d, err), c.Ok) << c.Text;
        EXPECT_EQ(err, c.Err) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(d, c.Days) << c.Text;
        }
        // A refused date leaves the position where it was.
        if (!c.Ok) {
            EXPECT_EQ(pos, 1) << c.Text;
        }
    }
    // Days count from Sunday = 1, so this Monday gives 2 and a Saturday 7; a date that does not
    // exist gives 0.
    EXPECT_EQ(WeekdayOf(1990, 1, 1), 2);
    EXPECT_EQ(WeekdayOf(2026, 12, 26), 7);
    EXPECT_EQ(WeekdayOf(2023, 2, 29), 0);
}

TEST(TimesOfDay, FieldsAndMillis) {
    struct Case {
        const char* Text;
        bool Ok;
        uint32_t Ms;
    };
    // Digits after the point are decimal places: .4 is 400 ms, .05 is 50 ms, and places beyond the
    // third are cut, so .0059 is 5 ms. Minutes may be left out, but the first colon may not.
    const Case cases[] = {{"23:59:59.999", true, 86399999}, {"24:0:0", false, 0}, {"12", false, 0},
                          {"1:2:3.4", true, 3723400},        {"1:2:3.05", true, 3723050},
                          {"0:0:0.0059", true, 5},           {"1:", true, 3600000}, {"1:2x", false, 0}};
    for (const Case& c : cases) {
        int32_t pos = 1, err = -1;
        uint32_t ms = 0;
        EXPECT_EQ(ScanTimeOfDay(c.Text, pos, ms, err), c.Ok) << c.Text;
        EXPECT_EQ(err, c.Ok ? 0 : 10224) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(ms, c.Ms) << c.Text;
        }
        if (!c.Ok) {
            EXPECT_EQ(pos, 1);
        }
    }
}

TEST(DatesAndTimes, BcdRecord) {
    auto bytes = [](const TDatRec& d) {
        return std::vector<int>{d.Sek1000, d.Sek100, d.sekunde, d.minute, d.stunde, d.tag, d.monat, d.jahr};
    };
    int32_t pos = 1, err = 0;
    TDatRec d;
    EXPECT_TRUE(ScanDateAndTime("1990-01-01-00:00:00.000", pos, d, err));
    // The first byte holds two things: the last millisecond digit in its upper half and the
    // weekday in its lower half, here 0 and Monday = 2.
    EXPECT_EQ(bytes(d), (std::vector<int>{0x02, 0, 0, 0, 0, 0x01, 0x01, 0x90}));
    pos = 1;
    EXPECT_TRUE(ScanDateAndTime("2026-12-26-13:45:07.123", pos, d, err));
    // 123 ms is split into 0x12 and the 3 of 0x37; the 7 is Saturday.
    EXPECT_EQ(bytes(d), (std::vector<int>{0x37, 0x12, 0x07, 0x45, 0x13, 0x26, 0x12, 0x26}));
    pos = 1;
    EXPECT_TRUE(ScanDateAndTime("95-3", pos, d, err));
    EXPECT_EQ(d.jahr, 0x95);
    EXPECT_EQ(d.monat, 0x03);
    pos = 1;
    // The record stores two year digits, and 90 already stands for 1990. The refusal also clears
    // the date left in d by the previous scan.
    EXPECT_FALSE(ScanDateAndTime("2090-1-1", pos, d, err));
    EXPECT_EQ(bytes(d), (std::vector<int>(8, 0)));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(err, 0);
    // A year alone is too short, whereas "95-3" passed without a day.
    EXPECT_FALSE(ScanDateAndTime("1990", pos, d, err));
}

}  // namespace
