#pragma once
// The dates a WBS node rolls up over its own activities, one row each: the WBS field by its
// catalogue key, the node's member that keeps the result and the activity's cell that is folded.
// The field's catalogue row says the rest: its id, its slot among the subtree roll-ups, and which
// way it folds (to the earliest where the row sums the earliest, else to the latest). An activity
// answers the WBS field's id with its own cell.
//
//   KESTREL_WBS_OWN_DATE(end_date)  // key "end_date", WbsRecord::end_date, TaskRecord::end_date
#include <cstddef>
#include <iterator>
#include <string_view>

#include "model/task_record.h"
#include "model/wbs_record.h"

namespace kestrel::document {

struct WbsOwnDate {
    std::wstring_view key;
    s_date WbsRecord::*member;
    DateCell TaskRecord::*cell;
};

/// A row whose key names the node's member and the activity's cell alike.
#define KESTREL_WBS_OWN_DATE(name) \
    ::kestrel::document::WbsOwnDate { L## #name, &WbsRecord::name, &TaskRecord::name }

inline constexpr WbsOwnDate kWbsOwnDates[] = {
    KESTREL_WBS_OWN_DATE(act_end_date),       // Actual Finish
    KESTREL_WBS_OWN_DATE(act_start_date),     // Actual Start
    KESTREL_WBS_OWN_DATE(end_date),           // Finish
    KESTREL_WBS_OWN_DATE(reend_date),         // Remaining Early Finish
    KESTREL_WBS_OWN_DATE(restart_date),       // Remaining Early Start
    KESTREL_WBS_OWN_DATE(start_date),         // Start
    KESTREL_WBS_OWN_DATE(act_progress_date),  // Actual Progress Date
};
inline constexpr size_t kWbsOwnDateCount = std::size(kWbsOwnDates);

/// What the catalogue row of an own date's field says.
struct WbsOwnDateField {
    int id = -1;  ///< -1 when the key names no WBS date that rolls up
    bool latest = true;
};
/// The field of row `row` of kWbsOwnDates, read from the catalogue once.
const WbsOwnDateField& OwnDateField(size_t row);

}  // namespace kestrel::document
