// The question about unsaved progress updates, with real clicks and keys: asked once before
// another file opens, again at the end of its load only about what was typed since, and on
// closing; a value typed into an open editor counts at each, and Yes keeps it as Save does.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/backstage.h"
#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"
#include "generated_xer.h"
#include "held_load.h"
#include "layouts/file_check.h"
#include "platform/message_texts.h"
#include "progress_shell.h"
#include "update/update_mode.h"
#include "values/s_number.h"

namespace kestrel::app {
namespace {

/// The name of the activity field's column in the workbooks.
std::string WorkbookColumn(MainFrame& frame, uint32_t field) {
    return frame.GetViewSet()->GetDocument()->fields->FindActivityField(field)->GetXerName();
}

class QuestionTest : public ProgressTest {
protected:
    /// Reads, each time it is called, the percent complete of the row's activity as its
    /// workbook holds it.
    std::function<std::string()> SavedPercent(int row) {
        const fs::path workbook =
            updates->FindProject(TaskAt(row)->project->proj_id)->GetWorkbookPath();
        return [workbook, column = WorkbookColumn(*frame, document::kActivityPercentCompleteField),
                code = Narrow(TaskAt(row)->task_code.text())] {
            return WorkbookRow(workbook, "TASK", {{"task_code", code}})[column];
        };
    }
    /// The workbook of the row's project, and the bytes it holds now.
    std::pair<fs::path, std::string> WorkbookNow(int row) {
        const fs::path workbook =
            updates->FindProject(TaskAt(row)->project->proj_id)->GetWorkbookPath();
        return {workbook, test::ReadFile(workbook)};
    }
    /// "33" typed into the row's percent complete, and left in its editor: no edit is stored.
    void TypeIntoTheEditor(int row) {
        ASSERT_NO_FATAL_FAILURE(OpenPercentEditor(row, "33"));
        ASSERT_FALSE(updates->HasUnsavedEdits());
    }
    /// The cell cursor put on the row's percent complete, then `file` opened from the recent
    /// list: nothing is pending, so nothing is asked and its load goes aside, held at its start
    /// until the test lets it go on (`held`), for keys to come while it runs. Null unless the
    /// load is under way.
    KestrelDoc* LoadAsideFromTheCell(int row, const fs::path& file) {
        held = &HeldLoad::Install();
        ClickCell(row, document::kActivityPercentCompleteField);
        ClickRecent(file, 0);
        KestrelDoc* opener = g_shell->app->GetDocument();
        EXPECT_TRUE(held->WaitUntilHeld(20000));
        EXPECT_TRUE(g_shell->questions.empty());
        return opener->IsOpening() ? opener : nullptr;
    }
    /// "33" typed from the keyboard while a load runs, as LoadAsideFromTheCell leaves it: the
    /// editor of the cell opens with it. False when the editor does not hold it.
    ::testing::AssertionResult TypeWhileItLoads() {
        wxUIActionSimulator().Text("33");
        return WaitUntil(
            [&] {
                auto* editor = dynamic_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor());
                return editor && editor->GetValue() == "33";
            },
            "the keys in the editor");
    }
    /// "30" typed into the row's percent complete, then a copy of a small schedule opened from
    /// the recent list and No answered: the edit is set aside for that file, whose load is held
    /// at its start. The file, or empty unless its load is under way.
    fs::path SetAsideForAHeldLoad(int row) {
        EXPECT_TRUE(TypePercent(row, "30"));
        const fs::path other = folder->path() / "other.xer";
        fs::copy_file(test::Fixture("short_rows_v8.2.xer"), other);
        held = &HeldLoad::Install();
        g_shell->answer = wxNO;
        ClickRecent(other, 0);
        EXPECT_TRUE(held->WaitUntilHeld(20000));
        EXPECT_EQ(g_shell->questions, std::vector<int>{358});
        EXPECT_FALSE(updates->HasUnsavedEdits());  // set aside for the file
        g_shell->questions.clear();
        return g_shell->app->GetDocument()->IsOpening() ? other : fs::path();
    }
    void TearDown() override {
        if (held) held->Uninstall();
        ProgressTest::TearDown();
    }

