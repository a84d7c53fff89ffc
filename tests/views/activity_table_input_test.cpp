// The activity table under the mouse: selection, the header (sort, move, resize), toggles, the
// auto-filter buttons, the editable-cell questions and the clipboard text.
#include <gtest/gtest.h>

#include <algorithm>

#include "activity_table_fixture.h"
#include "model/baselines.h"
#include "values/s_string.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/draw/recording_surface.h"
#include "views/table_common.h"

namespace kestrel::view {
namespace {

using testing::ActivityTableTest;
using testing::FakeProgress;
using testing::kCode;
using testing::kName;
using testing::kStart;
using testing::kWbs;

class ActivityTableInputTest : public ActivityTableTest {
protected:
    void Paint(ActivityTableView& table, int originY = 0) {
        surface.Clear();
        table.GetCanvas().SetSurface(&surface);
        table.GetCanvas().SetOrigin(0, originY);
        table.Draw({0, 0, 400, 300});
    }
    /// Press and release without moving, then the host's rebuild.
    void Click(ActivityTableView& table, float x, float y) {
        table.OnMouseDown(kMouseLeft, x, y);
        table.OnMouseUp(0, x, y);
        table.Rebuild();
    }
    static std::string Selected(ActivityTableView& table) {
        Row* row = table.GetSelectedRow();
        if (!row) return "none";
        return row->IsActivityRow() ? Narrow(row->GetActivity()->task_code.text()) : "band";
    }
    std::string DrawnBlueLines() {
        std::string out;
        for (const std::string& line : surface.Lines()) {
            if (line.find("line pen 0,128,250 w2") == 0) out += line + "\n";
        }
        return out;
    }
    RecordingSurface surface;
};

TEST_F(ActivityTableInputTest, PressSelectsTheRowUnderThePointer) {
    auto table = MakeTable();  // rows of 18 pixels from y 30; no painting needed
    struct Case {
        float y;
        int originY;
        const char* selected;
    };
    const Case cases[] = {
        {30.0f, 0, "A1"},    {47.9f, 0, "A1"},    {48.0f, 0, "A2"},  // one pixel, one row
        {245.9f, 0, "A12"},  {246.0f, 0, "none"},                    // below the last row
        {30.0f, 36, "A3"},   {47.0f, 36, "A3"},   {48.0f, 36, "A4"},  // scrolled by two rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        table->GetCanvas().SetOrigin(0, c.originY);
        table->OnMouseDown(kMouseLeft, 150.0f, c.y);
        EXPECT_EQ(Selected(*table), c.selected);
    }
    // Right of the last column is no row either.
    table->GetCanvas().SetOrigin(0, 0);
    table->OnMouseDown(kMouseLeft, 200.0f, 40.0f);
    EXPECT_EQ(Selected(*table), "none");
}

// Left and Right step the table by its columns as it paints them: at a display scale of 1.25
// the edges fall between pixels, and each step lands on the pixel its grid line is drawn on.
TEST_F(ActivityTableInputTest, ColumnStepsLandOnThePaintedColumnLines) {
    ScopedDisplayScale scale(1.25f);
    for (uint32_t field : {kStart, testing::kTotalFloat, kWbs}) layout->AddColumn(field, 75.0f);
    auto table = MakeTable();
    surface.Clear();
    table->GetCanvas().SetSurface(&surface);
    table->Draw({0, 0, 700, 300});
    const std::vector<float> edges = table->GetColumnEdges();
    // Widths 125, 125 and three of 93.75: the ends lie at 343.75, 437.5 and 531.25.
    struct Case { int from; bool right; int to; };
    const Case cases[] = {
        {0, true, 125},    {125, true, 250}, {250, true, 343}, {343, true, 437},
        {437, true, 531},  {531, true, 531},  // nothing past the last column
        {300, true, 343},  {300, false, 250},  // from inside a column
        {531, false, 437}, {437, false, 343}, {125, false, 0}, {0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << (c.right ? " right" : " left"));
        EXPECT_EQ(StepAcrossColumns(edges, c.from, c.right), c.to);
    }
    // Every column end a step reaches is where a line down the rows is drawn.
    for (int end : {125, 250, 343, 437, 531}) {
        SCOPED_TRACE(end);
        const std::string at = "(" + std::to_string(end) + ",";
        EXPECT_TRUE(std::any_of(surface.Lines().begin(), surface.Lines().end(),
                                [&](const std::string& line) {
                                    const size_t first = line.find(at);
                                    return line.rfind("line ", 0) == 0 &&
                                           first != std::string::npos &&
                                           line.find(at, first + 1) != std::string::npos;
                                }));
    }
    int left = 0, right = 0;
    ASSERT_TRUE(ColumnPixels(edges, 3, left, right));
    EXPECT_EQ(left, 343);
    EXPECT_EQ(right, 437);
    EXPECT_FALSE(ColumnPixels(edges, 5, left, right));
    // The column a pane shows first: the first that starts in it, else the one under its edge.
    struct Shown { int position, width, column; };
    const Shown shown[] = {
        {0, 700, 0}, {125, 200, 1}, {300, 300, 3}, {350, 50, 3}, {600, 100, -1},
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(ColumnInView(edges, c.position, c.width), c.column);
    }
}

TEST_F(ActivityTableInputTest, DisplayScaleReachesSizesAndHitTests) {
    ScopedDisplayScale scale(2.0f);
    auto table = MakeTable();
    EXPECT_EQ(table->GetHeaderHeight(), 60.0f);
    EXPECT_EQ(table->GetRowHeight(), 36.0f);
    EXPECT_EQ(table->GetContentWidth(), 400.0f);
    table->OnMouseDown(kMouseLeft, 250.0f, 60.0f + 36.0f);  // second column, second row
    EXPECT_EQ(Selected(*table), "A2");
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 1);
    // A grip is 6 pixels at scale 1, 12 here: 5 pixels left of the edge still grabs it.
    table->OnMouseDown(kMouseLeft, 195.0f, 10.0f);
    EXPECT_EQ(table->GetResizeColumn(), 0);
    table->OnMouseMove(kMouseLeft, 300.0f, 10.0f);
    table->OnMouseUp(0, 300.0f, 10.0f);
    EXPECT_EQ(layout->GetColumn(0)->Width(), 150.0f);  // stored at scale 1
}

TEST_F(ActivityTableInputTest, HeaderPressNeverChangesTheSelection) {
    auto table = MakeTable();
    Paint(*table, 36);
    table->GetCanvas().SetOrigin(0, 36);
    table->OnMouseDown(kMouseLeft, 50.0f, 40.0f);
    table->OnMouseUp(0, 50.0f, 40.0f);
    ASSERT_EQ(Selected(*table), "A3");
    // Rows A1 and A2 lie under the header now; presses on a caption, a grip and the gap between
    // them reach neither them nor the selection.
    for (float x : {50.0f, 100.0f, 96.5f}) {
        SCOPED_TRACE(x);
        table->OnMouseDown(kMouseLeft, x, 10.0f);
        table->OnMouseUp(0, x, 10.0f);
        table->Rebuild();
        EXPECT_EQ(Selected(*table), "A3");
    }
}

TEST_F(ActivityTableInputTest, ExpandAllListsTheKeptTreeAsARegroupWould) {
    GroupOn(kWbs);
    auto table = MakeTable();
    Paint(*table);
    Click(*table, 150.0f, 10.0f);  // sorted by name, then the other way round
    Click(*table, 150.0f, 10.0f);
    const RootRow* kept = table->GetRoot();
    table->CollapseToLevel(1);
    Click(*table, 50.0f, 30.0f + 18.0f * 1.5f);
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    table->ExpandAll();
    EXPECT_EQ(table->GetRoot(), kept);
    EXPECT_EQ(table->GetSelectedRow(), nullptr);
    auto fresh = MakeTable();  // the same layout, its tree built anew
    EXPECT_EQ(Listing(*table), Listing(*fresh));
    EXPECT_EQ(table->GetVisibleRows().Size(), 18u);
    for (Row* row : table->GetVisibleRows().rows) {
        EXPECT_TRUE(row->IsExpanded());
        EXPECT_EQ(row->GetBounds().y, 30.0f + 18.0f * float(row->GetVisibleIndex()) + 1.0f);
    }
    // A tree built for another layout is built anew.
    ActivityLayout other(document.get());
    other.AddColumn(kCode, 100.0f);
    table->SetLayout(&other);
    table->ExpandAll();
    EXPECT_EQ(Listing(*table).substr(0, 8), "1A1 1A2 ");
}

TEST_F(ActivityTableInputTest, HeaderClicksSortByTheValuesTheRowsHoldNow) {
    // A second click on a column turns the order round from the keys the first one read; a
    // baseline replaced meanwhile changes those values, and the next click reads them again.
    constexpr uint32_t kBl1TotalFloat = 229;
    auto baseline = document::LoadXer(testing::ActivityTableSchedule());
    document::ApplyBaseline(*document, *baseline, 2);  // the slot of the BL1 fields
    layout->AddColumn(kBl1TotalFloat, 100.0f);
    GroupOn(kWbs);
    auto table = MakeTable();
    Paint(*table);
    const auto sortedAnew = [&] { return Listing(*MakeTable()); };
    Click(*table, 250.0f, 10.0f);
    EXPECT_EQ(Listing(*table), sortedAnew());
    Click(*table, 250.0f, 10.0f);
    EXPECT_EQ(Sorting().SortBys()[0]->descending, 1);
    EXPECT_EQ(Listing(*table), sortedAnew());
    const std::string descending = Listing(*table);

    document::ClearBaseline(*document, 2);
    table->ClearBaselineTotals(2);
    Click(*table, 250.0f, 10.0f);
    EXPECT_EQ(Listing(*table), sortedAnew());
    EXPECT_NE(Listing(*table), descending);
    // Another column, then back: each click reads what its column shows.
    Click(*table, 150.0f, 10.0f);
    EXPECT_EQ(Listing(*table), sortedAnew());
    Click(*table, 250.0f, 10.0f);
    EXPECT_EQ(Listing(*table), sortedAnew());
}

TEST_F(ActivityTableInputTest, HeaderClickSortsOnReleaseAndDragMovesWithoutSorting) {
    auto table = MakeTable();
    Paint(*table);
    // Press and release on "Activity Name": one ascending key on the name.
    Click(*table, 150.0f, 10.0f);
    ASSERT_EQ(Sorting().SortBys().size(), 1u);
    EXPECT_EQ(Sorting().SortBys()[0]->fieldId, kName);
    EXPECT_EQ(Sorting().SortBys()[0]->descending, 0);
    EXPECT_EQ(Narrow(table->GetVisibleRows().rows[0]->GetActivity()->task_name.text()),
              "Frame");
    // Again: the key flips and the arrow points up.
    Click(*table, 150.0f, 10.0f);
    EXPECT_EQ(Sorting().SortBys()[0]->descending, 1);
    EXPECT_EQ(Narrow(table->GetVisibleRows().rows[0]->GetActivity()->task_name.text()),
              "Survey");
    Paint(*table);
    bool up = false;
    for (const std::string& line : surface.Lines())
        up = up || line == "polygon fill 50,50,50 pen held (188,18) (196,18) (192,10)";
    EXPECT_TRUE(up);

    // Drag "Activity ID" past the last column: it moves to the end, and nothing is sorted.
    table->OnMouseDown(kMouseLeft, 50.0f, 10.0f);
    table->OnMouseMove(kMouseLeft, 150.0f, 10.0f);
    table->OnMouseMove(kMouseLeft, 250.0f, 10.0f);
    EXPECT_EQ(table->GetDragTarget(), 2);
    table->OnMouseUp(0, 250.0f, 10.0f);
    EXPECT_EQ(layout->GetColumn(0)->FieldId(), kName);
    EXPECT_EQ(layout->GetColumn(1)->FieldId(), kCode);
    EXPECT_EQ(table->GetMovedColumn(), 1);
    EXPECT_EQ(Sorting().SortBys()[0]->fieldId, kName);
    EXPECT_EQ(Sorting().SortBys()[0]->descending, 1);

    // Dragging back onto its own cell changes nothing and sorts nothing.
    table->OnMouseDown(kMouseLeft, 150.0f, 10.0f);
    table->OnMouseMove(kMouseLeft, 50.0f, 10.0f);
    table->OnMouseMove(kMouseLeft, 150.0f, 10.0f);
    table->OnMouseUp(0, 150.0f, 10.0f);
    EXPECT_EQ(layout->GetColumn(1)->FieldId(), kCode);
    EXPECT_EQ(Sorting().SortBys()[0]->fieldId, kName);
}

TEST_F(ActivityTableInputTest, DropMarkShowsOnlyDuringAColumnDrag) {
    auto table = MakeTable();
    // A drag that starts on a row and runs over the header is no column drag.
    table->OnMouseDown(kMouseLeft, 50.0f, 40.0f);
    table->OnMouseMove(kMouseLeft, 150.0f, 10.0f);
    table->OnMouseMove(kMouseLeft, 350.0f, 10.0f);
    EXPECT_EQ(table->GetDragTarget(), -1);
    Paint(*table);
    EXPECT_EQ(DrawnBlueLines(), "");
    table->OnMouseUp(0, 350.0f, 10.0f);

    table->OnMouseDown(kMouseLeft, 50.0f, 10.0f);
    table->OnMouseMove(kMouseLeft, 150.0f, 10.0f);
    Paint(*table);
    EXPECT_NE(DrawnBlueLines(), "");
    table->OnMouseUp(0, 150.0f, 10.0f);
    Paint(*table);
    EXPECT_EQ(DrawnBlueLines(), "");
}

TEST_F(ActivityTableInputTest, DragOutlivingItsColumnEndsWithoutAMove) {
    auto table = MakeTable();
    table->OnMouseDown(kMouseLeft, 150.0f, 10.0f);  // grabs "Activity Name"
    // The host gives the table a layout of one column before the drag ends.
    ActivityLayout one(document.get());
    one.AddColumn(kCode, 100.0f);
    table->SetLayout(&one);
    table->Rebuild();
    table->OnMouseMove(kMouseLeft, 50.0f, 10.0f);
    table->OnMouseUp(0, 50.0f, 10.0f);
    EXPECT_EQ(one.GetColumnCount(), 1);
    EXPECT_EQ(one.GetColumn(0)->FieldId(), kCode);
    EXPECT_EQ(table->GetDragSource(), -1);
    table->SetLayout(layout.get());
}

TEST_F(ActivityTableInputTest, ResizeKeepsColumnsWideEnough) {
    GroupOn(kWbs, /*includeAll=*/true);  // two band levels: the first column keeps 70 pixels
    auto table = MakeTable();
    Paint(*table);
    struct Case {
        int column;
        float grabX;
        float dropX;
        float width;
    };
    const Case cases[] = {
        {1, 200.0f, 260.0f, 160.0f},  // wider
        {1, 260.0f, 110.0f, 30.0f},   // never below 30
        {0, 101.0f, 40.0f, 70.0f},    // first column: deepest level x 20 + 30
        {0, 70.0f, 90.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grabX);
        table->OnMouseDown(kMouseLeft, c.grabX, 10.0f);
        EXPECT_EQ(table->GetResizeColumn(), c.column);
        table->OnMouseMove(kMouseLeft, c.dropX, 10.0f);
        table->OnMouseUp(0, c.dropX, 10.0f);
        EXPECT_EQ(layout->GetColumn(uint32_t(c.column))->Width(), c.width);
        Paint(*table);
    }
    EXPECT_EQ(Sorting().SortBys().size(), 0u);  // resizing never sorts
}

TEST_F(ActivityTableInputTest, ToggleBoxesCollapseAndExpandBands) {
    GroupOn(kWbs);
    auto table = MakeTable();
    // Band "ORF" is row 0 at y 30; its box is {6, 35, 9, 9}: x 6 and y 35 are in, 15 and 44 out.
    struct Case {
        float x, y;
        bool toggles;
    };
    const Case cases[] = {{6.0f, 35.0f, true}, {14.9f, 43.9f, true}, {15.0f, 40.0f, false},
                          {10.0f, 44.0f, false}, {5.9f, 40.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Row& band = *table->GetVisibleRows().rows[0];
        const bool before = band.IsExpanded();
        Click(*table, c.x, c.y);
        EXPECT_EQ(band.IsExpanded() != before, c.toggles);
        if (!band.IsExpanded()) Click(*table, 8.0f, 38.0f);  // open it again
    }
    // Collapsed without a paint in between, a click where a row used to be finds only what is
    // listed now: the band of row 1, not the activity that row 1 showed before.
    table->CollapseAll();
    EXPECT_EQ(table->GetVisibleRows().Size(), 6u);
    Click(*table, 150.0f, 50.0f);
    EXPECT_EQ(Selected(*table), "band");
    Click(*table, 150.0f, 30.0f + 6 * 18.0f);
    EXPECT_EQ(Selected(*table), "none");
}

TEST_F(ActivityTableInputTest, AutoFilterButtonsAnswerTheirField) {
    document->activity_auto_filter = 1;
    auto table = MakeTable();
    Paint(*table);
    struct Case {
        float x, y;
        uint32_t answer;
    };
    const Case cases[] = {
        {80.0f, 15.0f, kCode}, {99.9f, 0.0f, kCode}, {100.0f, 15.0f, 1}, {195.0f, 29.0f, kName},
        {195.0f, 30.0f, 1},    {50.0f, 15.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(table->HitTestAutoFilterButton(c.x, c.y), c.answer);
    }
    document->activity_auto_filter = 0;
    Paint(*table);
    EXPECT_EQ(table->HitTestAutoFilterButton(80.0f, 15.0f), 1u);
}

TEST_F(ActivityTableInputTest, CellCursorAndEditableCells) {
    FakeProgress progress;
    progress.editableFields = {kName};
    GroupOn(kWbs);
    auto table = MakeTable();
    table->SetProgressSource(&progress);
    table->ApplyScale();  // rows of 24 pixels from y 30
    // Row 1 (A8) at y 54; the column boundary at x 100 belongs to the second column.
    table->OnMouseDown(kMouseLeft, 100.0f, 54.0f);
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 1);
    EXPECT_EQ(table->GetCellCursor()->GetRowIndex(), 1);
    EXPECT_EQ(table->GetCellCursor()->GetCellRect().x, 100.0f);
    EXPECT_EQ(table->GetCellCursor()->GetCellRect().y, 55.0f);
    table->OnMouseDown(kMouseLeft, 99.9f, 53.9f);
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 0);
    EXPECT_EQ(table->GetCellCursor()->GetRowIndex(), 0);
    // A press on the header (a sort, a move) leaves the cell where it is.
    table->OnMouseDown(kMouseLeft, 150.0f, 10.0f);
    table->OnMouseUp(kMouseLeft, 150.0f, 10.0f);
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 0);
    EXPECT_EQ(table->GetCellCursor()->GetRowIndex(), 0);
    // Stepped from no cell, the cursor takes the column in view given, not the first.
    int left = 0, right = 0;
    table->GetCellCursor()->SetPosition(-1, 1);
    ASSERT_TRUE(StepCellCursor(*table, 1, 1, left, right, 1));
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 1);
    EXPECT_EQ(left, 100);
    ASSERT_TRUE(StepCellCursor(*table, 1, 1, left, right, 0));  // a cell: one column on
    EXPECT_EQ(table->GetCellCursor()->GetColumn(), 1);            // the last already

    Column* column = nullptr;
    Row* row = nullptr;
    EXPECT_TRUE(table->HitTestCell(150.0f, 60.0f, &column, &row));
    EXPECT_EQ(column->FieldId(), kName);
    EXPECT_EQ(row->GetActivity(), &Task(8));
    EXPECT_FALSE(table->HitTestCell(50.0f, 60.0f, &column, &row));   // not an editable field
    EXPECT_FALSE(table->HitTestCell(150.0f, 40.0f, &column, &row));  // a band
    EXPECT_FALSE(table->HitTestCell(150.0f, 20.0f, &column, &row));  // the header

    EXPECT_TRUE(table->IsCellEditable(1, 1, &column, &row));
    EXPECT_FALSE(table->IsCellEditable(1, 0, &column, &row));
    EXPECT_FALSE(table->IsCellEditable(2, 1, &column, &row));
    EXPECT_FALSE(table->IsCellEditable(1, 18, &column, &row));  // past the list
    EXPECT_FALSE(table->IsCellEditable(1, -1, &column, &row));
}

