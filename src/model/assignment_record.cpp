/*
 * Answers reads of an assignment's fields by id and works out, once after loading, what later
 * reads depend on. A read goes through a dispatch table whose entries return a cell from the
 * document's column store, a derived value made by a record getter, or a value of the linked
 * activity, resource or role; a null from an entry becomes the shared missing value. The derive
 * step must follow loading and linking, because it follows the links and leaves behind minutes, a
 * date shape and a quantity kind that the getters turn into values. A union holds either those
 * figures or a pointer to totals given by a workbook, and flag bits say which, so each getter
 * tests the flags before touching it. Rarely used blocks are allocated only on first write, and
 * reads without one get a shared constant block.
 */
#include "model/assignment_record.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "catalogue/field_ids.h"
#include "model/calendar_record.h"
#include "model/column_store.h"
#include "model/document.h"
#include "model/field_dispatch.h"
#include "model/owns_nothing.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/text_convert.h"

namespace kestrel::document {

namespace {

using A = AssignmentRecord;

// The two activity status values that change how dates and durations are derived. Any other value,
// including the 0 used when no activity is linked, is treated as planned.
constexpr int32_t kComplete = 1;
constexpr int32_t kActive = 2;

// Minutes are kept as whole numbers and divided only on read, so 90 minutes shows as 1.5 hours.
double Hours(uint32_t minutes) { return double(minutes) / 60.0; }

/// The project's data date; missing when there is no project or it has none.
s_date DataDateOf(ProjectRecord* project) {
    // No project and no data date both end as a null date, so callers need a single is_null() test
    // before they measure up to it.
    if (!project) return s_date();
    const s_val& value = *project->GetValue(kProjectDataDateField);
    return IsMissing(value) || value.is_null() ? s_date() : s_date(value.as_int64());
}

/// Appends "short name.name" of the resource, each text up to any NUL in it.
void AppendResourceIdName(s_string& text, const ResourceRecord& resource) {
    text.append(resource.rsrc_short_name.text().c_str());
    text.append(L".");
    text.append(resource.rsrc_name.text().c_str());
}

/// A workbook-only value, or null when the workbook import set none.
template <class V>
s_val* Workbook(A& r, V A::WorkbookValues::*member) {
    // The null for an absent block reaches GetValue, which turns it into the shared missing value.
    A::WorkbookValues* values = r.WorkbookValuesIfAny();
    return values ? &(values->*member) : nullptr;
}

/// A compact field of the assignment, from its document's column of that field.
template <class Cell, Cell A::*Member>
s_val* AssignmentColumn(A& r) {
    Document* doc = r.document;
    // The store finds the value by position, so r.index must be the record's place in
    // document->assignments. Without a document both pointers are null and only the record itself
    // is left to read from.
    return CompactColumnValue<A, Cell, Member>(r, doc ? &doc->Columns() : nullptr,
                                               doc ? &doc->assignments : nullptr, r.index);
}

// Builds the key from the member's own name, so the two cannot drift apart. A field whose key
// differs from its member, such as remain_lag_drtn_hr_cnt, has to be written out by hand in the
// table.
#define KESTREL_ASSIGNMENT_COLUMN(Cell, member) \
    ::kestrel::document::KeyedField<A> { L## #member, &AssignmentColumn<Cell, &A::member> }

/// The document's column of values made by `make(record, value)`, made on first read once the
/// document is sealed; before that, and outside a document, made again on every read.
template <class V, class Make>
s_val* MadeColumn(A& r, uint32_t column, Make make) {
    // The whole column is filled in one go for every record in the list, not just for `r`. `make`
    // therefore has to depend on the record it is handed and on nothing particular to the one
    // being read.
    Document* doc = r.document;
    const std::vector<RecordPtr<A>>* list = doc ? &doc->assignments : nullptr;
    return ColumnOrLooseValue<V>(
        r, doc ? &doc->Columns() : nullptr, list, r.index, column,
        [list, &make](ColumnValues<V>& out) {
            // Filled in place: a text shared with another record must not be copied.
            // Derived values read the record's links: made on several threads.
            out.MakeChunks(
                list->size(),
                [&](size_t begin, size_t end, size_t) {
                    // Each chunk writes only the slots of its own range, so the threads need no
                    // lock as long as `make` changes nothing but its output. A null list entry is
                    // skipped and its slot keeps the value it started with, which keeps positions
                    // in step with the records' index.
                    for (size_t k = begin; k < end; ++k)
                        if (const A* record = (*list)[k].get()) make(*record, out[k]);
                },
                MachineThreads());
        },
        [&] {
            // The loose path builds one value for this record alone, through the same `make`, so
            // both paths give the same result.
            V value;
            make(r, value);
            return value;
        });
}

/// A derived value the record works out (a compact cell from `Get`).
template <class Cell, Cell (A::*Get)() const noexcept>
s_val* DerivedColumn(A& r) {
    using V = typename Cell::ValueType;
    // A static in a function template exists once per instantiation, so each getter draws one
    // column number of its own on first use and keeps it for all documents. Two getters sharing a
    // number would read each other's values.
    static const uint32_t column = ColumnStore::NewColumnNumber();
    // Made whole rather than assigned: a date's assignment would keep the target's blank mark.
    return MadeColumn<V>(r, column, [](const A& record, V& out) {
        std::destroy_at(&out);
        std::construct_at(&out, (record.*Get)().ToValue());
    });
}

/// A derived text the record writes into a fresh value.
template <void (A::*Make)(s_string&) const>
s_val* TextColumn(A& r) {
    // Numbered per text maker, in the same way as DerivedColumn. The maker receives a fresh string
    // and may rely on it being empty.
    static const uint32_t column = ColumnStore::NewColumnNumber();
    return MadeColumn<s_string>(r, column,
                                [](const A& record, s_string& out) { (record.*Make)(out); });
}

// Takes the cell type from the getter's return type, so changing what a getter returns changes the
// column's value type with it.
#define KESTREL_ASSIGNMENT_DERIVED(key, Get)                                          \
    ::kestrel::document::KeyedField<A> {                                               \
        L## #key, &DerivedColumn<decltype(std::declval<const A&>().Get()), &A::Get> \
    }

/// A value of the activity's WBS node.
s_val* WbsValue(A& r, int fieldId) {
    // Needs both links; with either one missing the null result is shown as the missing value.
    return r.activity && r.activity->wbs ? r.activity->wbs->GetValue(fieldId) : nullptr;
}

// The table is built on the first call and shared by all assignments, so its entries must take
// everything from the record passed in. Each entry may return null, but it must check every link
// it follows before using it.
const FieldDispatch<A>& Dispatch() {
    // The keys of linked records' fields (rsrc_id, curv_id, role_id, proj_id...) show the linked
    // record's values, not the assignment's own ids.
    static const FieldDispatch<A> kDispatch(
        FieldTable::Assignment,
        {
            KESTREL_ASSIGNMENT_COLUMN(IdCell, acct_id),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_cost>, act_ot_cost),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_cost>, act_reg_cost),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_cost>, act_this_per_cost),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_cost>, target_cost),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_cost>, remain_cost),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, act_end_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, act_start_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, target_end_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, target_start_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, reend_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, restart_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, rem_late_end_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, rem_late_start_date),
            KESTREL_ASSIGNMENT_COLUMN(DurCell, target_lag_drtn_hr_cnt),
            KESTREL_SHARED_TEXT(A, create_user),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, create_date),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, target_qty_per_hr),
            KESTREL_ASSIGNMENT_COLUMN(FlagCell, cost_qty_link_flag),
            KESTREL_ASSIGNMENT_COLUMN(FlagCell, rollup_dates_flag),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_double>, ot_factor),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, cost_per_qty),
            KESTREL_ASSIGNMENT_COLUMN(CodeCell<s_proficiency_level>, skill_level),
            KESTREL_ASSIGNMENT_COLUMN(CodeCell<s_rate_source>, cost_per_qty_source_type),
            KESTREL_ASSIGNMENT_COLUMN(CodeCell<s_rate_type>, rate_type),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, remain_qty_per_hr),
            KESTREL_ASSIGNMENT_COLUMN(CodeCell<s_resource_type>, rsrc_type),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, act_ot_qty),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, act_reg_qty),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, act_this_per_qty),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, target_qty),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, remain_qty),
            // Derived.
            KESTREL_ASSIGNMENT_DERIVED(act_cost, ActCost),
            KESTREL_ASSIGNMENT_DERIVED(total_cost, TotalCost),
            KESTREL_ASSIGNMENT_DERIVED(end_date, EndDate),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, start_date),
            KESTREL_ASSIGNMENT_DERIVED(act_drtn_hr_cnt, ActDuration),
            KESTREL_ASSIGNMENT_DERIVED(total_drtn_hr_cnt, TotalDuration),
            KESTREL_ASSIGNMENT_DERIVED(target_drtn_hr_cnt, TargetDuration),
            KESTREL_ASSIGNMENT_DERIVED(remain_drtn_hr_cnt, RemainDuration),
            KESTREL_ASSIGNMENT_DERIVED(effort_complete_pct, EffortCompletePct),
            KESTREL_ASSIGNMENT_DERIVED(act_qty, ActQty),
            KESTREL_ASSIGNMENT_DERIVED(total_qty, TotalQty),
            {L"remain_lag_drtn_hr_cnt", &AssignmentColumn<DurCell, &A::relag_drtn_hr_cnt>},
            {L"rsrc_id", &TextColumn<&A::MakeResourceIdName>},
            {L"curv_id", &TextColumn<&A::MakeCurveName>},
            {L"staffed_remain_cost",
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::staffed_remain_cost); }},
            {L"unstaffed_remain_cost",
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::unstaffed_remain_cost); }},
            {L"staffed_remain_qty",
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::staffed_remain_qty); }},
            {L"unstaffed_remain_qty",
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::unstaffed_remain_qty); }},
            // The activity's values.
            {L"task\\7Ctask_code",
             [](A& r) -> s_val* { return r.activity ? &r.activity->task_code : nullptr; }},
            {L"task\\7Cend_date",
             [](A& r) -> s_val* {
                 return r.activity ? r.activity->GetValue(kActivityFinishField) : nullptr;
             }},
            {L"task\\7Cstart_date",
             [](A& r) -> s_val* {
                 return r.activity ? r.activity->GetValue(kActivityStartField) : nullptr;
             }},
            {L"task\\7Ctask_name",
             [](A& r) -> s_val* { return r.activity ? &r.activity->task_name : nullptr; }},
            {L"task\\7Cauto_compute_act_flag",
             [](A& r) -> s_val* {
                 return r.activity ? r.activity->GetValue(kActivityAutoComputeActualsField)
                                   : nullptr;
             }},
            {L"proj_id",
             [](A& r) -> s_val* {
                 return r.activity && r.activity->project ? &r.activity->project->proj_short_name
                                                          : nullptr;
             }},
            {L"task\\7Cwbs_id", [](A& r) { return WbsValue(r, kWbsCodeField); }},
            {L"task\\7Cwbs_name",
             [](A& r) -> s_val* {
                 return r.activity && r.activity->wbs ? &r.activity->wbs->wbs_name : nullptr;
             }},
            {L"task\\7Cwbs_path", [](A& r) { return WbsValue(r, kWbsPathField); }},
            // The resource's values.
            {L"rsrc\\7Crsrc_short_name",
             [](A& r) -> s_val* { return r.resource ? &r.resource->rsrc_short_name : nullptr; }},
            {L"rsrc\\7Cactive_flag",
             [](A& r) -> s_val* { return r.resource ? &r.resource->active_flag : nullptr; }},
            // Through the resource's own answer, so that it carries the resource calendar's
            // factors.
            {L"rsrc\\7Cdef_qty_per_hr",
             [](A& r) -> s_val* {
                 return r.resource ? r.resource->GetValue(kResourceDefaultUnitsPerTimeField)
                                   : nullptr;
             }},
            {L"rsrc\\7Cemail_addr",
             [](A& r) -> s_val* { return r.resource ? &r.resource->email_addr : nullptr; }},
            {L"rsrc\\7Cemployee_code",
             [](A& r) -> s_val* { return r.resource ? &r.resource->employee_code : nullptr; }},
            {L"rsrc\\7Cmax_qty_per_hr",
             [](A& r) -> s_val* {
                 return r.resource ? r.resource->GetValue(kResourceMaxUnitsPerTimeField) : nullptr;
             }},
            {L"rsrc\\7Coffice_phone",
             [](A& r) -> s_val* { return r.resource ? &r.resource->office_phone : nullptr; }},
            {L"rsrc\\7Cother_phone",
             [](A& r) -> s_val* { return r.resource ? &r.resource->other_phone : nullptr; }},
            {L"rsrc\\7Crsrc_name",
             [](A& r) -> s_val* { return r.resource ? &r.resource->rsrc_name : nullptr; }},
            {L"rsrc\\7Cclndr_id",
             [](A& r) -> s_val* {
                 return r.resource && r.resource->calendar ? &r.resource->calendar->clndr_name
                                                           : nullptr;
             }},
            // The role's values.
            {L"role_id", [](A& r) -> s_val* { return r.role ? &r.role->role_name : nullptr; }},
            {L"roles\\7Crole_name",
             [](A& r) -> s_val* { return r.role ? &r.role->role_name : nullptr; }},
            {L"roles\\7Crole_concat_name",
             [](A& r) -> s_val* { return r.role ? &r.role->role_short_name : nullptr; }},
        },
        {
            // Fields without a key.
            {kAssignmentActivityStatusField,
             [](A& r) -> s_val* {
                 return r.activity ? r.activity->GetValue(kActivityStatusField) : nullptr;
             }},
            {kAssignmentResourceAutoComputeActualsField,
             [](A& r) -> s_val* {
                 return r.resource ? &r.resource->auto_compute_act_flag : nullptr;
             }},
        });
    return kDispatch;
}

}  // namespace