    HeldLoad* held = nullptr;
};

/// The ways another file opens over the one with pending edits.
enum class Route { RecentList, OpenEntry, Drop };

class OpenQuestionTest : public QuestionTest, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override {
        QuestionTest::SetUp();
        if (!frame) return;
        other = folder->path() / "other.xer";
        fs::copy_file(test::Fixture("short_rows_v8.2.xer"), other);
    }
    /// Opens the file the parameter's way: a click on its entry of the File page's recent list,
    /// File, Open... (the file chosen in place of the system's dialog), or dropped on the table.
    void OpenOther(const fs::path& path) {
        if (GetParam() == Route::RecentList) {
            ClickRecent(path);
            return;
        }
        if (GetParam() == Route::OpenEntry) {
            frame->SetFileChooser(
                [path](wxWindow*, const wxString&) { return wxString(path.wstring()); });
            ASSERT_TRUE(ClickPageTab(frame, kPageFile));
            Press(frame->GetBackstage()->GetEntry(ID_FILE_OPEN));
            PumpFor(100);
            frame->SetFileChooser({});
            return;
        }
        auto* drop = dynamic_cast<wxFileDropTarget*>(frame->GetTablePane()->GetDropTarget());
        ASSERT_NE(drop, nullptr);
        wxArrayString files;
        files.Add(wxString(path.wstring()));
        EXPECT_TRUE(drop->OnDropFiles(10, 10, files));
        PumpFor(100);
    }

    fs::path other;
};

const char* RouteName(Route route) {
    switch (route) {
    case Route::RecentList: return "RecentList";
    case Route::OpenEntry: return "OpenEntry";
    default: return "Drop";
    }
}

void PrintTo(Route route, std::ostream* out) { *out << RouteName(route); }

INSTANTIATE_TEST_SUITE_P(Routes, OpenQuestionTest,
                         ::testing::Values(Route::RecentList, Route::OpenEntry, Route::Drop),
                         [](const auto& info) { return std::string(RouteName(info.param)); });

// No is asked once: the other file opens without a second question when its load ends, and the
// edits go with the schedule, the workbook as it was. A file that never replaces the schedule
// (its load fails) leaves the edits pending.
TEST_P(OpenQuestionTest, NoIsAskedOnceAndTheEditsGoWithTheSchedule) {
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_TRUE(TypePercent(row, "30"));
    const auto [workbook, before] = WorkbookNow(row);
    ASSERT_FALSE(before.empty());
    g_shell->answer = wxNO;

    // A workbook whose password shows only as it loads: the load fails, and the edits stay.
    const fs::path locked = folder->path() / "locked.xls";
    fs::copy_file(test::Fixture("password_protected_late.xls"), locked);
    OpenOther(locked);
    EXPECT_FALSE(WaitForOpen());
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 213);
    EXPECT_EQ(frame->GetOpenPath(), file);
    ASSERT_NE(Edited(row, document::kActivityPercentCompleteField), nullptr);
    EXPECT_DOUBLE_EQ(Edited(row, document::kActivityPercentCompleteField)->as_double(), 30.0);

    g_shell->questions.clear();
    OpenOther(other);
    EXPECT_TRUE(WaitForOpen());
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_EQ(frame->GetOpenPath(), other);
    EXPECT_EQ(test::ReadFile(workbook), before);
}

// Yes before a file that is then refused saves first, and then the file is told: the workbook
// holds the edit and nothing is pending. A file of the recent list that is not there also leaves
// the list, and the message says so.
TEST_P(OpenQuestionTest, YesSavesBeforeAMissingFileIsTold) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const auto saved = SavedPercent(row);
    ASSERT_TRUE(TypePercent(row, "30"));
    ASSERT_NE(saved(), "30");
    const fs::path gone = folder->path() / "gone.xer";
    g_shell->answer = wxYES;
    OpenOther(gone);
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_EQ(saved(), "30");
    EXPECT_FALSE(updates->HasUnsavedEdits());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 213);
    const std::wstring& said = g_shell->messages[0].second;
    EXPECT_NE(said.find(gone.wstring()), std::wstring::npos) << wxString(said);
    const bool fromRecent = GetParam() == Route::RecentList;
    const std::wstring reason = platform::Text(fromRecent ? 433 : view::kReasonMissing);
    EXPECT_NE(said.find(L"\n" + reason), std::wstring::npos) << wxString(said);
    EXPECT_EQ(frame->GetOpenPath(), file);
    if (fromRecent) {
        for (const std::wstring& recent : frame->RecentFiles()) EXPECT_NE(fs::path(recent), gone);
    }
}

