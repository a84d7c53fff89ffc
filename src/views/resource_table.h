#pragma once
// The resource table: every resource of the document as one row, always as the resource
// hierarchy (each resource under its parent), siblings by `rsrc_seq_num` and then the file's
// order. It takes only its columns from the layout: no grouping, sort keys or filters. A
// resource whose parent the tree cannot reach is listed at the top.
//
// The hierarchy helpers also serve tables that need the resources in hierarchy order:
//
//   auto root = RootRow::Create();
//   AppendResourceRows(*root, resources);           // tree, sorted at every level
//   std::vector<document::ResourceRecord*> ordered;
//   CollectRowValues(ordered, *root, true);          // parents before children
#include <memory>
#include <vector>

#include "views/table_common.h"

namespace kestrel::document {
class ResourceRecord;
}

namespace kestrel::view {

/// Below a root row: a row for every resource of `resources` without a parent, each with the
/// rows of its children to any depth, then the resources no such tree reached (a parent missing
/// from `resources`, a loop of parent links), and sorts every level. Below a resource row: rows
/// for `resources` (its record's children) and their descendants, unsorted. Else nothing. A
/// resource is placed once, however its links run.
void AppendResourceRows(Row& parent, const std::vector<document::ResourceRecord*>& resources);
/// Stable-sorts the children of the row and of every resource row below it.
void SortRowChildren(Row& row);
/// Appends the resources of the rows below `row` in pre-order, entering collapsed rows only when
/// `force` is set.
void CollectRowValues(std::vector<document::ResourceRecord*>& out, Row& row, bool force);
/// The order of sibling resource rows: `rsrc_seq_num`, then the file's order.
bool CompareResourceRows(const Row& a, const Row& b);

class ResourceTableView final : public RecordTableView {
public:
    explicit ResourceTableView(document::Document* document);
    ~ResourceTableView() override;

    bool IsResourceTableView() const override { return true; }
    /// The row height ignores the lines per row of baseline mode.
    float GetRowHeight() override;
    /// Collapsing to a level leaves the resource tree as it is.
    void CollapseToLevel(uint16_t) override {}

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    float GetBaseHeaderHeight() const override { return 20.0f; }
    /// The tree keeps the resources' own order: a header click only grabs the column.
    bool SortsByHeader() override { return false; }
    const document::FieldDef* CatalogueField(uint32_t fieldId) override;
    std::wstring CellText(Row& row, uint32_t fieldId) override;
    void DrawRow(Row& row, int32_t index, float y, bool highlighted,
                 const std::vector<float>& edges, ColumnRange columns) override;
    void DrawAfterRows(float width, float lastBottom) override;
};

}  // namespace kestrel::view
