/*
 * Gives the column tables of the views their geometry, hit tests, header gestures, painting and
 * clipboard text. Nearly everything rests on one edge list: ColumnEdges turns the layout's column
 * widths into x positions, and painting, pointer tests and gestures all index columns by it, so it
 * has to be taken afresh after a width or the column order changes. ColumnTableView feeds mouse
 * input to HeaderGestures, which resizes or moves columns in the layout's list itself and reports
 * a sort click back for the view to carry out. A paint draws the rows in view first and the pinned
 * header over them. Methods that read or change the whole tree call FinishBuild first, because a
 * first paint may have left rows unordered.
 */
#include "views/table_common.h"

#include <algorithm>
#include <cmath>

#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/wbs_record.h"
#include "views/cell_cursor.h"
#include "values/s_string.h"
#include "views/clipboard_text.h"
#include "views/draw/code_page.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "views/group_item.h"
#include "views/html_text.h"
#include "views/row_sort.h"

namespace kestrel::view {
namespace {

// Shared by every table in the process. While it is null, ConvertNoteText falls back on
// HtmlToText.
NoteTextConverter g_noteConverter = nullptr;

constexpr uint32_t kCellFormat = kTextSingleLine | kTextVCenter;
// Band titles are cut at a word with an ellipsis, while kCellFormat just clips, since a title can
// be longer than even the joined columns it runs over.
constexpr uint32_t kTitleFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;

}  // namespace

// The last converter set wins for all tables; passing null brings back the built-in conversion.
void SetNoteTextConverter(NoteTextConverter converter) noexcept { g_noteConverter = converter; }

// Edited wins when a cell is both edited and imported. Fill and frame start one pixel in from the
// left and top so the grid lines there stay visible: with x 100 and w 50 the fill covers 101 to
// 150. The frame is independent of the fill and drawn after it, so it lies on top.
void DrawEditableCell(Canvas& canvas, bool edited, bool imported, bool framed, float x, float y,
                      float w, float h) {
    static constexpr Color kEditedFill{187, 222, 251, 255};
    static constexpr Color kImportedFill{200, 230, 201, 255};
    static constexpr Color kEditableFrame{38, 50, 56, 255};
    if (edited || imported)
        canvas.FillRect(edited ? kEditedFill : kImportedFill, x + 1.0f, y + 1.0f, w - 1.0f,
                        h - 1.0f);
    if (framed) canvas.DrawRect(kEditableFrame, x + 1.0f, y + 1.0f, w - 1.0f, h - 1.0f, 1.0f);
}

std::wstring ConvertNoteText(std::wstring_view html) {
    if (g_noteConverter) return g_noteConverter(html);
    std::wstring text;
    return HtmlToText(text, html, false);
}

bool IsHtmlNote(std::wstring_view text) noexcept { return LooksLikeHtml(text); }

// Tabs and line breaks separate cells and rows on the clipboard, so one inside a cell would shift
// everything after it. Each such character becomes one space, which keeps the length: a CR LF pair
// turns into two spaces.
std::wstring ClipboardCell(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
    }
    return text;
}

// A null column still adds its tab, so the captions stay above the cells that AppendClipboardCells
// writes for the same list. Captions that come from the file are decoded before the tabs are
// replaced. Three columns A, B and C give "A", tab, "B", tab, "C", tab.
std::wstring ClipboardCaptions(const ColumnList& columns, const document::Document& document,
                               uint32_t captionCategory) {
    const int codePage = int(document.text_code_page);
    std::wstring text;
    for (const auto& column : columns) {
        if (column) {
            std::wstring caption = column->GetCaption(captionCategory);
            if (document::HasFileText(column->FieldId()))
                caption = DecodeCodePage(caption, codePage);
            text += ClipboardCell(std::move(caption));
        }
        text += L'\t';
    }
    return text;
}

// Appends one row to the line without a row separator; WriteTableText adds that. A null column
// yields an empty cell but keeps its tab, so later cells do not move to the left.
void AppendClipboardCells(std::string& out, const ColumnList& columns,
                          const document::Document& document, Row& row,
                          const CellTextOf& cellText) {
    const int codePage = int(document.text_code_page);
    // The rows of these tables keep no TAB after their last cell, as readers of the clipboard
    // expect, while their header line ends with one.
    for (size_t j = 0; j < columns.size(); ++j) {
        if (j > 0) out += '\t';
        if (const Column* column = columns[j].get()) {
            const uint32_t field = column->FieldId();
            std::wstring cell;
            // The first cell of a band row holds the band title, whatever field that column shows.
            // The title is decoded unconditionally, while the other cells are decoded only for
            // fields that hold encoded text.
            if (row.IsGroupRow() && j == 0) {
                cell = DecodeCodePage(static_cast<GroupRow&>(row).GetTitle(), codePage);
            } else {
                // Band totals come straight from the row; an ordinary row goes through the
                // callback, which lets a table supply its own text for a field.
                cell = row.IsGroupRow() ? row.GetColumnValue(int(field))->to_string()
                                        : cellText(row, field);
                if (document::IsEncodedTextField(field)) cell = DecodeCodePage(cell, codePage);
            }
            ClipboardText::EncodeCell(out, cell);
        }
    }
}

// The line break comes before each row except the first, so the text ends with the last cell and
// not with an empty line. One string is reused for all rows and cleared on every turn. The row
// pointers must not be null.
void WriteTableText(ClipboardText& out, const ColumnList& columns,
                    const document::Document& document, const std::vector<Row*>& rows,
                    uint32_t captionCategory, const CellTextOf& cellText) {
    out.Append(ClipboardCaptions(columns, document, captionCategory));
    out.Append(L'\n');
    std::string line;
    for (size_t i = 0; i < rows.size(); ++i) {
        line.clear();
        if (i > 0) line += '\n';
        AppendClipboardCells(line, columns, document, *rows[i], cellText);
        out.AppendUtf8(line);
    }
}

// Answers a reference in both cases, so callers need no null test. Without a column list it is one
// shared empty list; otherwise it is the layout's own list, to be used no longer than that list
// lives.
const ColumnList& MainColumns(Layout& layout) {
    static const ColumnList kNone;
    const ColumnList* columns = layout.GetColumns();
    return columns ? *columns : kNone;
}

