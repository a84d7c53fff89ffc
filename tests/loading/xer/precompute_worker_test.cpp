// The background precompute of an XER document: it fills every assignment's spreads, reports its
// end through the callback, and can be stopped at any moment by destroying or replacing the
// document. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "loading/xer/xer_document.h"
#include "model/precompute_worker.h"
#include "model/time_phased.h"

namespace kestrel::document {
namespace {

using namespace std::chrono_literals;

// Monday to Friday, 08:00-16:00.
const std::string kCalendarData =
    "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
    "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
    "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
    "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))";

/// A project of `tasks` activities in progress over two months, each with `perTask` labour
/// assignments spread over a few weeks from March 2024.
std::string Schedule(int tasks, int perTask) {
    std::string text =
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tFive day\t" +
        kCalendarData +
        "\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n%R\t7\tP7\t2024-03-20 08:00\n"
        "%T\tRSRC\n%F\trsrc_id\tclndr_id\trsrc_short_name\trsrc_name\n%R\t1\t1\tR1\tCrane\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\tstatus_code\n";
    for (int t = 0; t < tasks; ++t)
        text += "%R\t" + std::to_string(t + 1) + "\t7\t1\tA" + std::to_string(t) + "\tTK_Active\n";
    text +=
        "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\tremain_qty\tact_reg_qty\ttarget_"
        "qty\t"
        "act_start_date\trestart_date\treend_date\ttarget_start_date\ttarget_end_date\n";
    int id = 1;
    for (int t = 0; t < tasks; ++t) {
        const std::string start = "2024-03-" + std::string(t % 2 ? "04" : "11") + " 08:00";
        const std::string finish = "2024-04-" + std::to_string(10 + t % 15) + " 16:00";
        for (int k = 0; k < perTask; ++k) {
            text += "%R\t" + std::to_string(id++) + "\t" + std::to_string(t + 1) +
                    "\t7\t1\t80\t40\t120\t" + start + "\t2024-03-20 08:00\t" + finish + "\t" +
                    start + "\t" + finish + "\n";
        }
    }
    return text + "%E\n";
}

std::unique_ptr<Document_xer> Load(int tasks, int perTask) {
    auto doc = std::make_unique<Document_xer>();
    EXPECT_TRUE(doc->LoadFromText(Schedule(tasks, perTask)));
    return doc;
}

/// A completion callback that fulfils a future, and notes whether it ran.
struct Completion {
    std::shared_ptr<std::promise<void>> promise = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::future<void> done = promise->get_future();

