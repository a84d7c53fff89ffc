// Built-in project fields, in the order the pickers list them.
#include "catalogue/builtin_fields.h"

namespace kestrel::document::detail {
namespace {

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kProjectFields[] = {
    {256, 90137, 3, 0, 22, 1, L"project\\7Cbaseline_name", "",
     kFileText | kProjectBaseline},  // Baseline
    {257, 52630, 3, 0, 22, 1, L"project\\7Cbaseline_data_date", "",
     kFileText | kProjectBaseline},                                // Baseline Data Date
    {258, 1773, 3, 0, 20, 0, L"curr_budg", "", kFileText},         // Current Budget
    {259, 1779, 3, 0, 20, 0, L"cur_var", "", kFileText},           // Current Variance
    {260, 1785, 3, 0, 20, 0, L"distrib_cur_budg", "", kFileText},  // Distributed Current Budget
    {261, 1784, 3, 0, 20, 0, L"indep_remain_work_qty", "",
     kFileText},  // Independent ETC Labor Units
    {262, 1783, 3, 0, 20, 0, L"indep_remain_total_cost", "",
     kFileText},                                                   // Independent ETC Total Cost
    {263, 1782, 4, 0, 20, 1, L"orig_cost", "", kFileText},         // Original Budget
    {264, 1774, 3, 0, 20, 0, L"request_cost", "", kFileText},      // Proposed Budget
    {265, 1776, 3, 0, 20, 0, L"tot_benefit_plan", "", kFileText},  // Total Benefit Plan
    {266, 1778, 3, 0, 20, 0, L"tot_benefit_plan_tally", "", kFileText},  // Total Benefit Plan Tally
    {267, 52419, 3, 0, 20, 0, L"project\\7Ctot_funding", "", kFileText},  // Total Funding
    {268, 1775, 3, 0, 20, 0, L"tot_spend_plan", "", kFileText},           // Total Spending Plan
    {269, 1777, 3, 0, 20, 0, L"tot_spend_plan_tally", "", kFileText},  // Total Spending Plan Tally
    {270, 1781, 3, 0, 20, 0, L"unalloc_budg", "", kFileText},          // Unallocated Budget
    {271, 1780, 3, 0, 20, 0, L"undistrib_cur_var", "",
     kFileText},                                                   // Undistributed Current Variance
    {272, 57355, 4, 0, 9, 0, L"act_expense_cost", "", kFileText},  // Actual Expense Cost
    {273, 57351, 4, 0, 9, 0, L"act_work_cost", "", kFileText},     // Actual Labor Cost
    {274, 57354, 4, 0, 9, 0, L"act_mat_cost", "", kFileText},      // Actual Material Cost
    {275, 57353, 4, 0, 9, 0, L"act_equip_cost", "", kFileText},    // Actual Nonlabor Cost
    {276, 57067, 4, 0, 9, 0, L"act_this_per_work_cost", "",
     kFileText},  // Actual This Period Labor Cost
    {277, 57239, 4, 0, 9, 0, L"act_this_per_mat_cost", "",
     kFileText},  // Actual This Period Material Cost
    {278, 57068, 4, 0, 9, 0, L"act_this_per_equip_cost", "",
     kFileText},                                           // Actual This Period Nonlabor Cost
    {279, 50706, 4, 0, 9, 0, L"act_cost", "", kFileText},  // Actual Total Cost
    {280, 50725, 4, 0, 9, 0, L"total_expense_cost", "", kFileText},  // At Completion Expense Cost
    {281, 50724, 4, 0, 9, 0, L"total_work_cost", "", kFileText},     // At Completion Labor Cost
    {282, 57240, 4, 0, 9, 0, L"total_mat_cost", "", kFileText},      // At Completion Material Cost
    {283, 50723, 4, 0, 9, 0, L"total_equip_cost", "", kFileText},    // At Completion Nonlabor Cost
    {284, 50726, 4, 0, 9, 0, L"total_cost", "", kFileText},          // At Completion Total Cost
    {285, 50714, 4, 0, 9, 0, L"base_expense_cost", "",
     kFileText | kProjectBaseline},  // BL Project Expense Cost
    {286, 50712, 4, 0, 9, 0, L"base_work_cost", "",
     kFileText | kProjectBaseline},  // BL Project Labor Cost
    {287, 57237, 4, 0, 9, 0, L"base_mat_cost", "",
     kFileText | kProjectBaseline},  // BL Project Material Cost
    {288, 50713, 4, 0, 9, 0, L"base_equip_cost", "",
     kFileText | kProjectBaseline},  // BL Project Nonlabor Cost
    {289, 50711, 4, 0, 9, 0, L"base_cost", "",
     kFileText | kProjectBaseline},                                   // BL Project Total Cost
    {290, 50709, 4, 0, 9, 0, L"remain_expense_cost", "", kFileText},  // Remaining Expense Cost
    {291, 50707, 4, 0, 9, 0, L"remain_work_cost", "", kFileText},     // Remaining Labor Cost
    {292, 57241, 4, 0, 9, 0, L"remain_mat_cost", "", kFileText},      // Remaining Material Cost
    {293, 50708, 4, 0, 9, 0, L"remain_equip_cost", "", kFileText},    // Remaining Nonlabor Cost
    {294, 50710, 4, 0, 9, 0, L"remain_cost", "", kFileText},          // Remaining Total Cost
    {295, 51643, 4, 0, 9, 0, L"var_expense_cost", "",
     kFileText},  // Variance - BL Project Expense Cost
    {296, 51640, 4, 0, 9, 0, L"var_work_cost", "", kFileText},  // Variance - BL Project Labor Cost
    {297, 57242, 4, 0, 9, 0, L"var_mat_cost", "",
     kFileText},  // Variance - BL Project Material Cost
    {298, 51641, 4, 0, 9, 0, L"var_equip_cost", "",
     kFileText},                                           // Variance - BL Project Nonlabor Cost
    {299, 51642, 4, 0, 9, 0, L"var_cost", "", kFileText},  // Variance - BL Project Total Cost
    {300, 51331, 6, 2, 10, 1, L"act_end_date", "_act_end_date", kEndOfWork},  // Actual Finish
    {301, 51330, 6, 1, 10, 1, L"act_start_date", "_act_start_date"},          // Actual Start
    {302, 1788, 6, 2, 10, 1, L"anticip_end_date", "", kEndOfWork},            // Anticipated Finish
    {303, 1787, 6, 1, 10, 1, L"anticip_start_date", ""},                      // Anticipated Start
    {304, 57373, 6, 2, 10, 1, L"base_end_date", "",
     kProjectBaseline | kEndOfWork},                                      // BL Project Finish
    {305, 57372, 6, 1, 10, 1, L"base_start_date", "", kProjectBaseline},  // BL Project Start
    {306, 50684, 6, 2, 10, 1, L"primary_base_end_date", "", kBaseline1 | kEndOfWork},  // BL1 Finish
    {307, 50683, 6, 1, 10, 1, L"primary_base_start_date", "", kBaseline1},             // BL1 Start
    {308, 57075, 6, 2, 10, 1, L"secondary_base_end_date", "",
     kBaseline2 | kEndOfWork},                                                // BL2 Finish
    {309, 57074, 6, 1, 10, 1, L"secondary_base_start_date", "", kBaseline2},  // BL2 Start
    {310, 57077, 6, 2, 10, 1, L"tertiary_base_end_date", "",
     kBaseline3 | kEndOfWork},                                               // BL3 Finish
    {311, 57076, 6, 1, 10, 1, L"tertiary_base_start_date", "", kBaseline3},  // BL3 Start
    {312, 30584, 6, 0, 10, 1, L"project\\7Cdata_date", ""},                  // Data Date
    {313, 51335, 6, 2, 10, 1, L"end_date", "_end_date", kEndOfWork},         // Finish
    {314, 1790, 6, 0, 10, 0, L"forecast_end_date", "", kEndOfWork},          // Forecast Finish Date
    {315, 1789, 6, 0, 10, 0, L"forecast_start_date", ""},                    // Forecast Start Date
    {316, 57613, 6, 0, 10, 1, L"project\\7Capply_actuals_date", ""},  // Last Apply Actuals Date
    {317, 51020, 6, 0, 10, 1, L"project\\7Cplan_end_date", "", kEndOfWork},  // Must Finish By
    {318, 51686, 6, 0, 10, 1, L"project\\7Cfcst_start_date", ""},  // Project Forecast Start
    {319, 1763, 6, 0, 10, 1, L"project\\7Cplan_start_date", ""},   // Project Planned Start
    {320, 51030, 6, 0, 10, 1, L"project\\7Cscd_end_date", "", kEndOfWork},  // Schedule Finish
    {321, 51334, 6, 1, 10, 1, L"start_date", "_start_date"},                // Start
    {322, 50733, 7, 0, 11, 1, L"act_drtn_hr_cnt", ""},                      // Actual Duration
    {323, 50737, 7, 4, 11, 1, L"total_drtn_hr_cnt", ""},                   // At Completion Duration
    {324, 50688, 7, 4, 11, 1, L"base_drtn_hr_cnt", "", kProjectBaseline},  // BL Project Duration
    {325, 51336, 7, 4, 11, 1, L"remain_drtn_hr_cnt", ""},                  // Remaining Duration
    {326, 50690, 7, 4, 11, 0, L"total_float_hr_cnt", ""},                  // Total Float
    {327, 51646, 7, 0, 11, 0, L"var_drtn_hr_cnt", ""},  // Variance - BL Project Duration
    {328, 51645, 7, 0, 11, 0, L"var_end_date_drtn_hr_cnt",
     ""},  // Variance - BL Project Finish Date
    {329, 51644, 7, 0, 11, 0, L"var_start_date_drtn_hr_cnt",
     ""},                                                  // Variance - BL Project Start Date
    {330, 50777, 3, 0, 12, 0, L"av", "", kFileText},       // Accounting Variance
    {331, 51663, 3, 0, 12, 0, L"av_work", "", kFileText},  // Accounting Variance - Labor Units
    {332, 50764, 3, 0, 12, 0, L"acwp", "", kFileText},     // Actual Cost
    {333, 50765, 3, 0, 12, 0, L"bac", "", kFileText},      // Budget At Completion
    {334, 57442, 3, 0, 12, 0, L"bac_work", "",
     kFileText},                                       // Budget At Completion (BAC) - Labor Units
    {335, 50771, 3, 0, 12, 0, L"cpi", "", kFileText},  // Cost Performance Index
    {336, 51659, 3, 0, 12, 0, L"cpi_work", "", kFileText},  // Cost Performance Index - Labor Units
    {337, 50770, 3, 0, 12, 0, L"cv", "", kFileText},        // Cost Variance
    {338, 51664, 3, 0, 12, 0, L"cv_work", "", kFileText},   // Cost Variance - Labor Units
    {339, 50772, 3, 0, 12, 0, L"cvi", "", kFileText},       // Cost Variance Index
    {340, 51660, 3, 0, 12, 0, L"cvi_work", "", kFileText},  // Cost Variance Index - Labor Units
    {341, 50767, 3, 0, 12, 0, L"bcwp", "", kFileText},      // Earned Value Cost
    {342, 3748, 3, 0, 12, 0, L"perfm_work_qty", "", kFileText},  // Earned Value Labor Units
    {343, 3749, 3, 0, 12, 0, L"eac_work", "", kFileText},      // Estimate at Completion-Labor Units
    {344, 70050, 3, 0, 12, 0, L"eac", "", kFileText},          // Estimate at Completion Cost
    {345, 50768, 3, 0, 12, 0, L"etc", "", kFileText},          // Estimate To Complete
    {346, 1762, 3, 0, 12, 0, L"etc_work_qty", "", kFileText},  // Estimate To Complete Labor Units
    {347, 50766, 3, 0, 12, 0, L"bcws", "", kFileText},         // Planned Value Cost
    {348, 3747, 3, 0, 12, 0, L"sched_work_qty", "", kFileText},  // Planned Value Labor Units
    {349, 50774, 3, 0, 12, 0, L"spi", "", kFileText},            // Schedule Performance Index
    {350, 51661, 3, 0, 12, 0, L"spi_work", "",
     kFileText},                                      // Schedule Performance Index - Labor Units
    {351, 50299, 3, 0, 12, 0, L"sv", "", kFileText},  // Schedule Variance
    {352, 51665, 3, 0, 12, 0, L"sv_work", "", kFileText},   // Schedule Variance - Labor Units
    {353, 50305, 3, 0, 12, 0, L"svi", "", kFileText},       // Schedule Variance Index
    {354, 51662, 3, 0, 12, 0, L"svi_work", "", kFileText},  // Schedule Variance Index - Labor Units
    {355, 2832, 3, 0, 12, 0, L"tcpi", "", kFileText},       // To Complete Performance Index
    {356, 50776, 3, 0, 12, 0, L"vac", "", kFileText},       // Variance At Completion
    {357, 51666, 3, 0, 12, 0, L"vac_work", "", kFileText},  // Variance At Completion - Labor Units
    {358, 57073, 0, 0, 14, 1, L"project\\7Ctask_code_prefix_flag",
     ""},  // Activity ID based on selected activity
    {359, 57070, 0, 0, 14, 1, L"project\\7Cadd_act_remain_flag", ""},     // Add Actual To Remain
    {360, 57376, 3, 0, 14, 1, L"project\\7Cadd_by_name", "", kFileText},  // Added By
    {361, 57271, 0, 0, 14, 1, L"project\\7Callow_neg_act_flag", ""},  // Allow Negative Actual Units
    {362, 57284, 1, 0, 14, 0, L"project\\7Ccheckout_user_id", ""},    // Checked Out By
    {363, 52659, 0, 0, 14, 1, L"project\\7Ccost_qty_recalc_flag", ""},  // Cost Qty Recalc Flag
    {364, 20035, 6, 0, 14, 1, L"project\\7Cadd_date", ""},              // Date added
    {365, 57283, 6, 0, 14, 1, L"project\\7Ccheckout_date", ""},         // Date Checked Out
    {366, 57234, 0, 0, 14, 1, L"project\\7Cdef_rollup_dates_flag",
     ""},  // Drive Activity Dates Default
    {367, 57215, 3, 0, 14, 0, L"project\\7Crem_target_link_flag", "",
     kFileText},  // Link %s and At Completion
    {368, 57071, 3, 0, 14, 0, L"project\\7Cact_pct_link_flag", "",
     kFileText},                                            // Link Percent Complete With Actual
    {369, 1769, 3, 0, 14, 1, L"node_type", "", kFileText},  // Node Type
    {370, 51025, 3, 0, 14, 1, L"project\\7Cproj_short_name", "project_short_name",
     kFileText},                                                        // Project ID
    {371, 51021, 1, 0, 14, 1, L"project\\7Cpriority_num", ""},          // Project Leveling Priority
    {372, 51024, 3, 0, 14, 1, L"project\\7Cproj_name", "", kFileText},  // Project Name
    {373, 51069, 10, 0, 14, 1, L"status_code", ""},                     // Project Status
    {374, 51027, 3, 0, 14, 1, L"project\\7Cproj_url", "", kFileText},   // Project Web Site URL
    {375, 57048, 19, 0, 14, 1, L"project\\7Cdef_rate_type", ""},        // Rate Type
    {376, 200035, 0, 0, 14, 1, L"project\\7Creset_planned_flag",
     ""},                                                             // Reset Original to Remaining
    {377, 30575, 3, 0, 14, 1, L"obs_id", "", kFileText},              // Responsible Manager
    {378, 57539, 1, 0, 14, 0, L"project\\7Csource_proj_id", ""},      // Source Project
    {379, 51675, 1, 0, 14, 1, L"project\\7Cstrgy_priority_num", ""},  // Strategic Priority
    {380, 51035, 3, 0, 14, 1, L"project\\7Cweb_local_root_path", "",
     kFileText},                                                  // Web Site Root Directory
    {381, 50753, 1, 3, 17, 1, L"complete_cnt", "_complete_cnt"},  // Actual Completed Activities
    {382, 50752, 1, 3, 17, 1, L"active_cnt", "_active_cnt"},      // Actual In-Progress Activities
    {383, 50751, 1, 3, 17, 1, L"notstarted_cnt",
     "_notstarted_cnt"},  // Actual Not-Started Activities
    {384, 50756, 1, 3, 17, 1, L"base_complete_cnt", "",
     kProjectBaseline},  // BL Project Completed Activities
    {385, 50755, 1, 3, 17, 1, L"base_active_cnt", "",
     kProjectBaseline},  // BL Project In-Progress Activities
    {386, 50754, 1, 3, 17, 1, L"base_notstarted_cnt", "",
     kProjectBaseline},                                         // BL Project Not-Started Activities
    {387, 51039, 1, 3, 17, 1, L"task_cnt", "_task_cnt"},        // Total Activities
    {388, 50718, 8, 0, 18, 0, L"cost_complete_pct", ""},        // Cost % Complete
    {389, 57159, 8, 0, 18, 0, L"act_pct_spent", ""},            // Cost % of Budget (%)
    {390, 57164, 8, 0, 18, 0, L"drtn_pct_spent", ""},           // Duration % of Original (%)
    {391, 50717, 8, 0, 18, 0, L"expense_complete_pct", ""},     // Expense Cost % Complete
    {392, 50715, 8, 0, 18, 0, L"work_cost_complete_pct", ""},   // Labor Cost % Complete
    {393, 50739, 8, 0, 18, 0, L"work_complete_pct", ""},        // Labor Units % Complete
    {394, 57243, 8, 0, 18, 0, L"mat_cost_complete_pct", ""},    // Material Cost % Complete
    {395, 50716, 8, 0, 18, 0, L"equip_cost_complete_pct", ""},  // Nonlabor Cost % Complete
    {396, 50740, 8, 0, 18, 0, L"equip_complete_pct", ""},       // Nonlabor Units % Complete
    {397, 50761, 8, 0, 18, 0, L"perfm_complete_pct", ""},       // Performance % Complete
    {398, 50760, 8, 0, 18, 0, L"sched_complete_pct", ""},       // Schedule % Complete
    {399, 50741, 8, 0, 18, 0, L"effort_complete_pct", ""},      // Units % Complete
    {400, 1772, 0, 0, 21, 0, L"sum_data_flag", ""},             // Contains Summary Data
    {401, 52643, 0, 0, 21, 1, L"project\\7Cbatch_sum_flag", ""},             // Enable Summarization
    {402, 52666, 6, 0, 21, 1, L"project\\7Clast_tasksum_date", ""},          // Last Summarized Date
    {403, 52633, 3, 0, 21, 0, L"project\\7Copen_state", "", kFileText},      // Open State
    {404, 50693, 5, 3, 19, 1, L"act_work_qty", "_act_work_qty", kFileText},  // Actual Labor Units
    {405, 50694, 5, 3, 19, 1, L"act_equip_qty", "_act_equip_qty",
     kFileText},  // Actual Nonlabor Units
    {406, 57064, 5, 3, 19, 1, L"act_this_per_work_qty", "_act_this_per_work_qty",
     kFileText},  // Actual This Period Labor Units
    {407, 57065, 5, 3, 19, 1, L"act_this_per_equip_qty", "_act_this_per_equip_qty",
     kFileText},  // Actual This Period Nonlabor Units
    {408, 50699, 5, 3, 19, 1, L"total_work_qty", "", kFileText},   // At Completion Labor Units
    {409, 50700, 5, 3, 19, 1, L"total_equip_qty", "", kFileText},  // At Completion Nonlabor Units
    {410, 50697, 5, 3, 19, 1, L"base_work_qty", "",
     kFileText | kProjectBaseline},  // BL Project Labor Units
    {411, 50698, 5, 3, 19, 1, L"base_equip_qty", "",
     kFileText | kProjectBaseline},  // BL Project Nonlabor Units
    {412, 50695, 5, 3, 19, 1, L"remain_work_qty", "_remain_work_qty",
     kFileText},  // Remaining Labor Units
    {413, 50696, 5, 3, 19, 1, L"remain_equip_qty", "_remain_equip_qty",
     kFileText},                                                // Remaining Nonlabor Units
    {414, 51638, 5, 0, 19, 0, L"var_work_qty", "", kFileText},  // Variance - BL Project Labor Units
    {415, 51639, 5, 0, 19, 0, L"var_equip_qty", "",
     kFileText},  // Variance - BL Project Nonlabor Units
};

}  // namespace

std::span<const BuiltInField> ProjectFieldRows() { return kProjectFields; }

}  // namespace kestrel::document::detail
