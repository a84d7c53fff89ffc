#pragma once
// The order of the rows of one level under a layout's sort keys. Every row that is not a band
// comes before the bands beside it; the keys decide within each part and the load order breaks
// ties.
//
//   SortRows(parent.Children(), *layout.GetGroupSortBy());
#include <cstdint>

#include "layouts/row.h"

namespace kestrel::view {

class GroupSortBy;
struct SortBy;

/// One key: 2 when a goes before b, 0 when after, 1 when the key does not order them.
int32_t CompareRowsByKey(Row& a, Row& b, const SortBy& key);
/// The "less" of a stable sort: the keys in order, then the load order in the first key's
/// direction; false when nothing orders the pair.
bool CompareRowsBySortKeys(Row& a, Row& b, GroupSortBy& sorting);
/// Sorts one level in place: the rows that are not bands first, then the bands, each part by the
/// keys. Equal rows keep their order; with no keys nothing moves.
void SortRows(RowList& rows, GroupSortBy& sorting);

}  // namespace kestrel::view
