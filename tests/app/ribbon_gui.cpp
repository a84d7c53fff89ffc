// The ribbon's pages get their controls the first time they show: a program of its own, so that
// no other test has shown a page before these do. Every step is real input through the frame.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/category_table.h"
#include "app/frame_routes.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "app/ribbon_fit.h"
#include "app/view_access.h"
#include "dialogs/find_dialog.h"
#include "gui_shell.h"
#include "layouts/custom_layouts.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "test_files.h"
#include "views/view.h"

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
            Pump();
            sim.MouseClick();
            Pump();
            if (frame->IsBackstageShown()) {
                frame->ShowBackstage(false);
                Pump();
            }
            if (ribbon->GetActivePage() == page) {
                // The page's controls are clicked next: they are where GTK has placed them.
                EXPECT_TRUE(WaitUntilPlaced(frame));
                return true;
            }
        }
        return false;
    }

    // Every page, each data page and the context page shown with it, by a click on its tab, at
    // every width down to the window's least: its groups show whole, or collapsed to their
    // buttons. Each page is pictured, into "screens/ribbon_<language>_<width>_<page>.png".
    void ExpectEveryPageFitsEveryWidth(const std::string& language);
    void ExpectEveryPageFitsAsTheWindowWidens();
};

// What the rules of the commands give in one state of the frame: the families whose commands are
// enabled and those whose toggles are down, less the commands `off` names; every other command
// is off and up.
struct RuleState {
    std::set<Family> enabled;
    std::set<Family> checked;
    std::set<int> off;
};

void ExpectRules(MainFrame& frame, const RuleState& state) {
    std::set<int> ids = {ID_FILE_PRINT, ID_FILE_PRINT_SETUP, ID_COPY_ACT, ID_COPY_WBS, ID_COPY_PROJ,
                         ID_COPY_RES};
    for (const RibbonItem& item : RibbonItems()) ids.insert(item.id);
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const Family family = RouteOf(id).family;
        const bool off = state.off.count(id) != 0;
        EXPECT_EQ(frame.IsCommandEnabled(id), !off && state.enabled.count(family) != 0);
        EXPECT_EQ(frame.IsCommandChecked(id), !off && state.checked.count(family) != 0);
    }
}

std::set<Family> AllFamiliesBut(std::initializer_list<Family> but) {
    std::set<Family> families;
    for (const RibbonItem& item : RibbonItems()) families.insert(item.family);
    families.insert({Family::Print, Family::PrintSetup, Family::Copy});
    for (const Family family : but) families.erase(family);
    return families;
}

// First in this program: the window as it starts, before any file.
TEST_F(RibbonTest, WithoutAFileOnlyTheFilePageCommandsWork) {
    if (frame->GetViewSet() && frame->GetViewSet()->GetDocument()) GTEST_SKIP() << "a file is open";
    std::set<Family> checked;
    if (SavedSettings().HideEmptyGroup) checked.insert(Family::HideEmptyGroups);
    ExpectRules(*frame, {{Family::Open, Family::Recent, Family::Info, Family::Options, Family::Exit,
                          Family::PrintSetup},
                         checked,
                         {}});
}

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
    ASSERT_TRUE(WaitUntilPlaced(frame));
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

