/*
 * Checks the working-time arithmetic of calendars and the parser that fills them from nested
 * calendar text. A test parses text into a CalendarRecord, may link a base calendar whose
 * exceptions are inherited, and then counts minutes between two dates or adds hours to one. The
 * same questions are put to the plain walk, the day cache and the running-sum table, and all of
 * them must agree with a simple day-by-day count. Links and table spans are set before the first
 * question is asked. Further tests cover malformed text, looping base chains, concurrent building
 * and reading, and extreme dates and amounts.
 */
#include "model/calendar_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/period_minutes.h"

namespace kestrel::document {
namespace {

// Seconds in a day. Dates are counted in seconds from 1970, so a multiple of this is a midnight.
constexpr int64_t kDay = 86400;

// Monday to Friday 08:00-12:00 and 13:00-17:00, spaced and with the file's 0x7F line breaks.
const std::wstring kFiveDay =
    L"(0||CalendarData()(\x7f\x7f  (0||DaysOfWeek()(\x7f\x7f    (0||1()())"
    L"(0||2()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
    L"(0||3()((0||0(f|12:00|s|08:00)())(0||1(f|17:00|s|13:00)())))"
    L"(0||4()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
    L"(0||5()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
    L"(0||6()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))(0||7()())))))";
// Every day one period 00:00-24:00.
const std::wstring kAllDay =
    L"(0||CalendarData()((0||DaysOfWeek()((0||1()((0||0(s|00:00|f|00:00)())))"
    L"(0||2()((0||0(s|00:00|f|00:00)())))(0||3()((0||0(s|00:00|f|00:00)())))"
    L"(0||4()((0||0(s|00:00|f|00:00)())))(0||5()((0||0(s|00:00|f|00:00)())))"
    L"(0||6()((0||0(s|00:00|f|00:00)())))(0||7()((0||0(s|00:00|f|00:00)())))))))";

// The text has no DaysOfWeek node, so a calendar parsed from it has no weekly working time. That
// lets a base built this way contribute exceptions and nothing else.
std::wstring WithExceptions(const std::wstring& exceptions) {
    return L"(0||CalendarData()((0||Exceptions()(" + exceptions + L"))))";
}

// Seconds are added after the date is built, because the constructor used here stops at minutes.
// The year is 2024 throughout.
s_date At(int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return s_date(s_date(2024, month, day, hour, minute).seconds() + second);
}

// 2024-01-01 is a Monday and day number 45292.
std::wstring DayNumber(int dayOfJanuary) { return std::to_wstring(45291 + dayOfJanuary); }

TEST(CalendarRecord, WorkedExamples) {
    // Own calendar: the five-day week; base calendar: Tuesday 2 January is a morning only.
    CalendarRecord morningBase;
    // DayNumber(2) is 45291 + 2 = 45293, which is 2 January 2024.
    ParseCalendarData(
        morningBase, WithExceptions(L"(0||0(d|" + DayNumber(2) + L")((0||0(s|08:00|f|12:00)())))"));
    CalendarRecord holidayBase;
    ParseCalendarData(holidayBase, WithExceptions(L"(0||0(d|" + DayNumber(2) + L")())"));
    CalendarRecord withMorning, withHoliday, cachedMorning, allDay;
    for (CalendarRecord* c : {&withMorning, &withHoliday, &cachedMorning})
        ParseCalendarData(*c, kFiveDay);
    ParseCalendarData(allDay, kAllDay);
    withMorning.SetBase(&morningBase);
    cachedMorning.SetBase(&morningBase);
    withHoliday.SetBase(&holidayBase);
    // Gets no text of its own: whatever working time it shows must come through withMorning, and
    // from morningBase behind that.
    CalendarRecord noWeekdays;
    noWeekdays.SetBase(&withMorning);
    // Built after SetBase, so that the inherited morning of 2 January is already visible when the
    // days are filled in.
    cachedMorning.BuildDayCache(At(1, 1), At(2, 1));

    enum class Op { Minutes, Cached, AddHours };
    struct Case {
        const char* what;
        const CalendarRecord* calendar;
        Op op;
        s_date start;
        s_date end;        // minutes cases
        double hours;      // AddHours cases
        int64_t expected;  // minutes, or the result's seconds
    };
    // The first case by hand: Monday from 10:30 gives 90 minutes before noon and 240 after,
    // Tuesday's morning up to 11:00 gives 180, together 510. With the holiday in place of the
    // morning only Monday's 330 remain. Adding 10 hours from Monday 10:00 uses up 6 on that day
    // and the other 4 on Tuesday morning, so it ends at 12:00.
    const Case cases[] = {
        {"inherited morning exception", &withMorning, Op::Minutes, At(1, 1, 10, 30), At(1, 2, 11),
         0, 510},
        {"inherited holiday", &withHoliday, Op::Minutes, At(1, 1, 10, 30), At(1, 2, 11), 0, 330},
        // The start and end days count from and up to their times even with a cache.
        {"cached agrees", &cachedMorning, Op::Cached, At(1, 1, 10, 30), At(1, 2, 11), 0, 510},
        {"start equals end", &withMorning, Op::Minutes, At(1, 1, 9), At(1, 1, 9), 0, 0},
        {"start after end", &withMorning, Op::Minutes, At(1, 1, 11), At(1, 1, 9), 0, 0},
        {"seconds ignored", &withMorning, Op::Minutes, At(1, 1, 10, 30, 59), At(1, 1, 11), 0, 30},
        {"holiday between working days", &withHoliday, Op::Minutes, At(1, 1), At(1, 4), 0, 960},
        // Exceptions come two calendars up the chain; the base's weekdays never do.
        {"weekdays are never inherited", &noWeekdays, Op::Minutes, At(1, 1), At(1, 8), 0, 240},
        {"24:00 counts on a day before the end", &allDay, Op::Minutes, At(1, 1), At(1, 2), 0, 1440},
        {"6 h on the start day",
         &withMorning,
         Op::AddHours,
         At(1, 1, 10),
         {},
         6,
         At(1, 1, 17).seconds()},
        {"10 h into the exception",
         &withMorning,
         Op::AddHours,
         At(1, 1, 10),
         {},
         10,
         At(1, 2, 12).seconds()},
        {"8 h from midnight", &withMorning, Op::AddHours, At(1, 1), {}, 8, At(1, 1, 17).seconds()},
        {"10 h over a holiday",
         &withHoliday,
         Op::AddHours,
         At(1, 1, 10),
         {},
         10,
         At(1, 3, 12).seconds()},
        // A 24-hour day holds 1440 minutes, so two days end at midnight, not at 00:02.
        {"48 h on a 24-hour calendar", &allDay, Op::AddHours, At(1, 1), {}, 48, At(1, 3).seconds()},
        {"24 h from midday", &allDay, Op::AddHours, At(1, 1, 12), {}, 24, At(1, 2, 12).seconds()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.op) {
            case Op::Minutes:
                EXPECT_EQ(c.calendar->WorkingMinutesBetween(c.start, c.end), c.expected);
                break;
            case Op::Cached:
                EXPECT_EQ(c.calendar->WorkingMinutesBetweenCached(c.start, c.end), c.expected);
                break;
            case Op::AddHours: {
                const s_date result = c.calendar->AddWorkingHours(c.start, s_dur(c.hours));
                // A null result means that the working time ran out, so it is ruled out before the
                // seconds are compared.
                EXPECT_FALSE(result.is_null());
                EXPECT_EQ(result.seconds(), c.expected);
                break;
            }
        }
    }
}

// The CALENDAR rows of a fixture as (clndr_name, clndr_data), each byte widened to one character.
std::vector<std::pair<std::wstring, std::wstring>> CalendarRows(const std::string& file) {
    // Binary mode keeps the bytes as they are in the file, so the 0x7F breaks and the high bytes
    // of the code page reach the parser unchanged.
    std::ifstream in(std::string(KESTREL_TEST_DATA "/") + file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find('\n', pos);
        // A last line without a line break still counts as a line.
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    // Empty fields are kept, since a field is found by its position. For the last field tab is
    // npos, and substr cuts the oversized length at the end of the line.
    auto split = [](const std::string& line) {
        std::vector<std::string> fields;
        for (size_t pos = 0;;) {
            const size_t tab = line.find('\t', pos);
            fields.push_back(line.substr(pos, tab - pos));
            if (tab == std::string::npos) return fields;
            pos = tab + 1;
        }
    };
    auto widen = [](const std::string& s) {
        std::wstring out;
        // The cast through unsigned char keeps bytes from 0x80 up in the range 128 to 255. A
        // signed char would turn them into negative numbers first.
        for (char ch : s) out.push_back(wchar_t(static_cast<unsigned char>(ch)));
        return out;
    };
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    size_t i = 0;
    while (i < lines.size() && lines[i] != "%T\tCALENDAR") ++i;
    // Without the table, or without a header line after it, there are no rows; the caller then
    // fails on its lookup by name.
    if (i + 1 >= lines.size()) return rows;
    const std::vector<std::string> header = split(lines[i + 1]);
    // Field 0 of the header and of each row is the line's marker, so a position found in the
    // header fits the rows without a shift. An absent name gives header.size(), one past the last
    // position.
    const auto column = [&](const char* name) {
        return size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t nameCol = column("clndr_name");
    const size_t dataCol = column("clndr_data");
    // Steps over the table line and the header, then stops at the first line that is not a row, so
    // the next table is never read.
    for (i += 2; i < lines.size() && lines[i].starts_with("%R"); ++i) {
        const std::vector<std::string> fields = split(lines[i]);
        // A row may be shorter than the header; one that does not reach both columns is left out.
        if (dataCol < fields.size() && nameCol < fields.size())
            rows.emplace_back(widen(fields[nameCol]), widen(fields[dataCol]));
    }
    return rows;
}

TEST(ParseCalendarData, ReadsTheFixturesCalendars) {
    struct Case {
        const char* file;
        const wchar_t* name;
        std::array<int64_t, 7> weekdayMinutes;  // Sunday first
        size_t exceptions;
        size_t workingExceptions;
    };
    // Minutes are the sum of a day's periods: 480 is an eight-hour day, 1320 is 22 hours and 1440
    // a full day. Holidays are the exceptions left over: 54 with 30 working ones makes 24 days
    // off.
    const Case cases[] = {
        // Finish-first attributes; weekday finish 00:00 is the end of the day.
        {"cyrillic_cp1251_v20.12.xer", L"7x24", {1320, 1320, 1320, 1320, 1320, 1320, 1320}, 54, 30},
        {"cyrillic_cp1251_v20.12.xer",
         L"Corporate - Standard Full Time",
         {0, 480, 480, 480, 480, 480, 0},
         24,
         0},
        // One-digit hour "7:00" in an exception period.
        {"cyrillic_cp1251_v20.12.xer", L"SANITISED", {600, 600, 600, 600, 600, 600, 600}, 21, 1},
        // Spaced text with 0x7F line breaks.
        {"cyrillic_cp1251_v20.12.xer",
         L"CP10B05 ANA 6 DAY",
         {480, 480, 480, 480, 480, 0, 480},
         46,
         3},
        {"short_rows_v8.2.xer", L"5 Day", {0, 480, 480, 480, 480, 480, 0}, 14, 0},
        // A VIEW node before the exceptions is passed over.
        {"two_projects_v23.12.xer",
         L"<No Calendar>",
         {1440, 1440, 1440, 1440, 1440, 480, 1440},
         0,
         0},
        {"two_projects_v23.12.xer", L"24hrs", {1440, 1440, 1440, 1440, 1440, 1440, 1440}, 2, 1},
        {"two_projects_v23.12.xer",
         L"BT-11 Standard 5 day Workweek - G",
         {0, 480, 480, 480, 480, 480, 0},
         41,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        const auto rows = CalendarRows(c.file);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const auto& r) { return r.first == c.name; });
        // The iterator is dereferenced below, so a name that is not found has to end the test
        // here.
        ASSERT_NE(row, rows.end());
        CalendarRecord calendar;
        EXPECT_TRUE(ParseCalendarData(calendar, row->second));
        std::array<int64_t, 7> minutes{};
        // Weekdays are keyed 1 for Sunday to 7 for Saturday, hence the shift to a zero-based
        // index.
        for (const auto& [weekday, day] : calendar.Weekdays())
            minutes[size_t(weekday - 1)] = PeriodMinutes(day.periods);
        EXPECT_EQ(minutes, c.weekdayMinutes);
        EXPECT_EQ(calendar.Exceptions().size(), c.exceptions);
        size_t working = 0;
        for (const auto& [key, exception] : calendar.Exceptions()) {
            // An exception's key is the midnight of its day in seconds, and the record carries the
            // same instant. Lookups by day depend on keys without a time part.
            EXPECT_EQ(key % kDay, 0);
            EXPECT_EQ(exception.day.seconds(), key);
            // An exception without working minutes is a holiday; it is stored all the same,
            // because it has to override the weekday.
            if (PeriodMinutes(exception.periods) > 0) ++working;
        }
        EXPECT_EQ(working, c.workingExceptions);
    }
}

TEST(ParseCalendarData, FollowsTheTextRules) {
    struct Case {
        const char* what;
        std::wstring text;
        int64_t mondayMinutes;
        size_t exceptions;
        // Seconds from 1970. Day number 25569 is 1 January 1970, so 45292 gives (45292 - 25569) *
        // 86400 = 1704067200. Day 75280 gives 4295030400, which no longer fits in 32 unsigned
        // bits.
        int64_t firstKey;  // when exceptions > 0
        int64_t firstExceptionMinutes;
    };
    // Repeats are treated in two ways: a weekday given twice collects the periods of both nodes,
    // 60 + 60 = 120, while a second exception for the same day is dropped. In that case the first
    // node's 08:00 to 24:00 stands, 16 hours or 960 minutes, and the later empty node does not
    // make the day a holiday.
    const Case cases[] = {
        {"other root name", L"(0||Other()((0||DaysOfWeek()((0||2()((0||0(s|8:00|f|9:00)())))))))",
         0, 0, 0, 0},
        {"empty root name", L"(0||()((0||DaysOfWeek()((0||2()((0||0(s|8:00|f|9:00)())))))))", 60, 0,
         0, 0},
        {"weekday out of range, missing f",
         L"(0||CalendarData()((0||DaysOfWeek()((0||8()((0||0(s|1:00|f|9:00)())))(0||0()((0||0(s|1:"
         L"00|"
         L"f|9:00)())))(0||2()((0||0(s|8:00)())(0||1(s|10:00|f|11:00)())))))))",
         60, 0, 0, 0},
        {"weekday given twice adds",
         L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|8:00|f|9:00)())))(0||2()((0||0(s|10:"
         L"00|f|11:00)())))))))",
         120, 0, 0, 0},
        {"first node of a day wins, d missing skipped",
         WithExceptions(L"(0||0()())(0||1(d|45292)((0||0(s|08:00|f|00:00)())))(0||2(d|45292)())"),
         0, 1, 1704067200, 960},
        {"a day past 2106 keeps its date", WithExceptions(L"(0||0(d|75280)())"), 0, 1,
         4295030400, 0},
        {"last day of 9999", WithExceptions(L"(0||0(d|2958465)())"), 0, 1, 253402214400, 0},
        {"day numbers past 9999 or negative are skipped",
         WithExceptions(L"(0||0(d|2958466)())(0||1(d|-1)())"), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarRecord calendar;
        // True even for a foreign root name: such text yields an empty calendar, not a failure.
        EXPECT_TRUE(ParseCalendarData(calendar, c.text));
        // Key 2 is Monday. at() would throw if the day were absent, so each case also relies on
        // weekdays without periods being present.
        EXPECT_EQ(PeriodMinutes(calendar.Weekdays().at(2).periods), c.mondayMinutes);
        ASSERT_EQ(calendar.Exceptions().size(), c.exceptions);
        if (c.exceptions > 0) {
            EXPECT_EQ(calendar.Exceptions().begin()->first, c.firstKey);
            EXPECT_EQ(PeriodMinutes(calendar.Exceptions().begin()->second.periods),
                      c.firstExceptionMinutes);
        }
    }
}

TEST(ParseCalendarData, SurvivesMalformedText) {
    std::wstring deep;
    // Five thousand open nodes, none of them closed: a parser that goes one call deeper for each
    // level has to bound its depth, or the stack runs out.
    for (int i = 0; i < 5000; ++i) deep += L"(0||2()(";
    const std::wstring texts[] = {
        L"",
        L"(",
        L")",
        L"((((",
        L"))))",
        L"(0||CalendarData(",
        L"(0||CalendarData()((0||DaysOfWeek()(",
        L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|08:00|f|",
        L"(0||CalendarData()((0||Exceptions()((0||0(d|)())(0||1(d|-5)((0||0(s||f|)())))(0||2(d|"
        L"999999999999999999999)()))))",
        L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|99999999999:99|f|12:00)()))))))))",
        L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|f|s)())))))))",
        L"(0||CalendarData()((0||DaysOfWeek()" + deep,
        std::wstring(100, L'\x7f'),
    };
    for (const std::wstring& text : texts) {
        // The nested text is some 40,000 characters long, so only its start goes into the trace.
        SCOPED_TRACE(text.substr(0, 60));
        CalendarRecord calendar;
        EXPECT_TRUE(ParseCalendarData(calendar, text));
        // All seven weekdays exist whatever the text holds, even when it is empty.
        EXPECT_EQ(calendar.Weekdays().size(), 7u);
        // The results do not matter. Both calls have to come back, whatever odd periods the text
        // left in the calendar.
        calendar.WorkingMinutesBetween(At(1, 1), At(3, 1));
        calendar.AddWorkingHours(At(1, 1), s_dur(100.0));
    }
}

