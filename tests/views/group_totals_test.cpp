#include <gtest/gtest.h>

#include "assignment_table_fixture.h"
#include "layouts/layout.h"
#ifdef KESTREL_HAVE_XLS
#include "loading/xls/xls_document.h"
#endif
#include "test_files.h"
#include "values/app_settings.h"
#include "values/s_dur.h"
#include "values/s_number.h"
#include "views/group_item.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using document::At;
using document::kFiveDayCalendarData;
using testing::LoadXer;
using testing::TaskTable;
using testing::TestTable;

// Three activities on the five-day calendar (Monday 2024-01-01 is a working day):
//   T1 actual start Jan 1 08:00, actual finish Jan 2 16:00, early finish Jan 5 16:00,
//      remaining Jan 1 08:00 to Jan 2 16:00
//   T2 actual start Jan 3 08:00, no finishes, remaining finish Jan 4 16:00 but no remaining start
//   T3 no dates at all
//   T4 remaining start Jan 8 08:00 and no remaining finish
class GroupTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text =
            "ERMHDR\t19.12\n%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tday_hr_cnt\tweek_hr_cnt\t"
            "month_hr_cnt\tyear_hr_cnt\tclndr_data\n%R\t1\tStandard 5 Day Workweek\t8\t40\t172\t"
            "2000\t" + kFiveDayCalendarData + "\n";
        std::string tasks = TaskTable(
            "task_id\tclndr_id\ttask_code\tact_start_date\tact_end_date\tearly_end_date\t"
            "restart_date\treend_date",
            {"1\t1\tT1\t2024-01-01 08:00\t2024-01-02 16:00\t2024-01-05 16:00\t2024-01-01 08:00\t"
             "2024-01-02 16:00",
             "2\t1\tT2\t2024-01-03 08:00\t\t\t\t2024-01-04 16:00", "3\t1\tT3\t\t\t\t\t",
             "4\t1\tT4\t\t\t\t2024-01-08 08:00\t"});
        m_doc = LoadXer(text + tasks.substr(tasks.find("%T")));
        m_table = std::make_unique<TestTable>(m_doc.get(), [] { return RootRow::Create(); });
        m_entry.fieldId = 120;
        m_entry.owner = m_doc.get();
    }

    /// A band over some of the activities (by position).
    std::unique_ptr<GroupRow> Band(std::initializer_list<int> tasks) {
        auto band = std::make_unique<GroupRow>(
            std::make_unique<ActivityGroupItem>(s_string(L"k"), m_entry, m_table.get()));
        for (int i : tasks) band->AddChild(std::make_unique<ActivityRow>(*m_doc->activities[i]));
        return band;
    }

    std::unique_ptr<document::Document_xer> m_doc;
    std::unique_ptr<TestTable> m_table;
    GroupBy m_entry;
};

TEST_F(GroupTotalsTest, DatesSumsAndDurations) {
    auto dateOf = [](s_val* v) { return v->is_null() ? int64_t(-1) : static_cast<s_date*>(v)->seconds(); };
    auto t12 = Band({0, 1});
    EXPECT_EQ(dateOf(t12->GetFieldValue(54)), At(2024, 1, 1, 8));    // earliest Actual Start
    EXPECT_TRUE(t12->GetFieldValue(53)->is_null());                  // one activity unfinished
    EXPECT_EQ(dateOf(t12->GetFieldValue(57)), At(2024, 1, 5, 16));  // a finish date beats none
    EXPECT_EQ(t12->GetFieldValue(157)->as_long(), 2);
    EXPECT_EQ(t12->GetFieldValue(128)->to_string(), L"Standard 5 Day Workweek");
    EXPECT_EQ(t12->GetFieldValue(193)->to_string(), L"k");
    EXPECT_TRUE(IsMissing(*t12->GetFieldValue(122)));  // no summary kind

    struct Case {
        const char* name;
        std::initializer_list<int> tasks;
        bool null;
        double hours;
    };
    const Case remaining[] = {
        {"both bounds", {0, 1}, false, 32.0},  // Jan 1 08:00 to Jan 4 16:00: four days
        {"one activity", {0}, false, 16.0},
        {"start missing, finish present", {1}, true, 0.0},  // not hours since 1970
        {"start present, finish missing", {3}, false, 0.0},  // not started: no time yet
        {"no dates at all", {2}, false, 0.0},
        {"no activities", {}, false, 0.0},
    };
    for (const Case& c : remaining) {
        SCOPED_TRACE(c.name);
        auto band = Band(c.tasks);
        const s_val* total = band->GetFieldValue(80);
        ASSERT_TRUE(total->is_duration());
        EXPECT_EQ(total->is_null(), c.null);
        EXPECT_DOUBLE_EQ(total->as_double(), c.hours);
    }
}

