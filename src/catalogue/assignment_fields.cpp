// Built-in resource assignment fields, in the order the pickers list them (not by id).
#include "catalogue/builtin_fields.h"

namespace kestrel::document::detail {
namespace {

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kAssignmentFields[] = {
    {650, 50764, 4, 3, 9, 1, L"act_cost", "act_cost", kFileText},          // Actual Cost
    {651, 51353, 4, 3, 9, 1, L"act_ot_cost", "act_ot_cost", kFileText},    // Actual Overtime Cost
    {652, 51352, 4, 3, 9, 1, L"act_reg_cost", "act_reg_cost", kFileText},  // Actual Regular Cost
    {653, 57062, 4, 3, 9, 1, L"act_this_per_cost", "act_this_per_cost",
     kFileText},                                                         // Actual This Period Cost
    {654, 51356, 4, 3, 9, 1, L"total_cost", "total_cost", kFileText},    // At Completion Cost
    {655, 50459, 4, 3, 9, 1, L"target_cost", "target_cost", kFileText},  // Budgeted Cost
    {656, 50457, 4, 3, 9, 1, L"remain_cost", "remain_cost", kFileText},  // Remaining Cost
    {657, 1792, 4, 0, 9, 0, L"staffed_remain_cost", "staffed_remain_cost",
     kFileText},  // Staffed Remaining Cost
    {658, 1793, 4, 0, 9, 0, L"unstaffed_remain_cost", "unstaffed_remain_cost",
     kFileText},                                                     // Unstaffed Remaining Cost
    {659, 51335, 6, 2, 10, 1, L"end_date", "end_date", kEndOfWork},  // Finish
    {660, 51334, 6, 1, 10, 1, L"start_date", "start_date"},          // Start
    {661, 200011, 6, 0, 10, 1, L"task\\7Cend_date", "task__end_date",
     kEndOfWork},                                                            // Activity Finish
    {662, 200012, 6, 0, 10, 1, L"task\\7Cstart_date", "task__start_date"},   // Activity Start
    {663, 51331, 6, 2, 10, 1, L"act_end_date", "act_end_date", kEndOfWork},  // Actual Finish
    {664, 51330, 6, 1, 10, 1, L"act_start_date", "act_start_date"},          // Actual Start
    {665, 40187, 6, 2, 10, 1, L"target_end_date", "target_end_date", kEndOfWork},  // Planned Finish
    {666, 40186, 6, 1, 10, 1, L"target_start_date", "target_start_date"},          // Planned Start
    {667, 51333, 6, 2, 10, 1, L"reend_date", "reend_date",
     kFinishDate | kEndOfWork},                                  // Remaining Early Finish
    {668, 51332, 6, 1, 10, 1, L"restart_date", "restart_date"},  // Remaining Early Start
    {669, 1759, 6, 2, 10, 1, L"rem_late_end_date", "rem_late_end_date",
     kFinishDate | kEndOfWork},  // Remaining Late Finish
    {670, 1758, 6, 1, 10, 1, L"rem_late_start_date",
     "rem_late_start_date"},                                               // Remaining Late Start
    {671, 50733, 7, 4, 11, 1, L"act_drtn_hr_cnt", "act_drtn_hr_cnt"},      // Actual Duration
    {672, 50737, 7, 4, 11, 1, L"total_drtn_hr_cnt", "total_drtn_hr_cnt"},  // At Completion Duration
    {673, 40062, 7, 4, 11, 1, L"target_drtn_hr_cnt", "target_drtn_hr_cnt"},  // Original Duration
    {674, 200013, 7, 0, 11, 1, L"target_lag_drtn_hr_cnt",
     "target_lag_drtn_hr_cnt"},                                              // Original Lag
    {675, 51336, 7, 4, 11, 1, L"remain_drtn_hr_cnt", "remain_drtn_hr_cnt"},  // Remaining Duration
    {676, 51337, 7, 0, 11, 1, L"remain_lag_drtn_hr_cnt",
     "remain_lag_drtn_hr_cnt"},                                                     // Remaining Lag
    {677, 1329, 0, 0, 14, 1, L"rsrc\\7Cactive_flag", "rsrc__active_flag"},          // Active
    {642, 57640, 3, 0, 14, 1, L"task\\7Ctask_code", "task_id", kFileText},          // Activity ID
    {678, 50662, 3, 0, 14, 1, L"task\\7Ctask_name", "task__task_name", kFileText},  // Activity Name
    {679, 57522, 3, 0, 14, 1, L"create_user", "create_user", kFileText},            // Assigned by
    {680, 57523, 6, 0, 14, 1, L"create_date", "create_date"},                       // Assigned Date
    {681, 200036, 0, 0, 14, 1, L"task\\7Cauto_compute_act_flag",
     "task__auto_compute_act_flag"},  // Auto Compute Actuals
    {682, 200037, 0, 0, 14, 0, L"",
     "rsrc__auto_compute_act_flag"},  // Resource Auto Compute Actuals
    {683, 200016, 5, 0, 14, 1, L"target_qty_per_hr", "target_qty_per_hr",
     kFileText},  // Budgeted Units Time
    {684, 51623, 0, 0, 14, 1, L"cost_qty_link_flag",
     "cost_qty_link_flag"},  // Calculate costs from units
    {685, 50660, 3, 0, 14, 1, L"rsrc\\7Cclndr_id", "rsrc__clndr_id", kFileText},  // Calendar
    {646, 50519, 3, 0, 14, 0, L"acct_id", "acct_id", kFileText},                  // Cost Account
    {647, 57187, 3, 0, 14, 1, L"curv_id", "curv_id", kFileText},                  // Curve
    {686, 51619, 5, 0, 14, 1, L"rsrc\\7Cdef_qty_per_hr", "rsrc__def_qty_per_hr",
     kFileText},                                                           // Default Units / Time
    {687, 57235, 0, 0, 14, 1, L"rollup_dates_flag", "rollup_dates_flag"},  // Drive Activity Dates
    {688, 51241, 3, 0, 14, 1, L"rsrc\\7Cemail_addr", "rsrc__email_addr",
     kFileText},  // E-Mail Address
    {689, 51250, 3, 0, 14, 1, L"rsrc\\7Cemployee_code", "rsrc__employee_code",
     kFileText},  // Employee ID
    {690, 51260, 5, 0, 14, 1, L"rsrc\\7Cmax_qty_per_hr", "rsrc__max_qty_per_hr",
     kFileText},  // Max Units / Time
    {691, 51242, 3, 0, 14, 1, L"rsrc\\7Coffice_phone", "rsrc__office_phone",
     kFileText},  // Office Phone
    {692, 51243, 3, 0, 14, 1, L"rsrc\\7Cother_phone", "rsrc__other_phone",
     kFileText},                                                            // Other Phone
    {694, 51247, 2, 0, 14, 1, L"ot_factor", "ot_factor"},                   // Overtime Factor
    {695, 51261, 5, 0, 14, 1, L"cost_per_qty", "cost_per_qty", kFileText},  // Price / Unit
    {696, 50659, 3, 0, 14, 0, L"primary_flag", "primary_flag", kFileText},  // Primary Resource
    {697, 51300, 24, 0, 14, 1, L"skill_level", "skill_level"},              // Proficiency
    {698, 57389, 3, 0, 14, 1, L"proj_id", "proj_id", kFileText},            // Project
    {699, 57454, 18, 0, 14, 1, L"cost_per_qty_source_type",
     "cost_per_qty_source_type"},                           // Rate Source
    {700, 57048, 19, 0, 14, 1, L"rate_type", "rate_type"},  // Rate Type
    {701, 51367, 5, 0, 14, 1, L"remain_qty_per_hr", "remain_qty_per_hr",
     kFileText},  // Remaining Units / Time
    {645, 51235, 3, 0, 14, 1, L"rsrc\\7Crsrc_short_name", "rsrc_id", kFileText},  // Resource ID
    {644, 51257, 3, 0, 14, 1, L"rsrc_id", "", kFileText},  // Resource ID Name
    {703, 51234, 3, 0, 14, 1, L"rsrc\\7Crsrc_name", "rsrc__rsrc_name", kFileText},  // Resource Name
    {704, 51239, 23, 0, 14, 1, L"rsrc_type", "rsrc_type"},                          // Resource Type
    {648, 1147, 3, 0, 14, 1, L"role_id", "role_id", kFileText},                     // Role
    {649, 1470, 3, 0, 14, 1, L"roles\\7Crole_concat_name", "", kFileText},          // Role ID
    {705, 57540, 5, 0, 14, 0, L"roles\\7Cmax_qty_per_hr", "", kFileText},  // Role Max Units/Time
    {706, 51570, 3, 0, 14, 1, L"roles\\7Crole_name", "roles__role_name", kFileText},  // Role Name
    {707, 57228, 5, 0, 14, 0, L"unit_of_measure", "unit_of_measure", kFileText},  // Unit of Measure
    {708, 40224, 3, 0, 14, 1, L"task\\7Cwbs_id", "task__wbs_id", kFileText},      // WBS
    {709, 30358, 3, 0, 14, 1, L"task\\7Cwbs_name", "task__wbs_name", kFileText},  // WBS Name
    {710, 57152, 3, 0, 14, 1, L"task\\7Cwbs_path", "task__wbs_path", kFileText},  // WBS Path
    {643, 50667, 3, 0, 14, 0, L"", "TASK__status_code", kFileText},               // Activity Status
    {693, 51251, 0, 0, 14, 0, L"", "rsrc__ot_flag"},                           // Overtime Allowed
    {702, 51256, 3, 0, 14, 0, L"", "rsrc__rsrc_concat_name", kFileText},       // Resource Full Code
    {711, 50741, 8, 5, 18, 1, L"effort_complete_pct", "effort_complete_pct"},  // Units % Complete
    {713, 51271, 5, 3, 19, 1, L"act_ot_qty", "act_ot_qty", kFileText},    // Actual Overtime Units
    {714, 51270, 5, 3, 19, 1, L"act_reg_qty", "act_reg_qty", kFileText},  // Actual Regular Units
    {715, 57063, 5, 3, 19, 1, L"act_this_per_qty", "act_this_per_qty",
     kFileText},                                                        // Actual This Period Units
    {716, 57001, 5, 3, 19, 1, L"act_qty", "act_qty", kFileText},        // Actual Units
    {717, 57003, 5, 3, 19, 1, L"total_qty", "total_qty", kFileText},    // At Completion Units
    {718, 30499, 5, 3, 19, 1, L"target_qty", "target_qty", kFileText},  // Budgeted Units
    {719, 30422, 5, 3, 19, 1, L"remain_qty", "remain_qty", kFileText},  // Remaining Units
    {720, 1798, 5, 0, 19, 0, L"staffed_remain_qty", "staffed_remain_qty",
     kFileText},  // Staffed Remaining Units
    {721, 1799, 5, 0, 19, 0, L"unstaffed_remain_qty", "unstaffed_remain_qty",
     kFileText},  // Unstaffed Remaining Units
};

}  // namespace

std::span<const BuiltInField> AssignmentFieldRows() { return kAssignmentFields; }

}  // namespace kestrel::document::detail