// The end of the load asks again only about what was edited after No, and Yes then saves only
// that: the edits declined stay out of the workbook.
TEST_F(QuestionTest, TheEndOfALoadAsksOnlyAboutWhatWasEditedAfterNo) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int declined = ModeOnAtANotStartedRow();
    ASSERT_GE(declined, 0);
    const int later = NotStartedRow(declined + 1);
    ASSERT_GE(later, 0);
    ASSERT_TRUE(TypePercent(declined, "30"));
    const auto savedDeclined = SavedPercent(declined), savedLater = SavedPercent(later);
    ASSERT_NE(savedDeclined(), "30");
    std::vector<int> answers = {wxNO, wxYES};
    frame->SetQuestionSink([&](int id, const std::wstring&, long) {
        g_shell->questions.push_back(id);
        if (answers.empty()) return int(wxCANCEL);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    const fs::path other = folder->path() / "other.xer";
    fs::copy_file(test::Fixture("short_rows_v8.2.xer"), other);
    ASSERT_TRUE(g_shell->app->OpenFile(wxString(other.wstring())));
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    // The open schedule stays usable during the load, which ends on the next timer tick at the
    // earliest: this edit is made after the answer and before the end.
    ASSERT_NE(updates->SetActivityValue(TaskAt(later), document::kActivityPercentCompleteField,
                                        s_percent(40)),
              nullptr);
    ASSERT_TRUE(WaitForOpen());
    RecordMessages(*g_shell);
    EXPECT_EQ(g_shell->questions, (std::vector<int>{358, 358}));
    EXPECT_EQ(frame->GetOpenPath(), other);
    EXPECT_EQ(savedLater(), "40");
    EXPECT_NE(savedDeclined(), "30");
}

// Yes at the question before another file opens keeps a value typed into the open editor, and
// never committed, as Save does: it is in the workbook.
TEST_P(OpenQuestionTest, YesKeepsTheValueTypedIntoTheOpenEditor) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const auto saved = SavedPercent(row);
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheEditor(row));
    g_shell->answer = wxYES;
    OpenOther(other);
    ASSERT_TRUE(WaitForOpen());
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_EQ(frame->GetOpenPath(), other);
    EXPECT_EQ(saved(), "33");
}

// Yes while the open editor holds a date that cannot be read saves nothing and opens nothing:
// the editor stays with its text and its note, in sight, and the edits stay pending.
TEST_F(QuestionTest, YesWithAValueThatCannotBeReadOpensNothing) {
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_TRUE(TypePercent(row, "30"));
    const auto [workbook, before] = WorkbookNow(row);
    ClickCell(row, document::kActivityActualStartField);
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Date);
    auto* editor = dynamic_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    Type("soon");  // over the date it opened with, all selected
    ASSERT_EQ(editor->GetValue(), "soon");

    const fs::path other = folder->path() / "other.xer";
    fs::copy_file(test::Fixture("short_rows_v8.2.xer"), other);
    g_shell->answer = wxYES;
    ClickRecent(other);
    EXPECT_FALSE(g_shell->app->GetDocument()->IsOpening());
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 430);
    EXPECT_EQ(frame->GetOpenPath(), file);
    EXPECT_FALSE(frame->IsBackstageShown());
    ASSERT_EQ(frame->GetTablePane()->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "soon");
    EXPECT_NE(frame->GetTablePane()->GetCellEditorNoteText().find(L"\"soon\""), std::wstring::npos);
    EXPECT_TRUE(updates->HasUnsavedEdits());
    EXPECT_EQ(test::ReadFile(workbook), before);
    Key(WXK_ESCAPE);
}

