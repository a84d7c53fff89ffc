// The activity table's row tree: flat, grouped and WBS forms, their orders, the filter rule and
// reveals.
#include <gtest/gtest.h>

#include "activity_table_fixture.h"
#include "layouts/filter.h"
#include "values/s_date.h"
#include "values/s_string.h"
#include "views/group_item.h"

namespace kestrel::view {
namespace {

using testing::ActivityTableTest;
using testing::kCode;
using testing::kPrimaryResource;
using testing::kStart;
using testing::kTotalFloat;
using testing::kWbs;

TEST_F(ActivityTableTest, FlatListOrdersBySortKeys) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, int32_t>> keys;
        const char* listing;
    };
    const Case cases[] = {
        {"no keys: load order",
         {},
         "1A1 1A2 1A3 1A4 1A5 1A6 1A7 1A8 1A9 1A10 1A11 1A12"},
        // Equal starts keep load order ascending; A4 has no start and goes last.
        {"start ascending",
         {{kStart, 0}},
         "1A2 1A5 1A10 1A6 1A11 1A1 1A7 1A12 1A3 1A8 1A9 1A4"},
        // Descending: the missing start first, equal starts in reverse load order.
        {"start descending",
         {{kStart, 1}},
         "1A4 1A9 1A8 1A3 1A12 1A7 1A1 1A11 1A6 1A10 1A5 1A2"},
        {"float then code",
         {{kTotalFloat, 0}, {kCode, 1}},
         "1A6 1A8 1A3 1A12 1A10 1A4 1A9 1A2 1A11 1A5 1A7 1A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sorting().ClearSortKeys();
        for (auto [field, descending] : c.keys) Sorting().AddSortBy(field, descending);
        auto table = MakeTable();
        EXPECT_EQ(Listing(*table), c.listing);
    }
}

TEST_F(ActivityTableTest, GroupedFormMakesOneBandPerValue) {
    // Without include-all, WBS groups are flat bands ordered by the WBS path, not a hierarchy;
    // the activity whose node is missing falls in the empty band, last.
    GroupOn(kWbs);
    Sorting().AddSortBy(kStart, 0);
    auto table = MakeTable();
    EXPECT_EQ(Listing(*table),
              "1[ORF] 1A8 "
              "1[P7] 1A6 "
              "1[P7.BLD] 1A2 1A11 1A4 "
              "1[P7.DES] 1A1 1A7 1A12 1A3 "
              "1[P8] 1A5 1A10 "
              "1[No WBS] 1A9");
}

TEST_F(ActivityTableTest, PrimaryResourceBandsFollowResourceOrderWithNoneLast) {
    GroupOn(kPrimaryResource);
    auto table = MakeTable();
    EXPECT_EQ(Listing(*table),
              "1[OPS.Operations] 1A2 1A7 "
              "1[QA.Quality] 1A5 1A11 "
              "1[ENG.Engineering] 1A1 1A4 "
              "1[ENG2.Second engineer] 1A9 "
              "1[No primary Resource] 1A3 1A6 1A8 1A10 1A12");
}

TEST_F(ActivityTableTest, CodeBandsFollowCodeOrderWithNoneLast) {
    // BLD and AAA share sequence 1 and go by code id; activities without the code go last.
    GroupOn(testing::kPhase);
    auto table = MakeTable();
    EXPECT_EQ(Listing(*table),
              "1[Build] 1A2 1[Assess] 1A3 1[Design] 1A1 1A4 "
              "1[No Phase] 1A5 1A6 1A7 1A8 1A9 1A10 1A11 1A12");
}

TEST_F(ActivityTableTest, SecondEntrySubdividesEachBand) {
    GroupOn(kWbs);
    GroupOn(kPrimaryResource);
    auto table = MakeTable();
    const std::string listing = Listing(*table);
    EXPECT_EQ(listing.substr(0, listing.find(" 1[P7.BLD]")),
              "1[ORF] 2[No primary Resource] 2A8 1[P7] 2[No primary Resource] 2A6");
    EXPECT_NE(listing.find("1[P7.DES] 2[OPS.Operations] 2A7 2[ENG.Engineering] 2A1 "
                           "2[No primary Resource] 2A3 2A12"),
              std::string::npos);
    EXPECT_EQ(table->GetVisibleRows().deepestLevel, 2u);
}

TEST_F(ActivityTableTest, WbsTreeListsActivitiesBeforeChildNodesAndLosesNothing) {
    GroupOn(kWbs, /*includeAll=*/true);
    Sorting().AddSortBy(kCode, 0);
    auto table = MakeTable();
    // BLD (seq 1) before DES (seq 2); the orphan node and the activity of a missing node are
    // listed at the top instead of disappearing.
    EXPECT_EQ(Listing(*table),
              "1A9 "
              "1[Project seven] 1A6 2[Build] 2A11 2A2 2A4 2[Design] 2A1 2A12 2A3 2A7 "
              "1[Project eight] 1A10 1A5 "
              "1[Orphan] 1A8");
}

TEST_F(ActivityTableTest, WbsTreeOfAParentCycleEndsAndListsEveryActivity) {
    // Nodes 1 and 2 name each other as parent; node 3 hangs below 2. Whatever loading makes of
    // the cycle, the tree must be finite and hold every activity once.
    auto cyclic = document::LoadXer(
        "ERMHDR\t19.12\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\twbs_name\tproj_node_"
        "flag\n%R\t1\t7\t2\tA\tNode A\tN\n%R\t2\t7\t1\tB\tNode B\tN\n%R\t3\t7\t2\tC\tNode C\tN\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n"
        "%R\t1\t7\t1\tT1\n%R\t2\t7\t2\tT2\n%R\t3\t7\t3\tT3\n%R\t4\t7\t9\tT4\n%E\n");
    ActivityLayout tree(cyclic.get());
    tree.AddColumn(kCode, 80.0f);
    tree.GetGroupSortBy()->AddGroupBy(kWbs)->includeAll = true;
    ActivityTableView table(cyclic.get());
    table.SetLayout(&tree);
    table.Rebuild();
    size_t activities = 0;
    for (Row* row : table.GetVisibleRows().rows) activities += row->IsActivityRow() ? 1 : 0;
    EXPECT_EQ(activities, 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(table.GetVisibleRows().FindRow(cyclic->activities[size_t(i)].get()), nullptr);
    }
}

TEST_F(ActivityTableTest, FilterRuleRevealAndEmptyBands) {
    // A filter keeping activities with a total float of at least 16 hours.
    auto filter = Filter::Create(L"Float");
    auto root = FilterGroup::Create(kAll);
    auto entry = FilterEntry::Create(kTotalFloat, kOpGreaterEqual);
    entry->AddValue(FilterValue::Create(s_dur(16.0)));
    root->AddChild(std::move(entry));
    filter->SetRoot(std::move(root));
    auto set = FilterSet::Create(kAll);
    set->Add(filter.get());
    layout->SetFilterSet(std::move(set));
    GroupOn(kWbs);

    auto table = MakeTable();
    EXPECT_EQ(Listing(*table),
              "1[ORF] 1[P7] 1[P7.BLD] 1A2 1A11 1[P7.DES] 1A1 1A7 1[P8] 1A5 1[No WBS]");

    SavedSettings().HideEmptyGroup = true;
    table->Rebuild();
    EXPECT_EQ(Listing(*table), "1[P7.BLD] 1A2 1A11 1[P7.DES] 1A1 1A7 1[P8] 1A5");

    // A revealed activity is listed despite the filter until the reveals are cleared.
    table->RevealActivity(Task(3));
    EXPECT_EQ(Listing(*table), "1[P7.BLD] 1A2 1A11 1[P7.DES] 1A1 1A3 1A7 1[P8] 1A5");
    ASSERT_NE(table->GetVisibleRows().FindRow(&Task(3)), nullptr);
    EXPECT_EQ(table->GetVisibleRows().FindRow(&Task(3))->GetActivity(), &Task(3));
    table->ClearRevealedActivities();
    table->Regroup();
    EXPECT_EQ(table->GetVisibleRows().FindRow(&Task(3)), nullptr);
}

TEST_F(ActivityTableTest, CollapseKeepsTreeAndRegroupExpandsAgain) {
    GroupOn(kWbs, /*includeAll=*/true);
    auto table = MakeTable();
    table->CollapseToLevel(2);
    EXPECT_EQ(Listing(*table),
              "1A9 1[Project seven] 1A6 2[Build] 2[Design] 1[Project eight] 1A5 1A10 1[Orphan] 1A8");
    table->CollapseAll();
    EXPECT_EQ(Listing(*table), "1A9 1[Project seven] 1[Project eight] 1[Orphan]");
    table->Regroup();
    EXPECT_EQ(table->GetVisibleRows().Size(), 17u);
}

TEST_F(ActivityTableTest, BaselineTotalsGoFromHiddenBandsToo) {
    GroupOn(kWbs);
    GroupOn(kPrimaryResource);
    auto table = MakeTable();
    // An inner band's kept total of "BL1 Start", then its parent is collapsed.
    Row& outer = *table->GetVisibleRows().rows[0];
    auto& inner = static_cast<GroupRow&>(*outer.Children().front());
    constexpr int kBl1Start = 218;
    inner.GetItem().CacheTotal(kBl1Start, CloneValue(s_date()));
    inner.GetItem().CacheTotal(int(kStart), CloneValue(s_date()));
    table->CollapseAll();
    ASSERT_EQ(inner.GetVisibleIndex(), -1);
    table->ClearBaseline1GroupTotals();
    EXPECT_EQ(inner.GetItem().CachedTotal(kBl1Start), nullptr);
    EXPECT_NE(inner.GetItem().CachedTotal(int(kStart)), nullptr);
}

TEST_F(ActivityTableTest, NothingIsBuiltWithoutLayout) {
    ActivityTableView table(document.get());
    table.Rebuild();
    EXPECT_EQ(table.GetVisibleRows().Size(), 0u);
    EXPECT_EQ(table.GetContentWidth(), 0.0f);
}

}  // namespace
}  // namespace kestrel::view
