/*
 * Checks calendar arithmetic on seconds since 1970 and the date value built on it. The free
 * functions come first, held against fixed tables and then against the C library on random input
 * with fixed seeds. The date tests follow: which marks survive copying, assignment and stepping,
 * where null dates sort, and how equality differs from inequality. The last test pins the clock
 * and time zone, because the current day depends on both.
 */
#include "values/s_date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "values/fixed_clock.h"

namespace kestrel {
namespace {

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
// Used as a day number: multiplied by 86400 it no longer fits in 32 bits, so it shows whether the
// sum is done in 64.
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

TEST(CalendarFunctions, AnswerTheirTables) {
    struct YearCase {
        int64_t year;
        int64_t start;
        bool leap;
    };
    // YearStartSeconds answers for 1900 to 9999 and gives 0 outside, the same number as for 1970,
    // so 0 alone does not mark a bad year. IsLeapYear has no such limits: 10000 divides by 400,
    // and the smallest 64-bit value divides by 4 but not by 100, so both are leap.
    const YearCase years[] = {
        {1969, -31536000, false}, {1970, 0, false},         {2000, 946684800, true},
        {2024, 1704067200, true}, {2036, 2082758400, true}, {2100, 4102444800, false},
        {2101, 4133980800, false}, {9999, 253370764800, false}, {10000, 0, true},
        {1900, -2208988800, false}, {1956, -441849600, true}, {1899, 0, false},
        {kMax64, 0, false},       {kMin64, 0, true},
    };
    for (const YearCase& c : years) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(YearStartSeconds(c.year), c.start);
        EXPECT_EQ(IsLeapYear(c.year), c.leap);
    }
    struct MonthCase {
        int64_t year, month;
        int32_t days, length;
    };
    // The two functions differ only for months outside 1 to 12. DaysInMonth falls back to 31,
    // which suits sums that run on past December, while MonthLength gives 0, which a caller can
    // use to reject the month.
    const MonthCase months[] = {
        {2023, 1, 31, 31}, {2023, 2, 28, 28}, {2024, 2, 29, 29},  {1900, 2, 28, 28},
        {2000, 2, 29, 29}, {2023, 4, 30, 30}, {2023, 11, 30, 30}, {2023, 12, 31, 31},
        {2023, 13, 31, 0}, {2023, 0, 31, 0},  {2023, -4, 31, 0},  {2023, kMax64, 31, 0},
    };
    for (const MonthCase& c : months) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
        EXPECT_EQ(MonthLength(c.year, c.month), c.length);
    }
}

TEST(CalendarSeconds, RunsUnvalidatedFieldsOnAndSaturates) {
    struct Case {
        int64_t y, m, d, h, n;
        int64_t seconds;
    };
    // Fields add up as offsets from the year's start, and a year outside the table counts from 0.
    // So all zeros means start 0, January, and day 0, which is one day back: -86400. Month 14
    // passes the 366 days of 2024 and 31 for month 13, together 397. The largest 32-bit day gives
    // 1704067200 + (60 + 2147483646) * 86400. Sums beyond the 64-bit range stop at its ends.
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 1709164800},
        {2023, 2, 29, 0, 0, 1677628800},                  // runs into 1 March
        {2024, 0, 1, 0, 0, 1704067200},                   // month 0 counts as January
        {2024, -7, 1, 0, 0, 1704067200},                  // so does a negative month
        {2024, 3, 0, 0, 0, 1709164800},                   // day 0 is the last of February
        {2024, 3, 4, 24, 0, 1709596800},                  // hour 24 is the next midnight
        {2024, 14, 1, 0, 0, 1704067200 + 397 * 86400LL},  // month 13 counts 31 days
        {0, 0, 0, 0, 0, -86400},
        {1965, 3, 1, 6, 30, -152645400},                  // before 1970, as after it
        {1900, 1, 1, 0, 0, -2208988800},
        {2024, 3, kI32Max, 0, 0, 185544296265600},
        {kMax64, kMax64, kMax64, kMax64, kMax64, kMax64},
        {kMin64, kMin64, kMin64, kMin64, kMin64, kMin64},
        {0, kMax64, 1, 0, 0, kMax64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.m << " " << c.d << " " << c.h);
        EXPECT_EQ(CalendarSeconds(c.y, c.m, c.d, c.h, c.n), c.seconds);
    }
    EXPECT_EQ(s_date(2024, 2, 29).seconds(), 1709164800);
    EXPECT_EQ(s_date(2024, 3, 5, 14, 30).seconds(), 1709649000);
}

