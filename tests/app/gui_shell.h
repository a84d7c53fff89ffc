#pragma once
// What the GUI test programs share: the shell started once per program as the program starts it,
// in a home of its own, and a fixture that hands each test the frame. Screenshots of what the
// tests saw go to "screens/" in the test's working folder.
//
// A program run again as a child (to read back what a first run stored) passes the first run's
// home in KESTREL_GUI_HOME: the child then starts in it and leaves it in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class wxBookCtrlBase;
class wxComboBox;
class wxCommandEvent;
class wxMenuEvent;
class wxEventLoopBase;
class wxString;
class wxGrid;
class wxImage;
class wxRibbonButtonBar;
class wxTextCtrl;
class wxWindow;

namespace kestrel::view {
class Row;
}
namespace kestrel::dialogs {
class AutoFilterPopup;
class FindDialog;
}

namespace kestrel::app {

class KestrelApp;
class MainFrame;

struct Shell {
    KestrelApp* app = nullptr;
    MainFrame* frame = nullptr;
    std::unique_ptr<wxEventLoopBase> loop;
    std::vector<std::pair<int, std::wstring>> messages;
    /// The window each message's box would have belonged to.
    std::vector<wxWindow*> messageParents;
    /// Questions asked (message numbers), and the answer given to each (wxNO unless a test
    /// sets another).
    std::vector<int> questions;
    int answer = 0;
    std::filesystem::path home;
    bool ownHome = true;  // made here, and removed at the end
};

/// The shell of this program; null without a display.
extern Shell* g_shell;
/// Runs just before the shell starts, when a program sets it as it loads (to watch the first
/// paint, say); null otherwise.
extern void (*g_beforeStart)();
/// Puts the shell's own sinks on its frame: what the frame tells is kept in `messages` and
/// `messageParents`, what it asks in `questions` (answered with `answer`). Each test starts so.
void RecordMessages(Shell& shell);

/// Lets the toolkit deliver what is queued, idle handlers included.
void Pump();
/// Pumps for about `ms` milliseconds: only to let things settle before a look, never before an
/// assertion about something whose time varies (a load, an exit, a paint, a worker, a timer).
void PumpFor(int ms);
/// Pumps until `condition` holds; a failure that names `what` when it still does not after
/// `seconds`, which are many: a loaded two-core machine is slow, not wrong.
/// `ASSERT_TRUE(WaitUntil([&] { return !frame->IsShown(); }, "the window to close"));`
::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                     const std::string& what, int seconds = 30);
/// Whether GTK has given the window, and every window shown in it, the size wx laid out: it does
/// so on its frame clock, after wx, and a click or a look at the screen before then meets a
/// window where it was. A top-level window that is not shown is not placed.
bool Placed(wxWindow* window);
/// Waits until the window is Placed; a failure names the window that is not.
::testing::AssertionResult WaitUntilPlaced(wxWindow* window);
/// A window as a failure names it: its class, label, name and size, as wx laid it out and as the
/// screen has it.
std::string Describe(wxWindow* window);
/// Whether a combo's list is down, as the toolkit tells: the list opens and closes on its own
/// after the click or key that asks it to.
class ListWatch {
public:
    explicit ListWatch(wxComboBox* box);
    ~ListWatch();
    ListWatch(const ListWatch&) = delete;
    ListWatch& operator=(const ListWatch&) = delete;
    bool down = false;

private:
    void OnDown(wxCommandEvent& event);
    void OnUp(wxCommandEvent& event);
    wxComboBox* m_box;
};
/// Whether a popup menu shown over the window has come and gone.
class MenuWatch {
public:
    explicit MenuWatch(wxWindow* owner);
    ~MenuWatch();
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;
    bool closed = false;

private:
    void OnClose(wxMenuEvent& event);
    wxWindow* m_owner;
};
/// Waits until the X server has handled every request sent so far and the toolkit's connection
/// holds the events it made (x_wheel.cpp).
void SyncWithDisplay();
/// The exit code of a shell program whose every test skipped for want of a display: ctest
/// reports it skipped (kestrel_test's SKIP_RETURN_CODE).
constexpr int kSkippedForWantOfDisplay = 77;

