// The rules a progress value obeys, typed or imported: dates read by the editor's format or from
// a cell, the time of day a date given without one takes, and the percent that starts an
// activity.
#include "update/progress_rules.h"

#include <gtest/gtest.h>

#include "catalogue/field_ids.h"
#include "model/calendar_record.h"
#include "update_test_support.h"
#include "values/app_settings.h"
#include "values/date_parse.h"
#include "values/label_table.h"
#include "values/s_codes.h"
#include "values/s_date.h"
#include "values/s_number.h"

namespace kestrel::document {
namespace {

TEST_F(LabelsTest, DateFormatFollowsTheDateSettings) {
    struct Case {
        DateFormatSettings settings;
        std::wstring format, shown;
    };
    // 2024-03-05 08:07 and 21:07.
    const Case cases[] = {
        {{1, 1, true, false, true, true, L"-"}, L"dd-MMM-yy HH:mm ", L"05-Mar-24 08:07"},
        {{0, 0, true, true, false, false, L"-"}, L"M-d-yyyy h:m tt", L"3-5-2024 8:7 AM"},
        // No hour, so no minutes.
        {{2, 2, true, true, false, true, L"-"}, L"yyyy-MM-dd  ", L"2024-03-05"},
        {{7, 1, true, true, true, true, L"-"}, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::wstring format = BuildDateTimeFormat(c.settings);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(FormatDateTime(format, *ParseXerDate("2024-03-05 08:07")), c.shown);
    }
}

// A workbook's date gives its time when the cell's text holds one, its day number holds part
// of a day, or its format shows the time; update_tool reads an edit's text as such a cell.
TEST(CellDates, GiveTheirTimeOnlyWhenTheCellHoldsOne) {
    const int64_t day = *ParseXerDate("2024-03-05 00:00");
    const int64_t eight = *ParseXerDate("2024-03-05 08:00");
    struct TextCase {
        std::wstring text;
        std::optional<TypedDate> read;
    };
    const TextCase texts[] = {
        {L"2024-03-05", TypedDate{day, false}},
        {L"2024-03-05 00:00", TypedDate{day, true}},  // midnight typed stands
        {L"3/5/2024 8:00 AM", TypedDate{eight, true}},
        {L"5-Mar-24", TypedDate{day, false}},
        {L"5-Mar-24 8:00", TypedDate{eight, true}},
        {L"soon", std::nullopt},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(CellTextDate(c.text), c.read);
    }
    struct NumberCase {
        int64_t seconds;
        bool timeFormat;
        bool hasTime;
    };
    const NumberCase numbers[] = {
        {day, false, false}, {day, true, true}, {eight, false, true}, {-86400, false, false}};
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DayNumberDate(c.seconds, c.timeFormat), (TypedDate{c.seconds, c.hasTime}));
    }
}

TEST_F(LabelsTest, DateEditorReadsWhatItShows) {
    const std::wstring withTime = L"dd-MMM-yy HH:mm ";
    const std::wstring dateOnly = L"dd-MMM-yy  ";
    const int64_t at = *ParseXerDate("2024-03-05 08:07");
    const int64_t day = *ParseXerDate("2024-03-05 00:00");
    const int64_t quarterToTwo = *ParseXerDate("2024-03-05 13:45");
    struct Case {
        const std::wstring* format;
        std::wstring text;
        std::optional<TypedDate> read;
    };
    const Case cases[] = {
        {&withTime, FormatDateTime(withTime, at), TypedDate{at, true}},
        {&withTime, L"5 mar 2024 8:07", TypedDate{at, true}},  // any separators, 4-digit year
        {&withTime, L"05-Mar-24", TypedDate{day, false}},      // the time may be left out
        {&dateOnly, FormatDateTime(dateOnly, at), TypedDate{day, false}},
        {&dateOnly, L"05-03-2024", TypedDate{day, false}},     // a month by its number
        // A time typed where the format shows none is kept, on a 24- or a 12-hour clock.
        {&dateOnly, L"05-Mar-24 13:45", TypedDate{quarterToTwo, true}},
        {&dateOnly, L"5-3-2024 1:45 pm", TypedDate{quarterToTwo, true}},
        {&dateOnly, L"2024-03-05 13:45", TypedDate{quarterToTwo, true}},  // an exchange date
        {&dateOnly, L"2024-03-05", TypedDate{day, false}},
        {&withTime, L"31-Feb-24", std::nullopt},  // no such day
        {&dateOnly, L"29-Feb-23", std::nullopt},  // not a leap year
        {&dateOnly, L"29-Feb-24", TypedDate{*ParseXerDate("2024-02-29 00:00"), false}},
        {&withTime, L"soon", std::nullopt},
        {&withTime, L"05-Mar-24 08:07 x", std::nullopt},
        {&dateOnly, L"05-Mar-24 13", std::nullopt},     // an hour alone is no time
        {&dateOnly, L"05-Mar-24 25:00", std::nullopt},
        // An exchange date out of range is refused, never rolled into another day.
        {&withTime, L"2021-13-45 99:99", std::nullopt},
        {&dateOnly, L"2024-02-30", std::nullopt},
        {&dateOnly, L"2024-03-05 24:00", std::nullopt},
        {&dateOnly, L"2024-02-29 23:59", TypedDate{*ParseXerDate("2024-02-29 23:59"), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(ParseDateTime(*c.format, c.text), c.read);
    }
}

// One rule reads a typed date, in the editor (by its format) and in update_tool (no format): a
// month word whole, in English or French; a year with its century; only the years a workbook's
// cell takes, 1900 to 9999.
TEST_F(LabelsTest, ATypedDateIsReadWholeWithItsCentury) {
    const std::wstring dateOnly = L"dd-MMM-yy  ";
    const std::wstring withTime = L"dd-MMM-yy HH:mm ";
    const std::wstring none;  // update_tool's
    const auto at = [](const char* xer) { return *ParseXerDate(xer); };
    struct Case {
        const std::wstring* format;
        std::wstring text;
        std::optional<TypedDate> read;
    };
    const Case cases[] = {
        // Centuries: two digits stand for 1970 to 2069, four for themselves.
        {&dateOnly, L"01-Jan-99", TypedDate{at("1999-01-01 00:00"), false}},
        {&dateOnly, L"01-Jan-69", TypedDate{at("2069-01-01 00:00"), false}},
        {&none, L"1-Jan-69", TypedDate{at("2069-01-01 00:00"), false}},
        {&dateOnly, L"01-Jan-9999 10:00", TypedDate{at("9999-01-01 10:00"), true}},
        {&withTime, L"01-Jan-1950 10:00", TypedDate{at("1950-01-01 10:00"), true}},
        // The workbook's limits, on both sides.
        {&dateOnly, L"01-Jan-1900", TypedDate{kFirstDateSecond, false}},
        {&none, L"1900-01-01", TypedDate{kFirstDateSecond, false}},
        {&withTime, L"31-Dec-9999 23:59", TypedDate{at("9999-12-31 23:59"), true}},
        {&none, L"12/31/9999 11:59 PM", TypedDate{at("9999-12-31 23:59"), true}},
        {&dateOnly, L"01-Jan-1899", std::nullopt},
        {&none, L"01-Jan-1899", std::nullopt},
        {&withTime, L"31-Dec-1899 23:59", std::nullopt},
        {&none, L"1899-12-31 23:59", std::nullopt},
        {&dateOnly, L"01-Jan-10000", std::nullopt},
        // Month words read whole, in English or French and any letter case.
        {&dateOnly, L"05-June-24", TypedDate{at("2024-06-05 00:00"), false}},
        {&dateOnly, L"05-JUN-24", TypedDate{at("2024-06-05 00:00"), false}},
        {&dateOnly, L"05-f\u00E9vr-24", TypedDate{at("2024-02-05 00:00"), false}},
        {&dateOnly, L"05-F\u00C9V-24", TypedDate{at("2024-02-05 00:00"), false}},
        {&dateOnly, L"5 f\u00E9vrier 2024", TypedDate{at("2024-02-05 00:00"), false}},
        {&dateOnly, L"5 juil. 2024", TypedDate{at("2024-07-05 00:00"), false}},
        {&dateOnly, L"05-jui-24", TypedDate{at("2024-06-05 00:00"), false}},  // the label's June
        {&dateOnly, L"05-Mai-24", TypedDate{at("2024-05-05 00:00"), false}},
        {&withTime, L"05-ao\u00FBt-24 13:45", TypedDate{at("2024-08-05 13:45"), true}},
        {&none, L"5-f\u00E9vr-24", TypedDate{at("2024-02-05 00:00"), false}},
        {&dateOnly, L"05-Junk-24", std::nullopt},
        {&none, L"5-Junk-24", std::nullopt},
        {&dateOnly, L"05-Ju-24", std::nullopt},
        {&dateOnly, L"05-f\u00E9vri-24", std::nullopt},
        {&dateOnly, L"05-Marsh-24", std::nullopt},
        // Without a format, the forms a workbook's cell holds, read as the import reads them.
        {&none, L"3/5/2024 8:00:00 AM", TypedDate{at("2024-03-05 08:00"), true}},
        {&none, L"2024-03-05", TypedDate{at("2024-03-05 00:00"), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " by " + testing::PrintToString(*c.format));
        EXPECT_EQ(ParseDateTime(*c.format, c.text), c.read);
    }

    // What the editor opens on reads back as the same date, in either language, whatever its
    // century: 9999 is written with its four digits.
    const int64_t permit = at("9999-01-01 00:00");
    EXPECT_EQ(FormatDateTime(dateOnly, permit), L"01-Jan-9999");
    EXPECT_EQ(FormatDateTime(withTime, at("2024-03-05 08:07")), L"05-Mar-24 08:07");
    for (const wchar_t* language : {L"ENU", L"FRA"}) {
        LabelTable::Instance().SetUpLanguage(language);
        for (const char* xer : {"1900-01-01 00:00", "1969-02-28 17:00", "1970-06-15 08:00",
                                "2069-08-31 10:30", "2070-09-01 07:00", "9999-12-31 23:59"}) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(language)) + " " + xer);
            EXPECT_EQ(ParseDateTime(withTime, FormatDateTime(withTime, at(xer))),
                      (TypedDate{at(xer), true}));
        }
        for (int month = 1; month <= 12; ++month) {
            const int64_t day = s_date(2024, month, 5).as_int64();
            SCOPED_TRACE(testing::PrintToString(FormatDateTime(dateOnly, day)));
            EXPECT_EQ(ParseDateTime(dateOnly, FormatDateTime(dateOnly, day)),
                      (TypedDate{day, false}));
        }
    }
}

// Up and Down in the date editor: the part under the caret turns within its range, the others
// stay, and a text that is no date is left alone.
TEST_F(LabelsTest, UpAndDownStepThePartUnderTheCaret) {
    const std::wstring withTime = L"dd-MMM-yy HH:mm ";
    const std::wstring twelveHour = L"M-d-yyyy h:mm tt";
    struct Case {
        const std::wstring* format;
        std::wstring text;
        size_t caret;
        int step;
        std::optional<std::wstring> stepped;
        size_t selectFrom = 0, selectTo = 0;
    };
    const Case cases[] = {
        {&withTime, L"05-Mar-24 08:07", 0, 1, L"06-Mar-24 08:07", 0, 2},
        {&withTime, L"05-Mar-24 08:07", 2, -1, L"04-Mar-24 08:07", 0, 2},  // just after the day
        {&withTime, L"05-Mar-24 08:07", 4, 1, L"05-Apr-24 08:07", 3, 6},
        {&withTime, L"31-Mar-24 08:07", 5, 1, L"30-Apr-24 08:07", 3, 6},   // held at its last day
        {&withTime, L"05-Dec-24 08:07", 5, 1, L"05-Jan-24 08:07", 3, 6},   // turns, the year stays
        {&withTime, L"29-Feb-24 08:07", 8, 1, L"28-Feb-25 08:07", 7, 9},
        {&withTime, L"31-Mar-24 08:07", 0, 1, L"01-Mar-24 08:07", 0, 2},   // the month stays
        {&withTime, L"05-Mar-24 23:07", 11, 1, L"05-Mar-24 00:07", 10, 12},  // the day stays
        {&withTime, L"05-Mar-24 08:00", 15, -1, L"05-Mar-24 08:59", 13, 15},
        {&withTime, L"05-Mar-24", 1, 1, L"06-Mar-24", 0, 2},  // a date without its time keeps none
        {&twelveHour, L"3-5-2024 8:07 AM", 15, 1, L"3-5-2024 8:07 PM", 14, 16},
        {&withTime, L"05-Mar-24 08:0x", 0, 1, std::nullopt},   // no date: nothing changes
        {&withTime, L"2024-03-05", 0, 1, std::nullopt},        // read only as an exchange date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " at " + std::to_string(c.caret));
        const std::optional<SteppedDate> stepped = StepDateTime(*c.format, c.text, c.caret, c.step);
        ASSERT_EQ(stepped.has_value(), c.stepped.has_value());
        if (!stepped) continue;
        EXPECT_EQ(stepped->text, *c.stepped);
        EXPECT_EQ(stepped->selectFrom, c.selectFrom);
        EXPECT_EQ(stepped->selectTo, c.selectTo);
    }
}

// The time of day a typed date commits: never the clock's.
TEST(ProgressRules, ADateWithoutATimeTakesTheCellsTimeOrTheCalendarsHours) {
    // Monday to Friday 07:00-11:00 and 11:30-15:30; 5 March 2024 (a Tuesday) 10:00-14:00 only;
    // 6 March a holiday.
    CalendarRecord calendar;
    ParseCalendarData(
        calendar,
        L"(0||CalendarData()((0||DaysOfWeek()("
        L"(0||2()((0||0(s|07:00|f|11:00)())(0||1(s|11:30|f|15:30)())))"
        L"(0||3()((0||0(s|07:00|f|11:00)())(0||1(s|11:30|f|15:30)())))"
        L"(0||4()((0||0(s|07:00|f|11:00)())(0||1(s|11:30|f|15:30)())))"
        L"(0||5()((0||0(s|07:00|f|11:00)())(0||1(s|11:30|f|15:30)())))"
        L"(0||6()((0||0(s|07:00|f|11:00)())(0||1(s|11:30|f|15:30)())))))"
        L"(0||Exceptions()((0||0(d|45356)((0||0(s|10:00|f|14:00)())))(0||1(d|45357)())))))");
    CalendarRecord allDay;
    ParseCalendarData(
        allDay, L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|00:00|f|00:00)())))))))");
    CalendarRecord idle;
    const auto on = [](int day, int hour, int minute) {
        return s_date(2024, 3, day, hour, minute).as_int64();
    };
    struct Case {
        const char* what;
        TypedDate typed;
        std::optional<int64_t> previous;
        const CalendarRecord* calendar;
        bool finish;
        int64_t committed;
    };
    const Case cases[] = {
        {"a typed time stands", {on(5, 13, 45), true}, on(1, 9, 0), &calendar, false, on(5, 13, 45)},
        {"the cell's time of day", {on(7, 0, 0), false}, on(1, 9, 10), &calendar, true, on(7, 9, 10)},
        {"start of the day's work", {on(4, 0, 0), false}, std::nullopt, &calendar, false, on(4, 7, 0)},
        {"end of the day's work", {on(4, 0, 0), false}, std::nullopt, &calendar, true, on(4, 15, 30)},
        {"an exception's hours", {on(5, 0, 0), false}, std::nullopt, &calendar, true, on(5, 14, 0)},
        {"a holiday: the usual day", {on(6, 0, 0), false}, std::nullopt, &calendar, false, on(6, 7, 0)},
        {"a Sunday: the usual day", {on(10, 0, 0), false}, std::nullopt, &calendar, true, on(10, 15, 30)},
        {"work to midnight ends the day", {on(4, 0, 0), false}, std::nullopt, &allDay, true, on(4, 23, 59)},
        {"no calendar", {on(4, 0, 0), false}, std::nullopt, nullptr, false, on(4, 8, 0)},
        {"no calendar, finish", {on(4, 0, 0), false}, std::nullopt, nullptr, true, on(4, 17, 0)},
        {"a calendar without work", {on(4, 0, 0), false}, std::nullopt, &idle, true, on(4, 17, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CommittedDate(c.typed, {c.previous, c.calendar, c.finish}), c.committed);
    }
}

