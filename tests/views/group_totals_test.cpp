#include <gtest/gtest.h>

#include "layouts/layout.h"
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
             "2\t1\tT2\t2024-01-03 08:00\t\t\t\t2024-01-04 16:00", "3\t1\tT3\t\t\t\t\t"});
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

}  // namespace
}  // namespace kestrel::view
