#include "model/project_record.h"

#include "model/field_dispatch.h"
#include "model/wbs_record.h"

namespace kestrel::document {

namespace {

#define KESTREL_PROJECT_ID(id, member) \
    IdField<ProjectRecord> { id, [](ProjectRecord& r) -> s_val* { return &r.member; } }
// Values the root WBS node holds; none without a root node.
#define KESTREL_PROJECT_ROOT(id, expr) \
    IdField<ProjectRecord> { \
        id, [](ProjectRecord& r) -> s_val* { return r.root_wbs ? (expr) : nullptr; } \
    }

const FieldDispatch<ProjectRecord>& Dispatch() {
    static const FieldDispatch<ProjectRecord> kDispatch(
        FieldTable::Project, 256, 415,
        {
            KESTREL_FIELD(ProjectRecord, base_end_date),
            KESTREL_FIELD(ProjectRecord, base_start_date),
            KESTREL_FIELD(ProjectRecord, primary_base_end_date),
            KESTREL_FIELD(ProjectRecord, primary_base_start_date),
            KESTREL_FIELD(ProjectRecord, secondary_base_end_date),
            KESTREL_FIELD(ProjectRecord, secondary_base_start_date),
            KESTREL_FIELD(ProjectRecord, tertiary_base_end_date),
            KESTREL_FIELD(ProjectRecord, tertiary_base_start_date),
            KESTREL_FIELD(ProjectRecord, base_drtn_hr_cnt),
            KESTREL_FIELD(ProjectRecord, node_type),
            KESTREL_FIELD(ProjectRecord, base_complete_cnt),
            KESTREL_FIELD(ProjectRecord, base_active_cnt),
            KESTREL_FIELD(ProjectRecord, base_notstarted_cnt),
            KESTREL_FIELD(ProjectRecord, base_work_qty),
            KESTREL_FIELD(ProjectRecord, base_equip_qty),
        },
        {
            KESTREL_PROJECT_ID(256, baseline_name),
            KESTREL_PROJECT_ID(257, baseline_data_date),
            KESTREL_PROJECT_ID(312, last_recalc_date),
            KESTREL_PROJECT_ID(316, apply_actuals_date),
            KESTREL_PROJECT_ID(317, plan_end_date),
            KESTREL_PROJECT_ID(318, fcst_start_date),
            KESTREL_PROJECT_ID(319, plan_start_date),
            KESTREL_PROJECT_ID(320, scd_end_date),
            KESTREL_PROJECT_ID(358, task_code_prefix_flag),
            KESTREL_PROJECT_ID(359, add_act_remain_flag),
            KESTREL_PROJECT_ID(360, add_by_name),
            KESTREL_PROJECT_ID(361, allow_neg_act_flag),
            KESTREL_PROJECT_ID(362, checkout_user_id),
            KESTREL_PROJECT_ID(363, cost_qty_recalc_flag),
            KESTREL_PROJECT_ID(364, add_date),
            KESTREL_PROJECT_ID(365, checkout_date),
            KESTREL_PROJECT_ID(366, def_rollup_dates_flag),
            KESTREL_PROJECT_ID(370, proj_short_name),
            KESTREL_PROJECT_ID(371, priority_num),
            KESTREL_PROJECT_ID(374, proj_url),
            KESTREL_PROJECT_ID(375, def_rate_type),
            KESTREL_PROJECT_ID(376, reset_planned_flag),
            KESTREL_PROJECT_ID(379, strgy_priority_num),
            KESTREL_PROJECT_ID(380, web_local_root_path),
            KESTREL_PROJECT_ID(401, batch_sum_flag),
            KESTREL_PROJECT_ID(402, last_tasksum_date),
            KESTREL_PROJECT_ROOT(263, &r.root_wbs->orig_cost),
            KESTREL_PROJECT_ROOT(372, &r.root_wbs->wbs_name),
            KESTREL_PROJECT_ROOT(373, &r.root_wbs->status_code),
            KESTREL_PROJECT_ROOT(302, r.root_wbs->GetValue(461)),
            KESTREL_PROJECT_ROOT(303, r.root_wbs->GetValue(462)),
            KESTREL_PROJECT_ROOT(377, r.root_wbs->GetValue(515)),
        });
    return kDispatch;
}

#undef KESTREL_PROJECT_ROOT
#undef KESTREL_PROJECT_ID

}  // namespace

s_val* ProjectRecord::GetValue(int fieldId) { return OrMissing(Dispatch().Get(*this, fieldId)); }

}  // namespace kestrel::document
