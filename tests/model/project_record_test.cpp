/*
 * Checks how a ProjectRecord answers numeric column ids. An id may lead to a member of the
 * project, to a member of its root WBS node, to a roll-up over that node's subtree, to a user
 * field or code, or to a baseline slot. Plan builds a small linked tree for the roll-ups:
 * activities go in first, Link derives the nodes, and then values are asked for. Two empty answers
 * are kept apart throughout: the missing value, for which IsMissing holds, and a null value, which
 * belongs to a known column without content.
 */
#include "model/project_record.h"

#include <gtest/gtest.h>

#include "model/document.h"
#include "model/model_test_support.h"
#include "model/wbs_record.h"

namespace kestrel::document {
namespace {

// A null pointer counts as not missing, so GetValue returning one fails the expectation instead of
// crashing the test.
bool Missing(s_val* v) { return v && IsMissing(*v); }

TEST(ProjectRecord, AnswersItsOwnMembers) {
    ProjectRecord p;
    p.last_recalc_date = s_date(2012, 4, 20);
    p.plan_start_date = s_date(2012, 1, 2);
    p.scd_end_date = s_date(2013, 6, 30);
    p.proj_short_name = L"P1";

    struct Case {
        int id;
        s_val* member;
    };
    const Case cases[] = {
        {312, &p.last_recalc_date},  // the data date
        {319, &p.plan_start_date},  {320, &p.scd_end_date},     {370, &p.proj_short_name},
        {369, &p.node_type},        {362, &p.checkout_user_id}, {375, &p.def_rate_type},
        {256, &p.baseline_name},    {304, &p.base_end_date},    {410, &p.base_work_qty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Compares addresses: the answer must be the member itself, not an equal copy.
        EXPECT_EQ(p.GetValue(c.id), c.member);
    }
    EXPECT_EQ(p.GetValue(312)->as_int64(), s_date(2012, 4, 20).seconds());
    // Nothing above sets node_type, so 1 is its start value.
    EXPECT_EQ(p.node_type.value(), 1);
    EXPECT_FALSE(p.node_type.is_null());
}

TEST(ProjectRecord, UnansweredIdsGiveTheMissingValue) {
    ProjectRecord p;
    for (int id : {-1, 0, 255, 258, 314, 403, 414, 416, 600001}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Missing(p.GetValue(id)));
    }
    // The summary date is never read from the file.
    EXPECT_TRUE(p.GetValue(402)->is_null());
}

TEST(ProjectRecord, RootNodeValuesNeedARootNode) {
    ProjectRecord p;
    const int rootIds[] = {263, 302, 303, 372, 373, 377};
    for (int id : rootIds) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Missing(p.GetValue(id)));
    }

    WbsRecord root;
    root.wbs_name = L"Plant upgrade";
    root.orig_cost = s_double(1500.0);
    root.anticip_end_date = s_date(2014, 3, 1);
    // The same project was asked for these ids before it had a root, so this also shows that the
    // earlier missing answers were not kept.
    p.root_wbs = &root;
    EXPECT_EQ(p.GetValue(372), &root.wbs_name);
    EXPECT_EQ(p.GetValue(263), &root.orig_cost);
    EXPECT_EQ(p.GetValue(373), &root.status_code);
    EXPECT_EQ(p.GetValue(302), &root.anticip_end_date);
    EXPECT_EQ(p.GetValue(303), &root.anticip_start_date);
}

// A project whose root node has one child node; activities are added per test.
struct Plan {
    // Members are initialized in the order declared, and that order matters: project needs doc,
    // root needs both through Node, and child needs root.
    TestDocument doc;
    ProjectRecord* project = doc.AddProject();
    WbsRecord* root = Node(L"P", nullptr);
    WbsRecord* child = Node(L"A", root);

