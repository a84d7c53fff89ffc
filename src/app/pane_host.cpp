#include "app/pane_host.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include "dialogs/auto_filter_popup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/clipboard_copy.h"
#include "app/view_access.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"
#include "layouts/layout.h"
#include "views/cell_cursor.h"
#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

/// The first column of the layout that shows the field, or -1.
int ColumnOfField(view::Layout& layout, uint32_t field) {
    const view::ColumnList* columns = layout.GetColumns();
    return columns ? view::IndexOfField(*columns, field) : -1;
}

}  // namespace

PaneHost::PaneHost(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(10, 10),
               wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE) {
    // Painting covers every pixel through one off-screen bitmap: no separate erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &PaneHost::OnPaint, this);
    Bind(wxEVT_SIZE, &PaneHost::OnSize, this);
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                      wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                      wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &PaneHost::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &PaneHost::OnWheel, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK})
        Bind(type, &PaneHost::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &PaneHost::OnKey, this);
    Bind(wxEVT_CHAR, &PaneHost::OnChar, this);
    SetBar(wxHORIZONTAL, 0, 0);
    SetBar(wxVERTICAL, 0, 0);
}

PaneHost::~PaneHost() { CloseAutoFilter(); }

void PaneHost::SetView(view::View* view) {
    CloseEditorKeepingValue();
    // The popup reads the view and its layout: it never outlives them.
    CloseAutoFilter();
    if (view != m_view) m_anchor = {};
    m_view = view;
    if (!m_view) {
        m_scrollX = m_scrollY = 0;
        m_asked = {0, 0};
    }
    UpdateScrollRanges();
    Refresh(false);
}

void PaneHost::CloseEditorKeepingValue() {
    if (!KeepEditorValue()) CancelCellEdit();
}

void PaneHost::ShowAtItsPlace(view::View* view) {
    if (m_view) m_places[m_view] = {m_asked, m_anchor.view == m_view ? m_anchor : Anchor{}};
    const auto kept = m_places.find(view);
    const Place place = kept != m_places.end() ? kept->second : Place{};
    // Asked, not scrolled to: a range still narrower than the view's own (the pane is being
    // resized) holds the place without losing it.
    m_asked = place.asked;
    SetView(view);
    if (!view) return;
    LevelPartner();
    // What the view was anchored to when it left is what it comes back to; the frame lays the
    // detail pane out after a showing.
    m_anchor = place.anchor;
    Settle(Tell::Not);
}

PaneHost* PaneHost::Twin() const {
    if (!m_view || !m_partner || m_partner->m_partner != this || !m_partner->m_view) return nullptr;
    // A chart's rows are its table's: their heights agree whenever both show the same rows.
    return MetricsOf(*m_view).contentHeight == MetricsOf(*m_partner->m_view).contentHeight
               ? m_partner
               : nullptr;
}

int PaneHost::OwnRangeY() const {
    return m_view ? ScrollRange(MetricsOf(*m_view).contentHeight, GetClientSize().y) : 0;
}

void PaneHost::UpdateScrollRanges() {
    // Showing or hiding a bar changes the client size, and with it the ranges: settle them.
    for (int round = 0; round < 3; ++round) {
        const wxSize client = GetClientSize();
        if (!m_view) {
            m_rangeX = m_rangeY = 0;
        } else {
            const ViewMetrics m = MetricsOf(*m_view);
            m_rangeX = ScrollRange(m.contentWidth, client.x);
            m_rangeY = ScrollRange(m.contentHeight, client.y);
            // A table and its chart show the same rows, though a horizontal bar may take height
            // from one of them only: both scroll over the larger range, so a change of content
            // clamps them alike and neither hides its last row.
            if (const PaneHost* twin = Twin()) m_rangeY = std::max(m_rangeY, twin->OwnRangeY());
        }
        m_scrollX = ClampPosition(m_asked.x, m_rangeX);
        m_scrollY = ClampPosition(m_asked.y, m_rangeY);
        SetBar(wxHORIZONTAL, m_scrollX, m_rangeX);
        SetBar(wxVERTICAL, m_scrollY, m_rangeY);
        if (GetClientSize() == client) break;
    }
    // The twin's rows stay level with these, whatever sizes it went through meanwhile.
    if (PaneHost* twin = Twin(); twin && twin->m_scrollY != m_scrollY) {
        twin->m_rangeY = m_rangeY;
        twin->m_scrollY = m_scrollY;
        twin->m_asked.y = m_asked.y;
        twin->SetBar(wxVERTICAL, twin->m_scrollY, twin->m_rangeY);
        twin->Refresh(false);
    }
}

