// The WBS, project and resource tables through the wx back end, each saved as a PNG beside the
// test program for a person to look at. The wx set-up is the activity table test's, in the same
// program.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>

#include "picture_checks.h"
#include "table_pictures.h"
#include "views/draw/wx/wx_surface.h"
#include "wx_test_environment.h"
#include "views/project_table.h"
#include "views/record_tables_fixture.h"
#include "views/resource_table.h"
#include "views/wbs_table.h"

namespace kestrel::view {
namespace {

using namespace testing;

/// Paints the whole table on a white bitmap and saves it; answers the picture.
wxImage PaintToPng(TableView& table, const std::string& name) {
    const int width = int(table.GetContentWidth()) + 20;
    const int height = int(table.GetContentHeight()) + 20;
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        WxSurface surface(dc);
        table.GetCanvas().SetSurface(&surface);
        table.Draw({0, 0, float(width), float(height)});
        table.GetCanvas().SetSurface(nullptr);
        dc.SelectObject(wxNullBitmap);
    }
    const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/" + name;
    EXPECT_TRUE(bitmap.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    return bitmap.ConvertToImage();
}

TEST_F(RecordTableTest, TablesPaintThroughWxIntoPngs) {
    REQUIRE_WX();
    {
        WBSLayout layout(document.get());
        layout.AddColumn(kWbsCode, 140.0f);
        layout.AddColumn(kWbsName, 140.0f);
        layout.AddColumn(kWbsFlag, 50.0f);
        layout.GetGroupSortBy()->AddGroupBy(kResponsibleManager)->owner = document.get();
        layout.GetGroupSortBy()->AddSortBy(kWbsCode, 0);
        layout.GetGroupSortBy()->AddLevel(Color{204, 232, 255, 255});
        layout.GetGroupSortBy()->AddLevel(Color{226, 239, 218, 255});
        WBSTableView table(document.get());
        table.SetLayout(&layout);
        table.Rebuild();
        table.GetVisibleRows().rows[5]->SetSelected(true);
        ExpectTableShows(PaintToPng(table, "wbs_table.png"), table, layout);
    }
    {
        ProjectLayout layout(document.get());
        layout.AddColumn(kProjectId, 90.0f);
        layout.AddColumn(kProjectName, 160.0f);
        layout.GetGroupSortBy()->AddGroupBy(kRegion)->owner = document.get();
        layout.GetGroupSortBy()->AddSortBy(kProjectName, 1);
        layout.GetGroupSortBy()->AddLevel(Color{204, 232, 255, 255});
        ProjectTableView table(document.get());
        table.SetLayout(&layout);
        table.Rebuild();
        table.GetVisibleRows().rows[1]->SetSelected(true);
        ExpectTableShows(PaintToPng(table, "project_table.png"), table, layout);
    }
    {
        ResourceLayout layout(document.get());
        layout.AddColumn(kResourceId, 90.0f);
        layout.AddColumn(kResourceName, 160.0f);
        layout.AddColumn(kResourceNotes, 160.0f);
        ResourceTableView table(document.get());
        table.SetLayout(&layout);
        table.Rebuild();
        table.GetVisibleRows().rows[3]->SetSelected(true);
        const wxImage image = PaintToPng(table, "resource_table.png");
        ExpectTableShows(image, table, layout);
        // Notes written in HTML show as their text: Operations' "On call" takes less room than
        // Quality's plain "see <HTML> later", which only mentions a tag.
        auto notesInk = [&](const std::wstring& id) {
            for (Row* row : table.GetVisibleRows().rows)
                if (row->GetColumnValue(int(kResourceId))->to_string() == id) {
                    const RectF x = layout.GetColumn(2)->GetHeaderRect();
                    return wxtest::InkIn(image, RowBand(table, *row, x.x, x.width));
                }
            return wxRect();
        };
        const wxRect html = notesInk(L"OPS"), plain = notesInk(L"QA");
        ASSERT_FALSE(html.IsEmpty());
        ASSERT_FALSE(plain.IsEmpty());
        EXPECT_LT(html.width, plain.width);
    }
}

}  // namespace
}  // namespace kestrel::view