AssignmentRecord::AssignmentRecord() = default;

AssignmentRecord::~AssignmentRecord() {
    // The union's pointer may be deleted only under this flag. Without it the same bytes can hold
    // derived minutes, or point to a block in the document's arena, which frees it.
    if (m_derivedFrom & kGivenOwned) delete m_derived.given;
}

// Closing a document skips the destructor of a record whose OwnsNothing() holds, so a member that
// can own memory and is not tested there would leak. The size changes with every member: test a
// new one in OwnsNothing() if it can own memory, then write the new size here.
#if defined(__x86_64__)
static_assert(sizeof(AssignmentRecord) == 432, "a member was added: does OwnsNothing() test it?");
#endif

// A given block in the arena does not count as owned, since kGivenOwned is set only for one made
// with new. An assignment with extras or with usage values computed for the screen always needs
// its destructor.
bool AssignmentRecord::OwnsNothing() const noexcept {
    if (m_extras || m_usage || (m_derivedFrom & kGivenOwned)) return false;
    return guid.OwnsNothing() && create_user.OwnsNothing();
}

// The first caller wins: the exchange succeeds only while the pointer is still null, so a reader
// never sees published spreads replaced. Release pairs with the acquire in Spreads(), which makes
// the contents visible along with the pointer. The strong form matters because there is no retry
// loop, and a spurious failure would drop the spreads.
void AssignmentRecord::PublishSpreads(const AssignmentSpreads* spreads) noexcept {
    const AssignmentSpreads* expected = nullptr;
    m_spreads.compare_exchange_strong(expected, spreads, std::memory_order_release,
                                      std::memory_order_relaxed);
}

