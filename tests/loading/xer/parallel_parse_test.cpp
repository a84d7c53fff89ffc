// A parse split into parts read on several threads makes the document one thread would: the same
// records in the same order, whatever the cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump_compare.h"
#include "loading/xer/xer_document.h"
#include "loading/xer/xer_parser.h"
#include "model/document_dump.h"
#include "values/app_settings.h"
#include "values/label_table.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

/// The dump, the skipped tables and the size of every list: what a load made.
std::string Outcome(Document_xer& doc) {
    std::string all = DumpDocument(doc);
    for (const std::string& name : doc.SkippedTables()) all += "skipped " + name + "\n";
    // The sizes go in a fixed order, and each is followed by a space, so that 1 then 23 cannot
    // read the same as 12 then 3.
    for (size_t n : {doc.activity_codes.size(),
                     doc.activity_code_types.size(),
                     doc.activity_code_assignments.size(),
                     doc.activity_steps.size(),
                     doc.obs.size(),
                     doc.wbs.size(),
                     doc.activities.size(),
                     doc.projects.size(),
                     doc.relationships.size(),
                     doc.resources.size(),
                     doc.resource_rates.size(),
                     doc.resource_codes.size(),
                     doc.resource_code_types.size(),
                     doc.resource_code_assignments.size(),
                     doc.resource_roles.size(),
                     doc.assignments.size(),
                     doc.shifts.size(),
                     doc.shift_periods.size(),
                     doc.calendars.size(),
                     doc.roles.size(),
                     doc.role_rates.size(),
                     doc.role_limits.size(),
                     doc.currencies.size(),
                     doc.project_codes.size(),
                     doc.project_code_types.size(),
                     doc.project_code_assignments.size(),
                     doc.udf_types.size(),
                     doc.udf_values.size(),
                     doc.memo_types.size(),
                     doc.activity_memos.size(),
                     doc.wbs_memos.size(),
                     doc.resource_curves.size(),
                     doc.units_of_measure.size(),
                     doc.activity_feedback.size(),
                     doc.activity_notes.size()})
        all += std::to_string(n) + " ";
    return all;
}

// Settings, number formats and the label table are shared by the whole process, so each test
// starts and ends with them reset. A test that loads several documents also calls Reset between
// loads, so that what one load set cannot reach the next and hide a difference.
class ParallelParse : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        LabelTable::Instance().SetUpLanguage(L"ENU");  // as xer_dump, which made the dumps
    }
    void TearDown() override {
        Reset();
        LabelTable::Instance().ResetForTests();
    }
    // Leaves the label table alone, so a Reset in the middle of a test keeps the language SetUp
    // chose.
    static void Reset() {
        ResetSettings();
        ResetNumberFormats();
    }
};

// Loads each fixture three ways: parts on four threads, the whole text on one thread, and parts on
// one thread. The first is held against the stored dump, then the first and third against the
// second.
TEST_F(ParallelParse, FixturesLoadAsOnOneThread) {
    for (const char* name : {"two_projects_v23.12.xer", "generated_300.xer",
                             "cyrillic_cp1251_v20.12.xer", "short_rows_v8.2.xer"}) {
        SCOPED_TRACE(name);
        // Parts of a few lines each: every table is cut many times.
        Document_xer parts;
        parts.SetParseThreads(4, 512);
        ASSERT_TRUE(parts.LoadFromFile(test::Fixture(name)));
        // Guards the comparisons below: had the load fallen back to one thread, they would pass
        // without testing anything.
        EXPECT_GT(parts.ParseThreadsUsed(), 1u);
        test::ExpectDumpUnchanged(parts, name);
        Reset();
        Document_xer one;
        one.SetParseThreads(1);
        ASSERT_TRUE(one.LoadFromFile(test::Fixture(name)));
        EXPECT_EQ(one.ParseThreadsUsed(), 1u);
        // Megabytes each: a difference is named, not printed.
        EXPECT_TRUE(Outcome(parts) == Outcome(one)) << "not what one thread loads";
        Reset();
        // One thread reading the file in parts, giving its pages back behind it.
        Document_xer released;
        released.SetParseThreads(1, 512);
        ASSERT_TRUE(released.LoadFromFile(test::Fixture(name)));
        EXPECT_EQ(released.ParseThreadsUsed(), 1u);
        EXPECT_TRUE(Outcome(released) == Outcome(one)) << "not what one thread loads";
        // Records know their place and their document as the adders set them.
        for (size_t k = 0; k < parts.activities.size(); ++k) {
            // The index is the place in the whole list. Records numbered from the start of their
            // own part would repeat low numbers and fail here at the first cut.
            ASSERT_EQ(parts.activities[k]->index.value(), int32_t(k));
            ASSERT_EQ(parts.activities[k]->document, &parts);
        }
        Reset();
    }
}