TEST(CalendarSeconds, AgreesWithUtcLibraryOnValidFields) {
    // The fixed seed makes a failing sample come up again on the next run.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::tm tm{};
        tm.tm_year = int(rng() % 8100);  // 1900-9999
        tm.tm_mon = int(rng() % 12);
        // Days stop at 28 because that day exists in every month, so the comparison stays on valid
        // dates.
        tm.tm_mday = int(rng() % 28) + 1;
        tm.tm_hour = int(rng() % 24);
        tm.tm_min = int(rng() % 60);
        // timegm reads the fields as UTC; mktime would apply the machine's time zone and shift the
        // expected value.
        const int64_t expected = int64_t(timegm(&tm));
        ASSERT_EQ(
            CalendarSeconds(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min),
            expected);
    }
}

TEST(BreakDownUtc, AgreesWithUtcLibraryAndStaysInRangeAtTheExtremes) {
    std::mt19937_64 rng(11);
    // -1 and -86400 need division that rounds down: -1 is 23:59:59 on 31 December 1969, not a
    // negative second of 1 January 1970.
    std::vector<int64_t> samples = {0, -1, 86399, 86400, -86400, 951782400 /* 2000-02-29 */};
    for (int i = 0; i < 20000; ++i)
        samples.push_back(int64_t(rng() % 200000000000ULL) - 100000000000LL);
    for (int64_t s : samples) {
        SCOPED_TRACE(s);
        const time_t t = time_t(s);
        std::tm tm{};
        // The random samples reach about 3,170 years either side of 1970, so the library's int
        // year can hold them and a null result would be a real failure.
        ASSERT_NE(gmtime_r(&t, &tm), nullptr);
        const DateFields f = BreakDownUtc(s);
        ASSERT_EQ(f.year, tm.tm_year + 1900LL);
        ASSERT_EQ(f.month, tm.tm_mon + 1);
        ASSERT_EQ(f.day, tm.tm_mday);
        ASSERT_EQ(f.weekday, tm.tm_wday);
        ASSERT_EQ(f.hour, tm.tm_hour);
        ASSERT_EQ(f.minute, tm.tm_min);
        ASSERT_EQ(f.second, tm.tm_sec);
    }
    // These years lie some 292 billion away from 1970, too far for the int in std::tm, so there is
    // no library answer to compare with. The checks settle for fields within their ranges and a
    // year with the right sign.
    for (int64_t s : {kMin64, kMin64 + 1, kMax64, kMax64 - 1}) {
        SCOPED_TRACE(s);
        const DateFields f = BreakDownUtc(s);
        EXPECT_TRUE(f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31);
        EXPECT_TRUE(f.weekday >= 0 && f.weekday <= 6 && f.hour >= 0 && f.hour <= 23);
        EXPECT_EQ(f.year > 0, s > 0);
    }
}

// Builds a date that is not null but carries a suffix kind and a blank flag, so that tests can see
// which operations keep these marks.
s_date Marked(int64_t seconds, uint32_t suffix, bool blank) {
    s_date d(seconds);
    d.set_suffix_kind(suffix);
    d.set_blank(blank);
    return d;
}

