/*
 * Sorts rows into group bands and gives the bands their captions and totals. A row value becomes
 * either a plain key or an interval slot, such as a week or a step of working hours.
 * GroupBandIndex looks for an existing band under a parent by hash and confirms it with
 * MatchesValue, so hashing and matching must change together: values that match must share a
 * probed hash. Totals are computed on first request and kept per field until a baseline erase
 * drops them. The title overrides build captions from the linked records and fall back to
 * BaseTitle. Items borrow their grouping entry and view, which must outlive them.
 */
#include "views/group_item.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/s_string.h"
#include "views/view.h"

namespace kestrel::view {

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 7 * kDay;
constexpr int64_t kFirstSunday = 3 * kDay;  // 1970-01-04 00:00, where weeks are counted from
constexpr double kHoursPerStep = 8.0;        // a duration interval is N working days of 8 hours

// Days from 1970-01-01 to the 1st of a month of the proleptic Gregorian calendar; exact for
// every year a 64-bit count of seconds can reach.
int64_t DaysFromCivil(int64_t year, int64_t month) noexcept {
    // January and February count as the last months of the previous year, which puts the leap day
    // at the end of a counted year.
    year -= month <= 2;
    // Rounds down for negative years too, so yearOfEra stays within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Days before the month in a year that starts in March. For January 1970 the year is 1969 and
    // this gives (153 * 10 + 2) / 5 = 306; era 4 and day 135080 of that era then add up to 719468,
    // and the result is 0.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// 1st of the month `months` after January of `year`, 00:00.
int64_t MonthStart(int64_t year, int64_t months) noexcept {
    // Month counts of 12 and more carry into the next year: year 2024 with 12 months gives 1
    // January 2025. The count must not be negative.
    year += months / 12;
    return DaysFromCivil(year, months % 12 + 1) * kDay;
}

// The tag keeps families apart, so a date and a text with the same raw number normally get
// different hashes. A collision costs one more comparison and no wrong band, because Find checks
// the value itself. The arithmetic is unsigned, so overflow wraps as intended.
uint64_t Mix(uint64_t tag, uint64_t value) noexcept {
    uint64_t h = value + 0x9E3779B97F4A7C15ull + (tag << 6) + (tag >> 2);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// Numbers that are equal within the value family's tolerances (at most 0.01) lie in the same or a
// neighbouring cell of this width.
constexpr double kNumberCell = 0.02;

}  // namespace

// Slots are half-open, from start up to but not including end. Durations yield step numbers and
// dates yield seconds. Every input without a slot returns the same default, so all such rows
// compare equal and share one band.
BandSlot IntervalSlot(const s_val& value, int32_t kind, uint32_t intervalCount) noexcept {
    BandSlot none;
    if (IsMissing(value) || value.is_null()) return none;
    if (kind == kGroupByDuration) {
        if (!value.is_duration() || static_cast<const s_dur&>(value).IsBlank()) return none;
        if (intervalCount == 0) return none;
        const double hours = value.as_double();
        // An interval count of 5 is 40 hours wide, so 100 hours give floor(2.5) = 2, the band from
        // 80 up to 120 hours.
        const double width = double(intervalCount) * kHoursPerStep;
        if (!std::isfinite(hours) || hours < 0.0) return none;
        const double step = std::floor(hours / width);
        if (!(step < 9.0e15)) return none;  // past what an interval number can hold exactly
        return {true, int64_t(step), int64_t(step) + 1};
    }
    if (kind < kGroupByDay || kind > kGroupByYear || !value.is_date()) return none;
    const auto& date = static_cast<const s_date&>(value);
    if (date.is_blank()) return none;
    const int64_t s = date.seconds();
    if (s < 0) return none;
    switch (kind) {
        case kGroupByDay: {
            // Correct for seconds of 0 and above alone, because % keeps the sign of its left
            // operand; earlier dates have already been turned away.
            const int64_t low = s - s % kDay;
            return {true, low, low + kDay};
        }
        case kGroupByWeek: {
            // Without this test the division below would round towards zero and put the days
            // before the first Sunday into the week after them.
            if (s < kFirstSunday) return none;
            // Counts whole weeks from the first Sunday: 10 January 1970 is day 9, (9 - 3) / 7 is
            // 0, and the band runs from 4 to 11 January.
            const int64_t low = kFirstSunday + (s - kFirstSunday) / kWeek * kWeek;
            return {true, low, low + kWeek};
        }
        default: {
            const DateFields f = BreakDownUtc(s);
            const int64_t month0 = f.month - 1;
            // First month of the period, counted from 0. August is 7, and 7 / 3 * 3 = 6 starts its
            // quarter in July, with the end at month 9, October. The last quarter ends at month
            // 12, which MonthStart carries into the next January.
            const int64_t first = kind == kGroupByMonth     ? month0
                                  : kind == kGroupByQuarter ? month0 / 3 * 3
                                                            : 0;
            const int64_t length = kind == kGroupByMonth ? 1 : kind == kGroupByQuarter ? 3 : 12;
            return {true, MonthStart(f.year, first), MonthStart(f.year, first + length)};
        }
    }
}

// The first hash is the one a band is stored under; any others are for lookup alone. Interval
// kinds hash the slot start, so all values of one interval meet in one bucket.
KeyHashes GroupKeyHashes(const s_val& value, int32_t kind, uint32_t intervalCount) {
    KeyHashes out;
    if (IsIntervalKind(kind)) {
        const BandSlot slot = IntervalSlot(value, kind, intervalCount);
        out.hash[0] = slot.hasValue ? Mix(1, uint64_t(slot.start)) : Mix(0, 0);
        return out;
    }
    if (IsMissing(value)) {
        // Same hash as an interval value without a slot; both stand for the band of rows that have
        // no value.
        out.hash[0] = Mix(0, 0);
    } else if (value.is_string()) {
        // This hash has to treat texts as equal wherever the key comparison does, or a lookup
        // would miss an existing band and the caller would add a second one.
        out.hash[0] = Mix(2, TextRefHash{}(static_cast<const s_string&>(value).view()));
    } else if (value.is_date()) {
        out.hash[0] = Mix(3, uint64_t(static_cast<const s_date&>(value).seconds()));
    } else {
        const double x = value.as_double();
        const double cell = std::floor(x / kNumberCell);
        // The negated test also catches NaN, for which a cast to an integer would be undefined.
        if (!(std::fabs(cell) < 9.0e15)) {  // NaN, infinite or huge: one shared cell
            out.hash[0] = Mix(5, 0);
            return out;
        }
        const int64_t c = int64_t(cell);
        // Two equal numbers can fall on either side of a cell edge. A band keyed 0.0399 is stored
        // under cell 1; looking up 0.0401 starts in cell 2 and finds it through the neighbour c -
        // 1. Three probes suffice as the tolerance is smaller than a cell.
        out.hash[0] = Mix(4, uint64_t(c));
        out.hash[1] = Mix(4, uint64_t(c - 1));
        out.hash[2] = Mix(4, uint64_t(c + 1));
        out.count = 3;
    }
    return out;
}

// --- GroupItem

GroupItem::GroupItem(const s_val& rowValue, const GroupBy& entry, View* owner)
    : m_entry(&entry), m_view(owner), m_kind(entry.dateUnit) {
    // Uses the same function as the lookup in GroupBandIndex, so a stored band can be found again
    // by an equal value.
    m_keyHash = GroupKeyHashes(rowValue, m_kind, entry.intervalCount).hash[0];
    if (m_kind == kGroupByValue) {
        m_key = CloneValue(rowValue);
        return;
    }
    // An unknown kind keeps neither key nor limits: it matches nothing, and its key value is null.
    if (!IsIntervalKind(m_kind)) return;
    m_slot = IntervalSlot(rowValue, m_kind, entry.intervalCount);
    // Without a slot both limits stay unset, which GetKeyValue reports as the null value.
    if (!m_slot.hasValue) return;
    if (m_kind == kGroupByDuration) {
        // Turns step numbers back into hours: slot 2 to 3 with an interval count of 5 becomes 80
        // to 120. The upper limit is the start of the next band.
        const double width = double(entry.intervalCount) * kHoursPerStep;
        m_low = ValuePtr(new s_dur(double(m_slot.start) * width));
        m_high = ValuePtr(new s_dur(double(m_slot.end) * width));
    } else {
        m_low = ValuePtr(new s_date(m_slot.start));
        m_high = ValuePtr(new s_date(m_slot.end));
    }
}

GroupItem::~GroupItem() = default;

document::Document* GroupItem::GetDocument() const noexcept {
    // The entry's own document takes precedence; the view's is the fallback, and the result is
    // null when neither is set.
    if (m_entry->owner) return m_entry->owner;
    return m_view ? m_view->GetDocument() : nullptr;
}

const document::FieldDef* GroupItem::GetEntryField() const { return m_entry->GetField(); }

// Does not return a null pointer. Interval bands are represented by their lower limit, others
// without a key by the shared null value, which the caller must not free.
s_val* GroupItem::GetKeyValue() const {
    if (m_kind == kGroupByValue) return m_key ? m_key.get() : &s_val::null_value();
    if (IsIntervalKind(m_kind) && m_low) return m_low.get();
    return &s_val::null_value();
}

bool GroupItem::MatchesValue(const s_val& value) const {
    if (m_kind == kGroupByValue) {
        const s_val& key = m_key ? *m_key : s_val::null_value();
        // A missing value matches a missing key and nothing else, so the tolerant comparison below
        // sees real values on both sides.
        if (IsMissing(value)) return IsMissing(key);
        return !IsMissing(key) && key.equals(value);
    }
    if (!IsIntervalKind(m_kind)) return false;
    // Comparing slots and not raw values lets any date of a week match that week's band, and lets
    // two values without a slot match each other.
    return IntervalSlot(value, m_kind, m_entry->intervalCount) == m_slot;
}

bool GroupItem::Contains(Row& row) const {
    if (m_kind == kGroupByValue) {
        if (m_entry->fieldId == 0) return false;
        // Plain grouping reads the value by the entry's full field id, while interval grouping
        // below reads it by the field's base id.
        return MatchesValue(*row.GetColumnValue(int(m_entry->fieldId)));
    }
    if (!IsIntervalKind(m_kind)) return false;  // unknown kinds: every row gets its own band
    const document::FieldDef* field = GetEntryField();
    if (!field) return false;
    return MatchesValue(*row.GetFieldValue(int(field->BaseId())));
}

std::wstring GroupItem::GetTitle() const { return BaseTitle(); }

std::wstring GroupItem::BaseTitle() const {
    const document::FieldDef* field = GetEntryField();
    std::wstring title;
    if (m_entry->useTitle && field) title = field->GetTitle() + L": ";
    const bool noValueBand = IsNoValueBand();
    if (m_kind == kGroupByValue || noValueBand) {
        // A blank key is captioned like a missing one. For a field titled Start both give "No
        // Start", without the title prefix, which would repeat the name.
        const std::wstring text = noValueBand || !m_key ? std::wstring() : m_key->to_string();
        if (!text.empty()) return title + text;
        return field ? L"No " + field->GetTitle() : title;
    }
    // Shows both limits, the upper one being the start of the next interval. A band of unknown
    // kind has no limits and keeps just the optional prefix.
    if (m_low && m_high) title += m_low->to_string() + L" to " + m_high->to_string();
    return title;
}

// The base item has no totals of its own. The pointer wraps the shared null value, so the deleter
// of ValuePtr must leave that object alone.
ValuePtr GroupItem::ComputeTotal(const RowList&, int) { return ValuePtr(&s_val::null_value()); }

ValuePtr GroupItem::ComputeTimephasedTotal(const RowList&, int, s_date, uint32_t) {
    return ValuePtr(&s_val::null_value());
}

s_val* GroupItem::GetTotal(const RowList& children, int fieldId) {
    // The cache is keyed by field alone and ignores the children passed in. After the rows of a
    // band change, a kept total is still returned until it is erased.
    if (s_val* kept = CachedTotal(fieldId)) return kept;
    return CacheTotal(fieldId, ComputeTotal(children, fieldId));
}

s_val* GroupItem::CacheTotal(int fieldId, ValuePtr value) {
    // Storing the null value in place of an empty pointer marks the field as computed, so
    // CachedTotal finds it and the work is not repeated.
    if (!value) value.reset(&s_val::null_value());
    // Keeping the first entry means that pointers handed out earlier for this field stay valid.
    auto [it, added] = m_totals.try_emplace(fieldId, std::move(value));
    return it->second.get();  // a second value for the same field is freed, the first stays
}

s_val* GroupItem::CachedTotal(int fieldId) const {
    auto it = m_totals.find(fieldId);
    return it == m_totals.end() ? nullptr : it->second.get();
}

// Pointers that GetTotal returned for the erased fields become invalid. Totals whose field cannot
// be found are kept, and without a document or its field list nothing is erased. The test is a
// plain function pointer, so lambdas passed here cannot capture.
void GroupItem::EraseTotalsWhere(bool (*test)(const document::FieldDef&)) {
    document::Document* doc = GetDocument();
    if (!doc || !doc->fields) return;
    for (auto it = m_totals.begin(); it != m_totals.end();) {
        const document::FieldDef* field = doc->fields->FindByBaseId(uint32_t(it->first));
        if (field && test(*field))
            it = m_totals.erase(it);  // the ValuePtr frees the total
        else
            ++it;
    }
}

void GroupItem::EraseProjectBaselineTotals() {
    EraseTotalsWhere([](const document::FieldDef& f) { return f.IsProjectBaselineField(); });
}
void GroupItem::EraseBaseline1Totals() {
    EraseTotalsWhere([](const document::FieldDef& f) { return f.IsPrimaryBaselineField(); });
}
void GroupItem::EraseBaseline2Totals() {
    EraseTotalsWhere(
        [](const document::FieldDef& f) { return f.Baseline() == document::BaselineSlot::Second; });
}
void GroupItem::EraseBaseline3Totals() {
    EraseTotalsWhere(
        [](const document::FieldDef& f) { return f.Baseline() == document::BaselineSlot::Third; });
}

document::CalendarRecord* GroupItem::CalendarNamed(const std::wstring& name) const {
    document::Document* doc = GetDocument();
    return doc ? doc->FindCalendarByName(s_string(name)) : nullptr;
}

// --- captions

namespace {

// A caption by the entry's mode: 0 the code (short name), 1 the name, 2 both.
std::wstring CodeText(int32_t mode, const s_val& shortName, const s_val& name) {
    switch (mode) {
        case 0: return shortName.to_string();
        case 1: return name.to_string();
        case 2: return shortName.to_string() + L" " + name.to_string();
        default: return {};
    }
}

// The caption of an activity-code band from the activity's value of that code; none when the
// activity has no value of it.
std::optional<std::wstring> ActivityCodeTitle(const GroupBy& entry, const View* view,
                                              const document::TaskRecord* activity) {
    // An empty optional sends the caller on to BaseTitle, while an empty string would stand as the
    // caption. Type 0 means that the field id carries no code type to look up.
    document::Document* doc = view ? view->GetDocument() : nullptr;
    const uint32_t type = document::ActivityCodeTypeOf(entry.fieldId);
    if (entry.dateUnit != kGroupByValue || !doc || !doc->IsXer() || !activity || type == 0)
        return std::nullopt;
    const auto* assigned =
        doc->FindActivityCodeAssignment(activity->task_id, s_unsigned_long(type));
    const document::ActivityCodeRecord* code = assigned ? assigned->code : nullptr;
    if (!code) return std::nullopt;
    std::wstring title;
    if (entry.useTitle && code->code_type)
        title = code->code_type->actv_code_type.to_string() + L": ";
    return title + CodeText(entry.showCodeValue, code->short_name, code->actv_code_name);
}

}  // namespace

std::wstring ActivityGroupItem::GetTitle() const {
    const GroupBy& entry = GetEntry();
    const document::FieldDef* field = entry.owner ? GetEntryField() : nullptr;
    const uint32_t base = field ? field->BaseId() : 0;
    // Comes before the general caption so that this band gets fixed wording, whatever the title
    // setting is.
    if (base == document::kActivityPrimaryResourceField && !resource) return L"No primary Resource";
    if (base == document::kActivityWbsField && entry.includeAll && wbs) {
        std::wstring title;
        // A WBS record without a parent is the root and is captioned as the project. With the
        // title on and mode 2, a child with code A1 and name Site reads "WBS: A1 Site".
        if (entry.useTitle) title = wbs->parent ? L"WBS: " : L"Project: ";
        return title + CodeText(entry.showCodeValue, *wbs->GetValue(document::kWbsCodeField),
                                *wbs->GetValue(document::kWbsNameField));
    }
    if (document::IsActivityCodeFamily(base)) {
        if (auto title = ActivityCodeTitle(entry, GetOwnerView(), activity)) return *title;
    }
    return BaseTitle();
}

std::wstring ProjectGroupItem::GetTitle() const {
    const GroupBy& entry = GetEntry();
    const document::FieldDef* field = entry.owner ? GetEntryField() : nullptr;
    document::Document* doc = GetOwnerView() ? GetOwnerView()->GetDocument() : nullptr;
    const uint32_t type = document::ProjectCodeTypeOf(entry.fieldId);
    // Project codes are looked up by project id and code type. Any condition that fails, or a
    // project with no assigned code, ends in BaseTitle.
    if (field && document::IsProjectCodeFamily(field->BaseId()) &&
        entry.dateUnit == kGroupByValue && doc && doc->IsXer() && project && type != 0) {
        const auto* assigned =
            doc->FindProjectCodeAssignment(project->proj_id, s_unsigned_long(type));
        const document::ProjectCodeRecord* code = assigned ? assigned->code : nullptr;
        if (code) {
            std::wstring title;
            if (entry.useTitle && code->code_type)
                title = code->code_type->proj_catg_type.to_string() + L": ";
            return title +
                   CodeText(entry.showCodeValue, code->proj_catg_short_name, code->proj_catg_name);
        }
    }
    return BaseTitle();
}

std::wstring AssignmentGroupItem::RecordName() const {
    // Has a name for the resource and activity fields alone; other fields, or a record that is not
    // set, give an empty text.
    switch (GetEntry().fieldId) {
        case document::kAssignmentResourceIdField:
            return resource ? resource->GetValue(document::kResourceNameField)->to_string()
                            : std::wstring();
        case document::kAssignmentActivityIdField:
            return activity ? activity->GetValue(document::kActivityNameField)->to_string()
                            : std::wstring();
        default: return {};
    }
}

std::wstring AssignmentGroupItem::GetTitle() const {
    const GroupBy& entry = GetEntry();
    switch (entry.fieldId) {
        case document::kAssignmentResourceIdField:
            if (!resource) return BaseTitle();
            // Bands whose records share a name get the id added in brackets, as in "Crew (R10)",
            // so they can be told apart.
            if (nameShared)
                return RecordName() + L" (" +
                       resource->GetValue(document::kResourceIdField)->to_string() + L")";
            return RecordName();
        case document::kAssignmentResourceIdNameField:
            // Breaks out where the other cases return, but with no resource the code branches
            // below do not apply to this field either and it ends in BaseTitle.
            if (!resource) break;
            return (entry.useTitle ? L"Resource ID Name: " : L"") +
                   CodeText(entry.showCodeValue, *resource->GetValue(document::kResourceIdField),
                            *resource->GetValue(document::kResourceNameField));
        case document::kAssignmentActivityIdField:
            if (!activity) return BaseTitle();
            if (nameShared)
                return RecordName() + L" (" +
                       activity->GetValue(document::kActivityIdField)->to_string() + L")";
            return RecordName();
        case document::kAssignmentWbsField:
            // Marks the root record as the project whatever the title setting is, and shows code
            // and name together regardless of the entry's caption mode.
            if (wbs)
                return std::wstring(wbs->parent ? L"" : L"Project: ") +
                       wbs->GetValue(document::kWbsCodeField)->to_string() + L" " +
                       wbs->GetValue(document::kWbsNameField)->to_string();
            return BaseTitle();
        default: break;
    }
    const document::FieldDef* field = entry.owner ? GetEntryField() : nullptr;
    const uint32_t base = field ? field->BaseId() : 0;
    // Activity codes are tried first and resource codes next; a row without an assigned code falls
    // through to BaseTitle.
    if (document::IsActivityCodeFamily(base)) {
        if (auto title = ActivityCodeTitle(entry, GetOwnerView(), activity)) return *title;
    }
    document::Document* doc = GetOwnerView() ? GetOwnerView()->GetDocument() : nullptr;
    const uint32_t type = document::ResourceCodeTypeOf(entry.fieldId);
    if (document::IsResourceCodeFamily(base) && entry.dateUnit == kGroupByValue && doc &&
        doc->IsXer() && resource && type != 0) {
        const auto* assigned =
            doc->FindResourceCodeAssignment(resource->rsrc_id, s_unsigned_long(type));
        const document::ResourceCodeRecord* code = assigned ? assigned->code : nullptr;
        if (code) {
            std::wstring title;
            if (entry.useTitle && code->code_type)
                title = code->code_type->rsrc_catg_type.to_string() + L": ";
            return title + CodeText(entry.showCodeValue, code->rsrc_catg_short_name,
                                    code->rsrc_catg_name);
        }
    }
    return BaseTitle();
}

// --- rows and the band index

s_val* GroupRow::GetTimephasedValue(int fieldId, s_date periodStart, uint32_t unit) {
    // The row keeps just the latest result, so the returned pointer is valid until the next call
    // on this row. Callers that need two periods at once must copy the first value.
    m_lastPeriodTotal = m_item->ComputeTimephasedTotal(Children(), fieldId, periodStart, unit);
    if (!m_lastPeriodTotal) return &s_val::null_value();
    return m_lastPeriodTotal.get();
}

// Bands are kept per parent row, by address, so the same value under two parents gives two bands.
// Null means that no band exists yet and the caller may add one.
GroupRow* GroupBandIndex::Find(const Row& parent, const s_val& value) const {
    auto bands = m_bands.find(&parent);
    if (bands == m_bands.end()) return nullptr;
    const KeyHashes hashes = GroupKeyHashes(value, m_entry->dateUnit, m_entry->intervalCount);
    for (int i = 0; i < hashes.count; ++i) {
        auto [first, last] = bands->second.equal_range(hashes.hash[i]);
        for (auto it = first; it != last; ++it) {
            // The hash narrows the candidates; this comparison decides, which makes shared cells
            // and collisions harmless.
            if (it->second->GetItem().MatchesValue(value)) return it->second;
        }
    }
    return nullptr;
}

// Does not look for an existing band, so call Find first to avoid duplicates. The parent takes
// ownership and the index keeps borrowed pointers, which are valid as long as the parent holds the
// rows.
GroupRow* GroupBandIndex::Add(Row& parent, std::unique_ptr<GroupRow> band) {
    band->SetLevel(uint16_t(parent.GetLevel() + 1));
    GroupRow* added = static_cast<GroupRow*>(parent.AddChild(std::move(band)));
    // Stored under the item's first hash alone; the neighbouring cells are probed by Find.
    m_bands[&parent].emplace(added->GetItem().KeyHash(), added);
    return added;
}

}  // namespace kestrel::view
