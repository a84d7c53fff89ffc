#pragma once
// The cell the in-place editor works on in progress-update mode: a column of the table's layout
// and a row of its visible-row list. The table owns it; the host moves it and asks for its row
// and rectangles.
#include <cstdint>

#include "layouts/draw_types.h"

namespace kestrel::view {

class Row;
class View;

class CellCursor {
public:
    /// No cell yet: column and row -1.
    explicit CellCursor(View* view = nullptr) : m_view(view) {}

    int32_t GetColumn() const noexcept { return m_column; }
    int32_t GetRowIndex() const noexcept { return m_row; }
    void SetPosition(int32_t column, int32_t row) noexcept {
        m_column = column;
        m_row = row;
    }
    View* GetView() const noexcept { return m_view; }

    /// The row at the row index of the view's visible-row list; null without a view or layout,
    /// or for an index outside the list.
    Row* GetRow() const;
    /// x and width of the column's header, y and height of the row's bounds; all zero when the
    /// view, its layout, the row or the column is missing.
    RectF GetCellRect() const;
    /// The cell narrowed to (x + 1, y, width - 1, height): where its frame is drawn.
    RectF GetFrameRect() const;
    /// The cell narrowed to (x + 2, y + 1, width - 3, height - 2): where the editor sits.
    RectF GetInnerRect() const;
    /// One column to the right, unless the cursor is on the last column already.
    void MoveToNextColumn();

private:
    int32_t m_column = -1;
    int32_t m_row = -1;
    View* m_view;
};

}  // namespace kestrel::view
