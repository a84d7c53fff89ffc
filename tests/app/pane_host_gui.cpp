// The pane host on its own, with a view of fixed size and text: scrolling in step with its
// partner, an idle pane that stops painting, and copying to the clipboard, of that view and, by
// Ctrl+C, of every table that gives text.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/event.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/clipboard_copy.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "gui_shell.h"
#include "views/clipboard_text.h"
#include "views/view.h"


namespace kestrel::app {
namespace {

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
    void WriteText(view::ClipboardText& out) override { out.Append(m_text); }
    float m_width, m_height, m_rowHeight = 20.0f;
    std::wstring m_text;
    int draws = 0;
};

// Three activities in a chain, the middle one with a resource: a row in every table that copies;
// and a WBS node with no activity, whose durations are no time.
const char kCopySchedule[] =
    "ERMHDR\t19.12\n"
    "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tday_hr_cnt\tclndr_data\n"
    "%R\t1\tStandard 5 Day Workweek\t8\t(0||CalendarData()((0||DaysOfWeek()((0||1()())"
    "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
    "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
    "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n"
    "%R\t10\t1\t\tY\tP1\tProject One\n%R\t11\t1\t10\tN\tW1\tGround works\n"
    "%R\t12\t1\t10\tN\tW2\tHandover\n"
    "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\n%R\t5\tCREW\tGround crew\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\ttask_code\ttask_name\tstatus_code"
    "\trestart_date\treend_date\n"
    "%R\t100\t1\t11\t1\tA1\tSet out\tTK_NotStart\t2024-01-08 08:00\t2024-01-09 16:00\n"
    "%R\t101\t1\t11\t1\tA2\tExcavate\tTK_NotStart\t2024-01-10 08:00\t2024-01-12 16:00\n"
    "%R\t102\t1\t11\t1\tA3\tBackfill\tTK_NotStart\t2024-01-15 08:00\t2024-01-16 16:00\n"
    "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\tproj_id\tpred_proj_id\tpred_type\n"
    "%R\t70\t101\t100\t1\t1\tPR_FS\n%R\t71\t102\t101\t1\t1\tPR_FS\n"
    "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\ttarget_qty\tremain_qty"
    "\ttarget_start_date\ttarget_end_date\trestart_date\treend_date\n"
    "%R\t200\t101\t1\t5\t24\t24\t2024-01-10 08:00\t2024-01-12 17:00\t2024-01-10 08:00"
    "\t2024-01-12 17:00\n"
    "%E\n";

// The clipboard's text as the bytes a paste reads; false when there is none.
bool ClipboardBytes(std::string& bytes) {
    wxClipboardLocker lock;
    if (!lock) return false;
    wxCustomDataObject data{wxDataFormat(wxDF_UNICODETEXT)};
    if (!wxTheClipboard->GetData(data)) return false;
    bytes.assign(static_cast<const char*>(data.GetData()), data.GetSize());
    return true;
}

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
    std::wstring text;
    ASSERT_TRUE(ClipboardText(text));
    EXPECT_EQ(text, table.m_text);

    // A view without text copies nothing and leaves the clipboard as it was.
    pane->SetView(&empty);
    EXPECT_FALSE(pane->CopySelectionToClipboard());
    pane->SetView(nullptr);
    EXPECT_FALSE(pane->CopySelectionToClipboard());
    text.clear();
    ASSERT_TRUE(ClipboardText(text));
    EXPECT_EQ(text, table.m_text);

