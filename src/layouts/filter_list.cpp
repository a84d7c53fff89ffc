/*
 * Turns filters into the lines of a checklist, and the user's picks back into a filter set.
 * FilterListLines sorts the filters by name and groups them by the range their id falls in.
 * MakeChosenFilterSet writes the picked parameters into the chosen filters themselves, then
 * gathers pointers to them. Neither the lines nor the set own the filters, which must outlive
 * both.
 */
#include "layouts/filter_list.h"

#include <algorithm>

#include "layouts/layout_reader.h"
#include "values/label_table.h"
#include "values/s_string.h"

namespace kestrel::view {
namespace {

constexpr int32_t kDaysLabel = 1454;
constexpr int32_t kWeeksLabel = 1456;
constexpr int32_t kMonthsLabel = 1468;
constexpr int kBuiltInFiltersText = 291;
constexpr int kUserFiltersText = 292;
constexpr int kLayoutFiltersText = 322;

// The unit choice a text names, by its label (exact); 0 for none.
int32_t UnitLabelOf(std::wstring_view unitText) {
    for (int32_t label : {kDaysLabel, kWeeksLabel, kMonthsLabel})
        if (unitText == GetLabel(label)) return label;
    return 0;
}

// The first value of the filter's first condition, which its parameters stand for.
FilterEntry* ParameterCondition(const Filter& filter) {
    const FilterGroup* root = filter.Root();
    if (!root || root->Children().empty()) return nullptr;
    FilterEntry* entry = root->Children().front()->AsEntry();
    // A first child that is itself a group, or an entry that has no value yet, gives null:
    // ReplaceFirstValue would have nothing to replace.
    return entry && !entry->Values().empty() ? entry : nullptr;
}

// Filters other than the three parameterised ones leave through the default case untouched. For
// those three, the parameter texts are stored on the filter even when its tree has no condition to
// take the new value.
void ApplyParameters(const document::Document* document, Filter& filter,
                     const FilterChoice& choice) {
    std::unique_ptr<FilterValue> value;
    switch (filter.Id()) {
    case kHasResourceFilter:
        filter.firstParameter = choice.first;
        value = FilterValue::Create(s_string(choice.first));
        value->SetText(value->Low().to_string());
        break;
    case kTotalFloatFilter:
    case kLookaheadFilter:
        if (UnitLabelOf(choice.second) != 0) filter.secondParameter = choice.second;
        filter.firstParameter = choice.first;
        if (filter.Id() == kTotalFloatFilter) {
            value = ParseDurationParameter(TotalFloatParameterText(choice.first, choice.second));
        } else {
            value = ParseDateParameter(document,
                                       LookaheadParameterText(choice.first, choice.second));
            value->SetText(value->Low().to_string());
        }
        break;
    default: return;
    }
    if (FilterEntry* entry = ParameterCondition(filter); entry && value)
        entry->ReplaceFirstValue(std::move(value));
}

}  // namespace

FilterCategory CategoryOfFilter(int32_t id) noexcept {
    if (id >= -49 && id <= -1) return FilterCategory::BuiltIn;
    // Ids that fit neither range fall to the user: 0, positive ids and the gap from -999 to -50,
    // so -49 is built-in but -50 is not.
    if (id <= -1000) return FilterCategory::Layout;
    return FilterCategory::User;
}

int CategoryCaptionText(FilterCategory category) noexcept {
    switch (category) {
    case FilterCategory::BuiltIn: return kBuiltInFiltersText;
    case FilterCategory::Layout: return kLayoutFiltersText;
    case FilterCategory::User: return kUserFiltersText;
    }
    return kUserFiltersText;
}

FilterParameters ParametersOf(const Filter& filter) noexcept {
    switch (filter.Id()) {
    case kHasResourceFilter: return FilterParameters::Text;
    case kLookaheadFilter:
    case kTotalFloatFilter: return FilterParameters::Choices;
    default: return FilterParameters::None;
    }
}

std::vector<FilterListLine> FilterListLines(const std::vector<std::unique_ptr<Filter>>& filters,
                                            const FilterSet* opening) {
    std::vector<Filter*> sorted;
    for (const auto& filter : filters)
        if (filter) sorted.push_back(filter.get());
    // Sorting once is enough, as each category below picks its filters from this list in order;
    // the stable sort keeps filters of equal name in their incoming order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Filter* a, const Filter* b) { return a->Name() < b->Name(); });
    auto isChecked = [opening](const Filter* filter) {
        if (!opening || !filter->IsUsable()) return false;
        const auto& in = opening->Filters();
        // Matching by id rather than by pointer checks a filter even when the set holds another
        // object with the same id.
        return std::find_if(in.begin(), in.end(), [filter](const Filter* f) {
                   return f && f->Id() == filter->Id();
               }) != in.end();
    };
    std::vector<FilterListLine> lines;
    for (FilterCategory category : kFilterCategories) {
        lines.push_back({category, nullptr, false});
        for (Filter* filter : sorted)
            if (CategoryOfFilter(filter->Id()) == category)
                lines.push_back({category, filter, isChecked(filter)});
    }
    return lines;
}

std::wstring LookaheadParameterText(std::wstring_view count, std::wstring_view unitText) {
    const int32_t unit = UnitLabelOf(unitText);
    // Count "2" with the weeks label gives "DD+2W"; the count goes in as it was typed.
    const wchar_t* letter = unit == kDaysLabel ? L"D" : unit == kWeeksLabel ? L"W" : L"M";
    return L"DD+" + std::wstring(count) + letter;
}

std::wstring TotalFloatParameterText(std::wstring_view count, std::wstring_view unitText) {
    const int32_t unit = UnitLabelOf(unitText);
    // Count "5" with an unknown unit text falls through both tests and gives "[QT_Day=5]".
    const wchar_t* word = unit == kWeeksLabel ? L"Week" : unit == kMonthsLabel ? L"Month" : L"Day";
    return L"[QT_" + std::wstring(word) + L"=" + std::wstring(count) + L"]";
}

std::unique_ptr<FilterSet> MakeChosenFilterSet(const document::Document* document,
                                               const std::vector<FilterChoice>& choices,
                                               uint32_t mode) {
    auto set = FilterSet::Create(mode == kAny ? kAny : kAll);
    for (const FilterChoice& choice : choices) {
        if (!choice.filter) continue;
        // Changes the shared filter object, so another set that holds the same filter judges by
        // the new value too.
        ApplyParameters(document, *choice.filter, choice);
        set->Add(choice.filter);
    }
    return set;
}

}  // namespace kestrel::view
