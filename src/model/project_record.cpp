/*
 * Answers reads of a project's fields by id and fills its baseline slots. A read goes through
 * GetColumnValue, which tries user fields and project codes, to GetValue, whose dispatch table
 * hands back a pointer to the project's own member, to a value of the root WBS node or to a
 * roll-up. The Root functions compute roll-ups on the first read and share them with the root
 * node's cache, so that node and its subtree have to be linked before then. ApplyBaseline reads
 * another project through the same GetValue and keeps the results as this project's baseline
 * values.
 */
#include "model/project_record.h"

#include "catalogue/field_ids.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/field_dispatch.h"
#include "model/reference_records.h"
#include "model/wbs_record.h"

namespace kestrel::document {

namespace {

// Roll-ups taken from the root node, one bit each in m_computed.
enum : uint32_t {
    // Each roll-up needs a bit of its own: if two shared one, reading the first would mark the
    // second as taken, and its member would be returned without having been filled. After the
    // finish and start dates are read, m_computed holds 4 + 8 = 12. Bits 0 to 18 are in use, so
    // the next free one is 1u << 19.
    kActEnd = 1u << 0,
    kActStart = 1u << 1,
    kEnd = 1u << 2,
    kStart = 1u << 3,
    kActHours = 1u << 4,
    kTotalHours = 1u << 5,
    kRemainHours = 1u << 6,
    kCompleteCount = 1u << 7,
    kActiveCount = 1u << 8,
    kNotStartedCount = 1u << 9,
    kTaskCount = 1u << 10,
    kActWork = 1u << 11,
    kActEquip = 1u << 12,
    kActThisPerWork = 1u << 13,
    kActThisPerEquip = 1u << 14,
    kTotalWork = 1u << 15,
    kTotalEquip = 1u << 16,
    kRemainWork = 1u << 17,
    kRemainEquip = 1u << 18,
};

// A value can be empty in three ways: no pointer, the shared missing value, or a value that is
// null. The pointer test has to come first, as the other two dereference it.
bool HasValue(const s_val* value) { return value && !IsMissing(*value) && !value->is_null(); }

/// The instant of a value as an unmarked date; a null date when the value holds none.
s_date InstantOf(const s_val* value) {
    // Built afresh from the plain number, so the result has no tie to the object it was read from.
    return HasValue(value) ? s_date(value->as_int64()) : s_date();
}
// Only the number of hours is carried over; calendar factors are put on separately by
// RootDuration. An empty value gives an empty duration, not zero hours passed in as a number.
s_dur HoursOf(const s_val* value) { return HasValue(value) ? s_dur(value->as_double()) : s_dur(); }
s_int CountOf(const s_val* value) { return HasValue(value) ? s_int(value->as_long()) : s_int(); }
s_unit UnitsOf(const s_val* value) {
    // Labour and nonlabour quantities both come through here and both are built with kWork.
    return HasValue(value) ? s_unit(value->as_double(), s_unit::kWork) : s_unit();
}

// A project's own value under the key qualified by "project".
#define KESTREL_PROJECT_OWN(member)                                                      \
    KeyedField<ProjectRecord> {                                                          \
        L"project\\7C" L## #member, [](ProjectRecord& r) -> s_val* { return &r.member; } \
    }
// Values the root WBS node holds; none without a root node.
#define KESTREL_PROJECT_ROOT(key, expr)                                               \
    KeyedField<ProjectRecord> {                                                       \
        key, [](ProjectRecord& r) -> s_val* { return r.root_wbs ? (expr) : nullptr; } \
    }

}  // namespace

// Maps each field key to a function that returns the address of its value. An entry can return
// null, as the root node's entries do without a root node; GetValue turns that into the missing
// value. Roll-up entries behave differently: without a root node they return their still empty
// member.
const FieldDispatch<ProjectRecord>& ProjectRecord::Dispatch() {
    using Field = KeyedField<ProjectRecord>;
    // Built on the first call and shared by all projects, which is why the entries take the
    // project as an argument and hold no state. The data date is written out by hand because its
    // key differs from its member, last_recalc_date; the macro derives the key from the member's
    // name.
    static const FieldDispatch<ProjectRecord> kDispatch(
        FieldTable::Project,
        {
            KESTREL_FIELD(ProjectRecord, base_end_date),
            KESTREL_FIELD(ProjectRecord, base_start_date),
            KESTREL_FIELD(ProjectRecord, primary_base_end_date),
            KESTREL_FIELD(ProjectRecord, primary_base_start_date),
            KESTREL_FIELD(ProjectRecord, secondary_base_end_date),
            KESTREL_FIELD(ProjectRecord, secondary_base_start_date),
            KESTREL_FIELD(ProjectRecord, tertiary_base_end_date),
            KESTREL_FIELD(ProjectRecord, tertiary_base_start_date),
            KESTREL_FIELD(ProjectRecord, base_drtn_hr_cnt),
            KESTREL_FIELD(ProjectRecord, node_type),
            KESTREL_FIELD(ProjectRecord, base_complete_cnt),
            KESTREL_FIELD(ProjectRecord, base_active_cnt),
            KESTREL_FIELD(ProjectRecord, base_notstarted_cnt),
            KESTREL_FIELD(ProjectRecord, base_work_qty),
            KESTREL_FIELD(ProjectRecord, base_equip_qty),
            KESTREL_PROJECT_OWN(baseline_name),
            KESTREL_PROJECT_OWN(baseline_data_date),
            Field{L"project\\7Cdata_date",
                  [](ProjectRecord& r) -> s_val* { return &r.last_recalc_date; }},
            KESTREL_PROJECT_OWN(apply_actuals_date),
            KESTREL_PROJECT_OWN(plan_end_date),
            KESTREL_PROJECT_OWN(fcst_start_date),
            KESTREL_PROJECT_OWN(plan_start_date),
            KESTREL_PROJECT_OWN(scd_end_date),
            KESTREL_PROJECT_OWN(task_code_prefix_flag),
            KESTREL_PROJECT_OWN(add_act_remain_flag),
            KESTREL_PROJECT_OWN(add_by_name),
            KESTREL_PROJECT_OWN(allow_neg_act_flag),
            KESTREL_PROJECT_OWN(checkout_user_id),
            KESTREL_PROJECT_OWN(cost_qty_recalc_flag),
            KESTREL_PROJECT_OWN(add_date),
            KESTREL_PROJECT_OWN(checkout_date),
            KESTREL_PROJECT_OWN(def_rollup_dates_flag),
            KESTREL_PROJECT_OWN(proj_short_name),
            KESTREL_PROJECT_OWN(priority_num),
            KESTREL_PROJECT_OWN(proj_url),
            KESTREL_PROJECT_OWN(def_rate_type),
            KESTREL_PROJECT_OWN(reset_planned_flag),
            KESTREL_PROJECT_OWN(strgy_priority_num),
            KESTREL_PROJECT_OWN(web_local_root_path),
            KESTREL_PROJECT_OWN(batch_sum_flag),
            KESTREL_PROJECT_OWN(last_tasksum_date),
            KESTREL_PROJECT_ROOT(L"orig_cost", &r.root_wbs->orig_cost),
            KESTREL_PROJECT_ROOT(L"project\\7Cproj_name", &r.root_wbs->wbs_name),
            KESTREL_PROJECT_ROOT(L"status_code", &r.root_wbs->status_code),
            KESTREL_PROJECT_ROOT(L"anticip_end_date", &r.root_wbs->anticip_end_date),
            KESTREL_PROJECT_ROOT(L"anticip_start_date", &r.root_wbs->anticip_start_date),
            KESTREL_PROJECT_ROOT(L"obs_id", r.root_wbs->GetValue(kWbsResponsibleManagerField)),
            // Roll-ups over the root node's subtree, by the WBS field they take.
            Field{L"act_end_date",
                  [](ProjectRecord& r) {
                      // The last argument picks the direction: true takes the latest date of the
                      // subtree, for finishes, and false the earliest, for starts.
                      return r.RootDate(r.act_end_date, kActEnd, kWbsActualFinishField, true);
                  }},
            Field{L"act_start_date",
                  [](ProjectRecord& r) {
                      return r.RootDate(r.act_start_date, kActStart, kWbsActualStartField, false);
                  }},
            Field{L"end_date",
                  [](ProjectRecord& r) {
                      return r.RootDate(r.end_date, kEnd, kWbsFinishField, true);
                  }},
            Field{L"start_date",
                  [](ProjectRecord& r) {
                      return r.RootDate(r.start_date, kStart, kWbsStartField, false);
                  }},
            Field{L"act_drtn_hr_cnt",
                  [](ProjectRecord& r) {
                      return r.RootDuration(r.act_drtn_hr_cnt, kActHours, kWbsActualDurationField);
                  }},
            Field{L"total_drtn_hr_cnt",
                  [](ProjectRecord& r) {
                      return r.RootDuration(r.total_drtn_hr_cnt, kTotalHours,
                                            kWbsAtCompletionDurationField);
                  }},
            Field{L"remain_drtn_hr_cnt",
                  [](ProjectRecord& r) {
                      return r.RootDuration(r.remain_drtn_hr_cnt, kRemainHours,
                                            kWbsRemainingDurationField);
                  }},
            Field{L"complete_cnt",
                  [](ProjectRecord& r) {
                      return r.RootCount(r.complete_cnt, kCompleteCount,
                                         kWbsActualCompletedActivitiesField);
                  }},
            Field{L"active_cnt",
                  [](ProjectRecord& r) {
                      return r.RootCount(r.active_cnt, kActiveCount,
                                         kWbsActualInProgressActivitiesField);
                  }},
            Field{L"notstarted_cnt",
                  [](ProjectRecord& r) {
                      return r.RootCount(r.notstarted_cnt, kNotStartedCount,
                                         kWbsActualNotStartedActivitiesField);
                  }},
            Field{L"task_cnt",
                  [](ProjectRecord& r) {
                      return r.RootCount(r.task_cnt, kTaskCount, kWbsTotalActivitiesField);
                  }},
            Field{L"act_work_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.act_work_qty, kActWork, kWbsActualLaborUnitsField);
                  }},
            Field{L"act_equip_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.act_equip_qty, kActEquip, kWbsActualNonlaborUnitsField);
                  }},
            Field{L"act_this_per_work_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.act_this_per_work_qty, kActThisPerWork,
                                         kWbsActualThisPeriodLaborUnitsField);
                  }},
            Field{L"act_this_per_equip_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.act_this_per_equip_qty, kActThisPerEquip,
                                         kWbsActualThisPeriodNonlaborUnitsField);
                  }},
            Field{L"total_work_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.total_work_qty, kTotalWork,
                                         kWbsAtCompletionLaborUnitsField);
                  }},
            Field{L"total_equip_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.total_equip_qty, kTotalEquip,
                                         kWbsAtCompletionNonlaborUnitsField);
                  }},
            Field{L"remain_work_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.remain_work_qty, kRemainWork,
                                         kWbsRemainingLaborUnitsField);
                  }},
            Field{L"remain_equip_qty",
                  [](ProjectRecord& r) {
                      return r.RootUnits(r.remain_equip_qty, kRemainEquip,
                                         kWbsRemainingNonlaborUnitsField);
                  }},
        });
    return kDispatch;
}

