#include "model/assignment_record.h"

#include <array>
#include <cmath>
#include <iterator>
#include <string_view>

#include "model/calendar_record.h"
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

constexpr int32_t kComplete = 1;
constexpr int32_t kActive = 2;
constexpr int32_t kMaterial = ResourceRecord::kMaterial;
constexpr int kDataDateField = 312;

double Hours(uint32_t minutes) { return double(minutes) / 60.0; }

/// The project's data date; missing when there is no project or it has none.
s_date DataDateOf(ProjectRecord* project) {
    if (!project) return s_date();
    const s_val& value = *project->GetValue(kDataDateField);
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
    A::WorkbookValues* values = r.WorkbookValuesIfAny();
    return values ? &(values->*member) : nullptr;
}

/// A compact field of the assignment, from its document's column of that field.
template <class Cell, Cell A::*Member>
s_val* AssignmentColumn(A& r) {
    Document* doc = r.document;
    return CompactColumnValue<A, Cell, Member>(r, doc ? &doc->Columns() : nullptr,
                                               doc ? &doc->assignments : nullptr, r.index);
}

#define KESTREL_ASSIGNMENT_COLUMN(Cell, member) \
    ::kestrel::document::KeyedField<A> { L## #member, &AssignmentColumn<Cell, &A::member> }

/// A value of the activity's WBS node.
s_val* WbsValue(A& r, int fieldId) {
    return r.activity && r.activity->wbs ? r.activity->wbs->GetValue(fieldId) : nullptr;
}

const FieldDispatch<A>& Dispatch() {
    // Keys of linked records' fields (rsrc_id, curv_id, role_id, proj_id...) are left to the id
    // fields: those ids show the linked record's values, not the assignment's own ids.
    static const FieldDispatch<A> kDispatch(
        FieldTable::Assignment, 642, 721,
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
            KESTREL_FIELD(A, create_user),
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
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_cost>, act_cost),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_cost>, total_cost),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, end_date),
            KESTREL_ASSIGNMENT_COLUMN(DateCell, start_date),
            KESTREL_ASSIGNMENT_COLUMN(DurCell, act_drtn_hr_cnt),
            KESTREL_ASSIGNMENT_COLUMN(DurCell, total_drtn_hr_cnt),
            KESTREL_ASSIGNMENT_COLUMN(DurCell, target_drtn_hr_cnt),
            KESTREL_ASSIGNMENT_COLUMN(DurCell, remain_drtn_hr_cnt),
            KESTREL_ASSIGNMENT_COLUMN(NumberCell<s_percent>, effort_complete_pct),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, act_qty),
            KESTREL_ASSIGNMENT_COLUMN(UnitCell, total_qty),
        },
        {
            {676, &AssignmentColumn<DurCell, &A::relag_drtn_hr_cnt>},
            {644, [](A& r) -> s_val* { return &r.resource_id_name; }},
            {647, [](A& r) -> s_val* { return &r.curve_name; }},
            {657,
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::staffed_remain_cost); }},
            {658,
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::unstaffed_remain_cost); }},
            {720,
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::staffed_remain_qty); }},
            {721,
             [](A& r) -> s_val* { return Workbook(r, &A::WorkbookValues::unstaffed_remain_qty); }},
            // The activity's values.
            {642, [](A& r) -> s_val* { return r.activity ? &r.activity->task_code : nullptr; }},
            {643, [](A& r) -> s_val* { return r.activity ? r.activity->GetValue(123) : nullptr; }},
            {661, [](A& r) -> s_val* { return r.activity ? r.activity->GetValue(62) : nullptr; }},
            {662, [](A& r) -> s_val* { return r.activity ? r.activity->GetValue(74) : nullptr; }},
            {678, [](A& r) -> s_val* { return r.activity ? &r.activity->task_name : nullptr; }},
            {681,
             [](A& r) -> s_val* {
                 return r.activity ? r.activity->GetValue(127) : nullptr;
             }},
            {698,
             [](A& r) -> s_val* {
                 return r.activity && r.activity->project ? &r.activity->project->proj_short_name
                                                          : nullptr;
             }},
            {708, [](A& r) { return WbsValue(r, 416); }},
            {709,
             [](A& r) -> s_val* {
                 return r.activity && r.activity->wbs ? &r.activity->wbs->wbs_name : nullptr;
             }},
            {710, [](A& r) { return WbsValue(r, 517); }},
            // The resource's values.
            {645,
             [](A& r) -> s_val* { return r.resource ? &r.resource->rsrc_short_name : nullptr; }},
            {677, [](A& r) -> s_val* { return r.resource ? &r.resource->active_flag : nullptr; }},
            {682,
             [](A& r) -> s_val* {
                 return r.resource ? &r.resource->auto_compute_act_flag : nullptr;
             }},
            // Through the resource's own answer, so that it carries the resource calendar's
            // factors.
            {686, [](A& r) -> s_val* { return r.resource ? r.resource->GetValue(561) : nullptr; }},
            {688, [](A& r) -> s_val* { return r.resource ? &r.resource->email_addr : nullptr; }},
            {689, [](A& r) -> s_val* { return r.resource ? &r.resource->employee_code : nullptr; }},
            {690, [](A& r) -> s_val* { return r.resource ? r.resource->GetValue(564) : nullptr; }},
            {691, [](A& r) -> s_val* { return r.resource ? &r.resource->office_phone : nullptr; }},
            {692, [](A& r) -> s_val* { return r.resource ? &r.resource->other_phone : nullptr; }},
            {703, [](A& r) -> s_val* { return r.resource ? &r.resource->rsrc_name : nullptr; }},
            {685,
             [](A& r) -> s_val* {
                 return r.resource && r.resource->calendar ? &r.resource->calendar->clndr_name
                                                           : nullptr;
             }},
            // The role's values.
            {648, [](A& r) -> s_val* { return r.role ? &r.role->role_name : nullptr; }},
            {706, [](A& r) -> s_val* { return r.role ? &r.role->role_name : nullptr; }},
            {649, [](A& r) -> s_val* { return r.role ? &r.role->role_short_name : nullptr; }},
        });
    return kDispatch;
}

}  // namespace

