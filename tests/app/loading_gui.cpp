// Loading a large file aside while the open schedule stays usable: the progress strip, Cancel and
// Escape, a baseline loading into its slot, a second open during a load, and a cancel that stops
// the read itself. The large file comes from the benches' generator; without it the tests skip.
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/uiaction.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "app/backstage.h"
#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "dialogs/baselines_page.h"
#include "generated_xer.h"
#include "gui_shell.h"
#include "held_load.h"
#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "model/document.h"
#include "test_files.h"


namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

class LoadingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        large = LongLoadXer();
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
    EXPECT_TRUE(WaitUntil(
        [&] { return frame->GetLoadGauge()->GetValue() != 0 || !Opener()->IsOpening(); },
        "the bar to move", 120));
    EXPECT_GT(frame->GetLoadGauge()->GetValue(), 0);
    ExpectLoadingBesideTheOpenDocument();
    ClickMiddle(frame->GetLoadCancel());
    ExpectThePreviousDocumentKept();
}

TEST_F(LoadingTest, EscapeCancelsTheLoad) {
    HeldLoad& held = HeldLoad::Install();
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ASSERT_TRUE(held.WaitUntilHeld(20000));
    ExpectLoadingBesideTheOpenDocument();
    Screenshot("loading");
    frame->GetTablePane()->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    Pump();
    held.Uninstall();
    ExpectThePreviousDocumentKept();
}

// A click on the strip's Cancel leaves the keys where they were before the load, not on the
// button that goes with the strip: Alt+F opens the File page, Ctrl+O the file chooser.
TEST_F(LoadingTest, AfterAClickOnCancelTheKeysWorkAtOnce) {
    int chooserShown = 0;
    frame->SetFileChooser([&](wxWindow*, const wxString&) {
        ++chooserShown;
        return wxString();
    });
    HeldLoad& held = HeldLoad::Install();
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ASSERT_TRUE(held.WaitUntilHeld(20000));
    frame->GetTablePane()->SetFocus();
    Pump();
    ClickMiddle(frame->GetLoadCancel());
    held.Uninstall();
    ExpectThePreviousDocumentKept();
    // The chooser, stood in for, takes the keys from nobody: Alt+F comes to the same place.
    wxUIActionSimulator sim;
    sim.Char('o', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return chooserShown == 1; }, "the file chooser", 5));
    sim.Char('f', wxMOD_ALT);
    EXPECT_TRUE(WaitUntil([&] { return frame->IsBackstageShown(); }, "the File page", 5));
    frame->ShowBackstage(false);
    frame->SetFileChooser({});
}

// Alt and the access key of the strip's Cancel stop the load, in every language, also where a
// key tip of the tab row has the same letter (French "&Annuler" and the help's Alt+A): the help
// does not open.
TEST_F(LoadingTest, TheAccessKeyOfCancelStopsTheLoadInEnglishAndFrench) {
    const test::TempFolder french("load_cancel_french_home");
    test::WriteFile(french.path() / "config" / "kestrel" / "kestrel.conf", "Language=FRA\n");
    StartAgain("LoadCancelKey.*", french.path());
    const test::TempFolder english("load_cancel_english_home");
    StartAgain("LoadCancelKey.*", english.path());
}

// A start of the program, in the language its configuration names, for the test above.
class LoadCancelKey : public LoadingTest {};

TEST_F(LoadCancelKey, AltAndTheAccessKeyOfCancelStopTheLoad) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the access key test only";
    int helps = 0;
    frame->SetBrowserLauncher([&](const wxString&) {
        ++helps;
        return true;
    });
    const wxString label = frame->GetLoadCancel()->GetLabel();
    wxString caption;
    const int at = wxControl::FindAccelIndex(label, &caption);
    ASSERT_GE(at, 0) << label;
    HeldLoad& held = HeldLoad::Install();
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ASSERT_TRUE(held.WaitUntilHeld(20000));
    ExpectLoadingBesideTheOpenDocument();
    frame->GetTablePane()->SetFocus();
    Pump();
    wxUIActionSimulator().Char(int(wxTolower(caption[size_t(at)])), wxMOD_ALT);
    Pump();
    held.Uninstall();
    EXPECT_EQ(helps, 0) << label;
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
    HeldLoad& held = HeldLoad::Install();
    Press(page->OpenButton(1));
    ASSERT_TRUE(held.WaitUntilHeld(20000));
    EXPECT_EQ(Opener()->LoadingBaselineSlot(), 1);
    ExpectLoadingBesideTheOpenDocument();
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    Pump();
    held.Uninstall();
    EXPECT_TRUE(frame->IsBackstageShown());  // the key stopped the load, and only that
    ExpectThePreviousDocumentKept();
    EXPECT_EQ(frame->GetViewSet()->Baseline(1)->path, small);
    EXPECT_EQ(page->PathEdit(1)->GetValue(), wxString(small.wstring()));
    EXPECT_EQ(frame->GetViewSet()->Baseline(2), nullptr);

    // Into another slot, left to load while the table scrolls by its keys.
    HeldLoad::Install();
    Press(page->OpenButton(2));
    ASSERT_TRUE(held.WaitUntilHeld(20000));
    EXPECT_EQ(Opener()->LoadingBaselineSlot(), 2);
    frame->ShowBackstage(false);
    PaneHost* pane = frame->GetTablePane();
    pane->ScrollTo(0, 0);
    pane->SetFocus();
    Pump();
    sim.Char(WXK_PAGEDOWN);
    Pump();
    ExpectLoadingBesideTheOpenDocument();
    EXPECT_GT(pane->GetScrollY(), 0);
    held.Uninstall();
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
    HeldLoad& held = HeldLoad::Install();
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ASSERT_TRUE(held.WaitUntilHeld(20000));
    ExpectLoadingBesideTheOpenDocument();
    held.Uninstall();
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
    HeldLoad& held = HeldLoad::Install();
    const size_t threadsBefore = ThreadCount();
    const uint64_t readBefore = BytesReadSoFar();
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(large.wstring())));
    ASSERT_TRUE(held.WaitUntilHeld(20000));
    PumpFor(100);
    ExpectLoadingBesideTheOpenDocument();
    EXPECT_EQ(frame->GetLoadGauge()->GetValue(), 0);
    ClickMiddle(frame->GetLoadCancel());
    held.Release();
    ExpectThePreviousDocumentKept();
    // Once the load's thread is gone: it read a piece per thread at most, not the whole file,
    // and went no further than its read.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsBefore; }, "the load's threads to end"));
    EXPECT_LT(BytesReadSoFar() - readBefore, fs::file_size(large) / 4);
    EXPECT_FALSE(held.WentPastTheRead());
    held.Uninstall();
}

}  // namespace
}  // namespace kestrel::app