#undef KESTREL_PROJECT_ROOT
#undef KESTREL_PROJECT_OWN

// The result can be dereferenced without a null test, which ApplyBaseline relies on for the
// project's name. A read is not passive: it may fill a roll-up in this project and in the root
// node's cache, and no lock is taken here.
s_val* ProjectRecord::GetValue(int fieldId) { return OrMissing(Dispatch().Get(*this, fieldId)); }

s_val* ProjectRecord::GetColumnValue(int fieldId) {
    // Without a document neither lookup is possible, and the id goes straight to GetValue.
    if (document && IsUserField(fieldId)) {
        // A user field with no value for this project falls through to GetValue at the end; the
        // project code branch is not tried for it.
        if (s_val* v = document->UserFieldValue(proj_id, fieldId, Document::UserFieldOwner::Other))
            return v;
    } else if (const uint32_t type = ProjectCodeTypeOf(fieldId); document && type != 0) {
        // The assignment is looked up by project and code type together, so a project has one
        // answer for each code type.
        ProjectCodeAssignmentRecord* a =
            document->FindProjectCodeAssignment(proj_id, s_unsigned_long(type));
        // Points at the short name inside the code record itself, not at a copy. An assignment
        // whose code was not resolved is treated like no assignment.
        if (a && a->code) return &a->code->proj_catg_short_name;
    }
    return GetValue(fieldId);
}