TEST(SDate, CopyCarriesMarksButAssignmentKeepsTheTargetsBlankFlag) {
    const s_date null;
    EXPECT_TRUE(null.is_null());
    // A null date holds 0 seconds, the same as 1 January 1970, so only is_null tells the two
    // apart.
    EXPECT_EQ(null.seconds(), 0);
    EXPECT_TRUE(null.is_date());
    EXPECT_FALSE(s_date(int64_t(5)).is_null());

    const s_date marked = Marked(1709596800, 3, true);
    const s_date copy(marked);
    EXPECT_EQ(copy.seconds(), 1709596800);
    EXPECT_EQ(copy.suffix_kind(), 3u);
    EXPECT_TRUE(copy.is_blank());

    ValuePtr cloned = CloneValue(null);
    EXPECT_TRUE(cloned->is_null());
    ValuePtr clonedMarked = CloneValue(marked);
    // The cast is valid because the clone of an s_date is itself an s_date. The reference lasts as
    // long as clonedMarked owns the object.
    const auto& c = static_cast<const s_date&>(*clonedMarked);
    EXPECT_TRUE(c.is_blank());
    EXPECT_EQ(c.suffix_kind(), 3u);
    EXPECT_EQ(c.as_int64(), 1709596800);

    s_date target(int64_t(1));
    // Assignment takes over seconds, suffix kind and null state but leaves the blank flag alone.
    // The copy constructor and CloneValue do carry it, so replacing a copy by an assignment
    // changes what the target reports.
    target = marked;
    EXPECT_FALSE(target.is_blank());
    EXPECT_EQ(target.suffix_kind(), 3u);
    s_date blankTarget = Marked(1, 0, true);
    blankTarget = null;
    EXPECT_TRUE(blankTarget.is_blank());
    EXPECT_TRUE(blankTarget.is_null());

    s_date big(int64_t(0));
    big.set_suffix_kind(257);  // must not wrap round to kind 1
    // Cut to eight bits, 257 would become 1. The check rules out that one result and leaves open
    // which kind is reported instead.
    EXPECT_NE(big.suffix_kind(), 1u);
}

