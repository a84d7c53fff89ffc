#include "gui_shell.h"

#include <cxxabi.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include <gdk/gdk.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/menu.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <typeinfo>

#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_fit.h"
#include "details/detail_forms.h"
#include "dialogs/auto_filter_popup.h"
#include "dialogs/find_dialog.h"
#include "model/task_record.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "display_required.h"
#include "test_files.h"
#include "values/label_table.h"
#include "views/view.h"

namespace kestrel::app {

namespace fs = std::filesystem;

Shell* g_shell = nullptr;
void (*g_beforeStart)() = nullptr;

void Pump() {
    // Input the X server has taken is in the toolkit's queue before it is read: a click sent is
    // handled by this pump, however slow the machine.
    SyncWithDisplay();
    for (int round = 0; round < 4; ++round) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

void PumpFor(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
}

::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                     const std::string& what, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        Pump();
        if (condition()) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ::testing::AssertionFailure() << "gave up after " << seconds << " s waiting for " << what;
}

namespace {

// The first window, `window` or one shown inside it, that GTK has not yet given the size wx laid
// out; null when there is none.
wxWindow* Unplaced(wxWindow* window) {
    if (window->IsTopLevel() && !window->IsShownOnScreen()) return window;
    // A box's own area is GTK's, inside the frame it draws: only what it holds is checked.
    GdkWindow* area = dynamic_cast<wxStaticBox*>(window) ? nullptr : window->GTKGetDrawingWindow();
    if (area) {
        const auto sized = [area](wxSize size) {
            return gdk_window_get_width(area) == std::max(size.x, 1) &&
                   gdk_window_get_height(area) == std::max(size.y, 1);
        };
        if (!gdk_window_is_viewable(area) ||
            !(sized(window->GetClientSize()) || sized(window->GetSize())))
            return window;
    }
    for (wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel())
            if (wxWindow* unplaced = Unplaced(child)) return unplaced;
    return nullptr;
}

}  // namespace

bool Placed(wxWindow* window) { return Unplaced(window) == nullptr; }

std::string Describe(wxWindow* window) {
    if (!window) return "no window";
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*window).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && demangled ? demangled : typeid(*window).name();
    std::free(demangled);
    if (const wxString label = window->GetLabel(); !label.empty())
        text += " \"" + label.ToStdString(wxConvUTF8) + "\"";
    const wxSize size = window->GetSize();
    text += " named \"" + window->GetName().ToStdString(wxConvUTF8) + "\", laid out " +
            std::to_string(size.x) + "x" + std::to_string(size.y);
    if (!window->IsShownOnScreen()) text += ", not shown";
    if (GdkWindow* area = window->GTKGetDrawingWindow())
        text += ", on the screen " + std::to_string(gdk_window_get_width(area)) + "x" +
                std::to_string(gdk_window_get_height(area)) +
                (gdk_window_is_viewable(area) ? "" : ", not viewable");
    return text;
}

::testing::AssertionResult WaitUntilPlaced(wxWindow* window) {
    ::testing::AssertionResult placed =
        WaitUntil([window] { return Placed(window); }, "the windows placed as laid out");
    if (wxWindow* unplaced = placed ? nullptr : Unplaced(window)) {
        placed << ": " << Describe(unplaced);
        if (unplaced != window) placed << " in " << Describe(window);
    }
    return placed;
}

ListWatch::ListWatch(wxComboBox* box) : m_box(box) {
    box->Bind(wxEVT_COMBOBOX_DROPDOWN, &ListWatch::OnDown, this);
    box->Bind(wxEVT_COMBOBOX_CLOSEUP, &ListWatch::OnUp, this);
}

ListWatch::~ListWatch() {
    m_box->Unbind(wxEVT_COMBOBOX_DROPDOWN, &ListWatch::OnDown, this);
    m_box->Unbind(wxEVT_COMBOBOX_CLOSEUP, &ListWatch::OnUp, this);
}

void ListWatch::OnDown(wxCommandEvent& event) {
    down = true;
    event.Skip();
}

void ListWatch::OnUp(wxCommandEvent& event) {
    down = false;
    event.Skip();
}

MenuWatch::MenuWatch(wxWindow* owner) : m_owner(owner) {
    owner->Bind(wxEVT_MENU_CLOSE, &MenuWatch::OnClose, this);
}

