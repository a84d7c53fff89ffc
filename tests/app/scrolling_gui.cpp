// Scrolling a table taller than its pane by real input: the wheel by the desktop's lines, Collapse
// All landing on a row, the timescale slider keeping the date at the chart's left edge, each
// category's table keeping its own place, and the selected row staying in view as the pane or
// its rows change height.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/category_table.h"
#include "app/ribbon_def.h"
#include "dialogs/find_dialog.h"
#include "gui_shell.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "model/task_record.h"
#include "views/draw/display_scale.h"
#include "views/gantt_timescale.h"
#include "update/progress_updates.h"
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

// Two projects of 80 WBS nodes with three activities each, and 40 resources: the activity,
// WBS, resource and assignment tables are all taller than their panes.
std::string ManyTables() {
    std::string text = "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n"
                       "%R\t1\tP1\n%R\t2\tP2\n";
    text += "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name"
            "\twbs_name\n%R\t10\t1\t\tY\tP1\tProject one\n%R\t20\t2\t\tY\tP2\tProject two\n";
    for (int w = 0; w < 160; ++w) {
        const int project = 1 + w / 80;
        text += "%R\t" + std::to_string(100 + w) + "\t" + std::to_string(project) + "\t" +
                std::to_string(project * 10) + "\tN\tW" + std::to_string(w) + "\tWork package " +
                std::to_string(w) + "\n";
    }
    text += "%T\tOBS\n%F\tobs_id\tparent_obs_id\tobs_name\n%R\t1\t\tEnterprise\n"
            "%R\t2\t1\tEngineering\n%T\tROLES\n%F\trole_id\tparent_role_id\trole_short_name"
            "\trole_name\n%R\t1\t\tPM\tProject manager\n%R\t2\t1\tENG\tEngineer\n";
    text += "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\n";
    for (int r = 1; r <= 40; ++r)
        text += "%R\t" + std::to_string(r) + "\tR" + std::to_string(r) + "\tResource " +
                std::to_string(r) + "\n";
    text += "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code"
            "\trestart_date\treend_date\n";
    for (int t = 0; t < 480; ++t) {
        const int w = t / 3;
        text += "%R\t" + std::to_string(1000 + t) + "\t" + std::to_string(1 + w / 80) + "\t" +
                std::to_string(100 + w) + "\tA" + std::to_string(1000 + t) + "\tTask " +
                std::to_string(t) + "\tTK_NotStart\t2024-03-04 08:00\t2024-03-08 17:00\n";
    }
    text += "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\ttarget_qty\tremain_qty"
            "\ttarget_start_date\ttarget_end_date\trestart_date\treend_date\n";
    for (int t = 0; t < 480; ++t)
        text += "%R\t" + std::to_string(5000 + t) + "\t" + std::to_string(1000 + t) + "\t" +
                std::to_string(1 + t / 240) + "\t" + std::to_string(1 + t % 40) +
                "\t40\t40\t2024-03-04 08:00\t2024-03-08 17:00\t2024-03-04 08:00"
                "\t2024-03-08 17:00\n";
    return text + "%E\n";
}

class PlacesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        ASSERT_TRUE(OpenText("kestrel_many_tables.xer", ManyTables()));
        // A second click on the tab shown would be a double click, which folds the ribbon away.
        if (frame->GetCategory() != kPageActivities) {
            ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
        }
    }
    void TearDown() override {
        if (frame) {
            if (document::ProgressUpdates* updates = frame->GetProgressUpdates();
                updates && updates->IsModeOn())
                frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
        }
        ShellTest::TearDown();
    }
    /// Shows a category by a real click on its tab, once its views are up.
    void ShowCategory(int page) {
        ASSERT_TRUE(ClickPageTab(frame, page));
        ASSERT_TRUE(WaitForWorker());
        ASSERT_EQ(frame->GetCategory(), page);
        ASSERT_NE(frame->GetTablePane()->GetView(), nullptr);
    }
    /// A real click on Details, once any click before it is too old to make a double click.
    void ToggleDetails() {
        const bool shown = frame->IsDetailShown();
        AwaitNoDoubleClick();
        ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_DETAILS));
        ASSERT_TRUE(WaitUntil([&] { return frame->IsDetailShown() != shown; }, "the details to toggle"));
    }
    wxPoint Place() const {
        return {frame->GetTablePane()->GetScrollX(), frame->GetTablePane()->GetScrollY()};
    }
    /// Progress-update mode on or off by a real click on its context page's button.
    void SwitchProgressMode(bool on) {
        if (!frame->FindButtonBar(IDC_BUTTON_PROGRESSUPDATE_MODE)) {
            ASSERT_TRUE(ClickPageTab(frame, ContextPageOfCategory(kPageActivities)));
        }
        ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_PROGRESSUPDATE_MODE));
        ASSERT_TRUE(WaitUntil([&] { return frame->GetProgressUpdates()->IsModeOn() == on; },
                              "the mode to switch"));
    }
};

