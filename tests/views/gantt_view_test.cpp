// The Gantt chart drawn on the recording surface: bars, point shapes and labels, connector routes,
// shading, grid lines, the data-date line and the header, and what the chart leaves undrawn.
#include "views/gantt_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/filter.h"
#include "layouts/settings_file.h"
#include "model/baselines.h"
#include "views/draw/display_scale.h"
#include "views/draw/recording_surface.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using document::At;
using testing::TestTable;

/// A group band whose summary dates are given.
class Band final : public Row {
public:
    Band(int64_t start, int64_t finish) : m_start(start), m_finish(finish) {}
    bool IsGroupRow() const override { return true; }
    s_val* GetFieldValue(int fieldId) override {
        return fieldId == 74 ? &m_start : fieldId == 62 ? &m_finish : &s_val::null_value();
    }

private:
    s_date m_start, m_finish;
};

// Five-day calendar; unit 5 columns of 20 px from Wed 2024-02-28, so x = days since then x 20.
// A1 03-04 .. 03-06 12:00 (x 100..150), A2 03-07 .. 03-08 (160..180), A3 ends before it starts
// (03-11 12:00, 03-08), A4 has no Start. Links: A1-A2 FS, A2-A3 SS, A3-A1 SF, A2-A4 FS.
std::string SmallChart(const char* dataDate = "2024-03-06 00:00") {
    return "ERMHDR\t19.12\n"
           "%T\tCALENDAR\n%F\tclndr_id\tdefault_flag\tclndr_name\tclndr_data\n"
           "%R\t1\tY\tFive day\t" +
           document::kFiveDayCalendarData +
           "\n"
           "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n"
           "%R\t1\tP1\t" +
           dataDate +
           "\n"
           "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\tproj_node_flag\n"
           "%R\t10\t1\t\tP1\tY\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\ttask_code\ttask_name\tstatus_code\t"
           "restart_date\treend_date\n"
           "%R\t1\t1\t10\t1\tA1\tDig\tTK_NotStart\t2024-03-04 00:00\t2024-03-06 12:00\n"
           "%R\t2\t1\t10\t1\tA2\tPour\tTK_NotStart\t2024-03-07 00:00\t2024-03-08 00:00\n"
           "%R\t3\t1\t10\t1\tA3\tCure\tTK_NotStart\t2024-03-11 12:00\t2024-03-08 00:00\n"
           "%R\t4\t1\t10\t1\tA4\tLost\tTK_NotStart\t\t2024-03-12 00:00\n"
           "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\tpred_type\n"
           "%R\t1\t2\t1\tPR_FS\n"
           "%R\t2\t3\t2\tPR_SS\n"
           "%R\t3\t1\t3\tPR_SF\n"
           "%R\t4\t4\t2\tPR_FS\n"
           "%E\n";
}

std::unique_ptr<GanttBarPart> Part(int32_t shape, Color fill, Color border) {
    return GanttBarPart::Create(shape, fill, border, 1);
}

constexpr Color kBlue{0, 0, 255, 255}, kNavy{0, 0, 128, 255}, kRed{255, 0, 0, 255},
    kMaroon{128, 0, 0, 255}, kGreen{0, 255, 0, 255}, kDarkGreen{0, 128, 0, 255},
    kYellow{255, 255, 0, 255}, kOlive{128, 128, 0, 255};