// Each aggregate is taken once: from the root node's cache when a value is there (the WBS table
// may have put it), else rolled up over the root's subtree and left in that cache for others.

s_val* ProjectRecord::RootDate(s_date& cache, uint32_t bit, int wbsFieldId, bool latest) {
    // Without a root node the bit stays clear, so a read made before linking returns an empty date
    // but does not stop a later read from computing it.
    if (!root_wbs || (m_computed & bit)) return &cache;
    // From here on the member is final, even if the result is a null date. Nothing in this class
    // clears a bit, so a change in the WBS tree after the first read does not show in this
    // roll-up.
    m_computed |= bit;
    const s_val* value = root_wbs->CachedValue(wbsFieldId);
    // Tests the pointer and not HasValue: a null date in the cache is an answer already found, and
    // rolling up again would only repeat the work.
    if (!value) {
        value = latest ? root_wbs->MaxOfField(wbsFieldId) : root_wbs->MinOfField(wbsFieldId);
        // An empty roll-up is stored as well, since InstantOf makes a null date of it.
        root_wbs->SetCachedValue(wbsFieldId, ValuePtr(new s_date(InstantOf(value))));
    }
    cache = InstantOf(value);
    return &cache;
}

s_val* ProjectRecord::RootDuration(s_dur& cache, uint32_t bit, int wbsFieldId) {
    // Unlike in RootDate, the bit is tested separately, because the calendar step below has to run
    // even when the hours have been taken already.
    if (!root_wbs) return &cache;
    if (!(m_computed & bit)) {
        m_computed |= bit;
        if (const s_val* value = root_wbs->CachedValue(wbsFieldId)) {
            cache = HoursOf(value);
        } else {
            cache = root_wbs->SumOfDuration(wbsFieldId);
            // The copy for the root node is made before the calendar factors are applied, so it
            // holds the bare sum.
            root_wbs->SetCachedValue(wbsFieldId, ValuePtr(new s_dur(cache)));
        }
    }
    // Outside the bit test, so every read applies the factors of the calendar the root node has at
    // that moment. It is the root node's calendar, not the project's own calendar member; without
    // one the duration is returned as it stands.
    if (root_wbs->calendar) TakeCalendarFactors(cache, *root_wbs->calendar);
    return &cache;
}

