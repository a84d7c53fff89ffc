#pragma once
// The model views: every table, chart, form and tab a pane hosts. A view reads its document and
// layout, keeps its rows and paints through its own canvas; the host sets the canvas surface and
// scroll origin before each Draw and passes mouse events as client points.
//
//   view.SetLayout(layout);
//   view.Rebuild();
//   view.GetCanvas().SetSurface(&surface);
//   view.GetCanvas().SetOrigin(scrollX, scrollY);
//   view.Draw({0, 0, clientWidth, clientHeight});
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layouts/draw_types.h"
#include "layouts/row.h"
#include "views/draw/canvas.h"
#include "views/visible_row_list.h"

namespace kestrel::document {
class Document;
}

namespace kestrel::view {

class CellCursor;
class ClipboardText;
class Column;
class Layout;

/// Key and button flags of a mouse event.
enum MouseFlags : uint32_t {
    kMouseLeft = 0x1,
    kMouseRight = 0x2,
    kMouseShift = 0x4,
    kMouseControl = 0x8,
    kMouseMiddle = 0x10,
};

/// The pointer the host shows over a view: over a column's edge it resizes the column, while a
/// header cell is dragged it moves the column.
enum class TableCursor : uint8_t { Arrow, SizeWestEast, Move };

/// Base of every view. Never owns its rows' records, its document or its layout.
class View {
public:
    explicit View(document::Document* document);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Type queries: callers branch on these, never on run-time type information.
    virtual bool IsActivityTableView() const { return false; }
    virtual bool IsWBSTableView() const { return false; }
    virtual bool IsProjectTableView() const { return false; }
    virtual bool IsResourceTableView() const { return false; }
    virtual bool IsOBSTableView() const { return false; }
    virtual bool IsRoleTableView() const { return false; }
    virtual bool IsGanttView() const { return false; }
    virtual bool IsDetailView() const { return false; }
    virtual bool IsActivityDetailView() const { return false; }
    virtual bool IsWBSDetailView() const { return false; }
    virtual bool IsProjectCodeTableView() const { return false; }
    virtual bool IsProjectDetailView() const { return false; }
    virtual bool IsResourceDetailView() const { return false; }
    virtual bool IsAssignmentDetailView() const { return false; }
    virtual bool IsOBSDetailView() const { return false; }
    virtual bool IsRoleDetailView() const { return false; }
    virtual bool IsRelationshipTableView() const { return false; }
    virtual bool IsActivityCodeTableView() const { return false; }
    virtual bool IsActivityStepTableView() const { return false; }
    virtual bool IsOBSResponsibilityTableView() const { return false; }
    virtual bool IsResourceCodeTableView() const { return false; }
    virtual bool IsResourceRoleTableView() const { return false; }
    virtual bool IsRoleRateTableView() const { return false; }
    virtual bool IsRoleLimitTableView() const { return false; }
    virtual bool IsTaskMemoTableView() const { return false; }
    virtual bool IsWBSMemoTableView() const { return false; }
    virtual bool IsHTMLView() const { return false; }
    virtual bool IsAssignmentTableView() const { return false; }
    virtual bool IsSpreadsheetView() const { return false; }
    virtual bool IsActivityResourcesTableView() const { return false; }
    virtual bool IsActivityFeedbackFromResourcesView() const { return false; }
    /// The main table of a category (every TableView is one): a pane keeps its selected row in
    /// view as its rows or the pane change.
    virtual bool IsCategoryTable() const { return false; }

    /// Size of everything the view draws, in content pixels.
    virtual float GetContentWidth() = 0;
    virtual float GetContentHeight() = 0;
    virtual float GetHeaderHeight() { return 0.0f; }
    virtual float GetRowHeight() { return 0.0f; }

    /// Makes the rows and the visible-row list current.
    virtual void Rebuild() = 0;
    /// Paints through the canvas; `client` is the host's client area in client pixels.
    virtual void Draw(const RectF& client) = 0;