TEST(ProgressRules, PercentCompleteStartsANotStartedActivityByItsShownStatus) {
    Scene scene("rules_percent");
    ProgressUpdates& updates = scene.Updates();
    const auto status = [&](TaskRecord* task) {
        return ShownActivityValue(updates, *task, kActivityStatusField).as_long();
    };
    // Not Started in the schedule: a percent above 0 starts it; 0 does not, nor one the store
    // refuses, which stores nothing.
    TaskRecord* fresh = scene.Task(L"A1000");
    EXPECT_FALSE(StoreActivityEdit(updates, fresh, kActivityPercentCompleteField, s_percent(150)));
    EXPECT_EQ(updates.FindActivityUpdate(fresh), nullptr);
    EXPECT_FALSE(StoreActivityEdit(updates, nullptr, kActivityPercentCompleteField, s_percent(5)));
    ASSERT_TRUE(StoreActivityEdit(updates, fresh, kActivityPercentCompleteField, s_percent(0)));
    EXPECT_EQ(status(fresh), 3);
    ASSERT_TRUE(StoreActivityEdit(updates, fresh, kActivityPercentCompleteField, s_percent(5)));
    EXPECT_EQ(status(fresh), 2);
    EXPECT_EQ(ShownActivityValue(updates, *fresh, kActivityPercentCompleteField).as_double(), 5.0);

    // An edit to Completed is never taken back by a later percent.
    TaskRecord* other = scene.Task(L"A1000", 1);
    ASSERT_TRUE(StoreActivityEdit(updates, other, kActivityStatusField, s_activity_status(1)));
    ASSERT_TRUE(StoreActivityEdit(updates, other, kActivityPercentCompleteField, s_percent(40)));
    EXPECT_EQ(status(other), 1);
}

}  // namespace
}  // namespace kestrel::document
