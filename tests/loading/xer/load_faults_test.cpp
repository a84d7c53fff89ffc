// Loads of real-looking and hostile files that once came out wrong, exhausted memory or hung.
#include "loading/xer/xer_document.h"

#include <gtest/gtest.h>

#include <string>

#include "loading/xer/xer_test_support.h"

namespace kestrel::document {
namespace {

TEST(XerLoadFaults, DatesKeepTheirYearUpTo9999AndLaterOnesAreNoDate) {
    const std::string text =
        "ERMHDR\t8.0\t2040-02-29\n"
        "%T\tTASK\n%F\ttask_id\ttask_code\ttarget_start_date\ttarget_end_date\n"
        "%R\t1\tA\t2035-12-31 23:59\t2036-01-02 08:00\n"
        "%R\t2\tB\t2100-02-28 00:00\t2101-03-01 17:30\n"
        "%R\t3\tC\t9999-12-31 23:59\t10000-01-01 00:00\n"
        "%R\t4\tD\t2024-01-01 00:00\t99999999999-01-01 00:00\n"
        "%E\n";
    auto doc = LoadXer(text);
    EXPECT_EQ(doc->export_date.seconds(), At(2040, 2, 29));
    struct Case {
        size_t row;
        int64_t start;
        int64_t finish;  // 0: no date
    };
    const Case cases[] = {
        {0, At(2035, 12, 31, 23, 59), At(2036, 1, 2, 8)},
        {1, At(2100, 2, 28), At(2101, 3, 1, 17, 30)},
        {2, 253402300740, 0},
        {3, At(2024, 1, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const TaskRecord& t = *doc->activities[c.row];
        EXPECT_FALSE(t.target_start_date.is_null());
        EXPECT_EQ(t.target_start_date.seconds(), c.start);
        EXPECT_EQ(t.target_end_date.is_null(), c.finish == 0);
        EXPECT_EQ(t.target_end_date.seconds(), c.finish);
    }
}

TEST(XerLoadFaults, AMillionEmptyRowsMakeNoRecord) {
    std::string text = "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_code\n";
    text.reserve(text.size() + 3000020);
    for (int i = 0; i < 1000000; ++i) text += "%R\n";
    text += "%R\t1\tA\n%E\n";
    auto doc = LoadXer(text);
    ASSERT_EQ(doc->activities.size(), 1u);
    EXPECT_EQ(doc->activities.front()->task_code.text(), L"A");
}

}  // namespace
}  // namespace kestrel::document
