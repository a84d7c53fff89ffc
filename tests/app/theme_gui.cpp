// The visual themes through the frame with real input: the tab row's Style button and its menu,
// the colours of the tab row, a panel, the File page, an empty pane, the detail pane's tabs and
// the filter list's grid in each theme; what a switch keeps; the choice read back by a second
// start before its window first shows. Also the ribbon panel whose header stayed lit after a
// command.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/statbox.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/backstage.h"
#include "app/category_table.h"
#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "app/ribbon_fit.h"
#include "app/style_button.h"
#include "app/theme_switch.h"
#include "catalogue/field_ids.h"
#include "dialogs/filter_dialogs.h"
#include "dialogs/find_dialog.h"
#include "gui_shell.h"
#include "layouts/row.h"
#include "layouts/view_set.h"
#include "modal_driver.h"
#include "model/document.h"
#include "model/task_record.h"
#include "platform/message_texts.h"
#include "test_files.h"
#include "update/progress_updates.h"
#include "values/s_number.h"
#include "views/draw/frame_theme.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using view::FrameTheme;

constexpr FrameTheme kThemes[] = {FrameTheme::DarkGray, FrameTheme::White, FrameTheme::Colorful};
// The mnemonic of each theme's menu entry, in the order of FrameTheme.
constexpr char kMnemonics[] = {'c', 'd', 'w'};

KestrelRibbon* RibbonOf(MainFrame* frame) {
    for (wxWindow* child : frame->GetChildren())
        if (auto* ribbon = dynamic_cast<KestrelRibbon*>(child)) return ribbon;
    return nullptr;
}

