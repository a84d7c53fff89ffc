// The options sheet and the File page's own pages on a display, driven by real input through the
// frame: the entries of the File page, the code page that makes a Cyrillic file readable in the
// tables, the detail pane and the information page, baselines whose bars show in the chart, the
// layouts page, the display pages, and settings read back by a second start of the program.
#include <gdk/gdk.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <set>
#include <string>

#include "app/backstage.h"
#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "dialogs/baselines_page.h"
#include "dialogs/display_pages.h"
#include "dialogs/filter_dialogs.h"
#include "dialogs/info_page.h"
#include "dialogs/language_pages.h"
#include "dialogs/options_sheet.h"
#include "gui_shell.h"
#include "modal_driver.h"
#include "layouts/custom_layouts.h"
#include "layouts/display_options.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "modal_driver.h"
#include "loading/xer/baseline_document.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "test_files.h"
#include "values/app_settings.h"
#include "views/draw/canvas.h"
#include "views/draw/recording_surface.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using dialogs::OptionsSheet;

const std::string kTask1 = "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB0\xD1\x87\xD0\xB0 1";  // "Задача 1"

// Chooses a line of a list with the keyboard, as a user who tabbed to it does.
void Choose(wxChoice* choice, const wxString& line) {
    ASSERT_NE(choice, nullptr);
    choice->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Select(line);
    EXPECT_TRUE(WaitUntil([&] { return choice->GetStringSelection() == line; }, "the choice"));
}

// A real click on the sheet's list of pages.
void OpenPage(OptionsSheet& sheet, int page) { ClickTreebookPage(sheet.GetBookCtrl(), page); }

std::string Recorded(view::View& view) {
    view::RecordingSurface surface;
    view::Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(0, 0);
    view.Draw({0, 0, 1600, 900});
    canvas.SetSurface(nullptr);
    return surface.Dump();
}

// The rectangles filled with a colour ("255,255,0") over the view's whole content.
std::set<std::string> FilledRects(view::View& view, const std::string& colour) {
    view::RecordingSurface surface;
    view::Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(0, 0);
    view.Draw({0, 0, view.GetContentWidth(), view.GetContentHeight()});
    canvas.SetSurface(nullptr);
    const std::string fill = "fill " + colour + " ";
    std::set<std::string> rects;
    for (const std::string& line : surface.Lines())
        if (line.rfind(fill, 0) == 0) rects.insert(line.substr(fill.size()));
    return rects;
}

class OptionsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        frame->SetFileChooser([this](wxWindow*, const wxString& filter) {
            filters.push_back(filter);
            return chosen;
        });
    }
    void TearDown() override {
        if (frame) {
            frame->SetFileChooser({});
            frame->ShowBackstage(false);
        }
    }

    // The File page's Options entry, clicked.
    void ClickOptions() {
        frame->SelectPage(kPageFile);
        ASSERT_TRUE(WaitUntilPlaced(frame));
        Press(frame->GetBackstage()->GetEntry(ID_TOOLS_OPTIONS));
    }

    // Escape on the File page takes the user back to the window.
    void GoBack() {
        frame->GetBackstage()->SetFocus();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        ASSERT_TRUE(WaitUntil([this] { return !frame->IsBackstageShown(); }, "the window"));
    }

    // The layouts page of the options, opened by clicks, for `work`; the sheet is cancelled after.
    void OnLayoutsPage(const std::function<void(OptionsSheet&, dialogs::LayoutsPage&)>& work) {
        ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
            OpenPage(sheet, dialogs::kLayoutsPage);
            work(sheet, *static_cast<dialogs::LayoutsPage*>(
                            sheet.GetOptionPage(dialogs::kLayoutsPage)));
            Press(sheet.FindWindow(wxID_CANCEL));
        }));
    }

    // Two layouts of the user's named as the built-in "Activity Status Layout", b.plf imported
    // before a.plf: the options list shows each under the name the combo shows, and the name
    // chosen in the combo shows that file's layout.
    void ExpectTheNumberedLayouts() {
        const std::pair<wxString, std::string> numbered[] = {
            {"Activity Status Layout (3)", "a.plf"}, {"Activity Status Layout (2)", "b.plf"}};
        OnLayoutsPage([&](OptionsSheet& sheet, dialogs::LayoutsPage& page) {
            ASSERT_EQ(page.List()->GetCount(), 2u);
            for (unsigned i = 0; i < 2; ++i)
                EXPECT_EQ(page.List()->GetString(i), numbered[i].first);
            ScreenshotOf(&sheet, "options_layouts_numbered");
        });
        GoBack();
        wxComboBox* combo = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
        view::ViewSet* views = frame->GetViewSet();
        for (const auto& [name, file] : numbered) {
            SCOPED_TRACE(file);
            ChooseLayout(combo, name);
            ASSERT_NE(views->GetActivityLayout(), nullptr);
            EXPECT_EQ(views->GetActivityLayout()->GetFilePath(),
                      view::CustomLayoutPath(platform::UserDataFolder(), file));
            EXPECT_EQ(frame->GetTablePane()->GetView()->GetLayout(), views->GetActivityLayout());
        }
    }

    std::vector<wxString> filters;
    wxString chosen;
};

TEST_F(OptionsTest, TheFilePageShowsItsPagesAndEntries) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    frame->SelectPage(kPageFile);
    Pump();
    Backstage* backstage = frame->GetBackstage();
    EXPECT_EQ(backstage->GetShownPage(), ID_BACKSTAGE_INFO);  // a file is open
    dialogs::InfoPage* info = frame->GetInfoPage();
    EXPECT_EQ(info->Title()->GetLabel(), "two_projects_v23.12.xer");
    EXPECT_TRUE(info->Path()->GetLabel().EndsWith("two_projects_v23.12.xer"));
    EXPECT_FALSE(info->HeaderValue(0)->GetLabel().empty());
    EXPECT_TRUE(info->Version()->GetLabel().Contains("0."));
    EXPECT_TRUE(info->Thumbnail()->GetBitmap().IsOk());
    Screenshot("file_info");

    Press(backstage->GetEntry(ID_FILE_RECENT));
    EXPECT_EQ(backstage->GetShownPage(), ID_FILE_RECENT);
    Screenshot("file_recent");
    Press(backstage->GetEntry(ID_BACKSTAGE_BASELINES));
    EXPECT_EQ(backstage->GetShownPage(), ID_BACKSTAGE_BASELINES);
    Screenshot("file_baselines");
    Press(backstage->GetEntry(ID_BACKSTAGE_INFO));
    EXPECT_EQ(backstage->GetShownPage(), ID_BACKSTAGE_INFO);

    // The help link shows the help page installed with the program, in the user's browser.
    std::vector<wxString> shown;
    frame->SetBrowserLauncher([&](const wxString& url) {
        shown.push_back(url);
        return true;
    });
    ClickMiddle(info->HelpLink());
    frame->SetBrowserLauncher({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].EndsWith("kestrel-help.html"));
    EXPECT_EQ(info->HelpLink()->GetURL(), shown[0]);
    EXPECT_TRUE(frame->IsBackstageShown());

    // The picture of the window takes the user back to it.
    Press(info->Thumbnail());
    EXPECT_TRUE(WaitUntil([this] { return !frame->IsBackstageShown(); }, "the window"));

    // Baselines are XER files for an XER file: a workbook leaves the entry disabled.
    ASSERT_TRUE(Open(test::Fixture("schedule_export.xls")));
    frame->SelectPage(kPageFile);
    Pump();
    EXPECT_FALSE(backstage->GetEntry(ID_BACKSTAGE_BASELINES)->IsEnabled());
    EXPECT_FALSE(frame->IsCommandEnabled(ID_BACKSTAGE_BASELINES));
    EXPECT_FALSE(backstage->ShowPage(ID_BACKSTAGE_BASELINES));
}

