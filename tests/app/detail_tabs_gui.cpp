// The detail pane's tabs on a small schedule, driven by real clicks: a tab table's row and its
// text, a link tab clicked before its first paint, the filter list and Go To, and expanding and
// collapsing the table with a record and its tabs selected.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "details/detail_forms.h"
#include "details/text_views.h"
#include "dialogs/filter_dialogs.h"
#include "gui_shell.h"
#include "layouts/layout.h"
#include "modal_driver.h"
#include "model/document.h"
#include "values/label_table.h"
#include "views/draw/display_scale.h"
#include "views/view.h"


namespace kestrel::app {
namespace {


// One activity with a notebook topic, two steps and a successor, done already: the tabs a
// planner clicks in.
const char kTabsSchedule[] =
    "ERMHDR\t19.12\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
    "%R\t10\t1\t\tY\tP1\tProject One\n%R\t11\t1\t10\tN\tW1\tGround works\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code"
    "\ttarget_drtn_hr_cnt\tremain_drtn_hr_cnt\trestart_date\treend_date\n"
    "%R\t100\t1\t11\tA100\tExcavate foundations\tTK_NotStart\t40\t40\t2024-01-08 08:00"
    "\t2024-01-12 17:00\n"
    "%R\t101\t1\t11\tA110\tPour footings\tTK_NotStart\t40\t40\t2024-01-15 08:00"
    "\t2024-01-19 17:00\n"
    "%R\t102\t1\t11\tA120\tBackfill\tTK_Complete\t24\t0\t2024-01-22 08:00"
    "\t2024-01-24 17:00\n"
    "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\tproj_id\tpred_proj_id\tpred_type"
    "\tlag_hr_cnt\n"
    "%R\t70\t102\t100\t1\t1\tPR_FS\t0\n"
    "%T\tTASKPROC\n%F\tproc_id\ttask_id\tproj_id\tseq_num\tproc_name\tcomplete_flag\tproc_wt"
    "\tproc_descr\n"
    "%R\t80\t100\t1\t1\tSet out\tY\t1\t<p>Peg the corners before any digging starts.</p>\n"
    "%R\t81\t100\t1\t2\tDig\tN\t3\t<p>Dig in bays of five metres.</p>\n"
    "%T\tMEMOTYPE\n%F\tmemo_type_id\tmemo_type\n%R\t1\tMethod statement\n"
    "%T\tTASKMEMO\n%F\tmemo_id\ttask_id\tmemo_type_id\tproj_id\ttask_memo\n"
    "%R\t90\t100\t1\t1\t<p>Shore each bay before the next is opened.</p>\n"
    "%T\tWBSMEMO\n%F\twbs_memo_id\twbs_id\tmemo_type_id\tproj_id\twbs_memo\n"
    "%R\t95\t11\t1\t1\t<p>Ground works start after the survey.</p>\n"
    "%E\n";

class DetailTabsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        ASSERT_TRUE(OpenText("kestrel_detail_tabs.xer", kTabsSchedule));
        table = frame->GetTablePane()->GetView();
        ASSERT_NE(table, nullptr);
        if (!frame->IsDetailShown()) {
            ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
        }
        Pump();
        ASSERT_TRUE(frame->IsDetailShown());
    }
    void TearDown() override {
        if (frame && frame->IsDetailShown()) frame->RunCommand(IDC_BUTTON_ACT_DETAILS);
    }

    // A real click on row `index` of the detail pane's first child; the view it hosts.
    view::View* ClickTabRow(int index) {
        PaneHost* child = frame->GetDetailChild(0);
        EXPECT_NE(child, nullptr);
        if (!child || !child->GetView()) return nullptr;
        EXPECT_TRUE(child->IsShown());
        view::View* tab = child->GetView();
        EXPECT_GT(tab->GetVisibleRows().Size(), size_t(index));
        const int y = int(tab->GetHeaderHeight() + tab->GetRowHeight() * (float(index) + 0.5f));
        Click(child, 30, y);
        return tab;
    }

    view::View* table = nullptr;
};

