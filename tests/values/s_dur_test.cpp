/*
 * Checks how a duration, stored in hours, is shown, copied and compared. The display divides the
 * hours by the factor of the chosen unit, and shared settings pick the unit, the number format and
 * the unit letter. The factors belong to the value itself, so copies and clones must bring them
 * along. Blank durations and the shared missing value get their own place in the ordering, while
 * equality looks at the hours alone.
 */
#include "values/s_dur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "values/app_settings.h"
#include "values/number_format.h"

namespace kestrel {
namespace {

// The tests write to the shared settings, so these are reset before and after. Number formats are
// only read here, and one reset beforehand gives a known decimal symbol.
class DurationTest : public testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetNumberFormats();
    }
    void TearDown() override { ResetSettings(); }
};

// A default-made duration is both null and blank, and holds 0 hours.
s_dur Blank() { return s_dur(); }

TEST_F(DurationTest, DisplayFollowsTheDurationSettings) {
    struct Case {
        double hours;
        int unit;
        int decimals;
        bool letter;
        const wchar_t* text;
    };
    // Units 0 to 4 are hours, days, weeks, months and years, with default factors of 8, 40, 172
    // and 2000 hours for the last four. Decimals 0 shows the stored hours undivided, 1 a whole
    // number, 2 one decimal and 3 two. So 12 hours in days is 12 / 8 = 1.5, shown as 2, and 3.9
    // hours is 0.4875, shown as 0. A unit outside the range empties the whole text, while unknown
    // decimals drop the number and keep the letter.
    const Case cases[] = {
        {16, 1, 1, false, L"2"},
        {12, 1, 1, false, L"2"},  // 1.5 days round away from zero
        {3.9, 1, 1, false, L"0"},
        {-12, 1, 1, false, L"-2"},
        {16, 1, 1, true, L"2d"},
        {7.25, 0, 3, true, L"7.25h"},
        {60, 2, 2, false, L"1.5"},  // 1.55 is cut, not rounded up to 1.6
        {0, 0, 2, false, L"0.0"},
        {0, 4, 2, false, L"0.0"},
        {0, 3, 3, true, L"0.00m"},
        {-0.0, 1, 2, false, L"0.0"},
        {-4, 1, 3, false, L"-0.50"},
        {16, 1, 0, true, L"16d"},  // as stored: hours, with the letter of the chosen unit
        {7.5, 1, 0, true, L"7.5d"},
        {7.5, 4, 0, false, L"7.5"},
        {4000, 4, 1, true, L"2y"},
        {344, 3, 1, true, L"2m"},
        {80, 2, 1, true, L"2w"},
        {16, 7, 1, true, L""},  // unit out of range
        {16, -1, 0, true, L""},
        {16, 1, 9, true, L"d"},  // decimals out of range: no number
        {16, 1, 9, false, L""},
        {16, 1, -1, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hours << "h unit " << c.unit << " decimals "
                                        << c.decimals << " letter " << c.letter);
        Settings().duration.unitOfTime = c.unit;
        Settings().duration.decimals = c.decimals;
        Settings().duration.showLabel = c.letter;
        EXPECT_EQ(s_dur(c.hours).to_string(), c.text);
        // A blank duration shows nothing at all, not even the letter, whatever the settings of the
        // row.
        EXPECT_EQ(Blank().to_string(), L"");
        // Unit letters never follow the unit-value setting.
        Settings().unit.unitOfTime = 0;
        EXPECT_EQ(s_dur(c.hours).to_string(), c.text);
    }
}

