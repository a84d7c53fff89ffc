#include "views/obs_table.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"
#include "model/reference_records.h"
#include "values/label_table.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "views/row_tree.h"

namespace kestrel::view {
namespace {

constexpr int32_t kObsNameLabel = 51114;
constexpr uint32_t kHeaderFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;
constexpr uint32_t kNameFormat = kTextSingleLine | kTextVCenter;

}  // namespace

RecordTreeTableView::RecordTreeTableView(document::Document* document,
                                         std::vector<FixedColumn> columns)
    : TableView(document), m_columns(std::move(columns)) {
    ApplyScale();
}

RecordTreeTableView::~RecordTreeTableView() {
    // The list points into the tree, which the base destroys after this.
    GetVisibleRows().Clear();
}

void RecordTreeTableView::ApplyScale() {
    TableView::ApplyScale();
    m_fonts.ApplyScale();
    m_widths.clear();
    for (const FixedColumn& column : m_columns) m_widths.push_back(column.baseWidth * Scale());
}

void RecordTreeTableView::Rebuild() {
    TableView::Rebuild();
    const float header = GetHeaderHeight();
    const float height = GetRowHeight();
    const float width = GetContentWidth();
    const auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetBounds({0.0f, header + float(i) * height + 1.0f, width, height - 1.0f});
}

float RecordTreeTableView::GetContentWidth() {
    float width = 0.0f;
    for (float w : m_widths) width += w;
    return width;
}

std::vector<float> RecordTreeTableView::Edges() const {
    std::vector<float> edges;
    float x = 0.0f;
    for (float w : m_widths) edges.push_back(x += w);
    return edges;
}

Row* RecordTreeTableView::GetSelectedRow() {
    const auto& rows = GetVisibleRows().rows;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it)->IsSelected()) return *it;
    }
    return nullptr;
}

int RecordTreeTableView::RowAt(float clientX, float clientY) {
    const float header = GetHeaderHeight();
    if (clientY < header) return -1;  // the header covers the rows scrolled under it
    const float px = ToContentX(clientX);
    if (!(px >= 0.0f) || px > GetContentWidth()) return -1;
    return RowIndexAt(ToContentY(clientY));
}

RectF RecordTreeTableView::ToggleBoxOf(const Row& row, int32_t index) {
    const float s = Scale();
    const float y = GetHeaderHeight() + float(index) * GetRowHeight();
    return {20.0f * s * float(row.GetLevel()) - 14.0f * s, y + 6.0f * s, 9.0f * s, 9.0f * s};
}

void RecordTreeTableView::Draw(const RectF& client) {
    if (!GetDocument()) return;
    DrawRows(client);
    DrawHeader();
}

void RecordTreeTableView::DrawRows(const RectF& client) {
    Canvas& canvas = GetCanvas();
    const auto& rows = GetVisibleRows().rows;
    const float s = Scale();
    const float W = GetContentWidth();
    const float hh = GetHeaderHeight();
    const float rh = GetRowHeight();
    const float oy = float(canvas.GetOriginY());

    // Every row that shows below the header, the one cut by the bottom edge included.
    const double first = std::floor(double(oy) / rh);
    const double last = std::floor(double(oy + client.height - hh) / rh) + 1.0;
    const size_t begin = size_t(std::clamp(first, 0.0, double(rows.size())));
    const size_t end = size_t(std::clamp(last, 0.0, double(rows.size())));

    float y = hh + float(begin) * rh;
    for (size_t i = begin; i < end; ++i) {
        Row& row = *rows[i];
        // Only the drawn rows are placed here: hit tests work from the row index, not bounds.
        row.SetBounds({0.0f, y + 1.0f, W, rh - 1.0f});
        const bool selected = row.IsSelected();
        if (selected) canvas.FillRect(Color::SkyBlue, 0.0f, y, W, rh);
        if (HasChildRecords(row)) {
            const RectF box = ToggleBoxOf(row, int32_t(i));
            const PointF centre = box.GetCenter();
            canvas.DrawLine(kSolid, Color::Black, box.x, box.y, centre.x, centre.y, 2.0f);
            if (row.IsExpanded())
                canvas.DrawLine(kSolid, Color::Black, box.x + 8.0f * s, box.y, centre.x, centre.y,
                                2.0f);
            else
                canvas.DrawLine(kSolid, Color::Black, box.x, box.y + 8.0f * s, centre.x, centre.y,
                                2.0f);
            row.SetToggleBox(box);
        }
        DrawRowTexts(row, y, selected ? Color::White : m_fonts.Cell().GetColor());
        canvas.DrawLine(kSolid, Color::Grey100, W, y, W, y + rh, 1.0f);
        y += rh;
    }
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, hh, W, hh, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, y, W, y, 1.0f);
}

