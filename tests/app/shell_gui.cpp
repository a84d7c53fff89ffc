// The application shell on a display: the frame is started once as the program starts it (see
// gui_shell.h), and each test drives it through its command handlers, as the ribbon does, and
// through real input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/log.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/ribbon/bar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui_shell.h"
#include "app/backstage.h"
#include "app/config_file.h"
#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "details/detail_forms.h"
#include "layouts/file_check.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "test_files.h"
#include "values/label_table.h"
#include "views/draw/display_scale.h"
#include "views/obs_table.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

TEST_F(ShellTest, OpensAFileAndNamesItInTheTitle) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    EXPECT_TRUE(g_shell->messages.empty());
    EXPECT_TRUE(frame->GetTitle().Contains("two_projects_v23.12.xer"));
    ASSERT_NE(frame->GetViewSet(), nullptr);
    ASSERT_NE(frame->GetViewSet()->GetDocument(), nullptr);
    EXPECT_TRUE(frame->GetViewSet()->GetDocument()->IsXer());
    // The newest file heads the recent list, which the File page shows.
    ASSERT_FALSE(frame->RecentFiles().empty());
    EXPECT_EQ(fs::path(frame->RecentFiles().front()).filename(), "two_projects_v23.12.xer");

    // A second file replaces the first.
    ASSERT_TRUE(Open(test::Fixture("short_rows_v8.2.xer")));
    EXPECT_TRUE(frame->GetTitle().Contains("short_rows_v8.2.xer"));
    EXPECT_EQ(fs::path(frame->RecentFiles().front()).filename(), "short_rows_v8.2.xer");
    EXPECT_EQ(fs::path(frame->RecentFiles().at(1)).filename(), "two_projects_v23.12.xer");
}

TEST_F(ShellTest, AFailedOpenKeepsThePreviousDocument) {
    const test::TempFolder folder("damaged");
    test::WriteFile(folder.path() / "damaged.xer", "not an export\tat all\n");
    test::WriteFile(folder.path() / "CUT.XER", "");
    test::WriteFile(folder.path() / "plan.xer.bak", "ERMHDR\t8.0\n");
    test::WriteFile(folder.path() / "fake.xls", "ERMHDR\t8.0\n");
    fs::create_directories(folder.path() / "folder.xer");
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    const document::Document* before = frame->GetViewSet()->GetDocument();
    const wxString title = frame->GetTitle();
    // Message 213 names the file, and the line below it says why when the system can tell.
    struct Case {
        fs::path path;
        int reason;
    };
    const Case cases[] = {
        {folder.path() / "damaged.xer", view::kReasonNotAnExport},
        {folder.path() / "CUT.XER", view::kReasonEmpty},
        {folder.path() / "plan.xer.bak", view::kReasonNotAnExport},
        {folder.path() / "fake.xls", view::kReasonNotAnExport},
        {folder.path() / "missing.xer", view::kReasonMissing},
        {folder.path() / "folder.xer", view::kReasonFolder},
        {test::Fixture("password_protected.xls"), view::kReasonPassword},
        {test::Fixture("password_protected_late.xls"), view::kReasonPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        g_shell->messages.clear();
        EXPECT_FALSE(Open(c.path));
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, 213);
        const std::wstring& text = g_shell->messages[0].second;
        EXPECT_NE(text.find(c.path.wstring()), std::wstring::npos);
        const std::wstring reason = platform::Text(c.reason);
        ASSERT_FALSE(reason.empty());
        EXPECT_NE(text.find(L"\n" + reason), std::wstring::npos) << wxString(text);
        EXPECT_EQ(frame->GetViewSet()->GetDocument(), before);
        EXPECT_EQ(frame->GetTitle(), title);
        EXPECT_EQ(frame->GetOpenPath().filename(), "two_projects_v23.12.xer");
    }
}