/// A chart over the small schedule: activity rows A1-A4 then one group band (03-04 .. 03-08),
/// with three bar styles: activity bars with a diamond start, a triangle end and two labels on
/// the right; a summary bar in the lower half of group rows; and a style without a filter.
class GanttChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = SavedSettings();
        SavedSettings() = StoredSettings{};
        Open(SmallChart());
    }
    void TearDown() override { SavedSettings() = m_settings; }

    void Open(const std::string& text) {
        m_chart.reset();
        m_table.reset();
        m_doc = document::LoadXer(text);
        m_layout = std::make_unique<ActivityLayout>(m_doc.get());
        m_layout->GetDateRange()->unit = 5;
        m_layout->GetDateRange()->periodWidth = 20.0f;
        GanttBarList& bars = *m_layout->GetGanttBars();
        GanttBar* bar = bars.AddBar(L"Bars", 74, 62, true, false, 1);
        bar->middle = Part(1, kBlue, kNavy);
        bar->startPoint = Part(4, kRed, kMaroon);
        bar->endPoint = Part(2, kGreen, kDarkGreen);
        bar->filter = FilterSet::Create(kAll);
        bar->AddLabel(120, 1);
        bar->AddLabel(122, 1);
        GanttBar* summary = bars.AddBar(L"Summary", 74, 62, true, true, 2);
        summary->middle = Part(2, kYellow, kOlive);
        GanttBar* unfiltered = bars.AddBar(L"No filter", 74, 62, true, false, 1);
        unfiltered->middle = Part(1, Color{1, 2, 3, 255}, Color{1, 2, 3, 255});

        document::Document* doc = m_doc.get();
        m_table = std::make_unique<TestTable>(
            doc,
            [doc] {
                auto root = RootRow::Create();
                for (auto& task : doc->activities)
                    root->AddChild(std::make_unique<ActivityRow>(*task))->SetLevel(1);
                root->AddChild(std::make_unique<Band>(At(2024, 3, 4), At(2024, 3, 8)))->SetLevel(1);
                return root;
            },
            FlattenRules{.mapActivities = true});
        m_table->SetLayout(m_layout.get());
        m_table->Rebuild();
        m_chart = std::make_unique<GanttView>(doc);
        m_chart->SetLayout(m_layout.get());
        m_chart->SetLinkedTable(m_table.get());
        m_chart->Rebuild();
    }

    /// The recorded lines of one pass whose text holds `needle`.
    std::vector<std::string> Draw(const std::string& needle, RectF client = {0, 0, 400, 200},
                                  int originX = 0, int originY = 0) {
        RecordingSurface surface;
        m_chart->GetCanvas().SetSurface(&surface);
        m_chart->GetCanvas().SetOrigin(originX, originY);
        m_chart->Draw(client);
        m_chart->GetCanvas().SetSurface(nullptr);
        std::vector<std::string> lines;
        for (const std::string& line : surface.Lines())
            if (line.find(needle) != std::string::npos) lines.push_back(line);
        return lines;
    }

    StoredSettings m_settings;
    std::unique_ptr<document::Document_xer> m_doc;
    std::unique_ptr<ActivityLayout> m_layout;
    std::unique_ptr<TestTable> m_table;
    std::unique_ptr<GanttView> m_chart;
};

using Lines = std::vector<std::string>;

TEST_F(GanttChartTest, BarsPointShapesAndLabels) {
    const Lines a1 = {
        "fill 0,0,255 [100,35,150,43]",
        "frame 0,0,128 [100,35,150,43]",
        "polygon fill 255,0,0 pen held (96,39) (100,35) (104,39) (100,43) (96,39)",
        "polyline pen 128,0,0 w1 (96,39) (100,35) (104,39) (100,43) (96,39)",
        "polygon fill 0,255,0 pen held (146,35) (150,43) (154,35) (146,35)",
        "polyline pen 0,128,0 w1 (146,35) (150,43) (154,35) (146,35)",
    };
    // A3 ends before it starts: a zero-width bar with both shapes at its start (x 250, row 2).
    const Lines a3 = {
        "fill 0,0,255 [250,71,250,79]",
        "frame 0,0,128 [250,71,250,79]",
        "polygon fill 255,0,0 pen held (246,75) (250,71) (254,75) (250,79) (246,75)",
        "polyline pen 128,0,0 w1 (246,75) (250,71) (254,75) (250,79) (246,75)",
        "polygon fill 0,255,0 pen held (246,71) (250,79) (254,71) (246,71)",
        "polyline pen 0,128,0 w1 (246,71) (250,79) (254,71) (246,71)",
    };
    const Lines all = Draw("");
    auto contains = [&all](const Lines& expected) {
        return std::search(all.begin(), all.end(), expected.begin(), expected.end()) != all.end();
    };
    EXPECT_TRUE(contains(a1));
    EXPECT_TRUE(contains(a3));

    // Activity bars on A1, A2 and A3; A4 has no Start and gets no bar reaching back to 1970.
    EXPECT_EQ(Draw("fill 0,0,255"), (Lines{"fill 0,0,255 [100,35,150,43]",
                                            "fill 0,0,255 [160,53,180,61]",
                                            "fill 0,0,255 [250,71,250,79]"}));
    // The summary style only on the group band (row 4, lower half), never on activities; the
    // style without a filter nowhere.
    EXPECT_EQ(Draw("fill 255,255,0"), (Lines{"fill 255,255,0 [100,116,180,120]"}));
    EXPECT_TRUE(Draw("1,2,3").empty());

    // Labels: 10 px right of the bar, then 10 px after the previous label (7 px a character).
    EXPECT_EQ(Draw("font Calibri 15 0,0,0"),
              (Lines{"text font Calibri 15 0,0,0 at (160,31) \"A1\"",
                     "text font Calibri 15 0,0,0 at (184,31) \"Dig\"",
                     "text font Calibri 15 0,0,0 at (190,49) \"A2\"",
                     "text font Calibri 15 0,0,0 at (214,49) \"Pour\"",
                     "text font Calibri 15 0,0,0 at (260,67) \"A3\"",
                     "text font Calibri 15 0,0,0 at (284,67) \"Cure\""}));
}

