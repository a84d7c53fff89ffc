/*
 * Checks a month calendar from layout to paint: day cells and hits worked out from a rectangle,
 * the colour of a day, working time as half-hour cells, and the lists of calendars and shifts.
 * Calendars() loads one small XER text, and the tests reach its records by their order there, so
 * moving a row changes what an index means. Painting goes to a RecordingSurface, which keeps the
 * drawing as text lines that the tests count or search.
 */
#include "views/calendar_chart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "values/label_table.h"
#include "views/draw/canvas.h"
#include "views/draw/recording_surface.h"

namespace kestrel::view {
namespace {

using document::At;
using document::LoadXer;

// Monday to Friday 08:00-12:00 and 13:00-17:00. Exceptions: Mon 10 March 2025 off, Tue 11 March
// 08:00-12:30, Sat 15 March off (already a day off), Thu 29 Feb 2040 off.
const std::string kCalendarData =
    "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
    "(0||2()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
    "(0||3()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
    "(0||4()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
    "(0||5()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))"
    "(0||6()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))(0||7()())))"
    "(0||Exceptions()((0||0(d|45726)())(0||1(d|45727)((0||0(s|08:00|f|12:30)())))"
    "(0||2(d|45731)())(0||3(d|51195)()))))";
// Every day 00:00-24:00.
const std::string kAroundTheClock =
    "(0||CalendarData()((0||DaysOfWeek()((0||1()((0||0(s|00:00|f|00:00)())))"
    "(0||2()((0||0(s|00:00|f|00:00)())))(0||3()((0||0(s|00:00|f|00:00)())))"
    "(0||4()((0||0(s|00:00|f|00:00)())))(0||5()((0||0(s|00:00|f|00:00)())))"
    "(0||6()((0||0(s|00:00|f|00:00)())))(0||7()((0||0(s|00:00|f|00:00)()))))))";

// In file order: [0] is the global calendar with a plain week and exceptions, [1] a resource
// calendar of the same name, [2] a project calendar based on [0] through base_clndr_id 1, and [3]
// a resource calendar whose name is raw code page 1251 bytes. The periods of shift 1 stand out of
// order (16, 0, 8), so rows left in file order would fail the shift test. Shifts 1 and 3 share a
// name but not their periods.
std::unique_ptr<document::Document_xer> Calendars() {
    return LoadXer(
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_type\tbase_clndr_id\tclndr_data\n"
        "%R\t1\tStandard\tCA_Base\t\t" + kCalendarData + "\n"
        "%R\t2\tStandard\tCA_Rsrc\t\t" + kAroundTheClock + "\n"
        "%R\t3\tSite\tCA_Project\t1\t" + kAroundTheClock + "\n"
        "%R\t4\t\xD1\xEC\xE5\xED\xE0\tCA_Rsrc\t\t" + kAroundTheClock + "\n"  // "Смена" in 1251
        "%T\tSHIFT\n%F\tshift_id\tshift_name\n%R\t1\tThree\n%R\t2\tDay\n%R\t3\tThree\n"
        "%T\tSHIFTPER\n%F\tshift_period_id\tshift_id\tshift_start_hr_num\n"
        "%R\t1\t1\t16\n%R\t2\t1\t0\n%R\t3\t1\t8\n%R\t4\t2\t8\n%R\t5\t3\t6\n%R\t6\t3\t18\n"
        "%E\n");
}

class CalendarChart : public ::testing::Test {
protected:
    // The drawing test looks for "March 2025" and "Sun", so the labels have to be English before
    // it paints.
    void SetUp() override { LabelTable::Instance().SetUpLanguage(L"ENU"); }
};

TEST_F(CalendarChart, MonthGridRowsAndCells) {
    // firstColumn counts from Sunday as 0, and weekRows is firstColumn + days divided by 7,
    // rounded up: March 2025 gives 6 + 31 = 37, so 6 rows, while February 2015 gives 0 + 28 and
    // fills exactly 4.
    struct Case { int64_t year; int month; int weekRows; int days; int firstColumn; };
    const Case cases[] = {
        {2025, 3, 6, 31, 6},  // the 1st a Saturday, 31 days
        {2015, 2, 4, 28, 0},  // the 1st a Sunday, 28 days
        {2024, 2, 5, 29, 4},
        {2040, 2, 5, 29, 3},  // past 2037: 64-bit seconds
        {2100, 2, 5, 28, 1},  // not a leap year
    };
    // The corners are left, top, right and bottom, so the area is 350 by 320. Seven columns of 50
    // fill the width; in March 2025 the arrow row, the weekday row and six week rows of 40 fill
    // the height.
    const Rect area{10, 20, 360, 340};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        const MonthGrid grid = LayOutMonth(c.year, c.month, area);
        EXPECT_EQ(grid.weekRows, c.weekRows);
        ASSERT_EQ(int(grid.days.size()), c.days);
        EXPECT_EQ(grid.days[0].midnight, At(int(c.year), c.month, 1));
        EXPECT_EQ(grid.days.back().midnight, At(int(c.year), c.month, c.days));
        // The column is recovered from pixels: 1 March 2025 starts at x 310, and (310 - 10) / 50 =
        // 6, the Saturday column.
        EXPECT_EQ((grid.days[0].cell.left - area.left) / grid.columnWidth, c.firstColumn);
        EXPECT_EQ(grid.days[0].cell.top, area.top + 2 * grid.rowHeight);  // below the weekday row
        EXPECT_LE(grid.days.back().cell.bottom, area.bottom);
    }
    const MonthGrid march = LayOutMonth(2025, 3, area);
    EXPECT_EQ(march.columnWidth, 50);
    EXPECT_EQ(march.rowHeight, 40);
    EXPECT_EQ(march.arrowWidth, 75);
    EXPECT_EQ(march.previousArrow, (Rect{10, 20, 85, 60}));
    EXPECT_EQ(march.nextArrow, (Rect{285, 20, 360, 60}));
    // Monday 31 March: second column of the sixth week row.
    EXPECT_EQ(march.days[30].cell, (Rect{60, 300, 110, 340}));
    // The cell's bottom edge is exclusive: it spans y 300 to 340, so 339 still hits and 340 finds
    // no day.
    const MonthGrid::Day* hit = march.DayAt(62, 339);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->number, 31);
    EXPECT_EQ(march.DayAt(62, 340), nullptr);
}

