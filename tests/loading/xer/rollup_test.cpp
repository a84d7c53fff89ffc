// WBS code paths and roll-ups and project aggregates of loaded files, checked against totals the
// tests make from the rows themselves; baseline slots filled from a second file.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "loading/xer/xer_document.h"
#include "loading/xer/xer_test_support.h"
#include "model/baselines.h"
#include "test_files.h"

namespace kestrel::document {
namespace {

using test::Fixture;
using test::ReadFile;

// Seconds in one day, as a 64-bit value, so that multiplying it by an int number of days is done
// in 64 bits. Dates are compared here as seconds, which makes a shift by whole days a plain
// addition.
constexpr int64_t kDay = 86400;

// Reads s[at] to s[at + n - 1] with no bounds check, so the caller must know that the range lies
// inside the string; ShiftDates makes sure of it with its loop condition.
bool IsDigits(const std::string& s, size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// Expects digits that IsDigits has accepted. Leading zeros are read as decimal, so "08" gives 8,
// and the bounded range stops the parse at the field's end.
int Number(const std::string& s, size_t at, size_t n) {
    int value = 0;
    std::from_chars(s.data() + at, s.data() + at + n, value);
    return value;
}

/// The same file with every "YYYY-MM-DD HH:MM" moved by whole days.
std::string ShiftDates(std::string text, int days) {
    // The pattern is 16 characters long. Adding to i, rather than taking 16 from the size, keeps a
    // text shorter than that from wrapping round to a huge unsigned limit.
    for (size_t i = 0; i + 16 <= text.size(); ++i) {
        // Digits and separators are both checked at their fixed places, so ids, durations and
        // GUIDs in the file stay as they are.
        if (!(IsDigits(text, i, 4) && text[i + 4] == '-' && IsDigits(text, i + 5, 2) &&
              text[i + 7] == '-' && IsDigits(text, i + 8, 2) && text[i + 10] == ' ' &&
              IsDigits(text, i + 11, 2) && text[i + 13] == ':' && IsDigits(text, i + 14, 2)))
            continue;
        const s_date date(Number(text, i, 4), Number(text, i + 5, 2), Number(text, i + 8, 2),
                          Number(text, i + 11, 2), Number(text, i + 14, 2));
        // The move goes through seconds and back to calendar fields so that it carries over month
        // ends: 2024-03-25 moved by 14 days becomes 2024-04-08, not a 39th of March.
        const DateFields f = BreakDownUtc(date.seconds() + days * kDay);
        char out[32];
        std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d", int(f.year), f.month, f.day,
                      f.hour, f.minute);
        // A four-digit year gives exactly 16 characters again, so the text keeps its length and
        // its tabs keep their places.
        text.replace(i, 16, out);
        // Together with the loop's own ++i this goes on at the character after the date just
        // written, so a moved date is not matched and moved again.
        i += 15;
    }
    return text;
}

/// The instant a value holds; nullopt for no value (a missing cache entry included).
std::optional<int64_t> Instant(const s_val* v) {
    // The pointer is tested first because CachedValue returns null for a cleared slot. All three
    // kinds of absence become nullopt, so two absent dates compare equal whichever way they are
    // absent.
    if (!v || IsMissing(*v) || v->is_null()) return std::nullopt;
    return v->as_int64();
}

// An absent instant stays absent, so a record with no date in the open file is expected to have
// none in the baseline slot either.
std::optional<int64_t> Shifted(std::optional<int64_t> t, int days) {
    if (t) *t += days * kDay;
    return t;
}

/// What the rows say about one node's subtree, worked out from the ids the file gives.
struct RowTotals {
    // The three status counts need not add up to tasks: an activity with another status value is
    // counted in tasks alone.
    int tasks = 0, complete = 0, active = 0, notStarted = 0;
    double actWork = 0, remainWork = 0;
    // Optional, so that a subtree without actual dates differs from one whose date happens to be
    // zero seconds.
    std::optional<int64_t> latestActualFinish, earliestActualStart;
};

/// The rows' own view of the WBS: nodes by id (first wins) and the activities of each node id.
struct Rows {
    // The maps hold raw pointers into the document's own records, so a Rows object must not
    // outlive the document it was made from or be used after its rows change.
    std::unordered_map<uint32_t, const WbsRecord*> byId;
    std::unordered_map<uint32_t, std::vector<const TaskRecord*>> tasksOf;
    std::unordered_map<uint32_t, std::vector<uint32_t>> childIds;

