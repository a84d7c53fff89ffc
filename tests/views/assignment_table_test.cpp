// The assignment table's rows, painting, mouse and clipboard text on the recording back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "assignment_table_fixture.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/draw/recording_surface.h"
#include "views/table_common.h"

namespace kestrel::view {
namespace {

using testing::AssignmentTableTest;
using testing::ExpectGolden;
using testing::FakeProgress;
using testing::kActivityId;
using testing::kAssignmentStart;
using testing::kAssignmentWbs;
using testing::kBudgetedUnits;
using testing::kResourceId;
using testing::kResourceIdName;
using testing::kUnitsComplete;
using Pending = ProgressSource::Pending;

size_t CountLines(const RecordingSurface& surface, const std::string& part) {
    return size_t(std::count_if(surface.Lines().begin(), surface.Lines().end(),
                                [&](const std::string& l) { return l.find(part) != l.npos; }));
}

/// The lines of a text, LF between them.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t at = 0;;) {
        const size_t end = text.find(L'\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::wstring::npos) return lines;
        at = end + 1;
    }
}

class AssignmentTableViewTest : public AssignmentTableTest {
protected:
    std::string Paint(View& view, float width, float height, int originY = 0) {
        surface.Clear();
        view.GetCanvas().SetSurface(&surface);
        view.GetCanvas().SetOrigin(0, originY);
        view.Draw({0, 0, width, height});
        return surface.Dump();
    }
    RecordingSurface surface;
};

TEST_F(AssignmentTableViewTest, RowTreeFollowsTheFirstGroupingField) {
    struct Case {
        const char* name;
        uint32_t group;
        uint32_t second;  // a second grouping entry, which this table does not use
        uint32_t sortField;
        int descending;
        const char* listing;
    };
    const Case cases[] = {
        {"flat, load order", 0, 0, 0, 0, "110 111 112 113 114 19 115 116"},
        {"flat by Start", 0, 0, kAssignmentStart, 0, "110 112 111 19 116 115 113 114"},
        // Texts that share their first characters ("ENG", "ENG2"); the role's row has none and
        // goes last, or first when descending.
        {"flat by Resource ID Name", 0, 0, kResourceIdName, 0, "110 19 113 111 114 112 116 115"},
        {"flat by Resource ID Name descending", 0, 0, kResourceIdName, 1,
         "115 112 116 111 114 113 110 19"},
        // Resources in hierarchy order (OPS 1, QA 2, ENG 3 > ENG2); the band without a resource
        // keeps its place.
        {"Resource ID", kResourceId, kActivityId, 0, 0,
         "1[Operations] 111 114 1[Quality] 112 116 1[Engineering] 110 19 1[Second engineer] 113 "
         "1[No Resource ID] 115"},
        {"Resource ID Name: first appearance", kResourceIdName, 0, 0, 0,
         "1[Engineering] 110 19 1[Operations] 111 114 1[Quality] 112 116 1[Second engineer] 113 "
         "1[No Resource ID Name] 115"},
        // WBS: branches with assignments only, own rows by id before the child bands, bands by
        // sequence number; the assignment of an activity no node lists stands at the top.
        {"WBS", kAssignmentWbs, 0, 0, 0,
         "116 1[Project: P7 Project seven] 2[P7.BLD Build] 29 211 2[P7.DES Design] 210 212 215 "
         "3[P7.DES.SUB Sub design] 313 1[Project: P8 Project eight] 114"},
        // Sort keys order a node's own rows and never move them after its child bands.
        {"WBS by Start descending", kAssignmentWbs, 0, kAssignmentStart, 1,
         "116 1[Project: P7 Project seven] 2[P7.BLD Build] 29 211 2[P7.DES Design] 215 210 212 "
         "3[P7.DES.SUB Sub design] 313 1[Project: P8 Project eight] 114"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupSort().GroupBys().clear();
        GroupSort().ClearSortKeys();
        if (c.group) GroupSort().AddGroupBy(c.group)->owner = document.get();
        if (c.second) GroupSort().AddGroupBy(c.second)->owner = document.get();
        if (c.sortField) GroupSort().AddSortBy(c.sortField, c.descending);
        auto table = MakeTable();
        EXPECT_EQ(Listing(*table), c.listing);
        // Rows built on another thread apart from the table's own, then adopted, list alike.
        AssignmentTableView adopting(document.get());
        adopting.SetLayout(layout.get());
        std::unique_ptr<RootRow> rows;
        std::thread([&] { rows = adopting.BuildDetachedTree(); }).join();
        EXPECT_TRUE(adopting.GetVisibleRows().rows.empty());
        adopting.AdoptTree(std::move(rows));
        EXPECT_EQ(Listing(adopting), c.listing);
        // Laid out as a build in place lays them out, for the cell cursor and hit tests.
        const auto& built = table->GetVisibleRows().rows;
        const auto& adopted = adopting.GetVisibleRows().rows;
        ASSERT_EQ(adopted.size(), built.size());
        for (size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(adopted[i]->GetBounds().y, built[i]->GetBounds().y);
            EXPECT_EQ(adopted[i]->GetBounds().width, built[i]->GetBounds().width);
        }
    }
}

TEST_F(AssignmentTableViewTest, BandsOfRecordsOfOneNameAddTheirIds) {
    // QA bears ENG's name and A2 bears A1's: each such band adds its ID; the others stay as
    // they were.
    std::string text = testing::AssignmentSchedule();
    for (auto [from, to] :
         {std::pair{"\tQuality\t", "\tEngineering\t"}, std::pair{"\tFootings\t", "\tSurvey\t"}})
        text.replace(text.find(from), std::string(from).size(), to);
    layout.reset();
    document = document::LoadXer(text);
    layout = std::make_unique<AssignmentLayout>(document.get());
    for (uint32_t field : {kActivityId, kResourceId, kBudgetedUnits})
        layout->AddColumn(field, 100.0f);
    struct Case {
        uint32_t group;
        const char* listing;
    };
    const Case cases[] = {
        {kResourceId,
         "1[Operations] 111 114 1[Engineering (QA)] 112 116 1[Engineering (ENG)] 110 19 "
         "1[Second engineer] 113 1[No Resource ID] 115"},
        {kActivityId,
         "1[Survey (A1)] 110 112 1[Survey (A2)] 111 19 1[Detail] 113 1[Line] 114 1[Review] 115 "
         "1[Lost] 116"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        GroupSort().GroupBys().clear();
        GroupSort().AddGroupBy(c.group)->owner = document.get();
        EXPECT_EQ(Listing(*MakeTable()), c.listing);
    }
}

TEST_F(AssignmentTableViewTest, RowsAreAsTallAsTheSpreadsheetLines) {
    auto table = MakeTable();
    const float rows = float(table->GetVisibleRows().Size());
    EXPECT_FLOAT_EQ(table->GetRowHeight(), 18.0f);
    EXPECT_FLOAT_EQ(table->GetContentHeight(), 30.0f + rows * 2.0f * 18.0f);
    EXPECT_EQ(table->GetVisibleRows().rows[1]->GetBounds(), (RectF{0, 30 + 36 + 1, 300, 35}));
    // Without spreadsheet fields a row is still one line tall, for the height and the painter.
    layout->GetSpreadsheetColumns()->clear();
    EXPECT_FLOAT_EQ(table->GetContentHeight(), 30.0f + rows * 18.0f);
    // Progress-update mode has its own row height.
    FakeProgress progress;
    table->SetProgressSource(&progress);
    EXPECT_FLOAT_EQ(table->GetRowHeight(), 24.0f);
}

TEST_F(AssignmentTableViewTest, CollapseAllKeepsTheSelectionAndCollapseToLevelClearsIt) {
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    auto table = MakeTable();
    table->GetVisibleRows().rows[0]->SetSelected(true);
    table->CollapseAll();
    EXPECT_EQ(Listing(*table), "1[Operations] 1[Quality] 1[Engineering] 1[Second engineer] "
                               "1[No Resource ID]");
    EXPECT_TRUE(table->GetSelectedRow());
    table->CollapseToLevel(1);
    EXPECT_FALSE(table->GetSelectedRow());
}

TEST_F(AssignmentTableViewTest, GroupedPaintMatchesReference) {
    // Bands with their level colour, title span and totals, a selected row with the cell cursor,
    // pending and editable marks of progress-update mode, and the header's sort arrow.
    layout->AddColumn(kUnitsComplete, 80.0f);
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    GroupSort().AddSortBy(kActivityId, 0);
    GroupSort().AddLevel(Color{204, 232, 255, 255});
    FakeProgress progress;
    progress.editableFields = {kUnitsComplete};
    progress.pending = {{L"11", kUnitsComplete, Pending::Edited, L"50%"}};
    auto table = MakeTable();
    table->SetProgressSource(&progress);
    Row& row = *RowOf(*table, 12);
    row.SetSelected(true);
    table->GetCellCursor()->SetPosition(1, row.GetVisibleIndex());
    ExpectGolden("assignment_table/grouped_paint.txt", Paint(*table, 400, 260));

    // Printing: no selection, cursor or editable frames; the pending fill stays.
    surface.SetPrinting(true);
    table->GetCanvas().SetSurface(&surface);
    surface.Clear();
    table->Draw({0, 0, 400, 260});
    EXPECT_EQ(CountLines(surface, "fill 51,153,255"), 0u);
    EXPECT_EQ(CountLines(surface, "213,0,0"), 0u);
    EXPECT_EQ(CountLines(surface, "frame 38,50,56"), 0u);
    EXPECT_EQ(CountLines(surface, "fill 187,222,251"), 1u);
}

TEST_F(AssignmentTableViewTest, PaintsOnlyTheRowsInView) {
    auto table = MakeTable();
    // Rows are 36 high below a 30 header: scrolled by 72, rows 2 and 3 show in 80 pixels.
    Paint(*table, 400, 80, 72);
    EXPECT_EQ(CountLines(surface, "\"12\"") + CountLines(surface, "\"13\""), 0u);  // ids are not shown
    EXPECT_EQ(CountLines(surface, "\"A1\""), 1u);  // assignment 12 (row 2) of A1; row 0 is not drawn
    EXPECT_EQ(CountLines(surface, "\"A3\""), 1u);
    EXPECT_EQ(CountLines(surface, "\"A2\""), 0u);
}

TEST_F(AssignmentTableViewTest, HeaderClickSortsAndDragMovesColumnsWithoutSorting) {
    auto table = MakeTable();
    Paint(*table, 400, 300);
    // The first click on "Resource ID" makes it the one ascending key, the second flips it.
    EXPECT_TRUE(table->OnMouseDown(kMouseLeft, 150, 10));
    table->OnMouseMove(kMouseLeft, 152, 12);  // a jitter within the cell is still a click
    EXPECT_TRUE(GroupSort().SortBys().empty());    // the release decides
    table->OnMouseUp(kMouseLeft, 150, 10);
    ASSERT_EQ(GroupSort().SortBys().size(), 1u);
    EXPECT_EQ(GroupSort().SortBys()[0]->fieldId, kResourceId);
    EXPECT_EQ(GroupSort().SortBys()[0]->descending, 0);
    table->Rebuild();
    EXPECT_EQ(Listing(*table), "110 19 113 111 114 112 116 115");
    table->OnMouseDown(kMouseLeft, 150, 10);
    table->OnMouseUp(kMouseLeft, 150, 10);
    EXPECT_EQ(GroupSort().SortBys()[0]->descending, 1);

    // Third column dropped on the first header cell.
    table->OnMouseDown(kMouseLeft, 250, 10);
    EXPECT_TRUE(table->OnMouseMove(kMouseLeft, 50, 10));
    EXPECT_EQ(table->GetDragTarget(), 0);
    EXPECT_TRUE(table->OnMouseUp(kMouseLeft, 50, 10));
    EXPECT_EQ(layout->GetColumn(0)->FieldId(), kBudgetedUnits);
    EXPECT_EQ(table->GetMovedColumn(), 0);
    // Moving a column leaves the sort alone.
    ASSERT_EQ(GroupSort().SortBys().size(), 1u);
    EXPECT_EQ(GroupSort().SortBys()[0]->fieldId, kResourceId);
    EXPECT_EQ(GroupSort().SortBys()[0]->descending, 1);
    // First column dragged past the right end.
    table->OnMouseDown(kMouseLeft, 50, 10);
    table->OnMouseMove(kMouseLeft, 350, 100);
    EXPECT_EQ(table->GetDragTarget(), 3);
    table->OnMouseUp(kMouseLeft, 350, 100);
    EXPECT_EQ(layout->GetColumn(2)->FieldId(), kBudgetedUnits);
    EXPECT_EQ(table->GetMovedColumn(), 2);
    EXPECT_EQ(GroupSort().SortBys()[0]->fieldId, kResourceId);
    // A drag that comes back to its own cell moves nothing and sorts nothing.
    table->OnMouseDown(kMouseLeft, 50, 10);
    table->OnMouseMove(kMouseLeft, 150, 10);
    table->OnMouseMove(kMouseLeft, 50, 10);
    table->OnMouseUp(kMouseLeft, 50, 10);
    EXPECT_EQ(layout->GetColumn(0)->FieldId(), kActivityId);
    EXPECT_EQ(GroupSort().SortBys()[0]->fieldId, kResourceId);
}

TEST_F(AssignmentTableViewTest, ColumnResizeStopsAtTheMinimum) {
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    auto table = MakeTable();
    EXPECT_TRUE(table->OnMouseDown(kMouseLeft, 200, 10));  // right edge of column 1
    EXPECT_EQ(table->GetResizeColumn(), 1);
    table->OnMouseMove(kMouseLeft, 240, 10);
    EXPECT_FLOAT_EQ(layout->GetColumn(1)->Width(), 140.0f);
    table->OnMouseMove(kMouseLeft, 105, 10);
    EXPECT_FLOAT_EQ(layout->GetColumn(1)->Width(), 30.0f);
    table->OnMouseUp(kMouseLeft, 105, 10);
    // The first column keeps room for the deepest level: 1 x 20 + 30.
    table->OnMouseDown(kMouseLeft, 100, 10);
    table->OnMouseMove(kMouseLeft, 5, 10);
    EXPECT_FLOAT_EQ(layout->GetColumn(0)->Width(), 50.0f);
}

TEST_F(AssignmentTableViewTest, PressSelectsTheRowUnderItAndReleaseToggles) {
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    auto table = MakeTable();
    // Row 1 (assignment 11) spans 66 to 102; the new selection asks for a repaint at once.
    EXPECT_TRUE(table->OnMouseDown(kMouseLeft, 150, 80));
    EXPECT_EQ(table->GetSelectedRow(), RowOf(*table, 11));
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 1);
    EXPECT_EQ(table->GetCellCursor()->GetRowIndex(), 1);
    // Scrolled by one row, a press on the header works on columns only: the selection stays.
    table->GetCanvas().SetOrigin(0, 36);
    table->OnMouseDown(kMouseLeft, 50, 20);
    table->OnMouseUp(kMouseLeft, 50, 20);
    EXPECT_EQ(table->GetSelectedRow(), RowOf(*table, 11));
    table->GetCanvas().SetOrigin(0, 0);
    // The toggle box of the first band, at (6, 43) 9 x 9; the list changes on the next rebuild.
    table->OnMouseDown(kMouseLeft, 10, 47);
    EXPECT_TRUE(table->OnMouseUp(kMouseLeft, 10, 47));
    EXPECT_FALSE(table->GetVisibleRows().rows[0]->IsExpanded());
    table->Rebuild();
    EXPECT_EQ(Listing(*table).substr(0, 24), "1[Operations] 1[Quality]");
    // Below the last row nothing is selected.
    table->OnMouseDown(kMouseLeft, 150, 1000);
    EXPECT_FALSE(table->GetSelectedRow());
}

TEST_F(AssignmentTableViewTest, DisplayScaleReachesSizesAndHitTests) {
    ScopedDisplayScale scale(2.0f);
    auto table = MakeTable();
    EXPECT_FLOAT_EQ(table->GetHeaderHeight(), 60.0f);
    EXPECT_FLOAT_EQ(table->GetRowStep(), 72.0f);
    EXPECT_FLOAT_EQ(table->GetContentWidth(), 600.0f);
    table->OnMouseDown(kMouseLeft, 250.0f, 60.0f + 72.0f + 10.0f);  // second column, second row
    EXPECT_EQ(table->GetSelectedRow(), RowOf(*table, 11));
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 1);
    // A grip is 6 pixels at scale 1, 12 here: 5 pixels left of the edge still grabs it.
    table->OnMouseDown(kMouseLeft, 395.0f, 10.0f);
    EXPECT_EQ(table->GetResizeColumn(), 1);
    table->OnMouseMove(kMouseLeft, 500.0f, 10.0f);
    table->OnMouseUp(0, 500.0f, 10.0f);
    EXPECT_FLOAT_EQ(layout->GetColumn(1)->Width(), 150.0f);  // stored at scale 1
}

TEST_F(AssignmentTableViewTest, EditableCellsFollowTheProgressUpdateSet) {
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    layout->AddColumn(kUnitsComplete, 80.0f);
    auto table = MakeTable();
    FakeProgress progress;
    progress.editableFields = {kUnitsComplete};
    Column* column = nullptr;
    Row* row = nullptr;
    EXPECT_FALSE(table->HitTestCell(350, 80, &column, &row));  // no progress set
    table->SetProgressSource(&progress);
    EXPECT_TRUE(table->HitTestCell(350, 80, &column, &row));
    EXPECT_EQ(row, RowOf(*table, 11));
    EXPECT_EQ(column->FieldId(), kUnitsComplete);
    EXPECT_FALSE(table->HitTestCell(50, 80, &column, &row));   // Activity ID
    EXPECT_FALSE(table->HitTestCell(350, 40, &column, &row));  // a band
    EXPECT_TRUE(table->IsCellEditable(3, 1, &column, &row));
    EXPECT_FALSE(table->IsCellEditable(3, 0, &column, &row));
    EXPECT_FALSE(table->IsCellEditable(9, 1, &column, &row));
    EXPECT_FALSE(table->IsCellEditable(3, 99, &column, &row));
}

TEST_F(AssignmentTableViewTest, TextCarriesTheSpreadsheetPeriodsOnEveryLine) {
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    auto table = MakeTable();
    // Without a spreadsheet: one line per row, the same columns in the header and every line,
    // every cell followed by a TAB, the last of a line included.
    std::wstring text = table->GetText();
    EXPECT_EQ(Lines(text).front(), L"Activity ID\tResource ID\tBudgeted Units\t");
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 13);
    EXPECT_EQ(Lines(text).at(1), L"Operations\t\t50\t");
    for (const std::wstring& line : Lines(text))
        EXPECT_EQ(line.back(), L'\t') << std::string(line.begin(), line.end());