TEST_F(ActivityTableInputTest, ClipboardTextKeepsItsColumns) {
    // Copying a table without rows gives the captions, each followed by a TAB, and a line feed.
    {
        auto empty = document::LoadXer("ERMHDR\t19.12\n%E\n");
        ActivityLayout two(empty.get());
        two.AddColumn(kCode, 80.0f);
        two.AddColumn(kStart, 80.0f);
        ActivityTableView table(empty.get());
        table.SetLayout(&two);
        table.Rebuild();
        EXPECT_EQ(table.GetText(), L"Activity ID\tStart\t\n");
    }

    // A name from a workbook may hold TABs and line breaks: they become spaces. The rows keep
    // no TAB after their last cell.
    Task(5).task_name = s_string(L"Line\tone\r\ntwo");
    GroupOn(kWbs);
    auto table = MakeTable();
    table->CollapseAll();
    table->GetVisibleRows().rows[4]->SetExpanded(true);  // P8
    table->Rebuild();
    EXPECT_EQ(table->GetText(),
              L"Activity ID\tActivity Name\t\n"
              L"ORF\t\n"
              L"P7\t\n"
              L"P7.BLD\t\n"
              L"P7.DES\t\n"
              L"P8\t\n"
              L"A5\tLine one  two\n"
              L"A10\tHandover\n"
              L"No WBS\t");
}

}  // namespace
}  // namespace kestrel::view
