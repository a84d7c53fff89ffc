// The activity table's answers to the host: mouse presses, moves and releases, hit tests, the
// editable-cell questions of progress-update mode, and the clipboard text.
//
// Every hit test works on half-open intervals [left, right) x [top, bottom), so a boundary pixel
// belongs to exactly one column, row or box, and rows are found from the row arithmetic, so a
// click never reaches a row that is no longer listed.
#include "views/activity_table.h"

#include <algorithm>

#include "catalogue/field_def.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "views/activity_table_bands.h"
#include "views/cell_cursor.h"

namespace kestrel::view {

uint32_t ActivityTableView::HitTestAutoFilterButton(float x, float y) {
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    for (const AutoFilterButton& button : m_autoFilterButtons) {
        if (InsideHalfOpen(button.rect, px, py)) return button.fieldId;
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
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    const std::vector<float> edges = ColumnEdges(layout, m_scale);
    // A press on the header works on columns only; the selection stays as it is.
    if (y < GetHeaderHeight())
        return m_header.OnPress(edges, px, y, GetHeaderHeight(), m_scale) !=
               HeaderGestures::Press::None;
    m_header.OnPress(edges, px, y, GetHeaderHeight(), m_scale);  // forgets the moved column

    const int hit = RowUnderPoint(*this, y, px, py);
    const bool changed = SelectOnly(GetVisibleRows().rows, hit);
    const int column = hit >= 0 ? ColumnAt(edges, px) : -1;
    m_cellCursor->SetPosition(column, hit);
    return changed || hit >= 0;
}

bool ActivityTableView::OnMouseMove(uint32_t flags, float x, float y) {
    Layout* layout = GetLayout();
    if (!layout) return false;
    return m_header.OnMove(flags, *layout, ColumnEdges(layout, m_scale), ToContentX(x), y,
                           GetHeaderHeight(), m_scale, GetVisibleRows().deepestLevel);
}

bool ActivityTableView::OnMouseUp(uint32_t flags, float x, float y) {
    (void)flags;
    Layout* layout = GetLayout();
    if (!layout) return true;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    const bool headerGesture = m_header.IsActive();
    const HeaderGestures::Release release = m_header.OnRelease(
        *layout, ColumnEdges(layout, m_scale), px, y, GetHeaderHeight(), m_scale);
    if (release.sortColumn >= 0) SortByColumn(release.sortColumn);

    if (!headerGesture) {
        // The box of the row listed under the point now, never one remembered from a paint.
        const int hit = RowUnderPoint(*this, y, px, py);
        if (Row* row = GetVisibleRows().At(hit); row && row->IsGroupRow() && row->HasChildren()) {
            const float top = GetHeaderHeight() + float(hit) * GetRowHeight();
            if (InsideHalfOpen(ToggleBoxAt(row->GetLevel(), top, m_scale), px, py))
                row->SetExpanded(!row->IsExpanded());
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
    Row* row = GetVisibleRows().At(RowUnderPoint(*this, y, px, py));
    if (row && !row->IsActivityRow()) row = nullptr;
    const int index = ColumnAt(ColumnEdges(layout, m_scale), px);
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
    return TableClipboardText(*layout, *document, GetVisibleRows().rows, 0,
                              [this](Row& row, uint32_t field) { return CellText(row, field); });
}

}  // namespace kestrel::view