// Zero means there is no indicator and the text is to be drawn instead. Code and colour word are
// compared exactly, case included. "UDF_G3" and "Green" both give i = 2, so bitmap 176, or 180 on
// a highlighted row.
int IndicatorBitmap(uint32_t fieldId, std::wstring_view text, bool highlighted) noexcept {
    if (!document::IsUserField(fieldId)) return 0;
    static constexpr std::wstring_view kCodes[4] = {L"UDF_G1", L"UDF_G2", L"UDF_G3", L"UDF_G4"};
    static constexpr std::wstring_view kWords[4] = {L"Red", L"Yellow", L"Green", L"Blue"};
    for (int i = 0; i < 4; ++i) {
        if (text == kCodes[i] || text == kWords[i]) return (highlighted ? 178 : 174) + i;
    }
    return 0;
}

// There is one edge more than there are columns, starting at 0, so column j spans edges j to j +
// 1. A null column has no width but keeps its place, so edge indexes match list indexes: scaled
// widths of 100, null and 50 give 0, 100, 100, 150.
std::vector<float> ColumnEdges(const ColumnList& columns, float scale) {
    std::vector<float> edges;
    edges.reserve(columns.size() + 1);
    float x = 0.0f;
    edges.push_back(x);
    for (const auto& column : columns) {
        x += column ? ScaledColumnWidth(column->Width(), scale) : 0.0f;
        edges.push_back(x);
    }
    return edges;
}

// A null layout gives an empty vector, whereas a layout without columns gives the single edge 0.
// Callers that take back() must therefore have checked the layout first.
std::vector<float> ColumnEdges(Layout* layout, float scale) {
    if (!layout) return {};
    return ColumnEdges(MainColumns(*layout), scale);
}

// Columns are half open: a point on an edge belongs to the column that starts there. upper_bound
// steps over columns without width: with edges 0, 100, 100, 150 and x = 100 the first greater edge
// is index 3, so the answer is column 2. The negated comparison also turns NaN away.
int ColumnAt(const std::vector<float>& edges, float contentX) noexcept {
    if (edges.size() < 2 || !(contentX >= edges.front()) || contentX >= edges.back()) return -1;
    const auto it = std::upper_bound(edges.begin(), edges.end(), contentX);
    return int(it - edges.begin()) - 1;
}

// Going right answers the end of the first column that ends past the position; going left answers
// the start of the first column that ends at or after it. With edges 0, 100, 250, position 100
// goes right to 250 and left to 0, and position 120 goes left to 100. At the far end the position
// comes back unchanged.
int StepAcrossColumns(const std::vector<float>& edges, int position, bool right) noexcept {
    // A shape's coordinate is truncated before the origin is taken off: so is every edge here.
    for (size_t k = 1; k < edges.size(); ++k) {
        const int end = TruncToInt(edges[k]);
        if (right && end > position) return end;
        if (!right && end >= position) return TruncToInt(edges[k - 1]);
    }
    return position;
}

// On false, left and right keep what they held. The edges are truncated just as in
// StepAcrossColumns, so both functions agree on the pixel.
bool ColumnPixels(const std::vector<float>& edges, int column, int& left, int& right) noexcept {
    if (column < 0 || size_t(column) + 1 >= edges.size()) return false;
    left = TruncToInt(edges[size_t(column)]);
    right = TruncToInt(edges[size_t(column) + 1]);
    return true;
}

// Puts the cell cursor on the row and moves it by the sign of step, whose size does not matter;
// step 0 keeps the column. The answer is false without a cursor or layout, or when the cursor ends
// up without a valid column; left and right are then not set.
bool StepCellCursor(View& view, int row, int step, int& left, int& right, int inView) {
    CellCursor* cursor = view.GetCellCursor();
    if (!cursor || !view.GetLayout()) return false;
    const std::vector<float> edges = view.GetColumnEdges();
    const int column = cursor->GetColumn();
    const bool none = column < 0 || size_t(column) + 1 >= edges.size();
    if (none && step != 0 && inView >= 0) {
        // A cursor without a cell takes one where the user looks, never the first column.
        cursor->SetPosition(inView, row);
    } else {
        cursor->SetPosition(column, row);
        if (step > 0) cursor->MoveToNextColumn();
        // The guard on column stops a step left at the first column, so the cursor does not drop
        // to "no cell".
        if (step < 0 && column >= 1) cursor->SetPosition(column - 1, row);
    }
    return ColumnPixels(edges, cursor->GetColumn(), left, right);
}

// Prefers the first column that starts inside the view; a column that merely reaches in from the
// left is the fallback. With edges 0, 100, 400, position 150 and width 200, no column starts in
// view, so column 1 is the answer through "under". The width counts as at least 1, so a view
// without width still finds a column that starts exactly at the position.
int ColumnInView(const std::vector<float>& edges, int position, int clientWidth) noexcept {
    int under = -1;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const int left = TruncToInt(edges[k]);
        const int right = TruncToInt(edges[k + 1]);
        if (left >= position && left < position + std::max(clientWidth, 1)) return int(k);
        if (under < 0 && left < position && right > position) under = int(k);
    }
    return under;
}

// The range is half open and includes rows that show in part. With header 40, row height 20,
// origin 50 and client height 200, top is floor(2.5) = 2 and bottom is ceil(210 / 20) = 11, so
// rows 2 to 10 are in view.
RowRange VisibleRowRange(size_t count, float header, float rowHeight, float originY,
                         float clientHeight) noexcept {
    if (!(rowHeight > 0.0f)) return {};
    // Content rows from originY + header (below the pinned header) to originY + clientHeight.
    const double top = std::floor(double(originY) / rowHeight);
    const double bottom = std::ceil(double(originY + clientHeight - header) / rowHeight);
    const double limit = double(count);
    RowRange range;
    // Infinity and NaN are replaced before the cast, because converting them to size_t is
    // undefined. Clamping to the count covers scrolling before the start or past the end of the
    // list.
    range.first = size_t(std::clamp(std::isfinite(top) ? top : 0.0, 0.0, limit));
    range.end = size_t(std::clamp(std::isfinite(bottom) ? bottom : 0.0, 0.0, limit));
    // A client shorter than the header puts the bottom above the top; the range is made empty so
    // that end minus first cannot wrap around.
    if (range.end < range.first) range.end = range.first;
    return range;
}