AssignmentRecord::AssignmentRecord() = default;
AssignmentRecord::~AssignmentRecord() = default;

bool AssignmentRecord::OwnsNothing() const noexcept {
    if (m_pending || m_curveTexts || m_workbook || m_manualCurves || m_usage) return false;
    for (const s_string* text : {&guid, &create_user, &resource_id_name, &curve_name})
        if (!TextOwnsNothing(*text)) return false;
    return true;
}

void AssignmentRecord::PublishSpreads(const AssignmentSpreads* spreads) noexcept {
    const AssignmentSpreads* expected = nullptr;
    m_spreads.compare_exchange_strong(expected, spreads, std::memory_order_release,
                                      std::memory_order_relaxed);
}

s_val* AssignmentRecord::GetValue(int fieldId) { return OrMissing(Dispatch().Get(*this, fieldId)); }

s_val* AssignmentRecord::GetColumnValue(int fieldId) {
    if (document && fieldId > 100000 && fieldId < 500000) {
        if (s_val* v =
                document->UserFieldValue(taskrsrc_id, fieldId, Document::UserFieldOwner::Other))
            return v;
    } else if (document && fieldId > 500000 && fieldId < 600000) {
        ActivityCodeAssignmentRecord* a = document->FindActivityCodeAssignment(
            task_id, s_unsigned_long(uint32_t(fieldId - 500000)));
        if (a && a->code) return &a->code->short_name;
    } else if (document && fieldId > 700000) {
        ResourceCodeAssignmentRecord* a = document->FindResourceCodeAssignment(
            rsrc_id, s_unsigned_long(uint32_t(fieldId - 700000)));
        if (a && a->code) return &a->code->rsrc_catg_short_name;
    }
    return GetValue(fieldId);
}

ProjectRecord* AssignmentRecord::OwningProject() const noexcept {
    if (activity && activity->project) return activity->project;
    return project;
}

