// The ribbon's pages get their controls the first time they show: a program of its own, so that
// no other test has shown a page before these do. Every step is real input through the frame.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "app/ribbon_fit.h"
#include "dialogs/find_dialog.h"
#include "gui_shell.h"
#include "test_files.h"

namespace kestrel::app {
namespace {

wxRibbonBar* RibbonOf(wxWindow* frame) {
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxRibbonBar*>(child)) return bar;
    return nullptr;
}

class RibbonTest : public ShellTest {
protected:
    // A real click on the tab of `page`: the tab row is clicked from the left, a few pixels at a
    // time, until that page shows (the File tab's page is closed again on the way).
    bool ClickTab(int page) {
        wxRibbonBar* ribbon = RibbonOf(frame);
        if (!ribbon) return false;
        wxUIActionSimulator sim;
        for (int x = 4; x < ribbon->GetClientSize().x / 2; x += 8) {
            // The tab row lies above the page shown.
            const int y = ribbon->GetPage(ribbon->GetActivePage())->GetPosition().y / 2;
            sim.MouseMove(ribbon->ClientToScreen(wxPoint(x, y)));
            PumpFor(20);
            sim.MouseClick();
            PumpFor(40);
            if (frame->IsBackstageShown()) {
                frame->ShowBackstage(false);
                Pump();
            }
            if (ribbon->GetActivePage() == page) return true;
        }
        return false;
    }
};

TEST_F(RibbonTest, APageShownForTheFirstTimeWorksAtOnce) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    // Only the page the window opened on has its controls yet.
    EXPECT_NE(ButtonBarOf(frame, IDC_BUTTON_ACT_COLL_ALL), nullptr);
    EXPECT_EQ(ButtonBarOf(frame, IDC_BUTTON_WBS_COLL_ALL), nullptr);
    EXPECT_EQ(ButtonBarOf(frame, IDC_BUTTON_ROL_DETAILS), nullptr);

    ASSERT_TRUE(ClickTab(kPageWbs));
    EXPECT_EQ(frame->GetCategory(), kPageWbs);
    ASSERT_NE(frame->FindButtonBar(IDC_BUTTON_WBS_COLL_ALL), nullptr);
    // Its combos show the open file's state as if they had been there all along.
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_WBS_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    EXPECT_GT(layouts->GetCount(), 0u);
    EXPECT_NE(layouts->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->FindCombo(IDC_COMBO_WBS_TIMESCALE)->GetCount(), 7u);
    EXPECT_EQ(frame->FindCombo(IDC_COMBO_WBS_COLL_TO)->GetSelection(), 0);  // "All Levels"
    Screenshot("wbs_page_first_shown");

    // Its buttons take clicks and are enabled by their rules at once.
    ASSERT_TRUE(frame->IsRightShown());
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_WBS_GANTT));
    EXPECT_FALSE(frame->IsRightShown());
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_WBS_GANTT));
    EXPECT_TRUE(frame->IsRightShown());
    // The keys go on to the table.
    EXPECT_EQ(wxWindow::FindFocus(), frame->GetTablePane());

    // A page reached by a command rather than its tab, and a toggle on it.
    frame->SelectPage(kPageRoles);
    Pump();
    EXPECT_FALSE(frame->IsDetailShown());
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ROL_DETAILS));
    EXPECT_TRUE(frame->IsDetailShown());
    Screenshot("roles_page_first_shown");
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ROL_DETAILS));
    EXPECT_FALSE(frame->IsDetailShown());
}

TEST_F(RibbonTest, ACommandOnAPageNotYetShownFindsItsControl) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    // The assignments' layout combo is made on demand, filled, and its choice runs.
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ASSGN_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    ASSERT_GT(layouts->GetCount(), 0u);
    EXPECT_TRUE(frame->RunCommand(IDC_COMBO_ASSGN_LAYOUT, 0));
    EXPECT_NE(frame->FindSlider(IDC_SLIDER_PROJ_TIMESCALE), nullptr);
}

// Every panel of the page shown lies inside the bar, and no tab caption is cut.
void ExpectPageFits(wxRibbonBar* ribbon) {
    wxRibbonPage* page = ribbon->GetPage(ribbon->GetActivePage());
    ASSERT_NE(page, nullptr);
    const int right = ribbon->GetClientSize().x;
    int panels = 0;
    for (wxWindow* child : page->GetChildren()) {
        auto* panel = dynamic_cast<wxRibbonPanel*>(child);
        if (!panel) continue;
        ++panels;
        SCOPED_TRACE(panel->GetLabel().ToStdString());
        const wxRect rect(page->GetPosition() + panel->GetPosition(), panel->GetSize());
        EXPECT_GE(rect.x, 0);
        EXPECT_LE(rect.GetRight(), right);
        EXPECT_FALSE(panel->IsMinimised());
    }
    EXPECT_GT(panels, 0);
    auto* kestrel = dynamic_cast<KestrelRibbon*>(ribbon);
    ASSERT_NE(kestrel, nullptr);
    for (size_t i = 0; i < ribbon->GetPageCount(); ++i) {
        if (!ribbon->IsPageShown(i)) continue;
        const wxString caption = ribbon->GetPage(int(i))->GetLabel();
        SCOPED_TRACE(caption.ToStdString());
        EXPECT_GT(kestrel->TabRect(int(i)).width,
                  ribbon->GetTextExtent(caption).x + 8);  // the caption and a margin
    }
}

TEST_F(RibbonTest, ALaptopWideWindowShowsEveryPanelWithoutScrolling) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    wxRibbonBar* ribbon = RibbonOf(frame);
    auto* kestrel = dynamic_cast<KestrelRibbon*>(ribbon);
    ASSERT_NE(kestrel, nullptr);
    for (int width : {1366, 1280}) {
        SCOPED_TRACE(width);
        frame->SetSize(width, 800);
        PumpFor(100);
        ASSERT_EQ(ribbon->GetClientSize().x, frame->GetClientSize().x);
        EXPECT_GT(kestrel->PageStep(kPageActivities), 0);
        ExpectPageFits(ribbon);
    }
    Screenshot("activities_page_1280");

    // The rightmost panel's button works as it does on a wide window.
    ASSERT_EQ(frame->GetFindDialog(), nullptr);
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_FIND));
    PumpFor(100);
    dialogs::FindDialog* find = frame->GetFindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_FIND));
    Press(find->CloseButton());
    PumpFor(50);
    EXPECT_EQ(frame->GetFindDialog(), nullptr);
    // So does a button shown by its picture alone.
    const bool lines = frame->IsCommandChecked(IDC_BUTTON_ACT_REL);
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_REL));
    Pump();
    EXPECT_NE(frame->IsCommandChecked(IDC_BUTTON_ACT_REL), lines);
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_REL));
    Pump();
    EXPECT_EQ(frame->IsCommandChecked(IDC_BUTTON_ACT_REL), lines);

    // The widest page, and progress-update mode's page, fit as well.
    for (const int page : {int(kPageAssignments), ContextPageOfCategory(kPageActivities)}) {
        SCOPED_TRACE(page);
        frame->SelectPage(page);
        PumpFor(100);
        ExpectPageFits(ribbon);
    }
    Screenshot("progress_update_page_1280");

    // Back on a wide window every control has its caption again.
    frame->SelectPage(kPageActivities);
    frame->SetSize(1600, 800);
    PumpFor(100);
    EXPECT_EQ(kestrel->PageStep(kPageActivities), 0);
    ExpectPageFits(ribbon);
}

}  // namespace
}  // namespace kestrel::app