MenuWatch::~MenuWatch() { m_owner->Unbind(wxEVT_MENU_CLOSE, &MenuWatch::OnClose, this); }

void MenuWatch::OnClose(wxMenuEvent& event) {
    closed = true;
    event.Skip();
}

namespace {

// Why the shell did not start, when it did not; empty once it has.
std::string g_noShell = "the shell has not started";
// True when the shell did not start for want of a display only: every test then skips, and the
// program says so to ctest.
bool g_noDisplay = false;

// Starts the shell as the program does, once for every test of the program.
class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !*display) {
            g_noShell = "no display: DISPLAY is not set";
            g_noDisplay = true;
            return;
        }
        auto* shell = new Shell;
        if (const char* given = getenv("KESTREL_GUI_HOME"); given && *given) {
            shell->home = given;
            shell->ownHome = false;
        } else {
            shell->home = fs::path(::testing::TempDir()) / ("kestrel_shell_" + std::to_string(getpid()));
            fs::remove_all(shell->home);
            fs::create_directories(shell->home);
        }
        setenv("HOME", shell->home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (shell->home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (shell->home / "data").c_str(), 1);
        shell->app = new KestrelApp;
        wxApp::SetInstance(shell->app);
        static int argc = 1;
        static char name[] = "gui_test";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv)) {
            g_noShell = std::string("no display: the toolkit could not open DISPLAY=") + display;
            g_noDisplay = true;
            delete shell;
            return;
        }
        g_shell = shell;
        shell->loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(shell->loop.get());
        if (g_beforeStart) g_beforeStart();
        if (!shell->app->Start(wxString())) {  // the tests fail; TearDown cleans up
            g_noShell = "the shell did not start";
            return;
        }
        shell->frame = shell->app->GetFrame();
        g_noShell.clear();
        // Wide enough for every ribbon group, but never past the screen: a control placed off
        // it takes no clicks.
        const wxRect screen = wxGetClientDisplayRect();
        shell->frame->SetSize(std::min(1500, screen.width), std::min(900, screen.height));
        shell->answer = wxNO;
        RecordMessages(*shell);
        Pump();
        // The first test meets the window where GTK has put it.
        (void)WaitUntilPlaced(shell->frame);
    }
    void TearDown() override {
        if (!g_shell) return;
        if (g_shell->frame) g_shell->frame->Close(true);
        Pump();
        g_shell->app->OnExit();
        wxEventLoopBase::SetActive(nullptr);
        g_shell->loop.reset();
        wxEntryCleanup();
        if (g_shell->ownHome) fs::remove_all(g_shell->home);
        delete g_shell;
        g_shell = nullptr;
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

}  // namespace

void RecordMessages(Shell& shell) {
    shell.frame->SetMessageSink([&shell](int id, const std::wstring& text) {
        shell.messages.emplace_back(id, text);
        shell.messageParents.push_back(shell.frame->MessageParent());
    });
    shell.frame->SetQuestionSink([&shell](int id, const std::wstring&, long) {
        shell.questions.push_back(id);
        return shell.answer;
    });
}

void ShellTest::SetUp() {
    if (!g_shell || !g_shell->frame) {
        if (!g_noDisplay || test::DisplayRequired()) FAIL() << g_noShell;
        GTEST_SKIP() << g_noShell;
    }
    frame = g_shell->frame;
    g_shell->messages.clear();
    g_shell->questions.clear();
    g_shell->answer = wxNO;
    // A test that put sinks of its own, and failed before it put these back, leaves none behind.
    RecordMessages(*g_shell);
    frame->SelectPage(kPageActivities);
    Pump();
}

bool ShellTest::Open(const fs::path& path) {
    if (!g_shell->app->OpenFile(wxString(path.wstring()))) return false;
    return WaitForOpen();
}

bool ShellTest::OpenAtActivities(const fs::path& path) {
    if (!Open(path)) return false;
    frame->SelectPage(kPageActivities);
    Pump();
    return true;
}

bool ShellTest::OpenText(const std::string& name, std::string_view text) {
    const fs::path file = fs::path(::testing::TempDir()) / name;
    test::WriteFile(file, text);
    return Open(file);
}

