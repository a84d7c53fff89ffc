// The filter list's decisions: its categories and order, the checks it opens with, the parameter
// texts of the parameterised filters and the set OK makes.
#include <string>
#include <vector>

#include "layouts/filter_list.h"
#include "layouts/row.h"
#include "layouts_test_support.h"
#include "model/task_record.h"
#include "values/s_date.h"

namespace kestrel::view::testing {
namespace {

std::wstring Lines(const std::vector<FilterListLine>& lines) {
    std::wstring out;
    for (const FilterListLine& line : lines) {
        if (!out.empty()) out += L" | ";
        out += line.filter ? line.filter->Name() + (line.checked ? L"*" : L"")
                           : L"#" + std::to_wstring(CategoryCaptionText(line.category));
    }
    return out;
}

std::unique_ptr<Filter> Named(const wchar_t* name, int32_t id) {
    auto filter = Filter::Create(name);
    filter->SetId(id);
    return filter;
}

TEST(FilterList, CategoriesInOrderAndNamesSortedOrdinally) {
    FilterList filters;
    filters.push_back(Named(L"beta", 4));
    filters.push_back(Named(L"Zeta", -1001));
    filters.push_back(Named(L"alpha", -50));        // the user's, though negative
    filters.push_back(Named(L"Critical", -4));
    filters.push_back(Named(L"Alpha", 0));
    filters.push_back(Named(L"Completed", -6));
    FilterSet opening(kAll);
    opening.Add(filters[3].get());
    opening.Add(filters[5].get());
    filters[5]->SetUsable(false);  // a filter the file cannot feed shows unchecked
    EXPECT_EQ(Lines(FilterListLines(filters, &opening)),
              L"#291 | Completed | Critical* | #322 | Zeta | #292 | Alpha | alpha | beta");

    // Every category keeps its line, even without filters; nothing is checked without a set.
    filters.erase(filters.begin() + 1);
    EXPECT_EQ(Lines(FilterListLines(filters, nullptr)),
              L"#291 | Completed | Critical | #322 | #292 | Alpha | alpha | beta");
    EXPECT_EQ(CategoryOfFilter(-49), FilterCategory::BuiltIn);
    EXPECT_EQ(CategoryOfFilter(-999), FilterCategory::User);
    EXPECT_EQ(CategoryOfFilter(-1000), FilterCategory::Layout);
}

TEST(FilterList, ParameterTexts) {
    struct Case {
        const wchar_t* count;
        const wchar_t* unit;
        const wchar_t* lookahead;
        const wchar_t* totalFloat;
    };
    const Case cases[] = {
        {L"3", L"Months", L"DD+3M", L"[QT_Month=3]"},
        {L"2", L"Weeks", L"DD+2W", L"[QT_Week=2]"},
        {L"10", L"Days", L"DD+10D", L"[QT_Day=10]"},
        {L"5", L"weeks", L"DD+5M", L"[QT_Day=5]"},  // the unit words match exactly, or not at all
        {L"4", L"", L"DD+4M", L"[QT_Day=4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookahead);
        EXPECT_EQ(LookaheadParameterText(c.count, c.unit), c.lookahead);
        EXPECT_EQ(TotalFloatParameterText(c.count, c.unit), c.totalFloat);
    }
}

TEST(FilterList, OkGivesTheParametersAndTheSet) {
    auto views = SmallViewSet();
    views->AddLookaheadFilter();
    Filter* lookahead = views->FindActivityFilter(kLookaheadFilter);
    Filter* totalFloat = views->FindActivityFilter(kTotalFloatFilter);
    Filter* hasResource = views->FindActivityFilter(kHasResourceFilter);
    Filter* critical = views->FindActivityFilter(-4);
    ASSERT_TRUE(lookahead && totalFloat && hasResource && critical);
    EXPECT_EQ(ParametersOf(*lookahead), FilterParameters::Choices);
    EXPECT_EQ(ParametersOf(*hasResource), FilterParameters::Text);
    EXPECT_EQ(ParametersOf(*critical), FilterParameters::None);

    const std::vector<FilterChoice> choices = {{critical, L"", L""},
                                               {lookahead, L"1", L"Weeks"},
                                               {totalFloat, L"2", L"Weeks"},
                                               {hasResource, L"engineer", L""}};
    auto set = MakeChosenFilterSet(views->GetDocument(), choices, kAny);
    EXPECT_EQ(set->Mode(), kAny);
    EXPECT_EQ(set->Filters(), (std::vector<Filter*>{critical, lookahead, totalFloat, hasResource}));

    auto first = [](const Filter* f) { return f->Root()->Children()[0]->AsEntry()->First(); };
    // Data date 2024-03-06 08:00 plus one week.
    EXPECT_EQ(first(lookahead)->Low().as_int64(), s_date(2024, 3, 13, 8, 0).seconds());
    EXPECT_EQ(lookahead->firstParameter, L"1");
    EXPECT_EQ(lookahead->secondParameter, L"Weeks");
    EXPECT_EQ(first(totalFloat)->LowUnit(), 2);
    EXPECT_EQ(first(totalFloat)->LowText(), L"2w");
    EXPECT_EQ(totalFloat->secondParameter, L"Weeks");
    EXPECT_EQ(first(hasResource)->LowText(), L"engineer");
    EXPECT_EQ(hasResource->firstParameter, L"engineer");

    // A unit text that is none of the choices: days, and the shown unit stays as it was.
    set = MakeChosenFilterSet(views->GetDocument(), {{totalFloat, L"3", L"fortnights"}}, kAll);
    EXPECT_EQ(set->Mode(), kAll);
    EXPECT_EQ(first(totalFloat)->LowUnit(), 1);
    EXPECT_EQ(first(totalFloat)->LowText(), L"3d");
    EXPECT_EQ(totalFloat->firstParameter, L"3");
    EXPECT_EQ(totalFloat->secondParameter, L"Weeks");

    // Clear All: an empty set in the chosen mode.
    set = MakeChosenFilterSet(views->GetDocument(), {}, kAny);
    EXPECT_TRUE(set->Filters().empty());
    EXPECT_EQ(set->Mode(), kAny);
}

}  // namespace
}  // namespace kestrel::view::testing
