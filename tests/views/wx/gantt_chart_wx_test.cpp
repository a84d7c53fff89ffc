// The Gantt chart beside the activity, WBS and project tables of a real file, with the built-in
// layouts, painted through the wx back end and saved side by side as PNGs for a person to look
// at. The wx set-up is the activity table test's, in the same program.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <string>

#include "layouts/view_set.h"
#include "model/document.h"
#include "platform/paths.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/draw/wx/wx_surface.h"
#include "wx_test_environment.h"
#include "views/gantt_view.h"
#include "views/project_table.h"
#include "views/wbs_table.h"

namespace kestrel::view {
namespace {

constexpr int kChartWidth = 900;
constexpr int kHeight = 600;

/// One pane painted on its own white bitmap, scrolled to the origin.
wxBitmap PaintPane(View& view, int width, int height, int originX, int originY) {
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    WxSurface surface(dc);
    view.GetCanvas().SetSurface(&surface);
    view.GetCanvas().SetOrigin(originX, originY);
    view.Draw({0, 0, float(width), float(height)});
    view.GetCanvas().SetSurface(nullptr);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

struct SideBySide {
    int tableWidth = 0;
    wxImage chart;  // the chart pane alone
};

/// The table and its chart scrolled down to the same row, the chart scrolled right to `chartX`,
/// saved as one picture under `name`.
SideBySide PaintSideBySide(TableView& table, GanttView& chart, int chartX, int originY,
                           const std::string& name) {
    const int tableWidth = std::min(int(table.GetContentWidth()) + 1, 700);
    const wxBitmap left = PaintPane(table, tableWidth, kHeight, 0, originY);
    const wxBitmap right = PaintPane(chart, kChartWidth, kHeight, chartX, originY);
    wxBitmap both(tableWidth + kChartWidth, kHeight, 24);
    {
        wxMemoryDC dc(both);
        dc.DrawBitmap(left, 0, 0);
        dc.DrawBitmap(right, tableWidth, 0);
        dc.SelectObject(wxNullBitmap);
    }
    const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/" + name;
    EXPECT_TRUE(both.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    return {tableWidth, right.ConvertToImage()};
}

/// Both panes put the header's lower edge and every row at the same heights: the chart's grey
/// header line lies where the table's header ends.
void ExpectHeaderLinesUp(TableView& table, const wxImage& chart) {
    const int y = int(table.GetHeaderHeight());
    EXPECT_EQ(chart.GetRed(chart.GetWidth() / 2, y), 100) << "header line at " << y;
    EXPECT_EQ(chart.GetRed(chart.GetWidth() / 2, y + 2), 255) << "below the header";
}

class GanttBesideTables : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WX();
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_views = std::make_unique<ViewSet>(ViewSetFolders{platform::ProgramFolder(), {}});
        auto opened =
            m_views->OpenFile(std::string(KESTREL_TEST_DATA) + "/two_projects_v23.12.xer", {});
        ASSERT_TRUE(bool(opened));
        m_doc = *opened;
    }

    /// The chart of a table, with the table's current layout.
    std::unique_ptr<GanttView> ChartFor(TableView& table, Layout* layout) {
        table.SetLayout(layout);
        table.Rebuild();
        auto chart = std::make_unique<GanttView>(m_doc);
        chart->SetLayout(layout);
        chart->SetLinkedTable(&table);
        chart->Rebuild();
        return chart;
    }

    /// Scrolled right so that the data date sits a third into the pane.
    int DataDateX(GanttView& chart) {
        const float x = chart.GetDataDate().is_null() ? 0.0f : chart.DateToX(chart.GetDataDate());
        return int(std::clamp(x - kChartWidth / 3.0f, 0.0f,
                              std::max(0.0f, chart.GetContentWidth() - kChartWidth)));
    }

    std::unique_ptr<ViewSet> m_views;
    document::Document* m_doc = nullptr;
};

TEST_F(GanttBesideTables, ActivityTable) {
    ActivityTableView table(m_doc);
    auto chart = ChartFor(table, m_views->GetActivityLayout());
    ASSERT_GT(chart->GetContentWidth(), 0.0f);
    const SideBySide top =
        PaintSideBySide(table, *chart, DataDateX(*chart), 0, "gantt_activity_table.png");
    ExpectHeaderLinesUp(table, top.chart);

    // Scrolled down by 40 rows: the header stays on top and the rows still pair up.
    const int down = int(40 * table.GetRowHeight());
    const SideBySide scrolled = PaintSideBySide(table, *chart, DataDateX(*chart), down,
                                                "gantt_activity_table_scrolled.png");
    ExpectHeaderLinesUp(table, scrolled.chart);

    // The first listed activity in view gets its bar or point shape in its own row: drawn at its
    // start, a few pixels into the shape, where the background would be white.
    const VisibleRowList& rows = table.GetVisibleRows();
    bool checked = false;
    for (size_t i = 0; i < rows.Size() && i < 30 && !checked; ++i) {
        Row& row = *rows.rows[i];
        const s_val* start = row.IsActivityRow() ? row.GetFieldValue(74) : nullptr;
        if (!start || start->is_null()) continue;
        const int x = int(chart->DateToX(s_date(start->as_int64()))) - DataDateX(*chart) + 2;
        if (x < 0 || x >= kChartWidth) continue;
        const int y = int(table.GetHeaderHeight() + float(i) * table.GetRowHeight()) + 9;
        SCOPED_TRACE(::testing::Message() << "row " << i << " at (" << x << "," << y << ")");
        const bool white = top.chart.GetRed(x, y) == 255 && top.chart.GetGreen(x, y) == 255 &&
                           top.chart.GetBlue(x, y) == 255;
        EXPECT_FALSE(white);
        checked = true;
    }
    EXPECT_TRUE(checked);
}

TEST_F(GanttBesideTables, WbsAndProjectTables) {
    WBSTableView wbs(m_doc);
    ProjectTableView projects(m_doc);
    const struct {
        TableView& table;
        Layout* layout;
        const char* png;
    } panes[] = {{wbs, m_views->GetWbsLayout(), "gantt_wbs_table.png"},
                 {projects, m_views->GetProjectLayout(), "gantt_project_table.png"}};
    for (const auto& pane : panes) {
        SCOPED_TRACE(pane.png);
        auto chart = ChartFor(pane.table, pane.layout);
        ASSERT_GT(chart->GetContentWidth(), 0.0f);
        ExpectHeaderLinesUp(
            pane.table, PaintSideBySide(pane.table, *chart, DataDateX(*chart), 0, pane.png).chart);
    }
}

}  // namespace
}  // namespace kestrel::view
