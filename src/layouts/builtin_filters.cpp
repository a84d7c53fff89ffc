// The filters every view set starts with, and "Lookahead...", which needs the opened document.
#include <string>
#include <vector>

#include "catalogue/field_ids.h"
#include "layouts/layout_reader.h"
#include "layouts/view_set.h"
#include "values/label_table.h"
#include "values/s_codes.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_string.h"

namespace kestrel::view {
namespace {

constexpr int32_t kDaysLabel = 1454;
constexpr int32_t kWeeksLabel = 1456;
constexpr int32_t kMonthsLabel = 1468;

// Where the text of a condition's value comes from: Display uses the value's own to_string,
// Literal uses the condition's literal, and None leaves the value's text as it already is.
enum class Text { Display, Literal, None };

// Owning the value through a unique_ptr makes a condition movable but not copyable, which is why
// lists of them are built with List and passed on by move.
struct Condition {
    uint32_t field;
    int32_t op;
    std::unique_ptr<FilterValue> value;
    Text text = Text::Display;
    const wchar_t* literal = L"";
};

Condition Make(uint32_t field, int32_t op, const s_val& value, Text text = Text::Display,
               const wchar_t* literal = L"") {
    return {field, op, FilterValue::Create(value), text, literal};
}

// Builds a filter named by a label, whose root group joins one entry per condition under the given
// mode. The conditions are taken by value because their values are moved into the entries.
std::unique_ptr<Filter> BuildFilter(int32_t labelId, int32_t id, uint32_t mode,
                                    std::vector<Condition> conditions) {
    auto filter = Filter::Create(GetLabel(labelId));
    auto root = FilterGroup::Create(mode);
    for (Condition& c : conditions) {
        auto entry = FilterEntry::Create(c.field, c.op);
        if (c.value) {
            // The text has to be set before the value is moved into the entry, since c.value is
            // null afterwards.
            if (c.text == Text::Display) c.value->SetText(c.value->Low().to_string());
            if (c.text == Text::Literal) c.value->SetText(c.literal);
            entry->AddValue(std::move(c.value));
        }
        root->AddChild(std::move(entry));
    }
    filter->SetRoot(std::move(root));
    filter->SetId(id);
    return filter;
}

// Pairs each code with both constraint fields: four codes give eight conditions, the primary
// field's four first. The callers join them with kAny, so a constraint in either field is enough.
std::vector<Condition> Constraints(std::initializer_list<int32_t> codes) {
    std::vector<Condition> conditions;
    for (uint32_t field :
         {document::kActivityPrimaryConstraintField, document::kActivitySecondaryConstraintField})
        for (int32_t code : codes)
            conditions.push_back(Make(field, kOpEquals, s_constraint_type(code)));
    return conditions;
}

// Numbers(3) gives "1", "2", "3"; a last below 1 gives an empty list.
std::vector<std::wstring> Numbers(int last) {
    std::vector<std::wstring> texts;
    for (int i = 1; i <= last; ++i) texts.push_back(std::to_wstring(i));
    return texts;
}

std::vector<std::wstring> UnitLabels() {
    return {GetLabel(kDaysLabel), GetLabel(kWeeksLabel), GetLabel(kMonthsLabel)};
}

// An initializer list would have to copy its elements, which a condition does not allow, so each
// argument is pushed in by move. A named condition passed here is left without its value.
template <class... C>
std::vector<Condition> List(C&&... conditions) {
    std::vector<Condition> list;
    (list.push_back(std::move(conditions)), ...);
    return list;
}

}  // namespace

// Appends to the three filter lists without clearing them, so a second call would add the whole
// set again. Ids need to differ only within one list: -108 serves both the WBS and the project
// filters.
void ViewSet::BuildDefaultFilters() {
    const s_bool yes(true);
    const s_dur zero(0.0);
    auto status = [](int32_t code) { return s_activity_status(code); };
    auto type = [](int32_t code) { return s_activity_type(code); };
    FilterList& a = m_activityFilters;

    a.push_back(BuildFilter(3140, -6, kAny,
                            List(Make(document::kActivityStatusField, kOpEquals,
                                      status(s_activity_status::kCompleted)))));
    a.push_back(BuildFilter(
        40223, -4, kAny,
        List(Make(document::kActivityCriticalField, kOpEquals, yes, Text::Literal, L"Yes"))));
    a.push_back(BuildFilter(
        3147, -14, kAny,
        Constraints({s_constraint_type::kFinishOn, s_constraint_type::kFinishOnOrBefore,
                     s_constraint_type::kFinishOnOrAfter, s_constraint_type::kMandatoryFinish})));
    a.push_back(BuildFilter(
        3146, -13, kAny,
        Constraints({s_constraint_type::kStartOn, s_constraint_type::kStartOnOrBefore,
                     s_constraint_type::kStartOnOrAfter, s_constraint_type::kMandatoryStart})));
    a.push_back(BuildFilter(3141, -7, kAny,
                            List(Make(document::kActivityStatusField, kOpEquals,
                                      status(s_activity_status::kInProgress)))));
    a.push_back(BuildFilter(51497, -10, kAny,
                            List(Make(document::kActivityTypeField, kOpEquals,
                                      type(s_activity_type::kLevelOfEffort)))));
    // Both conditions must hold here, hence kAll: an activity on the longest path drops out once
    // it is completed.
    a.push_back(BuildFilter(
        57083, -18, kAll,
        List(Make(document::kActivityLongestPathField, kOpEquals, yes, Text::Literal, L"Yes"),
             Make(document::kActivityStatusField, kOpNotEquals,
                  status(s_activity_status::kCompleted)))));
    // One field is tested against two types. It can equal only one of them at a time, so the
    // conditions have to be joined with kAny; kAll would match nothing.
    a.push_back(BuildFilter(
        3136, -3, kAny,
        List(Make(document::kActivityTypeField, kOpEquals, type(s_activity_type::kStartMilestone)),
             Make(document::kActivityTypeField, kOpEquals,
                  type(s_activity_type::kFinishMilestone)))));
    // The comparison is strict, so a total float of exactly zero does not pass.
    a.push_back(BuildFilter(
        3143, -9, kAny,
        List(Make(document::kActivityTotalFloatField, kOpLess, zero, Text::Literal, L"0"))));
    a.push_back(BuildFilter(3150, -17, kAny,
                            List(Make(document::kActivityProjectStatusField, kOpNotEquals,
                                      s_project_status(s_project_status::kWhatIf)))));
    a.push_back(BuildFilter(
        3139, -5, kAny,
        List(Make(document::kActivityCriticalField, kOpNotEquals, yes, Text::Literal, L"Yes"))));
    a.push_back(BuildFilter(
        3135, -2, kAny,
        List(Make(document::kActivityTypeField, kOpEquals, type(s_activity_type::kTaskDependent)),
             Make(document::kActivityTypeField, kOpEquals,
                  type(s_activity_type::kResourceDependent)),
             Make(document::kActivityTypeField, kOpEquals, type(s_activity_type::kWbsSummary)))));
    a.push_back(BuildFilter(3142, -8, kAny,
                            List(Make(document::kActivityStatusField, kOpEquals,
                                      status(s_activity_status::kNotStarted)))));
    // One lag other than zero is enough, on either the predecessor or the successor side, and a
    // negative lag counts as well.
    a.push_back(
        BuildFilter(200111, -48, kAny,
                    List(Make(document::kPredecessorLagField, kOpNotEquals, zero, Text::None),
                         Make(document::kSuccessorLagField, kOpNotEquals, zero, Text::None))));

    // "Total Float Less Than..." keeps floats up to and including the parameter.
    Condition totalFloat{document::kActivityTotalFloatField, kOpLessEqual,
                         ParseDurationParameter(L"[QT_Day=10]"), Text::None};
    a.push_back(BuildFilter(200112, -46, kAll, List(std::move(totalFloat))));
    // The parameters repeat what the condition already holds: "10" and the days label stand for
    // [QT_Day=10]. Change them together, or the filter would show one limit and apply another.
    a.back()->firstParameter = L"10";
    a.back()->firstChoices = Numbers(30);
    // Taken from the same label as the first entry of UnitLabels, so the preset unit is one of the
    // choices offered.
    a.back()->secondParameter = GetLabel(kDaysLabel);
    a.back()->secondChoices = UnitLabels();

    a.push_back(BuildFilter(
        200113, -47, kAll, List(Make(document::kActivityResourcesField, kOpContains, s_string()))));

    m_wbsFilters.push_back(
        BuildFilter(2876, -108, kAny,
                    List(Make(document::kWbsNodeTypeField, kOpEquals,
                              s_node_type(s_node_type::kProject), Text::None))));
    m_wbsFilters.push_back(
        BuildFilter(2877, -109, kAny,
                    List(Make(document::kWbsNodeTypeField, kOpEquals,
                              s_node_type(s_node_type::kWbs), Text::None))));
    m_projectFilters.push_back(
        BuildFilter(2876, -108, kAny,
                    List(Make(document::kProjectNodeTypeField, kOpEquals,
                              s_node_type(s_node_type::kProject), Text::None))));
    m_projectFilters.push_back(
        BuildFilter(2875, -107, kAny,
                    List(Make(document::kProjectNodeTypeField, kOpEquals,
                              s_node_type(s_node_type::kEps), Text::None))));
}

// Appends a filter for activities that start no later than DD+3M and are not completed. The date
// is worked out against m_document, so the document has to be in place before the call.
void ViewSet::AddLookaheadFilter() {
    auto start = ParseDateParameter(m_document.get(), L"DD+3M");
    // The text is set here, while start is still held; the condition then uses Text::None so that
    // BuildFilter leaves it alone.
    start->SetText(start->Low().to_string());
    Condition startCondition{document::kActivityStartField, kOpLessEqual, std::move(start),
                             Text::None};
    m_activityFilters.push_back(BuildFilter(
        200110, -49, kAll,
        List(std::move(startCondition), Make(document::kActivityStatusField, kOpNotEquals,
                                             s_activity_status(s_activity_status::kCompleted)))));
    Filter& lookahead = *m_activityFilters.back();
    // "3" and the months label restate DD+3M and must change with it; the choices run from 1 to
    // 12.
    lookahead.firstParameter = L"3";
    lookahead.firstChoices = Numbers(12);
    lookahead.secondParameter = GetLabel(kMonthsLabel);
    lookahead.secondChoices = UnitLabels();
}

}  // namespace kestrel::view
