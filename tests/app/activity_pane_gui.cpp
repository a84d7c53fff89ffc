// The activity table in its pane, driven by real input: a click and the keys select and the
// detail pane follows, every table's columns resize by a drag, collapse, copy (the command and
// Ctrl+C), Go To, the chart scrolling with the table, and the keys reaching the table after a
// click on the ribbon and after Tab.
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "app/style_button.h"
#include "details/detail_forms.h"
#include "generated_xer.h"
#include "gui_shell.h"
#include "modal_driver.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "model/reference_records.h"
#include "model/task_record.h"
#include "test_files.h"
#include "values/label_table.h"
#include "views/draw/display_scale.h"
#include "views/draw/frame_theme.h"
#include "views/draw/recording_surface.h"
#include "views/obs_table.h"
#include "views/view.h"


namespace kestrel::app {
namespace {

class ActivityPaneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
        table = frame->GetTablePane()->GetView();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->IsActivityTableView());
        ASSERT_GT(table->GetVisibleRows().Size(), 10u);
    }
    view::View* table = nullptr;
};

TEST_F(ActivityPaneTest, ClickSelectsAndTheDetailPaneFollows) {
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
    Pump();
    ClickRow([](view::Row& r) { return r.GetVisibleIndex() == 2; });
    view::Row* selected = table->GetSelectedRow();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetVisibleIndex(), 2);

    // The Down key moves the selection one row.
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    for (int i = 0; i < 10; ++i) Pump();
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetVisibleIndex(), 3);

    // Page Down moves it to the foot of the page, in view; Page Up brings it back a page.
    sim.Char(WXK_PAGEDOWN);
    for (int i = 0; i < 10; ++i) Pump();
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    const int down = int(table->GetSelectedRow()->GetVisibleIndex());
    EXPECT_GT(down, 4);
    EXPECT_TRUE(SelectionShows());
    sim.Char(WXK_PAGEUP);
    for (int i = 0; i < 10; ++i) Pump();
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    if (down < int(table->GetVisibleRows().Size()) - 1)
        EXPECT_EQ(table->GetSelectedRow()->GetVisibleIndex(), 3);
    else
        EXPECT_LT(int(table->GetSelectedRow()->GetVisibleIndex()), down);

    // The form shows the selected activity; its Predecessors tab puts the link table beside it.
    view::View* form = frame->GetDetailPane()->GetView();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsActivityDetailView());
    ClickDetailTab(50749);
    ASSERT_NE(frame->GetDetailChild(0), nullptr);
    EXPECT_TRUE(frame->GetDetailChild(0)->IsShown());
    ASSERT_NE(frame->GetDetailChild(0)->GetView(), nullptr);
    EXPECT_TRUE(frame->GetDetailChild(0)->GetView()->IsRelationshipTableView());
    Screenshot("activities_details");
}

