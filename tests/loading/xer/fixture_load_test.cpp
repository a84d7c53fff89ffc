// Whole loads of the real exports in tests/data checked against the files' own text: every
// calendar, base-calendar links, and the projects, relationships and values of the two-project
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "loading/xer/xer_document.h"
#include "loading/xer/xer_test_support.h"
#include "model/period_minutes.h"
#include "values/text_convert.h"

namespace kestrel::document {
namespace {

// The cases of one file stand together because the loop loads a file only when the name changes
// and counts the cases since then. That count must equal the number of calendars loaded, so a
// calendar without a case fails the test.
TEST(FixtureCalendars, EveryCalendarOfEveryFile) {
    // Worked out from each row's clndr_data: the minutes of each weekday's periods (a finish of
    // 00:00 ends the day), the distinct exception days and those of them with working periods.
    struct Case {
        const char* file;
        uint32_t id;
        uint32_t baseId;                        // 0: none
        // Slot 0 is Sunday, so the loop stores weekday key 1 in slot 0 and key 7, Saturday, in
        // slot 6.
        std::array<int64_t, 7> weekdayMinutes;  // Sunday first
        size_t exceptions, workingExceptions;
    };
    // The figures are each calendar's own, with nothing merged in from its base: 6590 of the
    // Cyrillic file has 21 exceptions although its base 178 has 24. Ids are unique only within a
    // file, as 6590 appears in two of them.
    const Case cases[] = {
        {"two_projects_v23.12.xer", 6590, 0, {0, 480, 480, 480, 480, 480, 0}, 41, 0},
        {"two_projects_v23.12.xer", 6597, 0, {1440, 1440, 1440, 1440, 1440, 480, 1440}, 0, 0},
        {"two_projects_v23.12.xer", 6630, 0, {1440, 1440, 1440, 1440, 1440, 1440, 1440}, 2, 1},
        {"two_projects_v23.12.xer", 6660, 6597, {0, 480, 480, 480, 480, 480, 0}, 41, 0},
        {"two_projects_v23.12.xer", 6661, 6597, {0, 480, 480, 480, 480, 480, 0}, 6, 0},
        {"cyrillic_cp1251_v20.12.xer", 178, 0, {0, 480, 480, 480, 480, 480, 0}, 24, 0},
        {"cyrillic_cp1251_v20.12.xer", 5829, 0, {0, 480, 480, 480, 480, 480, 0}, 24, 0},
        {"cyrillic_cp1251_v20.12.xer", 6205, 0, {1320, 1320, 1320, 1320, 1320, 1320, 1320}, 54, 30},
        {"cyrillic_cp1251_v20.12.xer", 6590, 178, {600, 600, 600, 600, 600, 600, 600}, 21, 1},
        {"cyrillic_cp1251_v20.12.xer", 7377, 0, {480, 480, 480, 480, 480, 0, 480}, 46, 3},
        {"short_rows_v8.2.xer", 44739, 0, {0, 480, 480, 480, 480, 480, 0}, 14, 0},
    };
    std::string loaded;
    std::unique_ptr<Document_xer> doc;
    size_t checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.id);
        if (loaded != c.file) {
            // The count must be compared before doc and checked are replaced, while both still
            // describe the previous file. On the first case there is no previous file to compare.
            if (doc) {
                EXPECT_EQ(doc->calendars.size(), checked) << "a calendar has no case";
            }
            doc = LoadFixture(c.file);
            loaded = c.file;
            checked = 0;
        }
        ++checked;
        const CalendarRecord* calendar = doc->FindCalendar(s_unsigned_long(c.id));
        ASSERT_NE(calendar, nullptr);
        // Starts at zero, so a weekday missing from Weekdays() counts as a day without work.
        std::array<int64_t, 7> minutes{};
        for (const auto& [weekday, day] : calendar->Weekdays())
            minutes[size_t(weekday - 1)] = PeriodMinutes(day.periods);
        EXPECT_EQ(minutes, c.weekdayMinutes);
        EXPECT_EQ(calendar->Exceptions().size(), c.exceptions);
        // An exception with no periods is a day off and adds nothing here. Calendar 6630 has two
        // exceptions, of which one has working time, so it expects 1.
        size_t working = 0;
        for (const auto& [day, exception] : calendar->Exceptions())
            working += PeriodMinutes(exception.periods) > 0 ? 1 : 0;
        EXPECT_EQ(working, c.workingExceptions);
        if (c.baseId == 0) {
            EXPECT_EQ(calendar->Base(), nullptr);
        } else {
            // Compares pointers: the base must be the very record the document holds. Both bases
            // used here, 6597 and 178, have an earlier case of their own that has already shown
            // they can be found.
            EXPECT_EQ(calendar->Base(), doc->FindCalendar(s_unsigned_long(c.baseId)));
        }
    }
    // The loop compares counts only when the file changes, so the last file is compared here.
    EXPECT_EQ(doc->calendars.size(), checked) << "a calendar has no case";
}

