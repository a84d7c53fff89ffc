/*
 * Shows a tree of document records as a table with a fixed set of labelled columns, and fills it
 * with the OBS records of a document. The general view draws rows, toggle boxes and header and
 * handles the mouse, while a derived view supplies the tree through BuildRecordTree and the cell
 * texts through DrawRowTexts. Drawing and mouse handling both compute column edges from the same
 * columns and scale, so what is hit matches what is drawn. Rows are addressed by their index in
 * the visible row list, which gives their vertical position.
 */
#include "views/obs_table.h"

#include <algorithm>

#include "layouts/layout.h"
#include "model/document.h"
#include "model/reference_records.h"
#include "values/label_table.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"

namespace kestrel::view {
namespace {

constexpr int32_t kObsNameLabel = 51114;
constexpr uint32_t kHeaderFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;
constexpr uint32_t kNameFormat = kTextSingleLine | kTextVCenter;

}  // namespace

RecordTreeTableView::RecordTreeTableView(document::Document* document,
                                         std::vector<FixedColumn> columns)
    : TableView(document), m_fixed(std::move(columns)) {
    // Column k is built from m_fixed[k]; ApplyScale and DrawHeader index both lists with one k, so
    // their size and order must stay equal.
    for (const FixedColumn& column : m_fixed)
        m_columns.push_back(std::make_unique<Column>(0, column.baseWidth, document));
    ApplyScale();
}

RecordTreeTableView::~RecordTreeTableView() = default;

// Sets each column back to its base width, replacing whatever width it had before.
void RecordTreeTableView::ApplyScale() {
    TableView::ApplyScale();
    m_fonts.ApplyScale();
    for (size_t k = 0; k < m_columns.size(); ++k) m_columns[k]->SetWidth(m_fixed[k].baseWidth);
}

std::unique_ptr<RootRow> RecordTreeTableView::BuildTree() {
    document::Document* document = GetDocument();
    return document ? BuildRecordTree(*document) : RootRow::Create();
}

RowPlacement RecordTreeTableView::GetRowPlacement() {
    return {GetHeaderHeight(), GetRowHeight(), GetContentWidth()};
}

float RecordTreeTableView::GetContentWidth() { return ColumnEdges(m_columns, Scale()).back(); }

std::vector<float> RecordTreeTableView::GetColumnWidths() const {
    const std::vector<float> edges = ColumnEdges(m_columns, Scale());
    std::vector<float> widths;
    // Each width is the gap between neighbouring edges: edges 0, 200, 600 give 200 and 400.
    // Writing k + 1 on the left avoids the unsigned wrap of size() - 1 on an empty list.
    for (size_t k = 0; k + 1 < edges.size(); ++k) widths.push_back(edges[k + 1] - edges[k]);
    return widths;
}

// Both DrawRows and OnMouseUp take the box from here, so a click lands on the box as drawn. With a
// header of 30 and rows of 20, index 2 starts at 70.
RectF RecordTreeTableView::ToggleBoxOf(const Row& row, int32_t index) {
    // These rows keep their box a pixel lower than the layout tables do.
    return ToggleBoxAt(row.GetLevel(), GetHeaderHeight() + float(index) * GetRowHeight(), Scale(),
                       6.0f);
}

void RecordTreeTableView::Draw(const RectF& client) {
    if (!GetDocument()) return;
    const std::vector<float> edges = ColumnEdges(m_columns, Scale());
    // Rows go first: the header's white fill then covers any row scrolled beneath it.
    DrawRows(client, edges);
    DrawHeader(edges);
}

void RecordTreeTableView::DrawRows(const RectF& client, const std::vector<float>& edges) {
    Canvas& canvas = GetCanvas();
    const auto& rows = GetVisibleRows().rows;
    const float W = edges.back();
    const float hh = GetHeaderHeight();
    const float rh = GetRowHeight();
    m_fonts.FitRows(rh);
    const RowRange range =
        VisibleRowRange(rows.size(), hh, rh, float(canvas.GetOriginY()), client.height);

    // Starts at the first visible row in content coordinates: header 30, rows of 20 and first = 10
    // give 230.
    float y = hh + float(range.first) * rh;
    for (size_t i = range.first; i < range.end; ++i) {
        Row& row = *rows[i];
        // Only the drawn rows are placed here: hit tests work from the row index, not bounds.
        row.SetBounds({0.0f, y + 1.0f, W, rh - 1.0f});
        const bool selected = row.IsSelected();
        if (selected) canvas.FillRect(Color::SkyBlue, 0.0f, y, W, rh);
        if (row.HasChildren())
            DrawToggle(canvas, row, ToggleBoxOf(row, int32_t(i)), Color::Black, Scale());
        DrawRowTexts(row, y, selected ? Color::White : m_fonts.Cell().GetColor(), edges);
        canvas.DrawLine(kSolid, Color::Grey100, W, y, W, y + rh, 1.0f);
        y += rh;
    }
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, hh, W, hh, 1.0f);
    // After the loop y is the bottom of the last drawn row, so this line closes the table there.
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, y, W, y, 1.0f);
}

