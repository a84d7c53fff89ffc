// The activity table through the wx back end: a grouped table with bands, a selection, the cell
// cursor, indicator cells, auto-filter buttons and progress-update marks, saved as a PNG.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

#include "views/activity_table_fixture.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/draw/wx/wx_surface.h"
#include "wx_test_environment.h"

namespace kestrel::view {
namespace {

const bool kWx = wxtest::AddEnvironment();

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

    // The program's own pictures: the risk column's dots (yellow with a white rim on the
    // selected row, red below it) and the header's filter buttons, a funnel on the filtered one.
    const RectF risk = layout->GetColumn(4)->GetHeaderRect();
    const int riskX = int(risk.x + risk.width / 2.0f);
    auto rowMiddle = [&](int index) {
        return int(table->GetHeaderHeight() + (float(index) + 0.5f) * table->GetRowHeight());
    };
    auto colour = [&](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const int a2Middle = rowMiddle(a2.GetVisibleIndex());
    EXPECT_EQ(colour(riskX, a2Middle), wxColour(250, 200, 30));
    const Row& a3 = *table->GetVisibleRows().FindRow(&Task(3));
    EXPECT_EQ(colour(riskX, rowMiddle(a3.GetVisibleIndex())), wxColour(222, 45, 38));
    const float s = GetDisplayScale();
    const RectF filtered = risk;
    const RectF plain = layout->GetColumn(3)->GetHeaderRect();
    const int headerMiddle = int(table->GetHeaderHeight() / 2.0f);
    // The funnel's stem, and the drop-down mark of a column without a filter.
    EXPECT_EQ(colour(int(filtered.x + filtered.width - 10.0f * s), headerMiddle + int(3.0f * s)),
              wxColour(0, 128, 250));
    EXPECT_EQ(colour(int(plain.x + plain.width - 10.0f * s), headerMiddle - int(1.0f * s)),
              wxColour(90, 90, 90));
}

}  // namespace
}  // namespace kestrel::view