// A value typed into an editor while another file loads is asked about when the load ends, and
// Yes keeps it.
TEST_F(QuestionTest, AValueTypedWhileAnotherFileLoadsIsAskedAboutAtItsEnd) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const fs::path large = LongLoadXer();
    if (large.empty()) GTEST_SKIP() << "no generator for a large file";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const auto saved = SavedPercent(row);
    // The keys come at once, while the load runs.
    g_shell->answer = wxYES;
    KestrelDoc* opener = LoadAsideFromTheCell(row, large);
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(TypeWhileItLoads());
    ASSERT_TRUE(opener->IsOpening());
    ASSERT_FALSE(updates->HasUnsavedEdits());
    held->Release();
    ASSERT_TRUE(WaitForOpen());
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_EQ(frame->GetOpenPath(), large);
    EXPECT_EQ(saved(), "33");
}

// One start of the program for the close test below: "33" typed into an open editor of its own
// schedule, never committed, then File, Exit and Yes. The window goes, and the workbook holds 33.
class CloseStart : public QuestionTest {};

TEST_F(CloseStart, YesKeepsTheValueTypedIntoTheOpenEditor) {
    ASSERT_NE(getenv("KESTREL_GUI_HOME"), nullptr) << "run by the close test only";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const auto saved = SavedPercent(row);
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheEditor(row));
    g_shell->answer = wxYES;
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    Press(frame->GetBackstage()->GetEntry(ID_APP_EXIT));
    ASSERT_TRUE(WaitUntil([] { return g_shell->app->GetFrame() == nullptr; }, "the window to go"));
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    g_shell->frame = frame = nullptr;
    updates = nullptr;
    EXPECT_EQ(saved(), "33");
}

TEST_F(QuestionTest, YesAtTheCloseQuestionKeepsTheValueTypedIntoTheOpenEditor) {
    if (!HasXlrd()) GTEST_SKIP() << "python3-xlrd is missing";
    const test::TempFolder home("close_question_home");
    StartAgain("CloseStart.YesKeepsTheValueTypedIntoTheOpenEditor", home.path());
}

/// Closes the window as the user does: File, Exit ("exit"), or the close box ("box").
void CloseTheWindow(MainFrame& frame, const std::string& way) {
    if (way == "exit") {
        ASSERT_TRUE(ClickPageTab(&frame, kPageFile));
        Press(frame.GetBackstage()->GetEntry(ID_APP_EXIT));
    } else {
        ASSERT_TRUE(FakeCloseBox(frame.GTKGetDrawingWindow()));
    }
}

// One start of the program for the close test below: an edit set aside for a file that is held
// loading, then the window closed (KESTREL_CLOSING, as CloseTheWindow takes it) and the question
// answered (KESTREL_ANSWER). Yes saves the edit into the workbook and No leaves the workbook as
// it was; the window goes. Cancel keeps it, and the load goes on to open its file.
TEST_F(CloseStart, AnEditSetAsideForALoadingFileIsAskedAboutAtTheClose) {
    const char* closing = getenv("KESTREL_CLOSING");
    const char* answered = getenv("KESTREL_ANSWER");
    ASSERT_TRUE(getenv("KESTREL_GUI_HOME") && closing && answered) << "run by the close test only";
    const std::string answer = answered;
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const auto [workbook, before] = WorkbookNow(row);
    const auto saved = SavedPercent(row);
    const fs::path other = SetAsideForAHeldLoad(row);
    ASSERT_FALSE(other.empty());
    g_shell->answer = answer == "yes" ? wxYES : answer == "no" ? wxNO : wxCANCEL;
    g_shell->messages.clear();
    CloseTheWindow(*frame, closing);
    ASSERT_TRUE(WaitUntil([] { return !g_shell->questions.empty(); }, "the question"));
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    if (answer == "cancel") {
        EXPECT_TRUE(frame->IsShown());
        EXPECT_TRUE(g_shell->app->GetDocument()->IsOpening());
        EXPECT_FALSE(updates->HasUnsavedEdits());  // still set aside for the file
        held->Release();
        ASSERT_TRUE(WaitForOpen());
        EXPECT_EQ(frame->GetOpenPath(), other);
        EXPECT_EQ(g_shell->questions, std::vector<int>{358});
        EXPECT_EQ(test::ReadFile(workbook), before);
        return;
    }
    ASSERT_TRUE(WaitUntil([] { return g_shell->app->GetFrame() == nullptr; }, "the window to go"));
    g_shell->frame = frame = nullptr;
    updates = nullptr;
    if (answer == "yes") {
        EXPECT_EQ(saved(), "30");
        ASSERT_EQ(g_shell->messages.size(), 1u);
        EXPECT_EQ(g_shell->messages[0].first, document::kMessageUpdatesSaved);
    } else {
        EXPECT_EQ(test::ReadFile(workbook), before);
        EXPECT_TRUE(g_shell->messages.empty());
    }
}

