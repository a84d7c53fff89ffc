#pragma once
// One pane of the main window: hosts at most one model view, paints it off-screen through the
// drawing kit's wx back end, maps its content size onto the scroll bars, keeps the table and chart
// panes vertically in step, and forwards the mouse, keys and wheel to the view as plain structs.
// It owns no logic of a table or chart.
#include <wx/window.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/pane_math.h"
#include "app/progress_view.h"

class wxFont;
class wxTextCtrl;

namespace kestrel::view {
class Column;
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
    /// Hosts the view where this pane last showed it (the top left the first time), held within
    /// its range; the place of the view it replaces is kept for that view's next showing, with
    /// its anchors (HoldAnchors), so that a view whose rows changed while it was away comes back
    /// as the anchors have it.
    void ShowAtItsPlace(view::View* view);
    /// Forgets the kept places: the views they belong to are going.
    void ForgetPlaces() { m_places.clear(); }
    /// The pane whose vertical position follows this one's.
    void SetPartner(PaneHost* partner) noexcept { m_partner = partner; }
    /// Puts the partner level with this pane (once the two are linked).
    void LevelPartner();
    PaneHost* GetPartner() const noexcept { return m_partner; }
    /// On the table pane: the detail pane, repainted after clicks and keys.
    void SetDetailPane(PaneHost* detail) noexcept { m_detail = detail; }

    /// Copies the view's text (header line and visible rows). False, and the clipboard untouched,
    /// without a view, with empty text, when the clipboard cannot be opened or without the memory
    /// for the text; the last two are told (EVT_COPY_FAILED rises to the frame).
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
    /// Keeps the visible row `index` two rows clear of the edges; what then shows is the new
    /// anchor.
    void KeepRowVisible(int index);
    /// The one step that follows every new listing of a category table's rows (a sort, a filter,
    /// a layout, a collapse, a category shown again) and every change of the pane's size or of
    /// the rows' height: the selection, the cell cursor and the place come back from what they
    /// are anchored to. The selected record is selected again where a row of it is listed (a
    /// record not listed stays anchored until one is); the cursor goes on its row, on its
    /// column by field (a column in view when its field is gone); the selected row keeps its row
    /// position in the pane, moved by the margin rule only where it would leave the pane. A
    /// selection made elsewhere (Find, Go To) becomes the anchor. Moves by the user (keys, the
    /// wheel, the bars, clicks) set the anchors anew. An open editor whose cell moved is
    /// committed (HoldEditor). Cheap when nothing changed.
    void HoldAnchors();
    /// Called when HoldAnchors changed the record selected (one listed again, or no longer
    /// listed): the detail pane's tabs list their rows afresh then.
    void SetAfterSelectionKept(std::function<void()> hook) { m_selectionKept = std::move(hook); }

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
    /// Runs an auto-filter's change of the listed rows, for the panes that follow the table.
    void SetAutoFilterRelist(std::function<void(const std::function<void()>&)> relist) {
        m_autoFilterRelist = std::move(relist);
    }

