// The filters every view set starts with, and "Lookahead...", which needs the opened document.
#include <string>
#include <vector>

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

// Field ids the built-in filters read.
constexpr uint32_t kStatus = 123;
constexpr uint32_t kTaskType = 124;
constexpr uint32_t kCritical = 129;
constexpr uint32_t kDrivingPath = 134;
constexpr uint32_t kConstraint = 136;
constexpr uint32_t kProjectStatusOfWbs = 140;
constexpr uint32_t kConstraint2 = 141;
constexpr uint32_t kResourceList = 150;
constexpr uint32_t kTotalFloat = 82;
constexpr uint32_t kStart = 74;
constexpr uint32_t kPredecessorLag = 593;
constexpr uint32_t kSuccessorLag = 621;
constexpr uint32_t kWbsNodeType = 513;
constexpr uint32_t kProjectNodeType = 369;

enum class Text { Display, Literal, None };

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

std::unique_ptr<Filter> BuildFilter(int32_t labelId, int32_t id, uint32_t mode,
                                    std::vector<Condition> conditions) {
    auto filter = Filter::Create(GetLabel(labelId));
    auto root = FilterGroup::Create(mode);
    for (Condition& c : conditions) {
        auto entry = FilterEntry::Create(c.field, c.op);
        if (c.value) {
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

std::vector<Condition> Constraints(std::initializer_list<int32_t> codes) {
    std::vector<Condition> conditions;
    for (uint32_t field : {kConstraint, kConstraint2})
        for (int32_t code : codes)
            conditions.push_back(Make(field, kOpEquals, s_constraint_type(code)));
    return conditions;
}

std::vector<std::wstring> Numbers(int last) {
    std::vector<std::wstring> texts;
    for (int i = 1; i <= last; ++i) texts.push_back(std::to_wstring(i));
    return texts;
}

std::vector<std::wstring> UnitLabels() {
    return {GetLabel(kDaysLabel), GetLabel(kWeeksLabel), GetLabel(kMonthsLabel)};
}

template <class... C>
std::vector<Condition> List(C&&... conditions) {
    std::vector<Condition> list;
    (list.push_back(std::move(conditions)), ...);
    return list;
}

}  // namespace

void ViewSet::BuildDefaultFilters() {
    const s_bool yes(true);
    const s_dur zero(0.0);
    auto status = [](int32_t code) { return s_activity_status(code); };
    auto type = [](int32_t code) { return s_activity_type(code); };
    FilterList& a = m_activityFilters;

    a.push_back(BuildFilter(3140, -6, kAny, List(Make(kStatus, kOpEquals, status(1)))));
    a.push_back(
        BuildFilter(40223, -4, kAny, List(Make(kCritical, kOpEquals, yes, Text::Literal, L"Yes"))));
    a.push_back(BuildFilter(3147, -14, kAny, Constraints({6, 7, 8, 9})));
    a.push_back(BuildFilter(3146, -13, kAny, Constraints({2, 3, 4, 5})));
    a.push_back(BuildFilter(3141, -7, kAny, List(Make(kStatus, kOpEquals, status(2)))));
    a.push_back(BuildFilter(51497, -10, kAny, List(Make(kTaskType, kOpEquals, type(2)))));
    a.push_back(BuildFilter(57083, -18, kAll,
                            List(Make(kDrivingPath, kOpEquals, yes, Text::Literal, L"Yes"),
                                 Make(kStatus, kOpNotEquals, status(1)))));
    a.push_back(BuildFilter(
        3136, -3, kAny,
        List(Make(kTaskType, kOpEquals, type(3)), Make(kTaskType, kOpEquals, type(4)))));
    a.push_back(
        BuildFilter(3143, -9, kAny, List(Make(kTotalFloat, kOpLess, zero, Text::Literal, L"0"))));
    a.push_back(BuildFilter(3150, -17, kAny,
                            List(Make(kProjectStatusOfWbs, kOpNotEquals, s_project_status(4)))));
    a.push_back(BuildFilter(3139, -5, kAny,
                            List(Make(kCritical, kOpNotEquals, yes, Text::Literal, L"Yes"))));
    a.push_back(
        BuildFilter(3135, -2, kAny,
                    List(Make(kTaskType, kOpEquals, type(0)), Make(kTaskType, kOpEquals, type(1)),
                         Make(kTaskType, kOpEquals, type(5)))));
    a.push_back(BuildFilter(3142, -8, kAny, List(Make(kStatus, kOpEquals, status(3)))));
    a.push_back(BuildFilter(200111, -48, kAny,
                            List(Make(kPredecessorLag, kOpNotEquals, zero, Text::None),
                                 Make(kSuccessorLag, kOpNotEquals, zero, Text::None))));

    // "Total Float Less Than..." keeps floats up to and including the parameter.
    Condition totalFloat{kTotalFloat, kOpLessEqual, ParseDurationParameter(L"[QT_Day=10]"),
                         Text::None};
    a.push_back(BuildFilter(200112, -46, kAll, List(std::move(totalFloat))));
    a.back()->firstParameter = L"10";
    a.back()->firstChoices = Numbers(30);
    a.back()->secondParameter = GetLabel(kDaysLabel);
    a.back()->secondChoices = UnitLabels();

    a.push_back(BuildFilter(200113, -47, kAll, List(Make(kResourceList, kOpContains, s_string()))));

    m_wbsFilters.push_back(BuildFilter(
        2876, -108, kAny, List(Make(kWbsNodeType, kOpEquals, s_node_type(1), Text::None))));
    m_wbsFilters.push_back(BuildFilter(
        2877, -109, kAny, List(Make(kWbsNodeType, kOpEquals, s_node_type(0), Text::None))));
    m_projectFilters.push_back(BuildFilter(
        2876, -108, kAny, List(Make(kProjectNodeType, kOpEquals, s_node_type(1), Text::None))));
    m_projectFilters.push_back(BuildFilter(
        2875, -107, kAny, List(Make(kProjectNodeType, kOpEquals, s_node_type(2), Text::None))));
}

void ViewSet::AddLookaheadFilter() {
    auto start = ParseDateParameter(m_document.get(), L"DD+3M");
    start->SetText(start->Low().to_string());
    Condition startCondition{kStart, kOpLessEqual, std::move(start), Text::None};
    m_activityFilters.push_back(BuildFilter(
        200110, -49, kAll,
        List(std::move(startCondition), Make(kStatus, kOpNotEquals, s_activity_status(1)))));
    Filter& lookahead = *m_activityFilters.back();
    lookahead.firstParameter = L"3";
    lookahead.firstChoices = Numbers(12);
    lookahead.secondParameter = GetLabel(kMonthsLabel);
    lookahead.secondChoices = UnitLabels();
}

}  // namespace kestrel::view
