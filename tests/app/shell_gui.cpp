// The application shell on a display: the frame is started once as the program starts it (see
// gui_shell.h), and each test drives it through its command handlers, as the ribbon does, and
// through real input: opening files and what a failed one leaves, the categories and their panes,
// the layout combos, recent and dropped files, help, the settings and configuration files.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/log.h>
#include <wx/ribbon/bar.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/backstage.h"
#include "app/category_table.h"
#include "app/config_file.h"
#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "dialogs/baselines_page.h"
#include "dialogs/info_page.h"
#include "generated_xer.h"
#include "gui_shell.h"
#include "layouts/file_check.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "catalogue/field_ids.h"
#include "model/document.h"
#include "model/task_record.h"
#include "platform/atomic_file.h"
#include "platform/message_texts.h"
#include "update/progress_updates.h"
#include "values/s_number.h"
#include "test_files.h"
#include "views/activity_table.h"
#include "views/draw/display_scale.h"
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
    // As the user goes: the Recent entry shows its page, a file's button there opens it.
    Press(frame->GetBackstage()->GetEntry(ID_FILE_RECENT));
    ASSERT_TRUE(WaitUntil([&] { return buttons[1]->IsShownOnScreen(); }, "the recent files"));
    Press(buttons[1]);
    ASSERT_TRUE(WaitForOpen());
    EXPECT_FALSE(frame->IsBackstageShown());
    EXPECT_EQ(frame->GetOpenPath().filename(), "short_rows_v8.2.xer");
}

// A path written with "." and ".." steps opens as its absolute tidy form, by every way in: the
// title, the File page's information and the recent list show that form; a baseline's slot too.
TEST_F(ShellTest, APathWithDotStepsIsShownAndKeptTidy) {
    const test::TempFolder folder("dot_steps");
    test::WriteFile(folder.path() / "plan.xer", test::ReadFile(test::Fixture("two_projects_v23.12.xer")));
    test::WriteFile(folder.path() / "other.xer", test::ReadFile(test::Fixture("short_rows_v8.2.xer")));
    fs::create_directories(folder.path() / "work");
    const test::ScopedWorkingFolder working(folder.path());
    const fs::path here = fs::current_path();  // where a relative path starts
    auto expectShownTidy = [&](const fs::path& tidy) {
        EXPECT_EQ(frame->GetOpenPath(), tidy);
        EXPECT_TRUE(frame->GetTitle().StartsWith(wxString(tidy.filename().wstring()) + " - "));
        frame->SelectPage(kPageFile);
        Pump();
        EXPECT_EQ(frame->GetBackstage()->GetShownPage(), ID_BACKSTAGE_INFO);
        EXPECT_EQ(frame->GetInfoPage()->Path()->GetLabelText().ToStdWstring(), tidy.wstring());
        const std::vector<std::wstring> recent = frame->RecentFiles();
        ASSERT_FALSE(recent.empty());
        EXPECT_EQ(recent.front(), tidy.wstring());
        for (const std::wstring& file : recent)
            EXPECT_EQ(fs::path(file), fs::path(file).lexically_normal());  // no dot steps left
        frame->ShowBackstage(false);
        Pump();
    };

    // As the command line passes a relative path to the program's start.
    ASSERT_TRUE(Open("work/../plan.xer"));
    expectShownTidy(here / "plan.xer");
    ASSERT_TRUE(Open("./work/./../other.xer"));
    expectShownTidy(here / "other.xer");

    // An entry kept untidy by an earlier version, clicked in the recent list, is replaced by its
    // tidy form.
    const wxString untidy((here / "work" / ".." / "plan.xer").wstring());
    g_shell->app->GetDocument()->GetDocumentManager()->GetFileHistory()->AddFileToHistory(untidy);
    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_FILE_RECENT));
    const auto& buttons = frame->GetBackstage()->RecentButtons();
    ASSERT_FALSE(buttons.empty());
    ASSERT_EQ(buttons[0]->GetToolTipText(), untidy);
    Press(buttons[0]);
    ASSERT_TRUE(WaitForOpen());
    expectShownTidy(here / "plan.xer");

    // A file dropped on the window.
    auto* drop = dynamic_cast<wxFileDropTarget*>(frame->GetTablePane()->GetDropTarget());
    ASSERT_NE(drop, nullptr);
    wxArrayString files;
    files.Add(wxString((here / "work" / ".." / "other.xer").wstring()));
    EXPECT_TRUE(drop->OnDropFiles(10, 10, files));
    Pump();
    ASSERT_TRUE(WaitForOpen());
    expectShownTidy(here / "other.xer");

    // A baseline chosen on the File page: its slot shows the tidy form.
    frame->SetFileChooser([](wxWindow*, const wxString&) { return wxString("work/../plan.xer"); });
    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    dialogs::BaselinesPage* page = frame->GetBaselinesPage();
    Press(page->OpenButton(1));
    ASSERT_TRUE(WaitForOpen());
    frame->SetFileChooser({});
    ASSERT_NE(frame->GetViewSet()->Baseline(1), nullptr);
    EXPECT_EQ(frame->GetViewSet()->Baseline(1)->path, here / "plan.xer");
    EXPECT_EQ(page->PathEdit(1)->GetValue().ToStdWstring(), (here / "plan.xer").wstring());
    Press(page->RemoveButton(1));
    frame->ShowBackstage(false);
    EXPECT_TRUE(g_shell->messages.empty());
}

