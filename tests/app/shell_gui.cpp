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
#include <wx/gauge.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui_shell.h"
#include "modal_driver.h"
#include "app/backstage.h"
#include "app/config_file.h"
#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "details/detail_forms.h"
#include "dialogs/baselines_page.h"
#include "dialogs/filter_dialogs.h"
#include "details/text_views.h"
#include "layouts/file_check.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "model/document.h"
#include "platform/kernel_memory.h"
#include "platform/message_texts.h"
#include "test_files.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/draw/display_scale.h"
#include "views/gantt_timescale.h"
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
    ASSERT_TRUE(WaitForOpen());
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
    ASSERT_TRUE(WaitForOpen());
    EXPECT_EQ(frame->GetOpenPath().filename(), "short_rows_v8.2.xer");
}

TEST_F(ShellTest, ReopeningAtOnceStopsTheOldWorkerFirst) {
    // Each open replaces a document whose worker may still run; it is joined before it goes.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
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

    // One notch toward the user moves both panes down by three lines of 18 pixels.
    left->ScrollTo(0, 100);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(left);
    left->ProcessWindowEvent(wheel);
    EXPECT_EQ(left->GetScrollY(), 154);
    EXPECT_EQ(right->GetScrollY(), 154);

    // A line down on the bar moves 18, a page 100; the horizontal bar moves alone.
    wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    left->ProcessWindowEvent(line);
    EXPECT_EQ(left->GetScrollY(), 172);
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
    // Cells are joined by TAB, so a paste gains no empty column: each row has one TAB fewer
    // than the header line, which ends with one.
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    ASSERT_EQ(lines.size(), all + 1);
    const size_t headerTabs = size_t(lines[0].Freq('\t'));
    EXPECT_TRUE(lines[0].EndsWith("\t"));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(size_t(lines[i].Freq('\t')) + 1, headerTabs) << lines[i];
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

namespace kestrel::app {
namespace {

// A file large enough that its load lasts well over the time real input takes, made once.
fs::path LargeFile() {
#ifndef KESTREL_GEN_XER
    return {};
#else
    static const fs::path file = [] {
        const fs::path out = g_shell->home / "large_150k.xer";
        const std::string command = std::string(KESTREL_GEN_XER) +
                                    " --activities 150000 --assignments 300000"
                                    " --relationships 450000 --out '" + out.string() +
                                    "' > /dev/null";
        return std::system(command.c_str()) == 0 && fs::exists(out) ? out : fs::path();
    }();
    return file;
#endif
}

class LoadingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        large = LargeFile();
        if (large.empty()) GTEST_SKIP() << "no generator for a large file";
        ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
        before = frame->GetViewSet()->GetDocument();
        title = frame->GetTitle();
        g_shell->messages.clear();
    }
    KestrelDoc* Opener() const { return g_shell->app->GetDocument(); }
    // The load is under way, its strip shows, and the open schedule is still there to work with.
    void ExpectLoadingBesideTheOpenDocument() {
        EXPECT_TRUE(Opener()->IsOpening());
        EXPECT_TRUE(frame->IsLoadProgressShown());
        EXPECT_TRUE(frame->GetLoadCancel()->IsShownOnScreen());
        EXPECT_EQ(frame->GetViewSet()->GetDocument(), before);
        EXPECT_NE(frame->GetTablePane()->GetView(), nullptr);
    }
    // Cancelled: the strip is gone, and the open schedule is as it was, without a word.
    void ExpectThePreviousDocumentKept() {
        EXPECT_FALSE(Opener()->IsOpening());
        EXPECT_FALSE(frame->IsLoadProgressShown());
        EXPECT_EQ(frame->GetViewSet()->GetDocument(), before);
        EXPECT_EQ(frame->GetTitle(), title);
        EXPECT_EQ(frame->GetOpenPath().filename(), "two_projects_v23.12.xer");
        EXPECT_TRUE(g_shell->messages.empty());
        // Nothing that was cancelled comes in late.
        PumpFor(300);
        EXPECT_EQ(frame->GetViewSet()->GetDocument(), before);
    }
    fs::path large;
    const document::Document* before = nullptr;
    wxString title;
};

TEST_F(LoadingTest, TheProgressBarMovesAndCancelKeepsThePreviousDocument) {
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ExpectLoadingBesideTheOpenDocument();
    // The bar moves while the file is read; the window keeps painting meanwhile. The first part
    // read takes seconds under the race detector.
    for (int i = 0; i < 12000 && frame->GetLoadGauge()->GetValue() == 0 && Opener()->IsOpening();
         ++i)
        PumpFor(5);
    EXPECT_GT(frame->GetLoadGauge()->GetValue(), 0);
    ExpectLoadingBesideTheOpenDocument();
    ClickMiddle(frame->GetLoadCancel());
    ExpectThePreviousDocumentKept();
}

TEST_F(LoadingTest, EscapeCancelsTheLoad) {
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ExpectLoadingBesideTheOpenDocument();
    Screenshot("loading");
    frame->GetTablePane()->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    PumpFor(100);
    ExpectThePreviousDocumentKept();
}

// A baseline loads the way a file opens: aside, with the strip and Cancel, while the open
// schedule stays usable; a cancelled load leaves the slots as they were.
TEST_F(LoadingTest, ABaselineLoadsAsideAndCancelKeepsTheSlots) {
    wxString chosen;
    frame->SetFileChooser([&chosen](wxWindow*, const wxString&) { return chosen; });
    const fs::path small = test::Fixture("two_projects_v23.12.xer");
    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    dialogs::BaselinesPage* page = frame->GetBaselinesPage();
    chosen = wxString(small.wstring());
    Press(page->OpenButton(1));
    ASSERT_TRUE(WaitForOpen());
    ASSERT_NE(frame->GetViewSet()->Baseline(1), nullptr);
    EXPECT_EQ(page->PathEdit(1)->GetValue(), chosen);

    // Escape stops a second file on its way into the slot: the slot keeps the first.
    chosen = wxString(large.wstring());
    Press(page->OpenButton(1));
    EXPECT_EQ(Opener()->LoadingBaselineSlot(), 1);
    ExpectLoadingBesideTheOpenDocument();
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    PumpFor(100);
    EXPECT_TRUE(frame->IsBackstageShown());  // the key stopped the load, and only that
    ExpectThePreviousDocumentKept();
    EXPECT_EQ(frame->GetViewSet()->Baseline(1)->path, small);
    EXPECT_EQ(page->PathEdit(1)->GetValue(), wxString(small.wstring()));
    EXPECT_EQ(frame->GetViewSet()->Baseline(2), nullptr);

    // Into another slot, left to load while the table scrolls by its keys.
    Press(page->OpenButton(2));
    EXPECT_EQ(Opener()->LoadingBaselineSlot(), 2);
    frame->ShowBackstage(false);
    PaneHost* pane = frame->GetTablePane();
    pane->ScrollTo(0, 0);
    pane->SetFocus();
    Pump();
    sim.Char(WXK_PAGEDOWN);
    PumpFor(100);
    ExpectLoadingBesideTheOpenDocument();
    EXPECT_GT(pane->GetScrollY(), 0);
    ASSERT_TRUE(WaitForOpen());
    EXPECT_TRUE(g_shell->messages.empty());
    ASSERT_NE(frame->GetViewSet()->Baseline(2), nullptr);
    EXPECT_EQ(frame->GetViewSet()->Baseline(2)->path, large);
    EXPECT_EQ(frame->GetViewSet()->GetDocument(), before);
    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    EXPECT_EQ(page->PathEdit(2)->GetValue(), wxString(large.wstring()));
    Press(page->RemoveButton(1));
    Press(page->RemoveButton(2));
    frame->ShowBackstage(false);
    frame->SetFileChooser({});
}

TEST_F(LoadingTest, ASecondOpenDuringALoadCancelsTheFirst) {
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ExpectLoadingBesideTheOpenDocument();
    ASSERT_TRUE(Open(test::Fixture("short_rows_v8.2.xer")));
    EXPECT_TRUE(g_shell->messages.empty());
    EXPECT_FALSE(frame->IsLoadProgressShown());
    EXPECT_EQ(frame->GetOpenPath().filename(), "short_rows_v8.2.xer");
    PumpFor(300);
    EXPECT_EQ(frame->GetOpenPath().filename(), "short_rows_v8.2.xer");
    for (const std::wstring& recent : frame->RecentFiles()) EXPECT_NE(fs::path(recent), large);

    // The large file itself opens when it is left to load.
    ASSERT_TRUE(Open(large));
    EXPECT_EQ(frame->GetViewSet()->GetDocument()->activities.size(), 150000u);
    EXPECT_EQ(frame->GetOpenPath(), large);
}

// The kernel of a slow machine: its count of free huge blocks reaches a load's thread only when
// the test lets it, so that the load waits inside its read, after telling that it began. The
// window's thread is answered at once. Made once and never destroyed: a load may still be asking.
class SlowKernel final : public platform::KernelAnswers {
public:
    static SlowKernel& Install() {
        static SlowKernel* const kernel = new SlowKernel;
        std::lock_guard lock(kernel->m_mutex);
        kernel->m_answering = false;
        kernel->m_asked = 0;
        kernel->m_before = platform::UseKernelAnswers(kernel);
        return *kernel;
    }
    void Uninstall() {
        Answer();
        platform::UseKernelAnswers(m_before);
    }
    std::string Text(const std::string& path) const override {
        if (path == "/sys/kernel/mm/transparent_hugepage/enabled") return "always [madvise] never\n";
        if (path == "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") return "2097152\n";
        if (path != "/proc/buddyinfo") return {};
        if (!wxIsMainThread()) {
            std::unique_lock lock(m_mutex);
            ++m_asked;
            m_change.notify_all();
            m_change.wait(lock, [&] { return m_answering; });
        }
        return "Node 0, zone   Normal  0 0 0 0 0 0 0 0 0 100000 0\n";
    }
    /// True once a load's thread has asked, within `ms`.
    bool WaitForALoadToAsk(int ms) {
        std::unique_lock lock(m_mutex);
        return m_change.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_asked > 0; });
    }
    /// Answers every question, now and later.
    void Answer() {
        std::lock_guard lock(m_mutex);
        m_answering = true;
        m_change.notify_all();
    }
    int LoadQuestions() const {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_change;
    mutable int m_asked = 0;
    bool m_answering = false;
    const platform::KernelAnswers* m_before = nullptr;
};