// A column that ends exactly at the left border or starts exactly at the right one is left out.
// With edges 0, 100, 250, 300, origin 100 and width 150 the view runs from 100 to 250, and only
// column 1 is in range.
ColumnRange VisibleColumnRange(const std::vector<float>& edges, float originX,
                               float clientWidth) noexcept {
    const int columns = int(edges.size()) - 1;
    ColumnRange range;
    if (columns <= 0) return range;
    while (range.first < columns && edges[size_t(range.first) + 1] <= originX) ++range.first;
    range.end = range.first;
    while (range.end < columns && edges[size_t(range.end)] < originX + clientWidth) ++range.end;
    return range;
}

// Takes both kinds of y because the header is pinned: clientY tells whether the point is on the
// header, which covers rows scrolled beneath it, and contentY tells the row. With header 40 and
// step 20, contentY 95 is offset 55 and so row 2. The index is compared with the count as a double
// before it is narrowed, so a point far below the rows answers -1.
int32_t RowAtPoint(size_t count, float header, float step, float width, float clientY,
                   float contentX, float contentY) noexcept {
    if (clientY < header || !(step > 0.0f)) return -1;
    if (!(contentX >= 0.0f) || contentX >= width) return -1;
    const float offset = contentY - header;
    if (!(offset >= 0.0f)) return -1;
    const double index = std::floor(double(offset) / double(step));
    return index < double(count) ? int32_t(index) : -1;
}

// The index refers to the rows as listed now and must not be kept across a new listing.
int32_t RowUnderPoint(TableView& table, float clientY, float contentX, float contentY) {
    return RowAtPoint(table.GetVisibleRows().Size(), table.GetHeaderHeight(), table.GetRowStep(),
                      table.GetContentWidth(), clientY, contentX, contentY);
}

// A hit of -1 clears the selection: both sides are compared as signed 64-bit values, so -1 equals
// no index. Rows already in the right state are not touched, and the answer tells whether any row
// changed.
bool SelectOnly(const std::vector<Row*>& rows, int32_t hit) {
    bool changed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool selected = int64_t(i) == int64_t(hit);
        if (rows[i]->IsSelected() != selected) {
            rows[i]->SetSelected(selected);
            changed = true;
        }
    }
    return changed;
}

// Ascending order is a triangle pointing down, descending one pointing up. The mark ends 4 scaled
// units left of "right" and starts 12 left of it, which is why DrawHeader takes 20 units off the
// caption of the sorted column.
void DrawSortMark(Canvas& canvas, float right, float mid, bool descending, float scale) {
    const float s = scale;
    if (!descending)
        canvas.FillPolygon({{right - 12.0f * s, mid - 4.5f * s},
                            {right - 4.0f * s, mid - 4.5f * s},
                            {right - 8.0f * s, mid + 3.5f * s}},
                           Color::Grey50);
    else
        canvas.FillPolygon({{right - 12.0f * s, mid + 3.5f * s},
                            {right - 4.0f * s, mid + 3.5f * s},
                            {right - 8.0f * s, mid - 4.5f * s}},
                           Color::Grey50);
}

// Each level moves the box 20 units to the right. At scale 1, level 1 puts it at x 6 to 15 and
// level 2 at 26 to 35, just left of the band title, which starts at 20 times the level. Level 0
// would give a negative x.
RectF ToggleBoxAt(uint16_t level, float rowTop, float scale, float below) noexcept {
    return {20.0f * scale * float(level) - 14.0f * scale, rowTop + below * scale, 9.0f * scale,
            9.0f * scale};
}

// Both shapes share the stroke from the top left corner to the centre. The second stroke comes
// from the top right for an expanded row, making a "v", or from the bottom left for a collapsed
// one, making a ">".
void DrawToggleGlyph(Canvas& canvas, const RectF& box, bool expanded, Color color, float scale) {
    const PointF centre = box.GetCenter();
    canvas.DrawLine(kSolid, color, box.x, box.y, centre.x, centre.y, 2.0f);
    if (expanded)
        canvas.DrawLine(kSolid, color, box.x + 8.0f * scale, box.y, centre.x, centre.y, 2.0f);
    else
        canvas.DrawLine(kSolid, color, box.x, box.y + 8.0f * scale, centre.x, centre.y, 2.0f);
}

void DrawToggle(Canvas& canvas, Row& row, const RectF& box, Color color, float scale) {
    row.SetToggleBox(box);
    DrawToggleGlyph(canvas, box, row.IsExpanded(), color, scale);
}

// Flips the row's state and nothing else; the rows listed stay as they are until the host lists
// them again.
bool ToggleOnRelease(Row& row, const RectF& box, float contentX, float contentY) {
    if (!InsideHalfOpen(box, contentX, contentY)) return false;
    row.SetExpanded(!row.IsExpanded());
    return true;
}

// --- HeaderGestures

int HeaderGestures::SeparatorAt(const std::vector<float>& edges, float contentX, float scale) {
    // Starts at 1 because the left border of the table is no separator. The answer is the column
    // to the left of the edge, the one a resize changes: at scale 1, an edge at 100 is grabbed
    // from 97 up to but not including 103. Where edges coincide the leftmost column wins.
    for (size_t j = 1; j < edges.size(); ++j) {
        if (contentX >= edges[j] - 3.0f * scale && contentX < edges[j] + 3.0f * scale)
            return int(j) - 1;
    }
    return -1;
}

int HeaderGestures::CellAt(const std::vector<float>& edges, float contentX, float scale) {
    // The margin of 4 units is wider than the 3 units of a separator, so one point is never both.
    // The strip between the two belongs to neither, and a column of 8 units or less has no place
    // to grab.
    for (size_t j = 0; j + 1 < edges.size(); ++j) {
        if (contentX >= edges[j] + 4.0f * scale && contentX < edges[j + 1] - 4.0f * scale)
            return int(j);
    }
    return -1;
}