    explicit Rows(const Document& doc) {
        for (const auto& w : doc.wbs) byId.try_emplace(w->wbs_id.value(), w.get());
        // This needs a pass of its own after byId is full, since a child's row may come before its
        // parent's.
        for (const auto& w : doc.wbs) {
            // A link is made when the parent id exists in the file and this record is the one that
            // holds its id. A repeated row with the same id therefore adds no second link.
            if (byId.count(w->parent_wbs_id.value()) && byId[w->wbs_id.value()] == w.get())
                childIds[w->parent_wbs_id.value()].push_back(w->wbs_id.value());
        }
        // Activities are filed under the node id they give, whether or not a node with that id
        // exists; such strays are then in no node's total.
        for (const auto& t : doc.activities) tasksOf[t->wbs_id.value()].push_back(t.get());
    }

    // Climbs from the node to its ancestors, putting each short name in front. With nodes 10
    // "TOP1" and 11 "DES" below it, node 11 starts as "DES", becomes "TOP1.DES", and stops because
    // the parent of node 10 is not in the file.
    std::wstring FullPath(const WbsRecord& node) const {
        std::wstring path = node.wbs_short_name.text();
        std::set<uint32_t> seen{node.wbs_id.value()};
        // The end test comes before the iterator is read. The seen set starts with the node
        // itself, so parent links that form a loop end the climb at the first repeated id.
        for (auto it = byId.find(node.parent_wbs_id.value());
             it != byId.end() && seen.insert(it->first).second;
             it = byId.find(it->second->parent_wbs_id.value()))
            path = it->second->wbs_short_name.text() + L"." + path;
        return path;
    }