TEST_F(DetailTabsTest, AClickInATabTableSelectsItsRowAndShowsItsText) {
    ClickActivity(L"A100");

    // Notebook: the topic's memo shows beside the list.
    ClickDetailTab(40117);
    view::View* topics = ClickTabRow(0);
    ASSERT_NE(topics, nullptr);
    ASSERT_TRUE(topics->IsTaskMemoTableView());
    ASSERT_NE(topics->GetSelectedRow(), nullptr);
    ASSERT_NE(frame->GetDetailChild(1), nullptr);
    auto* memo = static_cast<view::HTMLView*>(frame->GetDetailChild(1)->GetView());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetCaption(), L"Method statement");
    EXPECT_NE(memo->GetMemoText().find(L"Shore each bay"), std::wstring::npos);
    Screenshot("detail_notebook_topic");

    // Steps: the second step's description.
    ClickDetailTab(40118);
    view::View* steps = ClickTabRow(1);
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(steps->IsActivityStepTableView());
    ASSERT_NE(steps->GetSelectedRow(), nullptr);
    EXPECT_EQ(steps->GetSelectedRow()->GetVisibleIndex(), 1);
    auto* description = static_cast<view::HTMLView*>(frame->GetDetailChild(1)->GetView());
    EXPECT_EQ(description->GetCaption(), L"Dig");
    EXPECT_NE(description->GetMemoText().find(L"bays of five metres"), std::wstring::npos);
    Screenshot("detail_step");

    // Successors: a selected link enables Go To, which selects the successor in the table and
    // leaves the keys there.
    ClickDetailTab(50750);
    auto* goTo = dynamic_cast<wxButton*>(frame->GetDetailPane()->FindWindow(103));
    ASSERT_NE(goTo, nullptr);
    EXPECT_FALSE(goTo->IsEnabled());
    view::View* successors = ClickTabRow(0);
    ASSERT_NE(successors, nullptr);
    ASSERT_TRUE(successors->IsRelationshipTableView());
    ASSERT_NE(successors->GetSelectedRow(), nullptr);
    EXPECT_TRUE(goTo->IsEnabled());
    Screenshot("detail_successor");
    ClickMiddle(goTo);
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    ASSERT_NE(table->GetSelectedRow()->GetActivity(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetActivity()->task_code.to_string(), L"A120");
    // The keys go on in the table from there (A120 is its last row).
    const int at = table->GetSelectedRow()->GetVisibleIndex();
    wxUIActionSimulator().Char(WXK_UP);
    Pump();
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetVisibleIndex(), at - 1);
}

TEST_F(DetailTabsTest, ALinkTabAnswersClicksThatComeBeforeItsFirstPaint) {
    ClickActivity(L"A120");
    ClickDetailTab(40117);  // makes the tab pane, shown and painted with the notebook topics
    PaneHost* child = frame->GetDetailChild(0);
    ASSERT_NE(child, nullptr);
    // Held frozen, the pane takes the predecessors tab without painting it, as a click that
    // comes before the repaint finds it.
    child->Freeze();
    ClickDetailTab(50749);
    view::View* tab = child->GetView();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->IsRelationshipTableView());
    ASSERT_EQ(tab->GetVisibleRows().Size(), 1u);
    ASSERT_EQ(tab->GetVisibleRows().rows[0]->GetBounds().width, 0.0f) << "painted after all";

    const int header = int(tab->GetHeaderHeight());
    Click(child, 30, header + int(tab->GetRowHeight() / 2));
    EXPECT_EQ(tab->GetSelectedRow(), tab->GetVisibleRows().At(0));

    // The first column's right edge, dragged 40 pixels right, widens the column.
    view::Column* first = tab->GetLayout()->GetPredColumn(0);
    ASSERT_NE(first, nullptr);
    const float width = first->Width();
    const int edge = int(view::ScaledColumnWidth(width, view::GetDisplayScale())) - 1;
    wxUIActionSimulator sim;
    sim.MouseMove(child->ClientToScreen(wxPoint(edge, header / 2)));
    Pump();
    sim.MouseDown();
    Pump();
    sim.MouseMove(child->ClientToScreen(wxPoint(edge + 40, header / 2)));
    Pump();
    sim.MouseUp();
    Pump();
    child->Thaw();
    EXPECT_NEAR(first->Width(), width + 40.0f / view::GetDisplayScale(), 2.0f);
}

