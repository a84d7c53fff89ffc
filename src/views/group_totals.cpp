// The column totals of the group bands: earliest and latest dates, sums, working-time durations
// and captions, by the summary kind of the column's catalogue entry.
#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "layouts/layout.h"
#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/time_phased.h"
#include "model/wbs_record.h"
#include "values/app_settings.h"
#include "values/day_arith.h"
#include "values/s_cost.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"
#include "views/group_item.h"
#include "views/view.h"

namespace kestrel::view {

namespace {

const wchar_t kDefaultCalendar[] = L"Standard 5 Day Workweek";

// Both forms of having no value count the same wherever this code picks, sums or measures, so a
// caller needs one test before it uses a child's value.
bool IsAbsent(const s_val& v) noexcept { return IsMissing(v) || v.is_null(); }

// The unique_ptr owns the new string while set_text runs, so an exception there leaks nothing.
// release() then hands the ownership to the returned ValuePtr.
ValuePtr Text(std::wstring text) {
    auto value = std::make_unique<s_string>();
    value->set_text(std::move(text));
    return ValuePtr(value.release());
}

// Does nothing without a calendar, or when the unit already carries factors from one, so the first
// calendar applied wins. The flag set at the end is what makes a second call leave the factors
// alone.
void TakeCalendarFactors(s_unit& unit, const document::CalendarRecord* calendar) {
    if (!calendar || unit.FactorsFromCalendar()) return;
    unit.SetFactors(calendar->day_hr_cnt.as_double(), calendar->week_hr_cnt.as_double(),
                    calendar->month_hr_cnt.as_double(), calendar->year_hr_cnt.as_double());
    unit.SetFactorsFromCalendar(true);
}

/// How one duration column is measured: between two bounds, each the earliest (E) or latest (L)
/// of the children's values of a date field.
struct DurationRule {
    int field;
    // False takes the earliest of the children's start values, true the latest. Total float uses
    // true on both sides: latest early finish to latest late finish.
    bool startLatest;
    int startField;
    bool finishLatest;
    int finishField;
    bool nullBoundGivesNull;  // else two absent bounds count as no time at all
    // A signed rule gives negative hours when the finish lies before the start. The flag also
    // decides what a start without a finish means in MeasureRule: zero time for an unsigned rule,
    // no total for a signed one.
    bool isSigned;
};

// Column order is field, startLatest, startField, finishLatest, finishField, nullBoundGivesNull,
// isSigned. The date variances run from the current date to the baseline date, so a band that
// finishes after its baseline gets a negative value. The two duration variances are absent here
// because ComputeGroupDuration subtracts totals for them.
constexpr DurationRule kActivityDurations[] = {
    {document::kActivityActualDurationField, false, document::kActivityActualStartField, true,
     document::kActivityActualProgressDateField, false, false},
    {document::kActivityAtCompletionDurationField, false, document::kActivityStartField, true,
     document::kActivityFinishField, false, false},
    {document::kActivityOriginalDurationField, false, document::kActivityPlannedStartField, true,
     document::kActivityPlannedFinishField, false, false},
    {document::kActivityRemainingDurationField, false, document::kActivityRemainingEarlyStartField,
     true, document::kActivityRemainingEarlyFinishField, false, false},
    {document::kActivityTotalFloatField, true, document::kActivityEarlyFinishField, true,
     document::kActivityLateFinishField, false, true},
    {document::kActivityBlProjectDurationField, false, document::kActivityBlProjectStartField, true,
     document::kActivityBlProjectFinishField, true, false},
    {document::kActivityBl1DurationField, false, document::kActivityBl1StartField, true,
     document::kActivityBl1FinishField, true, false},
    {document::kActivityVarianceBlProjectFinishDateField, true, document::kActivityFinishField,
     true, document::kActivityBlProjectFinishField, true, true},
    {document::kActivityVarianceBlProjectStartDateField, false, document::kActivityStartField,
     false, document::kActivityBlProjectStartField, true, true},
    {document::kActivityVarianceBl1FinishDateField, true, document::kActivityFinishField, true,
     document::kActivityBl1FinishField, true, true},
    {document::kActivityVarianceBl1StartDateField, false, document::kActivityStartField, false,
     document::kActivityBl1StartField, true, true},
};
// None of these is signed. The baseline span alone turns null when a bound is absent; for the
// other three an absent finish counts as zero hours.
constexpr DurationRule kWbsDurations[] = {
    {document::kWbsActualDurationField, false, document::kWbsActualStartField, true,
     document::kWbsActualProgressDateField, false, false},
    {document::kWbsAtCompletionDurationField, false, document::kWbsStartField, true,
     document::kWbsFinishField, false, false},
    {document::kWbsBlProjectDurationField, false, document::kWbsBlProjectStartField, true,
     document::kWbsBlProjectFinishField, true, false},
    {document::kWbsRemainingDurationField, false, document::kWbsRemainingEarlyStartField, true,
     document::kWbsRemainingEarlyFinishField, false, false},
};
// The same split as for the WBS: without a finish, at-completion reads as zero time, while the
// baseline span gives no total.
constexpr DurationRule kProjectDurations[] = {
    {document::kProjectAtCompletionDurationField, false, document::kProjectStartField, true,
     document::kProjectFinishField, false, false},
    {document::kProjectBlProjectDurationField, false, document::kProjectBlProjectStartField, true,
     document::kProjectBlProjectFinishField, true, false},
};

// Returns a pointer into a constexpr table, so it stays valid for the whole run. Null means that
// the field has no span rule, and callers must test for it before they measure.
template <size_t N>
const DurationRule* FindRule(const DurationRule (&rules)[N], int field) {
    for (const DurationRule& rule : rules)
        if (rule.field == field) return &rule;
    return nullptr;
}

// The hours are the stored amount; the factors say how many hours make a day, week, month or year
// on this calendar. Setting the flag marks them as the calendar's, in the same way as
// TakeCalendarFactors does for units.
s_dur WithFactors(double hours, const document::CalendarRecord& calendar) {
    s_dur result(hours);
    result.SetFactors(calendar.day_hr_cnt.as_double(), calendar.week_hr_cnt.as_double(),
                      calendar.month_hr_cnt.as_double(), calendar.year_hr_cnt.as_double());
    result.SetFactorsFromCalendar(true);
    return result;
}

/// Keeps only the hours and the null and blank flags: band totals show in the default factors.
ValuePtr DefaultFactors(const s_dur& d) {
    // The constructor takes hours alone, so null and blank have to be copied by hand. Without
    // that, a band without a span would turn from no total into a number.
    auto* copy = new s_dur(d.Hours());
    copy->set_null(d.is_null());
    copy->SetBlank(d.IsBlank());
    return ValuePtr(copy);
}

/// Turns the hours of a duration into the number of the duration unit of time shown.
void InDisplayUnit(s_val& value) {
    // The cast is unchecked: the caller must pass an s_dur, as ActivityGroupItem::ComputeTotal
    // does with the result of DefaultFactors. The division uses the factors the value holds at
    // that moment; with 8 hours to the day, 40 hours become 5.
    auto& duration = static_cast<s_dur&>(value);
    const int unit = Settings().duration.unitOfTime;
    // A null total stays null, hours need no conversion, and a setting that is no unit of time has
    // no factor to divide by.
    if (duration.is_null() || unit == kHours || !IsUnitOfTime(unit)) return;
    duration.SetHours(duration.Hours() / duration.Factors().ForUnit(unit));
}

/// The calendar that every counted child names, or null when they differ, one names none or
/// none is counted. `calendarOf(row, out)` answers whether the row counts and sets its calendar.
template <class CalendarOf>
document::CalendarRecord* CommonCalendar(const RowList& children, CalendarOf calendarOf) {
    // Calendars are compared by address, so two records with equal contents still count as
    // different. Rows on calendars A, A and B give null at the third row; rows that all name A
    // give A.
    document::CalendarRecord* common = nullptr;
    bool seen = false;
    for (const auto& child : children) {
        document::CalendarRecord* calendar = nullptr;
        if (!calendarOf(*child, calendar)) continue;
        // The flag, not a null pointer, tells the first counted row from later ones. A first row
        // without a calendar must settle the answer as null instead of letting the next row set
        // it.
        if (!seen) {
            common = calendar;
            seen = true;
        } else if (calendar != common) {
            common = nullptr;
        }
        // Once common is null after a counted row, no later row may bring a calendar back, so the
        // walk ends here.
        if (!common) break;
    }
    return common;
}

}  // namespace

// --- shared helpers of the base item

s_val* GroupItem::EarliestOfChildren(const RowList& children, const document::FieldDef& entry) {
    // The result points at a child's own value or at the shared null value, so callers clone it
    // before they keep or change it. A column that is not a date, or a band without children,
    // gives null.
    if (entry.ValueKind() != document::kDateKind || children.empty()) return &s_val::null_value();
    const int id = int(entry.BaseId());
    s_val* best = children.front()->GetFieldValue(id);
    for (size_t i = 1; i < children.size(); ++i) {
        s_val* v = children[i]->GetFieldValue(id);
        // A strict comparison keeps the first of equal dates. How an absent value ranks against a
        // date is left to less here; the finish-date handling of LatestOfChildren has no
        // counterpart.
        if (v->less(*best)) best = v;
    }
    return best;
}

s_val* GroupItem::LatestOfChildren(const RowList& children, const document::FieldDef& entry) {
    if (entry.ValueKind() != document::kDateKind || children.empty()) return &s_val::null_value();
    const uint32_t id = entry.BaseId();
    const bool finishType = entry.IsFinishDate();
    s_val* best = children.front()->GetFieldValue(int(id));
    for (size_t i = 1; i < children.size(); ++i) {
        s_val* v = children[i]->GetFieldValue(int(id));
        // For finish dates a present value beats an absent one on either side. With 3 March,
        // absent, 5 March the second child is skipped and the third wins. Two absent values, and
        // columns of other dates, go on to the plain comparison.
        if (finishType && IsAbsent(*best) != IsAbsent(*v)) {
            if (IsAbsent(*best)) best = v;
            continue;
        }
        // Among equal dates the last child wins, the reverse of EarliestOfChildren. Equal instants
        // can still differ in their marks, so the choice can show in the cloned value.
        if (!best->greater(*v)) best = v;
    }
    return best;
}

ValuePtr GroupItem::SumIntegers(const RowList& children, int fieldId) {
    // 64-bit, so thousands of large counts cannot wrap; a total past the 32-bit range is shown
    // as a plain number instead of a wrapped integer.
    int64_t sum = 0;
    for (const auto& child : children) sum += child->GetFieldValue(fieldId)->as_long();
    // A sum of 2147483647 still becomes an s_int; one more, 2147483648, becomes an s_double.
    // Callers therefore cannot assume the type of the result.
    if (sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max())
        return ValuePtr(new s_int(int32_t(sum)));
    return ValuePtr(new s_double(double(sum)));
}

// Absent children are left out, so 8, absent and 12 give 20. If no child has a value the result is
// a default s_unit, which keeps a band without data apart from one whose amounts add up to zero.
ValuePtr GroupItem::SumUnits(const RowList& children, int fieldId,
                             const document::CalendarRecord* factorsFrom) {
    double sum = 0.0;
    bool any = false;
    for (const auto& child : children) {
        const s_val* v = child->GetFieldValue(fieldId);
        if (IsAbsent(*v)) continue;
        sum += v->as_double();
        any = true;
    }
    if (!any) return ValuePtr(new s_unit());
    auto* unit = new s_unit(sum, 0);
    // A null calendar leaves the factors as they are. The WBS and OBS bands use that by passing
    // nullptr.
    TakeCalendarFactors(*unit, factorsFrom);
    return ValuePtr(unit);
}

namespace {

/// The two bounds of a rule and the working hours between them on the calendar.
template <class Lookup>
s_dur MeasureRule(const DurationRule& rule, const RowList& children, Lookup entryOf,
                  const document::CalendarRecord& calendar,
                  s_val* (*earliest)(const RowList&, const document::FieldDef&),
                  s_val* (*latest)(const RowList&, const document::FieldDef&)) {
    // entryOf searches the field table of the calling band type, which lets one routine serve
    // activities, WBS nodes, projects and assignments. Null from it means that the column does not
    // exist.
    const document::FieldDef* startEntry = entryOf(rule.startField);
    const document::FieldDef* finishEntry = entryOf(rule.finishField);
    // A file without one of the two date columns (a workbook export of some columns) has no
    // span to measure: no total rather than one that reads as no time.
    if (!startEntry || !finishEntry || !startEntry->IsAvailable() || !finishEntry->IsAvailable())
        return s_dur();
    s_val* start = rule.startLatest ? latest(children, *startEntry)
                                    : earliest(children, *startEntry);
    s_val* finish = rule.finishLatest ? latest(children, *finishEntry)
                                      : earliest(children, *finishEntry);
    // The type test belongs to the absence test: the static_casts below are valid only for an
    // s_date, and the pickers give the shared null value for a column that is not a date.
    const bool startAbsent = IsAbsent(*start) || !start->is_date();
    const bool finishAbsent = IsAbsent(*finish) || !finish->is_date();
    // Baseline spans and the date variances stop here when one side is absent. This has to come
    // before the next test, which would otherwise give zero hours for a baseline without dates.
    if (rule.nullBoundGivesNull && (startAbsent || finishAbsent)) return s_dur();
    // A span without an end is no time, as one without either bound (a band not started, or
    // without dates); one with an end but no start would count from 1970, and a signed one
    // without its end back to it: no total.
    if (finishAbsent && (startAbsent || !rule.isSigned)) return WithFactors(0.0, calendar);
    if (startAbsent || finishAbsent) return s_dur();
    const s_date& s = static_cast<const s_date&>(*start);
    const s_date& f = static_cast<const s_date&>(*finish);
    // A reversed signed span is measured forwards, from finish to start, and then negated. With an
    // early finish on Friday 17:00, a late finish on Wednesday 17:00 and 8 working hours on both
    // Thursday and Friday, 960 minutes give -16 hours.
    if (rule.isSigned && f.seconds() < s.seconds())
        return WithFactors(-double(calendar.WorkingMinutesBetween(f, s)) / 60.0, calendar);
    // Working minutes become hours, the amount s_dur holds: 2400 minutes give 40 hours.
    return WithFactors(double(calendar.WorkingMinutesBetween(s, f)) / 60.0, calendar);
}

}  // namespace

// --- activity bands

const document::CalendarRecord* ActivityGroupItem::GroupCalendar(const RowList& children) {
    // Null from here means that the band cannot be measured, and ComputeGroupDuration turns it
    // into a null duration. Units still add up without a calendar and merely keep their own
    // factors.
    document::Document* doc = GetDocument();
    if (!doc || !doc->fields) return nullptr;
    const document::FieldDef* calendarField =
        doc->fields->FindActivityFieldByBaseId(document::kActivityCalendarField);
    // Workbook exports name no activity calendar and carry no working time.
    if (!calendarField || !calendarField->IsAvailable())
        return doc->IsXls() ? &document::StandardWorkweek() : nullptr;
    // ComputeTotal answers this field with the name the children share, or with an empty text when
    // they differ, so an empty name leads to the default calendar.
    std::wstring name = GetTotal(children, document::kActivityCalendarField)->to_string();
    if (name.empty()) name = kDefaultCalendar;
    return CalendarNamed(name);
}

// Three ways lead to a result: no calendar or no rule gives null, the two duration variances
// subtract other totals, and the rest is measured between two dates through kActivityDurations.
s_dur ActivityGroupItem::ComputeGroupDuration(const RowList& children, int fieldId,
                                              const document::CalendarRecord* calendar) {
    if (!calendar) return s_dur();
    // A duration variance is baseline minus at completion, not a span between dates. A baseline
    // total of 80 and an at-completion total of 100 give -20, so a band that takes longer than
    // planned shows a negative variance.
    if (fieldId == document::kActivityVarianceBlProjectDurationField ||
        fieldId == document::kActivityVarianceBl1DurationField) {
        const s_val* baseline =
            GetTotal(children, fieldId == document::kActivityVarianceBlProjectDurationField
                                   ? document::kActivityBlProjectDurationField
                                   : document::kActivityBl1DurationField);
        const s_val* atCompletion =
            GetTotal(children, document::kActivityAtCompletionDurationField);
        // One absent side means there is nothing to compare. Read as a number it would make the
        // other total look like the whole variance.
        if (IsAbsent(*baseline) || IsAbsent(*atCompletion)) return s_dur();
        return WithFactors(baseline->as_double() - atCompletion->as_double(), *calendar);
    }
    const DurationRule* rule = FindRule(kActivityDurations, fieldId);
    if (!rule) return s_dur();
    // The document and its fields are dereferenced without a test. ComputeTotal passes the
    // calendar from GroupCalendar, which is null when either is absent, so the check on the
    // calendar above covers them. Another caller must keep to that.
    document::FieldCatalog& catalog = *GetDocument()->fields;
    auto entryOf = [&catalog](int id) { return catalog.FindActivityFieldByBaseId(uint32_t(id)); };
    return MeasureRule(*rule, children, entryOf, *calendar, &EarliestOfChildren,
                       &LatestOfChildren);
}

// The group name and the calendar are answered before the catalogue is consulted, so they work
// without a document. For the other fields the catalogue entry decides: its summary kind picks the
// calculation and its value kind the type.
ValuePtr ActivityGroupItem::ComputeTotal(const RowList& children, int fieldId) {
    if (fieldId == document::kActivityGroupNameField) return Text(GetTitle());
    if (fieldId == document::kActivityCalendarField) {
        std::wstring common;
        for (size_t i = 0; i < children.size(); ++i) {
            std::wstring text =
                children[i]->GetFieldValue(document::kActivityCalendarField)->to_string();
            if (i == 0) {
                common = std::move(text);
            } else if (text != common) {
                // One differing name settles it: the text is emptied and the loop ends. A band
                // without children ends with the same empty text.
                common.clear();
                break;
            }
        }
        return Text(std::move(common));
    }
    document::Document* doc = GetDocument();
    if (!doc || !doc->fields) return ValuePtr(&s_val::null_value());
    const document::FieldDef* entry = doc->fields->FindActivityFieldByBaseId(uint32_t(fieldId));
    // A column unknown to the catalogue and one marked as having no summary both give the shared
    // null value, not a zero.
    if (!entry || entry->SummaryKind() == document::kNoSummary)
        return ValuePtr(&s_val::null_value());
    switch (entry->SummaryKind()) {
        case document::kEarliestSummary:
        case document::kLatestSummary: {
            s_val* picked = entry->SummaryKind() == document::kEarliestSummary
                                ? EarliestOfChildren(children, *entry)
                                : LatestOfChildren(children, *entry);
            // The picked value belongs to a child row, or is the shared null value. The marks are
            // cleared on a clone so that the child's own cell keeps them.
            ValuePtr total = CloneValue(*picked);
            if (total->is_date() && !IsMissing(*total)) {
                // Band dates never carry the actual or constraint marks of one activity.
                auto& date = static_cast<s_date&>(*total);
                date.set_suffix_kind(0);
                date.set_blank(false);
            }
            return total;
        }
        // Only integers and units are added up in activity bands. Another value kind with this
        // summary gives null.
        case document::kTotalSummary:
            if (entry->ValueKind() == document::kIntegerKind) return SumIntegers(children, fieldId);
            if (entry->ValueKind() == document::kUnitsKind)
                return SumUnits(children, fieldId, GroupCalendar(children));
            return ValuePtr(&s_val::null_value());
        case document::kDurationSummary: {
            // The calendar's factors serve the measuring and are dropped afterwards; the hours and
            // the flags go on.
            ValuePtr total =
                DefaultFactors(ComputeGroupDuration(children, fieldId, GroupCalendar(children)));
            // A workbook's durations are numbers in its display unit, shown as they stand: a
            // measured total is given in that unit too. The variances subtract totals that are.
            if (doc->IsXls() && fieldId != document::kActivityVarianceBlProjectDurationField &&
                fieldId != document::kActivityVarianceBl1DurationField)
                InDisplayUnit(*total);
            return total;
        }
        default: return ValuePtr(&s_val::null_value());
    }
}

// --- WBS and OBS bands

document::CalendarRecord* WBSGroupItem::FindGroupCalendar(const RowList& children) const {
    // A row without a WBS node is passed over, but a node without a calendar counts and makes the
    // answer null. One such node is enough to send the band to the default calendar.
    document::CalendarRecord* common =
        CommonCalendar(children, [](const Row& row, document::CalendarRecord*& calendar) {
            const document::WbsRecord* node = row.GetWBS();
            if (node) calendar = node->calendar;
            return node != nullptr;
        });
    // Differing calendars, an absent one and a band without nodes share this fallback, so the
    // result does not tell which case applied.
    return common ? common : CalendarNamed(kDefaultCalendar);
}

s_dur WBSGroupItem::ComputeGroupDuration(const RowList& children, int fieldId,
                                         const document::CalendarRecord* calendar) {
    // The checks on the rule, the calendar and the document come before the catalogue is
    // dereferenced. Failing one gives a null duration, not zero hours.
    const DurationRule* rule = FindRule(kWbsDurations, fieldId);
    document::Document* doc = GetDocument();
    if (!rule || !calendar || !doc || !doc->fields) return s_dur();
    document::FieldCatalog& catalog = *doc->fields;
    auto entryOf = [&catalog](int id) { return catalog.FindWbsFieldByBaseId(uint32_t(id)); };
    return MeasureRule(*rule, children, entryOf, *calendar, &EarliestOfChildren,
                       &LatestOfChildren);
}

ValuePtr WBSGroupItem::WbsTotal(const RowList& children, int fieldId,
                                const document::FieldDef* entry,
                                const document::CalendarRecord* calendar) {
    // WBS and OBS bands share this code. Each caller brings its own catalogue entry and calendar,
    // and this decides from the summary kind alone. The name is answered first because it needs no
    // entry.
    if (fieldId == document::kWbsGroupNameField) return Text(GetTitle());
    if (!entry || entry->SummaryKind() == document::kNoSummary)
        return ValuePtr(&s_val::null_value());
    switch (entry->SummaryKind()) {
        // The date is cloned with its marks as the child has it; activity bands clear them at this
        // point.
        case document::kEarliestSummary: return CloneValue(*EarliestOfChildren(children, *entry));
        case document::kLatestSummary: return CloneValue(*LatestOfChildren(children, *entry));
        case document::kTotalSummary:
            if (entry->ValueKind() == document::kIntegerKind) return SumIntegers(children, fieldId);
            if (entry->ValueKind() == document::kUnitsKind)
                return SumUnits(children, fieldId, nullptr);
            return ValuePtr(&s_val::null_value());
        case document::kDurationSummary:
            // Without a calendar the band shows zero hours, where an activity band shows no total.
            if (!calendar) return ValuePtr(new s_dur(0.0));
            return DefaultFactors(ComputeGroupDuration(children, fieldId, calendar));
        default: return ValuePtr(&s_val::null_value());
    }
}

ValuePtr WBSGroupItem::ComputeTotal(const RowList& children, int fieldId) {
    document::Document* doc = GetDocument();
    const document::FieldDef* entry =
        doc && doc->fields ? doc->fields->FindWbsFieldByBaseId(uint32_t(fieldId)) : nullptr;
    // Finding the calendar can walk the whole band, so it is done for duration columns alone.
    // WbsTotal does not look at the calendar for other kinds.
    const bool needsCalendar = entry && entry->SummaryKind() == document::kDurationSummary;
    return WbsTotal(children, fieldId, entry,
                    needsCalendar ? FindGroupCalendar(children) : nullptr);
}

ValuePtr OBSGroupItem::ComputeTotal(const RowList& children, int fieldId) {
    document::Document* doc = GetDocument();
    const document::FieldDef* entry =
        doc && doc->fields ? doc->fields->FindByBaseId(uint32_t(fieldId)) : nullptr;
    const bool needsCalendar = entry && entry->SummaryKind() == document::kDurationSummary;
    // An OBS band does not search its rows for a common calendar: its durations are measured on
    // the default one.
    return WbsTotal(children, fieldId, entry,
                    needsCalendar ? CalendarNamed(kDefaultCalendar) : nullptr);
}

// --- project bands

document::CalendarRecord* ProjectGroupItem::FindGroupCalendar(const RowList& children) const {
    document::CalendarRecord* common =
        CommonCalendar(children, [](const Row& row, document::CalendarRecord*& calendar) {
            const document::ProjectRecord* p = row.GetProject();
            // A project's calendar is that of its root WBS node. A project without a root still
            // counts, with no calendar, and so sends the band to the default calendar.
            if (p && p->root_wbs) calendar = p->root_wbs->calendar;
            return p != nullptr;
        });
    return common ? common : CalendarNamed(kDefaultCalendar);
}

s_dur ProjectGroupItem::ComputeGroupDuration(const RowList& children, int fieldId,
                                             const document::CalendarRecord* calendar) {
    const DurationRule* rule = FindRule(kProjectDurations, fieldId);
    document::Document* doc = GetDocument();
    if (!rule || !calendar || !doc || !doc->fields) return s_dur();
    auto fields = doc->fields->Fields(document::FieldTable::Project);
    // The end iterator has to become null here, because MeasureRule takes null as the sign that a
    // column does not exist and must not dereference the end.
    auto entryOf = [fields](int id) -> const document::FieldDef* {
        auto it = document::FindFieldDefByBaseId(fields.begin(), fields.end(), uint32_t(id));
        return it == fields.end() ? nullptr : &*it;
    };
    return MeasureRule(*rule, children, entryOf, *calendar, &EarliestOfChildren,
                       &LatestOfChildren);
}

ValuePtr ProjectGroupItem::ComputeTotal(const RowList& children, int fieldId) {
    document::Document* doc = GetDocument();
    // The early exits mirror the activity bands: without a document, a field or a summary kind the
    // result is the shared null value.
    if (!doc || !doc->fields) return ValuePtr(&s_val::null_value());
    auto fields = doc->fields->Fields(document::FieldTable::Project);
    auto it = document::FindFieldDefByBaseId(fields.begin(), fields.end(), uint32_t(fieldId));
    if (it == fields.end() || it->SummaryKind() == document::kNoSummary)
        return ValuePtr(&s_val::null_value());
    const document::FieldDef& entry = *it;
    switch (entry.SummaryKind()) {
        case document::kEarliestSummary: return CloneValue(*EarliestOfChildren(children, entry));
        case document::kLatestSummary: return CloneValue(*LatestOfChildren(children, entry));
        case document::kTotalSummary:
            if (entry.ValueKind() == document::kIntegerKind) return SumIntegers(children, fieldId);
            // Units take their hour factors from the calendar the projects share or from the
            // default one. WBS bands leave theirs unset.
            if (entry.ValueKind() == document::kUnitsKind)
                return SumUnits(children, fieldId, FindGroupCalendar(children));
            return ValuePtr(&s_val::null_value());
        case document::kDurationSummary: {
            const document::CalendarRecord* calendar = FindGroupCalendar(children);
            if (!calendar) return ValuePtr(new s_dur(0.0));
            return DefaultFactors(ComputeGroupDuration(children, fieldId, calendar));
        }
        default: return ValuePtr(&s_val::null_value());
    }
}

// --- assignment bands

namespace {

// Only these two spans are measured for assignments. ComputeTotal answers the actual and
// at-completion durations with null before it searches this table.
constexpr DurationRule kAssignmentDurations[] = {
    {document::kAssignmentOriginalDurationField, false, document::kAssignmentPlannedStartField,
     true, document::kAssignmentPlannedFinishField, false, false},
    {document::kAssignmentRemainingDurationField, false,
     document::kAssignmentRemainingEarlyStartField, true,
     document::kAssignmentRemainingEarlyFinishField, false, false},
};

}  // namespace

// A separate flag records that the search was done, since the kept pointer may itself be null and
// could not tell a finished search from one not yet made.
document::CalendarRecord* AssignmentGroupItem::FindGroupCalendar(const RowList& children) const {
    // A band's members never change after the build: the answer is kept.
    if (m_calendarFound) return m_calendar;
    document::CalendarRecord* common =
        CommonCalendar(children, [](const Row& row, document::CalendarRecord*& calendar) {
            // Rows other than assignment rows do not count, so a band that holds nothing but
            // nested bands falls back to the default calendar.
            const document::AssignmentRecord* a = row.IsAssignmentRow() ? row.GetAssignment()
                                                                          : nullptr;
            if (a) calendar = a->calendar;
            return a != nullptr;
        });
    m_calendar = common ? common : CalendarNamed(kDefaultCalendar);
    m_calendarFound = true;
    return m_calendar;
}

// The grouping field picks the calendar: a resource band uses the resource's, an activity band the
// activity's, and other bands the one their assignments share. The first two can be null, and
// ComputeTotal then gives zero hours.
const document::CalendarRecord* AssignmentGroupItem::DurationCalendar(
    const RowList& children) const {
    const uint32_t field = GetEntry().fieldId;
    if (field == document::kAssignmentResourceIdField && resource) return resource->calendar;
    if (field == document::kAssignmentActivityIdField && activity && !children.empty()) {
        const document::AssignmentRecord* first = children.front()->GetAssignment();
        // A resource-dependent activity is worked to its resource's calendar. The first child
        // stands for the band here; the other children are not compared with it.
        if (activity->task_type.value() == s_activity_type::kResourceDependent && first &&
            first->resource)
            return first->resource->calendar;
        return activity->calendar;
    }
    return FindGroupCalendar(children);
}

// Fills the flags that DressUnits reads, in one pass kept for the life of the band, so it must run
// before DressUnits. Children without an assignment are passed over.
void AssignmentGroupItem::ExamineUnits(const RowList& children) {
    if (m_unitsExamined) return;
    for (const auto& child : children) {
        const document::AssignmentRecord* a = child->GetAssignment();
        if (!a) continue;
        if (const document::ResourceRecord* r = a->resource) {
            if (r->IsMaterial()) {
                if (r->unit) {
                    const std::wstring text = r->unit->unit_abbrev.to_string();
                    // The first material resource sets the text and later ones are compared with
                    // it: m3 and m3 stay together, m3 and kg make the band mixed. m_hasMaterial is
                    // set after this test on purpose, since it marks whether an earlier material
                    // was seen.
                    if (!m_hasMaterial)
                        m_unitText = text;
                    else if (text != m_unitText)
                        m_mixed = true;
                }
                m_hasMaterial = true;
            } else {
                m_hasOther = true;
            }
        } else if (a->role && a->rsrc_type.value() == s_resource_type::kMaterial) {
            // A material assignment with a role but no resource has no unit to compare, so it
            // makes the band mixed straight away.
            m_mixed = true;
        }
    }
    // Material next to other resources is mixed as well, because a quantity and working hours have
    // no meaningful sum. This can be decided only after the loop has seen the whole band.
    m_mixed = m_mixed || (m_hasMaterial && m_hasOther);
    m_unitsExamined = true;
}

// Passing true for zero keeps a mixed sum of zero from being marked as having no number. Bands
// grouped by a field other than resource, activity or WBS get the calendar factors and nothing
// more.
void AssignmentGroupItem::DressUnits(s_unit& units, bool zero,
                                     const document::CalendarRecord* calendar) const {
    const uint32_t field = GetEntry().fieldId;
    if (field == document::kAssignmentResourceIdField) {
        if (m_mixed && !zero) units.SetKind(s_unit::kNoNumber);
        // This follows the mixed mark, and the last SetKind counts: a band of a material resource
        // gets kind 1 and that resource's unit even when its members were found mixed.
        if (resource && resource->IsMaterial()) {
            units.SetKind(1);
            if (resource->unit) units.set_suffix(resource->unit->unit_abbrev.to_string());
        }
    } else if (field == document::kAssignmentActivityIdField ||
               field == document::kAssignmentWbsField) {
        if (m_mixed && !zero) {
            units.SetKind(s_unit::kNoNumber);
        } else if (m_hasMaterial && !m_hasOther) {
            // With material alone and a single unit text, the sum can carry the text ExamineUnits
            // kept. A band without material keeps the kind the value was built with.
            units.SetKind(1);
            units.set_suffix(m_unitText);
        }
    }
    TakeCalendarFactors(units, calendar);
}

ValuePtr AssignmentGroupItem::ComputeTotal(const RowList& children, int fieldId) {
    document::Document* doc = GetDocument();
    if (!doc || !doc->fields) return ValuePtr(&s_val::null_value());
    const document::FieldDef* entry = doc->fields->FindAssignmentFieldByBaseId(uint32_t(fieldId));
    if (!entry || entry->SummaryKind() == document::kNoSummary)
        return ValuePtr(&s_val::null_value());
    switch (entry->SummaryKind()) {
        case document::kEarliestSummary: return CloneValue(*EarliestOfChildren(children, *entry));
        case document::kLatestSummary: return CloneValue(*LatestOfChildren(children, *entry));
        case document::kTotalSummary: {
            double sum = 0.0;
            // The sum is formed before the value kind is looked at, as costs and units add up
            // alike. Absent children are not filtered out as in SumUnits, so a band without
            // amounts gives a value of 0 here, not a default one.
            for (const auto& child : children) sum += child->GetFieldValue(fieldId)->as_double();
            if (entry->ValueKind() == document::kCostKind) return ValuePtr(new s_cost(sum));
            if (entry->ValueKind() != document::kUnitsKind) return ValuePtr(&s_val::null_value());
            // DressUnits reads the mixed and material flags, so the members have to be examined
            // first.
            ExamineUnits(children);
            auto* units = new s_unit(sum, 0);
            // The mixed mark of the spreadsheet waits for a non-zero value; a column total
            // shows it always.
            DressUnits(*units, false, FindGroupCalendar(children));
            return ValuePtr(units);
        }
        case document::kDurationSummary: {
            // These two durations have no band total. They are answered with null here, since the
            // test for a rule below would give zero hours.
            if (fieldId == document::kAssignmentActualDurationField ||
                fieldId == document::kAssignmentAtCompletionDurationField)
                return ValuePtr(new s_dur());
            const DurationRule* rule = FindRule(kAssignmentDurations, fieldId);
            const document::CalendarRecord* calendar = DurationCalendar(children);
            if (!rule || !calendar) return ValuePtr(new s_dur(0.0));
            document::FieldCatalog& catalog = *doc->fields;
            auto entryOf = [&catalog](int id) {
                return catalog.FindAssignmentFieldByBaseId(uint32_t(id));
            };
            // The result keeps the factors of the calendar it was measured on. The other band
            // types pass theirs through DefaultFactors and lose them.
            return ValuePtr(new s_dur(MeasureRule(*rule, children, entryOf, *calendar,
                                                  &EarliestOfChildren, &LatestOfChildren)));
        }
        case document::kPercentCompleteSummary: {
            if (fieldId != document::kAssignmentUnitsPercentCompleteField)
                return ValuePtr(&s_val::null_value());
            // The percentage comes from the two unit totals and not from the children's
            // percentages, so large assignments weigh more. 30 actual units of 120 at completion
            // give 25.
            const s_val* actual = GetTotal(children, document::kAssignmentActualUnitsField);
            const s_val* atCompletion =
                GetTotal(children, document::kAssignmentAtCompletionUnitsField);
            const double divisor = atCompletion->as_double();
            // Nothing planned: no percentage, rather than an infinite or NaN one.
            if (IsAbsent(*atCompletion) || divisor == 0.0 || !std::isfinite(divisor))
                return ValuePtr(new s_percent());
            return ValuePtr(new s_percent(actual->as_double() / divisor * 100.0));
        }
        default: return ValuePtr(&s_val::null_value());
    }
}

namespace {

constexpr int64_t kDay = 86400;
// In days: 400 * 366 = 146400. SumAllPeriods compares it, times kDay, with the distance between a
// member's first and last day.
constexpr int64_t kMaxSpanDays = 400 * 366;

using U = TimescaleUnit;

// This test must come before a cast to the enum: the unit arrives as a plain number that need not
// name a timescale unit.
bool IsPeriodUnit(uint32_t unit) noexcept { return IsTimescaleUnit(int32_t(unit)); }
bool IsDayUnit(uint32_t unit) noexcept { return IsPeriodUnit(unit) && IsDayOrHourUnit(U(unit)); }
bool IsHourUnit(uint32_t unit) noexcept { return unit == uint32_t(UnitCode(U::HoursByDay)); }

/// The start of the period whose value a cell of the unit holding the instant reads.
int64_t PeriodOf(int64_t t, uint32_t unit) { return PeriodStart(t, CellPeriod(U(unit))); }

// SumAllPeriods steps from one period start to the next with this. It uses the same CellPeriod as
// PeriodOf, so the keys it walks are the keys that PeriodKey later looks up.
int64_t NextPeriod(int64_t start, uint32_t unit) {
    return NextPeriodStart(start, CellPeriod(U(unit)));
}

/// The period a cell reads; false where every assignment's value is zero (an hour cell other
/// than midnight, the zero date).
bool PeriodKey(int64_t cell, uint32_t unit, int64_t& key) {
    // The order matters, as the unit has to be valid before PeriodOf casts it. When the answer is
    // false, key keeps its old value and must not be read.
    if (!IsPeriodUnit(unit) || (IsDayUnit(unit) && cell == 0) ||
        (IsHourUnit(unit) && cell % kDay != 0))
        return false;
    key = PeriodOf(cell, unit);
    return true;
}

/// The spread kinds a daily usage id draws on; none for ids that are always zero.
int KindsOf(int fieldId, int (&kinds)[2]) {
    // Costs and units run alike: the place in the run decides, read as the cost field there.
    int place = document::UsageRunOffset(fieldId, document::kUsageActualCostField);
    // A units field has a place in its own run. Reading the same place in the cost run lets the
    // one switch below serve both, so the two runs have to stay in the same order.
    if (place < 0) place = document::UsageRunOffset(fieldId, document::kUsageActualUnitsField);
    if (place < 0) return 0;
    switch (document::UsageRunField(document::kUsageActualCostField, place)) {
        // At completion is the one field that draws on two kinds, actual and remaining. Callers
        // join the windows of both.
        case document::kUsageAtCompletionCostField:
            kinds[0] = document::kActualSpread;
            kinds[1] = document::kRemainingSpread;
            return 2;
        case document::kUsageBudgetedCostField: kinds[0] = document::kPlannedSpread; return 1;
        case document::kUsageRemainingEarlyCostField:
            kinds[0] = document::kRemainingSpread;
            return 1;
        case document::kUsageRemainingLateCostField:
            kinds[0] = document::kRemainingLateSpread;
            return 1;
        default: kinds[0] = document::kActualSpread; return 1;  // actual, overtime, regular
    }
}

/// The first and last days (midnights) on which a kind can give an assignment a value; false
/// when it gives none. Mirrors the windows the daily values are cut from.
bool KindDays(const document::AssignmentRecord& a, int kind, int64_t& first, int64_t& last) {
    // When the actual start is not before the data date, actual values can fall on the day of the
    // data date alone. With a start on 10 June and a data date of 8 June, both first and last are
    // the midnight of 8 June.
    if (kind == document::kActualSpread && !a.data_date.is_null() &&
        !a.StartDate().less(a.data_date)) {
        first = last = DayStart(a.data_date.seconds());
        return true;
    }
    if (a.manual_curve) {
        // The curve's window: the days whose midnight lies before its end.
        document::DateCell start = a.target_start_date;
        // The planned dates are the starting choice. The next two tests replace them for the
        // actual kind, which ends at the data date, and for the two remaining kinds, which run
        // from restart to re-end.
        document::DateCell end = a.target_end_date;
        if (kind == document::kActualSpread) start = a.StartDate(), end = a.data_date;
        if (kind == document::kRemainingSpread || kind == document::kRemainingLateSpread)
            start = a.restart_date, end = a.reend_date;
        if (start.is_null() || end.is_null()) return false;
        const auto clamp = [](int64_t t) {
            return std::clamp(t, -document::CalendarRecord::kInstantLimit,
                              document::CalendarRecord::kInstantLimit);
        };
        // The instants are clamped before the day arithmetic, so an extreme date cannot carry it
        // beyond the limits the calendar works within.
        first = DayStart(clamp(start.seconds()));
        const int64_t e = clamp(end.seconds());
        if (e <= first) return false;
        // The end is exclusive, hence the step back by one second. An end at 5 June 00:00 makes 4
        // June the last day; an end at 5 June 08:00 makes it 5 June.
        last = DayStart(e - 1);
        return true;
    }
    if (kind == document::kRemainingSpread || kind == document::kRemainingLateSpread) {
        if (a.restart_date.is_null()) return false;
        if (!a.reend_date.is_null()) {
            const int64_t s = a.restart_date.seconds();
            const int64_t e = a.reend_date.seconds();
            // Remaining work of no length still has a day to sit on. An end before the start has
            // none. A span in the right order, or one without an end, goes on to the stored
            // spreads.
            if (s == e) {
                first = last = DayStart(s);
                return true;
            }
            if (s > e) return false;
        }
    }
    const document::AssignmentSpreads* spreads = a.Spreads();
    if (!spreads || spreads->DayCount(kind) == 0) return false;
    first = spreads->FirstDay(kind);
    // The days of a spread follow one another without gaps, so the last is found by counting:
    // three days from 1 June end on 3 June.
    last = first + int64_t(spreads->DayCount(kind) - 1) * kDay;
    return true;
}

/// The instant a running value's period is measured from, as the cell's value reads it.
int64_t RunningPeriodOf(int64_t cell, uint32_t unit) {
    // Day cells are measured from the cell itself. Weeks go back by whole days to the first
    // weekday, three days for a weekday index of 3, and keep the time of day. Longer units use the
    // start of their period.
    if (IsDayUnit(unit)) return cell;
    if (unit == uint32_t(UnitCode(U::WeeksByMonth))) return cell - WeekdayIndex(cell) * kDay;
    return PeriodOf(cell, unit);
}

/// The longest period a running value of the unit is accumulated to the end of: one that
/// starts this long before a day ends before it.
int64_t LongestPeriod(uint32_t unit) {
    // These are upper bounds, not exact lengths. RunningWindow subtracts them, and too long a
    // value merely has a few more cells asked, while too short a one would skip cells that hold a
    // value.
    switch (U(unit)) {
        case U::DaysByWeek:
        case U::WeekdaysByWeek:
        case U::HoursByDay: return kDay;
        case U::WeeksByMonth: return 7 * kDay;
        case U::MonthsByYear:
        case U::MonthsByQuarter: return 31 * kDay;
        default: return 93 * kDay;  // a quarter, and anything longer no unit has
    }
}

/// Where a kind's running value is zero (periods of the unit starting before `zeroBefore`) and
/// where it stops changing (periods starting at or after `constantFrom`); false when it is
/// always zero.
bool RunningWindow(const document::AssignmentRecord& a, int kind, uint32_t unit,
                   int64_t& zeroBefore, int64_t& constantFrom) {
    // Between the two bounds a running value can still change and must be asked for. Both bounds
    // lean to the careful side: zeroBefore is early by a whole longest period, and constantFrom
    // lies after the last midnight of the work.
    const int64_t longest = LongestPeriod(unit);
    if (kind == document::kActualSpread && !a.data_date.is_null() &&
        a.StartDate().greater(a.data_date)) {
        constantFrom = DayStart(a.data_date.seconds());
        zeroBefore = constantFrom - longest;
        return true;
    }
    const document::DateBounds dates = document::KindDates(a, kind);
    if (dates.end.is_null()) return false;
    const bool remaining =
        kind == document::kRemainingSpread || kind == document::kRemainingLateSpread;
    // For actual work ending on 10 June at 15:00 the bound is 10 June 23:59:59, so the midnight
    // cell of 10 June is still asked and that of 11 June is constant. For remaining work it is 11
    // June 00:00.
    constantFrom = DayStart(dates.end.seconds()) + (remaining ? kDay : kDay - 1);
    // Remaining work with an end but no start has its first day set at the point where it becomes
    // constant. That leaves a window of one longest period.
    const int64_t first = remaining && dates.start.is_null() ? constantFrom
                                                             : DayStart(dates.start.seconds());
    zeroBefore = first - longest;
    return true;
}

/// The union of the windows `window` gives the kinds: the earliest start and the latest end;
/// false when it gives none.
template <class Window>
bool JoinWindows(const int (&kinds)[2], int kindCount, Window window, int64_t& from,
                 int64_t& to) {
    bool any = false;
    for (int k = 0; k < kindCount; ++k) {
        int64_t f = 0;
        int64_t t = 0;
        if (!window(kinds[k], f, t)) continue;
        // The first window found is taken as it is, because from and to hold nothing usable yet.
        // Windows of days 1 to 2 and 8 to 9 join to 1 to 9: the gap is included, and its days
        // simply give zero.
        from = any ? std::min(from, f) : f;
        to = any ? std::max(to, t) : t;
        any = true;
    }
    return any;
}

/// The first and last days on which any of the kinds gives an assignment a value.
bool DaysOfKinds(const document::AssignmentRecord& a, const int (&kinds)[2], int kindCount,
                 int64_t& first, int64_t& last) {
    return JoinWindows(
        kinds, kindCount,
        [&a](int kind, int64_t& f, int64_t& l) { return KindDays(a, kind, f, l); }, first, last);
}

/// RunningWindow of the kinds together.
bool RunningWindowOfKinds(const document::AssignmentRecord& a, const int (&kinds)[2],
                          int kindCount, uint32_t unit, int64_t& zeroBefore,
                          int64_t& constantFrom) {
    // The earlier zeroBefore and the later constantFrom are kept, so the joint value is taken as
    // constant only once both kinds have settled.
    return JoinWindows(
        kinds, kindCount,
        [&a, unit](int kind, int64_t& z, int64_t& c) { return RunningWindow(a, kind, unit, z, c); },
        zeroBefore, constantFrom);
}

/// Keys ascending and every cell with a key: the windows cut them into three runs.
bool Ascending(const std::vector<int64_t>& keys, int64_t noKey) {
    // Equal neighbours are allowed, as several cells may read the same period. One cell without a
    // key is enough to rule out the binary search in UsageCells.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == noKey || (i > 0 && keys[i] < keys[i - 1])) return false;
    }
    return true;
}

}  // namespace