// Every panel of the page shown lies inside the bar, open or (where `collapsing`) collapsed to its
// button; every control of an open panel lies inside it, and no box is narrower than the text it
// shows; no scroll arrow shows, and no tab caption is cut.
void ExpectPageFits(wxRibbonBar* ribbon, bool collapsing = false) {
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
        if (!collapsing) {
            EXPECT_FALSE(panel->IsMinimised());
        }
        if (panel->IsMinimised()) continue;
        for (wxWindow* control : panel->GetChildren()) {
            if (!control->IsShown()) continue;
            EXPECT_TRUE(wxRect(panel->GetSize()).Contains(control->GetRect()));
            if (auto* box = dynamic_cast<wxComboBox*>(control)) {
                EXPECT_GE(box->GetSize().x,
                          box->GetSizeFromTextSize(box->GetTextExtent(box->GetValue()).x).x)
                    << box->GetValue();
            }
        }
    }
    EXPECT_GT(panels, 0);
    // The page's scroll arrows are windows of the bar's own, made as the page needs them.
    for (wxWindow* child : ribbon->GetChildren())
        EXPECT_FALSE(child->IsShown() &&
                     wxString(child->GetClassInfo()->GetClassName()) == "wxRibbonPageScrollButton");
    auto* kestrel = dynamic_cast<KestrelRibbon*>(ribbon);
    ASSERT_NE(kestrel, nullptr);
    // The tab shown has its caption in bold.
    const wxFont plain = ribbon->GetArtProvider()->GetFont(wxRIBBON_ART_TAB_LABEL_FONT);
    const wxFont bold = plain.Bold();
    for (size_t i = 0; i < ribbon->GetPageCount(); ++i) {
        if (!ribbon->IsPageShown(i)) continue;
        const wxString caption = ribbon->GetPage(int(i))->GetLabel();
        SCOPED_TRACE(caption.ToStdString());
        int width = 0;
        ribbon->GetTextExtent(caption, &width, nullptr, nullptr, nullptr,
                              int(i) == ribbon->GetActivePage() ? &bold : &plain);
        EXPECT_GE(kestrel->TabRect(int(i)).width, width + 8);  // the caption and a margin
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
        ASSERT_TRUE(WaitUntilPlaced(frame));
        ASSERT_EQ(ribbon->GetClientSize().x, frame->GetClientSize().x);
        EXPECT_GT(kestrel->PageStep(kPageActivities), 0);
        ExpectPageFits(ribbon);
    }
    Screenshot("activities_page_1280");

    // The rightmost panel's button works as it does on a wide window.
    ASSERT_EQ(frame->GetFindDialog(), nullptr);
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_FIND));
    dialogs::FindDialog* find = frame->GetFindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_FIND));
    ASSERT_TRUE(WaitUntilPlaced(find));
    Press(find->CloseButton());
    EXPECT_TRUE(WaitUntil([this] { return !frame->GetFindDialog(); }, "the find box to go"));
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
        ASSERT_TRUE(WaitUntilPlaced(frame));
        ExpectPageFits(ribbon);
    }
    Screenshot("progress_update_page_1280");

    // Back on a wide window every control has its caption again.
    frame->SelectPage(kPageActivities);
    frame->SetSize(1600, 800);
    ASSERT_TRUE(WaitUntilPlaced(frame));
    EXPECT_EQ(kestrel->PageStep(kPageActivities), 0);
    ExpectPageFits(ribbon);
}

// Every command's enable and check rule, on an XER file in two categories and on a workbook.
TEST_F(RibbonTest, EveryCommandFollowsItsRuleOnEachKindOfFile) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageActivities);
    if (frame->IsDetailShown()) { ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS)); }
    if (!frame->IsRightShown()) { ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GANTT)); }
    Pump();
    ASSERT_EQ(frame->GetFindDialog(), nullptr);
    auto toggledOn = [&] {
        std::set<Family> checked = {Family::Right};
        if (SavedSettings().HideEmptyGroup) checked.insert(Family::HideEmptyGroups);
        view::View* chart = frame->GetRightPane()->GetView();
        if (chart && HasRelationshipLines(*chart)) checked.insert(Family::RelationshipLines);
        return checked;
    };
    // Nothing to update, and no tab of the detail form shows while the pane is hidden.
    const std::initializer_list<Family> idle = {Family::LinkColumns, Family::HideUpdates,
                                                Family::DiscardRow, Family::DiscardAll,
                                                Family::SaveUpdates};
    {
        SCOPED_TRACE("activities");
        ExpectRules(*frame, {AllFamiliesBut(idle), toggledOn(), {}});
    }
    {
        SCOPED_TRACE("details shown");
        ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
        Pump();
        std::set<Family> checked = toggledOn();
        checked.insert(Family::Details);
        // The form opens on a tab without a link table, whose columns stay off.
        ExpectRules(*frame, {AllFamiliesBut(idle), checked, {}});
        ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
        Pump();
    }
    {
        SCOPED_TRACE("assignments");
        frame->SelectPage(kPageAssignments);
        ASSERT_TRUE(WaitForWorker());
        Pump();
        // The activity filters work where the activity table shows.
        std::set<Family> enabled = AllFamiliesBut(idle);
        enabled.erase(Family::Filter);
        enabled.erase(Family::AutoFilter);
        ExpectRules(*frame, {enabled, toggledOn(), {}});
    }
    {
        SCOPED_TRACE("workbook");
        ASSERT_TRUE(Open(test::Fixture("schedule_export.xls")));
        frame->SelectPage(kPageActivities);
        Pump();
        // No baselines, calendars, time-phased values or progress updates in a workbook.
        std::set<Family> enabled = AllFamiliesBut(idle);
        for (const Family family : {Family::Baselines, Family::Calendar, Family::SpreadsheetFields,
                                    Family::ProgressMode})
            enabled.erase(family);
        ExpectRules(*frame, {enabled, toggledOn(), {IDC_BUTTON_ASSGN_SPREADSHEET}});
    }
}