TEST_F(GanttChartTest, EveryMiddleAndPointShape) {
    // A1's bar spans x 100..150 from y 30; its start point is anchored at (100, 30).
    GanttBar& bar = *m_layout->GetGanttBars()->Bars()[0];
    bar.endPoint.reset();
    struct Middle {
        int32_t shape;
        const char* rect;  // null: nothing drawn
    };
    const Middle middles[] = {{1, "[100,35,150,43]"}, {2, "[100,35,150,39]"},
                              {3, "[100,39,150,43]"}, {4, "[100,35,150,38]"},
                              {5, "[100,37,150,41]"}, {6, "[100,41,150,44]"},
                              {0, nullptr},           {7, nullptr}};
    for (const Middle& m : middles) {
        SCOPED_TRACE(m.shape);
        bar.middle->shape = m.shape;
        const Lines fills = Draw("fill 0,0,255");
        if (m.rect) {
            ASSERT_FALSE(fills.empty());
            EXPECT_EQ(fills[0], std::string("fill 0,0,255 ") + m.rect);
        } else {
            EXPECT_TRUE(fills.empty());
        }
    }
    struct Point {
        int32_t shape;
        const char* points;  // null: nothing drawn
    };
    const Point points[] = {
        {2, "(96,35) (100,43) (104,35) (96,35)"},
        {4, "(96,39) (100,35) (104,39) (100,43) (96,39)"},
        {5, "(96,43) (96,39) (100,35) (104,39) (104,43) (96,43)"},
        {12, "(99,35) (99,39) (103,43) (103,35) (99,35)"},
        {13, "(99,39) (99,43) (103,43) (103,35) (99,39)"},
        {14, "(96,35) (96,43) (100,39) (100,35) (96,35)"},
        {15, "(96,35) (96,43) (100,43) (100,39) (96,35)"},
        {0, nullptr},
        {3, nullptr},
        {16, nullptr},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.shape);
        bar.startPoint->shape = p.shape;
        const Lines outlines = Draw("polyline pen 128,0,0");
        if (p.points) {
            ASSERT_FALSE(outlines.empty());
            EXPECT_EQ(outlines[0], std::string("polyline pen 128,0,0 w1 ") + p.points);
            EXPECT_EQ(Draw("polygon fill 255,0,0")[0],
                      std::string("polygon fill 255,0,0 pen held ") + p.points);
        } else {
            EXPECT_TRUE(outlines.empty());
        }
    }
}

TEST_F(GanttChartTest, LabelsToTheLeftStackOutwards) {
    GanttBar& bar = *m_layout->GetGanttBars()->Bars()[0];
    bar.labels.clear();
    bar.AddLabel(120, 0);
    bar.AddLabel(122, 0);
    bar.AddLabel(120, 7);  // no such side: not drawn
    const Lines labels = Draw("font Calibri 15 0,0,0");
    ASSERT_GE(labels.size(), 2u);
    // A1 starts at 100: "A1" (14 px) ends 10 px before it, "Dig" (21 px) 10 px before that.
    EXPECT_EQ(labels[0], "text font Calibri 15 0,0,0 at (76,31) \"A1\"");
    EXPECT_EQ(labels[1], "text font Calibri 15 0,0,0 at (45,31) \"Dig\"");
    EXPECT_EQ(labels.size(), 6u);
}