::testing::AssertionResult Near(const wxColour& shown, view::Color wanted, int tolerance = 0) {
    const int d =
        std::max({std::abs(shown.Red() - wanted.red), std::abs(shown.Green() - wanted.green),
                  std::abs(shown.Blue() - wanted.blue)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "shown (" << int(shown.Red()) << "," << int(shown.Green()) << "," << int(shown.Blue())
           << ") wanted (" << int(wanted.red) << "," << int(wanted.green) << "," << int(wanted.blue)
           << ")";
}

// The colour the screen shows at a point of a window's client area.
wxColour PixelOf(wxWindow* window, int x, int y) {
    const wxImage image = OnScreen(window);
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Moves the pointer over the table pane, where no ribbon control is lit by it.
void PointerAway(MainFrame* frame) {
    wxUIActionSimulator sim;
    PaneHost* pane = frame->GetTablePane();
    sim.MouseMove(
        pane->ClientToScreen(wxPoint(pane->GetClientSize().x / 2, pane->GetClientSize().y / 2)));
    Pump();
}

// What a start had in force as its window first showed: a theme applied later would flash.
struct FirstShow : wxEventFilter {
    bool seen = false;
    FrameTheme theme = FrameTheme::Colorful;
    wxColour tabRow;
    int FilterEvent(wxEvent& event) override {
        if (!seen && event.GetEventType() == wxEVT_SHOW)
            if (auto* shown = dynamic_cast<MainFrame*>(event.GetEventObject())) {
                seen = true;
                theme = view::CurrentFrameTheme();
                if (KestrelRibbon* ribbon = RibbonOf(shown))
                    tabRow = ribbon->GetArtProvider()->GetColour(
                        wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR);
            }
        return Event_Skip;
    }
};
FirstShow g_firstShow;

// The second start watches from before its window is made.
const bool g_watchFirstShow = [] {
    if (const char* home = getenv("KESTREL_GUI_HOME"); home && *home)
        g_beforeStart = [] { wxEvtHandler::AddFilter(&g_firstShow); };
    return true;
}();

class ThemeTest : public ShellTest {
protected:
    void TearDown() override {
        // The next test starts in the default theme, whatever this one left.
        if (frame && view::CurrentFrameTheme() != FrameTheme::Colorful)
            frame->ChooseTheme(FrameTheme::Colorful);
        ShellTest::TearDown();
    }

    // A real click on the Style button and, once its menu is up, the key of an entry; the
    // entries' check marks as the menu showed them. Returns once the menu has gone and the frame
    // is on the screen as the switch laid it out.
    std::vector<bool> PickFromStyleMenu(FrameTheme theme) {
        StyleButton* style = frame->GetStyleButton();
        EXPECT_TRUE(WaitUntilPlaced(frame));  // the button takes the click where GTK put it
        m_checks.clear();
        m_menuClosed = false;
        style->Bind(wxEVT_MENU_OPEN, &ThemeTest::OnMenuOpen, this);
        style->Bind(wxEVT_MENU_CLOSE, &ThemeTest::OnMenuClose, this);
        PickFromPopupMenu(style, [&] {
            ClickMiddle(style);
            EXPECT_TRUE(WaitUntil([&] { return m_menuClosed; }, "the Style menu to come and go"));
        }, {kMnemonics[int(theme)]});
        style->Unbind(wxEVT_MENU_OPEN, &ThemeTest::OnMenuOpen, this);
        style->Unbind(wxEVT_MENU_CLOSE, &ThemeTest::OnMenuClose, this);
        EXPECT_TRUE(WaitUntilPlaced(frame));
        return m_checks;
    }

private:
    void OnMenuOpen(wxMenuEvent& event) {
        if (wxMenu* menu = event.GetMenu())
            for (wxMenuItem* item : menu->GetMenuItems()) m_checks.push_back(item->IsChecked());
        event.Skip();
    }
    void OnMenuClose(wxMenuEvent& event) {
        m_menuClosed = true;
        event.Skip();
    }
    std::vector<bool> m_checks;
    bool m_menuClosed = false;
};

// The first test of the program: no file is open yet, so the panes are empty.
TEST_F(ThemeTest, EachThemeColoursTheFrameFromTheStyleMenu) {
    ASSERT_FALSE(frame->HasDocument());
    KestrelRibbon* ribbon = RibbonOf(frame);
    ASSERT_NE(ribbon, nullptr);
    StyleButton* style = frame->GetStyleButton();
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(style->IsShownOnScreen());
    // In the tab row, right of the last tab and left of the help button.
    const wxRect button = style->GetRect();
    EXPECT_EQ(button.y, 0);
    int lastTab = 0;
    for (int page = 0; page < kPageCount; ++page)
        lastTab = std::max(lastTab, ribbon->TabRect(page).GetRight());
    EXPECT_GT(button.x, lastTab);
    EXPECT_LT(button.GetRight(), ribbon->GetClientSize().x - 16);
    EXPECT_EQ(style->GetLabel(), "Style");

    for (const FrameTheme theme : kThemes) {
        SCOPED_TRACE(view::FrameThemeName(theme));
        const view::FrameTheme before = view::CurrentFrameTheme();
        const std::vector<bool> checks = PickFromStyleMenu(theme);
        // The menu offered the three themes with the one in force checked.
        ASSERT_EQ(checks.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(checks[size_t(i)], FrameTheme(i) == before);
        ASSERT_EQ(view::CurrentFrameTheme(), theme);
        for (const FrameTheme other : kThemes)
            EXPECT_EQ(frame->IsCommandChecked(CommandOfTheme(other)), other == theme);
        const view::ThemeColors& c = view::ColorsOf(theme);

        // The tab row, the Style button's face, a panel's header and body.
        PointerAway(frame);
        EXPECT_TRUE(Near(PixelOf(ribbon, lastTab + 4, 1), c.tabRow, 8));
        EXPECT_TRUE(Near(PixelOf(style, 3, style->GetClientSize().y - 3), c.tabFace));
        wxRibbonPage* page = ribbon->GetPage(ribbon->GetActivePage());
        wxWindow* panel = page->GetChildren().front();
        const wxPoint at = panel->GetPosition();
        EXPECT_TRUE(Near(PixelOf(page, at.x + panel->GetSize().x - 6, at.y + 6), c.panelLabel));
        EXPECT_TRUE(Near(
            PixelOf(page, at.x + panel->GetSize().x - 4, at.y + panel->GetSize().y - 5), c.page));
        // The empty table pane, and the sash beside it (which the pointer just crossed).
        PaneHost* pane = frame->GetTablePane();
        EXPECT_TRUE(Near(PixelOf(pane, 3, 3), c.emptyPane));
        const wxPoint sash = frame->ScreenToClient(pane->GetScreenPosition()) +
                             wxPoint(pane->GetSize().x + 2, pane->GetSize().y / 2);
        EXPECT_TRUE(Near(PixelOf(frame, sash.x, sash.y), c.sash));
        // The File tab still reads as its text says.
        EXPECT_EQ(ribbon->GetPage(kPageFile)->GetLabel(), wxString(platform::Text(283)));
        // kestrel.conf holds the choice.
        const std::string conf = test::ReadFile(g_shell->home / "config/kestrel/kestrel.conf");
        EXPECT_NE(
            conf.find(std::string("Theme=") + wxString(view::FrameThemeName(theme)).ToStdString()),
            std::string::npos)
            << conf;
        Screenshot(std::string("theme_ribbon_") +
                   wxString(view::FrameThemeName(theme)).ToStdString());

        // The File page: its entry column and its page.
        frame->ShowBackstage(true);
        ASSERT_TRUE(WaitUntilPlaced(frame));
        Backstage* backstage = frame->GetBackstage();
        wxButton* exit = backstage->GetEntry(ID_APP_EXIT);
        const wxPoint side =
            exit->GetPosition() + wxPoint(exit->GetSize().x / 2, exit->GetSize().y + 30);
        EXPECT_TRUE(Near(PixelOf(backstage, 4, side.y), c.fileSide));
        EXPECT_TRUE(Near(
            PixelOf(backstage, backstage->GetClientSize().x - 6, backstage->GetClientSize().y - 6),
            c.filePage));
        Screenshot(std::string("theme_file_page_") +
                   wxString(view::FrameThemeName(theme)).ToStdString());
        frame->ShowBackstage(false);
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }
}

// A switch is made again from text 283 for the File tab, whatever the tab showed.
TEST_F(ThemeTest, ASwitchSetsTheFileTabFromItsText) {
    KestrelRibbon* ribbon = RibbonOf(frame);
    platform::MessageTexts& texts = platform::MessageTexts::Instance();
    const std::wstring file = texts.Get(283);
    texts.Parse("283\tFichier\n");
    ribbon->GetPage(kPageFile)->SetLabel("lost");
    PickFromStyleMenu(FrameTheme::White);
    EXPECT_EQ(ribbon->GetPage(kPageFile)->GetLabel(), "Fichier");
    // The tab is as wide as its new caption needs.
    EXPECT_GT(ribbon->TabRect(kPageFile).width, ribbon->GetTextExtent("Fichier").x);
    texts.Parse("283\t" + wxString(file).ToStdString() + "\n");
    PickFromStyleMenu(FrameTheme::Colorful);
    EXPECT_EQ(ribbon->GetPage(kPageFile)->GetLabel(), wxString(file));
}

// Nothing of the open file, its views or the user's work changes with the theme.
TEST_F(ThemeTest, ASwitchKeepsTheFileTheSelectionScrollDialogsAndPendingEdits) {
    const test::TempFolder folder("theme_gui");
    const fs::path file = folder.path() / "plan.xer";
    fs::copy_file(test::Fixture("two_projects_v23.12.xer"), file);
    ASSERT_TRUE(Open(file));
    if (!frame->IsDetailShown()) {
        ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
    }
    PaneHost* table = frame->GetTablePane();
    view::View* view = table->GetView();
    ASSERT_NE(view, nullptr);
    // A row selected by a click, the table scrolled, the find box open.
    table->ScrollTo(0, 40);
    Pump();
    Click(table, 150, table->GetClientSize().y / 2);
    view::Row* selected = view->GetSelectedRow();
    ASSERT_NE(selected, nullptr);
    ASSERT_GT(table->GetScrollY(), 0);
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_FIND));
    dialogs::FindDialog* find = frame->GetFindDialog();
    ASSERT_NE(find, nullptr);
    // Progress-update mode with an edit not yet saved.
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
    document::ProgressUpdates* updates = frame->GetProgressUpdates();
    ASSERT_NE(updates, nullptr);
    document::TaskRecord* task = selected->GetActivity();
    ASSERT_NE(task, nullptr);
    updates->SetActivityValue(task, document::kActivityPercentCompleteField, s_percent(35));
    ASSERT_TRUE(updates->HasUnsavedEdits());
    const document::Document* document = frame->GetViewSet()->GetDocument();
    // The mode's taller rows moved the table to keep the row on its row of the pane.
    Pump();
    const int scrollY = table->GetScrollY();
    ASSERT_GT(scrollY, 0);

    PickFromStyleMenu(FrameTheme::DarkGray);
    ASSERT_EQ(view::CurrentFrameTheme(), FrameTheme::DarkGray);
    EXPECT_EQ(frame->GetViewSet()->GetDocument(), document);
    EXPECT_EQ(table->GetView(), view);
    EXPECT_EQ(view->GetSelectedRow(), selected);
    EXPECT_EQ(table->GetScrollY(), scrollY);
    EXPECT_EQ(frame->GetFindDialog(), find);
    EXPECT_TRUE(find->IsShown());
    EXPECT_TRUE(updates->IsModeOn());
    EXPECT_TRUE(updates->HasUnsavedEdits());
    EXPECT_EQ(frame->GetOpenPath(), file);
    EXPECT_TRUE(g_shell->messages.empty());
    // The detail pane's tabs are in the theme; the views stay white.
    const view::ThemeColors& c = view::CurrentThemeColors();
    EXPECT_TRUE(
        Near(PixelOf(frame->GetDetailPane(), 3, frame->GetDetailPane()->GetClientSize().y - 4),
             c.detailTabs));
    Screenshot("theme_dark_progress_mode");

    Press(find->CloseButton());
    for (const auto& project : updates->Projects()) project->ClearRecords();
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_PROGRESSUPDATE_MODE));
}