    virtual Row* GetSelectedRow() { return nullptr; }
    /// Index the column last dropped by a header drag now has; -1 for none.
    virtual int GetMovedColumn() { return -1; }
    /// Writes the view as clipboard text, as the copy command hands it to the clipboard: a
    /// header line of captions and a line for each listed row. A view that copies nothing (a
    /// chart, a form) writes nothing.
    virtual void WriteText(ClipboardText& /*out*/) {}
    /// What WriteText writes, as wide text.
    std::wstring GetText();
    virtual void Regroup() {}
    /// Every row expanded and unselected, as a regroup leaves them; a regroup by default.
    virtual void ExpandAll() { Regroup(); }
    virtual void CollapseAll() {}
    virtual void CollapseToLevel(uint16_t) {}
    /// Makes listed rows [0, end) the rows a whole build lists, before a view beside paints them.
    virtual void PrepareRows(size_t /*end*/) {}
    /// Recomputes fonts and metrics from the display scale and the row-height settings.
    virtual void ApplyScale() {}
    virtual CellCursor* GetCellCursor() { return nullptr; }
    virtual bool IsCellEditable(int /*column*/, int /*visibleRow*/, Column** /*outColumn*/,
                                Row** /*outRow*/) {
        return false;
    }
    /// x and y in client pixels.
    virtual bool HitTestCell(float /*x*/, float /*y*/, Column** /*outColumn*/, Row** /*outRow*/) {
        return false;
    }
    /// Mouse events at a client point; true when the view handled it and wants a repaint.
    virtual bool OnMouseMove(uint32_t /*flags*/, float /*x*/, float /*y*/) { return false; }
    virtual bool OnMouseUp(uint32_t /*flags*/, float /*x*/, float /*y*/) { return false; }
    virtual bool OnMouseDown(uint32_t /*flags*/, float /*x*/, float /*y*/) { return false; }
    /// The pointer to show after the last mouse event.
    virtual TableCursor GetCursor() const { return TableCursor::Arrow; }
    /// Left edge of every column, then the right edge of the last, in content pixels, as the
    /// view paints them; by default those of its layout's main columns, none without a layout.
    /// The Left and Right keys step across the columns by them.
    virtual std::vector<float> GetColumnEdges();

    Canvas& GetCanvas() noexcept { return *m_canvas; }
    VisibleRowList& GetVisibleRows() noexcept { return *m_visibleRows; }
    const VisibleRowList& GetVisibleRows() const noexcept { return *m_visibleRows; }
    document::Document* GetDocument() const noexcept { return m_document; }
    Layout* GetLayout() const noexcept { return m_layout; }
    /// Borrowed; null takes the layout away.
    void SetLayout(Layout* layout) noexcept { m_layout = layout; }
    uint32_t GetLinesPerRow() const noexcept { return m_linesPerRow; }
    /// Two while a baseline is shown in the activity, WBS and project tables; never below one.
    void SetLinesPerRow(uint32_t lines) noexcept { m_linesPerRow = lines < 1 ? 1 : lines; }

    /// A client point as a content point: the canvas origin added.
    float ToContentX(float clientX) const noexcept { return clientX + float(m_canvas->GetOriginX()); }
    float ToContentY(float clientY) const noexcept { return clientY + float(m_canvas->GetOriginY()); }

private:
    std::unique_ptr<VisibleRowList> m_visibleRows;
    std::unique_ptr<Canvas> m_canvas;
    document::Document* m_document;
    Layout* m_layout = nullptr;
    uint32_t m_linesPerRow = 1;
};

/// A point inside a rectangle, edges included. A rectangle without area (never painted) holds
/// nothing, so a click at the origin cannot find a row before the first paint.
constexpr bool RectContains(const RectF& rect, float x, float y) noexcept {
    return rect.width > 0.0f && rect.height > 0.0f && x >= rect.x && x <= rect.x + rect.width &&
           y >= rect.y && y <= rect.y + rect.height;
}

/// A row height in content pixels: base height (from settings, at scale 1) times lines per row
/// times the scale, never below one pixel, so dividing by it is always safe.
float ScaledRowHeight(uint32_t baseHeight, uint32_t linesPerRow, float scale) noexcept;
/// A layout column's width in content pixels: its stored width, at least one pixel, times the
/// scale.
float ScaledColumnWidth(float storedWidth, float scale) noexcept;

/// What every table view shares: the row tree under a root, its build, regroup, collapse and
/// flattening, the content sizes and the selection. A table supplies its tree and its rules.
class TableView : public View {
public:
    explicit TableView(document::Document* document);
    ~TableView() override;

