// The activity record's field-id dispatch: members answered, shared members, linked values, the
// calendar factors taken on first read, and the texts joined from linked records when read.
#include "model/task_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/wbs_record.h"
#include "model_test_support.h"

namespace kestrel::document {
namespace {

// Members kept whole are compared by address, so an equal copy would fail. Compact members can be
// compared only by what they show, so the values below must stay distinct for a swapped id to be
// noticed.
TEST(TaskRecordValues, IdsAnswerTheirMembers) {
    TaskRecord task;
    struct Case {
        int id;
        const s_val* member;
    };
    const Case cases[] = {
        {120, &task.task_code},
        {122, &task.task_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(task.GetValue(c.id), c.member);
    }

    // Numbers and codes are kept compact: each shows its own member's value, all different here.
    task.float_path = s_int(7);
    task.status_code = s_activity_status(2);
    task.complete_pct = s_percent(12.5);
    task.phys_complete_pct = s_percent(33.0);  // Physical % Complete: its key names no member
    EXPECT_EQ(task.GetValue(155)->as_long(), 7);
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
    // The day is added before each store, so the first row gets 172800 and the second 259200. Ids
    // 53 and 459 name one member, so the second row overwrites the first; all stores therefore
    // come before the reads, and the expected seconds are read back from the member.
    for (const DateCase& c : dates) task.*c.member = s_date(seconds += 86400);
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.id);
        const s_val* value = task.GetValue(c.id);
        EXPECT_TRUE(value->is_date());
        EXPECT_EQ(value->as_int64(), (task.*c.member).seconds());
    }
}

// Some of these ids, such as 10, 128 and 194, do answer in the tests below once their block or
// link exists. Here the record is fresh, and both accessors must give the missing value instead of
// a null pointer.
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
    // The slots must be applied before BaselineSlot and BaselineDates are dereferenced below.
    // Slots 1 and 2 are read as whole slots, 3 and 4 through their dates alone.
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
    // Clearing slot 1 takes away its dates and its variances but leaves slot 2 answering. The
    // reference to slot 1 is not used after this.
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
    // One WBS record serves both as the project's root and as the activity's own, so ids 139 and
    // 144 must give the same address.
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
    // A read without a calendar shows the default of 8 hours a day but does not settle the factor:
    // the same id takes 7.5 once a calendar is linked.
    EXPECT_DOUBLE_EQ(static_cast<s_dur*>(task.GetValue(79))->Factors().perDay, 8.0);  // no calendar

    CalendarRecord calendar;
    calendar.day_hr_cnt = s_double(7.5);
    task.calendar = &calendar;
    auto* duration = static_cast<s_dur*>(task.GetValue(79));
    EXPECT_DOUBLE_EQ(duration->Factors().perDay, 7.5);
    EXPECT_DOUBLE_EQ(duration->Hours(), 75.0);
    calendar.day_hr_cnt = s_double(10.0);  // a second read keeps what the first took
    EXPECT_DOUBLE_EQ(static_cast<s_dur*>(task.GetValue(79))->Factors().perDay, 7.5);
    // Id 178 is read here for the first time, after the calendar changed, so it takes 10. The
    // factor is taken for each value on its own, not once for the whole activity.
    EXPECT_DOUBLE_EQ(static_cast<s_unit*>(task.GetValue(178))->Factors().perDay, 10.0);
    // Other durations are left alone.
    EXPECT_DOUBLE_EQ(static_cast<s_dur*>(task.GetValue(81))->Factors().perDay, 8.0);
}

/// A document the test links by hand, then completes as a load does.
struct LinkedDocument : TestDocument {
    void Complete() {
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_TRUE(RunLoad([] { return true; }));
    }

    TaskRecord* Activity(const wchar_t* code) {
        TaskRecord* t = AddActivity();
        t->task_code = std::wstring(code);
        return t;
    }
    // Both ends get a pointer to the same relationship, appended at the back. The joined texts
    // follow this order, so linking A1 before B gives "A1, B".
    void Link(TaskRecord* from, TaskRecord* to) {
        RelationshipRecord& rel = links.emplace_back();
        rel.predecessor = from;
        rel.successor = to;
        to->predecessors.push_back(&rel);
        from->successors.push_back(&rel);
    }
    void Assign(TaskRecord* t, ResourceRecord* resource, RoleRecord* role) {
        AssignmentRecord* a = AddAssignment();
        a->activity = t;
        a->resource = resource;
        a->role = role;
        t->assignments.push_back(a);
    }

    // The activities hold pointers to these elements. A deque keeps them in place when it grows at
    // the end, where a vector could move them and leave the pointers dangling.
    std::deque<RelationshipRecord> links;
};

/// The joined texts: Feedback, Primary Resource, Predecessors, Resources, Role IDs, Roles,
/// Successors, field 562.
constexpr int kJoinedIds[] = {117, 137, 148, 150, 151, 152, 153, 562};

// Text and null flag are kept apart because a value can hold text and still be null, as one
// feedback below does.
struct Shown {
    std::wstring text;
    bool null;
    bool operator==(const Shown&) const = default;
};

// Copies the texts instead of keeping pointers, so that a snapshot taken before the load completes
// can be compared with one taken after, when the values come from other objects.
std::vector<Shown> ShowAll(Document& doc) {
    std::vector<Shown> shown;
    for (auto& t : doc.activities) {
        for (int id : kJoinedIds) {
            const s_val* v = t->GetValue(id);
            EXPECT_TRUE(v->is_string()) << id;
            shown.push_back({v->to_string(), v->is_null()});
        }
    }
    return shown;
}