void RecordTreeTableView::DrawHeader() {
    Canvas& canvas = GetCanvas();
    const float s = Scale();
    const float W = GetContentWidth();
    const float hh = GetHeaderHeight();
    const float top = float(canvas.GetOriginY());
    const float contentHeight = GetContentHeight();
    canvas.FillRect(Color::White, 0.0f, top, W, hh);
    float x = 0.0f;
    for (size_t k = 0; k < m_columns.size(); ++k) {
        const float w = m_widths[k];
        canvas.DrawText(m_fonts.Header(), kHeaderFormat, 0, GetLabel(m_columns[k].labelId),
                        x + 5.0f * s, top, w - 5.0f * s, hh);
        const float edge = x + w;
        if (int(k) == m_draggedColumn)
            canvas.DrawLine(kSolid, Color::Blue, edge, top, edge, contentHeight, 2.0f);
        else
            canvas.DrawLine(kSolid, Color::Grey100, edge, top, edge, top + hh, 1.0f);
        x = edge;
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, top, W, top, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, top + hh, W, top + hh, 1.0f);
}

bool RecordTreeTableView::OnMouseDown(uint32_t flags, float x, float y) {
    (void)flags;
    if (y >= 0.0f && y <= GetHeaderHeight()) {
        // The header holds only the column edges; a press there leaves the selection alone.
        const float px = ToContentX(x);
        const float s = Scale();
        const std::vector<float> edges = Edges();
        for (size_t k = 0; k < edges.size(); ++k) {
            if (px >= edges[k] - 3.0f * s && px <= edges[k] + 3.0f * s) {
                m_draggedColumn = int(k);
                return true;
            }
        }
        return false;
    }
    const int hit = RowAt(x, y);
    auto& rows = GetVisibleRows().rows;
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->SetSelected(int64_t(i) == hit);
    return false;
}

bool RecordTreeTableView::OnMouseMove(uint32_t flags, float x, float y) {
    (void)flags;
    const float px = ToContentX(x);
    const float s = Scale();
    const std::vector<float> edges = Edges();
    bool handled = false;
    m_cursor = TableCursor::Arrow;
    if (y >= 0.0f && y <= GetHeaderHeight()) {
        for (float edge : edges) {
            if (px >= edge - 3.0f * s && px <= edge + 3.0f * s) {
                m_cursor = TableCursor::SizeWestEast;
                handled = true;
                break;
            }
        }
    }
    if (m_draggedColumn >= 0 && size_t(m_draggedColumn) < m_widths.size()) {
        const float left = edges[size_t(m_draggedColumn)] - m_widths[size_t(m_draggedColumn)];
        float minimum = 30.0f * s;
        if (m_draggedColumn == 0)
            minimum = float(GetVisibleRows().deepestLevel) * 20.0f * s + 30.0f * s;
        m_widths[size_t(m_draggedColumn)] = std::max(px - left, minimum);
        m_cursor = TableCursor::SizeWestEast;
        handled = true;
    }
    return handled;
}

bool RecordTreeTableView::OnMouseUp(uint32_t flags, float x, float y) {
    (void)flags;
    const bool dragging = m_draggedColumn >= 0;
    m_draggedColumn = -1;
    if (dragging) return false;
    const int hit = RowAt(x, y);
    Row* row = GetVisibleRows().At(hit);
    if (!row || !HasChildRecords(*row)) return false;
    if (!RectContains(ToggleBoxOf(*row, hit), ToContentX(x), ToContentY(y))) return false;
    row->SetExpanded(!row->IsExpanded());
    return true;
}

// ---------------------------------------------------------------------------------------------

OBSTableView::OBSTableView(document::Document* document)
    : RecordTreeTableView(document, {{kObsNameLabel, 600.0f}}) {}

std::unique_ptr<RootRow> OBSTableView::BuildTree() {
    auto root = RootRow::Create();
    document::Document* document = GetDocument();
    if (!document) return root;
    std::vector<document::ObsRecord*> tops;
    for (const auto& obs : document->obs) {
        if (!obs->parent) tops.push_back(obs.get());
    }
    AppendHierarchy(
        *root, tops,
        [](document::ObsRecord* r) -> const auto& {
            return r->children;
        },
        [](document::ObsRecord& r) { return std::make_unique<OBSRow>(r); });
    // The stored numbers decide, whatever the null flags say; the file's order breaks ties.
    SortHierarchy(*root, [](Row& a, Row& b) {
        const document::ObsRecord* x = a.GetOBS();
        const document::ObsRecord* y = b.GetOBS();
        if (!x || !y) return false;
        if (x->seq_num.value() != y->seq_num.value()) return x->seq_num.value() < y->seq_num.value();
        return x->index.value() < y->index.value();
    });
    return root;
}

bool OBSTableView::HasChildRecords(const Row& row) const {
    const document::ObsRecord* obs = row.GetOBS();
    return obs && !obs->children.empty();
}

void OBSTableView::DrawRowTexts(Row& row, float y, Color color) {
    const document::ObsRecord* obs = row.GetOBS();
    if (!obs) return;
    const float indent = 20.0f * Scale() * float(row.GetLevel());
    GetCanvas().DrawTextColored(TextFont(), color, kNameFormat,
                                int(GetDocument()->text_code_page), obs->obs_name.text(), indent,
                                y, GetContentWidth() - indent, GetRowHeight());
}

}  // namespace kestrel::view