// Loads each body on one thread, then in parts of three sizes, and asks for the same outcome. What
// is expected comes from the one-thread load, so the test pins agreement between the two, not what
// a malformed body ought to mean.
TEST_F(ParallelParse, MarkersBetweenRowsReadAsOnOneThread) {
    const std::string header = "ERMHDR\t8.2\t2020-03-17\tP\tu\tU\tdb\tPM\tUSD\n";
    const std::string task = "%T\tTASK\n%F\ttask_id\ttask_code\ttask_name\n";
    struct Case {
        const char* name;
        std::string body;
    };
    // The bodies place %T, %F and %E lines, or their absence, among the rows. A part that begins
    // at a row has to be read with the table and columns that lines before the cut established.
    const Case cases[] = {
        {"rows before any table", "%R\t9\tX\tnone\n" + task + "%R\t1\tA\ta\n%E\n"},
        {"second column line adds columns",
         "%T\tTASK\n%F\ttask_id\n%R\t1\n%F\ttask_code\n%R\t2\tB\n%R\t3\tC\n%E\n"},
        {"unknown table between",
         task + "%R\t1\tA\ta\n%T\tNOPE\n%F\tx\n%R\tz\n" + task + "%R\t2\tB\tb\n%E\n"},
        {"rows after the end", task + "%R\t1\tA\ta\n%R\t2\tB\tb\n%E\n%R\t3\tC\tc\n"},
        {"CR line ends, empty rows, strays",
         "%T\tTASK\r\n%F\ttask_id\ttask_code\r\n%R\t1\tA\r\n%R\t\t\r\n%X\tq\njunk\n%R\t2\tB\r\n"
         "%R\n%E\r\n"},
        {"table with no column line", "%T\tTASK\n%R\t1\tA\n%R\t2\n" + task + "%R\t3\tC\tc\n%E\n"},
        {"end marker as the last line without LF", task + "%R\t1\tA\ta\n%E"},
        {"cut short inside a row", task + "%R\t1\tA\ta\n%R\t2\tB\tb\n%R\t3\tC\tc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = header + c.body;
        Document_xer one;
        one.SetParseThreads(1);
        ASSERT_TRUE(one.LoadFromText(text));
        // Kept as text before any Reset, while the formats are as this load left them. Each split
        // load below starts from a Reset and is dumped straight after loading, so both sides are
        // printed under what their own load set.
        const std::string expected = Outcome(one);
        // A row such as the first one of the task table takes 9 bytes, so 1 and 7 ask for parts
        // shorter than a row, while 40 leaves room for four.
        for (size_t partBytes : {size_t(1), size_t(7), size_t(40)}) {
            SCOPED_TRACE(partBytes);
            Reset();
            Document_xer parts;
            parts.SetParseThreads(3, partBytes);
            ASSERT_TRUE(parts.LoadFromText(text));
            EXPECT_EQ(Outcome(parts), expected);
            // Outcome does not ask for this flag itself, so it is compared on its own.
            EXPECT_EQ(parts.EndsEarly(), one.EndsEarly());
        }
        // The inner loop resets before its own loads only; the one-thread load of the next case
        // relies on this one.
        Reset();
    }
    // Cut short: what the file holds loads on any number of threads, but the row the cut went
    // through.
    Document_xer cut;
    cut.SetParseThreads(3, 1);
    // The text stops after the second of three columns, with no LF and no %E, so row 3 is dropped
    // and two activities remain.
    ASSERT_TRUE(cut.LoadFromText(header + task + "%R\t1\tA\ta\n%R\t2\tB\tb\n%R\t3\tC"));
    EXPECT_TRUE(cut.EndsEarly());
    EXPECT_EQ(cut.activities.size(), 2u);
    Document_xer whole;
    ASSERT_TRUE(whole.LoadFromText(header + task + "%R\t1\tA\ta\n%E\n"));
    EXPECT_FALSE(whole.EndsEarly());
}

TEST_F(ParallelParse, LinkingOnSeveralThreadsLinksAsOneThread) {
    // Tables large enough for linking to share its lookups among threads: relationships and
    // assignments to activities of the file, of other projects and of no record, an activity id
    // twice (the first one wins), resources missing and present.
    std::string text = "ERMHDR\t8.2\t2020-03-17\tP\tu\tU\tdb\tPM\tUSD\n";
    text += "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n%R\t2\tP2\n";
    text += "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\n";
    for (int r = 1; r <= 40; ++r)
        text += "%R\t" + std::to_string(r) + "\tR" + std::to_string(r) + "\n";
    text += "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\ttask_type\n";
    constexpr int kActivities = 700;
    // Odd ids go to project 2 and even ones to project 1, and every fifth activity has the other
    // type: id 10 is in project 1 as TT_Rsrc.
    for (int t = 1; t <= kActivities; ++t)
        text += "%R\t" + std::to_string(t) + "\t" + std::to_string(1 + t % 2) + "\tA" +
                std::to_string(t) + (t % 5 ? "\tTT_Task\n" : "\tTT_Rsrc\n");
    // Id 7 already belongs to the seventh row. A lookup in which the later row won would move the
    // links of id 7 to this record, and the lists below would differ.
    text += "%R\t7\t1\tDUPLICATE\tTT_Task\n";
    // A fixed seed gives the same sequence on every run, and unsigned arithmetic wraps by
    // definition. The low bits of such a generator repeat after short periods, so next drops eight
    // of them before reducing to 0..n-1.
    uint32_t seed = 12345;
    const auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    text += "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\n";
    // Ids run from 1 to 720 and activities stop at 700, so about one end in 36 names no record.
    // Some 55 rows fall on each id, enough for the order within a list to matter.
    for (int i = 1; i <= 40000; ++i)
        text += "%R\t" + std::to_string(i) + "\t" + std::to_string(next(kActivities + 20) + 1) +
                "\t" + std::to_string(next(kActivities + 20) + 1) + "\n";
    text += "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\n";
    // Resource ids run to 45 and the table stops at 40, so about one assignment in nine has no
    // resource. The project is drawn on its own and may differ from that of the activity.
    for (int i = 1; i <= 40000; ++i)
        text += "%R\t" + std::to_string(i) + "\t" + std::to_string(next(kActivities + 20) + 1) +
                "\t" + std::to_string(next(2) + 1) + "\t" + std::to_string(next(45) + 1) + "\n";
    text += "%T\tTASKACTV\n%F\ttask_id\tactv_code_type_id\tactv_code_id\tproj_id\n";
    for (int i = 1; i <= 50000; ++i)
        text += "%R\t" + std::to_string(next(kActivities + 20) + 1) + "\t1\t1\t1\n";
    text += "%E\n";

    // Each list as positions in its table, so that two documents compare.
    const auto lists = [](const Document_xer& doc) {
        std::string all;
        // Pointers differ between two documents, so a link is written as the position of its
        // target, and a missing link as a word of its own.
        const auto position = [](const auto* r) {
            return r ? std::to_string(r->index.value()) + " " : std::string("none ");
        };
        for (const auto& t : doc.activities) {
            all += "|";
            for (const RelationshipRecord* r : t->predecessors)
                all += std::to_string(r->task_pred_id.value()) + ",";
            all += "/";
            for (const RelationshipRecord* r : t->successors)
                all += std::to_string(r->task_pred_id.value()) + ",";
            all += "/";
            for (const AssignmentRecord* a : t->assignments) all += std::to_string(a->index) + ",";
        }
        for (const auto& r : doc.resources) {
            all += "|";
            for (const AssignmentRecord* a : r->assignments) all += std::to_string(a->index) + ",";
        }
        for (const auto& p : doc.projects) {
            all += "|";
            for (const TaskRecord* t : p->activities) all += std::to_string(t->index.value()) + ",";
        }
        // For the calendar only its presence is recorded, not which one it is.
        for (const auto& a : doc.assignments)
            all += position(a->activity) + position(a->resource) + position(a->project) +
                   (a->calendar ? "c" : "-");
        for (const auto& a : doc.activity_code_assignments) all += position(a->task);
        return all;
    };
    Document_xer one;
    one.SetParseThreads(1);
    ASSERT_TRUE(one.LoadFromText(text));
    const std::string expected = lists(one);
    // Without this, two loads that linked nothing at all would compare equal.
    EXPECT_FALSE(one.activities[10]->predecessors.empty());
    Reset();
    Document_xer several;
    // Asks for parts of 16 KiB, about 40 of them for the relationships alone.
    several.SetParseThreads(4, 1 << 14);
    ASSERT_TRUE(several.LoadFromText(text));
    EXPECT_GT(several.ParseThreadsUsed(), 1u);
    EXPECT_TRUE(lists(several) == expected) << "not what one thread links";
    EXPECT_TRUE(Outcome(several) == Outcome(one)) << "not what one thread loads";
}

TEST_F(ParallelParse, ProjectsAndNodesListTheirActivitiesInFileOrderWhenLinkedInChunks) {
    // Enough activities for their lookups to run in several chunks; some name a project or a node
    // the file lacks, and the nodes' ids run backwards so that positions differ from ids.
    std::string text = "ERMHDR\t8.2\t2020-03-17\tP\tu\tU\tdb\tPM\tUSD\n";
    text += "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n%R\t2\tP2\n";
    text += "%T\tPROJWBS\n%F\twbs_id\tproj_id\twbs_short_name\n";
    for (int w = 60; w >= 1; --w)
        text += "%R\t" + std::to_string(w) + "\t" + std::to_string(1 + w % 2) + "\tW\n";
    text += "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n";
    constexpr int kActivities = 70000;
    // Activity 1 names project 2 and node 8, a node of project 1; activity 2 names project 3,
    // which does not exist, and node 15. Nodes 61 to 64 are missing too.
    for (int t = 1; t <= kActivities; ++t)
        text += "%R\t" + std::to_string(t) + "\t" + std::to_string(1 + t % 3) + "\t" +
                std::to_string(1 + t * 7 % 64) + "\tA\n";
    text += "%E\n";

    Document_xer doc;
    doc.SetParseThreads(4, 1 << 16);
    ASSERT_TRUE(doc.LoadFromText(text));
    ASSERT_EQ(doc.activities.size(), size_t(kActivities));
    size_t listed = 0;
    // The expected list is a plain scan in file order. Comparing vectors of pointers checks the
    // order as well as the members, so chunks joined out of turn would fail.
    for (const auto& p : doc.projects) {
        std::vector<TaskRecord*> expected;
        for (const auto& t : doc.activities)
            if (t->proj_id.value() == p->proj_id.value()) expected.push_back(t.get());
        EXPECT_TRUE(p->activities == expected) << "project " << p->proj_id.value();
        listed += p->activities.size();
    }
    // Every third activity names project 3, which the file lacks.
    EXPECT_EQ(listed, size_t(kActivities - (kActivities + 1) / 3));
    // A node takes its activities by wbs_id alone: activity 1 is expected under node 8 although
    // their projects differ.
    for (const auto& w : doc.wbs) {
        std::vector<TaskRecord*> expected;
        for (const auto& t : doc.activities)
            if (t->wbs_id.value() == w->wbs_id.value()) expected.push_back(t.get());
        EXPECT_TRUE(w->activities == expected) << "node " << w->wbs_id.value();
        for (const TaskRecord* t : w->activities) EXPECT_EQ(t->wbs, w.get());
    }
    // Position 35 holds id 36, and 36 * 7 = 252 leaves 60 modulo 64, hence node 61.
    EXPECT_EQ(doc.activities[35]->wbs, nullptr);  // node 61 is not in the file
    EXPECT_EQ(doc.activities[1]->project, nullptr);
}

TEST_F(ParallelParse, APartCountsItsLinesAndMakesItsRecordsInOneRun) {
    std::string text = "ERMHDR\t8.2\t2020-03-17\tP\tu\tU\tdb\tPM\tUSD\n";
    text += "%T\tTASK\n%F\ttask_id\ttask_code\n";
    for (int t = 1; t <= 400; ++t)
        text += "%R\t" + std::to_string(t) + "\tA" + std::to_string(t) + "\n" +
                (t % 50 ? "" : "stray line\n%R\t\t\n");  // neither makes a record
    text += "%E\n";

    // Splitting needs a sink to report to; this one ignores what it is given and makes no records,
    // as only the parts are wanted.
    struct NoHeader final : XerSink {
        void OnHeaderField(int, std::string_view) override {}
        void* OnRow(int) override { return nullptr; }
        void OnValue(int, void*, int, std::string_view) override {}
    } header;
    // The split here and the load below must use the same size, since the number of parts found
    // here bounds the breaks counted there.
    constexpr size_t kPartBytes = 1 << 10;
    const XerSplit split = xer_parser::split(text, header, kPartBytes);
    ASSERT_GT(split.parts.size(), 2u);
    for (const XerRowPart& part : split.parts) {
        size_t rowLines = 0;
        // Counts %R only at the start of a line. Testing for position 0 first keeps the look at
        // the preceding character inside the text.
        for (size_t at = 0; (at = part.rows.find("%R", at)) != std::string_view::npos; at += 2)
            rowLines += at == 0 || part.rows[at - 1] == '\n';
        // Stray lines count too: an upper bound, close enough to size the records' run.
        EXPECT_GE(xer_parser::line_count(part), rowLines);
        // One stray line comes with every 51 row lines. A part of 90 row lines can hold two, and
        // the bound allows 90 / 40 + 1 = 3.
        EXPECT_LE(xer_parser::line_count(part), rowLines + rowLines / 40 + 1);
    }

    // The records of one part sit side by side: the list breaks only where a part ends.
    Document_xer doc;
    doc.SetParseThreads(3, kPartBytes);
    ASSERT_TRUE(doc.LoadFromText(text));
    ASSERT_EQ(doc.activities.size(), 400u);
    size_t breaks = 0;
    // Within one run the next record lies exactly one record further on in memory, so any other
    // address counts as a break.
    for (size_t k = 1; k < doc.activities.size(); ++k)
        breaks += doc.activities[k].get() != doc.activities[k - 1].get() + 1;
    // P parts have P - 1 boundaries between them, hence strictly less. Records allocated one by
    // one would break far more often.
    EXPECT_LT(breaks, split.parts.size());
}

}  // namespace
}  // namespace kestrel::document
