// Built-in activity fields, in the order the pickers list them (by column group, not by id).
#include "catalogue/builtin_fields.h"

namespace kestrel::document::detail {
namespace {

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kActivityFields[] = {
    {6, 57295, 1, 0, 8, 1, L"step_cnt", ""},             // Activity Step Count
    {7, 57311, 1, 0, 8, 1, L"step_complete_cnt", ""},    // Steps Completed
    {8, 57310, 1, 0, 8, 1, L"step_active_cnt", ""},      // Steps In Progress
    {9, 57309, 1, 0, 8, 1, L"step_notstarted_cnt", ""},  // Steps Not Started
    {10, 57355, 4, 0, 9, 0, L"act_expense_cost", "act_expense_cost",
     kFileText},                                                            // Actual Expense Cost
    {11, 57351, 4, 0, 9, 0, L"act_work_cost", "act_work_cost", kFileText},  // Actual Labor Cost
    {12, 57354, 4, 0, 9, 0, L"act_mat_cost", "act_mat_cost", kFileText},    // Actual Material Cost
    {13, 57353, 4, 0, 9, 0, L"act_equip_cost", "act_equip_cost",
     kFileText},  // Actual Nonlabor Cost
    {14, 57067, 4, 0, 9, 0, L"act_this_per_work_cost", "act_this_per_work_cost",
     kFileText},  // Actual This Period Labor Cost
    {15, 57239, 4, 0, 9, 0, L"act_this_per_mat_cost", "act_this_per_mat_cost",
     kFileText},  // Actual This Period Material Cost
    {16, 57068, 4, 0, 9, 0, L"act_this_per_equip_cost", "act_this_per_equip_cost",
     kFileText},  // Actual This Period Nonlabor Cost
    {17, 50706, 4, 0, 9, 0, L"act_cost", "act_cost", kFileText},  // Actual Total Cost
    {18, 50725, 4, 0, 9, 0, L"total_expense_cost", "total_expense_cost",
     kFileText},  // At Completion Expense Cost
    {19, 50724, 4, 0, 9, 0, L"total_work_cost", "total_work_cost",
     kFileText},  // At Completion Labor Cost
    {20, 57240, 4, 0, 9, 0, L"total_mat_cost", "total_mat_cost",
     kFileText},  // At Completion Material Cost
    {21, 50723, 4, 0, 9, 0, L"total_equip_cost", "total_equip_cost",
     kFileText},                                                      // At Completion Nonlabor Cost
    {22, 50726, 4, 0, 9, 0, L"total_cost", "total_cost", kFileText},  // At Completion Total Cost
    {23, 50714, 4, 0, 9, 0, L"base_expense_cost", "base_expense_cost",
     kFileText | kProjectBaseline},  // BL Project Expense Cost
    {24, 50712, 4, 0, 9, 0, L"base_work_cost", "base_work_cost",
     kFileText | kProjectBaseline},  // BL Project Labor Cost
    {25, 57237, 4, 0, 9, 0, L"base_mat_cost", "base_mat_cost",
     kFileText | kProjectBaseline},  // BL Project Material Cost
    {26, 50713, 4, 0, 9, 0, L"base_equip_cost", "base_equip_cost",
     kFileText | kProjectBaseline},  // BL Project Nonlabor Cost
    {27, 50711, 4, 0, 9, 0, L"base_cost", "base_cost",
     kFileText | kProjectBaseline},  // BL Project Total Cost
    {28, 54006, 4, 0, 9, 0, L"primary_base_expense_cost", "primary_base_expense_cost",
     kFileText | kBaseline1},  // BL1 Expense Cost
    {29, 54003, 4, 0, 9, 0, L"primary_base_work_cost", "primary_base_work_cost",
     kFileText | kBaseline1},  // BL1 Labor Cost
    {30, 54008, 4, 0, 9, 0, L"primary_base_mat_cost", "primary_base_mat_cost",
     kFileText | kBaseline1},  // BL1 Material Cost
    {31, 54004, 4, 0, 9, 0, L"primary_base_equip_cost", "primary_base_equip_cost",
     kFileText | kBaseline1},  // BL1 Nonlabor Cost
    {32, 54005, 4, 0, 9, 0, L"primary_base_cost", "primary_base_cost",
     kFileText | kBaseline1},  // BL1 Total Cost
    {33, 200000, 4, 0, 9, 0, L"target_expense_cost", "target_expense_cost",
     kFileText},  // Budgeted Expense Cost
    {34, 200001, 4, 0, 9, 0, L"target_work_cost", "target_work_cost",
     kFileText},  // Budgeted Labor Cost
    {35, 200002, 4, 0, 9, 0, L"target_mat_cost", "target_mat_cost",
     kFileText},  // Budgeted Material Cost
    {36, 200003, 4, 0, 9, 0, L"target_equip_cost", "target_equip_cost",
     kFileText},                                                         // Budgeted Nonlabor Cost
    {37, 200004, 4, 0, 9, 0, L"target_cost", "target_cost", kFileText},  // Budgeted Total Cost
    {38, 50709, 4, 0, 9, 0, L"remain_expense_cost", "remain_expense_cost",
     kFileText},  // Remaining Expense Cost
    {39, 50707, 4, 0, 9, 0, L"remain_work_cost", "remain_work_cost",
     kFileText},  // Remaining Labor Cost
    {40, 57241, 4, 0, 9, 0, L"remain_mat_cost", "remain_mat_cost",
     kFileText},  // Remaining Material Cost
    {41, 50708, 4, 0, 9, 0, L"remain_equip_cost", "remain_equip_cost",
     kFileText},                                                        // Remaining Nonlabor Cost
    {42, 50710, 4, 0, 9, 0, L"remain_cost", "remain_cost", kFileText},  // Remaining Total Cost
    {43, 51643, 4, 0, 9, 0, L"var_expense_cost", "var_expense_cost",
     kFileText},  // Variance - BL Project Expense Cost
    {44, 51640, 4, 0, 9, 0, L"var_work_cost", "var_work_cost",
     kFileText},  // Variance - BL Project Labor Cost
    {45, 57242, 4, 0, 9, 0, L"var_mat_cost", "var_mat_cost",
     kFileText},  // Variance - BL Project Material Cost
    {46, 51641, 4, 0, 9, 0, L"var_equip_cost", "var_equip_cost",
     kFileText},  // Variance - BL Project Nonlabor Cost
    {47, 51642, 4, 0, 9, 0, L"var_cost", "var_cost",
     kFileText},  // Variance - BL Project Total Cost
    {48, 57437, 4, 0, 9, 0, L"var_primary_expense_cost", "var_primary_expense_cost",
     kFileText},  // Variance - BL1 Expense Cost
    {49, 57434, 4, 0, 9, 0, L"var_primary_work_cost", "var_primary_work_cost",
     kFileText},  // Variance - BL1 Labor Cost
    {50, 57441, 4, 0, 9, 0, L"var_primary_mat_cost", "var_primary_mat_cost",
     kFileText},  // Variance - BL1 Material Cost
    {51, 57435, 4, 0, 9, 0, L"var_primary_equip_cost", "var_primary_equip_cost",
     kFileText},  // Variance - BL1 Nonlabor Cost
    {52, 57436, 4, 0, 9, 0, L"var_primary_cost", "var_primary_cost",
     kFileText},                                                    // Variance - BL1 Total Cost
    {54, 51330, 6, 1, 10, 1, L"act_start_date", "act_start_date"},  // Actual Start
    {53, 51331, 6, 2, 10, 1, L"act_end_date", "act_end_date", kEndOfWork},  // Actual Finish
    {55, 1788, 6, 0, 10, 0, L"projwbs\\7Canticip_end_date", "",
     kFinishDate | kEndOfWork},                                     // Anticipated Finish
    {56, 1787, 6, 0, 10, 0, L"projwbs\\7Canticip_start_date", ""},  // Anticipated Start
    {57, 50680, 6, 2, 10, 1, L"early_end_date", "early_end_date",
     kFinishDate | kEndOfWork},                                         // Early Finish
    {58, 50679, 6, 1, 10, 1, L"early_start_date", "early_start_date"},  // Early Start
    {59, 50685, 6, 2, 10, 1, L"expect_end_date", "expect_end_date",
     kFinishDate | kEndOfWork},  // Expected Finish
    {60, 57467, 6, 0, 10, 1, L"external_early_start_date",
     "external_early_start_date"},  // External Early Start
    {61, 57468, 6, 0, 10, 1, L"external_late_end_date", "external_late_end_date",
     kFinishDate | kEndOfWork},  // External Late Finish
    {62, 51335, 6, 2, 10, 1, L"end_date", "end_date", kFinishDate | kEndOfWork},  // Finish
    {63, 50682, 6, 2, 10, 1, L"late_end_date", "late_end_date",
     kFinishDate | kEndOfWork},                                       // Late Finish
    {64, 50681, 6, 1, 10, 1, L"late_start_date", "late_start_date"},  // Late Start
    {65, 40187, 6, 2, 10, 1, L"target_end_date", "target_end_date",
     kFinishDate | kEndOfWork},                                           // Planned Finish
    {66, 40186, 6, 1, 10, 1, L"target_start_date", "target_start_date"},  // Planned Start
    {67, 1195, 6, 0, 10, 1, L"cstr_date", "cstr_date"},                   // Primary Constraint Date
    {68, 51333, 6, 2, 10, 1, L"reend_date", "reend_date",
     kFinishDate | kEndOfWork},                                 // Remaining Early Finish
    {69, 51332, 6, 1, 10, 1, L"restart_date", "restart_date"},  // Remaining Early Start
    {70, 1759, 6, 2, 10, 1, L"rem_late_end_date", "rem_late_end_date",
     kFinishDate | kEndOfWork},  // Remaining Late Finish
    {71, 1758, 6, 1, 10, 1, L"rem_late_start_date", "rem_late_start_date"},  // Remaining Late Start
    {72, 57314, 6, 0, 10, 1, L"resume_date", "resume_date"},                 // Resume Date
    {73, 3769, 6, 0, 10, 1, L"cstr_date2", "cstr_date2"},             // Secondary Constraint Date
    {74, 51334, 6, 1, 10, 1, L"start_date", "start_date"},            // Start
    {75, 57313, 6, 0, 10, 1, L"suspend_date", "suspend_date"},        // Suspend Date
    {192, 50734, 6, 2, 0, 1, L"act_progress_date", "", kFinishDate},  // Actual Progress Date
    {194, 57373, 6, 2, 10, 1, L"base_end_date", "base_end_date",
     kProjectBaseline | kEndOfWork},  // BL Project Finish
    {195, 57372, 6, 1, 10, 1, L"base_start_date", "base_start_date",
     kProjectBaseline},                                                  // BL Project Start
    {196, 200099, 6, 2, 10, 1, L"", "", kProjectBaseline | kEndOfWork},  // BL Project Actual Finish
    {197, 200100, 6, 1, 10, 1, L"", "", kProjectBaseline},               // BL Project Actual Start
    {198, 200101, 6, 2, 10, 1, L"", "", kProjectBaseline | kEndOfWork},  // BL Project Early Finish
    {199, 200102, 6, 1, 10, 1, L"", "", kProjectBaseline},               // BL Project Early Start
    {200, 200103, 6, 2, 10, 1, L"", "", kProjectBaseline | kEndOfWork},  // BL Project Late Finish
    {201, 200104, 6, 1, 10, 1, L"", "", kProjectBaseline},               // BL Project Late Start
    {217, 50684, 6, 2, 10, 1, L"primary_base_end_date", "primary_base_end_date",
     kBaseline1 | kEndOfWork},  // BL1 Finish
    {218, 50683, 6, 1, 10, 1, L"primary_base_start_date", "primary_base_start_date",
     kBaseline1},                                                  // BL1 Start
    {219, 200098, 6, 2, 10, 1, L"", "", kBaseline1 | kEndOfWork},  // BL1 Actual Finish
    {220, 200068, 6, 1, 10, 1, L"", "", kBaseline1},               // BL1 Actual Start
    {221, 200069, 6, 2, 10, 1, L"", "", kBaseline1 | kEndOfWork},  // BL1 Early Finish
    {222, 200070, 6, 1, 10, 1, L"", "", kBaseline1},               // BL1 Early Start
    {223, 200071, 6, 2, 10, 1, L"", "", kBaseline1 | kEndOfWork},  // BL1 Late Finish
    {224, 200072, 6, 1, 10, 1, L"", "", kBaseline1},               // BL1 Late Start
    {240, 57075, 6, 2, 10, 1, L"secondary_base_end_date", "secondary_base_end_date",
     kBaseline2 | kEndOfWork},  // BL2 Finish
    {241, 57074, 6, 1, 10, 1, L"secondary_base_start_date", "secondary_base_start_date",
     kBaseline2},                                                  // BL2 Start
    {242, 200073, 6, 2, 10, 1, L"", "", kBaseline2 | kEndOfWork},  // BL2 Actual Finish
    {243, 200074, 6, 1, 10, 1, L"", "", kBaseline2},               // BL2 Actual Start
    {244, 200075, 6, 2, 10, 1, L"", "", kBaseline2 | kEndOfWork},  // BL2 Early Finish
    {245, 200076, 6, 1, 10, 1, L"", "", kBaseline2},               // BL2 Early Start
    {246, 200077, 6, 2, 10, 1, L"", "", kBaseline2 | kEndOfWork},  // BL2 Late Finish
    {247, 200078, 6, 1, 10, 1, L"", "", kBaseline2},               // BL2 Late Start
    {248, 57077, 6, 2, 10, 1, L"tertiary_base_end_date", "tertiary_base_end_date",
     kBaseline3 | kEndOfWork},  // BL3 Finish
    {249, 57076, 6, 1, 10, 1, L"tertiary_base_start_date", "tertiary_base_start_date",
     kBaseline3},                                                         // BL3 Start
    {250, 200079, 6, 2, 10, 1, L"", "", kBaseline3 | kEndOfWork},         // BL3 Actual Finish
    {251, 200080, 6, 1, 10, 1, L"", "", kBaseline3},                      // BL3 Actual Start
    {252, 200081, 6, 2, 10, 1, L"", "", kBaseline3 | kEndOfWork},         // BL3 Early Finish
    {253, 200082, 6, 1, 10, 1, L"", "", kBaseline3},                      // BL3 Early Start
    {254, 200083, 6, 2, 10, 1, L"", "", kBaseline3 | kEndOfWork},         // BL3 Late Finish
    {255, 200084, 6, 1, 10, 1, L"", "", kBaseline3},                      // BL3 Late Start
    {76, 50733, 7, 4, 11, 1, L"act_drtn_hr_cnt", "act_drtn_hr_cnt"},      // Actual Duration
    {77, 50737, 7, 4, 11, 1, L"total_drtn_hr_cnt", "total_drtn_hr_cnt"},  // At Completion Duration
    {78, 50691, 7, 4, 11, 1, L"free_float_hr_cnt", "free_float_hr_cnt"},  // Free Float
    {79, 40062, 7, 4, 11, 1, L"target_drtn_hr_cnt", "target_drtn_hr_cnt"},    // Original Duration
    {80, 51336, 7, 4, 11, 1, L"remain_drtn_hr_cnt", "remain_drtn_hr_cnt"},    // Remaining Duration
    {81, 50692, 7, 4, 11, 0, L"remain_float_hr_cnt", "remain_float_hr_cnt"},  // Remaining Float
    {82, 50690, 7, 4, 11, 1, L"total_float_hr_cnt", "total_float_hr_cnt"},    // Total Float
    {83, 51646, 7, 4, 11, 1, L"var_drtn_hr_cnt", "var_drtn_hr_cnt",
     kProjectBaseline},  // Variance - BL Project Duration
    {84, 51645, 7, 4, 11, 1, L"var_end_date_drtn_hr_cnt", "var_end_date_drtn_hr_cnt",
     kProjectBaseline},  // Variance - BL Project Finish Date
    {85, 51644, 7, 4, 11, 1, L"var_start_date_drtn_hr_cnt", "var_start_date_drtn_hr_cnt",
     kProjectBaseline},  // Variance - BL Project Start Date
    {86, 57440, 7, 4, 11, 1, L"var_primary_drtn_hr_cnt", "var_primary_drtn_hr_cnt",
     kBaseline1},  // Variance - BL1 Duration
    {87, 57439, 7, 4, 11, 1, L"var_primary_end_date_drtn_hr_cnt",
     "var_primary_end_date_drtn_hr_cnt", kBaseline1},  // Variance - BL1 Finish Date
    {88, 57438, 7, 4, 11, 1, L"var_primary_start_date_drtn_hr_cnt",
     "var_primary_start_date_drtn_hr_cnt", kBaseline1},  // Variance - BL1 Start Date
    {202, 50688, 7, 4, 11, 1, L"base_drtn_hr_cnt", "base_drtn_hr_cnt",
     kProjectBaseline},                                     // BL Project Duration
    {203, 200085, 7, 4, 11, 1, L"", "", kProjectBaseline},  // BL Project Actual Duration
    {204, 200086, 7, 4, 11, 1, L"", "", kProjectBaseline},  // BL Project Free Float
    {205, 200087, 7, 4, 11, 1, L"", "", kProjectBaseline},  // BL Project Remaining Duration
    {206, 200088, 7, 4, 11, 1, L"", "", kProjectBaseline},  // BL Project Total Float
    {225, 54007, 7, 4, 11, 1, L"primary_base_drtn_hr_cnt", "primary_base_drtn_hr_cnt",
     kBaseline1},                                          // BL1 Duration
    {226, 200089, 7, 4, 11, 1, L"", "", kBaseline1},       // BL1 Actual Duration
    {227, 200090, 7, 4, 11, 1, L"", "", kBaseline1},       // BL1 Free Float
    {228, 200091, 7, 4, 11, 1, L"", "", kBaseline1},       // BL1 Remaining Duration
    {229, 200092, 7, 4, 11, 1, L"", "", kBaseline1},       // BL1 Total Float
    {90, 51663, 5, 0, 12, 0, L"av_work", "", kFileText},   // Accounting Variance - Labor Units
    {89, 50777, 4, 0, 12, 0, L"av", "av", kFileText},      // Accounting Variance
    {91, 50764, 4, 0, 12, 0, L"acwp", "acwp", kFileText},  // Actual Cost
    {92, 50765, 4, 0, 12, 0, L"bac", "bac", kFileText},    // Budget At Completion
    {93, 57442, 5, 0, 12, 0, L"bac_work", "",
     kFileText},                           // Budget At Completion (BAC) - Labor Units
    {94, 50771, 2, 0, 12, 0, L"cpi", ""},  // Cost Performance Index
    {95, 51659, 4, 0, 12, 0, L"cpi_work", "", kFileText},   // Cost Performance Index - Labor Units
    {96, 50770, 4, 0, 12, 0, L"cv", "cv", kFileText},       // Cost Variance
    {97, 51664, 5, 0, 12, 0, L"cv_work", "", kFileText},    // Cost Variance - Labor Units
    {98, 50772, 2, 0, 12, 0, L"cvi", ""},                   // Cost Variance Index
    {99, 51660, 5, 0, 12, 0, L"cvi_work", "", kFileText},   // Cost Variance Index - Labor Units
    {100, 50767, 4, 0, 12, 0, L"bcwp", "bcwp", kFileText},  // Earned Value Cost
    {101, 3748, 5, 0, 12, 0, L"perfm_work_qty", "perfm_work_qty",
     kFileText},                                               // Earned Value Labor Units
    {102, 3749, 5, 0, 12, 0, L"eac_work", "", kFileText},      // Estimate at Completion-Labor Units
    {103, 70050, 4, 0, 12, 0, L"eac", "eac", kFileText},       // Estimate at Completion Cost
    {104, 50768, 4, 0, 12, 0, L"etc", "etc", kFileText},       // Estimate To Complete
    {105, 1762, 5, 0, 12, 0, L"etc_work_qty", "", kFileText},  // Estimate To Complete Labor Units
    {106, 50766, 4, 0, 12, 0, L"bcws", "bcws", kFileText},     // Planned Value Cost
    {107, 3747, 5, 0, 12, 0, L"sched_work_qty", "sched_work_qty",
     kFileText},                                        // Planned Value Labor Units
    {108, 50774, 2, 0, 12, 0, L"spi", ""},              // Schedule Performance Index
    {109, 51661, 2, 0, 12, 0, L"spi_work", ""},         // Schedule Performance Index - Labor Units
    {110, 50299, 4, 0, 12, 0, L"sv", "sv", kFileText},  // Schedule Variance
    {111, 51665, 5, 0, 12, 0, L"sv_work", "", kFileText},   // Schedule Variance - Labor Units
    {112, 50305, 2, 0, 12, 0, L"svi", ""},                  // Schedule Variance Index
    {113, 51662, 2, 0, 12, 0, L"svi_work", ""},             // Schedule Variance Index - Labor Units
    {114, 2832, 2, 0, 12, 0, L"tcpi", ""},                  // To Complete Performance Index
    {115, 50776, 4, 0, 12, 0, L"vac", "vac", kFileText},    // Variance At Completion
    {116, 51666, 5, 0, 12, 0, L"vac_work", "", kFileText},  // Variance At Completion - Labor Units
    {117, 51305, 3, 0, 13, 1, L"task_fdbk", "", kFileText},           // Feedback from Resources
    {118, 50672, 0, 0, 13, 1, L"rev_fdbk_flag", "rev_fdbk_flag"},     // New Feedback
    {119, 51308, 3, 0, 13, 1, L"task_note", "", kFileText},           // Notes to Resources
    {120, 57640, 3, 0, 14, 1, L"task_code", "task_code", kFileText},  // Activity ID
    {121, 50668, 16, 0, 14, 1, L"priority_type", "priority_type"},    // Activity Leveling Priority
    {122, 50662, 3, 0, 14, 1, L"task_name", "task_name", kFileText},  // Activity Name
    {123, 50667, 9, 0, 14, 1, L"status_code", "status_code"},         // Activity Status
    {124, 50663, 12, 0, 14, 1, L"task_type", "task_type"},            // Activity Type
    {125, 57376, 3, 0, 14, 1, L"create_user", "create_user", kFileText},  // Added By
    {126, 57375, 6, 0, 14, 1, L"create_date", "create_date"},             // Added Date
    {127, 51245, 0, 0, 14, 1, L"auto_compute_act_flag",
     "auto_compute_act_flag"},                                             // Auto Compute Actuals
    {128, 50660, 3, 0, 14, 1, L"clndr_id", "", kFileText},                 // Calendar
    {129, 40223, 0, 0, 14, 1, L"critical_flag", "critical_flag"},          // Critical
    {130, 50664, 13, 0, 14, 1, L"duration_type", "duration_type"},         // Duration Type
    {131, 57378, 3, 0, 14, 1, L"update_user", "update_user", kFileText},   // Last Modified By
    {132, 57377, 6, 0, 14, 1, L"update_date", "update_date"},              // Last Modified Date
    {133, 50671, 0, 0, 14, 1, L"lock_plan_flag", "lock_plan_flag"},        // Lock Remaining
    {134, 57083, 0, 0, 14, 1, L"driving_path_flag", "driving_path_flag"},  // Longest Path
    {135, 57552, 3, 0, 14, 0, L"user_id", "", kFileText},                  // Owner
    {136, 1196, 15, 0, 14, 1, L"cstr_type", "cstr_type"},                  // Primary Constraint
    {137, 50659, 3, 0, 14, 1, L"rsrc_id", "", kFileText},                  // Primary Resource
    {138, 51025, 3, 0, 14, 1, L"project\\7Cproj_short_name", "_project__proj_short_name",
     kFileText},  // Project ID
    {139, 51024, 3, 0, 14, 1, L"project\\7Cproj_name", "_project__proj_name",
     kFileText},  // Project Name
    {140, 51069, 10, 0, 14, 0, L"projwbs\\7Cstatus_code", "_status_code",
     kFileText},                                                      // Project Status
    {141, 3770, 15, 0, 14, 1, L"cstr_type2", "cstr_type2"},           // Secondary Constraint
    {142, 40224, 3, 0, 14, 1, L"wbs_id", "_wbs_id", kFileText},       // WBS
    {143, 50553, 3, 0, 14, 0, L"projwbs", "", kFileText},             // WBS Categories
    {144, 30358, 3, 0, 14, 1, L"wbs_name", "wbs_name", kFileText},    // WBS Name
    {145, 57152, 3, 0, 14, 1, L"wbs_path", "_wbs_path", kFileText},   // WBS Path
    {207, 200093, 9, 0, 14, 1, L"", "", kProjectBaseline},            // BL Project Status
    {230, 200094, 9, 0, 14, 1, L"", "", kBaseline1},                  // BL1 Status
    {146, 3731, 3, 0, 15, 0, L"account_code_list", "", kFileText},    // Cost Account IDs
    {147, 50520, 3, 0, 15, 0, L"account_list", "", kFileText},        // Cost Accounts
    {148, 50749, 3, 0, 15, 1, L"pred_list", "", kFileText},           // Predecessors
    {149, 50746, 3, 0, 15, 0, L"resource_code_list", "", kFileText},  // Resource IDs
    {150, 50745, 3, 0, 15, 1, L"resource_list", "", kFileText},       // Resources
    {151, 50748, 3, 0, 15, 1, L"role_code_list", "", kFileText},      // Role IDs
    {152, 50747, 3, 0, 15, 1, L"role_list", "", kFileText},           // Roles
    {153, 50750, 3, 0, 15, 1, L"succ_list", "", kFileText},           // Successors
    {154, 50799, 3, 0, 15, 0, L"input_list", "", kFileText},          // Work Products and Documents
    {155, 57460, 1, 0, 16, 1, L"float_path", ""},                     // Float Path
    {156, 57461, 1, 0, 16, 1, L"float_path_order", ""},               // Float Path Order
    {157, 30309, 1, 3, 17, 1, L"row_count", "row_count"},             // Activity Count
    {158, 51703, 1, 3, 17, 1, L"taskrsrc_cnt", ""},    // Activity Resource Assignment Count
    {159, 50753, 1, 3, 17, 1, L"complete_cnt", ""},    // Actual Completed Activities
    {160, 50752, 1, 3, 17, 1, L"active_cnt", ""},      // Actual In-Progress Activities
    {161, 50751, 1, 3, 17, 1, L"notstarted_cnt", ""},  // Actual Not-Started Activities
    {208, 50756, 1, 3, 17, 1, L"base_complete_cnt", "",
     kProjectBaseline},  // BL Project Completed Activities
    {209, 50755, 1, 3, 17, 1, L"base_active_cnt", "",
     kProjectBaseline},  // BL Project In-Progress Activities
    {210, 50754, 1, 3, 17, 1, L"base_notstarted_cnt", "",
     kProjectBaseline},  // BL Project Not-Started Activities
    {231, 54009, 1, 3, 17, 1, L"primary_base_complete_cnt", "",
     kBaseline1},  // BL1 Completed Activities
    {232, 54010, 1, 3, 17, 1, L"primary_base_active_cnt", "",
     kBaseline1},  // BL1 In-Progress Activities
    {233, 54011, 1, 3, 17, 1, L"primary_base_notstarted_cnt", "",
     kBaseline1},                                                // BL1 Not-Started Activities
    {162, 50742, 8, 0, 18, 1, L"complete_pct", "complete_pct"},  // Activity % Complete
    {163, 50718, 8, 0, 18, 0, L"cost_complete_pct", "cost_complete_pct"},  // Cost % Complete
    {164, 57159, 8, 0, 18, 0, L"act_pct_spent", "act_pct_spent"},          // Cost % of Budget (%)
    {165, 50738, 8, 0, 18, 0, L"drtn_complete_pct", "drtn_complete_pct"},  // Duration % Complete
    {166, 57164, 8, 0, 18, 0, L"drtn_pct_spent", "drtn_pct_spent"},  // Duration % of Original (%)
    {167, 50717, 8, 0, 18, 0, L"expense_complete_pct",
     "expense_complete_pct"},  // Expense Cost % Complete
    {168, 50715, 8, 0, 18, 0, L"work_cost_complete_pct",
     "work_cost_complete_pct"},                                            // Labor Cost % Complete
    {169, 50739, 8, 0, 18, 0, L"work_complete_pct", "work_complete_pct"},  // Labor Units % Complete
    {170, 57243, 8, 0, 18, 0, L"mat_cost_complete_pct",
     "mat_cost_complete_pct"},  // Material Cost % Complete
    {171, 50716, 8, 0, 18, 0, L"equip_cost_complete_pct",
     "equip_cost_complete_pct"},  // Nonlabor Cost % Complete
    {172, 50740, 8, 0, 18, 0, L"equip_complete_pct",
     "equip_complete_pct"},  // Nonlabor Units % Complete
    {173, 50665, 11, 0, 18, 1, L"complete_pct_type", "complete_pct_type"},  // Percent Complete Type
    {174, 50761, 8, 0, 18, 0, L"perfm_complete_pct",
     "perfm_complete_pct"},  // Performance % Complete
    {175, 50666, 8, 0, 18, 1, L"calc_phys_complete_pct",
     "calc_phys_complete_pct"},                                              // Physical % Complete
    {176, 50760, 8, 0, 18, 0, L"sched_complete_pct", "sched_complete_pct"},  // Schedule % Complete
    {177, 50741, 8, 0, 18, 0, L"effort_complete_pct", "effort_complete_pct"},  // Units % Complete
    {211, 200105, 11, 0, 18, 1, L"", "", kProjectBaseline},  // BL Project Percent Complete Type
    {212, 200095, 8, 0, 18, 1, L"", "", kProjectBaseline},   // BL Project Physical Percent Complete
    {234, 200096, 11, 0, 18, 1, L"", "", kBaseline1},        // BL1 Percent Complete Type
    {235, 200097, 8, 0, 18, 1, L"", "", kBaseline1},         // BL1 Physical Percent Complete
    {178, 50693, 5, 3, 19, 1, L"act_work_qty", "act_work_qty", kFileText},  // Actual Labor Units
    {179, 50694, 5, 3, 19, 1, L"act_equip_qty", "act_equip_qty",
     kFileText},  // Actual Nonlabor Units
    {180, 57064, 5, 3, 19, 1, L"act_this_per_work_qty", "act_this_per_work_qty",
     kFileText},  // Actual This Period Labor Units
    {181, 57065, 5, 3, 19, 1, L"act_this_per_equip_qty", "act_this_per_equip_qty",
     kFileText},  // Actual This Period Nonlabor Units
    {182, 50699, 5, 3, 19, 1, L"total_work_qty", "total_work_qty",
     kFileText},  // At Completion Labor Units
    {183, 50700, 5, 3, 19, 1, L"total_equip_qty", "total_equip_qty",
     kFileText},  // At Completion Nonlabor Units
    {184, 200005, 5, 3, 19, 1, L"target_work_qty", "target_work_qty",
     kFileText},  // Budgeted Labor Units
    {185, 200006, 5, 3, 19, 1, L"target_equip_qty", "target_equip_qty",
     kFileText},  // Budgeted Nonlabor Units
    {186, 50695, 5, 3, 19, 1, L"remain_work_qty", "remain_work_qty",
     kFileText},  // Remaining Labor Units
    {187, 50696, 5, 3, 19, 1, L"remain_equip_qty", "remain_equip_qty",
     kFileText},  // Remaining Nonlabor Units
    {188, 51638, 5, 3, 19, 1, L"var_work_qty", "var_work_qty",
     kFileText | kProjectBaseline},  // Variance - BL Project Labor Units
    {189, 51639, 5, 3, 19, 1, L"var_equip_qty", "var_equip_qty",
     kFileText | kProjectBaseline},  // Variance - BL Project Nonlabor Units
    {190, 57432, 5, 3, 19, 1, L"var_primary_work_qty", "var_primary_work_qty",
     kFileText | kBaseline1},  // Variance - BL1 Labor Units
    {191, 57433, 5, 3, 19, 1, L"var_primary_equip_qty", "var_primary_equip_qty",
     kFileText | kBaseline1},  // Variance - BL1 Nonlabor Units
    {213, 50697, 5, 3, 19, 1, L"base_work_qty", "base_work_qty",
     kFileText | kProjectBaseline},  // BL Project Labor Units
    {214, 50698, 5, 3, 19, 1, L"base_equip_qty", "base_equip_qty",
     kFileText | kProjectBaseline},                         // BL Project Nonlabor Units
    {215, 200106, 5, 3, 19, 1, L"", "", kProjectBaseline},  // BL Project Actual Labor Units
    {216, 200107, 5, 3, 19, 1, L"", "", kProjectBaseline},  // BL Project Actual Nonlabor Units
    {236, 54001, 5, 3, 19, 1, L"primary_base_work_qty", "primary_base_work_qty",
     kFileText | kBaseline1},  // BL1 Labor Units
    {237, 54002, 5, 3, 19, 1, L"primary_base_equip_qty", "primary_base_equip_qty",
     kFileText | kBaseline1},                               // BL1 Nonlabor Units
    {238, 200108, 5, 3, 19, 1, L"", "", kBaseline1},        // BL1 Actual Labor Units
    {239, 200109, 5, 3, 19, 1, L"", "", kBaseline1},        // BL1 Actual Nonlabor Units
    {193, 20040, 3, 0, 0, 0, L"[caption]", "", kFileText},  // Group Name
};

}  // namespace

std::span<const BuiltInField> ActivityFieldRows() { return kActivityFields; }

}  // namespace kestrel::document::detail
