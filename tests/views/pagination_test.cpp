#include "views/pagination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestrel::view {
namespace {

TEST(Pagination, ATableOf120RowsAnd3ColumnPagesIsNinePagesAcrossThenDown) {
    // 40 rows of 18 fit below a header of 30 in 755 pixels; three columns of 300 in 500.
    const auto rows = PaginateRows(120, 18.0f, 30.0f, 755);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0], (RowPage{0, 40, 0, 750}));
    EXPECT_EQ((*rows)[1], (RowPage{40, 80, 720, 750}));
    // The last page ends exactly with the last row and is as high as the others.
    EXPECT_EQ((*rows)[2], (RowPage{80, 120, 1440, 750}));
    EXPECT_EQ(CountRowPages(120, 18.0f, 30.0f, 755), 3u);

    const std::vector<int> widths = {300, 300, 300};
    const auto columns = PaginateColumns(widths, 500, kAllColumns);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[1], (ColumnPage{1, 2, 300, 300}));

    const int across = int(columns.size());
    struct Case { int page; PageSlot slot; };
    const Case cases[] = {{1, {0, 0}}, {3, {2, 0}}, {4, {0, 1}}, {8, {1, 2}}, {9, {2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(SlotOfPage(c.page, across), c.slot);
    }
}

TEST(Pagination, RowPagesKeepTheirRowsAtFractionalHeightsAndEndShort) {
    // 17.1-pixel rows (18 at 95 %): 33 to a page. Ten pages of trunc(33 x 17.1) would start page
    // ten three pixels above its first row.
    const auto rows = PaginateRows(400, 17.1f, 30.0f, 600);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 13u);
    for (const RowPage& page : *rows) {
        SCOPED_TRACE(page.first);
        EXPECT_EQ(page.y, int(std::trunc(double(page.first) * 17.1f)));
    }
    EXPECT_EQ((*rows)[10].y, 5643);
    EXPECT_EQ((*rows)[0].height, 30 + 564);
    // 400 = 12 x 33 + 4: the last page holds four rows.
    EXPECT_EQ(rows->back(), (RowPage{396, 400, int(std::trunc(396 * 17.1f)), 98}));
}

TEST(Pagination, RowsThatCannotBePagedAreRefusedAndAnEmptyTablePrintsItsHeader) {
    struct Case { const char* what; float row; float header; int ph; };
    const Case refused[] = {
        {"no row fits below the header", 18.0f, 30.0f, 47},
        {"row height 0", 0.0f, 30.0f, 800},
        {"not a number", std::nanf(""), 30.0f, 800},
        {"no printable height", 18.0f, 30.0f, 0},
        {"header taller than the page", 18.0f, 900.0f, 800},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(PaginateRows(10, c.row, c.header, c.ph));
        EXPECT_FALSE(CountRowPages(10, c.row, c.header, c.ph));
    }
    const auto empty = PaginateRows(0, 18.0f, 30.5f, 800);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, (std::vector<RowPage>{{0, 0, 0, 30}}));
}