void PaneHost::SetBar(int orientation, int position, int range) {
    Bar& bar = m_bars[orientation == wxVERTICAL ? 1 : 0];
    if (bar.position == position && bar.range == range) return;
    bar = {position, range};
    // wx bars run to range + thumb; a thumb of one pixel keeps positions equal to ours.
    SetScrollbar(orientation, position, range > 0 ? 1 : 0, range > 0 ? range + 1 : 0);
}

void PaneHost::SetBarPosition(int orientation, int position) {
    Bar& bar = m_bars[orientation == wxVERTICAL ? 1 : 0];
    if (bar.position == position) return;
    bar.position = position;
    SetScrollPos(orientation, position);
}

void PaneHost::ScrollTo(int x, int y) {
    SetHorizontal(x);
    SetVerticalFromSelf(y);
    Refresh(false);
}

void PaneHost::SetHorizontal(int x) {
    m_scrollX = m_asked.x = ClampPosition(x, m_rangeX);
    SetBarPosition(wxHORIZONTAL, m_scrollX);
}

void PaneHost::SetVerticalFromSelf(int y) {
    m_scrollY = m_asked.y = ClampPosition(y, m_rangeY);
    SetBarPosition(wxVERTICAL, m_scrollY);
    LevelPartner();
    TakePlace();
}

void PaneHost::MoveVertical(int y) {
    m_asked.y = std::max(y, 0);
    m_scrollY = ClampPosition(m_asked.y, m_rangeY);
    SetBarPosition(wxVERTICAL, m_scrollY);
    LevelPartner();
    Refresh(false);
}

void PaneHost::LevelPartner() {
    if (!m_partner || m_partner->m_scrollY == m_scrollY) return;
    // Set first: a twin settling its ranges hands its own position back to this pane.
    m_partner->m_scrollY = m_partner->m_asked.y = m_scrollY;
    m_partner->UpdateScrollRanges();
    m_partner->m_scrollY = m_partner->m_asked.y = ClampPosition(m_scrollY, m_partner->m_rangeY);
    m_partner->SetBarPosition(wxVERTICAL, m_partner->m_scrollY);
    m_partner->Refresh(false);
    // A table moved with its chart stays where the move put it.
    m_partner->TakePlace();
}

void PaneHost::RepaintLinked() {
    Refresh(false);
    if (m_partner) m_partner->Refresh(false);
    if (m_detail) m_detail->Refresh(false);
}

void PaneHost::PaintTo(wxDC& dc) {
    const wxSize client = GetClientSize();
    Settle(Tell::Later);
    m_lastClient = client;
    // A view paints on white whatever the theme; only an empty pane takes the theme's colours.
    const view::ThemeColors& colors = view::CurrentThemeColors();
    dc.SetBackground(m_view ? *wxWHITE_BRUSH : wxBrush(view::ToWxColour(colors.emptyPane)));
    dc.Clear();
    if (!m_view && !m_placeholder.empty()) {
        dc.SetTextForeground(view::ToWxColour(colors.emptyPaneText));
        dc.SetFont(GetFont().Scaled(1.2f));
        const wxSize text = dc.GetTextExtent(m_placeholder);
        dc.DrawText(m_placeholder, std::max((client.x - text.x) / 2, 4), std::max(client.y / 3, 4));
    }
    if (!m_view || client.x < 1 || client.y < 1) return;
    UpdateScrollRanges();
    DrawView(*m_view, dc, m_scrollX, m_scrollY, client.x, client.y);
    // A view that measures its texts as it paints may come out another size: the bars follow
    // it now, and a position it no longer allows is painted again.
    const int x = m_scrollX, y = m_scrollY;
    UpdateScrollRanges();
    if (m_scrollX != x || m_scrollY != y) Refresh(false);
}

