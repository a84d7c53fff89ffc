/*
 * Groups activity rows under bands by a key read from each row. FindOrAdd gets the key through
 * KeySource, tries the band it returned last, then the index, and makes a band when both fail. The
 * last band and its parent are kept as plain pointers between calls, so bands must stay alive
 * while rows are being placed.
 */
#include "views/activity_table_bands.h"

#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/task_record.h"
#include "views/view.h"

namespace kestrel::view {

NewBand MakeBand(const s_val& key, const GroupBy& entry, View& view) {
    auto item = std::make_unique<ActivityGroupItem>(key, entry, &view);
    // Taken before the move, so the caller can still set the item's links once the row owns it.
    ActivityGroupItem* raw = item.get();
    return {std::make_unique<GroupRow>(std::move(item)), raw};
}

const ActivityGroupItem* BandItem(const Row& row) {
    if (!row.IsGroupRow()) return nullptr;
    const GroupItem& item = static_cast<const GroupRow&>(row).GetItem();
    return item.IsActivityGroupItem() ? static_cast<const ActivityGroupItem*>(&item) : nullptr;
}

GroupItem* BandItemOf(Row& row) {
    return row.IsGroupRow() ? &static_cast<GroupRow&>(row).GetItem() : nullptr;
}

ActivityBands::ActivityBands(View& view, const GroupBy& entry, uint32_t baseId)
    : m_view(view), m_entry(entry), m_baseId(baseId), m_index(entry) {}

s_val& ActivityBands::KeySource(Row& activityRow) const {
    if (m_baseId == document::kActivityPrimaryResourceField)
        return *activityRow.GetFieldValue(int(document::kActivityPrimaryResourceField));
    // These families are read by the entry's own field id, as the base id alone does not tell
    // which column is grouped.
    if (document::IsUserFieldFamily(m_baseId) || document::IsActivityCodeFamily(m_baseId))
        return *activityRow.GetColumnValue(int(m_entry.fieldId));
    return *activityRow.GetFieldValue(int(m_baseId));
}

Row& ActivityBands::FindOrAdd(Row& parent, Row& activityRow) {
    const s_val& key = KeySource(activityRow);
    // Activities come in runs of one band (a file lists them by WBS), so the last band is tried
    // first; only for texts and missing values, which at most one band of a parent can hold.
    if (m_lastBand && &parent == m_lastParent && (key.is_string() || IsMissing(key)) &&
        m_lastBand->GetItem().MatchesValue(key))
        return *m_lastBand;
    GroupRow* found = m_index.Find(parent, key);
    if (!found) {
        NewBand band = MakeBand(key, m_entry, m_view);
        document::TaskRecord* task = activityRow.GetActivity();
        // The link comes from the row that opened the band; later rows leave it alone.
        if (m_baseId == document::kActivityPrimaryResourceField)
            band.item->resource = task ? task->resource : nullptr;
        else
            band.item->activity = task;
        found = m_index.Add(parent, std::move(band.row));
    }
    // With text keys A, A, B, A under one parent, the second A matches here and the last goes
    // through the index.
    m_lastParent = &parent;
    m_lastBand = found;
    return *found;
}

}  // namespace kestrel::view