TEST_F(GroupTotalsTest, EmptyBandAndKeptValues) {
    auto none = Band({});
    EXPECT_TRUE(IsMissing(*none->GetFieldValue(54)));
    EXPECT_EQ(none->GetFieldValue(157)->as_long(), 0);
    EXPECT_EQ(none->GetFieldValue(128)->to_string(), L"");
    auto band = Band({0, 1, 2});
    s_val* first = band->GetColumnValue(57);
    EXPECT_EQ(band->GetFieldValue(57), first);  // computed once, then kept
    EXPECT_EQ(band->GetItem().CachedTotalCount(), 1u);
}

TEST_F(GroupTotalsTest, IntegerSumsDoNotWrap) {
    // Nested bands answer their own totals, so an outer band sums the inner ones.
    auto outer = Band({});
    for (int i = 0; i < 3; ++i) {
        auto inner = Band({});
        inner->GetItem().CacheTotal(157, ValuePtr(new s_int(2000000000)));
        outer->AddChild(std::move(inner));
    }
    EXPECT_DOUBLE_EQ(outer->GetFieldValue(157)->as_double(), 6.0e9);
}

// The remaining dates of the bands P.C (A1020, A1030) and Q.X (A1040, A1050) and the finished
// A1000 of schedule_export.xls, as an XER file on the calendar of the same working week.
std::unique_ptr<document::Document_xer> WorkbookDatesAsXer() {
    std::string week = "(0||CalendarData()((0||DaysOfWeek()((0||1()())";
    for (int day = 2; day <= 6; ++day)
        week += "(0||" + std::to_string(day) + "()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))";
    week += "(0||7()())))(0||Exceptions()())))";
    const std::string calendar =
        "ERMHDR\t19.12\n%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n"
        "%R\t1\tStandard 5 Day Workweek\t" + week + "\n";
    const std::string tasks = TaskTable(
        "task_id\tclndr_id\ttask_code\trestart_date\treend_date",
        {"1\t1\tA1000\t\t", "2\t1\tA1010\t2024-03-13 00:15\t2024-03-15 16:00",
         "3\t1\tA1020\t2024-03-18 08:00\t2024-03-22 17:00",
         "4\t1\tA1030\t2024-03-26 08:00\t2024-03-29 17:00", "5\t1\tA1040\t2024-03-04 08:00\t",
         "6\t1\tA1050\t\t2024-03-29 17:00"});
    return LoadXer(calendar + tasks.substr(tasks.find("%T")));
}

