#pragma once
// The project table: every project of the document as one row, as a flat list in the order of
// the layout's sort keys, or in one level of bands grouped by one field. Bands of the project's
// OBS go in the order of their titles, bands of a project code in the order of its values.
//
//   ProjectTableView table(document);
//   table.SetLayout(views.GetProjectLayout());
//   table.Rebuild();
//   table.Draw({0, 0, 600, 400});
#include <memory>

#include "views/table_common.h"

namespace kestrel::view {

class ProjectTableView final : public RecordTableView {
public:
    explicit ProjectTableView(document::Document* document);
    ~ProjectTableView() override;

    bool IsProjectTableView() const override { return true; }

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    FlattenRules GetFlattenRules() const override;
    bool SortsByHeader() override { return true; }
    bool HasToggle(const Row& row) const override;
    const document::FieldDef* CatalogueField(uint32_t fieldId) override;
    void DrawRow(Row& row, int32_t index, float y, bool highlighted,
                 const std::vector<float>& edges, ColumnRange columns) override;

private:
    void BuildGroupBands(RootRow& root, const GroupBy& entry);
    /// Orders the bands of a project code by its values' sequence numbers, unknown values last.
    void SortProjectCodeBands(RootRow& root, uint32_t fieldId);
};

}  // namespace kestrel::view
