/*
 * Supplies the role-specific parts of a two-column record tree: BuildRecordTree makes the rows
 * from the document's roles, and DrawRowTexts writes one row's texts into the columns that the
 * constructor declares.
 */
#include "views/role_table.h"

#include "model/document.h"
#include "model/reference_records.h"

namespace kestrel::view {
namespace {

constexpr int32_t kRoleIdLabel = 1470;
constexpr int32_t kRoleNameLabel = 51570;
constexpr uint32_t kTextFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;

}  // namespace

RoleTableView::RoleTableView(document::Document* document)
    : RecordTreeTableView(document, {{kRoleIdLabel, 300.0f}, {kRoleNameLabel, 300.0f}}) {}

std::unique_ptr<RootRow> RoleTableView::BuildRecordTree(document::Document& document) {
    return BuildSequencedTree<RoleRow>(document.roles, &Row::GetRole);
}

// Needs at least three edges. With edges 0, 300, 600 at scale 1, a level 2 role has its short name
// at 40, 260 wide, and its name at 305, 295 wide.
void RoleTableView::DrawRowTexts(Row& row, float y, Color color, const std::vector<float>& edges) {
    const document::RoleRecord* role = row.GetRole();
    if (!role) return;
    const float s = Scale();
    const float indent = 20.0f * s * float(row.GetLevel());
    const float rh = GetRowHeight();
    const int codePage = int(GetDocument()->text_code_page);
    Canvas& canvas = GetCanvas();
    canvas.DrawTextColored(TextFont(), color, kTextFormat, codePage, role->role_short_name.text(),
                           indent, y, edges[1] - indent, rh);
    canvas.DrawTextColored(TextFont(), color, kTextFormat, codePage, role->role_name.text(),
                           edges[1] + 5.0f * s, y, edges[2] - edges[1] - 5.0f * s, rh);
}

}  // namespace kestrel::view