TEST_F(DetailTabsTest, TheFilterListHidesAgainWhatGoToRevealedEvenWhenCancelled) {
    auto listed = [this](const wchar_t* code) {
        for (view::Row* row : table->GetVisibleRows().rows)
            if (row->GetActivity() && row->GetActivity()->task_code.to_string() == code) return true;
        return false;
    };
    auto filterList = [this](const std::function<void(dialogs::ActivityFiltersDialog&)>& drive) {
        ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
            [&] { ClickRibbonButton(frame, IDC_BUTTON_ACT_FILTER); }, drive));
        Pump();
    };
    // "Not Started" leaves the finished A120 out.
    filterList([](dialogs::ActivityFiltersDialog& dialog) {
        ClickCell(dialog.Grid(), dialog.RowOf(-8), 0);
        Press(dialog.FindWindow(wxID_OK));
    });
    ASSERT_FALSE(listed(L"A120"));

    // Go To from A100's successor shows it all the same.
    ClickActivity(L"A100");
    ClickDetailTab(50750);
    ASSERT_NE(ClickTabRow(0), nullptr);
    ClickMiddle(frame->GetDetailPane()->FindWindow(103));
    ASSERT_TRUE(listed(L"A120"));

    // Opened and cancelled, the list leaves the filters as they were, and A120 out again.
    filterList([](dialogs::ActivityFiltersDialog& dialog) { Press(dialog.FindWindow(wxID_CANCEL)); });
    EXPECT_FALSE(listed(L"A120"));
    EXPECT_TRUE(listed(L"A100"));
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_ACT_FILTER));

    // A check changed and changed back: the same.
    ClickActivity(L"A100");
    ClickDetailTab(50750);
    ASSERT_NE(ClickTabRow(0), nullptr);
    ClickMiddle(frame->GetDetailPane()->FindWindow(103));
    ASSERT_TRUE(listed(L"A120"));
    filterList([](dialogs::ActivityFiltersDialog& dialog) {
        ClickCell(dialog.Grid(), dialog.RowOf(-6), 0);
        ClickCell(dialog.Grid(), dialog.RowOf(-6), 0);
        Press(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_FALSE(listed(L"A120"));

    filterList([](dialogs::ActivityFiltersDialog& dialog) {
        Press(dialog.ClearAllButton());
        Press(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(listed(L"A120"));
}

TEST_F(DetailTabsTest, ExpandAndCollapseAllKeepTheSelectedRecordAndItsTabsTogether) {
    auto selectedCode = [this]() -> std::wstring {
        view::Row* row = table->GetSelectedRow();
        return row && row->GetActivity() ? row->GetActivity()->task_code.to_string() : L"";
    };
    ClickActivity(L"A100");
    ClickDetailTab(50750);
    view::View* successors = frame->GetDetailChild(0)->GetView();
    ASSERT_NE(successors, nullptr);
    ASSERT_EQ(successors->GetVisibleRows().Size(), 1u);

    // Expand All lists every row anew: A100 is still listed, so the form and its successor stay.
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EXP_ALL));
    Pump();
    EXPECT_EQ(selectedCode(), L"A100");
    EXPECT_EQ(successors->GetVisibleRows().Size(), 1u);
    Screenshot("expand_all_keeps_selection");

    // Collapse All hides A100 inside its band: the form and the tab go empty together.
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_COLL_ALL));
    Pump();
    EXPECT_EQ(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(successors->GetVisibleRows().Size(), 0u);
    Screenshot("collapse_all_empties_pane");
    // Expand All lists it again, and with it the selection and its successor.
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EXP_ALL));
    Pump();
    EXPECT_EQ(selectedCode(), L"A100");
    EXPECT_EQ(successors->GetVisibleRows().Size(), 1u);

    // Switching the column filters off lists the rows anew too: the selection stays.
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_AUTOFILTER));
    Pump();
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_AUTOFILTER));
    Pump();
    ASSERT_FALSE(frame->IsCommandChecked(IDC_BUTTON_ACT_AUTOFILTER));
    EXPECT_EQ(selectedCode(), L"A100");
    EXPECT_EQ(successors->GetVisibleRows().Size(), 1u);

    // A row chosen meanwhile is the selection kept: a band, which the form does not show.
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_COLL_ALL));
    Pump();
    ClickRow([](view::Row& r) { return r.IsGroupRow(); });
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EXP_ALL));
    Pump();
    EXPECT_EQ(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(successors->GetVisibleRows().Size(), 0u);

    // The WBS table keeps its selected node through Expand All, and its notebook tab with it.
    frame->SelectPage(kPageWbs);
    Pump();
    ClickRow([](view::Row& r) { return r.GetWBS() && r.GetWBS()->wbs_short_name.to_string() == L"W1"; });
    ClickDetailTab(40117);
    view::View* topics = frame->GetDetailChild(0)->GetView();
    ASSERT_NE(topics, nullptr);
    ASSERT_TRUE(topics->IsWBSMemoTableView());
    EXPECT_EQ(topics->GetVisibleRows().Size(), 1u);
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_WBS_EXP_ALL));
    Pump();
    view::Row* kept = frame->GetTablePane()->GetView()->GetSelectedRow();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->GetWBS(), nullptr);
    EXPECT_EQ(kept->GetWBS()->wbs_short_name.to_string(), L"W1");
    EXPECT_EQ(topics->GetVisibleRows().Size(), 1u);
    frame->SelectPage(kPageActivities);
}

