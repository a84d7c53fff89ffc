#pragma once
// One activity (a row of TASK): the file's columns, its links, the values derived once after
// loading, and blocks for the groups most activities lack (baseline slots, workbook-only values).
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "model/compact_cells.h"
#include "model/link_list.h"
#include "model/text_cells.h"
#include "values/s_codes.h"
#include "values/s_cost.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"

namespace kestrel::document {

class Document;
class WbsRecord;
class ProjectRecord;
class CalendarRecord;
class ResourceRecord;
class AssignmentRecord;
class RelationshipRecord;
class ActivityStepRecord;
class FeedbackRecord;
class TaskNoteRecord;
class MemoRecord;
template <class R>
class FieldDispatch;

/// Baseline slot 1 or 2 of an activity, in field order (194 to 216 for slot 1), with the variances
/// of the activity against it; made when a baseline is first applied to the slot.
struct TaskBaselineSlot {
    /// Finish, Start, Actual Finish, Actual Start, Early Finish, Early Start, Late Finish, Late
    /// Start.
    std::array<s_date, 8> dates;
    /// At Completion Duration, Actual Duration, Free Float, Remaining Duration, Total Float.
    std::array<s_dur, 5> durations;
    s_activity_status status{0, true};
    /// Completed, in progress and not started counts.
    std::array<s_int, 3> counts;
    s_percent_comlete_type complete_pct_type{0, true};
    s_percent phys_complete_pct;
    /// Work units, equipment units, actual work units, actual equipment units.
    std::array<s_unit, 4> units;
    /// This activity against the slot: duration, finish, start, work units, equipment units.
    s_dur var_drtn, var_end_date_drtn, var_start_date_drtn;
    s_unit var_work_qty, var_equip_qty;
};

/// Slots 3 and 4 keep the eight dates only.
using TaskBaselineDates = std::array<s_date, 8>;

/// Costs, earned value, percents and units that only a workbook export carries.
struct TaskWorkbookValues {
    s_cost act_expense_cost, act_work_cost, act_mat_cost, act_equip_cost, act_this_per_work_cost,
        act_this_per_mat_cost, act_this_per_equip_cost, act_cost, total_expense_cost,
        total_work_cost, total_mat_cost, total_equip_cost, total_cost, base_expense_cost,
        base_work_cost, base_mat_cost, base_equip_cost, base_cost, primary_base_expense_cost,
        primary_base_work_cost, primary_base_mat_cost, primary_base_equip_cost, primary_base_cost,
        target_expense_cost, target_work_cost, target_mat_cost, target_equip_cost, target_cost,
        remain_expense_cost, remain_work_cost, remain_mat_cost, remain_equip_cost, remain_cost,
        var_expense_cost, var_work_cost, var_mat_cost, var_equip_cost, var_cost,
        var_primary_expense_cost, var_primary_work_cost, var_primary_mat_cost,
        var_primary_equip_cost, var_primary_cost;
    s_cost av, acwp, bac, cv, bcwp, eac, etc, bcws, sv, vac;
    s_percent cost_complete_pct, act_pct_spent, drtn_complete_pct, drtn_pct_spent,
        expense_complete_pct, work_cost_complete_pct, work_complete_pct, mat_cost_complete_pct,
        equip_cost_complete_pct, equip_complete_pct, perfm_complete_pct, sched_complete_pct,
        effort_complete_pct;
    s_unit sched_work_qty, perfm_work_qty;
};

/// Columns of the file that few activities give, kept apart: an activity without any of them
/// holds one null pointer instead of their room.
struct TaskRareValues {
    DateCell expect_end_date, review_end_date, cstr_date2, suspend_date, resume_date,
        external_early_start_date, external_late_end_date;
    s_string tmpl_guid;

    /// What an activity without the block reads.
    static const TaskRareValues& None() noexcept;
};

/// Counts shown for an activity, worked out when read (TaskRecord::Count).
enum class TaskCount : uint8_t {
    Rows,             ///< 1
    Assignments,      ///< its assignments
    Complete,         ///< 1 when completed
    Active,           ///< 1 when in progress
    NotStarted,       ///< 1 when not started
    Steps,            ///< its steps
    StepsComplete,    ///< steps completed
    StepsActive,      ///< steps begun (a percentage above 0) and not completed
    StepsNotStarted,  ///< the other steps
};

class TaskRecord {
public:
    TaskRecord();
    ~TaskRecord();
    TaskRecord(const TaskRecord&) = delete;
    TaskRecord& operator=(const TaskRecord&) = delete;

    /// The value of a built-in activity field id; the shared missing value when there is none.
    s_val* GetValue(int fieldId);
    /// As GetValue, and user-defined fields (100001-499999) and activity codes (500001 and up).
    s_val* GetColumnValue(int fieldId);

    /// Values the file does not carry, computed once after an XER load and linking.
    void DeriveAfterXerLoad();
    /// The smaller set after a workbook import; `startAndFinishCarried` and `finishCarried` say
    /// whether the workbook had the Start and Finish columns.
    void DeriveAfterXlsLoad(bool startAndFinishCarried, bool finishCarried);

    /// Copies the values of the same activity in a baseline document into slot 1 to 4 (the
    /// variances of slots 1 and 2 follow); Clear empties the slot again.
    void ApplyBaseline(int slot, const TaskRecord& baseline);
    void ClearBaseline(int slot);