s_val* AssignmentRecord::GetValue(int fieldId) { return OrMissing(Dispatch().Get(*this, fieldId)); }

// Three kinds of id outside the fixed table are looked up in the document, each by a different
// key: user fields by the assignment's id, activity codes by its activity's id, resource codes by
// its resource's id. A lookup that finds nothing falls through to GetValue, so the caller still
// gets a usable pointer.
s_val* AssignmentRecord::GetColumnValue(int fieldId) {
    if (document && IsUserField(fieldId)) {
        if (s_val* v =
                document->UserFieldValue(taskrsrc_id, fieldId, Document::UserFieldOwner::Other))
            return v;
    } else if (document && IsActivityCodeColumn(fieldId)) {
        ActivityCodeAssignmentRecord* a = document->FindActivityCodeAssignment(
            task_id, s_unsigned_long(ActivityCodeTypeOf(fieldId)));
        // The link record can exist without its code value, so both are tested before the short
        // name is taken.
        if (a && a->code) return &a->code->short_name;
    } else if (const uint32_t type = ResourceCodeTypeOf(fieldId); document && type != 0) {
        ResourceCodeAssignmentRecord* a =
            document->FindResourceCodeAssignment(rsrc_id, s_unsigned_long(type));
        if (a && a->code) return &a->code->rsrc_catg_short_name;
    }
    return GetValue(fieldId);
}