// A workbook names no activity calendar: its bands measure on the standard working week and give
// durations in the workbook's own unit, as its rows are. An XER file's bands keep their hours.
TEST(WorkbookGroupTotals, DurationsAreMeasuredInTheShownUnit) {
#ifdef KESTREL_HAVE_XLS
    ResetSettings();
    auto workbook = std::make_unique<document::Document_xls>();
    ASSERT_TRUE(workbook->LoadFromFile(test::Fixture("schedule_export.xls")));
    auto xer = WorkbookDatesAsXer();
    struct Case {
        const char* band;
        std::initializer_list<int> tasks;
        const wchar_t* remaining;      // field 80
        const wchar_t* original;       // field 79: the workbook has no planned dates
        const wchar_t* xerRemaining;   // two decimals, with the letter
    };
    const Case cases[] = {
        {"P.C", {2, 3}, L"10d", L"", L"10.00d"},
        {"Q.X: a start without a finish, a finish without a start", {4, 5}, L"20d", L"", L"20.00d"},
        {"P.A.B: finished, no remaining dates", {0}, L"0d", L"", L"0.00d"},
        {"P.A: from a quarter past midnight", {1}, L"2.875d", L"", L"2.88d"},
    };
    GroupBy entry;
    entry.fieldId = 120;
    const auto band = [&](document::Document& doc, TableView& table, const Case& c) {
        entry.owner = &doc;
        auto row = std::make_unique<GroupRow>(
            std::make_unique<ActivityGroupItem>(s_string(L"k"), entry, &table));
        for (int i : c.tasks) row->AddChild(std::make_unique<ActivityRow>(*doc.activities[size_t(i)]));
        return row;
    };
    {
        document::ScopedXlsDisplay shown(*workbook);
        TestTable table(workbook.get(), [] { return RootRow::Create(); });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.band);
            auto row = band(*workbook, table, c);
            EXPECT_EQ(row->GetFieldValue(80)->to_string(), c.remaining);
            EXPECT_EQ(row->GetFieldValue(79)->to_string(), c.original);
        }
    }
    Settings().duration.decimals = 3;
    Settings().duration.showLabel = true;
    TestTable table(xer.get(), [] { return RootRow::Create(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XER ") + c.band);
        EXPECT_EQ(band(*xer, table, c)->GetFieldValue(80)->to_string(), c.xerRemaining);
    }
    ResetSettings();
#else
    GTEST_SKIP() << "built without the workbook reader";
#endif
}

}  // namespace
}  // namespace kestrel::view

namespace kestrel::view {
namespace {

// Assignments of one activity: A to labour L (4 h done of 10), B to material M1 in "t" (nothing
// planned), C to material M2 in "t", D to material M3 in "m3".
class AssignmentTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_doc = LoadXer(
            "ERMHDR\t19.12\n%T\tUMEASURE\n%F\tunit_id\tunit_abbrev\n%R\t1\tt\n%R\t2\tm3\n"
            "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\trsrc_type\tunit_id\n"
            "%R\t1\tL\tLabour\tRT_Labor\t\n%R\t2\tM1\tSand\tRT_Mat\t1\n"
            "%R\t3\tM2\tGravel\tRT_Mat\t1\n%R\t4\tM3\tWater\tRT_Mat\t2\n"
            "%T\tTASK\n%F\ttask_id\ttask_code\n%R\t1\tT1\n"
            "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\trsrc_id\tact_reg_qty\tremain_qty\n"
            "%R\t1\t1\t1\t4\t6\n%R\t2\t1\t2\t0\t0\n%R\t3\t1\t3\t2\t3\n%R\t4\t1\t4\t1\t1\n%E\n");
        m_table = std::make_unique<TestTable>(m_doc.get(), [] { return RootRow::Create(); });
        m_entry.fieldId = 642;  // Activity ID
        m_entry.owner = m_doc.get();
    }

    std::unique_ptr<GroupRow> Band(std::initializer_list<int> assignments) {
        auto band = std::make_unique<GroupRow>(
            std::make_unique<AssignmentGroupItem>(s_string(L"T1"), m_entry, m_table.get()));
        for (int i : assignments)
            band->AddChild(std::make_unique<AssignmentRow>(*m_doc->assignments[i]));
        return band;
    }

    std::unique_ptr<document::Document_xer> m_doc;
    std::unique_ptr<TestTable> m_table;
    GroupBy m_entry;
};

std::wstring Material(double quantity, const wchar_t* unit) {
    s_unit value(quantity, 1);
    value.set_suffix(unit);
    return value.to_string();
}