// The toolkit's frames of the window, and whether one laid it out or painted it. A frame comes
// only when something asks for one; a window at rest asks for none.
class FrameWatch {
public:
    explicit FrameWatch(wxWindow* window)
        : m_clock(gdk_window_get_frame_clock(window->GTKGetDrawingWindow())) {
        g_object_ref(m_clock);
        for (const char* phase : {"layout", "paint"})
            m_ids.push_back(g_signal_connect(m_clock, phase, G_CALLBACK(OnWork), this));
        m_ids.push_back(g_signal_connect(m_clock, "after-paint", G_CALLBACK(OnEnd), this));
    }
    ~FrameWatch() {
        for (const gulong id : m_ids) g_signal_handler_disconnect(m_clock, id);
        g_object_unref(m_clock);
    }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    /// Asks for a frame and waits until it has ended; true when it laid out or painted anything
    /// that was asked of the window before.
    bool NextFrameWorks() {
        m_worked = m_ended = false;
        gdk_frame_clock_request_phase(m_clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
        EXPECT_TRUE(WaitUntil([this] { return m_ended; }, "a frame of the toolkit's"));
        return m_worked;
    }

private:
    static void OnWork(GdkFrameClock*, gpointer self) {
        static_cast<FrameWatch*>(self)->m_worked = true;
    }
    static void OnEnd(GdkFrameClock*, gpointer self) {
        static_cast<FrameWatch*>(self)->m_ended = true;
    }
    GdkFrameClock* m_clock;
    std::vector<gulong> m_ids;
    bool m_worked = false;
    bool m_ended = false;
};

// The idle time that follows every event (here, each Pump's) leaves the window as it is: were it
// to lay out or paint anything anew, the frame it asks for would be followed by idle time again,
// and so on at the frame rate while nothing on the screen changes.
TEST_F(RibbonTest, IdleTimeAsksForNoLayoutOrPaint) {
    ASSERT_TRUE(OpenAtActivities(test::Fixture("two_projects_v23.12.xer")));
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "details shown" : "details hidden");
        if (frame->IsDetailShown() != details) {
            ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
        }
        ASSERT_TRUE(WaitUntilPlaced(frame));
        FrameWatch watch(frame);
        // What the open and the command asked for takes a few frames (a scroll bar fading out
        // takes the most); then the window comes to rest.
        ASSERT_TRUE(WaitUntil([&] { return !watch.NextFrameWorks(); }, "a frame with no work"));
        Pump();
        EXPECT_FALSE(watch.NextFrameWorks());
    }
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
}