TEST_F(CalendarChart, MonthStepsCrossTheYear) {
    struct Case { int64_t year; int month; int step; int64_t toYear; int toMonth; };
    // Stepping back from January 1900 or on from December 9999 leaves both year and month as they
    // were; the two ends do not wrap.
    const Case cases[] = {
        {2025, 1, -1, 2024, 12}, {2024, 12, 1, 2025, 1}, {2037, 12, 1, 2038, 1},
        {2025, 6, 1, 2025, 7},   {1900, 1, -1, 1900, 1}, {9999, 12, 1, 9999, 12},
    };
    for (const Case& c : cases) {
        int64_t year = c.year;
        int month = c.month;
        StepMonth(year, month, c.step);
        EXPECT_EQ(year, c.toYear);
        EXPECT_EQ(month, c.toMonth);
    }
}

TEST_F(CalendarChart, DayColours) {
    // calendars[2] works around the clock in its own week and lists no exceptions, so its grey 10
    // March at the end can come only from calendars[0].
    auto doc = Calendars();
    const document::CalendarRecord& cal = *doc->calendars[0];
    struct Case { int y, m, d; Color color; };
    const Case cases[] = {
        {2025, 3, 12, kWorkingColor},     // an ordinary Wednesday
        {2025, 3, 16, kNonWorkingColor},  // Sunday
        {2025, 3, 10, kNonWorkingColor},  // an exception without working time stays grey
        {2025, 3, 15, kNonWorkingColor},  // an exception on a day off
        {2025, 3, 11, kExceptionColor},   // an exception that keeps working time
        {2040, 2, 29, kNonWorkingColor},  // past 2037
        {2040, 2, 28, kWorkingColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(DayColor(cal, At(c.y, c.m, c.d)), c.color);
    }
    // A calendar inherits its base calendar's exceptions.
    EXPECT_EQ(DayColor(*doc->calendars[2], At(2025, 3, 10)), kNonWorkingColor);
}

TEST_F(CalendarChart, HalfHourCells) {
    auto doc = Calendars();
    const document::CalendarRecord* cal = doc->calendars[0].get();
    // Turns the flags into indices, where index i starts i * 30 minutes after midnight: 16 is
    // 08:00 and 24 is 12:00 to 12:30.
    auto working = [](const HalfHours& hours) {
        std::vector<int> on;
        for (size_t i = 0; i < hours.size(); ++i)
            if (hours[i]) on.push_back(int(i));
        return on;
    };
    // 08:00-12:30: hours 8 to 11 whole and the first half of 12.
    EXPECT_EQ(working(HalfHoursOn(cal, At(2025, 3, 11))),
              (std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23, 24}));
    const HalfHours wednesday = HalfHoursOn(cal, At(2025, 3, 12));
    // Weekdays count from Sunday as 1, so 4 is Wednesday. 12 March has no exception, so its hours
    // must equal those of the standard week.
    EXPECT_EQ(working(wednesday), working(HalfHoursOfWeekday(cal, 4)));
    EXPECT_EQ(std::count(wednesday.begin(), wednesday.end(), true), 16);
    EXPECT_TRUE(working(HalfHoursOn(cal, At(2025, 3, 10))).empty());
    // The standard week knows no exceptions.
    const HalfHours monday = HalfHoursOfWeekday(cal, 2);
    EXPECT_EQ(std::count(monday.begin(), monday.end(), true), 16);
    EXPECT_TRUE(working(HalfHoursOfWeekday(cal, 1)).empty());
    // A period ending at 24:00 works both halves of hour 23.
    const HalfHours allDay = HalfHoursOn(doc->calendars[1].get(), At(2025, 3, 16));
    // The data writes this period as 00:00 to 00:00, so a finish of 00:00 has to be read as the
    // end of the day and not as an empty period. Indices 46 and 47 start at 23:00 and 23:30.
    EXPECT_TRUE(allDay[46] && allDay[47]);
    EXPECT_TRUE(working(HalfHoursOn(nullptr, At(2025, 3, 12))).empty());
}