void PaneHost::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void PaneHost::OnSize(wxSizeEvent& event) {
    Settle(Tell::Later);
    UpdateScrollRanges();
    Refresh(false);
    event.Skip();
}

void PaneHost::OnScroll(wxScrollWinEvent& event) {
    CancelCellEdit();
    CloseAutoFilter();
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const int line = horizontal ? kHorizontalLine : kVerticalLine;
    const int range = horizontal ? m_rangeX : m_rangeY;
    int pos = horizontal ? m_scrollX : m_scrollY;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_LINEUP) pos -= line;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) pos += line;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) pos -= kPageStep;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) pos += kPageStep;
    else if (type == wxEVT_SCROLLWIN_TOP) pos = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) pos = range;
    else pos = event.GetPosition();
    if (horizontal) SetHorizontal(pos);
    else SetVerticalFromSelf(pos);
    RepaintLinked();
    if (!horizontal && m_afterInput) m_afterInput(false);
}

void PaneHost::OnWheel(wxMouseEvent& event) {
    CancelCellEdit();
    CloseAutoFilter();
    const bool tilted = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    if (tilted || event.ShiftDown()) {
        // Shift turns the wheel sideways, as elsewhere on the desktop: a notch down goes right.
        const int rotation = tilted ? -event.GetWheelRotation() : event.GetWheelRotation();
        SetHorizontal(WheelPosition(m_scrollX, rotation, event.GetWheelDelta(),
                                    event.GetColumnsPerAction(), kHorizontalLine, m_rangeX));
    } else {
        SetVerticalFromSelf(WheelPosition(m_scrollY, event.GetWheelRotation(),
                                          event.GetWheelDelta(), event.GetLinesPerAction(),
                                          kVerticalLine, m_rangeY));
        if (m_afterInput) m_afterInput(false);
    }
    RepaintLinked();
}

void PaneHost::OnMouse(wxMouseEvent& event) {
    event.Skip();
    if (!m_view) return;
    if (event.LeftDown() || event.LeftDClick()) {
        // A click anywhere in the pane commits the open editor first; a text it cannot take
        // keeps the editor open, and the click goes no further, nor takes the keys.
        if (!CommitEditorFirst()) {
            m_pressHeld = true;
            event.Skip(false);
            return;
        }
        m_pressHeld = false;
        CloseAutoFilter();
    }
    // Nor does the release of a click held so: it would fold the band whose sign was pressed.
    if (event.LeftUp() && std::exchange(m_pressHeld, false)) {
        event.Skip(false);
        return;
    }
    if (event.LeftDown()) {
        SetFocus();
        // A column's filter button opens its popup; the click goes no further, so the
        // selection stays.
        if (const uint32_t field =
                AutoFilterButtonAt(*m_view, event.GetX(), event.GetY(), m_scrollX, m_scrollY)) {
            OpenAutoFilter(field, event.GetX());
            return;
        }
    }
    const bool repaint = ForwardMouse(*m_view, event, m_scrollX, m_scrollY);
    if (event.LeftDClick() && BeginCellEdit(event.GetX(), event.GetY())) {
        RepaintLinked();
        return;
    }
    SetCursor(CursorFor(*m_view));
    if (event.Moving() || event.Dragging()) {
        if (repaint) Refresh(false);
        return;
    }
    if (!event.LeftDown() && !event.LeftUp()) return;
    // A click may select a row or change a tab: the view lists afresh (a tab table keeps its rows)
    // and every pane that follows it repaints. A header click sorts on its release: listing the
    // rows on the press as well cost a sort click a relisting of every row.
    const bool headerPress = event.LeftDown() && IsTableHeaderPress(*m_view, event.GetY());
    if (!IsTabTable(*m_view) && !headerPress) Rebuild(*m_view);
    if (event.LeftUp() && m_partner && m_partner->m_view && FollowsSelection(*m_view))
        Rebuild(*m_partner->m_view);
    UpdateScrollRanges();
    // A press on the rows chooses what is anchored; a release (a sort, a column moved, a band
    // folded) lists the rows anew around it.
    if (event.LeftDown() && !headerPress)
        TakeAnchors();
    else
        Settle(Tell::Not);
    RepaintLinked();
    if (m_afterInput) m_afterInput(true);
}

