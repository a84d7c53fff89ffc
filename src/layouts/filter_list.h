#pragma once
// What the filter list decides, apart from its window: the categories and the order of the
// filters it lists, which filters show checked, the parameter texts of the three parameterised
// built-in filters and the filter set that OK gives the activity layout.
//
//   auto lines = FilterListLines(views.ActivityFilters(), layout->GetFilterSet());
//   ... the user checks filters and picks parameters ...
//   layout->SetFilterSet(MakeChosenFilterSet(document, choices, kAny));
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/filter.h"

namespace kestrel::document {
class Document;
}

namespace kestrel::view {

/// The categories of the list, by the keys of their lines, in the order they are shown.
enum class FilterCategory : int32_t { BuiltIn = 0, Layout = 2, User = 3 };
inline constexpr FilterCategory kFilterCategories[] = {FilterCategory::BuiltIn,
                                                       FilterCategory::Layout,
                                                       FilterCategory::User};
/// Built-in filters have ids -49 to -1, filters of layout files -1000 and below; every other id
/// is the user's.
FilterCategory CategoryOfFilter(int32_t id) noexcept;
/// The numbered text of a category's caption.
int CategoryCaptionText(FilterCategory category) noexcept;

/// Ids of the built-in filters that take parameters.
inline constexpr int32_t kLookaheadFilter = -49;
inline constexpr int32_t kHasResourceFilter = -47;
inline constexpr int32_t kTotalFloatFilter = -46;

/// The parameter cells a filter's line has: none, one free text, or two lists of choices.
enum class FilterParameters : uint8_t { None, Text, Choices };
FilterParameters ParametersOf(const Filter& filter) noexcept;

/// One line of the list: a category caption (no filter) or a filter with its check.
struct FilterListLine {
    FilterCategory category = FilterCategory::BuiltIn;
    Filter* filter = nullptr;
    bool checked = false;
};
/// Every category's line, each followed by its filters sorted by name (ordinal, so capitals come
/// before small letters). A filter shows checked when it is in `opening` and usable. A category
/// without filters keeps its line.
std::vector<FilterListLine> FilterListLines(const std::vector<std::unique_ptr<Filter>>& filters,
                                            const FilterSet* opening);

/// "Lookahead...": "DD+" + count + the unit's letter ("DD+3M"); months when the unit text is none
/// of the unit choices.
std::wstring LookaheadParameterText(std::wstring_view count, std::wstring_view unitText);
/// "Total Float Less Than...": "[QT_Week=2]"; days when the unit text is none of the choices.
std::wstring TotalFloatParameterText(std::wstring_view count, std::wstring_view unitText);

/// A checked line as the user left it: the filter and the texts of its parameter cells.
struct FilterChoice {
    Filter* filter = nullptr;
    std::wstring first;
    std::wstring second;
};
/// OK of the list: each parameterised filter takes its new parameters and its new value (the
/// first value of its first condition), and the checked filters, in list order, form the set in
/// `mode`. An empty set shows every row whatever its mode: clearing every check shows all.
std::unique_ptr<FilterSet> MakeChosenFilterSet(const document::Document* document,
                                               const std::vector<FilterChoice>& choices,
                                               uint32_t mode);

}  // namespace kestrel::view