TEST_F(GanttChartTest, ConnectorRoutes) {
    // Rows A1..A3 at y 30, 48, 66; lines meet the middle of a row.
    const Lines oneLine = {
        // A1 finish (150) to A2 start (160) FS: too close, so it doubles back below A1.
        "polyline pen 50,50,50 w1 (150,39) (150,48) (148,48) (148,57) (160,57)",
        "polygon fill 50,50,50 pen 50,50,50 w1 (158,57) (153,54) (153,60)",
        // A2 start to A3 start SS: straight down, then right.
        "polyline pen 50,50,50 w1 (160,57) (160,75) (250,75)",
        "polygon fill 50,50,50 pen 50,50,50 w1 (248,75) (243,72) (243,78)",
        // A3 start to A1 finish SF: A1 lies above, so the detour goes up.
        "polyline pen 50,50,50 w1 (250,75) (250,66) (162,66) (162,39) (150,39)",
        "polygon fill 50,50,50 pen 50,50,50 w1 (152,39) (157,36) (157,42)",
    };
    EXPECT_EQ(Draw("50,50,50"), oneLine);  // A2-A4 has no A4 Start: no line to 1970

    // Two lines per row: rows are 36 px and lines attach a quarter of a row below the top.
    m_table->SetLinesPerRow(2);
    const Lines twoLines = Draw("polyline pen 50,50,50");
    ASSERT_EQ(twoLines.size(), 3u);
    EXPECT_EQ(twoLines[0], "polyline pen 50,50,50 w1 (150,39) (150,48) (148,48) (148,75) (160,75)");

    // The toggle takes the lines away and leaves the bars.
    m_table->SetLinesPerRow(1);
    const Lines bars = Draw("fill 0,0,255");
    m_chart->SetShowRelationships(false);
    EXPECT_TRUE(Draw("50,50,50").empty());
    EXPECT_EQ(Draw("fill 0,0,255"), bars);
}

TEST_F(GanttChartTest, ShadingOfNonWorkDays) {
    // Columns from Wed 02-28; the weekends 03-02/03, 03-09/10 and 03-16/17 are shaded from below
    // the header to the last row (5 rows: y 30..120).
    EXPECT_EQ(Draw("fill 240,240,240"),
              (Lines{"fill 240,240,240 [60,30,80,120]", "fill 240,240,240 [80,30,100,120]",
                     "fill 240,240,240 [200,30,220,120]", "fill 240,240,240 [220,30,240,120]",
                     "fill 240,240,240 [340,30,360,120]", "fill 240,240,240 [360,30,380,120]"}));
    // Only the columns in view: a 100 px pane scrolled to x 180 shows 03-09/10 alone.
    EXPECT_EQ(Draw("fill 240,240,240", {0, 0, 100, 200}, 180),
              (Lines{"fill 240,240,240 [20,30,40,120]", "fill 240,240,240 [40,30,60,120]"}));

    m_layout->GetDateRange()->unit = 4;
    m_chart->Rebuild();
    EXPECT_TRUE(Draw("fill 240,240,240").empty());
}

TEST_F(GanttChartTest, GridLines) {
    // Weekly lines on the Sundays in view, dotted, from below the header to the last row.
    SavedSettings().gridlines.verticalScale = 4;
    SavedSettings().gridlines.horizontalEnabled = false;
    m_chart->Rebuild();
    EXPECT_EQ(Draw("200,200,200 w1 dash"), (Lines{"line pen 200,200,200 w1 dash 3,3 (80,30) (80,120)",
                                           "line pen 200,200,200 w1 dash 3,3 (220,30) (220,120)",
                                           "line pen 200,200,200 w1 dash 3,3 (360,30) (360,120)"}));
    // Only the Sundays in view: a 100 px pane scrolled to x 180 shows 03-10 alone.
    EXPECT_EQ(Draw("200,200,200 w1 dash", {0, 0, 100, 200}, 180),
              (Lines{"line pen 200,200,200 w1 dash 3,3 (40,30) (40,120)"}));

    // Horizontal lines every fifth row, below the row: header + 90, + 180.
    SavedSettings().gridlines.verticalEnabled = false;
    SavedSettings().gridlines.horizontalEnabled = true;
    Open(SmallChart());
    // Fifteen listed rows (the first one listed again ten times) make the chart 300 px high.
    VisibleRowList& listed = m_table->GetVisibleRows();
    for (int i = 0; i < 10; ++i) listed.rows.push_back(listed.rows[0]);
    EXPECT_EQ(Draw("200,200,200 w1 dash", {0, 0, 400, 400}),
              (Lines{"line pen 200,200,200 w1 dash 3,3 (0,120) (400,120)",
                     "line pen 200,200,200 w1 dash 3,3 (0,210) (400,210)"}));
    // A step of 0 from a hand-edited settings file counts as every row.
    SavedSettings().gridlines.horizontalScale = 0;
    EXPECT_EQ(Draw("200,200,200 w1 dash", {0, 0, 400, 100}).size(), 3u);  // y 48, 66, 84 < 100

    // With a spacing that matches no date there are no grid lines at all.
    SavedSettings().gridlines.verticalScale = 3;
    m_chart->Rebuild();
    EXPECT_TRUE(Draw("200,200,200 w1 dash").empty());
}