// Exceptions() lists only a calendar's own days, but working time must also respect those of its
// base. This test covers that second part.
TEST(FixtureCalendars, HolidaysOfTheBaseCalendarApply) {
    // SANITISED works 07:00-17:00 every day; its base (178) closes 2010-01-01, a Friday that
    // SANITISED itself does not list.
    auto doc = LoadFixture("cyrillic_cp1251_v20.12.xer");
    const CalendarRecord* calendar = doc->FindCalendar(s_unsigned_long(6590));
    ASSERT_NE(calendar, nullptr);
    struct Case {
        const char* what;
        int64_t from, to;
        uint32_t minutes;
    };
    // A working day is 600 minutes and the bounds are midnights. The last case spans 31 December,
    // 1 January and 2 January: 600 + 0 + 600 = 1200. If the base were ignored it would give 1800,
    // and the first case 600 instead of 0.
    const Case cases[] = {
        {"holiday of the base", At(2010, 1, 1), At(2010, 1, 2), 0},
        {"the Saturday after", At(2010, 1, 2), At(2010, 1, 3), 600},
        {"across the holiday", At(2009, 12, 31), At(2010, 1, 3), 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(calendar->WorkingMinutesBetween(s_date(c.from), s_date(c.to)), c.minutes);
    }
}

TEST(TwoProjectFile, ProjectsAndTheirRootNodes) {
    auto doc = LoadFixture("two_projects_v23.12.xer");
    struct Case {
        uint32_t id;
        const wchar_t* shortName;
        const wchar_t* name;
        uint32_t rootWbsId;
        uint32_t calendarId;
    };
    // Rows are in the order of doc->projects, since the loop pairs them by position.
    const Case cases[] = {
        {4517, L"935", L"Madagascar Community Development", 27540, 6590},
        {4533, L"10001", L"Post LOS Schedule", 29509, 6660},
    };
    // Stops the test on a different count, because the loop indexes doc->projects by case number.
    ASSERT_EQ(doc->projects.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        ProjectRecord* p = doc->projects[i].get();
        EXPECT_EQ(p->proj_id.value(), c.id);
        EXPECT_EQ(p->index.value(), int(i));
        EXPECT_EQ(p->proj_short_name.text(), c.shortName);
        // The short name is checked both as the stored field and as the value GetValue gives for
        // display; the long name is checked only through GetValue.
        EXPECT_EQ(p->GetValue(370)->to_string(), c.shortName);
        EXPECT_EQ(p->GetValue(372)->to_string(), c.name);
        ASSERT_NE(p->root_wbs, nullptr);
        EXPECT_EQ(p->root_wbs->wbs_id.value(), c.rootWbsId);
        EXPECT_EQ(p->root_wbs->wbs_short_name.text(), c.shortName);
        // The link must run both ways: the root node points back to the same project record.
        EXPECT_EQ(p->root_wbs->project, p);
        ASSERT_NE(p->calendar, nullptr);
        EXPECT_EQ(p->calendar->clndr_id.value(), c.calendarId);
    }
}

TEST(TwoProjectFile, RelationshipsOfOneActivity) {
    // The TASKPRED rows of A8240 (task_id 116820), in file order.
    auto doc = LoadFixture("two_projects_v23.12.xer");
    TaskRecord* task = doc->FindTaskByCode(s_string(L"A8240"));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->task_id.value(), 116820u);
    struct Link {
        uint32_t id;
        // The code of the activity at the far end: the predecessor in the first list, the
        // successor in the second.
        const wchar_t* other;
        const wchar_t* type;
    };
    const Link predecessors[] = {
        {74351, L"A8230", L"PR_FS"}, {74353, L"A8120", L"PR_FS"}, {77898, L"A8100", L"PR_FS"}};
    const Link successors[] = {{74585, L"M1150", L"PR_FF"}, {75550, L"A8350", L"PR_FS"}};

    ASSERT_EQ(task->predecessors.size(), std::size(predecessors));
    for (size_t i = 0; i < std::size(predecessors); ++i) {
        SCOPED_TRACE(predecessors[i].id);
        const RelationshipRecord* r = task->predecessors[i];
        EXPECT_EQ(r->task_pred_id.value(), predecessors[i].id);
        // A relationship holds both its ends, so in the task's predecessors list the task itself
        // is the successor. In the successors list below the roles are swapped.
        EXPECT_EQ(r->successor, task);
        ASSERT_NE(r->predecessor, nullptr);
        EXPECT_EQ(r->predecessor->task_code.text(), predecessors[i].other);
        // The expected text goes through the same type as the field, so the two are compared as
        // converted values and not as strings.
        EXPECT_EQ(r->pred_type.value(), s_relationship_type(predecessors[i].type).value());
        EXPECT_DOUBLE_EQ(r->lag_hr_cnt.Hours(), 0.0);
    }
    ASSERT_EQ(task->successors.size(), std::size(successors));
    for (size_t i = 0; i < std::size(successors); ++i) {
        SCOPED_TRACE(successors[i].id);
        const RelationshipRecord* r = task->successors[i];
        EXPECT_EQ(r->task_pred_id.value(), successors[i].id);
        EXPECT_EQ(r->predecessor, task);
        ASSERT_NE(r->successor, nullptr);
        EXPECT_EQ(r->successor->task_code.text(), successors[i].other);
        EXPECT_EQ(r->pred_type.value(), s_relationship_type(successors[i].type).value());
    }
    // The displayed lists join the codes at the far ends with a comma and a space, in the same
    // order as the records checked above.
    EXPECT_EQ(task->GetValue(148)->to_string(), L"A8230, A8120, A8100");
    EXPECT_EQ(task->GetValue(153)->to_string(), L"M1150, A8350");
}