TEST_F(OptionsTest, CodePage1251MakesTheCyrillicFileReadableEverywhere) {
    // The fixture with Cyrillic user names in its header, as a Russian installation exports them.
    const test::TempFolder folder("cyrillic");
    std::string bytes = test::ReadFile(test::Fixture("cyrillic_cp1251_v20.12.xer"));
    const size_t headerEnd = bytes.find('\n');
    ASSERT_NE(headerEnd, std::string::npos);
    bytes.replace(0, headerEnd,
                  "ERMHDR\t20.12\t2023-08-25\tProject\t\xC8\xE2\xE0\xED\t\xCF\xE5\xF2\xF0\xEE\xE2"
                  "\tdbxDatabaseNoName\tProject Management\t\xF0\xF3\xE1\r");
    const fs::path file = folder.path() / "cyrillic.xer";
    test::WriteFile(file, bytes);
    ASSERT_TRUE(Open(file));
    document::Document* document = frame->GetViewSet()->GetDocument();
    ASSERT_EQ(document->text_code_page, 1252u);
    view::View* table = frame->GetTablePane()->GetView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Recorded(*table).find(kTask1), std::string::npos);  // shown as Western bytes
    Screenshot("cyrillic_1252");

    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), dialogs::kUnitsPage);
        OpenPage(sheet, dialogs::kLanguagePage);
        auto* page = static_cast<dialogs::LanguagePage*>(sheet.GetOptionPage(dialogs::kLanguagePage));
        EXPECT_TRUE(page->CodePage()->IsEnabled());
        EXPECT_EQ(page->CodePage()->GetStringSelection(), "Western European (1252)");
        Choose(page->CodePage(), "Cyrillic (1251)");
        ScreenshotOf(&sheet, "options_language");
        Press(sheet.FindWindow(wxID_OK));
    }));
    EXPECT_EQ(document->text_code_page, 1251u);
    EXPECT_EQ(SavedSettings().display.encoding, 1251u);
    EXPECT_EQ(Settings().encoding, 1251u);

    // The information page, the tables and the detail pane, at once; the File page the sheet
    // was opened from is still in sight.
    ASSERT_TRUE(frame->IsBackstageShown());
    dialogs::InfoPage* info = frame->GetInfoPage();
    EXPECT_EQ(info->HeaderValue(2)->GetLabel().ToStdWstring(), L"\u0418\u0432\u0430\u043D");
    EXPECT_EQ(info->HeaderValue(3)->GetLabel().ToStdWstring(),
              L"\u041F\u0435\u0442\u0440\u043E\u0432");
    EXPECT_EQ(info->HeaderValue(4)->GetLabel().ToStdWstring(), L"\u0440\u0443\u0431");
    EXPECT_EQ(info->HeaderValue(0)->GetLabel(), "20.12");
    Screenshot("cyrillic_info");

    GoBack();

    EXPECT_NE(Recorded(*table).find(kTask1), std::string::npos);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
    Pump();
    ASSERT_GT(table->GetVisibleRows().Size(), 1u);
    ClickRow([](view::Row& r) { return r.IsActivityRow(); });
    view::View* detail = frame->GetDetailPane()->GetView();
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(Recorded(*detail).find(kTask1), std::string::npos);
    Screenshot("cyrillic_1251");
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));

    // Put back for the tests that follow; without a file the list cannot be changed.
    StoreEncoding(1252);
    frame->ShowBackstage(false);
}