// An export cut short opens with what it holds, and the user is told that it ends early.
TEST_F(ShellTest, AFileCutShortOpensAndSaysSo) {
    std::string text = test::ReadFile(test::Fixture("two_projects_v23.12.xer"));
    const size_t end = text.rfind("%E");
    ASSERT_NE(end, std::string::npos);
    text.resize(end);
    text.resize(text.size() - 40);  // inside the last row
    const test::TempFolder folder("cut_short");
    const fs::path cut = folder.path() / "cut_short.xer";
    test::WriteFile(cut, text);
    ASSERT_TRUE(Open(cut));
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, view::kEndsEarlyMessage);
    EXPECT_NE(g_shell->messages[0].second.find(cut.wstring()), std::wstring::npos);
    EXPECT_FALSE(frame->GetViewSet()->GetDocument()->activities.empty());
    EXPECT_TRUE(frame->GetTitle().Contains("cut_short.xer"));
    EXPECT_EQ(fs::path(frame->RecentFiles().front()), cut);

    // The same file whole, its end line followed by blanks, opens without a word.
    g_shell->messages.clear();
    std::string whole = test::ReadFile(test::Fixture("two_projects_v23.12.xer"));
    whole.resize(whole.rfind("%E") + 2);
    test::WriteFile(cut, whole + "  \t \r\n");
    ASSERT_TRUE(Open(cut));
    EXPECT_TRUE(g_shell->messages.empty());
}

TEST_F(ShellTest, EveryCategoryShowsItsPanesAndContextPage) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    wxRibbonBar* ribbon = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxRibbonBar*>(child)) ribbon = bar;
    ASSERT_NE(ribbon, nullptr);
    const char* names[] = {"", "activities", "wbs", "projects", "resources", "assignments",
                           "obs", "roles"};
    for (int category = kPageActivities; category <= kPageRoles; ++category) {
        SCOPED_TRACE(category);
        frame->SelectPage(category);
        ASSERT_TRUE(WaitForWorker());
        Pump();
        EXPECT_EQ(frame->GetCategory(), category);
        const bool chart = category == kPageActivities || category == kPageWbs ||
                           category == kPageProjects || category == kPageAssignments;
        EXPECT_EQ(frame->IsRightShown(), chart);
        for (int page = kPageFirstContext; page < kPageCount; ++page) {
            EXPECT_EQ(ribbon->IsPageShown(size_t(page)), page == ContextPageOfCategory(category));
        }
        Screenshot(names[category]);
    }
    // A context page shows its category's views.
    frame->SelectPage(ContextPageOfCategory(kPageWbs));
    EXPECT_EQ(frame->GetCategory(), kPageWbs);
}

TEST_F(ShellTest, AWorkbookShowsAssignmentsWithoutTheSpreadsheet) {
    ASSERT_TRUE(Open(test::Fixture("schedule_export.xls")));
    ASSERT_TRUE(frame->GetViewSet()->GetDocument()->IsXls());
    frame->SelectPage(kPageAssignments);
    Pump();
    EXPECT_FALSE(frame->IsWaitingForWorker());  // a workbook has no worker
    EXPECT_FALSE(frame->IsRightShown());
    EXPECT_FALSE(frame->IsCommandEnabled(IDC_BUTTON_ASSGN_SPREADSHEET));
    frame->SelectPage(kPageActivities);
    Pump();
    EXPECT_TRUE(frame->IsRightShown());
}