    // Walks the subtree with a stack of its own instead of recursion, starting with the node
    // itself, so the totals include the node's own activities as well as those below it.
    RowTotals Totals(uint32_t wbsId) const {
        RowTotals totals;
        std::vector<uint32_t> pending{wbsId};
        std::set<uint32_t> seen;
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            // An id reached a second time is skipped, which keeps a loop in the parent links from
            // running forever or counting activities twice.
            if (!seen.insert(id).second) continue;
            if (auto c = childIds.find(id); c != childIds.end())
                pending.insert(pending.end(), c->second.begin(), c->second.end());
            auto t = tasksOf.find(id);
            if (t == tasksOf.end()) continue;
            for (const TaskRecord* task : t->second) {
                ++totals.tasks;
                const int status = task->status_code.value();
                // The comparisons add 0 or 1. The loaded status values are 1 for complete, 2 for
                // active and 3 for not started.
                totals.complete += status == 1;
                totals.active += status == 2;
                totals.notStarted += status == 3;
                totals.actWork += task->act_work_qty.Value();
                totals.remainWork += task->remain_work_qty.Value();
                // The first date found is taken as it is, and later ones replace it if they are
                // later; the start below works the same way towards the earliest.
                if (!task->act_end_date.is_null() &&
                    (!totals.latestActualFinish ||
                     task->act_end_date.seconds() > *totals.latestActualFinish))
                    totals.latestActualFinish = task->act_end_date.seconds();
                if (!task->act_start_date.is_null() &&
                    (!totals.earliestActualStart ||
                     task->act_start_date.seconds() < *totals.earliestActualStart))
                    totals.earliestActualStart = task->act_start_date.seconds();
            }
        }
        return totals;
    }
};

// The expected values come from the ids in the rows, not from the children and activities links of
// the records, so a wrongly linked tree shows up as a difference.
TEST(WbsRollUps, PathsAndSubtreeTotalsAgreeWithTheRows) {
    for (const char* file :
         {"two_projects_v23.12.xer", "short_rows_v8.2.xer", "cyrillic_cp1251_v20.12.xer"}) {
        SCOPED_TRACE(file);
        auto doc = LoadXer(ReadFile(Fixture(file)));
        const Rows rows(*doc);
        for (const auto& node : doc->wbs) {
            SCOPED_TRACE(node->wbs_id.value());
            const std::wstring full = rows.FullPath(*node);
            const size_t dot = full.find(L'.');
            EXPECT_EQ(node->GetValue(416)->to_string(), full);
            // Field 517 is the path without its first part: "TOP1.DES" gives "DES". A path without
            // a dot is kept whole, so a top node does not end up with an empty text.
            EXPECT_EQ(node->GetValue(517)->to_string(),
                      dot == std::wstring::npos ? full : full.substr(dot + 1));

            const RowTotals t = rows.Totals(node->wbs_id.value());
            // SumOfField covers the node and its whole subtree, as Totals does, while
            // GetValue(419) in the next test is checked against the node's own activities.
            EXPECT_EQ(node->SumOfField(419), t.tasks);
            EXPECT_EQ(node->SumOfField(519), t.complete);
            EXPECT_EQ(node->SumOfField(520), t.active);
            EXPECT_EQ(node->SumOfField(521), t.notStarted);
            // Work is compared with a tolerance because the same fractions added in another order
            // can differ in the last bits; the counts above are whole numbers and must match
            // exactly.
            EXPECT_NEAR(node->SumOfField(540), t.actWork, 1e-6);
            EXPECT_NEAR(node->SumOfField(548), t.remainWork, 1e-6);
            EXPECT_NEAR(node->SumOfField(544), t.actWork + t.remainWork, 1e-6);
            // Instant turns a subtree without actual dates into nullopt on both sides, so nodes
            // with nothing to roll up are checked too.
            EXPECT_EQ(Instant(node->MaxOfField(459)), t.latestActualFinish);
            EXPECT_EQ(Instant(node->MinOfField(460)), t.earliestActualStart);
        }
    }
}

TEST(WbsRollUps, OwnCountsAndCalendarsOfTheSampleFile) {
    auto doc = LoadXer(ReadFile(Fixture("two_projects_v23.12.xer")));
    const Rows rows(*doc);
    for (const auto& node : doc->wbs) {
        SCOPED_TRACE(node->wbs_id.value());
        auto own = rows.tasksOf.find(node->wbs_id.value());
        const size_t count = own == rows.tasksOf.end() ? 0 : own->second.size();
        EXPECT_EQ(node->GetValue(419)->as_long(), int32_t(count));
        // The file has no "Standard 5 Day Workweek": a node keeps a calendar only when every
        // activity below it uses that one calendar.
        std::set<const CalendarRecord*> calendars;
        // A std::function is used because the lambda calls itself by name. An activity without a
        // calendar puts a null pointer in the set, so it counts as one more, different calendar.
        std::function<void(const WbsRecord&)> collect = [&](const WbsRecord& n) {
            for (const TaskRecord* t : n.activities) calendars.insert(t->calendar);
            for (const WbsRecord* c : n.children) collect(*c);
        };
        collect(*node);
        // Three cases lead to the else branch: no activities in the subtree, several different
        // calendars, and activities that all lack one.
        if (calendars.size() == 1 && *calendars.begin()) {
            EXPECT_EQ(node->calendar, *calendars.begin());
        } else {
            EXPECT_EQ(node->calendar, nullptr);
            EXPECT_TRUE(node->GetValue(478)->is_null());
        }
    }
}

TEST(ProjectAggregates, SampleFileProjects) {
    auto doc = LoadXer(ReadFile(Fixture("two_projects_v23.12.xer")));
    const Rows rows(*doc);
    ASSERT_EQ(doc->projects.size(), 2u);
    for (const auto& p : doc->projects) {
        SCOPED_TRACE(p->proj_id.value());
        // An assertion rather than an expectation, because the root is dereferenced on the next
        // line.
        ASSERT_NE(p->root_wbs, nullptr);
        const RowTotals t = rows.Totals(p->root_wbs->wbs_id.value());
        // A project's aggregates are expected to equal the subtree totals of its root node, so the
        // rows are totalled from that node's id.
        EXPECT_EQ(p->GetValue(387)->as_long(), t.tasks);
        EXPECT_EQ(p->GetValue(381)->as_long(), t.complete);
        EXPECT_EQ(p->GetValue(382)->as_long(), t.active);
        EXPECT_EQ(p->GetValue(383)->as_long(), t.notStarted);
        EXPECT_NEAR(p->GetValue(404)->as_double(), t.actWork, 1e-6);
        EXPECT_NEAR(p->GetValue(408)->as_double(), t.actWork + t.remainWork, 1e-6);
        EXPECT_EQ(Instant(p->GetValue(300)), t.latestActualFinish);
        EXPECT_EQ(Instant(p->GetValue(301)), t.earliestActualStart);
        // Fields 313 and 321 are compared with the root's roll-ups of 471 and 476 instead of with
        // the rows, so this shows that the two agree, not that the roll-ups are right.
        EXPECT_EQ(Instant(p->GetValue(313)), Instant(p->root_wbs->MaxOfField(471)));
        EXPECT_EQ(Instant(p->GetValue(321)), Instant(p->root_wbs->MinOfField(476)));
        // Compares addresses: the project's name must be the root node's own field, not a copy
        // with equal text.
        EXPECT_EQ(p->GetValue(372), &p->root_wbs->wbs_name);
        // The project's user-defined field (type 817, a static text) comes from its own row.
        const UdfValueRecord* udf = doc->FindUdfValue(p->proj_id, s_unsigned_long(817));
        if (udf)
            EXPECT_EQ(p->GetColumnValue(100817), &udf->udf_text);
        else
            EXPECT_TRUE(IsMissing(*p->GetColumnValue(100817)));
    }
}

TEST(Baselines, SlotOneFromAShiftedCopyOfTheFile) {
    const std::string text = ReadFile(Fixture("two_projects_v23.12.xer"));
    auto doc = LoadXer(text);
    // The baseline is the same file a week later, so its dates should be seven days after those of
    // the open file, while names, counts and work stay equal.
    auto baseline = LoadXer(ShiftDates(text, 7), false);
    ApplyBaseline(*doc, *baseline, 1);

    for (const auto& p : doc->projects) {
        SCOPED_TRACE(p->proj_id.value());
        EXPECT_EQ(p->GetValue(256)->to_string(), p->GetValue(372)->to_string());
        EXPECT_EQ(Instant(p->GetValue(257)), Shifted(Instant(p->GetValue(312)), 7));
        EXPECT_EQ(Instant(p->GetValue(304)), Shifted(Instant(p->GetValue(313)), 7));
        EXPECT_EQ(Instant(p->GetValue(305)), Shifted(Instant(p->GetValue(321)), 7));
        // The ids run in parallel: 384, 385 and 386 are the baseline's counterparts of the
        // complete, active and not started counts in 381, 382 and 383.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p->GetValue(384 + k)->as_long(), p->GetValue(381 + k)->as_long());
        EXPECT_NEAR(p->GetValue(410)->as_double(), p->GetValue(408)->as_double(), 1e-6);
        EXPECT_NEAR(p->GetValue(411)->as_double(), p->GetValue(409)->as_double(), 1e-6);
    }
    int nodesWithDates = 0;
    for (const auto& node : doc->wbs) {
        SCOPED_TRACE(node->wbs_id.value());
        // GetValue is compared with GetValue, and further down CachedValue with the roll-up over
        // the subtree. The two can differ on one node, so each slot field is checked both ways.
        EXPECT_EQ(Instant(node->GetValue(464)), Shifted(Instant(node->GetValue(476)), 7));
        EXPECT_EQ(Instant(node->GetValue(463)), Shifted(Instant(node->GetValue(471)), 7));
        EXPECT_EQ(Instant(node->CachedValue(464)), Shifted(Instant(node->MinOfField(476)), 7));
        EXPECT_EQ(Instant(node->CachedValue(463)), Shifted(Instant(node->MaxOfField(471)), 7));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(node->GetValue(522 + k)->as_long(), node->GetValue(519 + k)->as_long());
            EXPECT_EQ(node->CachedValue(522 + k)->as_long(), node->SumOfField(519 + k));
        }
        EXPECT_NEAR(node->CachedValue(546)->as_double(), node->SumOfField(544), 1e-6);
        nodesWithDates += Instant(node->CachedValue(463)).has_value();
    }
    // Two absent dates compare equal, so the loop above would also pass if nothing had been
    // filled. This bound proves that a good number of nodes really had a baseline finish.
    EXPECT_GT(nodesWithDates, 100);