    PrecomputeWorker::Done Callback() const {
        return [promise = promise, calls = calls] {
            if (calls->fetch_add(1) == 0) promise->set_value();
        };
    }
};

int64_t At(int y, int m, int d) { return s_date(y, m, d).seconds(); }

/// A document loaded and precomputed to the end.
std::unique_ptr<Document_xer> LoadPrecomputed(int tasks, int perTask) {
    auto doc = Load(tasks, perTask);
    Completion completion;
    EXPECT_TRUE(doc->StartPrecompute(completion.Callback()));
    EXPECT_EQ(completion.done.wait_for(60s), std::future_status::ready);
    return doc;
}

TEST(PrecomputeWorker, FillsEverySpreadThenCallsBack) {
    auto doc = Load(200, 5);
    // The same precompute on this thread, into a store of the test's own.
    SpreadStore store;
    auto reference = Load(200, 5);
    ASSERT_TRUE(PrecomputeTimePhased(*reference, store));
    EXPECT_EQ(reference->busy.load(), 0);

    Completion completion;
    ASSERT_TRUE(doc->StartPrecompute(completion.Callback()));
    EXPECT_FALSE(doc->StartPrecompute());  // once per document
    ASSERT_EQ(completion.done.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(doc->busy.load(), 0);
    EXPECT_EQ(completion.calls->load(), 1);
    for (size_t k = 0; k < doc->assignments.size(); ++k) {
        SCOPED_TRACE(k);
        AssignmentRecord& a = *doc->assignments[k];
        ASSERT_NE(a.Spreads(), nullptr);
        for (int id : {737, 741, 742, 763, 767, 768}) {
            EXPECT_DOUBLE_EQ(
                a.TimePhasedAmount(id, s_date(At(2024, 3, 1)), 2),
                reference->assignments[k]->TimePhasedAmount(id, s_date(At(2024, 3, 1)), 2));
        }
    }
    // The planned units all fall in March and April.
    AssignmentRecord& a = *doc->assignments.front();
    EXPECT_NEAR(a.TimePhasedAmount(741, s_date(At(2024, 3, 1)), 2) +
                    a.TimePhasedAmount(741, s_date(At(2024, 4, 1)), 2),
                120.0, 1e-9);
}

TEST(PrecomputeWorker, TheExtraStepRunsAfterTheSpreadsWhileStillBusy) {
    // Readers that wait for the flag count on the step's work: it comes after every spread and
    // before the flag clears and the report runs.
    auto doc = Load(50, 4);
    Completion completion;
    std::atomic<int> busyDuringStep{-1};
    std::atomic<int> spreadsMissing{-1};
    std::atomic<int> reportsBeforeStep{-1};
    Document* raw = doc.get();
    ASSERT_TRUE(doc->StartPrecompute(completion.Callback(), [&, raw, calls = completion.calls] {
        busyDuringStep = raw->busy.load();
        int missing = 0;
        for (const auto& a : raw->assignments) missing += a->Spreads() ? 0 : 1;
        spreadsMissing = missing;
        reportsBeforeStep = calls->load();
    }));
    ASSERT_EQ(completion.done.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(busyDuringStep.load(), 1);
    EXPECT_EQ(spreadsMissing.load(), 0);
    EXPECT_EQ(reportsBeforeStep.load(), 0);
    EXPECT_EQ(doc->busy.load(), 0);
}

TEST(PrecomputeWorker, LaysOutManualCurves) {
    // Curve id 9 names no RSRCCURVDATA row: the assignment follows its own curve texts. Planned
    // Monday 08:00 to Wednesday 16:00, three days of 8 hours: the first day begins in the first
    // piece (50 over 8 h), the two others in the second (50 over 16 h).
    const std::string text =
        "ERMHDR\t19.12\n"
        "%T\tCALENDAR\n%F\tclndr_id\tclndr_name\tclndr_data\n%R\t1\tFive day\t" +
        kCalendarData +
        "\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\tlast_recalc_date\n%R\t7\tP7\t2024-03-01 08:00\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\tclndr_id\ttask_code\tstatus_code\n"
        "%R\t1\t7\t1\tA1\tTK_NotStart\n"
        "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\ttarget_qty\ttarget_cost\t"
        "target_start_date\ttarget_end_date\tcurv_id\ttarget_crv\n"
        "%R\t1\t1\t7\t100\t2000\t2024-03-04 08:00\t2024-03-06 16:00\t9\t50:8;50:16\n"
        "%E\n";
    auto doc = std::make_unique<Document_xer>();
    ASSERT_TRUE(doc->LoadFromText(text));
    ASSERT_EQ(doc->assignments.size(), 1u);
    const AssignmentRecord& a = *doc->assignments.front();
    ASSERT_TRUE(a.manual_curve);
    Completion completion;
    ASSERT_TRUE(doc->StartPrecompute(completion.Callback()));
    ASSERT_EQ(completion.done.wait_for(60s), std::future_status::ready);
    struct Case {
        int id;
        int64_t cell;
        int unit;
        double value;
    };
    const Case cases[] = {
        {741, At(2024, 3, 4), 5, 50}, {741, At(2024, 3, 5), 5, 25},   {741, At(2024, 3, 6), 5, 25},
        {741, At(2024, 3, 7), 5, 0},  {726, At(2024, 3, 4), 5, 1000}, {741, At(2024, 3, 6), 4, 100},
        {767, At(2024, 3, 5), 5, 75}, {767, At(2024, 3, 1), 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " unit " << c.unit << " at " << c.cell);
        EXPECT_NEAR(a.TimePhasedAmount(c.id, s_date(c.cell), c.unit), c.value, 1e-9);
    }
}

TEST(PrecomputeWorker, DocumentWithoutAssignmentsFinishesAtOnce) {
    auto doc = std::make_unique<Document_xer>();
    ASSERT_TRUE(doc->LoadFromText("ERMHDR\t19.12\n%E\n"));
    Completion completion;
    ASSERT_TRUE(doc->StartPrecompute(completion.Callback()));
    ASSERT_EQ(completion.done.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(doc->busy.load(), 0);
}

TEST(PrecomputeWorker, OpenThenDestroyAtOnce) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto doc = Load(200, 50);
        Completion completion;
        ASSERT_TRUE(doc->StartPrecompute(completion.Callback()));
        // Set by the starter, before the thread runs; a small document may be done already.
        if (doc->busy.load() == 0) {
            EXPECT_EQ(completion.done.wait_for(60s), std::future_status::ready);
        }
        doc.reset();  // stops and joins; nothing is left running
        EXPECT_LE(completion.calls->load(), 1);
    }
}

TEST(PrecomputeWorker, DestroyOrReplaceWhileComputing) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "destroyed");
        std::unique_ptr<Document> doc = Load(1000, 50);
        Completion completion;
        ASSERT_TRUE(doc->StartPrecompute(completion.Callback()));
        // Wait, without sleeping, until the worker is past the first assignment.
        const AssignmentRecord& first = *doc->assignments.front();
        while (!first.Spreads() && completion.done.wait_for(0s) != std::future_status::ready)
            std::this_thread::yield();
        const bool finishedEarly = completion.calls->load() != 0;
        if (replace) {
            doc = Load(10, 1);
        } else {
            doc.reset();
        }
        // A stopped precompute reports nothing.
        if (!finishedEarly) {
            EXPECT_EQ(completion.calls->load(), 0);
        }
    }
}