TEST_F(ShellTest, PaneTogglesAndDisabledDialogs) {
    // Before a file: nothing to act on.
    struct Case { int id; };
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    EXPECT_FALSE(frame->IsDetailShown());  // the detail pane starts hidden
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
    Pump();
    EXPECT_TRUE(frame->IsDetailShown());
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_ACT_DETAILS));
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
    Pump();
    EXPECT_FALSE(frame->IsDetailShown());

    EXPECT_TRUE(frame->IsRightShown());
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GANTT));
    Pump();
    EXPECT_FALSE(frame->IsRightShown());
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_ACT_GANTT));
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GANTT));
    Pump();
    EXPECT_TRUE(frame->IsRightShown());

    // The right pane goes with a category without a chart and comes back with its width.
    const int width = frame->GetTablePane()->GetSize().x;
    frame->SelectPage(kPageResources);
    Pump();
    EXPECT_FALSE(frame->IsRightShown());
    frame->SelectPage(kPageActivities);
    Pump();
    EXPECT_TRUE(frame->IsRightShown());
    EXPECT_NEAR(frame->GetTablePane()->GetSize().x, width, 2);

    // Dialogs that are not built yet: shown, never enabled, and their commands do nothing.
    for (int id : {IDC_BUTTON_ACT_TABLE, IDC_BUTTON_ACT_FILTER, IDC_BUTTON_ACT_AUTOFILTER,
                   IDC_BUTTON_FIND, IDC_BUTTON_ACT_CALENDAR, IDC_BUTTON_RES_RES_SHIFTS,
                   IDC_BUTTON_ASSGN_TABLE_SPREADSHEET}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(frame->IsCommandEnabled(id));
        EXPECT_FALSE(frame->RunCommand(id));
    }
    for (int id : {IDC_BUTTON_ACT_EXP_ALL, IDC_COMBO_ACTIVITY_LAYOUT, IDC_COMBO_ACT_COLL_TO,
                   IDC_SLIDER_ACT_TIMESCALE, ID_COPY_ACT}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(frame->IsCommandEnabled(id));
    }
}

TEST_F(ShellTest, LayoutCombosListTheLayoutsOfTheFile) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    wxComboBox* combo = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(combo, nullptr);
    ASSERT_GT(combo->GetCount(), 1u);
    EXPECT_EQ(combo->GetStringSelection(), "Default Activities");
    const wxString other = combo->GetString(combo->GetSelection() == 0 ? 1 : 0);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACTIVITY_LAYOUT, combo->FindString(other)));
    EXPECT_EQ(frame->GetViewSet()->CurrentName(view::ViewType::Activity), other.ToStdWstring());
    wxComboBox* timescale = frame->FindCombo(IDC_COMBO_ACT_TIMESCALE);
    ASSERT_NE(timescale, nullptr);
    EXPECT_EQ(timescale->GetCount(), 7u);
    EXPECT_FALSE(timescale->GetString(6).empty());

    // The last timescale entry is unit 8, never 7; the slider sets the column width unscaled.
    view::Layout* layout = frame->GetViewSet()->GetActivityLayout();
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->GetDateRange(), nullptr);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACT_TIMESCALE, 6));
    EXPECT_EQ(layout->GetDateRange()->unit, 8);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACT_TIMESCALE, 3));
    EXPECT_EQ(layout->GetDateRange()->unit, 4);
    ASSERT_TRUE(frame->RunCommand(IDC_SLIDER_ACT_TIMESCALE, 300));
    EXPECT_FLOAT_EQ(layout->GetDateRange()->periodWidth * view::GetDisplayScale(), 300.0f);
}

TEST_F(ShellTest, RecentFilesReopenFromTheFilePage) {
    ASSERT_TRUE(Open(test::Fixture("short_rows_v8.2.xer")));
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageFile);
    Pump();
    EXPECT_TRUE(frame->IsBackstageShown());
    const auto& buttons = frame->GetBackstage()->RecentButtons();
    ASSERT_GE(buttons.size(), 2u);
    Screenshot("backstage");
    wxCommandEvent click(wxEVT_BUTTON, buttons[1]->GetId());
    click.SetEventObject(buttons[1]);
    buttons[1]->ProcessWindowEvent(click);
    Pump();
    EXPECT_FALSE(frame->IsBackstageShown());
    EXPECT_EQ(frame->GetOpenPath().filename(), "short_rows_v8.2.xer");
}