    // Every activity moved a week later: on its calendar, its start and finish variances are
    // the working hours of that week.
    int measured = 0;
    for (const auto& t : doc->activities) {
        TaskBaselineSlot* b = t->BaselineSlot(1);
        // Activities without a calendar, a slot or a start have no variance to work out; the count
        // after the loop makes sure that skipping them does not leave the check empty.
        if (!t->calendar || !b || t->start_date.is_null()) continue;
        const s_date later(t->start_date.seconds() + 7 * kDay);
        EXPECT_DOUBLE_EQ(b->var_start_date_drtn.Hours(),
                         double(t->calendar->WorkingMinutesBetween(t->start_date, later)) / 60.0);
        ++measured;
    }
    EXPECT_GT(measured, 600);

    // Clearing leaves two different marks of emptiness: GetValue still returns a value, which is
    // null, while CachedValue returns no pointer at all.
    ClearBaseline(*doc, 1);
    for (const auto& p : doc->projects) {
        for (int id : {257, 304, 305, 384, 410}) EXPECT_TRUE(p->GetValue(id)->is_null()) << id;
    }
    for (const auto& node : doc->wbs) {
        for (int id : {463, 464, 522, 546}) {
            EXPECT_TRUE(node->GetValue(id)->is_null()) << id;
            EXPECT_EQ(node->CachedValue(id), nullptr) << id;
        }
    }
}