// The plain day-by-day rule, written out with the public lookups only.
int64_t ReferenceMinutes(const CalendarRecord& calendar, int64_t start, int64_t end) {
    // Both instants must not be negative, because the remainders below are taken as times of day.
    if (start >= end) return 0;
    int64_t sum = 0;
    // The end's own day is included. When the end is a midnight, `to` becomes 0 for that day and
    // it adds nothing.
    for (int64_t day = start - start % kDay; day <= end - end % kDay; day += kDay) {
        // Whole minutes only: 10:30:59 counts as minute 630, the same as 10:30:00.
        const int64_t from = day == start - start % kDay ? (start % kDay) / 60 : 0;
        const int64_t to = day == end - end % kDay ? (end % kDay) / 60 : 1440;
        const s_date date(day);
        for (int32_t i = 0; i < calendar.GetPeriodCount(date); ++i) {
            const WorkPeriod* p = calendar.GetPeriod(date, uint32_t(i));
            // The outer max drops periods that end before they start. For 17:00 to 08:00 the
            // difference is 480 - 1020 = -540, which counts as 0 and takes nothing from the other
            // periods.
            sum += std::max<int64_t>(0, std::min<int64_t>(to, p->finish.minutes()) -
                                            std::max<int64_t>(from, p->start.minutes()));
        }
    }
    return sum;
}