TEST_F(OptionsTest, ABaselineLoadsIntoItsSlotAndItsBarsShow) {
    const test::TempFolder folder("baselines");
    test::WriteFile(folder.path() / "notes.xer", "these are notes, not a schedule\n");
    test::WriteFile(folder.path() / "plan.xls", "not even a workbook");
    // A copy: progress-update mode makes its update folder beside the file.
    fs::copy_file(test::Fixture("two_projects_v23.12.xer"), folder.path() / "schedule.xer");
    ASSERT_TRUE(Open(folder.path() / "schedule.xer"));
    // A layout that draws the first baseline under each bar, in yellow.
    view::Layout* layout = frame->GetViewSet()->AddCustomLayout(
        test::Fixture("layouts/Baseline Bars.plf").string());
    ASSERT_NE(layout, nullptr);
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    layouts->Append("Baseline Bars");
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACTIVITY_LAYOUT, layouts->FindString("Baseline Bars")));
    const std::string yellow = "255,255,0", green = "0,176,80";
    view::View* chart = frame->GetRightPane()->GetView();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(FilledRects(*chart, yellow).empty());
    const float rowHeight = frame->GetTablePane()->GetView()->GetRowHeight();

    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    dialogs::BaselinesPage* page = frame->GetBaselinesPage();
    EXPECT_FALSE(page->RemoveButton(1)->IsEnabled());
    chosen = wxString(test::Fixture("two_projects_v23.12.xer").wstring());
    Press(page->OpenButton(1));
    ASSERT_TRUE(WaitForOpen());  // it loads aside, as a file opens
    ASSERT_FALSE(filters.empty());
    EXPECT_TRUE(filters.back().StartsWith("Kestrel files (*.xer)|"));
    EXPECT_TRUE(g_shell->messages.empty());
    EXPECT_EQ(page->PathEdit(1)->GetValue(), chosen);
    EXPECT_TRUE(page->RemoveButton(1)->IsEnabled());
    Screenshot("baselines_loaded");

    // Files that are no schedule are refused and keep the slot as it was.
    for (const fs::path& bad : {folder.path() / "notes.xer", folder.path() / "plan.xls"}) {
        SCOPED_TRACE(bad.string());
        g_shell->messages.clear();
        chosen = wxString(bad.wstring());
        Press(page->OpenButton(1));
        EXPECT_FALSE(WaitForOpen());
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, 307);
        EXPECT_NE(g_shell->messages[0].second.find(bad.wstring()), std::wstring::npos);
        EXPECT_EQ(page->PathEdit(1)->GetValue().ToStdWstring(),
                  test::Fixture("two_projects_v23.12.xer").wstring());
        ASSERT_NE(frame->GetViewSet()->Baseline(1), nullptr);
    }

    GoBack();
    EXPECT_FLOAT_EQ(frame->GetTablePane()->GetView()->GetRowHeight(), rowHeight * 2);
    const std::set<std::string> baselines = FilledRects(*chart, yellow);
    EXPECT_GT(baselines.size(), 100u);
    // In the lower half of each row, not under the schedule's own bars.
    for (const std::string& rect : FilledRects(*chart, green)) EXPECT_EQ(baselines.count(rect), 0u);
    // Past the milestones at the top, where the bars have a length.
    view::View* table = frame->GetTablePane()->GetView();
    view::Row* row = table->GetVisibleRows().At(int64_t(table->GetVisibleRows().Size() / 3));
    ASSERT_NE(row, nullptr);
    row->SetSelected(true);
    frame->GetTablePane()->ScrollTo(0, int(table->GetHeaderHeight() + table->GetRowHeight() *
                                                                          float(row->GetVisibleIndex()) - 200));
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_GOTO_ACT));
    Screenshot("baseline_bars");
    row->SetSelected(false);

    // Progress-update mode keeps both lines of a row while a baseline shows.
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
    ASSERT_TRUE(frame->IsCommandChecked(IDC_BUTTON_PROGRESSUPDATE_MODE));
    EXPECT_EQ(table->GetLinesPerRow(), 2u);
    EXPECT_FLOAT_EQ(table->GetRowHeight(), rowHeight * 2);
    Screenshot("progress_mode_baseline");
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));

    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    Press(page->RemoveButton(1));
    EXPECT_EQ(frame->GetViewSet()->Baseline(1), nullptr);
    EXPECT_TRUE(page->PathEdit(1)->GetValue().empty());
    EXPECT_FALSE(page->RemoveButton(1)->IsEnabled());
    frame->ShowBackstage(false);
    Pump();
    EXPECT_TRUE(FilledRects(*chart, yellow).empty());
    EXPECT_FLOAT_EQ(frame->GetTablePane()->GetView()->GetRowHeight(), rowHeight);
}

// A baseline's band totals follow its slot in every table that keeps them: in a grouped WBS
// layout, a load shows the baseline's dates in the bands and a removal empties them.
TEST_F(OptionsTest, WbsBandTotalsFollowTheBaselineSlot) {
    const test::TempFolder folder("wbs_baseline");
    fs::copy_file(test::Fixture("two_projects_v23.12.xer"), folder.path() / "schedule.xer");
    ASSERT_TRUE(Open(folder.path() / "schedule.xer"));
    constexpr uint32_t kBlProjectStart = 464;
    view::Layout* grouped = nullptr;
    for (const auto& layout : frame->GetViewSet()->Layouts(view::ViewType::Wbs))
        if (layout->ViewName() == L"Grouped by Project Status") grouped = layout.get();
    ASSERT_NE(grouped, nullptr);
    if (!grouped->FindColumn(kBlProjectStart)) grouped->AddColumn(kBlProjectStart, 120);
    ASSERT_TRUE(ClickPageTab(frame, kPageWbs));
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_WBS_LAYOUT);
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_WBS_LAYOUT, layouts->FindString("Grouped by Project Status")));
    view::View* table = frame->GetTablePane()->GetView();
    ASSERT_TRUE(table->IsWBSTableView());
    ASSERT_EQ(table->GetLayout(), grouped);

    // The texts painted in the column's cells of the band rows.
    const auto bandTexts = [&] {
        int column = -1;
        for (int k = 0; k < grouped->GetColumnCount(); ++k)
            if (grouped->GetColumn(k)->FieldId() == kBlProjectStart) column = k;
        const std::string dump = Recorded(*table);
        const view::RectF cell = grouped->GetColumn(column)->GetHeaderRect();
        std::vector<std::string> texts;
        for (size_t i = 0; i < table->GetVisibleRows().Size(); ++i) {
            view::Row* row = table->GetVisibleRows().At(int64_t(i));
            if (!row->IsGroupRow()) continue;
            const view::RectF bounds = row->GetBounds();
            std::string text;
            std::istringstream lines(dump);
            for (std::string line; std::getline(lines, line);) {
                int x = 0, y = 0;
                const size_t at = line.find(" at (");
                if (line.rfind("text ", 0) != 0 || at == std::string::npos ||
                    std::sscanf(line.c_str() + at, " at (%d,%d)", &x, &y) != 2)
                    continue;
                if (x >= cell.x && x < cell.x + cell.width && y >= bounds.y &&
                    y < bounds.y + bounds.height)
                    text += line.substr(line.find('"'));
            }
            texts.push_back(text);
        }
        return texts;
    };
    const auto anyShown = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
    };
    std::vector<std::string> before = bandTexts();
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(anyShown(before));  // no baseline yet

    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    dialogs::BaselinesPage* page = frame->GetBaselinesPage();
    chosen = wxString(test::Fixture("two_projects_v23.12.xer").wstring());
    Press(page->OpenButton(1));
    ASSERT_TRUE(WaitForOpen());
    GoBack();
    const std::vector<std::string> loaded = bandTexts();
    EXPECT_TRUE(anyShown(loaded));
    // The band's total is the earliest start below it.
    for (size_t i = 0, band = 0; i < table->GetVisibleRows().Size(); ++i) {
        view::Row* row = table->GetVisibleRows().At(int64_t(i));
        if (!row->IsGroupRow()) continue;
        const s_val* total = row->GetColumnValue(int(kBlProjectStart));
        SCOPED_TRACE(band);
        EXPECT_EQ(loaded[band++].empty(), !total || total->is_null() || total->to_string().empty());
    }
    Screenshot("wbs_bands_with_a_baseline");

    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    Press(page->RemoveButton(1));
    GoBack();
    EXPECT_FALSE(anyShown(bandTexts()));
}

