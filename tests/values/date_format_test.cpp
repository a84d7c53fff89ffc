/*
 * Checks the text that dates, times of day and calendar names turn into, mostly against exact
 * strings. The display text depends on shared state, namely the settings and the label table, so
 * the fixture puts both back to defaults and English around each test. A test writes the settings
 * it needs, builds an s_date from seconds since 1970 and then asks for its text, in that order.
 * Table rows pin down single cases, while two loops feed written text back to the parsers and
 * expect the starting value.
 */
#include "values/date_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "values/app_settings.h"
#include "values/date_parse.h"
#include "values/label_table.h"
#include "values/s_date.h"

namespace kestrel {
namespace {

constexpr int64_t kMar5 = 1709596800;  // Tuesday 2024-03-05 00:00

class DateFormat : public testing::Test {
protected:
    void SetUp() override { Use(L"ENU"); }
    void TearDown() override {
        ResetSettings();
        Use(L"ENU");
    }
    // Settings go back to defaults as well, so a test that switches language halfway must write
    // its own settings again afterwards.
    static void Use(const wchar_t* language) {
        ResetSettings();
        LabelTable::Instance().ResetForTests();
        LabelTable::Instance().SetUpLanguage(language);
    }
};

TEST_F(DateFormat, DisplayTextFollowsTheDateSettings) {
    // Rows fill the fields by position, so changing a late field means spelling out those before
    // it. Order 0 puts the month first, 1 the day and 2 the year; clock 0 has 12 hours, 1 has 24
    // and 2 writes no time.
    struct Case {
        int64_t seconds;
        const wchar_t* text;
        int32_t format = 1;
        int32_t time = 2;
        bool minutes = true;
        bool fourDigits = false;
        bool names = true;
        bool zeros = true;
        const wchar_t* separator = L"-";
        uint32_t suffix = 0;
        bool blank = false;
    };
    const int64_t at1430 = kMar5 + 14 * 3600 + 30 * 60;
    // Suffix kinds 1 and 2 add a space and A, 3 and 4 add an asterisk, and 5 adds nothing. Kind
    // 258 is 256 + 2, so keeping just its low byte would show A by mistake. Second 0 counts as
    // unset, while -86400, one day earlier, is an ordinary date.
    const Case cases[] = {
        {at1430, L"05-Mar-24"},
        {at1430, L"05-Mar-24 02:30 PM", 1, 0},
        {at1430, L"05-Mar-24 14:30", 1, 1},
        {at1430, L"05-Mar-24 14", 1, 1, false},
        {at1430, L"05-Mar-24 14:30", 1, 7},  // unknown clock: 24 hours
        {kMar5 + 15 * 60, L"05-Mar-24 12:15 AM", 1, 0},
        {kMar5 + 12 * 3600 + 15 * 60, L"05-Mar-24 12:15 PM", 1, 0},
        {kMar5 + 9 * 3600 + 5 * 60, L"5-Mar-24 9:05 AM", 1, 0, true, false, true, false},
        {kMar5, L"3/5/2024", 0, 2, true, true, false, false, L"/"},
        {kMar5, L"03-05-2024", 0, 2, true, true, false, true},
        {kMar5, L"24. Mar. 05", 2, 2, true, false, true, true, L". "},
        {kMar5, L"05Mar24", 1, 2, true, false, true, true, L""},
        {1118135100, L"7-Jun-05", 1, 2, true, false, true, false},  // 2005 keeps its zero
        {946771200, L"02-Jan-00"},
        {at1430, L" 14:30", 3, 1},  // unknown order: time only
        {kMar5, L"05-Mar-24 A", 1, 2, true, false, true, true, L"-", 2},
        {kMar5, L"05-Mar-24 A", 1, 2, true, false, true, true, L"-", 1},
        {kMar5, L"05-Mar-24*", 1, 2, true, false, true, true, L"-", 4},
        {kMar5, L"05-Mar-24*", 1, 2, true, false, true, true, L"-", 3},
        {kMar5, L"05-Mar-24", 1, 2, true, false, true, true, L"-", 5},
        {kMar5, L"05-Mar-24", 1, 2, true, false, true, true, L"-", 258},
        {kMar5, L"", 1, 2, true, false, true, true, L"-", 2, true},  // blank flag
        {0, L"", 1, 1},                                          // the date never set
        {-86400, L"31-Dec-69 00:00", 1, 1},                       // dates before 1970 show
        {-2208988800, L"01-Jan-1900", 1, 2, true, true},
        {-2208988801, L"", 1, 1},                                // before 1900: no date
        {std::numeric_limits<int64_t>::min(), L"", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.seconds << " expecting " << testing::PrintToString(std::wstring(c.text)));
        // The same settings object serves the whole loop, so each row writes all seven fields and
        // nothing of the row before is left.
        AppSettings& s = Settings();
        s.dateFormat.order = c.format;
        s.dateFormat.timeFormat = c.time;
        s.dateFormat.showMinutes = c.minutes;
        s.dateFormat.fourDigitYear = c.fourDigits;
        s.dateFormat.monthName = c.names;
        s.dateFormat.leadingZeroes = c.zeros;
        s.dateFormat.separator = c.separator;
        s_date d(c.seconds);
        d.set_suffix_kind(c.suffix);
        d.set_blank(c.blank);
        EXPECT_EQ(d.to_string(), c.text);
    }
    ResetSettings();
    EXPECT_EQ(s_date().to_string(), L"");
    Settings().dateFormat.fourDigitYear = true;
    EXPECT_FALSE(s_date(std::numeric_limits<int64_t>::max()).to_string().empty());
}

TEST_F(DateFormat, TimeOfDayFollowsTheClockOfTheSettings) {
    struct Case {
        int32_t minutes;
        const wchar_t* text;
        int32_t time;
        bool minutesShown = true;
        bool zeros = true;
    };
    // Arguments are minutes since midnight, so 870 is 14 * 60 + 30. Values outside the day are
    // held at its ends: -5 gives 00:00 where wrapping would give 23:55, and 5000 gives 23:59
    // rather than 11:20.
    const Case cases[] = {
        {870, L"02:30 PM", 0},       {870, L"14:30", 1},       {870, L"14:30", 2},  // no time: 24
        {870, L"14", 1, false},      {870, L"02 PM", 0, false}, {545, L"9:05 AM", 0, true, false},
        {0, L"12:00 AM", 0},         {720, L"12:00 PM", 0},    {-5, L"00:00", 1},
        {5000, L"23:59", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        AppSettings& s = Settings();
        s.dateFormat.timeFormat = c.time;
        s.dateFormat.showMinutes = c.minutesShown;
        s.dateFormat.leadingZeroes = c.zeros;
        EXPECT_EQ(TimeOfDayText(c.minutes), c.text);
    }
    // Every minute reads back from what either clock writes.
    for (int32_t clock : {0, 1}) {
        for (bool zeros : {false, true}) {
            Settings().dateFormat.timeFormat = clock;
            // Without minutes the text could not be read back: 870 would be written as 14, which
            // reads as 840.
            Settings().dateFormat.showMinutes = true;
            Settings().dateFormat.leadingZeroes = zeros;
            for (int32_t m = 0; m < 24 * 60; ++m) ASSERT_EQ(ParseTimeOfDay(TimeOfDayText(m)), m);
        }
    }
}

TEST_F(DateFormat, NamesComeFromTheLabelLanguage) {
    struct Case {
        const wchar_t* language;
        std::wstring (*name)(int32_t);
        int32_t arg;
        const wchar_t* text;
    };
    // Weekdays run from 1 for Sunday to 7 for Saturday. The quarter functions take a month, not a
    // quarter, so 4 gives Qtr 2 and 9 gives Trim. 3. A number out of range gives empty text.
    const Case cases[] = {
        {L"ENU", MonthShortName, 3, L"Mar"},   {L"ENU", MonthLongName, 12, L"December"},
        {L"ENU", WeekdayInitial, 1, L"S"},     {L"ENU", WeekdayShortName, 5, L"Thr"},
        {L"ENU", QuarterShortName, 12, L"Q4"}, {L"ENU", QuarterLongName, 4, L"Qtr 2"},
        {L"FRA", MonthShortName, 2, L"fév"},   {L"FRA", MonthLongName, 8, L"Août"},
        {L"FRA", WeekdayInitial, 2, L"L"},     {L"FRA", WeekdayShortName, 7, L"Sam"},
        {L"FRA", QuarterShortName, 1, L"Q1"},  {L"FRA", QuarterLongName, 9, L"Trim. 3"},
        {L"ENU", MonthShortName, 0, L""},      {L"ENU", MonthLongName, 13, L""},
        {L"DEU", QuarterLongName, 3, L"Qtr 1"}, {L"ENU", WeekdayInitial, 0, L""},
        {L"ENU", WeekdayShortName, 8, L""},    {L"ENU", QuarterShortName, 13, L""},
        {L"ENU", QuarterLongName, -1, L""},    {L"DEU", MonthShortName, 3, L"Mar"},
        {L"DEU", QuarterShortName, 3, L"Q1"},  // no texts of its own: English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(std::wstring(c.language)) << " " << c.arg);
        Use(c.language);
        EXPECT_EQ(c.name(c.arg), c.text);
    }
    Use(L"FRA");
    EXPECT_EQ(s_date(kMar5).to_string(), L"05-mar-24");
    Use(L"RUS");
    EXPECT_EQ(s_date(kMar5).to_string(), L"05-Mar-24");
}

TEST_F(DateFormat, StyledTextsIgnoreSettingsAndMarks) {
    // These values would show if styled text looked at them: order 3 makes the display text drop
    // its date, and two-digit years would turn 2024 into 24.
    Settings().dateFormat.order = 3;
    Settings().dateFormat.fourDigitYear = false;
    s_date tuesday(kMar5 + 14 * 3600 + 7 * 60);
    tuesday.set_blank(true);
    tuesday.set_suffix_kind(2);
    struct Case {
        int64_t seconds;
        int32_t style;
        const wchar_t* text;
    };
    // Styles 4 to 15 give text, while 3, 16 and -1 give none. Style 15 writes midnight as hour 0
    // and noon as hour 12, so 00:05 becomes 0:05:00 AM. Second 0 is empty in style 15 yet still
    // has a year in style 12.
    const Case cases[] = {
        {tuesday.seconds(), 4, L"05"},
        {tuesday.seconds(), 5, L"March 2024"},
        {tuesday.seconds(), 6, L"T"},
        {tuesday.seconds(), 7, L"Tue"},
        {tuesday.seconds(), 8, L"Mar 05"},
        {tuesday.seconds(), 9, L"14"},
        {tuesday.seconds(), 10, L"Tue Mar 05"},
        {tuesday.seconds(), 11, L"Mar"},
        {tuesday.seconds(), 12, L"2024"},
        {tuesday.seconds(), 13, L"Q1"},
        {tuesday.seconds(), 14, L"Qtr 1, 2024"},
        {tuesday.seconds(), 15, L"3/5/2024 2:07:00 PM"},
        {kMar5 + 5 * 60, 15, L"3/5/2024 0:05:00 AM"},
        {kMar5 + 12 * 3600, 15, L"3/5/2024 12:00:00 PM"},
        {kMar5 + 11 * 3600 + 59 * 60, 15, L"3/5/2024 11:59:00 AM"},
        {tuesday.seconds(), 16, L""},
        {tuesday.seconds(), -1, L""},
        {tuesday.seconds(), 3, L""},
        {0, 15, L""},
        {0, 12, L"1970"},
        {-86400, 4, L"31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " style " << c.style);
        s_date d = tuesday;  // keeps its own blank flag
        d = s_date(c.seconds);
        // Set after the assignment, so a mark is present when the text is made, whatever the
        // assignment did to it.
        d.set_suffix_kind(2);
        EXPECT_EQ(d.to_styled_string(c.style), c.text);
    }
}

TEST_F(DateFormat, WrittenTextsReadBackToTheSameMinute) {
    // The fixed seed repeats the same dates and settings on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(5);
    for (int i = 0; i < 5000; ++i) {
        // Any minute up to the end of 9999.
        const int64_t minute = int64_t(rng() % (253402300799u / 60 - 1) + 1) * 60;
        // The minute count starts at 1 because second 0 writes no text; its largest value,
        // 4223371678, is 9999-12-31 23:58.
        const s_date d(minute);
        SCOPED_TRACE(minute);
        const std::wstring cell = d.to_styled_string(15);
        ASSERT_EQ(ParseXlsDate(std::string(cell.begin(), cell.end())), minute);

        // Settings vary only where the text still holds the full minute: orders 0 to 2 write a
        // date, clocks 0 and 1 write a time, and two-digit years would lose the century.
        AppSettings& s = Settings();
        s.dateFormat.order = int32_t(rng() % 3);
        s.dateFormat.monthName = rng() % 2;
        s.dateFormat.leadingZeroes = rng() % 2;
        s.dateFormat.timeFormat = int32_t(rng() % 2);
        s.dateFormat.fourDigitYear = true;
        s.dateFormat.showMinutes = true;
        s.dateFormat.separator = (rng() % 2) ? L"-" : L"/";
        ASSERT_EQ(ParseDateText(d.to_string()), minute) << testing::PrintToString(d.to_string());
    }
}

}  // namespace
}  // namespace kestrel