TEST_F(ShellTest, ADroppedFileOpens) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    auto* drop = dynamic_cast<wxFileDropTarget*>(frame->GetTablePane()->GetDropTarget());
    ASSERT_NE(drop, nullptr);
    wxArrayString files;
    files.Add(wxString(test::Fixture("short_rows_v8.2.xer").wstring()));
    EXPECT_TRUE(drop->OnDropFiles(10, 10, files));
    Pump();
    EXPECT_EQ(frame->GetOpenPath().filename(), "short_rows_v8.2.xer");
}

TEST_F(ShellTest, ReopeningAtOnceStopsTheOldWorkerFirst) {
    // Each open replaces a document whose worker may still run; it is joined before it goes.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame->OpenPath(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageAssignments);
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(frame->GetCategory(), kPageAssignments);
    frame->SelectPage(kPageActivities);
    Pump();
}

// The help button of the tab row opens the page installed with the program, as a file URL.
TEST_F(ShellTest, TheHelpButtonOpensTheInstalledPage) {
    wxRibbonBar* ribbon = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxRibbonBar*>(child)) ribbon = bar;
    ASSERT_NE(ribbon, nullptr);
    std::vector<wxString> urls;
    frame->SetBrowserLauncher([&urls](const wxString& url) {
        urls.push_back(url);
        return true;
    });
    // The button sits at the right end of the tab row: the pointer moves along it until the
    // ribbon says it is over the button, then clicks. The whole window is on the screen meanwhile.
    const wxRect before = frame->GetRect();
    frame->SetSize(0, 0, 1200, 800);
    wxUIActionSimulator sim;
    frame->Raise();
    Pump();
    const int width = ribbon->GetClientSize().x;
    bool over = false;
    for (int x = width - 2; x > width - 80 && !over; x -= 3) {
        for (int y = 2; y < 30 && !over; y += 4) {
            sim.MouseMove(ribbon->ClientToScreen(wxPoint(x, y)));
            Pump();
            over = ribbon->IsHelpButtonHovered();
        }
    }
    if (over) sim.MouseClick();
    for (int i = 0; i < 10 && urls.empty(); ++i) Pump();
    frame->SetBrowserLauncher({});
    frame->SetSize(before);
    Pump();
    ASSERT_TRUE(over) << "no help button found on the tab row";
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].StartsWith("file://")) << urls[0];
    EXPECT_TRUE(urls[0].EndsWith("/resources/help/kestrel-help.html")) << urls[0];
    EXPECT_TRUE(g_shell->messages.empty());

    // Without a browser the user is told, in the program's words.
    frame->SetBrowserLauncher([](const wxString&) { return false; });
    frame->ShowHelp();
    frame->SetBrowserLauncher({});
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 954);
}

// Display settings that cannot be written at close are reported as the layout files are.
TEST_F(ShellTest, ASettingsFileThatCannotBeSavedIsReported) {
    ASSERT_TRUE(Open(test::Fixture("short_rows_v8.2.xer")));
    const fs::path settings = g_shell->home / "data" / "kestrel" / "Settings.cfg";
    fs::remove_all(settings);
    fs::create_directories(settings);  // a folder where the file goes: the save must fail
    frame->SaveStateOnClose();
    fs::remove_all(settings);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, kSettingsNotSavedMessage);
    EXPECT_NE(g_shell->messages[0].second.find(settings.wstring()), std::wstring::npos);

    g_shell->messages.clear();
    frame->SaveStateOnClose();
    EXPECT_TRUE(g_shell->messages.empty());
    EXPECT_TRUE(fs::is_regular_file(settings));
}