// Remove greys itself out under the click that empties its slot: the keys stay on the page, and
// Escape leaves it.
TEST_F(OptionsTest, EscapeLeavesTheFilePageAfterABaselineIsRemoved) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    ASSERT_TRUE(WaitUntilPlaced(frame));
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    dialogs::BaselinesPage* page = frame->GetBaselinesPage();
    chosen = wxString(test::Fixture("short_rows_v8.2.xer").wstring());
    Press(page->OpenButton(1));
    ASSERT_TRUE(WaitForOpen());
    ASSERT_NE(frame->GetViewSet()->Baseline(1), nullptr);
    Press(page->RemoveButton(1));
    ASSERT_EQ(frame->GetViewSet()->Baseline(1), nullptr);
    ASSERT_FALSE(page->RemoveButton(1)->IsEnabled());
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([this] { return !frame->IsBackstageShown(); }, "the window"));
}

// The same on the options: Delete greys out as its layout goes, and Escape still closes them.
TEST_F(OptionsTest, EscapeClosesTheOptionsAfterALayoutIsDeleted) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    bool closed = false;
    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        OpenPage(sheet, dialogs::kLayoutsPage);
        auto* page = static_cast<dialogs::LayoutsPage*>(sheet.GetOptionPage(dialogs::kLayoutsPage));
        chosen = wxString(test::Fixture("layouts/Baseline Bars.plf").wstring());
        Press(page->ImportButton());
        page->List()->SetFocus();
        Pump();
        wxUIActionSimulator().Select("Baseline Bars");
        Pump();
        Press(page->DeleteButton());
        ASSERT_EQ(page->List()->GetCount(), 0u);
        ASSERT_FALSE(page->DeleteButton()->IsEnabled());
        wxUIActionSimulator().Char(WXK_ESCAPE);
        closed = bool(WaitUntil([&] { return !sheet.IsShown(); }, "the options to close"));
    }));
    EXPECT_TRUE(closed);
}

TEST_F(OptionsTest, TheLayoutsPageImportsDeletesAndResets) {
    const test::TempFolder folder("layouts_page");
    test::WriteFile(folder.path() / "x.txt", "not a layout");
    test::WriteFile(folder.path() / "notes.plf", "not a layout either, though named as one");
    test::WriteFile(folder.path() / "typo.plf",
                    "(0||Layout(view_type|VP_ACT|view_name|Typo)((0||TaskView()((0||Colxmns()((0"
                    "||task_code(width|111)())))))))");
    const fs::path userData = platform::UserDataFolder();
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    view::ViewSet* views = frame->GetViewSet();
    wxComboBox* combo = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    const unsigned layouts = combo->GetCount();
    const int defaultColumns = views->GetActivityLayout()->GetColumnCount();
    test::WriteFile(userData / "VP_WBS" / "Default WBS_columns.cfg", "wbs_name:300\n");
    const fs::path assignments = userData / "VP_ASSGN" / "Default Resource Assignments_columns.cfg";
    test::WriteFile(assignments, "task_code:90\n");

    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        OpenPage(sheet, dialogs::kLayoutsPage);
        auto* page = static_cast<dialogs::LayoutsPage*>(sheet.GetOptionPage(dialogs::kLayoutsPage));
        EXPECT_EQ(page->List()->GetCount(), 0u);
        chosen = wxString(test::Fixture("layouts/Baseline Bars.plf").wstring());
        Press(page->ImportButton());
        EXPECT_TRUE(filters.back().StartsWith("Kestrel layouts (*.plf)|"));
        ASSERT_EQ(page->List()->GetCount(), 1u);
        EXPECT_EQ(page->List()->GetString(0), "Baseline Bars");  // as the combo names it
        EXPECT_EQ(combo->GetCount(), layouts + 1);
        EXPECT_NE(combo->FindString("Baseline Bars"), wxNOT_FOUND);
        ScreenshotOf(&sheet, "options_layouts");

        // The same name again, and files that are no layout: refused, nothing copied.
        for (const auto& [file, message] :
             {std::pair{chosen, 305}, {wxString((folder.path() / "x.txt").wstring()), 307},
              {wxString((folder.path() / "notes.plf").wstring()), 3176},
              {wxString((folder.path() / "typo.plf").wstring()), 3176}}) {
            g_shell->messages.clear();
            chosen = file;
            Press(page->ImportButton());
            ASSERT_EQ(g_shell->messages.size(), 1u);
            EXPECT_EQ(g_shell->messages[0].first, message);
            // Over the options, which wait for it, and not behind them.
            EXPECT_EQ(g_shell->messageParents.back(), &sheet);
        }
        EXPECT_EQ(page->List()->GetCount(), 1u);
        EXPECT_EQ(combo->GetCount(), layouts + 1);

        // Deleting the layout in use: it leaves the lists and the combo, the default shows.
        g_shell->messages.clear();
        ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACTIVITY_LAYOUT, combo->FindString("Baseline Bars")));
        EXPECT_EQ(views->GetActivityLayout()->ViewName(), L"Baseline Bars");
        page->List()->SetFocus();
        Pump();
        wxUIActionSimulator().Select("Baseline Bars");
        Pump();
        Press(page->DeleteButton());
        EXPECT_EQ(page->List()->GetCount(), 0u);
        EXPECT_EQ(combo->GetCount(), layouts);
        EXPECT_EQ(combo->FindString("Baseline Bars"), wxNOT_FOUND);
        EXPECT_EQ(views->GetActivityLayout()->ViewName(), L"Default Activities");
        EXPECT_EQ(frame->GetTablePane()->GetView()->GetLayout(), views->GetActivityLayout());
        EXPECT_TRUE(view::EnumerateCustomLayouts(userData).empty());

        // Reset: the remembered files go, and so do the changes held in memory.
        views->GetActivityLayout()->GetColumns()->pop_back();
        Press(page->ResetButton());
        EXPECT_TRUE(fs::is_empty(userData / "VP_WBS"));
        EXPECT_EQ(test::ReadFile(assignments), "task_code:90\n");  // the assignments keep theirs
        EXPECT_EQ(views->GetActivityLayout()->GetColumnCount(), defaultColumns);
        EXPECT_EQ(frame->GetTablePane()->GetView()->GetLayout(), views->GetActivityLayout());
        Press(sheet.FindWindow(wxID_CANCEL));
    }));
    EXPECT_TRUE(g_shell->messages.empty());
    // The close writes what memory holds: the reset stays.
    frame->SaveStateOnClose();
    EXPECT_EQ(test::ReadFile(userData / "VP_WBS" / "Default WBS_columns.cfg").find("wbs_name:300"),
              std::string::npos);
}

