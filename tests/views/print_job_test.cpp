// A print laid out over real views and its pages drawn on the recording back end: the bands, the
// slices of the table and chart, the borders, the fit search and the failure paths.
#include "views/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activity_table_fixture.h"
#include "assignment_table_fixture.h"
#include "views/draw/display_scale.h"
#include "views/draw/recording_surface.h"
#include "views/gantt_view.h"
#include "views/spreadsheet_view.h"

namespace kestrel::view {
namespace {

using testing::kCode;
using testing::kName;

// Letter at 96 pixels an inch: 0.2" margins are 19 pixels, 0.3" bands 28.
constexpr PrintPage kLetter{816, 1056, 8.5f, 11.0f};

std::vector<std::string> Matching(const RecordingSurface& surface, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& line : surface.Lines())
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

PageTexts Texts() {
    return {L"plan.xer",
            [](int page, int pages) {
                return L"Page " + std::to_wstring(page) + L" of " + std::to_wstring(pages);
            },
            L"Nothing to print", L"Cannot lay out"};
}

class PrintJobTest : public testing::ActivityTableTest {
protected:
    void SetUp() override {
        ActivityTableTest::SetUp();
        SetDisplayScale(1.0f);
        table = MakeTable();
        layout->GetDateRange()->unit = 5;  // days, 20 pixels each
        layout->GetDateRange()->periodWidth = 20.0f;
        chart = std::make_unique<GanttView>(document.get());
        chart->SetLayout(layout.get());
        chart->SetLinkedTable(table.get());
        chart->Rebuild();
    }
    void TearDown() override {
        SetDisplayScale(1.0f);
        ActivityTableTest::TearDown();
    }

    /// The text drawn in the row band that starts at y (the first row below the header).
    static std::string TopRowText(const RecordingSurface& surface, int y) {
        for (const std::string& line : Matching(surface, "text ")) {
            const size_t at = line.find(" at (");
            const size_t comma = line.find(',', at);
            const int ty = std::stoi(line.substr(comma + 1));
            if (ty < y || ty >= y + 18) continue;
            const size_t quote = line.find('"');
            return line.substr(quote + 1, line.size() - quote - 2);
        }
        return {};
    }