// Each category's table is where it was left, across and down; the first showing of one is at
// its top left, and the chart beside follows its own table.
TEST_F(PlacesTest, EachCategorysTableKeepsItsOwnPlace) {
    PaneHost* pane = frame->GetTablePane();
    view::View* activities = pane->GetView();
    ASSERT_TRUE(activities->IsActivityTableView());
    ASSERT_GT(pane->GetRangeX(), 0);
    ASSERT_GT(pane->GetRangeY(), 0);
    // Down by the wheel, across by Shift and the wheel, then a row chosen where it shows.
    TurnWheel(pane, 60, 200, 8);
    TurnWheelWithShift(pane, 60, 200, 2);
    const wxPoint activityPlace = Place();
    ASSERT_GT(activityPlace.x, 0);
    ASSERT_GT(activityPlace.y, 0);
    const int pick = int(float(activityPlace.y) / activities->GetRowHeight()) + 6;
    ClickRow([pick](view::Row& r) { return int(r.GetVisibleIndex()) == pick; });
    ASSERT_EQ(Place(), activityPlace);

    // The first showing of each of the others is at the top left; WBS is scrolled there.
    ShowCategory(kPageWbs);
    EXPECT_EQ(Place(), wxPoint(0, 0));
    ASSERT_GT(pane->GetRangeY(), 0);
    TurnWheel(pane, 60, 200, 4);
    const wxPoint wbsPlace = Place();
    ASSERT_GT(wbsPlace.y, 0);
    ASSERT_TRUE(frame->IsRightShown());
    EXPECT_EQ(frame->GetRightPane()->GetScrollY(), wbsPlace.y);
    ShowCategory(kPageAssignments);
    EXPECT_EQ(Place(), wxPoint(0, 0));
    ShowCategory(kPageResources);
    EXPECT_EQ(Place(), wxPoint(0, 0));

    // Back: every table where it was, the chart level with it, the selected activity in view.
    ShowCategory(kPageActivities);
    EXPECT_EQ(Place(), activityPlace);
    EXPECT_EQ(frame->GetRightPane()->GetScrollY(), activityPlace.y);
    EXPECT_TRUE(SelectionShows());
    Screenshot("activities_back_in_place");
    ShowCategory(kPageWbs);
    EXPECT_EQ(Place(), wbsPlace);
    EXPECT_EQ(frame->GetRightPane()->GetScrollY(), wbsPlace.y);
    ShowCategory(kPageActivities);
}

// A table scrolled across keeps its place through a visit to a category without a chart, whose
// table takes the whole width meanwhile: the place does not depend on what showed in between.
TEST_F(PlacesTest, ATableKeepsItsPlaceAcrossAVisitToACategoryWithoutAChart) {
    PaneHost* pane = frame->GetTablePane();
    wxUIActionSimulator sim;
    for (int page : {kPageActivities, kPageWbs, kPageAssignments}) {
        SCOPED_TRACE(page);
        if (frame->GetCategory() != page) ShowCategory(page);
        ASSERT_TRUE(frame->IsRightShown());
        // Down a little, then across to the table's far right by Shift and the wheel.
        TurnWheel(pane, 60, 200, 3);
        ASSERT_GT(pane->GetRangeX(), 0);
        TurnWheelWithShift(pane, 60, 200, pane->GetRangeX() / (3 * kHorizontalLine) + 2);
        const wxPoint place = Place();
        ASSERT_EQ(place.x, pane->GetRangeX());
        ASSERT_GT(place.y, 0);
        for (int away : {kPageResources, kPageObs, kPageRoles}) {
            SCOPED_TRACE(away);
            ShowCategory(away);
            ASSERT_FALSE(frame->IsRightShown());
            ShowCategory(page);
            EXPECT_EQ(Place(), place);
            EXPECT_EQ(frame->GetRightPane()->GetScrollY(), place.y);
        }
        Screenshot("back_in_place_" + std::to_string(page));
    }
    ShowCategory(kPageActivities);
}

