// The TASKRSRC sheet: the resource hierarchy its full resource codes describe, then one
// assignment per row with the values of its activity and resource that the row repeats.
#include <set>
#include <string>

#include "catalogue/field_kinds.h"
#include "loading/xer/xer_values.h"
#include "loading/xls/xls_import.h"

namespace kestrel::document {

// Links resources into the hierarchy given by their dotted codes and makes one assignment for a
// row whose activity and resource are both known. ImportAssignments resolves the columns once with
// Resolve, then SetAssignmentCell writes the cells into the assignment, its activity or its
// resource. Activities and resources must already be in place, because rows name them by code and
// short name and none are made here. A column that stored something is reported once through
// MarkAssignmentColumnFilled; the record ids, the calendar and the curve are reported after the
// rows.
enum class AssignmentOp : uint8_t {
    None,
    Flag,          // the assignment's own
    TaskFlag,      // the activity's auto_compute_act_flag
    ResourceFlag,  // a flag of the resource
    OtFactor,
    Recognised,  // ids the row names its records by; nothing to store
    TaskName,
    WbsName,
    ResourceText,
    CreateUser,
    Date,
    // The Given operations write to GivenTotals and the Workbook ones to WorkbookValues, both
    // reached through an Edit call on the assignment. Percent goes to GivenTotals too, though its
    // name doesn't say so.
    GivenDate,
    Units,
    GivenUnits,
    ResourceDefaultUnits,
    ResourceMaxUnits,
    WorkbookUnits,
    Cost,
    GivenCost,
    WorkbookCost,
    Duration,
    GivenDuration,
    Percent,
    SkillLevel,
    RateSource,
    RateType,
    ResourceType,
};

using A = AssignmentRecord;
using AW = AssignmentRecord::WorkbookValues;
using AG = AssignmentRecord::GivenTotals;

/// What one TASKRSRC column fills, resolved once before the rows are read.
struct XlsAssignmentColumn {
    // Tells which pointer below SetAssignmentCell follows. calendar and curve stand apart from it,
    // because ImportAssignments handles those two columns itself.
    AssignmentOp op = AssignmentOp::None;
    FlagCell A::*flag = nullptr;
    s_bool ResourceRecord::*resourceFlag = nullptr;
    s_string ResourceRecord::*resourceText = nullptr;
    DateCell A::*date = nullptr;
    DateCell AG::*givenDate = nullptr;
    UnitCell A::*units = nullptr;
    UnitCell AG::*givenUnits = nullptr;
    s_unit AW::*workbookUnits = nullptr;
    // Used by the Units operation alone. Given and workbook quantities are read as kWork and the
    // resource's units as kWorkPerTime, whatever stands here.
    int unitKind = s_unit::kWork;
    NumberCell<s_cost> A::*cost = nullptr;
    NumberCell<s_cost> AG::*givenCost = nullptr;
    s_cost AW::*workbookCost = nullptr;
    DurCell A::*duration = nullptr;
    DurCell AG::*givenDuration = nullptr;
    bool calendar = false;  // rsrc__clndr_id
    bool curve = false;     // curv_id
};

namespace {

constexpr Named<DateCell A::*> kDates[] = {
    {"create_date", &A::create_date},
    {"act_end_date", &A::act_end_date},
    {"act_start_date", &A::act_start_date},
    {"target_end_date", &A::target_end_date},
    {"target_start_date", &A::target_start_date},
    {"reend_date", &A::reend_date},
    {"restart_date", &A::restart_date},
    {"rem_late_end_date", &A::rem_late_end_date},
    {"rem_late_start_date", &A::rem_late_start_date},
    {"start_date", &A::start_date},
};

/// Dates the workbook gives that an XER load works out.
constexpr Named<DateCell AG::*> kGivenDates[] = {
    {"end_date", &AG::end_date},
};

// cost_per_qty is a price but is held in a unit cell, so it stands here and Resolve gives it
// kPricePerHour.
constexpr Named<UnitCell A::*> kUnits[] = {
    {"target_qty_per_hr", &A::target_qty_per_hr},
    {"remain_qty_per_hr", &A::remain_qty_per_hr},
    {"cost_per_qty", &A::cost_per_qty},
    {"act_ot_qty", &A::act_ot_qty},
    {"act_reg_qty", &A::act_reg_qty},
    {"act_this_per_qty", &A::act_this_per_qty},
    {"target_qty", &A::target_qty},
    {"remain_qty", &A::remain_qty},
};

/// Quantities the workbook gives that an XER load works out.
constexpr Named<UnitCell AG::*> kGivenUnits[] = {
    {"act_qty", &AG::act_qty},
    {"total_qty", &AG::total_qty},
};

constexpr Named<NumberCell<s_cost> A::*> kCosts[] = {
    {"act_ot_cost", &A::act_ot_cost},
    {"act_reg_cost", &A::act_reg_cost},
    {"act_this_per_cost", &A::act_this_per_cost},
    {"target_cost", &A::target_cost},
    {"remain_cost", &A::remain_cost},
};

constexpr Named<NumberCell<s_cost> AG::*> kGivenCosts[] = {
    {"act_cost", &AG::act_cost},
    {"total_cost", &AG::total_cost},
};

// In the second entry the column and member names differ: remain_lag_drtn_hr_cnt fills
// relag_drtn_hr_cnt.
constexpr Named<DurCell A::*> kDurations[] = {
    {"target_lag_drtn_hr_cnt", &A::target_lag_drtn_hr_cnt},
    {"remain_lag_drtn_hr_cnt", &A::relag_drtn_hr_cnt},
};

constexpr Named<DurCell AG::*> kGivenDurations[] = {
    {"act_drtn_hr_cnt", &AG::act_drtn_hr_cnt},
    {"total_drtn_hr_cnt", &AG::total_drtn_hr_cnt},
    {"target_drtn_hr_cnt", &AG::target_drtn_hr_cnt},
    {"remain_drtn_hr_cnt", &AG::remain_drtn_hr_cnt},
};

// The keys carry the prefix rsrc__, and what follows it is the resource's own field name.
// MarkAssignmentColumnFilled depends on that when it cuts the prefix off.
constexpr Named<s_string ResourceRecord::*> kResourceTexts[] = {
    {"rsrc__email_addr", &ResourceRecord::email_addr},
    {"rsrc__office_phone", &ResourceRecord::office_phone},
    {"rsrc__other_phone", &ResourceRecord::other_phone},
    {"rsrc__rsrc_name", &ResourceRecord::rsrc_name},
};

/// The operation of a column by its value kind and name; None for a name its kind does not list.
XlsAssignmentColumn Resolve(uint32_t kind, std::string_view name) {
    XlsAssignmentColumn col;
    // A name is matched under its expected kind alone. The same name in a column of another kind
    // resolves to None, which keeps a column classed as text from being parsed as a number.
    switch (kind) {
        case kFlagKind:
            if (name == "task__auto_compute_act_flag")
                col.op = AssignmentOp::TaskFlag;
            else if (name == "rsrc__active_flag" || name == "rsrc__auto_compute_act_flag") {
                col.op = AssignmentOp::ResourceFlag;
                col.resourceFlag = name == "rsrc__active_flag"
                                       ? &ResourceRecord::active_flag
                                       : &ResourceRecord::auto_compute_act_flag;
            } else if (name == "cost_qty_link_flag" || name == "rollup_dates_flag") {
                col.op = AssignmentOp::Flag;
                col.flag =
                    name == "cost_qty_link_flag" ? &A::cost_qty_link_flag : &A::rollup_dates_flag;
            }
            break;
        case kDecimalKind:
            if (name == "ot_factor") col.op = AssignmentOp::OtFactor;
            break;
        case kTextKind:
            // These columns store nothing, yet SetAssignmentCell returns true for them, so they
            // are marked as present. ImportAssignments reads task_id and rsrc_id separately to
            // find the records.
            if (name == "task_id" || name == "proj_id" || name == "task__wbs_id" ||
                name == "rsrc_id" || name == "task__wbs_path")
                col.op = AssignmentOp::Recognised;
            else if (name == "task__task_name")
                col.op = AssignmentOp::TaskName;
            else if (name == "task__wbs_name")
                col.op = AssignmentOp::WbsName;
            else if ((col.resourceText = Find(kResourceTexts, name)))
                col.op = AssignmentOp::ResourceText;
            else if (name == "create_user")
                col.op = AssignmentOp::CreateUser;
            break;
        case kCostKind:
            if ((col.cost = Find(kCosts, name)))
                col.op = AssignmentOp::Cost;
            else if ((col.givenCost = Find(kGivenCosts, name)))
                col.op = AssignmentOp::GivenCost;
            else if (name == "staffed_remain_cost" || name == "unstaffed_remain_cost") {
                col.op = AssignmentOp::WorkbookCost;
                col.workbookCost = name == "staffed_remain_cost" ? &AW::staffed_remain_cost
                                                                 : &AW::unstaffed_remain_cost;
            }
            break;
        case kUnitsKind:
            if (name == "rsrc__def_qty_per_hr") {
                col.op = AssignmentOp::ResourceDefaultUnits;
            } else if (name == "rsrc__max_qty_per_hr") {
                col.op = AssignmentOp::ResourceMaxUnits;
            } else if ((col.units = Find(kUnits, name))) {
                col.op = AssignmentOp::Units;
                // Rates need a unit kind other than plain work: target_qty_per_hr gets
                // kWorkPerTime, cost_per_qty gets kPricePerHour and target_qty falls through to
                // kWork.
                col.unitKind = name == "cost_per_qty" ? s_unit::kPricePerHour
                               : name == "target_qty_per_hr" || name == "remain_qty_per_hr"
                                   ? s_unit::kWorkPerTime
                                   : s_unit::kWork;
            } else if ((col.givenUnits = Find(kGivenUnits, name))) {
                col.op = AssignmentOp::GivenUnits;
            } else if (name == "staffed_remain_qty" || name == "unstaffed_remain_qty") {
                col.op = AssignmentOp::WorkbookUnits;
                col.workbookUnits = name == "staffed_remain_qty" ? &AW::staffed_remain_qty
                                                                 : &AW::unstaffed_remain_qty;
            }
            break;
        case kDateKind:
            if ((col.date = Find(kDates, name)))
                col.op = AssignmentOp::Date;
            else if ((col.givenDate = Find(kGivenDates, name)))
                col.op = AssignmentOp::GivenDate;
            break;
        case kDurationKind:
            if ((col.duration = Find(kDurations, name)))
                col.op = AssignmentOp::Duration;
            else if ((col.givenDuration = Find(kGivenDurations, name)))
                col.op = AssignmentOp::GivenDuration;
            break;
        case kPercentKind:
            if (name == "effort_complete_pct") col.op = AssignmentOp::Percent;
            break;
        default:
            if (name == "skill_level")
                col.op = AssignmentOp::SkillLevel;
            else if (name == "cost_per_qty_source_type")
                col.op = AssignmentOp::RateSource;
            else if (name == "rate_type")
                col.op = AssignmentOp::RateType;
            else if (name == "rsrc_type")
                col.op = AssignmentOp::ResourceType;
            break;
    }
    // Two names are handled whatever their kind.
    col.calendar = name == "rsrc__clndr_id";
    // Neither this name nor rsrc__clndr_id matches a branch above, so op stays None and the flag
    // alone keeps ImportAssignments from skipping the column.
    col.curve = name == "curv_id";
    return col;
}


/// Sets what one cell of an assignment's row fills of the assignment, its activity or its
/// resource; false when it fills nothing.
bool SetAssignmentCell(AssignmentRecord* a, TaskRecord* activity, ResourceRecord* resource,
                       const XlsAssignmentColumn& col, std::string_view cell,
                       int64_t rateReference) {
    // Activity and resource are shared by the rows that name them, so what is written to them is
    // overwritten row by row and the last row's cell stays. The cases don't test either pointer,
    // so the caller must pass records that exist.
    switch (col.op) {
        case AssignmentOp::None: return false;
        case AssignmentOp::Flag: xer::SetFlag(a->*col.flag, cell); break;
        case AssignmentOp::TaskFlag: xer::SetFlag(activity->auto_compute_act_flag, cell); break;
        case AssignmentOp::ResourceFlag: xer::SetFlag(resource->*col.resourceFlag, cell); break;
        case AssignmentOp::OtFactor: xer::SetNumberOrMissing(a->ot_factor, cell); break;
        case AssignmentOp::Recognised: break;
        case AssignmentOp::TaskName: activity->task_name = TextValue(cell); break;
        case AssignmentOp::WbsName:
            // An activity without a WBS node has nowhere to keep the name. Returning false stops
            // this row from marking the column, but another row still can.
            if (!activity->wbs) return false;
            activity->wbs->wbs_name = TextValue(cell);
            break;
        case AssignmentOp::ResourceText: resource->*col.resourceText = TextValue(cell); break;
        case AssignmentOp::CreateUser: a->create_user = TextValue(cell); break;
        case AssignmentOp::Date: SetCellDate(a->*col.date, cell); break;
        case AssignmentOp::GivenDate: SetCellDate(a->EditGivenTotals().*col.givenDate, cell); break;
        case AssignmentOp::Units:
            xer::SetQuantityOrMissing(a->*col.units, cell, col.unitKind);
            break;
        case AssignmentOp::GivenUnits:
            xer::SetQuantityOrMissing(a->EditGivenTotals().*col.givenUnits, cell, s_unit::kWork);
            break;
        case AssignmentOp::ResourceDefaultUnits:
            xer::SetQuantityOrMissing(resource->def_qty_per_hr, cell, s_unit::kWorkPerTime);
            break;
        case AssignmentOp::ResourceMaxUnits: {
            // The limit belongs to a rate record and not to the resource itself, so a resource
            // with no current rate at the reference stores nothing and gives false.
            ResourceRateRecord* rate = resource->FindCurrentRateAt(rateReference);
            if (!rate) return false;
            xer::SetQuantityOrMissing(rate->max_qty_per_hr, cell, s_unit::kWorkPerTime);
            break;
        }
        case AssignmentOp::WorkbookUnits:
            xer::SetQuantityOrMissing(a->EditWorkbookValues().*col.workbookUnits, cell,
                                      s_unit::kWork);
            break;
        case AssignmentOp::Cost: xer::SetNumber(a->*col.cost, cell); break;
        case AssignmentOp::GivenCost:
            xer::SetNumber(a->EditGivenTotals().*col.givenCost, cell);
            break;
        case AssignmentOp::WorkbookCost:
            xer::SetNumber(a->EditWorkbookValues().*col.workbookCost, cell);
            break;
        case AssignmentOp::Duration: xer::SetNumberOrMissing(a->*col.duration, cell); break;
        case AssignmentOp::GivenDuration:
            xer::SetNumberOrMissing(a->EditGivenTotals().*col.givenDuration, cell);
            break;
        case AssignmentOp::Percent:
            xer::SetNumber(a->EditGivenTotals().effort_complete_pct, cell);
            break;
        case AssignmentOp::SkillLevel:
            // The level's number only: the member keeps its own null flag.
            a->skill_level = s_proficiency_level(s_proficiency_level(DecodeUtf8(cell)).value(),
                                                 a->skill_level.is_null());
            break;
        case AssignmentOp::RateSource:
            a->cost_per_qty_source_type = s_rate_source(DecodeUtf8(cell));
            break;
        case AssignmentOp::RateType: a->rate_type = s_rate_type(DecodeUtf8(cell)); break;
        case AssignmentOp::ResourceType: a->rsrc_type = s_resource_type(DecodeUtf8(cell)); break;
    }
    // Reached once a case has handled its cell, whether or not the cell had text, so an empty cell
    // can also count as filling its column.
    return true;
}

}  // namespace

void XlsImport::ImportAssignmentResources(const XlsSheet& sheet) {
    const int32_t column = sheet.FindColumn("rsrc__rsrc_concat_name");
    if (column < 0) return;
    std::set<std::string> paths;
    for (uint32_t r = 2; r < sheet.RowCount(); ++r)
        paths.emplace(sheet.CellText(r, uint32_t(column)));
    // Only the longest paths are walked: "A", "A.B" and "A.B.C" leave "A.B.C". A path is covered
    // only by one that continues it with a new segment: "R1.R2" is no part of "R1.R23".
    const auto continues = [](const std::string& longer, const std::string& path) {
        // The size test comes first, so the index of the dot lies inside longer. For R1.R2 against
        // R1.R23 the character at index 5 is 3 and not a dot, so the answer is no.
        return longer.size() > path.size() && longer[path.size()] == '.' &&
               longer.compare(0, path.size(), path) == 0;
    };
    // The set is sorted and free of repeats, so comparing a path with its next neighbour is enough
    // to drop most shorter ones. A path parted from its continuation, as A from A.B by A-B, stays
    // and is merely walked again.
    for (auto it = paths.begin(); it != paths.end();) {
        auto next = std::next(it);
        if (next != paths.end() && continues(*next, *it))
            it = paths.erase(it);
        else
            it = next;
    }
    for (const std::string& path : paths) {
        const std::vector<std::string_view> parts = SplitList(path, ".");
        // Starts at 1, so a path of one part or none makes no link. A.B.C puts B below A and then
        // C below B; the parts are looked up as short names by themselves, not as joined paths.
        for (size_t i = 1; i < parts.size(); ++i) {
            ResourceRecord* parent = ResourceByShortName(parts[i - 1]);
            ResourceRecord* child = ResourceByShortName(parts[i]);
            // A parent that is already set stays, so the first path in sorted order to place a
            // resource wins and walking a link twice changes nothing. An unknown part costs just
            // the links on either side of it.
            if (!parent || !child || child->parent) continue;
            // A path that names a resource below itself would close a loop: leave that link out.
            bool loops = false;
            // Climbs towards the top, starting with the parent itself, so A.A is refused too.
            // After A.B has put B below A, the path B.A climbs from B to A and its link is left
            // out. A ring would make later climbs like this one endless.
            for (const ResourceRecord* up = parent; up && !loops; up = up->parent)
                loops = up == child;
            if (loops) continue;
            child->parent = parent;
            parent->children.push_back(child);
        }
    }
}

void XlsImport::ImportAssignments(const XlsSheet& sheet) {
    const int32_t taskColumn = sheet.FindColumn("task_id");
    const int32_t resourceColumn = sheet.FindColumn("rsrc_id");
    if (taskColumn < 0 || resourceColumn < 0) return;
    const std::vector<uint32_t> kinds = ClassifyColumns(sheet, XlsTable::Assignment);
    std::vector<XlsAssignmentColumn> plan(sheet.ColumnCount());
    for (uint32_t c = 0; c < plan.size(); ++c) plan[c] = Resolve(kinds[c], sheet.FieldNameAt(c));

    // Names are recorded once per column that filled something, and those that any row gives
    // once per sheet: not once per cell.
    std::vector<uint8_t> filled(plan.size(), 0);
    // Taken once before the rows, so the current rates are picked against the same reference for
    // the whole sheet.
    const int64_t rateReference = ResourceRecord::CurrentRateReference();
    bool anyAssignment = false, calendarNamed = false, curveNamed = false;
    for (uint32_t r = 2; r < sheet.RowCount(); ++r) {
        TaskRecord* activity = TaskByCode(sheet.CellText(r, uint32_t(taskColumn)));
        ResourceRecord* resource = ResourceByShortName(sheet.CellText(r, uint32_t(resourceColumn)));
        // A row whose activity or resource is unknown is left out alone; the rows after it count.
        if (!activity || !resource) continue;
        AssignmentRecord* a = m_doc.AddAssignment();
        a->activity = activity;
        // The links run both ways: the assignment points to its activity and resource, and both
        // list the assignment. Code that moves an assignment has to change both sides.
        activity->assignments.push_back(a);
        a->resource = resource;
        resource->assignments.push_back(a);
        anyAssignment = true;

        for (uint32_t c = 0; c < plan.size(); ++c) {
            const XlsAssignmentColumn& col = plan[c];
            if (col.op == AssignmentOp::None && !col.calendar && !col.curve) continue;
            const std::string_view cell = sheet.CellText(r, c);
            const bool stored = SetAssignmentCell(a, activity, resource, col, cell, rateReference);
            // The cell names the calendar that the resource already has, so whatever else points
            // to that calendar record sees the new name as well. For a resource without a calendar
            // the cell goes unused.
            if (col.calendar && resource->calendar) {
                resource->calendar->clndr_name = TextValue(cell);
                a->calendar = resource->calendar;
                calendarNamed = true;
            }
            if (col.curve) {
                // An imported row gets a curve record of its own; the name isn't looked up among
                // the curves already there.
                ResourceCurveRecord* curve = m_doc.Append(m_doc.resource_curves);
                curve->curv_name = TextValue(cell);
                a->curve = curve;
                curveNamed = true;
            }
            // The first cell that stores something marks the column, whichever row it is in. A
            // column whose cells all gave false stays unmarked.
            if (stored && !filled[c]) {
                filled[c] = 1;
                MarkAssignmentColumnFilled(sheet.FieldNameAt(c), col);
            }
        }
    }
    if (anyAssignment) {
        Present(XlsTable::Assignment, "task_id");
        Present(XlsTable::Assignment, "rsrc_id");
    }
    // Calendar and curve cells are stored outside SetAssignmentCell, which returns false for them,
    // so the filled list doesn't catch these columns and they are marked here.
    if (calendarNamed) {
        Present(XlsTable::Resource, "clndr_id");
        Present(XlsTable::Assignment, "rsrc__clndr_id");
    }
    if (curveNamed) Present(XlsTable::Assignment, "curv_id");
}

void XlsImport::MarkAssignmentColumnFilled(std::string_view name, const XlsAssignmentColumn& col) {
    // The column's own name goes to the assignment table first; the switch then adds names in
    // other tables for operations that fill those as well.
    Present(XlsTable::Assignment, name);
    switch (col.op) {
        case AssignmentOp::TaskFlag: Present(XlsTable::Activity, "auto_compute_act_flag"); break;
        case AssignmentOp::WbsName:
            Present(XlsTable::Wbs, "wbs_name");
            Present(XlsTable::Activity, "wbs_name");
            Present(XlsTable::Activity, "_project__proj_name");
            break;
        case AssignmentOp::ResourceFlag:
        case AssignmentOp::ResourceText:
        case AssignmentOp::ResourceDefaultUnits:
        case AssignmentOp::ResourceMaxUnits:
            // The four operations grouped here come from names that begin with the six characters
            // of the prefix, so rsrc__max_qty_per_hr is marked as max_qty_per_hr. A name without
            // the prefix would be cut in the wrong place, and substr throws for one shorter than
            // six characters.
            Present(XlsTable::Resource, name.substr(6));  // without "rsrc__"
            break;
        default: break;
    }
}

}  // namespace kestrel::document
