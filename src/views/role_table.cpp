#include "views/role_table.h"

#include "model/document.h"
#include "model/reference_records.h"
#include "views/row_tree.h"

namespace kestrel::view {
namespace {

constexpr int32_t kRoleIdLabel = 1470;
constexpr int32_t kRoleNameLabel = 51570;
constexpr uint32_t kTextFormat = kTextSingleLine | kTextVCenter | kTextWordEllipsis;

}  // namespace

RoleTableView::RoleTableView(document::Document* document)
    : RecordTreeTableView(document, {{kRoleIdLabel, 300.0f}, {kRoleNameLabel, 300.0f}}) {}

std::unique_ptr<RootRow> RoleTableView::BuildTree() {
    auto root = RootRow::Create();
    document::Document* document = GetDocument();
    if (!document) return root;
    std::vector<document::RoleRecord*> tops;
    for (const auto& role : document->roles) {
        if (!role->parent) tops.push_back(role.get());
    }
    AppendHierarchy(
        *root, tops,
        [](document::RoleRecord* r) -> const auto& {
            return r->children;
        },
        [](document::RoleRecord& r) { return std::make_unique<RoleRow>(r); });
    // The stored numbers decide, whatever the null flags say; the file's order breaks ties.
    SortHierarchy(*root, [](Row& a, Row& b) {
        const document::RoleRecord* x = a.GetRole();
        const document::RoleRecord* y = b.GetRole();
        if (!x || !y) return false;
        if (x->seq_num.value() != y->seq_num.value()) return x->seq_num.value() < y->seq_num.value();
        return x->index.value() < y->index.value();
    });
    return root;
}

bool RoleTableView::HasChildRecords(const Row& row) const {
    const document::RoleRecord* role = row.GetRole();
    return role && !role->children.empty();
}

void RoleTableView::DrawRowTexts(Row& row, float y, Color color) {
    const document::RoleRecord* role = row.GetRole();
    if (!role) return;
    const float s = Scale();
    const float indent = 20.0f * s * float(row.GetLevel());
    const float w0 = GetColumnWidths()[0];
    const float w1 = GetColumnWidths()[1];
    const float rh = GetRowHeight();
    const int codePage = int(GetDocument()->text_code_page);
    Canvas& canvas = GetCanvas();
    canvas.DrawTextColored(TextFont(), color, kTextFormat, codePage, role->role_short_name.text(),
                           indent, y, w0 - indent, rh);
    canvas.DrawTextColored(TextFont(), color, kTextFormat, codePage, role->role_name.text(),
                           w0 + 5.0f * s, y, w1 - 5.0f * s, rh);
}

}  // namespace kestrel::view