TEST_F(ActivityPaneTest, EveryTableShowsTheResizePointerAndResizesByADrag) {
    const char* names[] = {"",          "activities",  "wbs", "projects",
                           "resources", "assignments", "obs", "roles"};
    for (int category = kPageActivities; category <= kPageRoles; ++category) {
        SCOPED_TRACE(names[category]);
        frame->SelectPage(category);
        ASSERT_TRUE(WaitForWorker());
        Pump();
        PaneHost* pane = frame->GetTablePane();
        view::View* view = pane->GetView();
        ASSERT_NE(view, nullptr);
        // The first column's right edge, in the header.
        float width = 0.0f;
        view::Layout* layout = view->GetLayout();
        if (layout && layout->GetColumn(0)) {
            width = view::ScaledColumnWidth(layout->GetColumn(0)->Width(), view::GetDisplayScale());
        } else if (view->IsOBSTableView() || view->IsRoleTableView()) {
            width = static_cast<view::RecordTreeTableView&>(*view).GetColumnWidths().front();
        }
        ASSERT_GT(width, 40.0f);
        const int edge = int(width) - 1;
        ASSERT_LT(edge + 45, pane->GetClientSize().x);
        const int y = int(view->GetHeaderHeight() / 2.0f);
        wxUIActionSimulator sim;
        pane->Raise();
        Pump();
        const auto settle = [] {
            for (int i = 0; i < 20; ++i) {
                Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        sim.MouseMove(pane->ClientToScreen(wxPoint(edge - 30, y)));
        settle();
        EXPECT_EQ(view->GetCursor(), view::TableCursor::Arrow);
        EXPECT_TRUE(pane->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
        sim.MouseMove(pane->ClientToScreen(wxPoint(edge, y)));
        settle();
        EXPECT_EQ(view->GetCursor(), view::TableCursor::SizeWestEast);
        EXPECT_FALSE(pane->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
        // Dragged 40 pixels to the right, the column is as much wider.
        sim.MouseDown();
        settle();
        sim.MouseMove(pane->ClientToScreen(wxPoint(edge + 40, y)));
        settle();
        sim.MouseUp();
        settle();
        float widened = 0.0f;
        if (layout && layout->GetColumn(0))
            widened =
                view::ScaledColumnWidth(layout->GetColumn(0)->Width(), view::GetDisplayScale());
        else
            widened = static_cast<view::RecordTreeTableView&>(*view).GetColumnWidths().front();
        EXPECT_NEAR(widened, width + 40.0f, 2.0f);
        sim.MouseMove(pane->ClientToScreen(wxPoint(edge + 200, y + 200)));
        settle();
    }
}

TEST_F(ActivityPaneTest, CollapseToALevelAndCopyTheRows) {
    const size_t all = table->GetVisibleRows().Size();
    wxComboBox* levels = frame->FindCombo(IDC_COMBO_ACT_COLL_TO);
    ASSERT_NE(levels, nullptr);
    ASSERT_GE(levels->GetCount(), 2u);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACT_COLL_TO, 1));
    const size_t collapsed = table->GetVisibleRows().Size();
    EXPECT_LT(collapsed, all);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_EXP_ALL));
    EXPECT_EQ(table->GetVisibleRows().Size(), all);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_COLL_ALL));
    EXPECT_LE(table->GetVisibleRows().Size(), collapsed);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACT_COLL_TO, 0));  // the first entry only regroups
    EXPECT_EQ(table->GetVisibleRows().Size(), all);

    // Copy: the header line, then one line per visible row, as the clipboard gives it back.
    ASSERT_TRUE(frame->RunCommand(ID_COPY_ACT));
    EXPECT_TRUE(g_shell->messages.empty());
    std::wstring text;
    ASSERT_TRUE(ClipboardText(text));
    EXPECT_EQ(text.rfind(L"Activity ID\t", 0), 0u);
    EXPECT_EQ(size_t(std::count(text.begin(), text.end(), L'\n')), all);
    EXPECT_EQ(text, table->GetText());
    // Each caption is followed by a TAB, the last one included; a row's cells are joined by TAB,
    // none after the last: each row has a field for every caption.
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    ASSERT_EQ(lines.size(), all + 1);
    const size_t headerTabs = size_t(lines[0].Freq('\t'));
    EXPECT_TRUE(lines[0].EndsWith("\t"));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(size_t(lines[i].Freq('\t')) + 1, headerTabs) << lines[i];

    // Ctrl+C in the table, with one activity row selected by a click, copies the same whole
    // table: the key does not copy the selection alone.
    wxTheClipboard->Open();
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    ClickRow([](view::Row& row) { return row.IsActivityRow(); });
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    frame->GetTablePane()->SetFocus();
    Pump();
    wxUIActionSimulator().Char('c', wxMOD_CONTROL);
    Pump();
    std::wstring keyed;
    ASSERT_TRUE(ClipboardText(keyed));
    EXPECT_EQ(keyed, text);
}

TEST_F(ActivityPaneTest, GoToPlacesTheChartAtTheSelectedStart) {
    PaneHost* right = frame->GetRightPane();
    ASSERT_NE(right->GetView(), nullptr);
    right->ScrollTo(0, right->GetScrollY());
    // Nothing selected: nothing moves.
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GOTO_ACT));
    EXPECT_EQ(right->GetScrollX(), 0);
    // The last row starts late in the schedule: the chart moves to 100 pixels before it.
    view::Row* last = table->GetVisibleRows().At(int64_t(table->GetVisibleRows().Size()) - 1);
    ASSERT_NE(last, nullptr);
    last->SetSelected(true);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GOTO_ACT));
    EXPECT_GT(right->GetScrollX(), 0);
    last->SetSelected(false);

    // Hide Empty Groups flips the setting and keeps the table listed.
    const bool hidden = frame->IsCommandChecked(IDC_BUTTON_ACT_EMPTYGROUP);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_EMPTYGROUP));
    EXPECT_NE(frame->IsCommandChecked(IDC_BUTTON_ACT_EMPTYGROUP), hidden);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_EMPTYGROUP));
    EXPECT_GT(table->GetVisibleRows().Size(), 0u);
}