bool PaneHost::HandleNavigationKey(NavKey key) {
    CancelCellEdit();
    if (!m_view) return false;
    CloseAutoFilter();
    const ViewMetrics m = MetricsOf(*m_view);
    const int rowHeight = int(m.rowHeight);
    const int headerHeight = int(m.headerHeight);
    const int clientHeight = m_lastClient.y > 0 ? m_lastClient.y : GetClientSize().y;
    const bool sideways = key == NavKey::Left || key == NavKey::Right;
    // Left and Right step the table by one column, as far as its range goes.
    int x = sideways ? ClampPosition(ColumnStep(*m_view, key, m_scrollX), m_rangeX) : m_scrollX;
    const int selected = SelectedIndex(*m_view);
    if (selected >= 0) {
        const int count = VisibleRowCount(*m_view);
        const int next = MoveSelection(key, selected, count,
                                       RowsPerPage(clientHeight, headerHeight, rowHeight));
        if (next != selected && SelectIndex(*m_view, next)) {
            SetVerticalFromSelf(KeepRowInView(next, SelectionRowHeight(*m_view), headerHeight,
                                              clientHeight, m_scrollY));
        }
        // The cell cursor moves a column as well; only a column that the step leaves wholly out
        // of sight brings the table back to it, so the cursor is never lost.
        int start = 0, width = 0;
        const int clientWidth = KnownClientWidth();
        const int inView = view::ColumnInView(m_view->GetColumnEdges(), x, clientWidth);
        if (MoveCellCursor(*m_view, key, SelectedIndex(*m_view), start, width, inView) &&
            sideways)
            x = RevealSpan(start, width, x, clientWidth);
    } else if (!sideways) {
        SetVerticalFromSelf(ScrollByKey(key, m_scrollY, rowHeight, clientHeight, headerHeight));
    }
    if (x != m_scrollX) SetHorizontal(x);
    if (m_partner && m_partner->m_view && FollowsSelection(*m_view)) Rebuild(*m_partner->m_view);
    // A key that moved the selection anchors it; one that scrolled keeps a record not listed.
    if (selected >= 0) TakeAnchors();
    RepaintLinked();
    if (m_afterInput) m_afterInput(true);
    return true;
}

void PaneHost::KeepRowVisible(int index) {
    if (!m_view) return;
    KeepRowClear(index, int(MetricsOf(*m_view).rowHeight));
    // The row Find or Go To selected becomes the anchor, the cell cursor on it.
    Settle(Tell::Not);
}

void PaneHost::KeepRowClear(int index, int rowHeight) {
    SetVerticalFromSelf(KeepRowInView(index, rowHeight, int(MetricsOf(*m_view).headerHeight),
                                      GetClientSize().y, m_scrollY));
    RepaintLinked();
}

