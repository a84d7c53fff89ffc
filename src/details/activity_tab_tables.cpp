#include "details/activity_tab_tables.h"

#include <algorithm>

#include "catalogue/field_def.h"
#include "details/detail_common.h"
#include "details/record_lists.h"
#include "model/document.h"
#include "views/table_common.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kCellFormat = kTextSingleLine | kTextVCenter;
constexpr uint32_t kHeaderFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;

}  // namespace

ActivityLinkTableView::ActivityLinkTableView(View* masterView, document::Document* document)
    : View(document), m_masterView(masterView) {
    m_metrics.Sync();
}

ActivityLinkTableView::~ActivityLinkTableView() { GetVisibleRows().Clear(); }

void ActivityLinkTableView::ApplyScale() { m_metrics.Sync(); }

size_t ActivityLinkTableView::ColumnCount() {
    ColumnList* columns = GetLayout() ? Columns() : nullptr;
    return columns ? columns->size() : 0;
}

Column* ActivityLinkTableView::ColumnAt(size_t index) {
    ColumnList* columns = GetLayout() ? Columns() : nullptr;
    return columns && index < columns->size() ? (*columns)[index].get() : nullptr;
}

float ActivityLinkTableView::GetContentWidth() {
    if (!GetLayout()) return 0.0f;
    const float scale = GetDisplayScale();
    float width = 0.0f;
    for (size_t i = 0, n = ColumnCount(); i < n; ++i) width += ColumnAt(i)->Width() * scale;
    return width;
}

float ActivityLinkTableView::GetContentHeight() {
    m_metrics.Sync();
    return m_metrics.headerHeight + float(GetVisibleRows().Size()) * m_metrics.rowHeight;
}

float ActivityLinkTableView::GetHeaderHeight() {
    m_metrics.Sync();
    return m_metrics.headerHeight;
}

float ActivityLinkTableView::GetRowHeight() {
    m_metrics.Sync();
    return m_metrics.rowHeight;
}

void ActivityLinkTableView::Rebuild() {
    VisibleRowList& list = GetVisibleRows();
    list.Clear();  // before the rows it lists go
    m_root.reset();
    if (!GetLayout() || !m_masterView) return;
    m_root = RootRow::Create();
    Row* selected = m_masterView->GetSelectedRow();
    if (selected && selected->IsActivityRow() && selected->GetActivity()) {
        AddRows(*m_root, *selected->GetActivity());
    }
    list.Flatten(*m_root);
}

Row* ActivityLinkTableView::GetSelectedRow() {
    return detail::LastSelectedRow(GetVisibleRows());
}

void ActivityLinkTableView::Draw(const RectF& /*client*/) {
    if (!GetLayout()) return;
    m_metrics.Sync();
    DrawRows();
    DrawHeader();
}

void ActivityLinkTableView::DrawRows() {
    Canvas& canvas = GetCanvas();
    const float width = GetContentWidth();
    const float h = m_metrics.rowHeight;
    const float s = m_metrics.scale;
    const int codePage = detail::TextCodePage(GetDocument());
    const size_t n = ColumnCount();
    float y = m_metrics.headerHeight;
    for (Row* row : GetVisibleRows().rows) {
        row->SetBounds({0, y + 1, width, h - 1});
        if (n > 0) {
            if (row->IsSelected()) canvas.FillRect(Color::SkyBlue, 0, y, width, h);
            const Color color = row->IsSelected() ? Color::White : m_metrics.cellFont->GetColor();
            float x = 0;
            for (size_t i = 0; i < n; ++i) {
                Column* column = ColumnAt(i);
                const float w = column->Width() * s;
                const uint32_t id = column->FieldId();
                canvas.DrawTextColored(*m_metrics.cellFont, color, kCellFormat,
                                       document::IsEncodedTextField(id) ? codePage : 0,
                                       detail::ValueText(row->GetColumnValue(int(id))), x + 5 * s,
                                       y, w - 5 * s, h);
                canvas.DrawLine(kSolid, Color::Grey100, x + w, y, x + w, y + h, 1);
                canvas.DrawLine(kSolid, Color::Grey100, x, y + h, x + w, y + h, 1);
                x += w;
            }
        }
        y += h;
    }
    canvas.DrawLine(kSolid, Color::Grey100, 0, m_metrics.headerHeight, width, m_metrics.headerHeight, 1);
    canvas.DrawLine(kSolid, Color::Grey100, 0, y, width, y, 1);
}

