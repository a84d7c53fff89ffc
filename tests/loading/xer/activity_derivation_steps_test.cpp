// Values activities derive from their assignments, primary resource and steps after an XER load,
// and what an activity without a calendar keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loading/xer/xer_document.h"
#include "loading/xer/xer_test_support.h"

namespace kestrel::document {
namespace {

// Resources 1 to 3 (the second without e-mail), roles 1 and 2, and activities:
//   A: assignments to 1 (role 1), 2 (no role), 3 (role 2); primary resource 1; four steps.
//   B: assignments to 1 (no role), to no known resource (role 2); primary resource 99; steps
//      weighing nothing.
//   C: one assignment filed under another project; no calendar; no steps.
std::string Schedule() {
    return std::string(
               "ERMHDR\t19.12\n"
               "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tFive day\t") +
           kFiveDayCalendarData +
           "\n"
           "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n"
           "%T\tROLES\n%F\trole_id\trole_short_name\trole_name\n"
           "%R\t1\tENG\tEngineer\n%R\t2\tLD\tLead\n"
           "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\temail_addr\n"
           "%R\t1\tAL\tAlice\talice@example.org\n%R\t2\tBO\tBob\t\n"
           "%R\t3\tCA\tCarol\tcarol@example.org\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\tstatus_code\trsrc_id\t"
           "act_start_date\tact_end_date\tact_work_qty\tremain_work_qty\tact_equip_qty\t"
           "remain_equip_qty\ttarget_drtn_hr_cnt\tremain_drtn_hr_cnt\n"
           "%R\t1\t7\t1\tA\tTK_Complete\t1\t2024-03-04 08:00\t2024-03-05 16:00\t10\t5.5\t2\t0\t"
           "16\t0\n"
           "%R\t2\t7\t1\tB\tTK_NotStart\t99\t\t\t0\t0\t0\t0\t8\t8\n"
           "%R\t3\t7\t42\tC\tTK_Complete\t\t2024-03-04 08:00\t2024-03-05 16:00\t1\t1\t1\t1\t"
           "16\t0\n"
           "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\trole_id\n"
           "%R\t11\t1\t7\t1\t1\n%R\t12\t1\t7\t2\t\n%R\t13\t1\t7\t3\t2\n"
           "%R\t21\t2\t7\t1\t\n%R\t22\t2\t7\t77\t2\n"
           "%R\t31\t3\t8\t1\t1\n"
           "%T\tTASKPROC\n%F\tproc_id\ttask_id\tproj_id\tproc_wt\tcomplete_flag\tcomplete_pct\n"
           "%R\t1\t1\t7\t1\tY\t0\n%R\t2\t1\t7\t3\tN\t50\n%R\t3\t1\t7\t0\tN\t0\n"
           "%R\t4\t1\t7\t4\tY\t30\n"
           "%R\t5\t2\t7\t0\tN\t0\n%R\t6\t2\t7\t0\tN\t10\n"
           "%E\n";
}

TEST(ActivityDerivation, AssignmentListsAndPrimaryResource) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(Schedule()));
    struct Case {
        const wchar_t* code;
        int assignments;
        const wchar_t* resources;
        const wchar_t* roles;
        const wchar_t* roleCodes;
        const wchar_t* field562;
        const wchar_t* primary;
    };
    const Case cases[] = {
        // Each name but the last assignment's is followed by ", "; a missing role is " " after
        // the first place, and roles are joined by "," alone.
        {L"A", 3, L"Alice, Bob, Carol", L"Engineer, ,Lead", L"ENG, ,LD",
         L"alice@example.org, carol@example.org", L"AL.Alice"},
        // The last assignment has no resource, so the list ends with the separator; a first
        // assignment without role adds nothing.
        {L"B", 2, L"Alice, ", L"Lead", L"LD", L"alice@example.org", L""},
        // Its only assignment names another project and is not the activity's.
        {L"C", 0, L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + 1));
        TaskRecord* t = doc.FindTaskByCode(s_string(c.code));
        ASSERT_NE(t, nullptr);
        // Counts are worked out when read: from the list, through the column of the field.
        EXPECT_EQ(t->GetValue(158)->as_long(), c.assignments);
        EXPECT_FALSE(t->GetValue(158)->is_null());
        EXPECT_EQ(t->GetValue(150)->to_string(), c.resources);
        EXPECT_EQ(t->GetValue(152)->to_string(), c.roles);
        EXPECT_EQ(t->GetValue(151)->to_string(), c.roleCodes);
        EXPECT_EQ(t->GetValue(562)->to_string(), c.field562);
        EXPECT_EQ(t->GetValue(137)->to_string(), c.primary);
        EXPECT_EQ(t->GetValue(157)->as_long(), 1);
        // The texts are made on read and kept by the document: the activity holds none of them.
        EXPECT_TRUE(t->OwnsNothing());
    }
}