TEST(CalendarRecord, CachedAndWeekStepsAgreeWithTheDayByDayRule) {
    CalendarRecord base;
    // Day 17 becomes an inherited holiday. Day 40 of the year, 9 February, becomes an inherited
    // working hour on a Friday that otherwise has none.
    ParseCalendarData(base, WithExceptions(L"(0||0(d|" + DayNumber(17) + L")())(0||1(d|" +
                                           DayNumber(40) + L")((0||0(s|10:00|f|11:00)())))"));
    // Monday with a period to 24:00, Wednesday with an inverted period, own and inherited
    // exceptions, Saturday 13 January working all day.
    const std::wstring text =
        L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|"
        L"00:00)())))(0||4()((0||0(s|17:00|f|08:00)())(0||1(s|06:00|f|07:30)())))))(0||Exceptions()"
        L"("
        L"(0||0(d|" +
        DayNumber(3) + L")())(0||1(d|" + DayNumber(13) + L")((0||0(s|00:00|f|00:00)())))))))";
    CalendarRecord calendar;
    ParseCalendarData(calendar, text);
    calendar.SetBase(&base);
    // Same calendar again, with a cache over part of the spans only.
    CalendarRecord cached;
    ParseCalendarData(cached, text);
    cached.SetBase(&base);
    // Starts and ends in the middle of a day and covers only part of the dates asked for, so many
    // spans mix cached days with days counted afresh.
    cached.BuildDayCache(At(1, 10, 15), At(1, 25, 6));

    const int64_t origin = At(1, 1).seconds();
    int checked = 0;
    // The odd step moves the start through different times of day, mostly off the whole minute. It
    // begins three days before January, ahead of the first exception.
    for (int64_t start = origin - 3 * kDay; start < origin + 60 * kDay; start += 7 * 3600 + 1234) {
        // The lengths range from nothing, through one second short of a day and exactly a day, to
        // spans of several weeks that pass over whole weeks and exceptions together.
        for (int64_t length :
             {int64_t(0), int64_t(1800), int64_t(86399), int64_t(86400), int64_t(3 * kDay + 777),
              int64_t(9 * kDay), int64_t(23 * kDay + 3600), int64_t(70 * kDay)}) {
            const int64_t end = start + length;
            const int64_t expected = ReferenceMinutes(calendar, start, end);
            ASSERT_EQ(calendar.WorkingMinutesBetween(s_date(start), s_date(end)), expected)
                << start << " " << end;
            ASSERT_EQ(cached.WorkingMinutesBetweenCached(s_date(start), s_date(end)), expected)
                << start << " " << end;
            ++checked;
        }
    }
    // Guards the loops themselves: 206 starts times 8 lengths make 1648 comparisons, and a changed
    // bound that skipped most of them would show here.
    EXPECT_GT(checked, 1000);
}