    bool IsCategoryTable() const final { return true; }

    float GetContentWidth() override;
    float GetContentHeight() override;
    float GetHeaderHeight() override { return m_headerHeight; }
    float GetRowHeight() override;
    /// Height of one listed row: one row height, or several lines of it in a table whose rows
    /// take more.
    virtual float GetRowStep() { return GetRowHeight(); }

    /// When ready: builds the tree if there is none (or it was built for another layout), then
    /// lists it afresh.
    void Rebuild() override;
    /// Drops the tree; when ready builds it anew and lists it.
    void Regroup() override;
    /// Regroup for a paint that shows no listed row past `rows`: a large tree has only the rows
    /// those show in their order, and FinishBuild (or anything else that reads the tree, or a
    /// paint further down) orders the rest. The listing is whole either way.
    void RegroupFirst(size_t rows);
    /// True while a RegroupFirst has left rows to order.
    bool IsBuildPending() const noexcept { return m_orderedRows != kAllRows; }
    /// Orders the rows a RegroupFirst left and lists the tree again.
    void FinishBuild();
    /// Finishes the build when listed rows [0, end) are not all in their order.
    void PrepareRows(size_t end) override {
        if (end > m_orderedRows) FinishBuild();
    }
    void CollapseAll() override;
    /// Collapses the rows with children at or below `level`; every listed row loses its selection.
    void CollapseToLevel(uint16_t level) override;
    void ApplyScale() override;
    Row* GetSelectedRow() override;

    RootRow* GetRoot() const noexcept { return m_root.get(); }
    /// A tree for the layout set, built apart from the table's own, which it leaves alone: a
    /// worker thread may build it while the table is not shown. Null when not ready.
    std::unique_ptr<RootRow> BuildDetachedTree() { return IsReady() ? BuildTree() : nullptr; }
    /// Takes a tree that BuildDetachedTree made for the layout set, and lists it.
    void AdoptTree(std::unique_ptr<RootRow> root);
    /// Gives up the tree and empties the listing; the next Rebuild builds anew. The caller may
    /// free the rows after the repaint, when their count makes freeing them cost a frame.
    std::unique_ptr<RootRow> TakeTree();

protected:
    /// A table is ready with its document and layout; tables that read no layout override it.
    virtual bool IsReady() const { return GetDocument() && GetLayout(); }
    /// A new tree for the current document, layout, grouping, sorting and filters.
    virtual std::unique_ptr<RootRow> BuildTree() = 0;
    virtual FlattenRules GetFlattenRules() const { return {}; }
    /// Where the listing puts each listed row's bounds; none by default.
    virtual RowPlacement GetRowPlacement() { return {}; }
    /// Before the tree goes or a new one is built: what a table keeps of it must go too.
    virtual void OnTreeDropped() {}
    static constexpr size_t kAllRows = size_t(-1);
    /// The listed rows a build under way must put in order (kAllRows outside a RegroupFirst).
    size_t RowsToOrder() const noexcept { return m_buildRows; }
    /// A build that ordered only RowsToOrder rows says so; FinishBuild then calls OrderRest.
    void LeaveRowsUnordered() noexcept { m_orderedRows = m_buildRows; }
    /// Orders every row of a tree that a build left partly ordered.
    virtual void OrderRest(RootRow& /*root*/) {}
    /// Row height at scale 1 for one line; the table row height setting by default.
    virtual uint32_t GetBaseRowHeight() const;
    /// Header height at scale 1.
    virtual float GetBaseHeaderHeight() const { return 30.0f; }
    /// Expand All for a table whose tree, once built, is what a regroup would build again: every
    /// row of a tree built for the current layout expanded and unselected, then listed afresh.
    /// False, and nothing done, without such a tree.
    bool ExpandKeptTree();

private:
    void ListRows();

    std::unique_ptr<RootRow> m_root;
    size_t m_buildRows = kAllRows;    // rows the build under way must order
    size_t m_orderedRows = kAllRows;  // listed rows in their order in the tree kept
    // The layout the tree was built for: its bands point at that layout's grouping entries.
    const Layout* m_treeLayout = nullptr;
    float m_scale = 1.0f;
    float m_headerHeight = 30.0f;
    uint32_t m_baseRowHeight = 18;
};

}  // namespace kestrel::view