// A row selected near the pane's foot stays in view when the detail pane takes room below it
// and when progress-update mode makes the rows taller.
TEST_F(PlacesTest, TheSelectedRowStaysInViewAsThePaneChanges) {
    if (frame->IsDetailShown()) ToggleDetails();
    ASSERT_FALSE(frame->IsDetailShown());
    PaneHost* pane = frame->GetTablePane();
    ASSERT_EQ(Place(), wxPoint(0, 0));  // a file opened anew shows its tables from the top left
    ClickLastWholeRow();
    ASSERT_TRUE(SelectionShows());

    ToggleDetails();
    ASSERT_TRUE(frame->IsDetailShown());
    EXPECT_TRUE(SelectionShows()) << pane->GetScrollY();
    Screenshot("selection_kept_above_the_details");

    SwitchProgressMode(true);
    EXPECT_TRUE(SelectionShows()) << pane->GetScrollY();
    Screenshot("selection_kept_in_progress_mode");
    SwitchProgressMode(false);
    EXPECT_TRUE(SelectionShows()) << pane->GetScrollY();
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
    ToggleDetails();
}

// Progress-update mode makes the rows taller and leaving it lower again: a row selected far
// down the table, in the middle of the pane, stays in view meanwhile and comes back to its very
// screen row, never to the pane's top edge.
TEST_F(PlacesTest, LeavingProgressModeKeepsTheSelectedRowOnItsScreenRow) {
    if (frame->IsDetailShown()) ToggleDetails();
    PaneHost* pane = frame->GetTablePane();
    TurnWheel(pane, 60, 200, 40);
    ASSERT_GT(pane->GetScrollY(), 1000);
    view::View* table = pane->GetView();
    const int pick = int(float(pane->GetScrollY()) / table->GetRowHeight()) + 8;
    ClickRow([pick](view::Row& r) { return int(r.GetVisibleIndex()) >= pick && r.GetActivity(); });
    const int top = SelectedRowTop();
    ASSERT_GT(top, 4 * int(table->GetRowHeight()));

    SwitchProgressMode(true);
    EXPECT_TRUE(SelectionShows()) << pane->GetScrollY();
    Screenshot("selection_in_view_with_taller_rows");
    SwitchProgressMode(false);
    EXPECT_EQ(SelectedRowTop(), top) << pane->GetScrollY();
    Screenshot("selection_back_on_its_screen_row");
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
}

// A window made too short for the split, then given its height back: the selected row is where
// it was, and so is the split between the table and the details.
TEST_F(PlacesTest, AWindowShortenedAndRestoredKeepsTheSelectedRowAndTheSplit) {
    if (!frame->IsDetailShown()) ToggleDetails();
    ASSERT_TRUE(frame->IsDetailShown());
    PaneHost* pane = frame->GetTablePane();
    PaneHost* details = frame->GetDetailPane();
    // The split dragged 60 pixels down: where the user leaves it.
    wxWindow* split = details->GetParent();
    const int before = details->GetPosition().y;
    const int middle = split->GetClientSize().x / 2;
    wxUIActionSimulator sim;
    sim.MouseMove(split->ClientToScreen(wxPoint(middle, before - 3)));
    Pump();
    sim.MouseDown();
    Pump();
    for (int y : {before + 20, before + 40, before + 57}) {
        sim.MouseMove(split->ClientToScreen(wxPoint(middle, y)));
        Pump();
    }
    sim.MouseUp();
    ASSERT_TRUE(WaitUntil([&] { return std::abs(details->GetPosition().y - (before + 60)) <= 3; },
                          "the sash dropped 60 pixels lower"))
        << details->GetPosition().y - before;
    ClickLastWholeRow();
    const int top = SelectedRowTop();
    const int detailHeight = details->GetSize().y;
    const int detailTop = details->GetPosition().y;

    const wxSize size = frame->GetSize();
    frame->SetSize(size.x, 300);
    ASSERT_TRUE(WaitUntil([&] { return details->GetSize().y < detailHeight; },
                          "the details squeezed"));
    Screenshot("window_too_short_for_the_split");
    frame->SetSize(size);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return details->GetPosition().y == detailTop && details->GetSize().y == detailHeight;
        },
        "the split back where it was"));
    EXPECT_TRUE(WaitUntil([&] { return SelectedRowTop() == top; }, "the row back where it was"))
        << SelectedRowTop() << " against " << top;
    EXPECT_TRUE(SelectionShows()) << pane->GetScrollY();
    Screenshot("window_restored_keeps_row_and_split");
    ToggleDetails();
}