// The buttons show each load's end by themselves, with no input after the open: the Calendar
// button, which only an XER file enables, greys out as a workbook opens and comes back with an XER
// file, exactly as it was.
TEST_F(RibbonTest, AButtonShowsTheRuleOfTheFileJustLoadedWithoutFurtherInput) {
    ASSERT_TRUE(OpenAtActivities(test::Fixture("two_projects_v23.12.xer")));
    wxRibbonButtonBar* bar = frame->FindButtonBar(IDC_BUTTON_ACT_CALENDAR);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsShownOnScreen());
    // The pointer rests on the table, away from the button, whose look a hover changes.
    wxUIActionSimulator().MouseMove(frame->GetTablePane()->ClientToScreen(wxPoint(40, 60)));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    const wxRect button = bar->GetItemRect(IDC_BUTTON_ACT_CALENDAR);
    const auto looksAs = [&](const wxImage& look) {
        const wxImage now = OnScreen(bar).GetSubImage(button);
        return now.GetSize() == look.GetSize() &&
               std::equal(now.GetData(), now.GetData() + 3 * now.GetWidth() * now.GetHeight(),
                          look.GetData());
    };
    ASSERT_TRUE(frame->IsCommandEnabled(IDC_BUTTON_ACT_CALENDAR));
    const wxImage enabled = OnScreen(bar).GetSubImage(button);

    ASSERT_TRUE(Open(test::Fixture("schedule_export.xls")));
    ASSERT_FALSE(frame->IsCommandEnabled(IDC_BUTTON_ACT_CALENDAR));
    EXPECT_TRUE(WaitUntil([&] { return !looksAs(enabled); }, "the Calendar button greyed out"));
    // In its place and at its size: only its state can have changed its look.
    EXPECT_EQ(bar->GetItemRect(IDC_BUTTON_ACT_CALENDAR), button);

    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    EXPECT_TRUE(WaitUntil([&] { return looksAs(enabled); }, "the Calendar button enabled again"));
}

// The widths of a planner's window: a laptop's screen, half of a 1920-pixel screen, half of a
// smaller one and, last, the least the window takes.
constexpr int kWidths[] = {1280, 1024, 960, 800};

std::string PictureName(int page) {
    std::string name;
    const int category = CategoryOfPage(page);
    for (const char c : wxString(PageCaption(category)).ToStdString())
        name += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '_';
    return page == category ? name : name + "_progress_update";
}

void RibbonTest::ExpectEveryPageFitsEveryWidth(const std::string& language) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    wxRibbonBar* ribbon = RibbonOf(frame);
    ASSERT_NE(ribbon, nullptr);
    for (const int width : kWidths) {
        SCOPED_TRACE(width);
        frame->SetSize(width, 700);
        ASSERT_TRUE(WaitUntilPlaced(frame));
        ASSERT_EQ(frame->GetSize().x, width);
        ASSERT_EQ(ribbon->GetClientSize().x, frame->GetClientSize().x);
        for (int category = kPageActivities; category < kPageFirstContext; ++category) {
            for (const int page : {category, ContextPageOfCategory(category)}) {
                SCOPED_TRACE(page);
                ASSERT_TRUE(ClickPageTab(frame, page));
                ASSERT_EQ(ribbon->GetActivePage(), page);
                ASSERT_TRUE(WaitForWorker());
                ASSERT_TRUE(WaitUntilPlaced(frame));
                ExpectPageFits(ribbon, true);
                char size[8];
                std::snprintf(size, sizeof size, "%04d", width);
                ScreenshotOf(ribbon, "ribbon_" + language + "_" + size + "_" + PictureName(page));
            }
        }
    }
}

TEST_F(RibbonTest, EveryGroupOfEveryPageShowsWholeOrCollapsedDownToTheLeastWidth) {
    ExpectEveryPageFitsEveryWidth("en");
    // The language chosen in the options is in force from the next start: such a start in French.
    const test::TempFolder home("french_home");
    test::WriteFile(home.path() / "config" / "kestrel" / "kestrel.conf", "Language=FRA\n");
    StartAgain("RibbonInFrench.EveryGroupOfEveryPageShowsWholeOrCollapsedDownToTheLeastWidth",
               home.path());
}

// The French start of the test above, run by it alone.
class RibbonInFrench : public RibbonTest {};

TEST_F(RibbonInFrench, EveryGroupOfEveryPageShowsWholeOrCollapsedDownToTheLeastWidth) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the English test only";
    ASSERT_EQ(platform::Text(283), L"Fichier");  // the File tab: the French texts are in force
    ExpectEveryPageFitsEveryWidth("fr");
}