TEST_F(ActivityPaneTest, ScrollingMovesTableAndChartTogether) {
    PaneHost* left = frame->GetTablePane();
    PaneHost* right = frame->GetRightPane();
    ASSERT_NE(right->GetView(), nullptr);
    ASSERT_TRUE(right->GetView()->IsGanttView());
    ASSERT_GT(left->GetRangeY(), 0);
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxVERTICAL);
    left->ProcessWindowEvent(page);
    EXPECT_EQ(left->GetScrollY(), 100);
    EXPECT_EQ(right->GetScrollY(), 100);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_REL));
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_REL));
    Screenshot("activities_scrolled");
}

// After a click on the ribbon, the keys go on to the table as before it.
TEST_F(ActivityPaneTest, KeysReachTheTableAfterARibbonClick) {
    PaneHost* pane = frame->GetTablePane();
    ASSERT_EQ(table->GetSelectedRow(), nullptr);  // so that the keys scroll
    pane->SetFocus();
    pane->ScrollTo(0, 0);
    Pump();
    wxRibbonButtonBar* bar = ButtonBarOf(frame, IDC_BUTTON_ACT_EXP_ALL);
    ASSERT_NE(bar, nullptr);
    const wxRect button = bar->GetItemRect(IDC_BUTTON_ACT_EXP_ALL);
    ASSERT_FALSE(button.IsEmpty());
    wxUIActionSimulator sim;
    sim.MouseMove(bar->ClientToScreen(button.GetPosition() + wxPoint(button.width / 2, button.height / 2)));
    Pump();
    sim.MouseClick();
    Pump();
    EXPECT_EQ(wxWindow::FindFocus(), pane);
    sim.Char(WXK_PAGEDOWN);
    EXPECT_TRUE(WaitUntil([pane] { return pane->GetScrollY() > 0; }, "Page Down to scroll"));

    // The same after the timescale slider is moved by a click.
    pane->ScrollTo(0, 0);
    wxSlider* slider = frame->FindSlider(IDC_SLIDER_ACT_TIMESCALE);
    ASSERT_NE(slider, nullptr);
    const int zoom = slider->GetValue();
    Click(slider, slider->GetClientSize().x * 9 / 10, slider->GetClientSize().y / 2);
    EXPECT_NE(slider->GetValue(), zoom);
    EXPECT_EQ(wxWindow::FindFocus(), pane);
    sim.Char(WXK_PAGEDOWN);
    EXPECT_TRUE(WaitUntil([pane] { return pane->GetScrollY() > 0; }, "Page Down to scroll"));
    ASSERT_TRUE(frame->RunCommand(IDC_SLIDER_ACT_TIMESCALE, zoom));

    // The same after the File page is left by Escape.
    pane->ScrollTo(0, 0);
    frame->SelectPage(kPageFile);
    Pump();
    ASSERT_TRUE(frame->IsBackstageShown());
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([this] { return !frame->IsBackstageShown(); }, "the File page to go"));
    EXPECT_EQ(wxWindow::FindFocus(), pane);
    sim.Char(WXK_PAGEDOWN);
    EXPECT_TRUE(WaitUntil([pane] { return pane->GetScrollY() > 0; }, "Page Down to scroll"));
}

// Tab is no key of the table's: it keeps the keys, and the next Down moves its selection rather
// than the chart beside it.
TEST_F(ActivityPaneTest, TabLeavesTheKeysWithTheTable) {
    PaneHost* pane = frame->GetTablePane();
    ASSERT_TRUE(frame->IsRightShown());
    pane->ScrollTo(0, 0);
    Pump();
    ClickRow([](view::Row& r) { return r.GetVisibleIndex() == 2; });
    ASSERT_EQ(wxWindow::FindFocus(), pane);
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    Pump();
    EXPECT_EQ(wxWindow::FindFocus(), pane);
    sim.Char(WXK_DOWN);
    Pump();
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetVisibleIndex(), 3);
    sim.Char(WXK_TAB, wxMOD_SHIFT);
    Pump();
    EXPECT_EQ(wxWindow::FindFocus(), pane);
}

