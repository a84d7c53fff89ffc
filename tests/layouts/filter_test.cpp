// The filter engine: combining, each value path of a condition, the relationship-lag and
// resource-hierarchy rules, and the description rows of the filter detail dialog.
#include "layouts/filter.h"

#include <string>

#include "layouts/row.h"
#include "layouts_test_support.h"
#include "model/task_record.h"
#include "values/s_codes.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "values/s_string.h"
#include "values/s_unit.h"

namespace kestrel::view::testing {
namespace {

// Evaluates conditions against the activities of a small view set and compares the codes that
// survive, joined by blanks in document order. A test builds an entry with Entry, often with a
// value from Days or FilterValue, and passes it to Kept or Accepts, which wrap a task in an
// ActivityRow and evaluate it. The fixture takes a view set for each test, so tasks edited in one
// do not reach the next. The quantity test loads its own text instead, because it needs calendars
// of different lengths, and the description test evaluates nothing: it reads the lines a filter
// tree turns into.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override { m_views = SmallViewSet(); }

    // The code must belong to an activity of the small document. The result refers to the
    // document's own record, so an edit through it is seen by later evaluations in the same test.
    document::TaskRecord& Task(const wchar_t* code) {
        document::TaskRecord* t = m_views->GetDocument()->FindTaskByCode(s_string(code));
        EXPECT_NE(t, nullptr) << code;
        return *t;
    }
    bool Accepts(const FilterEntry& entry, const wchar_t* code) {
        ActivityRow row(Task(code));
        return entry.Evaluate(row);
    }
    // The codes of the activities the entry keeps.
    std::wstring Kept(const FilterEntry& entry) {
        std::wstring codes;
        for (const auto& task : m_views->GetDocument()->activities) {
            ActivityRow row(*task);
            if (!entry.Evaluate(row)) continue;
            // The blank goes before a code, not after it, so an expected list has no trailing
            // blank and an entry that keeps nothing gives the empty string.
            codes += (codes.empty() ? L"" : L" ") + task->task_code.text();
        }
        return codes;
    }