void ActivityLinkTableView::DrawHeader() {
    Canvas& canvas = GetCanvas();
    const float top = float(canvas.GetOriginY());
    const float h = m_metrics.headerHeight;
    const float s = m_metrics.scale;
    const float width = GetContentWidth();
    const float bottom = GetContentHeight();
    const size_t n = ColumnCount();
    m_gripRects.clear();
    m_headerRects.clear();
    canvas.FillRect(Color::White, 0, top, width, h);
    if (m_dropColumn >= 0 && size_t(m_dropColumn) == n) {
        canvas.DrawLine(kSolid, Color::Blue, width, top, width, bottom, 2);
    }
    float x = 0;
    for (size_t i = 0; i < n; ++i) {
        Column* column = ColumnAt(i);
        const float w = column->Width() * s;
        const int j = int(i);
        if (j == m_dragColumn || j == m_movedColumn) canvas.FillRect(Color::SkyBlue, x, top, w, h);
        if (j == m_resizeColumn) {
            canvas.DrawLine(kSolid, Color::Blue, x + w, top, x + w, bottom, 2);
        } else if (j == m_dropColumn) {
            canvas.DrawLine(kSolid, Color::Blue, x, top, x, bottom, 2);
        }
        canvas.DrawLine(kSolid, Color::Grey100, x + w, top, x + w, top + h, 1);
        canvas.DrawTextColored(*m_metrics.headerFont, m_metrics.headerFont->GetColor(), kHeaderFormat, 0,
                               column->GetCaption(CaptionCategory()), x + 5 * s, top, w - 5 * s, h);
        m_gripRects.push_back({x + w - 2 * s, top, 4 * s, h});
        m_headerRects.push_back({x + 3 * s, top, w - 6 * s, h});
        x += w;
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0, top, x, top, 1);
    canvas.DrawLine(kSolid, HeaderBottomLineColor(), 0, top + h, x, top + h, 1);
}

std::wstring ActivityLinkTableView::GetText() {
    std::wstring text;
    if (!GetLayout()) return text;
    const size_t n = ColumnCount();
    for (size_t i = 0; i < n; ++i)
        AppendClipboardCell(text, ColumnAt(i)->GetCaption(CaptionCategory()));
    text.push_back(L'\n');
    const auto& rows = GetVisibleRows().rows;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text.push_back(L'\n');
        // Cells are joined by TAB: none after the last, which would paste as an empty column.
        for (size_t i = 0; i < n; ++i) {
            if (i > 0) text.push_back(L'\t');
            text += ClipboardCell(
                detail::ValueText(rows[r]->GetColumnValue(int(ColumnAt(i)->FieldId()))));
        }
    }
    return text;
}

bool ActivityLinkTableView::OnMouseDown(uint32_t /*flags*/, float x, float y) {
    m_metrics.Sync();
    m_movedColumn = -1;
    bool handled = false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    for (size_t i = 0; i < m_gripRects.size(); ++i) {
        if (RectContains(m_gripRects[i], px, py)) {
            m_resizeColumn = int(i);
            handled = true;
            break;
        }
    }
    for (size_t i = 0; i < m_headerRects.size(); ++i) {
        if (RectContains(m_headerRects[i], px, py)) {
            m_dragColumn = m_movedColumn = int(i);
            m_cursor = TableCursor::Move;
            handled = true;
            break;
        }
    }
    // The frozen header covers the rows scrolled under it: a press there selects nothing.
    if (y > m_metrics.headerHeight) {
        for (Row* row : GetVisibleRows().rows)
            row->SetSelected(RectContains(row->GetBounds(), px, py));
    }
    return handled;
}

