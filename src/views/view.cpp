#include "views/view.h"

#include <algorithm>
#include <cmath>

#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "views/clipboard_text.h"
#include "views/draw/display_scale.h"
#include "views/table_common.h"

namespace kestrel::view {

View::View(document::Document* document)
    : m_visibleRows(std::make_unique<VisibleRowList>()),
      m_canvas(std::make_unique<Canvas>()),
      m_document(document) {}

View::~View() = default;

std::wstring View::GetText() {
    ClipboardText text;
    WriteText(text);
    return text.ToWide();
}

std::vector<float> View::GetColumnEdges() { return ColumnEdges(m_layout, GetDisplayScale()); }

float ScaledRowHeight(uint32_t baseHeight, uint32_t linesPerRow, float scale) noexcept {
    const float height = float(std::max<uint32_t>(baseHeight, 1)) *
                         float(std::max<uint32_t>(linesPerRow, 1)) * scale;
    return std::isfinite(height) && height >= 1.0f ? height : 1.0f;
}

float ScaledColumnWidth(float storedWidth, float scale) noexcept {
    const float width = (std::isfinite(storedWidth) ? std::max(storedWidth, 1.0f) : 1.0f) * scale;
    return std::isfinite(width) && width >= 1.0f ? width : 1.0f;
}

TableView::TableView(document::Document* document) : View(document) {
    // The virtual metrics of a subclass are not reachable yet: it calls ApplyScale itself.
    m_scale = GetDisplayScale();
    m_headerHeight = 30.0f * m_scale;
    m_baseRowHeight = SavedSettings().tableFormat.rowHeight;
}

TableView::~TableView() {
    // The list points into the tree, which goes after this.
    GetVisibleRows().Drop();
}

uint32_t TableView::GetBaseRowHeight() const { return SavedSettings().tableFormat.rowHeight; }

void TableView::ApplyScale() {
    m_scale = GetDisplayScale();
    m_headerHeight = GetBaseHeaderHeight() * m_scale;
    m_baseRowHeight = GetBaseRowHeight();
}

float TableView::GetRowHeight() {
    return ScaledRowHeight(m_baseRowHeight, GetLinesPerRow(), m_scale);
}

float TableView::GetContentWidth() {
    Layout* layout = GetLayout();
    if (!layout) return 0.0f;
    const float scale = GetDisplayScale();
    float width = 0.0f;
    const int32_t count = layout->GetColumnCount();
    for (int32_t i = 0; i < count; ++i) {
        if (const Column* column = layout->GetColumn(uint32_t(i)))
            width += ScaledColumnWidth(column->Width(), scale);
    }
    return width;
}

float TableView::GetContentHeight() {
    return GetHeaderHeight() + float(GetVisibleRows().Size()) * GetRowStep();
}

void TableView::ListRows() {
    VisibleRowList& list = GetVisibleRows();
    if (!m_root) {
        list.Clear();
        return;
    }
    list.Relist(*m_root, GetFlattenRules(), GetRowPlacement());
}

void TableView::Rebuild() {
    if (!IsReady()) return;
    if (m_root && m_treeLayout != GetLayout()) {
        // Bands of another layout would read its grouping entries, which may be gone.
        GetVisibleRows().Drop();
        m_root.reset();
    }
    if (!m_root) {
        OnTreeDropped();
        m_orderedRows = kAllRows;
        m_root = BuildTree();
        m_treeLayout = GetLayout();
    } else if (IsBuildPending()) {
        // Whatever reads the tree after a RegroupFirst reads it whole.
        m_orderedRows = kAllRows;
        OrderRest(*m_root);
    }
    ListRows();
}

void TableView::RegroupFirst(size_t rows) {
    m_buildRows = rows == 0 ? 1 : rows;
    Regroup();
    m_buildRows = kAllRows;
}

void TableView::FinishBuild() {
    if (IsBuildPending()) Rebuild();
}

void TableView::AdoptTree(std::unique_ptr<RootRow> root) {
    if (!root) return;
    GetVisibleRows().Clear();
    OnTreeDropped();
    m_orderedRows = kAllRows;
    m_root = std::move(root);
    m_treeLayout = GetLayout();
    // Through the table's own Rebuild: it lists the rows and lays out what depends on them.
    Rebuild();
}

std::unique_ptr<RootRow> TableView::TakeTree() {
    // The list points into the tree: it empties before the tree leaves. The rows are only freed
    // after this, so their listed places need no resetting.
    GetVisibleRows().Drop();
    OnTreeDropped();
    m_treeLayout = nullptr;
    m_orderedRows = kAllRows;
    return std::move(m_root);
}

void TableView::Regroup() {
    // The list points into the old tree: empty it before the tree goes. Rebuild tells the table
    // the tree went.
    GetVisibleRows().Drop();
    m_root.reset();
    m_orderedRows = kAllRows;
    if (!IsReady()) OnTreeDropped();
    Rebuild();
}

bool TableView::ExpandKeptTree() {
    if (!IsReady() || !m_root || m_treeLayout != GetLayout()) return false;
    std::vector<Row*> pending{m_root.get()};
    while (!pending.empty()) {
        Row* row = pending.back();
        pending.pop_back();
        row->SetExpanded(true);
        row->SetSelected(false);
        for (const auto& child : row->Children()) pending.push_back(child.get());
    }
    Rebuild();
    return true;
}

void TableView::CollapseAll() {
    for (Row* row : GetVisibleRows().rows) {
        row->SetSelected(false);
        if (row->HasChildren()) row->SetExpanded(false);
    }
    Rebuild();
}

void TableView::CollapseToLevel(uint16_t level) {
    for (Row* row : GetVisibleRows().rows) {
        row->SetSelected(false);
        if (row->HasChildren() && row->GetLevel() >= level) row->SetExpanded(false);
    }
    Rebuild();
}

Row* TableView::GetSelectedRow() {
    for (Row* row : GetVisibleRows().rows) {
        if (row->IsSelected()) return row;
    }
    return nullptr;
}

}  // namespace kestrel::view
