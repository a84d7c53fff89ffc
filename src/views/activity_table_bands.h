#pragma once
// How the activity table makes its bands and finds the band of an activity row: the key a band
// takes from the row, the record it links, and the per-parent band index.
#include <cstdint>
#include <memory>

#include "layouts/row.h"
#include "views/group_item.h"

namespace kestrel::view {

class View;
struct GroupBy;

/// A new band row with its item (owned by the row).
struct NewBand {
    std::unique_ptr<GroupRow> row;
    ActivityGroupItem* item = nullptr;
};
/// A band whose key (or interval) comes from `key`.
NewBand MakeBand(const s_val& key, const GroupBy& entry, View& view);
/// The activity item of a band row, or null for any other row.
const ActivityGroupItem* BandItem(const Row& row);
GroupItem* BandItemOf(Row& row);

/// The bands of the children of parents for one grouping entry.
class ActivityBands {
public:
    /// `baseId` is the base field id of the entry's catalogue entry.
    ActivityBands(View& view, const GroupBy& entry, uint32_t baseId);
    /// The band under `parent` that holds the activity row, made and appended (one level below
    /// the parent) when there is none yet. The row itself is not moved.
    Row& FindOrAdd(Row& parent, Row& activityRow);

private:
    /// The value a band of this entry is keyed by: the primary resource, the user-field or code
    /// column, or the field of the entry's base id.
    s_val& KeySource(Row& activityRow) const;

    View& m_view;
    const GroupBy& m_entry;
    uint32_t m_baseId;
    GroupBandIndex m_index;
    Row* m_lastParent = nullptr;  // the last band found, and the parent it was found under
    GroupRow* m_lastBand = nullptr;
};

}  // namespace kestrel::view