void AssignmentRecord::DeriveAfterXerLoad() {
    const int32_t status = activity ? activity->status_code.value() : 0;
    const s_date dataDate = DataDateOf(OwningProject());

    // Working hours on the assignment's calendar.
    const auto hours = [this](const s_date& from, const s_date& to) {
        return s_dur(Hours(calendar->WorkingMinutesBetweenCached(from, to)));
    };
    if (calendar) {
        target_drtn_hr_cnt = hours(target_start_date, target_end_date);
        remain_drtn_hr_cnt = status == kComplete ? s_dur(0.0) : hours(restart_date, reend_date);
        const s_date& lateStart =
            rem_late_start_date.is_null() ? restart_date : rem_late_start_date;
        if (!lateStart.is_null())
            late_remain_finish = calendar->AddWorkingHours(lateStart, remain_drtn_hr_cnt);
    }
    if (late_remain_finish.is_null())
        late_remain_finish = rem_late_end_date.is_null() ? reend_date : rem_late_end_date;

    start_date = target_start_date;
    end_date = target_end_date;
    if (status == kComplete) {
        start_date = act_start_date;
        end_date = act_end_date;
        if (calendar) act_drtn_hr_cnt = hours(act_start_date, act_end_date);
    } else if (status == kActive) {
        start_date = act_start_date;
        end_date = reend_date;
        // Without a data date the actual duration stays unset rather than measured to 1970.
        if (calendar && !dataDate.is_null()) act_drtn_hr_cnt = hours(act_start_date, dataDate);
    }
    total_drtn_hr_cnt = s_dur(remain_drtn_hr_cnt.as_double() + act_drtn_hr_cnt.as_double());

    act_cost = s_cost(act_ot_cost.amount() + act_reg_cost.amount());
    total_cost = s_cost(remain_cost.amount() + act_cost.amount());
    act_qty = s_unit(act_reg_qty.Value() + act_ot_qty.Value(), s_unit::kWork);
    total_qty = s_unit(remain_qty.Value() + act_qty.Value(), s_unit::kWork);

    // No units at all: no percentage, rather than 0/0.
    effort_complete_pct = s_percent(0.0);
    effort_complete_pct.set_null(true);
    if (total_qty.Value() != 0.0) {
        const double pct = act_qty.Value() / total_qty.Value() * 100.0;
        if (std::isfinite(pct)) effort_complete_pct = s_percent(pct);
    }

    if (resource && resource->calendar && activity) {
        relag_drtn_hr_cnt = s_dur(Hours(
            resource->calendar->WorkingMinutesBetweenCached(activity->restart_date, restart_date)));
    }
    // Shared with the resource and the curve: most assignments repeat a few texts.
    if (resource) {
        resource_id_name = s_string();
        resource_id_name.share(resource->IdName());
    }
    if (curve) {
        curve_name.share(curve->curv_name);
        curve_name.set_null(curve->curv_name.is_null());
    }
    if (manual_curve) {
        curve_name.set_text(L"Manual");
        const CurveTexts& texts = GetCurveTexts();
        m_manualCurves = std::make_unique<ManualCurves>();
        ParseManualCurve(texts.target_crv, m_manualCurves->target);
        ParseManualCurve(texts.actual_crv, m_manualCurves->actual);
        ParseManualCurve(texts.remain_crv, m_manualCurves->remain);
    }

    // Display kinds: units per time and prices, then material quantities with their unit.
    UnitCell* const quantities[] = {&act_ot_qty, &act_reg_qty, &act_this_per_qty, &act_qty,
                                    &total_qty,  &target_qty,  &remain_qty};
    target_qty_per_hr.SetKind(s_unit::kWorkPerTime);
    remain_qty_per_hr.SetKind(s_unit::kWorkPerTime);
    cost_per_qty.SetKind(s_unit::kPricePerHour);
    // Applied to compact cells and to the workbook block's value objects alike.
    const auto forEachUnit = [&](auto&& apply) {
        apply(target_qty_per_hr);
        apply(remain_qty_per_hr);
        apply(cost_per_qty);
        for (UnitCell* q : quantities) apply(*q);
        if (m_workbook) {
            apply(m_workbook->staffed_remain_qty);
            apply(m_workbook->unstaffed_remain_qty);
        }
    };
    if (resource && resource->rsrc_type.value() == kMaterial) {
        target_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
        remain_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
        cost_per_qty.SetKind(s_unit::kPricePerUnit);
        for (UnitCell* q : quantities) q->SetKind(s_unit::kQuantity);
        if (m_workbook) {
            m_workbook->staffed_remain_qty.SetKind(s_unit::kQuantity);
            m_workbook->unstaffed_remain_qty.SetKind(s_unit::kQuantity);
        }
        if (resource->unit) {
            const std::wstring suffix = resource->unit->unit_abbrev.to_string();
            forEachUnit([&](auto& u) { u.set_suffix(suffix); });
        }
    }
    if (role && rsrc_type.value() == kMaterial)
        forEachUnit([](auto& u) { u.SetKind(s_unit::kNoNumber); });

    if (!dataDate.is_null()) data_date = dataDate;
}