// A layout file cut short is refused as holding no layout, and nothing is added; a whole one
// named as a built-in layout is listed under a name of its own, can be chosen, and goes again.
TEST_F(OptionsTest, ACutShortLayoutIsRefusedAndOneNamedAsABuiltInIsToldApart) {
    const test::TempFolder folder("layouts_same_name");
    const std::string status =
        test::ReadFile(platform::ProgramFolder() / "Layouts/VP_ACT/Activity Status Layout.plf");
    ASSERT_GT(status.size(), 1000u);
    const fs::path half = folder.path() / "half/Activity Status Layout.plf";
    const fs::path whole = folder.path() / "Activity Status Layout.plf";
    test::WriteFile(half, status.substr(0, status.size() / 2));
    test::WriteFile(whole, status);
    const fs::path userData = platform::UserDataFolder();
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    view::ViewSet* views = frame->GetViewSet();
    wxComboBox* combo = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    const wxArrayString before = combo->GetStrings();
    ASSERT_NE(before.Index("Activity Status Layout"), wxNOT_FOUND);
    const wxString second = "Activity Status Layout (2)";

    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        OpenPage(sheet, dialogs::kLayoutsPage);
        auto* page = static_cast<dialogs::LayoutsPage*>(sheet.GetOptionPage(dialogs::kLayoutsPage));
        ASSERT_EQ(page->List()->GetCount(), 0u);
        chosen = wxString(half.wstring());
        Press(page->ImportButton());
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, 3176);
        EXPECT_NE(g_shell->messages[0].second.find(L"\"Activity Status Layout.plf\""),
                  std::wstring::npos);
        EXPECT_EQ(page->List()->GetCount(), 0u);
        EXPECT_EQ(combo->GetStrings(), before);
        EXPECT_TRUE(view::EnumerateCustomLayouts(userData).empty());

        // The whole file: the built-in layout keeps its name, the copy is told apart.
        g_shell->messages.clear();
        chosen = wxString(whole.wstring());
        Press(page->ImportButton());
        EXPECT_TRUE(g_shell->messages.empty());
        ASSERT_EQ(page->List()->GetCount(), 1u);
        EXPECT_EQ(page->List()->GetString(0), second);
        EXPECT_EQ(combo->GetCount(), before.size() + 1);
        EXPECT_NE(combo->FindString("Activity Status Layout"), wxNOT_FOUND);
        EXPECT_NE(combo->FindString(second), wxNOT_FOUND);
        Press(sheet.FindWindow(wxID_CANCEL));
    }));

    // Chosen from the combo by the keyboard, it is the copy that shows.
    GoBack();
    ChooseLayout(combo, second);
    ASSERT_EQ(combo->GetStringSelection(), second);
    ASSERT_NE(views->GetActivityLayout(), nullptr);
    EXPECT_EQ(views->GetActivityLayout()->ViewName(), second.ToStdWstring());
    EXPECT_EQ(views->GetActivityLayout()->GetFilePath(),
              view::CustomLayoutPath(userData, "Activity Status Layout.plf"));
    EXPECT_EQ(frame->GetTablePane()->GetView()->GetLayout(), views->GetActivityLayout());
    Screenshot("layout_told_apart");

    // Deleted from the page, it leaves the combo as it was.
    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        OpenPage(sheet, dialogs::kLayoutsPage);
        auto* page = static_cast<dialogs::LayoutsPage*>(sheet.GetOptionPage(dialogs::kLayoutsPage));
        page->List()->SetFocus();
        Pump();
        wxUIActionSimulator().Select(second);
        Pump();
        Press(page->DeleteButton());
        EXPECT_EQ(page->List()->GetCount(), 0u);
        Press(sheet.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(combo->GetStrings(), before);
    EXPECT_EQ(views->GetActivityLayout()->ViewName(), L"Default Activities");
    EXPECT_TRUE(g_shell->messages.empty());
}

// Layouts of the user's named as a built-in one are numbered as they are imported, not by their
// files' names: the combo and the options list show the same names, now and after a restart.
TEST_F(OptionsTest, NumberedLayoutsKeepTheirNamesEverywhereAndAfterARestart) {
    const test::TempFolder folder("layouts_numbered");
    const std::string status =
        test::ReadFile(platform::ProgramFolder() / "Layouts/VP_ACT/Activity Status Layout.plf");
    for (const char* file : {"a.plf", "b.plf"}) test::WriteFile(folder.path() / file, status);
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    wxComboBox* combo = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    const wxArrayString before = combo->GetStrings();

    OnLayoutsPage([&](OptionsSheet&, dialogs::LayoutsPage& page) {
        for (const char* file : {"b.plf", "a.plf"}) {
            chosen = wxString((folder.path() / file).wstring());
            Press(page.ImportButton());
        }
    });
    EXPECT_TRUE(g_shell->messages.empty());
    EXPECT_EQ(combo->GetCount(), before.size() + 2);
    ExpectTheNumberedLayouts();
    Screenshot("layouts_numbered");
    StartAgain("ReadBack.TheNumberedLayoutsOfTheFirstStart");

    // Deleted by the names the list shows, they leave the combo as it was, and take what was
    // remembered under their names along.
    const fs::path remembered =
        platform::UserDataFolder() / "VP_ACT" / "Activity Status Layout (2)_columns.cfg";
    test::WriteFile(remembered, "task_code:90\n");
    OnLayoutsPage([&](OptionsSheet&, dialogs::LayoutsPage& page) {
        for (const char* name : {"Activity Status Layout (3)", "Activity Status Layout (2)"}) {
            page.List()->SetFocus();
            Pump();
            wxUIActionSimulator().Select(name);
            Pump();
            Press(page.DeleteButton());
        }
        EXPECT_EQ(page.List()->GetCount(), 0u);
    });
    EXPECT_EQ(combo->GetStrings(), before);
    EXPECT_FALSE(fs::exists(remembered));
    EXPECT_TRUE(g_shell->messages.empty());
}

