#pragma once
// One row of the TASKRSRC table: a resource or role working on an activity, with its budgeted,
// actual and remaining units and costs, dates and curve, its links to the records it names, and
// the values derived from them once after loading.
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "model/compact_cells.h"
#include "model/text_cells.h"
#include "values/s_codes.h"
#include "values/s_cost.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"

namespace kestrel::document {

class AssignmentSpreads;
class CalendarRecord;
class Document;
class ProjectRecord;
class ResourceCurveRecord;
class ResourceRecord;
class RoleRecord;
class TaskRecord;

/// One piece of a manual curve, in working hours from the curve's start.
struct CurveSegment {
    double from = 0.0;
    double to = 0.0;
    double hours = 0.0;
    double weight = 0.0;
};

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
    /// Values only a workbook export carries.
    struct WorkbookValues {
        s_cost staffed_remain_cost;
        s_cost unstaffed_remain_cost;
        s_unit staffed_remain_qty;
        s_unit unstaffed_remain_qty;
    };
    /// The segments of a manual curve, read from the curve texts after loading.
    struct ManualCurves {
        std::vector<CurveSegment> target;
        std::vector<CurveSegment> remain;
        std::vector<CurveSegment> actual;
    };
    /// Derived values as a workbook gives them; every one starts as its default.
    struct GivenTotals {
        DateCell end_date{int64_t(0)};
        NumberCell<s_cost> act_cost{s_cost(0.0)};
        NumberCell<s_cost> total_cost{s_cost(0.0)};
        UnitCell act_qty{0.0, s_unit::kWork};
        UnitCell total_qty{0.0, s_unit::kWork};
        DurCell act_drtn_hr_cnt{0.0};
        DurCell total_drtn_hr_cnt{0.0};
        DurCell target_drtn_hr_cnt{0.0};
        DurCell remain_drtn_hr_cnt{0.0};
        NumberCell<s_percent> effort_complete_pct{s_percent(0.0)};
    };

    AssignmentRecord();
    ~AssignmentRecord();
    AssignmentRecord(const AssignmentRecord&) = delete;
    AssignmentRecord& operator=(const AssignmentRecord&) = delete;

    /// The value shown for an assignment field id (642-721); the shared missing value when there
    /// is none, also when the linked record it reads is missing. Never null.
    s_val* GetValue(int fieldId);
    /// As GetValue, and user-defined fields (100001-499999), activity codes (500001-599999) and
    /// resource codes (700001 and up).
    s_val* GetColumnValue(int fieldId);

    /// Durations, dates, totals, names, curves and display kinds from the linked records; runs once
    /// after an XER load and linking. Steps whose link is missing are skipped.
    void DeriveAfterXerLoad();
    /// The names and data date after a workbook import, for the columns the workbook had.
    void DeriveAfterXlsLoad();

    /// The usage value of one timescale cell: for 722-728 and 737-743 the amount that falls in the
    /// cell's period, for 748-754 and 763-769 the amount accumulated up to the period's end; the
    /// shared missing value for any other id. `unit` is the timescale unit (1 quarter, 2 and 3
    /// month, 4 week from Sunday, 5 and 6 day, 8 hour). A zero amount is a blank value. The value
    /// stays until the same id is computed again for this assignment. User-interface thread only.
    s_val* GetTimePhasedValue(int fieldId, s_date cellDate, int unit);
    /// The display text of the value GetTimePhasedValue gives, without keeping it: reading a whole
    /// sheet this way takes no memory per assignment.
    std::wstring TimePhasedText(int fieldId, s_date cellDate, int unit) const;
    /// The number GetTimePhasedValue stores, without storing it; 0 for ids without a calculator.
    double TimePhasedAmount(int fieldId, s_date cellDate, int unit) const;
    /// Spreads published by the precompute worker; null until then, and without a calendar.
    const AssignmentSpreads* Spreads() const noexcept {
        return m_spreads.load(std::memory_order_acquire);
    }
    /// Publishes spreads built on another thread (borrowed: their owner outlives every reader);
    /// spreads published first stay.
    void PublishSpreads(const AssignmentSpreads* spreads) noexcept;

    /// Appends the segments of a manual curve text ("weight:hours;weight:hours...") to `curve`.
    static void ParseManualCurve(const s_string& text, std::vector<CurveSegment>& curve);

    /// Pending timesheet values; all missing when none was read.
    const Pending& GetPending() const noexcept;
    /// Pending timesheet values for writing, created on first use.
    Pending& EditPending();
    /// Stores one of the five pending numbers as read. A zero makes no block of its own, so only
    /// the assignments with something pending pay for one.
    void SetPendingNumber(s_double Pending::*member, double value);
    /// Manual curve texts; all empty when none was read.
    const CurveTexts& GetCurveTexts() const noexcept;
    /// Manual curve texts for writing, created on first use.
    CurveTexts& EditCurveTexts();
    /// Workbook values, or null when the workbook import set none.
    WorkbookValues* WorkbookValuesIfAny() noexcept {
        const Extras* extras = ExtrasIfAny();
        return extras ? extras->workbook.get() : nullptr;
    }
    /// Workbook values for writing, created on first use.
    WorkbookValues& EditWorkbookValues();
    /// Manual curve segments; all empty unless the assignment has a manual curve.
    const ManualCurves& GetManualCurves() const noexcept;