// The activity's project takes precedence over the direct link, which serves only when there is no
// activity or the activity has no project. The result can still be null, which DataDateOf accepts.
ProjectRecord* AssignmentRecord::OwningProject() const noexcept {
    if (activity && activity->project) return activity->project;
    return project;
}

// The order of steps matters. Minutes come first because the late finish needs the remaining
// duration; display kinds come near the end because the later rules override the earlier ones; the
// union is written a second time once all its figures are known.
void AssignmentRecord::DeriveAfterXerLoad() {
    const int32_t status = activity ? activity->status_code.value() : 0;
    const s_date dataDate = DataDateOf(OwningProject());
    // Values a workbook gave stay; the rest is worked out from what is set here.
    const bool given = m_derivedFrom & kGiven;
    // Starts zeroed, so a duration that cannot be measured for want of a calendar reads as 0
    // hours.
    XerDerived derived{};
    m_derivedFrom = uint8_t(m_derivedFrom | kFromXer);

    // Working minutes on the assignment's calendar.
    const auto minutes = [this](const s_date& from, const s_date& to) {
        return calendar->WorkingMinutesBetweenCached(from, to);
    };
    if (calendar) {
        derived.targetMinutes = minutes(target_start_date, target_end_date);
        // Completed work has nothing remaining, whatever remaining dates the row still carries.
        derived.remainMinutes = status == kComplete ? 0 : minutes(restart_date, reend_date);
        // Stored already here because RemainDuration(), called just below, reads the minutes from
        // the union. With given totals the union holds their pointer, which this write would
        // destroy, so it is skipped and RemainDuration() returns the given figure instead.
        if (!given) m_derived.xer = derived;
        const s_date& lateStart =
            rem_late_start_date.is_null() ? restart_date : rem_late_start_date;
        // Without a late start the plain remaining start is used. For example, 480 remaining
        // minutes advance the start by 8 working hours. If both starts are null nothing is
        // computed, and the fallback below takes a finish date from the row.
        if (!lateStart.is_null())
            late_remain_finish = calendar->AddWorkingHours(lateStart, RemainDuration());
    }
    if (late_remain_finish.is_null())
        late_remain_finish = rem_late_end_date.is_null() ? reend_date : rem_late_end_date;

    // Planned is the default, and the status branches replace both the start and the shape. The
    // shape only records which finish EndDate() is to read, so start_date and m_dateShape have to
    // change together.
    start_date = target_start_date;
    m_dateShape = kPlanned;
    if (status == kComplete) {
        start_date = act_start_date;
        m_dateShape = kFinished;
        // Finished work is measured between its actual dates, whereas work in progress is measured
        // from the actual start to the data date.
        if (calendar) derived.actMinutes = minutes(act_start_date, act_end_date);
    } else if (status == kActive) {
        start_date = act_start_date;
        m_dateShape = kInProgress;
        // Without a data date the actual duration stays unset rather than measured to 1970.
        if (calendar && !dataDate.is_null()) derived.actMinutes = minutes(act_start_date, dataDate);
    }

    // Uses the resource's calendar, not the assignment's: the lag is the working time from the
    // activity's remaining start to the assignment's own. With 120 working minutes between them it
    // is 2 hours.
    if (resource && resource->calendar && activity) {
        relag_drtn_hr_cnt = s_dur(Hours(
            resource->calendar->WorkingMinutesBetweenCached(activity->restart_date, restart_date)));
    }
    if (manual_curve) {
        const CurveTexts& texts = GetCurveTexts();
        // The segments are parsed into a local block and attached only when complete. Attaching
        // replaces any earlier block, so segments are not appended to old ones.
        auto curves = std::make_unique<ManualCurves>();
        ParseManualCurve(texts.target_crv, curves->target);
        ParseManualCurve(texts.actual_crv, curves->actual);
        ParseManualCurve(texts.remain_crv, curves->remain);
        EditExtras().manualCurves = std::move(curves);
    }

    // Display kinds: units per time and prices, then material quantities with their unit. The
    // actual and total quantities take theirs from a stand-in that goes through the same steps.
    UnitCell derivedQty(0.0, s_unit::kWork);
    // The list gathers the cells that share one kind, so every rule below reaches them together. A
    // new quantity cell that is left out would keep the kind it was loaded with.
    UnitCell* const quantities[] = {&act_ot_qty, &act_reg_qty, &act_this_per_qty, &derivedQty,
                                    &target_qty, &remain_qty};
    target_qty_per_hr.SetKind(s_unit::kWorkPerTime);
    remain_qty_per_hr.SetKind(s_unit::kWorkPerTime);
    cost_per_qty.SetKind(s_unit::kPricePerHour);
    WorkbookValues* const workbook = WorkbookValuesIfAny();
    // Applied to compact cells and to the workbook block's value objects alike.
    const auto forEachUnit = [&](auto&& apply) {
        apply(target_qty_per_hr);
        apply(remain_qty_per_hr);
        apply(cost_per_qty);
        for (UnitCell* q : quantities) apply(*q);
        if (workbook) {
            apply(workbook->staffed_remain_qty);
            apply(workbook->unstaffed_remain_qty);
        }
    };
    // Decided by the linked resource's type, and it overrides the work kinds just set. Rates
    // become quantity per time and the price becomes per unit, while the quantities, the
    // workbook's included, become plain quantities.
    if (resource && resource->rsrc_type.value() == s_resource_type::kMaterial) {
        target_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
        remain_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
        cost_per_qty.SetKind(s_unit::kPricePerUnit);
        for (UnitCell* q : quantities) q->SetKind(s_unit::kQuantity);
        if (workbook) {
            workbook->staffed_remain_qty.SetKind(s_unit::kQuantity);
            workbook->unstaffed_remain_qty.SetKind(s_unit::kQuantity);
        }
        // The abbreviation goes on every unit cell, the rates and the price included. A material
        // resource without a unit record keeps its kinds and gets no suffix.
        if (resource->unit) {
            const std::wstring suffix = resource->unit->unit_abbrev.to_string();
            forEachUnit([&](auto& u) { u.set_suffix(suffix); });
        }
    }
    // Tests the assignment's own type, not the resource's, so it also applies when only a role is
    // linked. It runs last and therefore overrides the kinds from all the steps above.
    if (role && rsrc_type.value() == s_resource_type::kMaterial)
        forEachUnit([](auto& u) { u.SetKind(s_unit::kNoNumber); });
    const auto kind = std::find(std::begin(kQuantityKinds), std::end(kQuantityKinds),
                                derivedQty.Kind());
    assert(kind != std::end(kQuantityKinds));
    m_qtyKind = uint8_t(kind - std::begin(kQuantityKinds)) & 3;
    derived.qtyStyle = derivedQty.ToValue().StyleNumber();
    // The second write adds the actual minutes and the quantity style, neither of which was known
    // at the first. Given totals are again left alone.
    if (!given) m_derived.xer = derived;

    // A missing data date leaves the member as it was, so it is not overwritten with a null one.
    if (!dataDate.is_null()) data_date = dataDate;
}