TEST_F(GanttChartTest, DataDateLine) {
    EXPECT_EQ(Draw("51,153,255"), (Lines{"line pen 51,153,255 w1 (140,30) (140,120)"}));
    Open(SmallChart(""));
    EXPECT_TRUE(m_chart->GetDataDate().is_null());
    EXPECT_TRUE(Draw("51,153,255").empty());
}

TEST_F(GanttChartTest, HeaderStaysOnTopAndLabelsTheVisibleColumns) {
    // Scrolled 100 px down and 200 px right, a 100 px pane: the header is drawn at the top of the
    // pane and labels only the columns in view (index 10 on, 2 + 5 of them).
    const Lines header = Draw("bold", {0, 0, 100, 60}, 200, 100);
    ASSERT_EQ(header.size(), 9u);
    EXPECT_EQ(header[0], "text font Calibri 15 bold 0,0,0 at (6,15) \"S\"");  // Sat 03-09
    EXPECT_EQ(header[1], "text font Calibri 15 bold 0,0,0 at (26,15) \"S\"");
    EXPECT_EQ(header[2], "text font Calibri 15 bold 0,0,0 at (46,15) \"M\"");
    // Bands: the week from 03-03 runs into view, then the week from 03-10.
    EXPECT_EQ(header[7], "text font Calibri 15 bold 0,0,0 at (-70,0) \"Mar 03\"");
    EXPECT_EQ(header[8], "text font Calibri 15 bold 0,0,0 at (70,0) \"Mar 10\"");
    EXPECT_EQ(Draw("fill 255,255,255", {0, 0, 100, 60}, 200, 100).front(),
              "fill 255,255,255 [-199,0,200,30]");

    // Unscrolled, the first band (from Sun 02-25, before the chart) and the last one (to 03-24,
    // after it) are labelled over the part on the chart, not cut in half by its edges.
    const Lines bands = Draw(",0) \"");
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0], "text font Calibri 15 bold 0,0,0 at (20,0) \"Feb 25\"");
    EXPECT_EQ(bands[3], "text font Calibri 15 bold 0,0,0 at (363,0) \"Ma...\"");
    // Scrolled past the last column: the header background and nothing else.
    EXPECT_EQ(Draw("bold", {0, 0, 100, 60}, 400).size(), 0u);
}

TEST_F(GanttChartTest, NotReadyOrInvalidTimescale) {
    GanttView bare(m_doc.get());
    bare.Rebuild();
    EXPECT_EQ(bare.GetContentWidth(), 0.0f);
    EXPECT_EQ(bare.GetContentHeight(), 0.0f);
    EXPECT_TRUE(bare.GetTimescaleStart().is_null());
    RecordingSurface surface;
    bare.GetCanvas().SetSurface(&surface);
    bare.Draw({0, 0, 400, 200});
    EXPECT_TRUE(surface.Lines().empty());

    EXPECT_EQ(m_chart->GetContentWidth(), 400.0f);  // 20 column dates of 20 px
    EXPECT_EQ(m_chart->GetContentHeight(), 120.0f);
    EXPECT_EQ(m_chart->GetTimescaleStart().seconds(), At(2024, 2, 28));
    EXPECT_EQ(m_chart->GetTimescaleEnd().seconds(), At(2024, 3, 18));
    EXPECT_EQ(m_chart->DateToX(s_date(At(2024, 3, 4))), 100.0f);

    // A unit no chart can draw, set behind the layout reader's back, draws as weeks.
    m_layout->GetDateRange()->unit = 7;
    m_layout->GetDateRange()->periodWidth = 0.0f;  // and a width below one pixel is one pixel
    m_chart->Rebuild();
    EXPECT_EQ(m_chart->GetUnit(), 4);
    EXPECT_EQ(m_chart->GetColumnWidth(), 1.0f);
    EXPECT_GT(m_chart->GetContentWidth(), 0.0f);
    EXPECT_FALSE(Draw("bold").empty());
}