// Starts at most one gesture, with a separator tested before a cell. The reset comes ahead of the
// header test, so a press below the header forgets the moved column as well; OnMouseDown depends
// on that.
HeaderGestures::Press HeaderGestures::OnPress(const std::vector<float>& edges, float contentX,
                                              float clientY, float header, float scale) {
    // A release the host never passed on (the button let go outside the window) ends the old
    // gesture here, so a new press never resizes and drags at once.
    m_resizeColumn = -1;
    m_dragSource = -1;
    m_dragTarget = -1;
    m_dragLeftSource = false;
    m_movedColumn = -1;
    m_movedField.reset();
    if (!(clientY >= 0.0f && clientY < header)) return Press::None;
    if (const int separator = SeparatorAt(edges, contentX, scale); separator >= 0) {
        m_resizeColumn = separator;
        m_cursor = TableCursor::SizeWestEast;
        return Press::Resize;
    }
    // A sort click starts here too, as OnRelease sorts by m_dragSource. A table whose columns are
    // not movable therefore gets no sort column from a click either.
    if (const int cell = m_movable ? CellAt(edges, contentX, scale) : -1; cell >= 0) {
        m_dragSource = cell;
        m_dragTarget = -1;
        m_dragLeftSource = false;
        m_movedColumn = cell;
        m_cursor = TableCursor::Move;
        return Press::Grab;
    }
    return Press::None;
}

// Both gestures work on the edges passed in, taken before this move. A resize writes the new width
// into the column at once, and the next ColumnEdges call picks it up. The answer is true when a
// drag found a target or a resize took place.
bool HeaderGestures::OnMove(uint32_t flags, ColumnList* columnList,
                            const std::vector<float>& edges, float contentX, float clientY,
                            float header, float scale, uint32_t deepestLevel) {
    const int columns = int(edges.size()) - 1;
    const bool inHeader = clientY >= 0.0f && clientY < header;
    bool handled = false;
    if (!IsActive()) {
        m_cursor = inHeader && SeparatorAt(edges, contentX, scale) >= 0 ? TableCursor::SizeWestEast
                                                                        : TableCursor::Arrow;
    }
    // The drop target follows the pointer only while a header cell is held.
    if ((flags & kMouseLeft) && m_dragSource >= 0 && m_dragSource < columns) {
        // Once set, this stays set until the release, so a drag that comes back to its own column
        // is no longer taken for a click. The strip beside a separator counts as having left too,
        // since CellAt answers -1 there.
        if (!inHeader || CellAt(edges, contentX, scale) != m_dragSource) m_dragLeftSource = true;
        // Anywhere right of the last column, even below the header, means a drop after the last
        // column; the target is then the column count, one past the last index.
        if (contentX >= edges.back()) {
            m_dragTarget = columns;
            handled = true;
        } else if (inHeader) {
            // Over a separator no cell is found and the target stays at the last one, so it does
            // not flicker between two cells.
            if (const int cell = CellAt(edges, contentX, scale); cell >= 0) {
                m_dragTarget = cell;
                m_cursor = TableCursor::Move;
                handled = true;
            }
        }
    }
    if (m_resizeColumn >= 0 && m_resizeColumn < columns) {
        const float left = edges[size_t(m_resizeColumn)];
        // The first column needs room for the indented toggles of the deepest band: at scale 1 and
        // level 3 its minimum is 90, against 30 for the other columns.
        const float minimum = m_resizeColumn == 0
                                  ? 20.0f * scale * float(deepestLevel) + 30.0f * scale
                                  : 30.0f * scale;
        // The width is cut to whole pixels on screen and then stored without the scale. At scale
        // 1.5 a drag to 151.7 becomes 151 pixels and is stored as about 100.67.
        const float width = std::trunc(std::max(contentX - left, minimum));
        if (columnList && size_t(m_resizeColumn) < columnList->size()) {
            if (Column* column = (*columnList)[size_t(m_resizeColumn)].get())
                column->SetWidth(width / scale);
        }
        m_cursor = TableCursor::SizeWestEast;
        handled = true;
    }
    return handled;
}

// Ends the gesture in a fixed order: the last move, then the sort or the column move, then the
// field of the highlighted column, and the reset last. Each step reads state that the reset
// clears.
HeaderGestures::Release HeaderGestures::OnRelease(ColumnList* columnList,
                                                  const std::vector<float>& edges,
                                                  float contentX, float clientY, float header,
                                                  float scale) {
    // The closing OnMove runs for a drag alone, so it can pass 0 as the deepest level: that value
    // matters to a resize, and OnPress never starts both.
    Release release;
    const int columns = int(edges.size()) - 1;
    // The release point counts as the last move, should the host have sent none before it.
    if (m_dragSource >= 0)
        OnMove(kMouseLeft, columnList, edges, contentX, clientY, header, scale, 0);
    // The column count is tested again because the layout may have fewer columns now than at the
    // press.
    if (m_dragSource >= 0 && m_dragSource < columns) {
        const bool onSource =
            clientY >= 0.0f && clientY < header && CellAt(edges, contentX, scale) == m_dragSource;
        if (!m_dragLeftSource) {
            // A click without movement sorts; a drag never does.
            if (onSource) release.sortColumn = m_dragSource;
        } else if (m_dragTarget >= 0) {
            if (columnList)
                MoveColumnInList(*columnList, uint32_t(m_dragSource), uint32_t(m_dragTarget));
            // The target is a position in the list as it was before the move. Taking the source
            // out shifts later columns down by one: dragging column 1 to target 3 leaves it at 2,
            // while dragging 3 to target 1 leaves it at 1.
            m_movedColumn = m_dragTarget > m_dragSource ? m_dragTarget - 1 : m_dragTarget;
            release.moved = true;
        }
    }
    // The highlight goes with its column's field from now on, wherever the column is moved.
    if (columnList && m_movedColumn >= 0 && size_t(m_movedColumn) < columnList->size())
        if (const Column* column = (*columnList)[size_t(m_movedColumn)].get())
            m_movedField = column->FieldId();
    // m_movedColumn and m_movedField are left alone here: they carry the highlight on until the
    // next press clears them.
    m_resizeColumn = -1;
    m_dragSource = -1;
    m_dragTarget = -1;
    m_dragLeftSource = false;
    m_cursor = TableCursor::Arrow;
    return release;
}

// While the button is held the field is not yet known and the index is used as it is. Afterwards
// the remembered place is tried first, which keeps the right column when two show the same field;
// only when it no longer matches is the field searched for.
int HeaderGestures::MovedColumnIn(const ColumnList* columns) const {
    if (m_movedColumn < 0 || !m_movedField || !columns) return m_movedColumn;
    const size_t at = size_t(m_movedColumn);
    if (at < columns->size() && (*columns)[at] && (*columns)[at]->FieldId() == *m_movedField)
        return m_movedColumn;
    return IndexOfField(*columns, *m_movedField);
}

// --- ColumnTableView

