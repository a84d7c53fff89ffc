// Values derived for activities after an XER load: displayed dates and their marks, progress point,
// durations on the activity's calendar, percent complete, planned dates of WBS summaries, and the
// document's project date queries.
#include <gtest/gtest.h>

#include <string>

#include "loading/xer/xer_document.h"
#include "loading/xer/xer_test_support.h"

namespace kestrel::document {
namespace {

/// A project (data date 2024-03-06 08:00), the calendar, and the activity rows given, each a list
/// of values for the columns below.
std::string Schedule(const std::string& taskRows) {
    // The values of a row must follow the order of the 21 TASK columns, with an empty field for
    // each one left out. Rows must name project 7 and calendar 1 to be linked, and end with a line
    // break, because the end mark is added straight after them.
    return "ERMHDR\t19.12\n"
           "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tFive day\t" +
           kFiveDayCalendarData +
           "\n"
           "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\tplan_start_date\tplan_end_"
           "date\t"
           "scd_end_date\tcritical_drtn_hr_cnt\n"
           "%R\t7\tP7\t2024-03-06 08:00\t2024-03-01 08:00\t2024-04-30 16:00\t2024-05-10 16:00\t0\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\tstatus_code\ttask_type\tcomplete_"
           "pct_type\t"
           "act_start_date\tact_end_date\trestart_date\treend_date\tearly_start_date\tcstr_type\t"
           "target_drtn_hr_cnt\tremain_drtn_hr_cnt\tsuspend_date\tresume_date\ttotal_float_hr_cnt\t"
           "create_date\ttarget_start_date\ttarget_end_date\n" +
           taskRows + "%E\n";
}

std::unique_ptr<Document_xer> Load(const std::string& rows) { return LoadXer(Schedule(rows)); }

TEST(TaskDerivation, DisplayedDatesAndMarks) {
    struct Case {
        const char* name;
        std::string row;
        // Expected marks: 1 for an actual start, 2 for an actual finish, 3 for a start constraint,
        // 4 for a finish constraint and 0 for none.
        uint32_t startKind, finishKind;
        int64_t start, finish;
    };
    // The completed row also has a start constraint but expects mark 1, so an actual date goes
    // before a constraint. In the last row restart_date is empty and the start shown comes from
    // early_start_date, without a mark.
    const Case cases[] = {
        {"completed",
         "%R\t1\t7\t1\tA\tTK_Complete\tTT_Task\tCP_Drtn\t2024-03-04 08:00\t2024-03-05 16:00\t\t"
         "2024-03-05 16:00\t\tCS_MSO\t16\t0\t\t\t\t\t\t\n",
         1, 2, At(2024, 3, 4, 8), At(2024, 3, 5, 16)},
        {"in progress",
         "%R\t2\t7\t1\tB\tTK_Active\tTT_Task\tCP_Drtn\t2024-03-04 08:00\t\t2024-03-06 08:00\t"
         "2024-03-08 16:00\t\t\t40\t24\t\t\t\t\t\t\n",
         1, 0, At(2024, 3, 4, 8), At(2024, 3, 8, 16)},
        {"start constraint",
         "%R\t3\t7\t1\tC\tTK_NotStart\tTT_Task\tCP_Drtn\t\t\t2024-03-11 08:00\t"
         "2024-03-12 16:00\t\tCS_MSOA\t16\t16\t\t\t\t\t\t\n",
         3, 0, At(2024, 3, 11, 8), At(2024, 3, 12, 16)},
        {"finish constraint",
         "%R\t4\t7\t1\tD\tTK_NotStart\tTT_Task\tCP_Drtn\t\t\t2024-03-11 08:00\t"
         "2024-03-12 16:00\t\tCS_MEOB\t16\t16\t\t\t\t\t\t\n",
         0, 4, At(2024, 3, 11, 8), At(2024, 3, 12, 16)},
        {"no restart date",
         "%R\t5\t7\t1\tE\tTK_NotStart\tTT_Task\tCP_Drtn\t\t\t\t2024-03-12 16:00\t"
         "2024-03-11 08:00\t\t16\t16\t\t\t\t\t\t\n",
         0, 0, At(2024, 3, 11, 8), At(2024, 3, 12, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Load(c.row);
        const TaskRecord& t = *doc->activities.front();
        EXPECT_EQ(t.start_date.suffix_kind(), c.startKind);
        EXPECT_EQ(t.end_date.suffix_kind(), c.finishKind);
        EXPECT_EQ(t.start_date.seconds(), c.start);
        EXPECT_EQ(t.end_date.seconds(), c.finish);
        // The duration must agree with the dates displayed, whichever columns they came from. For
        // the completed row, Monday 08:00 to Tuesday 16:00 is 16 hours.
        EXPECT_DOUBLE_EQ(
            t.total_drtn_hr_cnt.Hours(),
            double(t.calendar->WorkingMinutesBetween(t.start_date, t.end_date)) / 60.0);
    }
}

TEST(TaskDerivation, ProgressPointStopsAtTheDataDate) {
    auto doc = Load(
        "%R\t1\t7\t1\tA\tTK_Active\tTT_Task\tCP_Drtn\t2024-03-04 08:00\t\t2024-03-08 08:00\t"
        "2024-03-12 16:00\t\t\t40\t24\t\t\t\t\t\t\n");
    const TaskRecord& t = *doc->activities.front();
    // The remaining work restarts on 8 March, but the data date is 6 March 08:00, and progress
    // cannot be shown beyond it.
    EXPECT_EQ(t.act_progress_date.seconds(), At(2024, 3, 6, 8));
    EXPECT_EQ(t.act_progress_date.suffix_kind(), 0u);
    // Monday 08:00 to Wednesday 08:00: two working days.
    EXPECT_DOUBLE_EQ(t.act_drtn_hr_cnt.Hours(), 16.0);
}

TEST(TaskDerivation, SuspendedActivityCountsWholeHoursToTheSuspension) {
    // Suspended on Tuesday 10:30 with no resume date, so the count ends there, not at the data
    // date on Wednesday, which would give 16 hours.
    auto doc = Load(
        "%R\t1\t7\t1\tA\tTK_Active\tTT_Task\tCP_Drtn\t2024-03-04 08:00\t\t2024-03-06 08:00\t"
        "2024-03-12 16:00\t\t\t40\t24\t2024-03-05 10:30\t\t\t\t\t\n");
    EXPECT_DOUBLE_EQ(doc->activities.front()->act_drtn_hr_cnt.Hours(),
                     10.0);  // 8 h + 2.5 h cut to 10
}

TEST(TaskDerivation, AtCompletionDurationLosesOnlyTheSuspensionInsideStartToFinish) {
    struct Case {
        const char* name;
        const char* suspend;
        const char* resume;
        double hours;
    };
    // Monday 08:00 to Tuesday 16:00: 16 working hours.
    const Case cases[] = {
        {"inside", "2024-03-04 12:00", "2024-03-05 12:00", 8.0},
        {"begins before the start", "2024-02-26 08:00", "2024-03-05 08:00", 8.0},
        {"wholly before the start", "2024-02-26 08:00", "2024-02-28 08:00", 16.0},
        {"runs past the finish", "2024-03-05 08:00", "2024-03-20 08:00", 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first piece is made a std::string so that the literals and the const char pointers
        // of the case can be joined with plus.
        auto doc = Load(std::string("%R\t1\t7\t1\tA\tTK_Complete\tTT_Task\tCP_Drtn\t") +
                        "2024-03-04 08:00\t2024-03-05 16:00\t\t\t\t\t16\t0\t" + c.suspend + "\t" +
                        c.resume + "\t\t\t\t\n");
        EXPECT_DOUBLE_EQ(doc->activities.front()->total_drtn_hr_cnt.Hours(), c.hours);
    }
}

TEST(TaskDerivation, MilestonesHideTheirOtherEnd) {
    // Both rows give a start and a finish at the same instant, so the blank end comes from the
    // milestone type and not from an empty column.
    auto doc = Load(
        "%R\t1\t7\t1\tS\tTK_NotStart\tTT_Mile\tCP_Drtn\t\t\t2024-03-11 08:00\t2024-03-11 "
        "08:00\t\t\t0\t0\t"
        "\t\t\t2024-01-01 00:00\t\t\n"
        "%R\t2\t7\t1\tF\tTK_NotStart\tTT_FinMile\tCP_Drtn\t\t\t2024-03-11 16:00\t2024-03-11 "
        "16:00\t\t\t0\t0\t"
        "\t\t\t2024-01-01 00:00\t\t\n");
    const TaskRecord& start = *doc->activities[0];
    const TaskRecord& finish = *doc->activities[1];
    EXPECT_TRUE(start.end_date.is_blank());
    EXPECT_FALSE(start.start_date.is_blank());
    EXPECT_TRUE(finish.start_date.is_blank());
    EXPECT_FALSE(finish.end_date.is_blank());
    // Hiding the start of a finish milestone must leave its other dates visible, here a creation
    // date at midnight.
    EXPECT_FALSE(finish.create_date.is_blank());
    EXPECT_DOUBLE_EQ(start.complete_pct.value(), 0.0);
}

TEST(TaskDerivation, PercentCompleteByType) {
    struct Case {
        const char* row;
        double percent;
    };
    // For CP_Drtn the result is the part of the planned duration that is used up: (40 - 10) / 40
    // is 75. With 50 hours remaining it would be -25 and is held at 0, and zero planned hours give
    // 0 instead of a division by zero. Completed rows give 100, and so does a milestone once
    // started, even with CP_Units.
    const Case cases[] = {
        {"%R\t1\t7\t1\tA\tTK_Active\tTT_Task\tCP_Drtn\t2024-03-04 "
         "08:00\t\t\t\t\t\t40\t10\t\t\t\t\t\t\n",
         75.0},
        {"%R\t1\t7\t1\tA\tTK_Active\tTT_Task\tCP_Drtn\t2024-03-04 "
         "08:00\t\t\t\t\t\t40\t50\t\t\t\t\t\t\n",
         0.0},
        {"%R\t1\t7\t1\tA\tTK_Active\tTT_Task\tCP_Drtn\t2024-03-04 "
         "08:00\t\t\t\t\t\t0\t0\t\t\t\t\t\t\n",
         0.0},
        {"%R\t1\t7\t1\tA\tTK_Complete\tTT_Task\tCP_Drtn\t2024-03-04 "
         "08:00\t2024-03-04 08:00\t\t\t\t\t0\t0\t\t\t\t\t\t\n",
         100.0},  // nothing planned, done
        {"%R\t1\t7\t1\tA\tTK_Complete\tTT_Task\tCP_Drtn\t2024-03-04 "
         "08:00\t2024-03-08 16:00\t\t\t\t\t40\t0\t\t\t\t\t\t\n",
         100.0},
        {"%R\t1\t7\t1\tA\tTK_Active\tTT_Mile\tCP_Units\t2024-03-04 "
         "08:00\t\t\t\t\t\t0\t0\t\t\t\t\t\t\n",
         100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto doc = Load(c.row);
        EXPECT_DOUBLE_EQ(doc->activities.front()->complete_pct.value(), c.percent);
    }
}

TEST(TaskDerivation, CriticalWhenFloatIsWithinTheProjectLimit) {
    // The project's limit is 0 hours. The three rows have a float of 0, of 16 and none at all.
    auto doc = Load(
        "%R\t1\t7\t1\tA\tTK_NotStart\tTT_Task\tCP_Drtn\t\t\t\t\t\t\t8\t8\t\t\t0\t\t\t\n"
        "%R\t2\t7\t1\tB\tTK_NotStart\tTT_Task\tCP_Drtn\t\t\t\t\t\t\t8\t8\t\t\t16\t\t\t\n"
        "%R\t3\t7\t1\tC\tTK_NotStart\tTT_Task\tCP_Drtn\t\t\t\t\t\t\t8\t8\t\t\t\t\t\t\n");
    EXPECT_TRUE(doc->activities[0]->critical_flag.as_bool());
    // A flag that is not set is null, not false. The third row shows that an empty float is not
    // read as 0, which would make the activity critical.
    EXPECT_TRUE(doc->activities[1]->critical_flag.is_null());
    EXPECT_TRUE(doc->activities[2]->critical_flag.is_null());
}

TEST(TaskDerivation, WbsSummaryTakesPlannedDatesFromItsProject) {
    // The row has no dates of its own, so the four dates checked below can come from nowhere but
    // the project.
    auto doc = Load("%R\t1\t7\t1\tW\tTK_NotStart\tTT_WBS\tCP_Drtn\t\t\t\t\t\t\t0\t0\t\t\t\t\t\t\n");
    const TaskRecord& t = *doc->activities.front();
    EXPECT_EQ(t.target_start_date.seconds(), At(2024, 3, 1, 8));
    // The planned finish of the project, 30 April, is used here and not its scheduled finish of 10
    // May.
    EXPECT_EQ(t.target_end_date.seconds(), At(2024, 4, 30, 16));
    // The restart and finish columns are empty in the row as well and receive the same planned
    // dates.
    EXPECT_EQ(t.restart_date.seconds(), At(2024, 3, 1, 8));
    EXPECT_EQ(t.reend_date.seconds(), At(2024, 4, 30, 16));
}

TEST(DocumentDates, EarliestAndLatestOverProjects) {
    // Each project leaves one date empty: the first its planned start, the second its scheduled
    // finish. An empty date must be passed over and not win as the earliest. The earlier data date
    // is in the second row, so taking the first project's would fail.
    const std::string text =
        "ERMHDR\t19.12\n"
        "%T\tPROJECT\n%F\tproj_id\tlast_recalc_date\tplan_start_date\tscd_end_date\n"
        "%R\t1\t2024-03-06 08:00\t\t2024-05-10 16:00\n"
        "%R\t2\t2024-02-01 08:00\t2024-01-15 08:00\t\n"
        "%E\n";
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(text));
    EXPECT_EQ(doc.EarliestPlannedStart().seconds(), At(2024, 1, 15, 8));
    EXPECT_EQ(doc.LatestScheduleFinish().seconds(), At(2024, 5, 10, 16));
    EXPECT_EQ(doc.EarliestDataDate().seconds(), At(2024, 2, 1, 8));
    EXPECT_FALSE(doc.EarliestDataDate().is_null());

    // A file with no tables still loads, and with no projects to look at the three queries return
    // null dates.
    Document_xer empty;
    ASSERT_TRUE(empty.LoadFromText("ERMHDR\t19.12\n%E\n"));
    EXPECT_TRUE(empty.EarliestPlannedStart().is_null());
    EXPECT_TRUE(empty.LatestScheduleFinish().is_null());
    EXPECT_TRUE(empty.EarliestDataDate().is_null());
}

}  // namespace
}  // namespace kestrel::document
