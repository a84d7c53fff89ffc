#pragma once
// The activity's "Resources", "Predecessors" and "Successors" tabs: flat tables of the selected
// activity's assignments or relationships, with columns from the current activity layout that
// the user can resize and reorder by mouse, and clipboard text. A column shows at least the width
// the layout keeps for it, and wider, into the room the pane has beside the table, as far as its
// caption and texts need; the layout's widths never change for that.
//
//   ActivityResourcesTableView tab(&activityTable, document);
//   tab.SetLayout(activityLayout);
//   tab.Rebuild();                 // after the master's selection changes
//   tab.Draw(client);
#include <memory>
#include <string>
#include <vector>

#include "details/tab_table.h"
#include "layouts/layout.h"
#include "views/draw/font.h"
#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::view {

/// Shared mechanics of the three layout-driven tab tables.
class ActivityLinkTableView : public TabTableView {
public:
    /// The sum of the layout's widths at the display scale: widening never makes the pane scroll.
    float GetContentWidth() override;
    void Draw(const RectF& client) override;
    /// Header captions, each followed by a TAB, then one line per row of cells joined by TAB.
    /// Empty without a layout.
    void WriteText(ClipboardText& out) override;

    // Resizing and moving columns by their header, as in the main tables.
    bool OnMouseDown(uint32_t flags, float x, float y) override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;
    TableCursor GetCursor() const override { return m_header.Cursor(); }
    int GetMovedColumn() override {
        return m_header.MovedColumnIn(GetLayout() ? Columns() : nullptr);
    }
    /// The columns as the last paint widened them.
    std::vector<float> GetColumnEdges() override { return Edges(); }

protected:
    ActivityLinkTableView(View* masterView, document::Document* document)
        : TabTableView(masterView, document) {}

    /// The layout's column list of this table, or null.
    virtual ColumnList* Columns() = 0;
    /// Catalogue category of the captions.
    virtual uint32_t CaptionCategory() const = 0;
    virtual Color HeaderBottomLineColor() const = 0;
    /// Appends the rows of the selected activity.
    virtual void AddActivityRows(RootRow& root, document::TaskRecord& activity) = 0;

private:
    bool IsReady() const override { return GetLayout() != nullptr; }
    float ShownWidth() override { return GetLayout() ? Edges().back() : 0.0f; }
    void AddRows(RootRow& root, Row& masterRow) override;
    /// The columns, empty without a layout.
    const ColumnList& ListedColumns();
    /// The columns' edges as shown: the layout's widths, widened by the last paint's measures.
    std::vector<float> Edges();
    /// Measures what each column's caption and texts need, for a pane `paneWidth` wide.
    void MeasureNeeds(float paneWidth);
    void DrawCells(Row& row, size_t index, float y, Color textColor) override;
    void DrawHeader(const std::vector<float>& edges);

    HeaderGestures m_header;
    std::vector<float> m_paintEdges;  // the columns' edges of the paint under way
    /// What a column needed at the last paint; a column is known by its record and field.
    struct Need {
        const Column* column;
        uint32_t fieldId;
        float width;
    };
    std::vector<Need> m_needs;
    float m_paneWidth = 0.0f;  // the pane of the last paint; 0 before the first
};

/// The selected activity's resource assignments.
class ActivityResourcesTableView final : public ActivityLinkTableView {
public:
    ActivityResourcesTableView(View* masterView, document::Document* document)
        : ActivityLinkTableView(masterView, document) {}
    bool IsActivityResourcesTableView() const override { return true; }

private:
    ColumnList* Columns() override;
    uint32_t CaptionCategory() const override { return 5; }
    Color HeaderBottomLineColor() const override { return Color::Grey200; }
    void AddActivityRows(RootRow& root, document::TaskRecord& activity) override;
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
    uint32_t CaptionCategory() const override { return 4; }
    Color HeaderBottomLineColor() const override { return Color::Grey100; }
    void AddActivityRows(RootRow& root, document::TaskRecord& activity) override;

    int m_direction;
};

}  // namespace kestrel::view