ColumnTableView::ColumnTableView(document::Document* document, const ColumnTableStyle& style)
    : TableView(document), m_style(style), m_fonts(style.boldHeader) {}

ColumnTableView::~ColumnTableView() = default;

// The highlight belongs to the layout that was pressed. After a switch to another layout the
// stored index would point at an unrelated column, so the answer is -1.
int ColumnTableView::GetMovedColumn() {
    Layout* layout = GetLayout();
    return layout && layout == m_gestureLayout ? m_header.MovedColumnIn(layout->GetColumns()) : -1;
}

// The bounds come last because they are computed from the new scale, header height and row step.
void ColumnTableView::ApplyScale() {
    TableView::ApplyScale();
    m_fonts.ApplyScale();
    if (GetLayout()) LayOutRowBounds();
}

// The column bodies reach down to the content height, which depends on the number of rows, so the
// base has to list the rows first.
void ColumnTableView::Rebuild() {
    TableView::Rebuild();  // the rows' bounds laid out as they are listed
    if (Layout* layout = GetLayout()) LayOutColumnBodies(ColumnEdges(layout, Scale()));
}

// Has to agree with LayOutRowBounds and DrawRows, which place rows from the same header height,
// step and width.
RowPlacement ColumnTableView::GetRowPlacement() {
    Layout* layout = GetLayout();
    if (!layout) return {};
    return {GetHeaderHeight(), GetRowStep(), ColumnEdges(layout, Scale()).back()};
}

// Bounds start one pixel below the row's top and are one pixel shorter than the step: with header
// 40 and step 20, row 3 gets y 101 and height 19. DrawRows sets the same rectangle for the rows it
// paints, so a change here belongs there as well.
void ColumnTableView::LayOutRowBounds() {
    Layout* layout = GetLayout();
    if (!layout) return;
    const float header = GetHeaderHeight();
    const float step = GetRowStep();
    const std::vector<float> edges = ColumnEdges(layout, Scale());
    const float width = edges.back();
    const auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetBounds({0.0f, header + float(i) * step + 1.0f, width, step - 1.0f});
    LayOutColumnBodies(edges);
}

// The layout is used without a null test; both callers have made it. The edges must come from this
// same layout, as their indexes are used as column numbers.
void ColumnTableView::LayOutColumnBodies(const std::vector<float>& edges) {
    // So the cell cursor is right before the header is painted again.
    Layout* layout = GetLayout();
    const float header = GetHeaderHeight();
    const float body = GetContentHeight() - header;
    for (size_t j = 0; j + 1 < edges.size(); ++j) {
        if (Column* column = layout->GetColumn(uint32_t(j)))
            column->SetHeaderRect({edges[j], header, edges[j + 1] - edges[j], body});
    }
}

// Serves both DrawCellText and the clipboard, so an ordinary row reads the same in either.
std::wstring ColumnTableView::CellText(Row& row, uint32_t fieldId) {
    return row.GetColumnValue(int(fieldId))->to_string();
}

// The index starts at 0 while band levels start at 1, which is why DrawGroupRow passes level - 1.
// Null means the band has no style and keeps the font's own colour.
const GroupLevel* ColumnTableView::LevelStyle(int k) {
    Layout* layout = GetLayout();
    GroupSortBy* groupSort = layout ? layout->GetGroupSortBy() : nullptr;
    if (!groupSort || k < 0 || size_t(k) >= groupSort->Levels().size()) return nullptr;
    return groupSort->Levels()[size_t(k)].get();
}

bool ColumnTableView::HasGrouping() {
    Layout* layout = GetLayout();
    GroupSortBy* groupSort = layout ? layout->GetGroupSortBy() : nullptr;
    return groupSort && !groupSort->GroupBys().empty() && groupSort->GroupBys().front();
}

RectF ColumnTableView::ToggleBoxOf(const Row& row, float top) {
    return ToggleBoxAt(row.GetLevel(), top, Scale());
}

RowRange ColumnTableView::PaintedRows(size_t count, float header, float step, float originY,
                                      float clientHeight) {
    return VisibleRowRange(count, header, step, originY, clientHeight);
}

// These three do nothing by default, but DrawHeader, DrawGroupRow and OnMouseDown call them
// unconditionally. OnRowPressed also gets a press that hit no row, with -1 for both row and
// column.
void ColumnTableView::DrawHeaderButton(Column&, const RectF&) {}
void ColumnTableView::DrawCursorFrame(const Row&, int) {}
void ColumnTableView::OnRowPressed(int32_t, int) {}

// The header goes last because it is pinned and must cover rows scrolled beneath it. DrawRows and
// DrawHeader use the layout and its columns without testing them, relying on the checks here.
void ColumnTableView::Draw(const RectF& client) {
    Layout* layout = GetLayout();
    if (!GetDocument() || !layout || !layout->GetColumns()) return;
    DrawRows(client);
    DrawHeader();
}

void ColumnTableView::DrawRows(const RectF& client) {
    Canvas& canvas = GetCanvas();
    const float header = GetHeaderHeight();
    const float step = GetRowStep();
    m_fonts.FitRows(step);
    // Rows left unordered by a first-paint build are ordered before any of them shows.
    PrepareRows(PaintedRows(GetVisibleRows().Size(), header, step, float(canvas.GetOriginY()),
                            client.height)
                    .end);
    // Taken after PrepareRows, since ordering the rows may change the list; the range below is
    // worked out again for the same reason.
    const auto& rows = GetVisibleRows().rows;
    const std::vector<float> edges = ColumnEdges(GetLayout(), Scale());
    const float width = edges.back();
    const bool printing = canvas.IsPrinting();

    // Only the drawn rows are brought up to date: the rest keep the places of the last layout,
    // so a paint costs what shows, not the whole list.
    const RowRange range =
        PaintedRows(rows.size(), header, step, float(canvas.GetOriginY()), client.height);
    const ColumnRange columns = VisibleColumnRange(edges, float(canvas.GetOriginX()), client.width);
    // Starts at the top of the first painted row, so with no rows at all the closing line falls on
    // the header's lower edge.
    float lastBottom = header + float(range.first) * step;
    for (size_t i = range.first; i < range.end; ++i) {
        Row& row = *rows[i];
        const float y = header + float(i) * step;
        row.SetBounds({0.0f, y + 1.0f, width, step - 1.0f});
        lastBottom = y + step;
        // Without columns there is nothing to paint, but the row's bounds are still kept up to
        // date. Past this point a row can count on edges[1], which DrawGroupRow reads.
        if (edges.size() < 2) continue;
        const bool highlighted = row.IsSelected() && !printing;
        if (highlighted) canvas.FillRect(Color::SkyBlue, 0.0f, y, width, step);
        DrawRow(row, int32_t(i), y, highlighted, edges, columns);
    }
    DrawAfterRows(width, lastBottom);
}