// Computes no durations or totals, since a workbook supplies those itself. It only records which
// names can be shown, judged by the columns the field catalogue marks as available; without a
// document or catalogue none counts as available.
void AssignmentRecord::DeriveAfterXlsLoad() {
    FieldCatalog* fields = document ? document->fields.get() : nullptr;
    const auto available = [fields](uint32_t id) {
        const FieldDef* def = fields ? fields->FindAssignmentField(id) : nullptr;
        return def && def->IsAvailable();
    };
    // The combined text needs both parts, so one available column is not enough. Once a single
    // assignment with a resource passes, the combined field is made available in the document's
    // catalogue, not just for this record.
    if (resource && available(kAssignmentResourceIdField) &&
        available(kAssignmentResourceNameField)) {
        m_derivedFrom = uint8_t(m_derivedFrom | kXlsIdName);
        if (FieldDef* def = fields->FindAssignmentField(kAssignmentResourceIdNameField))
            def->SetAvailable(true);
    }
    // Only a flag is set here; the name itself is fetched from the curve record when MakeCurveName
    // runs.
    if (curve && available(kAssignmentCurveField))
        m_derivedFrom = uint8_t(m_derivedFrom | kXlsCurveName);
    const s_date dataDate = DataDateOf(OwningProject());
    if (!dataDate.is_null()) data_date = dataDate;
}