void PaneHost::TakeAnchors() {
    if (!m_view || !m_view->IsCategoryTable()) {
        m_anchor = {};
        return;
    }
    Anchor a;
    a.view = m_view;
    const view::Row* selected = m_view->GetSelectedRow();
    a.record = a.told = selected ? selected->GetRecord() : nullptr;
    if (const view::Column* column = CursorColumn()) a.cursorField = column->FieldId();
    const view::VisibleRowList& list = m_view->GetVisibleRows();
    a.listing = list.Listing();
    a.rows = list.Size();
    a.index = selected ? selected->GetVisibleIndex() : -1;
    a.rowStep = SelectionRowHeight(*m_view);
    a.clientHeight = GetClientSize().y;
    m_anchor = a;
    TakePlace();
}

void PaneHost::TakePlace() {
    Anchor& a = m_anchor;
    if (!m_view || a.view != m_view) return;
    a.placed = a.whole = false;
    const view::Row* selected = a.record ? m_view->GetSelectedRow() : nullptr;
    if (!selected || selected->GetRecord() != a.record) return;
    const int index = selected->GetVisibleIndex();
    const int step = SelectionRowHeight(*m_view);
    const int header = int(MetricsOf(*m_view).headerHeight);
    const int client = GetClientSize().y;
    // A row the user scrolled out of sight is left there: only a shown row has a place.
    a.placed = RowShows(index, step, header, client, m_scrollY);
    a.whole = RowShowsWhole(index, step, header, client, m_scrollY);
    a.top = header + step * index - m_scrollY;
    a.step = step;
}

const view::Column* PaneHost::CursorColumn() const {
    const view::CellCursor* cursor = m_view->GetCellCursor();
    view::Layout* layout = m_view->GetLayout();
    if (!cursor || !layout || cursor->GetColumn() < 0) return nullptr;
    return layout->GetColumn(uint32_t(cursor->GetColumn()));
}

int PaneHost::CursorColumnInView() {
    const int clientWidth = KnownClientWidth();
    return view::ColumnInView(m_view->GetColumnEdges(), m_scrollX, clientWidth);
}

void PaneHost::PlaceCursor(view::Row* selected, bool inView) {
    view::CellCursor* cursor = m_view->GetCellCursor();
    view::Layout* layout = m_view->GetLayout();
    if (!cursor || !layout) return;
    int column = cursor->GetColumn();
    if (m_anchor.cursorField != 0) {
        column = ColumnOfField(*layout, m_anchor.cursorField);
        int left = 0, right = 0;
        const int clientWidth = KnownClientWidth();
        const bool shows = view::ColumnPixels(m_view->GetColumnEdges(), column, left, right) &&
                           right > m_scrollX && left < m_scrollX + clientWidth;
        if (column < 0 || (inView && !shows)) column = CursorColumnInView();
    }
    cursor->SetPosition(column, selected ? selected->GetVisibleIndex() : -1);
}

void PaneHost::HoldAnchors() { Settle(Tell::Now); }

void PaneHost::Settle(Tell tell) {
    if (!m_view || !m_view->IsCategoryTable() || m_settling) return;
    m_settling = true;
    const void* told = m_anchor.told;
    if (m_anchor.view != m_view) {
        TakeAnchors();  // shown for the first time
    } else {
        UpdateScrollRanges();
        view::Row* selected = m_view->GetSelectedRow();
        if (selected && selected->GetRecord() != m_anchor.record) {
            // Selected elsewhere (Find, Go To): the cursor comes along, at a column in view.
            PlaceCursor(selected, true);
            TakeAnchors();
        } else {
            HoldSelection(selected);
        }
    }
    m_settling = false;
    HoldEditor(tell);
    if (tell == Tell::Not || !m_selectionKept || m_anchor.told == told) return;
    if (tell == Tell::Later)
        CallAfter([this] {
            if (m_selectionKept) m_selectionKept();
        });
    else
        m_selectionKept();
}

