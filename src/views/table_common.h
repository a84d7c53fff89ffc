#pragma once
// What the main tables share beyond the row framework: column edges and hit arithmetic on
// half-open intervals, the visible window of a paint, note and clipboard text, indicator cells,
// the expand/collapse glyph, the column-header gestures (resize, move, sort click) and a base for
// the record tables (WBS, projects, resources) that paints their header and answers the mouse.
//
//   std::vector<float> edges = ColumnEdges(layout, scale);
//   int column = ColumnAt(edges, contentX);            // -1 outside every column
//   RowRange rows = VisibleRowRange(count, header, rowHeight, originY, client.height);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "views/view.h"

namespace kestrel::document {
class FieldDef;
}

namespace kestrel::view {

class Font;
class GroupSortBy;
struct GroupBy;
struct GroupLevel;

/// The cursor the host should show over a table.
enum class TableCursor : uint8_t { Arrow, SizeWestEast, Move };

/// Turns an HTML note into one line of plain text. HtmlToText does it unless a test installs
/// another converter (null puts HtmlToText back).
using NoteTextConverter = std::wstring (*)(std::wstring_view html);
void SetNoteTextConverter(NoteTextConverter converter) noexcept;
/// Marks a cell that progress mode lets the user edit: the fill of an edited or imported value,
/// and a frame unless `framed` is false (printing, or the cell under the cell cursor).
void DrawEditableCell(Canvas& canvas, bool edited, bool imported, bool framed, float x, float y,
                      float w, float h);
/// An HTML note as one line of plain text.
std::wstring ConvertNoteText(std::wstring_view html);
/// True for a note that is stored as HTML, by the rule the detail pane follows (LooksLikeHtml).
bool IsHtmlNote(std::wstring_view text) noexcept;
/// A cell's text as one clipboard cell: TAB, CR and LF become spaces so columns stay aligned.
std::wstring ClipboardCell(std::wstring text);
/// A table as clipboard text: the captions (in the catalogue category `captionCategory`), each
/// followed by a TAB, and LF; then one line per listed row with every cell followed by a TAB, a
/// band's title in the first column; lines separated by LF. `cellText` gives a record row's cell.
std::wstring TableClipboardText(Layout& layout, const document::Document& document,
                                const std::vector<Row*>& rows, uint32_t captionCategory,
                                const std::function<std::wstring(Row&, uint32_t)>& cellText);
/// The indicator bitmap of a user-defined field's text (174-177, 178-181 highlighted), or 0.
int IndicatorBitmap(uint32_t fieldId, std::wstring_view text, bool highlighted) noexcept;

/// A point inside a rectangle on half-open intervals: a boundary pixel belongs to one rectangle.
constexpr bool InsideHalfOpen(const RectF& r, float x, float y) noexcept {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

/// Left edge of every main column, then the right edge of the last (the content width), in
/// content pixels at `scale`. Empty without a layout.
std::vector<float> ColumnEdges(Layout* layout, float scale);
/// The column under a content x, or -1.
int ColumnAt(const std::vector<float>& edges, float contentX) noexcept;

/// Listed rows [first, end) that show below the header of a client area, a partly shown last
/// row included.
struct RowRange {
    size_t first = 0;
    size_t end = 0;
};
RowRange VisibleRowRange(size_t count, float header, float rowHeight, float originY,
                         float clientHeight) noexcept;
/// Columns [first, end) that meet the client area's width.
struct ColumnRange {
    int first = 0;
    int end = 0;
};
ColumnRange VisibleColumnRange(const std::vector<float>& edges, float originX,
                               float clientWidth) noexcept;

/// Sorts the record rows below every band, and below `root`, by the layout's sort keys; bands
/// move only among themselves, and only where they stand beside record rows. No keys: no change.
void SortGroupLeaves(Row& root, GroupSortBy* groupSort);

/// The listed row of a table under a point of its row area (client y below the header, content
/// x inside the columns), or -1.
int32_t RowUnderPoint(TableView& table, float clientY, float contentX, float contentY);
/// Selects the listed row `hit` alone (none when -1); true when any flag changed.
bool SelectOnly(const std::vector<Row*>& rows, int32_t hit);
/// The header's sort mark left of `right`: a triangle pointing down (ascending) or up.
void DrawSortMark(Canvas& canvas, float right, float mid, bool descending, float scale);

/// The expand/collapse box of a row at `level` whose top is `rowTop`.
RectF ToggleBoxAt(uint16_t level, float rowTop, float scale) noexcept;
/// A "v" (expanded) or ">" (collapsed) of 2-pixel lines in the box.
void DrawToggleGlyph(Canvas& canvas, const RectF& box, bool expanded, Color color, float scale);

/// Column header gestures: a press on a column's right edge starts a resize, a press on a header
/// cell grabs the column; dragging sets the drop target, and a release without movement is a
/// sort click. A press is in the header when its client y is above the header height.
class HeaderGestures {
public:
    enum class Press : uint8_t { None, Resize, Grab };
    /// What a release did.
    struct Release {
        int sortColumn = -1;  ///< a click on this header cell without a drag
        bool moved = false;   ///< a column was dropped; MovedColumn says where it now is
    };

    /// A press in the header (client y in [0, header)); elsewhere nothing.
    Press OnPress(const std::vector<float>& edges, float contentX, float clientY, float header,
                  float scale);
    /// Cursor, drop target and column width while the pointer moves; true when something changed.
    bool OnMove(uint32_t flags, Layout& layout, const std::vector<float>& edges, float contentX,
                float clientY, float header, float scale, uint32_t deepestLevel);
    /// Ends the gesture: moves the grabbed column to the drop target, or reports a sort click.
    Release OnRelease(Layout& layout, const std::vector<float>& edges, float contentX,
                      float clientY, float header, float scale);

    /// A press or drag is under way (a release then belongs to the header).
    bool IsActive() const noexcept { return m_resizeColumn >= 0 || m_dragSource >= 0; }
    int ResizeColumn() const noexcept { return m_resizeColumn; }
    int DragSource() const noexcept { return m_dragSource; }
    /// The drop target, only while a column is being dragged; -1 otherwise.
    int DropTarget() const noexcept { return m_dragSource >= 0 ? m_dragTarget : -1; }
    int MovedColumn() const noexcept { return m_movedColumn; }
    TableCursor Cursor() const noexcept { return m_cursor; }

private:
    /// The separator (right edge of a column, 3 pixels either side) under a content x, or -1.
    static int SeparatorAt(const std::vector<float>& edges, float contentX, float scale);
    /// The header cell (the column inset by 4 pixels) under a content x, or -1.
    static int CellAt(const std::vector<float>& edges, float contentX, float scale);

    int m_resizeColumn = -1;
    int m_dragSource = -1;
    int m_dragTarget = -1;
    bool m_dragLeftSource = false;
    int m_movedColumn = -1;
    TableCursor m_cursor = TableCursor::Arrow;
};

/// Base of the WBS, project and resource tables: bold header and group fonts, the header painter,
/// the mouse (resize, move, sort click, selection, expand/collapse) and the clipboard text. A
/// table supplies its tree, its row painter and its few differences.
class RecordTableView : public TableView {
public:
    ~RecordTableView() override;

    void Draw(const RectF& client) override;
    void ApplyScale() override;
    void Rebuild() override;
    void Regroup() override;
    int GetMovedColumn() override { return m_header.MovedColumn(); }
    std::wstring GetText() override;
    bool OnMouseDown(uint32_t flags, float x, float y) override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;

    TableCursor GetCursor() const noexcept { return m_header.Cursor(); }
    int GetResizeColumn() const noexcept { return m_header.ResizeColumn(); }
    int GetDragSource() const noexcept { return m_header.DragSource(); }
    int GetDragTarget() const noexcept { return m_header.DropTarget(); }

protected:
    /// `captionCategory` is the catalogue category of the column captions (1 project, 2 WBS,
    /// 3 resource).
    RecordTableView(document::Document* document, uint32_t captionCategory);

    /// Whether a header click sorts, and the header shows the first key's mark.
    virtual bool SortsByHeader() { return false; }
    /// Room kept right of a caption without a sort mark, at scale 1.
    virtual float CaptionGap() const { return 7.0f; }
    /// Re-sorts the rows of the existing tree after the sort keys changed.
    virtual void SortLeaves() {}
    /// Whether a click in the row's expand/collapse box toggles it.
    virtual bool HasToggle(const Row& row) const { return row.HasChildren(); }
    /// The catalogue entry of a column's field for this table, or null.
    virtual const document::FieldDef* CatalogueField(uint32_t fieldId) = 0;
    /// The text a cell shows and copies; the value's display text unless a table converts it.
    virtual std::wstring CellText(Row& row, uint32_t fieldId);
    /// Paints one listed row at `y`.
    virtual void DrawRow(Row& row, float y, bool highlighted, const std::vector<float>& edges,
                         ColumnRange columns) = 0;
    /// Lines after the rows; `lastBottom` is the bottom of the last painted row.
    virtual void DrawAfterRows(float width, float lastBottom);

    // Pieces of the row painters.
    /// A band row: its level colour, the title across the columns without totals, the glyph,
    /// the totals and the column marks, then a line down the table's right end.
    void DrawGroupRow(Row& row, float y, bool highlighted, const std::vector<float>& edges,
                      ColumnRange columns);
    /// A record cell: the indicator bitmap of a user field, else the text at `inset`.
    void DrawCell(Row& row, uint32_t fieldId, float x, float w, float y, float inset,
                  bool highlighted);
    /// The resize mark at the right edge or the drop mark at the left edge; false when neither.
    bool DrawColumnMark(int column, float x, float w, float y);
    /// The back colour of grouping depth k, or null.
    const GroupLevel* LevelStyle(int k);
    void StoreToggle(Row& row, float y, Color color);

    float Scale() const noexcept { return m_scale; }
    Font& HeaderFont() { return *m_headerFont; }
    Font& CellFont() { return *m_cellFont; }
    Font& GroupFont() { return *m_groupFont; }
    /// Bounds of every listed row, so hit tests and the chart beside never wait for a paint.
    void LayOutRowBounds();

private:
    void DrawRows(const RectF& client);
    void DrawHeader();
    void SortByColumn(int column);

    uint32_t m_captionCategory;
    float m_scale = 1.0f;
    std::unique_ptr<Font> m_headerFont;
    std::unique_ptr<Font> m_cellFont;
    std::unique_ptr<Font> m_groupFont;
    HeaderGestures m_header;
};

}  // namespace kestrel::view
