/*
 * Lists the rows that belong to the record selected in a master view, paints those in sight and
 * selects one by a press. Rebuild makes a fresh row tree through the derived AddRows, flattens it
 * into the visible list and puts back the selection it saved from the old rows. DrawRows hands
 * each row in sight to the derived DrawCells, and DrawCellText fits a text between the pane edges
 * DrawRows stored, so within a paint DrawRows comes first. WidenColumns stands apart: it shares a
 * pane's spare width among columns.
 */
#include "details/tab_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "views/draw/code_page.h"

namespace kestrel::view {

TabTableView::TabTableView(View* masterView, document::Document* document)
    : View(document), m_masterView(masterView) {
    m_metrics.Sync();
}

// The list points at rows m_root owns, so it is dropped while they still live; members are
// destroyed only after this body.
TabTableView::~TabTableView() { GetVisibleRows().Drop(); }

void TabTableView::ApplyScale() { m_metrics.Sync(); }

const detail::TabTableMetrics& TabTableView::Metrics() {
    m_metrics.Sync();
    return m_metrics;
}

float TabTableView::GetContentHeight() {
    return Metrics().headerHeight + float(GetVisibleRows().Size()) * m_metrics.rowHeight;
}

float TabTableView::GetHeaderHeight() { return Metrics().headerHeight; }

float TabTableView::GetRowHeight() { return Metrics().rowHeight; }

void TabTableView::Rebuild() {
    // While the master has no row selected (its record hidden in a closed band, say), the
    // selection made for that record is kept for when the record is selected again.
    if (m_listed) m_kept = Selection();
    VisibleRowList& list = GetVisibleRows();
    list.Clear();  // before the rows it lists go
    m_root.reset();
    m_listed = false;
    m_listedFor = nullptr;
    // Leaving here keeps m_kept, so a later Rebuild can still restore the selection.
    if (!m_masterView || !IsReady()) return;
    m_root = RootRow::Create();
    if (Row* selected = m_masterView->GetSelectedRow()) {
        AddRows(*m_root, *selected);
        m_listed = true;
        m_listedFor = selected->GetRecord();
    }
    // Reselect searches the flattened list, so it has to be filled first.
    list.Flatten(*m_root);
    Reselect();
}

TabTableView::KeptSelection TabTableView::Selection() const {
    KeptSelection kept{m_listedFor};
    const auto& rows = GetVisibleRows().rows;
    // The last selected row is the one shown as selected.
    const auto selected = std::find_if(rows.rbegin(), rows.rend(),
                                       [](const Row* row) { return row->IsSelected(); });
    // Without a selected row only the master is kept, and Reselect then selects nothing.
    if (selected == rows.rend()) return kept;
    kept.record = (*selected)->GetRecord();
    // base() - 1 is the selected row itself, so only rows before it count: with records A, B, B, B
    // and the last one selected, the rank is 2.
    kept.rank = size_t(std::count_if(rows.begin(), selected.base() - 1, [&kept](const Row* row) {
        return row->GetRecord() == kept.record;
    }));
    return kept;
}

void TabTableView::Reselect() {
    // Records are compared by address and not read, so one that no longer exists merely fails to
    // match.
    if (!m_listedFor || m_listedFor != m_kept.master || !m_kept.record) return;
    size_t rank = 0;
    for (Row* row : GetVisibleRows().rows) {
        if (row->GetRecord() != m_kept.record) continue;
        if (rank++ == m_kept.rank) {
            row->SetSelected(true);
            return;
        }
    }
}

Row* TabTableView::GetSelectedRow() { return detail::LastSelectedRow(GetVisibleRows()); }

float TabTableView::DrawRows(const RectF& client, float width) {
    Canvas& canvas = GetCanvas();
    const detail::TabTableMetrics& m = Metrics();
    const float h = m.rowHeight;
    // Shown edges in content coordinates, like the cells: origin 120, client.x 0 and a pane 300
    // wide give 120 to 420.
    m_shownLeft = float(canvas.GetOriginX()) + client.x;
    m_shownRight = m_shownLeft + client.width;
    const auto& rows = GetVisibleRows().rows;
    const RowRange range =
        VisibleRowRange(rows.size(), m.headerHeight, h, float(canvas.GetOriginY()), client.height);
    float y = m.headerHeight + float(range.first) * h;
    for (size_t r = range.first; r < range.end; ++r, y += h) {
        Row& row = *rows[r];
        // Bounds are set even for a table without width, before the test that skips its painting.
        row.SetBounds({0, y + 1, width, h - 1});
        if (!(width > 0.0f)) continue;
        if (row.IsSelected()) canvas.FillRect(Color::SkyBlue, 0, y, width, h);
        DrawCells(row, r, y, row.IsSelected() ? Color::White : m.cellFont->GetColor());
    }
    return y;
}

void TabTableView::DrawCellText(const Font& font, Color color, int codePage,
                                const std::wstring& text, float left, float top, float width,
                                float height) {
    const float inset = 5 * Metrics().scale;
    // The inset follows the clipping, so cut text keeps its gap too: at scale 1 a cell from 100,
    // 80 wide, in a pane showing 120 to 420 gets its text from 125 to 180.
    const float start = std::max(left, m_shownLeft) + inset;
    const float end = std::min(left + width, m_shownRight);
    if (!(end > start)) return;
    Canvas& canvas = GetCanvas();
    // A sliver of a cell too narrow for the ellipsis shows nothing rather than part of one.
    const bool edgeCuts = left < m_shownLeft || left + width > m_shownRight;
    if (edgeCuts && end - start < canvas.MeasureText(font, L"...").width &&
        end - start < canvas.MeasureText(font, DecodeCodePage(text, codePage)).width)
        return;
    canvas.DrawTextColored(font, color, kTextSingleLine | kTextVCenter | kTextWordEllipsis,
                           codePage, text, start, top, end - start, height);
}

void TabTableView::SelectAt(float x, float y) {
    const detail::TabTableMetrics& m = Metrics();
    // Compared before scrolling is added, since the header stays put while rows move under it.
    if (y < m.headerHeight) return;
    const auto& rows = GetVisibleRows().rows;
    SelectOnly(rows, RowAtPoint(rows.size(), m.headerHeight, m.rowHeight, ShownWidth(), y,
                                ToContentX(x), ToContentY(y)));
}

float TabTableView::NeededWidth(const Font& font, const std::wstring& text, int codePage) {
    Canvas& canvas = GetCanvas();
    if (!canvas.GetSurface() || text.empty()) return 0.0f;
    const float width = canvas.MeasureText(font, DecodeCodePage(text, codePage)).width;
    // Rounded up so that a fraction of a pixel cannot cut the text: 61.2 at scale 1 needs 72.
    return std::ceil(width) + 10.0f * Metrics().scale;
}

std::vector<float> WidenColumns(const std::vector<float>& widths, const std::vector<float>& needs,
                                float paneWidth) {
    std::vector<float> shown = widths;
    // A pixel is kept for the closing line at the right end.
    float room = std::floor(paneWidth - 1.0f - std::accumulate(widths.begin(), widths.end(), 0.0f));
    if (!(room > 0.0f)) return shown;
    // Columns short of their need, the smallest shortfall first.
    std::vector<std::pair<float, size_t>> lacking;
    for (size_t i = 0; i < widths.size() && i < needs.size(); ++i) {
        const float missing = std::ceil(needs[i] - widths[i]);
        if (missing > 0.0f) lacking.push_back({missing, i});
    }
    // Smallest first, so what a small need leaves over raises the later shares. Widths 50, 50, 50
    // with needs 60, 100, 120 in a pane of 211 have room 60: the grants are 10 of a share of 20,
    // then 25 and 25, giving 60, 75, 75.
    std::sort(lacking.begin(), lacking.end());
    for (size_t k = 0; k < lacking.size(); ++k) {
        // An equal share of what is left for this column and the wider ones after it.
        const float share = std::floor(room / float(lacking.size() - k));
        const float grant = std::min(lacking[k].first, share);
        shown[lacking[k].second] += grant;
        room -= grant;
    }
    return shown;
}

}  // namespace kestrel::view
