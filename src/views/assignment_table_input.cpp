// The assignment table's answers to the host: mouse presses, moves and releases, the editable-cell
// questions of progress-update mode, and the clipboard text with the spreadsheet's periods.
//
// Rows, columns and boxes under a point come from the row and column arithmetic, never from
// rectangles of an older paint, so a click always reaches the row that is shown under it.
#include <algorithm>
#include <cmath>

#include "catalogue/field_def.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "views/assignment_table.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/draw/code_page.h"
#include "views/group_item.h"
#include "views/spreadsheet_view.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kAssignmentCategory = 5;
constexpr uint32_t kUsageCategory = 6;

constexpr bool Inside(const RectF& r, float x, float y) noexcept {
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

}  // namespace

int AssignmentTableView::ColumnAt(float contentX, const std::vector<float>& edges) const {
    if (edges.size() < 2 || !(contentX >= edges.front()) || contentX >= edges.back()) return -1;
    const auto it = std::upper_bound(edges.begin(), edges.end(), contentX);
    return int(it - edges.begin()) - 1;
}

int AssignmentTableView::RowAt(float clientY, float contentX, float contentY) {
    // The header covers whatever row is scrolled under it.
    const float header = GetHeaderHeight();
    if (clientY < header) return -1;
    if (!(contentX >= 0.0f) || contentX >= GetContentWidth()) return -1;
    const float offset = contentY - header;
    if (!(offset >= 0.0f)) return -1;
    const double index = std::floor(double(offset) / double(GetRowStep()));
    if (index >= double(GetVisibleRows().Size())) return -1;
    return int(index);
}

int AssignmentTableView::HeaderCellAt(float contentX, const std::vector<float>& edges) const {
    const float inset = 4.0f * GetDisplayScale();
    for (size_t j = 0; j + 1 < edges.size(); ++j) {
        if (contentX >= edges[j] + inset && contentX <= edges[j + 1] - inset) return int(j);
    }
    return -1;
}

RectF AssignmentTableView::ToggleBoxOf(const Row& row, int32_t index) {
    const float s = GetDisplayScale();
    const float step = GetRowStep();
    const float y = GetHeaderHeight() + float(index) * step;
    return {20.0f * s * float(row.GetLevel()) - 14.0f * s, y + step / 2.0f - 3.0f * s, 9.0f * s,
            9.0f * s};
}

void AssignmentTableView::SortByColumn(int column) {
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
    SortLeaves();
}

bool AssignmentTableView::OnMouseDown(uint32_t flags, float x, float y) {
    (void)flags;
    m_cellCursor->SetPosition(-1, -1);
    m_movedColumn = -1;
    Layout* layout = GetLayout();
    if (!layout) return false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    const std::vector<float> edges = ColumnEdges();
    const int columns = int(edges.size()) - 1;
    const float s = GetDisplayScale();

    if (y >= 0.0f && y <= GetHeaderHeight()) {
        // A press on the header works on columns only: the rows scrolled under it and the
        // selection stay as they are.
        for (int j = 0; j < columns; ++j) {
            const float r = edges[size_t(j) + 1];
            if (px >= r - 3.0f * s && px <= r + 3.0f * s) {
                m_resizeColumn = j;
                return true;
            }
        }
        if (const int cell = HeaderCellAt(px, edges); cell >= 0) {
            // The press only grabs the column: the release sorts when the pointer never left the
            // cell, so a drag that moves the column does not also re-sort the rows.
            m_dragColumn = cell;
            m_movedColumn = cell;
            m_dragLeftSource = false;
            m_cursor = TableCursor::Move;
            return true;
        }
        return false;
    }

    const int hit = RowAt(y, px, py);
    auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->SetSelected(int64_t(i) == hit);
    m_cellCursor->SetPosition(hit >= 0 ? ColumnAt(px, edges) : -1, hit);
    return false;
}