TEST(ActivityDerivation, StepCountsAndWeights) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(Schedule()));
    struct Case {
        const wchar_t* code;
        std::vector<double> weightPercents;  // in file order
        int complete, active, notStarted;
    };
    const Case cases[] = {
        // Weights 1, 3, 0, 4; a complete step counts as complete whatever its percent.
        {L"A", {12.5, 37.5, 0.0, 50.0}, 2, 1, 1},
        // Nothing weighs anything: every share is 0, not a division by zero.
        {L"B", {0.0, 0.0}, 0, 1, 1},
        {L"C", {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + 1));
        TaskRecord* t = doc.FindTaskByCode(s_string(c.code));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->steps.size(), c.weightPercents.size());
        for (size_t i = 0; i < t->steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(t->steps[i]->weight_pct.value(), c.weightPercents[i]);
            EXPECT_FALSE(t->steps[i]->weight_pct.is_null());
        }
        // Step Count, Steps Completed, In Progress and Not Started.
        EXPECT_EQ(t->GetValue(6)->as_long(), int(c.weightPercents.size()));
        EXPECT_EQ(t->GetValue(7)->as_long(), c.complete);
        EXPECT_EQ(t->GetValue(8)->as_long(), c.active);
        EXPECT_EQ(t->GetValue(9)->as_long(), c.notStarted);
    }
}

TEST(ActivityDerivation, TotalUnitsAndDurationsNeedingACalendar) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(Schedule()));
    struct Case {
        const wchar_t* code;
        double work, equipment;
        bool hasCalendar;
        double totalHours, actualHours;  // read only with a calendar
    };
    const Case cases[] = {
        {L"A", 15.5, 2.0, true, 16.0, 16.0},  // two working days of 8 hours
        {L"B", 0.0, 0.0, true, 0.0, 0.0},
        {L"C", 2.0, 2.0, false, 0.0, 0.0},  // same dates as A, but clndr_id names no calendar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + 1));
        TaskRecord* t = doc.FindTaskByCode(s_string(c.code));
        ASSERT_NE(t, nullptr);
        for (const UnitCell* u : {&t->total_work_qty, &t->total_equip_qty}) {
            EXPECT_FALSE(u->is_null());
            EXPECT_FALSE(u->IsBlank());
            EXPECT_EQ(u->Kind(), s_unit::kWork);
            EXPECT_DOUBLE_EQ(u->Factors().perDay, 8.0);
            EXPECT_DOUBLE_EQ(u->Factors().perWeek, 40.0);
            EXPECT_DOUBLE_EQ(u->Factors().perMonth, 172.0);
            EXPECT_DOUBLE_EQ(u->Factors().perYear, 2000.0);
            EXPECT_TRUE(u->Suffix().empty());
        }
        EXPECT_DOUBLE_EQ(t->total_work_qty.Value(), c.work);
        EXPECT_DOUBLE_EQ(t->total_equip_qty.Value(), c.equipment);
        EXPECT_EQ(t->calendar != nullptr, c.hasCalendar);
        EXPECT_EQ(t->total_drtn_hr_cnt.is_null(), !c.hasCalendar);
        EXPECT_EQ(t->act_drtn_hr_cnt.is_null(), !c.hasCalendar);
        if (c.hasCalendar) {
            EXPECT_DOUBLE_EQ(t->total_drtn_hr_cnt.Hours(), c.totalHours);
            EXPECT_DOUBLE_EQ(t->act_drtn_hr_cnt.Hours(), c.actualHours);
        }
    }
}

}  // namespace
}  // namespace kestrel::document