// A close while another file loads stops that load: the edit a No set aside for the file is the
// open schedule's again, and the close asks about it, by File, Exit and by the close box alike.
// Each answer in a start of its own, as Yes and No end the program.
TEST_F(QuestionTest, ClosingDuringALoadAsksAboutTheEditSetAsideForTheFile) {
    for (const char* closing : {"exit", "box"}) {
        for (const char* answer : {"yes", "no", "cancel"}) {
            SCOPED_TRACE(std::string(closing) + ", " + answer);
            if (std::string(answer) == "yes" && !HasXlrd()) continue;  // read back through xlrd
            const test::TempFolder home("close_during_load_home");
            StartAgain("CloseStart.AnEditSetAsideForALoadingFileIsAskedAboutAtTheClose",
                       home.path(), {{"KESTREL_CLOSING", closing}, {"KESTREL_ANSWER", answer}});
        }
    }
}

// Esc in an editor opened while another file loads closes the editor with nothing stored, and
// only that: the load goes on and opens its file, with nothing to ask about.
TEST_F(QuestionTest, EscInAnEditorDuringALoadDropsItsTextAndLeavesTheLoad) {
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const fs::path other = folder->path() / "other.xer";
    fs::copy_file(test::Fixture("short_rows_v8.2.xer"), other);
    KestrelDoc* opener = LoadAsideFromTheCell(row, other);
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(TypeWhileItLoads());
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !frame->GetTablePane()->GetCellEditor(); },
                          "the editor to close", 5));
    EXPECT_EQ(Edited(row, document::kActivityPercentCompleteField), nullptr);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    EXPECT_TRUE(opener->IsOpening());
    held->Release();
    ASSERT_TRUE(WaitForOpen());
    EXPECT_EQ(frame->GetOpenPath(), other);
    EXPECT_TRUE(g_shell->questions.empty());
}

// The planner takes a while over the question before another file opens, and the load of a
// file opened before ends meanwhile (the box's own loop runs the load's timer). That load waits
// for the answer: it is asked about once, and No opens the file asked about, the edits gone with
// the schedule they were made in.
TEST_F(QuestionTest, ALoadThatEndsWhileTheQuestionIsUpWaitsForTheAnswer) {
    const fs::path large = LongLoadXer();
    if (large.empty()) GTEST_SKIP() << "no generator for a large file";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    const auto [workbook, before] = WorkbookNow(row);
    // The edit is typed while the load runs.
    KestrelDoc* opener = LoadAsideFromTheCell(row, large);
    ASSERT_NE(opener, nullptr);
    wxUIActionSimulator sim;
    sim.Text("30");
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return updates->HasUnsavedEdits(); }, "the edit typed"));
    ASSERT_TRUE(opener->IsOpening());

    const fs::path other = folder->path() / "other.xer";
    fs::copy_file(test::Fixture("short_rows_v8.2.xer"), other);
    bool askedDuringTheLoad = false;
    frame->SetQuestionSink([&](int id, const std::wstring&, long) {
        g_shell->questions.push_back(id);
        askedDuringTheLoad = askedDuringTheLoad || (opener->IsOpening() && !opener->IsLoadWaiting());
        // The box is up until the large file has been read, and a while after.
        held->Release();
        EXPECT_TRUE(WaitUntil([&] { return !opener->IsOpening() || opener->IsLoadWaiting(); },
                              "the load to end while the question is up"));
        PumpFor(200);
        return int(wxNO);
    });
    frame->SetFileChooser([&](wxWindow*, const wxString&) { return wxString(other.wstring()); });
    ASSERT_TRUE(ClickPageTab(frame, kPageFile));
    Press(frame->GetBackstage()->GetEntry(ID_FILE_OPEN));
    frame->SetFileChooser({});
    EXPECT_TRUE(WaitForOpen());
    EXPECT_TRUE(askedDuringTheLoad);
    EXPECT_EQ(g_shell->questions, std::vector<int>{358});
    EXPECT_EQ(frame->GetOpenPath(), other);
    EXPECT_EQ(test::ReadFile(workbook), before);
}

