#pragma once
// The activity table: every activity of the document as one row, as a flat sorted list, in bands
// grouped by the layout's grouping fields, or as each project's WBS hierarchy; painted through the
// canvas with its header, bands, indicator cells and progress-update marks, and driven by plain
// mouse events from the host.
//
//   ActivityTableView table(document);
//   table.SetLayout(views.GetActivityLayout());
//   table.Rebuild();
//   table.GetCanvas().SetSurface(&surface);
//   table.Draw({0, 0, 600, 400});
//   if (table.OnMouseDown(kMouseLeft, x, y)) table.Rebuild();
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::document {
class TaskRecord;
class WbsRecord;
}  // namespace kestrel::document

namespace kestrel::view {

class CellCursor;
class Column;
class Font;
class GroupItem;

/// What the table reads of progress-update mode. The progress-update set answers it; without one
/// the mode is off.
class ActivityProgressSource {
public:
    enum class Pending : uint8_t { None, Edited, Imported };

    virtual ~ActivityProgressSource() = default;
    virtual bool IsModeOn() const = 0;
    /// Pending cells show the record's own value instead of the pending one.
    virtual bool HidesUpdates() const = 0;
    /// True when the activity's project takes progress edits and the field is one of them.
    virtual bool IsFieldEditable(const document::TaskRecord& activity, uint32_t fieldId) const = 0;
    /// The unsaved edit of the field, else its value read from the update workbook.
    virtual Pending FindPending(const document::TaskRecord& activity, uint32_t fieldId,
                                std::wstring& text) const = 0;
};

class ActivityTableView final : public TableView {
public:
    explicit ActivityTableView(document::Document* document);
    ~ActivityTableView() override;

    bool IsActivityTableView() const override { return true; }

    void Draw(const RectF& client) override;
    void ApplyScale() override;
    float GetRowHeight() override;
    void Rebuild() override;
    int GetMovedColumn() override { return m_header.MovedColumn(); }
    std::wstring GetText() override;
    CellCursor* GetCellCursor() override;
    bool IsCellEditable(int column, int visibleRow, Column** outColumn, Row** outRow) override;
    bool HitTestCell(float x, float y, Column** outColumn, Row** outRow) override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;
    bool OnMouseDown(uint32_t flags, float x, float y) override;

    /// Field id of the auto-filter button under a client point, or 1 when none.
    uint32_t HitTestAutoFilterButton(float x, float y);
    /// Lists the activity whatever the filters say (until they are applied again), rebuilding the
    /// tree; the host then finds its row with VisibleRowList::FindRow.
    void RevealActivity(document::TaskRecord& activity);
    /// The filter dialogs clear every activity's reveal when they apply new filters.
    void ClearRevealedActivities();
    bool IsRevealed(const document::TaskRecord& activity) const;

    /// Drop the cached band totals of one baseline's fields in every listed band.
    void ClearProjectBaselineGroupTotals();
    void ClearBaseline1GroupTotals();
    void ClearBaseline2GroupTotals();
    void ClearBaseline3GroupTotals();

    /// Borrowed; null turns progress-update mode off for this table.
    void SetProgressSource(const ActivityProgressSource* source) noexcept { m_progress = source; }
    TableCursor GetCursor() const noexcept { return m_header.Cursor(); }

    // Header state, for the host and tests.
    int GetResizeColumn() const noexcept { return m_header.ResizeColumn(); }
    int GetDragSource() const noexcept { return m_header.DragSource(); }
    int GetDragTarget() const noexcept { return m_header.DropTarget(); }

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    FlattenRules GetFlattenRules() const override;
    uint32_t GetBaseRowHeight() const override;

private:
    struct AutoFilterButton {
        RectF rect;
        uint32_t fieldId = 0;
    };
    class TreeBuilder;

    bool IsProgressMode() const;
    /// Calls an eraser of cached totals on the item of every band of the tree.
    void ForEachBand(void (GroupItem::*erase)());
    /// True when the layout has a first grouping entry (bands, gutters, level lines).
    bool HasGrouping();
    /// Header click: the column becomes the one ascending key, or its key flips direction.
    void SortByColumn(int column);
    /// Sorts the activity rows below every band of the tree in place.
    void SortLeaves(Row& node);
    /// The row bounds of every listed row, so hit tests never wait for a paint.
    void LayOutRowBounds();

    void DrawRows(const RectF& client);
    void DrawHeader(const RectF& client);
    void DrawGroupRow(Row& row, float y, bool highlighted, const std::vector<float>& edges,
                      ColumnRange columns);
    void DrawActivityRow(Row& row, int32_t index, float y, bool highlighted,
                         const std::vector<float>& edges, ColumnRange columns);
    void DrawEdgeMark(int column, float x, float right, float y);
    void DrawCursorFrame(const Row& row, int column);
    /// The text a cell shows: its value's display text, an HTML note as plain text.
    std::wstring CellText(Row& row, uint32_t fieldId);
    static std::wstring BandTitle(Row& row);

    std::unique_ptr<Font> m_headerFont;
    std::unique_ptr<Font> m_cellFont;
    std::unique_ptr<Font> m_pendingFont;
    std::unique_ptr<Font> m_groupFont;
    float m_scale = 1.0f;

    std::vector<AutoFilterButton> m_autoFilterButtons;
    HeaderGestures m_header;
    std::unique_ptr<CellCursor> m_cellCursor;

    const ActivityProgressSource* m_progress = nullptr;
    /// Activities listed whatever the filters say.
    std::unordered_set<const document::TaskRecord*> m_revealed;
};

}  // namespace kestrel::view