UsageCells::Keys::Keys(const std::vector<int64_t>& cells, uint32_t unit) : m_unit(unit) {
    m_daily.reserve(cells.size());
    m_running.reserve(cells.size());
    for (int64_t cell : cells) {
        int64_t key = 0;
        // A cell without a period still gets an entry, so a position in the key list remains the
        // position of the cell it came from. UsageCells relies on that when it turns positions
        // into cell bounds.
        m_daily.push_back(PeriodKey(cell, unit, key) ? key : kNoKey);
        // The conditions are those of PeriodKey, but running values are measured from
        // RunningPeriodOf, which is why the two key lists can differ for the same cells.
        const bool zeroCell = !IsPeriodUnit(unit) || (IsDayUnit(unit) && cell == 0) ||
                              (IsHourUnit(unit) && cell % kDay != 0);
        m_running.push_back(zeroCell ? kNoKey : RunningPeriodOf(cell, unit));
    }
    m_dailyAscending = Ascending(m_daily, kNoKey);
    m_runningAscending = Ascending(m_running, kNoKey);
}

// Narrows the cells to the range from m_begin up to, but not including, m_end, where this
// assignment's value has to be asked for. The keys are built once for a row of cells and can serve
// many assignments.
UsageCells::UsageCells(const document::AssignmentRecord& a, int fieldId, const Keys& keys) {
    const bool running = document::IsCumulativeUsageField(fieldId);
    const std::vector<int64_t>& cellKeys = running ? keys.m_running : keys.m_daily;
    // Set to the full count before the early return below, so that without usable keys no cell is
    // cut off at the end.
    m_end = cellKeys.size();
    const uint32_t unit = keys.m_unit;
    int kinds[2] = {0, 0};
    const int kindCount =
        IsPeriodUnit(unit)
            ? KindsOf(running ? int(document::DailyUsageField(fieldId)) : fieldId, kinds)
            : 0;
    if (kindCount == 0 || !(running ? keys.m_runningAscending : keys.m_dailyAscending)) return;
    // The windows the band sums take their members' values from.
    int64_t from = 0;
    int64_t to = 0;
    const bool any = running ? RunningWindowOfKinds(a, kinds, kindCount, unit, from, to)
                             : DaysOfKinds(a, kinds, kindCount, from, to);
    // Keys before `from` read zero; keys from `to` on read zero (daily) or the total (running).
    if (!any) {
        // Real keys lie below this value, so both searches end at the cell count and the range is
        // empty.
        from = to = std::numeric_limits<int64_t>::max();  // zero in every period
    } else if (!running) {
        // The periods that meet a day of [from, to].
        from = PeriodOf(from, unit);
        // The last day belongs to the window while the search below excludes its bound, so one
        // second is added. A period that starts exactly on the last day is then still included.
        // The test keeps the largest value from overflowing.
        to = to == std::numeric_limits<int64_t>::max() ? to : to + 1;
    }
    m_begin = size_t(std::lower_bound(cellKeys.begin(), cellKeys.end(), from) - cellKeys.begin());
    // With keys 10, 20, 30 and 40, from 20 and to 31, begin is 1 and end is 3, which covers 20 and
    // 30. The max keeps the end from falling before the begin when a window is reversed.
    m_end = std::max(
        m_begin,
        size_t(std::lower_bound(cellKeys.begin(), cellKeys.end(), to) - cellKeys.begin()));
}

