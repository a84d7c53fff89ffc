// The options sheet and the File page's own pages on a display, driven by real input through the
// frame: the entries of the File page, the code page that makes a Cyrillic file readable in the
// tables, the detail pane and the information page, baselines whose bars show in the chart, the
// layouts page, the display pages, and settings read back by a second start of the program.
#include <stdlib.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/fileconf.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/ribbon/bar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "app/backstage.h"
#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "dialogs/baselines_page.h"
#include "dialogs/display_pages.h"
#include "dialogs/info_page.h"
#include "dialogs/language_pages.h"
#include "dialogs/options_sheet.h"
#include "gui_shell.h"
#include "layouts/custom_layouts.h"
#include "layouts/display_options.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "model/document.h"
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

dialogs::OptionsSheet* FindSheet() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* sheet = dynamic_cast<OptionsSheet*>(window); sheet && sheet->IsShown())
            return sheet;
    return nullptr;
}

// Runs `drive` once a window that `find` gives is up, from a timer of the loop that shows it
// (a modal sheet, a popup menu), while `open` waits for that loop to end.
class Driver : public wxTimer {
public:
    Driver(std::function<bool()> ready, std::function<void()> drive)
        : m_ready(std::move(ready)), m_drive(std::move(drive)) {}
    void Notify() override {
        if (++m_ticks > 500) {  // ten seconds: give up, so that a fault fails rather than hangs
            Stop();
            if (OptionsSheet* sheet = FindSheet(); sheet && sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
            return;
        }
        if (!m_ready()) return;
        Stop();
        ran = true;
        m_drive();
    }
    bool ran = false;

private:
    std::function<bool()> m_ready;
    std::function<void()> m_drive;
    int m_ticks = 0;
};

// A real click on a button, as the user gives it.
void Press(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled());
    ClickMiddle(button);
}

// Chooses a line of a list with the keyboard, as a user who tabbed to it does.
void Choose(wxChoice* choice, const wxString& line) {
    ASSERT_NE(choice, nullptr);
    choice->SetFocus();
    PumpFor(50);
    wxUIActionSimulator sim;
    sim.Select(line);
    PumpFor(100);
    EXPECT_EQ(choice->GetStringSelection(), line);
}

// Types into an edit, replacing what it holds.
[[maybe_unused]]
void Type(wxTextCtrl* edit, const std::string& text) {
    edit->SetFocus();
    edit->SelectAll();
    PumpFor(50);
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    PumpFor(100);
}

// A real click on the sheet's list of pages.
void OpenPage(OptionsSheet& sheet, int page) {
    auto* book = dynamic_cast<wxTreebook*>(sheet.GetBookCtrl());
    ASSERT_NE(book, nullptr);
    wxTreeCtrl* tree = book->GetTreeCtrl();
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    for (int i = 0; i < page && item.IsOk(); ++i) item = tree->GetNextSibling(item);
    ASSERT_TRUE(item.IsOk());
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
    Click(tree, rect.x + rect.width / 2, rect.y + rect.height / 2);
    EXPECT_EQ(book->GetSelection(), page);
}

std::string Recorded(view::View& view) {
    view::RecordingSurface surface;
    view::Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(0, 0);
    view.Draw({0, 0, 1600, 900});
    canvas.SetSurface(nullptr);
    return surface.Dump();
}

