// The time-phased spreadsheet: its periods and header bands, the cells beside the assignment
// table's rows, shading of non-working time and the empty states, on the recording back end.
#include <gtest/gtest.h>

#include <algorithm>

#include "assignment_table_fixture.h"
#include "views/draw/recording_surface.h"

namespace kestrel::view {
namespace {

using document::At;
using testing::AssignmentTableTest;
using testing::ExpectGolden;
using testing::kResourceId;

size_t CountLines(const RecordingSurface& surface, const std::string& part) {
    return size_t(std::count_if(surface.Lines().begin(), surface.Lines().end(),
                                [&](const std::string& l) { return l.find(part) != l.npos; }));
}

std::vector<int64_t> Dates(std::initializer_list<s_date> dates) {
    std::vector<int64_t> out;
    for (const s_date& d : dates) out.push_back(d.seconds());
    return out;
}

/// One project whose Data Date lies after its assignments, which run from 2024-03-14 to
/// 2024-06-02.
std::string LateDataDateSchedule() {
    return "ERMHDR\t19.12\n"
           "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tFive day\t" +
           document::kFiveDayCalendarData +
           "\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n%R\t7\tP7\t2024-07-01 "
           "08:00\n"
           "%T\tRSRC\n%F\trsrc_id\tclndr_id\trsrc_short_name\n%R\t1\t1\tR1\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\n%R\t1\t7\t1\tA1\n%R\t2\t7\t1\tA2\n"
           "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\ttarget_start_date\ttarget_"
           "end_date\n"
           "%R\t1\t1\t7\t1\t2024-03-14 08:00\t2024-04-02 16:00\n"
           "%R\t2\t2\t7\t1\t2024-04-15 08:00\t2024-06-02 16:00\n%E\n";
}

class SpreadsheetViewTest : public AssignmentTableTest {
protected:
    std::string Paint(View& view, float width, float height, int originX = 0, int originY = 0) {
        surface.Clear();
        view.GetCanvas().SetSurface(&surface);
        view.GetCanvas().SetOrigin(originX, originY);
        view.Draw({0, 0, width, height});
        return surface.Dump();
    }
    RecordingSurface surface;
};

TEST_F(SpreadsheetViewTest, MonthlyPeriodsOfTheWorkedExample) {
    document = document::LoadXer(LateDataDateSchedule());
    layout = std::make_unique<AssignmentLayout>(document.get());
    layout->AddSpreadsheetColumn(testing::kTotalUnitsUsage, 80.0f);
    layout->GetDateRange()->unit = 2;
    auto table = MakeTable();
    auto sheet = MakeSheet(*table);
    EXPECT_EQ(sheet->GetEarliestAssignmentDate().seconds(), At(2024, 3, 14, 8));
    EXPECT_EQ(sheet->GetLatestAssignmentDate().seconds(), At(2024, 6, 2, 16));
    EXPECT_EQ(sheet->GetPeriods(),
              Dates({{2023, 10, 1}, {2023, 11, 1}, {2023, 12, 1}, {2024, 1, 1}, {2024, 2, 1},
                     {2024, 3, 1}, {2024, 4, 1}, {2024, 5, 1}, {2024, 6, 1}, {2024, 7, 1},
                     {2024, 8, 1}, {2024, 9, 1}, {2024, 10, 1}, {2024, 11, 1}}));
    EXPECT_EQ(sheet->GetBands(), Dates({{2023, 1, 1}, {2024, 1, 1}, {2025, 1, 1}}));
    EXPECT_EQ(sheet->ExportPeriods(),
              Dates({{2024, 3, 1}, {2024, 4, 1}, {2024, 5, 1}, {2024, 6, 1}}));
    EXPECT_EQ(sheet->GetFirstPeriodStart().seconds(), At(2023, 10, 1));
    EXPECT_EQ(sheet->GetLastPeriodStart().seconds(), At(2024, 11, 1));
    // 14 periods of 50 beside the 250 label column; x is linear in seconds.
    EXPECT_FLOAT_EQ(sheet->GetContentWidth(), 250.0f + 14 * 50.0f);
    EXPECT_FLOAT_EQ(sheet->DateToX(s_date(At(2023, 10, 1))), 0.0f);
    EXPECT_FLOAT_EQ(sheet->DateToX(s_date(At(2024, 11, 1))), 13 * 50.0f);
    // The first year band starts before the sheet and the last ends after it: each caption is
    // centred over its part on the sheet, 2023 over 252..400, not under the label column, 2024
    // over 402..950, not past the sheet's end.
    Paint(*sheet, 1000, 100);
    EXPECT_EQ(CountLines(surface, "at (312,0) \"2023\""), 1u);
    EXPECT_EQ(CountLines(surface, "at (662,0) \"2024\""), 1u);
}

TEST_F(SpreadsheetViewTest, PeriodsFollowTheUnit) {
    struct Case {
        int32_t unit;
        int64_t firstPeriod;
        int64_t step;  // seconds between the first two periods
        int64_t firstBand;
    };
    const Case cases[] = {
        // Weeks from the Sunday five weeks before 2024-03-14; bands by month.
        {4, At(2024, 2, 4), 7 * 86400, At(2024, 2, 1)},
        // A code no timescale steps falls back to months, so the list always ends.
        {7, At(2023, 10, 1), 31 * 86400, At(2023, 1, 1)},
        {0, At(2023, 10, 1), 31 * 86400, At(2023, 1, 1)},
        {8, At(2024, 3, 14, 3), 3600, At(2024, 3, 14)},
    };
    auto table = MakeTable();
    auto sheet = MakeSheet(*table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        layout->GetDateRange()->unit = c.unit;
        sheet->Rebuild();
        ASSERT_GE(sheet->GetPeriods().size(), 2u);
        // Project P8 has no Data Date: it must not pull the first period back to 1970.
        EXPECT_EQ(sheet->GetPeriods()[0], c.firstPeriod);
        EXPECT_EQ(sheet->GetPeriods()[1] - sheet->GetPeriods()[0], c.step);
        EXPECT_EQ(sheet->GetBands()[0], c.firstBand);
    }
}

TEST_F(SpreadsheetViewTest, ShadesNonWorkingHoursOfTheDefaultCalendarInView) {
    auto table = MakeTable();
    auto sheet = MakeSheet(*table);
    layout->GetDateRange()->unit = 8;
    sheet->Rebuild();
    // Periods start at 03:00; the view shows 2 + 500 / 50 of them from the left: 03:00 to 14:00,
    // of which 03:00 to 07:00 is outside working time. Only periods in view are looked at.
    Paint(*sheet, 500, 300);
    EXPECT_EQ(CountLines(surface, "fill 240,240,240"), 5u);
    // Scrolled to the evening: 16:00 onwards is shaded.
    Paint(*sheet, 500, 300, 13 * 50);
    EXPECT_EQ(CountLines(surface, "fill 240,240,240"), 12u);
    // Weeks are never shaded; nor is anything without a default calendar.
    layout->GetDateRange()->unit = 4;
    sheet->Rebuild();
    Paint(*sheet, 500, 300);
    EXPECT_EQ(CountLines(surface, "fill 240,240,240"), 0u);
    layout->GetDateRange()->unit = 8;
    sheet->Rebuild();
    document->calendars[0]->default_flag = s_bool(false);
    Paint(*sheet, 500, 300);
    EXPECT_EQ(CountLines(surface, "fill 240,240,240"), 0u);
}

TEST_F(SpreadsheetViewTest, GroupedPaintMatchesReference) {
    // Band colours and text, the selected block in sky blue with white text, the label column
    // with both field captions, the two-band header and the corner, scrolled into the weeks.
    GroupLevel* level = GroupSort().AddLevel(Color{40, 60, 120, 255});
    level->SetTextColor(Color::White);
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    auto table = MakeTable();
    auto sheet = MakeSheet(*table);
    RowOf(*table, 11)->SetSelected(true);
    ExpectGolden("spreadsheet/grouped_paint.txt", Paint(*sheet, 500, 140, 250));
    // The band values are the sums of its assignments.
    const s_date week(At(2024, 3, 17));
    Row& band = *table->GetVisibleRows().rows[0];
    const double sum = RowOf(*table, 11)->GetTimephasedValue(740, week, 4)->as_double() +
                       RowOf(*table, 14)->GetTimephasedValue(740, week, 4)->as_double();
    EXPECT_GT(sum, 0.0);
    EXPECT_DOUBLE_EQ(band.GetTimephasedValue(740, week, 4)->as_double(), sum);
}

TEST_F(SpreadsheetViewTest, EmptyStates) {
    auto table = MakeTable();
    // Not linked yet: the label column's width, nothing drawn.
    SpreadsheetView sheet(document.get());
    sheet.SetLayout(layout.get());
    sheet.Rebuild();
    EXPECT_TRUE(sheet.GetPeriods().empty());
    EXPECT_FLOAT_EQ(sheet.GetContentWidth(), 250.0f);
    EXPECT_FLOAT_EQ(sheet.GetContentHeight(), 0.0f);
    EXPECT_TRUE(Paint(sheet, 400, 300).empty());
    EXPECT_FLOAT_EQ(sheet.DateToX(s_date(At(2024, 3, 14))), 0.0f);

    // A document without assignments: only the label column and the corner.
    auto empty = document::LoadXer("ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\n%R\t1\n%E\n");
    AssignmentTableView emptyTable(empty.get());
    emptyTable.SetLayout(layout.get());
    emptyTable.Rebuild();
    SpreadsheetView emptySheet(empty.get());
    emptySheet.SetLayout(layout.get());
    emptySheet.SetLinkedTable(&emptyTable);
    emptySheet.Rebuild();
    Paint(emptySheet, 400, 300);
    EXPECT_EQ(CountLines(surface, "fill 255,255,255"), 2u);
    EXPECT_EQ(CountLines(surface, "text"), 0u);

    // A workbook document has no time-phased values: nothing is drawn and the table's text has
    // no periods.
    class Workbook : public document::Document_xer {
    public:
        bool IsXer() const override { return false; }
        bool IsXls() const override { return true; }
    };
    Workbook workbook;
    ASSERT_TRUE(workbook.LoadFromText(testing::AssignmentSchedule()));
    AssignmentTableView workbookTable(&workbook);
    workbookTable.SetLayout(layout.get());
    workbookTable.Rebuild();
    SpreadsheetView workbookSheet(&workbook);
    workbookSheet.SetLayout(layout.get());
    workbookSheet.SetLinkedTable(&workbookTable);
    workbookTable.SetSpreadsheet(&workbookSheet);
    workbookSheet.Rebuild();
    EXPECT_TRUE(workbookSheet.GetPeriods().empty());
    EXPECT_TRUE(Paint(workbookSheet, 400, 300).empty());
    const std::wstring text = workbookTable.GetText();
    EXPECT_EQ(text.substr(0, text.find(L'\n')),
              L"Activity ID\tResource ID\tBudgeted Units\tSpreadsheet Field\t");
}

TEST_F(SpreadsheetViewTest, CellsOfARealFileMatchTheModelsUsageCells) {
    // Weekly cells as `xer_load two_projects_v23.12.xer --usage-cells ID 4 FROM TO` prints them:
    // At Completion Units, Cum At Completion Units and Actual Units (0: a blank cell).
    struct Cell {
        uint32_t assignment;
        int64_t week;
        double values[3];
    };
    const Cell expected[] = {
        {90037, At(2025, 1, 26), {4.68171, 4.68171, 4.68171}},
        {90037, At(2025, 2, 2), {6.38415, 11.0659, 6.38415}},
        {90037, At(2025, 3, 9), {6.38415, 42.9866, 6.38415}},
        {90348, At(2025, 4, 20), {0, 0, 0}},
        {90348, At(2025, 4, 27), {320, 320, 0}},
        {90348, At(2025, 5, 4), {80, 400, 0}},
        {90348, At(2025, 5, 18), {0, 400, 0}},
    };
    const uint32_t fields[] = {740, 766, 737};
    document = document::LoadFixture("two_projects_v23.12.xer");
    ASSERT_TRUE(document::PrecomputeTimePhased(*document, store));
    layout = std::make_unique<AssignmentLayout>(document.get());
    layout->AddColumn(testing::kActivityId, 100.0f);
    for (uint32_t field : fields) layout->AddSpreadsheetColumn(field, 80.0f);
    layout->GetDateRange()->unit = 4;
    auto table = MakeTable();
    auto sheet = MakeSheet(*table);
    const float header = table->GetHeaderHeight();
    const float step = table->GetRowStep();
    const float line = table->GetRowHeight();
    for (const Cell& cell : expected) {
        SCOPED_TRACE(std::to_string(cell.assignment) + " " + Narrow(s_date(cell.week).to_string()));
        Row* row = RowOf(*table, cell.assignment);
        ASSERT_TRUE(row);
        const auto& periods = sheet->GetPeriods();
        ASSERT_NE(std::find(periods.begin(), periods.end(), cell.week), periods.end());
        // Scroll the cell into view, its row half way down, and read what each line shows.
        const float rowTop = header + float(row->GetVisibleIndex()) * step;
        const int originX = int(sheet->DateToX(s_date(cell.week)));
        const int originY = std::max(0, int(rowTop) - 100);
        Paint(*sheet, 400, 300, originX, originY);
        const std::string at = "at (" + std::to_string(int(sheet->GetLabelColumnWidth()) + 5) + ",";
        for (size_t k = 0; k < 3; ++k) {
            const s_val* value = row->GetAssignment()->GetTimePhasedValue(
                int(fields[k]), s_date(cell.week), 4);
            EXPECT_NEAR(value->as_double(), cell.values[k], 1e-4) << "field " << fields[k];
            // The cell's text, centred in line k of the row's block.
            const int lineTop = int(rowTop + float(k) * line) - originY;
            std::string shown;
            for (const std::string& l : surface.Lines()) {
                if (l.rfind("text ", 0) != 0 || l.find(at) == l.npos) continue;
                const int top = std::atoi(l.c_str() + l.find(at) + at.size());
                if (top >= lineTop && top < lineTop + int(line)) shown = l.substr(l.find('"'));
            }
            const std::wstring text = value->to_string();
            EXPECT_EQ(shown, text.empty() ? "" : "\"" + Narrow(text) + "\"")
                << "field " << fields[k];
        }
    }
}

}  // namespace
}  // namespace kestrel::view
