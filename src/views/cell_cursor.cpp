/*
 * Works out the row and rectangles from the view anew on each call, since the cursor stores two
 * indices and no geometry.
 */
#include "views/cell_cursor.h"

#include "layouts/layout.h"
#include "views/view.h"

namespace kestrel::view {

Row* CellCursor::GetRow() const {
    if (!m_view || !m_view->GetLayout()) return nullptr;
    return m_view->GetVisibleRows().At(m_row);
}

RectF CellCursor::GetCellRect() const {
    const Row* row = GetRow();
    // A row here proves that the view and its layout exist. The column test must precede the cast:
    // -1 would become 4294967295.
    if (!row || m_column < 0) return {};
    const Column* column = m_view->GetLayout()->GetColumn(uint32_t(m_column));
    if (!column) return {};
    const RectF header = column->GetHeaderRect();
    const RectF bounds = row->GetBounds();
    return {header.x, bounds.y, header.width, bounds.height};
}

RectF CellCursor::GetFrameRect() const {
    const RectF cell = GetCellRect();
    return {cell.x + 1, cell.y, cell.width - 1, cell.height};
}

RectF CellCursor::GetInnerRect() const {
    const RectF cell = GetCellRect();
    return {cell.x + 2, cell.y + 1, cell.width - 3, cell.height - 2};
}

void CellCursor::MoveToNextColumn() {
    if (!m_view || !m_view->GetLayout()) return;
    const int32_t count = m_view->GetLayout()->GetColumnCount();
    // From -1 this steps to column 0, provided there is one.
    if (count >= 1 && m_column < count - 1) ++m_column;
}

}  // namespace kestrel::view
