// The assignment table and the time-phased spreadsheet beside it, painted through the wx back end
// on memory bitmaps and saved as PNGs for a person to look at.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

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
}

}  // namespace
}  // namespace kestrel::view
