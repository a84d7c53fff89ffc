#pragma once
// The assignment table: every resource assignment of the document as one row, flat and sorted, in
// bands of the layout's first grouping field, or under each project's WBS nodes. Each row is as
// tall as the spreadsheet beside it has lines for it (one per spreadsheet field), so both panes
// line up row for row; the clipboard text carries the spreadsheet's periods after the columns.
//
//   AssignmentTableView table(document);
//   table.SetLayout(views.GetAssignmentLayout());
//   table.SetSpreadsheet(&sheet);
//   table.Rebuild();
//   table.GetCanvas().SetSurface(&surface);
//   table.Draw({0, 0, 600, 400});
//   table.OnMouseDown(kMouseLeft, x, y);
//   if (table.OnMouseUp(kMouseLeft, x, y)) table.Rebuild();  // a header click sorts on release
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/activity_table.h"  // TableCursor, IndicatorBitmap, ClipboardCell
#include "views/view.h"

namespace kestrel::document {
class AssignmentRecord;
class ResourceRecord;
class WbsRecord;
}  // namespace kestrel::document

namespace kestrel::view {

class CellCursor;
class Column;
class Font;
class SpreadsheetView;
struct GroupBy;

/// What the assignment table reads of progress-update mode. The progress-update set answers it;
/// without one the mode is off.
class AssignmentProgressSource {
public:
    enum class Pending : uint8_t { None, Edited, Imported };

    virtual ~AssignmentProgressSource() = default;
    virtual bool IsModeOn() const = 0;
    /// Pending cells show the record's own value instead of the pending one.
    virtual bool HidesUpdates() const = 0;
    /// True when the project of the assignment's activity takes progress edits and the field is
    /// one of them.
    virtual bool IsFieldEditable(const document::AssignmentRecord& assignment,
                                 uint32_t fieldId) const = 0;
    /// The unsaved edit of the field, else its value read from the update workbook.
    virtual Pending FindPending(const document::AssignmentRecord& assignment, uint32_t fieldId,
                                std::wstring& text) const = 0;
};

class AssignmentTableView final : public TableView {
public:
    explicit AssignmentTableView(document::Document* document);
    ~AssignmentTableView() override;

    bool IsAssignmentTableView() const override { return true; }

    /// Header plus one step per listed row; 0 without a layout.
    float GetContentHeight() override;
    /// One line of a row.
    float GetRowHeight() override;
    void Rebuild() override;
    /// Collapses every listed row with children; the selection stays.
    void CollapseAll() override;
    void Draw(const RectF& client) override;
    void ApplyScale() override;
    int GetMovedColumn() override { return m_movedColumn; }
    std::wstring GetText() override;
    CellCursor* GetCellCursor() override;
    bool IsCellEditable(int column, int visibleRow, Column** outColumn, Row** outRow) override;
    bool HitTestCell(float x, float y, Column** outColumn, Row** outRow) override;
    bool OnMouseMove(uint32_t flags, float x, float y) override;
    bool OnMouseUp(uint32_t flags, float x, float y) override;
    bool OnMouseDown(uint32_t flags, float x, float y) override;

    /// Height of one row: a line per spreadsheet field of the layout, at least one line.
    float GetRowStep();
    /// Lines each row has: the layout's spreadsheet field count, at least 1.
    uint32_t GetLinesPerRowStep();

    /// The spreadsheet beside the table (borrowed; null for none). Its periods go into the text.
    void SetSpreadsheet(SpreadsheetView* sheet) noexcept { m_spreadsheet = sheet; }
    SpreadsheetView* GetSpreadsheet() const noexcept { return m_spreadsheet; }
    /// Borrowed; null turns progress-update mode off for this table.
    void SetProgressSource(const AssignmentProgressSource* source) noexcept {
        m_progress = source;
    }
    TableCursor GetCursor() const noexcept { return m_cursor; }

    // Header state, for the host and tests.
    int GetResizeColumn() const noexcept { return m_resizeColumn; }
    int GetDragColumn() const noexcept { return m_dragColumn; }
    int GetDropTarget() const noexcept { return m_dropTarget; }

protected:
    std::unique_ptr<RootRow> BuildTree() override;

private:
    class TreeBuilder;

    bool IsProgressMode() const;
    bool HasGrouping();
    /// The first grouping entry of the layout, or null.
    GroupBy* FirstGroupBy();
    /// Header click: the column becomes the one ascending key, or its key flips direction.
    void SortByColumn(int column);
    void SortLeaves();
    /// Left edge of each column and the content width, at the current scale.
    std::vector<float> ColumnEdges();
    /// The listed row under a client point below the header, or -1.
    int RowAt(float clientY, float contentX, float contentY);
    int ColumnAt(float contentX, const std::vector<float>& edges) const;
    /// The header cell (the column less 4 pixels at each side) under a content x, or -1.
    int HeaderCellAt(float contentX, const std::vector<float>& edges) const;
    RectF ToggleBoxOf(const Row& row, int32_t index);
    /// Row bounds and column bodies of the listed rows, so hit tests and the cell cursor never
    /// wait for a paint.
    void LayOutRowBounds();
    /// The column bodies alone: a paint places only the rows it draws.
    void LayOutColumnBodies();

    void DrawRows(const RectF& client);
    void DrawHeader(const RectF& client);
    void DrawGroupRow(Row& row, float y, bool highlighted, const std::vector<float>& edges,
                      int firstColumn, int endColumn);
    void DrawAssignmentRow(Row& row, int32_t index, float y, bool highlighted,
                           const std::vector<float>& edges, int firstColumn, int endColumn);
    void DrawEdgeMark(int column, float x, float right, float y);
    void DrawCursorFrame(const Row& row, int column);

    std::unique_ptr<Font> m_captionFont;
    std::unique_ptr<Font> m_cellFont;
    std::unique_ptr<Font> m_pendingFont;
    std::unique_ptr<Font> m_groupFont;
    float m_scale = 1.0f;

    int m_resizeColumn = -1;
    int m_dragColumn = -1;
    int m_dropTarget = -1;
    int m_movedColumn = -1;
    /// The pointer left the grabbed header cell: the release moves the column instead of sorting.
    bool m_dragLeftSource = false;
    TableCursor m_cursor = TableCursor::Arrow;
    SpreadsheetView* m_spreadsheet = nullptr;
    std::unique_ptr<CellCursor> m_cellCursor;
    const AssignmentProgressSource* m_progress = nullptr;
};

/// The resources in the order of their hierarchy: parents before children, siblings by sequence
/// number and load position. Each resource once, whatever its parent links.
std::vector<document::ResourceRecord*> ResourcesInHierarchyOrder(document::Document& document);

}  // namespace kestrel::view
