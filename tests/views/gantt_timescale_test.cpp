// The Gantt time axis: range and steps per unit, labels, grid-line dates, the position of a date,
// and what happens with units, widths and dates that a file or a slider can get wrong.
#include "views/gantt_timescale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_test_support.h"
#include "values/label_table.h"

namespace kestrel::view {
namespace {

using document::At;

class EnglishLabels : public ::testing::Environment {
public:
    void SetUp() override { LabelTable::Instance().SetUpLanguage(L"ENU"); }
};
[[maybe_unused]] ::testing::Environment* const kEnglish =
    ::testing::AddGlobalTestEnvironment(new EnglishLabels);

Timescale Built(int64_t earliest, int64_t latest, int32_t unit) {
    Timescale scale;
    scale.Build(s_date(earliest), s_date(latest), unit, kTimescaleMargin, s_date(At(2030, 1, 1)));
    return scale;
}

TEST(GanttTimescale, MonthColumnsOfAFewMonthsOfWork) {
    const Timescale scale = Built(At(2024, 3, 15, 8), At(2024, 6, 20, 16), 2);
    std::vector<int64_t> months;
    for (int m = 10; m <= 12; ++m) months.push_back(At(2023, m, 1));
    for (int m = 1; m <= 11; ++m) months.push_back(At(2024, m, 1));  // ends with the closing date
    EXPECT_EQ(scale.ColumnDates(), months);
    EXPECT_EQ(scale.BandDates(),
              (std::vector<int64_t>{At(2023, 1, 1), At(2024, 1, 1), At(2025, 1, 1)}));
}

TEST(GanttTimescale, RangeAndStepsOfEveryUnit) {
    // Activities on Wed 2024-03-13 10:30 .. Fri 2024-05-17 14:45.
    const int64_t e = At(2024, 3, 13, 10, 30), l = At(2024, 5, 17, 14, 45);
    struct Case {
        int32_t unit;
        int64_t firstColumn, secondColumn, closing, firstBand, secondBand;
    };
    const Case cases[] = {
        // Quarters: 2024-01-01 - 450 days falls in 2022 Q4.
        {1, At(2022, 10, 1), At(2023, 1, 1), At(2025, 7, 1), At(2022, 1, 1), At(2023, 1, 1)},
        {2, At(2023, 10, 1), At(2023, 11, 1), At(2024, 10, 1), At(2023, 1, 1), At(2024, 1, 1)},
        {3, At(2023, 10, 1), At(2023, 11, 1), At(2024, 10, 1), At(2023, 10, 1), At(2024, 1, 1)},
        // Weeks: 35 days before Wed 03-13 is Wed 02-07, whose Sunday is 02-04; bands by month from
        // the month holding 02-07.
        {4, At(2024, 2, 4), At(2024, 2, 11), At(2024, 6, 23), At(2024, 2, 1), At(2024, 3, 1)},
        {5, At(2024, 3, 8), At(2024, 3, 9), At(2024, 5, 23), At(2024, 3, 3), At(2024, 3, 10)},
        {6, At(2024, 3, 8), At(2024, 3, 9), At(2024, 5, 23), At(2024, 3, 3), At(2024, 3, 10)},
        {8, At(2024, 3, 13, 5), At(2024, 3, 13, 6), At(2024, 5, 17, 20), At(2024, 3, 13),
         At(2024, 3, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const Timescale scale = Built(e, l, c.unit);
        ASSERT_GE(scale.ColumnDates().size(), 2u);
        ASSERT_GE(scale.BandDates().size(), 2u);
        EXPECT_EQ(scale.ColumnDates()[0], c.firstColumn);
        EXPECT_EQ(scale.ColumnDates()[1], c.secondColumn);
        EXPECT_EQ(scale.ColumnDates().back(), c.closing);
        EXPECT_EQ(scale.BandDates()[0], c.firstBand);
        EXPECT_EQ(scale.BandDates()[1], c.secondBand);
        // The last band closes at or after the last column.
        EXPECT_GE(scale.BandDates().back(), scale.ColumnDates().back());
    }
}

TEST(GanttTimescale, LabelsFollowTheUnit) {
    const s_date sunday(At(2024, 1, 7, 7));
    struct Case {
        int32_t unit;
        const wchar_t* column;
        const wchar_t* band;
    };
    const Case cases[] = {
        {1, L"Q1", L"2024"},       {2, L"Jan", L"2024"},         {3, L"Jan", L"Qtr 1, 2024"},
        {4, L"07", L"January 2024"}, {5, L"S", L"Jan 07"},         {6, L"Sun", L"Jan 07"},
        {8, L"7", L"Sun Jan 07"},   {7, L"", L""},                {0, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(GetTimescaleLabel(sunday, c.unit, true), c.column);
        EXPECT_EQ(GetTimescaleLabel(sunday, c.unit, false), c.band);
    }
}

TEST(GanttTimescale, UnitsOutsideTheValidSetChangeNoDateAndDrawAsTheDefault) {
    for (int32_t unit : {0, 7, 9, -1, 1000}) {
        SCOPED_TRACE(unit);
        s_date a(At(2024, 3, 15, 9)), b(At(2024, 6, 20)), c(a), d(b);
        ComputeTimescaleRange(a, b, c, d, unit, kTimescaleMargin);
        EXPECT_EQ(a.seconds(), At(2024, 3, 15, 9));
        EXPECT_EQ(d.seconds(), At(2024, 6, 20));
        NextTimescaleDate(a, unit, true);
        EXPECT_EQ(a.seconds(), At(2024, 3, 15, 9));
        EXPECT_EQ(EffectiveTimescaleUnit(unit), kDefaultTimescaleUnit);

        const Timescale scale = Built(At(2024, 3, 15), At(2024, 6, 20), unit);
        EXPECT_EQ(scale.Unit(), kDefaultTimescaleUnit);
        EXPECT_EQ(scale.ColumnDates(), Built(At(2024, 3, 15), At(2024, 6, 20), 4).ColumnDates());
    }
}

TEST(GanttTimescale, LayoutFilesCannotSetAnInvalidUnit) {
    ViewSet views(ViewSetFolders{});
    views.SetDocument(document::LoadXer("ERMHDR\t19.12\n%E\n"));
    for (auto [scale, unit] : {std::pair{"3", 3}, {"8", 8}, {"7", 4}, {"0", 4}, {"-2", 4},
                               {"x", 4}, {"99999999999", 4}}) {
        SCOPED_TRACE(scale);
        Layout* layout = views.ReadLayoutText(
            std::string("(0||Layout(view_type|VP_ACT|view_name|T)((0||DateRange(date_scale|") +
                scale + ")())))",
            "t.plf");
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetDateRange()->unit, unit);
    }
}

TEST(GanttTimescale, MissingEndsOfTheRange) {
    const int64_t today = At(2030, 1, 1);
    const int64_t known = At(2024, 3, 15);
    struct Case {
        const char* name;
        s_date earliest, latest;
        int64_t expectedDay;  // the one day the axis then spans
    };
    const Case cases[] = {
        {"both null", s_date(), s_date(), today},
        // 0 is the date never set, and nothing before 1900 is a date.
        {"zero and before 1900", s_date(0), s_date(kFirstDateSecond - 1), today},
        // 1970 and the years before it are dates like any other.
        {"only a finish in 1969", s_date(), s_date(At(1969, 7, 20)), At(1969, 7, 20)},
        {"only a start at 01:00 on 1 January 1970", s_date(3600), s_date(0), 0},
        {"only start", s_date(known), s_date(0), known},
        {"only finish", s_date(), s_date(known), known},
        // Every Finish before the earliest Start (bad data): the axis still spans the start.
        {"finish before start", s_date(known), s_date(known - 30 * 86400), known},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timescale scale;
        scale.Build(c.earliest, c.latest, 5, kTimescaleMargin, s_date(today));
        // Five days either side of the one day, and the closing date.
        ASSERT_EQ(scale.ColumnDates().size(), 12u);
        EXPECT_EQ(scale.ColumnDates().front(), c.expectedDay - 5 * 86400);
        EXPECT_EQ(scale.ColumnDates().back(), c.expectedDay + 6 * 86400);
    }
}

TEST(GanttTimescale, DateToXIsLinearFromTheFirstToTheClosingColumn) {
    const Timescale scale = Built(At(2024, 3, 15), At(2024, 6, 20), 2);
    const float w = 50.0f;
    const float width = scale.ContentWidth(w);
    EXPECT_EQ(width, 14 * w);
    EXPECT_EQ(scale.DateToX(scale.ColumnDates().front(), w), 0.0f);
    EXPECT_FLOAT_EQ(scale.DateToX(scale.ColumnDates().back(), w), width - w);
    EXPECT_LT(scale.DateToX(At(2023, 9, 1), w), 0.0f);
    // Eighty years on is far right, not wrapped round to the left as 32-bit seconds would be.
    const float far = scale.DateToX(MonthStart(2104, 1).seconds(), w);
    EXPECT_GT(far, 60 * 12 * w);
    EXPECT_TRUE(std::isfinite(far));

    EXPECT_EQ(Timescale().DateToX(At(2024, 1, 1), w), 0.0f);
}

TEST(GanttTimescale, ColumnWidthIsNeverBelowOnePixel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float period, scale, width;
    };
    const Case cases[] = {{50, 1, 50}, {5, 2, 10}, {0.5f, 1, 1}, {0, 1, 1},
                          {-30, 1, 1}, {nan, 1, 1}, {300, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(TimescaleColumnWidth(c.period, c.scale), c.width);
    }
}

TEST(GanttTimescale, GridlineDates) {
    // Month columns 2023-10-01 .. closing 2024-11-01; lines up to 2024-12-01.
    const Timescale months = Built(At(2024, 3, 15), At(2024, 6, 20), 2);
    const std::vector<int64_t> weekly = months.BuildGridlineDates(4);
    ASSERT_FALSE(weekly.empty());
    EXPECT_EQ(weekly.front(), At(2023, 10, 1));  // a Sunday
    EXPECT_EQ(weekly.back(), At(2024, 12, 1));   // also a Sunday, the last month start
    EXPECT_EQ(weekly.size(), 62u);
    for (size_t i = 1; i < weekly.size(); ++i) EXPECT_EQ(weekly[i] - weekly[i - 1], 7 * 86400);

    const std::vector<int64_t> monthly = months.BuildGridlineDates(2);
    EXPECT_EQ(monthly.size(), 15u);
    EXPECT_EQ(monthly.back(), At(2024, 12, 1));

    for (int32_t spacing : {0, 1, 3, 6}) EXPECT_TRUE(months.BuildGridlineDates(spacing).empty());
    EXPECT_TRUE(Timescale().BuildGridlineDates(4).empty());

    // Hour columns start mid-day; the daily lines still mark midnights.
    const Timescale hours = Built(At(2024, 3, 13, 10), At(2024, 3, 15, 14), 8);
    EXPECT_EQ(hours.BuildGridlineDates(5),
              (std::vector<int64_t>{At(2024, 3, 14), At(2024, 3, 15)}));
}

TEST(GanttTimescale, VisibleColumnWindow) {
    const Timescale scale = Built(At(2024, 3, 15), At(2024, 6, 20), 2);  // 14 dates
    struct Case {
        float originX, clientWidth;
        size_t first, end;
    };
    const Case cases[] = {
        {0, 200, 0, 6}, {-40, 200, 0, 6}, {120, 200, 2, 8}, {600, 1000, 12, 14},
        {700, 200, 14, 14},  // scrolled past the last column: nothing
        {1e9f, 200, 14, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originX);
        const Timescale::Window window = scale.VisibleColumns(c.originX, c.clientWidth, 50.0f);
        EXPECT_EQ(window.first, c.first);
        EXPECT_EQ(window.end, c.end);
    }
}

TEST(GanttTimescale, AbsurdDatesStopAtTheColumnCap) {
    const Timescale scale = Built(At(1971, 1, 1), MonthStart(2300, 1).seconds(), 8);
    EXPECT_EQ(scale.ColumnDates().size(), kMaxTimescaleColumns + 1);
    EXPECT_LT(scale.ColumnDates().front(), scale.ColumnDates().back());
}

TEST(GanttTimescale, DatesUpToTheYear9999) {
    const int64_t start = At(2036, 12, 1, 8), finish = At(9999, 12, 31, 17);
    for (int32_t unit : {1, 2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE(unit);
        const Timescale scale = Built(start, finish, unit);
        const std::vector<int64_t>& columns = scale.ColumnDates();
        ASSERT_GE(columns.size(), 2u);
        EXPECT_LE(columns.front(), start);
        // The axis reaches the last finish unless it stopped at the cap first.
        if (columns.size() <= kMaxTimescaleColumns) {
            EXPECT_GT(columns.back(), finish);
        }
        EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end()));
        EXPECT_EQ(std::adjacent_find(columns.begin(), columns.end()), columns.end());
        const float w = 50.0f;
        const float x = scale.DateToX(finish, w);
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT(x, scale.DateToX(start, w));
    }
    // Years past 2038 in the labels.
    EXPECT_EQ(GetTimescaleLabel(s_date(At(9999, 10, 1)), 3, false), L"Qtr 4, 9999");
    EXPECT_EQ(GetTimescaleLabel(s_date(At(2040, 2, 29)), 8, false), L"Wed Feb 29");
}

// Activities: A1 with a Start, A2 with only a Finish; two projects, one without a data date.
std::string Schedule(const char* secondDataDate) {
    return std::string(
               "ERMHDR\t19.12\n"
               "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n"
               "%R\t1\tP1\t2024-03-10 08:00\n"
               "%R\t2\tP2\t") +
           secondDataDate +
           "\n"
           "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\tproj_node_flag\n"
           "%R\t10\t1\t\tP1\tY\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\tstatus_code\trestart_date\treend_"
           "date\n"
           "%R\t1\t1\t10\tA1\tTK_NotStart\t2024-03-15 08:00\t\n"
           "%R\t2\t1\t10\tA2\tTK_NotStart\t\t2024-06-20 16:00\n"
           "%E\n";
}

TEST(GanttTimescale, ScheduleDatesAndDataDate) {
    auto doc = document::LoadXer(Schedule("2024-03-08 08:00"));
    EXPECT_EQ(GetEarliestDate(*doc).seconds(), At(2024, 3, 15, 8));
    EXPECT_EQ(GetLatestDate(*doc).seconds(), At(2024, 6, 20, 16));
    EXPECT_EQ(ComputeDataDate(*doc).seconds(), At(2024, 3, 8, 8));

    // A blank data date is skipped, not taken as 1970.
    auto blank = document::LoadXer(Schedule(""));
    EXPECT_EQ(ComputeDataDate(*blank).seconds(), At(2024, 3, 10, 8));

    // A file without the column has no data date at all.
    auto none = document::LoadXer("ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\n%R\t1\n%E\n");
    EXPECT_TRUE(ComputeDataDate(*none).is_null());

    // A schedule that lies wholly before 1970 spans its own dates, not 1970 or today.
    auto old = document::LoadXer(
        "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\n%R\t1\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\tproj_node_flag\n"
        "%R\t10\t1\t\tP1\tY\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\tstatus_code\trestart_date\treend_date\n"
        "%R\t1\t1\t10\tA1\tTK_NotStart\t1965-03-15 08:00\t1966-01-10 16:00\n"
        "%R\t2\t1\t10\tA2\tTK_NotStart\t1966-02-01 08:00\t1968-06-20 16:00\n"
        "%E\n");
    EXPECT_EQ(GetEarliestDate(*old).seconds(), At(1965, 3, 15, 8));
    EXPECT_EQ(GetLatestDate(*old).seconds(), At(1968, 6, 20, 16));
    Timescale scale;
    scale.Build(GetEarliestDate(*old), GetLatestDate(*old), 2, kTimescaleMargin,
                s_date(At(2030, 1, 1)));
    EXPECT_EQ(scale.ColumnDates().front(), At(1964, 10, 1));
    EXPECT_EQ(scale.ColumnDates().back(), At(1968, 11, 1));  // the closing date

    auto empty = document::LoadXer("ERMHDR\t19.12\n%E\n");
    EXPECT_TRUE(GetEarliestDate(*empty).is_null());
    EXPECT_EQ(GetLatestDate(*empty).seconds(), 0);
}

}  // namespace
}  // namespace kestrel::view