// One start of the program for the restart test below, in that test's home: the File page lists
// the files KESTREL_RECENT names (one a line, the newest first); then the file KESTREL_OPEN names,
// if any, opens, and File, Exit closes the program.
class RecentRestart : public ShellTest {};

TEST_F(RecentRestart, ListsTheRecentFilesOpensOneAndExits) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the restart test only";
    std::vector<std::wstring> expected;
    const char* recent = getenv("KESTREL_RECENT");
    std::wstringstream lines(wxString::FromUTF8(recent ? recent : "").ToStdWstring());
    for (std::wstring line; std::getline(lines, line);) expected.push_back(line);
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    ASSERT_TRUE(frame->IsBackstageShown());
    std::vector<std::wstring> listed;
    for (wxButton* button : frame->GetBackstage()->RecentButtons())
        listed.push_back(button->GetToolTipText().ToStdWstring());
    EXPECT_EQ(listed, expected);

    if (const char* open = getenv("KESTREL_OPEN"); open && *open) {
        ASSERT_TRUE(Open(open));
        ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    }
    Press(frame->GetBackstage()->GetEntry(ID_APP_EXIT));
    ASSERT_TRUE(WaitUntil([] { return g_shell->app->GetFrame() == nullptr; }, "the window to go"));
    g_shell->frame = nullptr;
}

// Eleven files opened, each in a start of its own that ends by File, Exit: the next start lists
// the ten newest. A file reached through a link's ".." and the file of the same name beside the
// link are two files, with an entry each.
TEST_F(ShellTest, TheRecentListKeepsTenFilesAcrossRestarts) {
    const test::TempFolder folder("recent");
    const std::string schedule = test::ReadFile(test::Fixture("short_rows_v8.2.xer"));
    std::vector<fs::path> opened;
    for (int i = 1; i <= 9; ++i) {
        opened.push_back(folder.path() / ("plan" + std::to_string(i) + ".xer"));
        test::WriteFile(opened.back(), schedule);
    }
    test::WriteFile(folder.path() / "near" / "plan.xer", schedule);
    test::WriteFile(folder.path() / "far" / "plan.xer", schedule);
    fs::create_directories(folder.path() / "far" / "inner");
    fs::create_directory_symlink(folder.path() / "far" / "inner", folder.path() / "near" / "link");
    opened.push_back(folder.path() / "near" / "plan.xer");
    opened.push_back(folder.path() / "near" / "link" / ".." / "plan.xer");  // far/plan.xer

    const test::TempFolder home("recent_home");
    std::wstring recent;  // as the next start must list them
    auto listed = [&recent] { return wxString(recent).ToStdString(wxConvUTF8); };
    for (const fs::path& file : opened) {
        SCOPED_TRACE(file.string());
        StartAgain("RecentRestart.*", home.path(),
                   {{"KESTREL_RECENT", listed()}, {"KESTREL_OPEN", file.string()}});
        recent = file.wstring() + L"\n" + recent;
    }
    // The first file is the eleventh: it has gone.
    recent.erase(recent.rfind(opened.front().wstring()));
    StartAgain("RecentRestart.*", home.path(), {{"KESTREL_RECENT", listed()}});
}