void ShellTest::ClickLastWholeRow() {
    PaneHost* pane = frame->GetTablePane();
    view::View* shown = pane->GetView();
    ASSERT_NE(shown, nullptr);
    const float step = shown->GetRowHeight();
    ASSERT_GT(step, 0.0f);
    const int first = int(std::ceil(float(pane->GetScrollY()) / step));
    const int rows = int((float(pane->GetClientSize().y) - shown->GetHeaderHeight()) / step);
    ASSERT_GT(rows, 4);
    const int last = first + rows - 1;
    ClickRow([last](view::Row& r) { return r.GetVisibleIndex() == last; });
}

bool ShellTest::SelectionShows() {
    PaneHost* pane = frame->GetTablePane();
    view::View* shown = pane->GetView();
    const int top = SelectedRowTop();
    if (top == INT_MIN) return false;
    return top + int(shown->GetRowHeight()) > int(shown->GetHeaderHeight()) &&
           top < pane->GetClientSize().y;
}

int ShellTest::SelectedRowTop() {
    PaneHost* pane = frame->GetTablePane();
    view::View* shown = pane->GetView();
    const view::Row* row = shown ? shown->GetSelectedRow() : nullptr;
    if (!row) return INT_MIN;
    return int(shown->GetHeaderHeight() + shown->GetRowHeight() * float(row->GetVisibleIndex())) -
           pane->GetScrollY();
}