/// Bytes this process has read so far through read calls of any kind (rchar of /proc/self/io).
uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

/// Threads of this process now.
size_t ThreadCount() {
    std::error_code ec;
    size_t count = 0;
    for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    return count;
}

// On a slow disk the read is most of the wait: Cancel stops it between two of its pieces, and the
// load goes no further.
TEST_F(LoadingTest, CancelStopsTheLoadWhileTheFileIsRead) {
    SlowKernel& kernel = SlowKernel::Install();
    const size_t threadsBefore = ThreadCount();
    const uint64_t readBefore = BytesReadSoFar();
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ASSERT_TRUE(kernel.WaitForALoadToAsk(20000));
    PumpFor(100);
    ExpectLoadingBesideTheOpenDocument();
    EXPECT_EQ(frame->GetLoadGauge()->GetValue(), 0);
    ClickMiddle(frame->GetLoadCancel());
    kernel.Answer();
    ExpectThePreviousDocumentKept();
    // Once the load's thread is gone: it read a piece per thread at most, not the whole file,
    // and asked the kernel once, for the file's copy; had it gone on to parse, the runs of its
    // records would have asked again.
    for (int i = 0; i < 400 && ThreadCount() > threadsBefore; ++i) PumpFor(25);
    EXPECT_LT(BytesReadSoFar() - readBefore, fs::file_size(large) / 4);
    EXPECT_EQ(kernel.LoadQuestions(), 1);
    kernel.Uninstall();
}

}  // namespace
}  // namespace kestrel::app