// A window widened from its least width, a page first shown there: every group that opens on
// the way shows whole, its boxes as wide as their texts, with no scroll arrow, in English and
// French (whose texts are the longer).
void RibbonTest::ExpectEveryPageFitsAsTheWindowWidens() {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    wxRibbonBar* ribbon = RibbonOf(frame);
    ASSERT_NE(ribbon, nullptr);
    for (int category = kPageActivities; category < kPageFirstContext; ++category) {
        for (const int page : {category, ContextPageOfCategory(category)}) {
            SCOPED_TRACE(page);
            frame->SetSize(kWidths[3], 700);
            ASSERT_TRUE(WaitUntilPlaced(frame));
            ASSERT_TRUE(ClickPageTab(frame, page));
            ASSERT_TRUE(WaitForWorker());
            ASSERT_TRUE(WaitUntilPlaced(frame));
            for (int width = kWidths[3]; width <= kWidths[0]; width += 16) {
                SCOPED_TRACE(width);
                frame->SetSize(width, 700);
                ASSERT_TRUE(WaitUntilPlaced(frame));
                ExpectPageFits(ribbon, true);
            }
        }
    }
}

TEST_F(RibbonTest, EveryGroupShowsWholeOrCollapsedAsTheWindowWidens) {
    ExpectEveryPageFitsAsTheWindowWidens();
    const test::TempFolder home("french_widening_home");
    test::WriteFile(home.path() / "config" / "kestrel" / "kestrel.conf", "Language=FRA\n");
    StartAgain("RibbonInFrench.EveryGroupShowsWholeOrCollapsedAsTheWindowWidens", home.path());
}

TEST_F(RibbonInFrench, EveryGroupShowsWholeOrCollapsedAsTheWindowWidens) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the English test only";
    ASSERT_EQ(platform::Text(283), L"Fichier");
    ExpectEveryPageFitsAsTheWindowWidens();
}

// The panel of this caption on a page.
wxRibbonPanel* PanelOf(wxRibbonBar* ribbon, int page, const wxString& caption) {
    for (wxWindow* child : ribbon->GetPage(page)->GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->GetLabel() == caption)
            return panel;
    return nullptr;
}

// The panel that shows a collapsed panel's controls below it, over the panes: a panel of the
// frame's own, as the user sees it; null when none shows.
wxRibbonPanel* DroppedDown(wxWindow* frame) {
    for (wxWindow* child : frame->GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->IsShown())
            return panel;
    return nullptr;
}

// A click as the user gives it, where the window is: no focus or raise first (a dropped-down
// group is a window that takes no keys).
void ClickAt(wxWindow* window, const wxPoint& point) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(point));
    Pump();
    sim.MouseClick();
    // A group the click dropped down or closed takes the next click once GTK has placed it.
    EXPECT_TRUE(WaitUntilPlaced(wxGetTopLevelParent(window)));
}

size_t RowsShown(MainFrame* frame) {
    view::View* table = frame->GetTablePane()->GetView();
    return table ? table->GetVisibleRows().rows.size() : 0;
}