s_val* ProjectRecord::RootCount(s_int& cache, uint32_t bit, int wbsFieldId) {
    if (!root_wbs || (m_computed & bit)) return &cache;
    m_computed |= bit;
    if (const s_val* value = root_wbs->CachedValue(wbsFieldId)) {
        cache = CountOf(value);
    } else {
        // The sum is narrowed to a 32-bit count before it is stored, so this project and the root
        // node's cache hold the same whole number.
        cache = s_int(TruncateToInt32(root_wbs->SumOfField(wbsFieldId)));
        root_wbs->SetCachedValue(wbsFieldId, ValuePtr(new s_int(cache)));
    }
    return &cache;
}

// Follows RootDuration step by step: the sum is taken once, its copy goes to the root node without
// calendar factors, and the factors are applied on each read.
s_val* ProjectRecord::RootUnits(s_unit& cache, uint32_t bit, int wbsFieldId) {
    if (!root_wbs) return &cache;
    if (!(m_computed & bit)) {
        m_computed |= bit;
        if (const s_val* value = root_wbs->CachedValue(wbsFieldId)) {
            cache = UnitsOf(value);
        } else {
            cache = s_unit(root_wbs->SumOfField(wbsFieldId), s_unit::kWork);
            root_wbs->SetCachedValue(wbsFieldId, ValuePtr(new s_unit(cache)));
        }
    }
    if (root_wbs->calendar) TakeCalendarFactors(cache, *root_wbs->calendar);
    return &cache;
}

