#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/id_index.h"
#include "model/link_list.h"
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

}  // namespace
}  // namespace kestrel::document
