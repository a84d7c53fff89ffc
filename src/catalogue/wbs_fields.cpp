// Built-in WBS fields, in the order the pickers list them (by column group, not by id).
#include "catalogue/builtin_fields.h"

namespace kestrel::document::detail {
namespace {

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kWbsFields[] = {
    {417, 1773, 3, 0, 20, 0, L"curr_budg", "", kFileText},         // Current Budget
    {418, 1779, 3, 0, 20, 0, L"cur_var", "", kFileText},           // Current Variance
    {420, 1785, 3, 0, 20, 0, L"distrib_cur_budg", "", kFileText},  // Distributed Current Budget
    {421, 1784, 2, 0, 20, 1, L"indep_remain_work_qty", ""},        // Independent ETC Labor Units
    {422, 1783, 2, 0, 20, 1, L"indep_remain_total_cost", ""},      // Independent ETC Total Cost
    {423, 1782, 2, 0, 20, 1, L"orig_cost", ""},                    // Original Budget
    {424, 1774, 3, 0, 20, 0, L"request_cost", "", kFileText},      // Proposed Budget
    {425, 1776, 3, 0, 20, 0, L"tot_benefit_plan", "", kFileText},  // Total Benefit Plan
    {426, 1778, 3, 0, 20, 0, L"tot_benefit_plan_tally", "", kFileText},  // Total Benefit Plan Tally
    {427, 1775, 3, 0, 20, 0, L"tot_spend_plan", "", kFileText},          // Total Spending Plan
    {428, 1777, 3, 0, 20, 0, L"tot_spend_plan_tally", "", kFileText},  // Total Spending Plan Tally
    {429, 1781, 3, 0, 20, 0, L"unalloc_budg", "", kFileText},          // Unallocated Budget
    {430, 1780, 3, 0, 20, 0, L"undistrib_cur_var", "",
     kFileText},                                               // Undistributed Current Variance
    {431, 57355, 3, 0, 9, 0, L"act_expense_cost", ""},         // Actual Expense Cost
    {432, 57351, 3, 0, 9, 0, L"act_work_cost", ""},            // Actual Labor Cost
    {433, 57354, 3, 0, 9, 0, L"act_mat_cost", ""},             // Actual Material Cost
    {434, 57353, 3, 0, 9, 0, L"act_equip_cost", ""},           // Actual Nonlabor Cost
    {435, 57067, 3, 0, 9, 0, L"act_this_per_work_cost", ""},   // Actual This Period Labor Cost
    {436, 57239, 3, 0, 9, 0, L"act_this_per_mat_cost", ""},    // Actual This Period Material Cost
    {437, 57068, 3, 0, 9, 0, L"act_this_per_equip_cost", ""},  // Actual This Period Nonlabor Cost
    {438, 50706, 4, 0, 9, 0, L"act_cost", "", kFileText},      // Actual Total Cost
    {439, 50725, 3, 0, 9, 0, L"total_expense_cost", ""},       // At Completion Expense Cost
    {440, 50724, 3, 0, 9, 0, L"total_work_cost", ""},          // At Completion Labor Cost
    {441, 57240, 3, 0, 9, 0, L"total_mat_cost", ""},           // At Completion Material Cost
    {442, 50723, 3, 0, 9, 0, L"total_equip_cost", ""},         // At Completion Nonlabor Cost
    {443, 50726, 3, 0, 9, 0, L"total_cost", ""},               // At Completion Total Cost
    {444, 50714, 3, 0, 9, 0, L"base_expense_cost", "",
     kProjectBaseline},                                                  // BL Project Expense Cost
    {445, 50712, 3, 0, 9, 0, L"base_work_cost", "", kProjectBaseline},   // BL Project Labor Cost
    {446, 57237, 3, 0, 9, 0, L"base_mat_cost", "", kProjectBaseline},    // BL Project Material Cost
    {447, 50713, 3, 0, 9, 0, L"base_equip_cost", "", kProjectBaseline},  // BL Project Nonlabor Cost
    {448, 50711, 3, 0, 9, 0, L"base_cost", "", kProjectBaseline},        // BL Project Total Cost
    {449, 50709, 3, 0, 9, 0, L"remain_expense_cost", ""},                // Remaining Expense Cost
    {450, 50707, 3, 0, 9, 0, L"remain_work_cost", ""},                   // Remaining Labor Cost
    {451, 57241, 3, 0, 9, 0, L"remain_mat_cost", ""},                    // Remaining Material Cost
    {452, 50708, 3, 0, 9, 0, L"remain_equip_cost", ""},                  // Remaining Nonlabor Cost
    {453, 50710, 3, 0, 9, 0, L"remain_cost", ""},                        // Remaining Total Cost
    {454, 51643, 3, 0, 9, 0, L"var_expense_cost", ""},  // Variance - BL Project Expense Cost
    {455, 51640, 3, 0, 9, 0, L"var_work_cost", ""},     // Variance - BL Project Labor Cost
    {456, 57242, 3, 0, 9, 0, L"var_mat_cost", ""},      // Variance - BL Project Material Cost
    {457, 51641, 3, 0, 9, 0, L"var_equip_cost", ""},    // Variance - BL Project Nonlabor Cost
    {458, 51642, 3, 0, 9, 0, L"var_cost", ""},          // Variance - BL Project Total Cost
    {459, 51331, 6, 2, 10, 1, L"act_end_date", "_act_end_date", kEndOfWork},  // Actual Finish
    {460, 51330, 6, 1, 10, 1, L"act_start_date", "_act_start_date"},          // Actual Start
    {461, 1788, 6, 0, 10, 1, L"anticip_end_date", "", kEndOfWork},            // Anticipated Finish
    {462, 1787, 6, 0, 10, 1, L"anticip_start_date", ""},                      // Anticipated Start
    {463, 57373, 6, 2, 10, 1, L"base_end_date", "",
     kProjectBaseline | kEndOfWork},                                      // BL Project Finish
    {464, 57372, 6, 1, 10, 1, L"base_start_date", "", kProjectBaseline},  // BL Project Start
    {465, 50684, 6, 2, 10, 1, L"primary_base_end_date", "", kBaseline1 | kEndOfWork},  // BL1 Finish
    {466, 50683, 6, 1, 10, 1, L"primary_base_start_date", "", kBaseline1},             // BL1 Start
    {467, 57075, 6, 2, 10, 1, L"secondary_base_end_date", "",
     kBaseline2 | kEndOfWork},                                                // BL2 Finish
    {468, 57074, 6, 1, 10, 1, L"secondary_base_start_date", "", kBaseline2},  // BL2 Start
    {469, 57077, 6, 2, 10, 1, L"tertiary_base_end_date", "",
     kBaseline3 | kEndOfWork},                                               // BL3 Finish
    {470, 57076, 6, 1, 10, 1, L"tertiary_base_start_date", "", kBaseline3},  // BL3 Start
    {471, 51335, 6, 2, 10, 1, L"end_date", "_end_date", kEndOfWork},         // Finish
    {472, 1790, 6, 0, 10, 0, L"forecast_end_date", "", kEndOfWork},          // Forecast Finish Date
    {473, 1789, 6, 0, 10, 0, L"forecast_start_date", ""},                    // Forecast Start Date
    {474, 51333, 6, 2, 10, 1, L"reend_date", "", kEndOfWork},              // Remaining Early Finish
    {475, 51332, 6, 1, 10, 1, L"restart_date", ""},                        // Remaining Early Start
    {476, 51334, 6, 1, 10, 1, L"start_date", "_start_date"},               // Start
    {477, 50733, 7, 4, 11, 1, L"act_drtn_hr_cnt", ""},                     // Actual Duration
    {478, 50737, 7, 4, 11, 1, L"total_drtn_hr_cnt", ""},                   // At Completion Duration
    {479, 50688, 7, 4, 11, 1, L"base_drtn_hr_cnt", "", kProjectBaseline},  // BL Project Duration
    {480, 51336, 7, 4, 11, 1, L"remain_drtn_hr_cnt", ""},                  // Remaining Duration
    {481, 50690, 7, 0, 11, 0, L"total_float_hr_cnt", ""},                  // Total Float
    {482, 51646, 7, 0, 11, 0, L"var_drtn_hr_cnt", ""},  // Variance - BL Project Duration
    {483, 51645, 7, 0, 11, 0, L"var_end_date_drtn_hr_cnt",
     ""},  // Variance - BL Project Finish Date
    {484, 51644, 7, 0, 11, 0, L"var_start_date_drtn_hr_cnt",
     ""},                                                  // Variance - BL Project Start Date
    {485, 50777, 3, 0, 12, 0, L"av", "", kFileText},       // Accounting Variance
    {486, 51663, 3, 0, 12, 0, L"av_work", "", kFileText},  // Accounting Variance - Labor Units
    {487, 50764, 3, 0, 12, 0, L"acwp", ""},                // Actual Cost
    {488, 50765, 3, 0, 12, 0, L"bac", "", kFileText},      // Budget At Completion
    {489, 57442, 3, 0, 12, 0, L"bac_work", "",
     kFileText},                                       // Budget At Completion (BAC) - Labor Units
    {490, 50771, 3, 0, 12, 0, L"cpi", "", kFileText},  // Cost Performance Index
    {491, 51659, 3, 0, 12, 0, L"cpi_work", "", kFileText},  // Cost Performance Index - Labor Units
    {492, 50770, 3, 0, 12, 0, L"cv", "", kFileText},        // Cost Variance
    {493, 51664, 3, 0, 12, 0, L"cv_work", "", kFileText},   // Cost Variance - Labor Units
    {494, 50772, 3, 0, 12, 0, L"cvi", "", kFileText},       // Cost Variance Index
    {495, 51660, 3, 0, 12, 0, L"cvi_work", "", kFileText},  // Cost Variance Index - Labor Units
    {496, 50767, 3, 0, 12, 0, L"bcwp", ""},                 // Earned Value Cost
    {497, 3748, 3, 0, 12, 0, L"perfm_work_qty", "", kFileText},  // Earned Value Labor Units
    {498, 3749, 3, 0, 12, 0, L"eac_work", "", kFileText},      // Estimate at Completion-Labor Units
    {499, 70050, 3, 0, 12, 0, L"eac", ""},                     // Estimate at Completion Cost
    {500, 50768, 3, 0, 12, 0, L"etc", "", kFileText},          // Estimate To Complete
    {501, 1762, 3, 0, 12, 0, L"etc_work_qty", "", kFileText},  // Estimate To Complete Labor Units
    {502, 50766, 3, 0, 12, 0, L"bcws", ""},                    // Planned Value Cost
    {503, 3747, 3, 0, 12, 0, L"sched_work_qty", "", kFileText},  // Planned Value Labor Units
    {504, 50774, 3, 0, 12, 0, L"spi", "", kFileText},            // Schedule Performance Index
    {505, 51661, 3, 0, 12, 0, L"spi_work", "",
     kFileText},                                      // Schedule Performance Index - Labor Units
    {506, 50299, 3, 0, 12, 0, L"sv", "", kFileText},  // Schedule Variance
    {507, 51665, 3, 0, 12, 0, L"sv_work", "", kFileText},   // Schedule Variance - Labor Units
    {508, 50305, 3, 0, 12, 0, L"svi", "", kFileText},       // Schedule Variance Index
    {509, 51662, 3, 0, 12, 0, L"svi_work", "", kFileText},  // Schedule Variance Index - Labor Units
    {510, 2832, 3, 0, 12, 0, L"tcpi", "", kFileText},       // To Complete Performance Index
    {511, 50776, 3, 0, 12, 0, L"vac", "", kFileText},       // Variance At Completion
    {512, 51666, 3, 0, 12, 0, L"vac_work", "", kFileText},  // Variance At Completion - Labor Units
    {513, 1769, 3, 0, 14, 0, L"node_type", "_node_type", kFileText},     // Node Type
    {514, 51069, 10, 0, 14, 1, L"status_code", "projwbs__status_code"},  // Project Status
    {515, 30575, 3, 0, 14, 1, L"obs_id", "", kFileText},                 // Responsible Manager
    {516, 50553, 3, 0, 14, 0, L"phase_id", "", kFileText},               // WBS Categories
    {416, 50158, 3, 0, 14, 1, L"wbs_concat_name", "wbs_id", kFileText},  // WBS Code
    {552, 30358, 3, 0, 14, 1, L"wbs_name", "wbs_name", kFileText},       // WBS Name
    {517, 57152, 3, 0, 14, 1, L"wbs_path", "wbs_path", kFileText},       // WBS Path
    {518, 50799, 3, 0, 14, 0, L"input_list", "", kFileText},      // Work Products and Documents
    {519, 50753, 1, 3, 14, 1, L"complete_cnt", "_complete_cnt"},  // Actual Completed Activities
    {520, 50752, 1, 3, 14, 1, L"active_cnt", "_active_cnt"},      // Actual In-Progress Activities
    {521, 50751, 1, 3, 14, 1, L"notstarted_cnt",
     "_notstarted_cnt"},  // Actual Not-Started Activities
    {522, 50756, 1, 3, 14, 1, L"base_complete_cnt", "",
     kProjectBaseline},  // BL Project Completed Activities
    {523, 50755, 1, 3, 14, 1, L"base_active_cnt", "",
     kProjectBaseline},  // BL Project In-Progress Activities
    {524, 50754, 1, 3, 14, 1, L"base_notstarted_cnt", "",
     kProjectBaseline},                                         // BL Project Not-Started Activities
    {419, 51039, 1, 3, 14, 1, L"task_cnt", "_task_cnt"},        // Total Activities
    {525, 50718, 8, 0, 18, 0, L"cost_complete_pct", ""},        // Cost % Complete
    {526, 57159, 8, 0, 18, 0, L"act_pct_spent", ""},            // Cost % of Budget (%)
    {527, 57164, 8, 0, 18, 0, L"drtn_pct_spent", ""},           // Duration % of Original (%)
    {528, 50717, 8, 0, 18, 0, L"expense_complete_pct", ""},     // Expense Cost % Complete
    {529, 50715, 8, 0, 18, 0, L"work_cost_complete_pct", ""},   // Labor Cost % Complete
    {530, 50739, 8, 0, 18, 0, L"work_complete_pct", ""},        // Labor Units % Complete
    {531, 57243, 8, 0, 18, 0, L"mat_cost_complete_pct", ""},    // Material Cost % Complete
    {532, 50716, 8, 0, 18, 0, L"equip_cost_complete_pct", ""},  // Nonlabor Cost % Complete
    {533, 50740, 8, 0, 18, 0, L"equip_complete_pct", ""},       // Nonlabor Units % Complete
    {534, 50761, 8, 0, 18, 0, L"perfm_complete_pct", ""},       // Performance % Complete
    {535, 50760, 8, 0, 18, 0, L"sched_complete_pct", ""},       // Schedule % Complete
    {536, 52731, 8, 0, 18, 0, L"steps_complete_pct", ""},       // Steps % Complete
    {537, 50741, 8, 0, 18, 0, L"effort_complete_pct", ""},      // Units % Complete
    {538, 1772, 0, 0, 21, 1, L"sum_data_flag", ""},             // Contains Summary Data
    {539, 57389, 1, 0, 21, 1, L"proj_id", ""},                  // Project
    {540, 50693, 5, 3, 19, 1, L"act_work_qty", "_act_work_qty", kFileText},  // Actual Labor Units
    {541, 50694, 5, 3, 19, 1, L"act_equip_qty", "_act_equip_qty",
     kFileText},  // Actual Nonlabor Units
    {542, 57064, 5, 3, 19, 1, L"act_this_per_work_qty", "_act_this_per_work_qty",
     kFileText},  // Actual This Period Labor Units
    {543, 57065, 5, 3, 19, 1, L"act_this_per_equip_qty", "_act_this_per_equip_qty",
     kFileText},  // Actual This Period Nonlabor Units
    {544, 50699, 5, 3, 19, 1, L"total_work_qty", "", kFileText},   // At Completion Labor Units
    {545, 50700, 5, 3, 19, 1, L"total_equip_qty", "", kFileText},  // At Completion Nonlabor Units
    {546, 50697, 5, 3, 19, 1, L"base_work_qty", "",
     kFileText | kProjectBaseline},  // BL Project Labor Units
    {547, 50698, 5, 3, 19, 1, L"base_equip_qty", "",
     kFileText | kProjectBaseline},  // BL Project Nonlabor Units
    {548, 50695, 5, 3, 19, 1, L"remain_work_qty", "_remain_work_qty",
     kFileText},  // Remaining Labor Units
    {549, 50696, 5, 3, 19, 1, L"remain_equip_qty", "_remain_equip_qty",
     kFileText},                                                // Remaining Nonlabor Units
    {550, 51638, 5, 0, 19, 0, L"var_work_qty", "", kFileText},  // Variance - BL Project Labor Units
    {551, 51639, 5, 0, 19, 0, L"var_equip_qty", "",
     kFileText},                                            // Variance - BL Project Nonlabor Units
    {553, 20040, 3, 0, 0, 0, L"[caption]", "", kFileText},  // Group Name
    {554, 50734, 6, 0, 0, 0, L"act_progress_date", ""},     // Actual Progress Date
};

}  // namespace

std::span<const BuiltInField> WbsFieldRows() { return kWbsFields; }

}  // namespace kestrel::document::detail