// The tab row's key tips: Alt+F the File page, Alt+S the Style menu, Alt+A the help page; the
// table keeps its own keys meanwhile.
TEST_F(ActivityPaneTest, AltAndTheKeyTipsReachTheFilePageTheStyleMenuAndHelp) {
    PaneHost* pane = frame->GetTablePane();
    ClickRow([](view::Row& r) { return r.GetVisibleIndex() == 1; });
    ASSERT_EQ(wxWindow::FindFocus(), pane);
    wxUIActionSimulator sim;

    sim.Char('f', wxMOD_ALT);
    EXPECT_TRUE(WaitUntil([this] { return frame->IsBackstageShown(); }, "the File page"));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([this] { return !frame->IsBackstageShown(); }, "the File page to go"));
    EXPECT_EQ(wxWindow::FindFocus(), pane);

    // The menu's own mnemonic picks a theme; the menu goes and the keys come back to the table.
    const MenuWatch menu(frame->GetStyleButton());
    const bool picked = PickFromPopupMenu(frame->GetStyleButton(), [&] {
        sim.Char('s', wxMOD_ALT);
        EXPECT_TRUE(WaitUntil([&] { return menu.closed; }, "the menu to come and go"));
    }, {'d'});
    EXPECT_TRUE(picked);
    EXPECT_TRUE(WaitUntil([] { return view::CurrentFrameTheme() == view::FrameTheme::DarkGray; },
                          "the dark gray theme"));
    frame->ChooseTheme(view::FrameTheme::Colorful);
    Pump();

    std::vector<wxString> urls;
    frame->SetBrowserLauncher([&urls](const wxString& url) {
        urls.push_back(url);
        return true;
    });
    sim.Char('a', wxMOD_ALT);
    (void)WaitUntil([&urls] { return !urls.empty(); }, "the help page");
    frame->SetBrowserLauncher({});
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].EndsWith("kestrel-help.html"));

    // None of them moved the selection; the arrows still do.
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetVisibleIndex(), 1);
    pane->SetFocus();
    sim.Char(WXK_DOWN);
    Pump();
    EXPECT_EQ(table->GetSelectedRow()->GetVisibleIndex(), 2);
}


// Another layout chosen in the Layout box keeps the selected activity selected, in view and in
// the details, and so does the way back, where the row shows on its screen row again.
TEST_F(ActivityPaneTest, ALayoutSwitchAndBackKeepsTheSelectedActivityAndItsDetails) {
    if (!frame->IsDetailShown()) {
        ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_DETAILS));
    }
    ASSERT_TRUE(WaitUntil([this] { return frame->IsDetailShown(); }, "the details"));
    PaneHost* pane = frame->GetTablePane();
    pane->ScrollTo(0, 0);
    // An activity with successors, some rows down.
    ClickRow([](view::Row& r) {
        return r.GetVisibleIndex() >= 4 && r.GetActivity() && !r.GetActivity()->successors.empty();
    });
    document::TaskRecord* task = table->GetSelectedRow()->GetActivity();
    const int top = SelectedRowTop();
    ClickDetailTab(50750);
    view::View* successors = frame->GetDetailChild(0)->GetView();
    ASSERT_NE(successors, nullptr);
    const size_t links = successors->GetVisibleRows().Size();
    ASSERT_GT(links, 0u);
    const auto successorsOf = [&] {
        std::vector<const document::TaskRecord*> listed;
        for (view::Row* r : successors->GetVisibleRows().rows)
            if (r->GetRelationship()) listed.push_back(r->GetRelationship()->successor);
        return listed;
    };
    const auto before = successorsOf();

    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    for (const wxString name : {"Grouped by Start Monthly", "Default Activities"}) {
        SCOPED_TRACE(name.ToStdString());
        ChooseLayout(layouts, name);
        view::Row* selected = table->GetSelectedRow();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->GetActivity(), task);
        EXPECT_TRUE(SelectionShows()) << pane->GetScrollY();
        EXPECT_EQ(successors->GetVisibleRows().Size(), links);
        EXPECT_EQ(successorsOf(), before);
        Screenshot("layout_switch_keeps_the_selection");
    }
    EXPECT_EQ(SelectedRowTop(), top);
}