void ColumnTableView::DrawAfterRows(float width, float lastBottom) {
    Canvas& canvas = GetCanvas();
    const float header = GetHeaderHeight();
    canvas.DrawLine(kSolid, m_style.gridColor, 0.0f, header, width, header, 1.0f);
    canvas.DrawLine(kSolid, m_style.gridColor, 0.0f, lastBottom, width, lastBottom, 1.0f);
}

// A resize is marked on the right edge, the one being dragged; a drop on the left edge, because
// the column is inserted before its target. True tells DrawEdgeMark to leave out the grid line. A
// drop after the last column matches no column here and is drawn by DrawHeader.
bool ColumnTableView::DrawColumnMark(int column, float x, float w, float y) {
    Canvas& canvas = GetCanvas();
    const float height = GetRowStep();
    if (column == m_header.ResizeColumn()) {
        canvas.DrawLine(kSolid, Color::Blue, x + w, y, x + w, y + height, 2.0f);
        return true;
    }
    if (column == m_header.DropTarget()) {
        canvas.DrawLine(kSolid, Color::Blue, x, y, x, y + height, 2.0f);
        return true;
    }
    return false;
}

void ColumnTableView::DrawEdgeMark(int column, float x, float w, float y) {
    if (DrawColumnMark(column, x, w, y)) return;
    GetCanvas().DrawLine(kSolid, m_style.gridColor, x + w, y, x + w, y + GetRowStep(), 1.0f);
}

const Column* ColumnTableView::LayoutColumn(int j) const {
    Layout* layout = GetLayout();
    return layout && j >= 0 ? layout->GetColumn(uint32_t(j)) : nullptr;
}

void ColumnTableView::StoreToggle(Row& row, float y, Color color) {
    DrawToggle(GetCanvas(), row, ToggleBoxOf(row, y), color, Scale());
}

// An indicator replaces the text with a centred bitmap of 14 units. Pending text keeps its own
// font and colour even on a highlighted row, while other text turns white there. The width is
// reduced by the inset, so the text still ends at the column's right edge.
void ColumnTableView::DrawCellText(Row& row, uint32_t fieldId, float x, float w, float y,
                                   float inset, bool highlighted, bool pending) {
    Canvas& canvas = GetCanvas();
    const float s = Scale();
    const float height = GetRowStep();
    const std::wstring text = CellText(row, fieldId);
    if (const int bitmap = IndicatorBitmap(fieldId, text, highlighted); bitmap != 0) {
        canvas.DrawBitmap(bitmap, x + w / 2.0f - 7.0f * s, y + height / 2.0f - 7.0f * s, 14.0f * s,
                          14.0f * s);
        return;
    }
    const int page = document::IsEncodedTextField(fieldId) ? int(GetDocument()->text_code_page) : 0;
    if (pending) {
        canvas.DrawText(m_fonts.Pending(), kCellFormat, page, text, x + inset, y, w - inset,
                        height);
        return;
    }
    Font& font = m_fonts.Cell();
    canvas.DrawTextColored(font, highlighted ? Color::White : font.GetColor(), kCellFormat, page,
                           text, x + inset, y, w - inset, height);
}

// Paints in layers: band colour, title, toggle, then the totals and marks of the columns in view.
// It needs at least one column, as edges[1] is read.
void ColumnTableView::DrawGroupRow(Row& row, float y, bool highlighted,
                                   const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    Font& font = m_fonts.Group();
    const float s = Scale();
    const float height = GetRowStep();
    const float width = edges.back();
    const int level = row.GetLevel();
    const float x0 = 20.0f * s * float(level);
    const int codePage = int(GetDocument()->text_code_page);

    // The group font is shared by all bands, so its colour is put back at the end. A return added
    // in between would leave this band's colour to the rows painted after it.
    const Color saved = font.GetColor();
    if (const GroupLevel* style = LevelStyle(level - 1)) {
        font.SetColor(style->GetTextColor());
        if (!highlighted) canvas.FillRect(style->GetBackColor(), x0, y, width - x0, height);
    }
    const Color textColor = highlighted ? Color::White : font.GetColor();

    // The title runs on over the following columns until one shows a band total.
    const int count = int(edges.size()) - 1;
    // Looks at all columns, not just those in view, because the title may begin in a column
    // scrolled out to the left. With edges 0, 200, 300, 380 at level 1 and a total in column 2,
    // the title gets 200 - 20 + 100 = 280.
    float titleWidth = edges[1] - x0;
    for (int j = 1; j < count; ++j) {
        const Column* column = layout.GetColumn(uint32_t(j));
        const document::FieldDef* def = column ? CatalogueField(column->FieldId()) : nullptr;
        // A null column or a field missing from the catalogue has no definition; the style then
        // decides whether the title runs across it or stops there.
        if (def ? def->SummaryKind() != document::kNoSummary : !m_style.titleCrossesUnknownFields)
            break;
        titleWidth += edges[size_t(j) + 1] - edges[size_t(j)];
    }
    const std::wstring title =
        row.IsGroupRow() ? static_cast<GroupRow&>(row).GetTitle() : std::wstring();
    canvas.DrawTextColored(font, textColor, kTitleFormat, codePage, title, x0, y, titleWidth,
                           height);
    if (HasToggle(row)) StoreToggle(row, y, font.GetColor());

    for (int j = columns.first; j < columns.end; ++j) {
        const float x = edges[size_t(j)];
        const float w = edges[size_t(j) + 1] - x;
        DrawCursorFrame(row, j);
        // Column 0 is taken by the title, so its own value is not drawn on a band row.
        if (j != 0) {
            if (const Column* column = layout.GetColumn(uint32_t(j))) {
                const uint32_t field = column->FieldId();
                const int page = document::IsEncodedTextField(field) ? codePage : 0;
                canvas.DrawTextColored(font, textColor, kCellFormat, page,
                                       row.GetColumnValue(int(field))->to_string(), x + 5.0f * s, y,
                                       w - 5.0f * s, height);
            }
        }
        if (m_style.bandSeparators)
            DrawEdgeMark(j, x, w, y);
        else
            DrawColumnMark(j, x, w, y);
    }
    canvas.DrawLine(kSolid, m_style.gridColor, width, y, width, y + height, 1.0f);
    font.SetColor(saved);
}

