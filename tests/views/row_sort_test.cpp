/*
 * Checks how rows and records are put in order by a list of sort keys. The fixture loads five
 * activities, builds rows over them in a scrambled order and reads the result back as a string of
 * codes. Each key case runs twice, once through SortGroupLeaves on a row tree and once through
 * SortKeys on plain indexes, and both must agree. Further tests cover where bands go relative to
 * rows, and the sorting of resource rows.
 */
#include "views/row_sort.h"

#include <gtest/gtest.h>

#include "layouts/layout.h"
#include "model/resource_record.h"
#include "views/group_item.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using testing::LoadXer;
using testing::TaskTable;
using testing::TestTable;

constexpr uint32_t kEarlyFinish = 57;
constexpr uint32_t kCode = 120;
constexpr uint32_t kName = 122;
constexpr uint32_t kTotalFloat = 82;

// T1 Jan 5 "Pump", T2 no date, no name, T3 Jan 3 "Pumps", T4 Jan 5 (ties with T1, loaded later)
// "Pumq", T5 Jan 4 "Pu". Total float: 8, 8, -4, 16, 8.
class RowSortTest : public ::testing::Test {
protected:
    // m_doc comes first because m_table and m_sorting take its pointer while they are being built;
    // members are constructed in declaration order and destroyed in reverse.
    std::unique_ptr<document::Document_xer> m_doc = LoadXer(TaskTable(
        "task_id\ttask_code\ttask_name\tearly_end_date\ttotal_float_hr_cnt",
        {"1\tT1\tPump\t2024-01-05 16:00\t8", "2\tT2\t\t\t8", "3\tT3\tPumps\t2024-01-03 16:00\t-4",
         "4\tT4\tPumq\t2024-01-05 16:00\t16", "5\tT5\tPu\t2024-01-04 16:00\t8"}));
    TestTable m_table{m_doc.get(), [] { return RootRow::Create(); }};
    GroupSortBy m_sorting{m_doc.get()};

    /// A root over the activities, by position.
    std::unique_ptr<RootRow> Level(std::initializer_list<int> tasks) {
        auto root = RootRow::Create();
        for (int i : tasks) root->AddChild(std::make_unique<ActivityRow>(*m_doc->activities[i]));
        return root;
    }
    // A row adds its code and a space, a band its title in brackets with no space, so two rows and
    // two bands read "T1 T3 [a][b]". The kind is asked first because the cast to GroupRow is
    // unchecked.
    static std::wstring Codes(const Row& parent) {
        std::wstring out;
        for (const auto& row : parent.Children())
            out += row->IsGroupRow() ? L"[" + static_cast<GroupRow&>(*row).GetTitle() + L"]"
                                     : row->GetColumnValue(int(kCode))->to_string() + L" ";
        return out;
    }
};

