// The built-in filters: the catalogue a view set starts with, and which activities of a small
// schedule each one keeps.
#include <string>
#include <vector>

#include "layouts/filter_list.h"
#include "layouts/row.h"
#include "layouts_test_support.h"
#include "model/project_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/label_table.h"
#include "values/s_string.h"

namespace kestrel::view::testing {
namespace {

std::vector<std::wstring> Names(const FilterList& filters) {
    std::vector<std::wstring> names;
    for (const auto& f : filters) names.push_back(f->Name());
    return names;
}

std::wstring Kept(ViewSet& views, const Filter& filter) {
    std::wstring codes;
    for (const auto& task : views.GetDocument()->activities) {
        ActivityRow row(*task);
        if (!filter.Evaluate(row)) continue;
        if (!codes.empty()) codes += L" ";
        codes += task->task_code.text();
    }
    return codes;
}

TEST(BuiltInFilters, ANewViewSetHoldsTheTwentyFilters) {
    ViewSet views(ViewSetFolders{});
    const std::vector<std::wstring> activity = {L"Completed",
                                                L"Critical",
                                                L"Has Finish Constraint",
                                                L"Has Start Constraint",
                                                L"In Progress",
                                                L"Level of Effort",
                                                L"Longest Path",
                                                L"Milestone",
                                                L"Negative Float",
                                                L"Non What-If",
                                                L"Non-critical",
                                                L"Normal",
                                                L"Not Started",
                                                L"Has Lag",
                                                L"Total Float Less Than...",
                                                L"Has Resource..."};
    EXPECT_EQ(Names(views.ActivityFilters()), activity);
    EXPECT_EQ(Names(views.WbsFilters()),
              (std::vector<std::wstring>{L"All Projects", L"WBS Elements below Project"}));
    EXPECT_EQ(Names(views.ProjectFilters()),
              (std::vector<std::wstring>{L"All Projects", L"All EPS Elements"}));
    for (Layout* none : {views.GetActivityLayout(), views.GetWbsLayout(), views.GetProjectLayout(),
                         views.GetResourceLayout(), views.GetAssignmentLayout()})
        EXPECT_EQ(none, nullptr);

    // -108 is in both the WBS and the project catalogue; each is searched by itself.
    EXPECT_EQ(views.FindWbsFilter(-108)->Name(), L"All Projects");
    EXPECT_EQ(views.FindProjectFilter(-108), views.ProjectFilters()[0].get());
    EXPECT_EQ(views.FindActivityFilter(-108), nullptr);

    views.AddLookaheadFilter();
    ASSERT_EQ(views.ActivityFilters().size(), 17u);
    EXPECT_EQ(views.ActivityFilters().back()->Name(), L"Lookahead...");
    EXPECT_EQ(views.ActivityFilters().back()->Id(), -49);
    for (const auto& f : views.ActivityFilters()) {
        ASSERT_NE(f->Root(), nullptr);
        EXPECT_TRUE(f->IsUsable());
    }
}

TEST(BuiltInFilters, KeepTheRightActivities) {
    auto views = SmallViewSet();
    views->AddLookaheadFilter();
    struct Case {
        int32_t id;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {-6, L"A1 A9"},                      // Completed
        {-4, L"A1 A4 A8 A9"},                // Critical, completed ones too
        {-14, L"A3"},                        // finish constraint, secondary
        {-13, L"A2"},                        // start constraint, primary
        {-7, L"A2 A6"},                      // In Progress
        {-10, L"A3"},                        // Level of Effort
        {-18, L"A8"},                        // Longest Path leaves the completed A1 out
        {-3, L"A4 A5"},                      // start and finish milestones
        {-9, L"A1 A4"},                      // Negative Float: not 0, not a missing float
        {-17, L"A1 A2 A3 A4 A5 A6 A8 A9"},   // Non What-If: A7, A10 in a what-if node
        {-5, L"A2 A3 A5 A6 A7 A10"},         // Non-critical
        {-2, L"A1 A2 A6 A7 A8 A9 A10"},      // Normal: task, resource dependent, WBS summary
        {-8, L"A3 A4 A5 A7 A8 A10"},         // Not Started
        {-48, L"A9 A10"},                    // Has Lag: successor of A9, predecessor of A10
        {-46, L"A1 A2 A3 A4 A5 A8 A9 A10"},  // up to and including 10 days (A5 has 80h)
        {-49, L"A2 A3 A4 A5 A6 A7 A10"},     // not completed, starting by 2024-06-06
    };
    for (const Case& c : cases) {
        const Filter* filter = views->FindActivityFilter(c.id);
        ASSERT_NE(filter, nullptr) << c.id;
        SCOPED_TRACE(filter->Name());
        EXPECT_EQ(Kept(*views, *filter), c.kept);
    }
}

TEST(BuiltInFilters, HasResourceKeepsActivitiesWhoseResourcesNameTheText) {
    // A2 has Engineering, A6 Second engineer, A8 both; the other activities have none.
    auto views = SmallViewSet();
    Filter& filter = *views->FindActivityFilter(-47);
    FilterEntry& entry = *filter.Root()->Children()[0]->AsEntry();
    // As built, with no text, it keeps every activity, with resources or without.
    EXPECT_EQ(Kept(*views, filter), L"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10");
    struct Case {
        const wchar_t* parameter;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L"engineer", L"A2 A6 A8"},  // any part of any name, ignoring case
        {L"SECOND", L"A6 A8"},
        {L"Engineering, Second", L"A8"},  // the names are listed in one text
        {L"Nobody", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // What the filter dialog does with a new parameter.
        filter.firstParameter = c.parameter;
        auto value = FilterValue::Create(s_string(c.parameter));
        value->SetText(c.parameter);
        entry.ReplaceFirstValue(std::move(value));
        EXPECT_EQ(Kept(*views, filter), c.kept);
    }
}

TEST(BuiltInFilters, ParametersAndTexts) {
    auto views = SmallViewSet();
    views->AddLookaheadFilter();
    const Filter& tf = *views->FindActivityFilter(-46);
    EXPECT_EQ(tf.firstParameter, L"10");
    EXPECT_EQ(tf.firstChoices.size(), 30u);
    EXPECT_EQ(tf.firstChoices.back(), L"30");
    EXPECT_EQ(tf.secondParameter, L"Days");
    EXPECT_EQ(tf.secondChoices, (std::vector<std::wstring>{L"Days", L"Weeks", L"Months"}));
    const FilterEntry& tfEntry = *tf.Root()->Children()[0]->AsEntry();
    EXPECT_EQ(tfEntry.Operator(), kOpLessEqual);
    EXPECT_EQ(tfEntry.First()->Low().as_double(), 10.0);
    EXPECT_EQ(tfEntry.First()->LowUnit(), 1);
    EXPECT_EQ(tfEntry.First()->LowText(), L"10d");

    const Filter& lookahead = *views->FindActivityFilter(-49);
    EXPECT_EQ(lookahead.firstParameter, L"3");
    EXPECT_EQ(lookahead.firstChoices.size(), 12u);
    EXPECT_EQ(lookahead.secondParameter, L"Months");
    // Data date 2024-03-06 08:00 plus three months.
    const s_val& low = lookahead.Root()->Children()[0]->AsEntry()->First()->Low();
    EXPECT_EQ(low.as_int64(), s_date(2024, 6, 6, 8, 0).seconds());

    EXPECT_EQ(views->FindActivityFilter(-4)->Root()->Children()[0]->AsEntry()->First()->LowText(),
              L"Yes");
    EXPECT_EQ(views->FindActivityFilter(-6)->Root()->Children()[0]->AsEntry()->First()->LowText(),
              L"Completed");
    EXPECT_EQ(views->FindActivityFilter(-14)->Root()->Children().size(), 8u);
}

TEST(BuiltInFilters, WbsAndProjectFiltersTellNodeKinds) {
    auto views = SmallViewSet();
    document::Document& doc = *views->GetDocument();
    WBSRow top(*doc.wbs[0]);
    WBSRow below(*doc.wbs[1]);
    EXPECT_TRUE(views->FindWbsFilter(-108)->Evaluate(top));
    EXPECT_FALSE(views->FindWbsFilter(-108)->Evaluate(below));
    EXPECT_TRUE(views->FindWbsFilter(-109)->Evaluate(below));
    ProjectRow project(*doc.projects[0]);
    EXPECT_TRUE(views->FindProjectFilter(-108)->Evaluate(project));
    EXPECT_FALSE(views->FindProjectFilter(-107)->Evaluate(project));
}

TEST(BuiltInFilters, NamesFollowTheLabelLanguageAndIdsStay) {
    LabelTable::Instance().SetUpLanguage(L"FRA");
    ViewSet french(ViewSetFolders{});
    LabelTable::Instance().SetUpLanguage(L"ENU");
    EXPECT_EQ(french.FindActivityFilter(-6)->Name(), L"Terminé");
    EXPECT_EQ(french.ActivityFilters()[0]->Id(), -6);
}

}  // namespace
}  // namespace kestrel::view::testing