    // Links the node in both directions and enters it in the project's list. Derived values are
    // left to Link.
    WbsRecord* Node(const wchar_t* code, WbsRecord* parent) {
        WbsRecord* n = doc.Append(doc.wbs);
        n->document = &doc;
        n->wbs_short_name = code;
        n->parent = parent;
        n->project = project;
        if (parent) parent->children.push_back(n);
        project->wbs.push_back(n);
        return n;
    }
    // Status decides which actual values exist: 1 has an actual start and finish, 2 an actual
    // start, 3 neither. Actual and remaining work follow as 8 and 0, 8 and 16, 0 and 16. The
    // activity is entered in both its node's and the project's list.
    TaskRecord* Task(WbsRecord* node, int status, int start, int finish) {
        TaskRecord* t = doc.Append(doc.activities);
        t->status_code = s_activity_status(status);
        // The displayed dates carry a non-zero suffix kind where an actual date stands behind
        // them, so a roll-up that copied a whole date would show up in the suffix check.
        t->start_date = At(start, 8, status == 3 ? 0 : 1);
        t->end_date = At(finish, 16, status == 1 ? 2 : 0);
        if (status != 3) t->act_start_date = At(start);
        if (status == 1) t->act_end_date = At(finish, 16);
        t->act_work_qty = s_unit(status == 3 ? 0.0 : 8.0, s_unit::kWork);
        t->remain_work_qty = s_unit(status == 1 ? 0.0 : 16.0, s_unit::kWork);
        t->wbs = node;
        t->project = project;
        node->activities.push_back(t);
        project->activities.push_back(t);
        return t;
    }
    // Call this after the activities and their calendars are set, since deriving the nodes is what
    // gives the root its calendar.
    void Link() {
        project->root_wbs = root;
        for (auto& w : doc.wbs) w->DeriveAfterXerLoad();
    }
};

TEST(ProjectRecord, AggregatesComeFromTheRootNodesSubtree) {
    Plan p;
    p.Task(p.root, 1, 4, 6);
    p.Task(p.child, 1, 5, 12);
    p.Task(p.child, 2, 7, 15);
    p.Task(p.child, 3, 16, 20);
    p.Link();

    struct DateCase {
        int id;
        int day, hour;
    };
    // 300 is the latest finish among the status 1 activities, the 12th, while 313 takes in the
    // unstarted one ending on the 20th. Both starts come from the root's own activity on the 4th.
    const DateCase dates[] = {{300, 12, 16}, {301, 4, 8}, {313, 20, 16}, {321, 4, 8}};
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.id);
        s_val* v = p.project->GetValue(c.id);
        EXPECT_EQ(v->as_int64(), At(c.day, c.hour).seconds());
        EXPECT_EQ(static_cast<s_date*>(v)->suffix_kind(), 0u);  // the instant only
    }
    struct CountCase {
        int id;
        int32_t count;
    };
    // 387 counts the four activities of both nodes, 381 the two with status 1, and the last two
    // ids the single activities with status 2 and 3.
    const CountCase counts[] = {{387, 4}, {381, 2}, {382, 1}, {383, 1}};
    for (const CountCase& c : counts) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(p.project->GetValue(c.id)->as_long(), c.count);
    }
    struct UnitCase {
        int id;
        double units;
    };
    // Actual work is 8 + 8 + 8 + 0 = 24, remaining work 0 + 0 + 16 + 16 = 32, and 408 is their
    // sum, 56.
    const UnitCase units[] = {{404, 24}, {412, 32}, {408, 56}, {405, 0}};
    for (const UnitCase& c : units) {
        SCOPED_TRACE(c.id);
        EXPECT_DOUBLE_EQ(p.project->GetValue(c.id)->as_double(), c.units);
    }
    // Each roll-up is left in the root node's cache under its WBS id.
    EXPECT_EQ(p.root->CachedValue(471)->as_int64(), At(20, 16).seconds());
    // Present because the loops above asked the project for 387 and 408, whose answers these two
    // entries match.
    EXPECT_EQ(p.root->CachedValue(419)->as_long(), 4);
    EXPECT_DOUBLE_EQ(p.root->CachedValue(544)->as_double(), 56.0);
    // Without a calendar no duration is measured.
    EXPECT_TRUE(p.project->GetValue(323)->is_null());
}