void AssignmentRecord::DeriveAfterXlsLoad() {
    FieldCatalog* fields = document ? document->fields.get() : nullptr;
    const auto available = [fields](uint32_t id) {
        const FieldDef* def = fields ? fields->FindAssignmentField(id) : nullptr;
        return def && def->IsAvailable();
    };
    if (resource && available(645) && available(703)) {
        AppendResourceIdName(resource_id_name, *resource);
        if (FieldDef* def = fields->FindAssignmentField(644)) def->SetAvailable(true);
    }
    if (curve && available(647)) curve_name = curve->curv_name;
    const s_date dataDate = DataDateOf(OwningProject());
    if (!dataDate.is_null()) data_date = dataDate;
}

void AssignmentRecord::ParseManualCurve(const s_string& text, std::vector<CurveSegment>& curve) {
    const std::wstring whole = text.text();
    const std::wstring_view all = whole;
    double start = 0.0;
    size_t at = 0;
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
constexpr PendingNumber kPendingNumbers[] = {
    &AssignmentRecord::Pending::pend_complete_pct,
    &AssignmentRecord::Pending::pend_act_reg_qty,
    &AssignmentRecord::Pending::pend_act_ot_qty,
    &AssignmentRecord::Pending::prior_ts_act_reg_qty,
    &AssignmentRecord::Pending::prior_ts_act_ot_qty,
};
constexpr size_t kPendingNumberCount = std::size(kPendingNumbers);

}  // namespace

const AssignmentRecord::Pending& AssignmentRecord::GetPending() const noexcept {
    if (m_pending) return *m_pending;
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

AssignmentRecord::Pending& AssignmentRecord::EditPending() {
    if (!m_pending) {
        m_pending = std::make_unique<Pending>(GetPending());  // keeps the zeros read so far
        m_pendingZeros = 0;
    }
    return *m_pending;
}

void AssignmentRecord::SetPendingNumber(s_double Pending::*member, double value) {
    if (!m_pending && value == 0.0 && !std::signbit(value)) {
        for (size_t i = 0; i < kPendingNumberCount; ++i) {
            if (kPendingNumbers[i] != member) continue;
            m_pendingZeros = uint8_t(m_pendingZeros | (1u << i));
            return;
        }
    }
    EditPending().*member = s_double(value);
}

const AssignmentRecord::CurveTexts& AssignmentRecord::GetCurveTexts() const noexcept {
    static const CurveTexts kNone;
    return m_curveTexts ? *m_curveTexts : kNone;
}

AssignmentRecord::CurveTexts& AssignmentRecord::EditCurveTexts() {
    if (!m_curveTexts) m_curveTexts = std::make_unique<CurveTexts>();
    return *m_curveTexts;
}

AssignmentRecord::WorkbookValues& AssignmentRecord::EditWorkbookValues() {
    if (!m_workbook) m_workbook = std::make_unique<WorkbookValues>();
    return *m_workbook;
}

const AssignmentRecord::ManualCurves& AssignmentRecord::GetManualCurves() const noexcept {
    static const ManualCurves kNone;
    return m_manualCurves ? *m_manualCurves : kNone;
}

}  // namespace kestrel::document