TEST(PrecomputeWorker, NoCompletionOnceAStopWasAskedFor) {
    // The gate alone: a report before the stop runs, one after it never does.
    struct Case {
        const char* name;
        bool closeFirst;
        bool runs;
    };
    const Case cases[] = {{"report, then stop", false, true}, {"stop, then report", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletionGate gate;
        int calls = 0;
        if (c.closeFirst) gate.Close();
        EXPECT_EQ(gate.Report([&calls] { ++calls; }), c.runs);
        gate.Close();
        EXPECT_FALSE(gate.Report([&calls] { ++calls; }));
        EXPECT_EQ(calls, c.runs ? 1 : 0);
        EXPECT_TRUE(gate.Closed().load());
    }

    // A stop asked for while the report runs waits for it to end.
    CompletionGate gate;
    std::promise<void> entered, release;
    std::atomic<bool> reportOver{false};
    std::thread worker([&] {
        gate.Report([&] {
            entered.set_value();
            release.get_future().wait();
            reportOver.store(true);
        });
    });
    entered.get_future().wait();
    auto closing = std::async(std::launch::async, [&] {
        gate.Close();
        return reportOver.load();
    });
    EXPECT_EQ(closing.wait_for(20ms), std::future_status::timeout);
    release.set_value();
    EXPECT_TRUE(closing.get());
    worker.join();

    // A worker stopped at once, with or without work to do, reports at most before the stop; a
    // stopped worker does not start again.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        auto doc = round % 2 ? Load(2, 1) : std::make_unique<Document_xer>();
        Completion completion;
        ASSERT_TRUE(doc->StartPrecompute(completion.Callback()));
        doc->StopPrecompute();
        const int calls = completion.calls->load();
        EXPECT_LE(calls, 1);
        EXPECT_EQ(doc->busy.load(), 0);
        EXPECT_FALSE(doc->StartPrecompute(completion.Callback()));
        EXPECT_EQ(doc->busy.load(), 0);
        doc.reset();
        EXPECT_EQ(completion.calls->load(), calls);
    }
    auto stopped = Load(2, 1);
    stopped->StopPrecompute();
    EXPECT_FALSE(stopped->StartPrecompute());
    EXPECT_EQ(stopped->busy.load(), 0);
}

TEST(PrecomputeWorker, CellsReadWhileComputingAreZeroOrFinal) {
    auto doc = Load(400, 20);
    auto reference = LoadPrecomputed(400, 20);
    Completion completion;
    ASSERT_TRUE(doc->StartPrecompute(completion.Callback()));
    // The user-interface thread keeps drawing meanwhile: every value is either not there yet or
    // complete, never half-built.
    while (completion.done.wait_for(0s) != std::future_status::ready) {
        for (size_t k = 0; k < doc->assignments.size(); k += 97) {
            AssignmentRecord& a = *doc->assignments[k];
            const double value = a.GetTimePhasedValue(741, s_date(At(2024, 3, 11)), 4)->as_double();
            const double final =
                reference->assignments[k]->TimePhasedAmount(741, s_date(At(2024, 3, 11)), 4);
            if (value != 0.0) {
                EXPECT_DOUBLE_EQ(value, final);
            }
        }
    }
    EXPECT_EQ(doc->busy.load(), 0);
}

}  // namespace
}  // namespace kestrel::document