TEST_F(GanttChartTest, ScaleResizesFontsAndShapes) {
    ScopedDisplayScale scale(2.0f);
    m_chart->ApplyScale();
    m_table->ApplyScale();
    const Lines diamonds = Draw("polyline pen 128,0,0");
    ASSERT_FALSE(diamonds.empty());
    // Columns 40 px, rows 36 px under a 60 px header: A1 starts at x 200, y 60.
    EXPECT_EQ(diamonds[0], "polyline pen 128,0,0 w1 (192,78) (200,70) (208,78) (200,86) (192,78)");
    EXPECT_NE(Draw("font Calibri 30 bold").size(), 0u);
}

// A long chain A1 -> A2 -> ... -> A100 plus A1 -> A100, scrolled to rows 40 to 50.
std::string Chain() {
    std::string text =
        "ERMHDR\t19.12\n%T\tTASK\n%F\ttask_id\ttask_code\tstatus_code\trestart_date\treend_"
        "date\n";
    for (int i = 1; i <= 100; ++i)
        text += "%R\t" + std::to_string(i) + "\tA" + std::to_string(i) +
                "\tTK_NotStart\t2024-03-04 00:00\t2024-03-05 00:00\n";
    text += "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\tpred_type\n";
    for (int i = 1; i < 100; ++i)
        text += "%R\t" + std::to_string(i) + "\t" + std::to_string(i + 1) + "\t" +
                std::to_string(i) + "\tPR_SS\n";
    return text + "%R\t100\t100\t1\tPR_SS\n%E\n";
}

TEST_F(GanttChartTest, OnlyLinksTouchingTheVisibleRowsAreDrawn) {
    Open(Chain());
    // Rows 40..51 lie in a 200 px pane scrolled to y 720 (rows 18 px under a 30 px header).
    const Lines lines = Draw("polyline pen 50,50,50", {0, 0, 400, 200}, 0, 720);
    // Links 39-40 up to 52-53 (a row beyond the pane's edge), each once; none of the chain
    // above or below, and not A1-A100, whose ends are both out of view.
    EXPECT_EQ(lines.size(), 14u);
    for (const std::string& line : lines) EXPECT_EQ(line.find("-681"), std::string::npos);
}

TEST_F(GanttChartTest, TimescaleFollowsBaselineChanges) {
    // Charts of one document share the scan of its dates; a baseline that starts earlier widens
    // both, and clearing it narrows them again.
    GanttView other(m_doc.get());
    other.SetLayout(m_layout.get());
    other.SetLinkedTable(m_table.get());
    other.ShareDateSpan(*m_chart);
    other.Rebuild();
    EXPECT_EQ(other.GetTimescaleStart().seconds(), At(2024, 2, 28));

    std::string text = SmallChart();
    text.replace(text.find("2024-03-04 00:00"), 16, "2024-01-10 00:00");
    auto baseline = document::LoadXer(text);
    for (int slot : {1, 3}) {
        SCOPED_TRACE(slot);
        document::ApplyBaseline(*m_doc, *baseline, slot);
        for (GanttView* chart : {m_chart.get(), &other}) {
            chart->Rebuild();
            EXPECT_EQ(chart->GetTimescaleStart().seconds(), At(2024, 1, 5));
        }
        document::ClearBaseline(*m_doc, slot);
        for (GanttView* chart : {m_chart.get(), &other}) {
            chart->Rebuild();
            EXPECT_EQ(chart->GetTimescaleStart().seconds(), At(2024, 2, 28));
        }
    }
}

}  // namespace
}  // namespace kestrel::view