// The place Find leaves, part of a row down, and the place a sort leaves are the very places the
// table shows after a visit to another category.
TEST_F(PlacesTest, ThePlaceFindOrASortLeavesIsThePlaceTheNextVisitShows) {
    PaneHost* pane = frame->GetTablePane();
    view::View* table = pane->GetView();
    dialogs::FindDialog* find = OpenFindByKeys(*frame);
    ASSERT_NE(find, nullptr);
    wxUIActionSimulator sim;
    Click(find->WholeValue(), 8, find->WholeValue()->GetSize().y / 2);
    find->TextEdit()->SetFocus();
    Pump();
    sim.Text("Task 300");
    ASSERT_TRUE(WaitUntil([find] { return find->FindNextButton()->IsEnabled(); }, "Find Next"));
    Press(find->FindNextButton());
    Press(find->CloseButton());
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    ASSERT_EQ(table->GetSelectedRow()->GetActivity()->task_name.text(), L"Task 300");
    ASSERT_TRUE(SelectionShows());
    const wxPoint found = Place();
    ASSERT_GT(found.y, 0);
    for (int away : {kPageWbs, kPageResources, kPageObs}) {
        SCOPED_TRACE(away);
        ShowCategory(away);
        ShowCategory(kPageActivities);
        EXPECT_EQ(Place(), found);
    }

    // A click on the Activity ID header sorts the other way round.
    const view::RectF header = table->GetLayout()->GetColumn(0)->GetHeaderRect();
    Click(pane, int(header.x + header.width / 2), int(table->GetHeaderHeight() / 2));
    ASSERT_TRUE(WaitUntil([this] { return SelectionShows(); }, "the selected row in view"));
    const wxPoint sorted = Place();
    for (int away : {kPageWbs, kPageResources}) {
        SCOPED_TRACE(away);
        ShowCategory(away);
        ShowCategory(kPageActivities);
        EXPECT_EQ(Place(), sorted);
    }
    Screenshot("sorted_place_kept");
}

// At the window's least height with the details open, the details give way first: the table
// keeps its header and the selected row whole below it; the split the Details button made comes
// back as the window grows again, and the row with it.
TEST_F(PlacesTest, AtTheLeastWindowHeightTheDetailsGiveWayToTheSelectedRow) {
    if (frame->IsDetailShown()) ToggleDetails();
    ToggleDetails();
    ASSERT_TRUE(frame->IsDetailShown());
    PaneHost* pane = frame->GetTablePane();
    PaneHost* details = frame->GetDetailPane();
    view::View* table = pane->GetView();
    const int header = int(table->GetHeaderHeight());
    const int step = int(table->GetRowHeight());
    // A row far down the table, in the middle of the pane.
    TurnWheel(pane, 60, 200, 20);
    ASSERT_GT(pane->GetScrollY(), 0);
    const int middle = int(float(pane->GetScrollY()) / float(step)) +
                       (pane->GetClientSize().y - header) / step / 2;
    ClickRow([middle](view::Row& r) { return int(r.GetVisibleIndex()) == middle; });
    const view::Row* selected = table->GetSelectedRow();
    const int top = SelectedRowTop();
    const wxSize size = frame->GetSize();
    const int detailTop = details->GetPosition().y;
    const int detailHeight = details->GetSize().y;

    frame->SetSize(size.x, 1);  // as short as it goes
    ASSERT_TRUE(WaitUntil([&] { return details->GetSize().y < detailHeight; },
                          "the details squeezed"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int shown = SelectedRowTop();
            return shown >= header && shown + step <= pane->GetClientSize().y;
        },
        "the selected row whole below the header"));
    EXPECT_EQ(table->GetSelectedRow(), selected);
    Screenshot("least_height_keeps_the_selected_row");

    frame->SetSize(size);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return details->GetPosition().y == detailTop && details->GetSize().y == detailHeight;
        },
        "the split back where the Details button put it"));
    ASSERT_TRUE(WaitUntil([&] { return SelectedRowTop() == top; },
                          "the selected row back on its screen row"));
    ToggleDetails();
}

}  // namespace
}  // namespace kestrel::app
