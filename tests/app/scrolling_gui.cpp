// Scrolling a table taller than its pane by real input: the wheel by the desktop's lines, Collapse
// All landing on a row, and the timescale slider keeping the date at the chart's left edge.
#include <wx/slider.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "gui_shell.h"
#include "layouts/layout.h"
#include "views/draw/display_scale.h"
#include "views/gantt_timescale.h"
#include "views/view.h"


namespace kestrel::app {
namespace {


// Sixty projects of three activities: collapsed, the table is still taller than its pane.
std::string ManyProjects() {
    std::string text = "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n";
    for (int p = 1; p <= 60; ++p) text += "%R\t" + std::to_string(p) + "\tP" + std::to_string(p) + "\n";
    text += "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n";
    for (int p = 1; p <= 60; ++p)
        text += "%R\t" + std::to_string(1000 + p) + "\t" + std::to_string(p) + "\t\tY\tP" +
                std::to_string(p) + "\tProject " + std::to_string(p) + "\n";
    text += "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code"
            "\trestart_date\treend_date\n";
    // Project p works in month p, from 2024 on: the chart spans five years.
    for (int p = 1; p <= 60; ++p) {
        char month[16];
        std::snprintf(month, sizeof month, "%d-%02d", 2024 + (p - 1) / 12, 1 + (p - 1) % 12);
        for (int a = 0; a < 3; ++a)
            text += "%R\t" + std::to_string(p * 10 + a) + "\t" + std::to_string(p) + "\t" +
                    std::to_string(1000 + p) + "\tA" + std::to_string(p * 10 + a) + "\tWork " +
                    std::to_string(a) + "\tTK_NotStart\t" + month + "-08 08:00\t" + month +
                    "-19 17:00\n";
    }
    return text + "%E\n";
}

class ScrollingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        ASSERT_TRUE(OpenText("kestrel_many_projects.xer", ManyProjects()));
        table = frame->GetTablePane()->GetView();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetVisibleRows().Size(), 240u);
    }
    view::View* table = nullptr;
};

TEST_F(ScrollingTest, TheWheelScrollsByTheDesktopsLinesAndCollapseAllLandsOnARow) {
    PaneHost* left = frame->GetTablePane();
    PaneHost* right = frame->GetRightPane();
    left->ScrollTo(0, 0);
    // A notch moves three lines of 18 pixels, as other programs on the desktop do.
    TurnWheel(left, 60, 100, 2);
    EXPECT_EQ(left->GetScrollY(), 2 * 3 * kVerticalLine);
    EXPECT_EQ(right->GetScrollY(), left->GetScrollY());
    TurnWheel(left, 60, 100, -1);
    EXPECT_EQ(left->GetScrollY(), 3 * kVerticalLine);

    // Far down, then Collapse All on the ribbon: sixty bands remain, taller than the pane. The
    // position is within them and on a row's top edge, in both panes.
    TurnWheel(left, 60, 100, 60);
    ASSERT_GT(left->GetScrollY(), 2000);
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_COLL_ALL));
    ASSERT_EQ(table->GetVisibleRows().Size(), 60u);
    const int content = int(table->GetContentHeight());
    const int client = left->GetClientSize().y;
    ASSERT_GT(content, client);
    EXPECT_LE(left->GetScrollY(), content - client + 1);
    const float row = table->GetRowHeight();
    const float rows = float(left->GetScrollY()) / row;
    EXPECT_NEAR(rows, std::round(rows), 0.05f) << left->GetScrollY() << " over rows of " << row;
    EXPECT_EQ(right->GetScrollY(), left->GetScrollY());
    Screenshot("collapsed_on_a_row");
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EXP_ALL));
}

TEST_F(ScrollingTest, TheTimescaleSliderKeepsTheDateAtTheChartsLeftEdge) {
    PaneHost* right = frame->GetRightPane();
    ASSERT_NE(right->GetView(), nullptr);
    wxSlider* slider = frame->FindSlider(IDC_SLIDER_ACT_TIMESCALE);
    ASSERT_NE(slider, nullptr);
    view::Layout* layout = table->GetLayout();
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->GetDateRange(), nullptr);
    const auto columnWidth = [layout] {
        return view::TimescaleColumnWidth(layout->GetDateRange()->periodWidth,
                                          view::GetDisplayScale());
    };
    // The chart scrolled two years on.
    ASSERT_GT(right->GetRangeX(), 1000) << right->GetView()->GetContentWidth() << " in " << right->GetClientSize().x;
    right->ScrollTo(right->GetRangeX() / 2, 0);
    const int before = right->GetScrollX();
    ASSERT_GT(before, 0);
    const float widthBefore = columnWidth();

    // A click on the slider's far end zooms in; the left edge keeps its date.
    const wxSize size = slider->GetClientSize();
    Click(slider, size.x * 9 / 10, size.y / 2);
    const float widthAfter = columnWidth();
    ASSERT_GT(widthAfter, widthBefore * 1.5f);
    EXPECT_NEAR(right->GetScrollX(), before * widthAfter / widthBefore, 2.0f);
    Screenshot("zoomed_in_place");

    // And back out.
    Click(slider, size.x / 8, size.y / 2);
    const float widthOut = columnWidth();
    ASSERT_LT(widthOut, widthAfter);
    EXPECT_NEAR(right->GetScrollX(), before * widthOut / widthBefore, 3.0f);
}

}  // namespace
}  // namespace kestrel::app
