#pragma once
// The rows a table shows, in display order: pointers into the view's row tree, refilled by a
// pre-order flattening after every build, collapse or expand.
//
//   list.Clear();
//   list.Flatten(*root, {.hideEmptyGroups = SavedSettings().HideEmptyGroup,
//                        .mapActivities = true, .leavesAreTerminal = true});
//   Row* shown = list.FindRow(task);
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layouts/row.h"

namespace kestrel::view {

/// How one table refines the plain pre-order walk.
struct FlattenRules {
    /// A group row without an activity row anywhere below it is not listed.
    bool hideEmptyGroups = false;
    /// Listed activity rows enter the record map.
    bool mapActivities = false;
    /// Only group rows (and the root) have their children visited; any other row is a leaf.
    bool leavesAreTerminal = false;
};

class VisibleRowList {
public:
    static VisibleRowList Create() { return {}; }

    /// Empties the rows (their visible indexes back to -1), the deepest level and the record map.
    /// The listed rows must still exist.
    void Clear();
    /// Lists the rows below `root` (never the root itself) in pre-order; a row's children are
    /// visited only while it is expanded. Appends to what is listed already.
    void Flatten(Row& root, const FlattenRules& rules = {});
    /// The row shown for an activity record, or null (also for a null record).
    Row* FindRow(const document::TaskRecord* activity) const;
    /// The listed row at an index, or null past either end.
    Row* At(int64_t index) const noexcept {
        return index >= 0 && uint64_t(index) < rows.size() ? rows[size_t(index)] : nullptr;
    }
    size_t Size() const noexcept { return rows.size(); }

    /// Borrowed from the tree, in display order.
    std::vector<Row*> rows;
    /// The largest level of any row listed since the last Clear.
    uint32_t deepestLevel = 0;
private:
    void List(Row& row, bool mapActivity);
    void MapActivity(Row& row);

    // Activity record to the row that shows it (filled when the rules ask for it): by the
    // record's load position, a plain store per row where a hash map cost a header click more
    // than a frame at 100,000 rows; records whose position is taken or absurd go to the map.
    std::vector<Row*> m_byPosition;
    std::unordered_map<const document::TaskRecord*, Row*> m_others;
};

/// True when an activity row lies anywhere below `row`.
bool HasActivityBelow(const Row& row);

}  // namespace kestrel::view
