#pragma once
// One row of the PROJECT table: the project's settings and planning dates, its links to its
// activities and WBS nodes, baseline slots and the caches of the values rolled up from its WBS
// tree.
#include <cstdint>
#include <string>
#include <vector>

#include "model/link_list.h"
#include "values/s_codes.h"
#include "values/s_cost.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"

namespace kestrel::document {

class CalendarRecord;
class Document;
class TaskRecord;
class WbsRecord;
template <class R>
class FieldDispatch;

/// One project of the file.
class ProjectRecord {
public:
    ProjectRecord() = default;
    ProjectRecord(const ProjectRecord&) = delete;
    ProjectRecord& operator=(const ProjectRecord&) = delete;

    /// The value shown for a project field id; the shared missing value when there is none.
    /// Values rolled up from the root WBS node are computed on the first read and kept.
    s_val* GetValue(int fieldId);
    /// User-defined fields (100001-499999) and project codes (600001 and up), else GetValue.
    s_val* GetColumnValue(int fieldId);

    /// Replaces baseline slot 1 to 4 with the values of a project of a baseline document: slot 1
    /// its name, data date, dates, duration, counts and units, slots 2 to 4 its Start and Finish.
    void ApplyBaseline(int slot, ProjectRecord& baseline);
    /// Empties baseline slot 1 to 4.
    void ClearBaseline(int slot);

    // Ids.
    s_unsigned_long proj_id;
    s_unsigned_long acct_id;
    s_unsigned_long orig_proj_id;
    s_unsigned_long source_proj_id;
    s_unsigned_long base_type_id;
    s_unsigned_long clndr_id;
    s_unsigned_long sum_base_proj_id;
    s_unsigned_long rsrc_id;
    s_unsigned_long checkout_user_id;
    s_unsigned_long last_fin_dates_id;

    // Whole numbers.
    s_int fy_start_month_num;
    s_int task_code_base;
    s_int task_code_step;
    s_int priority_num;
    s_int wbs_max_sum_level;
    s_int strgy_priority_num;
    s_int last_checksum;

    // Flags.
    s_bool chng_eff_cmp_pct_flag;
    s_bool rsrc_self_add_flag;
    s_bool allow_complete_flag;
    s_bool rsrc_multi_assign_flag;
    s_bool checkout_flag;
    s_bool project_flag;
    s_bool step_complete_flag;
    s_bool cost_qty_recalc_flag;
    s_bool sum_only_flag;
    s_bool batch_sum_flag;
    s_bool act_this_per_link_flag;
    s_bool act_pct_link_flag;
    s_bool add_act_remain_flag;
    s_bool task_code_prefix_flag;
    s_bool def_rollup_dates_flag;
    s_bool rem_target_link_flag;
    s_bool reset_planned_flag;
    s_bool allow_neg_act_flag;
    s_bool msp_managed_flag;
    s_bool msp_update_actuals_flag;
    s_bool use_project_baseline_flag;
    s_bool ts_rsrc_vw_compl_asgn_flag;
    s_bool ts_rsrc_mark_act_finish_flag;
    s_bool ts_rsrc_vw_inact_actv_flag;

    // Texts.
    s_string proj_short_name;
    s_string def_duration_type;
    s_string task_code_prefix;
    s_string guid;
    s_string def_qty_type;
    s_string add_by_name;
    s_string web_local_root_path;
    s_string proj_url;

    // Dates; last_recalc_date is the project's data date.
    s_date last_recalc_date;
    s_date plan_start_date;
    s_date plan_end_date;
    s_date scd_end_date;
    s_date add_date;
    s_date fcst_start_date;
    s_date checkout_date;
    s_date apply_actuals_date;
    /// The file's value is not kept, so this always shows empty.
    s_date last_tasksum_date;

    s_dur critical_drtn_hr_cnt;
    s_double def_cost_per_qty;
    s_rate_type def_rate_type{0, true};

    // Texts kept exactly as read (doubled quotes included).
    std::wstring name_sep_char;
    std::wstring def_complete_pct_type = L"CP_Drtn";
    std::wstring risk_level;
    std::wstring def_task_type = L"TT_Task";
    std::wstring critical_path_type;
    std::wstring sum_assign_level = L"SL_Taskrsrc";
    std::wstring cr_external_key;
    std::wstring intg_proj_type;

    /// Always a project node, for the trees that mix WBS and project nodes.
    s_node_type node_type{s_node_type::kProject};

    // Baseline slot 1.
    s_string baseline_name;
    s_date baseline_data_date;
    s_date base_end_date;
    s_date base_start_date;
    s_dur base_drtn_hr_cnt;
    s_int base_complete_cnt;
    s_int base_active_cnt;
    s_int base_notstarted_cnt;
    s_unit base_work_qty;
    s_unit base_equip_qty;
    // Baseline slots 2 to 4: finish and start only.
    s_date primary_base_end_date;
    s_date primary_base_start_date;
    s_date secondary_base_end_date;
    s_date secondary_base_start_date;
    s_date tertiary_base_end_date;
    s_date tertiary_base_start_date;

    // Roll-ups of the root WBS node's subtree; read them through GetValue, which fills them.
    s_date act_end_date;
    s_date act_start_date;
    s_date end_date;
    s_date start_date;
    s_dur act_drtn_hr_cnt;
    s_dur total_drtn_hr_cnt;
    s_dur remain_drtn_hr_cnt;
    s_int complete_cnt;
    s_int active_cnt;
    s_int notstarted_cnt;
    s_int task_cnt;
    s_unit act_work_qty;
    s_unit act_equip_qty;
    s_unit act_this_per_work_qty;
    s_unit act_this_per_equip_qty;
    s_unit total_work_qty;
    s_unit total_equip_qty;
    s_unit remain_work_qty;
    s_unit remain_equip_qty;

    // Links, borrowed; set by the document and by linking.
    Document* document = nullptr;
    /// Position in the document's project list.
    s_int index;
    LinkList<TaskRecord> activities;
    LinkList<WbsRecord> wbs;
    /// The WBS node of this project that has no parent node; null until linking.
    WbsRecord* root_wbs = nullptr;
    /// The calendar named by clndr_id.
    CalendarRecord* calendar = nullptr;

private:
    static const FieldDispatch<ProjectRecord>& Dispatch();

    s_val* RootDate(s_date& cache, uint32_t bit, int wbsFieldId, bool latest);
    s_val* RootDuration(s_dur& cache, uint32_t bit, int wbsFieldId);
    s_val* RootCount(s_int& cache, uint32_t bit, int wbsFieldId);
    s_val* RootUnits(s_unit& cache, uint32_t bit, int wbsFieldId);

    /// Bits of the roll-ups taken from the root node so far (a taken roll-up may be null).
    uint32_t m_computed = 0;
};

}  // namespace kestrel::document