bool AssignmentTableView::OnMouseMove(uint32_t flags, float x, float y) {
    Layout* layout = GetLayout();
    if (!layout) return false;
    const float px = ToContentX(x);
    const std::vector<float> edges = ColumnEdges();
    const int columns = int(edges.size()) - 1;
    const float s = GetDisplayScale();
    const float width = edges.back();
    const bool inHeader = y >= 0.0f && y <= GetHeaderHeight();
    bool handled = false;

    if (m_dragColumn < 0 && m_resizeColumn < 0) {
        bool overGrip = false;
        for (int j = 0; inHeader && j < columns && !overGrip; ++j) {
            const float r = edges[size_t(j) + 1];
            overGrip = px >= r - 3.0f * s && px <= r + 3.0f * s;
        }
        m_cursor = overGrip ? TableCursor::SizeWestEast : TableCursor::Arrow;
    }

    // The drop mark follows the pointer only while a header cell is being dragged.
    if ((flags & kMouseLeft) && m_dragColumn >= 0) {
        const int cell = inHeader ? HeaderCellAt(px, edges) : -1;
        if (cell != m_dragColumn) m_dragLeftSource = true;
        if (px > width) {
            m_dropTarget = columns;
            handled = true;
        } else if (cell >= 0) {
            m_dropTarget = cell;
            m_cursor = TableCursor::Move;
            handled = true;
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

bool AssignmentTableView::OnMouseUp(uint32_t flags, float x, float y) {
    (void)flags;
    Layout* layout = GetLayout();
    const bool headerGesture = m_dragColumn >= 0 || m_resizeColumn >= 0;
    if (layout && m_dragColumn >= 0) {
        if (!m_dragLeftSource) {
            // A click on the header cell: sort by its column.
            const bool onSource = y >= 0.0f && y <= GetHeaderHeight() &&
                                  HeaderCellAt(ToContentX(x), ColumnEdges()) == m_dragColumn;
            if (onSource) SortByColumn(m_dragColumn);
        } else if (m_dropTarget >= 0) {
            layout->MoveColumn(uint32_t(m_dragColumn), uint32_t(m_dropTarget));
            m_movedColumn = m_dropTarget > m_dragColumn ? m_dropTarget - 1 : m_dropTarget;
        }
    }
    m_resizeColumn = -1;
    m_dragColumn = -1;
    m_dropTarget = -1;
    m_dragLeftSource = false;
    m_cursor = TableCursor::Arrow;
    if (!layout) return true;

    // A release that ends a column drag or resize toggles nothing it happens to end over.
    if (!headerGesture) {
        const float px = ToContentX(x);
        const float py = ToContentY(y);
        const int hit = RowAt(y, px, py);
        if (Row* row = GetVisibleRows().At(hit); row && row->IsGroupRow()) {
            if (Inside(ToggleBoxOf(*row, hit), px, py)) row->SetExpanded(!row->IsExpanded());
        }
    }
    LayOutRowBounds();
    return true;
}

bool AssignmentTableView::HitTestCell(float x, float y, Column** outColumn, Row** outRow) {
    Layout* layout = GetLayout();
    if (!layout) return false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    Row* row = GetVisibleRows().At(RowAt(y, px, py));
    if (row && !row->IsAssignmentRow()) row = nullptr;
    const int index = ColumnAt(px, ColumnEdges());
    Column* column = index >= 0 ? layout->GetColumn(uint32_t(index)) : nullptr;
    if (outRow) *outRow = row;
    if (outColumn) *outColumn = column;
    if (!row || !column || !m_progress) return false;
    return m_progress->IsFieldEditable(*row->GetAssignment(), column->FieldId());
}

bool AssignmentTableView::IsCellEditable(int column, int visibleRow, Column** outColumn,
                                         Row** outRow) {
    Layout* layout = GetLayout();
    Column* target = layout && column >= 0 ? layout->GetColumn(uint32_t(column)) : nullptr;
    if (outColumn && target) *outColumn = target;
    Row* row = GetVisibleRows().At(visibleRow);
    if (!row || !row->IsAssignmentRow()) return false;
    if (outRow) *outRow = row;
    if (!target) return false;
    return m_progress && m_progress->IsFieldEditable(*row->GetAssignment(), target->FieldId());
}

std::wstring AssignmentTableView::GetText() {
    Layout* layout = GetLayout();
    document::Document* document = GetDocument();
    if (!layout || !document) return {};
    const int32_t count = std::max(layout->GetColumnCount(), 0);
    const int32_t fields = std::max(layout->GetSpreadsheetColumnCount(), 0);
    const int codePage = int(document->text_code_page);

    // The spreadsheet's part (the field's caption, then its periods) is in the header and in every
    // line, or in neither: with no spreadsheet beside the table, or no field to show, each row is
    // one line of its columns.
    const bool withSheet = m_spreadsheet && fields > 0;
    std::vector<int64_t> periods;
    if (withSheet) periods = m_spreadsheet->ExportPeriods();
    const int32_t unit = withSheet ? m_spreadsheet->GetUnit() : 0;

    std::wstring text;
    for (int32_t j = 0; j < count; ++j) {
        if (Column* column = layout->GetColumn(uint32_t(j))) {
            std::wstring caption = column->GetCaption(kAssignmentCategory);
            if (column->FieldId() > 100000) caption = DecodeCodePage(caption, codePage);
            text += ClipboardCell(std::move(caption));
        }
        text += L'\t';
    }
    if (withSheet) {
        text += L"Spreadsheet Field\t";
        for (int64_t p : periods) text += ClipboardCell(s_date(p).to_string()) + L'\t';
    }
    text += L'\n';

    const auto& rows = GetVisibleRows().rows;
    const int32_t lines = withSheet ? fields : 1;
    std::wstring columnsText;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = *rows[i];
        // A row's own columns, repeated on each of its lines.
        columnsText.clear();
        for (int32_t j = 0; j < count; ++j) {
            if (const Column* column = layout->GetColumn(uint32_t(j))) {
                const uint32_t field = column->FieldId();
                std::wstring cell;
                if (row.IsGroupRow() && j == 0) {
                    cell = DecodeCodePage(static_cast<GroupRow&>(row).GetTitle(), codePage);
                } else {
                    cell = row.GetColumnValue(int(field))->to_string();
                    if (document::IsEncodedTextField(field)) cell = DecodeCodePage(cell, codePage);
                }
                columnsText += ClipboardCell(std::move(cell));
            }
            columnsText += L'\t';
        }
        for (int32_t k = 0; k < lines; ++k) {
            if (i > 0 || k > 0) text += L'\n';
            text += columnsText;
            if (!withSheet) continue;
            Column* field = layout->GetSpreadsheetColumn(uint32_t(k));
            if (!field) {
                text += L'\t';
                for (size_t p = 0; p < periods.size(); ++p) text += L'\t';
                continue;
            }
            text += ClipboardCell(field->GetCaption(kUsageCategory)) + L'\t';
            for (int64_t p : periods) {
                // Read at once: a band's period total lives only until the next one is asked for.
                text += ClipboardCell(
                            row.GetTimephasedValue(int(field->FieldId()), s_date(p), uint32_t(unit))
                                ->to_string()) +
                        L'\t';
            }
        }
    }
    return text;
}

}  // namespace kestrel::view
