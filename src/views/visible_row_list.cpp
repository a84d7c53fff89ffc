/*
 * Keeps the flat, display-ordered list of rows a table shows, with a lookup from an activity
 * record to its row. Flatten appends a tree to the list; Relist replaces the list and resets the
 * index of former rows that dropped out. Both go through Walk, which decides what is entered, and
 * List, which hands out index and bounds. A row counts as shown when its visible index points back
 * at it in `rows`, so the two have to change together.
 */
#include "views/visible_row_list.h"

#include <algorithm>
#include <limits>

#include "model/task_record.h"

namespace kestrel::view {

void VisibleRowList::Clear() {
    // Rows that the next flattening leaves out must not keep a stale position.
    for (Row* row : rows) row->SetVisibleIndex(-1);
    rows.clear();
    ++m_listing;
    deepestLevel = 0;
    ForgetMap();
}

void VisibleRowList::Drop() {
    rows.clear();
    ++m_listing;
    deepestLevel = 0;
    ForgetMap();
}

void VisibleRowList::ForgetMap() {
    // Reset ahead of the early return: a tree without activity rows is remembered too, with an
    // empty map. The fill keeps the table's size for the next tree.
    m_mappedTree = nullptr;
    if (m_mapEmpty) return;
    std::fill(m_byPosition.begin(), m_byPosition.end(), nullptr);
    m_others.clear();
    m_mapEmpty = true;
}

namespace {

// Positions beyond this are not a document's own: such records go to the hash map.
constexpr uint32_t kMaxPosition = 1u << 26;

uint32_t PositionOf(const document::TaskRecord& activity) {
    const int32_t at = activity.index.value();
    // A null or negative index becomes kMaxPosition, which fails the range tests in MapActivity
    // and FindRow and so leads to the hash map.
    return activity.index.is_null() || at < 0 ? kMaxPosition : uint32_t(at);
}

}  // namespace

bool VisibleRowList::MapActivity(Row& row) {
    const document::TaskRecord* activity = row.GetActivity();
    if (!activity) return true;
    m_mapEmpty = false;
    const uint32_t at = PositionOf(*activity);
    if (at < kMaxPosition) {
        if (at >= m_byPosition.size()) m_byPosition.resize(size_t(at) + 1, nullptr);
        Row*& slot = m_byPosition[at];
        if (!slot) {
            slot = &row;
            return true;
        }
        // The same activity again: the later row replaces the earlier one. A different record at
        // this position falls through to the hash map.
        if (slot->GetActivity() == activity) {
            slot = &row;
            return false;
        }
    }
    // try_emplace leaves an existing entry alone, so the assignment after it is what lets the
    // later row win here as well.
    auto [it, added] = m_others.try_emplace(activity, &row);
    it->second = &row;
    return added;
}

bool VisibleRowList::MapTree(Row& top, const FlattenRules& rules) {
    bool once = true;
    std::vector<Row*> pending{&top};
    while (!pending.empty()) {
        Row& row = *pending.back();
        pending.pop_back();
        if (row.IsActivityRow() && !MapActivity(row)) once = false;
        // The same leaf rule as in Walk, so that rows no expansion could list stay out of the map.
        // Expansion itself is ignored here.
        if (rules.leavesAreTerminal && !row.IsGroupRow() && !row.IsRootRow()) continue;
        for (const auto& child : row.Children()) pending.push_back(child.get());
    }
    return once;
}

void VisibleRowList::List(Row& row, bool mapActivity, const RowPlacement& place) {
    if (row.GetLevel() > deepestLevel) deepestLevel = row.GetLevel();
    const size_t index = rows.size();
    const int32_t before = row.GetVisibleIndex();
    // Must run before the index is overwritten: the old index proves that the row stood in the
    // former list.
    if (before >= 0 && size_t(before) < m_previous.size() && m_previous[size_t(before)] == &row)
        ++m_relisted;
    row.SetVisibleIndex(index > size_t(std::numeric_limits<int32_t>::max()) ? -1 : int32_t(index));
    // With top 30 and step 20, row 2 starts at 30 + 40 + 1 = 71 and is 19 high, within its slot
    // from 70 to 90.
    if (place.step > 0.0f)
        row.SetBounds({0.0f, place.top + float(index) * place.step + 1.0f, place.width,
                       place.step - 1.0f});
    rows.push_back(&row);
    if (mapActivity && row.IsActivityRow() && !MapActivity(row)) m_mappedTwice = true;
}

void VisibleRowList::Walk(Row& root, const FlattenRules& rules, bool mapActivities,
                          const RowPlacement& place) {
    // An explicit stack keeps deep trees (long resource or WBS chains) off the call stack.
    std::vector<Row*> pending;
    auto pushChildren = [&pending](Row& parent) {
        RowList& children = parent.Children();
        // Pushed last to first, so that the first child is popped first and its subtree is listed
        // before its next sibling.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    };
    // Collapsed rows, whose rows the map takes after the walk.
    auto enter = [&](Row& row) {
        if (row.IsExpanded()) {
            pushChildren(row);
        } else if (mapActivities && row.HasChildren()) {
            m_collapsed.push_back(&row);
        }
    };
    enter(root);
    while (!pending.empty()) {
        Row& row = *pending.back();
        pending.pop_back();
        if (rules.leavesAreTerminal && !row.IsGroupRow()) {
            List(row, mapActivities, place);
            continue;
        }
        // A hidden group is still entered: groups below it fail the same test, while its other
        // rows are listed.
        const bool hidden = rules.hideEmptyGroups && row.IsGroupRow() && !HasActivityBelow(row);
        if (!hidden) List(row, mapActivities, place);
        enter(row);
    }
}

void VisibleRowList::Flatten(Row& root, const FlattenRules& rules) {
    ++m_listing;
    Walk(root, rules, rules.mapActivities, {});
    m_collapsed.clear();
}

void VisibleRowList::Relist(Row& root, const FlattenRules& rules, const RowPlacement& place) {
    ++m_listing;
    // The former rows move aside for List to compare against, and `rows` takes over the spare
    // storage.
    m_previous.swap(rows);
    rows.clear();
    deepestLevel = 0;
    m_relisted = 0;
    // The map of the whole tree outlives collapses and sorts: made as a new tree is first listed.
    const bool mapTree = rules.mapActivities && m_mappedTree != &root;
    if (mapTree || !rules.mapActivities) ForgetMap();
    m_mappedTwice = false;
    m_collapsed.clear();
    Walk(root, rules, mapTree, place);
    if (mapTree) {
        for (Row* row : m_collapsed) {
            for (const auto& child : row->Children()) {
                if (!MapTree(*child, rules)) m_mappedTwice = true;
            }
        }
        m_collapsed.clear();
        // With an activity shown twice m_mappedTree stays null, so the next Relist maps the tree
        // again.
        if (!m_mappedTwice) {
            m_mappedTree = &root;
        } else {
            // An activity shown twice: the map holds the rows listed now, as Flatten's does.
            ForgetMap();
            for (Row* row : rows) {
                if (row->IsActivityRow()) MapActivity(*row);
            }
        }
    }
    // Equal counts mean that every former row has a fresh index. Otherwise, if 10 rows were listed
    // and 6 return, the other 4 get -1 here. This reads the former rows, which must still exist.
    if (m_relisted != m_previous.size()) {
        for (Row* row : m_previous) {
            const int32_t at = row->GetVisibleIndex();
            if (at < 0 || size_t(at) >= rows.size() || rows[size_t(at)] != row)
                row->SetVisibleIndex(-1);
        }
    }
    m_previous.clear();
}

Row* VisibleRowList::FindRow(const document::TaskRecord* activity) const {
    if (!activity) return nullptr;
    Row* row = nullptr;
    const uint32_t at = PositionOf(*activity);
    if (at < m_byPosition.size() && m_byPosition[at] &&
        m_byPosition[at]->GetActivity() == activity) {
        row = m_byPosition[at];
    } else if (!m_others.empty()) {
        auto it = m_others.find(activity);
        if (it != m_others.end()) row = it->second;
    }
    // A mapped row inside a collapsed band is not shown.
    if (!row) return nullptr;
    const int32_t listed = row->GetVisibleIndex();
    return listed >= 0 && size_t(listed) < rows.size() && rows[size_t(listed)] == row ? row
                                                                                      : nullptr;
}

Row* VisibleRowList::FindListed(const void* record) const {
    if (!record) return nullptr;
    for (Row* row : rows)
        if (row->GetRecord() == record) return row;
    return nullptr;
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
