#include "views/visible_row_list.h"

#include <algorithm>
#include <limits>

#include "model/task_record.h"

namespace kestrel::view {

void VisibleRowList::Clear() {
    // Rows that the next flattening leaves out must not keep a stale position.
    for (Row* row : rows) row->SetVisibleIndex(-1);
    rows.clear();
    deepestLevel = 0;
    std::fill(m_byPosition.begin(), m_byPosition.end(), nullptr);
    m_others.clear();
}

namespace {

// Positions beyond this are not a document's own: such records go to the hash map.
constexpr uint32_t kMaxPosition = 1u << 26;

uint32_t PositionOf(const document::TaskRecord& activity) {
    const int32_t at = activity.index.value();
    return activity.index.is_null() || at < 0 ? kMaxPosition : uint32_t(at);
}

}  // namespace

void VisibleRowList::MapActivity(Row& row) {
    const document::TaskRecord* activity = row.GetActivity();
    if (!activity) return;
    const uint32_t at = PositionOf(*activity);
    if (at < kMaxPosition) {
        if (at >= m_byPosition.size()) m_byPosition.resize(size_t(at) + 1, nullptr);
        Row*& slot = m_byPosition[at];
        if (!slot || slot->GetActivity() == activity) {
            slot = &row;
            return;
        }
    }
    m_others[activity] = &row;
}

void VisibleRowList::List(Row& row, bool mapActivity) {
    if (row.GetLevel() > deepestLevel) deepestLevel = row.GetLevel();
    const size_t index = rows.size();
    row.SetVisibleIndex(index > size_t(std::numeric_limits<int32_t>::max()) ? -1 : int32_t(index));
    rows.push_back(&row);
    if (mapActivity && row.IsActivityRow()) MapActivity(row);
}

void VisibleRowList::Flatten(Row& root, const FlattenRules& rules) {
    // An explicit stack keeps deep trees (long resource or WBS chains) off the call stack.
    std::vector<Row*> pending;
    auto pushChildren = [&pending](Row& parent) {
        RowList& children = parent.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    };
    if (root.IsExpanded()) pushChildren(root);
    while (!pending.empty()) {
        Row& row = *pending.back();
        pending.pop_back();
        if (rules.leavesAreTerminal && !row.IsGroupRow()) {
            List(row, rules.mapActivities);
            continue;
        }
        const bool hidden = rules.hideEmptyGroups && row.IsGroupRow() && !HasActivityBelow(row);
        if (!hidden) List(row, rules.mapActivities);
        if (row.IsExpanded()) pushChildren(row);
    }
}

Row* VisibleRowList::FindRow(const document::TaskRecord* activity) const {
    if (!activity) return nullptr;
    const uint32_t at = PositionOf(*activity);
    if (at < m_byPosition.size()) {
        Row* row = m_byPosition[at];
        if (row && row->GetActivity() == activity) return row;
    }
    if (m_others.empty()) return nullptr;
    auto it = m_others.find(activity);
    return it == m_others.end() ? nullptr : it->second;
}

bool HasActivityBelow(const Row& row) {
    std::vector<const Row*> pending;
    for (const auto& child : row.Children()) pending.push_back(child.get());
    while (!pending.empty()) {
        const Row* current = pending.back();
        pending.pop_back();
        if (current->IsActivityRow()) return true;
        for (const auto& child : current->Children()) pending.push_back(child.get());
    }
    return false;
}

}  // namespace kestrel::view