// The filter list's grid takes the theme's grid colours; a ribbon panel whose button opened it
// is not left lit once the dialog has gone (its header kept the highlight of the pointer, which
// the dialog had taken away).
TEST_F(ThemeTest, TheFilterListTakesTheGridColoursAndLeavesNoPanelLit) {
    ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    PickFromStyleMenu(FrameTheme::DarkGray);
    ASSERT_EQ(view::CurrentFrameTheme(), FrameTheme::DarkGray);
    const view::ThemeColors& c = view::CurrentThemeColors();
    wxRibbonButtonBar* bar = frame->FindButtonBar(IDC_BUTTON_ACT_FILTER);
    ASSERT_NE(bar, nullptr);
    auto* panel = dynamic_cast<RibbonPanel*>(bar->GetParent());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
        [&] { ClickRibbonButton(frame, IDC_BUTTON_ACT_FILTER); },
        [&](dialogs::ActivityFiltersDialog& dialog) {
            wxGrid* grid = dialog.Grid();
            EXPECT_TRUE(Near(grid->GetDefaultCellBackgroundColour(), c.gridCell));
            EXPECT_TRUE(Near(grid->GetDefaultCellTextColour(), c.gridText));
            // A filter's name cell and a group row, as the screen shows them.
            const wxRect name = grid->CellToRect(dialog.RowOf(-6), 3);
            EXPECT_TRUE(
                Near(PixelOf(grid->GetGridWindow(), name.GetRight() - 3, name.y + 3), c.gridCell));
            const wxRect band = grid->CellToRect(0, 0);
            EXPECT_TRUE(
                Near(PixelOf(grid->GetGridWindow(), band.GetRight() - 3, band.y + 3), c.gridBand));
            ScreenshotOf(&dialog, "theme_dark_filter_list");
            Press(dialog.FindWindow(wxID_CANCEL));
        }));
    ASSERT_FALSE(panel->GetScreenRect().Contains(wxGetMousePosition()));
    EXPECT_TRUE(WaitUntil([panel] { return !panel->IsHovered(); }, "the panel's highlight to go"));
    EXPECT_TRUE(Near(PixelOf(panel, panel->GetSize().x - 6, 6), c.panelLabel));
}