void ProjectRecord::ApplyBaseline(int slot, ProjectRecord& baseline) {
    // Tested before the baseline is read, so a slot such as 0 or 5 changes nothing here and sets
    // off no roll-ups in the baseline project.
    if (slot < 1 || slot > 4) return;
    // This read may compute the baseline's roll-ups, which is why the baseline is not const. Its
    // document has to be linked by now, or the dates come back empty and are kept that way.
    const s_date finish = InstantOf(baseline.GetValue(kProjectFinishField));
    const s_date start = InstantOf(baseline.GetValue(kProjectStartField));
    // Slots 2 to 4 store their two dates and return; slot 3, for example, writes only the
    // secondary pair. Slot 1 takes the default branch and goes on to the full set below.
    switch (slot) {
        case 2:
            primary_base_end_date = finish;
            primary_base_start_date = start;
            return;
        case 3:
            secondary_base_end_date = finish;
            secondary_base_start_date = start;
            return;
        case 4:
            tertiary_base_end_date = finish;
            tertiary_base_start_date = start;
            return;
        default: break;
    }
    const s_val* name = baseline.GetValue(kProjectNameField);
    // Emptied first, so a baseline without a name does not leave the name of the one it replaces.
    baseline_name = s_string();
    if (!IsMissing(*name)) baseline_name.set_text(name->to_string());  // stored text, kept as is
    baseline_data_date = InstantOf(baseline.GetValue(kProjectDataDateField));
    base_end_date = finish;
    base_start_date = start;
    // Like the counts and units below, the duration is rebuilt from its bare number, so calendar
    // factors applied while reading the baseline are not copied along.
    base_drtn_hr_cnt = HoursOf(baseline.GetValue(kProjectAtCompletionDurationField));
    base_complete_cnt = CountOf(baseline.GetValue(kProjectActualCompletedActivitiesField));
    base_active_cnt = CountOf(baseline.GetValue(kProjectActualInProgressActivitiesField));
    base_notstarted_cnt = CountOf(baseline.GetValue(kProjectActualNotStartedActivitiesField));
    base_work_qty = UnitsOf(baseline.GetValue(kProjectAtCompletionLaborUnitsField));
    base_equip_qty = UnitsOf(baseline.GetValue(kProjectAtCompletionNonlaborUnitsField));
}

// The counterpart of ApplyBaseline: each case empties exactly the members that ApplyBaseline
// writes for that slot. A member added to one has to be added to the other, or a cleared slot
// would still show part of the old baseline. Other slot numbers do nothing, and clearing an empty
// slot is harmless.
void ProjectRecord::ClearBaseline(int slot) {
    switch (slot) {
        case 1:
            baseline_name = s_string();
            baseline_data_date = s_date();
            base_end_date = s_date();
            base_start_date = s_date();
            base_drtn_hr_cnt = s_dur();
            base_complete_cnt = s_int();
            base_active_cnt = s_int();
            base_notstarted_cnt = s_int();
            base_work_qty = s_unit();
            base_equip_qty = s_unit();
            break;
        case 2:
            primary_base_end_date = s_date();
            primary_base_start_date = s_date();
            break;
        case 3:
            secondary_base_end_date = s_date();
            secondary_base_start_date = s_date();
            break;
        case 4:
            tertiary_base_end_date = s_date();
            tertiary_base_start_date = s_date();
            break;
        default: break;
    }
}

}  // namespace kestrel::document