namespace kestrel::view::testing {
namespace {

TEST(BuiltInFilters, LookaheadSkipsProjectsWithoutADataDate) {
    ViewSet views(ViewSetFolders{});
    views.SetDocument(
        LoadXer("ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n"
                "%R\t1\tA\t\n%R\t2\tB\t2024-03-06 08:00\n%R\t3\tC\t2024-05-01 08:00\n%E\n"));
    views.AddLookaheadFilter();
    const s_val& low =
        views.FindActivityFilter(-49)->Root()->Children()[0]->AsEntry()->First()->Low();
    EXPECT_EQ(low.as_int64(), s_date(2024, 6, 6, 8, 0).seconds());
    // Without any data date the cut-off stays without a value; it never becomes a day of 1970.
    ViewSet none(ViewSetFolders{});
    none.SetDocument(
        LoadXer("ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tlast_recalc_date\n%R\t1\t\n%E\n"));
    none.AddLookaheadFilter();
    EXPECT_TRUE(
        none.FindActivityFilter(-49)->Root()->Children()[0]->AsEntry()->First()->Low().is_null());
}

TEST(BuiltInFilters, TotalFloatLessThanCountsByEachActivitysCalendar) {
    // Calendars of 10 and of 7 hours a day (50 and 35 a week, 215 and 150 a month); NONE* have
    // no calendar and count 8, 40 and 172 hours. Each activity is at or just past a bound.
    ViewSet views(ViewSetFolders{});
    views.SetDocument(LoadXer(
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tday_hr_cnt\tweek_hr_cnt\tmonth_hr_cnt\tyear_hr_cnt\n"
        "%R\t1\tTen\t10\t50\t215\t2500\n%R\t2\tSeven\t7\t35\t150\t1750\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\ttotal_float_hr_cnt\n"
        "%R\t1\t1\t1\tTEN100\t100\n%R\t2\t1\t1\tTEN101\t101\n%R\t3\t1\t1\tTEN200\t200\n"
        "%R\t4\t1\t2\tSEVEN70\t70\n%R\t5\t1\t2\tSEVEN71\t71\n%R\t6\t1\t2\tSEVEN160\t160\n"
        "%R\t7\t1\t\tNONE80\t80\n%R\t8\t1\t\tNONE81\t81\n"
        "%E\n"));
    Filter& filter = *views.FindActivityFilter(kTotalFloatFilter);
    const wchar_t* const tenDays = L"TEN100 SEVEN70 NONE80";
    EXPECT_EQ(Kept(views, filter), tenDays);  // as built: 10 days
    struct Case {
        const wchar_t* count;
        const wchar_t* unit;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L"10", L"Days", tenDays},
        {L"2", L"Weeks", tenDays},
        {L"1", L"Months", L"TEN100 TEN101 TEN200 SEVEN70 SEVEN71 NONE80 NONE81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.count) + L" " + c.unit);
        MakeChosenFilterSet(views.GetDocument(), {{&filter, c.count, c.unit}}, kAll);
        EXPECT_EQ(Kept(views, filter), c.kept);
    }
}

}  // namespace
}  // namespace kestrel::view::testing