TEST(ProjectRecord, AggregatesAreTakenOnce) {
    Plan p;
    p.Task(p.child, 1, 5, 12);
    p.Link();
    // A value the root's cache holds already is taken as it is.
    p.root->SetCachedValue(471, ValuePtr(new s_date(At(25, 16))));
    // The activity finishes on the 12th, so the 25th can only have come from the cache.
    EXPECT_EQ(p.project->GetValue(313)->as_int64(), At(25, 16).seconds());
    // Later changes to that cache do not reach the project.
    p.root->EraseCachedValue(471);
    p.root->SetCachedValue(471, ValuePtr(new s_date(At(28, 16))));
    // The project holds its own answer from the first ask, so neither the erased entry nor the
    // 28th is seen.
    EXPECT_EQ(p.project->GetValue(313)->as_int64(), At(25, 16).seconds());
}

TEST(ProjectRecord, AggregatesWithNothingToRollUpAreNull) {
    Plan p;
    TaskRecord* t = p.Task(p.child, 3, 16, 20);
    p.Link();
    s_val* finish = p.project->GetValue(300);
    EXPECT_TRUE(finish->is_null());  // nothing finished: no date, not 1970-01-01
    EXPECT_EQ(finish->to_string(), L"");
    t->act_end_date = At(21);
    EXPECT_TRUE(p.project->GetValue(300)->is_null());  // a null answer is kept too

    ProjectRecord alone;  // never linked to a root node
    for (int id : {300, 301, 313, 321, 323, 381, 387, 408}) {
        SCOPED_TRACE(id);
        s_val* v = alone.GetValue(id);
        // A roll-up without a root is null, unlike ids such as 263 or 372, which give the missing
        // value in that state.
        EXPECT_FALSE(IsMissing(*v));
        EXPECT_TRUE(v->is_null());
    }
}

TEST(ProjectRecord, DurationsTakeTheRootCalendarsHours) {
    Plan p;
    CalendarRecord* cal = p.doc.Append(p.doc.calendars);
    ASSERT_TRUE(ParseCalendarData(*cal, kFiveDayCalendarData));
    // Differs from the eight hours of a working day on purpose, so that measured time and the
    // hours-per-day factor cannot be mistaken for each other.
    cal->day_hr_cnt = s_double(10.0);
    p.Task(p.child, 3, 4, 8)->calendar = cal;  // Monday to Friday
    p.Link();
    // The test gave the calendar to the activity alone; the root has it from Link.
    ASSERT_EQ(p.root->calendar, cal);
    auto* total = static_cast<s_dur*>(p.project->GetValue(323));
    // Five working days of 08:00-16:00 make 5 x 8 = 40 hours. The 10 hours per day affect just the
    // conversion factor, by which the same 40 hours are 4 days.
    EXPECT_DOUBLE_EQ(total->Hours(), 40.0);
    EXPECT_DOUBLE_EQ(total->Factors().perDay, 10.0);
    EXPECT_DOUBLE_EQ(static_cast<s_unit*>(p.project->GetValue(408))->Factors().perDay, 10.0);
    // Nothing started: no time, not an empty cell.
    EXPECT_FALSE(p.project->GetValue(322)->is_null());
    EXPECT_EQ(p.project->GetValue(322)->as_double(), 0.0);
}