TEST(Pagination, ColumnsFillPagesAndAColumnWiderThanThePageHasOneOfItsOwn) {
    struct Case {
        const char* what;
        std::vector<int> widths;
        int pw;
        int pane;
        std::vector<ColumnPage> pages;
    };
    const Case cases[] = {
        {"a page stays narrower than pw", {200, 200, 100, 50}, 500, kAllColumns,
         {{0, 2, 0, 400}, {2, 4, 400, 150}}},
        {"a column as wide as the page", {500, 100}, 500, kAllColumns,
         {{0, 1, 0, 500}, {1, 2, 500, 100}}},
        {"a wide column is clipped and the next page starts after all of it",
         {100, 700, 50}, 500, kAllColumns,
         {{0, 1, 0, 100}, {1, 2, 100, 500}, {2, 3, 800, 50}}},
        {"the first column wider than the page", {900}, 500, kAllColumns, {{0, 1, 0, 500}}},
        {"only what the pane shows", {100, 100, 100, 100}, 500, 250, {{0, 2, 0, 200}}},
        {"the first column always prints", {300, 100}, 500, 250, {{0, 1, 0, 300}}},
        {"no columns", {}, 500, kAllColumns, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pages = PaginateColumns(c.widths, c.pw, c.pane);
        EXPECT_EQ(pages, c.pages);
        for (const ColumnPage& page : pages) EXPECT_GT(page.width, 0);
    }
}

TEST(Pagination, PeriodsFillPagesWithTheLabelColumnRepeated) {
    // Periods every 100 pixels, a label column of 50, pages of 260.
    const std::vector<float> x = {0, 100, 200, 300, 400, 500};
    const auto pages = PaginatePeriods(x, 0.0f, 500.0f, 50.0f, 260, 260);
    const std::vector<PeriodPage> expected = {
        {0, 2, 0, 250}, {2, 4, 200, 250}, {4, 5, 400, 150}};
    EXPECT_EQ(pages, expected);

    // The range ends at 300: later periods are not printed.
    EXPECT_EQ(PaginatePeriods(x, 0.0f, 300.0f, 50.0f, 260, 260),
              (std::vector<PeriodPage>{{0, 2, 0, 250}, {2, 3, 200, 150}}));
    // A later start skips the periods before it; beside a table page the first page is
    // narrower.
    EXPECT_EQ(PaginatePeriods(x, 150.0f, 500.0f, 50.0f, 260, 120),
              (std::vector<PeriodPage>{{1, 2, 150, 100}, {2, 4, 200, 250}, {4, 5, 400, 150}}));
    EXPECT_TRUE(PaginatePeriods({}, 0.0f, 500.0f, 50.0f, 260, 260).empty());
}

TEST(Pagination, ChartPagesFollowTheSpaceTheTableLeaves) {
    EXPECT_EQ(ChartPagesAcross(0.0f, 1000.0f, 400, 0), 3);
    EXPECT_EQ(ChartPagesAcross(0.0f, 1000.0f, 400, 200), 2);
    EXPECT_EQ(ChartPagesAcross(0.0f, 150.0f, 400, 200), 0);  // fits beside the table
    EXPECT_EQ(ChartPagesAcross(500.0f, 100.0f, 400, 0), 0);  // never negative
    EXPECT_EQ(ChartPagesAcross(0.0f, 100.0f, 0, 0), 0);
}

TEST(Pagination, PageCountsAndTheirMessages) {
    struct Case {
        long long pages;
        int printed;
        bool many;
        bool tooMany;
    };
    const Case cases[] = {
        {0, 1, false, false},    {1, 1, false, false},      {50, 50, false, false},
        {60, 60, true, false},   {1000, 1000, true, false}, {1200, 1000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        PrintNotices notices;
        EXPECT_EQ(PagesToPrint(true, c.pages, notices), c.printed);
        EXPECT_EQ(notices.manyPages, c.many);
        EXPECT_EQ(notices.tooManyPages, c.tooMany);
        if (c.many) { EXPECT_EQ(notices.pages, c.pages); }
        EXPECT_FALSE(notices.noGrid);
    }
    // Without a grid nothing is printed, and the user is told so.
    PrintNotices failed;
    EXPECT_EQ(PagesToPrint(false, 0, failed), 0);
    EXPECT_TRUE(failed.noGrid);
}

TEST(Pagination, SmallAndZeroScalesWarnAndZeroPrintsAtOneHundredPercent) {
    struct Case { float chosen; float printed; bool small; int percent; bool zero; };
    const Case cases[] = {
        {1.0f, 1.0f, false, 0, false}, {0.2f, 0.2f, false, 0, false},
        {0.15f, 0.15f, true, 15, false}, {0.0f, 1.0f, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        PrintNotices notices;
        EXPECT_EQ(CheckPrintScale(c.chosen, notices), c.printed);
        EXPECT_EQ(notices.smallScale, c.small);
        EXPECT_EQ(notices.scalePercent, c.percent);
        EXPECT_EQ(notices.zeroScale, c.zero);
    }
}

TEST(Pagination, FitToOnePageStepsDownByFivePercentFromAFourByTwoGrid) {
    std::vector<float> tried;
    // 4 x 2 pages at 100 %, shrinking with the scale.
    auto count = [&tried](float scale) {
        tried.push_back(scale);
        return PageCount{true, (long long)std::ceil(4.0f * scale - 1e-4f),
                         (long long)std::ceil(2.0f * scale - 1e-4f)};
    };
    EXPECT_FLOAT_EQ(FitPrintScale(count, 1, 1), 0.25f);
    ASSERT_GE(tried.size(), 2u);
    EXPECT_FLOAT_EQ(tried[0], 1.0f);
    EXPECT_FLOAT_EQ(tried[1], 0.95f);
    EXPECT_FLOAT_EQ(tried.back(), 0.25f);
    EXPECT_EQ(tried.size(), 16u);  // 100 once for the step, then 95 down to 25
}

TEST(Pagination, FitThatNeverFitsStopsAtTheSmallestPositiveStepAndGivesZero) {
    std::vector<float> tried;
    auto never = [&tried](float scale) {
        tried.push_back(scale);
        EXPECT_GT(scale, 0.0f);  // a zero scale would make every size zero
        return PageCount{true, 4, 2};
    };
    EXPECT_EQ(FitPrintScale(never, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(tried.back(), 0.05f);

    // Page counts below one are taken as one; a count that cannot be paged never fits.
    tried.clear();
    auto fits = [](float) { return PageCount{true, 1, 1}; };
    EXPECT_EQ(FitPrintScale(fits, 0, -3), 1.0f);
    auto fails = [](float) { return PageCount{false, 0, 0}; };
    EXPECT_EQ(FitPrintScale(fails, 1, 1), 0.0f);
}

}  // namespace
}  // namespace kestrel::view