    PrintSettings settings;
    std::unique_ptr<ActivityTableView> table;
    std::unique_ptr<GanttView> chart;
};

TEST_F(PrintJobTest, APageHasItsBandsItsTableSliceAndTheChartBesideIt) {
    PrintJob job(settings, table.get(), chart.get());
    job.ClampChartRange();
    // An empty finish takes the chart's last date, and keeps it.
    EXPECT_EQ(settings.printFinish.seconds(), chart->GetTimescaleEnd().seconds());
    EXPECT_EQ(settings.printStart.seconds(), chart->GetTimescaleStart().seconds());

    const PrintNotices notices = job.Begin(kLetter);
    EXPECT_FALSE(notices.noGrid || notices.manyPages || notices.smallScale);
    const PageFrame& f = job.GetFrame();
    EXPECT_EQ(f.left, 19);
    EXPECT_EQ(f.top, 19);
    EXPECT_EQ(f.header, 28);
    EXPECT_EQ(f.footer, 28);
    EXPECT_EQ(f.pw, 816 - 38);
    EXPECT_EQ(f.ph, 1056 - (38 + 57));
    EXPECT_FLOAT_EQ(settings.pageWidthInches, 8.5f);

    const PageGrid& grid = job.GetGrid();
    ASSERT_TRUE(grid.paginated);
    EXPECT_EQ(grid.tableAcross, 1);
    EXPECT_EQ(grid.columns[0], (ColumnPage{0, 2, 0, 200}));
    ASSERT_EQ(grid.rows.size(), 1u);
    // The chart shares the table's page: whatever it needs beyond the 578 pixels left.
    const float range = grid.chartEnd - grid.chartStart;
    EXPECT_EQ(grid.across, 1 + ChartPagesAcross(0.0f, range, f.pw, f.pw - 200));
    EXPECT_EQ(job.GetPageCount(), int(grid.across));

    RecordingSurface surface(true);
    job.EnterPrintScale();
    job.DrawPage(1, surface, Texts());
    job.LeavePrintScale();
    EXPECT_EQ(Matching(surface, "\"plan.xer\"").size(), 1u);
    const auto footer = Matching(surface, "\"Page 1 of ");
    ASSERT_EQ(footer.size(), 1u);
    // Content is shifted by the margin and the header band.
    const int top = f.top + f.header;
    const int rowsHeight = grid.rows[0].height;
    EXPECT_EQ(Matching(surface, "clip [19," + std::to_string(top) + ",219," +
                                    std::to_string(top + rowsHeight) + "]")
                  .size(),
              1u);
    // The chart starts on the table's page at x = 200, behind a grey separator.
    EXPECT_EQ(Matching(surface, "clip [219," + std::to_string(top) + "," +
                                    std::to_string(19 + f.pw) + "," + std::to_string(top + f.ph) +
                                    "]")
                  .size(),
              1u);
    EXPECT_EQ(Matching(surface, "line pen 100,100,100 w1 (219,47) (219,1008)").size(), 1u);
    EXPECT_FALSE(Matching(surface, "\"Survey\"").empty());
    // The border: a grey frame from the content's corner.
    EXPECT_EQ(Matching(surface, "frame 100,100,100 [19," + std::to_string(top)).size(), 1u);
}

TEST_F(PrintJobTest, PagesAreNumberedAcrossThenDownAndEachShowsItsRows) {
    settings.printChart = false;
    // 150 pixels across: each 100-pixel column on a page of its own; 4 rows below the header.
    PrintJob job(settings, table.get(), chart.get());
    job.Begin({188, 202, 188 / 96.0f, 202 / 96.0f});
    const PageGrid& grid = job.GetGrid();
    ASSERT_EQ(grid.tableAcross, 2);
    const size_t rowCount = table->GetVisibleRows().Size();
    ASSERT_EQ(grid.rows[0].end, 4u);
    EXPECT_EQ(grid.across, 2);
    EXPECT_EQ(grid.down, (long long)((rowCount + 3) / 4));
    EXPECT_EQ(job.GetPageCount(), int(grid.across * grid.down));

    // Page 3 is the first column of the second row of pages: its top row is listed row 4, just
    // below the header; page 4 shows the names of the same rows.
    job.EnterPrintScale();
    RecordingSurface third(true), fourth(true);
    job.DrawPage(3, third, Texts());
    job.DrawPage(4, fourth, Texts());
    job.LeavePrintScale();
    const Row& row = *table->GetVisibleRows().rows[4];
    ASSERT_TRUE(row.IsActivityRow());
    const std::string code = Narrow(row.GetActivity()->task_code.text());
    const std::string name = Narrow(row.GetActivity()->task_name.text());
    const int top = 19 + 28 + 30;  // margin, header band, table header
    EXPECT_EQ(TopRowText(third, top), code);
    EXPECT_EQ(TopRowText(fourth, top), name);
    EXPECT_EQ(Matching(third, "\"Page 3 of ").size(), 1u);
}

TEST_F(PrintJobTest, AColumnWiderThanThePageIsClippedOntoItsOwnPage) {
    settings.printChart = false;
    layout->GetColumn(1)->SetWidth(2000.0f);
    PrintJob job(settings, table.get(), nullptr);
    const PrintNotices notices = job.Begin(kLetter);
    EXPECT_FALSE(notices.noGrid);
    const PageGrid& grid = job.GetGrid();
    ASSERT_EQ(grid.columns.size(), 2u);
    EXPECT_EQ(grid.columns[1], (ColumnPage{1, 2, 100, job.GetFrame().pw}));
    EXPECT_EQ(job.GetPageCount(), 2);
    // Both pages draw their column: none is left blank.
    job.EnterPrintScale();
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        RecordingSurface surface(true);
        job.DrawPage(page, surface, Texts());
        EXPECT_EQ(Matching(surface, "clip [").size(), 1u);
        EXPECT_GT(surface.Lines().size(), 20u);
    }
    job.LeavePrintScale();
}

TEST_F(PrintJobTest, APageTooShortForOneRowPrintsAPageThatSaysWhyNeverABlankOne) {
    PrintJob job(settings, table.get(), chart.get());
    const PrintNotices notices = job.Begin({816, 100, 8.5f, 100 / 96.0f});
    EXPECT_TRUE(notices.noGrid);
    EXPECT_FALSE(job.IsLaidOut());
    EXPECT_EQ(job.GetPageCount(), 1);
    RecordingSurface surface(true);
    job.EnterPrintScale();
    job.DrawPage(1, surface, Texts());
    job.LeavePrintScale();
    EXPECT_EQ(Matching(surface, "\"Cannot lay out\"").size(), 1u);
    EXPECT_TRUE(Matching(surface, "Survey").empty());
}

TEST_F(PrintJobTest, WithoutAnyViewThePageSaysThereIsNothingToPrint) {
    PrintJob job(settings, nullptr, nullptr);
    job.Begin(kLetter);
    EXPECT_EQ(job.GetPageCount(), 1);
    RecordingSurface surface(true);
    job.DrawPage(1, surface, Texts());
    EXPECT_EQ(Matching(surface, "\"Nothing to print\"").size(), 1u);
    EXPECT_EQ(Matching(surface, "\"Page 1 of 1\"").size(), 1u);
}

TEST_F(PrintJobTest, FitToOnePageShrinksTheScaleAndLeavesTheScreenAsItWas) {
    settings.useScale = false;
    settings.fitToPages = true;
    settings.printChart = false;
    SetDisplayScale(1.5f);
    table->ApplyScale();
    const float screenRow = table->GetRowHeight();
    // At 100 % the table needs two pages down.
    PrintJob job(settings, table.get(), chart.get());
    const int rows = int(table->GetVisibleRows().Size());
    const int height = 95 + 30 + rows * 18 / 2 + 5;
    const PrintNotices notices = job.Begin({816, height, 8.5f, height / 96.0f});
    EXPECT_LT(job.GetScale(), 1.0f);
    EXPECT_GT(job.GetScale(), 0.2f);
    EXPECT_FALSE(notices.smallScale);
    EXPECT_EQ(job.GetGrid().across, 1);
    EXPECT_EQ(job.GetGrid().down, 1);
    EXPECT_EQ(job.GetPageCount(), 1);
    // The screen's scale is back, and the views with it.
    EXPECT_EQ(GetDisplayScale(), 1.5f);
    EXPECT_EQ(table->GetRowHeight(), screenRow);
    // While printing the views draw at 100 %; each page makes the drawing smaller.
    job.EnterPrintScale();
    EXPECT_EQ(GetDisplayScale(), 1.0f);
    EXPECT_LT(table->GetRowHeight(), screenRow);
    job.LeavePrintScale();
    EXPECT_EQ(table->GetRowHeight(), screenRow);
}

TEST_F(PrintJobTest, APageBelowOneHundredPercentIsTheSameDrawingMadeSmaller) {
    settings.printChart = false;
    auto draw = [&](float scale) {
        settings.scale = scale;
        PrintJob job(settings, table.get(), chart.get());
        job.Begin(kLetter);
        EXPECT_EQ(job.GetGrid().width, int(float(job.GetFrame().pw) / scale));
        RecordingSurface surface(true);
        job.EnterPrintScale();
        job.DrawPage(1, surface, Texts());
        job.LeavePrintScale();
        return surface;
    };
    const RecordingSurface full = draw(1.0f), half = draw(0.5f);
    // The page scales the content as a whole; the views draw what they draw at 100 %: the same
    // fonts, pens and texts, each at half its distance from the content's corner (19, 47).
    EXPECT_EQ(Matching(half, "transform 0.5 (19,47)").size(), 1u);
    auto texts = [](const RecordingSurface& surface) {
        std::vector<std::string> out;
        for (const std::string& line : Matching(surface, "text font Calibri"))
            out.push_back(line.substr(0, line.find(" at (")) + line.substr(line.rfind(" \"")));
        return out;
    };
    EXPECT_EQ(texts(half), texts(full));
    EXPECT_EQ(Matching(half, " w1 ").size(), Matching(full, " w1 ").size());
    const std::string survey = Matching(full, "\"Survey\"").at(0);
    const size_t at = survey.find(" at (") + 5;
    const int x = std::stoi(survey.substr(at)), y = std::stoi(survey.substr(survey.find(',', at) + 1));
    EXPECT_EQ(Matching(half, "at (" + std::to_string(19 + (x - 19 + 1) / 2) + "," +
                                 std::to_string(47 + (y - 47 + 1) / 2) + ") \"Survey\"")
                  .size(),
              1u);
}

TEST_F(PrintJobTest, AFitThatCannotBeMetWarnsAndPrintsAtOneHundredPercent) {
    settings.useScale = false;
    settings.fitToPages = true;
    settings.printChart = false;
    // Two pages across and down at 100 %, so the search steps by 10 %; at 10 % a column of
    // 100,000 pixels is still wider than the page.
    PrintJob job(settings, table.get(), nullptr);
    layout->GetColumn(0)->SetWidth(100000.0f);
    const PrintNotices notices = job.Begin({816, 300, 8.5f, 300 / 96.0f});
    EXPECT_TRUE(notices.smallScale);
    EXPECT_TRUE(notices.zeroScale);
    EXPECT_EQ(notices.scalePercent, 0);
    EXPECT_EQ(job.GetScale(), 1.0f);
}

TEST_F(PrintJobTest, OnlyTheColumnsThePaneShowsPrintWhenAllColumnsIsOff) {
    settings.printChart = false;
    settings.printAllColumns = false;
    layout->AddColumn(kCode, 100.0f);
    PrintJob job(settings, table.get(), nullptr);
    // A pane 150 pixels wide at a screen scale of 1.5 shows 100 pixels of columns at 100 %.
    job.SetPaneWidth(150, 1.5f);
    job.Begin(kLetter);
    ASSERT_EQ(job.GetGrid().columns.size(), 1u);
    EXPECT_EQ(job.GetGrid().columns[0], (ColumnPage{0, 1, 0, 100}));
}

TEST_F(PrintJobTest, AChartRangeEndingMidPageIsWhiteBeyondItsEndAndTheBorderStopsThere) {
    settings.printTable = false;
    PrintJob job(settings, table.get(), chart.get());
    job.ClampChartRange();
    // Print the first three weeks only.
    settings.printFinish = s_date(settings.printStart.seconds() + 21 * 86400);
    job.Begin(kLetter);
    const PageGrid& grid = job.GetGrid();
    ASSERT_EQ(grid.across, 1);
    const int end = int(grid.chartEnd - grid.chartStart);
    ASSERT_LT(end, job.GetFrame().pw);
    RecordingSurface surface(true);
    job.EnterPrintScale();
    job.DrawPage(1, surface, Texts());
    job.LeavePrintScale();
    const int top = 19 + 28;
    // Clipped at the range's end and at the rows' bottom; the border ends there too.
    EXPECT_EQ(Matching(surface, "clip [19," + std::to_string(top) + "," + std::to_string(19 + end))
                  .size(),
              1u);
    EXPECT_EQ(Matching(surface, "frame 100,100,100 [19," + std::to_string(top) + "," +
                                    std::to_string(19 + end) + ",")
                  .size(),
              1u);
}

class SheetPrintTest : public testing::AssignmentTableTest {};

TEST_F(SheetPrintTest, TheSpreadsheetFollowsTheTableWithItsLabelColumnOnEveryPage) {
    SetDisplayScale(1.0f);
    auto table = MakeTable();
    auto sheet = MakeSheet(*table);
    PrintSettings settings;
    PrintJob job(settings, table.get(), sheet.get());
    job.ClampChartRange();
    EXPECT_EQ(settings.printStart.seconds(), sheet->GetFirstPeriodStart().seconds());
    job.Begin(kLetter);
    const PageGrid& grid = job.GetGrid();
    ASSERT_TRUE(grid.paginated);
    ASSERT_EQ(grid.tableAcross, 1);
    ASSERT_GT(grid.periods.size(), 1u);
    // Two fields per assignment row: the rows are paged by blocks of two lines.
    EXPECT_EQ(grid.rows[0].height,
              int(table->GetHeaderHeight()) +
                  int(float(grid.rows[0].end) * table->GetRowHeight() * 2.0f));
    // Printed from its first period the sheet takes whole pages of its own.
    EXPECT_EQ(grid.across, 1 + (long long)grid.periods.size());
    auto draw = [&](int page) {
        RecordingSurface surface(true);
        job.EnterPrintScale();
        job.DrawPage(page, surface, Texts());
        job.LeavePrintScale();
        return surface;
    };
    const int top = 19 + 28;
    const std::string rows = std::to_string(top + grid.rows[0].height);
    EXPECT_EQ(Matching(draw(2), "clip [19," + std::to_string(top) + "," +
                                    std::to_string(19 + grid.periods[0].width) + "," + rows + "]")
                  .size(),
              1u);

    // From a later period the first sheet page is narrow enough to share the table's page,
    // its label column drawn right after the table's 300 pixels, behind a grey line.
    settings.printStart = s_date(sheet->GetPeriods()[3]);
    job.Begin(kLetter);
    ASSERT_LT(job.GetGrid().periods[0].width, job.GetFrame().pw - 300);
    EXPECT_EQ(job.GetGrid().across, (long long)job.GetGrid().periods.size());
    const RecordingSurface first = draw(1);
    EXPECT_EQ(Matching(first, "clip [319,").size(), 1u);
    EXPECT_EQ(Matching(first, "line pen 100,100,100 w1 (319,47) (319," +
                                  std::to_string(47 + job.GetGrid().rows[0].height) + ")")
                  .size(),
              1u);
    EXPECT_EQ(sheet->GetPrintShift(), 0);

    // Without spreadsheet fields the rows have no height to page by.
    auto bare = std::make_unique<AssignmentLayout>(document.get());
    bare->AddColumn(testing::kActivityId, 100.0f);
    table->SetLayout(bare.get());
    table->Rebuild();
    PrintJob refused(settings, table.get(), nullptr);
    EXPECT_TRUE(refused.Begin(kLetter).noGrid);
}

}  // namespace
}  // namespace kestrel::view