// Projects 1 and 2 (or only 1), each a top node and a node "DES" holding one activity. The
// project rows come in the order given, or not at all.
std::string Projects(const std::vector<std::string>& projectRows, bool second = true) {
    std::ostringstream x;
    x << "ERMHDR\t19.12\n";
    // With no rows given, the table header is left out as well, so the file has no PROJECT table
    // rather than an empty one.
    if (!projectRows.empty()) {
        x << "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tplan_start_date\n";
        for (const std::string& row : projectRows) x << "%R\t" << row << "\n";
    }
    // Parent 900 is not a node in the file, which is what makes nodes 10 and 20 the tops of their
    // projects.
    x << "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\n"
      << "%R\t10\t1\t900\tTOP1\tFirst\n%R\t11\t1\t10\tDES\tDesign\n";
    if (second) x << "%R\t20\t2\t900\tTOP2\tSecond\n%R\t21\t2\t20\tDES\tDesign\n";
    x << "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\tstatus_code\trestart_date\treend_"
         "date\n"
      << "%R\t100\t1\t11\tA100\tTK_NotStart\t2024-03-04 08:00\t2024-03-08 16:00\n";
    if (second) x << "%R\t200\t2\t21\tB200\tTK_NotStart\t2024-04-01 08:00\t2024-04-05 16:00\n";
    x << "%E\n";
    return x.str();
}

// The fields are proj_id, proj_short_name and plan_start_date. GAMMA has the id and date of ALPHA
// under another name, so a match made by project id would show up as a wrong result.
const std::string kAlpha = "1\tALPHA\t2024-03-01 08:00";
const std::string kBeta = "2\tBETA\t2024-03-25 08:00";
const std::string kGamma = "1\tGAMMA\t2024-03-01 08:00";

