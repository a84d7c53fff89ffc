#pragma once
// The rows a table shows, in display order: pointers into the view's row tree, refilled by a
// pre-order flattening after every build, collapse or expand.
//
//   list.Relist(*root, {.hideEmptyGroups = SavedSettings().HideEmptyGroup,
//                       .mapActivities = true, .leavesAreTerminal = true});
//   Row* shown = list.FindRow(task);
//   list.Clear();   // before the tree goes
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layouts/row.h"

namespace kestrel::view {

/// Where listed rows lie in a table: row i spans [top + i * step, top + (i + 1) * step).
struct RowPlacement {
    float top = 0.0f;
    float step = 0.0f;  ///< 0: the rows' bounds are left alone
    float width = 0.0f;
};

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
    /// The listed rows must still exist. Call it before the listed tree changes other than by
    /// reordering, expanding or collapsing its rows, and before it goes.
    void Clear();
    /// Empties the list and the record map as Clear does, without touching the rows: for a tree
    /// about to go.
    void Drop();
    /// Lists the rows below `root` (never the root itself) in pre-order; a row's children are
    /// visited only while it is expanded. Appends to what is listed already.
    void Flatten(Row& root, const FlattenRules& rules = {});
    /// Lists the tree afresh in place of what is listed, as Clear and Flatten would, touching
    /// only the rows it lists while the same rows stay listed (a sort, a click). The record map
    /// of a tree listed before is kept. With a placement, each listed row's bounds: its slot less
    /// the one-pixel line above it, as wide as the placement.
    void Relist(Row& root, const FlattenRules& rules = {}, const RowPlacement& place = {});
    /// The row shown for an activity record, or null (also for a null record).
    Row* FindRow(const document::TaskRecord* activity) const;
    /// The first listed row that shows `record` (Row::GetRecord), or null: one pass over the
    /// listing, for a record of any kind.
    Row* FindListed(const void* record) const;
    /// Changes whenever the rows are listed anew (a sort, a regroup, a collapse, a clear), so
    /// that what was read of a listing can tell it is out of date.
    uint64_t Listing() const noexcept { return m_listing; }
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
    void Walk(Row& root, const FlattenRules& rules, bool mapActivities, const RowPlacement& place);
    void List(Row& row, bool mapActivity, const RowPlacement& place);
    /// False when the activity has a row already.
    bool MapActivity(Row& row);
    void ForgetMap();
    /// Maps every activity row from `top` down, listed or not; false when an activity has two rows.
    bool MapTree(Row& top, const FlattenRules& rules);

    // Activity record to its row (filled when the rules ask for it): by the record's load
    // position, a plain store per row where a hash map cost a header click more than a frame at
    // 100,000 rows; records whose position is taken or absurd go to the map. Relist maps a whole
    // tree once and keeps the map while it lists the same tree (FindRow then asks whether the row
    // is listed); Flatten maps the rows it lists.
    std::vector<Row*> m_byPosition;
    std::unordered_map<const document::TaskRecord*, Row*> m_others;
    const Row* m_mappedTree = nullptr;
    bool m_mapEmpty = true;
    bool m_mappedTwice = false;      // the walk met an activity it had mapped already
    std::vector<Row*> m_collapsed;   // rows the walk did not enter, for the map
    std::vector<Row*> m_previous;  // Relist's former rows, kept for their storage
    uint64_t m_listing = 0;
    size_t m_relisted = 0;         // how many of them the current walk has listed again
};

/// True when an activity row lies anywhere below `row`.
bool HasActivityBelow(const Row& row);

}  // namespace kestrel::view