void ShellTest::ClickRow(const std::function<bool(view::Row&)>& pick) {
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

void ShellTest::ClickActivity(const std::wstring& code) {
    ClickRow([&code](view::Row& r) {
        return r.GetActivity() && r.GetActivity()->task_code.to_string() == code;
    });
}

void ShellTest::ClickDetailTab(int label) {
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

bool ShellTest::WaitForOpen() {
    KestrelDoc* document = g_shell->app->GetDocument();
    // Minutes: a workbook read in its child process under the sanitizers takes its time.
    EXPECT_TRUE(WaitUntil([document] { return !document->IsOpening(); }, "the load to end", 240));
    Pump();
    return !document->IsOpening() && document->LastOpenSucceeded();
}

bool ShellTest::WaitForWorker() {
    return WaitUntil([this] { return !frame->IsWaitingForWorker(); }, "the worker's report", 120);
}

void ShellTest::Screenshot(const std::string& name) { ScreenshotOf(frame, name); }

namespace {

fs::path LanguageFolder() { return platform::ProgramFolder() / "resources" / "lang"; }

}  // namespace

InterfaceLanguage::InterfaceLanguage(const wchar_t* code)
    : m_loaded(platform::MessageTexts::Instance().Load(LanguageFolder(), code)) {}

InterfaceLanguage::~InterfaceLanguage() {
    platform::MessageTexts::Instance().Load(LanguageFolder(), L"ENU");
}

void StartAgain(const std::string& test, const fs::path& home,
                const std::vector<std::pair<std::string, std::string>>& variables) {
    const fs::path folder = home.empty() ? g_shell->home : home;
    const fs::path log = folder / "read_back.log";  // never in the tree the tests run from
    std::string command = "KESTREL_GUI_HOME='" + folder.string() + "'";
    for (const auto& [name, value] : variables) command += " " + name + "='" + value + "'";
    command += " /proc/" + std::to_string(getpid()) + "/exe --gtest_filter=" + test + " > '" +
               log.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadFile(log);
    // A filter that names no test runs none, and passes.
    EXPECT_NE(test::ReadFile(log).find("[  PASSED  ] 1 test."), std::string::npos)
        << test::ReadFile(log);
}

namespace {

wxBitmap Grab(wxWindow* window) {
    Pump();
    window->Update();
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC client(window);
        memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return bitmap;
}

}  // namespace

wxImage OnScreen(wxWindow* window) { return Grab(window).ConvertToImage(); }

void ScreenshotOf(wxWindow* window, const std::string& name) {
    const wxBitmap grabbed = Grab(window);
    fs::create_directories("screens");
    // Through the toolkit's own writer: a test need not have loaded wx's image handlers.
    grabbed.SaveFile(wxString("screens/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

namespace {

std::chrono::steady_clock::time_point g_lastClick;  // of Click, for AwaitNoDoubleClick
wxPoint g_lastClickAt(INT_MIN / 2, INT_MIN / 2);      // on the screen

// Whether a click at this point of the screen would make a double click with the last one, were
// it as quick: the toolkit counts two presses this near as one place.
bool NearTheLastClick(const wxPoint& at) {
    int reach = wxSystemSettings::GetMetric(wxSYS_DCLICK_X);
    if (reach <= 0) reach = 5;  // the toolkit's own default
    return std::abs(at.x - g_lastClickAt.x) <= reach && std::abs(at.y - g_lastClickAt.y) <= reach;
}

// Whether the window is where wx laid it out, as the pointer's input needs it (elsewhere it would
// land on another window); a failure that names the window when it never is.
bool PlacedForInput(wxWindow* window) {
    if (wxWindow* top = wxGetTopLevelParent(window)) {
        if (const auto placed = WaitUntilPlaced(top); !placed) {
            ADD_FAILURE() << "no input given to " << Describe(window) << ": " << placed.message();
            return false;
        }
    }
    // The input comes on a connection of its own: what the toolkit asked of the X server as it
    // placed the windows (one mapped, another gone) is done first, or the input finds the old.
    SyncWithDisplay();
    return true;
}

// Counts the wheel's events the toolkit hands to any window while it lives.
class WheelEvents : public wxEventFilter {
public:
    WheelEvents() { wxEvtHandler::AddFilter(this); }
    ~WheelEvents() override { wxEvtHandler::RemoveFilter(this); }
    WheelEvents(const WheelEvents&) = delete;
    WheelEvents& operator=(const WheelEvents&) = delete;
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MOUSEWHEEL) ++seen;
        return Event_Skip;
    }
    int seen = 0;
};

// Notches that `notch` makes (down or right when `notches` is positive) with the pointer at a
// point of the window's client area, each handled before the next is made.
void Notches(wxWindow* window, int x, int y, int notches, bool (*notch)(bool)) {
    wxUIActionSimulator sim;
    window->Raise();
    Pump();
    if (!PlacedForInput(window)) return;
    sim.MouseMove(window->ClientToScreen(wxPoint(x, y)));
    Pump();
    WheelEvents events;
    for (int i = 0; i < std::abs(notches); ++i) {
        const int before = events.seen;
        if (!notch(notches > 0)) return;
        if (const auto reached = WaitUntil([&] { return events.seen > before; }, "the notch");
            !reached) {
            ADD_FAILURE() << "a notch of the wheel never reached " << Describe(window) << ": "
                          << reached.message();
            return;
        }
    }
}

}  // namespace

void Click(wxWindow* window, int x, int y) {
    wxUIActionSimulator sim;
    window->Raise();
    window->SetFocus();
    Pump();
    if (!PlacedForInput(window)) return;
    const wxPoint at = window->ClientToScreen(wxPoint(x, y));
    // Two clicks are two, however quickly the machine gives them (a double click is the
    // simulator's own).
    if (NearTheLastClick(at)) AwaitNoDoubleClick();
    sim.MouseMove(at);
    Pump();
    sim.MouseClick();
    g_lastClick = std::chrono::steady_clock::now();
    g_lastClickAt = at;
    // The button's release is in the toolkit's queue once the pump has synced with the display:
    // whatever the click does at once is done on return.
    Pump();
}

void AwaitNoDoubleClick() {
    int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    if (ms <= 0) ms = 500;  // the toolkit's own default when the desktop gives none
    const auto after = g_lastClick + std::chrono::milliseconds(ms + 50);
    (void)WaitUntil([after] { return std::chrono::steady_clock::now() > after; },
                    "the double-click time to pass");
}

void ClickMiddle(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    Click(window, size.x / 2, size.y / 2);
}

void ClickCell(wxGrid* grid, int row, int col) {
    grid->MakeCellVisible(row, col);
    Pump();
    const wxRect rect = grid->CellToRect(row, col);
    int x = 0, y = 0;
    grid->CalcScrolledPosition(rect.x + rect.width / 2, rect.y + rect.height / 2, &x, &y);
    Click(grid->GetGridWindow(), x, y);
}

void ClickCheckBox(dialogs::AutoFilterPopup& popup, size_t line) {
    popup.List()->EnsureVisible(long(line));
    Pump();
    const wxRect box = popup.CheckBoxRect(line);
    ASSERT_FALSE(box.IsEmpty()) << "no check box on line " << line;
    Click(popup.List(), box.x + box.width / 2, box.y + box.height / 2);
}

void ClickTreebookPage(wxBookCtrlBase* book, int page) {
    auto* treebook = dynamic_cast<wxTreebook*>(book);
    ASSERT_NE(treebook, nullptr);
    wxTreeCtrl* tree = treebook->GetTreeCtrl();
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    for (int i = 0; i < page && item.IsOk(); ++i) item = tree->GetNextSibling(item);
    ASSERT_TRUE(item.IsOk());
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
    Click(tree, rect.x + rect.width / 2, rect.y + rect.height / 2);
    ASSERT_EQ(treebook->GetSelection(), page);
}

bool ClipboardText(std::wstring& text) {
    wxClipboardLocker lock;
    if (!lock) return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return false;
    text = data.GetText().ToStdWstring();
    return true;
}

void Press(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsEnabled());
    ClickMiddle(control);
}

void Type(wxTextCtrl* edit, const std::string& text) {
    edit->SetFocus();
    edit->SelectAll();
    Pump();
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    Pump();  // the keys are handled on return, as a click is
}

void TurnWheel(wxWindow* window, int x, int y, int notches) {
    Notches(window, x, y, notches, FakeWheelNotch);
}

void TurnWheelWithShift(wxWindow* window, int x, int y, int notches) {
    wxUIActionSimulator sim;
    sim.KeyDown(WXK_SHIFT);
    Pump();
    TurnWheel(window, x, y, notches);
    sim.KeyUp(WXK_SHIFT);
    Pump();
}

void TiltWheel(wxWindow* window, int x, int y, int notches) {
    Notches(window, x, y, notches, FakeSidewaysWheelNotch);
}

wxRibbonButtonBar* ButtonBarOf(wxWindow* window, int id) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(child); bar && bar->GetItemById(id))
            return bar;
        if (wxRibbonButtonBar* found = ButtonBarOf(child, id)) return found;
    }
    return nullptr;
}