// Problems with kestrel.conf come as the program's numbered messages, never through the
// toolkit's log; the program goes on with what it could read, else with defaults.
TEST_F(ShellTest, ConfigurationFileProblemsAreOurMessages) {
    const fs::path conf = g_shell->home / "config" / "kestrel" / "kestrel.conf";
    struct Recorder : wxLog {
        void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override {
            logged += text + "\n";
        }
        wxString logged;
    } recorder;
    wxLog* previous = wxLog::SetActiveTarget(&recorder);

    fs::remove_all(conf);
    test::WriteFile(conf, "Language=ENU\n[RecentFiles\nnot a setting at all\n");
    EXPECT_EQ(g_shell->app->LoadConfiguration(), kConfigDamaged);
    fs::remove_all(conf);
    fs::create_directories(conf);
    EXPECT_EQ(g_shell->app->LoadConfiguration(), kConfigIsFolder);
    g_shell->app->SaveConfiguration();  // a file that could not be read is never written over
    EXPECT_TRUE(fs::is_directory(conf));
    EXPECT_TRUE(g_shell->messages.empty());

    // A save that fails at close is told through the frame.
    fs::remove_all(conf);
    EXPECT_EQ(g_shell->app->LoadConfiguration(), 0);
    fs::create_directories(conf);
    g_shell->app->SaveConfiguration();
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, kConfigNotSaved);
    EXPECT_NE(g_shell->messages[0].second.find(conf.wstring()), std::wstring::npos);

    fs::remove_all(conf);
    EXPECT_EQ(g_shell->app->LoadConfiguration(), 0);
    g_shell->app->SaveConfiguration();
    EXPECT_TRUE(fs::is_regular_file(conf));
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(recorder.logged, wxString());
}

// A view of fixed size and text, to drive the pane host on its own.
class FixedView : public view::View {
public:
    FixedView(float width, float height, std::wstring text)
        : View(nullptr), m_width(width), m_height(height), m_text(std::move(text)) {}
    float GetContentWidth() override { return m_width; }
    float GetContentHeight() override { return m_height; }
    float GetHeaderHeight() override { return 30.0f; }
    float GetRowHeight() override { return m_rowHeight; }
    void Rebuild() override {}
    void Draw(const view::RectF& client) override {
        GetCanvas().FillRect(view::Color{200, 220, 240}, 0, 0, client.width, client.height);
        ++draws;
    }
    std::wstring GetText() override { return m_text; }
    float m_width, m_height, m_rowHeight = 20.0f;
    std::wstring m_text;
    int draws = 0;
};

class PaneHostTest : public ShellTest {
protected:
    void TearDown() override {
        if (frame) {
            frame->GetTablePane()->SetView(nullptr);
            frame->GetRightPane()->SetView(nullptr);
            frame->SelectPage(kPageResources);
            frame->SelectPage(kPageActivities);
        }
    }
};

TEST_F(PaneHostTest, ScrollsInStepAndClampsToTheContent) {
    FixedView table(3000, 20000, L"");
    FixedView chart(5000, 20000, L"");
    PaneHost* left = frame->GetTablePane();
    PaneHost* right = frame->GetRightPane();
    left->SetView(&table);
    right->SetView(&chart);
    left->SetPartner(right);
    right->SetPartner(left);
    Pump();
    const int height = left->GetClientSize().y;
    EXPECT_EQ(left->GetRangeY(), 20000 - height + 1);

    left->ScrollTo(0, 500);
    EXPECT_EQ(left->GetScrollY(), 500);
    EXPECT_EQ(right->GetScrollY(), 500);
    left->ScrollTo(0, 1 << 30);  // past the end: held at the range
    EXPECT_EQ(left->GetScrollY(), left->GetRangeY());

    // One notch toward the user moves both panes down by 20 pixels.
    left->ScrollTo(0, 100);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(left);
    left->ProcessWindowEvent(wheel);
    EXPECT_EQ(left->GetScrollY(), 120);
    EXPECT_EQ(right->GetScrollY(), 120);

    // A line down on the bar moves 18, a page 100; the horizontal bar moves alone.
    wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    left->ProcessWindowEvent(line);
    EXPECT_EQ(left->GetScrollY(), 138);
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxHORIZONTAL);
    right->ProcessWindowEvent(page);
    EXPECT_EQ(right->GetScrollX(), 100);
    EXPECT_EQ(left->GetScrollX(), 0);

    // Content that shrinks takes the position back; none at all gives no range.
    chart.m_height = 0;
    chart.m_rowHeight = 0;
    right->UpdateScrollRanges();
    EXPECT_EQ(right->GetRangeY(), 0);
    EXPECT_EQ(right->GetScrollY(), 0);
    EXPECT_TRUE(right->HandleNavigationKey(NavKey::PageDown));  // row height 0: no division
    left->Refresh();
    left->Update();
    Pump();
    EXPECT_GT(table.draws, 0);
}