    /// The project whose data date applies: the activity's, else the one linked directly.
    ProjectRecord* OwningProject() const noexcept;
    /// True when the record holds no memory of its own, so closing may skip its destructor.
    bool OwnsNothing() const noexcept;

    // Values derived from the columns and links, worked out when read: after an XER load from
    // the record, after a workbook import as the workbook gave them, else their defaults.
    /// The actual start once work began, else the planned start.
    DateCell StartDate() const noexcept { return start_date; }
    /// The actual finish once complete, the remaining finish while in progress, else the planned
    /// finish.
    DateCell EndDate() const noexcept;
    NumberCell<s_cost> ActCost() const noexcept;
    NumberCell<s_cost> TotalCost() const noexcept;
    UnitCell ActQty() const noexcept;
    /// The numbers of ActCost and ActQty alone, for the usage cells that read them per cell.
    double ActCostAmount() const noexcept;
    double ActQtyValue() const noexcept;
    UnitCell TotalQty() const noexcept;
    DurCell ActDuration() const noexcept;
    DurCell TotalDuration() const noexcept;
    DurCell TargetDuration() const noexcept;
    DurCell RemainDuration() const noexcept;
    /// Missing when the assignment has no units at all.
    NumberCell<s_percent> EffortCompletePct() const noexcept;
    /// "short name.name" of the resource, into `out` (a fresh value): shared with the resource
    /// after an XER load, so `out` must not outlive the document.
    void MakeResourceIdName(s_string& out) const;
    /// The curve's name, or "Manual", into `out` (a fresh value), shared as MakeResourceIdName.
    void MakeCurveName(s_string& out) const;
    /// The derived values a workbook gives, for writing; made on first use with the defaults.
    /// The record shows these instead of working them out.
    GivenTotals& EditGivenTotals();

    // Members are laid out by alignment, eight-byte ones first, so that nothing pads between them.

    // Columns of the file: texts and dates.
    /// One value per user name in the document, shared by every assignment of that name.
    SharedText create_user;
    DateCell act_start_date;
    DateCell act_end_date;
    DateCell restart_date;
    DateCell reend_date;
    DateCell target_start_date;
    DateCell target_end_date;
    DateCell rem_late_start_date;
    DateCell rem_late_end_date;
    DateCell create_date;

    // Derived after loading, kept where working them out again on read would be slow.
    /// The data date of the activity's project; missing when there is none.
    DateCell data_date;
    /// The late remaining start advanced by the remaining duration on the calendar.
    DateCell late_remain_finish;
    /// The actual start once work began, else the planned start (kept: the usage cells read it
    /// several times each).
    DateCell start_date{int64_t(0)};

    // Links, borrowed; set by the creator and by linking. Any may stay null.
    Document* document = nullptr;
    TaskRecord* activity = nullptr;
    ResourceRecord* resource = nullptr;
    RoleRecord* role = nullptr;
    CalendarRecord* calendar = nullptr;
    ResourceCurveRecord* curve = nullptr;
    /// The activity's project.
    ProjectRecord* project = nullptr;

private:
    /// Last usage values: costs of 722-728 and 748-754, quantities of 737-743 and 763-769.
    struct UsageResults {
        std::array<s_cost, 14> costs;
        std::array<s_unit, 14> quantities;
    };
    /// The blocks few assignments have, in one: pending values, curve texts, workbook values and
    /// manual curves. Made while loading only, so the worker reads it without a lock.
    struct Extras {
        std::unique_ptr<Pending> pending;
        std::unique_ptr<CurveTexts> curveTexts;
        std::unique_ptr<WorkbookValues> workbook;
        std::unique_ptr<ManualCurves> manualCurves;
    };
    /// What an XER load's derived values are worked out from besides the columns: working
    /// minutes of the planned, remaining and actual durations, and the style of the actual and
    /// total quantities.
    struct XerDerived {
        uint32_t targetMinutes;
        uint32_t remainMinutes;
        uint32_t actMinutes;
        uint32_t qtyStyle;
    };
    /// A workbook's given values (kGiven) replace what an XER load works out: one or the other.
    union Derived {
        XerDerived xer;
        /// In the document's arena, or owned by the record (kGivenOwned).
        GivenTotals* given;
    };

    std::unique_ptr<Extras> m_extras;
    Derived m_derived{};
    /// The last usage values computed; made by the first cell asked for. Kept apart from the
    /// extras: the screen reaches it for every cell.
    std::unique_ptr<UsageResults> m_usage;
    /// Written once by the worker thread (release), read by the user-interface thread (acquire).
    std::atomic<const AssignmentSpreads*> m_spreads{nullptr};

public:
    /// Position in the document's assignment list, from 0.
    uint32_t index = 0;