namespace kestrel::app {
namespace {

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
    PumpFor(50);
    sim.MouseClick();
    PumpFor(150);
    EXPECT_EQ(wxWindow::FindFocus(), pane);
    sim.Char(WXK_PAGEDOWN);
    PumpFor(100);
    EXPECT_GT(pane->GetScrollY(), 0);

    // The same after the timescale slider is moved by a click.
    pane->ScrollTo(0, 0);
    wxSlider* slider = frame->FindSlider(IDC_SLIDER_ACT_TIMESCALE);
    ASSERT_NE(slider, nullptr);
    const int zoom = slider->GetValue();
    Click(slider, slider->GetClientSize().x * 9 / 10, slider->GetClientSize().y / 2);
    EXPECT_NE(slider->GetValue(), zoom);
    EXPECT_EQ(wxWindow::FindFocus(), pane);
    sim.Char(WXK_PAGEDOWN);
    PumpFor(100);
    EXPECT_GT(pane->GetScrollY(), 0);
    ASSERT_TRUE(frame->RunCommand(IDC_SLIDER_ACT_TIMESCALE, zoom));

    // The same after the File page is left by Escape.
    pane->ScrollTo(0, 0);
    frame->SelectPage(kPageFile);
    Pump();
    ASSERT_TRUE(frame->IsBackstageShown());
    sim.Char(WXK_ESCAPE);
    PumpFor(150);
    ASSERT_FALSE(frame->IsBackstageShown());
    EXPECT_EQ(wxWindow::FindFocus(), pane);
    sim.Char(WXK_PAGEDOWN);
    PumpFor(100);
    EXPECT_GT(pane->GetScrollY(), 0);
}

}  // namespace
}  // namespace kestrel::app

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
        const fs::path file = fs::path(::testing::TempDir()) / "kestrel_detail_tabs.xer";
        test::WriteFile(file, kTabsSchedule);
        ASSERT_TRUE(Open(file));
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

    // A real click on the first row of the table pane that `pick` accepts.
    template <typename Pick>
    void ClickRow(Pick pick) {
        view::View* shown = frame->GetTablePane()->GetView();
        ASSERT_NE(shown, nullptr);
        view::Row* row = nullptr;
        for (view::Row* r : shown->GetVisibleRows().rows) {
            if (!row && pick(*r)) row = r;
        }
        ASSERT_NE(row, nullptr);
        PaneHost* pane = frame->GetTablePane();
        const int y = int(shown->GetHeaderHeight() +
                          shown->GetRowHeight() * (float(row->GetVisibleIndex()) + 0.5f)) -
                      pane->GetScrollY();
        Click(pane, 60, y);
        ASSERT_EQ(shown->GetSelectedRow(), row);
    }
    void ClickActivity(const std::wstring& code) {
        ClickRow([&code](view::Row& r) {
            return r.GetActivity() && r.GetActivity()->task_code.to_string() == code;
        });
    }

    // A real click on a tab of the detail form.
    void ClickTab(int label) {
        auto* form = static_cast<view::DetailView*>(frame->GetDetailPane()->GetView());
        ASSERT_NE(form, nullptr);
        frame->GetDetailPane()->Refresh();
        frame->GetDetailPane()->Update();
        const auto& captions = form->TabCaptions();
        const auto at = std::find(captions.begin(), captions.end(), GetLabel(label));
        ASSERT_NE(at, captions.end());
        const size_t index = size_t(at - captions.begin());
        ASSERT_LT(index, form->GetTabRects().size());
        const view::RectF tab = form->GetTabRects()[index];
        Click(frame->GetDetailPane(), int(tab.x + tab.width / 2), int(tab.y + tab.height / 2));
        ASSERT_EQ(form->GetSelectedTab(), GetLabel(label));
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
    ClickTab(40117);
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
    ClickTab(40118);
    view::View* steps = ClickTabRow(1);
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(steps->IsActivityStepTableView());
    ASSERT_NE(steps->GetSelectedRow(), nullptr);
    EXPECT_EQ(steps->GetSelectedRow()->GetVisibleIndex(), 1);
    auto* description = static_cast<view::HTMLView*>(frame->GetDetailChild(1)->GetView());
    EXPECT_EQ(description->GetCaption(), L"Dig");
    EXPECT_NE(description->GetMemoText().find(L"bays of five metres"), std::wstring::npos);
    Screenshot("detail_step");

    // Successors: a selected link enables Go To, which selects the successor in the table.
    ClickTab(50750);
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
}

