#include "layouts/filter.h"

#include <typeinfo>
#include <vector>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "layouts/row.h"
#include "model/calendar_record.h"
#include "model/document.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "values/s_dur.h"
#include "values/s_string.h"

namespace kestrel::view {
namespace {

// Orderings of the number classes read the other operand as their own class: only compare values
// of one class, so a condition written for another kind of field is false instead of undefined.
bool SameClass(const s_val& value, const std::type_info& type) { return typeid(value) == type; }

FilterValue::Kind KindOf(const s_val& value) {
    if (value.is_duration()) return FilterValue::Kind::Duration;
    if (value.is_unit()) return FilterValue::Kind::Unit;
    if (value.is_string()) return FilterValue::Kind::Text;
    return FilterValue::Kind::Other;
}

// Hours in one unit of a filter value, by the activity's calendar.
double UnitFactor(const document::TaskRecord* activity, int32_t unit) {
    if (unit < 1 || unit > 4) return 1.0;  // hours: no need to reach the calendar
    const document::CalendarRecord* calendar = activity ? activity->calendar : nullptr;
    // Without a calendar, the hours a calendar has when its file gives none: a day counting one
    // hour would make "5 weeks" mean 5 hours.
    if (!calendar) {
        static constexpr double kDefaultHours[5] = {1.0, 8.0, 40.0, 172.0, 2000.0};
        return kDefaultHours[unit];
    }
    switch (unit) {
        case 1: return calendar->day_hr_cnt.as_double();
        case 2: return calendar->week_hr_cnt.as_double();
        case 3: return calendar->month_hr_cnt.as_double();
        case 4: return calendar->year_hr_cnt.as_double();
        default: return 1.0;
    }
}

// The operators that compare numbers: equality, orderings and the two range tests.
bool CompareNumbers(int32_t op, double d, double lo, bool hasHigh, double hi) {
    switch (op) {
        case kOpEquals: return d == lo;
        case kOpNotEquals: return d != lo;
        case kOpGreater: return d > lo;
        case kOpGreaterEqual: return d >= lo;
        case kOpLess: return d < lo;
        case kOpLessEqual: return d <= lo;
        case kOpWithin: return hasHigh ? (lo <= d && d <= hi) : d >= lo;
        // Outside the range; with only a low bound, below it.
        case kOpNotWithin: return hasHigh ? (d < lo || d > hi) : d < lo;
        default: return false;
    }
}

bool EvaluateDuration(int32_t op, const s_val& value, const FilterValue& first,
                      const document::TaskRecord* activity) {
    const double d = value.as_double();
    const double lo = first.LowNumber() * UnitFactor(activity, first.LowUnit());
    const double hi = first.HighNumber() * UnitFactor(activity, first.HighUnit());
    const bool sameNull = value.is_null() == first.Low().is_null();
    switch (op) {
        case kOpEquals: return sameNull && d == lo;
        case kOpNotEquals: return !sameNull || d != lo;
        case kOpGreater:
        case kOpGreaterEqual:
        case kOpLess:
        case kOpLessEqual: return sameNull && CompareNumbers(op, d, lo, false, 0.0);
        case kOpWithin:
        case kOpNotWithin:
            // A duration without a value lies in no range (it would read as 0 hours).
            if (IsMissing(value) || (value.is_null() && !first.Low().is_null()))
                return op == kOpNotWithin;
            return CompareNumbers(op, d, lo, first.HasHigh(), hi);
        default: return false;
    }
}

bool EvaluateUnit(int32_t op, const s_val& value, const FilterValue& first,
                  const document::TaskRecord* activity) {
    const double d = value.as_double();
    const double lo = first.LowNumber() * UnitFactor(activity, first.LowUnit());
    const double hi = first.HighNumber() * UnitFactor(activity, first.HighUnit());
    if ((op == kOpNotEquals || op == kOpNotWithin) && IsMissing(value)) return true;
    return CompareNumbers(op, d, lo, first.HasHigh(), hi);
}

// Values of every other kind. `text`: the value is a text; `comparable`: it is of low's class.
bool EvaluateOther(int32_t op, const s_val& value, bool text, bool comparable,
                   const FilterValue& first) {
    const s_val& low = first.Low();
    const s_val& high = first.High();
    switch (op) {
        case kOpContains: return value.contains(low);
        case kOpNotContains: return !value.contains(low);
        case kOpEndsWith: return value.ends_with(low);
        case kOpStartsWith:
        case kOpUnder: return value.starts_with(low);
        case kOpEquals:
            // Equal to no value: a row that has none, or shows none.
            if (IsMissing(low)) return IsMissing(value) || value.to_string().empty();
            if (text) return value.equals_no_case(low);
            return comparable && value.equals(low);
        case kOpNotEquals:
            if (IsMissing(value)) return true;
            if (text) return !value.equals_no_case(low);
            return comparable && value.not_equals(low);
        case kOpGreater: return comparable && value.greater(low);
        case kOpGreaterEqual: return comparable && value.greater_equal(low);
        case kOpLess: return comparable && value.less(low);
        case kOpLessEqual: return comparable && value.less_equal(low);
        case kOpWithin:
            if (!comparable || !low.less_equal(value)) return false;
            return !first.HasHigh() ||
                   (SameClass(value, first.HighType()) && value.less_equal(high));
        case kOpNotWithin:
            if (IsMissing(value)) return true;
            if (!comparable) return false;
            if (!first.HasHigh()) return value.less(low);
            return value.less(low) || (SameClass(value, first.HighType()) && high.less(value));
        default: return false;
    }
}

// The text value of an activity without a code of the type: empty and marked as having no value.
s_val& NoCodeValue() {
    static s_string value = [] {
        s_string v;
        v.set_null(true);
        return v;
    }();
    return value;
}

// The class of a value, taken once per filter value so that rows compare classes by pointer.
const std::type_info* TypeOf(const s_val& value) { return &typeid(value); }

}  // namespace

// FilterValue -------------------------------------------------------------------------------------

FilterValue::FilterValue(ValuePtr low, ValuePtr high)
    : m_low(std::move(low)),
      m_high(std::move(high)),
      m_lowNumber(m_low->as_double()),
      m_highNumber(m_high->as_double()),
      m_lowType(TypeOf(*m_low)),
      m_highType(TypeOf(*m_high)),
      m_lowKind(KindOf(*m_low)),
      m_hasHigh(!IsMissing(*m_high)) {}

std::unique_ptr<FilterValue> FilterValue::Create(const s_val& value) {
    return std::unique_ptr<FilterValue>(
        new FilterValue(CloneValue(value), ValuePtr(&s_val::null_value())));
}

std::unique_ptr<FilterValue> FilterValue::CreateRange(const s_val& low, const s_val& high) {
    return std::unique_ptr<FilterValue>(new FilterValue(CloneValue(low), CloneValue(high)));
}

// FilterGroup -------------------------------------------------------------------------------------

std::unique_ptr<FilterGroup> FilterGroup::Create(uint32_t mode) {
    return std::make_unique<FilterGroup>(mode);
}

FilterGroup::~FilterGroup() = default;

document::TaskRecord* FilterGroup::RowState::Activity() {
    if (!m_activityRead) {
        m_activity = m_row.IsActivityRow() ? m_row.GetActivity() : nullptr;
        m_activityRead = true;
    }
    return m_activity;
}

void FilterGroup::RowState::Read(uint32_t fieldId) {
    value = m_row.GetFieldValue(int(fieldId));
    type = &typeid(*value);
    field = fieldId;
}

// Conditions on a plain field are most of every tree: their path stays short and inline.
inline bool FilterEntry::JudgeEntry(RowState& state) const {
    if (m_source != Source::Field) return JudgeSource(state);
    if (state.field != m_field) state.Read(m_field);
    // The commonest condition, a code or flag equal to a value of its class, goes straight through.
    if (m_op == kOpEquals && !m_values.empty()) {
        const FilterValue& first = *m_values.front();
        if (*state.type == first.LowType() && first.LowKind() == FilterValue::Kind::Other)
            return IsMissing(first.Low()) || state.value->equals(first.Low());
    }
    return JudgeValue(state, *state.value, *state.type);
}

inline bool FilterEntry::JudgeValue(RowState& state, const s_val& value,
                                    const std::type_info& type) const {
    using Kind = FilterValue::Kind;
    const FilterValue* first = First();
    if (!first) {
        // Nothing to compare with: durations and quantities keep no row, other values every row.
        const Kind kind = KindOf(value);
        return kind != Kind::Duration && kind != Kind::Unit;
    }
    // A value of low's class has low's kind, which was asked once.
    const bool comparable = type == first->LowType();
    const Kind kind = comparable ? first->LowKind() : KindOf(value);
    switch (kind) {
        case Kind::Duration:
        case Kind::Unit: {
            const document::TaskRecord* activity = state.Activity();
            if (!activity) return false;
            return kind == Kind::Duration ? EvaluateDuration(m_op, value, *first, activity)
                                          : EvaluateUnit(m_op, value, *first, activity);
        }
        case Kind::Text:
        case Kind::Other: break;
    }
    return EvaluateOther(m_op, value, kind == Kind::Text, comparable, *first);
}

bool FilterGroup::Evaluate(Row& row) const {
    RowState state(row);
    return Judge(state);
}

bool FilterGroup::Judge(RowState& state) const {
    if (m_isEntry) return static_cast<const FilterEntry*>(this)->JudgeEntry(state);
    // "Any" stops at the first true child, "all" at the first false one.
    const bool any = m_mode == kAny;
    for (const auto& child : m_children) {
        const bool result = child->m_isEntry
                                ? static_cast<const FilterEntry&>(*child).JudgeEntry(state)
                                : child->Judge(state);
        if (result == any) return any;
    }
    return !any;
}

void FilterGroup::AddChild(std::unique_ptr<FilterGroup> node) {
    if (!node) return;
    node->m_parent = this;
    m_children.push_back(std::move(node));
}

// FilterEntry -------------------------------------------------------------------------------------

FilterEntry::FilterEntry(uint32_t field, int32_t op, uint32_t sourceId)
    : FilterGroup(kAll, true), m_field(field), m_op(op), m_sourceId(sourceId) {
    if (document::IsActivityCodeFamily(field))
        m_source = Source::ActivityCode;
    else if (document::IsUserFieldFamily(field))
        m_source = Source::UserField;
    else if (field == document::kActivityPrimaryResourceField && op == kOpUnder)
        m_source = Source::Under;
    else if (field == document::kPredecessorLagField)
        m_source = Source::PredecessorLag;
    else if (field == document::kSuccessorLagField)
        m_source = Source::SuccessorLag;
    else
        m_source = Source::Field;
}

std::unique_ptr<FilterEntry> FilterEntry::Create(uint32_t field, int32_t op) {
    return std::make_unique<FilterEntry>(field, op, 0);
}

std::unique_ptr<FilterEntry> FilterEntry::CreateForUserField(uint32_t id, int32_t op) {
    // An activity reads every id above the activity-code base as a code.
    return std::make_unique<FilterEntry>(
        document::ActivityCodeTypeOf(id) != 0 ? kActivityCodeSource : kUserFieldSource, op, id);
}

void FilterEntry::ReplaceFirstValue(std::unique_ptr<FilterValue> value) {
    if (m_values.empty() || !value) return;
    m_values.front() = std::move(value);
    m_underDocument = nullptr;
    m_underResource = nullptr;
}

bool FilterEntry::Evaluate(Row& row) const {
    RowState state(row);
    return JudgeEntry(state);
}

// The sources other than a plain field: codes, user fields, the resource hierarchy and lags.
bool FilterEntry::JudgeSource(RowState& state) const {
    const s_val* value = nullptr;
    switch (m_source) {
        case Source::ActivityCode: {
            value = &NoCodeValue();
            const document::TaskRecord* activity = state.Activity();
            const uint32_t type = document::ActivityCodeTypeOf(m_sourceId);
            if (activity && activity->document && type != 0) {
                const document::ActivityCodeAssignmentRecord* assignment =
                    activity->document->FindActivityCodeAssignment(activity->task_id,
                                                                   s_unsigned_long(type));
                if (assignment && assignment->code) value = &assignment->code->short_name;
            }
            break;
        }
        case Source::UserField: value = state.GetRow().GetColumnValue(int(m_sourceId)); break;
        case Source::Under: return EvaluateUnder(state.Activity());
        case Source::PredecessorLag:
        case Source::SuccessorLag:
            if (const document::TaskRecord* activity = state.Activity())
                return EvaluateLag(*activity, m_source == Source::PredecessorLag);
            [[fallthrough]];  // other rows read the field as any other
        case Source::Field:
            if (state.field != m_field) state.Read(m_field);
            return JudgeValue(state, *state.value, *state.type);
    }
    return JudgeValue(state, *value, typeid(*value));
}

const document::ResourceRecord* FilterEntry::UnderResource(
    const document::Document& document) const {
    if (m_underDocument != &document) {
        std::wstring text;
        if (const FilterValue* first = First()) text = first->Low().to_string();
        const size_t dot = text.find(L'.');
        if (dot != std::wstring::npos) text.resize(dot);
        s_string shortName;
        shortName.set_text(std::move(text));
        m_underResource = document.FindResourceByShortName(shortName);
        m_underDocument = &document;
    }
    return m_underResource;
}

bool FilterEntry::EvaluateUnder(const document::TaskRecord* activity) const {
    if (!activity || !activity->document) return false;
    const document::ResourceRecord* wanted = UnderResource(*activity->document);
    if (!wanted) return false;
    // Parent links are cut at cycles when linked; the step bound guards what reaches us anyway.
    size_t steps = activity->document->resources.size() + 1;
    for (const document::ResourceRecord* r = activity->resource; r && steps > 0;
         r = r->parent, --steps)
        if (r == wanted) return true;
    return false;
}

bool FilterEntry::EvaluateLag(const document::TaskRecord& activity, bool predecessors) const {
    const FilterValue* first = First();
    if (!first) return false;
    const auto& relationships = predecessors ? activity.predecessors : activity.successors;
    // Lag filters test the successors next: start that read now, beside this one.
    if (predecessors && !activity.successors.empty())
        __builtin_prefetch(activity.successors.data());
    if (relationships.empty()) return false;
    const double lo = first->LowNumber() * UnitFactor(&activity, first->LowUnit());
    const double hi = first->HighNumber() * UnitFactor(&activity, first->HighUnit());
    const bool hasHigh = first->HasHigh();
    // Lags are compared as numbers, so a relationship without a lag counts as a lag of 0.
    for (const document::RelationshipRecord* r : relationships)
        if (r && CompareNumbers(m_op, r->lag_hr_cnt.Hours(), lo, hasHigh, hi)) return true;
    return false;
}

// Filter and FilterSet ----------------------------------------------------------------------------

std::unique_ptr<Filter> Filter::Create(std::wstring name) {
    return std::make_unique<Filter>(std::move(name));
}

bool Filter::Evaluate(Row& row) const { return m_root ? m_root->Evaluate(row) : true; }

std::unique_ptr<FilterSet> FilterSet::Create(uint32_t mode) {
    return std::make_unique<FilterSet>(mode);
}

void FilterSet::AddOwned(std::unique_ptr<Filter> filter) {
    if (!filter) return;
    m_filters.push_back(filter.get());
    m_owned.push_back(std::move(filter));
}

std::unique_ptr<Filter> FilterSet::TakeOwned(const Filter* filter) {
    for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
        if (it->get() != filter) continue;
        std::unique_ptr<Filter> taken = std::move(*it);
        m_owned.erase(it);
        std::erase(m_filters, taken.get());
        return taken;
    }
    return nullptr;
}

