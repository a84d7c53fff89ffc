// Painting of the assignment table: the rows and columns that intersect the client area, each
// row one step (a line per spreadsheet field) tall, then the header over them at the top of the
// visible area.
#include <algorithm>
#include <cmath>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "views/assignment_table.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "views/group_item.h"

namespace kestrel::view {
namespace {

// Used for cell values. Unlike kCaptionFormat it asks for no ellipsis, so a value too long for its
// cell gets no "..." at the end.
constexpr uint32_t kCellFormat = kTextSingleLine | kTextVCenter;
constexpr uint32_t kCaptionFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;
constexpr uint32_t kAssignmentCategory = 5;

}  // namespace

// Running sum of the scaled column widths, in content coordinates: widths of 100 and 50 give {0,
// 100, 150}, so column j spans edges[j] to edges[j + 1]. Only a missing layout gives an empty
// list; a layout without columns still gives {0}. Callers that use edges.back() must therefore
// have checked the layout first.
std::vector<float> AssignmentTableView::ColumnEdges() {
    std::vector<float> edges;
    Layout* layout = GetLayout();
    if (!layout) return edges;
    // A negative count would turn into a huge size in the reserve below.
    const int32_t count = std::max(layout->GetColumnCount(), 0);
    edges.reserve(size_t(count) + 1);
    float x = 0.0f;
    edges.push_back(x);
    for (int32_t i = 0; i < count; ++i) {
        const Column* column = layout->GetColumn(uint32_t(i));
        // A null column still adds an edge, at zero width, so that edge indexes and layout column
        // indexes stay the same.
        x += column ? ScaledColumnWidth(column->Width(), GetDisplayScale()) : 0.0f;
        edges.push_back(x);
    }
    return edges;
}

// Places every visible row, whether or not it is on screen, whereas DrawRows places just the rows
// it paints. OnMouseUp calls this at its end, after a sort, column move or toggle may have changed
// the arrangement. Each row leaves its first unit to the separating line: with a header of 30 and
// a step of 20, row 2 gets top 71 and height 19, ending at 90 where row 3's line lies.
void AssignmentTableView::LayOutRowBounds() {
    Layout* layout = GetLayout();
    if (!layout) return;
    const float header = GetHeaderHeight();
    const float step = GetRowStep();
    const std::vector<float> edges = ColumnEdges();
    const float width = edges.back();
    const auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetBounds({0.0f, header + float(i) * step + 1.0f, width, step - 1.0f});
    LayOutColumnBodies();
}

// Despite the setter's name, the rectangle stored is the column's body: it starts below the header
// and runs to the end of the content. DrawHeader stores the same rectangle again, so a change to
// one must be made in the other.
void AssignmentTableView::LayOutColumnBodies() {
    Layout* layout = GetLayout();
    if (!layout) return;
    const float header = GetHeaderHeight();
    const std::vector<float> edges = ColumnEdges();
    const float body = GetContentHeight() - header;
    for (size_t j = 0; j + 1 < edges.size(); ++j) {
        if (Column* column = layout->GetColumn(uint32_t(j)))
            column->SetHeaderRect({edges[j], header, edges[j + 1] - edges[j], body});
    }
}

// The document and layout are tested here once; the row and header painters dereference them
// without testing again. The header must come last, because its white fill hides the rows scrolled
// beneath it.
void AssignmentTableView::Draw(const RectF& client) {
    if (!GetDocument() || !GetLayout()) return;
    DrawRows(client);
    DrawHeader(client);
}

// One mark per cell, with the resize mark winning over the drop mark and both over the plain grey
// edge. Resizing marks the right edge, the one being moved; a drop marks the left edge, because
// the dragged column goes in front of the target. A drop behind the last column matches no cell
// and is drawn by DrawHeader.
void AssignmentTableView::DrawEdgeMark(int column, float x, float right, float y) {
    Canvas& canvas = GetCanvas();
    const float step = GetRowStep();
    if (column == m_resizeColumn)
        canvas.DrawLine(kSolid, Color::Blue, right, y, right, y + step, 2.0f);
    else if (column == m_dropTarget)
        canvas.DrawLine(kSolid, Color::Blue, x, y, x, y + step, 2.0f);
    else
        canvas.DrawLine(kSolid, Color::Grey200, right, y, right, y + step, 1.0f);
}

// Draws the cell cursor's two rectangles if this cell is the cursor's. The row must also be
// selected, so a cursor position left on an unselected row shows nothing, and printouts never
// carry the frame.
void AssignmentTableView::DrawCursorFrame(const Row& row, int column) {
    Canvas& canvas = GetCanvas();
    if (canvas.IsPrinting() || !row.IsSelected()) return;
    if (m_cellCursor->GetColumn() != column ||
        int64_t(m_cellCursor->GetRowIndex()) != int64_t(row.GetVisibleIndex()))
        return;
    const RectF frame = m_cellCursor->GetFrameRect();
    const RectF inner = m_cellCursor->GetInnerRect();
    canvas.DrawRect(Color::Red, frame.x, frame.y, frame.width, frame.height, 1.0f);
    canvas.DrawRect(Color::Red, inner.x, inner.y, inner.width, inner.height, 1.0f);
}

// Paints in content coordinates, with the canvas origin as the scroll position. Within a row the
// order matters: highlight, band strips, cell contents, then separating lines, since later steps
// draw over earlier ones.
void AssignmentTableView::DrawRows(const RectF& client) {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    const auto& rows = GetVisibleRows().rows;
    const float header = GetHeaderHeight();
    const float step = GetRowStep();
    const float ox = float(canvas.GetOriginX());
    const float oy = float(canvas.GetOriginY());
    const std::vector<float> edges = ColumnEdges();
    const float width = edges.back();
    const int columns = int(edges.size()) - 1;

    // Only the drawn rows are placed below, so a paint costs what shows, not the whole list.
    LayOutColumnBodies();

    // The header height cancels out: rows start below it, and it also covers the top of the
    // visible area. With a step of 20, an origin of 50 and a client height of 400, top is 2 and
    // bottom is 2 + 20 + 1 = 23, so rows 2 to 22 are painted.
    const double top = std::floor(double(oy) / step);
    const double bottom = top + std::floor(double(client.height) / step) + 1.0;
    // Clamped while still a double, because converting a negative value to size_t is undefined. An
    // origin beyond the list gives an empty range instead of an index past the end.
    const size_t first = size_t(std::clamp(top, 0.0, double(rows.size())));
    const size_t end = size_t(std::clamp(bottom, 0.0, double(rows.size())));

    // Skips columns that end at or before the left edge of the view. With edges {0, 100, 150,
    // 300}, an origin of 100 and a client width of 100, firstColumn becomes 1 and endColumn
    // finally 3, so columns 1 and 2 are painted.
    int firstColumn = 0;
    while (firstColumn < columns && edges[size_t(firstColumn) + 1] <= ox) ++firstColumn;
    int endColumn = firstColumn;
    while (endColumn < columns && edges[size_t(endColumn) + 1] <= ox + client.width) ++endColumn;
    if (endColumn < columns) ++endColumn;  // the column cut by the right edge

    const bool printing = canvas.IsPrinting();
    const bool grouped = HasGrouping();
    GroupSortBy* groupSort = layout.GetGroupSortBy();
    const float indent = 20.0f * GetDisplayScale();

    // Starting value for the closing line when no row is painted: an empty list gets it directly
    // under the header.
    float lastBottom = header + float(first) * step;
    for (size_t i = first; i < end; ++i) {
        Row& row = *rows[i];
        const float y = header + float(i) * step;
        // Must agree with the formula in LayOutRowBounds, or a row's rectangle would depend on
        // which of the two ran last.
        row.SetBounds({0.0f, y + 1.0f, width, step - 1.0f});
        lastBottom = y + step;
        const bool highlighted = row.IsSelected() && !printing;
        // Without columns the row is still placed, but nothing may be painted: edges holds a
        // single entry then, and DrawGroupRow reads edges[1].
        if (columns <= 0) continue;
        if (highlighted) canvas.FillRect(Color::SkyBlue, 0.0f, y, width, step);

        const int level = row.GetLevel();
        if (grouped && groupSort) {
            auto& levels = groupSort->Levels();
            // One strip for each level to the left of the row: at level 2 and scale 1, strips at 0
            // and 20 in the colours of levels 0 and 1. The size test covers rows nested deeper
            // than the layout has levels. A highlighted row keeps its blue, but the strips' lines
            // are still drawn.
            for (int k = 0; k < level && size_t(k) < levels.size(); ++k) {
                if (!levels[size_t(k)]) continue;
                const float x = indent * float(k);
                if (!highlighted)
                    canvas.FillRect(levels[size_t(k)]->GetBackColor(), x, y, indent, step);
                canvas.DrawLine(kSolid, Color::Grey200, x, y, x, y + step, 1.0f);
            }
        }

        if (row.IsGroupRow()) {
            // DrawGroupRow dereferences the grouping settings unchecked, so this test has to stay
            // in front of it.
            if (groupSort) DrawGroupRow(row, y, highlighted, edges, firstColumn, endColumn);
        } else if (row.IsAssignmentRow()) {
            DrawAssignmentRow(row, int32_t(i), y, highlighted, edges, firstColumn, endColumn);
        }

        if (grouped) {
            // Taken from the whole list rather than from the painted range, so the line above a
            // row does not change with scrolling.
            const Row* above = i > 0 ? rows[i - 1] : nullptr;
            float from = indent * float(level);
            // A band directly below a row of a lower level starts its top line one indent further
            // left: at level 2 and scale 1, at 20 instead of 40. The line then also closes off the
            // strip that holds the toggle mark.
            if (row.IsGroupRow() && above && above->GetLevel() < level)
                from = indent * float(level - 1);
            canvas.DrawLine(kSolid, Color::Grey200, from, y, width, y, 1.0f);
            canvas.DrawLine(kSolid, Color::Grey200, indent * float(level), y + step, width,
                            y + step, 1.0f);
        }
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, header, width, header, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, lastBottom, width, lastBottom, 1.0f);
}

// Paints a band: its colour, its title, the toggle mark, then the values of the columns in view.
// It needs grouping settings and at least one column. The shared group font is recoloured on the
// way and restored on the last line, so an early return added in between would leak the colour
// into later rows.
void AssignmentTableView::DrawGroupRow(Row& row, float y, bool highlighted,
                                       const std::vector<float>& edges, int firstColumn,
                                       int endColumn) {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    document::Document* document = GetDocument();
    GroupSortBy& groupSort = *layout.GetGroupSortBy();
    const float step = GetRowStep();
    const float width = edges.back();
    const float s = GetDisplayScale();
    const int level = row.GetLevel();
    const float x0 = 20.0f * s * float(level);
    const int codePage = int(document->text_code_page);

    const Color saved = m_groupFont->GetColor();
    const GroupLevel* style = nullptr;
    // Row levels count from 1 here and the settings from 0: a band at level 1 takes entry 0. Level
    // 0, or a level beyond the settings, keeps the font's own colour and gets no fill.
    if (level >= 1 && size_t(level - 1) < groupSort.Levels().size())
        style = groupSort.Levels()[size_t(level - 1)].get();
    if (style) {
        m_groupFont->SetColor(style->GetTextColor());
        if (!highlighted) canvas.FillRect(style->GetBackColor(), x0, y, width - x0, step);
    }
    const Color textColor = highlighted ? Color::White : m_groupFont->GetColor();

    // The title runs on over the following columns as long as they show no band total; a column
    // the assignment fields do not know (a code column) shows none.
    const int columns = int(edges.size()) - 1;
    // With edges {0, 100, 150, 300}, level 1 and scale 1, the title starts at 20 and has 80 units.
    // If column 1 has no total and column 2 has one, it grows to 130.
    float titleWidth = edges[1] - x0;
    for (int j = 1; j < columns; ++j) {
        const Column* column = layout.GetColumn(uint32_t(j));
        const document::FieldDef* def =
            column && document->fields ? document->fields->FindAssignmentField(column->FieldId())
                                       : nullptr;
        if (def && def->SummaryKind() != 0) break;
        titleWidth += edges[size_t(j) + 1] - edges[size_t(j)];
    }
    canvas.DrawTextColored(*m_groupFont, textColor, kCaptionFormat, codePage,
                           static_cast<GroupRow&>(row).GetTitle(), x0, y, titleWidth, step);

    // OnMouseUp tests clicks against the same ToggleBoxOf, which keeps the drawn mark and the
    // clickable area together.
    const RectF box = ToggleBoxOf(row, row.GetVisibleIndex());
    row.SetToggleBox(box);
    const Color mark = m_groupFont->GetColor();
    const PointF centre = box.GetCenter();
    canvas.DrawLine(kSolid, mark, box.x, box.y, centre.x, centre.y, 2.0f);
    // Both strokes meet in the centre of the box. The second one starts at the top right for an
    // expanded band, giving a "v", and at the bottom left for a collapsed one, giving a ">".
    if (row.IsExpanded())
        canvas.DrawLine(kSolid, mark, box.x + 8.0f * s, box.y, centre.x, centre.y, 2.0f);
    else
        canvas.DrawLine(kSolid, mark, box.x, box.y + 8.0f * s, centre.x, centre.y, 2.0f);

    for (int j = firstColumn; j < endColumn; ++j) {
        const float x = edges[size_t(j)];
        const float right = edges[size_t(j) + 1];
        DrawCursorFrame(row, j);
        // Column 0 belongs to the title, so no value is drawn there, though it can still show the
        // cursor frame.
        if (j != 0) {
            if (const Column* column = layout.GetColumn(uint32_t(j))) {
                const uint32_t field = column->FieldId();
                const int page = document::IsEncodedTextField(field) ? codePage : 0;
                canvas.DrawTextColored(*m_groupFont, textColor, kCellFormat, page,
                                       row.GetColumnValue(int(field))->to_string(), x + 5.0f * s,
                                       y, right - x - 5.0f * s, step);
            }
        }
        // Unlike DrawEdgeMark, no grey line is drawn between the cells, which would cut through a
        // title running over several columns.
        if (j == m_resizeColumn)
            canvas.DrawLine(kSolid, Color::Blue, right, y, right, y + step, 2.0f);
        else if (j == m_dropTarget)
            canvas.DrawLine(kSolid, Color::Blue, x, y, x, y + step, 2.0f);
    }
    canvas.DrawLine(kSolid, Color::Grey200, width, y, width, y + step, 1.0f);
    m_groupFont->SetColor(saved);
}

// Paints the cells in view of one assignment. The row must have an assignment, since it is
// dereferenced unchecked; index is the row's position in the visible list and is compared with the
// cell cursor.
void AssignmentTableView::DrawAssignmentRow(Row& row, int32_t index, float y, bool highlighted,
                                            const std::vector<float>& edges, int firstColumn,
                                            int endColumn) {
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    document::Document* document = GetDocument();
    const document::AssignmentRecord& assignment = *row.GetAssignment();
    const float step = GetRowStep();
    const float s = GetDisplayScale();
    const bool grouped = HasGrouping();
    const bool printing = canvas.IsPrinting();
    const bool progress = IsProgressMode();
    const int codePage = int(document->text_code_page);
    const int level = row.GetLevel();

    for (int j = firstColumn; j < endColumn; ++j) {
        const Column* column = layout.GetColumn(uint32_t(j));
        const float x = edges[size_t(j)];
        const float right = edges[size_t(j) + 1];
        const float w = right - x;
        if (!column) continue;
        const uint32_t field = column->FieldId();
        float inset = 5.0f * s;
        // The first column clears the indent strips, plus one more indent when grouped: at scale
        // 1, level 2 starts its text at 60. Ungrouped, level 0 starts at 0.
        if (j == 0) inset = 20.0f * s * float(level) + (grouped ? 20.0f * s : 0.0f);

        std::wstring pendingText;
        AssignmentProgressSource::Pending pending = AssignmentProgressSource::Pending::None;
        if (progress) {
            // The progress source is touched only in progress mode. Outside it pending stays None,
            // which also keeps the HidesUpdates call further down from being reached.
            pending = m_progress->FindPending(assignment, field, pendingText);
            if (m_progress->IsFieldEditable(assignment, field)) {
                const bool cursorCell = m_cellCursor->GetColumn() == j &&
                                        int64_t(m_cellCursor->GetRowIndex()) == int64_t(index);
                // Drawn before the cursor frame and the text, so that both end up on top of the
                // cell.
                DrawEditableCell(canvas, pending == AssignmentProgressSource::Pending::Edited,
                                 pending == AssignmentProgressSource::Pending::Imported, !printing && !cursorCell, x,
                                 y, w, step);
            }
        }
        DrawCursorFrame(row, j);

        const std::wstring text = row.GetColumnValue(int(field))->to_string();
        const int bitmap = IndicatorBitmap(field, text, highlighted);
        // A non-zero bitmap replaces the text altogether. It is 14 units square, hence the offset
        // of 7 to centre it: in a cell from 100 to 150 at scale 1 it starts at 118.
        if (bitmap != 0) {
            canvas.DrawBitmap(bitmap, x + w / 2.0f - 7.0f * s, y + step / 2.0f - 7.0f * s,
                              14.0f * s, 14.0f * s);
        } else {
            const int page = document::IsEncodedTextField(field) ? codePage : 0;
            if (pending == AssignmentProgressSource::Pending::None) {
                canvas.DrawTextColored(*m_cellFont,
                                       highlighted ? Color::White : m_cellFont->GetColor(),
                                       kCellFormat, page, text, x + inset, y, w - inset, step);
            } else {
                // With updates hidden, the row's current value is shown instead of the pending
                // one, but still in the pending font, so the cell remains recognisable as changed.
                const std::wstring& shown = m_progress->HidesUpdates() ? text : pendingText;
                canvas.DrawText(*m_pendingFont, kCellFormat, page, shown, x + inset, y, w - inset,
                                step);
            }
        }
        DrawEdgeMark(j, x, right, y);
        if (grouped) {
            const float gx = 20.0f * s * float(level);
            canvas.DrawLine(kSolid, Color::Grey200, gx, y, gx, y + step, 1.0f);
        }
    }
}

// Drawn at the canvas origin rather than at 0, which keeps the header at the top of the view while
// the rows scroll. The blue drag marks run down to the content's end, over the rows already
// painted.
void AssignmentTableView::DrawHeader(const RectF& client) {
    (void)client;
    Canvas& canvas = GetCanvas();
    Layout& layout = *GetLayout();
    const float s = GetDisplayScale();
    const float header = GetHeaderHeight();
    const float top = float(canvas.GetOriginY());
    const std::vector<float> edges = ColumnEdges();
    const float width = edges.back();
    const float contentHeight = GetContentHeight();
    const int columns = int(edges.size()) - 1;
    const bool printing = canvas.IsPrinting();

    canvas.FillRect(Color::White, 0.0f, top, width, header);
    // OnMouseMove sets the target to the column count when the pointer is right of the table,
    // meaning "behind the last column". No cell has that index, so the mark is drawn here.
    if (m_dropTarget == columns)
        canvas.DrawLine(kSolid, Color::Blue, width, top, width, contentHeight, 2.0f);

    // Only the first sort key gets an arrow; it is also the one whose direction SortByColumn flips
    // on a repeated click.
    const SortBy* firstKey = nullptr;
    if (GroupSortBy* groupSort = layout.GetGroupSortBy();
        groupSort && !groupSort->SortBys().empty())
        firstKey = groupSort->SortBys().front().get();

    for (int j = 0; j < columns; ++j) {
        Column* column = layout.GetColumn(uint32_t(j));
        const float x = edges[size_t(j)];
        const float r = edges[size_t(j) + 1];
        const float w = r - x;
        if (!column) continue;
        const bool sorted = firstKey && firstKey->fieldId == column->FieldId();
        // The moved column stays highlighted after the release, until the next mouse press resets
        // it; printouts leave that highlight out.
        if (j == m_dragColumn || (j == m_movedColumn && !printing))
            canvas.FillRect(Color::SkyBlue, x, top, w, header);
        if (j == m_resizeColumn)
            canvas.DrawLine(kSolid, Color::Blue, r, top, r, contentHeight, 2.0f);
        else if (j == m_dropTarget)
            canvas.DrawLine(kSolid, Color::Blue, x, top, x, contentHeight, 2.0f);
        else
            canvas.DrawLine(kSolid, Color::Grey100, r, top, r, top + header, 1.0f);
        // The text starts 5 units in. A sorted column gives up 20 units in all, so the caption
        // ends 15 before the right edge and clears the arrow, which begins 12 before it.
        canvas.DrawText(*m_captionFont, kCaptionFormat, 0, column->GetCaption(kAssignmentCategory),
                        x + 5.0f * s, top, w - (sorted ? 20.0f : 7.0f) * s, header);
        if (sorted) {
            const float c = top + header / 2.0f;
            // Ascending order points the triangle down, descending points it up.
            if (firstKey->descending == 0)
                canvas.FillPolygon({{r - 12.0f * s, c - 4.5f * s},
                                    {r - 4.0f * s, c - 4.5f * s},
                                    {r - 8.0f * s, c + 3.5f * s}},
                                   Color::Grey50);
            else
                canvas.FillPolygon({{r - 12.0f * s, c + 3.5f * s},
                                    {r - 4.0f * s, c + 3.5f * s},
                                    {r - 8.0f * s, c - 4.5f * s}},
                                   Color::Grey50);
        }
        column->SetHeaderRect({x, header, w, contentHeight - header});
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, top, width, top, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, top + header, width, top + header, 1.0f);
}

}  // namespace kestrel::view