// The quantity and percentage getters follow the same order: a workbook's figure first, then a
// plain default if no XER derivation ran, and only then the sum. A remaining cost of 300 with
// actual costs of 120 regular and 30 overtime gives 450.
NumberCell<s_cost> AssignmentRecord::TotalCost() const noexcept {
    if (const GivenTotals* given = Given()) return given->total_cost;
    if (!(m_derivedFrom & kFromXer)) return s_cost(0.0);
    return s_cost(remain_cost.amount() + ActCost().amount());
}

UnitCell AssignmentRecord::TotalQty() const noexcept {
    if (const GivenTotals* given = Given()) return given->total_qty;
    if (!(m_derivedFrom & kFromXer)) return UnitCell(0.0, s_unit::kWork);
    // DerivedQuantity reads the saved kind and the style in the union, so it may be reached only
    // after both tests above have passed.
    return DerivedQuantity(remain_qty.Value() + ActQty().Value());
}

DurCell AssignmentRecord::ActDuration() const noexcept {
    if (const GivenTotals* given = Given()) return given->act_drtn_hr_cnt;
    // Needs no test for the XER load: the union starts zeroed, so before derivation the minutes
    // give 0 hours. The target and remaining durations rely on the same thing.
    return DurCell(Hours(m_derived.xer.actMinutes));
}