// At the window's least width the groups used least show as one button each. A click on one
// drops its controls down below it, where the box, the slider and the buttons work as on a wide
// window; a button's click or a box's choice closes the group again once its command has run, as
// do Escape, a click elsewhere and a second click on the group's button.
TEST_F(RibbonTest, ACollapsedGroupDropsItsControlsDownAndTheyWork) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
    frame->SetSize(800, 700);
    ASSERT_TRUE(WaitUntilPlaced(frame));
    wxRibbonBar* ribbon = RibbonOf(frame);
    wxRibbonPanel* timescale = PanelOf(ribbon, kPageActivities, "Timescale");
    wxRibbonPanel* rows = PanelOf(ribbon, kPageActivities, "Expand/Collapse");
    ASSERT_NE(timescale, nullptr);
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(timescale->IsMinimised());
    ASSERT_TRUE(rows->IsMinimised());
    // The most used stay open.
    for (const char* open : {"Layout", "Filter", "Find"}) {
        SCOPED_TRACE(open);
        EXPECT_FALSE(PanelOf(ribbon, kPageActivities, open)->IsMinimised());
    }
    wxComboBox* box = frame->FindCombo(IDC_COMBO_ACT_TIMESCALE);
    wxSlider* slider = frame->FindSlider(IDC_SLIDER_ACT_TIMESCALE);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(box->IsShownOnScreen());
    EXPECT_FALSE(slider->IsShownOnScreen());
    view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
    ASSERT_NE(layout, nullptr);
    const view::DateRange* range = layout->GetDateRange();
    ASSERT_NE(range, nullptr);

    // The Timescale group dropped down, below its button.
    ClickAt(timescale, {timescale->GetSize().x / 2, timescale->GetSize().y / 2});
    wxRibbonPanel* dropDown = DroppedDown(frame);
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->GetLabel(), "Timescale");
    EXPECT_GE(dropDown->GetScreenPosition().y, timescale->GetScreenRect().GetBottom());
    ASSERT_TRUE(dropDown->IsDescendant(box));
    ASSERT_TRUE(box->IsShownOnScreen());
    ASSERT_TRUE(slider->IsShownOnScreen());
    Screenshot("ribbon_timescale_dropped_down_800");

    // A click on the slider's track near its right end widens the periods; the group stays open
    // for another change.
    const float width = range->periodWidth;
    ClickAt(slider, {slider->GetSize().x * 9 / 10, slider->GetSize().y / 2});
    EXPECT_GT(range->periodWidth, width);
    EXPECT_EQ(DroppedDown(frame), dropDown);

    // The box's list opens on a click, and Down and Enter choose the next timescale.
    const int selected = box->GetSelection();
    ASSERT_GE(selected, 0);
    ASSERT_LT(selected, 6);
    ListWatch list(box);
    ClickAt(box, {box->GetSize().x - 12, box->GetSize().y / 2});
    ASSERT_TRUE(WaitUntil([&] { return list.down; }, "the box's list to open"));
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    Pump();
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return box->GetSelection() == selected + 1; }, "the unit chosen"));
    EXPECT_EQ(range->unit, kTimescaleUnits[selected + 1]);
    // The choice closed the group: its controls are back in it, hidden with it.
    EXPECT_EQ(DroppedDown(frame), nullptr);
    EXPECT_TRUE(timescale->IsDescendant(box));
    EXPECT_FALSE(box->IsShownOnScreen());
    // Escape shuts the box's list, and then the group; the keys go back to the table.
    ASSERT_TRUE(WaitUntil([this] { return wxWindow::FindFocus() == frame->GetTablePane(); },
                          "the table's keys"));
    ClickAt(timescale, {timescale->GetSize().x / 2, timescale->GetSize().y / 2});
    ClickAt(box, {box->GetSize().x - 12, box->GetSize().y / 2});
    ASSERT_TRUE(WaitUntil([&] { return list.down; }, "the box's list to open again"));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !list.down; }, "the box's list to close"));
    // Its hold on the keyboard let go at the server before the next key.
    SyncWithDisplay();
    EXPECT_NE(DroppedDown(frame), nullptr);
    EXPECT_EQ(box->GetSelection(), selected + 1);
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([this] { return !DroppedDown(frame); }, "the group to close"));
    EXPECT_EQ(wxWindow::FindFocus(), frame->GetTablePane());

    // A button of a collapsed group: Collapse All, from Expand/Collapse.
    const size_t shown = RowsShown(frame);
    ClickAt(rows, {rows->GetSize().x / 2, rows->GetSize().y / 2});
    ASSERT_NE(DroppedDown(frame), nullptr);
    Screenshot("ribbon_expand_collapse_dropped_down_800");
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_COLL_ALL));
    EXPECT_TRUE(WaitUntil([&] { return RowsShown(frame) < shown; }, "the rows collapsed"));
    EXPECT_EQ(DroppedDown(frame), nullptr);

    // Escape, a click elsewhere, and a second click on its button each close it.
    ClickAt(rows, {rows->GetSize().x / 2, rows->GetSize().y / 2});
    ASSERT_NE(DroppedDown(frame), nullptr);
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([this] { return !DroppedDown(frame); }, "the group to close"));
    ClickAt(rows, {rows->GetSize().x / 2, rows->GetSize().y / 2});
    ASSERT_NE(DroppedDown(frame), nullptr);
    ClickAt(frame->GetRightPane(), {40, 40});
    EXPECT_EQ(DroppedDown(frame), nullptr);
    ClickAt(rows, {rows->GetSize().x / 2, rows->GetSize().y / 2});
    ASSERT_NE(DroppedDown(frame), nullptr);
    ClickAt(rows, {rows->GetSize().x / 2, rows->GetSize().y / 2});
    EXPECT_EQ(DroppedDown(frame), nullptr);
    // Expand All, from the group again, brings the rows back.
    ClickAt(rows, {rows->GetSize().x / 2, rows->GetSize().y / 2});
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_EXP_ALL));
    EXPECT_TRUE(WaitUntil([&] { return RowsShown(frame) == shown; }, "the rows expanded"));

    // On a wide window every group is open again, its controls in place.
    frame->SetSize(1600, 800);
    ASSERT_TRUE(WaitUntilPlaced(frame));
    EXPECT_FALSE(timescale->IsMinimised());
    EXPECT_FALSE(rows->IsMinimised());
    EXPECT_TRUE(box->IsShownOnScreen());
    EXPECT_TRUE(slider->IsShownOnScreen());
    ExpectPageFits(ribbon);
}