void ColumnTableView::DrawHeader() {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    const int codePage = int(GetDocument()->text_code_page);
    const float s = Scale();
    const float header = GetHeaderHeight();
    // The canvas draws in content coordinates, so starting at the scroll origin is what keeps the
    // header at the top of the client area.
    const float top = float(canvas.GetOriginY());
    const std::vector<float> edges = ColumnEdges(&layout, s);
    const float width = edges.back();
    const float contentHeight = GetContentHeight();
    const int columns = int(edges.size()) - 1;
    const bool printing = canvas.IsPrinting();
    const float button = HeaderButtonWidth();

    canvas.FillRect(Color::White, 0.0f, top, width, header);
    if (m_header.DropTarget() == columns)
        canvas.DrawLine(kSolid, Color::Blue, width, top, width, contentHeight, 2.0f);

    // Only the first sort key gets a mark, and only in tables that sort by a header click; further
    // keys stay unmarked.
    const SortBy* firstKey = nullptr;
    if (GroupSortBy* groupSort = layout.GetGroupSortBy();
        groupSort && !groupSort->SortBys().empty() && SortsByHeader())
        firstKey = groupSort->SortBys().front().get();

    for (int j = 0; j < columns; ++j) {
        Column* column = layout.GetColumn(uint32_t(j));
        const float x = edges[size_t(j)];
        const float r = edges[size_t(j) + 1];
        const float w = r - x;
        if (!column) continue;
        const uint32_t field = column->FieldId();
        const bool sorted = firstKey && firstKey->fieldId == field;
        // The highlight of a moved column is a screen aid and is left off when printing.
        if (j == m_header.DragSource() || (j == GetMovedColumn() && !printing))
            canvas.FillRect(Color::SkyBlue, x, top, w, header);
        if (j == m_header.ResizeColumn())
            canvas.DrawLine(kSolid, Color::Blue, r, top, r, contentHeight, 2.0f);
        else if (j == m_header.DropTarget())
            canvas.DrawLine(kSolid, Color::Blue, x, top, x, contentHeight, 2.0f);
        else
            canvas.DrawLine(kSolid, Color::Grey100, r, top, r, top + header, 1.0f);
        if (button > 0.0f) canvas.FillRect(Color::Grey240, r - button, top, button, header);
        // Captions of user fields and codes come from the file, so they take its code page.
        const int page = document::HasFileText(field) ? codePage : 0;
        canvas.DrawText(m_fonts.Header(), m_style.captionFormat, page,
                        column->GetCaption(m_style.captionCategory), x + 5.0f * s,
                        top + m_style.captionTop * s,
                        w - button - (sorted ? 20.0f : m_style.captionGap) * s, header);
        if (sorted)
            DrawSortMark(canvas, r - button, top + header / 2.0f, firstKey->descending != 0, s);
        if (button > 0.0f)
            canvas.DrawLine(kSolid, Color::Grey100, r - button, top, r - button, top + header,
                            1.0f);
        DrawHeaderButton(*column, {r - button, top, button, header});
        // Despite its name the rectangle stored is the column's body, from below the header to the
        // end of the content. It is the same one LayOutColumnBodies sets.
        column->SetHeaderRect({x, header, w, contentHeight - header});
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, top, width, top, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, top + header, width, top + header, 1.0f);
}

namespace {

// Up to this many rows a tree is sorted whole even for a first paint: sorting them costs less
// than a frame.
constexpr size_t kWholeSortRows = 10000;

/// The rows below `root`, band rows included, counted from the child lists of the bands.
size_t CountRows(const Row& root) {
    // Uses its own stack in place of recursion, and takes ordinary rows from the size of their
    // band's child list without visiting them. The root itself is not counted: two bands of five
    // rows give 2 + 5 + 5 = 12.
    size_t count = 0;
    std::vector<const Row*> pending{&root};
    while (!pending.empty()) {
        const Row* node = pending.back();
        pending.pop_back();
        count += node->Children().size();
        for (const auto& child : node->Children())
            if (child->IsGroupRow()) pending.push_back(child.get());
    }
    return count;
}

}  // namespace

// Sorts everything when all rows are asked for or the tree is small. Otherwise it orders just
// enough leaves for the first rows and, when that leaves some undone, marks the tree through
// LeaveRowsUnordered. The count is skipped when all rows are wanted anyway.
void ColumnTableView::SortTree(Row& root) {
    Layout* layout = GetLayout();
    if (!layout) return;
    const size_t rows = RowsToOrder();
    if (rows == kAllRows || CountRows(root) <= kWholeSortRows) {
        SortGroupLeaves(root, layout->GetGroupSortBy(), GetLeafOrder());
    } else if (!SortFirstLeaves(root, layout->GetGroupSortBy(), GetLeafOrder(), rows)) {
        LeaveRowsUnordered();
    }
}

// Sorts with the same keys and leaf order as SortTree; a difference between the two would make
// rows jump after the first paint.
void ColumnTableView::OrderRest(RootRow& root) {
    if (Layout* layout = GetLayout())
        SortGroupLeaves(root, layout->GetGroupSortBy(), GetLeafOrder());
}

// A click on the column that is already the first key flips its direction and keeps the further
// keys. Any other column replaces all keys with itself, ascending. So A, A, B gives A ascending, A
// descending, then B ascending alone.
void ColumnTableView::SortByColumn(int column) {
    Layout* layout = GetLayout();
    GroupSortBy* groupSort = layout ? layout->GetGroupSortBy() : nullptr;
    const Column* target = layout && column >= 0 ? layout->GetColumn(uint32_t(column)) : nullptr;
    if (!groupSort || !target) return;
    auto& keys = groupSort->SortBys();
    if (!keys.empty() && keys.front() && keys.front()->fieldId == target->FieldId()) {
        keys.front()->descending = keys.front()->descending == 0 ? 1 : 0;
    } else {
        groupSort->ClearSortKeys();
        groupSort->AddSortBy(target->FieldId(), 0);
    }
    // Without a tree the new keys are just stored in the layout. The memo is null unless
    // KeepSortKeys was called.
    if (RootRow* root = GetRoot()) SortGroupLeaves(*root, groupSort, GetLeafOrder(), m_sortMemo.get());
}

