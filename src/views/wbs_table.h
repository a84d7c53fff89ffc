#pragma once
// The WBS table: every WBS node of the document as one row, in the file's order, in one level of
// bands grouped by a field, as each project's WBS hierarchy (grouping by "WBS Code") or under the
// OBS nodes of their responsible managers (grouping by "Responsible Manager"). Nodes that the
// hierarchy cannot place (a parent the file lacks, an OBS node it lacks) are listed at the top.
//
//   WBSTableView table(document);
//   table.SetLayout(views.GetWbsLayout());
//   table.Rebuild();
//   table.Draw({0, 0, 600, 400});
#include <cstdint>
#include <memory>

#include "views/table_common.h"

namespace kestrel::view {

class WBSTableView final : public RecordTableView {
public:
    /// How the first grouping entry shapes the tree.
    enum class Mode : uint8_t { None, Flat, Hierarchy, Obs, Bands };

    explicit WBSTableView(document::Document* document);
    ~WBSTableView() override;

    bool IsWBSTableView() const override { return true; }
    /// The form the layout asks for now; None when the first entry's field is unknown.
    Mode GetMode();

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    FlattenRules GetFlattenRules() const override;
    bool SortsByHeader() override;
    const document::FieldDef* CatalogueField(uint32_t fieldId) override;
    void DrawRow(Row& row, int32_t index, float y, bool highlighted,
                 const std::vector<float>& edges, ColumnRange columns) override;

private:
    void BuildWbsHierarchy(RootRow& root);
    void BuildObsHierarchy(RootRow& root, const GroupBy& entry);
    void BuildGroupBands(RootRow& root, const GroupBy& entry);
    void BuildFlatRows(RootRow& root);

    /// Whether the last built tree is a hierarchy (every child is visited when flattening).
    bool m_hierarchy = false;
};

/// The order of sibling WBS rows: `seq_num`, then the file's order. Other rows are unordered.
bool CompareWBSRows(const Row& a, const Row& b);
/// The order of sibling OBS bands: the OBS node's `seq_num`, then the file's order.
bool CompareOBSGroupRows(const Row& a, const Row& b);

}  // namespace kestrel::view