DurCell AssignmentRecord::TargetDuration() const noexcept {
    if (const GivenTotals* given = Given()) return given->target_drtn_hr_cnt;
    return DurCell(Hours(m_derived.xer.targetMinutes));
}

DurCell AssignmentRecord::RemainDuration() const noexcept {
    if (const GivenTotals* given = Given()) return given->remain_drtn_hr_cnt;
    return DurCell(Hours(m_derived.xer.remainMinutes));
}

DurCell AssignmentRecord::TotalDuration() const noexcept {
    if (const GivenTotals* given = Given()) return given->total_drtn_hr_cnt;
    // Adds the two getters' hours, so an in-progress assignment with 12 actual and 8 remaining
    // hours shows 20.
    return DurCell(RemainDuration().as_double() + ActDuration().as_double());
}

NumberCell<s_percent> AssignmentRecord::EffortCompletePct() const noexcept {
    if (const GivenTotals* given = Given()) return given->effort_complete_pct;
    NumberCell<s_percent> pct{s_percent(0.0)};
    // Before derivation the answer is a plain 0 percent, not a missing value; missing is kept for
    // a loaded assignment whose total is zero.
    if (!(m_derivedFrom & kFromXer)) return pct;
    // No units at all: no percentage, rather than 0/0.
    pct.set_null(true);
    const double total = TotalQty().Value();
    if (total != 0.0) {
        // With 30 units done and 10 remaining the total is 40 and the result 75. A quotient that
        // is not finite is dropped, and the value stays null.
        const double value = ActQty().Value() / total * 100.0;
        if (std::isfinite(value)) pct = s_percent(value);
    }
    return pct;
}

// The workbook branch appends to `out` instead of replacing it, so `out` has to arrive empty.
void AssignmentRecord::MakeResourceIdName(s_string& out) const {
    // Shared with the resource: most assignments repeat a few texts.
    if ((m_derivedFrom & kFromXer) && resource) {
        out = s_string();
        out.share(resource->IdName());
    }
    if ((m_derivedFrom & kXlsIdName) && resource) AppendResourceIdName(out, *resource);
}

void AssignmentRecord::MakeCurveName(s_string& out) const {
    if (m_derivedFrom & kFromXer) {
        if (curve) {
            // The name's text is shared, not rebuilt, and its null mark is then set from the
            // curve, so an unnamed curve reads as null.
            out.share(curve->curv_name);
            out.set_null(curve->curv_name.is_null());
        }
        // Comes after the curve record's name, so "Manual" wins if both are present. An assignment
        // with neither leaves `out` untouched.
        if (manual_curve) out.set_text(L"Manual");
    }
    if ((m_derivedFrom & kXlsCurveName) && curve) out = curve->curv_name;
}

// The first call turns the union from derived minutes into a pointer and discards what it held, so
// from then on the getters return the block's values, defaults included, until the caller fills
// them in. Later calls return the same block.
AssignmentRecord::GivenTotals& AssignmentRecord::EditGivenTotals() {
    if (!(m_derivedFrom & kGiven)) {
        if (document) {
            // In the document's arena: the block needs no destructor, and closing skips the record.
            m_derived.given = document->arena.NewArray<GivenTotals>(1);
        } else {
            m_derived.given = new GivenTotals();
            // Set only for the heap block, since both the destructor and OwnsNothing() go by this
            // flag.
            m_derivedFrom = uint8_t(m_derivedFrom | kGivenOwned);
        }
        m_derivedFrom = uint8_t(m_derivedFrom | kGiven);
    }
    return *m_derived.given;
}

void AssignmentRecord::ParseManualCurve(const s_string& text, std::vector<CurveSegment>& curve) {
    // A named copy, because the views below point into it and it has to outlive the loop.
    const std::wstring whole = text.text();
    const std::wstring_view all = whole;
    double start = 0.0;
    size_t at = 0;
    // Segments follow one another without gaps, each starting where the last ended. "2:8;1:4"
    // gives 0 to 8 hours with weight 2, then 8 to 12 with weight 1. A trailing ';' ends the loop
    // without adding an empty segment, and an empty text adds none.
    while (at < all.size()) {
        size_t end = all.find(L';', at);
        if (end == std::wstring_view::npos) end = all.size();
        const std::wstring_view piece = all.substr(at, end - at);
        const size_t colon = piece.find(L':');
        // A piece without ':' is both its weight and its hours.
        const double weight = ParseDouble(piece.substr(0, colon));
        const double hours =
            colon == std::wstring_view::npos ? weight : ParseDouble(piece.substr(colon + 1));
        curve.push_back({start, start + hours, hours, weight});
        start += hours;
        at = end + 1;
    }
}