    auto sheet = MakeSheet(*table);
    const std::vector<int64_t> periods = sheet->ExportPeriods();
    // Assignments run 2024-03-14 to 2024-06-02: the weeks from Sunday 2024-03-10 to 2024-06-02.
    ASSERT_EQ(periods.size(), 13u);
    EXPECT_EQ(periods.front(), s_date(2024, 3, 10).seconds());
    EXPECT_EQ(periods.back(), s_date(2024, 6, 2).seconds());
    text = table->GetText();
    const std::vector<std::wstring> lines = Lines(text);
    ASSERT_EQ(lines.size(), 1u + 13u * 2u);  // two lines per row, no LF after the last
    for (const std::wstring& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), L'\t'), 3 + 1 + 13)
            << std::string(line.begin(), line.end());
    EXPECT_EQ(lines[0].substr(0, 57), L"Activity ID\tResource ID\tBudgeted Units\tSpreadsheet Field\t");
    // Assignment 11 (rows 2 and 3): its columns on both lines, then each field's periods, the
    // values those of the assignment itself.
    document::AssignmentRecord& a11 = *RowOf(*table, 11)->GetAssignment();
    const std::wstring prefix = L"A2\tOPS\t10\t";
    ASSERT_EQ(lines[3].substr(0, prefix.size()), prefix);
    ASSERT_EQ(lines[4].substr(0, prefix.size()), prefix);
    std::wstring expected = prefix + L"At Completion Units\t";
    for (int64_t p : periods)
        expected +=
            a11.GetTimePhasedValue(testing::kTotalUnitsUsage, s_date(p), 4)->to_string() + L"\t";
    EXPECT_EQ(lines[3], expected);
    EXPECT_EQ(lines[4].substr(prefix.size(), 21), L"Remaining Early Units");

    // A layout without spreadsheet fields still copies every row, on one line each.
    layout->GetSpreadsheetColumns()->clear();
    text = table->GetText();
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 13);
    EXPECT_EQ(text.find(L"Spreadsheet Field"), std::wstring::npos);
}