// A close killed while it wrote the settings and the configuration leaves a temporary file beside
// each; the next close, by File, Exit, removes them, though it finds both files as it would write
// them and writes neither.
TEST_F(ShellTest, TemporariesAKilledCloseLeftGoAtTheNextClose) {
    const test::TempFolder home("killed_close");
    const fs::path plan = home.path() / "plan.xer";
    test::WriteFile(plan, test::ReadFile(test::Fixture("short_rows_v8.2.xer")));
    StartAgain("RecentRestart.*", home.path(), {{"KESTREL_OPEN", plan.string()}});
    const fs::path written[] = {home.path() / "data" / "kestrel" / "Settings.cfg",
                                home.path() / "config" / "kestrel" / "kestrel.conf"};
    std::vector<std::string> before;
    std::vector<fs::path> leftovers;
    for (const fs::path& file : written) {
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        before.push_back(test::ReadFile(file));
        leftovers.push_back(file.string() + platform::kTemporaryMark + "Ab12Cd");
        test::WriteFile(leftovers.back(), "half");
        fs::last_write_time(leftovers.back(),
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    StartAgain("RecentRestart.*", home.path(),
               {{"KESTREL_RECENT", plan.string()}, {"KESTREL_OPEN", plan.string()}});
    for (size_t i = 0; i < std::size(written); ++i) {
        SCOPED_TRACE(written[i].string());
        EXPECT_EQ(test::ReadFile(written[i]), before[i]);
        EXPECT_FALSE(fs::exists(leftovers[i]));
    }
}

// A file that cannot open is told after the question about pending progress edits, whichever
// way it comes: No sets them aside, and the refusal gives them back, so that the schedule, its
// mode and its edits stay. A file of the recent list that is not there leaves the list, for good;
// one that is there but cannot be read stays.
TEST_F(ShellTest, AFileThatCannotOpenIsToldAfterTheQuestion) {
    const test::TempFolder folder("cannot_open");
    const fs::path plan = folder.path() / "plan.xer";
    const fs::path gone = folder.path() / "gone.xer";
    const fs::path damaged = folder.path() / "damaged.xer";
    const fs::path inFolder = folder.path() / "folder.xer";
    test::WriteFile(plan, test::ReadFile(test::Fixture("two_projects_v23.12.xer")));
    test::WriteFile(gone, test::ReadFile(test::Fixture("short_rows_v8.2.xer")));
    test::WriteFile(damaged, "not an export\tat all\n");
    fs::create_directories(inFolder);
    ASSERT_TRUE(Open(gone));
    wxFileHistory* history = g_shell->app->GetDocument()->GetDocumentManager()->GetFileHistory();
    for (const fs::path& file : {damaged, inFolder})
        history->AddFileToHistory(wxString(file.wstring()));
    ASSERT_TRUE(Open(plan));
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
    document::ProgressUpdates* updates = frame->GetProgressUpdates();
    ASSERT_NE(updates, nullptr);
    ASSERT_TRUE(updates->IsModeOn());
    document::TaskRecord* task = frame->GetViewSet()->GetDocument()->activities.front().get();
    ASSERT_NE(updates->SetActivityValue(task, document::kActivityPercentCompleteField,
                                        s_percent(30)),
              nullptr);
    fs::remove(gone);
    g_shell->answer = wxNO;
    const auto expectNothingChanged = [&](const fs::path& file, int reason) {
        SCOPED_TRACE(file.string());
        // A file that gets as far as its load is refused at its end.
        ASSERT_TRUE(WaitUntil([] { return !g_shell->messages.empty(); }, "the refusal"));
        EXPECT_EQ(g_shell->questions, std::vector<int>{358});
        g_shell->questions.clear();
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, 213);
        const std::wstring& said = g_shell->messages[0].second;
        EXPECT_NE(said.find(file.wstring()), std::wstring::npos) << wxString(said);
        EXPECT_NE(said.find(L"\n" + platform::Text(reason)), std::wstring::npos) << wxString(said);
        EXPECT_EQ(frame->GetOpenPath(), plan);
        EXPECT_EQ(frame->GetProgressUpdates(), updates);
        EXPECT_TRUE(updates->IsModeOn());
        EXPECT_TRUE(updates->HasUnsavedEdits());
        g_shell->messages.clear();
    };
    const auto listed = [&](const fs::path& file) {
        const std::vector<std::wstring> recent = frame->RecentFiles();
        return std::find(recent.begin(), recent.end(), file.wstring()) != recent.end();
    };
    const auto clickRecent = [&](const fs::path& file) {
        // A file refused leaves the File page showing.
        if (!frame->IsBackstageShown()) {
            ASSERT_TRUE(ClickPageTab(frame, kPageFile));
        }
        Press(frame->GetBackstage()->GetEntry(ID_FILE_RECENT));
        for (wxButton* button : frame->GetBackstage()->RecentButtons()) {
            if (button->GetToolTipText().ToStdWstring() != file.wstring()) continue;
            Press(button);
            return;
        }
        FAIL() << "not in the recent list: " << file;
    };

    // The recent list: the file that is not there goes from the list the page shows, and the
    // message says so.
    clickRecent(gone);
    expectNothingChanged(gone, 433);
    EXPECT_FALSE(listed(gone));
    for (wxButton* button : frame->GetBackstage()->RecentButtons())
        EXPECT_NE(button->GetToolTipText().ToStdWstring(), gone.wstring());
    // Files that are there but cannot be read stay listed.
    clickRecent(damaged);
    expectNothingChanged(damaged, view::kReasonNotAnExport);
    clickRecent(inFolder);
    expectNothingChanged(inFolder, view::kReasonFolder);
    EXPECT_TRUE(listed(damaged));
    EXPECT_TRUE(listed(inFolder));
    frame->ShowBackstage(false);
    Pump();
    // A file dropped on the window, one named as the command line does, and one chosen with
    // File, Open....
    auto* drop = dynamic_cast<wxFileDropTarget*>(frame->GetTablePane()->GetDropTarget());
    ASSERT_NE(drop, nullptr);
    wxArrayString files;
    files.Add(wxString(gone.wstring()));
    EXPECT_TRUE(drop->OnDropFiles(10, 10, files));
    expectNothingChanged(gone, view::kReasonMissing);
    EXPECT_FALSE(g_shell->app->OpenFile(wxString(damaged.wstring())));
    expectNothingChanged(damaged, view::kReasonNotAnExport);
    // File, Open..., the file chosen in place of the system's dialog.
    frame->SetFileChooser([&](wxWindow*, const wxString&) { return wxString(damaged.wstring()); });
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    Press(frame->GetBackstage()->GetEntry(ID_FILE_OPEN));
    frame->SetFileChooser({});
    expectNothingChanged(damaged, view::kReasonNotAnExport);
    frame->ShowBackstage(false);

    // The next start lists what is left.
    std::wstring recent;
    for (const std::wstring& file : frame->RecentFiles()) recent += file + L"\n";
    StartAgain("RecentRestart.*", {},
               {{"KESTREL_RECENT", wxString(recent).ToStdString(wxConvUTF8)}});
    for (const auto& project : updates->Projects()) project->ClearRecords();
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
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
    // Large enough for a layout switch to leave rows for after the paint.
    const std::filesystem::path file = LayoutSwitchXer();
    if (file.empty()) GTEST_SKIP() << "no generator for a large file";
    ASSERT_TRUE(OpenAtActivities(file));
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
        ASSERT_TRUE(WaitUntil([&] { return combo->HasFocus(); }, "the layout box to have the keys"));
        // The list opened from the keyboard, the line reached and taken, as a user does. Keys
        // given before the list has the keyboard would step the closed combo itself: the list
        // tells it is down once it holds the keyboard, and a pump makes the server's grab ours.
        const ListWatch list(combo);
        wxUIActionSimulator sim;
        sim.KeyDown(WXK_DOWN, wxMOD_ALT);
        sim.KeyUp(WXK_DOWN, wxMOD_ALT);
        ASSERT_TRUE(WaitUntil([&] { return list.down; }, "the layout list to drop down"));
        Pump();
        sim.Char(WXK_HOME);
        for (int k = 0; k < combo->FindString(layout); ++k) sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return combo->GetStringSelection() == layout; },
                              "the layout chosen from the list"));
        ASSERT_TRUE(WaitUntil([&] { return !frame->HasPendingRows(); }, "the rest of the rows"));
        EXPECT_TRUE(pending);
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
    ASSERT_TRUE(WaitUntil([&] { return !frame->HasPendingRows(); }, "the rest of the rows"));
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