    // Columns of the file: numbers, codes and flags in compact cells of one-byte alignment;
    // their value objects come from the document's column store on first read.
    IdCell taskrsrc_id;
    IdCell task_id;
    IdCell proj_id;
    IdCell role_id;
    IdCell acct_id;
    IdCell rsrc_id;
    IdCell curv_id;
    CodeCell<s_resource_type> rsrc_type{0};
    FlagCell cost_qty_link_flag{false};
    CodeCell<s_proficiency_level> skill_level{0, true};
    UnitCell remain_qty;
    UnitCell target_qty;
    UnitCell remain_qty_per_hr;
    DurCell target_lag_drtn_hr_cnt;
    UnitCell target_qty_per_hr;
    UnitCell act_ot_qty;
    UnitCell act_reg_qty;
    DurCell relag_drtn_hr_cnt;
    /// Missing when the file leaves it empty.
    NumberCell<s_double> ot_factor;
    UnitCell cost_per_qty;
    NumberCell<s_cost> target_cost;
    NumberCell<s_cost> act_reg_cost;
    NumberCell<s_cost> act_ot_cost;
    NumberCell<s_cost> remain_cost;
    CodeCell<s_rate_type> rate_type{0};
    NumberCell<s_cost> act_this_per_cost;
    UnitCell act_this_per_qty;
    FlagCell rollup_dates_flag{true};
    CodeCell<s_rate_source> cost_per_qty_source_type{1};
    GuidCell guid;

    /// The curve id names the manual curve, which has no curve record.
    bool manual_curve = false;

private:
    /// How the derived values are worked out on read (bits).
    enum DerivedFrom : uint8_t {
        kFromXer = 1,       // DeriveAfterXerLoad ran
        kXlsIdName = 2,     // the workbook carried the resource's short name and name
        kXlsCurveName = 4,  // the workbook carried the curve's name
        kGiven = 8,         // m_derived holds the workbook's values
        kGivenOwned = 16,   // ... in a block of the record's own (no document to hold it)
    };
    /// Which of the record's dates EndDate shows.
    enum DateShape : uint8_t {
        kNoDates,      // the zero date
        kPlanned,      // planned start and finish
        kFinished,     // actual start and finish
        kInProgress,   // actual start, remaining finish
    };

    Extras& EditExtras();
    const Extras* ExtrasIfAny() const noexcept { return m_extras.get(); }
    const GivenTotals* Given() const noexcept {
        return (m_derivedFrom & kGiven) ? m_derived.given : nullptr;
    }
    /// A quantity worked out after an XER load, with the kind and style its derivation gave.
    UnitCell DerivedQuantity(double value) const noexcept {
        s_unit v(value, s_unit::kWork);
        v.SetKind(kQuantityKinds[m_qtyKind]);
        v.SetStyleNumber(m_derived.xer.qtyStyle);
        return v;
    }
    /// The display kinds derivation gives the actual and total quantities.
    static constexpr int kQuantityKinds[4] = {s_unit::kWork, s_unit::kQuantity, s_unit::kNoNumber,
                                              s_unit::kWork};

    uint8_t m_derivedFrom : 5 = 0;
    uint8_t m_dateShape : 2 = kNoDates;
    /// Pending numbers read as 0 while there was no block, one bit each in column order.
    uint8_t m_pendingZeros : 5 = 0;
    /// Kind of the actual and total quantities, as an index of kQuantityKinds.
    uint8_t m_qtyKind : 2 = 0;
};

// The derived values the precompute and the usage cells read often, inline.

// The derived finish is assigned, not copied: the blank mark stays the zero date's (clear).
inline DateCell AssignmentRecord::EndDate() const noexcept {
    if (const GivenTotals* given = Given()) return given->end_date;
    DateCell date(int64_t(0));
    if (m_dateShape == kPlanned) date = target_end_date;
    if (m_dateShape == kFinished) date = act_end_date;
    if (m_dateShape == kInProgress) date = reend_date;
    return date;
}

inline double AssignmentRecord::ActCostAmount() const noexcept {
    if (const GivenTotals* given = Given()) return given->act_cost.amount();
    if (!(m_derivedFrom & kFromXer)) return 0.0;
    return act_ot_cost.amount() + act_reg_cost.amount();
}

inline double AssignmentRecord::ActQtyValue() const noexcept {
    if (const GivenTotals* given = Given()) return given->act_qty.Value();
    if (!(m_derivedFrom & kFromXer)) return 0.0;
    return act_reg_qty.Value() + act_ot_qty.Value();
}

inline NumberCell<s_cost> AssignmentRecord::ActCost() const noexcept {
    if (const GivenTotals* given = Given()) return given->act_cost;
    return s_cost(ActCostAmount());
}

inline UnitCell AssignmentRecord::ActQty() const noexcept {
    if (const GivenTotals* given = Given()) return given->act_qty;
    if (!(m_derivedFrom & kFromXer)) return UnitCell(0.0, s_unit::kWork);
    return DerivedQuantity(ActQtyValue());
}

}  // namespace kestrel::document