// The ribbon button bar on the screen that holds the command (the context pages repeat ids).
wxRibbonButtonBar* ShownBarOf(wxWindow* parent, int id) {
    for (wxWindow* child : parent->GetChildren()) {
        auto* bar = dynamic_cast<wxRibbonButtonBar*>(child);
        if (bar && bar->IsShownOnScreen() && bar->GetItemById(id)) return bar;
        if (wxRibbonButtonBar* found = ShownBarOf(child, id)) return found;
    }
    return nullptr;
}

// What a large button's caption is painted in: below its picture, the colour that most of the
// area shows is the background, and the pixel that stands out most from it is the caption's ink
// where a stroke covers the pixel whole.
struct Caption {
    wxColour ink, background;
};
Caption CaptionOf(const wxImage& image, const wxRect& button, int pictureHeight) {
    std::map<unsigned long, int> counts;
    const int top = button.y + pictureHeight + 4;
    for (int y = top; y < button.GetBottom() - 1; ++y)
        for (int x = button.x + 2; x < button.GetRight() - 1; ++x)
            ++counts[(unsigned long)(image.GetRed(x, y)) << 16 | image.GetGreen(x, y) << 8 |
                     image.GetBlue(x, y)];
    unsigned long most = 0;
    int seen = 0;
    for (const auto& [rgb, n] : counts)
        if (n > seen) most = rgb, seen = n;
    const view::Color background{uint8_t(most >> 16), uint8_t(most >> 8), uint8_t(most), 255};
    view::Color ink = background;
    for (const auto& [rgb, n] : counts) {
        const view::Color c{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        if (view::ContrastRatio(c, background) > view::ContrastRatio(ink, background)) ink = c;
    }
    return {wxColour(ink.red, ink.green, ink.blue),
            wxColour(background.red, background.green, background.blue)};
}

double Contrast(const wxColour& a, const wxColour& b) {
    return view::ContrastRatio({a.Red(), a.Green(), a.Blue(), 255}, {b.Red(), b.Green(), b.Blue(), 255});
}

// In progress-update mode with nothing edited, the commands that have nothing to act on are
// disabled: their captions are greyed with their pictures, in every theme, and still read.
TEST_F(ThemeTest, ADisabledButtonsCaptionIsGreyedAndStillReadsInEveryTheme) {
    const test::TempFolder folder("theme_disabled");
    const fs::path file = folder.path() / "plan.xer";
    fs::copy_file(test::Fixture("two_projects_v23.12.xer"), file);
    ASSERT_TRUE(Open(file));
    KestrelRibbon* ribbon = RibbonOf(frame);
    const int page = ContextPageOfCategory(frame->GetCategory());
    const wxRect tab = ribbon->TabRect(page);
    ASSERT_FALSE(tab.IsEmpty());
    Click(ribbon, tab.x + tab.width / 2, tab.y + tab.height / 2);
    ASSERT_EQ(ribbon->GetActivePage(), page);
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_PROGRESSUPDATE_MODE));
    const auto modeOn = [this] { return frame->IsCommandChecked(IDC_BUTTON_PROGRESSUPDATE_MODE); };
    ASSERT_TRUE(WaitUntil(modeOn, "the mode on"));
    const int disabled[] = {IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES, IDC_BUTTON_PROGRESSUPDATE_DISCARD,
                            IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL, IDC_BUTTON_PROGRESSUPDATE_SAVE};
    for (const int id : disabled) EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;

    for (const FrameTheme theme : kThemes) {
        SCOPED_TRACE(view::FrameThemeName(theme));
        PickFromStyleMenu(theme);
        ASSERT_EQ(view::CurrentFrameTheme(), theme);
        const view::ThemeColors& c = view::ColorsOf(theme);
        PointerAway(frame);
        wxRibbonButtonBar* bar = ShownBarOf(frame, IDC_BUTTON_PROGRESSUPDATE_MODE);
        ASSERT_NE(bar, nullptr);
        const wxImage image = OnScreen(bar);
        const int picture = bar->FromDIP(32);
        // The mode's own button is enabled, and pressed while the mode is on.
        const Caption on = CaptionOf(image, bar->GetItemRect(IDC_BUTTON_PROGRESSUPDATE_MODE), picture);
        EXPECT_TRUE(Near(on.ink, c.buttonText, 16));
        EXPECT_GE(Contrast(on.ink, on.background), 4.5);
        for (const int id : disabled) {
            SCOPED_TRACE(id);
            ASSERT_EQ(bar->GetItemById(id) != nullptr, true);
            const Caption off = CaptionOf(image, bar->GetItemRect(id), picture);
            EXPECT_TRUE(Near(off.background, c.page, 2));
            EXPECT_TRUE(Near(off.ink, c.buttonTextDisabled, 16));
            const double contrast = Contrast(off.ink, off.background);
            EXPECT_GE(contrast, 2.7);
            EXPECT_LE(contrast, 3.7);
            EXPECT_GE(Contrast(off.ink, on.ink), 2.0);  // told apart from an enabled caption
        }
        // Discard All's picture is a sheet crossed out: drawn, not filled, so that faded it shows
        // the ribbon between its strokes rather than a grey square.
        const wxRect item = bar->GetItemRect(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
        wxRect drawn;
        for (int y = item.y; y < item.y + picture + 4; ++y)
            for (int x = item.x; x < item.GetRight(); ++x)
                if (!Near(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                          c.page, 16))
                    drawn = drawn.IsEmpty() ? wxRect(x, y, 1, 1) : drawn.Union(wxRect(x, y, 1, 1));
        ASSERT_GT(drawn.width, picture / 2);
        for (const wxPoint& at : {wxPoint(drawn.x + drawn.width / 2, drawn.y + drawn.height / 6),
                                  wxPoint(drawn.x + drawn.width / 6, drawn.y + drawn.height / 2)}) {
            EXPECT_TRUE(Near(wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y),
                                      image.GetBlue(at.x, at.y)),
                             c.page, 4))
                << at.x - drawn.x << "," << at.y - drawn.y << " of the picture";
        }
        Screenshot(std::string("progress_mode_disabled_") +
                   wxString(view::FrameThemeName(theme)).ToStdString());
    }
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_PROGRESSUPDATE_MODE));
    EXPECT_TRUE(WaitUntil([&] { return !modeOn(); }, "the mode off"));
}

