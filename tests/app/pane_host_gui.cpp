// The pane host on its own, with a view of fixed size and text: scrolling in step with its
// partner, an idle pane that stops painting, and copying to the clipboard.
#include <wx/event.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "gui_shell.h"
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
}

}  // namespace
}  // namespace kestrel::app
