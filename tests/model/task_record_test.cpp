// The activity record's field-id dispatch: members answered, shared members, linked values and the
// calendar factors taken on first read.
#include "model/task_record.h"

#include <gtest/gtest.h>

#include "model/calendar_record.h"
#include "model/project_record.h"
#include "model/wbs_record.h"

namespace kestrel::document {
namespace {

TEST(TaskRecordValues, IdsAnswerTheirMembers) {
    TaskRecord task;
    struct Case {
        int id;
        const s_val* member;
    };
    const Case cases[] = {
        {120, &task.task_code},
        {122, &task.task_name},
        {148, &task.pred_list},
        {153, &task.succ_list},
        {137, &task.primary_resource_text},
        {562, &task.resource_field562_list},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(task.GetValue(c.id), c.member);
    }

    // Numbers and codes are kept compact: each shows its own member's value, all different here.
    task.step_cnt = s_int(7);
    task.status_code = s_activity_status(2);
    task.complete_pct = s_percent(12.5);
    task.phys_complete_pct = s_percent(33.0);  // Physical % Complete: its key names no member
    EXPECT_EQ(task.GetValue(6)->as_long(), 7);
    EXPECT_EQ(task.GetValue(123)->as_long(), 2);
    EXPECT_EQ(task.GetValue(162)->as_double(), 12.5);
    EXPECT_EQ(task.GetValue(175)->as_double(), 33.0);

    // Dates are kept compact: each shows the seconds of its own member, all different here.
    struct DateCase {
        int id;
        DateCell TaskRecord::*member;
    };
    const DateCase dates[] = {
        {53, &TaskRecord::act_end_date},       {459, &TaskRecord::act_end_date},
        {54, &TaskRecord::act_start_date},     {460, &TaskRecord::act_start_date},
        {62, &TaskRecord::end_date},           {471, &TaskRecord::end_date},
        {74, &TaskRecord::start_date},         {476, &TaskRecord::start_date},
        {192, &TaskRecord::act_progress_date}, {554, &TaskRecord::act_progress_date},
        {474, &TaskRecord::reend_date},        {475, &TaskRecord::restart_date},
    };
    int64_t seconds = 86400;
    for (const DateCase& c : dates) task.*c.member = s_date(seconds += 86400);
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.id);
        const s_val* value = task.GetValue(c.id);
        EXPECT_TRUE(value->is_date());
        EXPECT_EQ(value->as_int64(), (task.*c.member).seconds());
    }
}

TEST(TaskRecordValues, IdsWithoutValueAnswerTheMissingValue) {
    TaskRecord task;
    // Outside the table, listed but unanswered, linked records that are absent, empty blocks.
    for (int id : {-1,  0,   5,   55,  90,  135, 143, 193, 256, 563, 100000, 500000, 119,
                   128, 138, 139, 140, 142, 144, 145, 10,  89,  194, 255,    463,    470}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*task.GetValue(id)));
        EXPECT_TRUE(IsMissing(*task.GetColumnValue(id)));
    }
}

TEST(TaskRecordValues, BaselineAndWorkbookIdsReachTheirBlocks) {
    TaskRecord task;
    TaskRecord baseline;
    for (int slot = 1; slot <= 4; ++slot) task.ApplyBaseline(slot, baseline);
    TaskBaselineSlot& one = *task.BaselineSlot(1);
    EXPECT_EQ(task.GetValue(194), &one.dates[0]);
    EXPECT_EQ(task.GetValue(463), &one.dates[0]);
    EXPECT_EQ(task.GetValue(202), &one.durations[0]);
    EXPECT_EQ(task.GetValue(207), &one.status);
    EXPECT_EQ(task.GetValue(216), &one.units[3]);
    EXPECT_EQ(task.GetValue(83), &one.var_drtn);
    EXPECT_EQ(task.GetValue(217), &task.BaselineSlot(2)->dates[0]);
    EXPECT_EQ(task.GetValue(86), &task.BaselineSlot(2)->var_drtn);
    EXPECT_EQ(task.GetValue(190), &task.BaselineSlot(2)->var_work_qty);
    EXPECT_EQ(task.GetValue(241), &(*task.BaselineDates(3))[1]);
    EXPECT_EQ(task.GetValue(468), &(*task.BaselineDates(3))[1]);
    EXPECT_EQ(task.GetValue(255), &(*task.BaselineDates(4))[7]);
    task.ClearBaseline(1);
    EXPECT_TRUE(IsMissing(*task.GetValue(194)));
    EXPECT_TRUE(IsMissing(*task.GetValue(83)));
    EXPECT_FALSE(IsMissing(*task.GetValue(217)));
    TaskWorkbookValues& w = task.WorkbookValues();
    EXPECT_EQ(task.GetValue(10), &w.act_expense_cost);
    EXPECT_EQ(task.GetValue(115), &w.vac);
    EXPECT_EQ(task.GetValue(177), &w.effort_complete_pct);
}

TEST(TaskRecordValues, LinkedRecordsAnswerTheirValues) {
    TaskRecord task;
    CalendarRecord calendar;
    calendar.clndr_name = std::wstring(L"Five day");
    ProjectRecord project;
    project.proj_short_name = std::wstring(L"P1");
    WbsRecord wbs;
    wbs.wbs_name = std::wstring(L"Civil");
    project.root_wbs = &wbs;
    task.calendar = &calendar;
    task.project = &project;
    task.wbs = &wbs;
    EXPECT_EQ(task.GetValue(128), &calendar.clndr_name);
    EXPECT_EQ(task.GetValue(138), &project.proj_short_name);
    EXPECT_EQ(task.GetValue(139), &wbs.wbs_name);
    EXPECT_EQ(task.GetValue(144), &wbs.wbs_name);
    EXPECT_EQ(task.GetValue(140), &wbs.status_code);
}

TEST(TaskRecordValues, DurationsAndUnitsTakeTheCalendarHoursOnce) {
    TaskRecord task;
    task.target_drtn_hr_cnt = s_dur(75.0);
    EXPECT_DOUBLE_EQ(static_cast<s_dur*>(task.GetValue(79))->Factors().perDay, 8.0);  // no calendar

    CalendarRecord calendar;
    calendar.day_hr_cnt = s_double(7.5);
    task.calendar = &calendar;
    auto* duration = static_cast<s_dur*>(task.GetValue(79));
    EXPECT_DOUBLE_EQ(duration->Factors().perDay, 7.5);
    EXPECT_DOUBLE_EQ(duration->Hours(), 75.0);
    calendar.day_hr_cnt = s_double(10.0);  // a second read keeps what the first took
    EXPECT_DOUBLE_EQ(static_cast<s_dur*>(task.GetValue(79))->Factors().perDay, 7.5);
    EXPECT_DOUBLE_EQ(static_cast<s_unit*>(task.GetValue(178))->Factors().perDay, 10.0);
    // Other durations are left alone.
    EXPECT_DOUBLE_EQ(static_cast<s_dur*>(task.GetValue(81))->Factors().perDay, 8.0);
}

}  // namespace
}  // namespace kestrel::document