/// What the screen shows of the window's client rectangle now, with nothing painted first.
wxImage ShownNow(wxWindow* window, const wxRect& rect) {
    wxBitmap bitmap(rect.GetSize());
    {
        wxMemoryDC memory(bitmap);
        wxClientDC client(window);
        memory.Blit(0, 0, rect.width, rect.height, &client, rect.x, rect.y);
    }
    return bitmap.ConvertToImage();
}

/// The image's pixels of another colour than `colour`.
int PixelsOtherThan(const wxImage& image, const wxColour& colour) {
    int other = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::abs(image.GetRed(x, y) - colour.Red()) > 8 ||
                std::abs(image.GetGreen(x, y) - colour.Green()) > 8 ||
                std::abs(image.GetBlue(x, y) - colour.Blue()) > 8)
                ++other;
    return other;
}

// The strip's texts while a file is read, and while its records are linked.
constexpr int kReadingText = 975;
constexpr int kLinkingText = 976;

// Cancel works whenever the load strip offers it: as the file's read starts, at the end of its
// linking, and as the loaded file is about to be taken, which keeps the window busy a while (the
// strip withdraws Cancel first, and what came before still counts). Esc or a click on Cancel
// keeps the schedule, and the edits a No set aside for the file are pending again. Each moment
// is held, however fast the machine.
TEST_F(QuestionTest, CancelWheneverTheStripOffersItGivesTheDeclinedEditsBack) {
    const fs::path large = LongLoadXer();
    if (large.empty()) GTEST_SKIP() << "no generator for a large file";
    const int row = ModeOnAtANotStartedRow();
    ASSERT_GE(row, 0);
    ASSERT_TRUE(TypePercent(row, "30"));
    KestrelDoc* opener = g_shell->app->GetDocument();
    wxButton* cancel = frame->GetLoadCancel();
    const document::Document* before = frame->GetViewSet()->GetDocument();
    g_shell->answer = wxNO;

    enum class Moment { ReadStarts, LinkingEnds, LoadEnded };
    // A press held on Cancel as the load ends is released once it has ended.
    enum class Input { Esc, Click, PressAcrossTheEnd };
    struct Case {
        Moment moment;
        Input input;
        const char* name;
    };
    const Case cases[] = {
        {Moment::ReadStarts, Input::Esc, "Esc as the read starts"},
        {Moment::ReadStarts, Input::Click, "Cancel as the read starts"},
        {Moment::LinkingEnds, Input::Esc, "Esc as the linking ends"},
        {Moment::LinkingEnds, Input::Click, "Cancel as the linking ends"},
        {Moment::LoadEnded, Input::Esc, "Esc as the loaded file is taken"},
        {Moment::LoadEnded, Input::Click, "Cancel as the loaded file is taken"},
        {Moment::LoadEnded, Input::PressAcrossTheEnd, "Cancel held down as the load ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_shell->questions.clear();
        g_shell->messages.clear();
        held = &HeldLoad::Install(c.moment == Moment::ReadStarts ? HeldLoad::Moment::ReadStarts
                                                                 : HeldLoad::Moment::LinkingEnds);
        ClickRecent(large, 0);
        EXPECT_EQ(g_shell->questions, std::vector<int>{358});
        EXPECT_FALSE(updates->HasUnsavedEdits());  // set aside for the file
        ASSERT_TRUE(WaitUntil([&] { return held->WaitUntilHeld(0); }, "the load held"));
        const wxString shown = platform::MessageTexts::Instance().Format(
            c.moment == Moment::ReadStarts ? kReadingText : kLinkingText,
            large.filename().wstring());
        ASSERT_TRUE(WaitUntil(
            [&] { return cancel->IsShownOnScreen() && frame->GetLoadLabel()->GetLabel() == shown; },
            "the strip's Cancel beside its text"));
        if (c.input != Input::Esc) {
            wxUIActionSimulator().MouseMove(
                cancel->ClientToScreen(wxPoint(cancel->GetClientSize().x / 2,
                                               cancel->GetClientSize().y / 2)));
            Pump();
        } else {
            frame->GetTablePane()->SetFocus();
            Pump();
        }
        const auto act = [&] {
            ASSERT_TRUE(c.input == Input::Click ? FakeLeftClick() : FakeEscape());
        };
        if (c.input == Input::PressAcrossTheEnd) {
            ASSERT_TRUE(FakeLeftButton(true));
            Pump();
            // The window's ticks find the load ended twice while the press holds Cancel there.
            int found = 0;
            opener->SetLoadEndWatcher([&] { ++found; });
            held->Release();
            ASSERT_TRUE(WaitUntil([&] { return found >= 2; }, "the load's end, twice"));
            opener->SetLoadEndWatcher({});
            ASSERT_TRUE(cancel->IsShown());
            ASSERT_TRUE(FakeLeftButton(false));
            Pump();
        } else if (c.moment == Moment::LoadEnded) {
            // Made as the window finds the load ended, while Cancel still shows: handled after.
            bool acted = false;
            opener->SetLoadEndWatcher([&] {
                if (!std::exchange(acted, true)) act();
            });
            held->Release();
            ASSERT_TRUE(WaitUntil([&] { return acted; }, "the load's end"));
            opener->SetLoadEndWatcher({});
        } else {
            act();
            Pump();
        }
        held->Uninstall();
        ASSERT_TRUE(WaitUntil([&] { return !opener->IsOpening(); }, "the load to stop"));
        EXPECT_FALSE(frame->IsLoadProgressShown());
        EXPECT_EQ(frame->GetOpenPath(), file);
        EXPECT_EQ(frame->GetViewSet()->GetDocument(), before);
        EXPECT_TRUE(g_shell->messages.empty());
        const s_val* edited = Edited(row, document::kActivityPercentCompleteField);
        ASSERT_NE(edited, nullptr);
        EXPECT_DOUBLE_EQ(edited->as_double(), 30.0);
        // Nothing that was cancelled comes in late, once its thread has ended.
        ASSERT_TRUE(WaitUntil([&] { return !opener->HasCancelledLoads(); },
                              "the cancelled load's thread to end"));
        Pump();
        EXPECT_EQ(frame->GetOpenPath(), file);
    }

    // Left to end, the file is taken only once the screen shows the strip without Cancel: the
    // question about what was typed during the load comes just before the window is busy with
    // the file, and finds the bare strip where Cancel was. Cancel there keeps the schedule.
    held = &HeldLoad::Install(HeldLoad::Moment::LinkingEnds);
    g_shell->questions.clear();
    ClickRecent(large, 0);
    ASSERT_TRUE(WaitUntil([&] { return held->WaitUntilHeld(0); }, "the linking's end"));
    ASSERT_TRUE(TypePercent(row, "40"));
    wxWindow* strip = frame->GetLoadLabel()->GetParent();
    ASSERT_TRUE(WaitUntil([&] { return cancel->IsShownOnScreen(); }, "the strip's Cancel"));
    const wxRect where = cancel->GetRect();
    frame->Update();
    ASSERT_GT(PixelsOtherThan(ShownNow(strip, where), strip->GetBackgroundColour()), 0);
    int shownAtTheQuestion = -1;
    frame->SetQuestionSink([&](int id, const std::wstring&, long) {
        g_shell->questions.push_back(id);
        shownAtTheQuestion = PixelsOtherThan(ShownNow(strip, where), strip->GetBackgroundColour());
        return int(wxCANCEL);
    });
    held->Uninstall();
    ASSERT_TRUE(WaitUntil([&] { return !opener->IsOpening(); }, "the load's end"));
    RecordMessages(*g_shell);
    EXPECT_EQ(g_shell->questions, (std::vector<int>{358, 358}));
    EXPECT_EQ(shownAtTheQuestion, 0);
    EXPECT_EQ(frame->GetOpenPath(), file);
}

}  // namespace
}  // namespace kestrel::app