    std::unique_ptr<ViewSet> m_views;
};

// A null value leaves the entry with no value at all, which is a case of its own: a text condition
// then accepts every row, while duration, quantity, lag and resource conditions keep nothing.
std::unique_ptr<FilterEntry> Entry(uint32_t field, int32_t op, std::unique_ptr<FilterValue> value) {
    auto entry = FilterEntry::Create(field, op);
    if (value) entry->AddValue(std::move(value));
    return entry;
}

// Low unit 1 makes the number count days, so Days(10) matches a float of 80 hours on an 8-hour
// calendar. Without the unit the number is taken as hours, which is how the range tests write
// their bounds.
std::unique_ptr<FilterValue> Days(double days) {
    auto value = FilterValue::Create(s_dur(days));
    value->SetLowUnit(1);
    return value;
}

// With nothing to combine, "any" has no child that accepts and gives false, while "all" has none
// that refuses and gives true. Sets and groups must agree on this.
TEST_F(FilterTest, EmptySetsAndGroups) {
    ActivityRow row(Task(L"A1"));
    EXPECT_FALSE(FilterSet(kAny).Evaluate(row));
    EXPECT_TRUE(FilterSet(kAll).Evaluate(row));
    EXPECT_TRUE(FilterSet(7).Evaluate(row));  // every mode but 1 is "all"
    EXPECT_FALSE(FilterGroup(kAny).Evaluate(row));
    EXPECT_TRUE(FilterGroup(kAll).Evaluate(row));
}

TEST_F(FilterTest, TextConditions) {
    struct Case {
        const char* name;
        int32_t op;
        // Null stands for an entry without a value, which differs from a pointer to the empty
        // text. The table points at the locals above it, so they have to stay in scope until the
        // loop ends.
        const s_val* low;
        const wchar_t* kept;
    };
    const s_string act(L"act");
    const s_string a1(L"activity a1");
    const s_string zero(L"0");
    const s_string empty;
    const s_int one(1);
    // A10's text begins with the whole text of A1, which separates the operators: "equals" keeps
    // A1 alone, "starts with" keeps both, and "does not contain" drops both. Likewise the number 1
    // is found as the digit in A1 and A10.
    const Case cases[] = {
        {"contains ignores case", kOpContains, &act, L"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"},
        {"equals ignores case", kOpEquals, &a1, L"A1"},
        {"not equal", kOpNotEquals, &a1, L"A2 A3 A4 A5 A6 A7 A8 A9 A10"},
        {"ends with", kOpEndsWith, &zero, L"A10"},
        {"starts with ignores case", kOpStartsWith, &a1, L"A1 A10"},
        {"under is starts with", kOpUnder, &a1, L"A1 A10"},
        {"does not contain", kOpNotContains, &a1, L"A2 A3 A4 A5 A6 A7 A8 A9"},
        {"every text contains the empty text", kOpContains, &empty,
         L"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"},
        {"no text starts with the empty text", kOpStartsWith, &empty, L""},
        {"no text ends with the empty text", kOpEndsWith, &empty, L""},
        {"a number is matched by its display text", kOpContains, &one, L"A1 A10"},
        {"no value accepts every row", kOpEndsWith, nullptr, L"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(*Entry(122, c.op, c.low ? FilterValue::Create(*c.low) : nullptr)), c.kept);
    }
    // "equals" with the missing value as low matches empty texts (no activity has resources).
    EXPECT_TRUE(Accepts(*Entry(150, kOpEquals, FilterValue::Create(s_val::null_value())), L"A1"));
}

// One row object answers the three reads, so a value fetched for one field must not be handed out
// for another. A1 is completed: it fails the "to do" branch at its first condition and is kept by
// the second branch.
TEST_F(FilterTest, NestedGroupsReadEachFieldOfTheRow) {
    // Completed activities, or milestones that are not completed: the status field is read,
    // then the type, then the status again, in one tree.
    auto status = [](int32_t op, int32_t code) {
        auto entry = FilterEntry::Create(123, op);
        entry->AddValue(FilterValue::Create(s_activity_status(code)));
        return entry;
    };
    auto type = [](int32_t code) {
        auto entry = FilterEntry::Create(124, kOpEquals);
        entry->AddValue(FilterValue::Create(s_activity_type(code)));
        return entry;
    };
    auto root = FilterGroup::Create(kAny);
    auto open = FilterGroup::Create(kAll);
    open->AddChild(status(kOpNotEquals, 1));
    auto milestone = FilterGroup::Create(kAny);
    milestone->AddChild(type(3));
    milestone->AddChild(type(4));
    open->AddChild(std::move(milestone));
    // The inner group is filled before it moves into the root, because the local pointer is empty
    // afterwards.
    root->AddChild(std::move(open));
    root->AddChild(status(kOpEquals, 1));
    Filter filter(L"Milestones to do, or done");
    filter.SetRoot(std::move(root));

    std::wstring kept;
    for (const auto& task : m_views->GetDocument()->activities) {
        ActivityRow row(*task);
        if (filter.Evaluate(row)) kept += (kept.empty() ? L"" : L" ") + task->task_code.text();
    }
    EXPECT_EQ(kept, L"A1 A4 A5 A9");
}

TEST_F(FilterTest, DurationsUseTheActivityCalendar) {
    // A5's total float is 80 hours; its calendar has 8 hours a day.
    EXPECT_TRUE(Accepts(*Entry(82, kOpEquals, Days(10)), L"A5"));
    // The record is changed in place, so the next rows see an activity without a calendar. 80
    // hours at 8 a day are still 10 days; counted at one hour a day they would equal 80 days,
    // which the second check rules out.
    document::TaskRecord& a5 = Task(L"A5");
    document::CalendarRecord* calendar = a5.calendar;
    a5.calendar = nullptr;  // without a calendar a day counts 8 hours, never one
    EXPECT_TRUE(Accepts(*Entry(82, kOpEquals, Days(10)), L"A5"));
    EXPECT_FALSE(Accepts(*Entry(82, kOpEquals, Days(80)), L"A5"));
    // The checks below run on the same document, so the calendar goes back first.
    a5.calendar = calendar;

    // A7 has no float: equality with 0 is false although both read as 0.
    EXPECT_FALSE(Accepts(*Entry(82, kOpEquals, FilterValue::Create(s_dur(0.0))), L"A7"));
    // The missing float counts as different from 0, so "not equal" has to hold where "equals"
    // fails; exactly one of the two accepts A7.
    EXPECT_TRUE(Accepts(*Entry(82, kOpNotEquals, FilterValue::Create(s_dur(0.0))), L"A7"));
    // No value: a duration condition keeps nothing.
    EXPECT_EQ(Kept(*Entry(82, kOpGreater, nullptr)), L"");
}

TEST_F(FilterTest, RangeConditions) {
    // Floats: A1 -4, A2 40, A3 16, A4 -8, A5 80, A6 81, A7 none, A8 0, A9 0, A10 24 (hours).
    auto range = [](double low, double high) {
        return FilterValue::CreateRange(s_dur(low), s_dur(high));
    };
    // Both bounds belong to the range: A8 and A9 sit on the low one at 0 and A10 on the high one
    // at 24. A7, without a float, falls on the "not within" side here and again with the low bound
    // alone.
    EXPECT_EQ(Kept(*Entry(82, kOpWithin, range(0, 24))), L"A3 A8 A9 A10");
    EXPECT_EQ(Kept(*Entry(82, kOpNotWithin, range(0, 24))), L"A1 A2 A4 A5 A6 A7");
    // With only a low bound: within means at or above it, not within means below it.
    EXPECT_EQ(Kept(*Entry(82, kOpWithin, FilterValue::Create(s_dur(40.0)))), L"A2 A5 A6");
    EXPECT_EQ(Kept(*Entry(82, kOpNotWithin, FilterValue::Create(s_dur(0.0)))), L"A1 A4 A7");

    // The same rule on values compared by their own class (dates).
    const s_date start(2024, 3, 11);
    EXPECT_EQ(Kept(*Entry(74, kOpNotWithin, FilterValue::Create(start))), L"A1 A2 A6 A9");
    EXPECT_EQ(Kept(*Entry(74, kOpWithin, FilterValue::CreateRange(start, s_date(2024, 3, 12)))),
              L"A3 A4 A7");
}

TEST(FilterUnits, QuantitiesUseTheActivityCalendar) {
    // Budgeted labor units in hours. Calendar 1 has 8 hours a day, 40 a week, 172 a month and
    // 2000 a year; calendar 2 has 10, 50, 200 and 2500; U7 has no calendar and counts as calendar 1.
    const std::string xer =
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tday_hr_cnt\tweek_hr_cnt\tmonth_hr_cnt\t"
        "year_hr_cnt\n"
        "%R\t1\tEight\t8\t40\t172\t2000\n%R\t2\tTen\t10\t50\t200\t2500\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\ttarget_work_qty\n"
        "%R\t1\t7\t1\tU1\t0\n%R\t2\t7\t1\tU2\t8\n%R\t3\t7\t1\tU3\t40\n"
        "%R\t4\t7\t2\tU4\t10\n%R\t5\t7\t1\tU5\t\n%R\t6\t7\t1\tU6\t172\n"
        "%R\t7\t7\t\tU7\t8\n%E\n";
    // The text leaves the calendar of row 7 blank and the quantity of row 5 blank. The two
    // assertions that follow make sure that index 6 exists and that U7 really has no calendar;
    // otherwise its cases would show nothing about the fallback.
    auto doc = LoadXer(xer);
    ASSERT_EQ(doc->activities.size(), 7u);
    ASSERT_EQ(doc->activities[6]->calendar, nullptr);
    constexpr uint32_t kBudgetedLaborUnits = 184;
    constexpr int32_t kHours = 0, kDays = 1, kWeeks = 2, kMonths = 3, kYears = 4;

    struct Case {
        const char* name;
        int32_t op;
        double low;
        int32_t lowUnit;
        double high;  // below 0: no high value
        int32_t highUnit;
        const wchar_t* kept;
    };
    // A bound is converted with the calendar of the activity tested. One day is 8 hours for U2 and
    // 10 for U4, so both equal it. 0.05 years is 100 hours on calendar 1, so U6 with 172 is
    // greater and U3 with 40 is not. From 12 hours to one month takes in U6, which lies exactly on
    // the bound of 172, but not U4 with 10.
    const Case cases[] = {
        {"equals a day of each calendar", kOpEquals, 1, kDays, -1, 0, L"U2 U4 U7"},
        {"equals hours", kOpEquals, 8, kHours, -1, 0, L"U2 U7"},
        {"a blank quantity reads as 0", kOpEquals, 0, kHours, -1, 0, L"U1 U5"},
        {"not equal", kOpNotEquals, 1, kDays, -1, 0, L"U1 U3 U5 U6"},
        {"greater", kOpGreater, 1, kDays, -1, 0, L"U3 U6"},
        {"greater or equal, weeks", kOpGreaterEqual, 1, kWeeks, -1, 0, L"U3 U6"},
        {"less", kOpLess, 1, kDays, -1, 0, L"U1 U5"},
        {"less or equal, months", kOpLessEqual, 1, kMonths, -1, 0, L"U1 U2 U3 U4 U5 U6 U7"},
        {"greater, years", kOpGreater, 0.05, kYears, -1, 0, L"U6"},
        {"within a range", kOpWithin, 1, kDays, 1, kWeeks, L"U2 U3 U4 U7"},
        {"within, each bound in its unit", kOpWithin, 12, kHours, 1, kMonths, L"U3 U6"},
        {"within, only a low bound", kOpWithin, 1, kDays, -1, 0, L"U2 U3 U4 U6 U7"},
        {"not within a range", kOpNotWithin, 1, kDays, 1, kWeeks, L"U1 U5 U6"},
        // Without a high bound "not within" keeps what lies below the low bound.
        {"not within, only a low bound", kOpNotWithin, 1, kDays, -1, 0, L"U1 U5"},
        {"an unknown unit counts hours", kOpEquals, 8, 9, -1, 0, L"U2 U7"},
        {"text operators keep nothing", kOpContains, 8, kHours, -1, 0, L""},
        {"under keeps nothing", kOpUnder, 8, kHours, -1, 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const s_unit low(c.low, s_unit::kWork);
        // A negative high gives a value with a low bound alone. That is why "within, only a low
        // bound" also keeps U6 with 172 hours, which the range ending at one week leaves out.
        auto value = c.high < 0 ? FilterValue::Create(low)
                                : FilterValue::CreateRange(low, s_unit(c.high, s_unit::kWork));
        value->SetLowUnit(c.lowUnit);
        value->SetHighUnit(c.highUnit);
        auto entry = FilterEntry::Create(kBudgetedLaborUnits, c.op);
        entry->AddValue(std::move(value));
        std::wstring kept;
        for (const auto& task : doc->activities) {
            ActivityRow row(*task);
            if (entry->Evaluate(row)) kept += (kept.empty() ? L"" : L" ") + task->task_code.text();
        }
        EXPECT_EQ(kept, c.kept);
    }

    // Without a value a quantity condition keeps nothing.
    auto bare = FilterEntry::Create(kBudgetedLaborUnits, kOpNotEquals);
    for (const auto& task : doc->activities) {
        ActivityRow row(*task);
        EXPECT_FALSE(bare->Evaluate(row));
    }
}

TEST_F(FilterTest, ConditionsOfAnotherClassAreFalse) {
    // A text field against a number, a number field against a date: false, never undefined.
    EXPECT_EQ(Kept(*Entry(120, kOpGreater, FilterValue::Create(s_int(3)))), L"");
    EXPECT_EQ(Kept(*Entry(157, kOpLess, FilterValue::Create(s_date(2024, 1, 1)))), L"");
    // A missing value matches nothing in a number field, unlike the text field above, where
    // "equals" with a missing value accepts an empty text.
    EXPECT_EQ(Kept(*Entry(157, kOpEquals, FilterValue::Create(s_val::null_value()))), L"");
}

TEST_F(FilterTest, LagConditionsApplyTheirOperator) {
    // A10 has a predecessor with 8h of lag, A3 one with none; A9 and A2 are their predecessors.
    EXPECT_EQ(Kept(*Entry(593, kOpNotEquals, FilterValue::Create(s_dur(0.0)))), L"A10");
    EXPECT_EQ(Kept(*Entry(593, kOpEquals, FilterValue::Create(s_dur(0.0)))), L"A3");
    // At 8 hours a day, half a day is 4 hours, which lies between the lags of 8 and 0, so the unit
    // of the bound is applied to lags too.
    EXPECT_EQ(Kept(*Entry(593, kOpGreater, Days(0.5))), L"A10");
    EXPECT_EQ(Kept(*Entry(593, kOpLess, Days(0.5))), L"A3");
    // Field 621 looks at the same relationships from the other end: the lag of 8 hours before A10
    // now keeps its predecessor A9.
    EXPECT_EQ(Kept(*Entry(621, kOpGreaterEqual, FilterValue::Create(s_dur(8.0)))), L"A9");
    EXPECT_EQ(Kept(*Entry(621, kOpGreaterEqual, nullptr)), L"");
}

TEST_F(FilterTest, UnderFollowsTheResourceHierarchy) {
    // A6's primary resource is ENG2, a child of ENG; A8's is ENG itself.
    struct Case {
        const wchar_t* text;
        const wchar_t* kept;
    };
    // The part before the dot finds the resource, so "ENG.2" gives the same rows as "ENG". A
    // resource counts as under itself, which keeps A8, and a child is under its parent, which adds
    // A6. An unknown or empty name keeps nothing, although on a plain text field "under" means
    // "starts with".
    const Case cases[] = {
        {L"ENG.2", L"A6 A8"}, {L"ENG", L"A6 A8"}, {L"ENG2.Second engineer", L"A6"},
        {L"NOPE.x", L""},     {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Kept(*Entry(137, kOpUnder, FilterValue::Create(s_string(c.text)))), c.kept);
    }
    EXPECT_EQ(Kept(*Entry(137, kOpUnder, nullptr)), L"");
}

TEST_F(FilterTest, ActivityCodeConditions) {
    auto code = [](int32_t op, const wchar_t* text) {
        auto entry = FilterEntry::CreateForUserField(500005, op);
        entry->AddValue(FilterValue::Create(s_string(text)));
        return entry;
    };
    // The number of the field decides the source: 500005 belongs to the activity codes and 100003
    // to the user fields. The assignment layouts arrive at the same 500005 from a join path that
    // ends in ACTVCODE_5.
    EXPECT_EQ(code(kOpEquals, L"des")->Field(), kActivityCodeSource);
    EXPECT_EQ(Kept(*code(kOpEquals, L"des")), L"A1");
    EXPECT_EQ(Kept(*code(kOpStartsWith, L"B")), L"A2");
    EXPECT_EQ(FilterEntry::CreateForUserField(100003, kOpEquals)->Field(), kUserFieldSource);
}

TEST(FilterDescription, RowsOfNestedGroups) {
    auto views = SmallViewSet();
    Filter filter(L"Mixed");
    auto root = FilterGroup::Create(kAll);
    auto first = FilterEntry::Create(120, kOpContains);
    auto value = FilterValue::Create(s_string(L"A"));
    value->SetText(L"A");
    first->AddValue(std::move(value));
    root->AddChild(std::move(first));
    // An entry without a value still gets its line, with the operator's text and an empty value.
    root->AddChild(FilterEntry::Create(82, kOpWithin));
    auto group = FilterGroup::Create(kAny);
    group->AddChild(FilterEntry::Create(123, kOpEquals));
    root->AddChild(std::move(group));
    filter.SetRoot(std::move(root));

    FilterDescription description(views->GetDocument()->fields.get(), filter);
    const auto& lines = description.Lines();
    // There is a line for each group and each entry: the root, its two entries, the nested group
    // and that group's entry. The size is asserted because the loop below indexes the wanted lines
    // by it.
    ASSERT_EQ(lines.size(), 5u);
    struct Want {
        std::wstring lead, subject, op, value;
        uint32_t depth;
    };
    // The first child of a group opens with "Where" and later ones with "And", the word of the
    // "all" root, which the nested group takes as well. Depth starts at 1 for the root, and an
    // entry's indent grows by four blanks per level, from 10 at depth 2 to 14 at depth 3.
    const Want want[] = {
        {L"\u25BC", L"(All of the following)", L"", L"", 1},
        {std::wstring(10, L' ') + L"Where", L"Activity ID", L"contains", L"A", 2},
        {std::wstring(10, L' ') + L"And", L"Total Float", L"is within range of", L"", 2},
        {std::wstring(4, L' ') + L"\u25BC   And", L"(Any of the following)", L"", L"", 2},
        {std::wstring(14, L' ') + L"Where", L"Activity Status", L"equals", L"", 3},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].lead, want[i].lead);
        EXPECT_EQ(lines[i].subject, want[i].subject);
        EXPECT_EQ(lines[i].op, want[i].op);
        EXPECT_EQ(lines[i].value, want[i].value);
        EXPECT_EQ(lines[i].depth, want[i].depth);
    }
    // A filter without a root has nothing to describe, so no field list is needed either.
    EXPECT_TRUE(FilterDescription(nullptr, Filter(L"No root")).Lines().empty());
    EXPECT_EQ(GetOperatorText(13), L"");
}

}  // namespace
}  // namespace kestrel::view::testing