TEST(TwoProjectFile, ValuesOfActivitiesAsTheFileGivesThem) {
    auto doc = LoadFixture("two_projects_v23.12.xer");
    struct Case {
        const wchar_t* code;
        const wchar_t* name;
        uint32_t wbsId;
        const wchar_t* status;
        const wchar_t* type;
        int64_t start;
        // In these cases an actual start has mark 1 and an actual finish mark 2, while a date that
        // is not actual has 0. A7830 has started but not finished, so it expects 1 and 0.
        uint32_t startMark;
        // Blank is separate from the value: M1100 still holds a start equal to its finish, and
        // only its display is suppressed.
        bool startBlank;
        int64_t finish;
        uint32_t finishMark;
        bool finishBlank;
        int64_t progress;  // act_progress_date; 0 when missing
        double planned, remaining;
        bool floatMissing;
        // Written as minutes over 60. A8240 runs from Friday 19 September 08:00 to Thursday 9
        // October 17:00, which is 15 working days of 480 minutes: 7200 / 60 = 120 hours. The total
        // follows the dates and not the planned duration: A7850 has 160 hours planned but 3840 /
        // 60 = 64 in total.
        double totalHours, actualHours;  // working hours of calendar 6660
        double equipment;
    };
    // The loop expects project 4533 and calendar 6660 for each case, so an activity added here
    // must belong to both.
    const Case cases[] = {
        // Completed: actual dates with " A" marks; 3,840 working minutes between them.
        {L"A7850", L"Train Internal staff on Disclosure messaging", 29514, L"TK_Complete",
         L"TT_Task", At(2025, 1, 15, 8), 1, false, At(2025, 1, 24, 17), 2, false,
         At(2025, 1, 24, 17), 160, 0, true, 3840 / 60.0, 3840 / 60.0, 160},
        // In progress: the progress point stops at the data date (2025-04-22 09:40), before the
        // resume date 2025-04-28; 44,060 minutes to the finish, 26,720 to the data date.
        {L"A7830", L"Engage Office National pour l'Environnement (O.N.E)", 29514, L"TK_Active",
         L"TT_Task", At(2025, 1, 28, 10, 40), 1, false, At(2025, 6, 19, 9), 0, false,
         At(2025, 4, 22, 9, 40), 520, 289, false, 44060 / 60.0, 26720 / 60.0,
         71.076923 + 88.923077},
        // Not started: the remaining dates.
        {L"A8240", L"Publication of the LGIM certification decree", 29518, L"TK_NotStart",
         L"TT_Task", At(2025, 9, 19, 8), 0, false, At(2025, 10, 9, 17), 0, false, 0, 120, 120,
         false, 7200 / 60.0, 0, 0},
        // A finish milestone shows no Start.
        {L"M1100", L"Indicative offtake terms agreed with customers (non JV)", 29511,
         L"TK_NotStart", L"TT_FinMile", At(2025, 9, 10, 17), 0, true, At(2025, 9, 10, 17), 0, false,
         0, 0, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.code));
        TaskRecord* t = doc->FindTaskByCode(s_string(c.code));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->task_name.text(), c.name);
        ASSERT_NE(t->wbs, nullptr);
        EXPECT_EQ(t->wbs->wbs_id.value(), c.wbsId);
        EXPECT_EQ(t->project, doc->FindProject(s_unsigned_long(4533)));
        ASSERT_NE(t->calendar, nullptr);
        EXPECT_EQ(t->calendar->clndr_id.value(), 6660u);
        EXPECT_EQ(t->status_code.value(), s_activity_status(c.status).value());
        EXPECT_EQ(t->task_type.value(), s_activity_type(c.type).value());

        // Seconds are compared even for a blank date, so a blank case must still give the stored
        // time.
        EXPECT_EQ(t->start_date.seconds(), c.start);
        EXPECT_EQ(t->start_date.suffix_kind(), c.startMark);
        EXPECT_EQ(t->start_date.is_blank(), c.startBlank);
        EXPECT_EQ(t->end_date.seconds(), c.finish);
        EXPECT_EQ(t->end_date.suffix_kind(), c.finishMark);
        EXPECT_EQ(t->end_date.is_blank(), c.finishBlank);
        // A zero in the case means that no progress date is expected, as for the two activities
        // not started. The seconds are compared only when there is one.
        EXPECT_EQ(t->act_progress_date.is_null(), c.progress == 0);
        if (c.progress != 0) {
            EXPECT_EQ(t->act_progress_date.seconds(), c.progress);
        }

        EXPECT_DOUBLE_EQ(t->target_drtn_hr_cnt.Hours(), c.planned);
        EXPECT_DOUBLE_EQ(t->remain_drtn_hr_cnt.Hours(), c.remaining);
        EXPECT_EQ(t->total_float_hr_cnt.is_null(), c.floatMissing);
        EXPECT_DOUBLE_EQ(t->total_drtn_hr_cnt.Hours(), c.totalHours);
        EXPECT_DOUBLE_EQ(t->act_drtn_hr_cnt.Hours(), c.actualHours);
        // Compared with a tolerance because A7830 expects the sum of two decimal amounts,
        // 71.076923 + 88.923077, which floating point may not add up to exactly 160.
        EXPECT_NEAR(t->total_equip_qty.Value(), c.equipment, 1e-9);
        EXPECT_TRUE(t->critical_flag.is_null());  // every float here is above 40 hours
    }
}

}  // namespace
}  // namespace kestrel::document
