#pragma once
// Scanners of the time and date constants behind their prefixes (T#, S5T#, D#, TOD#, DT#)
// and the S5TIME encoder. Conventions as in ConstScan.h.

#include "plc/types/ParaTyp.h"

#include <cstdint>
#include <string_view>

// Days, hours, minutes, seconds, milliseconds in descending order; errors 10216, 10217,
// 10218, and 10206 for a duration beyond the TIME range. Does not restore `pos`.
bool ScanDuration(std::string_view text, int32_t& pos, int32_t& ms, int32_t& errNo);
bool ScanTime(std::string_view text, int32_t& pos, int32_t& ms, int32_t& errNo);
// Shows its range box for values above 2h46m30s or below 0. Does not restore `pos`.
bool ScanS5Time(std::string_view text, int32_t& pos, uint16_t& s5time, int32_t& errNo);
// A count of 10-ms units (0..999000) as an S5TIME word.
uint16_t ToS5Time(int32_t tenMs) noexcept;
// Days since 1990-01-01; 10223 for a short or impossible year.
bool ScanDate(std::string_view text, int32_t& pos, uint16_t& days, int32_t& errNo);
bool ScanTimeOfDay(std::string_view text, int32_t& pos, uint32_t& ms, int32_t& errNo);  // 10224
bool ScanDateAndTime(std::string_view text, int32_t& pos, TDatRec& value, int32_t& errNo);
// 1 Sunday .. 7 Saturday; 0 for an impossible date.
int32_t WeekdayOf(int32_t year, int32_t month, int32_t day) noexcept;

namespace korvex {
// Calendar helpers of the date texts.
bool ValidDate(int32_t year, int32_t month, int32_t day) noexcept;
int64_t DaysSince1990(int32_t year, int32_t month, int32_t day) noexcept;
void DateFromDaysSince1990(int64_t days, int32_t& year, int32_t& month, int32_t& day) noexcept;
}  // namespace korvex