// A predecessor chosen in its tab stays chosen through every new listing of the activity table
// that keeps the activity selected: Collapse All then Expand All, a sort by a header click, and
// a layout switch and back. Go To stays ready for it and goes to it.
TEST_F(DetailTabsTest, APredecessorChosenInItsTabStaysChosenThroughNewListingsOfTheTable) {
    ClickActivity(L"A120");
    ClickDetailTab(50749);
    view::View* predecessors = ClickTabRow(0);
    ASSERT_NE(predecessors, nullptr);
    ASSERT_TRUE(predecessors->IsRelationshipTableView());
    ASSERT_NE(predecessors->GetSelectedRow(), nullptr);
    const document::RelationshipRecord* link = predecessors->GetSelectedRow()->GetRelationship();
    ASSERT_NE(link, nullptr);
    auto* goTo = dynamic_cast<wxButton*>(frame->GetDetailPane()->FindWindow(103));
    ASSERT_NE(goTo, nullptr);
    ASSERT_TRUE(goTo->IsEnabled());

    PaneHost* pane = frame->GetTablePane();
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    const wxString home = layouts->GetStringSelection();
    const std::pair<const char*, std::function<void()>> relistings[] = {
        {"collapse and expand all",
         [this] {
             ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_COLL_ALL));
             ASSERT_TRUE(WaitUntil([this] { return !table->GetSelectedRow(); },
                                   "the activity hidden in its band"));
             ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EXP_ALL));
         }},
        {"sort",
         [this, pane] {
             const view::RectF header = table->GetLayout()->GetColumn(0)->GetHeaderRect();
             Click(pane, int(header.x + header.width / 2), int(table->GetHeaderHeight() / 2));
         }},
        {"layout switch",
         [layouts, home] {
             ChooseLayout(layouts, "Grouped by Start Monthly");
             ChooseLayout(layouts, home);
         }},
    };
    for (const auto& [what, relist] : relistings) {
        SCOPED_TRACE(what);
        relist();
        ASSERT_TRUE(WaitUntil(
            [this] {
                const view::Row* row = table->GetSelectedRow();
                return row && row->GetActivity() &&
                       row->GetActivity()->task_code.to_string() == L"A120";
            },
            "A120 selected again"));
        ASSERT_TRUE(WaitUntil([&] { return predecessors->GetSelectedRow() != nullptr; },
                              "the predecessor selected again"));
        EXPECT_EQ(predecessors->GetSelectedRow()->GetRelationship(), link);
        EXPECT_TRUE(goTo->IsEnabled());
    }
    Screenshot("predecessor_kept_through_new_listings");

    ClickMiddle(goTo);
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    ASSERT_NE(table->GetSelectedRow()->GetActivity(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetActivity()->task_code.to_string(), L"A100");
}

}  // namespace
}  // namespace kestrel::app