dialogs::FindDialog* OpenFindByKeys(MainFrame& frame) {
    frame.GetTablePane()->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Char('f', wxMOD_CONTROL);
    const auto shown = [&frame] {
        return frame.GetFindDialog() && frame.GetFindDialog()->IsShownOnScreen();
    };
    // Null when it never came: the caller's assertion says so.
    if (WaitUntil(shown, "the find box", 10)) (void)WaitUntilPlaced(frame.GetFindDialog());
    return frame.GetFindDialog();
}

void ChooseLayout(wxComboBox* combo, const wxString& name) {
    ASSERT_NE(combo, nullptr);
    const int target = combo->FindString(name, true);
    ASSERT_NE(target, wxNOT_FOUND);
    wxUIActionSimulator sim;
    for (unsigned i = 0; i <= combo->GetCount() && combo->GetSelection() != target; ++i) {
        combo->SetFocus();
        Pump();
        sim.Char(combo->GetSelection() < target ? WXK_DOWN : WXK_UP);
        Pump();
    }
    EXPECT_EQ(combo->GetStringSelection(), name);
}

bool ClickRibbonButton(wxWindow* frame, int id) {
    auto* main = dynamic_cast<MainFrame*>(frame);
    wxRibbonButtonBar* bar = main ? main->FindButtonBar(id) : nullptr;
    if (!bar) return false;
    const wxRect rect = bar->GetItemRect(id);
    if (rect.IsEmpty()) return false;
    Click(bar, rect.x + rect.width / 2, rect.y + rect.height / 2);
    return true;
}

bool ClickPageTab(wxWindow* frame, int page) {
    KestrelRibbon* ribbon = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<KestrelRibbon*>(child)) ribbon = bar;
    const wxRect tab = ribbon ? ribbon->TabRect(page) : wxRect();
    if (tab.IsEmpty()) return false;
    Click(ribbon, tab.x + tab.width / 2, tab.y + tab.height / 2);
    return true;
}

}  // namespace kestrel::app

// The programs that start the shell have this main rather than GoogleTest's: one whose every test
// skipped for want of a display tells ctest so with its skip code, instead of passing having run
// nothing.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    if (failed == 0 && kestrel::app::g_noDisplay &&
        ::testing::UnitTest::GetInstance()->successful_test_count() == 0 &&
        ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return kestrel::app::kSkippedForWantOfDisplay;
    return failed;
}