TEST_F(CalendarChart, DrawsTheColoursFrameAndHalfHours) {
    auto doc = Calendars();
    RecordingSurface surface;
    Canvas canvas;
    canvas.SetSurface(&surface);
    const MonthGrid grid = LayOutMonth(2025, 3, {0, 0, 350, 320});
    DrawMonthGrid(canvas, grid, doc->calendars[0].get(), At(2025, 3, 11));
    auto count = [&surface](const std::string& prefix) {
        return std::count_if(surface.Lines().begin(), surface.Lines().end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    // 15 March is an exception too, but as a Saturday it is already among the ten weekend days and
    // adds no fill.
    EXPECT_EQ(count("fill 200,200,200"), 11);  // ten weekend days and Monday the 10th
    EXPECT_EQ(count("fill 170,210,240"), 1);
    const std::string dump = surface.Dump();
    EXPECT_NE(dump.find("March 2025"), std::string::npos);
    EXPECT_NE(dump.find("Sun"), std::string::npos);
    EXPECT_NE(dump.find("frame 50,50,50"), std::string::npos) << dump;

    // Without a calendar every day stays white.
    surface.Clear();
    DrawMonthGrid(canvas, grid, nullptr, 0);
    EXPECT_EQ(count("fill 200,200,200"), 0);

    surface.Clear();
    DrawHalfHours(canvas, {0, 0, 200, 700}, 40, L"Work hours", HalfHoursOn(doc->calendars[0].get(), At(2025, 3, 11)));
    // Nine of the 48 half hours work, 16 to 24, and are filled white; one more white fill is drawn
    // besides the cells.
    EXPECT_EQ(count("fill 255,255,255"), 1 + 9);
    EXPECT_EQ(count("fill 200,200,200"), 48 - 9);
    canvas.SetSurface(nullptr);
}

TEST_F(CalendarChart, ListsKeepARecordPerLine) {
    auto doc = Calendars();
    // The kind follows clndr_type: CA_Base is Global, CA_Rsrc is Resource and CA_Project is
    // Project.
    const auto global = CalendarsOfKind(*doc, CalendarKind::Global);
    const auto resource = CalendarsOfKind(*doc, CalendarKind::Resource);
    ASSERT_EQ(global.size(), 1u);
    ASSERT_EQ(resource.size(), 2u);
    // The resource calendar named like the global one shows its own record.
    EXPECT_EQ(resource[0].name, L"Standard");
    EXPECT_EQ(resource[0].calendar, doc->calendars[1].get());
    EXPECT_EQ(CalendarsOfKind(*doc, CalendarKind::Project)[0].calendar->Base(), global[0].calendar);
    // The code page is set after loading and the list is fetched again, so the name must be
    // decoded with the page in force when the list is made.
    doc->text_code_page = 1251;
    EXPECT_EQ(CalendarsOfKind(*doc, CalendarKind::Resource)[1].name, L"\u0421\u043c\u0435\u043d\u0430");

    // Shifts: periods from their starts, each lasting to the next start; the last wraps round.
    const auto shifts = ShiftsOf(*doc);
    ASSERT_EQ(shifts.size(), 3u);
    struct Row { const char* start; const char* hours; };
    auto rows = [](const document::ShiftRecord& shift) {
        std::vector<std::wstring> out;
        for (const ShiftPeriodRow& r : ShiftPeriodRows(shift))
            out.push_back(r.number + L" " + r.start + L" " + r.hours);
        return out;
    };
    EXPECT_EQ(rows(*shifts[0].shift),
              (std::vector<std::wstring>{L"1 00:00 8", L"2 08:00 8", L"3 16:00 8"}));
    // A lone period has itself as the next start, so it lasts the full 24 hours, not 0.
    EXPECT_EQ(rows(*shifts[1].shift), (std::vector<std::wstring>{L"1 08:00 24"}));
    // Two shifts of one name each show their own periods.
    EXPECT_EQ(shifts[2].name, shifts[0].name);
    // The last period wraps past midnight to the first start: 18:00 to 06:00 is 24 - 18 + 6 = 12
    // hours.
    EXPECT_EQ(rows(*shifts[2].shift), (std::vector<std::wstring>{L"1 06:00 12", L"2 18:00 12"}));
}

}  // namespace
}  // namespace kestrel::view