bool ActivityLinkTableView::OnMouseMove(uint32_t flags, float x, float y) {
    bool handled = false;
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    m_cursor = TableCursor::Arrow;
    for (const RectF& grip : m_gripRects) {
        if (RectContains(grip, px, py)) {
            m_cursor = TableCursor::SizeWestEast;
            handled = true;
            break;
        }
    }
    if (flags & kMouseLeft) {
        if (px > GetContentWidth()) {
            m_dropColumn = int(m_headerRects.size());
            handled = true;
        } else {
            for (size_t i = 0; i < m_headerRects.size(); ++i) {
                if (RectContains(m_headerRects[i], px, py)) {
                    m_dropColumn = int(i);
                    m_cursor = TableCursor::Move;
                    handled = true;
                    break;
                }
            }
        }
    }
    if (m_resizeColumn < 0) return handled;
    Column* column = ColumnAt(size_t(m_resizeColumn));
    if (!column) return handled;
    const float scale = GetDisplayScale();
    float left = 0;
    for (int i = 0; i < m_resizeColumn; ++i) left += ColumnAt(size_t(i))->Width() * scale;
    float minimum = scale * 30.0f;
    if (m_resizeColumn == 0) minimum += float(GetVisibleRows().deepestLevel) * scale * 20.0f;
    column->SetWidth(std::max(px - left, minimum) / scale);
    m_cursor = TableCursor::SizeWestEast;
    return true;
}

bool ActivityLinkTableView::OnMouseUp(uint32_t /*flags*/, float /*x*/, float /*y*/) {
    if (m_dragColumn > -1 && m_dropColumn > -1 && GetLayout()) {
        MoveColumn(uint32_t(m_dragColumn), uint32_t(m_dropColumn));
        m_movedColumn = m_dropColumn > m_dragColumn ? m_dropColumn - 1 : m_dropColumn;
    }
    m_resizeColumn = m_dragColumn = m_dropColumn = -1;
    m_cursor = TableCursor::Arrow;
    return true;
}

ColumnList* ActivityResourcesTableView::Columns() { return GetLayout()->GetResourceColumns(); }

void ActivityResourcesTableView::MoveColumn(uint32_t from, uint32_t to) {
    GetLayout()->MoveResourceColumn(from, to);
}

void ActivityResourcesTableView::AddRows(RootRow& root, document::TaskRecord& activity) {
    for (document::AssignmentRecord* a : activity.assignments) {
        if (a) root.AddChild(std::make_unique<AssignmentRow>(*a));
    }
}

ColumnList* RelationshipTableView::Columns() {
    return m_direction == 0 ? GetLayout()->GetPredColumns() : GetLayout()->GetSuccColumns();
}

void RelationshipTableView::MoveColumn(uint32_t from, uint32_t to) {
    if (m_direction == 0) {
        GetLayout()->MovePredColumn(from, to);
    } else {
        GetLayout()->MoveSuccColumn(from, to);
    }
}

document::TaskRecord* RelationshipTableView::RelatedActivity() {
    Row* row = GetSelectedRow();
    document::RelationshipRecord* link = row ? row->GetRelationship() : nullptr;
    if (!link) return nullptr;
    return m_direction == 0 ? link->predecessor : link->successor;
}

void RelationshipTableView::AddRows(RootRow& root, document::TaskRecord& activity) {
    const auto& links = m_direction == 0 ? activity.predecessors : activity.successors;
    for (document::RelationshipRecord* r : links) {
        if (r) root.AddChild(std::make_unique<RelationshipRow>(*r));
    }
}

}  // namespace kestrel::view