TEST_F(DetailTabsTest, ALinkTabAnswersClicksThatComeBeforeItsFirstPaint) {
    ClickActivity(L"A120");
    ClickTab(40117);  // makes the tab pane, shown and painted with the notebook topics
    PaneHost* child = frame->GetDetailChild(0);
    ASSERT_NE(child, nullptr);
    // Held frozen, the pane takes the predecessors tab without painting it, as a click that
    // comes before the repaint finds it.
    child->Freeze();
    ClickTab(50749);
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
    PumpFor(50);
    sim.MouseDown();
    PumpFor(50);
    sim.MouseMove(child->ClientToScreen(wxPoint(edge + 40, header / 2)));
    PumpFor(50);
    sim.MouseUp();
    PumpFor(50);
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
    ClickTab(50750);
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
    ClickTab(50750);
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
    ClickTab(50750);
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
    ClickTab(40117);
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

}  // namespace
}  // namespace kestrel::app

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
        const fs::path file = fs::path(::testing::TempDir()) / "kestrel_many_projects.xer";
        test::WriteFile(file, ManyProjects());
        ASSERT_TRUE(Open(file));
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

namespace kestrel::app {
namespace {

// A file whose activity table is large enough for a layout switch to leave rows for after the
// paint, made once.
fs::path SwitchFile() {
#ifndef KESTREL_GEN_XER
    return {};
#else
    static const fs::path file = [] {
        const fs::path out = g_shell->home / "switch_30k.xer";
        const std::string command = std::string(KESTREL_GEN_XER) +
                                    " --activities 30000 --assignments 1000"
                                    " --relationships 30000 --out '" + out.string() +
                                    "' > /dev/null";
        return std::system(command.c_str()) == 0 && fs::exists(out) ? out : fs::path();
    }();
    return file;
#endif
}

// The activities of the listed rows [first, end), null for a band row.
std::vector<const void*> RowsOf(view::View& table, size_t first, size_t end) {
    std::vector<const void*> out;
    const auto& rows = table.GetVisibleRows().rows;
    for (size_t i = first; i < end && i < rows.size(); ++i)
        out.push_back(rows[i]->IsActivityRow() ? rows[i]->GetActivity() : nullptr);
    return out;
}

// What a whole build of the table's layout lists, as RowsOf gives it.
std::vector<const void*> WholeBuild(view::View& shown) {
    view::ActivityTableView table(shown.GetDocument());
    table.SetLayout(shown.GetLayout());
    table.Rebuild();
    return RowsOf(table, 0, table.GetVisibleRows().Size());
}

TEST_F(ShellTest, ALayoutChosenInTheComboShowsItsFirstRowsAtOnceAndEveryRowAfter) {
    const fs::path file = SwitchFile();
    if (file.empty()) GTEST_SKIP() << "no generator for a large file";
    ASSERT_TRUE(Open(file));
    frame->SelectPage(kPageActivities);
    Pump();
    PaneHost* pane = frame->GetTablePane();
    view::View* table = pane->GetView();
    ASSERT_NE(table, nullptr);
    wxComboBox* combo = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(combo, nullptr);
    const wxString home = combo->GetStringSelection();
    const int rowHeight = int(table->GetRowHeight());
    const size_t shown = size_t(pane->GetClientSize().y / std::max(rowHeight, 1));

    // Right after the choice, before anything else runs: what the pane shows, and whether rows
    // were left for later.
    bool pending = false;
    std::vector<const void*> firstScreen;
    const auto watch = [&](wxCommandEvent& event) {
        event.Skip();
        frame->CallAfter([&] {
            pending = frame->HasPendingRows();
            firstScreen = RowsOf(*pane->GetView(), 0, shown);
        });
    };
    combo->Bind(wxEVT_COMBOBOX, watch);
    for (const wxString& layout : {wxString("Activity Status Layout"), home}) {
        SCOPED_TRACE(layout.ToStdString());
        pending = false;
        firstScreen.clear();
        combo->SetFocus();
        PumpFor(50);
        // The list opened from the keyboard, the line reached and taken, as a user does.
        wxUIActionSimulator sim;
        sim.KeyDown(WXK_DOWN, wxMOD_ALT);
        sim.KeyUp(WXK_DOWN, wxMOD_ALT);
        PumpFor(200);
        sim.Char(WXK_HOME);
        for (int k = 0; k < combo->FindString(layout); ++k) sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
        PumpFor(300);
        ASSERT_EQ(combo->GetStringSelection(), layout);
        EXPECT_TRUE(pending);
        EXPECT_FALSE(frame->HasPendingRows());
        const std::vector<const void*> whole = WholeBuild(*table);
        ASSERT_EQ(firstScreen.size(), shown);
        EXPECT_TRUE(std::equal(firstScreen.begin(), firstScreen.end(), whole.begin()))
            << "the first screen differs from a whole build";
        EXPECT_EQ(RowsOf(*table, 0, whole.size()), whole);
    }
    combo->Unbind(wxEVT_COMBOBOX, watch);

    // Page Down given while the rest is still to be ordered: the pane moves through the whole
    // tree, and shows what a tree built whole shows there.
    const wxString status("Activity Status Layout");
    combo->SetSelection(combo->FindString(status));
    wxCommandEvent choice(wxEVT_COMBOBOX, IDC_COMBO_ACTIVITY_LAYOUT);
    choice.SetEventObject(combo);
    choice.SetInt(combo->GetSelection());
    choice.SetString(status);
    combo->GetEventHandler()->ProcessEvent(choice);
    ASSERT_TRUE(frame->HasPendingRows());
    pane->ScrollTo(0, 0);
    pane->SetFocus();
    wxUIActionSimulator sim;
    for (int i = 0; i < 4; ++i) sim.Char(WXK_PAGEDOWN);
    PumpFor(300);
    EXPECT_FALSE(frame->HasPendingRows());
    ASSERT_GT(pane->GetScrollY(), 0);
    const size_t top = size_t(pane->GetScrollY() / rowHeight);
    EXPECT_GT(top, shown);
    const std::vector<const void*> whole = WholeBuild(*table);
    EXPECT_EQ(RowsOf(*table, top, top + shown),
              std::vector<const void*>(whole.begin() + std::ptrdiff_t(top),
                                       whole.begin() + std::ptrdiff_t(top + shown)));
    Screenshot("layout_switch_page_down");
}

}  // namespace
}  // namespace kestrel::app