bool FilterSet::Evaluate(Row& row) const {
    if (m_mode == kAny) {
        for (const Filter* f : m_filters)
            if (f && f->Evaluate(row)) return true;
        return false;
    }
    for (const Filter* f : m_filters)
        if (f && !f->Evaluate(row)) return false;
    return true;
}

// Descriptions ------------------------------------------------------------------------------------

std::wstring GetOperatorText(int32_t op) {
    static const wchar_t* const kTexts[] = {
        L"contains",           L"does not contain",
        L"ends with",          L"equals",
        L"is not equal to",    L"starts with",
        L"is greater than",    L"is greater than or equals",
        L"is less than",       L"is less than or equals",
        L"is within range of", L"is not within range of",
        L"is under",
    };
    if (op < 0 || op > kOpUnder) return {};
    return kTexts[op];
}

namespace {
const wchar_t* GroupSubject(uint32_t mode) {
    return mode != 0 ? L"(Any of the following)" : L"(All of the following)";
}
}  // namespace

FilterDescription::FilterDescription(const document::FieldCatalog* catalog, const Filter& filter)
    : m_catalog(catalog) {
    const FilterGroup* root = filter.Root();
    if (!root) return;
    Line line;
    line.lead = L"\u25BC";
    line.subject = GroupSubject(root->Mode());
    line.depth = 1;
    m_lines.push_back(std::move(line));
    AddChildren(*root, 2);
}