TEST(Baselines, ProjectsMatchByShortNameOrAsTheOnlyOnes) {
    // Planned starts of the two projects and starts of their "DES" activities.
    const int64_t planned[2] = {s_date(2024, 3, 1, 8, 0).seconds(),
                                s_date(2024, 3, 25, 8, 0).seconds()};
    const int64_t starts[2] = {s_date(2024, 3, 4, 8, 0).seconds(),
                               s_date(2024, 4, 1, 8, 0).seconds()};
    struct Case {
        const char* name;
        std::string open, baseline;
        // Indexed by the project's place in the open file, not in the baseline, like planned and
        // starts above.
        bool matched[2];
    };
    const Case cases[] = {
        {"same names, other order",
         Projects({kAlpha, kBeta}),
         Projects({kBeta, kAlpha}),
         {true, true}},
        {"one renamed", Projects({kAlpha, kBeta}), Projects({kGamma, kBeta}), {false, true}},
        {"two against one", Projects({kAlpha, kBeta}), Projects({kGamma}, false), {false, false}},
        {"no project row", Projects({kAlpha, kBeta}), Projects({}), {false, false}},
        {"one on each side, renamed",
         Projects({kAlpha}, false),
         Projects({kGamma}, false),
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = LoadXer(c.open);
        // Made from the open file itself, so this first baseline matches and fills the slot. A
        // project that the second baseline does not match must then end up empty, not keep the
        // dates that are three days later.
        auto earlier = LoadXer(ShiftDates(c.open, 3), false);
        auto baseline = LoadXer(ShiftDates(c.baseline, 14), false);
        ApplyBaseline(*doc, *earlier, 1);  // the slot held another baseline before
        ApplyBaseline(*doc, *baseline, 1);
        for (size_t k = 0; k < doc->projects.size(); ++k) {
            SCOPED_TRACE(k + 1);
            ProjectRecord& p = *doc->projects[k];
            WbsRecord& top = *p.root_wbs;
            WbsRecord& design = *top.children.front();
            auto expect = [&](int64_t t) {
                // For a matched ALPHA, a start of 2024-03-04 gives 2024-03-18; an unmatched
                // project gives nullopt.
                return c.matched[k] ? std::optional(t + 14 * kDay) : std::nullopt;
            };
            EXPECT_EQ(Instant(p.GetValue(305)), expect(starts[k]));
            EXPECT_EQ(Instant(top.CachedValue(464)), expect(starts[k]));
            // The top node holds no activity, so its own value is the project's planned start:
            // 2024-03-15 for ALPHA, while the cached roll-up from "DES" gives 2024-03-18.
            EXPECT_EQ(Instant(top.GetValue(464)), expect(planned[k]));  // nothing of its own
            EXPECT_EQ(Instant(design.GetValue(464)), expect(starts[k]));
            EXPECT_EQ(Instant(design.CachedValue(464)), expect(starts[k]));
        }
    }
}

/// Project P1 with the WBS rows given ("wbs_id\tparent_wbs_id\twbs_short_name") and one
/// activity on each node, starting on the March 2024 day given by the node's position.
std::string Tree(const std::vector<std::pair<std::string, int>>& nodes) {
    std::ostringstream x;
    x << "ERMHDR\t19.12\n%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
      << "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\n";
    for (const auto& [row, day] : nodes) {
        const size_t tab = row.find('\t');
        // Splits the row at its first tab to put project id 1 in between: "11\t10\tP1" is written
        // as 11, 1, 10, P1, Node. Each row given must therefore contain a tab.
        x << "%R\t" << row.substr(0, tab) << "\t1" << row.substr(tab) << "\tNode\n";
    }
    x << "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\tstatus_code\trestart_date\t"
         "reend_date\n";
    for (const auto& [row, day] : nodes) {
        // The node's id serves as the activity's id too, so node 12 holds activity 12 with the
        // code T12.
        const std::string id = row.substr(0, row.find('\t'));
        char dates[64];
        std::snprintf(dates, sizeof dates, "2024-03-%02d 08:00\t2024-03-%02d 16:00", day, day);
        x << "%R\t" << id << "\t1\t" << id << "\tT" << id << "\tTK_NotStart\t" << dates << "\n";
    }
    x << "%E\n";
    return x.str();
}

TEST(Baselines, RootMatchesRootAndEveryOtherNodeItsPathBelowIt) {
    // Node 5 has no parent either but comes first, so node 10 is the project's root; node 11 is a
    // first-level node with the root's own code as its short name.
    auto doc = LoadXer(Tree({{"5\t900\tLOOSE", 1},
                             {"10\t900\tP1", 1},
                             {"11\t10\tP1", 1},
                             {"12\t10\tA", 1},
                             {"13\t12\tB", 1},
                             {"14\t10\tONLY_HERE", 1}}));
    // Every node here starts on a different day, from 4 to 8, so the day found in the slot tells
    // which baseline node was matched.
    auto baseline = LoadXer(Tree({{"10\t900\tP1", 4},
                                  {"11\t10\tP1", 5},
                                  {"12\t10\tA", 6},
                                  {"13\t12\tB", 7},
                                  {"15\t10\tLOOSE", 8}}),
                            false);
    // The cases below rest on node 10, second in the file, being the root, so the test stops here
    // if that does not hold.
    ASSERT_EQ(doc->projects.front()->root_wbs, doc->wbs[1].get());
    struct Case {
        const char* name;
        size_t node;
        std::optional<int> day;  // of the baseline Start; none for an empty slot
    };
    // The node numbers are positions in doc->wbs. Node 5 lies outside the root, yet its path
    // "LOOSE" equals that of baseline node 15 below the root, hence day 8. Nodes 10 and 11 are
    // both named P1 but must get days 4 and 5.
    const Case cases[] = {
        {"a second node without parent matches by its path, not as the root", 0, 8},
        {"root to root", 1, 4},
        {"first-level node named like the root's code", 2, 5},
        {"path A", 3, 6},
        {"path A.B", 4, 7},
        {"path only in the open file", 5, std::nullopt},
    };
    for (int slot : {1, 2}) {
        ApplyBaseline(*doc, *baseline, slot);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << ": " << c.name);
            const auto expected =
                c.day ? std::optional(s_date(2024, 3, *c.day, 8, 0).seconds()) : std::nullopt;
            // The Start fields of the slots are two ids apart: 464 for slot 1 and 466 for slot 2.
            EXPECT_EQ(Instant(doc->wbs[c.node]->GetValue(464 + 2 * (slot - 1))), expected);
        }
    }
}

TEST(Baselines, ApplyingASlotAgainReplacesWhatItHeld) {
    const std::string open = Projects({kAlpha, kBeta});
    auto doc = LoadXer(open);
    auto early = LoadXer(ShiftDates(open, 7), false);
    auto late = LoadXer(ShiftDates(open, 21), false);
    const int64_t start = s_date(2024, 3, 4, 8, 0).seconds();
    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        const int startId = 464 + 2 * (slot - 1);
        ApplyBaseline(*doc, *early, slot);
        // The second baseline is the later one on purpose. If the earliest start were taken over
        // old and new values together, 2024-03-11 would remain instead of the expected 2024-03-25.
        ApplyBaseline(*doc, *late, slot);
        WbsRecord& top = *doc->projects.front()->root_wbs;
        EXPECT_EQ(Instant(top.CachedValue(startId)), start + 21 * kDay);
        EXPECT_EQ(Instant(top.children.front()->GetValue(startId)), start + 21 * kDay);
        ClearBaseline(*doc, slot);
        EXPECT_EQ(top.CachedValue(startId), nullptr);
    }
}

}  // namespace
}  // namespace kestrel::document