TEST_F(AssignmentTotalsTest, UnitsAndPercentComplete) {
    struct Case {
        const char* name;
        std::initializer_list<int> assignments;
        std::wstring units;  // At Completion Units as shown
        bool percentNull;
        double percent;
    };
    const Case cases[] = {
        {"labour and material mixed", {0, 1}, L"---", false, 40.0},
        {"materials of one unit", {1, 2}, Material(5.0, L"t"), false, 40.0},
        {"materials of two units", {2, 3}, L"---", false, 42.857142857142854},
        {"nothing planned: no percentage", {1}, Material(0.0, L"t"), true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto band = Band(c.assignments);
        EXPECT_EQ(band->GetFieldValue(717)->to_string(), c.units);
        const s_val* percent = band->GetFieldValue(711);
        EXPECT_EQ(percent->is_null(), c.percentNull);
        if (!c.percentNull) { EXPECT_DOUBLE_EQ(percent->as_double(), c.percent); }
    }
}

/// A row whose period value the test sets.
class PeriodRow final : public Row {
public:
    s_val* GetTimephasedValue(int, s_date, uint32_t) override { return &value; }
    s_unit value{0.0, 0};
};

TEST_F(AssignmentTotalsTest, PeriodSumsAreKeptOnlyOnceTheWorkerIsDone) {
    auto band = std::make_unique<GroupRow>(
        std::make_unique<AssignmentGroupItem>(s_string(L"T1"), m_entry, m_table.get()));
    auto* child = static_cast<PeriodRow*>(band->AddChild(std::make_unique<PeriodRow>()));
    const s_date week(At(2024, 1, 7));
    auto period = [&] { return band->GetTimephasedValue(737, week, 4)->as_double(); };

    m_doc->busy = 1;
    child->value.SetValue(5.0);
    EXPECT_EQ(period(), 5.0);
    child->value.SetValue(7.0);
    EXPECT_EQ(period(), 7.0);  // not kept while the worker runs
    m_doc->busy = 0;
    EXPECT_EQ(period(), 7.0);
    child->value.SetValue(9.0);
    EXPECT_EQ(period(), 7.0);  // kept from now on
    EXPECT_EQ(band->GetTimephasedValue(737, week, 2)->as_double(), 9.0);  // another timescale
    child->value.SetValue(0.0);
    EXPECT_TRUE(band->GetTimephasedValue(737, s_date(At(2024, 1, 14)), 4)->is_null());
}

}  // namespace
}  // namespace kestrel::view

namespace kestrel::view {
namespace {

using PeriodSumsTest = testing::AssignmentTableTest;

/// Every band's period value against the sum its rows give one period at a time, bit for bit,
/// for the daily, total and cumulative ids on every timescale, with nested bands.
TEST_F(PeriodSumsTest, OnePassSumsMatchPeriodByPeriodSums) {
    // Actual work (done before the data date) and costs, so that every kind gives values.
    for (const auto& a : document->assignments) {
        // The actual units follow: regular plus overtime.
        a->act_reg_qty = s_unit(3.25, s_unit::kWork);
        a->act_ot_qty = s_unit(0.0, s_unit::kWork);
        a->remain_cost = s_cost(1000.0 / 3.0);
        a->target_cost = s_cost(0.1 * a->target_qty.Value());
    }
    // By WBS: project bands over node bands, a node band over its own rows and a child band.
    GroupSort().AddGroupBy(testing::kAssignmentWbs)->owner = document.get();
    auto table = MakeTable();
    std::vector<Row*> bands;
    bool nested = false;
    for (Row* row : table->GetVisibleRows().rows) {
        if (!row->IsGroupRow()) continue;
        bands.push_back(row);
        for (const auto& child : row->Children()) nested = nested || child->IsGroupRow();
    }
    ASSERT_TRUE(nested);

    const int ids[] = {722, 725, 726, 727, 728, 737, 740, 741, 742, 743, 748, 751, 752, 766, 769};
    const uint32_t units[] = {5, 8, 4, 2, 3, 1};
    for (int id : ids) {
        for (uint32_t unit : units) {
            SCOPED_TRACE(std::to_string(id) + " unit " + std::to_string(unit));
            // Cells at midnights and mid-day, across the work and well outside it.
            for (int64_t t = At(2024, 2, 20); t < At(2024, 7, 10); t += 86400 / 2) {
                for (Row* band : bands) {
                    double expected = 0.0;
                    for (const auto& child : band->Children())
                        expected += child->GetTimephasedValue(id, s_date(t), unit)->as_double();
                    ASSERT_EQ(band->GetTimephasedValue(id, s_date(t), unit)->as_double(), expected)
                        << "at " << t;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestrel::view