TEST_F(DurationTest, OwnFactorsConvertAndUnusableOnesShowNoNumber) {
    struct Case {
        double day, week, month, year;
        double hours;
        int unit;
        int decimals;
        const wchar_t* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // With 10 hours a day, 20 hours gives 2d. Dividing 16, 0 and -8 by a zero factor gives
    // infinity, not-a-number and minus infinity, and none of them is shown. An infinite factor is
    // different: 16 / infinity is 0, a proper number, so 0.0y appears. 16 / 1e-310 would be
    // 1.6e311, above the largest double of about 1.8e308.
    const Case cases[] = {
        {10, 50, 200, 2400, 20, 1, 1, L"2d"},
        {10, 50, 200, 2400, 125, 2, 2, L"2.5w"},
        {10, 50, 200, 2400, 300, 3, 3, L"1.50m"},
        {10, 50, 200, 2400, 20, 0, 1, L"20h"},
        // A zero or non-finite factor leaves only the letter; hours and as-stored still show.
        {0, 40, 172, 2000, 16, 1, 1, L"d"},
        {0, 40, 172, 2000, 0, 1, 2, L"d"},
        {0, 40, 172, 2000, -8, 1, 3, L"d"},
        {0, 40, 172, 2000, 16, 0, 1, L"16h"},
        {0, 40, 172, 2000, 16, 1, 0, L"16d"},
        {8, 40, 172, std::nan(""), 16, 4, 1, L"y"},
        {8, 40, 172, inf, 16, 4, 2, L"0.0y"},
        {8, 40, 172, 1e-310, 16, 4, 1, L"y"},  // the quotient overflows to infinity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.hours << "h unit " << c.unit << " decimals " << c.decimals);
        Settings().duration.unitOfTime = c.unit;
        Settings().duration.decimals = c.decimals;
        Settings().duration.showLabel = true;
        s_dur d(c.hours);
        // The arguments run from day to week, month and year, all as hours per unit. They are four
        // plain doubles, so a swapped pair would still compile.
        d.SetFactors(c.day, c.week, c.month, c.year);
        EXPECT_EQ(d.to_string(), c.text);
        // Copies and clones keep the factors.
        EXPECT_EQ(s_dur(d).to_string(), c.text);
        // clone returns a pointer the caller must delete, hence the unique_ptr.
        std::unique_ptr<s_val> clone(d.clone());
        EXPECT_EQ(clone->to_string(), c.text);
    }
    // Nothing is shown for a stored value that is not a number.
    Settings().duration.unitOfTime = 1;
    // Decimals 0 is in the loop because it skips the division, so the stored value needs a check
    // of its own. The letter still shows because the rows above left showLabel on.
    for (int decimals = 0; decimals <= 3; ++decimals) {
        Settings().duration.decimals = decimals;
        EXPECT_EQ(s_dur(std::nan("")).to_string(), L"d") << decimals;
        EXPECT_EQ(s_dur(-std::numeric_limits<double>::infinity()).to_string(), L"d") << decimals;
    }
}

TEST_F(DurationTest, FactorsAndCalendarFlagTravelWithTheValue) {
    s_dur d(16);
    EXPECT_FALSE(d.FactorsFromCalendar());
    EXPECT_EQ(d.Factors().perDay, 8.0);
    EXPECT_EQ(d.Factors().perYear, 2000.0);
    d.SetFactors(7.5, 37.5, 160, 1950);
    d.SetFactorsFromCalendar(true);

    std::unique_ptr<s_val> clone(d.clone());
    // The assertion ends the test on a wrong type, which guards the static_cast on the next line.
    ASSERT_TRUE(clone->is_duration());
    const s_dur& copy = static_cast<const s_dur&>(*clone);
    EXPECT_TRUE(copy.FactorsFromCalendar());
    EXPECT_EQ(copy.Factors().perDay, 7.5);
    EXPECT_EQ(copy.Factors().perWeek, 37.5);
    EXPECT_EQ(copy.Factors().perMonth, 160.0);
    EXPECT_EQ(copy.Factors().perYear, 1950.0);
    EXPECT_EQ(copy.Hours(), 16.0);
    EXPECT_FALSE(copy.is_null());
    EXPECT_FALSE(copy.IsBlank());

    // Replacing a record's value by a fresh one brings the defaults and a clear flag back.
    d = s_dur(24);
    EXPECT_FALSE(d.FactorsFromCalendar());
    EXPECT_EQ(d.Factors().perDay, 8.0);

    const s_dur empty;
    EXPECT_TRUE(empty.is_null());
    EXPECT_TRUE(empty.IsBlank());
    EXPECT_EQ(empty.Hours(), 0.0);
    EXPECT_EQ(s_dur(-3.5).as_double(), -3.5);
    // The integer reading does not return the hours; as_double and Hours do.
    EXPECT_EQ(s_dur(9).as_long(), 0);
    EXPECT_TRUE(s_dur(9).is_duration());
    EXPECT_FALSE(s_dur(9).is_unit());
}

TEST_F(DurationTest, BlankDurationsSortLastAndEqualityIgnoresBlank) {
    struct Case {
        s_dur a, b;
        bool less, lessEqual, greater, greaterEqual, equals, notEquals;
    };
    const double nan = std::nan("");
    // A blank against 0 hours is greater and equal at once, because the ordering looks at the
    // blank flag first and equality compares 0 with 0. Therefore less_equal is false there
    // although equals is true. 8.0001 and 8 differ, so durations have no tolerance. Not-a-number
    // fails each ordering test and equals, and passes not_equals.
    const Case cases[] = {
        {s_dur(4), s_dur(5), true, true, false, false, false, true},
        {s_dur(5), s_dur(5), false, true, false, true, true, false},
        {s_dur(-8), s_dur(-16), false, false, true, true, false, true},
        {Blank(), s_dur(5), false, false, true, true, false, true},
        {s_dur(5), Blank(), true, true, false, false, false, true},
        {Blank(), Blank(), false, true, false, true, true, false},
        {Blank(), s_dur(0), false, false, true, true, true, false},
        {s_dur(8.0001), s_dur(8), false, false, true, true, false, true},
        {s_dur(nan), s_dur(8), false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.Hours() << (c.a.IsBlank() ? " blank" : "") << " vs "
                                        << c.b.Hours() << (c.b.IsBlank() ? " blank" : ""));
        EXPECT_EQ(c.a.less(c.b), c.less);
        EXPECT_EQ(c.a.less_equal(c.b), c.lessEqual);
        EXPECT_EQ(c.a.greater(c.b), c.greater);
        EXPECT_EQ(c.a.greater_equal(c.b), c.greaterEqual);
        EXPECT_EQ(c.a.equals(c.b), c.equals);
        EXPECT_EQ(c.a.not_equals(c.b), c.notEquals);
    }
}

TEST_F(DurationTest, TheMissingValueComparesAsAnEmptyDuration) {
    const s_val& missing = s_val::null_value();
    // The missing value counts as blank with 0 hours: 5 hours sorts before it, an empty duration
    // ties with it, and a real 0 equals it.
    EXPECT_TRUE(s_dur(5).less(missing));
    EXPECT_FALSE(s_dur(5).greater(missing));
    EXPECT_TRUE(s_dur().less_equal(missing));
    EXPECT_TRUE(s_dur(0).equals(missing));
}

}  // namespace
}  // namespace kestrel
