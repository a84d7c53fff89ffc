#include "views/row_sort.h"

#include <algorithm>

#include "layouts/layout.h"
#include "model/project_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"

namespace kestrel::view {

namespace {

// Rows of different kinds that tie on every key still need a fixed order, or the sort's
// predicate would not be a strict weak order.
int KindRank(const Row& row) {
    if (row.IsActivityRow()) return 0;
    if (row.IsWBSRow()) return 1;
    if (row.IsProjectRow()) return 2;
    return 3;
}

// Load position of the rows the tie-break orders; -1 for the others.
int64_t LoadPosition(const Row& row) {
    if (const document::TaskRecord* t = row.IsActivityRow() ? row.GetActivity() : nullptr)
        return t->index.as_long();
    if (const document::WbsRecord* w = row.IsWBSRow() ? row.GetWBS() : nullptr)
        return w->index.as_long();
    if (const document::ProjectRecord* p = row.IsProjectRow() ? row.GetProject() : nullptr)
        return p->index.as_long();
    return -1;
}

}  // namespace

int32_t CompareRowsByKey(Row& a, Row& b, const SortBy& key) {
    const bool aBand = a.IsGroupRow(), bBand = b.IsGroupRow();
    if (aBand != bBand) return aBand ? 0 : 2;  // every kind of row goes before the bands
    const bool ascending = key.descending == 0;
    const s_val& va = *a.GetColumnValue(int(key.fieldId));
    const s_val& vb = *b.GetColumnValue(int(key.fieldId));
    const bool aMissing = IsMissing(va), bMissing = IsMissing(vb);
    if (aMissing && bMissing) return 1;
    if (aMissing) return ascending ? 0 : 2;
    if (bMissing) return ascending ? 2 : 0;
    if (va.less(vb)) return ascending ? 2 : 0;
    if (va.greater(vb)) return ascending ? 0 : 2;
    return 1;
}

bool CompareRowsBySortKeys(Row& a, Row& b, GroupSortBy& sorting) {
    auto& keys = sorting.SortBys();
    for (const auto& key : keys) {
        if (!key) continue;
        const int32_t r = CompareRowsByKey(a, b, *key);
        if (r != 1) return r == 2;
    }
    if (keys.empty() || !keys.front()) return false;
    const int rankA = KindRank(a), rankB = KindRank(b);
    if (rankA != rankB) return rankA < rankB;
    const int64_t posA = LoadPosition(a), posB = LoadPosition(b);
    if (posA < 0 || posB < 0) return false;
    return keys.front()->descending == 0 ? posA < posB : posA > posB;
}

void SortRows(RowList& rows, GroupSortBy& sorting) {
    if (sorting.SortBys().empty()) return;  // nothing orders any pair: the build order stays
    // Bands and other rows are never compared inside one sort.
    auto firstBand = std::stable_partition(rows.begin(), rows.end(),
                                           [](const auto& row) { return !row->IsGroupRow(); });
    auto less = [&sorting](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        return CompareRowsBySortKeys(*a, *b, sorting);
    };
    std::stable_sort(rows.begin(), firstBand, less);
    std::stable_sort(firstBand, rows.end(), less);
}

}  // namespace kestrel::view