void PaneHost::HoldEditor(Tell tell) {
    if (!m_editor || !m_view) return;
    if (tell == Tell::Later) {
        // Committing takes the editor and the keys away: not in the middle of a paint.
        if (m_editHoldPosted) return;
        m_editHoldPosted = true;
        CallAfter([this] {
            m_editHoldPosted = false;
            if (m_view && m_view->IsCategoryTable()) HoldEditor(Tell::Now);
        });
        return;
    }
    const view::Row* selected = m_view->GetSelectedRow();
    const void* selectedRecord = selected ? selected->GetRecord() : nullptr;
    int row = m_editRow, column = m_editColumn;
    const wxRect cell = EditedCellRect(row, column);
    if (cell == m_editCell && selectedRecord == m_editSelected) return;
    // The rows were listed anew, the pane moved or another row was selected: the value goes to
    // its own cell now, as before a click, rather than to whatever the editor stands over.
    if (CommitEditorFirst()) return;
    // A text it cannot read stays open, with its cell where that still shows.
    m_editRow = row;
    m_editColumn = column;
    m_editCell = cell;
    m_editSelected = selectedRecord;
    if (cell.IsEmpty()) return;
    const wxRect placed = m_editor->GetRect();
    m_editor->SetSize(cell.x, cell.y, std::max(placed.width, cell.width),
                      m_editorKind == EditorKind::Choice ? placed.height : cell.height);
    if (const std::wstring note = GetCellEditorNoteText(); !note.empty()) ShowEditorNote(note);
}

wxRect PaneHost::EditedCellRect(int& row, int& column) const {
    const view::VisibleRowList& list = m_view->GetVisibleRows();
    const void* record = m_editTarget.Record();
    const view::Row* listed = list.At(row);
    if (!listed || listed->GetRecord() != record)
        listed = record ? list.FindListed(record) : nullptr;
    view::Layout* layout = m_view->GetLayout();
    const view::Column* at = layout && column >= 0 ? layout->GetColumn(uint32_t(column)) : nullptr;
    if (!at || at->FieldId() != m_editField)
        column = layout ? ColumnOfField(*layout, m_editField) : -1;
    row = listed ? listed->GetVisibleIndex() : -1;
    wxRect cell = ContentCell(*m_view, column, row);
    if (!cell.IsEmpty()) cell.Offset(-m_scrollX, -m_scrollY);
    return cell;
}

void PaneHost::RevealCell(const wxRect& cell) {
    if (!m_view || cell.IsEmpty()) return;
    const wxSize client = GetClientSize();
    const int header = int(MetricsOf(*m_view).headerHeight);
    const int x = ClampPosition(ShowSpan(cell.x, cell.width, m_scrollX, client.x), m_rangeX);
    // The row whole below the header: the line above the cell and the cell.
    const int y = ClampPosition(
        ShowSpan(cell.y - 1 - header, cell.height + 1, m_scrollY, client.y - header), m_rangeY);
    if (x == m_scrollX && y == m_scrollY) return;
    if (x != m_scrollX) SetHorizontal(x);
    if (y != m_scrollY) SetVerticalFromSelf(y);
    RepaintLinked();
}

void PaneHost::HoldSelection(view::Row* selected) {
    Anchor& a = m_anchor;
    const view::VisibleRowList& list = m_view->GetVisibleRows();
    const bool relisted = list.Listing() != a.listing;
    if (!selected && a.record && relisted && (selected = list.FindListed(a.record))) {
        selected->SetSelected(true);
        a.brought = true;
    }
    // The cursor follows its record and field through a listing or a change of columns.
    const view::Column* column = CursorColumn();
    if (relisted || (a.cursorField != 0 && (!column || column->FieldId() != a.cursorField)))
        PlaceCursor(selected, false);
    a.told = selected ? selected->GetRecord() : nullptr;
    // A layout switch built only the first rows in their order: the selected row's place waits
    // for the rest, which follow the first paint.
    if (RowsPending(*m_view)) return;

    const int index = selected ? selected->GetVisibleIndex() : -1;
    const int step = SelectionRowHeight(*m_view);
    const int client = GetClientSize().y;
    const int header = int(MetricsOf(*m_view).headerHeight);
    const bool changed =
        relisted || step != a.rowStep || client != a.clientHeight || index != a.index;
    if (changed && a.told && (a.placed || a.brought) && client > 0) {
        int y = m_scrollY;
        if (a.placed) {
            // The row keeps its row position in the pane; the margin rule moves it only where
            // it would leave the pane.
            y = AnchoredPosition(index, step, header, a.top, a.step);
            const bool leaves = a.whole ? !RowShowsWhole(index, step, header, client, y)
                                        : !RowShows(index, step, header, client, y);
            if (leaves) y = KeepRowInView(index, step, header, client, y);
        } else {
            y = KeepRowInView(index, step, header, client, m_scrollY);  // in view again
        }
        MoveVertical(y);
        if (!a.placed) TakePlace();
    } else if (changed && relisted && !selected && list.Size() != a.rows && step >= 1) {
        // Rows listed anew with nothing selected: on a row's top edge, so that no row shows cut
        // under the header.
        MoveVertical(m_scrollY / step * step);
    }
    a.brought = false;
    a.listing = list.Listing();
    a.rows = list.Size();
    a.index = index;
    a.rowStep = step;
    a.clientHeight = client;
}

