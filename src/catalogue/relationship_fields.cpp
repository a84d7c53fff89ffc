// Built-in resource fields and the two relationship tables, predecessor and successor, which
// mirror each other entry for entry.
#include "catalogue/builtin_fields.h"

namespace kestrel::document::detail {
namespace {

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kResourceFields[] = {
    {555, 1329, 0, 0, 14, 1, L"active_flag", "active_flag"},       // Active
    {556, 50859, 0, 0, 14, 0, L"assigned_flag", "assigned_flag"},  // Assigned to Current Project
    {557, 51245, 0, 0, 14, 1, L"auto_compute_act_flag",
     "auto_compute_act_flag"},  // Auto Compute Actuals
    {558, 51623, 0, 0, 14, 1, L"def_cost_qty_link_flag",
     "def_cost_qty_link_flag"},                                     // Calculate costs from units
    {559, 50660, 3, 0, 14, 1, L"clndr_id", "clndr_id", kFileText},  // Calendar
    {560, 51949, 3, 0, 14, 1, L"curr_id", "curr_id", kFileText},    // Currency Name
    {561, 51619, 5, 0, 14, 1, L"def_qty_per_hr", "def_qty_per_hr",
     kFileText},                                                        // Default Units / Time
    {562, 51241, 3, 0, 14, 1, L"email_addr", "email_addr", kFileText},  // E-Mail Address
    {563, 51250, 3, 0, 14, 1, L"employee_code", "", kFileText},         // Employee ID
    {564, 51260, 5, 0, 14, 1, L"max_qty_per_hr", "max_qty_per_hr", kFileText},  // Max Units / Time
    {565, 51242, 3, 0, 14, 1, L"office_phone", "office_phone", kFileText},      // Office Phone
    {566, 51243, 3, 0, 14, 1, L"other_phone", "other_phone", kFileText},        // Other Phone
    {567, 51251, 0, 0, 14, 1, L"ot_flag", "ot_flag"},                           // Overtime Allowed
    {568, 51247, 2, 0, 14, 1, L"ot_factor", "ot_factor"},                       // Overtime Factor
    {569, 51261, 5, 0, 14, 1, L"cost_per_qty", "cost_per_qty", kFileText},      // Price / Unit
    {570, 200007, 5, 0, 14, 1, L"cost_per_qty2", "cost_per_qty2", kFileText},   // Price / Unit2
    {571, 200008, 5, 0, 14, 1, L"cost_per_qty3", "cost_per_qty3", kFileText},   // Price / Unit3
    {572, 200009, 5, 0, 14, 1, L"cost_per_qty4", "cost_per_qty4", kFileText},   // Price / Unit4
    {573, 200010, 5, 0, 14, 1, L"cost_per_qty5", "cost_per_qty5", kFileText},   // Price / Unit5
    {574, 51264, 0, 0, 14, 0, L"primary_flag", "primary_flag"},   // Primary on Current Project
    {575, 51608, 3, 0, 14, 1, L"role_id", "role_id", kFileText},  // Primary Role
    {576, 51235, 3, 0, 14, 1, L"rsrc_short_name", "rsrc_short_name", kFileText},  // Resource ID
    {577, 51234, 3, 0, 14, 1, L"rsrc_name", "rsrc_name", kFileText},              // Resource Name
    {578, 51255, 3, 0, 14, 1, L"rsrc_notes", "rsrc_notes", kFileText},            // Resource Notes
    {579, 51239, 23, 0, 14, 1, L"rsrc_type", "rsrc_type"},                        // Resource Type
    {580, 50748, 3, 0, 14, 1, L"role_code_list", "role_code_list", kFileText},    // Role IDs
    {581, 50747, 3, 0, 14, 1, L"role_list", "role_list", kFileText},              // Roles
    {582, 51680, 3, 0, 14, 1, L"shift_id", "shift_id", kFileText},                // Shift
    {583, 51236, 3, 0, 14, 1, L"rsrc_title_name", "rsrc_title_name", kFileText},  // Title
    {584, 57229, 3, 0, 14, 0, L"unit_id", "unit_id", kFileText},  // Units of Measure
    {585, 51603, 3, 0, 14, 0, L"user_id", "user_id", kFileText},  // User Login Name
};

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kPredecessorFields[] = {
    {586, 50680, 6, 0, 10, 1, L"predtask\\7Cearly_end_date", "", kEndOfWork},  // Early Finish
    {587, 50679, 6, 0, 10, 1, L"predtask\\7Cearly_start_date", ""},            // Early Start
    {588, 51335, 6, 0, 10, 1, L"predtask\\7Cend_date", "", kEndOfWork},        // Finish
    {589, 50682, 6, 0, 10, 1, L"predtask\\7Clate_end_date", "", kEndOfWork},   // Late Finish
    {590, 50681, 6, 0, 10, 1, L"predtask\\7Clate_start_date", ""},             // Late Start
    {591, 51334, 6, 0, 10, 1, L"predtask\\7Cstart_date", ""},                  // Start
    {592, 50691, 7, 0, 11, 1, L"predtask\\7Cfree_float_hr_cnt", ""},           // Free Float
    {593, 51312, 7, 0, 11, 1, L"lag_hr_cnt", ""},                              // Lag
    {594, 51336, 7, 0, 11, 1, L"predtask\\7Cremain_drtn_hr_cnt", ""},          // Remaining Duration
    {595, 50690, 7, 0, 11, 1, L"predtask\\7Ctotal_float_hr_cnt", ""},          // Total Float
    {596, 57640, 3, 0, 14, 1, L"predtask\\7Ctask_code", "", kFileText},        // Activity ID
    {597, 50662, 3, 0, 14, 1, L"predtask\\7Ctask_name", "", kFileText},        // Activity Name
    {598, 50667, 9, 0, 14, 1, L"predtask\\7Cstatus_code", ""},                 // Activity Status
    {599, 40223, 0, 0, 14, 0, L"critical_flag", ""},                           // Critical
    {600, 51315, 0, 0, 14, 0, L"driving_flag", ""},                            // Driving
    {601, 50659, 3, 0, 14, 1, L"predtask\\7Crsrc_id", "", kFileText},          // Primary Resource
    {602, 51025, 3, 0, 14, 1, L"predproject\\7Cproj_short_name", "", kFileText},  // Project ID
    {603, 51311, 25, 0, 14, 1, L"pred_type", ""},  // Relationship Type
    {604, 40224, 3, 0, 14, 1, L"predtask.projwbs\\7Cwbs_full_name", "", kFileText},  // WBS
    {605, 57321, 3, 0, 16, 0, L"ref", ""},   // Relationship Early Finish
    {606, 57320, 3, 0, 16, 0, L"res", ""},   // Relationship Early Start
    {607, 57379, 3, 0, 16, 0, L"rff", ""},   // Relationship Free Float
    {608, 57322, 3, 0, 16, 0, L"rlf", ""},   // Relationship Late Finish
    {609, 57457, 3, 0, 16, 0, L"rls", ""},   // Relationship Late Start
    {610, 57325, 3, 0, 16, 0, L"rsff", ""},  // Relationship Successor Free Float
    {611, 57326, 3, 0, 16, 0, L"rstf", ""},  // Relationship Successor Total Float
    {612, 57323, 3, 0, 16, 0, L"rtf", ""},   // Relationship Total Float
    {613, 50738, 8, 0, 18, 0, L"predtask\\7Cdrtn_complete_pct", ""},  // Duration % Complete
};

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kSuccessorFields[] = {
    {614, 50680, 6, 0, 10, 1, L"task\\7Cearly_end_date", "", kEndOfWork},     // Early Finish
    {615, 50679, 6, 0, 10, 1, L"task\\7Cearly_start_date", ""},               // Early Start
    {616, 51335, 6, 0, 10, 1, L"task\\7Cend_datee", "", kEndOfWork},          // Finish
    {617, 50682, 6, 0, 10, 1, L"task\\7Clate_end_date", "", kEndOfWork},      // Late Finish
    {618, 50681, 6, 0, 10, 1, L"task\\7Clate_start_date", ""},                // Late Start
    {619, 51334, 6, 0, 10, 1, L"task\\7Cstart_date", ""},                     // Start
    {620, 50691, 7, 0, 11, 1, L"task\\7Cfree_float_hr_cnt", ""},              // Free Float
    {621, 51312, 7, 0, 11, 1, L"lag_hr_cnt", ""},                             // Lag
    {622, 51336, 7, 0, 11, 1, L"task\\7Cremain_drtn_hr_cnt", ""},             // Remaining Duration
    {623, 50690, 7, 0, 11, 1, L"task\\7Ctotal_float_hr_cnt", ""},             // Total Float
    {624, 57640, 3, 0, 14, 1, L"task\\7Ctask_code", "", kFileText},           // Activity ID
    {625, 50662, 3, 0, 14, 1, L"task\\7Ctask_name", "", kFileText},           // Activity Name
    {626, 50667, 9, 0, 14, 1, L"task\\7Cstatus_code", ""},                    // Activity Status
    {627, 40223, 0, 0, 14, 0, L"critical_flag", ""},                          // Critical
    {628, 51315, 0, 0, 14, 0, L"driving_flag", ""},                           // Driving
    {629, 50659, 3, 0, 14, 1, L"task\\7Crsrc_id", "", kFileText},             // Primary Resource
    {630, 51025, 3, 0, 14, 1, L"project\\7Cproj_short_name", "", kFileText},  // Project ID
    {631, 51311, 25, 0, 14, 1, L"pred_type", ""},                             // Relationship Type
    {632, 40224, 3, 0, 14, 1, L"task.projwbs\\7Cwbs_full_name", "", kFileText},  // WBS
    {633, 57321, 3, 0, 16, 0, L"ref", ""},   // Relationship Early Finish
    {634, 57320, 3, 0, 16, 0, L"res", ""},   // Relationship Early Start
    {635, 57379, 3, 0, 16, 0, L"rff", ""},   // Relationship Free Float
    {636, 57322, 3, 0, 16, 0, L"rlf", ""},   // Relationship Late Finish
    {637, 57457, 3, 0, 16, 0, L"rls", ""},   // Relationship Late Start
    {638, 57325, 3, 0, 16, 0, L"rsff", ""},  // Relationship Successor Free Float
    {639, 57326, 3, 0, 16, 0, L"rstf", ""},  // Relationship Successor Total Float
    {640, 57323, 3, 0, 16, 0, L"rtf", ""},   // Relationship Total Float
    {641, 50738, 8, 0, 18, 0, L"task\\7Cdrtn_complete_pct", ""},  // Duration % Complete
};

}  // namespace

std::span<const BuiltInField> ResourceFieldRows() { return kResourceFields; }
std::span<const BuiltInField> PredecessorFieldRows() { return kPredecessorFields; }
std::span<const BuiltInField> SuccessorFieldRows() { return kSuccessorFields; }

}  // namespace kestrel::document::detail
