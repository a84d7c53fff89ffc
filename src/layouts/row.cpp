/*
 * Answers what a table row shows, mostly by forwarding the id to the record the row points to; a
 * row kind without an override falls back to the shared missing value. A WBS row with its roll-up
 * flag on works differently: it asks the record for a summary, stores the result in the record's
 * cache and answers from there on later reads. Rows own their children, while the records belong
 * elsewhere and must outlive the rows.
 */
#include "layouts/row.h"

#include <cmath>
#include <limits>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "model/assignment_record.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_unit.h"

namespace kestrel::view {

// Every descendant's children move to the pending list before that descendant dies, so the nested
// destructor call finds an empty list and returns at once. A chain of 100000 rows therefore needs
// no deeper stack than a chain of two.
Row::~Row() {
    RowList pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<Row> row = std::move(pending.back());
        pending.pop_back();
        for (auto& child : row->m_children) pending.push_back(std::move(child));
        row->m_children.clear();
    }  // each row is destroyed childless here
}

Row* Row::AddChild(std::unique_ptr<Row> child) {
    // Growing the list moves only the owning pointers, so row addresses handed out earlier stay
    // valid.
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

s_val* Row::GetColumnValue(int) { return &s_val::null_value(); }
s_val* Row::GetFieldValue(int) { return &s_val::null_value(); }
s_val* Row::GetTimephasedValue(int, s_date, uint32_t) { return &s_val::null_value(); }
// The call is virtual: a row that overrides only the value gets matching text from here.
std::wstring Row::GetTimephasedText(int fieldId, s_date periodStart, uint32_t unit) {
    return GetTimephasedValue(fieldId, periodStart, unit)->to_string();
}

s_val* ActivityRow::GetColumnValue(int columnId) { return m_activity->GetColumnValue(columnId); }
s_val* ActivityRow::GetFieldValue(int fieldId) { return m_activity->GetValue(fieldId); }

s_val* WBSRow::GetColumnValue(int columnId) {
    // Other columns go through GetFieldValue so that the roll-up applies to them too.
    if (document::IsUserField(columnId)) return m_wbs->GetColumnValue(columnId);
    return GetFieldValue(columnId);
}

s_val* WBSRow::GetFieldValue(int fieldId) {
    document::Document* doc = m_wbs->document;
    const document::FieldDef* entry =
        doc && doc->fields ? doc->fields->FindWbsFieldByBaseId(uint32_t(fieldId)) : nullptr;
    if (!entry) return &s_val::null_value();
    if (!m_rollUp || entry->SummaryKind() == document::kNoSummary) return m_wbs->GetValue(fieldId);
    // Looked up before any summing, so a total is served as stored until the record drops it.
    if (s_val* cached = m_wbs->CachedValue(fieldId)) return cached;
    // For baseline fields only an already cached total is answered; none is computed here.
    if (entry->IsWbsBaselineField()) return &s_val::null_value();

    ValuePtr total;
    switch (entry->SummaryKind()) {
        case document::kEarliestSummary: total = CloneValue(*m_wbs->MinOfField(fieldId)); break;
        case document::kLatestSummary: total = CloneValue(*m_wbs->MaxOfField(fieldId)); break;
        case document::kTotalSummary: {
            const double sum = m_wbs->SumOfField(fieldId);
            if (entry->ValueKind() == document::kUnitsKind) {
                total.reset(new s_unit(sum, 0));
            } else if (entry->ValueKind() == document::kIntegerKind) {
                // Truncated toward zero and kept inside the integer's range.
                const double limited = std::isnan(sum) ? 0.0
                                       : std::fmin(std::fmax(sum, -2147483648.0), 2147483647.0);
                // 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647; casting an out-of-range
                // double directly would be undefined.
                total.reset(new s_int(int32_t(limited)));
            } else {
                return &s_val::null_value();
            }
            break;
        }
        case document::kDurationSummary:
            total.reset(new s_dur(m_wbs->SumOfDuration(fieldId)));
            break;
        default: return &s_val::null_value();
    }
    // Taken before the move below, which leaves total empty.
    s_val* raw = total.get();
    if (IsMissing(*raw)) return raw;
    if (!m_wbs->SetCachedValue(fieldId, std::move(total))) return m_wbs->CachedValue(fieldId);
    return raw;
}

s_val* ProjectRow::GetColumnValue(int columnId) { return m_project->GetColumnValue(columnId); }
s_val* ProjectRow::GetFieldValue(int fieldId) { return m_project->GetValue(fieldId); }

s_val* ResourceRow::GetColumnValue(int columnId) { return m_resource->GetColumnValue(columnId); }
s_val* ResourceRow::GetFieldValue(int fieldId) { return m_resource->GetValue(fieldId); }

s_val* AssignmentRow::GetColumnValue(int columnId) {
    return m_assignment->GetColumnValue(columnId);
}
s_val* AssignmentRow::GetFieldValue(int fieldId) { return m_assignment->GetValue(fieldId); }

namespace {
// A unit above 2147483647 becomes -1 instead of wrapping to some other negative number; 2147483647
// itself passes unchanged.
int LimitedUnit(uint32_t unit) {
    return unit > uint32_t(std::numeric_limits<int>::max()) ? -1 : int(unit);
}
}  // namespace

s_val* AssignmentRow::GetTimephasedValue(int fieldId, s_date periodStart, uint32_t unit) {
    return m_assignment->GetTimePhasedValue(fieldId, periodStart, LimitedUnit(unit));
}
std::wstring AssignmentRow::GetTimephasedText(int fieldId, s_date periodStart, uint32_t unit) {
    return m_assignment->TimePhasedText(fieldId, periodStart, LimitedUnit(unit));
}

// Columns and plain fields share one lookup here, unlike in the other record rows.
s_val* RelationshipRow::GetColumnValue(int columnId) { return m_relationship->GetValue(columnId); }
s_val* RelationshipRow::GetFieldValue(int fieldId) { return m_relationship->GetValue(fieldId); }

}  // namespace kestrel::view