TEST_F(OptionsTest, ResetLayoutChangesReleasesTheFilterButton) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    view::View* table = frame->GetTablePane()->GetView();
    ASSERT_NE(table, nullptr);
    const size_t rows = table->GetVisibleRows().Size();
    wxRibbonButtonBar* bar = frame->FindButtonBar(IDC_BUTTON_ACT_FILTER);
    ASSERT_NE(bar, nullptr);
    // Whether the button is drawn lit, as pressed (or hovered), with the pointer away from it:
    // its top edge takes the highlight's blue instead of the panel's grey.
    auto lit = [&] {
        wxUIActionSimulator().MouseMove(frame->GetTablePane()->GetScreenRect().GetBottomRight() -
                                        wxPoint(20, 20));
        Pump();
        const wxImage image = OnScreen(bar);
        const wxRect rect = bar->GetItemRect(IDC_BUTTON_ACT_FILTER);
        int blue = 0;
        for (int x = rect.x + 3; x < rect.GetRight() - 2; ++x)
            blue += image.GetBlue(x, rect.y + 2) > image.GetRed(x, rect.y + 2) + 40 ? 1 : 0;
        return blue > (rect.width - 6) / 2;
    };
    ASSERT_FALSE(lit());

    ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
        [&] { ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_ACT_FILTER)); },
        [&](dialogs::ActivityFiltersDialog& dialog) {
            ClickCell(dialog.Grid(), dialog.RowOf(-3), 0);  // "Milestone"
            Press(dialog.FindWindow(wxID_OK));
        }));
    ASSERT_LT(table->GetVisibleRows().Size(), rows);
    ASSERT_TRUE(frame->IsCommandChecked(IDC_BUTTON_ACT_FILTER));
    EXPECT_TRUE(lit());

    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        OpenPage(sheet, dialogs::kLayoutsPage);
        Press(static_cast<dialogs::LayoutsPage*>(sheet.GetOptionPage(dialogs::kLayoutsPage))
                  ->ResetButton());
        Press(sheet.FindWindow(wxID_OK));
    }));
    GoBack();
    table = frame->GetTablePane()->GetView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetVisibleRows().Size(), rows);
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_ACT_FILTER));
    EXPECT_FALSE(lit());
    Screenshot("reset_layout_changes");
}

TEST_F(OptionsTest, DisplayPagesShowAtOnceAndStoreOnOk) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    SavedSettings().tableFormat.rowHeight = 13;  // no line offers it
    frame->UpdateRowHeights();
    const DateFormatSettings shown = ShownDateFormat();
    const StoredSettings stored = SavedSettings();

    // Cancel puts back every date option shown meanwhile.
    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        OpenPage(sheet, dialogs::kDateFormatPage);
        auto* page = static_cast<dialogs::DateFormatPage*>(sheet.GetOptionPage(dialogs::kDateFormatPage));
        const wxString sample = page->Sample()->GetValue();
        Press(page->FourDigitYear());
        EXPECT_NE(page->Sample()->GetValue(), sample);
        EXPECT_NE(Settings().dateFormat.fourDigitYear, shown.fourDigitYear);  // every date, now
        Choose(page->Separator(), "/");
        Press(page->TimeButton(1));
        EXPECT_TRUE(page->ShowMinutes()->IsEnabled());
        Press(page->TimeButton(2));
        EXPECT_FALSE(page->ShowMinutes()->IsEnabled());
        ScreenshotOf(&sheet, "options_date_format");
        Press(sheet.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(Settings().dateFormat.fourDigitYear, shown.fourDigitYear);
    EXPECT_EQ(Settings().dateFormat.separator, shown.separator);
    EXPECT_EQ(Settings().dateFormat.timeFormat, shown.timeFormat);
    EXPECT_EQ(SavedSettings().display.dateFormat.separator, stored.display.dateFormat.separator);

    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        auto* units = static_cast<dialogs::UnitsPage*>(sheet.GetOptionPage(dialogs::kUnitsPage));
        EXPECT_TRUE(units->DurationDecimals()->IsEnabled());
        Choose(units->DurationDecimals(), "2");
        ScreenshotOf(&sheet, "options_units");
        OpenPage(sheet, dialogs::kGridlinesPage);
        auto* grid = static_cast<dialogs::GridlinesPage*>(sheet.GetOptionPage(dialogs::kGridlinesPage));
        Choose(grid->VerticalScale(), "Weeks");
        Type(grid->HorizontalScale(), "250");
        Press(grid->Vertical());
        EXPECT_FALSE(grid->VerticalScale()->IsEnabled());
        Press(grid->Vertical());
        ScreenshotOf(&sheet, "options_gridlines");
        OpenPage(sheet, dialogs::kTableFormatPage);
        auto* table = static_cast<dialogs::TableFormatPage*>(sheet.GetOptionPage(dialogs::kTableFormatPage));
        EXPECT_EQ(table->TableRowHeight()->GetSelection(), wxNOT_FOUND);
        Choose(table->DetailRowHeight(), "24");
        ScreenshotOf(&sheet, "options_table_format");
        Press(sheet.FindWindow(wxID_OK));
    }));
    EXPECT_EQ(SavedSettings().display.duration.decimals, 3);
    EXPECT_EQ(SavedSettings().gridlines.verticalScale, 4);
    EXPECT_EQ(SavedSettings().gridlines.horizontalScale, 100u);
    EXPECT_TRUE(SavedSettings().gridlines.verticalEnabled);
    EXPECT_EQ(SavedSettings().tableFormat.rowHeight, 13u);  // nothing chosen: kept
    EXPECT_EQ(SavedSettings().tableFormat.detailRowHeight, 24u);
    // The date format page was not opened: its stored separator stays.
    EXPECT_EQ(SavedSettings().display.dateFormat.separator, stored.display.dateFormat.separator);
    const std::string file = test::ReadFile(platform::UserDataFolder() / "Settings.cfg");
    EXPECT_NE(file.find("duration_Decimals:3\n"), std::string::npos);
    EXPECT_NE(file.find("gridlines_HorizontalScale:100\n"), std::string::npos);
    EXPECT_NE(file.find("TableRowHeight:13\n"), std::string::npos);
    GoBack();
    Screenshot("display_options_applied");

    // A workbook's durations are its own: the units page shows them but changes nothing.
    ASSERT_TRUE(Open(test::Fixture("schedule_export.xls")));
    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        auto* units = static_cast<dialogs::UnitsPage*>(sheet.GetOptionPage(dialogs::kUnitsPage));
        EXPECT_FALSE(units->DurationUnit()->IsEnabled());
        EXPECT_FALSE(units->WorkLabel()->IsEnabled());
        EXPECT_EQ(units->DurationDecimals()->GetStringSelection(), "2");
        Press(sheet.FindWindow(wxID_CANCEL));
    }));
    SavedSettings() = stored;
    ApplyWorkingSettings(stored);
}

