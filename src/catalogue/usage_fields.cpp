// Built-in time-phased usage columns: U: keys per period, C: keys cumulative.
#include "catalogue/builtin_fields.h"

namespace kestrel::document::detail {
namespace {

// id, label, value kind, summary kind, column group, available, key, exchange column, traits
constexpr BuiltInField kUsageFields[] = {
    {722, 50764, 4, 3, 28, 1, L"U:act_cost", "U:act_cost", kFileText},  // Actual Cost
    {723, 51353, 4, 3, 28, 1, L"U:act_ot_cost", "U:act_ot_cost",
     kFileText},  // Actual Overtime Cost
    {724, 51352, 4, 3, 28, 1, L"U:act_reg_cost", "U:act_reg_cost",
     kFileText},                                                              // Actual Regular Cost
    {725, 51356, 4, 3, 28, 1, L"U:total_cost", "U:total_cost", kFileText},    // At Completion Cost
    {726, 50459, 4, 3, 28, 1, L"U:target_cost", "U:target_cost", kFileText},  // Budgeted Cost
    {727, 51355, 4, 3, 28, 1, L"U:remain_cost", "U:remain_cost",
     kFileText},  // Remaining Early Cost
    {728, 57026, 4, 3, 28, 1, L"U:late_remain_cost", "U:late_remain_cost",
     kFileText},  // Remaining Late Cost
    {729, 3905, 4, 3, 28, 0, L"U:staffed_late_remain_cost", "U:staffed_late_remain_cost",
     kFileText},  // Staffed Remaining Late Cost
    {730, 1792, 4, 3, 28, 0, L"U:staffed_remain_cost", "U:staffed_remain_cost",
     kFileText},  // Staffed Remaining Cost
    {731, 1793, 4, 3, 28, 0, L"U:unstaffed_remain_cost", "U:unstaffed_remain_cost",
     kFileText},  // Unstaffed Remaining Cost
    {732, 3906, 4, 3, 28, 0, L"U:unstaffed_late_remain_cost", "U:unstaffed_late_remain_cost",
     kFileText},  // Unstaffed Remaining Late Cost
    {733, 57425, 4, 0, 27, 0, L"U:fin_period_act_cost", "U:fin_period_act_cost",
     kFileText},  // Period Actual Cost
    {734, 57423, 5, 0, 27, 0, L"U:fin_period_act_qty",
     "U:fin_period_act_qty"},  // Period Actual Units
    {735, 57426, 4, 0, 27, 0, L"U:fin_period_total_cost", "U:fin_period_total_cost",
     kFileText},  // Period At Completion Cost
    {736, 57424, 5, 0, 27, 0, L"U:fin_period_total_qty",
     "U:fin_period_total_qty"},                                    // Period At Completion Units
    {737, 57001, 5, 3, 26, 1, L"U:act_qty", "U:act_qty"},          // Actual Units
    {738, 51271, 5, 3, 26, 1, L"U:act_ot_qty", "U:act_ot_qty"},    // Actual Overtime Units
    {739, 51270, 5, 3, 26, 1, L"U:act_reg_qty", "U:act_reg_qty"},  // Actual Regular Units
    {740, 57003, 5, 3, 26, 1, L"U:total_qty", "U:total_qty"},      // At Completion Units
    {741, 30499, 5, 3, 26, 1, L"U:target_qty", "U:target_qty"},    // Budgeted Units
    {742, 51273, 5, 3, 26, 1, L"U:remain_qty", "U:remain_qty"},    // Remaining Early Units
    {743, 57028, 5, 3, 26, 1, L"U:late_remain_qty", "U:late_remain_qty"},  // Remaining Late Units
    {744, 3907, 5, 3, 26, 0, L"U:staffed_late_remain_qty",
     "U:staffed_late_remain_qty"},  // Staffed Remaining Late Units
    {745, 1798, 5, 3, 26, 0, L"U:staffed_remain_qty",
     "U:staffed_remain_qty"},  // Staffed Remaining Units
    {746, 3908, 5, 3, 26, 0, L"U:unstaffed_late_remain_qty",
     "U:unstaffed_late_remain_qty"},  // Unstaffed Remaining Late Units
    {747, 1799, 5, 3, 26, 0, L"U:unstaffed_remain_qty",
     "U:unstaffed_remain_qty"},  // Unstaffed Remaining Units
    {748, 200038, 4, 3, 25, 1, L"C:act_cost", "C:act_cost", kFileText},  // Cum Actual Cost
    {749, 200039, 4, 3, 25, 1, L"C:act_ot_cost", "C:act_ot_cost",
     kFileText},  // Cum Actual Overtime Cost
    {750, 200040, 4, 3, 25, 1, L"C:act_reg_cost", "C:act_reg_cost",
     kFileText},  // Cum Actual Regular Cost
    {751, 200041, 4, 3, 25, 1, L"C:total_cost", "C:total_cost",
     kFileText},  // Cum At Completion Cost
    {752, 200042, 4, 3, 25, 1, L"C:target_cost", "C:target_cost", kFileText},  // Cum Budgeted Cost
    {753, 200043, 4, 3, 25, 1, L"C:remain_cost", "C:remain_cost",
     kFileText},  // Cum Remaining Early Cost
    {754, 200044, 4, 3, 25, 1, L"C:late_remain_cost", "C:late_remain_cost",
     kFileText},  // Cum Remaining Late Cost
    {755, 200045, 4, 3, 25, 0, L"C:staffed_late_remain_cost", "C:staffed_late_remain_cost",
     kFileText},  // Cum Staffed Remaining Late Cost
    {756, 200046, 4, 3, 25, 0, L"C:staffed_remain_cost", "C:staffed_remain_cost",
     kFileText},  // Cum Staffed Remaining Cost
    {757, 200047, 4, 3, 25, 0, L"C:unstaffed_remain_cost", "C:unstaffed_remain_cost",
     kFileText},  // Cum Unstaffed Remaining Cost
    {758, 200048, 4, 3, 25, 0, L"C:unstaffed_late_remain_cost", "C:unstaffed_late_remain_cost",
     kFileText},  // Cum Unstaffed Remaining Late Cost
    {759, 200049, 4, 3, 24, 0, L"C:fin_period_act_cost", "C:fin_period_act_cost",
     kFileText},  // Cum Period Actual Cost
    {760, 200050, 5, 3, 24, 0, L"C:fin_period_act_qty",
     "C:fin_period_act_qty"},  // Cum Period Actual Units
    {761, 200051, 4, 3, 24, 0, L"C:fin_period_total_cost", "C:fin_period_total_cost",
     kFileText},  // Cum Period At Completion Cost
    {762, 200052, 5, 3, 24, 0, L"C:fin_period_total_qty",
     "C:fin_period_total_qty"},                                   // Cum Period At Completion Units
    {763, 200053, 5, 3, 23, 1, L"C:act_qty", "C:act_qty"},        // Cum Actual Units
    {764, 200054, 5, 3, 23, 1, L"C:act_ot_qty", "C:act_ot_qty"},  // Cum Actual Overtime Units
    {765, 200055, 5, 3, 23, 1, L"C:act_reg_qty", "C:act_reg_qty"},  // Cum Actual Regular Units
    {766, 200056, 5, 3, 23, 1, L"C:total_qty", "C:total_qty"},      // Cum At Completion Units
    {767, 200057, 5, 3, 23, 1, L"C:target_qty", "C:target_qty"},    // Cum Budgeted Units
    {768, 200058, 5, 3, 23, 1, L"C:remain_qty", "C:remain_qty"},    // Cum Remaining Early Units
    {769, 200059, 5, 3, 23, 1, L"C:late_remain_qty",
     "C:late_remain_qty"},  // Cum Remaining Late Units
    {770, 200060, 5, 3, 23, 0, L"C:staffed_late_remain_qty",
     "C:staffed_late_remain_qty"},  // Cum Staffed Remaining Late Units
    {771, 200061, 5, 3, 23, 0, L"C:staffed_remain_qty",
     "C:staffed_remain_qty"},  // Cum Staffed Remaining Units
    {772, 200062, 5, 3, 23, 0, L"C:unstaffed_late_remain_qty",
     "C:unstaffed_late_remain_qty"},  // Cum Unstaffed Remaining Late Units
    {773, 200063, 5, 3, 23, 0, L"C:unstaffed_remain_qty",
     "C:unstaffed_remain_qty"},  // Cum Unstaffed Remaining Units
};

}  // namespace

std::span<const BuiltInField> UsageFieldRows() { return kUsageFields; }

}  // namespace kestrel::document::detail