// The restart test's second start: run only by it, in the first start's home.
class ThemeReadBack : public ThemeTest {};

TEST_F(ThemeReadBack, TheChosenThemeIsInForceAsTheWindowFirstShows) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the restart test only";
    wxEvtHandler::RemoveFilter(&g_firstShow);
    ASSERT_TRUE(g_firstShow.seen);
    EXPECT_EQ(g_firstShow.theme, FrameTheme::DarkGray);
    EXPECT_TRUE(Near(g_firstShow.tabRow, view::ColorsOf(FrameTheme::DarkGray).tabRow));
    EXPECT_EQ(view::CurrentFrameTheme(), FrameTheme::DarkGray);
    EXPECT_TRUE(frame->IsCommandChecked(ID_VIEW_THEME_DARK_GRAY));
    PointerAway(frame);
    ASSERT_TRUE(WaitUntilPlaced(frame));  // the first layout of the window, on the screen
    EXPECT_TRUE(
        Near(PixelOf(frame->GetStyleButton(), 3, frame->GetStyleButton()->GetClientSize().y - 3),
             view::ColorsOf(FrameTheme::DarkGray).tabFace));
}

TEST_F(ThemeTest, TheNextStartShowsTheChosenThemeFromTheFirstFrame) {
    PickFromStyleMenu(FrameTheme::DarkGray);
    ASSERT_EQ(view::CurrentFrameTheme(), FrameTheme::DarkGray);
    const fs::path log = g_shell->home / "theme_read_back.log";
    const std::string command = "KESTREL_GUI_HOME='" + g_shell->home.string() + "' /proc/" +
                                std::to_string(getpid()) +
                                "/exe --gtest_filter=ThemeReadBack.* > '" + log.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadFile(log);
}

}  // namespace
}  // namespace kestrel::app
