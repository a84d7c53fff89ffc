#pragma once
// The role table: the roles of the file as a tree with two columns, "Role ID" and "Role Name",
// built, painted and driven as the OBS table is.
//
//   RoleTableView table(document);
//   table.Rebuild();
//   table.Draw({0, 0, 600, 400});
#include <memory>

#include "views/obs_table.h"

namespace kestrel::view {

class RoleTableView final : public RecordTreeTableView {
public:
    explicit RoleTableView(document::Document* document);
    bool IsRoleTableView() const override { return true; }

protected:
    std::unique_ptr<RootRow> BuildTree() override;
    bool HasChildRecords(const Row& row) const override;
    void DrawRowTexts(Row& row, float y, Color color) override;
};

}  // namespace kestrel::view