void RecordTreeTableView::DrawHeader(const std::vector<float>& edges) {
    Canvas& canvas = GetCanvas();
    const float s = Scale();
    const float W = edges.back();
    const float hh = GetHeaderHeight();
    // Following the canvas origin keeps the header at the top of the view while the rows scroll.
    const float top = float(canvas.GetOriginY());
    const float contentHeight = GetContentHeight();
    canvas.FillRect(Color::White, 0.0f, top, W, hh);
    for (size_t k = 0; k < m_fixed.size(); ++k) {
        const float x = edges[k];
        const float edge = edges[k + 1];
        canvas.DrawText(m_fonts.Header(), kHeaderFormat, 0, GetLabel(m_fixed[k].labelId),
                        x + 5.0f * s, top, edge - x - 5.0f * s, hh);
        // The column being resized gets a blue guide down to the content height instead of the
        // short grey header edge.
        if (int(k) == m_header.ResizeColumn())
            canvas.DrawLine(kSolid, Color::Blue, edge, top, edge, contentHeight, 2.0f);
        else
            canvas.DrawLine(kSolid, Color::Grey100, edge, top, edge, top + hh, 1.0f);
    }
    canvas.DrawLine(kSolid, Color::Grey200, 0.0f, top, W, top, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, top + hh, W, top + hh, 1.0f);
}

bool RecordTreeTableView::OnMouseDown(uint32_t, float x, float y) {
    const float header = GetHeaderHeight();
    const std::vector<float> edges = ColumnEdges(m_columns, Scale());
    const HeaderGestures::Press press = m_header.OnPress(edges, ToContentX(x), y, header, Scale());
    // The header holds only the column edges; a press there leaves the selection alone.
    if (y < header) return press != HeaderGestures::Press::None;
    // The header test uses the view's y because the header does not scroll; finding a row also
    // needs the content position.
    SelectOnly(GetVisibleRows().rows, RowUnderPoint(*this, y, ToContentX(x), ToContentY(y)));
    return false;
}

bool RecordTreeTableView::OnMouseMove(uint32_t flags, float x, float y) {
    return m_header.OnMove(flags, &m_columns, ColumnEdges(m_columns, Scale()), ToContentX(x), y,
                           GetHeaderHeight(), Scale(), GetVisibleRows().deepestLevel);
}

bool RecordTreeTableView::OnMouseUp(uint32_t, float x, float y) {
    // Read before OnRelease gets to end the gesture, so that letting go of a column edge never
    // toggles a row.
    const bool resizing = m_header.IsActive();
    const float px = ToContentX(x);
    const float py = ToContentY(y);
    m_header.OnRelease(&m_columns, ColumnEdges(m_columns, Scale()), px, y, GetHeaderHeight(),
                       Scale());
    if (resizing) return false;
    const int32_t hit = RowUnderPoint(*this, y, px, py);
    Row* row = GetVisibleRows().At(hit);
    // The row is null-checked since the release may hit none, and a row without children has no
    // box to toggle.
    return row && row->HasChildren() && ToggleOnRelease(*row, ToggleBoxOf(*row, hit), px, py);
}

// ---------------------------------------------------------------------------------------------

OBSTableView::OBSTableView(document::Document* document)
    : RecordTreeTableView(document, {{kObsNameLabel, 600.0f}}) {}

std::unique_ptr<RootRow> OBSTableView::BuildRecordTree(document::Document& document) {
    return BuildSequencedTree<OBSRow>(document.obs, &Row::GetOBS);
}

void OBSTableView::DrawRowTexts(Row& row, float y, Color color, const std::vector<float>& edges) {
    const document::ObsRecord* obs = row.GetOBS();
    if (!obs) return;
    // Level 2 at scale 1.5 indents by 60; the text width shrinks by the same amount, so the cell
    // still ends at the last column edge.
    const float indent = 20.0f * Scale() * float(row.GetLevel());
    GetCanvas().DrawTextColored(TextFont(), color, kNameFormat,
                                int(GetDocument()->text_code_page), obs->obs_name.text(), indent,
                                y, edges.back() - indent, GetRowHeight());
}

}  // namespace kestrel::view
