#include "plc/types/TimeScan.h"

#include "core/AsciiText.h"
#include "core/NumText.h"
#include "plc/types/OptTable.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/ScanCursor.h"

#include <cmath>
#include <string>

namespace korvex {

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) noexcept {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
constexpr int64_t Day1990 = 7305;  // 1990-01-01 counted from 1970-01-01
}  // namespace

bool ValidDate(int32_t year, int32_t month, int32_t day) noexcept {
    static constexpr int dim[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int max = dim[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= max;
}

int64_t DaysSince1990(int32_t year, int32_t month, int32_t day) noexcept {
    return DaysFromCivil(year, month, day) - Day1990;
}

void DateFromDaysSince1990(int64_t days, int32_t& year, int32_t& month, int32_t& day) noexcept {
    int64_t z = days + Day1990 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace korvex

int32_t WeekdayOf(int32_t year, int32_t month, int32_t day) noexcept {
    if (!korvex::ValidDate(year, month, day)) return 0;
    // 1970-01-01 was a Thursday (5).
    int64_t d = korvex::DaysSince1990(year, month, day) + 7305;
    int64_t w = ((d % 7) + 7 + 4) % 7;  // 0 Sunday
    return static_cast<int32_t>(w + 1);
}

namespace {

using korvex::plctypes::Cursor;
using korvex::IsDigit;
using korvex::UpperAscii;


// One number of a duration: at most five characters of integer digits and separator, any
// number of fraction digits, at most 65535.
bool ReadDurationNumber(Cursor& c, double& value) {
    c.SkipBlanks();
    if (!IsDigit(c.Cur())) return false;
    uint32_t whole = 0;
    int chars = 0;
    while (IsDigit(c.Cur())) {
        if (++chars > 5) return false;
        whole = whole * 10 + static_cast<uint32_t>(c.Cur() - '0');
        ++c.I;
    }
    double frac = 0, scale = 0.1;
    // Once five characters are counted the number ends; a point there is read as the unit.
    if (chars < 5 && (c.Cur() == '.' || c.Cur() == ',')) {
        ++c.I;
        if (++chars >= 5 && IsDigit(c.Cur())) return false;
        while (IsDigit(c.Cur())) {
            frac += (c.Cur() - '0') * scale;
            scale /= 10;
            ++c.I;
        }
        if (c.Cur() == '.' || c.Cur() == ',') return false;
    }
    if (whole > 65535) return false;
    value = whole + frac;
    return true;
}

enum Unit { uD, uH, uM, uS, uMS, uNone };

}  // namespace

bool ScanDuration(std::string_view text, int32_t& pos, int32_t& ms, int32_t& errNo) {
    errNo = 0;
    Cursor c(text, pos);
    c.SkipBlanks();
    bool negative = false;
    if (c.Cur() == '-' && !c.End()) {
        negative = true;
        ++c.I;
    } else if (!IsDigit(c.Cur())) {
        errNo = 10217;
        pos = c.Pos();
        return false;
    }
    int64_t field[5] = {0, 0, 0, 0, 0};  // days, hours, minutes, seconds, milliseconds
    int groups = 0;
    for (;;) {
        Cursor before = c;
        double number = 0;
        if (!ReadDurationNumber(c, number)) {
            c = before;
            if (groups == 0) {
                pos = c.Pos();
                return false;
            }
            break;
        }
        if (c.End()) {
            errNo = 10218;
            pos = c.Pos();
            return false;
        }
        Unit unit;
        switch (UpperAscii(c.Cur())) {
        case 'D': unit = uD; break;
        case 'H': unit = uH; break;
        case 'M': unit = UpperAscii(c.At(c.I + 1)) == 'S' ? uMS : uM; break;
        case 'S': unit = uS; break;
        default: unit = uNone; break;
        }
        ++groups;
        if (unit == uNone || (unit == uM && groups >= 4)) {
            errNo = 10218;
            pos = c.Pos();
            return false;
        }
        c.I += unit == uMS ? 2 : 1;
        bool allowed = true;
        for (int lower = unit + 1; lower < 5; ++lower) allowed = allowed && field[lower] == 0;
        if (unit == uMS) allowed = true;
        if (groups == 2 && unit == uD) allowed = false;
        if ((groups == 3 || groups == 4) && (unit == uD || unit == uH)) allowed = false;
        if (groups >= 5 && unit != uMS) allowed = false;
        if (!allowed) {
            errNo = 10216;
            pos = c.Pos();
            return false;
        }
        number += 0.000000001;
        if (unit == uMS) {
            field[uMS] = static_cast<int64_t>(number);
            break;
        }
        static constexpr double carry[5] = {24, 60, 60, 1000, 0};
        double v = number;
        for (int f = unit; f < 5; ++f) {
            double whole = std::floor(v);
            field[f] += static_cast<int64_t>(whole);
            v = (v - whole) * carry[f];
        }
    }
    int64_t total = field[0] * 86400000 + field[1] * 3600000 + field[2] * 60000 + field[3] * 1000 + field[4];
    pos = c.Pos();
    // The TIME range ends at 24D20H31M23S647MS; beyond it the value is refused, not wrapped.
    if (total > 2147483647) {
        errNo = 10206;
        return false;
    }
    ms = static_cast<int32_t>(negative ? -total : total);
    return true;
}

bool ScanTime(std::string_view text, int32_t& pos, int32_t& ms, int32_t& errNo) {
    int32_t v = 0;
    if (!ScanDuration(text, pos, v, errNo) || errNo != 0) return false;
    ms = v;
    return true;
}

uint16_t ToS5Time(int32_t tenMs) noexcept {
    uint32_t v = tenMs < 0 ? 0u : static_cast<uint32_t>(tenMs);
    uint16_t base = 0;
    while (v >= 1000) {
        v /= 10;
        ++base;
    }
    return static_cast<uint16_t>(IntToBcd(v) + base * 4096);
}

bool ScanS5Time(std::string_view text, int32_t& pos, uint16_t& s5time, int32_t& errNo) {
    int32_t ms = 0;
    if (!ScanDuration(text, pos, ms, errNo)) return false;
    int32_t tenMs = ms / 10;
    if (tenMs > 999000 || tenMs < 0) {
        korvex::PlcErrorBox(std::string(text) +
                                " S5T# - Konstanten gehen maximal bis 2h46m30s und müssen positiv sein",
                            18000);
        return false;
    }
    if (errNo != 0) return false;
    s5time = ToS5Time(tenMs);
    return true;
}

namespace {

// Digits of one date or time field (blanks skipped around them); false when none.
bool ReadField(Cursor& c, uint32_t limit, uint32_t& value, int* digitCount = nullptr) {
    c.SkipBlanks();
    if (!IsDigit(c.Cur())) return false;
    uint32_t v = 0;
    int n = 0;
    while (IsDigit(c.Cur())) {
        v = v * 10 + static_cast<uint32_t>(c.Cur() - '0');
        if (v > limit) return false;
        ++n;
        ++c.I;
    }
    c.SkipBlanks();
    value = v;
    if (digitCount) *digitCount = n;
    return true;
}

// The milliseconds behind the point: the first three digits as a fraction.
uint32_t ReadMillis(Cursor& c) {
    c.SkipBlanks();
    uint32_t v = 0;
    int n = 0;
    while (n < 3 && IsDigit(c.Cur())) {
        v = v * 10 + static_cast<uint32_t>(c.Cur() - '0');
        ++n;
        ++c.I;
    }
    while (n++ < 3) v *= 10;
    c.SkipBlanks();
    return v;
}

}  // namespace

bool ScanDate(std::string_view text, int32_t& pos, uint16_t& days, int32_t& errNo) {
    errNo = 0;
    Cursor c(text, pos);
    uint32_t y = 0, m = 0, d = 0;
    int yearDigits = 0;
    if (!ReadField(c, 2168, y, &yearDigits) || c.Cur() != '-') return false;
    ++c.I;
    if (!ReadField(c, 12, m)) return false;
    if (c.Cur() == '-') {
        ++c.I;
        if (!ReadField(c, 31, d)) return false;
    }
    if (!c.End() && c.Cur() != ',') return false;
    int32_t year = static_cast<int32_t>(y);
    if (year < 1990) {
        errNo = 10223;
        if (yearDigits > 2) return false;
        year += year < 90 ? 2000 : 1900;
    }
    if (!korvex::ValidDate(year, static_cast<int32_t>(m), static_cast<int32_t>(d))) return false;
    int64_t n = korvex::DaysSince1990(year, static_cast<int32_t>(m), static_cast<int32_t>(d));
    if (n < 0 || n > 65535) return false;
    days = static_cast<uint16_t>(n);
    pos = c.Pos();
    return true;
}

bool ScanTimeOfDay(std::string_view text, int32_t& pos, uint32_t& ms, int32_t& errNo) {
    errNo = 0;
    Cursor c(text, pos);
    auto fail = [&errNo]() {
        errNo = 10224;
        return false;
    };
    uint32_t h = 0, m = 0, s = 0, f = 0;
    if (!ReadField(c, 23, h) || c.Cur() != ':') return fail();
    ++c.I;
    bool millis = false;
    c.SkipBlanks();
    if (!c.End() && c.Cur() != ',') {
        if (!ReadField(c, 59, m)) return fail();
        if (c.Cur() == ':') {
            ++c.I;
            if (!ReadField(c, 59, s)) return fail();
            if (c.Cur() == '.') {
                ++c.I;
                f = ReadMillis(c);
                millis = true;
            }
        }
    }
    // The end, a comma, or a fourth digit of the milliseconds (left unread) ends it.
    if (!c.End() && c.Cur() != ',' && !(millis && IsDigit(c.Cur()))) return fail();
    ms = h * 3600000 + m * 60000 + s * 1000 + f;
    pos = c.Pos();
    return true;
}

bool ScanDateAndTime(std::string_view text, int32_t& pos, TDatRec& value, int32_t& errNo) {
    errNo = 0;
    Cursor c(text, pos);
    value = TDatRec{};
    uint32_t f[7] = {0, 0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second, ms
    static constexpr uint32_t limits[6] = {2089, 12, 31, 23, 59, 59};
    static constexpr char seps[6] = {'-', '-', '-', ':', ':', '.'};
    int yearDigits = 0;
    if (!ReadField(c, limits[0], f[0], &yearDigits) || c.Cur() != '-') return false;
    for (int i = 1; i <= 6; ++i) {
        if (c.Cur() != seps[i - 1] || c.End()) break;
        ++c.I;
        if (i == 6) {
            f[6] = ReadMillis(c);
            break;
        }
        if (!ReadField(c, limits[i], f[i])) return false;
    }
    if (!c.End()) return false;
    uint32_t y = f[0];
    int32_t fullYear;
    if (y > 1999) {
        fullYear = static_cast<int32_t>(y);
        y -= 2000;
    } else if (y >= 1990) {
        fullYear = static_cast<int32_t>(y);
        y -= 1900;
    } else if (yearDigits <= 2) {
        fullYear = static_cast<int32_t>(y < 90 ? 2000 + y : 1900 + y);
    } else {
        return false;
    }
    const uint32_t msv = f[6];
    TDatRec d;
    d.jahr = ByteToBcd(static_cast<uint8_t>(y));
    d.monat = ByteToBcd(static_cast<uint8_t>(f[1]));
    d.tag = ByteToBcd(static_cast<uint8_t>(f[2]));
    d.stunde = ByteToBcd(static_cast<uint8_t>(f[3]));
    d.minute = ByteToBcd(static_cast<uint8_t>(f[4]));
    d.sekunde = ByteToBcd(static_cast<uint8_t>(f[5]));
    d.Sek100 = ByteToBcd(static_cast<uint8_t>(msv / 10));
    int32_t wd = WeekdayOf(fullYear, static_cast<int32_t>(f[1]), static_cast<int32_t>(f[2]));
    d.Sek1000 = static_cast<uint8_t>(((msv % 10) << 4) | static_cast<uint32_t>(wd));
    value = d;
    pos = c.Pos();
    return true;
}
