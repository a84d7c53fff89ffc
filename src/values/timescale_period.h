#pragma once
// Timescale units and the calendar periods they cut time into: one arithmetic for the Gantt
// chart's axis, the time-phased sheet, its band totals and the assignments' period values. Dates
// are seconds since 1970-01-01 00:00 read as UTC; every step works before 1970 too.
//
//   const TimescaleUnit unit = TimescaleUnit(layoutCode);   // any stored code; check it first
//   for (int64_t p = PeriodStart(first, CellPeriod(unit)); p <= last;
//        p = NextPeriodStart(p, CellPeriod(unit))) ...
#include <cstdint>

namespace kestrel {

/// The unit codes layouts store, with the column and band periods each draws. A layout file may
/// hold any integer: only these codes are units (see IsTimescaleUnit).
enum class TimescaleUnit : int32_t {
    QuartersByYear = 1,
    MonthsByYear = 2,
    MonthsByQuarter = 3,
    WeeksByMonth = 4,
    DaysByWeek = 5,
    WeekdaysByWeek = 6,  ///< day columns labelled by their weekday
    HoursByDay = 8,
};

/// The stored number of a unit.
constexpr int32_t UnitCode(TimescaleUnit unit) noexcept { return int32_t(unit); }

/// Codes a timescale can be built from: 1 to 6 and 8.
constexpr bool IsTimescaleUnit(int32_t code) noexcept {
    return (code >= 1 && code <= 6) || code == 8;
}

enum class Period { Hour, Day, Week, Month, Quarter, Year };

/// The period of one column of the unit (Day for a code that is no unit).
Period ColumnPeriod(TimescaleUnit unit) noexcept;
/// The period of one band of the header above the columns (Week for a code that is no unit).
Period BandPeriod(TimescaleUnit unit) noexcept;
/// The period whose values one cell of the unit shows: an hour cell shows its day.
Period CellPeriod(TimescaleUnit unit) noexcept;
/// True for the units whose columns are days or hours.
constexpr bool IsDayOrHourUnit(TimescaleUnit unit) noexcept {
    return unit == TimescaleUnit::DaysByWeek || unit == TimescaleUnit::WeekdaysByWeek ||
           unit == TimescaleUnit::HoursByDay;
}
/// Seconds of one margin step of the unit (a quarter 90 days, a month 30); 0 for no unit.
int64_t NominalPeriodLength(TimescaleUnit unit) noexcept;

/// 00:00 (for an hour, the whole hour) of the first instant of the period holding t: weeks
/// begin on Sunday, quarters in January, April, July and October.
int64_t PeriodStart(int64_t t, Period period) noexcept;
/// The same position one period on. Months, quarters and years count from t's month and land on
/// its day 1 at 00:00; hours, days and weeks add their length and stop at the end of the 64-bit
/// range rather than wrap.
int64_t NextPeriodStart(int64_t t, Period period) noexcept;

}  // namespace kestrel