// The text reads an assignment's cells outside the window where its values change once for each
// side: it must give every cell as the cell itself shows it, on every timescale, for the daily,
// total and running ids of costs and units, with actual work and a remaining start missing among
// the assignments.
TEST_F(AssignmentTableViewTest, TextGivesEveryPeriodCellAsTheCellShowsIt) {
    for (const auto& a : document->assignments) {
        a->act_reg_qty = s_unit(3.25, s_unit::kWork);
        a->remain_cost = s_cost(1000.0 / 3.0);
        a->target_cost = s_cost(0.1 * a->target_qty.Value());
    }
    document::AssignmentRecord& startless = *RowOf(*MakeTable(), 13)->GetAssignment();
    startless.restart_date.set_null(true);
    GroupSort().AddGroupBy(kResourceId)->owner = document.get();
    ColumnList& sheetFields = *layout->GetSpreadsheetColumns();
    sheetFields.clear();
    for (uint32_t run : {722u, 737u, 748u, 763u})
        for (uint32_t id = run; id < run + 7; ++id) layout->AddSpreadsheetColumn(id, 80.0f);
    auto table = MakeTable();
    const size_t fields = sheetFields.size();

    for (int32_t unit : {1, 2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        layout->GetDateRange()->unit = unit;
        auto sheet = MakeSheet(*table);
        const std::vector<int64_t> periods = sheet->ExportPeriods();
        ASSERT_FALSE(periods.empty());
        const std::vector<std::wstring> lines = Lines(table->GetText());
        const auto& rows = table->GetVisibleRows().rows;
        ASSERT_EQ(lines.size(), 1 + rows.size() * fields);
        for (size_t i = 0; i < rows.size(); ++i) {
            for (size_t k = 0; k < fields; ++k) {
                const std::wstring& line = lines[1 + i * fields + k];
                const int field = int(sheetFields[k]->FieldId());
                std::wstring expected;
                for (int64_t p : periods) {
                    expected += ClipboardCell(
                        rows[i]->GetTimephasedValue(field, s_date(p), uint32_t(unit))->to_string());
                    expected += L'\t';
                }
                ASSERT_GE(line.size(), expected.size());
                ASSERT_EQ(line.substr(line.size() - expected.size()), expected)
                    << "row " << i << ", field " << field;
            }
        }
        table->SetSpreadsheet(nullptr);
    }
}

}  // namespace
}  // namespace kestrel::view