void AssignmentGroupItem::BoundRunningMembers(const RowList& children, int fieldId,
                                              uint32_t unit,
                                              std::vector<PeriodTable::Member>& members) {
    int kinds[2] = {0, 0};
    const int kindCount =
        IsPeriodUnit(unit) ? KindsOf(int(document::DailyUsageField(fieldId)), kinds) : 0;
    members.reserve(children.size());
    for (const auto& child : children) {
        const document::AssignmentRecord* a = child->IsAssignmentRow() ? child->GetAssignment()
                                                                        : nullptr;
        // Rows that are no assignments, such as nested bands, are listed without bounds. The null
        // assignment tells SumPeriodOfChildren to ask the row itself for each cell.
        if (!a) {
            members.push_back({nullptr, child.get(), 0, 0, 0.0});
            continue;
        }
        int64_t zeroBefore = 0;
        int64_t constantFrom = 0;
        if (!RunningWindowOfKinds(*a, kinds, kindCount, unit, zeroBefore, constantFrom))
            continue;  // zero in every period
        // A midnight cell more than a quarter later: its period starts after constantFrom.
        const s_date later(DayStart(constantFrom) + 94 * kDay);
        // The settled total is asked for once and then reused for cells from constantFrom on. The
        // table holds plain pointers to the row and the assignment, so it must not outlive them.
        members.push_back({a, child.get(), zeroBefore, constantFrom,
                           a->TimePhasedAmount(fieldId, later, int(unit))});
    }
}