// On a table large enough for a layout switch to order only the first rows before its paint,
// the selected activity is selected at once and takes its row of the pane once the rest are in
// order; the way back puts it where it was.
TEST_F(ActivityPaneTest, ALargeTablesLayoutSwitchKeepsTheSelectedActivityOnItsScreenRow) {
    const std::filesystem::path file = LayoutSwitchXer();
    if (file.empty()) GTEST_SKIP() << "no generator for a large file";
    ASSERT_TRUE(OpenAtActivities(file));
    PaneHost* pane = frame->GetTablePane();
    view::View* shown = pane->GetView();
    TurnWheel(pane, 60, 200, 60);
    const int pick = int(float(pane->GetScrollY()) / shown->GetRowHeight()) + 6;
    ClickRow([pick](view::Row& r) { return int(r.GetVisibleIndex()) >= pick && r.GetActivity(); });
    document::TaskRecord* task = shown->GetSelectedRow()->GetActivity();
    const int top = SelectedRowTop();
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    const wxString home = layouts->GetStringSelection();
    for (const wxString& name : {wxString("Grouped by Start Monthly"), home}) {
        SCOPED_TRACE(name.ToStdString());
        ChooseLayout(layouts, name);
        ASSERT_TRUE(WaitUntil([&] { return !frame->HasPendingRows(); }, "the rest of the rows"));
        ASSERT_NE(shown->GetSelectedRow(), nullptr);
        EXPECT_EQ(shown->GetSelectedRow()->GetActivity(), task);
        EXPECT_TRUE(SelectionShows()) << pane->GetScrollY();
    }
    EXPECT_EQ(SelectedRowTop(), top);
    Screenshot("large_layout_switch_keeps_the_selection");
}

// The header marks the sort of the layout shown: after a click sorts on a column and another
// layout is chosen, the mark stands on that layout's first sort key and the clicked column's
// highlight is gone.
TEST_F(ActivityPaneTest, TheSortMarkFollowsTheLayoutShown) {
    PaneHost* pane = frame->GetTablePane();
    pane->ScrollTo(0, 0);
    view::Layout* first = table->GetLayout();
    ASSERT_GT(first->GetColumnCount(), 3);
    // A real click on the header of the fourth column sorts on it.
    const view::RectF fourth = first->GetColumn(3)->GetHeaderRect();
    ASSERT_LT(fourth.x + fourth.width / 2, float(pane->GetClientSize().x));
    Click(pane, int(fourth.x + fourth.width / 2), int(table->GetHeaderHeight() / 2));
    // The header's marks as painted: the columns whose header cell is lit, and those whose
    // header holds the sort mark.
    const auto marks = [&] {
        view::RecordingSurface surface;
        view::Canvas& canvas = table->GetCanvas();
        canvas.SetSurface(&surface);
        canvas.SetOrigin(0, 0);
        table->Draw({0, 0, 1600, 900});
        canvas.SetSurface(nullptr);
        std::set<int> lit, sorted;
        const float header = table->GetHeaderHeight();
        view::Layout* layout = table->GetLayout();
        for (const std::string& line : surface.Lines()) {
            int x = 0, y = 0;
            const bool fill = std::sscanf(line.c_str(), "fill 51,153,255 [%d,%d", &x, &y) == 2;
            const bool mark = std::sscanf(line.c_str(), "polygon fill 50,50,50 pen held (%d,%d)", &x, &y) == 2;
            if ((!fill && !mark) || y >= header) continue;
            for (int k = 0; k < layout->GetColumnCount(); ++k) {
                const view::RectF cell = layout->GetColumn(k)->GetHeaderRect();
                if (x >= cell.x && x < cell.x + cell.width) (fill ? lit : sorted).insert(k);
            }
        }
        return std::pair{lit, sorted};
    };
    EXPECT_EQ(marks().first, std::set<int>{3});
    EXPECT_EQ(marks().second, std::set<int>{3});

    // Another layout: its own first sort key carries the mark, and nothing is lit.
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACTIVITY_LAYOUT, layouts->FindString("Project Schedule")));
    Pump();
    view::Layout* second = table->GetLayout();
    ASSERT_NE(second, first);
    ASSERT_FALSE(second->GetGroupSortBy()->SortBys().empty());
    const uint32_t key = second->GetGroupSortBy()->SortBys().front()->fieldId;
    std::set<int> keyColumn;
    for (int k = 0; k < second->GetColumnCount(); ++k)
        if (second->GetColumn(k)->FieldId() == key) keyColumn.insert(k);
    const auto [lit, sorted] = marks();
    EXPECT_TRUE(lit.empty());
    EXPECT_EQ(sorted, keyColumn);
    Screenshot("sort_mark_after_a_layout_switch");
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACTIVITY_LAYOUT, layouts->FindString("Default Activities")));
}

}  // namespace
}  // namespace kestrel::app