TEST(TaskRecordTexts, JoinedWhenReadFromTheLinksAsTheyAreThen) {
    LinkedDocument doc;
    TaskRecord* a = doc.Activity(L"A1");
    TaskRecord* b = doc.Activity(L"B\x3A9");  // a code beyond one byte
    TaskRecord* c = doc.Activity(L"C3");
    ResourceRecord* alice = doc.AddResource();
    alice->rsrc_short_name = std::wstring(L"AL");
    alice->rsrc_name = std::wstring(L"Alice");
    alice->email_addr = std::wstring(L"al@x.org");
    ResourceRecord* omega = doc.AddResource();
    omega->rsrc_short_name = std::wstring(L"OM");
    // A hex escape runs on through every hex digit that follows. It ends here at the "m"; a name
    // going on with a letter from a to f would change the character.
    omega->rsrc_name = std::wstring(L"\x3A9mega");
    RoleRecord* lead = doc.AddRole();
    lead->role_short_name = std::wstring(L"LD");
    lead->role_name = std::wstring(L"Lead");
    FeedbackRecord said;
    said.task_fdbk = std::wstring(L"x\x7Fy");
    // The flag is set after the assignment and must still be set when id 117 is read, although its
    // text then shows as "x y", with a space for the character 7F.
    said.task_fdbk.set_null(true);  // kept as the feedback row has it
    FeedbackRecord wide;
    wide.task_fdbk = std::wstring(L"\x3A9\x7F!");

    doc.Link(a, c);
    doc.Link(b, c);
    doc.Assign(c, alice, nullptr);
    doc.Assign(c, omega, lead);
    doc.Assign(a, alice, lead);
    c->resource = alice;
    c->feedback = &said;
    a->feedback = &wide;

    // Until derived after an exchange-file load, only the relationship lists show.
    EXPECT_EQ(c->GetValue(148)->to_string(), L"A1, B\x3A9");
    EXPECT_EQ(c->GetValue(150)->to_string(), L"");
    EXPECT_EQ(c->GetValue(117)->to_string(), L"");
    // Kept from before the derivation to show that a pointer handed out early stays valid and
    // follows the text until the document is complete.
    const s_val* resources = c->GetValue(150);
    for (auto& t : doc.activities) t->DeriveAfterXerLoad();
    EXPECT_EQ(c->GetValue(150), resources);  // the same object, now showing the new text
    EXPECT_EQ(resources->to_string(), L"Alice, \x3A9mega");

    // A link added before the document is complete shows on the next read.
    TaskRecord* d = doc.Activity(L"D4");
    doc.Link(d, c);
    // The loop above ran before this activity existed, so it is derived by itself. The list of its
    // successor needs no second derivation to show the new link.
    d->DeriveAfterXerLoad();
    EXPECT_EQ(c->GetValue(148)->to_string(), L"A1, B\x3A9, D4");

    struct Case {
        TaskRecord* task;
        int id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {c, 150, L"Alice, \x3A9mega"},
        {c, 151, L"LD"},  // a first assignment without role adds nothing
        {c, 152, L"Lead"},
        {c, 562, L"al@x.org"},
        {c, 137, L"AL.Alice"},
        {c, 117, L"x y"},
        {a, 117, L"\x3A9 !"},
        {a, 153, L"C3"},
        {a, 151, L"LD"},
        {b, 137, L""},
        {d, 153, L"C3"},
    };
    // Must be taken before the document is completed, since it holds the texts as joined from the
    // links.
    const std::vector<Shown> before = ShowAll(doc);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(k.task->GetValue(k.id)->to_string(), k.text);
    }
    EXPECT_TRUE(c->GetValue(117)->is_null());

    // Once complete, each text comes from its column, the same as read before, narrow or wide.
    doc.Complete();
    EXPECT_EQ(ShowAll(doc), before);
    const s_val* last = d->GetValue(148);
    // The activities were added in the order A1, B, C3, D4, so the last one's text lies three
    // elements after the first in one contiguous column. The casts are needed for the step to be
    // the size of an s_string.
    EXPECT_EQ(static_cast<const s_string*>(last),
              static_cast<const s_string*>(a->GetValue(148)) + 3);
    EXPECT_EQ(d->GetValue(148), last);
}

TEST(TaskRecordTexts, TwoThreadsReadingATextColumnAtOnceSeeOneColumn) {
    LinkedDocument doc;
    std::vector<TaskRecord*> tasks;
    for (int k = 0; k < 5000; ++k) tasks.push_back(doc.Activity(std::to_wstring(k).c_str()));
    // Each activity follows the one before it, so number k shows the code k - 1: the first shows
    // nothing and the last, 4999, shows "4998".
    for (size_t k = 1; k < tasks.size(); ++k) doc.Link(tasks[k - 1], tasks[k]);
    doc.Complete();
    std::atomic<int> ready{0};
    std::vector<const s_val*> seen[2];
    // Each thread waits until both have arrived, so that the first reads of the column overlap.
    // They append to separate vectors, which the test compares only after the join, so the vectors
    // need no lock.
    auto read = [&](int which) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (auto& t : doc.activities) seen[which].push_back(t->GetValue(148));
    };
    std::thread other(read, 1);
    read(0);
    other.join();
    // These are addresses, so two columns built side by side would fail even with equal texts.
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_EQ(seen[0].size(), tasks.size());
    EXPECT_EQ(seen[0][0]->to_string(), L"");
    EXPECT_EQ(seen[0][4999]->to_string(), L"4998");
}

}  // namespace
}  // namespace kestrel::document