void ColumnTableView::KeepSortKeys() {
    if (!m_sortMemo) m_sortMemo = std::make_unique<SortMemo>();
}

// Has to be called whenever values change under a kept tree, or the next sort would go by the old
// keys. Without a memo it does nothing.
void ColumnTableView::ForgetSortKeys() {
    if (m_sortMemo) m_sortMemo->Forget();
}

// A hidden band must not show a stale total once it is expanded again; the baseline's values
// changed under the kept tree, so sort keys read from them go as well.
void ColumnTableView::ClearBaselineTotals(int slot) {
    void (GroupItem::*erase)() = nullptr;
    // Slot numbers run one ahead of the baseline numbers: slot 1 is the project baseline and slot
    // 3 is Baseline2. Any other slot returns before the sort keys are dropped.
    switch (slot) {
    case 1: erase = &GroupItem::EraseProjectBaselineTotals; break;
    case 2: erase = &GroupItem::EraseBaseline1Totals; break;
    case 3: erase = &GroupItem::EraseBaseline2Totals; break;
    case 4: erase = &GroupItem::EraseBaseline3Totals; break;
    default: return;
    }
    ForgetSortKeys();
    RootRow* root = GetRoot();
    if (!root) return;
    // Walks the tree from the root and not the visible rows, so that bands inside collapsed ones
    // are reached too.
    std::vector<Row*> pending{root};
    while (!pending.empty()) {
        Row* row = pending.back();
        pending.pop_back();
        if (row->IsGroupRow()) (static_cast<GroupRow*>(row)->GetItem().*erase)();
        for (const auto& child : row->Children())
            if (child->IsGroupRow()) pending.push_back(child.get());
    }
}

bool ColumnTableView::OnMouseDown(uint32_t flags, float x, float y) {
    (void)flags;
    FinishBuild();  // a click reads and changes the tree whole
    Layout* layout = GetLayout();
    if (!layout || !GetDocument()) return false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    const float s = Scale();
    const std::vector<float> edges = ColumnEdges(layout, s);
    // Remembered for GetMovedColumn, which shows the highlight in this layout alone.
    m_gestureLayout = layout;
    // A press on the header works on columns only; the selection and the cell cursor stay as
    // they are.
    if (y < GetHeaderHeight())
        return m_header.OnPress(edges, px, y, GetHeaderHeight(), s) != HeaderGestures::Press::None;
    m_header.OnPress(edges, px, y, GetHeaderHeight(), s);  // forgets the moved column

    const int32_t hit = RowUnderPoint(*this, y, px, py);
    // A press below the last row or right of the last column has hit -1 and so clears the
    // selection.
    const bool changed = SelectOnly(GetVisibleRows().rows, hit);
    OnRowPressed(hit, hit >= 0 ? ColumnAt(edges, px) : -1);
    return changed || hit >= 0;
}

// Does without FinishBuild because a move reads columns and the deepest level, not the order of
// the rows.
bool ColumnTableView::OnMouseMove(uint32_t flags, float x, float y) {
    Layout* layout = GetLayout();
    if (!layout || !GetDocument()) return false;
    return m_header.OnMove(flags, layout->GetColumns(), ColumnEdges(layout, Scale()),
                           ToContentX(x), y, GetHeaderHeight(), Scale(),
                           GetVisibleRows().deepestLevel);
}

bool ColumnTableView::OnMouseUp(uint32_t flags, float x, float y) {
    (void)flags;
    FinishBuild();
    Layout* layout = GetLayout();
    if (!layout || !GetDocument()) return false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    // Has to be read before OnRelease, which clears the gesture. It keeps a drag that ends over a
    // row from toggling that row.
    const bool headerGesture = m_header.IsActive();
    const HeaderGestures::Release release = m_header.OnRelease(
        layout->GetColumns(), ColumnEdges(layout, Scale()), px, y, GetHeaderHeight(), Scale());
    if (release.sortColumn >= 0 && SortsByHeader()) SortByColumn(release.sortColumn);

    if (!headerGesture) {
        // The box of the row listed under the point now, never one remembered from a paint.
        const int32_t hit = RowUnderPoint(*this, y, px, py);
        if (Row* row = GetVisibleRows().At(hit); row && HasToggle(*row))
            ToggleOnRelease(*row, ToggleBoxOf(*row, GetHeaderHeight() + float(hit) * GetRowStep()),
                            px, py);
    }
    // Only a resize or a move changes where rows and columns lie: a sort click or a toggle leaves
    // the listing as it was until the host lists the rows again.
    if (headerGesture && release.sortColumn < 0) LayOutRowBounds();
    return true;
}

// The build is finished first, so the clipboard gets all rows in their final order and not just
// those sorted for the first paint.
void ColumnTableView::WriteText(ClipboardText& out) {
    FinishBuild();
    Layout* layout = GetLayout();
    document::Document* document = GetDocument();
    if (!layout || !document) return;
    WriteTableText(out, MainColumns(*layout), *document, GetVisibleRows().rows,
                   m_style.captionCategory,
                   [this](Row& row, uint32_t field) { return CellText(row, field); });
}

// --- RecordTableView

namespace {

// Fields unknown to the catalogue stop the band title in these tables. Whatever is not set here
// keeps the default of ColumnTableStyle.
ColumnTableStyle RecordStyle(uint32_t captionCategory, float captionGap) {
    ColumnTableStyle style;
    style.captionCategory = captionCategory;
    style.captionGap = captionGap;
    style.gridColor = Color::Grey100;
    style.titleCrossesUnknownFields = false;
    return style;
}

}  // namespace

RecordTableView::RecordTableView(document::Document* document, uint32_t captionCategory,
                                 float captionGap)
    : ColumnTableView(document, RecordStyle(captionCategory, captionGap)) {}

void RecordTableView::DrawAfterRows(float width, float lastBottom) {
    ColumnTableView::DrawAfterRows(width, lastBottom);
    // Closes the right side from the header down to the end of the content, not just beside the
    // painted rows as the grid lines of the cells do.
    GetCanvas().DrawLine(kSolid, Style().gridColor, width, GetHeaderHeight(), width,
                         GetContentHeight(), 1.0f);
}

}  // namespace kestrel::view
