/*
 * Draws a table whose cells can show pending progress values and finds which cells take edits. A
 * ProgressSource, which may be absent, supplies the mode, the editable fields and the pending
 * values; the row's kind decides which of its record questions is asked. DrawRow paints the group
 * bands, hands the row's content to DrawGroupRow or DrawRecordRow, and rules the lines last. The
 * cell cursor set by a row press is shared state: DrawRecordRow and DrawCursorFrame both compare
 * cells with it.
 */
#include "views/progress_table.h"

#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "model/document.h"
#include "views/cell_cursor.h"

namespace kestrel::view {

// The row's kind is checked before its record is fetched, and a null record falls through to the
// next test, so a group row or a row without a record ends at false.
bool ProgressSource::IsFieldEditable(const Row& row, uint32_t fieldId) const {
    if (const document::TaskRecord* activity = row.IsActivityRow() ? row.GetActivity() : nullptr)
        return IsActivityFieldEditable(*activity, fieldId);
    if (const document::AssignmentRecord* assignment =
            row.IsAssignmentRow() ? row.GetAssignment() : nullptr)
        return IsAssignmentFieldEditable(*assignment, fieldId);
    return false;
}

// Chooses the record as IsFieldEditable does. When neither kind matches, `text` is left untouched,
// so callers must go by the returned kind and not by the text.
ProgressSource::Pending ProgressSource::FindPending(const Row& row, uint32_t fieldId,
                                                    std::wstring& text) const {
    if (const document::TaskRecord* activity = row.IsActivityRow() ? row.GetActivity() : nullptr)
        return FindActivityPending(*activity, fieldId, text);
    if (const document::AssignmentRecord* assignment =
            row.IsAssignmentRow() ? row.GetAssignment() : nullptr)
        return FindAssignmentPending(*assignment, fieldId, text);
    return Pending::None;
}

ProgressTableView::ProgressTableView(document::Document* document, const ColumnTableStyle& style,
                                     bool gutterPerCell)
    : ColumnTableView(document, style),
      m_cellCursor(std::make_unique<CellCursor>(this)),
      m_gutterPerCell(gutterPerCell) {}

// Defaulted here, where cell_cursor.h is included, because unique_ptr needs the complete
// CellCursor type to delete it.
ProgressTableView::~ProgressTableView() = default;

// Also serves as the null check for m_progress: CellText and DrawRecordRow use the pointer
// unchecked once this has returned true.
bool ProgressTableView::IsProgressMode() const { return m_progress && m_progress->IsModeOn(); }

std::wstring ProgressTableView::CellText(Row& row, uint32_t fieldId) {
    std::wstring pending;
    // The order matters: the mode test guards the pointer, and hidden updates skip the lookup, so
    // the record's own value is shown instead.
    if (IsProgressMode() && !m_progress->HidesUpdates() &&
        m_progress->FindPending(row, fieldId, pending) != ProgressSource::Pending::None)
        return pending;
    return ColumnTableView::CellText(row, fieldId);
}

float ProgressTableView::GetRowHeight() {
    // Rows doubled for a shown baseline keep their second line in the mode too.
    if (IsProgressMode() && GetLinesPerRow() < 2)
        return m_modeRowHeight > 0.0f
                   ? m_modeRowHeight
                   : ScaledRowHeight(SavedSettings().TableRowHeightInUpdateProgressMode, 1, Scale());
    return TableView::GetRowHeight();
}

CellCursor* ProgressTableView::GetCellCursor() { return m_cellCursor.get(); }

void ProgressTableView::OnRowPressed(int32_t hit, int column) {
    m_cellCursor->SetPosition(column, hit);
}

// Both outputs are filled before the editable test, so a false result can still name the row and
// column under the point. A group row is reported as null. Without a layout the function returns
// early and leaves both outputs unchanged.
bool ProgressTableView::HitTestCell(float x, float y, Column** outColumn, Row** outRow) {
    Layout* layout = GetLayout();
    if (!layout) return false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    Row* row = GetVisibleRows().At(RowUnderPoint(*this, y, px, py));
    if (row && row->IsGroupRow()) row = nullptr;
    const int index = ColumnAt(ColumnEdges(layout, Scale()), px);
    Column* column = index >= 0 ? layout->GetColumn(uint32_t(index)) : nullptr;
    if (outRow) *outRow = row;
    if (outColumn) *outColumn = column;
    if (!row || !column || !m_progress) return false;
    return m_progress->IsFieldEditable(*row, column->FieldId());
}

// Takes indexes where HitTestCell takes a point. The column is written first, even when null;
// `outRow` is written only for a row that exists and is not a group row, so the caller should
// initialise it.
bool ProgressTableView::IsCellEditable(int column, int visibleRow, Column** outColumn,
                                       Row** outRow) {
    Layout* layout = GetLayout();
    Column* target = layout && column >= 0 ? layout->GetColumn(uint32_t(column)) : nullptr;
    if (outColumn) *outColumn = target;
    Row* row = GetVisibleRows().At(visibleRow);
    if (!row || row->IsGroupRow()) return false;
    if (outRow) *outRow = row;
    return target && m_progress && m_progress->IsFieldEditable(*row, target->FieldId());
}

void ProgressTableView::DrawCursorFrame(const Row& row, int column) {
    Canvas& canvas = GetCanvas();
    // The frame belongs to the screen: it is left out of prints and of rows that are not selected,
    // even if the cursor still points there.
    if (canvas.IsPrinting() || !row.IsSelected()) return;
    if (m_cellCursor->GetColumn() != column ||
        int64_t(m_cellCursor->GetRowIndex()) != int64_t(row.GetVisibleIndex()))
        return;
    const RectF frame = m_cellCursor->GetFrameRect();
    const RectF inner = m_cellCursor->GetInnerRect();
    canvas.DrawRect(Color::Red, frame.x, frame.y, frame.width, frame.height, 1.0f);
    canvas.DrawRect(Color::Red, inner.x, inner.y, inner.width, inner.height, 1.0f);
}

// Needs a layout and at least one entry in `edges`, since both are used unchecked. Each enclosing
// level takes a band 20 pixels wide times the scale: at scale 1 a level 2 row has bands at x 0 and
// 20, and its own part starts at 40.
void ProgressTableView::DrawRow(Row& row, int32_t index, float y, bool highlighted,
                                const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    GroupSortBy* sorting = GetLayout()->GetGroupSortBy();
    const Color grid = Style().gridColor;
    const bool grouped = HasGrouping();
    const float indent = 20.0f * Scale();
    const float step = GetRowStep();
    const float width = edges.back();
    const int level = row.GetLevel();

    if (grouped && sorting) {
        auto& levels = sorting->Levels();
        for (int k = 0; k < level && size_t(k) < levels.size(); ++k) {
            if (!levels[size_t(k)]) continue;
            const float x = indent * float(k);
            // A highlighted row leaves out only the band's fill; the vertical line is still drawn
            // so the group edges stay continuous.
            if (!highlighted)
                canvas.FillRect(levels[size_t(k)]->GetBackColor(), x, y, indent, step);
            canvas.DrawLine(kSolid, grid, x, y, x, y + step, 1.0f);
        }
    }

    if (row.IsGroupRow()) {
        if (sorting) DrawGroupRow(row, y, highlighted, edges, columns);
    } else {
        DrawRecordRow(row, index, y, highlighted, edges, columns);
    }

    // The rules come after the content so that it cannot paint over them. The top rule of a group
    // row may start one level further left, depending on the row above: at level 2 and scale 1, at
    // 20 instead of 40. The bottom rule keeps to the row's own level.
    if (grouped) {
        const Row* above = GetVisibleRows().At(index - 1);
        float from = indent * float(level);
        if (row.IsGroupRow() && above && BandLineReachesParent(*above, level))
            from = indent * float(level - 1);
        canvas.DrawLine(kSolid, grid, from, y, width, y, 1.0f);
        canvas.DrawLine(kSolid, grid, indent * float(level), y + step, width, y + step, 1.0f);
    }
}

void ProgressTableView::DrawRecordRow(Row& row, int32_t index, float y, bool highlighted,
                                      const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    const float step = GetRowStep();
    const float s = Scale();
    const bool grouped = HasGrouping();
    const bool printing = canvas.IsPrinting();
    const bool progress = IsProgressMode();
    const int level = row.GetLevel();
    const float gutter = 20.0f * s * float(level);
    const auto drawGutter = [&] {
        canvas.DrawLine(kSolid, Style().gridColor, gutter, y, gutter, y + step, 1.0f);
    };

    ForEachCell(edges, columns, [&](int j, const Column& column, float x, float w) {
        const uint32_t field = column.FieldId();
        float inset = 5.0f * s;
        // The first cell's text has to clear the bands and, when grouped, one more indent: at
        // level 2 and scale 1 that is 40 + 20 = 60, with the gutter line at 40. Other cells use
        // the plain 5 pixel inset.
        if (j == 0) inset = gutter + (grouped ? 20.0f * s : 0.0f);

        std::wstring pendingText;
        ProgressSource::Pending pending = ProgressSource::Pending::None;
        if (progress) {
            // Only the kind of pending value is used here, for the cell's marking and font; the
            // text in `pendingText` is not drawn from this function.
            pending = m_progress->FindPending(row, field, pendingText);
            if (m_progress->IsFieldEditable(row, field)) {
                const bool cursorCell = m_cellCursor->GetColumn() == j &&
                                        int64_t(m_cellCursor->GetRowIndex()) == int64_t(index);
                // The last flag is off on paper and in the cursor's cell. This call comes before
                // the frame, text and edge mark, so those paint over it.
                DrawEditableCell(canvas, pending == ProgressSource::Pending::Edited,
                                 pending == ProgressSource::Pending::Imported,
                                 !printing && !cursorCell, x, y, w, step);
            }
        }
        DrawCursorFrame(row, j);
        // A pending value shows in the pending font, as the record's own text while hidden.
        const bool shownPending = pending != ProgressSource::Pending::None;
        DrawCellText(row, field, x, w, y, inset, highlighted, shownPending);
        DrawEdgeMark(j, x, w, y);
        // The line has the same x for every cell, so this repeats one line after each cell's
        // drawing instead of adding lines.
        if (grouped && m_gutterPerCell) drawGutter();
    });
    // The other choice draws the line once, after the last cell, and so also when no cell was
    // visited.
    if (grouped && !m_gutterPerCell) drawGutter();
}

}  // namespace kestrel::view