TEST(CalendarRecord, RunningSumTableAgreesWithTheWalk) {
    // The base's holiday on the 13th is overridden by the calendar's own working day.
    CalendarRecord base;
    ParseCalendarData(base, WithExceptions(L"(0||0(d|" + DayNumber(17) + L")())(0||1(d|" +
                                           DayNumber(40) + L")((0||0(s|10:00|f|11:00)())))(0||2(d|" +
                                           DayNumber(13) + L")())"));
    // A period to 24:00, an inverted and an overlapping one; own holidays and working days on
    // both sides of the table's edges, and an inherited holiday and working day inside and past.
    const std::wstring text =
        L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|"
        L"00:00)())))(0||3()((0||0(s|08:00|f|16:00)())(0||1(s|15:00|f|17:00)())))(0||4()((0||0(s|"
        L"17:00|f|08:00)())(0||1(s|06:00|f|07:30)())))))(0||Exceptions()((0||0(d|" +
        DayNumber(3) + L")())(0||1(d|" + DayNumber(13) + L")((0||0(s|00:00|f|00:00)())))(0||2(d|" +
        DayNumber(9) + L")())(0||3(d|" + DayNumber(27) + L")((0||0(s|09:00|f|10:00)())))))))";
    // Both get the same text and base. Only `tabled` is given a span, so `walked` serves as the
    // reference.
    CalendarRecord walked, tabled;
    for (CalendarRecord* c : {&walked, &tabled}) {
        ParseCalendarData(*c, text);
        c->SetBase(&base);
    }
    tabled.SetWorkTableSpan(At(1, 8, 15), At(1, 30, 6));  // 8 to 29 January
    tabled.SetWorkTableSpan(At(1, 1), At(12, 31));        // set once: ignored

    const int64_t origin = At(1, 1).seconds();
    // Starts lie before, inside and after the table's span, and the 400-day length runs far out of
    // it, so a span may enter the table, leave it or cross it whole.
    for (int64_t start = origin - 3 * kDay; start < origin + 45 * kDay; start += 5 * 3600 + 1234) {
        for (int64_t length : {int64_t(0), int64_t(1800), int64_t(86399), int64_t(3 * kDay + 777),
                               int64_t(9 * kDay), int64_t(23 * kDay + 3600), int64_t(400 * kDay)}) {
            const s_date from(start), to(start + length);
            const uint32_t expected = walked.WorkingMinutesBetween(from, to);
            ASSERT_EQ(tabled.WorkingMinutesBetween(from, to), expected) << start << " " << length;
            // No day cache was built here; the cached call must still give the full count.
            ASSERT_EQ(tabled.WorkingMinutesBetweenCached(from, to), expected);
        }
        // A week of this calendar holds less than 30 working hours, so 2000 hours end more than a
        // year past the table, while half an hour may stay inside one period.
        for (double hours : {0.5, 1.0, 7.99, 8.0, 17.25, 100.0, 2000.0}) {
            ASSERT_EQ(tabled.AddWorkingHours(s_date(start), s_dur(hours)).seconds(),
                      walked.AddWorkingHours(s_date(start), s_dur(hours)).seconds())
                << start << " " << hours;
        }
        // DayMinutes is asked for a midnight. The starts reach from late December to mid February,
        // so days inside and outside the table are compared.
        const int64_t midnight = start - start % kDay;
        ASSERT_EQ(tabled.DayMinutes(midnight), walked.DayMinutes(midnight)) << midnight;
    }

    // Built once by whichever thread reads first; every reader sees the same answers.
    CalendarRecord shared;
    ParseCalendarData(shared, text);
    shared.SetBase(&base);
    // The span is set before any thread starts; from then on the threads only read, and the first
    // read builds the table.
    shared.SetWorkTableSpan(At(1, 1), At(3, 1));
    // Taken from `walked`, which has the same text and base, so that `shared` is still unread when
    // the threads start.
    const uint32_t expected = walked.WorkingMinutesBetween(At(1, 2, 10), At(2, 20, 9));
    std::thread other([&] {
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(shared.WorkingMinutesBetween(At(1, 2, 10), At(2, 20, 9)), expected);
    });
    // EXPECT and not ASSERT, because a failure must not leave the function before join():
    // destroying a joinable std::thread ends the program.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(shared.WorkingMinutesBetween(At(1, 2, 10), At(2, 20, 9)), expected);
    other.join();
}

