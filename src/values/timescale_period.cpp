/*
 * Maps each timescale unit to the periods of its columns, bands and cells, and does the calendar
 * arithmetic on those periods. PeriodStart aligns an instant and NextPeriodStart steps on from it,
 * so a caller walks a range by feeding each result back in. Hours, days and weeks are fixed
 * numbers of seconds; months, quarters and years are rebuilt from calendar fields because their
 * lengths vary.
 */
#include "values/timescale_period.h"

#include "values/day_arith.h"
#include "values/s_date.h"

namespace kestrel {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = kSecondsPerDay;
constexpr int64_t kWeek = 7 * kDay;

// A sum can overflow only in the direction of b's sign, so that sign picks the limit.
int64_t SaturatingAdd(int64_t a, int64_t b) noexcept {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// Month arithmetic rebuilds the date from year and month, day 1 at 00:00.
int64_t AddMonths(int64_t t, int64_t months) noexcept {
    const DateFields f = BreakDownUtc(t);
    // The month may pass 12 here (November plus 3 gives 14); MonthStart has to carry the excess
    // into the year.
    return MonthStart(f.year, f.month + months).seconds();
}

}  // namespace

Period ColumnPeriod(TimescaleUnit unit) noexcept {
    switch (unit) {
        case TimescaleUnit::QuartersByYear: return Period::Quarter;
        case TimescaleUnit::MonthsByYear:
        case TimescaleUnit::MonthsByQuarter: return Period::Month;
        case TimescaleUnit::WeeksByMonth: return Period::Week;
        case TimescaleUnit::HoursByDay: return Period::Hour;
        case TimescaleUnit::DaysByWeek:
        case TimescaleUnit::WeekdaysByWeek:
        default: return Period::Day;
    }
}

Period BandPeriod(TimescaleUnit unit) noexcept {
    switch (unit) {
        case TimescaleUnit::QuartersByYear:
        case TimescaleUnit::MonthsByYear: return Period::Year;
        case TimescaleUnit::MonthsByQuarter: return Period::Quarter;
        case TimescaleUnit::WeeksByMonth: return Period::Month;
        case TimescaleUnit::HoursByDay: return Period::Day;
        case TimescaleUnit::DaysByWeek:
        case TimescaleUnit::WeekdaysByWeek:
        default: return Period::Week;
    }
}

Period CellPeriod(TimescaleUnit unit) noexcept {
    const Period column = ColumnPeriod(unit);
    return column == Period::Hour ? Period::Day : column;
}

int64_t NominalPeriodLength(TimescaleUnit unit) noexcept {
    switch (unit) {
        case TimescaleUnit::QuartersByYear: return 90 * kDay;
        case TimescaleUnit::MonthsByYear:
        case TimescaleUnit::MonthsByQuarter: return 30 * kDay;
        case TimescaleUnit::WeeksByMonth: return kWeek;
        case TimescaleUnit::DaysByWeek:
        case TimescaleUnit::WeekdaysByWeek: return kDay;
        case TimescaleUnit::HoursByDay: return kHour;
        default: return 0;
    }
}

int64_t PeriodStart(int64_t t, Period period) noexcept {
    switch (period) {
        // Rounds down rather than toward zero: -1 belongs to the hour starting at -3600.
        case Period::Hour: return FloorDiv(t, kHour) * kHour;
        case Period::Day: return DayStart(t);
        case Period::Week: return DayStart(t) - WeekdayIndex(t) * kDay;
        // Adding no months still drops the day and time.
        case Period::Month: return AddMonths(t, 0);
        case Period::Quarter: {
            const DateFields f = BreakDownUtc(t);
            // Integer division groups the months in threes: August gives 7 / 3 * 3 + 1 = 7, July.
            return MonthStart(f.year, (f.month - 1) / 3 * 3 + 1).seconds();
        }
        case Period::Year: return MonthStart(BreakDownUtc(t).year, 1).seconds();
    }
    return t;
}

int64_t NextPeriodStart(int64_t t, Period period) noexcept {
    switch (period) {
        case Period::Hour: return SaturatingAdd(t, kHour);
        case Period::Day: return SaturatingAdd(t, kDay);
        case Period::Week: return SaturatingAdd(t, kWeek);
        case Period::Month: return AddMonths(t, 1);
        // Steps from t's own month, not its quarter: 15 February gives 1 May, so align with
        // PeriodStart first.
        case Period::Quarter: return AddMonths(t, 3);
        case Period::Year: return AddMonths(t, 12);
    }
    return t;
}

}  // namespace kestrel
