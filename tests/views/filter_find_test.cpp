// What the filter dialogs and the find dialog decide, on the activity table of a small schedule:
// an emptied filter set, the auto-filter's value list and the filter it makes, and the search
// with its match rule, its direction and the bands it opens.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "activity_table_fixture.h"
#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_kinds.h"
#include "layouts/filter_list.h"
#include "values/app_settings.h"
#include "values/s_dur.h"
#include "views/auto_filter.h"
#include "views/find_search.h"

namespace kestrel::view::testing {
namespace {

class FilterFindTest : public ActivityTableTest {
protected:
    std::vector<std::wstring> Texts(const AutoFilterSession& session) {
        std::vector<std::wstring> out;
        for (const auto& v : session.Values()) out.push_back(v.text + (v.checked ? L"*" : L""));
        return out;
    }
    // Checks exactly the listed texts.
    std::vector<bool> Checks(const AutoFilterSession& session, std::vector<std::wstring> texts) {
        std::vector<bool> out;
        for (const auto& v : session.Values())
            out.push_back(std::find(texts.begin(), texts.end(), v.text) != texts.end());
        return out;
    }
    std::string Selected(ActivityTableView& table) {
        Row* row = table.GetSelectedRow();
        return row && row->IsActivityRow() ? Narrow(row->GetActivity()->task_code.text()) : "";
    }
};

TEST_F(FilterFindTest, AnEmptiedSetShowsEveryRowInEitherMode) {
    auto table = MakeTable();
    ASSERT_EQ(table->GetVisibleRows().Size(), 12u);
    auto critical = Filter::Create(L"Zero float");
    auto root = FilterGroup::Create(kAny);
    auto entry = FilterEntry::Create(kTotalFloat, kOpEquals);
    entry->AddValue(FilterValue::Create(s_dur(0.0)));
    root->AddChild(std::move(entry));
    critical->SetRoot(std::move(root));
    for (uint32_t mode : {kAll, kAny}) {
        SCOPED_TRACE(mode);
        layout->SetFilterSet(MakeChosenFilterSet(document.get(), {{critical.get(), L"", L""}}, mode));
        table->Regroup();
        EXPECT_EQ(Listing(*table), "1A3 1A8");
        // Clear All, then OK.
        layout->SetFilterSet(MakeChosenFilterSet(document.get(), {}, mode));
        table->Regroup();
        EXPECT_EQ(table->GetVisibleRows().Size(), 12u);
    }
}

TEST_F(FilterFindTest, AutoFilterListsFiltersAndPutsBack) {
    layout->AddColumn(kRisk, 80.0f);
    auto table = MakeTable();
    {
        AutoFilterSession session(document.get(), layout.get(), kRisk);
        EXPECT_EQ(session.Caption(), L"Risk");
        EXPECT_FALSE(session.IsFiltered());
        EXPECT_EQ(Texts(session), (std::vector<std::wstring>{L"*", L"Blue*", L"Red*", L"Yellow*"}));
        // Everything checked, or nothing: no filter.
        EXPECT_FALSE(session.Apply(std::vector<bool>(4, true)));
    }
    EXPECT_EQ(layout->GetAutoFilterSet(), nullptr);
    {
        AutoFilterSession session(document.get(), layout.get(), kRisk);
        EXPECT_TRUE(session.Apply(Checks(session, {L"Blue", L"Red"})));
    }
    ASSERT_NE(layout->GetAutoFilterSet(), nullptr);
    ASSERT_EQ(layout->GetAutoFilterSet()->Filters().size(), 1u);
    const Filter& made = *layout->GetAutoFilterSet()->Filters()[0];
    EXPECT_EQ(made.Name(), L"Risk");
    EXPECT_EQ(made.Id(), kAutoFilterId);
    EXPECT_EQ(made.Root()->Mode(), kAny);
    EXPECT_TRUE(layout->FindColumn(kRisk)->HasAutoFilter());
    table->Regroup();
    EXPECT_EQ(Listing(*table), "1A3 1A7");

    // Another column lists only what the Risk filter lets through.
    {
        AutoFilterSession names(document.get(), layout.get(), kName);
        EXPECT_EQ(Texts(names), (std::vector<std::wstring>{L"Pump study*", L"Review*"}));
    }
    // Reopened: every value again, its own filter's checked; closed without OK it stays.
    {
        AutoFilterSession session(document.get(), layout.get(), kRisk);
        EXPECT_TRUE(session.IsFiltered());
        EXPECT_TRUE(layout->GetAutoFilterSet()->Filters().empty());  // held while open
        EXPECT_EQ(Texts(session), (std::vector<std::wstring>{L"", L"Blue*", L"Red*", L"Yellow"}));
    }
    ASSERT_EQ(layout->GetAutoFilterSet()->Filters().size(), 1u);
    EXPECT_TRUE(layout->FindColumn(kRisk)->HasAutoFilter());
    table->Regroup();
    EXPECT_EQ(Listing(*table), "1A3 1A7");

    // Only the empty value: the activities without one.
    {
        AutoFilterSession session(document.get(), layout.get(), kRisk);
        EXPECT_TRUE(session.Apply(Checks(session, {L""})));
    }
    table->Regroup();
    EXPECT_EQ(table->GetVisibleRows().Size(), 9u);

    // The band clears the column.
    {
        AutoFilterSession session(document.get(), layout.get(), kRisk);
        session.Clear();
    }
    EXPECT_TRUE(layout->GetAutoFilterSet()->Filters().empty());
    EXPECT_FALSE(layout->FindColumn(kRisk)->HasAutoFilter());
    table->Regroup();
    EXPECT_EQ(table->GetVisibleRows().Size(), 12u);
}

TEST_F(FilterFindTest, TextsDifferingInCaseAreOneValueThatKeepsEveryRow) {
    std::string text = ActivityTableSchedule();
    for (auto [from, to] : {std::pair{"Survey", "abc"}, std::pair{"Review", "ABC"},
                            std::pair{"Report", "Abc"}}) {
        text.replace(text.find(from), std::string(from).size(), to);
    }
    document = document::LoadXer(text);
    layout = std::make_unique<ActivityLayout>(document.get());
    layout->AddColumn(kName, 100.0f);
    auto table = MakeTable();
    {
        AutoFilterSession session(document.get(), layout.get(), kName);
        std::vector<std::wstring> texts = Texts(session);
        // The first record's spelling, once, sorted with the letters folded.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), L"abc*"), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), L"ABC*"), 0);
        EXPECT_EQ(texts.front(), L"abc*");
        EXPECT_TRUE(session.Apply(Checks(session, {L"abc"})));
    }
    table->Regroup();
    EXPECT_EQ(Listing(*table), "1A1 1A7 1A12");
}

TEST_F(FilterFindTest, DatesAreListedWithA24HourTime) {
    Settings().dateFormat.timeFormat = 0;
    Settings().dateFormat.showMinutes = false;
    {
        AutoFilterSession session(document.get(), layout.get(), kStart);
        ASSERT_GE(session.Values().size(), 2u);
        EXPECT_NE(session.Values()[1].text.find(L"08:00"), std::wstring::npos)
            << std::string(session.Values()[1].text.begin(), session.Values()[1].text.end());
    }
    EXPECT_EQ(Settings().dateFormat.timeFormat, 0);
    EXPECT_FALSE(Settings().dateFormat.showMinutes);
    ResetSettings();
}

// A column filtered by the texts its values show keeps the same rows when the duration settings
// change afterwards, also where texts split or merge under the new ones. Opened again, its list
// checks exactly the texts that the rows it keeps show now, and OK without a change keeps them.
// Total floats of 0, 0 and 2 hours show "0" in whole days, "0.00", "0.00" and "0.25" in two
// decimals; 16, 12 and 16 hours all show "2" in whole days, 8 and 4 hours "1".
TEST_F(FilterFindTest, ADisplayChangeKeepsTheRowsAColumnFilterKeeps) {
    struct Case {
        const char* what;
        QuantitySettings made;
        const wchar_t* unticked;
        std::set<std::string> hidden;
        QuantitySettings shown;
    };
    const Case cases[] = {
        {"whole days, then two decimals", {kDays, 1}, L"0", {"A3", "A8", "A12"}, {kDays, 3}},
        {"whole days, then hours", {kDays, 1}, L"0", {"A3", "A8", "A12"}, {kHours, 1}},
        {"two decimals, then whole days: 0.25 joins 0", {kDays, 3}, L"0.25", {"A12"}, {kDays, 1}},
    };
    layout->AddColumn(kTotalFloat, 80.0f);
    auto table = MakeTable();
    auto listed = [&] {
        std::set<std::string> codes;
        for (Row* row : table->GetVisibleRows().rows)
            if (row->IsActivityRow()) codes.insert(Narrow(row->GetActivity()->task_code.text()));
        return codes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().duration = c.made;
        {
            AutoFilterSession session(document.get(), layout.get(), kTotalFloat);
            std::vector<bool> checks;
            for (const auto& v : session.Values()) checks.push_back(v.text != c.unticked);
            ASSERT_TRUE(session.Apply(checks));
        }
        table->Regroup();
        const std::set<std::string> kept = listed();
        std::set<std::string> hidden;
        for (const auto& task : document->activities)
            if (!kept.count(Narrow(task->task_code.text())))
                hidden.insert(Narrow(task->task_code.text()));
        EXPECT_EQ(hidden, c.hidden);

        Settings().duration = c.shown;
        table->Regroup();
        EXPECT_EQ(listed(), kept);
        {
            AutoFilterSession session(document.get(), layout.get(), kTotalFloat);
            std::set<std::wstring> keptTexts;
            for (Row* row : table->GetVisibleRows().rows)
                if (row->IsActivityRow())
                    keptTexts.insert(AutoFilterText(*row->GetColumnValue(int(kTotalFloat))));
            std::vector<bool> checks;
            for (const auto& v : session.Values()) {
                EXPECT_EQ(v.checked, keptTexts.count(v.text) == 1) << Narrow(v.text);
                checks.push_back(v.checked);
            }
            EXPECT_TRUE(session.Apply(checks));
        }
        table->Regroup();
        EXPECT_EQ(listed(), kept);
        layout->ClearAutoFilter();
        table->Regroup();
    }
    ResetSettings();
}

TEST(FindMatches, CaseAndWholeValue) {
    struct Case {
        const wchar_t* text;
        const wchar_t* search;
        bool matchCase, whole, match;
    };
    const Case cases[] = {
        {L"Pump study", L"Pump study", true, true, true},
        {L"Pump study", L"pump study", true, true, false},
        {L"Pump study", L"study", true, false, true},
        {L"Pump study", L"PUMP", true, false, false},
        {L"Pump study", L"PUMP STUDY", false, true, true},
        {L"Pump study", L"pump", false, true, false},
        {L"Pump study", L"MP ST", false, false, true},
        {L"Pump study", L"pumps", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        EXPECT_EQ(FindMatches(c.text, c.search, c.matchCase, c.whole), c.match);
    }
}

TEST_F(FilterFindTest, FindStepsWithoutWrappingAndOpensCollapsedBands) {
    FindSettings settings;
    EXPECT_EQ(settings.For(FindTable::Activity).fieldId, 122u);
    EXPECT_EQ(settings.For(FindTable::Wbs).fieldId, 552u);
    EXPECT_EQ(settings.For(FindTable::Project).fieldId, 372u);
    EXPECT_EQ(settings.For(FindTable::Resource).fieldId, 577u);
    FindOptions options = settings.For(FindTable::Activity);

    auto table = MakeTable();
    // Names with an "o", in any case: A2, A5, A6, A8, A9, A10, A12.
    EXPECT_EQ(FindNextRow(*table, kName, L"O", options), FindOutcome::Found);
    EXPECT_EQ(Selected(*table), "A2");
    EXPECT_EQ(FindNextRow(*table, kName, L"o", options), FindOutcome::Found);
    EXPECT_EQ(Selected(*table), "A5");
    // Up from nothing selected starts at the last row; down past the last match ends there.
    table->GetSelectedRow()->SetSelected(false);
    options.down = false;
    EXPECT_EQ(FindNextRow(*table, kName, L"o", options), FindOutcome::Found);
    EXPECT_EQ(Selected(*table), "A12");
    options.down = true;
    EXPECT_EQ(FindNextRow(*table, kName, L"o", options), FindOutcome::NoMatch);
    EXPECT_EQ(Selected(*table), "A12");  // the selection stays

    // A note stored as HTML is searched as its text.
    options.wholeValue = true;
    table->GetSelectedRow()->SetSelected(false);
    EXPECT_EQ(FindNextRow(*table, kNotes, L"check pump", options), FindOutcome::Found);
    EXPECT_EQ(Selected(*table), "A3");

    // Inside the collapsed WBS hierarchy: the path opens and the row is listed, selected.
    options = settings.For(FindTable::Activity);
    GroupOn(kWbs, true);
    table->Regroup();
    table->CollapseAll();
    const size_t collapsed = table->GetVisibleRows().Size();
    EXPECT_EQ(FindNextRow(*table, kName, L"report", options), FindOutcome::Found);
    EXPECT_EQ(Selected(*table), "A12");
    EXPECT_GT(table->GetVisibleRows().Size(), collapsed);
    EXPECT_GE(table->GetSelectedRow()->GetVisibleIndex(), 0);
    EXPECT_EQ(table->GetVisibleRows().At(table->GetSelectedRow()->GetVisibleIndex()),
              table->GetSelectedRow());
}

TEST(FindFields, OfferedKindsAndValues) {
    document::FieldCatalog catalogue;
    for (document::FieldDef& def : catalogue.Fields(document::FieldTable::Activity)) def.SetAvailable(true);
    const auto fields = FindableFields(catalogue, FindTable::Activity);
    ASSERT_FALSE(fields.empty());
    for (const document::FieldDef* def : fields) EXPECT_TRUE(IsFindableKind(def->ValueKind()));
    const document::FieldDef* name = FindFieldById(catalogue, FindTable::Activity, 122);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(FindFieldByTitle(catalogue, FindTable::Activity, name->GetTitle()), name);
    EXPECT_EQ(FindValueChoices(9).size(), 3u);
    EXPECT_EQ(FindValueChoices(15).size(), 9u);
    EXPECT_EQ(FindValueChoices(23).size(), 3u);
    EXPECT_TRUE(FindValueChoices(document::kTextKind).empty());
}

}  // namespace
}  // namespace kestrel::view::testing