// The one sorter every table uses, over each kind of key column: dates and texts (compared by a
// prefix first), numbers (compared in full), and a field no row answers.
TEST_F(RowSortTest, KeysThenLoadPosition) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, int32_t>> keys;
        bool positions;
        std::wstring order;
    };
    // All cases start from T2 T4 T1 T5 T3. With no key nothing moves, yet with a key that ties
    // everything (999) the load position decides and gives T1 to T5. With positions, descending
    // turns the whole order round, ties and missing values included: T1 and T4 share Jan 5, so
    // ascending gives T1 T4 and descending T4 T1.
    const Case cases[] = {
        {"no keys keep the build order", {}, true, L"T2 T4 T1 T5 T3 "},
        {"date ascending, missing last", {{kEarlyFinish, 0}}, true, L"T3 T5 T1 T4 T2 "},
        {"date descending: missing first, later load first",
         {{kEarlyFinish, 1}},
         true,
         L"T2 T4 T1 T5 T3 "},
        {"without positions ties keep their order", {{kEarlyFinish, 0}}, false, L"T3 T5 T4 T1 T2 "},
        {"second key decides a tie", {{kEarlyFinish, 0}, {kCode, 1}}, true, L"T3 T5 T4 T1 T2 "},
        {"texts: a prefix first, equal prefixes in full, empty last",
         {{kName, 0}},
         true,
         L"T5 T1 T3 T4 T2 "},
        {"texts descending", {{kName, 1}}, true, L"T2 T4 T3 T1 T5 "},
        {"numbers, ties by load position", {{kTotalFloat, 0}}, true, L"T3 T1 T2 T5 T4 "},
        {"numbers descending, ties later load first", {{kTotalFloat, 1}}, true, L"T4 T5 T2 T1 T3 "},
        {"a field no row answers ties everything", {{999, 0}}, true, L"T1 T2 T3 T4 T5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // m_sorting is shared by all cases, so the keys of the previous case must go first or they
        // would outrank the new ones.
        m_sorting.ClearSortKeys();
        for (auto [field, descending] : c.keys) m_sorting.AddSortBy(field, descending);
        auto root = Level({1, 3, 0, 4, 2});
        SortGroupLeaves(*root, &m_sorting,
                        {.position = c.positions ? RecordLoadPosition : nullptr});
        EXPECT_EQ(Codes(*root), c.order);

        // Records not yet in rows, every key read ahead: the same order.
        const std::vector<int> at{1, 3, 0, 4, 2};
        SortKeys keys(&m_sorting);
        SortKeys::PositionOf position;
        if (c.positions) position = [&](size_t i) { return int64_t(at[i]); };
        keys.Read(
            at.size(),
            [&](size_t i, uint32_t field) {
                return m_doc->activities[size_t(at[i])]->GetColumnValue(int(field));
            },
            position, SortKeys::Reading::AllAhead);
        // These are places in "at", not in the document: 0 stands for activity 1, which is T2.
        // Counting from 0 to 4 repeats the build order, which is what ties fall back on when
        // position is left empty.
        std::vector<uint32_t> order{0, 1, 2, 3, 4};
        keys.Sort(order);
        std::wstring codes;
        for (uint32_t i : order) codes += m_doc->activities[size_t(at[i])]->task_code.text() + L" ";
        EXPECT_EQ(codes, c.order);
    }
}

TEST_F(RowSortTest, RowsGoBeforeTheBandsWhichMoveOnlyWhenAsked) {
    GroupBy entry;
    entry.fieldId = kCode;
    entry.owner = m_doc.get();
    const auto band = [&](const wchar_t* title) {
        return std::make_unique<GroupRow>(
            std::make_unique<ActivityGroupItem>(s_string(title), entry, &m_table));
    };
    m_sorting.AddSortBy(193, 0);  // the band caption: a before b
    // The root starts as [b] T3 [a] T1. The two activity rows come first in either run, ordered T1
    // T3 by load position; only with bands set does the caption key bring a ahead of b.
    for (bool bands : {false, true}) {
        SCOPED_TRACE(bands);
        auto root = RootRow::Create();
        root->AddChild(band(L"b"));
        root->AddChild(std::make_unique<ActivityRow>(*m_doc->activities[2]));
        Row* a = root->AddChild(band(L"a"));
        a->AddChild(std::make_unique<ActivityRow>(*m_doc->activities[1]));
        a->AddChild(std::make_unique<ActivityRow>(*m_doc->activities[0]));
        root->AddChild(std::make_unique<ActivityRow>(*m_doc->activities[0]));
        SortGroupLeaves(*root, &m_sorting, {.position = RecordLoadPosition, .bands = bands});
        EXPECT_EQ(Codes(*root), bands ? L"T1 T3 [a][b]" : L"T1 T3 [b][a]");
        EXPECT_EQ(Codes(*a), L"T1 T2 ");  // rows below a band are sorted too
    }
    // The comparator of bands agrees with the split for any key, both ways round.
    ActivityRow row(*m_doc->activities[0]);
    auto b = band(L"b");
    EXPECT_TRUE(CompareRowsBySortKeys(row, *b, m_sorting));
    EXPECT_FALSE(CompareRowsBySortKeys(*b, row, m_sorting));
}

// The load order is Zed (id 1), then Amy (id 2), so Amy in front can only come from the name key.
TEST(RowSort, ResourceRowsFollowTheKeyNotTheirId) {
    auto doc = LoadXer(
        "ERMHDR\t19.12\n%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\n"
        "%R\t1\tZ\tZed\n%R\t2\tA\tAmy\n%E\n");
    GroupSortBy sorting(doc.get());
    sorting.AddSortBy(577, 0);  // Resource Name
    auto root = RootRow::Create();
    for (auto& r : doc->resources) root->AddChild(std::make_unique<ResourceRow>(*r));
    SortGroupLeaves(*root, &sorting);
    EXPECT_EQ(root->Children()[0]->GetColumnValue(577)->to_string(), L"Amy");
}

}  // namespace
}  // namespace kestrel::view
