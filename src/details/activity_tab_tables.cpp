/*
 * Shows the records linked to one selected activity as a table, handles the mouse on its column
 * header and writes the table out as clipboard text. The base class does this work for whatever
 * columns and rows a derived table supplies through Columns() and AddActivityRows(). A paint first
 * measures captions and cells, then combines those measures with the layout's widths into column
 * edges, then draws rows and header along these edges. The measures outlive the paint, so mouse
 * handling works on the widened columns the user sees.
 */
#include "details/activity_tab_tables.h"

#include <algorithm>

#include "catalogue/field_def.h"
#include "details/detail_common.h"
#include "details/record_lists.h"
#include "model/document.h"

namespace kestrel::view {
// Returns a reference in both cases, so the empty list has to be static. The layout is tested
// before Columns() is called because the derived versions dereference GetLayout().
const ColumnList& ActivityLinkTableView::ListedColumns() {
    static const ColumnList kNone;
    const ColumnList* columns = GetLayout() ? Columns() : nullptr;
    return columns ? *columns : kNone;
}

std::vector<float> ActivityLinkTableView::Edges() {
    const ColumnList& columns = ListedColumns();
    std::vector<float> edges = ColumnEdges(columns, Metrics().scale);
    // Before the first paint there is nothing measured, and the layout's own widths stand.
    if (!(m_paneWidth > 0.0f) || m_needs.empty()) return edges;
    std::vector<float> widths(columns.size()), needs(columns.size(), 0.0f);
    for (size_t i = 0; i < columns.size(); ++i) {
        widths[i] = edges[i + 1] - edges[i];
        const Column* column = columns[i].get();
        for (const Need& need : m_needs) {
            // Both the address and the field must match: a column that was given another field
            // since the paint keeps its plain width until it is measured again. The stored pointer
            // is compared but not dereferenced, so a measure may outlive its column.
            if (column && need.column == column && need.fieldId == column->FieldId())
                needs[i] = need.width;
        }
    }
    widths = WidenColumns(widths, needs, m_paneWidth);
    // Each edge builds on the one just rewritten, so widening one column pushes those after it to
    // the right.
    for (size_t i = 0; i < widths.size(); ++i) edges[i + 1] = edges[i] + widths[i];
    return edges;
}

void ActivityLinkTableView::MeasureNeeds(float paneWidth) {
    // Without a surface no text can be measured; the measures of the last paint are kept.
    if (!GetCanvas().GetSurface()) return;
    const detail::TabTableMetrics& m = Metrics();
    const int codePage = detail::TextCodePage(GetDocument());
    const auto& rows = GetVisibleRows().rows;
    m_needs.clear();
    m_paneWidth = paneWidth;
    for (const auto& owned : ListedColumns()) {
        Column* column = owned.get();
        if (!column) continue;
        const uint32_t id = column->FieldId();
        // The caption and the cells answer to different tests: HasFileText decides whether the
        // caption is decoded with the file's code page, IsEncodedTextField whether the cell texts
        // are.
        float width = NeededWidth(*m.headerFont, column->GetCaption(CaptionCategory()),
                                  document::HasFileText(id) ? codePage : 0);
        const int cellPage = document::IsEncodedTextField(id) ? codePage : 0;
        for (Row* row : rows) {
            width = std::max(
                width, NeededWidth(*m.cellFont, detail::ValueText(row->GetColumnValue(int(id))),
                                   cellPage));
        }
        m_needs.push_back({column, id, width});
    }
}

// Uses the layout's edges rather than Edges(), which may include widening made for the pane.
float ActivityLinkTableView::GetContentWidth() {
    return GetLayout() ? ColumnEdges(ListedColumns(), Metrics().scale).back() : 0.0f;
}

void ActivityLinkTableView::AddRows(RootRow& root, Row& masterRow) {
    if (masterRow.IsActivityRow() && masterRow.GetActivity())
        AddActivityRows(root, *masterRow.GetActivity());
}

// The order matters: Edges() reads what MeasureNeeds() stored, DrawCells() reads m_paintEdges
// while DrawRows() runs, and the header comes last so that it covers rows scrolled under it.
void ActivityLinkTableView::Draw(const RectF& client) {
    if (!GetLayout()) return;
    MeasureNeeds(client.width);
    m_paintEdges = Edges();
    const float width = m_paintEdges.back();
    const float bottom = DrawRows(client, width);
    const float header = Metrics().headerHeight;
    GetCanvas().DrawLine(kSolid, Color::Grey100, 0, header, width, header, 1);
    GetCanvas().DrawLine(kSolid, Color::Grey100, 0, bottom, width, bottom, 1);
    DrawHeader(m_paintEdges);
}

// Relies on m_paintEdges holding one edge more than there are columns, as Draw() has just set it.
// A null column gets its grid lines but no text.
void ActivityLinkTableView::DrawCells(Row& row, size_t, float y, Color textColor) {
    Canvas& canvas = GetCanvas();
    const detail::TabTableMetrics& m = Metrics();
    const ColumnList& columns = ListedColumns();
    const std::vector<float>& edges = m_paintEdges;
    const float h = m.rowHeight;
    const int codePage = detail::TextCodePage(GetDocument());
    for (size_t i = 0; i < columns.size(); ++i) {
        const float x = edges[i];
        const float w = edges[i + 1] - x;
        if (const Column* column = columns[i].get()) {
            const uint32_t id = column->FieldId();
            DrawCellText(*m.cellFont, textColor, document::IsEncodedTextField(id) ? codePage : 0,
                         detail::ValueText(row.GetColumnValue(int(id))), x, y, w, h);
        }
        canvas.DrawLine(kSolid, Color::Grey100, x + w, y, x + w, y + h, 1);
        canvas.DrawLine(kSolid, Color::Grey100, x, y + h, x + w, y + h, 1);
    }
}

void ActivityLinkTableView::DrawHeader(const std::vector<float>& edges) {
    Canvas& canvas = GetCanvas();
    const detail::TabTableMetrics& m = Metrics();
    const ColumnList& columns = ListedColumns();
    // Starting at the canvas origin keeps the header at the top of the pane while the rows scroll.
    const float top = float(canvas.GetOriginY());
    const float h = m.headerHeight;
    const float width = edges.back();
    const float bottom = GetContentHeight();
    const int codePage = detail::TextCodePage(GetDocument());
    canvas.FillRect(Color::White, 0, top, width, h);
    // A drop target equal to the column count means a drop after the last column. The loop below
    // does not reach that index, so its marker is drawn here.
    if (m_header.DropTarget() == int(columns.size()))
        canvas.DrawLine(kSolid, Color::Blue, width, top, width, bottom, 2);
    for (size_t i = 0; i < columns.size(); ++i) {
        const float x = edges[i];
        const float w = edges[i + 1] - x;
        const int j = int(i);
        if (j == m_header.DragSource() || j == GetMovedColumn())
            canvas.FillRect(Color::SkyBlue, x, top, w, h);
        // A resize is marked at the column's right edge, a drop at the left edge of the column it
        // would go before.
        if (j == m_header.ResizeColumn()) {
            canvas.DrawLine(kSolid, Color::Blue, x + w, top, x + w, bottom, 2);
        } else if (j == m_header.DropTarget()) {
            canvas.DrawLine(kSolid, Color::Blue, x, top, x, bottom, 2);
        }
        canvas.DrawLine(kSolid, Color::Grey100, x + w, top, x + w, top + h, 1);
        if (Column* column = columns[i].get()) {
            // Captions of user fields and codes come from the file, as in the main tables.
            const int page = document::HasFileText(column->FieldId()) ? codePage : 0;
            DrawCellText(*m.headerFont, m.headerFont->GetColor(), page,
                         column->GetCaption(CaptionCategory()), x, top, w, h);
        }
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0, top, width, top, 1);
    canvas.DrawLine(kSolid, HeaderBottomLineColor(), 0, top + h, width, top + h, 1);
}

void ActivityLinkTableView::WriteText(ClipboardText& out) {
    document::Document* document = GetDocument();
    if (!GetLayout() || !document) return;
    WriteTableText(out, ListedColumns(), *document, GetVisibleRows().rows, CaptionCategory(),
                   [](Row& row, uint32_t field) {
                       return detail::ValueText(row.GetColumnValue(int(field)));
                   });
}

// The header sees the press first, wherever it falls. The x is converted to content coordinates
// but y is not, because the header stays in place when the rows scroll.
bool ActivityLinkTableView::OnMouseDown(uint32_t /*flags*/, float x, float y) {
    const float header = GetHeaderHeight();
    const HeaderGestures::Press press =
        m_header.OnPress(Edges(), ToContentX(x), y, header, Metrics().scale);
    // The frozen header covers the rows scrolled under it: a press there selects nothing.
    if (y < header) return press != HeaderGestures::Press::None;
    SelectAt(x, y);
    return false;
}

bool ActivityLinkTableView::OnMouseMove(uint32_t flags, float x, float y) {
    return m_header.OnMove(flags, GetLayout() ? Columns() : nullptr, Edges(), ToContentX(x), y,
                           GetHeaderHeight(), Metrics().scale, GetVisibleRows().deepestLevel);
}

bool ActivityLinkTableView::OnMouseUp(uint32_t /*flags*/, float x, float y) {
    // A click on a caption sorts nothing here: these rows keep the order of their list.
    m_header.OnRelease(GetLayout() ? Columns() : nullptr, Edges(), ToContentX(x), y,
                       GetHeaderHeight(), Metrics().scale);
    return true;
}

// Needs a layout: the callers in the base class test GetLayout() before they call Columns().
ColumnList* ActivityResourcesTableView::Columns() { return GetLayout()->GetResourceColumns(); }

void ActivityResourcesTableView::AddActivityRows(RootRow& root, document::TaskRecord& activity) {
    for (document::AssignmentRecord* a : activity.assignments) {
        if (a) root.AddChild(std::make_unique<AssignmentRow>(*a));
    }
}

// The direction picks the column list here, the links in AddActivityRows() and the link's end in
// RelatedActivity(); the three must agree.
ColumnList* RelationshipTableView::Columns() {
    return m_direction == 0 ? GetLayout()->GetPredColumns() : GetLayout()->GetSuccColumns();
}

document::TaskRecord* RelationshipTableView::RelatedActivity() {
    Row* row = GetSelectedRow();
    document::RelationshipRecord* link = row ? row->GetRelationship() : nullptr;
    if (!link) return nullptr;
    return m_direction == 0 ? link->predecessor : link->successor;
}

// The lists may hold null links, which get no row.
void RelationshipTableView::AddActivityRows(RootRow& root, document::TaskRecord& activity) {
    const auto& links = m_direction == 0 ? activity.predecessors : activity.successors;
    for (document::RelationshipRecord* r : links) {
        if (r) root.AddChild(std::make_unique<RelationshipRow>(*r));
    }
}

}  // namespace kestrel::view