// On false, sums may already hold part of the members, so the caller has to discard it. True means
// that a period not found in the map is zero.
bool AssignmentGroupItem::SumAllPeriods(const RowList& children, int fieldId, uint32_t unit,
                                        std::map<int64_t, double>& sums) {
    int kinds[2] = {0, 0};
    const int kindCount = IsPeriodUnit(unit) ? KindsOf(fieldId, kinds) : 0;
    // Each period's sum takes its members' values in member order, skipping only zeros, so it
    // is the very double a period-by-period sum gives.
    for (const auto& child : children) {
        if (child->IsGroupRow()) {
            GroupRow& band = static_cast<GroupRow&>(*child);
            // Nested assignment bands pass on their own whole-period sums, so a tree of bands
            // visits its assignments once per field and unit. If one nested band cannot give them,
            // the whole band goes back to sums cell by cell.
            if (!band.GetItem().IsAssignmentGroupItem()) return false;
            const PeriodTable* nested = static_cast<AssignmentGroupItem&>(band.GetItem())
                                            .WholePeriods(band.Children(), fieldId, unit);
            if (!nested) return false;
            for (const auto& [period, sum] : nested->sums) sums[period] += sum;
            continue;
        }
        const document::AssignmentRecord* a = child->IsAssignmentRow() ? child->GetAssignment()
                                                                        : nullptr;
        if (!a) return false;  // other rows are not bounded here
        int64_t first = 0;
        int64_t last = 0;
        if (!DaysOfKinds(*a, kinds, kindCount, first, last)) continue;
        // Dates centuries apart would take a period per day for ever: asked cell by cell instead.
        if (last - first > kMaxSpanDays * kDay) return false;
        // The periods of one member come in ascending order, so a position just behind the last
        // entry is a good hint and saves a full search at each step.
        auto hint = sums.end();
        for (int64_t p = PeriodOf(first, unit); p <= last; p = NextPeriod(p, unit)) {
            // A day cell at the zero date reads nothing, but one later that day reads the day.
            const s_date cell(p == 0 && !IsHourUnit(unit) ? 1 : p);
            const double value = a->TimePhasedAmount(fieldId, cell, int(unit));
            if (value == 0.0) continue;
            // try_emplace leaves a sum that is already there as it is and returns its place; a new
            // period starts at 0. The value is then added in either case.
            hint = sums.try_emplace(hint, p, 0.0);
            hint->second += value;
            ++hint;
        }
    }
    return true;
}

