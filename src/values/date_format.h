#pragma once
// Month, weekday and quarter words from the label table, in the interface language, and the
// date part of a date text. Each word is empty for an argument out of range or a language without
// label texts.
#include <cstdint>
#include <string>

namespace kestrel {

/// Month 1-12: "Jan" / "January".
std::wstring MonthShortName(int32_t month);
std::wstring MonthLongName(int32_t month);
/// Weekday 1-7, 1 = Sunday: "S" / "Sun".
std::wstring WeekdayInitial(int32_t weekday);
std::wstring WeekdayShortName(int32_t weekday);
/// Month 1-12 to its quarter: "Q1" / "Qtr 1".
std::wstring QuarterShortName(int32_t month);
std::wstring QuarterLongName(int32_t month);

/// The date of an instant alone (no time, no mark) as the date settings shown now write it; empty
/// for an instant that holds no date.
std::wstring DateOnlyText(int64_t seconds);

/// A time of day, minutes after midnight (0-1439, held within), as the time settings write the
/// time of a date: "02:30 PM", "14:30", "14". Settings that show no time give the 24-hour clock,
/// for a field that must show one.
std::wstring TimeOfDayText(int32_t minutes);

}  // namespace kestrel