    // Ctrl+C in every table that gives text puts on the clipboard the bytes its readers take
    // apart: the header line with a TAB after every caption, the last one included; each line
    // of the assignment table with a TAB after every cell; the rows of the other tables with
    // none after their last cell.
    ASSERT_TRUE(OpenText("kestrel_copy.xer", kCopySchedule));
    const auto copyByKey = [&](PaneHost* pane, bool assignments) -> wxArrayString {
        wxTheClipboard->Open();
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
        pane->SetFocus();
        Pump();
        wxUIActionSimulator().Char('c', wxMOD_CONTROL);
        Pump();
        std::string bytes;
        EXPECT_TRUE(ClipboardBytes(bytes));
        EXPECT_EQ(bytes, std::string(wxString(pane->GetView()->GetText()).utf8_str()));
        const wxArrayString lines = wxSplit(wxString::FromUTF8(bytes), '\n', '\0');
        EXPECT_GE(lines.size(), 2u);
        if (lines.empty()) return lines;
        EXPECT_TRUE(lines[0].EndsWith("\t")) << lines[0];
        const size_t captions = lines[0].Freq('\t');
        for (size_t i = 1; i < lines.size(); ++i) {
            if (assignments) {
                EXPECT_TRUE(lines[i].EndsWith("\t")) << lines[i];
                EXPECT_EQ(lines[i].Freq('\t'), captions) << lines[0] << "\n" << lines[i];
            } else {
                EXPECT_EQ(lines[i].Freq('\t') + 1, captions) << lines[0] << "\n" << lines[i];
            }
        }
        return lines;
    };
    const char* names[] = {"", "activities", "wbs", "projects", "resources", "assignments"};
    for (int category = kPageActivities; category <= kPageAssignments; ++category) {
        SCOPED_TRACE(names[category]);
        frame->SelectPage(category);
        ASSERT_TRUE(WaitForWorker());
        Pump();
        const wxArrayString lines = copyByKey(frame->GetTablePane(), category == kPageAssignments);
        if (category != kPageWbs || lines.empty()) continue;
        // A node with no activity shows its durations as no time, as its activities would, not
        // as empty cells.
        const wxArrayString header = wxSplit(lines[0], '\t', '\0');
        const auto row = std::find_if(lines.begin(), lines.end(),
                                      [](const wxString& l) { return l.StartsWith("P1.W2\t"); });
        ASSERT_NE(row, lines.end());
        const wxArrayString cells = wxSplit(*row, '\t', '\0');
        int durations = 0;
        for (size_t c = 0; c < header.size() && c < cells.size(); ++c) {
            if (!header[c].EndsWith("Duration")) continue;
            ++durations;
            EXPECT_TRUE(cells[c].StartsWith("0")) << header[c] << ": " << cells[c];
        }
        EXPECT_EQ(durations, 2);
        frame->GetTablePane()->ScrollTo(frame->GetTablePane()->GetRangeX(), 0);
        Screenshot("wbs_node_without_activities");
        frame->GetTablePane()->ScrollTo(0, 0);
    }
    // The activity's resources and relationship tabs in the detail pane.
    frame->SelectPage(kPageActivities);
    if (!frame->IsDetailShown()) {
        ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
    }
    Pump();
    ClickActivity(L"A2");
    for (int tab : {50745, 50749, 50750}) {
        SCOPED_TRACE(tab);
        ClickDetailTab(tab);
        ASSERT_NE(frame->GetDetailChild(0), nullptr);
        ASSERT_NE(frame->GetDetailChild(0)->GetView(), nullptr);
        copyByKey(frame->GetDetailChild(0), false);
    }
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
}

// A view whose text takes more memory than there is.
class HungryView : public FixedView {
public:
    HungryView() : FixedView(100, 100, L"") {}
    void WriteText(view::ClipboardText&) override { throw std::bad_alloc(); }
};

// The copy goes on without the text, says so, and the clipboard keeps what it had.
TEST_F(PaneHostTest, ACopyThatRunsOutOfMemoryLeavesTheClipboardAsItWas) {
    FixedView table(100, 100, L"Activity ID\nA1000");
    HungryView hungry;
    PaneHost* pane = frame->GetTablePane();
    pane->SetView(&table);
    ASSERT_TRUE(pane->CopySelectionToClipboard());
    pane->SetView(&hungry);
    pane->SetFocus();
    Pump();
    g_shell->messages.clear();
    wxUIActionSimulator().Char('c', wxMOD_CONTROL);
    Pump();
    EXPECT_FALSE(wxIsBusy());
    std::wstring text;
    ASSERT_TRUE(ClipboardText(text));
    EXPECT_EQ(text, table.m_text);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 450);
    EXPECT_EQ(g_shell->messages[0].second,
              L"There is not enough memory to copy this table; nothing was copied.");
}