TEST(ProjectRecord, ColumnValuesOfUserFieldsAndCodes) {
    TestDocument doc;
    ProjectRecord* p = doc.AddProject();
    // The value rows and the code assignment below carry this same 12, which ties them to the
    // project.
    p->proj_id = s_unsigned_long(12);
    p->document = &doc;
    const int logicalTypes[] = {0, 1, 2, 3, 4, 5, 6};
    for (uint32_t i = 0; i < std::size(logicalTypes); ++i) {
        UdfTypeRecord* type = doc.Append(doc.udf_types);
        // Type ids start at 1, so logical type 0 is reached as column 100001 and logical type 6 as
        // 100007.
        type->udf_type_id = s_unsigned_long(i + 1);
        type->logical_data_type = s_logical_data_type(logicalTypes[i]);
        UdfValueRecord* value = doc.Append(doc.udf_values);
        value->udf_type_id = s_unsigned_long(i + 1);
        value->fk_id = s_unsigned_long(12);
        value->udf_type = type;
    }
    ProjectCodeRecord* code = doc.Append(doc.project_codes);
    code->proj_catg_short_name = L"NORTH";
    ProjectCodeAssignmentRecord* assigned = doc.Append(doc.project_code_assignments);
    assigned->proj_id = s_unsigned_long(12);
    assigned->proj_catg_type_id = s_unsigned_long(3);
    assigned->code = code;
    // Comes after the last row is appended and before the first column is asked for.
    doc.BuildIndexes();

    using Shown = UdfValueRecord::Shown;
    // Gives the expected object by asking the value record directly for one of its shown forms.
    // The pointer comparison below holds because the record hands out the same object on a
    // repeated ask.
    auto udf = [&](size_t i, Shown member) {
        return doc.udf_values[i]->GetValue(member, &doc.Columns(), &doc.udf_values);
    };
    struct Case {
        int id;
        s_val* expected;
    };
    const Case cases[] = {
        {100001, udf(0, Shown::Date)}, {100002, udf(1, Shown::Date)},
        {100003, udf(2, Shown::Text)}, {100004, udf(3, Shown::Decimal)},
        {100005, udf(4, Shown::Cost)}, {100006, udf(5, Shown::Integer)},
        {100007, udf(6, Shown::Text)}, {600003, &code->proj_catg_short_name},
        {370, &p->proj_short_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(p->GetColumnValue(c.id), c.expected);
    }
    for (int id : {100008, 500003, 600000, 600004}) {
        SCOPED_TRACE(id);
        // One past the seven field types, a 3 under another base, code type 0, and code type 4,
        // for which the project has no assignment.
        EXPECT_TRUE(Missing(p->GetColumnValue(id)));
    }
}

TEST(ProjectRecord, BaselineSlots) {
    Plan base;
    base.root->wbs_name = L"Plant \"A\"";
    base.project->last_recalc_date = At(9);
    base.Task(base.child, 1, 4, 6);
    base.Task(base.child, 3, 11, 15);
    // The baseline figures below are roll-ups of this project, so its root must be set before
    // ApplyBaseline.
    base.Link();

    ProjectRecord p;
    p.ApplyBaseline(1, *base.project);
    EXPECT_EQ(p.GetValue(256)->to_string(), L"Plant \"A\"");
    EXPECT_EQ(p.GetValue(257)->as_int64(), At(9).seconds());
    EXPECT_EQ(p.GetValue(304)->as_int64(), At(15, 16).seconds());
    EXPECT_EQ(p.GetValue(305)->as_int64(), At(4).seconds());
    // One activity with status 1, none with status 2 and one with status 3 make up 384 to 386.
    EXPECT_EQ(p.GetValue(384)->as_long(), 1);
    EXPECT_EQ(p.GetValue(385)->as_long(), 0);
    EXPECT_EQ(p.GetValue(386)->as_long(), 1);
    EXPECT_DOUBLE_EQ(p.GetValue(410)->as_double(), 8.0 + 16.0);
    EXPECT_TRUE(p.GetValue(324)->is_null());  // no calendar, no duration
    for (int slot = 2; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        // Slots 2, 3 and 4 have their finish at 306, 308 and 310, and their start at the id after
        // it.
        const int finishId = 306 + 2 * (slot - 2);
        p.ApplyBaseline(slot, *base.project);
        EXPECT_EQ(p.GetValue(finishId)->as_int64(), At(15, 16).seconds());
        EXPECT_EQ(p.GetValue(finishId + 1)->as_int64(), At(4).seconds());
        p.ClearBaseline(slot);
        EXPECT_TRUE(p.GetValue(finishId)->is_null());
        EXPECT_TRUE(p.GetValue(finishId + 1)->is_null());
    }
    p.ClearBaseline(1);
    for (int id : {257, 304, 305, 324, 384, 385, 386, 410, 411}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(p.GetValue(id)->is_null());
    }
    // The name is checked by its text, an empty string, whereas the values above are checked for
    // null.
    EXPECT_EQ(p.GetValue(256)->to_string(), L"");

    // A baseline project without a WBS tree leaves the slot's dates empty, not 1970-01-01.
    ProjectRecord bare;
    // The bare project has no root_wbs, so there is nothing to roll up; the count in 384 is then
    // null rather than 0.
    p.ApplyBaseline(1, bare);
    EXPECT_TRUE(p.GetValue(304)->is_null());
    EXPECT_TRUE(p.GetValue(384)->is_null());
}

}  // namespace
}  // namespace kestrel::document