// A layout of the user's with a long name shows whole in its box; at the window's least width the
// box takes so much room that the Layout group, the last to go, collapses too. Dropped down, the
// box shows the name whole and its list still chooses a layout; with a short name the group has
// room again and opens.
TEST_F(RibbonTest, ALayoutIsChosenFromTheLayoutGroupThatALongNameCollapsed) {
    const std::string name = "Default Activities as agreed for the quarterly programme review";
    std::string plf =
        test::ReadFile(platform::ProgramFolder() / "Layouts/VP_ACT/Default Activities.plf");
    const std::string given = "view_name|Default Activities)";
    ASSERT_NE(plf.find(given), std::string::npos);
    plf.replace(plf.find(given), given.size(), "view_name|" + name + ")");
    const std::filesystem::path file =
        view::CustomLayoutPath(platform::UserDataFolder(), "quarterly.plf");
    test::WriteFile(file, plf);
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));  // reads the layouts again
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
    wxComboBox* box = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(box, nullptr);
    const int chosen = box->FindString(name);
    ASSERT_NE(chosen, wxNOT_FOUND);
    ASSERT_GT(chosen, 0);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACTIVITY_LAYOUT, chosen));
    frame->SetSize(800, 700);
    ASSERT_TRUE(WaitUntilPlaced(frame));
    wxRibbonBar* ribbon = RibbonOf(frame);
    wxRibbonPanel* group = PanelOf(ribbon, kPageActivities, "Layout");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsMinimised());
    ExpectPageFits(ribbon, true);

    ClickAt(group, {group->GetSize().x / 2, group->GetSize().y / 2});
    wxRibbonPanel* dropDown = DroppedDown(frame);
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->GetLabel(), "Layout");
    ASSERT_TRUE(box->IsShownOnScreen());
    EXPECT_GE(box->GetSize().x, box->GetSizeFromTextSize(box->GetTextExtent(name).x).x);
    EXPECT_LE(dropDown->GetRect().GetRight(), frame->GetClientSize().x);
    Screenshot("ribbon_layout_dropped_down_800");
    // Its list opens on a click; Up and Enter choose the layout above the long one.
    ListWatch list(box);
    ClickAt(box, {box->GetSize().x - 12, box->GetSize().y / 2});
    ASSERT_TRUE(WaitUntil([&] { return list.down; }, "the box's list to open"));
    wxUIActionSimulator sim;
    sim.Char(WXK_UP);
    Pump();
    sim.Char(WXK_RETURN);
    const std::wstring layout = box->GetString(unsigned(chosen - 1)).ToStdWstring();
    EXPECT_TRUE(WaitUntil(
        [&] { return frame->GetViewSet()->CurrentName(view::ViewType::Activity) == layout; },
        "the layout chosen"));
    EXPECT_TRUE(WaitUntil([this] { return !DroppedDown(frame); }, "the group to close"));
    EXPECT_TRUE(WaitUntil([&] { return !group->IsMinimised(); }, "the group back whole"));
    ExpectPageFits(ribbon, true);
    Screenshot("ribbon_layout_chosen_800");

    std::filesystem::remove(file);
    frame->SetSize(1600, 800);
    EXPECT_TRUE(WaitUntilPlaced(frame));
}

}  // namespace
}  // namespace kestrel::app