TEST_F(PaneHostTest, AnIdlePaneStopsPainting) {
    // Setting the bars on every paint queued another layout and paint: the idle window painted
    // without end. The toolkit's own animations (a bar fading) end within a second or so.
    FixedView table(3000, 20000, L"");
    PaneHost* pane = frame->GetTablePane();
    pane->SetView(&table);
    pane->Refresh();
    int quietRounds = 0;
    for (int round = 0; round < 100 && quietRounds < 10; ++round) {
        const int before = table.draws;
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        quietRounds = table.draws == before ? quietRounds + 1 : 0;
    }
    EXPECT_GT(table.draws, 0);
    EXPECT_EQ(quietRounds, 10) << "still painting after " << table.draws << " paints";
}

TEST_F(PaneHostTest, CopyPutsTheViewTextOnTheClipboard) {
    FixedView table(100, 100, L"Activity ID\tName\nA1000\tStart \u00E9t\u00E9");
    FixedView empty(100, 100, L"");
    PaneHost* pane = frame->GetTablePane();
    pane->SetView(&table);
    ASSERT_TRUE(pane->CopySelectionToClipboard());
    wxString text;
    {
        wxClipboardLocker lock;
        ASSERT_FALSE(!lock);
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        text = data.GetText();
    }
    EXPECT_EQ(text.ToStdWstring(), table.m_text);

    // A view without text copies nothing and leaves the clipboard as it was.
    pane->SetView(&empty);
    EXPECT_FALSE(pane->CopySelectionToClipboard());
    pane->SetView(nullptr);
    EXPECT_FALSE(pane->CopySelectionToClipboard());
    {
        wxClipboardLocker lock;
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        EXPECT_EQ(data.GetText().ToStdWstring(), table.m_text);
    }
}

}  // namespace
}  // namespace kestrel::app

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
    PaneHost* pane = frame->GetTablePane();
    const int y = int(table->GetHeaderHeight() + table->GetRowHeight() * 2.5f);
    Click(pane, 60, y);
    view::Row* selected = table->GetSelectedRow();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetVisibleIndex(), 2);

    // The Down key moves the selection one row.
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    for (int i = 0; i < 10; ++i) Pump();
    ASSERT_NE(table->GetSelectedRow(), nullptr);
    EXPECT_EQ(table->GetSelectedRow()->GetVisibleIndex(), 3);

    // The form shows the selected activity; its Predecessors tab puts the link table beside it.
    view::View* form = frame->GetDetailPane()->GetView();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsActivityDetailView());
    auto* detail = static_cast<view::DetailView*>(form);
    frame->GetDetailPane()->Refresh();
    frame->GetDetailPane()->Update();
    const auto& captions = detail->TabCaptions();
    const auto at = std::find(captions.begin(), captions.end(), GetLabel(50749));
    ASSERT_NE(at, captions.end());
    const size_t index = size_t(at - captions.begin());
    ASSERT_LT(index, detail->GetTabRects().size());
    const view::RectF tab = detail->GetTabRects()[index];
    Click(frame->GetDetailPane(), int(tab.x + tab.width / 2), int(tab.y + tab.height / 2));
    EXPECT_EQ(detail->GetSelectedTab(), GetLabel(50749));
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
    wxString text;
    {
        wxClipboardLocker lock;
        ASSERT_FALSE(!lock);
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        text = data.GetText();
    }
    EXPECT_TRUE(text.StartsWith("Activity ID\t"));
    EXPECT_EQ(size_t(text.Freq('\n')), all);
    EXPECT_EQ(text.ToStdWstring(), table->GetText());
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

}  // namespace
}  // namespace kestrel::app
