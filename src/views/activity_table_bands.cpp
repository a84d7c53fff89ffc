#include "views/activity_table_bands.h"

#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/task_record.h"
#include "views/view.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kPrimaryResourceField = 137;

}  // namespace

NewBand MakeBand(const s_val& key, const GroupBy& entry, View& view) {
    auto item = std::make_unique<ActivityGroupItem>(key, entry, &view);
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
    if (m_baseId == kPrimaryResourceField)
        return *activityRow.GetFieldValue(int(kPrimaryResourceField));
    if (m_baseId == document::kUserFieldFamily || m_baseId == document::kActivityCodeFamily)
        return *activityRow.GetColumnValue(int(m_entry.fieldId));
    return *activityRow.GetFieldValue(int(m_baseId));
}

Row& ActivityBands::FindOrAdd(Row& parent, Row& activityRow) {
    const s_val& key = KeySource(activityRow);
    if (GroupRow* band = m_index.Find(parent, key)) return *band;
    NewBand band = MakeBand(key, m_entry, m_view);
    document::TaskRecord* task = activityRow.GetActivity();
    if (m_baseId == kPrimaryResourceField)
        band.item->resource = task ? task->resource : nullptr;
    else
        band.item->activity = task;
    return *m_index.Add(parent, std::move(band.row));
}

}  // namespace kestrel::view