/// What a window shows on the screen, once its pending paints are done.
wxImage OnScreen(wxWindow* window);
/// Any window as the screen shows it (a dialog), into "screens/<name>.png".
void ScreenshotOf(wxWindow* window, const std::string& name);
/// A real click through the toolkit at a point of the window's client area, handled on return;
/// fails the test, and clicks nothing, when the window is not placed where wx laid it out. One
/// where the last click was waits out the double-click time first: two clicks are two.
void Click(wxWindow* window, int x, int y);
/// Waits until the last Click is too old to make a double click with the next, by the desktop's
/// double-click time: two clicks meant as two.
void AwaitNoDoubleClick();
/// A real click at the middle of the window.
void ClickMiddle(wxWindow* window);
/// A real click in the middle of a grid cell, scrolled into view first.
void ClickCell(wxGrid* grid, int row, int col);
/// A real click on the check box of a line of an auto-filter popup's list, scrolled into view
/// first.
void ClickCheckBox(dialogs::AutoFilterPopup& popup, size_t line);
/// A real click on the entry of page `page` in a tree book's tree (the options' pages); fails the
/// test unless that page is then the one shown.
void ClickTreebookPage(wxBookCtrlBase* book, int page);
/// The clipboard's text; false when the clipboard cannot be opened or holds no text.
bool ClipboardText(std::wstring& text);
/// A real click on a control that must be there and enabled, as the user gives it.
void Press(wxWindow* control);
/// Types into an edit from the keyboard, replacing what it holds.
void Type(wxTextCtrl* edit, const std::string& text);
/// One notch of the wheel through the X server, down (toward the user) or up; false without a
/// server that takes it. (x_wheel.cpp: the X headers' macros stay out of every wx file.)
bool FakeWheelNotch(bool down);
/// One notch of a wheel tilted sideways (or a touchpad's sideways swipe), right or left.
bool FakeSidewaysWheelNotch(bool right);
/// A left click where the pointer is, and the Escape key, made by the X server and left for the
/// next pump to handle (the simulator handles its own input before it returns); false without a
/// server that takes them.
bool FakeLeftClick();
bool FakeEscape();
/// The left button pressed (`down`) or released where the pointer is, likewise.
bool FakeLeftButton(bool down);
/// A click on the close box of the top-level window that shows `drawn` (a window's
/// GTKGetDrawingWindow()): the request to close that the window manager would send, made
/// through the X server.
bool FakeCloseBox(void* drawn);
/// Real turns of the mouse wheel with the pointer at a point of the window's client area:
/// `notches` toward the user (down) when positive, away when negative, each handled before the
/// next; fails the test, and turns nothing, when the window is not placed where wx laid it out.
void TurnWheel(wxWindow* window, int x, int y, int notches);
/// The same with Shift held, as a user scrolls sideways with a wheel that does not tilt.
void TurnWheelWithShift(wxWindow* window, int x, int y, int notches);
/// The same with the wheel tilted sideways (or a touchpad's sideways swipe): right when
/// positive, left when negative.
void TiltWheel(wxWindow* window, int x, int y, int notches);
/// Runs this test program again with only `test` (a later start of the program on what an earlier
/// one stored), in `home` (the shell's own when empty), with the environment's `variables` added;
/// fails the calling test unless that test ran and passed.
void StartAgain(const std::string& test, const std::filesystem::path& home = {},
                const std::vector<std::pair<std::string, std::string>>& variables = {});
/// The interface texts of a language (L"FRA") for a scope, the English ones again at its end
/// however the test ends.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(const wchar_t* code);
    ~InterfaceLanguage();
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;
    /// False when the language's table could not be read.
    bool Loaded() const noexcept { return m_loaded; }

private:
    bool m_loaded = false;
};
/// Chooses a layout from a ribbon combo by the arrow keys. A layout chosen hands the keys back
/// to the table: the combo takes them again for each step.
void ChooseLayout(wxComboBox* combo, const wxString& name);
/// A real click on the ribbon button `id` of the page shown; false when no such button shows.
bool ClickRibbonButton(wxWindow* frame, int id);
/// Ctrl+F typed in the table pane: the find box it opens, or null.
dialogs::FindDialog* OpenFindByKeys(MainFrame& frame);
/// A real click on the middle of the tab of ribbon page `page`; false when the tab is not shown.
bool ClickPageTab(wxWindow* frame, int page);
/// The ribbon button bar that holds the button `id` anywhere in the window, shown or not; null
/// when no page made so far has it.
wxRibbonButtonBar* ButtonBarOf(wxWindow* window, int id);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;

    /// Opens the file as the program does, and waits until its load has ended; true when it
    /// opened.
    bool Open(const std::filesystem::path& path);
    /// Opens the file as Open does and shows its Activities page; true when it opened.
    bool OpenAtActivities(const std::filesystem::path& path);
    /// Writes `text` into a file of that name in the tests' temporary folder and opens it so.
    bool OpenText(const std::string& name, std::string_view text);
    /// Waits until the load under way has ended; true when it opened its file.
    bool WaitForOpen();
    /// The worker's report arrives through the event queue; nothing else waits for it.
    bool WaitForWorker();
    /// The frame's client area as the screen shows it, into "screens/<name>.png".
    void Screenshot(const std::string& name);
    /// A real click on the first shown row of the table pane that `pick` accepts; fails the test
    /// unless that row is then the selected one.
    void ClickRow(const std::function<bool(view::Row&)>& pick);
    /// The same on the row of the activity with this ID.
    void ClickActivity(const std::wstring& code);
    /// A real click on the last row that shows whole above the table pane's foot.
    void ClickLastWholeRow();
    /// True when the selected row of the table pane shows, at least in part, below its header.
    bool SelectionShows();
    /// The client y of the top of the table pane's selected row; INT_MIN when none is selected.
    int SelectedRowTop();
    /// A real click on the detail form's tab of this caption label; fails the test unless that
    /// tab is then the selected one.
    void ClickDetailTab(int label);

    MainFrame* frame = nullptr;
};

}  // namespace kestrel::app