TEST(SDate, ComparesPutNullDatesLast) {
    const s_date null;
    const s_date early(int64_t(100)), late(int64_t(200)), negative(int64_t(-5));
    struct Case {
        // References keep the real type of each operand, so the calls below dispatch on it and the
        // shared missing value can stand beside dates.
        const s_val& a;
        const s_val& b;
        bool lt, le, gt, ge;
    };
    const Case cases[] = {
        {early, late, true, true, false, false},
        {late, early, false, false, true, true},
        {early, early, false, true, false, true},
        {negative, early, true, true, false, false},
        {early, null, true, true, false, false},
        {null, early, false, false, true, true},
        {null, null, false, true, false, true},
        // The shared missing value reads as a null date, never as memory of a date.
        {early, s_val::null_value(), true, true, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(c.a.less(c.b), c.lt);
        EXPECT_EQ(c.a.less_equal(c.b), c.le);
        EXPECT_EQ(c.a.greater(c.b), c.gt);
        EXPECT_EQ(c.a.greater_equal(c.b), c.ge);
    }
    std::vector<s_date> dates = {null, late, null, early, negative};
    // A null date is not less than another null date, which gives std::sort the strict ordering it
    // requires. The order becomes -5, 100, 200 and then the two nulls.
    std::sort(dates.begin(), dates.end(),
              [](const s_date& a, const s_date& b) { return a.less(b); });
    EXPECT_EQ(dates[0].seconds(), -5);
    EXPECT_EQ(dates[2].seconds(), 200);
    EXPECT_TRUE(dates[3].is_null() && dates[4].is_null());

    // Equality looks at the suffix kind; inequality only at the seconds.
    const s_date actual = Marked(100, 1, false);
    const s_date blank = Marked(100, 0, true);
    // Both dates hold 100 seconds but their kinds are 0 and 1, so equals and not_equals are both
    // false. One cannot be replaced by the negation of the other.
    EXPECT_FALSE(early.equals(actual));
    EXPECT_FALSE(early.not_equals(actual));
    EXPECT_TRUE(early.equals(blank));
    EXPECT_TRUE(early.not_equals(late));
    // Equality ignores the null state: both sides hold 0 seconds and kind 0, although the ordering
    // puts a null date after a real one.
    EXPECT_TRUE(s_date(int64_t(0)).equals(null));
}

TEST(SDate, SteppingCrossesBoundariesDropsMarksAndSaturates) {
    enum Op { kNextDay, kPrevDay, kNextWeek, kPrevWeek, kNextMonth, kPrevMonth, kNextQuarter };
    struct Case {
        int64_t from;
        Op op;
        int64_t to;
    };
    // Month steps land at midnight on the first of a month, so the 01:00 of 31 December is lost.
    // Near the ends of the 64-bit range a step stops at the limit: kMax64 - 10 plus 86400 gives
    // kMax64, where plain signed addition would overflow.
    const Case cases[] = {
        {1709596800, kNextDay, 1709683200},
        {1709596800, kPrevDay, 1709510400},
        {1709596800, kNextWeek, 1709596800 + 604800},
        {1709596800, kPrevWeek, 1709596800 - 604800},
        {1735603200 + 3600, kNextMonth, 1735689600},  // 31 Dec 2024 01:00 -> 1 Jan 2025
        {1704844800, kPrevMonth, 1701388800},         // 10 Jan 2024 -> 1 Dec 2023
        {1731628800, kNextQuarter, 1735689600},       // 15 Nov 2024 -> 1 Jan 2025
        {1707955200, kNextQuarter, 1714521600},       // 15 Feb 2024 -> 1 May 2024
        {-86400, kNextMonth, 0},                      // 31 Dec 1969 -> 1 Jan 1970
        {kMax64 - 10, kNextDay, kMax64},
        {kMin64 + 10, kPrevWeek, kMin64},
        {kMax64, kNextMonth, kMax64},
        {kMax64, kNextQuarter, kMax64},
        {kMin64, kPrevMonth, kMin64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " op " << c.op);
        const s_date d = Marked(c.from, 3, true);
        // The result starts out null, so the is_null check below also shows that the step assigned
        // a real date.
        s_date r;
        switch (c.op) {
            case kNextDay: r = d.next_day(); break;
            case kPrevDay: r = d.prev_day(); break;
            case kNextWeek: r = d.next_week(); break;
            case kPrevWeek: r = d.prev_week(); break;
            case kNextMonth: r = d.next_month_start(); break;
            case kPrevMonth: r = d.prev_month_start(); break;
            case kNextQuarter: r = d.next_quarter_start(); break;
        }
        EXPECT_EQ(r.seconds(), c.to);
        EXPECT_EQ(r.suffix_kind(), 0u);
        EXPECT_FALSE(r.is_null());
        // The blank flag is read from a fresh result and not from r, because assigning to r keeps
        // the flag r already had and would hide one carried over by the step.
        EXPECT_FALSE(d.next_day().is_blank());
    }
    struct QuarterCase {
        int64_t seconds;
        int32_t quarter;
    };
    // The first entry names its type so that the loop can deduce the list's element type; the bare
    // braces after it could not supply one.
    for (const QuarterCase& c : {QuarterCase{1704067200, 1},
                                 {1709596800, 1},
                                 {1714521600, 2},
                                 {1725148800, 3},
                                 {1735603200, 4}}) {
        EXPECT_EQ(s_date(c.seconds).quarter(), c.quarter) << c.seconds;
    }
}

// "Today" is the local date: 2024-03-10 20:00 UTC is already Monday 11 March 09:00 in Auckland.
class SDateAtAFixedTime : public FixedClockInAuckland {};

TEST_F(SDateAtAFixedTime, RelativeDatesAreLocalMidnights) {
    // The clock has to be set before the relative dates are asked for, since they are worked out
    // from it.
    SetNow(1710100800);
    // The local calendar date is stored as a UTC midnight: 11 March becomes 1710115200, which is
    // later than the current instant of 1710100800.
    EXPECT_EQ(s_date::today().seconds(), s_date(2024, 3, 11).seconds());
    EXPECT_FALSE(s_date::today().is_null());
    // 10 March 2024 is a Sunday, so weeks begin on Sunday and Monday the 11th goes back one day.
    EXPECT_EQ(s_date::start_of_week().seconds(), s_date(2024, 3, 10).seconds());
    EXPECT_EQ(s_date::start_of_month().seconds(), s_date(2024, 3, 1).seconds());
}

}  // namespace
}  // namespace kestrel
