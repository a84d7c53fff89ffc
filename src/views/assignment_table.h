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

#include "views/progress_table.h"

namespace kestrel::document {
class AssignmentRecord;
class ResourceRecord;
class WbsRecord;
}  // namespace kestrel::document

namespace kestrel::view {

class SpreadsheetView;
struct GroupBy;

class AssignmentTableView final : public ProgressTableView {
public:
    explicit AssignmentTableView(document::Document* document);
    ~AssignmentTableView() override;

    bool IsAssignmentTableView() const override { return true; }

    /// Header plus one step per listed row; 0 without a layout.
    float GetContentHeight() override;
    /// One line of a row: the lines per row of baseline mode do not apply.
    float GetRowHeight() override;
    /// Height of one row: a line per spreadsheet field of the layout, at least one line.
    float GetRowStep() override;
    /// Collapses every listed row with children; the selection stays.
    void CollapseAll() override;
    void WriteText(ClipboardText& out) override;

    /// Lines each row has: the layout's spreadsheet field count, at least 1.
    uint32_t GetLinesPerRowStep();

    /// The spreadsheet beside the table (borrowed; null for none). Its periods go into the text.
    void SetSpreadsheet(SpreadsheetView* sheet) noexcept { m_spreadsheet = sheet; }
    SpreadsheetView* GetSpreadsheet() const noexcept { return m_spreadsheet; }

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    const document::FieldDef* CatalogueField(uint32_t fieldId) override;
    /// Assignments equal on every key keep their order.
    LeafOrder GetLeafOrder() const override { return {}; }
    bool HasToggle(const Row& row) const override { return row.IsGroupRow(); }
    /// The box is centred on the row's lines.
    RectF ToggleBoxOf(const Row& row, float top) override;
    /// Every row from the first that shows, one more than fits the client height.
    RowRange PaintedRows(size_t count, float header, float step, float originY,
                         float clientHeight) override;
    bool BandLineReachesParent(const Row& above, int level) const override;

private:
    class TreeBuilder;

    /// The first grouping entry of the layout, or null.
    GroupBy* FirstGroupBy();

    SpreadsheetView* m_spreadsheet = nullptr;
};

/// The resources in the order of their hierarchy: parents before children, siblings by sequence
/// number and load position. Each resource once, whatever its parent links.
std::vector<document::ResourceRecord*> ResourcesInHierarchyOrder(document::Document& document);

}  // namespace kestrel::view
