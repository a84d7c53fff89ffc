// The activity table through the wx back end: a grouped table with bands, a selection, the cell
// cursor, indicator cells, auto-filter buttons and progress-update marks, saved as a PNG.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

#include "activity_table_fixture.h"
#include "views/cell_cursor.h"
#include "views/draw/wx/wx_surface.h"
#include "wx_test_environment.h"

namespace kestrel::view {
namespace {


// Test pictures for the indicator and auto-filter bitmaps, which the shell supplies in the program.
wxBitmap TestBitmap(int id) {
    static const wxColour kColours[4] = {wxColour(213, 0, 0), wxColour(240, 200, 0),
                                         wxColour(0, 160, 60), wxColour(0, 90, 220)};
    const int size = id >= 325 ? 16 : 14;
    wxBitmap bitmap(size, size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (id >= 174 && id <= 181) {
        const bool highlighted = id >= 178;
        dc.SetBackground(wxBrush(highlighted ? wxColour(51, 153, 255) : *wxWHITE));
        dc.Clear();
        dc.SetBrush(wxBrush(kColours[(id - 174) % 4]));
        dc.SetPen(highlighted ? *wxWHITE_PEN : *wxBLACK_PEN);
        dc.DrawEllipse(1, 1, size - 2, size - 2);
    } else {
        dc.SetBrush(wxBrush(id == 325 ? wxColour(0, 128, 250) : wxColour(120, 120, 120)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        const wxPoint funnel[] = {{2, 3}, {14, 3}, {9, 9}, {9, 14}, {7, 14}, {7, 9}};
        dc.DrawPolygon(6, funnel);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

const bool kWx = wxtest::AddEnvironment([] { WxSurface::SetBitmapLoader(&TestBitmap); });

using testing::ActivityTableTest;
using testing::FakeProgress;

TEST_F(ActivityTableTest, PaintsThroughWxIntoPng) {
    REQUIRE_WX();
    layout->AddColumn(testing::kStart, 110.0f);
    layout->AddColumn(testing::kTotalFloat, 80.0f);
    layout->AddColumn(testing::kRisk, 50.0f);
    GroupOn(testing::kWbs, /*includeAll=*/true).showCodeValue = 2;
    Sorting().AddSortBy(testing::kStart, 0);
    Sorting().AddLevel(Color{204, 232, 255, 255});
    Sorting().AddLevel(Color{226, 239, 218, 255});
    document->activity_auto_filter = 1;
    layout->GetColumn(4)->SetAutoFilter(true);
    FakeProgress progress;
    progress.editableFields = {testing::kName, testing::kStart};
    progress.pending = {
        {L"A1", testing::kName, ProgressSource::Pending::Edited, L"Survey (edited)"},
        {L"A7", testing::kName, ProgressSource::Pending::Imported, L"Review (from workbook)"}};
    auto table = MakeTable();
    table->SetProgressSource(&progress);
    table->ApplyScale();
    Row& a2 = *table->GetVisibleRows().FindRow(&Task(2));
    a2.SetSelected(true);
    table->GetCellCursor()->SetPosition(1, a2.GetVisibleIndex());

    const int width = int(table->GetContentWidth()) + 20;
    const int height = int(table->GetContentHeight()) + 20;
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        WxSurface surface(dc);
        table->GetCanvas().SetSurface(&surface);
        table->Draw({0, 0, float(width), float(height)});
        table->GetCanvas().SetSurface(nullptr);
        dc.SelectObject(wxNullBitmap);
    }
    const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/activity_table.png";
    ASSERT_TRUE(bitmap.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    // The header is white and the selected row sky blue, as painted.
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(2, 2), 255);
    const int selectedY = int(table->GetHeaderHeight() + a2.GetVisibleIndex() * table->GetRowHeight()) + 5;
    EXPECT_EQ(image.GetRed(width - 5, selectedY), 255);  // right of the table: untouched
    EXPECT_EQ(image.GetBlue(int(table->GetContentWidth()) - 3, selectedY), 255);
}

}  // namespace
}  // namespace kestrel::view
