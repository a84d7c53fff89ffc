/*
 * Answers field lookups for a resource and derives the values that depend on its linked rates,
 * unit, roles and assignments. GetColumnValue tries user fields and resource codes first and falls
 * back to GetValue, whose table maps column names to members or to linked records. Both Derive
 * methods choose current_rate before setting kinds on it, and the price and limit fields are read
 * through that pointer. The links must therefore be in place before deriving, and for
 * DeriveAfterXerLoad the feedback entries must already be split.
 */
#include "model/resource_record.h"

#include <algorithm>

#include "catalogue/field_ids.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/field_dispatch.h"
#include "model/task_record.h"
#include "values/clock.h"

namespace kestrel::document {

ResourceRecord::ResourceRecord() = default;
ResourceRecord::~ResourceRecord() = default;

const s_string& ResourceRecord::IdName() {
    // Built on the first call, for example "R1.Crew" from "R1" and "Crew". While the flag stays
    // set, a later change to either name does not reach the result.
    if (!m_idNameMade) {
        // Each part up to any NUL in it, as the texts were shown before they were shared.
        m_idName.append(rsrc_short_name.text().c_str());
        m_idName.append(L".");
        m_idName.append(rsrc_name.text().c_str());
        m_idNameMade = true;
    }
    return m_idName;
}

ResourceRecord::WorkbookValues& ResourceRecord::Workbook() {
    // Made on first use. The lookups for assigned_flag, primary_flag and user_id test the pointer
    // themselves, so reading them does not create the block.
    if (!m_workbook) m_workbook = std::make_unique<WorkbookValues>();
    return *m_workbook;
}

s_val* ResourceRecord::WithCalendarFactors(s_unit& quantity) {
    // The factors are written into the quantity itself at each read, so they follow the calendar
    // linked at that moment. Without a calendar the quantity is returned as it stands.
    if (calendar) TakeCalendarFactors(quantity, *calendar);
    return &quantity;
}

s_val* ResourceRecord::CurrentPrice(int number) {
    if (!current_rate) return nullptr;
    // Price gives null for a number outside 1 to 5, so only those may be passed.
    return WithCalendarFactors(*current_rate->Price(number));
}

s_val* ResourceRecord::GetValue(int fieldId) {
    using R = ResourceRecord;
    // Built once, on the first call, and shared by all resources, which is why the lambdas capture
    // nothing and take the record as a parameter. The entries clndr_id, role_id and shift_id show
    // the linked record's name rather than its id, and give null when the link is missing.
    static const FieldDispatch<R> kDispatch(
        FieldTable::Resource,
        {
            KESTREL_FIELD(R, active_flag),
            KESTREL_FIELD(R, auto_compute_act_flag),
            KESTREL_FIELD(R, def_cost_qty_link_flag),
            KESTREL_FIELD(R, email_addr),
            KESTREL_FIELD(R, employee_code),
            KESTREL_FIELD(R, office_phone),
            KESTREL_FIELD(R, other_phone),
            KESTREL_FIELD(R, ot_flag),
            KESTREL_FIELD(R, ot_factor),
            KESTREL_FIELD(R, rsrc_short_name),
            KESTREL_FIELD(R, rsrc_name),
            KESTREL_FIELD(R, rsrc_notes),
            KESTREL_FIELD(R, rsrc_type),
            KESTREL_FIELD(R, role_code_list),
            KESTREL_FIELD(R, role_list),
            KESTREL_FIELD(R, rsrc_title_name),
            {L"assigned_flag",
             [](R& r) -> s_val* { return r.m_workbook ? &r.m_workbook->assigned_flag : nullptr; }},
            {L"primary_flag",
             [](R& r) -> s_val* { return r.m_workbook ? &r.m_workbook->primary_flag : nullptr; }},
            {L"user_id",
             [](R& r) -> s_val* { return r.m_workbook ? &r.m_workbook->user_name : nullptr; }},
            {L"clndr_id",
             [](R& r) -> s_val* { return r.calendar ? &r.calendar->clndr_name : nullptr; }},
            {L"curr_id",
             [](R& r) -> s_val* { return r.currency ? &r.currency->curr_type : nullptr; }},
            {L"role_id", [](R& r) -> s_val* { return r.role ? &r.role->role_name : nullptr; }},
            {L"shift_id", [](R& r) -> s_val* { return r.shift ? &r.shift->shift_name : nullptr; }},
            {L"def_qty_per_hr",
             [](R& r) -> s_val* { return r.WithCalendarFactors(r.def_qty_per_hr); }},
            {L"max_qty_per_hr",
             [](R& r) -> s_val* {
                 return r.current_rate ? r.WithCalendarFactors(r.current_rate->max_qty_per_hr)
                                       : nullptr;
             }},
            {L"cost_per_qty", [](R& r) { return r.CurrentPrice(1); }},
            {L"cost_per_qty2", [](R& r) { return r.CurrentPrice(2); }},
            {L"cost_per_qty3", [](R& r) { return r.CurrentPrice(3); }},
            {L"cost_per_qty4", [](R& r) { return r.CurrentPrice(4); }},
            {L"cost_per_qty5", [](R& r) { return r.CurrentPrice(5); }},
        });
    return OrMissing(kDispatch.Get(*this, fieldId));
}

s_val* ResourceRecord::GetColumnValue(int fieldId) {
    // A user field without a value here falls through to GetValue, as does a resource code that is
    // not assigned or whose assignment has no linked code.
    if (document && IsUserField(fieldId)) {
        if (s_val* v = document->UserFieldValue(rsrc_id, fieldId, Document::UserFieldOwner::Other))
            return v;
    } else if (const uint32_t type = ResourceCodeTypeOf(fieldId); document && type != 0) {
        ResourceCodeAssignmentRecord* assignment =
            document->FindResourceCodeAssignment(rsrc_id, s_unsigned_long(type));
        if (assignment && assignment->code) return &assignment->code->rsrc_catg_short_name;
    }
    return GetValue(fieldId);
}

int64_t ResourceRecord::CurrentRateReference() {
    // Rates start at wall-clock times, so "now" is the local wall clock; a rate starting within
    // the next hour already counts as current.
    return WallClockNow() + 3600;
}

ResourceRateRecord* ResourceRecord::FindCurrentRate() {
    return FindCurrentRateAt(CurrentRateReference());
}

ResourceRateRecord* ResourceRecord::FindCurrentRateAt(int64_t reference) {
    // A missing start date holds 0, so such a rate counts as starting in 1970.
    const auto start = [](const ResourceRateRecord* rate) { return rate->start_date.seconds(); };
    // Nulls go first because the comparison below dereferences its arguments.
    rates.erase(std::remove(rates.begin(), rates.end(), nullptr), rates.end());
    // Reorders the resource's own list, latest start first, and leaves it so. Being stable, it
    // keeps rates with equal starts in their previous order, so the earlier listed one is chosen.
    std::stable_sort(rates.begin(), rates.end(),
                     [&](const ResourceRateRecord* a, const ResourceRateRecord* b) {
                         return start(a) > start(b);
                     });
    for (ResourceRateRecord* rate : rates) {
        // The first match is the latest rate already started: with starts 500, 900 and 1200 and a
        // reference of 1000, the one at 900. A start equal to the reference does not count. If
        // none matches, the result is null.
        if (start(rate) < reference) return rate;
    }
    return nullptr;
}

void ResourceRecord::DeriveAfterXerLoad() {
    current_rate = FindCurrentRate();
    const bool material = IsMaterial();
    // Stays null for resources that are not material and for material without a unit, so their
    // suffixes are left alone.
    const s_string* suffix = material && unit ? &unit->unit_abbrev : nullptr;
    if (current_rate) {
        // Only the current rate's prices get their kind here; the other rates in the list are not
        // touched.
        for (int number = 1; number <= 5; ++number) {
            s_unit& price = *current_rate->Price(number);
            price.SetKind(material ? s_unit::kPricePerUnit : s_unit::kPricePerHour);
            if (suffix) price.set_suffix(suffix->text());
        }
        if (material) {
            current_rate->max_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
            if (suffix) current_rate->max_qty_per_hr.set_suffix(suffix->text());
        }
    }
    if (material) {
        def_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
        if (suffix) def_qty_per_hr.set_suffix(suffix->text());
    }

    std::wstring codes;
    std::wstring names;
    bool first = true;
    for (const ResourceRoleRecord* link : resource_roles) {
        if (!link) continue;
        // A flag rather than a test for empty text: with short names "" and "PM" the list becomes
        // ", PM", so codes and names stay aligned position by position.
        if (!first) {
            codes += L", ";
            names += L", ";
        }
        first = false;
        link->role_short_name.view().append_to(codes);
        link->role_name.view().append_to(names);
    }
    // Appended, not assigned: the role texts were undoubled when read.
    role_code_list = s_string();
    role_code_list.append(codes.c_str());
    role_list = s_string();
    role_list.append(names.c_str());

    // The pointers are borrowed from the activities' feedback records. Entries are added per
    // assignment, so an activity assigned twice to this resource contributes its entries twice.
    feedback_entries.clear();
    for (const AssignmentRecord* assignment : assignments) {
        if (!assignment || !assignment->activity || !assignment->activity->feedback) continue;
        for (const FeedbackEntry& entry : assignment->activity->feedback->entries) {
            feedback_entries.push_back(&entry);
        }
    }
}

void ResourceRecord::DeriveAfterXlsLoad() {
    // Set before the early returns, so resources that are not material, or have no document, get
    // their current rate too.
    current_rate = FindCurrentRate();
    const FieldCatalog* fields = document ? document->fields.get() : nullptr;
    if (!fields || !IsMaterial()) return;
    // A field missing from the catalogue counts as not present, the same as one that is not
    // available.
    const auto present = [fields](uint32_t id) {
        const FieldDef* def = fields->FindResourceField(id);
        return def && def->IsAvailable();
    };
    // Without both of these columns nothing more is changed, not even the prices.
    if (!present(kResourceTypeField) || !present(kResourceDefaultUnitsPerTimeField)) return;
    def_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
    if (!current_rate) return;
    if (present(kResourceMaxUnitsPerTimeField))
        current_rate->max_qty_per_hr.SetKind(s_unit::kQuantityPerTime);
    for (int number = 1; number <= 5; ++number) {
        // Prices count from 1 and the field array from 0, so price 1 is checked against element 0.
        // Each price changes kind only if its own column is present.
        if (present(kResourcePricePerUnitFields[number - 1]))
            current_rate->Price(number)->SetKind(s_unit::kPricePerUnit);
    }
}

}  // namespace kestrel::document