    /// Baseline slot 1 or 2, and the dates of slot 3 or 4; null while the slot holds nothing.
    TaskBaselineSlot* BaselineSlot(int slot) noexcept;
    TaskBaselineDates* BaselineDates(int slot) noexcept;
    /// The same, made on first use, for an import that carries baseline values itself; slots
    /// outside 1-2 (or 3-4) give slot 1 (or 3).
    TaskBaselineSlot& EditBaselineSlot(int slot);
    TaskBaselineDates& EditBaselineDates(int slot);
    /// The workbook block, made on first use.
    TaskWorkbookValues& WorkbookValues();
    TaskWorkbookValues* WorkbookValuesIfAny() noexcept;

    /// The rare columns of the file (TaskRareValues::None when the activity has none of them).
    const TaskRareValues& Rare() const noexcept {
        return m_rare ? *m_rare : TaskRareValues::None();
    }
    /// The rare columns, made on first use.
    TaskRareValues& EditRare();
    /// Sets one rare column through set(cell), which changes a copy: an activity whose column
    /// keeps what an activity without the block reads gets no block.
    template <class Cell, class Set>
    void SetRare(Cell TaskRareValues::*member, Set&& set) {
        Cell value = Rare().*member;
        set(value);
        // Cells are packed bytes, with no padding to differ.
        if (!m_rare && std::memcmp(&value, &(TaskRareValues::None().*member), sizeof(Cell)) == 0)
            return;
        EditRare().*member = value;
    }

    /// A count, after an XER load; missing before, but for the row count a workbook gives
    /// (GiveRowCount).
    IntCell Count(TaskCount which) const noexcept;
    void GiveRowCount() noexcept { m_rowCountGiven = true; }

    // Columns of the file. Ids, dates, numbers, codes and flags sit in compact cells; their value
    // objects come from the document's column store on first read.
    IdCell task_id, proj_id, wbs_id, clndr_id, rsrc_id;
    NumberCell<s_double> est_wt;
    NumberCell<s_percent> phys_complete_pct;
    FlagCell rev_fdbk_flag, lock_plan_flag, auto_compute_act_flag, driving_path_flag;
    CodeCell<s_percent_comlete_type> complete_pct_type{0, true};
    CodeCell<s_activity_type> task_type{0, true};
    CodeCell<s_duration_type> duration_type{3, true};
    CodeCell<s_review_status> review_type{0, true};
    CodeCell<s_activity_status> status_code{0, true};
    s_string task_code, task_name;
    /// User names: one value per name in the document, which every activity of that name shares.
    SharedText update_user, create_user;
    /// Durations and units are shown with the calendar's hours (see GetValue).
    DurCell total_float_hr_cnt, free_float_hr_cnt, remain_drtn_hr_cnt, target_drtn_hr_cnt;
    UnitCell act_work_qty, remain_work_qty, target_work_qty, target_equip_qty, act_equip_qty,
        remain_equip_qty, act_this_per_work_qty, act_this_per_equip_qty;
    DateCell cstr_date, act_start_date, act_end_date, late_start_date, late_end_date,
        early_start_date, early_end_date, restart_date, reend_date, target_start_date,
        target_end_date, rem_late_start_date, rem_late_end_date, update_date, create_date;
    CodeCell<s_constraint_type> cstr_type{0, true}, cstr_type2{0, true};
    CodeCell<s_leveling_priority> priority_type{2, true};
    IntCell float_path, float_path_order;
    GuidCell guid;

    // Derived once after loading. The joined texts (resources, roles, role codes, field-562
    // texts, primary resource, predecessors, successors, clean feedback) and the counts are kept
    // nowhere: GetValue makes them on first read (a whole column at a time once the document is
    // complete), as few are ever shown and each reaches other records.
    DateCell start_date, end_date, act_progress_date;
    DurCell act_drtn_hr_cnt, total_drtn_hr_cnt, remain_float_hr_cnt;
    UnitCell total_work_qty, total_equip_qty;
    FlagCell critical_flag;
    NumberCell<s_percent> complete_pct;
    /// Position in the document's activity list, from 0.
    IntCell index;

    // Links, set once by linking; borrowed.
    Document* document = nullptr;
    WbsRecord* wbs = nullptr;
    ProjectRecord* project = nullptr;
    CalendarRecord* calendar = nullptr;
    ResourceRecord* resource = nullptr;
    FeedbackRecord* feedback = nullptr;
    TaskNoteRecord* note = nullptr;

private:
    /// Set by DeriveAfterXerLoad: the texts joined from assignments, the primary resource and
    /// feedback, and the counts, are shown for activities of exchange files only. Kept beside the
    /// links the joins read, on the same cache line as a rule.
    bool m_xerDerived = false;
    bool m_rowCountGiven = false;

public:
    LinkList<AssignmentRecord> assignments;
    /// Relationships whose successor is this activity.
    LinkList<RelationshipRecord> predecessors;
    /// Relationships whose predecessor is this activity.
    LinkList<RelationshipRecord> successors;
    LinkList<ActivityStepRecord> steps;
    LinkList<MemoRecord> memos;

    /// True when the record holds no memory of its own, so closing may skip its destructor.
    bool OwnsNothing() const noexcept;

private:
    static const FieldDispatch<TaskRecord>& Dispatch();
    // The steps of DeriveAfterXerLoad, in the order they run: each reads what the ones before it
    // wrote.
    void FillSummaryPlannedDates();
    void DeriveStartAndFinish();
    void MarkConstraintSuffixes();
    void BlankMilestoneEnds();
    /// Total and actual durations on the activity's calendar, less the time it was suspended.
    void DeriveWorkedDurations();
    void WeighSteps();
    double DerivedPercentComplete() const;
    friend struct TaskTexts;

    // Baselines and workbook values, which most activities lack: one pointer for all of them.
    struct Extras;
    Extras& EditExtras();
    std::unique_ptr<Extras> m_extras;
    std::unique_ptr<TaskRareValues> m_rare;
};

}  // namespace kestrel::document
