// The assignment table and the time-phased spreadsheet beside it, painted through the wx back end
// on memory bitmaps and saved as PNGs for a person to look at.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "picture_checks.h"
#include "table_pictures.h"
#include "views/assignment_table_fixture.h"
#include "views/cell_cursor.h"
#include "views/draw/wx/wx_surface.h"
#include "wx_test_environment.h"

namespace kestrel::view {
namespace {

const bool kWx = wxtest::AddEnvironment();

using testing::AssignmentTableTest;

/// Paints a view into a new bitmap of the given size and saves it beside the test program.
wxImage PaintToPng(View& view, int width, int height, const std::string& name) {
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        WxSurface surface(dc);
        view.GetCanvas().SetSurface(&surface);
        view.Draw({0, 0, float(width), float(height)});
        view.GetCanvas().SetSurface(nullptr);
        dc.SelectObject(wxNullBitmap);
    }
    const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/" + name;
    EXPECT_TRUE(bitmap.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    return bitmap.ConvertToImage();
}

TEST_F(AssignmentTableTest, PaintsTableAndSpreadsheetThroughWxIntoPngs) {
    REQUIRE_WX();
    layout->AddColumn(testing::kAssignmentStart, 110.0f);
    GroupSort().AddGroupBy(testing::kResourceId)->owner = document.get();
    GroupSort().AddSortBy(testing::kAssignmentStart, 0);
    GroupSort().AddLevel(Color{204, 232, 255, 255});
    auto table = MakeTable();
    auto sheet = MakeSheet(*table);
    Row& selected = *RowOf(*table, 12);
    selected.SetSelected(true);
    table->GetCellCursor()->SetPosition(1, selected.GetVisibleIndex());

    const int height = int(table->GetContentHeight()) + 10;
    const wxImage left = PaintToPng(*table, int(table->GetContentWidth()) + 10, height,
                                    "assignment_table.png");
    const wxImage right = PaintToPng(*sheet, 1000, height, "assignment_spreadsheet.png");
    // The selected row's block is sky blue in both panes, at the same height.
    const int y = int(table->GetHeaderHeight() +
                      float(selected.GetVisibleIndex()) * table->GetRowStep()) + 4;
    EXPECT_EQ(left.GetBlue(int(table->GetContentWidth()) - 3, y), 255);
    EXPECT_EQ(right.GetBlue(3, y), 255);
    EXPECT_EQ(right.GetRed(3, y), 51);
    ExpectTableShows(left, *table, *layout);

    // The sheet's rows stand beside the table's: the selected one sky blue, a band in the
    // table's colour for it.
    for (Row* row : table->GetVisibleRows().rows) {
        SCOPED_TRACE("row " + std::to_string(row->GetVisibleIndex()));
        const wxRect band = RowBand(*table, *row, 0.0f, 10.0f);
        const int middle = band.y + band.height / 2;
        if (row->IsSelected() || row->IsGroupRow()) {
            EXPECT_EQ(wxtest::ColourAt(right, 3, middle),
                      wxtest::ColourAt(left, int(table->GetContentWidth()) - 3, middle));
        }
    }
    // Each assignment's units sit in the weeks it works: the week of 20 March shows those of A1
    // (14 March to 5 April) and none of A4 (8 April to 2 June); the week of 15 May the other way
    // round.
    const std::vector<int64_t>& periods = sheet->GetPeriods();
    auto week = [&](const Row& row, const s_date& day) {
        size_t j = 0;
        while (j + 2 < periods.size() && periods[j + 1] <= day.seconds()) ++j;
        const float x = sheet->GetLabelColumnWidth() + sheet->DateToX(s_date(periods[j]));
        const float end = sheet->GetLabelColumnWidth() + sheet->DateToX(s_date(periods[j + 1]));
        return RowBand(*table, row, x, end - x);
    };
    ASSERT_GE(periods.size(), 3u);
    const s_date march(2024, 3, 20), may(2024, 5, 15);
    ASSERT_NE(RowOf(*table, 10), nullptr);
    ASSERT_NE(RowOf(*table, 14), nullptr);
    const Row& a1 = *RowOf(*table, 10);
    const Row& a4 = *RowOf(*table, 14);
    EXPECT_TRUE(wxtest::HasInk(right, week(a1, march)));
    EXPECT_FALSE(wxtest::HasInk(right, week(a4, march)));
    EXPECT_FALSE(wxtest::HasInk(right, week(a1, may)));
    EXPECT_TRUE(wxtest::HasInk(right, week(a4, may)));
}

}  // namespace
}  // namespace kestrel::view
