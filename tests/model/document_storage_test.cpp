#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/baselines.h"
#include "model/document.h"
#include "model/id_index.h"
#include "model/link_list.h"
#include "model/record_arena.h"
#include "model_test_support.h"

namespace kestrel::document {
namespace {

struct Keyed {
    uint32_t id;
};

TEST(IdIndex, FindsEveryIdAndKeepsTheFirstOfADuplicate) {
    struct Case {
        const char* what;
        uint32_t first, step;
        size_t count;
    };
    // Runs of consecutive ids, ids far apart, and ids that share their low bits.
    const Case cases[] = {
        {"consecutive", 1, 1, 5000},
        {"spread", 7, 1000003, 3000},
        {"same low bits", 0, 1u << 16, 4000},
        {"single", 0xFFFFFFFF, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<Keyed>> records;
        for (size_t i = 0; i < c.count; ++i)
            records.push_back(std::make_unique<Keyed>(Keyed{uint32_t(c.first + c.step * i)}));
        // The same ids again, later in file order: they must not win.
        for (size_t i = 0; i < c.count; i += 3)
            records.push_back(std::make_unique<Keyed>(Keyed{uint32_t(c.first + c.step * i)}));
        IdIndex<Keyed> index;
        index.Build(records, [](const Keyed& k) { return k.id; });
        EXPECT_EQ(index.size(), c.count);
        for (size_t i = 0; i < c.count; ++i) {
            if (index.Find(records[i]->id) != records[i].get()) {
                ADD_FAILURE() << "id " << records[i]->id;
                break;
            }
        }
        EXPECT_EQ(index.Find(c.first + 1 == c.first + c.step ? c.first - 1 : c.first + 1),
                  nullptr);
    }
    IdIndex<Keyed> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.Find(0), nullptr);
}

TEST(LinkList, PlacedListsGrowAndShrinkLikeVectors) {
    int items[6] = {};
    RecordArena arena;
    LinkStore store(arena);
    std::vector<std::unique_ptr<LinkList<int>>> owners;
    for (int i = 0; i < 3; ++i) owners.push_back(std::make_unique<LinkList<int>>());
    // Counted: two, none, three.
    owners[0]->Reserve(2);
    owners[2]->Reserve(3);
    store.Place(owners, [](LinkList<int>& l) -> auto& { return l; });
    owners[0]->Fill(&items[0]);
    owners[0]->Fill(&items[1]);
    for (int i = 2; i < 5; ++i) owners[2]->Fill(&items[i]);
    EXPECT_EQ(*owners[0], (std::vector<int*>{&items[0], &items[1]}));
    EXPECT_TRUE(owners[1]->empty());
    EXPECT_EQ(*owners[2], (std::vector<int*>{&items[2], &items[3], &items[4]}));
    for (const auto& o : owners) EXPECT_TRUE(o->OwnsNothing());

    // Growing the first must not write over the run of the next list.
    owners[0]->push_back(&items[5]);
    EXPECT_FALSE(owners[0]->OwnsNothing());
    EXPECT_EQ(*owners[0], (std::vector<int*>{&items[0], &items[1], &items[5]}));
    EXPECT_EQ(*owners[2], (std::vector<int*>{&items[2], &items[3], &items[4]}));

    owners[2]->erase(owners[2]->begin(), owners[2]->begin() + 1);
    EXPECT_EQ(*owners[2], (std::vector<int*>{&items[3], &items[4]}));
    EXPECT_TRUE(owners[2]->OwnsNothing());
}

TEST(DocumentClose, RecordsThatHoldMemoryAreStillDestroyed) {
    // Run under the leak checker: a record wrongly left to the arena leaks its blocks.
    auto doc = std::make_unique<TestDocument>();
    TaskRecord* bare = doc->AddActivity();
    bare->task_code = L"A1";
    TaskRecord* named = doc->AddActivity();
    named->task_name = L"A name longer than the string's own buffer";
    TaskRecord* slotted = doc->AddActivity();
    slotted->EditBaselineSlot(1);
    TaskRecord* linked = doc->AddActivity();
    AssignmentRecord* a = doc->AddAssignment();
    linked->assignments.push_back(a);
    AssignmentRecord* pending = doc->AddAssignment();
    pending->EditPending();

    EXPECT_TRUE(bare->OwnsNothing());
    EXPECT_FALSE(named->OwnsNothing());
    EXPECT_FALSE(slotted->OwnsNothing());
    EXPECT_FALSE(linked->OwnsNothing());
    EXPECT_TRUE(a->OwnsNothing());
    EXPECT_FALSE(pending->OwnsNothing());
    // Reference rows with a text of their own, beside ones without.
    UdfValueRecord* udf = doc->Append(doc->udf_values);
    udf->udf_text = L"A user field text longer than the string's own buffer";
    MemoRecord* memo = doc->Append(doc->activity_memos);
    memo->memo = L"<p>A notebook entry longer than the string's own buffer</p>";
    ActivityStepRecord* step = doc->Append(doc->activity_steps);
    step->proc_descr = L"A step description longer than the string's own buffer";
    TaskNoteRecord* note = doc->AddTaskNote();
    EXPECT_FALSE(udf->OwnsNothing());
    EXPECT_FALSE(memo->OwnsNothing());
    EXPECT_FALSE(step->OwnsNothing());
    EXPECT_TRUE(note->OwnsNothing());
    EXPECT_TRUE(doc->Append(doc->udf_values)->OwnsNothing());
    doc.reset();
}

TEST(ReleaseLater, ReleasesInHandOverOrderOffTheCallersThread) {
    struct Log {
        std::mutex mutex;
        std::vector<int> order;
        std::vector<std::thread::id> threads;
        std::promise<void> done;
    };
    struct Marked final : Leftovers {
        Marked(std::shared_ptr<Log> log, int number, bool last)
            : log(std::move(log)), number(number), last(last) {}
        ~Marked() override {
            std::lock_guard lock(log->mutex);
            log->order.push_back(number);
            log->threads.push_back(std::this_thread::get_id());
            if (last) log->done.set_value();
        }
        std::shared_ptr<Log> log;
        int number;
        bool last;
    };
    auto log = std::make_shared<Log>();
    std::future<void> done = log->done.get_future();
    for (int i = 0; i < 5; ++i) ReleaseLater(std::make_unique<Marked>(log, i, i == 4));
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::lock_guard lock(log->mutex);
    EXPECT_EQ(log->order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (std::thread::id id : log->threads) EXPECT_NE(id, std::this_thread::get_id());
}

/// A document filled by the test, then completed or failed as a load ends.
struct FilledDocument : TestDocument {
    bool Finish(bool loaded) {
        return RunLoad([loaded] { return loaded; });
    }
};

/// A document large enough for its close to go to the background, whose records of several
/// tables hold memory of their own (texts, baseline and pending blocks, grown link lists, cached
/// values, calendar caches) and whose value objects were made before and after completion.
std::unique_ptr<FilledDocument> LargeDocument(bool complete) {
    constexpr size_t kActivities = 25000;
    auto doc = std::make_unique<FilledDocument>();
    for (size_t k = 0; k < kActivities; ++k) {
        TaskRecord* t = doc->AddActivity();
        t->task_id.set(uint32_t(k + 1));
        t->task_code = L"A" + std::to_wstring(k);
        t->start_date = s_date(int64_t(k) * 86400);
        if (k % 3 == 0)
            t->task_name = L"A name longer than the string's own buffer " + std::to_wstring(k);
        if (k % 5 == 0) {
            AssignmentRecord* a = doc->AddAssignment();
            t->assignments.push_back(a);
            if (k % 10 == 0) a->EditPending();
        }
        if (k % 7 == 0) {
            RelationshipRecord* r = doc->Append(doc->relationships);
            r->successor = t;
            r->predecessor = doc->activities.front().get();
            t->predecessors.push_back(r);
        }
    }
    doc->activities[1]->GetValue(476);  // a value made before completion, kept under the record
    for (int k = 0; k < 50; ++k) {
        WbsRecord* w = doc->AddWbs();
        w->wbs_name = L"A node name longer than the string's own buffer";
        w->SetCachedValue(100001, CloneValue(s_string(L"A cached text longer than the buffer")));
    }
    CalendarRecord* c = doc->Append(doc->calendars);
    EXPECT_TRUE(ParseCalendarData(*c, kFiveDayCalendarData));
    c->BuildDayCache(At(1), At(30));
    UdfValueRecord* u = doc->Append(doc->udf_values);
    u->udf_text = L"A user-defined text longer than the string's own buffer";
    doc->BuildIndexes();
    if (complete) {
        EXPECT_TRUE(doc->Finish(true));
        for (int id : {476, 477, 478}) doc->activities[2]->GetValue(id);  // columns made
    } else {
        EXPECT_FALSE(doc->Finish(false));
    }
    // Well past the size from which a close goes to the background.
    EXPECT_GE(doc->arena.MappedBytes(), size_t(16) << 20);
    return doc;
}

TEST(DocumentClose, LargeDocumentsCloseCleanlyWhateverTheyHold) {
    // Run under the leak checker and AddressSanitizer: a record left undestroyed leaks its
    // blocks, one destroyed after its storage went or twice is reported.
    {
        SCOPED_TRACE("complete");
        LargeDocument(true).reset();
    }
    {
        SCOPED_TRACE("failed load");
        LargeDocument(false).reset();
    }
    for (bool baselineFirst : {false, true}) {
        SCOPED_TRACE(baselineFirst ? "baseline closed first" : "document closed first");
        auto doc = LargeDocument(true);
        auto baseline = LargeDocument(true);
        ApplyBaseline(*doc, *baseline, 1);
        EXPECT_NE(doc->activities[3]->BaselineSlot(1), nullptr);
        if (baselineFirst) baseline.reset();
        doc.reset();
    }
}

}  // namespace
}  // namespace kestrel::document
