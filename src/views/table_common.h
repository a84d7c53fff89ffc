#pragma once
// What every table shares beyond the row framework: column edges and hit arithmetic on
// half-open intervals, the visible window of a paint, the row under a press and the selection,
// note and clipboard text, indicator cells, the expand/collapse box and glyph, the column-header
// gestures (resize, move, sort click), and ColumnTableView, the base of every table whose columns
// come from its layout: it paints the header, the bands and the cells, answers the mouse and
// gives the clipboard text, and each table supplies its tree and its few differences.
// RecordTableView adds what the WBS, project and resource tables share. The OBS and role tables
// and the detail pane's tab tables take the same pieces for their fixed or listed columns.
//
//   std::vector<float> edges = ColumnEdges(layout, scale);
//   int column = ColumnAt(edges, contentX);            // -1 outside every column
//   RowRange rows = VisibleRowRange(count, header, rowHeight, originY, client.height);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "views/row_sort.h"
#include "views/table_fonts.h"
#include "views/view.h"

namespace kestrel::document {
class FieldDef;
}

namespace kestrel::view {

class ClipboardText;
class Font;
class GroupSortBy;
using ColumnList = std::vector<std::unique_ptr<Column>>;
struct GroupBy;
struct GroupLevel;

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
/// Gives a record row's text of a field, for the clipboard.
using CellTextOf = std::function<std::wstring(Row&, uint32_t fieldId)>;
/// The clipboard's header line: every column's caption (in the catalogue category
/// `captionCategory`) followed by a TAB, the last one included, without the line end.
std::wstring ClipboardCaptions(const ColumnList& columns, const document::Document& document,
                               uint32_t captionCategory);
/// Appends one row's cells to `out` as UTF-8, joined by TAB (none after the last): a band's
/// title in the first column and its totals in the others, a record row's `cellText`.
void AppendClipboardCells(std::string& out, const ColumnList& columns,
                          const document::Document& document, Row& row,
                          const CellTextOf& cellText);
/// Writes a table as clipboard text: the captions, each followed by a TAB, and LF; then one
/// line of cells per listed row, joined by TAB; lines separated by LF. Texts of the file are
/// decoded with its code page, as the table shows them.
void WriteTableText(ClipboardText& out, const ColumnList& columns,
                    const document::Document& document, const std::vector<Row*>& rows,
                    uint32_t captionCategory, const CellTextOf& cellText);
/// A layout's main columns; an empty list for a layout without them.
const ColumnList& MainColumns(Layout& layout);
/// The indicator bitmap of a user-defined field's text (174-177, 178-181 highlighted), or 0.
int IndicatorBitmap(uint32_t fieldId, std::wstring_view text, bool highlighted) noexcept;

/// A point inside a rectangle on half-open intervals: a boundary pixel belongs to one rectangle.
constexpr bool InsideHalfOpen(const RectF& r, float x, float y) noexcept {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

/// Left edge of every column, then the right edge of the last (the content width), in content
/// pixels at `scale`: a column's stored width is at scale 1.
std::vector<float> ColumnEdges(const ColumnList& columns, float scale);
/// The edges of a layout's main columns; empty without a layout.
std::vector<float> ColumnEdges(Layout* layout, float scale);
/// The column under a content x, or -1.
int ColumnAt(const std::vector<float>& edges, float contentX) noexcept;
/// The horizontal position after a step of one column from `position` across `edges`, each
/// edge on the pixel a paint draws it on: to the right, the first column end past `position`;
/// to the left, the start of the first column that ends at or past it. `position` when no
/// column answers.
int StepAcrossColumns(const std::vector<float>& edges, int position, bool right) noexcept;
/// Column `column` in whole pixels as a paint draws it, [left, right); false outside `edges`.
bool ColumnPixels(const std::vector<float>& edges, int column, int& left, int& right) noexcept;
/// The cell cursor of a table that keeps one, put on visible row `row` and `step` columns over
/// (-1, 0 or 1), never before the first column or past the last; a cursor that names no column
/// steps onto column `inView` instead (when it is one). `left` and `right` receive its column as
/// a paint draws it. False when the view keeps no cursor or the cursor names no column.
bool StepCellCursor(View& view, int row, int step, int& left, int& right, int inView);
/// The column a client `clientWidth` wide scrolled to `position` shows first: the first that
/// starts inside it, else the one under its left edge; -1 without columns.
int ColumnInView(const std::vector<float>& edges, int position, int clientWidth) noexcept;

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

/// The listed row under a point of a table's row area, or -1: a press at client y above the
/// header hits the header, which covers the rows scrolled under it; content x must lie in
/// [0, width) and content y in a row of `step` below the header.
int32_t RowAtPoint(size_t count, float header, float step, float width, float clientY,
                   float contentX, float contentY) noexcept;
/// RowAtPoint of a table's listed rows.
int32_t RowUnderPoint(TableView& table, float clientY, float contentX, float contentY);
/// Selects the listed row `hit` alone (none when -1); true when any flag changed.
bool SelectOnly(const std::vector<Row*>& rows, int32_t hit);
/// The header's sort mark left of `right`: a triangle pointing down (ascending) or up.
void DrawSortMark(Canvas& canvas, float right, float mid, bool descending, float scale);

/// The expand/collapse box of a row at `level` whose top is `rowTop`; the box lies `below`
/// pixels (at scale 1) under the row's top.
RectF ToggleBoxAt(uint16_t level, float rowTop, float scale, float below = 5.0f) noexcept;
/// A "v" (expanded) or ">" (collapsed) of 2-pixel lines in the box.
void DrawToggleGlyph(Canvas& canvas, const RectF& box, bool expanded, Color color, float scale);
/// Stores the box as the row's and draws its glyph.
void DrawToggle(Canvas& canvas, Row& row, const RectF& box, Color color, float scale);
/// A release at a content point inside `box` flips the row's expanded flag; true when it did.
bool ToggleOnRelease(Row& row, const RectF& box, float contentX, float contentY);

/// Column header gestures: a press on a column's right edge starts a resize, a press on a header
/// cell grabs the column (where columns move); dragging sets the drop target, and a release
/// without movement is a sort click. A press is in the header when its client y is above the
/// header height. Widths are stored at scale 1, moves follow MoveColumnInList.
class HeaderGestures {
public:
    /// `movable`: a press on a header cell grabs its column; else only edges answer.
    explicit HeaderGestures(bool movable = true) : m_movable(movable) {}
    enum class Press : uint8_t { None, Resize, Grab };
    /// What a release did.
    struct Release {
        int sortColumn = -1;  ///< a click on this header cell without a drag
        bool moved = false;   ///< a column was dropped; MovedColumnIn says where it now is
    };

    /// A press in the header (client y in [0, header)); elsewhere nothing.
    Press OnPress(const std::vector<float>& edges, float contentX, float clientY, float header,
                  float scale);
    /// Cursor, drop target and column width while the pointer moves; true when the drop target
    /// or a width changed. `columns` (may be null) are the columns `edges` were made from.
    bool OnMove(uint32_t flags, ColumnList* columns, const std::vector<float>& edges,
                float contentX, float clientY, float header, float scale, uint32_t deepestLevel);
    /// Ends the gesture: moves the grabbed column to the drop target, or reports a sort click.
    Release OnRelease(ColumnList* columns, const std::vector<float>& edges, float contentX,
                      float clientY, float header, float scale);

    /// A press or drag is under way (a release then belongs to the header).
    bool IsActive() const noexcept { return m_resizeColumn >= 0 || m_dragSource >= 0; }
    int ResizeColumn() const noexcept { return m_resizeColumn; }
    int DragSource() const noexcept { return m_dragSource; }
    /// The drop target, only while a column is being dragged; -1 otherwise.
    int DropTarget() const noexcept { return m_dragSource >= 0 ? m_dragTarget : -1; }
    /// Where the column last clicked or moved stands now in `columns`, found by its field: a
    /// column dialog may have moved it, or others before it, since. -1 when none, or when it is
    /// gone; before its release (or without `columns`), the place it was pressed at.
    int MovedColumnIn(const ColumnList* columns) const;
    TableCursor Cursor() const noexcept { return m_cursor; }

private:
    /// The separator (right edge of a column, 3 pixels either side) under a content x, or -1.
    static int SeparatorAt(const std::vector<float>& edges, float contentX, float scale);
    /// The header cell (the column inset by 4 pixels) under a content x, or -1.
    static int CellAt(const std::vector<float>& edges, float contentX, float scale);

    bool m_movable = true;
    int m_resizeColumn = -1;
    int m_dragSource = -1;
    int m_dragTarget = -1;
    bool m_dragLeftSource = false;
    int m_movedColumn = -1;
    std::optional<uint32_t> m_movedField;  // the field of the moved column, once released
    TableCursor m_cursor = TableCursor::Arrow;
};

/// What sets one table's painting apart from another's; fixed when the table is made.
struct ColumnTableStyle {
    /// Catalogue category of the column captions (0 activity, 1 project, 2 WBS, 3 resource,
    /// 5 assignment).
    uint32_t captionCategory = 0;
    bool boldHeader = true;
    /// Text format of a caption and its distance below the header's top, at scale 1.
    uint32_t captionFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;
    float captionTop = 0.0f;
    /// Room kept right of a caption without a sort mark, at scale 1.
    float captionGap = 7.0f;
    /// The grid lines between cells and at the table's right end.
    Color gridColor = Color::Grey200;
    /// A band's cells are parted by grid lines as a record row's are.
    bool bandSeparators = false;
    /// A band's title runs on over a column whose field the catalogue lacks.
    bool titleCrossesUnknownFields = true;
};

/// Base of every table whose columns come from its layout: the fonts, the header gestures, the
/// header and band painters, the mouse, row bounds and the clipboard text.
class ColumnTableView : public TableView {
public:
    ~ColumnTableView() override;

    void Draw(const RectF& client) override;
    void ApplyScale() override;
    void Rebuild() override;
    /// The column last clicked or moved, while the layout it was in is shown; -1 otherwise.
    int GetMovedColumn() override;
    void WriteText(ClipboardText& out) override;
    bool OnMouseDown(uint32_t flags, float x, float y) override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;
    TableCursor GetCursor() const override { return m_header.Cursor(); }
    /// The edges the paint draws with, at the table's own scale.
    std::vector<float> GetColumnEdges() override { return ColumnEdges(GetLayout(), Scale()); }
    /// Drops the cached band totals of one baseline slot's fields (1 the project baseline, 2 to
    /// 4 the others) in every band of the tree, listed or collapsed.
    void ClearBaselineTotals(int slot);

    // Header state, for the host and tests.
    int GetResizeColumn() const noexcept { return m_header.ResizeColumn(); }
    int GetDragSource() const noexcept { return m_header.DragSource(); }
    int GetDragTarget() const noexcept { return m_header.DropTarget(); }

protected:
    ColumnTableView(document::Document* document, const ColumnTableStyle& style);

    // What a table supplies.
    /// Paints one listed row (index `index`, top `y`) in the columns shown; only called when the
    /// layout has columns.
    virtual void DrawRow(Row& row, int32_t index, float y, bool highlighted,
                         const std::vector<float>& edges, ColumnRange columns) = 0;
    /// Lines after the rows; `lastBottom` is the bottom of the last painted row.
    virtual void DrawAfterRows(float width, float lastBottom);
    /// The catalogue entry of a column's field for this table's rows, or null.
    virtual const document::FieldDef* CatalogueField(uint32_t fieldId) = 0;
    /// The text a cell shows and copies; the value's display text unless a table converts it.
    virtual std::wstring CellText(Row& row, uint32_t fieldId);
    /// Whether a header click sorts, and the header shows the first key's mark.
    virtual bool SortsByHeader() { return true; }
    /// How the table orders its record rows by the sort keys.
    virtual LeafOrder GetLeafOrder() const { return {.position = RecordLoadPosition}; }
    /// Whether the row shows an expand/collapse box that a click toggles.
    virtual bool HasToggle(const Row& row) const { return row.HasChildren(); }
    /// The row's expand/collapse box when its top is `top`.
    virtual RectF ToggleBoxOf(const Row& row, float top);
    /// The listed rows a paint draws; those that show below the header by default.
    virtual RowRange PaintedRows(size_t count, float header, float step, float originY,
                                 float clientHeight);
    /// Width of a button at the right end of every header cell (0: none).
    virtual float HeaderButtonWidth() { return 0.0f; }
    /// Paints a header cell's button in `rect` (of the width above, 0 included).
    virtual void DrawHeaderButton(Column& column, const RectF& rect);
    /// The red frame of the cell cursor over the row's cell in `column`, where a table has one.
    virtual void DrawCursorFrame(const Row& row, int column);
    /// A press on the row area selected listed row `hit` (-1 for none) in `column`.
    virtual void OnRowPressed(int32_t hit, int column);

    // Pieces of the row painters.
    /// A band row: its level colour, the title across the columns without totals, the glyph,
    /// the totals and the column marks, then a line down the table's right end.
    void DrawGroupRow(Row& row, float y, bool highlighted, const std::vector<float>& edges,
                      ColumnRange columns);
    /// A cell's value (CellText): the indicator bitmap of a user field, else its text at
    /// `inset`; a pending value in the pending font.
    void DrawCellText(Row& row, uint32_t fieldId, float x, float w, float y, float inset,
                      bool highlighted, bool pending = false);
    /// The resize mark at the right edge or the drop mark at the left edge; false when neither.
    bool DrawColumnMark(int column, float x, float w, float y);
    /// The column mark, else a grid line at the right edge.
    void DrawEdgeMark(int column, float x, float w, float y);
    /// Calls `cell(j, column, x, w)` for each column of `columns` the layout holds, left to
    /// right: the loop of every record row's cells.
    template <class Cell>
    void ForEachCell(const std::vector<float>& edges, ColumnRange columns, Cell&& cell) {
        for (int j = columns.first; j < columns.end; ++j) {
            if (const Column* column = LayoutColumn(j))
                cell(j, *column, edges[size_t(j)], edges[size_t(j) + 1] - edges[size_t(j)]);
        }
    }
    /// The layout's main column `j`, or null.
    const Column* LayoutColumn(int j) const;
    /// The row's box stored and its glyph drawn in `color`.
    void StoreToggle(Row& row, float y, Color color);
    /// The back colour of grouping depth k, or null.
    const GroupLevel* LevelStyle(int k);
    /// True when the layout has a first grouping entry.
    bool HasGrouping();
    /// Orders the record rows below `root` by the layout's sort keys, the table's way; in a large
    /// tree built by RegroupFirst, only those the first rows show.
    void SortTree(Row& root);
    void OrderRest(RootRow& root) override;
    /// Bounds of every listed row and the bodies of the columns, so hit tests, the cell cursor
    /// and the chart beside never wait for a paint.
    void LayOutRowBounds();
    /// The listing lays out the rows' bounds as it lists them.
    RowPlacement GetRowPlacement() override;
    void OnTreeDropped() override { ForgetSortKeys(); }
    /// Header clicks keep the keys they read for the next click on the same tree: for a table
    /// whose bands are not sorted and that calls ForgetSortKeys whenever the values may change.
    void KeepSortKeys();
    void ForgetSortKeys();

    float Scale() const noexcept { return m_fonts.Scale(); }
    TableFonts& Fonts() noexcept { return m_fonts; }
    const ColumnTableStyle& Style() const noexcept { return m_style; }
    const HeaderGestures& Header() const noexcept { return m_header; }

private:
    /// The columns' bodies from the header down to the last listed row.
    void LayOutColumnBodies(const std::vector<float>& edges);
    void DrawRows(const RectF& client);
    void DrawHeader();
    /// Header click: the column becomes the one ascending key, or its key flips direction.
    void SortByColumn(int column);

    ColumnTableStyle m_style;
    TableFonts m_fonts;
    HeaderGestures m_header;
    const Layout* m_gestureLayout = nullptr;  // the layout the header's last gesture was in
    std::unique_ptr<SortMemo> m_sortMemo;  // null unless the table keeps its sort keys
};

/// Base of the WBS, project and resource tables: each supplies its tree and its row painter.
class RecordTableView : public ColumnTableView {
protected:
    /// `captionCategory` is the catalogue category of the column captions (1 project, 2 WBS,
    /// 3 resource); `captionGap` the room right of a caption at scale 1.
    RecordTableView(document::Document* document, uint32_t captionCategory,
                    float captionGap = 7.0f);

    /// Bands beside record rows (an OBS band's child bands) follow the keys as well.
    LeafOrder GetLeafOrder() const override {
        return {.position = RecordLoadPosition, .bands = true};
    }
    /// The grid lines below the header and the last row, and down the table's right end.
    void DrawAfterRows(float width, float lastBottom) override;
};

}  // namespace kestrel::view