void PaneHost::OnKey(wxKeyEvent& event) {
    // A key the open editor left alone reaches the pane on its way up: it is not the table's,
    // and moving or scrolling would drop what was typed.
    if (m_editor && FindFocus() == m_editor) return;
    // Tab would hand the keys to the next pane, whose arrows would then scroll it: they stay.
    if (event.GetKeyCode() == WXK_TAB || event.GetKeyCode() == WXK_NUMPAD_TAB) return;
    if (!m_editor && IsEditingMode()) {
        const int code = event.GetKeyCode();
        if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) &&
            BeginCellEditByKey(EditKey::Enter, 0))
            return;
        if (code == WXK_DELETE || code == WXK_BACK || code == WXK_NUMPAD_DELETE) {
            ClearCellUpdate();
            return;
        }
    }
    if (event.ControlDown() && !event.AltDown() && (event.GetKeyCode() == 'C')) {
        if (CopySelectionToClipboard()) return;
    }
    NavKey key = NavKey::Other;
    switch (event.GetKeyCode()) {
    case WXK_UP: key = NavKey::Up; break;
    case WXK_DOWN: key = NavKey::Down; break;
    case WXK_PAGEUP: key = NavKey::PageUp; break;
    case WXK_PAGEDOWN: key = NavKey::PageDown; break;
    case WXK_LEFT: key = NavKey::Left; break;
    case WXK_RIGHT: key = NavKey::Right; break;
    default: break;
    }
    if (key == NavKey::Other || !HandleNavigationKey(key)) event.Skip();
}

bool PaneHost::CopySelectionToClipboard() {
    return m_view && CopyViewText(*m_view, *this) == CopyOutcome::Copied;
}

void PaneHost::OpenAutoFilter(uint32_t fieldId, int x) {
    CloseAutoFilter();
    if (!m_view) return;
    const unsigned count = ++m_popupCount;
    // The popup asks to be closed from inside its own handlers: it is destroyed once they are over.
    m_popup = new dialogs::AutoFilterPopup(
        this, *m_view, fieldId,
        [this, count] {
            CallAfter([this, count] {
                if (count == m_popupCount) CloseAutoFilter();
            });
        },
        m_autoFilterRelist);
    const wxSize size = m_popup->GetSize();
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxPoint client = ClientToScreen(wxPoint(0, 0));
    const int left = PopupLeft(client.x + x, size.x, area.GetRight() + 1);
    const int top = client.y + int(MetricsOf(*m_view).headerHeight);
    m_popup->SetPosition(wxPoint(left, top));
    m_popup->Popup();
    Refresh(false);
}

void PaneHost::CloseAutoFilter() {
    if (!m_popup) return;
    dialogs::AutoFilterPopup* popup = m_popup;
    m_popup = nullptr;
    popup->Destroy();
    Refresh(false);
}

}  // namespace kestrel::app
