/*
 * Checks the readers that turn text into seconds since 1970 or, for a time of day, into minutes
 * since midnight; an empty optional means the text was refused. ParseXerDate, ParseDateText and
 * ParseXlsDate are lenient: they can keep the fields read before a mismatch and still give a date.
 * ParseCellDate is strict and refuses leftovers and fields out of range. ParseDateText also
 * follows the shared date settings, which its test writes before each call and the fixture resets
 * around each test.
 */
#include "values/date_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "values/app_settings.h"
#include "values/s_date.h"

namespace kestrel {
namespace {

constexpr std::optional<int64_t> kNoDate;  // before 1900 or past year 9999: unreadable
constexpr int64_t kMar5 = 1709596800;   // 2024-03-05 00:00
constexpr int64_t kMar5At1430 = 1709649000;
constexpr int64_t kDay = 86400;

class DateParse : public testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

// Widens char by char, which suits the ASCII texts used here, and keeps an embedded NUL because
// the length comes from the view.
std::wstring Wide(std::string_view s) { return std::wstring(s.begin(), s.end()); }

TEST_F(DateParse, XerDateReadsItsPatternAndStopsAtTheFirstMismatch) {
    struct Case {
        std::string_view text;
        std::optional<int64_t> seconds;
    };
    // Fields not reached stay 0. Month 0 counts as January and day 0 as the day before the 1st, so
    // 2024 alone gives 2023-12-31, and 2024-03 alone gives 2024-02-29, which is 1709164800. Two
    // views carry their length by hand: 11 takes in the NUL and what follows it, and 7 ends inside
    // a longer text.
    const Case cases[] = {
        {"2024-03-05 14:30", kMar5At1430},
        {"2024-03-05", kMar5},
        {"  2024-3-5\t14: 30 trailing", kMar5At1430},
        {"2024-03-05 14.30", kMar5 + 14 * 3600},
        {"2024 -03-05", 1704067200 - kDay},  // year only: month 0, day 0
        {"2036-06-30 10:00", 2098432800},
        {"2091-01-01 00:00", 3818448000},
        {"2101-01-01 00:00", 4133980800},
        {"9999-12-31 23:59", 253402300740},
        {"9999-12-31 24:00", kNoDate},
        {"10000-01-01 00:00", kNoDate},
        {"", kNoDate},   // no year at all: not a date, rather than one in 1969
        {"cd", kNoDate},
        {"-", kNoDate},
        {"1965-03-01 06:30", -152645400},  // before 1970, as after it
        {"1900-01-01 00:00", -2208988800},
        {"1899-12-31 23:59", kNoDate},
        {"1900-01-00 00:00", kNoDate},     // day 0 runs back into 1899
        {"+2024-03-05", kMar5},
        {"99999999999-01-01", kNoDate},
        {"-99999999999-01-01", kNoDate},
        {"2024-03-99999999999", kNoDate},  // runs on past 9999
        {std::string_view("2024-03\0-05", 11), 1709164800},     // stops at the NUL
        {std::string_view("2024-03-05 14:30", 7), 1709164800},  // never reads past the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // The narrow and wide overloads must give the same result for the same characters.
        EXPECT_EQ(ParseXerDate(c.text), c.seconds);
        EXPECT_EQ(ParseXerDate(std::wstring_view(Wide(c.text))), c.seconds);
    }
}

TEST_F(DateParse, TextConstructorsChooseTheFormByMode) {
    const int64_t today = s_date::today().seconds();
    // The null flag and the seconds are checked apart, because unread text can leave a null date
    // or a date at second 0 that is not null, depending on constructor and mode.
    struct Case {
        std::string_view text;
        bool wide;
        int32_t mode;
        bool null;
        int64_t seconds;
    };
    // Wide text is read year first in mode 0 and by the date settings in mode 2; narrow text is
    // read in the spreadsheet form in mode 1. CD gives today in each mode tried, but only in
    // capitals and without a leading space.
    const Case cases[] = {
        {"2024-03-05 14:30", true, 0, false, kMar5At1430},
        {"", true, 0, true, 0},
        {"   ", true, 0, true, 0},
        {"\t", true, 0, true, 0},  // only U+0020 counts as blank, and a tab is no date
        {"cd", true, 0, true, 0},
        {"CD", true, 0, false, today},
        {"CD", true, 2, false, today},
        {"CD", false, 1, false, today},
        {"CD", false, 9, false, today},
        {" CD", true, 0, true, 0},
        {"05-Mar-24", true, 2, false, kMar5},
        {"2024-03-05", true, 1, false, 0},
        {"2024-03-05", true, 7, false, 0},
        {"3/5/2024 2:30:00 PM", false, 1, false, kMar5At1430},
        {"", false, 1, false, 0},
        {"2024-03-05", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.text) << " wide " << c.wide << " mode " << c.mode);
        // The widened string is a temporary that lives to the end of this statement, long enough
        // for the constructor to read it.
        const s_date d =
            c.wide ? s_date(std::wstring_view(Wide(c.text)), c.mode) : s_date(c.text, c.mode);
        EXPECT_EQ(d.is_null(), c.null);
        EXPECT_EQ(d.seconds(), c.seconds);
        EXPECT_EQ(d.suffix_kind(), 0u);
        EXPECT_FALSE(d.is_blank());
    }
    // These words do not depend on the form a mode selects: the narrow constructor takes CM in
    // mode 0, where a plain date leaves second 0.
    const int64_t week = s_date(std::wstring_view(L"CW"), 0).seconds();
    const int64_t month = s_date(std::string_view("CM"), 0).seconds();
    EXPECT_EQ(week, s_date::start_of_week().seconds());
    EXPECT_EQ(month, s_date::start_of_month().seconds());
}

TEST_F(DateParse, UserFormatFollowsTheDateSettings) {
    struct Case {
        const wchar_t* text;
        std::optional<int64_t> seconds;
        int32_t format = 1;
        bool names = true;
        bool fourDigits = false;
        int32_t time = 2;
        const wchar_t* separator = L"-";
    };
    // The year 24 becomes 2024 and 85 becomes 1985, but 2024 read as a two-digit year has 2000
    // added and becomes 4024. Month 0 counts as January, so 05-MAR-24 gives 2024-01-05, and
    // 05-March-24, which also loses its year, gives 2000-01-05. With an empty separator the dash
    // stops the scan after the day, with that same result.
    const Case cases[] = {
        {L"05-Mar-24", kMar5},
        {L"05-Mar-85", 478828800},
        {L"", 946598400},  // nothing read: 2000-00-00 is 1999-12-31
        {L"05-Mar-24 12:30 PM", kMar5 + 12 * 3600 + 1800, 1, true, false, 0},
        {L"05-Mar-24 12:30 AM", kMar5 + 1800, 1, true, false, 0},
        {L"05-Mar-24 02:30 PM", kMar5At1430, 1, true, false, 0},
        {L"05-Mar-24 14:30", kMar5At1430, 1, true, false, 1},
        {L"05-March-24", 947030400},  // long word ends the scan: day only
        {L"05-MAR-24", 1704412800},   // unknown word: month 0
        {L"05-Mar-2024", 64823500800},  // 4024 with two-digit years
        {L"05-Mar-2024 14:30", kMar5At1430, 1, true, true, 1},
        {L"Mar-05-24", kMar5, 0},
        {L"24-Mar-05", kMar5, 2},
        {L"05-03-24", kMar5, 1, false},
        {L"3/5/2024", kMar5, 0, false, true, 2, L"/"},
        {L"2024.03.05 14:30", kMar5At1430, 2, false, true, 1, L"."},
        {L"05-Mar-24", 946598400, 3},                   // unknown order reads nothing
        {L"05 Mar 24", kMar5, 1, true, false, 2, L""},  // no separator: read as it is
        {L"05-Mar-24", 947030400, 1, true, false, 2, L""},
        {L"05-Mar-24 99999999999:00 PM", kNoDate, 1, true, false, 0},
        {L"99999999999-Mar-24", kNoDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text '" << testing::PrintToString(std::wstring(c.text))
                                        << "' format " << c.format);
        // The settings must be in place before the call, since ParseDateText takes no format
        // argument and looks them up itself.
        AppSettings& s = Settings();
        s.dateFormat.order = c.format;
        s.dateFormat.monthName = c.names;
        s.dateFormat.fourDigitYear = c.fourDigits;
        s.dateFormat.timeFormat = c.time;
        s.dateFormat.separator = c.separator;
        EXPECT_EQ(ParseDateText(c.text), c.seconds);
    }
}

TEST_F(DateParse, SpreadsheetTextReadsSlashAndDashForms) {
    struct Case {
        std::string_view text;
        std::optional<int64_t> seconds;
    };
    // Slashes put the month first, while dashes put the day first and use a month name. With a
    // mark, 12 AM is hour 0 and 12 PM stays 12. Hour 25 becomes 25 - 24 = 1, hence kMar5 + 3600.
    // Empty text is not refused: it gives 1999-12-31, as it does in ParseDateText.
    const Case cases[] = {
        {"3/5/2024 2:30:00 PM", kMar5At1430},
        {"3/5/2024 12:15:00 AM", kMar5 + 15 * 60},
        {"3/5/2024 12:15:00 PM", kMar5 + 12 * 3600 + 15 * 60},
        {"3/5/2024 14:30:00", kMar5At1430},  // no mark: a 24-hour clock
        {"3/5/2024 12:15:00", kMar5 + 12 * 3600 + 15 * 60},
        {"3/5/2024", kMar5},
        {"5-Mar-24 14:30:00", kMar5At1430},
        {"05-Mar-85 10:00:00", 478864800},
        {"5-Mar-24 25:00:00", kMar5 + 3600},  // hours wrap at 24
        {"3/5/2037 0:00:00 AM", 2119824000},
        {"1/1/2101 0:00:00 AM", 4133980800},
        {"12/31/10000 0:00:00 AM", kNoDate},
        {"", 946598400},
        {"3/5/99999999999 99999999999:00:00 PM", kNoDate},
        {std::string_view("3/5/2024 2:30:00 PM", 8), kMar5},  // the mark lies past the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(ParseXlsDate(c.text), c.seconds);
    }
}

TEST_F(DateParse, CellDateReadsTheWorkbookFormsAndIsoExactly) {
    struct Case {
        std::wstring_view text;
        std::optional<int64_t> seconds;
    };
    // A two-digit year passes with a month name, as in 5-Mar-24, but not between slashes, as in
    // 3/5/24. Seconds are accepted and dropped, so 14:30:59 gives the value of 14:30. Hour 25,
    // which ParseXlsDate wraps, is refused here.
    const Case cases[] = {
        // What the spreadsheet forms read stays read the same.
        {L"3/5/2024 2:30:00 PM", kMar5At1430},
        {L"3/5/2024 0:30:00 AM", kMar5 + 30 * 60},
        {L"3/5/2024 12:15:00 AM", kMar5 + 15 * 60},
        {L"3/5/2024 14:30:00", kMar5At1430},
        {L"3/5/2024 14:30", kMar5At1430},
        {L"3/5/2024", kMar5},
        {L"5-Mar-24 14:30:00", kMar5At1430},
        {L"05-Mar-1985 10:00", 478864800},
        // The form other programs write.
        {L"2024-03-05", kMar5},
        {L"2024-03-05 14:30", kMar5At1430},
        {L" 2024-03-05T14:30:59 ", kMar5At1430},
        {L"2024-02-29", 1709164800},
        // Out of range or left over: refused, not rolled over.
        {L"2024-13-45", kNoDate},
        {L"2023-02-29", kNoDate},
        {L"2024-03-05 24:00", kNoDate},
        {L"2024-03-05 08:60", kNoDate},
        {L"13/5/2024", kNoDate},
        {L"3/5/2024 13:00:00 PM", kNoDate},
        {L"5-Mar-24 25:00:00", kNoDate},
        {L"3/5/24", kNoDate},
        {L"2024-03-05 08:00 x", kNoDate},
        {L"not a date", kNoDate},
        {L"yesterday", kNoDate},
        {L"", kNoDate},
        {L"12/31/10000", kNoDate},
    };
    for (const Case& c : cases) {
        // Narrowing the wide text for the message loses nothing, as the table holds ASCII only.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(ParseCellDate(c.text), c.seconds);
    }
    EXPECT_EQ(ParseIsoDate(L"2024-03-05 14:30"), kMar5At1430);
    EXPECT_EQ(ParseIsoDate(L"3/5/2024"), kNoDate);  // the ISO form alone
}

TEST_F(DateParse, TimeOfDayReadsEitherClock) {
    struct Case {
        const wchar_t* text;
        std::optional<int32_t> minutes;
    };
    // Minutes count from midnight, so 8:30 PM is 20 * 60 + 30 = 1230. A mark limits the hour to 1
    // to 12, which is why 13 PM and 0 AM are refused while 12 AM is 0. A bare hour is enough, but
    // a colon needs minutes after it, and seconds are not accepted.
    const Case cases[] = {
        {L"8", 480},           {L"08:05", 485},     {L" 8:5 ", 485},    {L"20:30", 1230},
        {L"8:30 PM", 1230},    {L"8:30pm", 1230},   {L"8 p", 1200},     {L"12 AM", 0},
        {L"12:15 am", 15},     {L"12 PM", 720},     {L"0:00", 0},       {L"23:59", 1439},
        {L"", std::nullopt},   {L"24:00", std::nullopt}, {L"8:60", std::nullopt},
        {L"13 PM", std::nullopt}, {L"0 AM", std::nullopt}, {L"8:", std::nullopt},
        {L"8:30:00", std::nullopt}, {L"123", std::nullopt}, {L"8 PMx", std::nullopt},
        {L"-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(ParseTimeOfDay(c.text), c.minutes);
    }
}

}  // namespace
}  // namespace kestrel
