#pragma once
// The activity's "Resources", "Predecessors" and "Successors" tabs: flat tables of the selected
// activity's assignments or relationships, with columns from the current activity layout that
// the user can resize and reorder by mouse, and clipboard text.
//
//   ActivityResourcesTableView tab(&activityTable, document);
//   tab.SetLayout(activityLayout);
//   tab.Rebuild();                 // after the master's selection changes
//   tab.Draw(client);
#include <memory>
#include <string>
#include <vector>

#include "layouts/layout.h"
#include "details/detail_common.h"
#include "views/draw/font.h"
#include "views/view.h"

namespace kestrel::view {

/// Shared mechanics of the three layout-driven tab tables.
class ActivityLinkTableView : public View {
public:
    ~ActivityLinkTableView() override;

    float GetContentWidth() override;
    float GetContentHeight() override;
    float GetHeaderHeight() override;
    float GetRowHeight() override;
    void Rebuild() override;
    void Draw(const RectF& client) override;
    Row* GetSelectedRow() override;
    int GetMovedColumn() override { return m_movedColumn; }
    /// Header captions, each followed by a TAB, then one line per row of cells joined by TAB.
    /// Empty without a layout.
    std::wstring GetText() override;
    void ApplyScale() override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;
    bool OnMouseDown(uint32_t flags, float x, float y) override;

    TableCursor GetCursor() const override { return m_cursor; }
    View* GetMasterView() const noexcept { return m_masterView; }

protected:
    ActivityLinkTableView(View* masterView, document::Document* document);

    /// The layout's column list of this table, or null.
    virtual ColumnList* Columns() = 0;
    virtual void MoveColumn(uint32_t from, uint32_t to) = 0;
    /// Catalogue category of the captions.
    virtual uint32_t CaptionCategory() const = 0;
    virtual Color HeaderBottomLineColor() const = 0;
    /// Appends the rows of the selected activity.
    virtual void AddRows(RootRow& root, document::TaskRecord& activity) = 0;

private:
    size_t ColumnCount();
    Column* ColumnAt(size_t index);
    void DrawRows();
    void DrawHeader();

    std::unique_ptr<RootRow> m_root;
    View* m_masterView;
    detail::TabTableMetrics m_metrics;
    std::vector<RectF> m_gripRects;
    int m_resizeColumn = -1;
    std::vector<RectF> m_headerRects;
    int m_dragColumn = -1;
    int m_dropColumn = -1;
    int m_movedColumn = -1;
    TableCursor m_cursor = TableCursor::Arrow;
};

/// The selected activity's resource assignments.
class ActivityResourcesTableView final : public ActivityLinkTableView {
public:
    ActivityResourcesTableView(View* masterView, document::Document* document)
        : ActivityLinkTableView(masterView, document) {}
    bool IsActivityResourcesTableView() const override { return true; }

private:
    ColumnList* Columns() override;
    void MoveColumn(uint32_t from, uint32_t to) override;
    uint32_t CaptionCategory() const override { return 5; }
    Color HeaderBottomLineColor() const override { return Color::Grey200; }
    void AddRows(RootRow& root, document::TaskRecord& activity) override;
};

/// The selected activity's predecessors (direction 0) or successors (direction 1).
class RelationshipTableView final : public ActivityLinkTableView {
public:
    RelationshipTableView(int direction, View* masterView, document::Document* document)
        : ActivityLinkTableView(masterView, document), m_direction(direction) {}
    bool IsRelationshipTableView() const override { return true; }
    int GetDirection() const noexcept { return m_direction; }
    /// The other end of the selected link, for the go-to button: the predecessor activity in the
    /// predecessors tab, the successor in the successors tab; null without a selection or when
    /// the file lacks that activity.
    document::TaskRecord* RelatedActivity();

private:
    ColumnList* Columns() override;
    void MoveColumn(uint32_t from, uint32_t to) override;
    uint32_t CaptionCategory() const override { return 4; }
    Color HeaderBottomLineColor() const override { return Color::Grey100; }
    void AddRows(RootRow& root, document::TaskRecord& activity) override;

    int m_direction;
};

}  // namespace kestrel::view
