// The activity table's answers to the host: mouse presses, moves and releases, hit tests, the
// editable-cell questions of progress-update mode, and the clipboard text.
//
// Every hit test works on half-open intervals [left, right) x [top, bottom), so a boundary pixel
// belongs to exactly one column, row or box, and rows are found from the row arithmetic, so a
// click never reaches a row that is no longer listed.
#include "views/activity_table.h"

#include <algorithm>
#include <cmath>

#include "catalogue/field_def.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "views/activity_table_bands.h"
#include "views/cell_cursor.h"
#include "views/draw/code_page.h"

namespace kestrel::view {
namespace {

constexpr bool Inside(const RectF& r, float x, float y) noexcept {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

int ActivityTableView::ColumnAt(float contentX, const std::vector<float>& edges) const {
    if (edges.size() < 2 || !(contentX >= edges.front()) || contentX >= edges.back()) return -1;
    const auto it = std::upper_bound(edges.begin(), edges.end(), contentX);
    return int(it - edges.begin()) - 1;
}

int ActivityTableView::RowAt(float clientY, float contentX, float contentY) {
    // The header covers whatever row lies under it.
    if (clientY < GetHeaderHeight()) return -1;
    if (!(contentX >= 0.0f) || contentX >= GetContentWidth()) return -1;
    return RowIndexAt(contentY);
}

RectF ActivityTableView::ToggleBoxOf(const Row& row, int32_t index) {
    const float s = m_scale;
    const float x = 20.0f * s * float(row.GetLevel());
    const float y = GetHeaderHeight() + float(index) * GetRowHeight();
    return {x - 14.0f * s, y + 5.0f * s, 9.0f * s, 9.0f * s};
}

uint32_t ActivityTableView::HitTestAutoFilterButton(float x, float y) {
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    for (const AutoFilterButton& button : m_autoFilterButtons) {
        if (Inside(button.rect, px, py)) return button.fieldId;
    }
    return 1;
}

void ActivityTableView::SortByColumn(int column) {
    Layout* layout = GetLayout();
    GroupSortBy* sorting = layout ? layout->GetGroupSortBy() : nullptr;
    const Column* target = layout ? layout->GetColumn(uint32_t(column)) : nullptr;
    if (!sorting || !target) return;
    auto& keys = sorting->SortBys();
    if (keys.empty() || !keys.front() || keys.front()->fieldId != target->FieldId()) {
        sorting->ClearSortKeys();
        sorting->AddSortBy(target->FieldId(), 0);
    } else {
        keys.front()->descending = keys.front()->descending == 0 ? 1 : 0;
    }
    if (RootRow* root = GetRoot()) SortLeaves(*root);
}

bool ActivityTableView::OnMouseDown(uint32_t flags, float x, float y) {
    (void)flags;
    m_cellCursor->SetPosition(-1, -1);
    Layout* layout = GetLayout();
    if (!layout) return false;
    m_movedColumn = -1;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    const std::vector<float> edges = ColumnEdges();
    const int columns = int(edges.size()) - 1;
    const float s = m_scale;

    if (y < GetHeaderHeight()) {
        // A press on the header works on columns only; the selection stays as it is.
        if (y < 0.0f) return false;
        for (int j = 0; j < columns; ++j) {
            const float r = edges[size_t(j) + 1];
            if (px >= r - 3.0f * s && px < r + 3.0f * s) {
                m_resizeColumn = j;
                return true;
            }
        }
        for (int j = 0; j < columns; ++j) {
            const float left = edges[size_t(j)] + 4.0f * s;
            const float right = edges[size_t(j) + 1] - 4.0f * s;
            if (px >= left && px < right) {
                m_dragSource = j;
                m_dragLeftSource = false;
                m_movedColumn = j;
                m_cursor = TableCursor::Move;
                return true;
            }
        }
        return false;
    }

    const int hit = RowAt(y, px, py);
    bool changed = false;
    auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool selected = int64_t(i) == hit;
        if (rows[i]->IsSelected() != selected) {
            rows[i]->SetSelected(selected);
            changed = true;
        }
    }
    const int column = hit >= 0 ? ColumnAt(px, edges) : -1;
    m_cellCursor->SetPosition(column, hit);
    return changed || hit >= 0;
}

bool ActivityTableView::OnMouseMove(uint32_t flags, float x, float y) {
    Layout* layout = GetLayout();
    if (!layout) return false;
    const float px = ToContentX(x);
    const std::vector<float> edges = ColumnEdges();
    const int columns = int(edges.size()) - 1;
    const float s = m_scale;
    const float width = edges.back();
    bool handled = false;

    if (m_dragSource < 0 && m_resizeColumn < 0) {
        bool overGrip = false;
        if (y >= 0.0f && y < GetHeaderHeight()) {
            for (int j = 0; j < columns && !overGrip; ++j) {
                const float r = edges[size_t(j) + 1];
                overGrip = px >= r - 3.0f * s && px < r + 3.0f * s;
            }
        }
        m_cursor = overGrip ? TableCursor::SizeWestEast : TableCursor::Arrow;
    }

    // The drop mark follows the pointer only while a header cell is being dragged.
    if ((flags & kMouseLeft) && m_dragSource >= 0) {
        const float sourceLeft = edges[size_t(m_dragSource)] + 4.0f * s;
        const float sourceRight = edges[size_t(m_dragSource) + 1] - 4.0f * s;
        const bool inHeader = y >= 0.0f && y < GetHeaderHeight();
        if (!inHeader || px < sourceLeft || px >= sourceRight) m_dragLeftSource = true;
        if (px >= width) {
            m_dragTarget = columns;
            handled = true;
        } else if (inHeader) {
            for (int j = 0; j < columns; ++j) {
                if (px >= edges[size_t(j)] + 4.0f * s && px < edges[size_t(j) + 1] - 4.0f * s) {
                    m_dragTarget = j;
                    m_cursor = TableCursor::Move;
                    handled = true;
                    break;
                }
            }
        }
    }

    if (m_resizeColumn >= 0 && m_resizeColumn < columns) {
        const float left = edges[size_t(m_resizeColumn)];
        float minimum = 30.0f * s;
        if (m_resizeColumn == 0)
            minimum = 20.0f * s * float(GetVisibleRows().deepestLevel) + 30.0f * s;
        const float newWidth = std::max(px - left, minimum);
        if (Column* column = layout->GetColumn(uint32_t(m_resizeColumn)))
            column->SetWidth(newWidth / s);
        m_cursor = TableCursor::SizeWestEast;
        handled = true;
    }
    return handled;
}

bool ActivityTableView::OnMouseUp(uint32_t flags, float x, float y) {
    (void)flags;
    Layout* layout = GetLayout();
    if (!layout) return true;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    const bool headerGesture = m_dragSource >= 0 || m_resizeColumn >= 0;

    if (m_dragSource >= 0) {
        // The release point counts as the last move, should the host have sent none before it.
        OnMouseMove(kMouseLeft, x, y);
        const std::vector<float> edges = ColumnEdges();
        const float s = m_scale;
        const bool onSource = y >= 0.0f && y < GetHeaderHeight() &&
                              size_t(m_dragSource) + 1 < edges.size() &&
                              px >= edges[size_t(m_dragSource)] + 4.0f * s &&
                              px < edges[size_t(m_dragSource) + 1] - 4.0f * s;
        if (!m_dragLeftSource) {
            // A click without movement sorts; a drag never does.
            if (onSource) SortByColumn(m_dragSource);
        } else if (m_dragTarget >= 0) {
            layout->MoveColumn(uint32_t(m_dragSource), uint32_t(m_dragTarget));
            m_movedColumn = m_dragTarget > m_dragSource ? m_dragTarget - 1 : m_dragTarget;
        }
    }
    m_resizeColumn = -1;
    m_dragSource = -1;
    m_dragTarget = -1;
    m_dragLeftSource = false;
    m_cursor = TableCursor::Arrow;

    if (!headerGesture) {
        const int hit = RowAt(y, px, py);
        if (Row* row = GetVisibleRows().At(hit); row && row->IsGroupRow() && row->HasChildren()) {
            if (Inside(ToggleBoxOf(*row, hit), px, py)) row->SetExpanded(!row->IsExpanded());
        }
    }
    LayOutRowBounds();
    return true;
}

bool ActivityTableView::HitTestCell(float x, float y, Column** outColumn, Row** outRow) {
    Layout* layout = GetLayout();
    if (!layout) return false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    Row* row = GetVisibleRows().At(RowAt(y, px, py));
    if (row && !row->IsActivityRow()) row = nullptr;
    const int index = ColumnAt(px, ColumnEdges());
    Column* column = index >= 0 ? layout->GetColumn(uint32_t(index)) : nullptr;
    if (outRow) *outRow = row;
    if (outColumn) *outColumn = column;
    if (!row || !column || !m_progress) return false;
    return m_progress->IsFieldEditable(*row->GetActivity(), column->FieldId());
}

bool ActivityTableView::IsCellEditable(int column, int visibleRow, Column** outColumn,
                                       Row** outRow) {
    Layout* layout = GetLayout();
    Column* target = layout && column >= 0 ? layout->GetColumn(uint32_t(column)) : nullptr;
    if (outColumn) *outColumn = target;
    Row* row = GetVisibleRows().At(visibleRow);
    if (!row || !row->IsActivityRow() || !target) return false;
    if (outRow) *outRow = row;
    return m_progress && m_progress->IsFieldEditable(*row->GetActivity(), target->FieldId());
}

std::wstring ActivityTableView::GetText() {
    Layout* layout = GetLayout();
    document::Document* document = GetDocument();
    if (!layout || !document) return {};
    const int32_t count = std::max(layout->GetColumnCount(), 0);
    const int codePage = int(document->text_code_page);
    std::wstring text;
    for (int32_t j = 0; j < count; ++j) {
        if (Column* column = layout->GetColumn(uint32_t(j))) {
            const uint32_t field = column->FieldId();
            std::wstring caption = column->GetCaption(0);
            if (field > 100000) caption = DecodeCodePage(caption, codePage);
            text += ClipboardCell(std::move(caption));
        }
        text += L'\t';
    }
    text += L'\n';
    const auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = *rows[i];
        if (i > 0) text += L'\n';
        // Every line carries the header's columns, each cell followed by a TAB.
        for (int32_t j = 0; j < count; ++j) {
            const Column* column = layout->GetColumn(uint32_t(j));
            if (column) {
                const uint32_t field = column->FieldId();
                std::wstring cell;
                if (row.IsGroupRow() && j == 0)
                    cell = DecodeCodePage(BandTitle(row), codePage);
                else if (row.IsGroupRow())
                    cell = row.GetColumnValue(int(field))->to_string();
                else
                    cell = CellText(row, field);
                if (document::IsEncodedTextField(field) && !(row.IsGroupRow() && j == 0))
                    cell = DecodeCodePage(cell, codePage);
                text += ClipboardCell(std::move(cell));
            }
            text += L'\t';
        }
    }
    return text;
}

}  // namespace kestrel::view