// How many primitives of the view's whole content start with `what` ("fill 255,255,0").
int CountDrawn(view::View& view, const std::string& what) {
    view::RecordingSurface surface;
    view::Canvas& canvas = view.GetCanvas();
    canvas.SetSurface(&surface);
    canvas.SetOrigin(0, 0);
    view.Draw({0, 0, view.GetContentWidth(), view.GetContentHeight()});
    canvas.SetSurface(nullptr);
    int count = 0;
    for (const std::string& line : surface.Lines()) count += line.rfind(what, 0) == 0;
    return count;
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

    // Opens the sheet as `open` does (a click), runs `drive` on it, and waits until it ends.
    bool WithSheet(const std::function<void()>& open, const std::function<void(OptionsSheet&)>& drive) {
        Driver driver([] { return FindSheet() != nullptr; },
                      [&] {
                          OptionsSheet* sheet = FindSheet();
                          drive(*sheet);
                          // A drive that failed before it closed the sheet.
                          if (sheet->IsShown()) sheet->EndModal(wxID_CANCEL);
                      });
        driver.Start(20);
        open();
        PumpFor(50);
        driver.Stop();
        return driver.ran;
    }
    // The File page's Options entry, clicked.
    void ClickOptions() {
        frame->SelectPage(kPageFile);
        Pump();
        Press(frame->GetBackstage()->GetEntry(ID_TOOLS_OPTIONS));
    }

    // Escape on the File page takes the user back to the window.
    void GoBack() {
        frame->GetBackstage()->SetFocus();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        PumpFor(100);
        ASSERT_FALSE(frame->IsBackstageShown());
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

    // The picture of the window takes the user back to it.
    Press(info->Thumbnail());
    PumpFor(50);
    EXPECT_FALSE(frame->IsBackstageShown());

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

    ASSERT_TRUE(WithSheet([&] { ClickOptions(); }, [&](OptionsSheet& sheet) {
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
    EXPECT_EQ(SavedSettings().encoding, 1251);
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
    int row = -1;
    for (int i = 0; i < int(table->GetVisibleRows().Size()); ++i) {
        if (table->GetVisibleRows().At(i)->IsActivityRow()) {
            row = i;
            break;
        }
    }
    ASSERT_GE(row, 0);
    Click(frame->GetTablePane(), 60,
          int(table->GetHeaderHeight() + table->GetRowHeight() * (float(row) + 0.5f)));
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
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    // A layout that draws the first baseline under each bar, in yellow.
    view::Layout* layout = frame->GetViewSet()->AddCustomLayout(
        test::Fixture("layouts/Baseline Bars.plf").string());
    ASSERT_NE(layout, nullptr);
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    layouts->Append("Baseline Bars");
    ASSERT_TRUE(frame->RunCommand(IDC_COMBO_ACTIVITY_LAYOUT, layouts->FindString("Baseline Bars")));
    const std::string yellow = "fill 255,255,0 ";
    view::View* chart = frame->GetRightPane()->GetView();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(CountDrawn(*chart, yellow), 0);
    const float rowHeight = frame->GetTablePane()->GetView()->GetRowHeight();

    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    dialogs::BaselinesPage* page = frame->GetBaselinesPage();
    EXPECT_FALSE(page->RemoveButton(1)->IsEnabled());
    chosen = wxString(test::Fixture("two_projects_v23.12.xer").wstring());
    Press(page->OpenButton(1));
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
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, 307);
        EXPECT_NE(g_shell->messages[0].second.find(bad.wstring()), std::wstring::npos);
        EXPECT_EQ(page->PathEdit(1)->GetValue().ToStdWstring(),
                  test::Fixture("two_projects_v23.12.xer").wstring());
        ASSERT_NE(frame->GetViewSet()->Baseline(1), nullptr);
    }

    GoBack();
    EXPECT_FLOAT_EQ(frame->GetTablePane()->GetView()->GetRowHeight(), rowHeight * 2);
    EXPECT_GT(CountDrawn(*chart, yellow), 100);
    // Past the milestones at the top, where the bars have a length.
    frame->GetTablePane()->ScrollTo(0, int(frame->GetTablePane()->GetView()->GetContentHeight() / 3));
    Screenshot("baseline_bars");

    frame->SelectPage(kPageFile);
    Pump();
    Press(frame->GetBackstage()->GetEntry(ID_BACKSTAGE_BASELINES));
    Press(page->RemoveButton(1));
    EXPECT_EQ(frame->GetViewSet()->Baseline(1), nullptr);
    EXPECT_TRUE(page->PathEdit(1)->GetValue().empty());
    EXPECT_FALSE(page->RemoveButton(1)->IsEnabled());
    frame->ShowBackstage(false);
    Pump();
    EXPECT_EQ(CountDrawn(*chart, yellow), 0);
    EXPECT_FLOAT_EQ(frame->GetTablePane()->GetView()->GetRowHeight(), rowHeight);
}

}  // namespace
}  // namespace kestrel::app
