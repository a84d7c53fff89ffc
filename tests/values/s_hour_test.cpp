/*
 * Checks the time-of-day value, which turns text into a count of minutes and shows that count as
 * hours and minutes. Parsing accepts any text and yields some number, so callers cannot learn from
 * it that the input was malformed. Comparisons use the minutes alone.
 */
#include "values/s_hour.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(SHour, ReadsHoursAndMinutesWithoutRangeChecks) {
    struct Case {
        const wchar_t* text;
        uint32_t minutes;
        const wchar_t* shown;
    };
    // 8:75 is 8 * 60 + 75 = 555 minutes, shown as 09:15. Unreadable hours count as 0 while the
    // minutes are still read, so x9:30 gives 30, but a leading colon gives 0 for the whole text.
    // The limit 4294967295 splits into 71582788 hours and 15 minutes.
    const Case cases[] = {
        {L"8:00", 480, L"08:00"},
        {L"17", 1020, L"17:00"},
        {L"8:5", 485, L"08:05"},
        {L":30", 0, L"00:00"},
        {L"", 0, L"00:00"},
        {L"24:00", 1440, L"24:00"},
        {L"8:75", 555, L"09:15"},
        {L" 7: 5x", 425, L"07:05"},
        {L"x9:30", 30, L"00:30"},
        {L"-1:00", 0, L"00:00"},
        {L"25:30", 1530, L"25:30"},
        {L"99999999999", 4294967295u, L"71582788:15"},  // saturates, never wraps
        {L"71582788:99999999999", 4294967295u, L"71582788:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const s_hour h{std::wstring_view(c.text)};
        EXPECT_EQ(h.minutes(), c.minutes);
        EXPECT_EQ(h.to_string(), c.shown);
        // Even empty text gives a real value of 0 minutes, not a null one.
        EXPECT_FALSE(h.is_null());
    }
}

TEST(SHour, ComparesMinutesOnly) {
    const s_hour eight(L"8:00"), alsoEight(L"08:00"), nine(L"9:00");
    struct Case {
        const s_hour& a;
        const s_val& b;
        bool lt, le, gt, ge, eq, ne;
    };
    // The temporary s_hour() lives as long as the array, because brace initialisation extends it
    // for the reference member.
    const Case cases[] = {
        {eight, alsoEight, false, true, false, true, true, false},
        {eight, nine, true, true, false, false, false, true},
        {nine, eight, false, false, true, true, false, true},
        {s_hour(), s_val::null_value(), false, true, false, true, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(c.a.less(c.b), c.lt);
        EXPECT_EQ(c.a.less_equal(c.b), c.le);
        EXPECT_EQ(c.a.greater(c.b), c.gt);
        EXPECT_EQ(c.a.greater_equal(c.b), c.ge);
        EXPECT_EQ(c.a.equals(c.b), c.eq);
        EXPECT_EQ(c.a.not_equals(c.b), c.ne);
    }
    ValuePtr copy = CloneValue(nine);
    EXPECT_EQ(copy->to_string(), L"09:00");
    EXPECT_TRUE(copy->equals(nine));
    // as_int64 gives 0 although the copy holds 540 minutes; minutes() is the accessor for them.
    EXPECT_EQ(copy->as_int64(), 0);
}

}  // namespace
}  // namespace kestrel
