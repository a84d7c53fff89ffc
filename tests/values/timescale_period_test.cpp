// The period arithmetic every timescale shares: where a period starts and where the next one does,
// before 1970 as after, and which periods each unit code draws.
#include "values/timescale_period.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "values/day_arith.h"

namespace kestrel {
namespace {

int64_t At(int64_t y, int64_t mo, int64_t d, int64_t h = 0) {
    return DaysFromCivil(y, mo, d) * kSecondsPerDay + h * 3600;
}

TEST(TimescalePeriod, StartAndNextOfEveryPeriod) {
    struct Case {
        const char* name;
        int64_t t;
        Period period;
        int64_t start, next;
    };
    const Case cases[] = {
        {"hour", At(2024, 3, 14, 3) + 1799, Period::Hour, At(2024, 3, 14, 3), At(2024, 3, 14, 4)},
        {"day", At(2024, 3, 14, 23), Period::Day, At(2024, 3, 14), At(2024, 3, 15)},
        // 14 March 2024 is a Thursday: its week began on Sunday the 10th.
        {"week", At(2024, 3, 14, 9), Period::Week, At(2024, 3, 10), At(2024, 3, 17)},
        {"week from a Sunday", At(2024, 3, 10, 9), Period::Week, At(2024, 3, 10), At(2024, 3, 17)},
        {"month", At(2024, 2, 29, 9), Period::Month, At(2024, 2, 1), At(2024, 3, 1)},
        {"quarter", At(2024, 6, 30), Period::Quarter, At(2024, 4, 1), At(2024, 7, 1)},
        {"year", At(2024, 12, 31, 23), Period::Year, At(2024, 1, 1), At(2025, 1, 1)},
        // Before 1970 the seconds are negative and still fall in their own period.
        {"hour in 1969", At(1969, 12, 31, 23) + 1, Period::Hour, At(1969, 12, 31, 23), 0},
        {"day in 1969", At(1969, 7, 20, 20), Period::Day, At(1969, 7, 20), At(1969, 7, 21)},
        // 1 January 1970 was a Thursday: its week began on Sunday 28 December 1969.
        {"week across 1970", At(1970, 1, 1, 5), Period::Week, At(1969, 12, 28), At(1970, 1, 4)},
        {"quarter in 1905", At(1905, 11, 5), Period::Quarter, At(1905, 10, 1), At(1906, 1, 1)},
        {"year in 1900", At(1900, 6, 1), Period::Year, At(1900, 1, 1), At(1901, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t start = PeriodStart(c.t, c.period);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(NextPeriodStart(start, c.period), c.next);
    }
    // Fixed-length steps stop at the end of the range instead of wrapping round.
    EXPECT_EQ(NextPeriodStart(INT64_MAX - 10, Period::Week), INT64_MAX);
}

TEST(TimescalePeriod, PeriodsOfEachUnitCode) {
    struct Case {
        TimescaleUnit unit;
        int32_t code;
        Period column, band, cell;
        int64_t margin;
    };
    const int64_t day = kSecondsPerDay;
    const Case cases[] = {
        {TimescaleUnit::QuartersByYear, 1, Period::Quarter, Period::Year, Period::Quarter,
         90 * day},
        {TimescaleUnit::MonthsByYear, 2, Period::Month, Period::Year, Period::Month, 30 * day},
        {TimescaleUnit::MonthsByQuarter, 3, Period::Month, Period::Quarter, Period::Month,
         30 * day},
        {TimescaleUnit::WeeksByMonth, 4, Period::Week, Period::Month, Period::Week, 7 * day},
        {TimescaleUnit::DaysByWeek, 5, Period::Day, Period::Week, Period::Day, day},
        {TimescaleUnit::WeekdaysByWeek, 6, Period::Day, Period::Week, Period::Day, day},
        // An hour cell shows its whole day.
        {TimescaleUnit::HoursByDay, 8, Period::Hour, Period::Day, Period::Day, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(UnitCode(c.unit), c.code);
        EXPECT_TRUE(IsTimescaleUnit(c.code));
        EXPECT_EQ(ColumnPeriod(c.unit), c.column);
        EXPECT_EQ(BandPeriod(c.unit), c.band);
        EXPECT_EQ(CellPeriod(c.unit), c.cell);
        EXPECT_EQ(NominalPeriodLength(c.unit), c.margin);
        EXPECT_EQ(IsDayOrHourUnit(c.unit), c.code >= 5);
    }
    for (int32_t code : {0, 7, 9, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(IsTimescaleUnit(code));
        EXPECT_EQ(NominalPeriodLength(TimescaleUnit(code)), 0);
    }
}

}  // namespace
}  // namespace kestrel