    // In-place editing in progress-update mode: at most one editor, a child of this pane, over
    // the cell of the view's cell cursor.
    /// Double-click entry: opens the editor of the editable cell under the client point.
    bool BeginCellEdit(int x, int y);
    /// Keyboard entry on the cursor's cell; `typed` is the character that started it (0 for
    /// Enter). True when an editor opened (the key is then consumed).
    bool BeginCellEditByKey(EditKey key, wchar_t typed);
    /// Opens the editor of layout column `column` on visible row `row` over its cell, scrolled
    /// wholly into view first.
    bool CreateCellEditor(int column, int row, EditKey key, wchar_t typed);
    /// Closes the open editor, committing it first when `commit` is set. An editor whose text
    /// cannot be committed stays open with its text, a note beside the cell saying why, and the
    /// answer is false: nothing typed goes without a word.
    bool EndCellEdit(bool commit);
    /// Stores the open editor's value as the cell's pending edit; nothing when it holds no edit
    /// (EditorHoldsChange). False, with nothing stored, when its text is empty or reads as no
    /// value, or the store refuses the value (`why` then says why, when given).
    bool CommitCellEdit(std::wstring* why = nullptr);
    /// Closes the open editor without storing anything.
    void CancelCellEdit() { EndCellEdit(false); }
    /// True when the open editor holds other than its cell's value: a value typed or chosen, or
    /// over an empty cell the first item of a code list or the day of a date editor it opened
    /// on. It counts as an unsaved edit, and Enter, a click, a command and Save alike store it.
    bool EditorHoldsChange() const;
    /// What Save and Yes to the question before the file goes do with the open editor, as Enter
    /// does: an edit is stored and the editor closed, an editor that holds none is closed. False,
    /// the editor left open with its note, when what it holds cannot be read.
    bool KeepEditorValue();
    /// What a click in the pane, and whatever else lists the rows anew, scrolls them or moves the
    /// selection, does first with the open editor: its value is kept (KeepEditorValue) in the
    /// activity (or assignment) and field it was typed for. False, the editor left open with its
    /// note and given the keys, when what it holds cannot be read: the change must wait.
    bool CommitEditorFirst();
    /// The last guard where the rows go and nothing can wait (the view replaced): the open
    /// editor closes, its value kept in its cell as at every listing (KeepEditorValue) when it
    /// reads, dropped when it cannot be read.
    void CloseEditorKeepingValue();
    /// Drops the pending edit of the cursor's cell and redraws.
    void ClearCellUpdate();
    /// The open editor and its kind (null and None when closed).
    wxWindow* GetCellEditor() const noexcept { return m_editor; }
    /// The note beside the open editor after a refused commit, and its text; null and empty
    /// while there is none.
    wxWindow* GetCellEditorNote() const noexcept { return m_editorNote; }
    std::wstring GetCellEditorNoteText() const;
    EditorKind GetCellEditorKind() const noexcept { return m_editorKind; }
    /// The open editor's cell for a message: its field's caption and its row's activity (or
    /// assignment); empty when no editor is open.
    std::wstring DescribeEditedCell() const;
    /// Where a text editor's caret and selection stand (the caret -1 for another editor).
    struct EditorCaret {
        long from = 0, to = 0, caret = -1;
    };
    /// The open editor's, taken before a question takes the keys from it.
    EditorCaret GetEditorCaret() const;
    /// Gives the open editor the keys, now and once the event under way is over, with its caret
    /// and selection as `caret` has them, or as they stand. The toolkit selects a text's whole
    /// content when it is given the focus, and the next key would replace it.
    void FocusEditor(std::optional<EditorCaret> caret = std::nullopt);
    /// True when the hosted view is an activity or assignment table in progress-update mode.
    bool IsEditingMode() const;

private:
    void OnEditorKey(wxKeyEvent& event);
    /// Shows why the open editor's text was not taken, beside its cell.
    void ShowEditorNote(const std::wstring& text);
    /// Refuses, with a note, a text put into the text editor that a workbook's cell or the
    /// editor itself could not hold whole: the editor keeps what it held. One that opens on a
    /// text it could not hold whole is read-only, with the note.
    void HoldTextWhole(wxTextCtrl& text);
    void OnChar(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    /// A deliberate vertical move (the user's or a command's): the place anchored anew.
    void SetVerticalFromSelf(int y);
    /// The horizontal position, clamped to the range, and its bar.
    void SetHorizontal(int x);
    /// A move that keeps the anchors (HoldAnchors' own): `y` is kept as asked, shown within the
    /// range.
    void MoveVertical(int y);
    /// What HoldAnchors restores: the selected record, the cursor's column by its field, and the
    /// selected row's top in client pixels with the row height it had, while it showed.
    struct Anchor {
        const view::View* view = nullptr;
        const void* record = nullptr;
        const void* told = nullptr;  // the record the panes beside were last told of
        uint32_t cursorField = 0;    // 0: the cursor had no cell
        bool placed = false;
        bool whole = false;    // it showed whole, not only in part
        bool brought = false;  // selected again after a new listing: brought into view
        int top = 0;
        int step = 0;
        // What the last step saw; a change of any moves the pane back to the anchors.
        uint64_t listing = 0;
        size_t rows = 0;
        int index = -1;
        int rowStep = 0;
        int clientHeight = 0;
    };
    /// Anchors what the pane shows now: after a click, a key, a move that selected elsewhere.
    void TakeAnchors();
    /// Anchors the selected row's place anew after a deliberate move; the record stays.
    void TakePlace();
    /// Whether Settle tells the hook of a changed record: not, at once, or once the paint or
    /// size event it runs in is over.
    enum class Tell { Not, Now, Later };
    /// HoldAnchors, telling the hook of a changed record as `tell` says.
    void Settle(Tell tell);
    /// The part of Settle for an open editor: one whose cell moved or went, or whose row is no
    /// longer the selected one, is committed first (CommitEditorFirst); one that cannot be read
    /// stays over its cell where that shows. Put off until the paint or size event is over with
    /// Tell::Later.
    void HoldEditor(Tell tell);
    /// Where the open editor's cell shows now (client pixels): its record's listed row, its
    /// field's column; empty when either is gone. `row` and `column` get their indexes.
    wxRect EditedCellRect(int& row, int& column) const;
    /// Scrolls the pane so that the cell (content pixels) shows whole, as far as it fits.
    void RevealCell(const wxRect& cell);
    /// The part of Settle for a selection that is the anchored record's, or none: the record
    /// selected again, the cursor on its row and column, the row on its row of the pane.
    void HoldSelection(view::Row* selected);
    /// The cell cursor on the selected row (none: no row), on the anchored field's column, or a
    /// column in view when that field is gone or, with `inView`, shows nowhere.
    void PlaceCursor(view::Row* selected, bool inView);
    /// The layout column the cell cursor is on, or null.
    const view::Column* CursorColumn() const;
    /// The client width the last paint had; the window's own before the first.
    int KnownClientWidth() const { return m_lastClient.x > 0 ? m_lastClient.x : GetClientSize().x; }
    /// The column the pane shows first, for a cursor without one.
    int CursorColumnInView();
    /// The visible row `index` two rows of `rowHeight` clear of the edges; the partner follows.
    void KeepRowClear(int index, int rowHeight);
    /// The partner when the two are linked both ways and host views of one content height (a
    /// table and its chart): they scroll vertically as one.
    PaneHost* Twin() const;
    /// The vertical range this pane's own view and client size give.
    int OwnRangeY() const;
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
    // Where the last move the user or the program made put the pane. The position shown is this
    // held within the ranges, so a range that narrows for a while (the chart pane comes and goes
    // beside a table) gives the place back as it widens again.
    wxPoint m_asked{0, 0};
    int m_rangeX = 0;
    int m_rangeY = 0;
    wxSize m_lastClient;
    Anchor m_anchor;
    bool m_settling = false;
    struct Bar {
        int position = -1, range = -1;
    };
    Bar m_bars[2];  // as last set: horizontal, vertical
    struct Place {
        wxPoint asked;
        Anchor anchor;
    };
    std::unordered_map<const view::View*, Place> m_places;  // of the views shown before
    std::function<void(bool)> m_afterInput;
    std::function<void(const std::function<void()>&)> m_autoFilterRelist;
    std::function<void()> m_selectionKept;
    std::wstring m_placeholder;
    wxWindow* m_editor = nullptr;  // owned by this window as its child
    wxWindow* m_editorNote = nullptr;  // the same; shown only while the editor is
    EditorKind m_editorKind = EditorKind::None;
    // What the open editor's value is for: a record and a field, whatever row and column show
    // them now.
    EditTarget m_editTarget;
    uint32_t m_editField = 0;
    int m_editColumn = -1;  // where they were listed when last seen
    int m_editRow = -1;
    wxRect m_editCell;                     // where its cell showed then, in client pixels
    const void* m_editSelected = nullptr;  // the record selected then
    bool m_editHoldPosted = false;
    bool m_pressHeld = false;  // the last press waited on the open editor: its release goes too
    std::wstring m_editShownText;  // a line editor's text of the cell's value: it holds no edit
    std::wstring m_editTakenText;  // the text editor's text after its last change it took
    int m_editShownChoice = -1;    // a list's item of the cell's value (-1: none)
    std::optional<int64_t> m_editOpened;  // the date a date editor's cell held; none when empty
    dialogs::AutoFilterPopup* m_popup = nullptr;
    unsigned m_popupCount = 0;  // tells a late close request of an older popup from the open one
};

}  // namespace kestrel::app