// 160 WBS nodes of three activities each: both tables far taller than their panes.
std::string TallTables() {
    std::string text = "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
                       "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag"
                       "\twbs_short_name\twbs_name\n%R\t10\t1\t\tY\tP1\tProject one\n";
    for (int w = 0; w < 160; ++w)
        text += "%R\t" + std::to_string(100 + w) + "\t1\t10\tN\tW" + std::to_string(w) +
                "\tWork package " + std::to_string(w) + "\n";
    text += "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code"
            "\trestart_date\treend_date\n";
    for (int t = 0; t < 480; ++t)
        text += "%R\t" + std::to_string(1000 + t) + "\t1\t" + std::to_string(100 + t / 3) +
                "\tA" + std::to_string(1000 + t) + "\tTask " + std::to_string(t) +
                "\tTK_NotStart\t2024-03-04 08:00\t2024-03-08 17:00\n";
    return text + "%E\n";
}

// A row height chosen in the options, lower or taller, keeps the selected row on its row of the
// pane: in the table shown, and in another category's table when it shows again. At every
// height offered the rows' text fits its row.
TEST_F(OptionsTest, ARowHeightChosenKeepsTheSelectedRowOnItsScreenRow) {
    const StoredSettings stored = SavedSettings();
    SavedSettings().tableFormat.rowHeight = 18;
    ASSERT_TRUE(OpenText("kestrel_tall_tables.xer", TallTables()));
    PaneHost* pane = frame->GetTablePane();
    // Down the table by the wheel, then the row five rows below the header.
    const auto chooseRow = [&] {
        TurnWheel(pane, 60, 200, 12);
        view::View* table = pane->GetView();
        ASSERT_GT(pane->GetScrollY(), 10 * int(table->GetRowHeight()));
        const int first = int(std::ceil(float(pane->GetScrollY()) / table->GetRowHeight()));
        ClickRow([first](view::Row& r) { return int(r.GetVisibleIndex()) == first + 5; });
    };
    // The selected row's place in rows below the header.
    const auto screenRow = [&] {
        view::View* table = pane->GetView();
        return float(SelectedRowTop() - int(table->GetHeaderHeight())) / table->GetRowHeight();
    };
    const auto chooseHeight = [&](const wxString& height) {
        ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
            OpenPage(sheet, dialogs::kTableFormatPage);
            auto* page = static_cast<dialogs::TableFormatPage*>(
                sheet.GetOptionPage(dialogs::kTableFormatPage));
            Choose(page->TableRowHeight(), height);
            Press(sheet.FindWindow(wxID_OK));
        }));
        GoBack();
    };
    ASSERT_TRUE(ClickPageTab(frame, kPageWbs));
    chooseRow();
    ASSERT_FLOAT_EQ(screenRow(), 5.0f);
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
    chooseRow();
    ASSERT_FLOAT_EQ(screenRow(), 5.0f);

    // Lower rows: the row keeps its row of the pane, here and in WBS shown afterwards.
    chooseHeight("12");
    EXPECT_EQ(SavedSettings().tableFormat.rowHeight, 12u);
    EXPECT_FLOAT_EQ(screenRow(), 5.0f) << pane->GetScrollY();
    Screenshot("lower_rows_keep_the_selection");
    ASSERT_TRUE(ClickPageTab(frame, kPageWbs));
    EXPECT_TRUE(WaitUntil([&] { return screenRow() == 5.0f; }, "row 5 of the pane"))
        << screenRow() << " at " << pane->GetScrollY();
    // Taller rows chosen while WBS shows, then lower ones, then back to the activities.
    chooseHeight("24");
    EXPECT_FLOAT_EQ(screenRow(), 5.0f) << pane->GetScrollY();
    chooseHeight("16");
    EXPECT_FLOAT_EQ(screenRow(), 5.0f) << pane->GetScrollY();
    ASSERT_TRUE(ClickPageTab(frame, kPageActivities));
    EXPECT_TRUE(WaitUntil([&] { return screenRow() == 5.0f; }, "row 5 of the pane"))
        << screenRow() << " at " << pane->GetScrollY();

    // Every height offered: no text below the header is taller than a row.
    view::View* table = pane->GetView();
    for (uint32_t height : kRowHeights) {
        SCOPED_TRACE(height);
        SavedSettings().tableFormat.rowHeight = height;
        frame->UpdateRowHeights();
        view::RecordingSurface surface;
        table->GetCanvas().SetSurface(&surface);
        table->GetCanvas().SetOrigin(0, 0);
        table->Draw({0, 0, 1400, 600});
        table->GetCanvas().SetSurface(nullptr);
        int texts = 0;
        for (const std::string& line : surface.Lines()) {
            char face[32] = {};
            int size = 0, x = 0, y = 0;
            const size_t at = line.find(" at (");
            if (std::sscanf(line.c_str(), "text font %31s %d", face, &size) != 2 ||
                at == std::string::npos ||
                std::sscanf(line.c_str() + at, " at (%d,%d)", &x, &y) != 2 ||
                y < int(table->GetHeaderHeight()))
                continue;
            ++texts;
            EXPECT_LE(size, int(table->GetRowHeight())) << line;
        }
        EXPECT_GT(texts, 10);
        if (height == kRowHeights[0]) {
            frame->RedrawPanes();
            PumpFor(100);
            Screenshot("rows_of_the_lowest_height");
        }
    }
    SavedSettings() = stored;
    ApplyWorkingSettings(stored);
    frame->UpdateRowHeights();
}

TEST_F(OptionsTest, TheRibbonsCustomiseRequestOpensTheDateFormatPage) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    wxWindow* panel = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* ribbon = dynamic_cast<wxRibbonBar*>(child))
            panel = ribbon->GetPage(ribbon->GetActivePage())->GetChildren().front();
    ASSERT_NE(panel, nullptr);
    int shownPage = -1;
    const bool shown = WithModal<OptionsSheet>(
        [&] {
            // The menu is up once the right click has come back: its one entry, with the keyboard.
            const MenuWatch menu(frame);
            EXPECT_TRUE(PickFromPopupMenu(frame, [&] {
                wxUIActionSimulator sim;
                sim.MouseMove(panel->ClientToScreen(wxPoint(10, panel->GetClientSize().y / 2)));
                Pump();
                sim.MouseClick(wxMOUSE_BTN_RIGHT);
                EXPECT_TRUE(WaitUntil([&] { return menu.closed; }, "the menu to come and go"));
            }, {WXK_DOWN, WXK_RETURN}));
        },
        [&](OptionsSheet& sheet) {
            shownPage = sheet.GetBookCtrl()->GetSelection();
            ScreenshotOf(&sheet, "options_from_ribbon");
            Press(sheet.FindWindow(wxID_CANCEL));
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownPage, dialogs::kDateFormatPage);
}

