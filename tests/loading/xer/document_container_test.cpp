// The document's id indexes, finders, adders and project date queries, on small inline files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loading/xer/xer_document.h"
#include "loading/xer/xer_test_support.h"

namespace kestrel::document {
namespace {

// Loads small inline XER texts and checks what the document's lookups answer, mostly by comparing
// record pointers with the entries at known positions in its lists. List order follows row order
// in the text, so the rows' order decides which record each case expects. The lookups cover ids,
// codes and user values, where rows share an id or lack one. The remaining tests add projects to
// an empty document and query dates across all projects of a loaded one.
TEST(DocumentFinders, FirstInFileOrderExactCodesAndEmptyIds) {
    // Two activities share task_id 7; the third and the first project, calendar and resource
    // were written without an id.
    auto doc = LoadXer(
        "ERMHDR\t19.12\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t\tEMPTY\n%R\t5\tP5\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\n%R\t\tNo id\n%R\t3\tThree\n"
        "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\n%R\t\tR0\n%R\t4\tR4\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\n"
        "%R\t7\t5\tA1\n%R\t7\t5\tA2\n%R\t\t5\ta1\n"
        "%E\n");
    ASSERT_EQ(doc->activities.size(), 3u);  // the duplicate stays in the list
    // These raw pointers follow row order and stay owned by the document, so doc must outlive the
    // case table below.
    TaskRecord* a1 = doc->activities[0].get();
    TaskRecord* a2 = doc->activities[1].get();
    TaskRecord* lower = doc->activities[2].get();

    // Untyped pointers let finders of different record types share one table; a null expected
    // value means nothing may be found.
    struct Case {
        const char* what;
        const void* found;
        const void* expected;
    };
    // Every lookup runs while this array is built, before the loop sets its trace, so a crash
    // inside a finder is not labelled with its case. Key 0 reaches the rows whose id column is
    // empty: the third TASK row is found as task 0.
    const Case cases[] = {
        {"index of a duplicated task_id", doc->activity_by_id.Find(7), a1},
        {"task by duplicated id", doc->FindTask(s_unsigned_long(7)), a1},
        {"code of the second duplicate", doc->FindTaskByCode(s_string(L"A2")), a2},
        {"upper-case code", doc->FindTaskByCode(s_string(L"A1")), a1},
        {"lower-case code", doc->FindTaskByCode(s_string(L"a1")), lower},
        {"code differing only in case", doc->FindTaskByCode(s_string(L"a2")), nullptr},
        {"code with a trailing blank", doc->FindTaskByCode(s_string(L"A1 ")), nullptr},
        {"prefix of a code", doc->FindTaskByCode(s_string(L"A")), nullptr},
        {"task key 0", doc->FindTask(s_unsigned_long(0)), lower},
        {"project key 0", doc->FindProject(s_unsigned_long(0)), doc->projects[0].get()},
        {"calendar key 0", doc->FindCalendar(s_unsigned_long(0)), doc->calendars[0].get()},
        {"resource key 0", doc->FindResource(s_unsigned_long(0)), doc->resources[0].get()},
        {"project key 5", doc->FindProject(s_unsigned_long(5)), doc->projects[1].get()},
        {"key 0 where no row lacks its id", doc->FindShift(s_unsigned_long(0)), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.found, c.expected);
    }
    // An empty id is 0 and present, not missing.
    EXPECT_EQ(lower->task_id.value(), 0u);
    EXPECT_FALSE(lower->task_id.is_null());
    // All three rows name project 5, so the duplicate and the row without an id are attached to it
    // as well.
    EXPECT_EQ(doc->projects[1]->activities.size(), 3u);
}

// Activity and project both have id 5, so only the user field type tells their values apart: type
// 1 belongs to TASK, type 2 to PROJECT.
TEST(DocumentFinders, UserValueOfAnActivityAndAProjectSharingAnId) {
    auto doc = LoadXer(
        "ERMHDR\t19.12\n"
        "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\tlogical_data_"
        "type\n"
        "%R\t1\tTASK\tuser_field_1\tActivity note\tFT_TEXT\n"
        "%R\t2\tPROJECT\tuser_field_2\tProject note\tFT_TEXT\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t5\tP5\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\n%R\t5\t5\tA5\n"
        "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tproj_id\tudf_text\n"
        "%R\t2\t5\t5\tof the project\n%R\t1\t5\t5\tof the activity\n%R\t1\t5\t5\tsecond copy\n"
        "%E\n");
    struct Case {
        uint32_t owner, type;
        const wchar_t* text;  // null: no value
    };
    const Case cases[] = {
        {5, 1, L"of the activity"},  // the first of two rows for the same pair wins
        {5, 2, L"of the project"},
        {5, 3, nullptr},
        {6, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << "/" << c.type);
        // The lookup gets no table name, just the owner's id and the type's id.
        const UdfValueRecord* v =
            doc->FindUdfValue(s_unsigned_long(c.owner), s_unsigned_long(c.type));
        if (!c.text) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->udf_text.text(), c.text);
    }
    // Each record's own column answers its own table's value.
    EXPECT_EQ(doc->activities[0]->GetColumnValue(100001)->to_string(), L"of the activity");
    // A user column's number is 100000 plus the type id, so 100002 asks for type 2.
    EXPECT_EQ(doc->projects[0]->GetColumnValue(100002)->to_string(), L"of the project");
}

TEST(DocumentAdders, ProjectsAreNumberedInOrder) {
    Document_xer doc;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ProjectRecord* p = doc.AddProject();
        EXPECT_EQ(p, doc.projects.back().get());
        EXPECT_EQ(p->document, &doc);
        // Numbering starts at 0, so the index equals the project's position in the list.
        EXPECT_EQ(p->index.value(), i);
        // The first project's index is 0, which must count as a present value and not as a missing
        // one.
        EXPECT_FALSE(p->index.is_null());
    }
}

