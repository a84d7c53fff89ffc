#pragma once
// One pane of the main window: hosts at most one model view, paints it off-screen through the
// drawing kit's wx back end, maps its content size onto the scroll bars, keeps the table and chart
// panes vertically in step, and forwards the mouse, keys and wheel to the view as plain structs.
// It owns no logic of a table or chart.
#include <wx/window.h>

#include <functional>
#include <string>

#include "app/pane_math.h"

namespace kestrel::view {
class View;
}
namespace kestrel::dialogs {
class AutoFilterPopup;
}

namespace kestrel::app {

class PaneHost : public wxWindow {
public:
    PaneHost(wxWindow* parent, wxWindowID id);
    ~PaneHost() override;

    /// The hosted view (borrowed; the frame owns every view). Null paints white.
    void SetView(view::View* view);
    view::View* GetView() const noexcept { return m_view; }
    /// The pane whose vertical position follows this one's.
    void SetPartner(PaneHost* partner) noexcept { m_partner = partner; }
    PaneHost* GetPartner() const noexcept { return m_partner; }
    /// On the table pane: the detail pane, repainted after clicks and keys.
    void SetDetailPane(PaneHost* detail) noexcept { m_detail = detail; }

    /// Copies the view's text (header line and visible rows). False, and the clipboard untouched,
    /// without a view, with empty text or when the clipboard cannot be opened.
    bool CopySelectionToClipboard();
    /// Moves the selection, or scrolls when nothing is selected. False without a view.
    bool HandleNavigationKey(NavKey key);

    /// Sets the scroll ranges from the view's content size and the client size.
    void UpdateScrollRanges();
    /// Moves to (x, y), each held within its range; the partner follows vertically.
    void ScrollTo(int x, int y);
    int GetScrollX() const noexcept { return m_scrollX; }
    int GetScrollY() const noexcept { return m_scrollY; }
    int GetRangeX() const noexcept { return m_rangeX; }
    int GetRangeY() const noexcept { return m_rangeY; }
    /// Keeps the visible row `index` two rows clear of the edges.
    void KeepRowVisible(int index);
    /// After the rows were listed afresh: the vertical position held within the new content and
    /// on a row's top edge, so that no row shows cut under the header.
    void HoldOnRow();

    /// Opens the auto-filter popup of a column of the activity table under its header, at the
    /// client x of the click, pushed left at the screen's right edge. Closes any other first.
    void OpenAutoFilter(uint32_t fieldId, int x);
    /// Destroys the popup when one is open: every scroll, key, click, move and change of view.
    void CloseAutoFilter();
    dialogs::AutoFilterPopup* GetAutoFilterPopup() const noexcept { return m_popup; }

    /// Paints into `dc` as a paint would (tests and screenshots read it back).
    void PaintTo(wxDC& dc);

    /// A line shown in grey while no view is hosted (the empty window's hint).
    void SetPlaceholder(const std::wstring& text) { m_placeholder = text; Refresh(false); }

    /// Called after a click, key or scroll may have changed what the detail pane shows (the frame
    /// lays out the detail pane's tab tables then); true for a click or key, which may have
    /// changed the selection, false for a scroll.
    void SetAfterInput(std::function<void(bool)> hook) { m_afterInput = std::move(hook); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void SetVerticalFromSelf(int y);
    void RepaintLinked();
    /// Sets a bar only when it changes: setting it queues a new layout and paint of the window,
    /// and ranges are settled on every paint.
    void SetBar(int orientation, int position, int range);
    void SetBarPosition(int orientation, int position);

    view::View* m_view = nullptr;
    PaneHost* m_partner = nullptr;
    PaneHost* m_detail = nullptr;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_rangeX = 0;
    int m_rangeY = 0;
    wxSize m_lastClient;
    struct Bar {
        int position = -1, range = -1;
    };
    Bar m_bars[2];  // as last set: horizontal, vertical
    std::function<void(bool)> m_afterInput;
    std::wstring m_placeholder;
    dialogs::AutoFilterPopup* m_popup = nullptr;
    unsigned m_popupCount = 0;  // tells a late close request of an older popup from the open one
};

}  // namespace kestrel::app
