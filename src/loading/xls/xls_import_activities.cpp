// The TASK sheet: one activity per row with its user-defined values and codes, then the WBS tree
// that the rows' dotted WBS codes describe.
#include <algorithm>
#include <string>

#include "catalogue/field_kinds.h"
#include "loading/xer/xer_values.h"
#include "loading/xls/xls_import.h"

namespace kestrel::document {
namespace {
// Turns the rows of the activity sheet into activity records and builds the WBS tree from their
// dotted paths. PlanTaskColumns settles once what a column fills, as an operation plus a member
// pointer, and ImportActivities runs that plan over the rows through SetTaskCell. User-field
// values and codes wait until the end of a row, because they are attached under its final task_id.
// The plan reads m_udfColumns, m_codeColumns and m_rowCodes, so these must be filled first.
// ImportWbs pairs sheet rows with activities by position and so has to run after ImportActivities
// on the same sheet.
struct BaselineColumn;
}  // namespace

// The operation picks the setter and the member pointer in XlsTaskColumn that SetTaskCell follows.
// A new value needs its case there and a place in PlanTaskColumns or IdOrTypeColumn that sets it
// together with its pointer.
enum class TaskOp : uint8_t {
    None,
    Flag,
    Cost,
    Date,
    RareDate,
    Percent,
    WorkbookPercent,
    Duration,
    Quantity,
    WorkbookQuantity,
    TaskId,
    RowCount,
    CompletePctType,
    TaskType,
    DurationType,
    Status,
    Constraint,
    Priority,
    Text,
    UserName,
    UserField,
    ActivityCode,
    ProjectShortName,
    Baseline,
};

/// What one TASK column fills, resolved once before the rows are read.
struct XlsTaskColumn {
    // Decides which of the pointers below may be followed. A lookup that fails leaves null in its
    // pointer, so op must be set whenever a pointer is chosen and stay None otherwise.
    TaskOp op = TaskOp::None;
    FlagCell TaskRecord::*flag = nullptr;
    s_cost TaskWorkbookValues::*cost = nullptr;
    DateCell TaskRecord::*date = nullptr;
    DateCell TaskRareValues::*rareDate = nullptr;
    NumberCell<s_percent> TaskRecord::*percent = nullptr;
    s_percent TaskWorkbookValues::*workbookPercent = nullptr;
    DurCell TaskRecord::*duration = nullptr;
    UnitCell TaskRecord::*quantity = nullptr;
    s_unit TaskWorkbookValues::*workbookQuantity = nullptr;
    s_string TaskRecord::*text = nullptr;
    SharedText TaskRecord::*userName = nullptr;
    CodeCell<s_constraint_type> TaskRecord::*constraint = nullptr;
    UdfTypeRecord* udfType = nullptr;
    ActivityCodeTypeRecord* codeType = nullptr;
    // Points into m_rowCodes and is indexed by sheet row minus 2, so row 2 reads entry 0.
    const std::vector<ActivityCodeRecord*>* rowCodes = nullptr;  // the code of each row
    const BaselineColumn* baseline = nullptr;
};

/// What one TASK row gives that is attached only once the row's id is known.
struct XlsTaskRowValues {
    // The text is a view of the cell, not a copy, so it must be used while the sheet still holds
    // its text. ImportActivities attaches it before it moves on to the next row.
    struct Udf {
        UdfTypeRecord* type;
        std::string_view text;
    };
    struct Code {
        ActivityCodeTypeRecord* type;
        ActivityCodeRecord* code;
    };
    // One object serves the whole sheet: ImportActivities clears both lists before it reads a
    // row's cells, which stops one row's values from reaching the next activity.
    std::vector<Udf> udfs;
    std::vector<Code> codes;
};

namespace {

using T = TaskRecord;
using W = TaskWorkbookValues;

// This table and those like it map a field name to the member that holds it, and Find gives null
// for a name that isn't listed. PlanTaskColumns looks a name up just in the tables of its column's
// value kind, so listing it under another kind has no effect.
constexpr Named<FlagCell T::*> kFlags[] = {
    {"rev_fdbk_flag", &T::rev_fdbk_flag},
    {"lock_plan_flag", &T::lock_plan_flag},
    {"auto_compute_act_flag", &T::auto_compute_act_flag},
    {"driving_path_flag", &T::driving_path_flag},
    {"critical_flag", &T::critical_flag},
};

constexpr Named<s_cost W::*> kCosts[] = {
    {"act_work_cost", &W::act_work_cost},
    {"act_equip_cost", &W::act_equip_cost},
    {"act_mat_cost", &W::act_mat_cost},
    {"act_expense_cost", &W::act_expense_cost},
    {"bcwp", &W::bcwp},
    {"bcws", &W::bcws},
    {"act_this_per_work_cost", &W::act_this_per_work_cost},
    {"act_this_per_mat_cost", &W::act_this_per_mat_cost},
    {"act_this_per_equip_cost", &W::act_this_per_equip_cost},
    {"act_cost", &W::act_cost},
    {"total_expense_cost", &W::total_expense_cost},
    {"total_work_cost", &W::total_work_cost},
    {"total_mat_cost", &W::total_mat_cost},
    {"total_equip_cost", &W::total_equip_cost},
    {"total_cost", &W::total_cost},
    {"base_expense_cost", &W::base_expense_cost},
    {"base_work_cost", &W::base_work_cost},
    {"base_mat_cost", &W::base_mat_cost},
    {"base_equip_cost", &W::base_equip_cost},
    {"base_cost", &W::base_cost},
    {"primary_base_expense_cost", &W::primary_base_expense_cost},
    {"primary_base_work_cost", &W::primary_base_work_cost},
    {"primary_base_mat_cost", &W::primary_base_mat_cost},
    {"primary_base_equip_cost", &W::primary_base_equip_cost},
    {"primary_base_cost", &W::primary_base_cost},
    {"target_expense_cost", &W::target_expense_cost},
    {"target_work_cost", &W::target_work_cost},
    {"target_mat_cost", &W::target_mat_cost},
    {"target_equip_cost", &W::target_equip_cost},
    {"target_cost", &W::target_cost},
    {"remain_expense_cost", &W::remain_expense_cost},
    {"remain_work_cost", &W::remain_work_cost},
    {"remain_mat_cost", &W::remain_mat_cost},
    {"remain_equip_cost", &W::remain_equip_cost},
    {"remain_cost", &W::remain_cost},
    {"var_expense_cost", &W::var_expense_cost},
    {"var_work_cost", &W::var_work_cost},
    {"var_mat_cost", &W::var_mat_cost},
    {"var_equip_cost", &W::var_equip_cost},
    {"var_cost", &W::var_cost},
    {"var_primary_expense_cost", &W::var_primary_expense_cost},
    {"var_primary_work_cost", &W::var_primary_work_cost},
    {"var_primary_mat_cost", &W::var_primary_mat_cost},
    {"var_primary_equip_cost", &W::var_primary_equip_cost},
    {"var_primary_cost", &W::var_primary_cost},
    {"acwp", &W::acwp},
};

constexpr Named<DateCell T::*> kDates[] = {
    {"end_date", &T::end_date},
    {"start_date", &T::start_date},
    {"cstr_date", &T::cstr_date},
    {"act_start_date", &T::act_start_date},
    {"act_end_date", &T::act_end_date},
    {"late_start_date", &T::late_start_date},
    {"late_end_date", &T::late_end_date},
    {"early_start_date", &T::early_start_date},
    {"early_end_date", &T::early_end_date},
    {"restart_date", &T::restart_date},
    {"reend_date", &T::reend_date},
    {"target_start_date", &T::target_start_date},
    {"target_end_date", &T::target_end_date},
    {"rem_late_start_date", &T::rem_late_start_date},
    {"rem_late_end_date", &T::rem_late_end_date},
    {"update_date", &T::update_date},
    {"create_date", &T::create_date},
};

constexpr Named<DateCell TaskRareValues::*> kRareDates[] = {
    {"expect_end_date", &TaskRareValues::expect_end_date},
    {"cstr_date2", &TaskRareValues::cstr_date2},
    {"suspend_date", &TaskRareValues::suspend_date},
    {"resume_date", &TaskRareValues::resume_date},
    {"external_early_start_date", &TaskRareValues::external_early_start_date},
    {"external_late_end_date", &TaskRareValues::external_late_end_date},
};

constexpr Named<NumberCell<s_percent> T::*> kPercents[] = {
    {"complete_pct", &T::complete_pct},
    // The export names the stored physical percent by its field's key.
    {"calc_phys_complete_pct", &T::phys_complete_pct},
};

// These are plain s_percent members of WorkbookValues and not NumberCell members of the activity
// as in kPercents, which is why the two tables and their operations are separate.
constexpr Named<s_percent W::*> kWorkbookPercents[] = {
    {"cost_complete_pct", &W::cost_complete_pct},
    {"act_pct_spent", &W::act_pct_spent},
    {"drtn_complete_pct", &W::drtn_complete_pct},
    {"drtn_pct_spent", &W::drtn_pct_spent},
    {"expense_complete_pct", &W::expense_complete_pct},
    {"work_cost_complete_pct", &W::work_cost_complete_pct},
    {"work_complete_pct", &W::work_complete_pct},
    {"mat_cost_complete_pct", &W::mat_cost_complete_pct},
    {"equip_cost_complete_pct", &W::equip_cost_complete_pct},
    {"equip_complete_pct", &W::equip_complete_pct},
    {"perfm_complete_pct", &W::perfm_complete_pct},
    {"sched_complete_pct", &W::sched_complete_pct},
    {"effort_complete_pct", &W::effort_complete_pct},
};

// Durations and quantities go through the OrMissing setters while costs and percents take plain
// SetNumber, so moving a field between these groups also changes the setter its cells pass
// through.
constexpr Named<DurCell T::*> kDurations[] = {
    {"total_float_hr_cnt", &T::total_float_hr_cnt},
    {"free_float_hr_cnt", &T::free_float_hr_cnt},
    {"act_drtn_hr_cnt", &T::act_drtn_hr_cnt},
    {"total_drtn_hr_cnt", &T::total_drtn_hr_cnt},
    {"remain_float_hr_cnt", &T::remain_float_hr_cnt},
    {"target_drtn_hr_cnt", &T::target_drtn_hr_cnt},
    {"remain_drtn_hr_cnt", &T::remain_drtn_hr_cnt},
};

// SetTaskCell reads these with the unit kind s_unit::kWork, so a rate or a price doesn't belong
// here. IsRolledUpQuantity repeats six of the names and must stay in step with them.
constexpr Named<UnitCell T::*> kQuantities[] = {
    {"act_this_per_equip_qty", &T::act_this_per_equip_qty},
    {"act_this_per_work_qty", &T::act_this_per_work_qty},
    {"act_equip_qty", &T::act_equip_qty},
    {"act_work_qty", &T::act_work_qty},
    {"target_work_qty", &T::target_work_qty},
    {"remain_work_qty", &T::remain_work_qty},
    {"total_work_qty", &T::total_work_qty},
    {"total_equip_qty", &T::total_equip_qty},
    {"target_equip_qty", &T::target_equip_qty},
    {"remain_equip_qty", &T::remain_equip_qty},
};

constexpr Named<s_unit W::*> kWorkbookQuantities[] = {
    {"sched_work_qty", &W::sched_work_qty},
    {"perfm_work_qty", &W::perfm_work_qty},
};

/// A value of a baseline slot that the workbook carries itself (the slot is made when first
/// filled).
struct BaselineColumn {
    std::string_view name;
    // Kind selects the downcast: by it SetTaskCell turns the s_val that member returns into
    // s_date, s_dur or s_unit. It must match the real type of the member named in the table, as
    // static_cast checks nothing at run time.
    enum Kind { Date, Duration, Quantity } kind;
    // Calling this has an effect, since it makes the slot if the activity has none yet.
    // SetTaskCell therefore calls it after it has seen that the cell isn't empty.
    s_val* (*member)(TaskRecord&);
};

// A lambda without captures turns into a plain function pointer, which lets the table below be
// constexpr. The member is pasted in as text, so array elements such as dates[0] work as well as
// plain names.
#define KESTREL_SLOT(slot, member) \
    [](TaskRecord& t) -> s_val* { return &t.EditBaselineSlot(slot).member; }
#define KESTREL_DATES(slot, index) \
    [](TaskRecord& t) -> s_val* { return &t.EditBaselineDates(slot)[index]; }
// Slot 1 takes the base_ columns, 2 the primary, 3 the secondary and 4 the tertiary ones. Index 0
// of the dates is the end and index 1 the start, so base_start_date writes dates[1] of slot 1. The
// var_ names split the same way, with var_primary_ going to slot 2.
constexpr BaselineColumn kBaselineColumns[] = {
    {"base_end_date", BaselineColumn::Date, KESTREL_SLOT(1, dates[0])},
    {"base_start_date", BaselineColumn::Date, KESTREL_SLOT(1, dates[1])},
    {"primary_base_end_date", BaselineColumn::Date, KESTREL_SLOT(2, dates[0])},
    {"primary_base_start_date", BaselineColumn::Date, KESTREL_SLOT(2, dates[1])},
    {"secondary_base_end_date", BaselineColumn::Date, KESTREL_DATES(3, 0)},
    {"secondary_base_start_date", BaselineColumn::Date, KESTREL_DATES(3, 1)},
    {"tertiary_base_end_date", BaselineColumn::Date, KESTREL_DATES(4, 0)},
    {"tertiary_base_start_date", BaselineColumn::Date, KESTREL_DATES(4, 1)},
    {"base_drtn_hr_cnt", BaselineColumn::Duration, KESTREL_SLOT(1, durations[0])},
    {"primary_base_drtn_hr_cnt", BaselineColumn::Duration, KESTREL_SLOT(2, durations[0])},
    {"var_drtn_hr_cnt", BaselineColumn::Duration, KESTREL_SLOT(1, var_drtn)},
    {"var_end_date_drtn_hr_cnt", BaselineColumn::Duration, KESTREL_SLOT(1, var_end_date_drtn)},
    {"var_start_date_drtn_hr_cnt", BaselineColumn::Duration, KESTREL_SLOT(1, var_start_date_drtn)},
    {"var_primary_drtn_hr_cnt", BaselineColumn::Duration, KESTREL_SLOT(2, var_drtn)},
    {"var_primary_end_date_drtn_hr_cnt", BaselineColumn::Duration,
     KESTREL_SLOT(2, var_end_date_drtn)},
    {"var_primary_start_date_drtn_hr_cnt", BaselineColumn::Duration,
     KESTREL_SLOT(2, var_start_date_drtn)},
    {"base_work_qty", BaselineColumn::Quantity, KESTREL_SLOT(1, units[0])},
    {"base_equip_qty", BaselineColumn::Quantity, KESTREL_SLOT(1, units[1])},
    {"primary_base_work_qty", BaselineColumn::Quantity, KESTREL_SLOT(2, units[0])},
    {"primary_base_equip_qty", BaselineColumn::Quantity, KESTREL_SLOT(2, units[1])},
    {"var_work_qty", BaselineColumn::Quantity, KESTREL_SLOT(1, var_work_qty)},
    {"var_equip_qty", BaselineColumn::Quantity, KESTREL_SLOT(1, var_equip_qty)},
    {"var_primary_work_qty", BaselineColumn::Quantity, KESTREL_SLOT(2, var_work_qty)},
    {"var_primary_equip_qty", BaselineColumn::Quantity, KESTREL_SLOT(2, var_equip_qty)},
};
#undef KESTREL_SLOT
#undef KESTREL_DATES

const BaselineColumn* FindBaselineColumn(std::string_view name, BaselineColumn::Kind kind) {
    for (const BaselineColumn& c : kBaselineColumns) {
        // Name and kind must both match. A base_end_date column classed as a duration finds
        // nothing, which keeps the static_cast in SetTaskCell from treating a date as a duration.
        if (c.name == name && c.kind == kind) return &c;
    }
    return nullptr;
}

constexpr Named<s_string T::*> kTexts[] = {
    {"task_code", &T::task_code},
    {"task_name", &T::task_name},
};
constexpr Named<SharedText T::*> kUserNames[] = {
    {"update_user", &T::update_user},
    {"create_user", &T::create_user},
};

/// The column's identifiers, types and texts group; None when the group does not know the name.
XlsTaskColumn IdOrTypeColumn(std::string_view name) {
    // The chain relies on assignments inside its conditions: a lookup stores its pointer, and its
    // branch is taken if that isn't null. When nothing matches, op stays None and the pointers are
    // null, so the caller can go on to other meanings of the column.
    XlsTaskColumn col;
    if (name == "task_id")
        col.op = TaskOp::TaskId;
    else if (name == "row_count")
        col.op = TaskOp::RowCount;
    else if (name == "complete_pct_type")
        col.op = TaskOp::CompletePctType;
    else if (name == "task_type")
        col.op = TaskOp::TaskType;
    else if (name == "duration_type")
        col.op = TaskOp::DurationType;
    else if (name == "status_code")
        col.op = TaskOp::Status;
    else if ((col.constraint = name == "cstr_type"    ? &T::cstr_type
                               : name == "cstr_type2" ? &T::cstr_type2
                                                      : nullptr))
        col.op = TaskOp::Constraint;
    else if (name == "priority_type")
        col.op = TaskOp::Priority;
    else if ((col.text = Find(kTexts, name)))
        col.op = TaskOp::Text;
    else if ((col.userName = Find(kUserNames, name)))
        col.op = TaskOp::UserName;
    return col;
}

/// Actual and remaining units that WBS nodes and projects sum up as "_<name>".
bool IsRolledUpQuantity(std::string_view name) {
    // The target_ and total_ quantities aren't listed, so their columns mark no field of WBS nodes
    // or projects: act_work_qty leads to _act_work_qty, target_work_qty to nothing.
    for (std::string_view n : {"act_this_per_equip_qty", "act_this_per_work_qty", "act_equip_qty",
                               "act_work_qty", "remain_work_qty", "remain_equip_qty"}) {
        if (n == name) return true;
    }
    return false;
}

/// Reads a cell as an id the way the exchange files do: the leading whole number, kept as bits.
s_unsigned_long IdValue(std::string_view cell) {
    // The cast to 32 bits keeps the bit pattern of a negative number, so -1 becomes 4294967295.
    return s_unsigned_long(uint32_t(xer::ParseLong(cell)));
}

/// Sets what one cell of row `row` fills of activity `t`; user-field values and codes wait in
/// `later`.
void SetTaskCell(TaskRecord* t, const XlsTaskColumn& col, std::string_view cell, uint32_t row,
                 ProjectRecord* project, XlsTaskRowValues& later) {
    switch (col.op) {
        case TaskOp::None: break;
        case TaskOp::Flag: xer::SetFlag(t->*col.flag, cell); break;
        case TaskOp::Cost: xer::SetNumber(t->WorkbookValues().*col.cost, cell); break;
        case TaskOp::Date: SetCellDate(t->*col.date, cell); break;
        case TaskOp::RareDate:
            t->SetRare(col.rareDate, [&](DateCell& date) { SetCellDate(date, cell); });
            break;
        case TaskOp::Percent: xer::SetNumber(t->*col.percent, cell); break;
        case TaskOp::WorkbookPercent:
            xer::SetNumber(t->WorkbookValues().*col.workbookPercent, cell);
            break;
        case TaskOp::Duration: xer::SetNumberOrMissing(t->*col.duration, cell); break;
        case TaskOp::Quantity:
            xer::SetQuantityOrMissing(t->*col.quantity, cell, s_unit::kWork);
            break;
        case TaskOp::WorkbookQuantity:
            xer::SetQuantityOrMissing(t->WorkbookValues().*col.workbookQuantity, cell,
                                      s_unit::kWork);
            break;
        case TaskOp::Baseline: {
            if (cell.empty()) break;  // an empty cell leaves the slot as it is: missing
            s_val* member = col.baseline->member(*t);
            switch (col.baseline->kind) {
                case BaselineColumn::Date: SetCellDate(static_cast<s_date&>(*member), cell); break;
                case BaselineColumn::Duration:
                    xer::SetNumberOrMissing(static_cast<s_dur&>(*member), cell);
                    break;
                case BaselineColumn::Quantity:
                    xer::SetQuantityOrMissing(static_cast<s_unit&>(*member), cell, s_unit::kWork);
                    break;
            }
            break;
        }
        case TaskOp::TaskId: t->task_id = IdValue(cell); break;
        // The cell's text isn't used: the column being there is enough to make GiveRowCount run
        // for the row.
        case TaskOp::RowCount: t->GiveRowCount(); break;
        case TaskOp::CompletePctType:
            t->complete_pct_type = s_percent_comlete_type(DecodeUtf8(cell));
            break;
        case TaskOp::TaskType: t->task_type = s_activity_type(DecodeUtf8(cell)); break;
        case TaskOp::DurationType: t->duration_type = s_duration_type(DecodeUtf8(cell)); break;
        case TaskOp::Status: t->status_code = s_activity_status(DecodeUtf8(cell)); break;
        case TaskOp::Constraint: t->*col.constraint = s_constraint_type(DecodeUtf8(cell)); break;
        case TaskOp::Priority: t->priority_type = s_leveling_priority(DecodeUtf8(cell)); break;
        case TaskOp::Text: t->*col.text = TextValue(cell); break;
        case TaskOp::UserName: t->*col.userName = TextValue(cell); break;
        case TaskOp::UserField: {
            // Two columns of one field: the left one gives the row's value.
            const bool seen = std::any_of(later.udfs.begin(), later.udfs.end(),
                                          [&](const auto& u) { return u.type == col.udfType; });
            // Columns are visited from left to right, so an entry already in the list came from
            // the left. It counts even when its cell was empty, and the later cell is then
            // dropped.
            if (!seen) later.udfs.push_back({col.udfType, cell});
            break;
        }
        case TaskOp::ActivityCode: {
            // The code this cell names, found when the code columns were read.
            const auto& rowCodes = *col.rowCodes;
            // A code list shorter than the sheet gives null instead of a read past its end. The
            // null still goes into the list and is passed over in AttachRowValues.
            later.codes.push_back(
                {col.codeType, row - 2 < rowCodes.size() ? rowCodes[row - 2] : nullptr});
            break;
        }
        case TaskOp::ProjectShortName: project->proj_short_name = TextValue(cell); break;
    }
}

}  // namespace

void XlsImport::ImportActivities(const XlsSheet& task) {
    if (!m_project) return;
    const std::vector<XlsTaskColumn> plan = PlanTaskColumns(task);
    // Data starts at row 2, so a sheet of two rows has none and marks no fields of other tables.
    if (task.RowCount() > 2) MarkFieldsTaskColumnsFill(task, plan);
    XlsTaskRowValues later;
    uint32_t ordinal = 0;
    for (uint32_t r = 2; r < task.RowCount(); ++r) {
        TaskRecord* t = m_doc.AddActivity();
        t->project = m_project;
        // Numbers the activities in sheet order, so row 2 gets 1 and row 5 gets 4. A task_id
        // column overwrites this when its cell is reached.
        t->task_id = s_unsigned_long(++ordinal);
        t->proj_id = s_unsigned_long(1);
        later.udfs.clear();
        later.codes.clear();
        for (uint32_t c = 0; c < plan.size(); ++c) {
            if (plan[c].op != TaskOp::None)
                SetTaskCell(t, plan[c], task.CellText(r, c), r, m_project, later);
        }
        AttachRowValues(t, later);
    }
    m_taskByCode.reserve(m_doc.activities.size());
    for (const auto& t : m_doc.activities) {
        // try_emplace keeps the first activity when two share a code, so TaskByCode finds the
        // upper row. Activities without a code aren't entered and can't be found through an empty
        // cell.
        if (!t->task_code.text().empty()) m_taskByCode.try_emplace(t->task_code.text(), t.get());
    }
}

std::vector<XlsTaskColumn> XlsImport::PlanTaskColumns(const XlsSheet& task) {
    const std::vector<uint32_t> kinds = ClassifyColumns(task, XlsTable::Activity);
    // One entry per sheet column, at the column's own index, so plan[c] and CellText(r, c) speak
    // of the same column. A column that nothing matches keeps its entry, with op None.
    std::vector<XlsTaskColumn> plan(task.ColumnCount());
    for (uint32_t c = 0; c < plan.size(); ++c) {
        const std::string_view name = task.FieldNameAt(c);
        XlsTaskColumn& col = plan[c];
        switch (kinds[c]) {
            case kFlagKind:
                if ((col.flag = Find(kFlags, name))) col.op = TaskOp::Flag;
                break;
            case kCostKind:
                if ((col.cost = Find(kCosts, name))) col.op = TaskOp::Cost;
                break;
            case kDateKind:
                if ((col.date = Find(kDates, name)))
                    col.op = TaskOp::Date;
                else if ((col.rareDate = Find(kRareDates, name)))
                    col.op = TaskOp::RareDate;
                else if ((col.baseline = FindBaselineColumn(name, BaselineColumn::Date)))
                    col.op = TaskOp::Baseline;
                break;
            case kPercentKind:
                if ((col.percent = Find(kPercents, name)))
                    col.op = TaskOp::Percent;
                else if ((col.workbookPercent = Find(kWorkbookPercents, name)))
                    col.op = TaskOp::WorkbookPercent;
                break;
            case kDurationKind:
                if ((col.duration = Find(kDurations, name)))
                    col.op = TaskOp::Duration;
                else if ((col.baseline = FindBaselineColumn(name, BaselineColumn::Duration)))
                    col.op = TaskOp::Baseline;
                break;
            case kUnitsKind:
                if ((col.quantity = Find(kQuantities, name)))
                    col.op = TaskOp::Quantity;
                else if ((col.workbookQuantity = Find(kWorkbookQuantities, name)))
                    col.op = TaskOp::WorkbookQuantity;
                else if ((col.baseline = FindBaselineColumn(name, BaselineColumn::Quantity)))
                    col.op = TaskOp::Baseline;
                break;
            default:
                // Replaces the whole entry, which is still empty at this point. Built-in names
                // come first, then user fields, then activity codes, so a column that
                // IdOrTypeColumn knows is never taken for a user field.
                col = IdOrTypeColumn(name);
                if (col.op != TaskOp::None) break;
                if (c < m_udfColumns.size() && (col.udfType = m_udfColumns[c]))
                    col.op = TaskOp::UserField;
                else if (c < m_codeColumns.size() && (col.codeType = m_codeColumns[c])) {
                    col.op = TaskOp::ActivityCode;
                    // Keeps the address of the column's list, so m_rowCodes mustn't grow or be
                    // replaced while the plan is in use, and it needs an entry wherever
                    // m_codeColumns has one.
                    col.rowCodes = &m_rowCodes[c];
                } else if (name == "project__proj_short_name")
                    col.op = TaskOp::ProjectShortName;
                break;
        }
    }
    return plan;
}

// Works from the plan and not from names alone: a column named end_date that wasn't resolved as a
// date has another op and marks nothing here.
void XlsImport::MarkFieldsTaskColumnsFill(const XlsSheet& task,
                                          const std::vector<XlsTaskColumn>& plan) {
    // Fields of other tables that these columns fill.
    for (uint32_t c = 0; c < plan.size(); ++c) {
        const std::string_view name = task.FieldNameAt(c);
        const TaskOp op = plan[c].op;
        if (op == TaskOp::Date && (name == "end_date" || name == "start_date" ||
                                   name == "act_start_date" || name == "act_end_date")) {
            // For end_date this gives _end_date, marked for WBS nodes and projects, and then
            // task__end_date for assignments. The two actual dates stop at WBS nodes and projects.
            const std::string derived = "_" + std::string(name);
            Present(XlsTable::Wbs, derived);
            Present(XlsTable::Project, derived);
            if (name == "end_date" || name == "start_date")
                Present(XlsTable::Assignment, "task_" + derived);
        } else if (op == TaskOp::Quantity && IsRolledUpQuantity(name)) {
            const std::string derived = "_" + std::string(name);
            Present(XlsTable::Wbs, derived);
            Present(XlsTable::Project, derived);
        } else if (op == TaskOp::Status) {
            for (std::string_view count : {"_complete_cnt", "_active_cnt", "_notstarted_cnt"}) {
                Present(XlsTable::Wbs, count);
                Present(XlsTable::Project, count);
            }
        } else if (op == TaskOp::ProjectShortName) {
            Present(XlsTable::Project, "project_short_name");
        }
    }
}

void XlsImport::AttachRowValues(TaskRecord* t, const XlsTaskRowValues& later) {
    // Attached only now, under the row's final id, wherever its task_id column stands.
    for (const auto& u : later.udfs) AddUserFieldValue(u.type, t->task_id, u.text);
    for (const auto& pending : later.codes) {
        if (!pending.code) continue;
        ActivityCodeAssignmentRecord* a = m_doc.AddActivityCodeAssignment();
        // The ids are copied while the pointers to activity and code are set beside them, so
        // changing t->task_id after this point would leave the assignment with the old id.
        a->task_id = t->task_id;
        a->actv_code_type_id = pending.type->actv_code_type_id;
        a->actv_code_id = pending.code->actv_code_id;
        a->proj_id = s_unsigned_long(1);
        a->task = t;
        a->code = pending.code;
    }
}

TaskRecord* XlsImport::TaskByCode(std::string_view cell) const {
    // The cell passes through TextValue, as task_code did when it was stored, so both sides of the
    // comparison have the same form. The map is filled at the end of ImportActivities, so lookups
    // have to come after it.
    auto it = m_taskByCode.find(TextValue(cell).text());
    return it == m_taskByCode.end() ? nullptr : it->second;
}

void XlsImport::ImportWbs(const XlsSheet& task) {
    if (!m_project) return;
    const int32_t pathColumn = task.FindColumn("wbs_id");
    if (pathColumn < 0) return;
    const int32_t statusColumn = task.FindColumn("projwbs__status_code");
    const int32_t nameColumn = task.FindColumn("wbs_name");
    const auto cellOf = [&task](uint32_t row, int32_t column) {
        return column < 0 ? std::string_view() : task.CellText(row, uint32_t(column));
    };

    // Finds a node by its joined path, such as P.A.B. Short names alone wouldn't do, since two
    // branches can both have a node A.
    std::unordered_map<std::string, WbsRecord*> byPath;
    // Makes a node, enters it in the project's list and links it both ways with its parent if
    // there is one. It doesn't touch byPath, so the caller must register the node under its path,
    // or the next row would make it again.
    const auto addNode = [&](WbsRecord* parent, std::string_view shortName, std::string_view name,
                             std::string_view status) {
        WbsRecord* w = m_doc.AddWbs();
        w->project = m_project;
        m_project->wbs.push_back(w);
        w->wbs_short_name = TextValue(shortName);
        w->wbs_name = TextValue(name);
        w->status_code = s_project_status(DecodeUtf8(status));
        // A missing parent is read as the project's root here. The loop further down sets the type
        // again for a parentless node that isn't the root.
        w->node_type = s_node_type(parent ? s_node_type::kWbs : s_node_type::kProject);
        if (parent) {
            w->parent = parent;
            parent->children.push_back(w);
        }
        return w;
    };

    bool rootCreated = false;
    std::vector<std::string> prefixes;
    for (uint32_t r = 2; r < task.RowCount(); ++r) {
        const std::string_view name = cellOf(r, nameColumn);
        const std::string_view status = cellOf(r, statusColumn);
        const std::vector<std::string_view> segments =
            SplitList(task.CellText(r, uint32_t(pathColumn)), ".");
        if (segments.empty()) continue;
        // Keys are the segments joined again, so "P. A" and "P.A" name one node.
        prefixes.clear();
        // P.A.B gives P, P.A and P.A.B, so prefixes[i] is the key of the node for segments[i].
        for (std::string_view segment : segments)
            prefixes.push_back(prefixes.empty() ? std::string(segment)
                                                : prefixes.back() + "." + std::string(segment));

        // The first row with a path supplies the root when the project has none: its first segment
        // becomes the short name of the root and of the project. The root must be in byPath before
        // the search below, or that search would miss it and P would be made twice.
        if (!m_project->root_wbs) {
            WbsRecord* root = addNode(nullptr, segments[0], name, status);
            byPath.emplace(prefixes[0], root);
            m_project->root_wbs = root;
            m_project->proj_short_name = TextValue(segments[0]);
            rootCreated = true;
        }
        // The deepest path already made is the anchor; the rest of the path hangs below it.
        size_t known = segments.size();
        WbsRecord* node = nullptr;
        // Searches from the full path down to one segment. With P and P.A known, P.A.B.C stops at
        // known = 2 with the node of P.A, and the next loop makes segments 2 and 3, B and C. With
        // no match known reaches 0 and node stays null.
        for (; known > 0; --known) {
            auto it = byPath.find(prefixes[known - 1]);
            if (it != byPath.end()) {
                node = it->second;
                break;
            }
        }
        // A path outside the project's code starts a chain of its own, made once like any other.
        for (size_t i = known; i < segments.size(); ++i) {
            // The nodes made for one row take that row's name and status. An inner node such as
            // P.A.B keeps this name until a row with exactly that path renames it; its status
            // isn't set again here.
            WbsRecord* child = addNode(node, segments[i], name, status);
            // addNode types a parentless node as the project, so the type is set again; this
            // matters when known is 0 and the chain has no anchor.
            child->node_type = s_node_type(s_node_type::kWbs);
            byPath.emplace(prefixes[i], child);
            node = child;
        }
        // node can't be null here: segments isn't empty, so either the search found a node or the
        // loop above made one.
        if (nameColumn >= 0) node->wbs_name = TextValue(name);  // the last row of a path names it
        // Row r made activity r - 2: the import adds activities nowhere else.
        if (r - 2 < m_doc.activities.size()) {
            TaskRecord* activity = m_doc.activities[r - 2].get();
            activity->wbs = node;
            node->activities.push_back(activity);
        }
    }

    // These names depend on the wbs_id column being there and not on a row having filled a node.
    // The status and name groups below depend on their own columns in the same way.
    for (std::string_view n : {"wbs_id", "_node_type", "_task_cnt", "wbs_path"})
        Present(XlsTable::Wbs, n);
    for (std::string_view n : {"_wbs_id", "_wbs_path"}) Present(XlsTable::Activity, n);
    Present(XlsTable::Project, "_task_cnt");
    for (std::string_view n : {"task__wbs_id", "task__wbs_path"}) Present(XlsTable::Assignment, n);
    if (statusColumn >= 0) {
        Present(XlsTable::Wbs, "projwbs__status_code");
        Present(XlsTable::Activity, "_status_code");
    }
    if (nameColumn >= 0) {
        Present(XlsTable::Wbs, "wbs_name");
        Present(XlsTable::Activity, "wbs_name");
        Present(XlsTable::Activity, "_project__proj_name");
        Present(XlsTable::Assignment, "task__wbs_name");
    }
    // Marked just when a row here made the root, because that is also the step that set the
    // project's short name.
    if (rootCreated) {
        Present(XlsTable::Project, "project_short_name");
        Present(XlsTable::Assignment, "proj_id");
    }
}

}  // namespace kestrel::document