TEST_F(OptionsTest, ALanguageThatCannotBeSavedIsSaidSo) {
    // A folder stands where the configuration file goes: nothing can replace it.
    const fs::path file = g_shell->home / "config" / "kestrel" / "kestrel.conf";
    const fs::path aside = g_shell->home / "kestrel.conf.aside";
    std::error_code ec;
    fs::rename(file, aside, ec);
    fs::create_directories(file);
    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        OpenPage(sheet, dialogs::kLanguagePage);
        auto* page = static_cast<dialogs::LanguagePage*>(sheet.GetOptionPage(dialogs::kLanguagePage));
        Choose(page->Language(), "French");
        Press(sheet.FindWindow(wxID_OK));
    }));
    fs::remove_all(file);
    if (fs::exists(aside)) fs::rename(aside, file);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 3197);  // and not 281: the language did not change
    EXPECT_FALSE(ConfigLanguageStore().read());   // nor will the close write it
}

// The restart test's second start: run only by it, in the first start's home.
class ReadBack : public OptionsTest {};

// What SettingsWrittenByOkAreReadOnTheNextStart chose.
TEST_F(ReadBack, WhatTheFirstStartStored) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the restart test only";
    EXPECT_EQ(ReadLanguageCode(), "FRA");
    EXPECT_EQ(platform::Text(3100), L"Unit\u00E9s");  // the French texts
    const StoredSettings& s = SavedSettings();
    EXPECT_EQ(s.display.unit.decimals, 3);
    EXPECT_TRUE(s.display.unit.showLabel);
    EXPECT_TRUE(s.display.dateFormat.fourDigitYear);
    EXPECT_EQ(s.display.dateFormat.order, 2);
    EXPECT_EQ(s.display.dateFormat.separator, L"/");
    EXPECT_FALSE(s.gridlines.verticalEnabled);
    EXPECT_EQ(s.gridlines.horizontalScale, 7u);
    EXPECT_EQ(s.display.encoding, 1251u);
    EXPECT_EQ(s.tableFormat.rowHeight, 22u);
    EXPECT_EQ(s.tableFormat.detailRowHeight, 14u);
    EXPECT_FALSE(s.layout_rememberChanges);
    EXPECT_TRUE(Settings().dateFormat.fourDigitYear);  // shown as stored
    // A file opened now is shown in the stored code page, and the pages show what is stored.
    ASSERT_TRUE(Open(test::Fixture("cyrillic_cp1251_v20.12.xer")));
    EXPECT_EQ(frame->GetViewSet()->GetDocument()->text_code_page, 1251u);
    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        auto* language = static_cast<dialogs::LanguagePage*>(sheet.GetOptionPage(dialogs::kLanguagePage));
        EXPECT_EQ(language->Language()->GetSelection(), 1);
        EXPECT_EQ(language->CodePage()->GetSelection(), CodePageLineOf(1251));
        auto* table = static_cast<dialogs::TableFormatPage*>(sheet.GetOptionPage(dialogs::kTableFormatPage));
        EXPECT_EQ(table->TableRowHeight()->GetStringSelection(), "22");
        OpenPage(sheet, dialogs::kLanguagePage);
        ScreenshotOf(&sheet, "options_language_french");
        Press(sheet.FindWindow(wxID_CANCEL));
    }));
}

// What NumberedLayoutsKeepTheirNamesEverywhereAndAfterARestart imported.
TEST_F(ReadBack, TheNumberedLayoutsOfTheFirstStart) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the restart test only";
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    ExpectTheNumberedLayouts();
}

TEST_F(OptionsTest, SettingsWrittenByOkAreReadOnTheNextStart) {
    ASSERT_FALSE(ConfigLanguageStore().read());  // a fresh installation
    ASSERT_TRUE(Open(test::Fixture("cyrillic_cp1251_v20.12.xer")));
    const StoredSettings before = SavedSettings();
    ASSERT_TRUE(WithModal<OptionsSheet>([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
        auto* units = static_cast<dialogs::UnitsPage*>(sheet.GetOptionPage(dialogs::kUnitsPage));
        Choose(units->WorkDecimals(), "2");
        if (!units->WorkLabel()->GetValue()) Press(units->WorkLabel());
        OpenPage(sheet, dialogs::kDateFormatPage);
        auto* date = static_cast<dialogs::DateFormatPage*>(sheet.GetOptionPage(dialogs::kDateFormatPage));
        if (!date->FourDigitYear()->GetValue()) Press(date->FourDigitYear());
        Press(date->DateButton(2));
        Choose(date->Separator(), "/");
        OpenPage(sheet, dialogs::kLayoutsPage);
        auto* layouts = static_cast<dialogs::LayoutsPage*>(sheet.GetOptionPage(dialogs::kLayoutsPage));
        if (layouts->Remember()->GetValue()) Press(layouts->Remember());
        OpenPage(sheet, dialogs::kGridlinesPage);
        auto* grid = static_cast<dialogs::GridlinesPage*>(sheet.GetOptionPage(dialogs::kGridlinesPage));
        if (grid->Vertical()->GetValue()) Press(grid->Vertical());
        Type(grid->HorizontalScale(), "7");
        OpenPage(sheet, dialogs::kLanguagePage);
        auto* language = static_cast<dialogs::LanguagePage*>(sheet.GetOptionPage(dialogs::kLanguagePage));
        Choose(language->Language(), "French");
        Choose(language->CodePage(), "Cyrillic (1251)");
        OpenPage(sheet, dialogs::kTableFormatPage);
        auto* table = static_cast<dialogs::TableFormatPage*>(sheet.GetOptionPage(dialogs::kTableFormatPage));
        Choose(table->TableRowHeight(), "22");
        Choose(table->DetailRowHeight(), "14");
        Press(sheet.FindWindow(wxID_OK));
    }));
    // A language chosen on a fresh installation is saved, and said to be.
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 281);
    EXPECT_EQ(ConfigLanguageStore().read().value_or(L""), L"FRA");
    EXPECT_NE(test::ReadFile(g_shell->home / "config/kestrel/kestrel.conf").find("Language=FRA"),
              std::string::npos);  // on disk now, not only at the close

    // The program started again in the same home reads all of it back.
    StartAgain("ReadBack.WhatTheFirstStartStored");

    SavedSettings() = before;
    ApplyWorkingSettings(before);
}

}  // namespace
}  // namespace kestrel::app
