#include "model/assignment_record.h"

#include "model/field_dispatch.h"

namespace kestrel::document {

namespace {

const FieldDispatch<AssignmentRecord>& Dispatch() {
    // Keys of linked records' fields (rsrc_id, curv_id, role_id, proj_id...) are left out: those
    // ids show the linked record's values, not the assignment's own ids.
    static const FieldDispatch<AssignmentRecord> kDispatch(
        FieldTable::Assignment, 642, 721,
        {
            KESTREL_FIELD(AssignmentRecord, acct_id),
            KESTREL_FIELD(AssignmentRecord, act_ot_cost),
            KESTREL_FIELD(AssignmentRecord, act_reg_cost),
            KESTREL_FIELD(AssignmentRecord, act_this_per_cost),
            KESTREL_FIELD(AssignmentRecord, target_cost),
            KESTREL_FIELD(AssignmentRecord, remain_cost),
            KESTREL_FIELD(AssignmentRecord, act_end_date),
            KESTREL_FIELD(AssignmentRecord, act_start_date),
            KESTREL_FIELD(AssignmentRecord, target_end_date),
            KESTREL_FIELD(AssignmentRecord, target_start_date),
            KESTREL_FIELD(AssignmentRecord, reend_date),
            KESTREL_FIELD(AssignmentRecord, restart_date),
            KESTREL_FIELD(AssignmentRecord, rem_late_end_date),
            KESTREL_FIELD(AssignmentRecord, rem_late_start_date),
            KESTREL_FIELD(AssignmentRecord, target_lag_drtn_hr_cnt),
            KESTREL_FIELD(AssignmentRecord, create_user),
            KESTREL_FIELD(AssignmentRecord, create_date),
            KESTREL_FIELD(AssignmentRecord, target_qty_per_hr),
            KESTREL_FIELD(AssignmentRecord, cost_qty_link_flag),
            KESTREL_FIELD(AssignmentRecord, rollup_dates_flag),
            KESTREL_FIELD(AssignmentRecord, ot_factor),
            KESTREL_FIELD(AssignmentRecord, cost_per_qty),
            KESTREL_FIELD(AssignmentRecord, skill_level),
            KESTREL_FIELD(AssignmentRecord, cost_per_qty_source_type),
            KESTREL_FIELD(AssignmentRecord, rate_type),
            KESTREL_FIELD(AssignmentRecord, remain_qty_per_hr),
            KESTREL_FIELD(AssignmentRecord, rsrc_type),
            KESTREL_FIELD(AssignmentRecord, act_ot_qty),
            KESTREL_FIELD(AssignmentRecord, act_reg_qty),
            KESTREL_FIELD(AssignmentRecord, act_this_per_qty),
            KESTREL_FIELD(AssignmentRecord, target_qty),
            KESTREL_FIELD(AssignmentRecord, remain_qty),
        },
        {
            IdField<AssignmentRecord>{
                676, [](AssignmentRecord& r) -> s_val* { return &r.relag_drtn_hr_cnt; }},
        });
    return kDispatch;
}

}  // namespace

s_val* AssignmentRecord::GetValue(int fieldId) { return OrMissing(Dispatch().Get(*this, fieldId)); }

void AssignmentRecord::DeriveAfterXerLoad() {}

const AssignmentRecord::Pending& AssignmentRecord::GetPending() const noexcept {
    static const Pending kNone;
    return m_pending ? *m_pending : kNone;
}

AssignmentRecord::Pending& AssignmentRecord::EditPending() {
    if (!m_pending) m_pending = std::make_unique<Pending>();
    return *m_pending;
}

const AssignmentRecord::CurveTexts& AssignmentRecord::GetCurveTexts() const noexcept {
    static const CurveTexts kNone;
    return m_curveTexts ? *m_curveTexts : kNone;
}

AssignmentRecord::CurveTexts& AssignmentRecord::EditCurveTexts() {
    if (!m_curveTexts) m_curveTexts = std::make_unique<CurveTexts>();
    return *m_curveTexts;
}

}  // namespace kestrel::document
