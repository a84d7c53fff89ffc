// Painting the activity table on the recording back end: what is drawn, where, and what printing
// and progress-update mode change.
#include <gtest/gtest.h>

#include <algorithm>

#include "activity_table_fixture.h"
#include "golden_test_support.h"
#include "views/cell_cursor.h"
#include "layouts/display_options.h"
#include "layouts/settings_file.h"
#include "views/draw/recording_surface.h"

namespace kestrel::view {
namespace {

using testing::ActivityTableTest;
using testing::FakeProgress;
using testing::kCode;
using testing::kName;
using testing::kNotes;
using testing::kRisk;
using testing::kTotalFloat;
using testing::kWbs;
using Pending = ProgressSource::Pending;
using testing::ExpectGolden;

size_t CountLines(const RecordingSurface& surface, const std::string& part) {
    return size_t(std::count_if(surface.Lines().begin(), surface.Lines().end(),
                                [&](const std::string& l) { return l.find(part) != l.npos; }));
}

class ActivityTableDrawTest : public ActivityTableTest {
protected:
    std::string Paint(ActivityTableView& table, float width, float height, int originY = 0) {
        surface.Clear();
        table.GetCanvas().SetSurface(&surface);
        table.GetCanvas().SetOrigin(0, originY);
        table.Draw({0, 0, width, height});
        return surface.Dump();
    }
    Row& RowOf(ActivityTableView& table, int code) {
        return *table.GetVisibleRows().FindRow(&Task(code));
    }
    /// Activity names take edits: A1's holds one, A2's a value read from a workbook.
    static FakeProgress PendingNames() {
        FakeProgress progress;
        progress.editableFields = {kName};
        progress.pending = {{L"A1", kName, Pending::Edited, L"Survey again"},
                            {L"A2", kName, Pending::Imported, L"Footings poured"}};
        return progress;
    }
    RecordingSurface surface;
};

TEST_F(ActivityTableDrawTest, GroupedTableMatchesReference) {
    // Header with sort arrow, band with its chevron and level colour, a selected row with the
    // cell cursor, indicator cells and a total in the band.
    layout->AddColumn(kRisk, 60.0f);
    layout->AddColumn(kTotalFloat, 60.0f);
    GroupOn(kWbs);
    Sorting().AddSortBy(kCode, 0);
    Sorting().AddLevel(Color{255, 240, 200, 255});
    auto table = MakeTable();
    Row& a2 = RowOf(*table, 2);
    a2.SetSelected(true);
    table->GetCellCursor()->SetPosition(1, a2.GetVisibleIndex());
    ExpectGolden("activity_table/grouped_paint.txt", Paint(*table, 400, 200));
}

TEST_F(ActivityTableDrawTest, ProgressModeTableMatchesReference) {
    // Editable-cell frames and fills, pending values in bold, auto-filter buttons (one set), a
    // descending sort arrow, the cursor on a selected editable cell.
    document->activity_auto_filter = 1;
    layout->GetColumn(1)->SetAutoFilter(true);
    Sorting().AddSortBy(kName, 1);
    FakeProgress progress;
    progress.editableFields = {kName};
    progress.pending = {{L"A1", kName, Pending::Edited, L"Survey again"},
                        {L"A5", kName, Pending::Imported, L"Line two"}};
    auto table = MakeTable();
    table->SetProgressSource(&progress);
    table->ApplyScale();
    Row& a1 = RowOf(*table, 1);
    a1.SetSelected(true);
    table->GetCellCursor()->SetPosition(1, a1.GetVisibleIndex());
    ExpectGolden("activity_table/progress_paint.txt", Paint(*table, 300, 160));
}

TEST_F(ActivityTableDrawTest, IndicatorCellsShowBitmapsInsteadOfText) {
    layout->AddColumn(kRisk, 60.0f);
    auto table = MakeTable();
    RowOf(*table, 2).SetSelected(true);
    Paint(*table, 400, 300);
    // A2 "Yellow" selected, A3 "Red", A7 "Blue": 14-pixel squares centred in the cell.
    EXPECT_EQ(CountLines(surface, "bitmap 179 [223,50,237,64]"), 1u);
    EXPECT_EQ(CountLines(surface, "bitmap 174 [223,68,237,82]"), 1u);
    EXPECT_EQ(CountLines(surface, "bitmap 177 "), 1u);
    EXPECT_EQ(CountLines(surface, "\"Yellow\""), 0u);

    struct Case {
        uint32_t field;
        const wchar_t* text;
        bool highlighted;
        int bitmap;
    };
    const Case cases[] = {
        {kRisk, L"UDF_G1", false, 174}, {kRisk, L"Green", true, 180},
        {kRisk, L"UDF_G4", true, 181},  {kRisk, L"green", false, 0},
        {kName, L"Red", false, 0},      {500001, L"Red", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::ActivityTableTest::Narrow(c.text));
        EXPECT_EQ(IndicatorBitmap(c.field, c.text, c.highlighted), c.bitmap);
    }
}

TEST_F(ActivityTableDrawTest, PaintsExactlyTheRowsInView) {
    auto table = MakeTable();
    // 30 header + 3 rows + 5 pixels of the fourth: the fourth is painted, the fifth is not.
    Paint(*table, 400, 30 + 3 * 18 + 5);
    EXPECT_EQ(CountLines(surface, "\"A4\""), 1u);
    EXPECT_EQ(CountLines(surface, "\"A5\""), 0u);
    // Scrolled by 40 pixels the header covers content y 40 to 70: rows 0 and 1 lie under it,
    // row 2 is the first shown and row 6 the last, in part.
    Paint(*table, 400, 100, 40);
    EXPECT_EQ(CountLines(surface, "\"A2\""), 0u);
    EXPECT_EQ(CountLines(surface, "\"A3\""), 1u);
    EXPECT_EQ(CountLines(surface, "\"A7\""), 1u);
    EXPECT_EQ(CountLines(surface, "\"A8\""), 0u);
    // Every listed row has its bounds, painted or not.
    const RectF last = table->GetVisibleRows().rows.back()->GetBounds();
    EXPECT_EQ(last.y, 30.0f + 11 * 18 + 1);
    EXPECT_EQ(last.height, 17.0f);
}

// At every row height the options offer, the texts of the rows are no taller than a row, and
// so never cut; the header keeps its own text.
TEST_F(ActivityTableDrawTest, RowTextsFitEveryRowHeightOffered) {
    GroupOn(kWbs);
    for (uint32_t height : kRowHeights) {
        SCOPED_TRACE(height);
        SavedSettings().tableFormat.rowHeight = height;
        auto table = MakeTable();
        Paint(*table, 400, 300);
        const std::string row = "font Calibri " + std::to_string(std::min(height, 15u)) + " ";
        EXPECT_GT(CountLines(surface, "text " + row), 10u);  // the bands' and the cells'
        EXPECT_GT(CountLines(surface, "text font Calibri 15 bold"), 0u);  // the header's
        EXPECT_EQ(CountLines(surface, " clip "), 0u);
    }
}

TEST_F(ActivityTableDrawTest, PrintingLeavesOutScreenMarks) {
    document->activity_auto_filter = 1;
    FakeProgress progress;
    progress.editableFields = {kName};
    auto table = MakeTable();
    table->SetProgressSource(&progress);
    Row& a1 = RowOf(*table, 1);
    a1.SetSelected(true);
    table->GetCellCursor()->SetPosition(0, a1.GetVisibleIndex());

    Paint(*table, 400, 300);
    EXPECT_GT(CountLines(surface, "fill 51,153,255"), 0u);
    EXPECT_GT(CountLines(surface, "frame 213,0,0"), 0u);
    EXPECT_GT(CountLines(surface, "frame 38,50,56"), 0u);
    EXPECT_EQ(CountLines(surface, "bitmap 326 "), 2u);

    surface.SetPrinting(true);
    table->GetCanvas().SetSurface(&surface);
    surface.Clear();
    table->Draw({0, 0, 400, 300});
    EXPECT_EQ(CountLines(surface, "fill 51,153,255"), 0u);
    EXPECT_EQ(CountLines(surface, "frame 213,0,0"), 0u);
    EXPECT_EQ(CountLines(surface, "frame 38,50,56"), 0u);
    EXPECT_EQ(CountLines(surface, "bitmap 32"), 0u);
    EXPECT_EQ(CountLines(surface, "\"A1\""), 1u);
}

TEST_F(ActivityTableDrawTest, ProgressModeShowsPendingValues) {
    FakeProgress progress = PendingNames();
    auto table = MakeTable();
    table->SetProgressSource(&progress);
    table->ApplyScale();
    EXPECT_EQ(table->GetRowHeight(), 24.0f);

    Paint(*table, 400, 120);
    // Rows are 24 high from y 30: A1 at 30, A2 at 54.
    EXPECT_EQ(CountLines(surface, "fill 187,222,251 [101,31,200,54]"), 1u);
    EXPECT_EQ(CountLines(surface, "fill 200,230,201 [101,55,200,78]"), 1u);
    EXPECT_EQ(CountLines(surface, "text font Calibri 15 bold 0,0,0 at (105,34) \"Survey again\""),
              1u);
    EXPECT_EQ(CountLines(surface, "\"Footings poured\""), 1u);
    EXPECT_EQ(CountLines(surface, "frame 38,50,56"), 4u);  // the name cells of A1 to A4

    // Hiding the updates shows the record's own value, still bold on the same fill.
    progress.hideUpdates = true;
    Paint(*table, 400, 120);
    EXPECT_EQ(CountLines(surface, "fill 187,222,251"), 1u);
    EXPECT_EQ(CountLines(surface, "text font Calibri 15 bold 0,0,0 at (105,34) \"Survey\""), 1u);
}

TEST_F(ActivityTableDrawTest, ACopyTakesTheTextsTheCellsShow) {
    FakeProgress progress = PendingNames();
    auto table = MakeTable();
    table->SetProgressSource(&progress);
    struct Case {
        const char* state;
        bool modeOn, hideUpdates;
        const wchar_t* a1;
        const wchar_t* a2;
    };
    const Case cases[] = {
        {"pending values shown", true, false, L"Survey again", L"Footings poured"},
        {"updates hidden", true, true, L"Survey", L"Pour footings"},
        {"out of the mode", false, false, L"Survey", L"Pour footings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        progress.modeOn = c.modeOn;
        progress.hideUpdates = c.hideUpdates;
        Paint(*table, 400, 120);
        const std::wstring text = table->GetText() + L"\n";
        for (const auto& [code, shown] : {std::pair{L"A1", c.a1}, std::pair{L"A2", c.a2}}) {
            const std::wstring line = std::wstring(code) + L"\t" + shown;
            EXPECT_NE(text.find(L"\n" + line + L"\n"), std::wstring::npos)
                << testing::ActivityTableTest::Narrow(line);
            EXPECT_EQ(CountLines(surface, "\"" + testing::ActivityTableTest::Narrow(shown) + "\""),
                      1u);
        }
    }
}

TEST_F(ActivityTableDrawTest, HtmlNotesAreConvertedTheSameForDrawingAndCopying) {
    layout->AddColumn(kNotes, 200.0f);
    auto table = MakeTable();
    Paint(*table, 500, 300);
    EXPECT_EQ(CountLines(surface, "\"Check pump"), 1u);  // A3's note without its tags
    EXPECT_NE(table->GetText().find(L"Check pump"), std::wstring::npos);

    struct Case {
        const wchar_t* text;
        bool html;
    };
    const Case cases[] = {{L"<html><body>x", true}, {L"<HTML>", true},   {L"<HtMl>a", true},
                          {L" <html>", true},       {L"<htm", false},    {L"plain", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::ActivityTableTest::Narrow(c.text));
        EXPECT_EQ(IsHtmlNote(c.text), c.html);
    }
}

}  // namespace
}  // namespace kestrel::view