const AssignmentGroupItem::PeriodTable* AssignmentGroupItem::WholePeriods(const RowList& children,
                                                                          int fieldId,
                                                                          uint32_t unit) {
    // Cumulative values go on without end after a member's work.
    if (document::IsCumulativeUsageField(fieldId)) return nullptr;
    document::Document* doc = GetDocument();
    // While the worker is busy the assignments may still change, so nothing is summed or
    // remembered, not even as a failed attempt. The acquire load keeps the reads that follow from
    // moving ahead of it.
    if (!doc || doc->busy.load(std::memory_order_acquire) != 0) return nullptr;
    std::vector<PeriodTable>& tables = m_periods[fieldId];
    auto table = std::find_if(tables.begin(), tables.end(),
                              [unit](const PeriodTable& t) { return t.unit == unit; });
    // wholeTried also remembers a failure. Without it a band that cannot be summed this way would
    // walk its members again for each cell.
    if (table != tables.end() && table->wholeTried) return table->whole ? &*table : nullptr;
    std::map<int64_t, double> sums;
    const bool whole = SumAllPeriods(children, fieldId, unit, sums);
    if (table == tables.end()) {
        // Adding an entry can move the vector's contents, so the iterator is taken anew. For the
        // same reason the returned pointer holds only until another unit is added for this field.
        tables.push_back(PeriodTable{});
        table = tables.end() - 1;
        table->unit = unit;
    }
    // Set before the failure return, so that the entry records the attempt while its sums stay
    // free for single cells.
    table->wholeTried = true;
    if (!whole) return nullptr;
    table->whole = true;
    table->sums = std::move(sums);
    return &*table;
}