// A clipboard that cannot be opened is told, from Ctrl+C in a table and in a tab table of the
// detail pane as from the frame's copy command, in the interface language, once the busy cursor
// is gone; the clipboard keeps what it had.
TEST_F(PaneHostTest, ACopyWhoseClipboardCannotBeOpenedSaysSo) {
    struct Restore {
        ~Restore() {  // however the test ends
            SetClipboardGate({});
            RecordMessages(*g_shell);
        }
    } restore;
    ASSERT_TRUE(OpenText("kestrel_copy.xer", kCopySchedule));
    frame->SelectPage(kPageActivities);
    if (!frame->IsDetailShown()) {
        ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
    }
    Pump();
    ClickActivity(L"A2");
    ClickDetailTab(50749);
    PaneHost* table = frame->GetTablePane();
    PaneHost* predecessors = frame->GetDetailChild(0);
    ASSERT_NE(predecessors, nullptr);
    ASSERT_TRUE(table->CopySelectionToClipboard());
    const std::wstring before = table->GetView()->GetText();

    struct Told {
        int id;
        std::wstring text;
        bool busy;
    };
    std::vector<Told> told;
    frame->SetMessageSink([&](int id, const std::wstring& text) {
        told.push_back({id, text, wxIsBusy()});
    });
    SetClipboardGate([] { return false; });
    const auto ctrlC = [](PaneHost* pane) {
        return [pane] {
            pane->SetFocus();
            Pump();
            wxUIActionSimulator().Char('c', wxMOD_CONTROL);
            Pump();
        };
    };
    struct Case {
        const char* how;
        const wchar_t* language;
        std::function<void()> copy;
        std::wstring message;
    };
    const std::wstring english = L"The clipboard could not be opened; nothing was copied.";
    const std::wstring french = L"Le presse-papiers n'a pas pu être ouvert ; rien n'a été copié.";
    const Case cases[] = {
        {"Ctrl+C in the table", L"ENU", ctrlC(table), english},
        {"Ctrl+C in the predecessors", L"ENU", ctrlC(predecessors), english},
        {"the frame's copy command", L"ENU", [&] { EXPECT_TRUE(frame->RunCommand(ID_COPY_ACT)); },
         english},
        {"Ctrl+C in French", L"FRA", ctrlC(table), french},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const InterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        told.clear();
        c.copy();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].id, 905);
        EXPECT_EQ(told[0].text, c.message);
        EXPECT_FALSE(told[0].busy);
        std::wstring text;
        ASSERT_TRUE(ClipboardText(text));
        EXPECT_EQ(text, before);
    }
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_ACT_DETAILS));
}

// A table of the frame, seen from outside while its text is written for the clipboard.
class WatchedTable : public view::View {
public:
    explicit WatchedTable(view::View& table) : View(nullptr), m_table(table) {}
    float GetContentWidth() override { return m_table.GetContentWidth(); }
    float GetContentHeight() override { return m_table.GetContentHeight(); }
    void Rebuild() override {}
    void Draw(const view::RectF&) override {}
    void WriteText(view::ClipboardText& out) override {
        ++writes;
        busyWhileWritten = wxIsBusy();
        m_table.WriteText(out);
    }
    int writes = 0;
    bool busyWhileWritten = false;

private:
    view::View& m_table;
};

TEST_F(PaneHostTest, ACopyShowsTheBusyCursorWhileItWritesTheText) {
    // A large table's text takes seconds: the busy cursor shows while it is written, and it is
    // written once.
    ASSERT_TRUE(OpenText("kestrel_copy.xer", kCopySchedule));
    frame->SelectPage(kPageAssignments);
    ASSERT_TRUE(WaitForWorker());
    Pump();
    PaneHost* pane = frame->GetTablePane();
    ASSERT_NE(pane->GetView(), nullptr);
    view::View& assignments = *pane->GetView();
    WatchedTable table(assignments);
    pane->SetView(&table);
    const auto copied = [&](const char* how, const std::function<void()>& copy) {
        SCOPED_TRACE(how);
        wxTheClipboard->Open();
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
        table.writes = 0;
        table.busyWhileWritten = false;
        copy();
        EXPECT_EQ(table.writes, 1);
        EXPECT_TRUE(table.busyWhileWritten);
        EXPECT_FALSE(wxIsBusy());
        std::wstring text;
        EXPECT_TRUE(ClipboardText(text));
        EXPECT_EQ(text, assignments.GetText());
    };
    copied("Ctrl+C in the Assignments table", [&] {
        pane->SetFocus();
        Pump();
        wxUIActionSimulator().Char('c', wxMOD_CONTROL);
        Pump();
    });
    copied("the frame's copy command", [&] { EXPECT_TRUE(frame->RunCommand(ID_COPY_ACT)); });
    pane->SetView(&assignments);
}

}  // namespace
}  // namespace kestrel::app