void FilterDescription::AddChildren(const FilterGroup& group, uint32_t depth) {
    for (const auto& child : group.Children()) {
        const bool firstUnderGroup = !m_lines.empty() && m_lines.back().depth == depth - 1;
        const wchar_t* conjunction = firstUnderGroup     ? L"Where"
                                     : group.Mode() == 0 ? L"And"
                                                         : L"Or";
        Line line;
        line.depth = depth;
        if (const FilterEntry* entry = child->AsEntry()) {
            line.lead = std::wstring(4 * depth + 2, L' ') + conjunction;
            const uint32_t id = entry->SourceId() != 0 ? entry->SourceId() : entry->Field();
            if (m_catalog)
                if (const document::FieldDef* def = m_catalog->FindById(id))
                    line.subject = def->GetTitle();
            line.op = GetOperatorText(entry->Operator());
            if (const FilterValue* value = entry->First()) {
                line.value = value->LowText();
                line.highValue = value->HighText();
            }
            m_lines.push_back(std::move(line));
        } else {
            line.lead = std::wstring(4 * depth - 4, L' ') + L"\u25BC   " + conjunction;
            line.subject = GroupSubject(child->Mode());
            m_lines.push_back(std::move(line));
            AddChildren(*child, depth + 1);
        }
    }
}

}  // namespace kestrel::view