double AssignmentGroupItem::SumPeriodOfChildren(const RowList& children, int fieldId,
                                                s_date periodStart, uint32_t unit) {
    // Done even when the sum comes from a table, because ComputeTimephasedTotal calls DressUnits
    // right after and needs the flags.
    ExamineUnits(children);
    // A large band asked member by member for every cell stalls the first paint: all its
    // periods are summed in one pass where the members' days are known.
    if (const PeriodTable* whole = WholePeriods(children, fieldId, unit)) {
        int64_t key = 0;
        if (!PeriodKey(periodStart.seconds(), unit, key)) return 0.0;
        auto kept = whole->sums.find(key);
        // Zero values are not stored, so an absent key stands for a sum of zero and not for one
        // still to be computed.
        return kept == whole->sums.end() ? 0.0 : kept->second;
    }
    // Fetched after WholePeriods, which may have added an entry for this unit. These single sums
    // are keyed by the instant of the cell itself, unlike the whole tables, which are keyed by the
    // start of the period.
    std::vector<PeriodTable>& tables = m_periods[fieldId];
    auto table = std::find_if(tables.begin(), tables.end(),
                              [unit](const PeriodTable& t) { return t.unit == unit; });
    if (table != tables.end()) {
        auto kept = table->sums.find(periodStart.seconds());
        if (kept != table->sums.end()) return kept->second;
    }
    document::Document* doc = GetDocument();
    const bool done = doc && doc->busy.load(std::memory_order_acquire) == 0;
    const bool running = document::IsCumulativeUsageField(fieldId);
    // A running sum needs a table before it is computed, as the members' bounds are stored there.
    // The other sums get theirs at the end.
    if (running && done && table == tables.end()) {
        tables.push_back(PeriodTable{});
        table = tables.end() - 1;
        table->unit = unit;
    }
    double sum = 0.0;
    if (running && done) {
        // The bounds are worked out once per field and unit. Later cells then ask a member for its
        // value only while that value is still changing.
        if (!table->membersBuilt) {
            BoundRunningMembers(children, fieldId, unit, table->members);
            table->membersBuilt = true;
        }
        const int64_t cell = periodStart.seconds();
        const bool zeroCell = !IsPeriodUnit(unit) || (IsDayUnit(unit) && cell == 0) ||
                              (IsHourUnit(unit) && cell % kDay != 0);
        // The 0 for a cell without a period is a filler: the loop tests zeroCell before it
        // compares p with the bounds.
        const int64_t p = zeroCell ? 0 : RunningPeriodOf(cell, unit);
        // Members in their order, as the rows would give them.
        for (const PeriodTable::Member& m : table->members) {
            if (!m.assignment)
                sum += m.row->GetTimephasedValue(fieldId, periodStart, unit)->as_double();
            else if (zeroCell || p < m.zeroBefore)
                continue;
            else if (p >= m.constantFrom)
                sum += m.constant;
            else
                sum += m.assignment->TimePhasedAmount(fieldId, periodStart, int(unit));
        }
    } else {
        // The plain way, taken for daily values without whole-period sums and while the worker is
        // busy: each child is asked for this one cell, and nested bands answer through the same
        // call.
        for (const auto& child : children)
            sum += child->GetTimephasedValue(fieldId, periodStart, unit)->as_double();
    }
    // A sum taken while the worker still fills the assignments would stay wrong: keep it only
    // once the worker is done.
    if (done) {
        if (table == tables.end()) {
            tables.push_back(PeriodTable{});
            table = tables.end() - 1;
            table->unit = unit;
        }
        table->sums[periodStart.seconds()] = sum;
    }
    return sum;
}