namespace {

using PendingNumber = s_double AssignmentRecord::Pending::*;
// The position in this list is the number's bit in m_pendingZeros, so GetPending and
// SetPendingNumber must both use it. A sixth entry would need a wider bit field as well.
constexpr PendingNumber kPendingNumbers[] = {
    &AssignmentRecord::Pending::pend_complete_pct,
    &AssignmentRecord::Pending::pend_act_reg_qty,
    &AssignmentRecord::Pending::pend_act_ot_qty,
    &AssignmentRecord::Pending::prior_ts_act_reg_qty,
    &AssignmentRecord::Pending::prior_ts_act_ot_qty,
};
constexpr size_t kPendingNumberCount = std::size(kPendingNumbers);

}  // namespace

// A real block takes precedence. Otherwise the zero bits pick a shared block directly: with the
// first two numbers read as 0, bits 0 and 1 give index 3. Five bits make 32 blocks, so the index
// cannot run past the array.
const AssignmentRecord::Pending& AssignmentRecord::GetPending() const noexcept {
    const Extras* extras = ExtrasIfAny();
    if (extras && extras->pending) return *extras->pending;
    // One shared block for each combination of numbers read as 0.
    static const auto kShared = [] {
        std::array<Pending, size_t(1) << kPendingNumberCount> blocks;
        for (size_t zeros = 0; zeros < blocks.size(); ++zeros) {
            for (size_t i = 0; i < kPendingNumberCount; ++i)
                if (zeros & (size_t(1) << i)) blocks[zeros].*kPendingNumbers[i] = s_double(0.0);
        }
        return blocks;
    }();
    return kShared[m_pendingZeros];
}

// The new block is copied from the shared one that matches the bits, so this must happen before
// they are cleared. After that the block alone holds the pending numbers, and the bits stay 0.
AssignmentRecord::Pending& AssignmentRecord::EditPending() {
    Extras& extras = EditExtras();
    if (!extras.pending) {
        extras.pending = std::make_unique<Pending>(GetPending());  // keeps the zeros read so far
        m_pendingZeros = 0;
    }
    return *extras.pending;
}

void AssignmentRecord::SetPendingNumber(s_double Pending::*member, double value) {
    const Extras* extras = ExtrasIfAny();
    // Only a positive zero fits in a bit. Negative zero goes into a real block so that its sign
    // survives, and once a block exists zeros are written there too, because GetPending no longer
    // looks at the bits.
    if (!(extras && extras->pending) && value == 0.0 && !std::signbit(value)) {
        for (size_t i = 0; i < kPendingNumberCount; ++i) {
            if (kPendingNumbers[i] != member) continue;
            m_pendingZeros = uint8_t(m_pendingZeros | (1u << i));
            return;
        }
    }
    EditPending().*member = s_double(value);
}

const AssignmentRecord::CurveTexts& AssignmentRecord::GetCurveTexts() const noexcept {
    // One empty block serves every assignment without texts. It is const, so writers have to go
    // through EditCurveTexts().
    static const CurveTexts kNone;
    const Extras* extras = ExtrasIfAny();
    return extras && extras->curveTexts ? *extras->curveTexts : kNone;
}

AssignmentRecord::CurveTexts& AssignmentRecord::EditCurveTexts() {
    Extras& extras = EditExtras();
    if (!extras.curveTexts) extras.curveTexts = std::make_unique<CurveTexts>();
    return *extras.curveTexts;
}

AssignmentRecord::WorkbookValues& AssignmentRecord::EditWorkbookValues() {
    Extras& extras = EditExtras();
    if (!extras.workbook) extras.workbook = std::make_unique<WorkbookValues>();
    return *extras.workbook;
}

const AssignmentRecord::ManualCurves& AssignmentRecord::GetManualCurves() const noexcept {
    static const ManualCurves kNone;
    const Extras* extras = ExtrasIfAny();
    return extras && extras->manualCurves ? *extras->manualCurves : kNone;
}

// The single place where the outer block is made, and calling it is enough to make OwnsNothing()
// false. Code that only reads should use ExtrasIfAny(), which allocates nothing.
AssignmentRecord::Extras& AssignmentRecord::EditExtras() {
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

}  // namespace kestrel::document