TEST(CalendarRecord, DayCacheBoundsAndLookups) {
    CalendarRecord calendar;
    ParseCalendarData(calendar, kFiveDay);
    // Zero also stands for "not cached", so CachedDayMinutes alone cannot tell such a day from a
    // day off.
    EXPECT_EQ(calendar.CachedDayMinutes(At(1, 1)), 0u);  // nothing built yet

    CalendarRecord backwards;
    ParseCalendarData(backwards, kFiveDay);
    backwards.BuildDayCache(At(2, 1), At(1, 1));  // nothing to cache, nothing huge allocated
    EXPECT_EQ(backwards.CachedDayMinutes(At(1, 1)), 0u);
    // With an empty cache the count falls back to the calendar itself: five days of 480 minutes
    // are 2400.
    EXPECT_EQ(backwards.WorkingMinutesBetweenCached(At(1, 1), At(1, 8)), 2400u);

    CalendarRecord epoch;
    ParseCalendarData(epoch, kFiveDay);
    // 2^44 seconds are over 200 million days, so one entry for each of them would take a huge
    // array.
    epoch.BuildDayCache(s_date(0), s_date(int64_t(1) << 44));   // clamped to a bounded day count
    EXPECT_EQ(epoch.CachedDayMinutes(s_date(5 * kDay)), 480u);  // Tuesday 1970-01-06

    calendar.BuildDayCache(At(1, 1, 9), At(1, 5, 0));  // Monday to Thursday; Friday is not filled
    struct Case {
        const char* what;
        s_date date;
        uint32_t minutes;
    };
    const Case cases[] = {
        {"first day", At(1, 1), 480},       {"last day", At(1, 4), 480},
        {"not a midnight", At(1, 2, 9), 0}, {"before the range", s_date(2023, 12, 31), 0},
        {"day `to` itself", At(1, 5), 0},   {"far after", At(6, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(calendar.CachedDayMinutes(c.date), c.minutes);
    }
    // A second build would pull the array from under readers: the first one stands.
    calendar.BuildDayCache(At(3, 1), At(4, 1));
    // 2 January lies outside the second range, so its 480 minutes show that the first block is
    // still the one in use.
    EXPECT_EQ(calendar.CachedDayMinutes(At(1, 2)), 480u);
    // Days outside the cached range are still counted.
    EXPECT_EQ(calendar.WorkingMinutesBetweenCached(At(1, 1), At(1, 15)), 4800u);
}

TEST(CalendarRecord, CacheBuiltOnAnotherThreadIsSeenWhole) {
    CalendarRecord calendar;
    ParseCalendarData(calendar, kFiveDay);
    // Worked out before any cache exists, so it holds no matter which builder wins.
    const uint32_t expected = calendar.WorkingMinutesBetween(At(1, 1, 10), At(12, 1, 15));
    // Two builders over different ranges: one block is published whole, the other dropped.
    std::thread year([&] { calendar.BuildDayCache(At(1, 1), At(12, 31)); });
    std::thread june([&] { calendar.BuildDayCache(At(6, 1), At(6, 30)); });
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(calendar.WorkingMinutesBetweenCached(At(1, 1, 10), At(12, 1, 15)), expected);
        // Mondays: not cached yet, or cached with their minutes; never a bound of one block read
        // with the array of the other.
        for (const s_date& monday : {At(1, 8), At(6, 3), At(7, 1)}) {
            // Read while both builders may still be running, so 0 is a valid answer here, but
            // nothing between 0 and 480 is.
            const uint32_t minutes = calendar.CachedDayMinutes(monday);
            ASSERT_TRUE(minutes == 0 || minutes == 480) << minutes;
        }
    }
    year.join();
    june.join();
    EXPECT_EQ(calendar.WorkingMinutesBetweenCached(At(1, 1, 10), At(12, 1, 15)), expected);
    // 8 January lies in the year's range only and tells which builder won. 3 June is in both
    // ranges and is cached either way; 1 July is just past the June range, so it must agree with
    // the winner.
    const bool wholeYear = calendar.CachedDayMinutes(At(1, 8)) == 480;
    EXPECT_EQ(calendar.CachedDayMinutes(At(6, 3)), 480u);
    EXPECT_EQ(calendar.CachedDayMinutes(At(7, 1)), wholeYear ? 480u : 0u);
}

TEST(CalendarRecord, BaseChainCyclesEnd) {
    CalendarRecord a, b, self;
    ParseCalendarData(a, kFiveDay);
    ParseCalendarData(b, WithExceptions(L"(0||0(d|" + DayNumber(2) + L")())"));
    a.SetBase(&b);
    b.SetBase(&a);
    // The shortest loop there is: a calendar that is its own base.
    self.SetBase(&self);

    EXPECT_NE(a.FindException(At(1, 2, 10)), nullptr);  // found on the base before the loop closes
    EXPECT_EQ(a.FindException(At(1, 3)), nullptr);
    EXPECT_EQ(b.FindException(At(1, 3)), nullptr);
    EXPECT_EQ(self.FindException(At(1, 3)), nullptr);
    // The holiday inherited through the loop is applied once: 5 * 480 - 480 = 1920.
    EXPECT_EQ(a.WorkingMinutesBetween(At(1, 1), At(1, 8)), 1920u);
    // Eight hours on Monday, none on the holiday, eight on Wednesday, ending at 17:00.
    EXPECT_EQ(a.AddWorkingHours(At(1, 1), s_dur(16.0)).seconds(), At(1, 3, 17).seconds());
    // This calendar has no periods at all, so the search for working time must give up with a null
    // date.
    EXPECT_TRUE(self.AddWorkingHours(At(1, 1), s_dur(1.0)).is_null());
}

TEST(CalendarRecord, WorkHoursOfADayAndOfTheUsualDay) {
    CalendarRecord fiveDay;
    // Saturday a short day; 2 January a holiday, 3 January an afternoon only.
    ParseCalendarData(
        fiveDay, L"(0||CalendarData()((0||DaysOfWeek()("
                 L"(0||2()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
                 L"(0||3()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
                 L"(0||4()((0||0(s|13:00|f|17:00)())(0||1(s|08:00|f|12:00)())))"
                 L"(0||7()((0||0(s|09:00|f|11:00)())))))(0||Exceptions()((0||0(d|" +
                     DayNumber(2) + L")())(0||1(d|" + DayNumber(3) +
                     L")((0||0(s|14:00|f|00:00)())))))))");
    CalendarRecord nights;  // a period that ends before it starts is no work
    ParseCalendarData(nights, L"(0||CalendarData()((0||DaysOfWeek()("
                              L"(0||2()((0||0(s|22:00|f|06:00)())(0||1(s|10:00|f|12:00)())))"
                              L"(0||3()((0||0(s|22:00|f|06:00)())))))))");
    CalendarRecord tie;  // one day of each: the first from Monday on wins
    ParseCalendarData(tie, L"(0||CalendarData()((0||DaysOfWeek()("
                           L"(0||1()((0||0(s|06:00|f|10:00)())))"
                           L"(0||3()((0||0(s|07:00|f|15:00)())))))))");
    CalendarRecord none;

    using Hours = std::optional<WorkHours>;
    // The hours are minutes of the day from the earliest start to the latest finish, with breaks
    // ignored: 08:00 is 480 and 17:00 is 1020. The time of day in the question plays no part.
    EXPECT_EQ(fiveDay.WorkHoursOn(At(1, 1, 23, 59)), (Hours{{480, 1020}}));  // periods out of order
    EXPECT_EQ(fiveDay.WorkHoursOn(At(1, 2)), Hours());                       // holiday
    EXPECT_EQ(fiveDay.WorkHoursOn(At(1, 3)), (Hours{{840, 1440}}));          // to 24:00
    EXPECT_EQ(fiveDay.WorkHoursOn(At(1, 6)), (Hours{{540, 660}}));
    EXPECT_EQ(fiveDay.WorkHoursOn(At(1, 7)), Hours());                       // Sunday
    // Monday, Tuesday and Wednesday share these hours and outvote the short Saturday. Wednesday
    // lists its afternoon first and still counts as the same.
    EXPECT_EQ(fiveDay.UsualWorkHours(), (Hours{{480, 1020}}));
    EXPECT_EQ(nights.WorkHoursOn(At(1, 2)), Hours());
    // Monday's inverted night period is ignored, which leaves 10:00 to 12:00. Tuesday has nothing
    // else and casts no vote.
    EXPECT_EQ(nights.UsualWorkHours(), (Hours{{600, 720}}));
    // Sunday's 360 to 600 comes first by weekday number, but the order runs from Monday, so
    // Tuesday's hours are met first.
    EXPECT_EQ(tie.UsualWorkHours(), (Hours{{420, 900}}));
    EXPECT_EQ(none.UsualWorkHours(), Hours());
}

TEST(CalendarRecord, AddWorkingHoursEndsAndHandlesOddAmounts) {
    CalendarRecord none;  // no working time at all
    CalendarRecord onlyOneDay;
    // Day 200 of 2024 is 18 July, so more than six months without work have to be crossed before
    // the only working day.
    ParseCalendarData(onlyOneDay, WithExceptions(L"(0||0(d|" + DayNumber(200) +
                                                 L")((0||0(s|08:00|f|16:00)())))"));
    CalendarRecord inverted;
    ParseCalendarData(
        inverted,
        L"(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(s|17:00|f|08:00)())(0||1(s|09:"
        L"00|f|10:00)())))))))");
    CalendarRecord fiveDay;
    ParseCalendarData(fiveDay, kFiveDay);

    struct Case {
        const char* what;
        const CalendarRecord* calendar;
        s_date start;
        double hours;
        // When set, the working time ahead is too little for the hours and `seconds` is not
        // compared.
        bool null;
        int64_t seconds;
    };
    // Every ordering comparison with a NaN is false, so a check such as hours <= 0 would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The inverted calendar has one usable hour each Monday, so 2 hours from 1 January end on the
    // 8th at 10:00. The huge case is 1e7 / 40 = 250000 full weeks; the last hour falls on a Friday
    // at 17:00, three days before the Monday on which those weeks end.
    const Case cases[] = {
        {"no working time ahead", &none, At(1, 1), 1, true, 0},
        {"working exception far ahead", &onlyOneDay, At(1, 1), 8, false,
         s_date(2024, 1, 200, 16, 0).seconds()},
        {"more than the last exception holds", &onlyOneDay, At(1, 1), 9, true, 0},
        {"inverted period counts nothing", &inverted, At(1, 1), 2, false, At(1, 8, 10).seconds()},
        {"under a minute keeps the start", &fiveDay, At(1, 1, 10, 17), 0.5 / 60, false,
         At(1, 1, 10, 17).seconds()},
        {"zero", &fiveDay, At(1, 6, 3), 0, false, At(1, 6, 3).seconds()},
        {"negative", &fiveDay, At(1, 1, 10), -5, false, At(1, 1, 10).seconds()},
        {"not a number", &fiveDay, At(1, 1, 10), nan, false, At(1, 1, 10).seconds()},
        // 10 million hours: whole weeks are stepped over, not walked day by day.
        {"huge", &fiveDay, At(1, 1), 1e7, false,
         At(1, 1).seconds() + 250000 * 7 * kDay - 3 * kDay + 17 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const s_date result = c.calendar->AddWorkingHours(c.start, s_dur(c.hours));
        EXPECT_EQ(result.is_null(), c.null);
        if (!c.null) {
            EXPECT_EQ(result.seconds(), c.seconds);
        }
    }
}

TEST(CalendarRecord, LongSpansSaturateInsteadOfWrapping) {
    CalendarRecord allDay;
    ParseCalendarData(allDay, kAllDay);
    // 9,000 years hold more minutes than 32 bits count.
    EXPECT_EQ(allDay.WorkingMinutesBetween(s_date(0), s_date(int64_t(9000) * 366 * kDay)),
              std::numeric_limits<uint32_t>::max());
    // 2000 * 365 * 1440 = 1051200000 still fits in 32 bits, so the exact number is expected and
    // not the ceiling.
    EXPECT_EQ(allDay.WorkingMinutesBetween(s_date(0), s_date(int64_t(2000) * 365 * kDay)),
              uint32_t(2000 * 365 * 1440));
    // The distance between these two instants does not fit in int64_t, so a plain end minus start
    // would overflow.
    EXPECT_EQ(allDay.WorkingMinutesBetween(s_date(std::numeric_limits<int64_t>::min()),
                                           s_date(std::numeric_limits<int64_t>::max())),
              std::numeric_limits<uint32_t>::max());
}

}  // namespace
}  // namespace kestrel::document
