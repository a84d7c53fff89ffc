#pragma once
// One row of the TASKRSRC table: a resource or role working on an activity, with its budgeted,
// actual and remaining units and costs, dates and curve, and its links to the records it names.
#include <memory>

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
class ProjectRecord;
class ResourceCurveRecord;
class ResourceRecord;
class RoleRecord;
class TaskRecord;

/// One resource assignment.
class AssignmentRecord {
public:
    /// Timesheet values still pending approval; few assignments have any.
    struct Pending {
        s_double pend_complete_pct;
        s_double pend_act_reg_qty;
        s_double pend_act_ot_qty;
        s_double prior_ts_act_reg_qty;
        s_double prior_ts_act_ot_qty;
        s_bool ts_pend_act_end_flag{false};
    };
    /// Point lists of a manual curve; only assignments with a manual curve have them.
    struct CurveTexts {
        s_string remain_crv;
        s_string target_crv;
        s_string actual_crv;
    };

    AssignmentRecord() = default;
    AssignmentRecord(const AssignmentRecord&) = delete;
    AssignmentRecord& operator=(const AssignmentRecord&) = delete;

    /// The value shown for an assignment field id; the shared missing value when there is none.
    s_val* GetValue(int fieldId);
    /// Values derived from the linked records; runs once after linking.
    void DeriveAfterXerLoad();

    /// Pending timesheet values; all missing when none was read.
    const Pending& GetPending() const noexcept;
    /// Pending timesheet values for writing, created on first use.
    Pending& EditPending();
    /// Manual curve texts; all empty when none was read.
    const CurveTexts& GetCurveTexts() const noexcept;
    /// Manual curve texts for writing, created on first use.
    CurveTexts& EditCurveTexts();

    // Columns of the file.
    s_unsigned_long taskrsrc_id;
    s_unsigned_long task_id;
    s_unsigned_long proj_id;
    s_unsigned_long role_id;
    s_unsigned_long acct_id;
    s_unsigned_long rsrc_id;
    s_unsigned_long curv_id;
    s_resource_type rsrc_type{0};
    s_bool cost_qty_link_flag{false};
    s_proficiency_level skill_level{0, true};
    s_unit remain_qty;
    s_unit target_qty;
    s_unit remain_qty_per_hr;
    s_dur target_lag_drtn_hr_cnt;
    s_unit target_qty_per_hr;
    s_unit act_ot_qty;
    s_unit act_reg_qty;
    s_dur relag_drtn_hr_cnt;
    /// Missing when the file leaves it empty.
    s_double ot_factor;
    s_unit cost_per_qty;
    s_cost target_cost;
    s_cost act_reg_cost;
    s_cost act_ot_cost;
    s_cost remain_cost;
    s_date act_start_date;
    s_date act_end_date;
    s_date restart_date;
    s_date reend_date;
    s_date target_start_date;
    s_date target_end_date;
    s_date rem_late_start_date;
    s_date rem_late_end_date;
    s_string guid;
    s_rate_type rate_type{0};
    s_cost act_this_per_cost;
    s_unit act_this_per_qty;
    s_bool rollup_dates_flag{true};
    s_rate_source cost_per_qty_source_type{1};
    s_date create_date;
    s_string create_user;

    // Links, borrowed; set by the creator and by linking. Any may stay null.
    Document* document = nullptr;
    TaskRecord* activity = nullptr;
    ResourceRecord* resource = nullptr;
    RoleRecord* role = nullptr;
    CalendarRecord* calendar = nullptr;
    ResourceCurveRecord* curve = nullptr;
    /// The activity's project.
    ProjectRecord* project = nullptr;
    /// The curve id names the manual curve, which has no curve record.
    bool manual_curve = false;

private:
    std::unique_ptr<Pending> m_pending;
    std::unique_ptr<CurveTexts> m_curveTexts;
};

}  // namespace kestrel::document