// Period sums exist for total columns of units and costs alone; other fields give null. The number
// comes from SumPeriodOfChildren, and this adds the type and, for units, the kind, suffix and
// factors.
ValuePtr AssignmentGroupItem::ComputeTimephasedTotal(const RowList& children, int fieldId,
                                                     s_date periodStart, uint32_t unit) {
    document::Document* doc = GetDocument();
    const document::FieldDef* entry =
        doc && doc->fields ? doc->fields->FindUsageFieldByBaseId(uint32_t(fieldId)) : nullptr;
    // Checked first: a band's period sums stand for what its cells show.
    if (!entry || entry->SummaryKind() != document::kTotalSummary ||
        (entry->ValueKind() != document::kUnitsKind && entry->ValueKind() != document::kCostKind))
        return ValuePtr(&s_val::null_value());
    const double value = SumPeriodOfChildren(children, fieldId, periodStart, unit);
    if (entry->ValueKind() == document::kUnitsKind) {
        // A zero sum gives a default-made value instead of one built from 0, and it is not
        // dressed. DressUnits can therefore be told below that the value is not zero, and the
        // mixed mark appears just where there is an amount.
        if (value == 0.0) return ValuePtr(new s_unit());
        auto* units = new s_unit(value, 0);
        DressUnits(*units, false, FindGroupCalendar(children));
        return ValuePtr(units);
    }
    if (value == 0.0) return ValuePtr(new s_cost());
    return ValuePtr(new s_cost(value));
}

}  // namespace kestrel::view