TEST(DocumentDates, QueriesOverDatedAndUndatedProjects) {
    // Marks a query that must answer a null date; it is never compared with seconds.
    constexpr int64_t kMissing = -1;
    struct Case {
        const char* what;
        std::string rows;  // proj_id, data date, planned start, scheduled finish
        int64_t earliestStart, latestFinish, earliestDataDate;
    };
    const int64_t start = At(2024, 1, 15, 8), finish = At(2024, 5, 10, 16);
    const int64_t dataDate = At(2024, 2, 1, 8);
    // Undated projects stand both before and after a dated one, so a missing date may neither win
    // a comparison nor displace a date already found. In the last case project 2 supplies all
    // three answers: 15 January is before 1 February, 10 May after 1 April, and data date 1
    // February before 1 March.
    const Case cases[] = {
        {"no project", "", kMissing, kMissing, kMissing},
        {"one undated project", "%R\t1\t\t\t\n", kMissing, kMissing, kMissing},
        {"two undated projects", "%R\t1\t\t\t\n%R\t2\t\t\t\n", kMissing, kMissing, kMissing},
        {"undated before dated",
         "%R\t1\t\t\t\n%R\t2\t2024-02-01 08:00\t2024-01-15 08:00\t2024-05-10 16:00\n", start,
         finish, dataDate},
        {"dated before undated",
         "%R\t1\t2024-02-01 08:00\t2024-01-15 08:00\t2024-05-10 16:00\n%R\t2\t\t\t\n", start,
         finish, dataDate},
        {"earliest and latest of two",
         "%R\t1\t2024-03-01 08:00\t2024-02-01 08:00\t2024-04-01 16:00\n"
         "%R\t2\t2024-02-01 08:00\t2024-01-15 08:00\t2024-05-10 16:00\n",
         start, finish, dataDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = LoadXer(
            "ERMHDR\t19.12\n"
            "%T\tPROJECT\n%F\tproj_id\tlast_recalc_date\tplan_start_date\tscd_end_date\n" +
            c.rows + "%E\n");
        // The order here must match the expected array below; it differs from the file's columns,
        // where the data date comes first.
        const s_date got[] = {doc->EarliestPlannedStart(), doc->LatestScheduleFinish(),
                              doc->EarliestDataDate()};
        const int64_t expected[] = {c.earliestStart, c.latestFinish, c.earliestDataDate};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            if (expected[i] == kMissing) {
                EXPECT_TRUE(got[i].is_null());  // nothing to show, never 1970-01-01
            } else {
                EXPECT_FALSE(got[i].is_null());
                EXPECT_EQ(got[i].seconds(), expected[i]);
                EXPECT_EQ(got[i].suffix_kind(), 0u);
            }
        }
    }
}

}  // namespace
}  // namespace kestrel::document
