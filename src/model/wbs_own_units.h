#pragma once
// The units a WBS node sums over its own activities, one row each: the WBS field by its catalogue
// key, the node's member that keeps the sum and the activity's cell that is added up (and, for a
// total of two, the second cell added to it). The field's catalogue row says the rest: its id
// and its slot among the subtree sums.
//
//   KESTREL_WBS_OWN_UNITS(act_work_qty)  // key "act_work_qty", WbsRecord and TaskRecord members
//   KESTREL_WBS_OWN_TOTAL(total_work_qty, act_work_qty, remain_work_qty)
#include <cstddef>
#include <iterator>
#include <string_view>

#include "model/task_record.h"
#include "model/wbs_record.h"

namespace kestrel::document {

struct WbsOwnUnits {
    std::wstring_view key;
    s_unit WbsRecord::*member;
    UnitCell TaskRecord::*cell;
    /// Added to `cell` in a total of two cells; null in a plain sum.
    UnitCell TaskRecord::*plus = nullptr;
};

/// A row whose key names the node's member and the activity's cell alike.
#define KESTREL_WBS_OWN_UNITS(name) \
    ::kestrel::document::WbsOwnUnits { L## #name, &WbsRecord::name, &TaskRecord::name }
/// A row that sums two cells of each activity.
#define KESTREL_WBS_OWN_TOTAL(name, first, second)                           \
    ::kestrel::document::WbsOwnUnits {                                       \
        L## #name, &WbsRecord::name, &TaskRecord::first, &TaskRecord::second \
    }

inline constexpr WbsOwnUnits kWbsOwnUnits[] = {
    KESTREL_WBS_OWN_UNITS(act_work_qty),            // Actual Labor Units
    KESTREL_WBS_OWN_UNITS(act_equip_qty),           // Actual Nonlabor Units
    KESTREL_WBS_OWN_UNITS(act_this_per_work_qty),   // Actual This Period Labor Units
    KESTREL_WBS_OWN_UNITS(act_this_per_equip_qty),  // Actual This Period Nonlabor Units
    KESTREL_WBS_OWN_UNITS(remain_work_qty),         // Remaining Labor Units
    KESTREL_WBS_OWN_UNITS(remain_equip_qty),        // Remaining Nonlabor Units
    // At Completion Labor and Nonlabor Units: the node adds its activities' actual and
    // remaining units, whatever totals the activities were given.
    KESTREL_WBS_OWN_TOTAL(total_work_qty, act_work_qty, remain_work_qty),
    KESTREL_WBS_OWN_TOTAL(total_equip_qty, act_equip_qty, remain_equip_qty),
};
inline constexpr size_t kWbsOwnUnitCount = std::size(kWbsOwnUnits);

/// The WBS field id of row `row` of kWbsOwnUnits, read from the catalogue once; -1 when its key
/// names no WBS field.
int OwnUnitsField(size_t row);

}  // namespace kestrel::document
