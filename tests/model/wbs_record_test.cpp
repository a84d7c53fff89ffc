/*
 * Checks how a WBS node answers numbered fields: stored members, code paths, roll-ups over its own
 * activities, roll-ups over its subtree, durations, baseline slots and user-defined columns.
 * Code-path tests use Tree, which sets parent links and nothing else. Most others use Schedule,
 * which builds linked nodes, activities and calendars inside one document. A typical test fills
 * activity cells, runs a derivation step if calendars or codes matter, then reads results through
 * GetValue (the node's own activities) or MinOfField, MaxOfField, SumOfField and SumOfDuration
 * (the whole branch). Own roll-ups are kept after the first read, so cells have to be filled
 * before a field is asked for.
 */
#include "model/wbs_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/field_catalog.h"
#include "model/document.h"
#include "model/model_test_support.h"
#include "model/project_record.h"
#include "model/wbs_own_dates.h"
#include "model/wbs_own_units.h"

namespace kestrel::document {
namespace {

// Shortens the comparisons below; v is dereferenced unchecked, so the field asked for must yield a
// value object.
std::wstring Text(s_val* v) { return v->to_string(); }

// Nodes named by their short names; links are set by each test.
struct Tree {
    // Held by pointer, so the raw WbsRecord pointers given out by Add stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<WbsRecord>> nodes;
    // Sets the upward link and leaves the parent's children list alone. That is enough for code
    // paths, which climb through parent, but a subtree roll-up would find nothing below these
    // nodes.
    WbsRecord* Add(const wchar_t* shortName, WbsRecord* parent) {
        nodes.push_back(std::make_unique<WbsRecord>());
        WbsRecord* n = nodes.back().get();
        n->wbs_short_name = shortName;
        n->parent = parent;
        return n;
    }
};

TEST(WbsRecord, CodePathsOmitTheProjectCodeBelowTheRoot) {
    Tree t;
    WbsRecord* root = t.Add(L"P1", nullptr);
    WbsRecord* a = t.Add(L"A", root);
    WbsRecord* b = t.Add(L"B.2", a);
    for (auto& n : t.nodes) n->DeriveAfterXerLoad();

    struct Case {
        WbsRecord* node;
        std::wstring full, path;
        int type;
    };
    // Field 416 holds the full path and 517 the path without the root's code, except that the root
    // itself still shows its own. "B.2" has a dot inside one short name, so the prefix has to be
    // dropped as a whole code and not by counting dots. The last column is the node type: 1
    // without a parent, 0 with one.
    const Case cases[] = {
        {root, L"P1", L"P1", 1},
        {a, L"P1.A", L"A", 0},
        {b, L"P1.A.B.2", L"A.B.2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.full.begin(), c.full.end()));
        EXPECT_EQ(Text(c.node->GetValue(416)), c.full);
        EXPECT_EQ(Text(c.node->GetValue(517)), c.path);
        EXPECT_EQ(c.node->node_type.value(), c.type);
        // Type 0 is a real value here, so a null that merely reads as 0 must not pass.
        EXPECT_FALSE(c.node->node_type.is_null());
    }
}

TEST(WbsRecord, QuotesInShortNamesSurviveThePath) {
    Tree t;
    WbsRecord* root = t.Add(L"P", nullptr);
    WbsRecord* a = t.Add(L"", root);
    a->wbs_short_name.append(L"say \"\"hi\"\"");  // already undoubled text, kept as is
    // Only the child is derived. Its path still begins with "P", so a node must be able to read
    // its ancestors' short names before they have been derived themselves.
    a->DeriveAfterXerLoad();
    EXPECT_EQ(Text(a->GetValue(517)), L"say \"\"hi\"\"");
    EXPECT_EQ(Text(a->GetValue(416)), L"P.say \"\"hi\"\"");
}

// Builds a chain in which node i has node i+1 as parent and the last one points back to loopStart,
// then reads the path of N0. The walk has to stop at the first node it meets a second time: with
// N0 -> N1 -> N2 -> N1 it collects N0, N1, N2 and ends, giving "N2.N1.N0".
TEST(WbsRecord, ParentCycleEndsTheWalk) {
    // Linking cuts cycles, but a walk over a looped chain must still end, each node once.
    struct Case {
        const char* name;
        // Index of the node that the last node takes as its parent; 0 closes the whole chain into
        // a ring, a higher index leaves a tail in front of the loop.
        int loopStart;
        int length;
        std::wstring full;
    };
    const Case cases[] = {
        {"self", 0, 1, L"N0"},
        {"two nodes", 0, 2, L"N1.N0"},
        {"tail into loop", 1, 3, L"N2.N1.N0"},  // N0 -> N1 -> N2 -> N1
        {"long tail", 5, 7, L"N6.N5.N4.N3.N2.N1.N0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        // All nodes are created unlinked first, because the parent of node i is node i+1, which
        // does not exist yet when node i is added.
        for (int i = 0; i < c.length; ++i) t.Add((L"N" + std::to_wstring(i)).c_str(), nullptr);
        for (int i = 0; i + 1 < c.length; ++i) t.nodes[i]->parent = t.nodes[i + 1].get();
        t.nodes[c.length - 1]->parent = t.nodes[c.loopStart].get();
        t.nodes[0]->DeriveAfterXerLoad();
        EXPECT_EQ(Text(t.nodes[0]->GetValue(416)), c.full);
    }
}

// Stored fields are answered with the address of the member itself, so the comparisons are on
// pointers. Returning an equal copy would fail here.
TEST(WbsRecord, AnswersStoredMembersAndTheProjectCode) {
    WbsRecord n;
    n.wbs_name = L"Civil works";
    struct Case {
        int id;
        s_val* member;
    };
    const Case cases[] = {
        {552, &n.wbs_name},      {514, &n.status_code},           {516, &n.phase_id},
        {538, &n.sum_data_flag}, {421, &n.indep_remain_work_qty}, {422, &n.indep_remain_total_cost},
        {423, &n.orig_cost},     {461, &n.anticip_end_date},      {462, &n.anticip_start_date},
        {513, &n.node_type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(n.GetValue(c.id), c.member);
    }
    // Ids the node has no answer for give a missing value that can still be dereferenced, not a
    // null pointer. 539 belongs to this list only while no project is linked; the lines below set
    // the link and ask again.
    for (int id : {0, 415, 515, 539, 555, 417}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*n.GetValue(id)));
    }
    ProjectRecord p;
    p.proj_short_name = L"P1";
    n.project = &p;
    EXPECT_EQ(n.GetValue(539), &p.proj_short_name);
}

// Nodes and activities linked the way the loader links them.
struct Schedule {
    // Owns the nodes, activities and calendars created below; the helpers return plain pointers
    // into it.
    TestDocument doc;

    // Links both ways: parent serves the code paths, children the subtree walks. A node without a
    // parent counts as a top node, which matters for the planned-start fallback and the node type.
    WbsRecord* Node(const wchar_t* shortName, WbsRecord* parent = nullptr) {
        WbsRecord* n = doc.Append(doc.wbs);
        n->document = &doc;
        n->wbs_short_name = shortName;
        n->parent = parent;
        if (parent) parent->children.push_back(n);
        return n;
    }
    // Status 3 is the default, and a null calendar is allowed. With a null node the activity
    // exists in the document but in no node's list, so a test can attach it by hand.
    TaskRecord* Task(WbsRecord* node, int status = 3, CalendarRecord* calendar = nullptr) {
        TaskRecord* t = doc.Append(doc.activities);
        t->document = &doc;
        t->status_code = s_activity_status(status);
        t->calendar = calendar;
        t->wbs = node;
        if (node) node->activities.push_back(t);
        return t;
    }
    CalendarRecord* Calendar(const wchar_t* name) {
        CalendarRecord* c = doc.Append(doc.calendars);
        c->clndr_name = name;
        return c;
    }
    void DeriveAll() {
        // Last node first: a child may be derived before its parent.
        for (size_t i = doc.wbs.size(); i-- > 0;) doc.wbs[i]->DeriveAfterXerLoad();
    }
};

/// Seconds and mark of a date value; nullopt when it holds no date.
std::optional<std::pair<int64_t, uint32_t>> DateOf(s_val* v) {
    if (IsMissing(*v) || v->is_null()) return std::nullopt;
    return std::pair{v->as_int64(), static_cast<s_date*>(v)->suffix_kind()};
}

// Field 471 is the latest finish of the node's own activities, but finishes marked actual (kind 2)
// count only when no other kind is present. With 5 and 12 actual and 9 unfinished the answer is 9,
// not 12. Every activity here has the same status, so the mark on the date alone decides.
TEST(WbsRecord, FinishIsActualOnlyWhenEveryActivityFinished) {
    struct Dated {
        int day;
        uint32_t kind;
    };
    struct Case {
        const char* name;
        std::vector<std::optional<Dated>> finishes;  // nullopt: an activity without a Finish
        std::optional<Dated> expected;
    };
    // Kind 4 is the constraint mark. It counts as unfinished like kind 0, so those two compete by
    // date alone: 9 with mark 4 loses to 15 without a mark, and 15 with mark 4 beats 9. The
    // winner's mark is returned along with its date.
    const Case cases[] = {
        {"all finished", {Dated{5, 2}, Dated{8, 2}, Dated{6, 2}}, Dated{8, 2}},
        {"one unfinished", {Dated{5, 2}, Dated{9, 0}, Dated{12, 2}}, Dated{9, 0}},
        {"later of two unfinished", {Dated{9, 0}, Dated{15, 0}, Dated{3, 2}}, Dated{15, 0}},
        {"constraint mark does not hide a later finish", {Dated{9, 4}, Dated{15, 0}}, Dated{15, 0}},
        {"constrained finish wins when later", {Dated{9, 0}, Dated{15, 4}}, Dated{15, 4}},
        {"activities without a Finish", {std::nullopt, Dated{11, 0}, std::nullopt}, Dated{11, 0}},
        {"no Finish at all", {std::nullopt, std::nullopt}, std::nullopt},
        {"no activities", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schedule s;
        WbsRecord* node = s.Node(L"N");
        for (const auto& f : c.finishes) {
            TaskRecord* t = s.Task(node);
            // An activity without a Finish keeps its default cell, which the fold must skip and
            // not take as a very early date.
            if (f) t->end_date = At(f->day, 16, f->kind);
        }
        const auto got = DateOf(node->GetValue(471));
        // Fatal on a mismatch, because the checks below dereference both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->first, At(c.expected->day, 16).seconds());
            EXPECT_EQ(got->second, c.expected->kind);
        }
    }
}

// Three activities, with statuses 1, 2 and 3, each fill only some of the date cells. Every fold
// has to skip the unfilled ones: a has no remaining dates and c no actual ones, so 475 compares
// just days 11 and 12, and 459 has a's day 6 as its single candidate.
TEST(WbsRecord, OwnDateRollUps) {
    Schedule s;
    WbsRecord* node = s.Node(L"N");
    TaskRecord* a = s.Task(node, 1);
    a->act_start_date = At(4);
    a->act_end_date = At(6, 16);
    a->start_date = At(4, 8, 1);
    a->act_progress_date = At(6, 16);
    TaskRecord* b = s.Task(node, 2);
    b->act_start_date = At(5);
    b->start_date = At(5, 8, 1);
    b->restart_date = At(11);
    b->reend_date = At(14, 16);
    b->act_progress_date = At(11);
    TaskRecord* c = s.Task(node, 3);
    c->start_date = At(4, 8, 3);  // same instant as a's actual start
    c->restart_date = At(12);
    c->reend_date = At(13, 16);

    struct Case {
        int id;
        int day, hour;
        uint32_t kind;
    };
    const Case cases[] = {
        {460, 4, 8, 0},    // earliest actual start
        {459, 6, 16, 0},   // latest actual finish
        {476, 4, 8, 1},    // earliest Start; at one instant the actual start wins
        {475, 11, 8, 0},   // earliest remaining start
        {474, 14, 16, 0},  // latest remaining finish
        {554, 11, 8, 0},   // latest progress point
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        const auto got = DateOf(node->GetValue(k.id));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->first, At(k.day, k.hour).seconds());
        EXPECT_EQ(got->second, k.kind);
    }
}

// Every row of the own-date table, one added later too: its field is found by its key, the node
// folds its activities' cell under the field's id, the subtree folds the same way, and an
// activity answers the id with its own cell.
TEST(WbsRecord, EveryOwnDateRowFoldsItsActivitiesCell) {
    const FieldCatalog catalog;
    // Goes by the table's own length and takes id and direction from OwnDateField, so a new row is
    // covered without touching this test. It does need a catalogue field with the same key.
    for (size_t k = 0; k < kWbsOwnDateCount; ++k) {
        const WbsOwnDate& row = kWbsOwnDates[k];
        SCOPED_TRACE(std::string(row.key.begin(), row.key.end()));
        const FieldDef* field = catalog.FindWbsFieldByKey(row.key);
        ASSERT_NE(field, nullptr);
        const int id = OwnDateField(k).id;
        ASSERT_EQ(id, int(field->FieldId()));
        // Tells whether the row keeps the latest or the earliest date; the expected values below
        // depend on it.
        const bool latest = OwnDateField(k).latest;

        Schedule s;
        WbsRecord* top = s.Node(L"T");
        WbsRecord* child = s.Node(L"C", top);
        // The dot binds tighter than ->*, so row.cell is the member pointer and is applied to the
        // new activity.
        s.Task(top)->*row.cell = At(5);
        TaskRecord* late = s.Task(child);
        late->*row.cell = At(9);
        s.Task(child)->*row.cell = At(7);
        const auto own = DateOf(child->GetValue(id));
        const auto subtree = DateOf(latest ? top->MaxOfField(id) : top->MinOfField(id));
        const auto answered = DateOf(late->GetValue(id));
        ASSERT_TRUE(own && subtree && answered);
        // The child holds days 9 and 7 and the node above it day 5. A "latest" row gives 9 for
        // both child and subtree; an "earliest" row gives 7 for the child and 5 for the subtree.
        // Day 5 is placed in the top node so that a fold which skipped the starting node would
        // show.
        EXPECT_EQ(own->first, At(latest ? 9 : 7).seconds());
        EXPECT_EQ(subtree->first, At(latest ? 9 : 5).seconds());
        EXPECT_EQ(answered->first, At(9).seconds());
    }
}

TEST(WbsRecord, EveryOwnUnitsRowSumsItsActivitiesCells) {
    const FieldCatalog catalog;
    // Same idea as for the date table: each row is found by its key and must add up on the node
    // and across the subtree.
    for (size_t k = 0; k < kWbsOwnUnitCount; ++k) {
        const WbsOwnUnits& row = kWbsOwnUnits[k];
        SCOPED_TRACE(std::string(row.key.begin(), row.key.end()));
        const FieldDef* field = catalog.FindWbsFieldByKey(row.key);
        ASSERT_NE(field, nullptr);
        const int id = OwnUnitsField(k);
        ASSERT_EQ(id, int(field->FieldId()));

        Schedule s;
        WbsRecord* top = s.Node(L"T");
        WbsRecord* child = s.Node(L"C", top);
        for (WbsRecord* node : {top, child}) {
            for (double units : {2.5, 4.0}) {
                TaskRecord* t = s.Task(node);
                t->*row.cell = s_unit(units, s_unit::kWork);
                // A row may name a second cell to be added to the first; plus is null for rows
                // that sum a single cell.
                if (row.plus) t->*row.plus = s_unit(1.0, s_unit::kWork);
            }
        }
        // Per node 2.5 + 4.0 = 6.5, and with the second cell 1.0 more for each of the two
        // activities, 8.5. Two nodes carry the same figures, so the subtree gives twice that.
        const double own = row.plus ? 8.5 : 6.5;
        EXPECT_DOUBLE_EQ(child->GetValue(id)->as_double(), own);
        EXPECT_DOUBLE_EQ(top->SumOfField(id), 2 * own);
    }
}

// The activity has a Start but none of the cells these five fields read. The answer must be a null
// date object and not a missing value: the field exists, there is just nothing in it.
TEST(WbsRecord, RollUpsWithNothingToRollUpAreNullAndComputedOnce) {
    Schedule s;
    WbsRecord* node = s.Node(L"N");
    TaskRecord* t = s.Task(node, 3);
    t->start_date = At(11);
    for (int id : {459, 460, 474, 475, 554}) {
        SCOPED_TRACE(id);
        s_val* v = node->GetValue(id);
        EXPECT_FALSE(IsMissing(*v));
        EXPECT_TRUE(v->is_null());  // not 1970-01-01
        EXPECT_EQ(v->to_string(), L"");
    }
    // The null answer was kept: a value appearing later is not looked at again.
    t->act_end_date = At(12);
    t->reend_date = At(12);
    EXPECT_TRUE(node->GetValue(459)->is_null());
    EXPECT_TRUE(node->GetValue(474)->is_null());
    // A fresh node still sees it.
    WbsRecord* other = s.Node(L"O");
    // The activity's wbs link still names the first node. The roll-up goes by the node's
    // activities list and not by that link, so the fresh node sees it.
    other->activities.push_back(t);
    EXPECT_EQ(other->GetValue(459)->as_int64(), At(12).seconds());
}

// Both nodes have the same project and no activities, so the missing parent is all that sets them
// apart. No derivation has run either: the fallback must not rely on it.
TEST(WbsRecord, TopNodeWithoutActivitiesStartsAtThePlannedStart) {
    Schedule s;
    ProjectRecord* p = s.doc.AddProject();
    p->plan_start_date = At(1);
    WbsRecord* root = s.Node(L"P");
    WbsRecord* child = s.Node(L"A", root);
    root->project = child->project = p;
    EXPECT_EQ(root->GetValue(476)->as_int64(), At(1).seconds());
    EXPECT_TRUE(child->GetValue(476)->is_null());  // only the top node falls back
}

TEST(WbsRecord, CountsAndUnitsOfOwnActivities) {
    Schedule s;
    WbsRecord* node = s.Node(L"N");
    // Field 519 counts status 1, 520 status 2 and 521 status 3, giving 2, 1 and 3, while 419
    // counts all 6.
    const int statuses[] = {1, 1, 2, 3, 3, 3};
    // Expected totals, built up beside the cells: work 0+10+20+30+40+50 = 150, equipment 6 x 1.5 =
    // 9, remaining work 24, this period 12.
    double work = 0, equip = 0, remainWork = 0, thisPeriod = 0;
    for (size_t i = 0; i < std::size(statuses); ++i) {
        TaskRecord* t = s.Task(node, statuses[i]);
        t->act_work_qty = s_unit(10.0 * double(i), s_unit::kWork);
        t->act_equip_qty = s_unit(1.5, s_unit::kWork);
        t->remain_work_qty = s_unit(4.0, s_unit::kWork);
        t->act_this_per_work_qty = s_unit(2.0, s_unit::kWork);
        work += 10.0 * double(i);
        equip += 1.5;
        remainWork += 4.0;
        thisPeriod += 2.0;
    }
    // If GetValue reached into children, 419 would become 7 and 519 would become 3.
    s.Node(L"child", node)->activities.push_back(s.Task(nullptr, 1));  // not the node's own

    EXPECT_EQ(node->GetValue(419)->as_long(), 6);
    EXPECT_EQ(node->GetValue(519)->as_long(), 2);
    EXPECT_EQ(node->GetValue(520)->as_long(), 1);
    EXPECT_EQ(node->GetValue(521)->as_long(), 3);
    EXPECT_DOUBLE_EQ(node->GetValue(540)->as_double(), work);
    EXPECT_DOUBLE_EQ(node->GetValue(541)->as_double(), equip);
    EXPECT_DOUBLE_EQ(node->GetValue(542)->as_double(), thisPeriod);
    EXPECT_DOUBLE_EQ(node->GetValue(548)->as_double(), remainWork);
    EXPECT_DOUBLE_EQ(node->GetValue(549)->as_double(), 0.0);
    // 544 is actual plus remaining work, 150 + 24 = 174. 545 does the same for equipment, where no
    // remaining cell is filled, so unfilled cells count as 0 and it stays at 9.
    EXPECT_DOUBLE_EQ(node->GetValue(544)->as_double(), work + remainWork);
    EXPECT_DOUBLE_EQ(node->GetValue(545)->as_double(), equip);

    // Nothing of its own to add up: 0 of every sum, not an empty cell.
    WbsRecord* empty = s.Node(L"E");
    for (int id : {419, 540, 544, 549}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(empty->GetValue(id)->is_null());
        EXPECT_EQ(empty->GetValue(id)->as_double(), 0.0);
    }
}

// Calendar choice: the activities' one calendar, else the standard one, else none.
TEST(WbsRecord, CalendarIsTheOneEveryActivityBelowUses) {
    struct Case {
        const char* name;
        bool standardExists;
        // Calendars ('A', 'B', '-' for none) of the parent's own activities and of its two
        // children's.
        std::string parent, first, second;
        char parentChoice, firstChoice;  // 'S' standard, '0' none
        bool firstHasEmptyChild = false;
    };
    // An activity without a calendar counts as disagreement, whereas a branch without activities
    // is ignored. In the last row the first child and its own child are empty, so the parent
    // follows the second child to B and the first child falls back to the standard calendar.
    const Case cases[] = {
        {"all alike", true, "A", "AA", "A", 'A', 'A'},
        {"children alike, parent has none", true, "", "A", "A", 'A', 'A'},
        {"two calendars in one node", true, "", "AB", "A", 'S', 'S'},
        {"a child on another calendar", true, "A", "A", "B", 'S', 'A'},
        {"no standard calendar", false, "", "AB", "", '0', '0'},
        {"an activity without calendar", true, "-", "", "", 'S', 'S'},
        {"nothing below", true, "", "", "", 'S', 'S'},
        {"a branch without activities has no say", true, "", "", "B", 'B', 'S', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schedule s;
        CalendarRecord* a = s.Calendar(L"A");
        CalendarRecord* b = s.Calendar(L"B");
        // Recognised by its name alone. It is added after A and B, so simply taking the document's
        // first calendar would not pass.
        CalendarRecord* standard =
            c.standardExists ? s.Calendar(L"Standard 5 Day Workweek") : nullptr;
        // Serves both the input and the expected letters. '-' and '0' give null, and so does 'S'
        // when no standard calendar was created.
        auto pick = [&](char k) -> CalendarRecord* {
            return k == 'A' ? a : k == 'B' ? b : k == 'S' ? standard : nullptr;
        };
        WbsRecord* parent = s.Node(L"P");
        WbsRecord* first = s.Node(L"1", parent);
        WbsRecord* second = s.Node(L"2", parent);
        if (c.firstHasEmptyChild) s.Node(L"1.1", first);
        for (char k : c.parent) s.Task(parent, 3, pick(k));
        for (char k : c.first) s.Task(first, 3, pick(k));
        for (char k : c.second) s.Task(second, 3, pick(k));
        // Runs children before parents, so a parent's choice may not depend on being derived
        // first.
        s.DeriveAll();
        EXPECT_EQ(parent->calendar, pick(c.parentChoice));
        EXPECT_EQ(first->calendar, pick(c.firstChoice));
    }
}

// Durations are counted on the node's calendar between two rolled-up dates: 478 from Start to
// Finish, 477 from actual start to progress point, 480 from remaining start to remaining finish.
// Monday 08:00 to Friday 16:00 is five days of 8 hours, 40; up to Wednesday 08:00 is 16, and the
// remaining 24 make up the rest.
TEST(WbsRecord, DurationsAreWorkingHoursOnTheNodesCalendar) {
    Schedule s;
    CalendarRecord* cal = s.Calendar(L"Five day");
    // Fatal on failure: without working hours in the calendar the figures below would mean
    // nothing.
    ASSERT_TRUE(ParseCalendarData(*cal, kFiveDayCalendarData));
    cal->day_hr_cnt = s_double(8.0);
    WbsRecord* node = s.Node(L"N");
    TaskRecord* t = s.Task(node, 2, cal);
    t->start_date = At(4, 8, 1);  // Monday
    t->end_date = At(8, 16);      // Friday
    t->act_start_date = At(4);
    t->act_progress_date = At(6);  // Wednesday 08:00
    t->restart_date = At(6);
    t->reend_date = At(8, 16);
    WbsRecord* bare = s.Node(L"B");
    s.Task(bare, 3, cal);  // no dates at all
    WbsRecord* none = s.Node(L"N0");
    s.Node(L"N1", none);  // nothing of its own below it either
    WbsRecord* endOnly = s.Node(L"F");
    s.Task(endOnly, 3, cal)->end_date = At(8, 16);
    s.DeriveAll();
    // Set after DeriveAll, which would otherwise overwrite it: this branch has no activities and
    // the document has no standard calendar, so the derivation leaves null.
    none->calendar = cal;  // a node without activities takes the standard one, none here
    ASSERT_EQ(node->calendar, cal);

    EXPECT_DOUBLE_EQ(node->GetValue(478)->as_double(), 40.0);
    EXPECT_DOUBLE_EQ(node->GetValue(477)->as_double(), 16.0);
    EXPECT_DOUBLE_EQ(node->GetValue(480)->as_double(), 24.0);
    EXPECT_TRUE(static_cast<s_dur*>(node->GetValue(478))->FactorsFromCalendar());
    // A span without its end is no time: a node not started or without dates of its own shows
    // 0 hours, as its activities do; one with an end but no start shows none, never the hours
    // since 1970.
    for (WbsRecord* zero : {bare, none}) {
        // Zero and null are kept apart: zero is a measured span of no length, null means nothing
        // could be measured. Own value and subtree value have to agree on which one it is.
        for (int id : {477, 478, 480}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(zero->GetValue(id)->is_null());
            EXPECT_EQ(zero->GetValue(id)->as_double(), 0.0);
            EXPECT_FALSE(zero->SumOfDuration(id).is_null());
            EXPECT_EQ(zero->SumOfDuration(id).as_double(), 0.0);
        }
    }
    EXPECT_TRUE(endOnly->GetValue(478)->is_null());
    EXPECT_TRUE(endOnly->SumOfDuration(478).is_null());

    // Without a calendar nothing is measured.
    WbsRecord* loose = s.Node(L"L");
    s.Task(loose, 2)->start_date = At(4);
    EXPECT_TRUE(loose->GetValue(478)->is_null());
}

// Four activities in three nodes on two levels, plus an empty branch. Asked from the root, the
// finishes are 6 and 20 (actual) and 18 and 14 (unfinished), so 18 wins: the rule that unfinished
// beats actual applies to the subtree as a whole, not node by node.
TEST(WbsRecord, SubtreeRollUps) {
    Schedule s;
    WbsRecord* root = s.Node(L"P");
    WbsRecord* a = s.Node(L"A", root);
    WbsRecord* a1 = s.Node(L"A1", a);
    WbsRecord* b = s.Node(L"B", root);
    // Added last, so doc.wbs.back() below is this empty node.
    s.Node(L"C", root);  // empty
    auto task = [&](WbsRecord* n, int status, int start, int finish, uint32_t finishKind,
                    double work) {
        TaskRecord* t = s.Task(n, status);
        t->start_date = At(start);
        t->end_date = At(finish, 16, finishKind);
        t->act_work_qty = s_unit(work, s_unit::kWork);
    };
    task(a, 1, 4, 6, 2, 10);
    task(a1, 1, 2, 20, 2, 5);
    task(a1, 3, 12, 18, 0, 0);
    task(b, 2, 7, 14, 0, 7);

    EXPECT_EQ(root->MinOfField(476)->as_int64(), At(2).seconds());
    EXPECT_EQ(root->MaxOfField(471)->as_int64(),
              At(18, 16).seconds());  // unfinished beats a later actual
    EXPECT_EQ(a->MaxOfField(471)->as_int64(), At(18, 16).seconds());
    EXPECT_DOUBLE_EQ(root->SumOfField(419), 4.0);
    EXPECT_DOUBLE_EQ(root->SumOfField(519), 2.0);
    // A and A1 together: 10 + 5 + 0; B's 7 comes in only at the root, which makes 22.
    EXPECT_DOUBLE_EQ(a->SumOfField(540), 15.0);
    EXPECT_DOUBLE_EQ(root->SumOfField(540), 22.0);
    // The activities have finish dates marked as actual, but 459 reads a different cell, which is
    // empty. Note that a subtree date with no candidates is a missing value, while the same field
    // on a single node is null.
    EXPECT_TRUE(IsMissing(*root->MaxOfField(459)));  // nothing has an actual finish member set
    EXPECT_TRUE(IsMissing(*root->MaxOfField(552)));  // not a date field
    EXPECT_DOUBLE_EQ(root->SumOfField(552), 0.0);
    EXPECT_TRUE(IsMissing(*s.doc.wbs.back()->MinOfField(476)));
    EXPECT_TRUE(root->SumOfDuration(478).is_null());  // no calendar
    // A date handed out stays where it was whatever is rolled up after it.
    s_val* start = root->MinOfField(476);
    // Asking for the other direction of the same field must neither move nor replace the earliest
    // date already given out, hence the pointer comparison.
    EXPECT_EQ(root->MaxOfField(476), root->MaxOfField(476));
    EXPECT_EQ(root->MinOfField(476), start);
    // The activities' cells are read as they are: no value object is made for any of them.
    EXPECT_EQ(s.doc.Columns().LooseCount(), 0u);
}

TEST(WbsRecord, SubtreeRollUpsEndOnALoopOfChildren) {
    // Linking cuts cycles; a looped tree must still roll up, each node once.
    Schedule s;
    WbsRecord* a = s.Node(L"A");
    WbsRecord* b = s.Node(L"B", a);
    // Closes the loop on the children side only; a still has no parent.
    b->children.push_back(a);
    auto task = [&](WbsRecord* n, int start, int finish, double work) {
        TaskRecord* t = s.Task(n);
        t->start_date = At(start);
        t->end_date = At(finish);
        t->act_work_qty = s_unit(work, s_unit::kWork);
    };
    task(a, 2, 3, 1);
    task(b, 4, 5, 2);
    // 1 + 2: if a were visited again through b, its work would be added twice.
    EXPECT_DOUBLE_EQ(a->SumOfField(540), 3.0);  // the walk of every common roll-up
    EXPECT_EQ(a->MaxOfField(471)->as_int64(), At(5).seconds());
    EXPECT_EQ(a->MinOfField(471)->as_int64(), At(3).seconds());  // a walk of its own
    EXPECT_DOUBLE_EQ(a->SumOfField(546), 0.0);                   // no baseline
    // From b the result covers b alone, 2 and not 3, and the earliest start is b's day 4 and not
    // a's day 2, although b lists a as a child.
    EXPECT_DOUBLE_EQ(b->SumOfField(540), 2.0);
    EXPECT_EQ(b->MinOfField(476)->as_int64(), At(4).seconds());
}

TEST(WbsRecord, SubtreeDatesAgreeWhetherOwnRollUpsWereReadFirstOrNot) {
    // The subtree folds each node's own roll-up where one folds the same field the same way:
    // ties between marks, a top node's planned-start fallback and the other direction of a field
    // must come out as a fold over every activity does.
    for (bool ownFirst : {false, true}) {
        SCOPED_TRACE(ownFirst ? "own values read first" : "subtree read first");
        Schedule s;
        ProjectRecord* p = s.doc.AddProject();
        // With own values read first, the root holds this day 1 as its own Start. It must stay out
        // of the subtree's earliest start, which is day 5.
        p->plan_start_date = At(1);  // earlier than anything below; not an activity's date
        WbsRecord* root = s.Node(L"P");
        WbsRecord* a = s.Node(L"A", root);
        WbsRecord* b = s.Node(L"B", root);
        root->project = a->project = b->project = p;
        auto task = [&](WbsRecord* n, int start, uint32_t startKind, int finish,
                        uint32_t finishKind) {
            TaskRecord* t = s.Task(n);
            t->start_date = At(start, 8, startKind);
            t->end_date = At(finish, 16, finishKind);
        };
        task(a, 5, 0, 9, 2);  // same start instant as b's: the actual start (kind 1) wins
        task(a, 7, 3, 9, 0);  // same finish instant: the one still to come wins
        task(b, 5, 1, 12, 2);
        task(b, 6, 0, 11, 4);
        if (ownFirst) {
            for (WbsRecord* n : {root, a, b}) {
                n->GetValue(476);
                n->GetValue(471);
            }
        }
        const auto start = DateOf(root->MinOfField(476));
        const auto finish = DateOf(root->MaxOfField(471));
        const auto latestStart = DateOf(root->MaxOfField(476));
        // The nodes' own 471 keeps the latest finish, so it is of no use for the earliest one.
        // Node a has two finishes at the same instant on day 9; going this way the actual one
        // (kind 2) wins, while a's own 471 prefers the unfinished one.
        const auto earliestFinish = DateOf(root->MinOfField(471));
        ASSERT_TRUE(start && finish && latestStart && earliestFinish);
        EXPECT_EQ(*start, std::pair(At(5, 8).seconds(), 1u));
        // Candidates are 9 and 12 actual, 9 unfinished and 11 constrained. The actual ones drop
        // out, leaving 11 with its mark 4.
        EXPECT_EQ(*finish, std::pair(At(11, 16).seconds(), 4u));
        EXPECT_EQ(*latestStart, std::pair(At(7, 8).seconds(), 3u));
        EXPECT_EQ(*earliestFinish, std::pair(At(9, 16).seconds(), 2u));
        EXPECT_EQ(root->GetValue(476)->as_int64(), At(1).seconds());  // the node's own fallback
    }
}

TEST(WbsRecord, DeepTreesRollUpWithoutRecursion) {
    // Far deeper than any real WBS: a recursive walk would run out of stack here.
    Schedule s;
    WbsRecord* top = s.Node(L"P");
    WbsRecord* n = top;
    for (int i = 0; i < 30000; ++i) n = s.Node(L"x", n);
    // The single activity sits at the very bottom, so a walk that stops early returns nothing for
    // the top node.
    TaskRecord* t = s.Task(n, 1);
    t->end_date = At(9, 16, 2);
    t->start_date = At(1, 8, 1);
    EXPECT_EQ(top->MaxOfField(471)->as_int64(), At(9, 16).seconds());
    EXPECT_EQ(top->MinOfField(476)->as_int64(), At(1).seconds());
    EXPECT_DOUBLE_EQ(top->SumOfField(519), 1.0);
    EXPECT_DOUBLE_EQ(n->parent->SumOfField(519), 1.0);
}

// Long paths are cut from the front: a deep node shows "..." and then its nearest ancestors. The
// result has to be the same whether the ancestors' paths were asked for beforehand or the deep
// node is read without them.
TEST(WbsRecord, CodePathsKeepTheNearestAncestryOfADeepChain) {
    for (bool topFirst : {true, false}) {
        SCOPED_TRACE(topFirst ? "top first" : "bottom first");
        Schedule s;
        std::vector<WbsRecord*> nodes{s.Node(L"P")};
        std::wstring whole = L"P";
        for (int i = 0; i < 200; ++i) {
            nodes.push_back(s.Node(std::to_wstring(i).c_str(), nodes.back()));
            whole += L"." + std::to_wstring(i);
        }
        s.DeriveAll();
        if (topFirst) {
            for (WbsRecord* n : nodes) n->GetValue(416);
        }
        // A shallow node shows its whole path.
        EXPECT_EQ(Text(nodes[6]->GetValue(416)), L"P.0.1.2.3.4.5");
        EXPECT_EQ(Text(nodes[6]->GetValue(517)), L"0.1.2.3.4.5");
        EXPECT_EQ(nodes[6]->ancestor_prefix.text(), L"P.0.1.2.3.4.");
        // The deepest keeps its nearest ancestors only, after "...": the project's code is gone.
        WbsRecord* deep = nodes.back();
        const std::wstring full = Text(deep->GetValue(416));
        ASSERT_EQ(full.substr(0, 3), L"...");
        // Three characters of "...", at most 128 of ancestor codes, and three for the node's own
        // "199".
        EXPECT_LE(full.size(), 3u + 128u + 3u);
        // What follows the dots has to be an exact tail of the uncut path. Since the project's
        // code has already gone, 516-style trimming has nothing to remove and field 517 equals
        // 416.
        EXPECT_EQ(whole.substr(whole.size() - (full.size() - 3)), full.substr(3));
        EXPECT_EQ(Text(deep->GetValue(517)), full);
        EXPECT_EQ(deep->ancestor_prefix.text() + L"199", full);
    }
}

// Uncut, the node at depth k would have a path of 2k + 1 characters, about nine million in total
// for 3001 nodes. With the cut each is at most 3 + 128 + 1 = 132, under 400,000 together.
TEST(WbsRecord, CodePathsOfADeepChainCostLinearSpace) {
    Schedule s;
    WbsRecord* n = s.Node(L"P");
    for (int i = 0; i < 3000; ++i) n = s.Node(L"W", n);
    size_t total = 0;
    for (auto& w : s.doc.wbs) total += Text(w->GetValue(416)).size();
    EXPECT_LE(total, s.doc.wbs.size() * (3 + 128 + 1));
}

// Loading from a workbook takes a different derivation: codes are built, but node type and
// calendar stay unset even though the activity has a calendar and the standard one exists.
// Durations therefore come out null despite both dates being there.
TEST(WbsRecord, CodeAndNameAndWorkbookDerivation) {
    Schedule s;
    WbsRecord* root = s.Node(L"P");
    WbsRecord* a = s.Node(L"A", root);
    a->wbs_name = L"Civil works";
    CalendarRecord* cal = s.Calendar(L"Standard 5 Day Workweek");
    TaskRecord* t = s.Task(a, 2, cal);
    t->start_date = At(4);
    t->end_date = At(8, 16);
    a->DeriveAfterXlsLoad();
    a->DeriveCodePaths();
    // Full path, a space, then the node's name.
    EXPECT_EQ(a->code_and_name.text(), L"P.A Civil works");
    EXPECT_EQ(Text(a->GetValue(517)), L"A");
    EXPECT_TRUE(a->node_type.is_null());  // a workbook sets no node type
    EXPECT_EQ(a->calendar, nullptr);
    EXPECT_TRUE(a->GetValue(478)->is_null());  // so no durations
}

// Setting a field that already has a value returns false and keeps the old one, so a replacement
// needs EraseCachedValue first. CachedValue just looks: for a field not yet stored it returns a
// null pointer, unlike GetValue.
TEST(WbsRecord, CacheKeepsTheFirstValueUntilErased) {
    WbsRecord n;
    EXPECT_EQ(n.CachedValue(471), nullptr);
    EXPECT_TRUE(n.SetCachedValue(471, ValuePtr(new s_date(At(3)))));
    EXPECT_FALSE(n.SetCachedValue(471, ValuePtr(new s_date(At(4)))));
    EXPECT_EQ(n.CachedValue(471)->as_int64(), At(3).seconds());
    n.EraseCachedValue(471);
    EXPECT_EQ(n.CachedValue(471), nullptr);
    EXPECT_TRUE(n.SetCachedValue(471, ValuePtr(new s_date(At(4)))));
    EXPECT_EQ(n.CachedValue(471)->as_int64(), At(4).seconds());
}

// A baseline node with one child, its activities finishing on `finishDay`.
struct BaselineTree {
    Schedule s;
    WbsRecord* root;
    WbsRecord* child;
    // With finishDay 10 the root gets a finished activity from day 7 to 8, and the child gets one
    // from 8 to 9 and one from 9 to 10. finishDay is thus the last finish of the tree, while the
    // root's own finish is two days earlier, which lets tests tell own values from subtree values.
    explicit BaselineTree(int finishDay) {
        root = s.Node(L"P");
        child = s.Node(L"A", root);
        for (int status : {1, 2, 3}) {
            TaskRecord* t = s.Task(status == 1 ? root : child, status);
            t->start_date = At(finishDay - 4 + status, 8, status == 1 ? 1 : 0);
            t->end_date = At(finishDay - 3 + status, 16, status == 1 ? 2 : 0);
            t->act_work_qty = s_unit(8.0, s_unit::kWork);
            // The finished activity has nothing left; the other two have 16 each, 32 for the tree.
            t->remain_work_qty = s_unit(status == 1 ? 0.0 : 16.0, s_unit::kWork);
        }
        s.DeriveAll();
    }
};

// After a baseline is applied, one id has two answers: GetValue gives the baseline node's own
// figure and CachedValue that of its subtree. For the finish these are day 8 and day 10, so the
// two calls cannot be swapped.
TEST(WbsRecord, BaselineSlotOneTakesOwnAndSubtreeValues) {
    BaselineTree base(10);
    WbsRecord node;
    node.ApplyBaseline(1, *base.root);

    EXPECT_EQ(node.GetValue(464)->as_int64(), At(7).seconds());  // root's own activity
    EXPECT_EQ(node.GetValue(463)->as_int64(), At(8, 16).seconds());
    // The source finish is marked actual (kind 2), but the baseline date is shown without a mark.
    EXPECT_EQ(static_cast<s_date*>(node.GetValue(463))->suffix_kind(), 0u);
    EXPECT_EQ(node.GetValue(522)->as_long(), 1);
    EXPECT_EQ(node.GetValue(523)->as_long(), 0);
    EXPECT_DOUBLE_EQ(node.GetValue(546)->as_double(), 8.0);
    // The subtree's values go to the cache.
    EXPECT_EQ(node.CachedValue(464)->as_int64(), At(7).seconds());
    EXPECT_EQ(node.CachedValue(463)->as_int64(), At(10, 16).seconds());
    EXPECT_EQ(node.CachedValue(522)->as_long(), 1);
    EXPECT_EQ(node.CachedValue(523)->as_long(), 1);
    EXPECT_EQ(node.CachedValue(524)->as_long(), 1);
    // Actual work of three activities plus what remains, 24 + 32 = 56; the node's own 546 is 8 +
    // 0.
    EXPECT_DOUBLE_EQ(node.CachedValue(546)->as_double(), 8.0 * 3 + 32.0);
    EXPECT_TRUE(node.CachedValue(479)->is_null());  // no calendar in the baseline

    // Clearing has to undo both places, the own values and the cached subtree ones.
    node.ClearBaseline(1);
    for (int id : {463, 464, 479, 522, 523, 524, 546, 547}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(node.CachedValue(id), nullptr);
        EXPECT_TRUE(node.GetValue(id)->is_null());
    }
}

TEST(WbsRecord, ApplyingASlotAgainReplacesItsValues) {
    BaselineTree first(10), second(20);
    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        // Finish ids run 463, 465, 467, 469 for slots 1 to 4, each followed by its start id.
        const int finishId = 463 + 2 * (slot - 1), startId = finishId + 1;
        WbsRecord node;
        node.ApplyBaseline(slot, *first.root);
        // The cache refuses to overwrite, so applying a slot has to drop its old entries first;
        // otherwise the subtree finish would stay at day 10 and not move to day 20.
        node.ApplyBaseline(slot, *second.root);
        EXPECT_EQ(node.GetValue(finishId)->as_int64(), At(18, 16).seconds());
        EXPECT_EQ(node.CachedValue(finishId)->as_int64(), At(20, 16).seconds());
        EXPECT_EQ(node.CachedValue(startId)->as_int64(), At(17).seconds());
        node.ClearBaseline(slot);
        EXPECT_EQ(node.CachedValue(finishId), nullptr);
        EXPECT_TRUE(node.GetValue(startId)->is_null());
    }
}

TEST(WbsRecord, ColumnValuesOfUserFields) {
    Schedule s;
    WbsRecord* node = s.Node(L"N");
    node->wbs_id = s_unsigned_long(70);
    struct Case {
        uint32_t type;
        int logical;
    };
    // Pairs of user field type id and logical data type. The latter decides which member of the
    // value row is shown; 2 and 6 both show text.
    const Case cases[] = {{1, 0}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    for (const Case& c : cases) {
        UdfTypeRecord* type = s.doc.Append(s.doc.udf_types);
        type->udf_type_id = s_unsigned_long(c.type);
        type->logical_data_type = s_logical_data_type(c.logical);
        UdfValueRecord* value = s.doc.Append(s.doc.udf_values);
        value->udf_type_id = s_unsigned_long(c.type);
        // Matches the node's wbs_id set above; together with the type id it ties a value to this
        // node and column.
        value->fk_id = s_unsigned_long(70);
        value->udf_type = type;
    }
    // Called once node id, types and values are all in place, since the column lookups below
    // depend on these links.
    s.doc.BuildIndexes();
    using Shown = UdfValueRecord::Shown;
    // Fetches the value object straight from the row. The column lookup must return that same
    // object, as the checks compare addresses.
    auto udf = [&](size_t i, Shown member) {
        return s.doc.udf_values[i]->GetValue(member, &s.doc.Columns(), &s.doc.udf_values);
    };
    // A user field's column id is 100000 plus its type id.
    EXPECT_EQ(node->GetColumnValue(100001), udf(0, Shown::Date));
    EXPECT_EQ(node->GetColumnValue(100002), udf(1, Shown::Text));
    EXPECT_EQ(node->GetColumnValue(100003), udf(2, Shown::Number));
    EXPECT_EQ(node->GetColumnValue(100004), udf(3, Shown::Cost));
    EXPECT_EQ(node->GetColumnValue(100005), udf(4, Shown::Integer));
    EXPECT_EQ(node->GetColumnValue(100006), udf(5, Shown::Text));
    // 100007 would be type 7, which was not added; the other two ids belong to no column of this
    // node either.
    for (int id : {100007, 500001, 600001}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMissing(*node->GetColumnValue(id)));
    }
    // An ordinary field id is answered as GetValue does, with the member itself.
    EXPECT_EQ(node->GetColumnValue(552), &node->wbs_name);
}

}  // namespace
}  // namespace kestrel::document
