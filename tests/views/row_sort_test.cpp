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

// Early finishes: T1 Jan 5, T2 none, T3 Jan 3, T4 Jan 5 (ties with T1, loaded later).
class RowSortTest : public ::testing::Test {
protected:
    std::unique_ptr<document::Document_xer> m_doc = LoadXer(
        TaskTable("task_id\ttask_code\tearly_end_date",
                  {"1\tT1\t2024-01-05 16:00", "2\tT2\t", "3\tT3\t2024-01-03 16:00",
                   "4\tT4\t2024-01-05 16:00"}));
    TestTable m_table{m_doc.get(), [] { return RootRow::Create(); }};
    GroupSortBy m_sorting{m_doc.get()};

    /// A level of the activities, by position.
    RowList Level(std::initializer_list<int> tasks) {
        RowList rows;
        for (int i : tasks) rows.push_back(std::make_unique<ActivityRow>(*m_doc->activities[i]));
        return rows;
    }
    std::wstring Codes(const RowList& rows) {
        std::wstring out;
        for (const auto& row : rows)
            out += row->IsGroupRow() ? L"[" + static_cast<GroupRow&>(*row).GetTitle() + L"]"
                                     : row->GetColumnValue(120)->to_string() + L" ";
        return out;
    }
};

TEST_F(RowSortTest, KeysThenLoadOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, int32_t>> keys;
        std::wstring order;
    };
    const Case cases[] = {
        {"no keys keep the build order", {}, L"T2 T4 T1 T3 "},
        {"date ascending, missing last", {{57, 0}}, L"T3 T1 T4 T2 "},
        {"date descending: missing first, later load first", {{57, 1}}, L"T2 T4 T1 T3 "},
        {"second key decides a tie", {{57, 0}, {120, 1}}, L"T3 T4 T1 T2 "},
        {"a field no row answers ties everything", {{999, 0}}, L"T1 T2 T3 T4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sorting.ClearSortKeys();
        for (auto [field, descending] : c.keys) m_sorting.AddSortBy(field, descending);
        RowList rows = Level({1, 3, 0, 2});
        SortRows(rows, m_sorting);
        EXPECT_EQ(Codes(rows), c.order);
    }
}

TEST_F(RowSortTest, EveryRowKindGoesBeforeTheBands) {
    GroupBy entry;
    entry.fieldId = 120;
    entry.owner = m_doc.get();
    RowList rows;
    rows.push_back(std::make_unique<GroupRow>(
        std::make_unique<ActivityGroupItem>(s_string(L"b"), entry, &m_table)));
    rows.push_back(std::make_unique<ActivityRow>(*m_doc->activities[2]));
    rows.push_back(std::make_unique<GroupRow>(
        std::make_unique<ActivityGroupItem>(s_string(L"a"), entry, &m_table)));
    rows.push_back(std::make_unique<WBSRow>(*m_doc->AddWbs()));
    rows.push_back(std::make_unique<ActivityRow>(*m_doc->activities[0]));
    m_sorting.AddSortBy(193, 0);  // the band caption: a before b
    SortRows(rows, m_sorting);
    EXPECT_TRUE(rows[0]->IsActivityRow() || rows[0]->IsWBSRow());
    EXPECT_TRUE(rows[2]->IsActivityRow() || rows[2]->IsWBSRow());
    EXPECT_EQ(static_cast<GroupRow&>(*rows[3]).GetTitle(), L"a");
    EXPECT_EQ(static_cast<GroupRow&>(*rows[4]).GetTitle(), L"b");
    // The comparator agrees with the split for any key, both ways round.
    EXPECT_TRUE(CompareRowsBySortKeys(*rows[1], *rows[3], m_sorting));
    EXPECT_FALSE(CompareRowsBySortKeys(*rows[3], *rows[1], m_sorting));
}

TEST(RowSort, ResourceRowsFollowTheKeyNotTheirId) {
    auto doc = LoadXer(
        "ERMHDR\t19.12\n%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\n"
        "%R\t1\tZ\tZed\n%R\t2\tA\tAmy\n%E\n");
    GroupSortBy sorting(doc.get());
    sorting.AddSortBy(577, 0);  // Resource Name
    RowList rows;
    for (auto& r : doc->resources) rows.push_back(std::make_unique<ResourceRow>(*r));
    SortRows(rows, sorting);
    EXPECT_EQ(rows[0]->GetColumnValue(577)->to_string(), L"Amy");
}

}  // namespace
}  // namespace kestrel::view
