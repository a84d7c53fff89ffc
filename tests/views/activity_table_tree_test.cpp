// The activity table's row tree: flat, grouped and WBS forms, their orders, the filter rule and
// reveals.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "activity_table_fixture.h"
#include "layouts/filter.h"
#include "values/s_date.h"
#include "values/s_string.h"
#include "views/draw/recording_surface.h"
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
        // All cases share the fixture's one layout, so the keys of the previous case have to go
        // first. Otherwise they would stay ahead of the new ones and decide the order.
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
    // Keys order the activities inside a band and leave the bands themselves alone. P7.BLD lists
    // A2, A11, A4 because A4 has no start and so goes last there, as it does in the flat list.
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
    // The order of these calls sets the nesting: the first entry gives the level 1 bands, the
    // second splits each of them at level 2.
    GroupOn(kWbs);
    GroupOn(kPrimaryResource);
    auto table = MakeTable();
    const std::string listing = Listing(*table);
    // Only the text ahead of the P7.BLD band is compared. If that band were not listed, find would
    // give npos, substr would return the whole listing, and the comparison would fail with all of
    // it printed.
    EXPECT_EQ(listing.substr(0, listing.find(" 1[P7.BLD]")),
              "1[ORF] 2[No primary Resource] 2A8 1[P7] 2[No primary Resource] 2A6");
    EXPECT_NE(listing.find("1[P7.DES] 2[OPS.Operations] 2A7 2[ENG.Engineering] 2A1 "
                           "2[No primary Resource] 2A3 2A12"),
              std::string::npos);
    // Activities carry the level of the band that holds them, not one more, so two group entries
    // give a deepest level of 2.
    EXPECT_EQ(table->GetVisibleRows().deepestLevel, 2u);
}

TEST_F(ActivityTableTest, WbsTreeListsActivitiesBeforeChildNodesAndLosesNothing) {
    GroupOn(kWbs, /*includeAll=*/true);
    // Codes compare as text, not as numbers, which is why A10 comes before A5 and A12 before A3 in
    // the listing below.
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
    // The fixture's layout belongs to another document, so this one needs its own. It is declared
    // before the table, which is given a plain pointer to it, and so is destroyed after the table.
    ActivityLayout tree(cyclic.get());
    tree.AddColumn(kCode, 80.0f);
    tree.GetGroupSortBy()->AddGroupBy(kWbs)->includeAll = true;
    ActivityTableView table(cyclic.get());
    table.SetLayout(&tree);
    table.Rebuild();
    size_t activities = 0;
    for (Row* row : table.GetVisibleRows().rows) activities += row->IsActivityRow() ? 1 : 0;
    // The count and the lookups below work together. Four activity rows alone could hide a
    // duplicate and a loss, but four rows with all four activities found leave room for neither.
    // T4 names node 9, which has no PROJWBS row, and must still be listed.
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
    // The move hands the entry to the group, and the next line hands the group to the filter. The
    // value therefore has to be added before this point, since both local pointers are empty
    // afterwards.
    root->AddChild(std::move(entry));
    filter->SetRoot(std::move(root));
    auto set = FilterSet::Create(kAll);
    // The set gets a plain pointer while the local unique_ptr keeps ownership. The filter is
    // declared before the table, so it outlives every build made here.
    set->Add(filter.get());
    layout->SetFilterSet(std::move(set));
    GroupOn(kWbs);

    auto table = MakeTable();
    // The five activities kept are the last five of the float order in the flat list test: A2,
    // A11, A5, A7, A1. Bands left without activities are still listed, because the filter removes
    // activities and not bands.
    EXPECT_EQ(Listing(*table),
              "1[ORF] 1[P7] 1[P7.BLD] 1A2 1A11 1[P7.DES] 1A1 1A7 1[P8] 1A5 1[No WBS]");

    // This is a saved setting and not part of the layout, so the table is rebuilt to take it up.
    // ORF, P7 and No WBS then drop out.
    SavedSettings().HideEmptyGroup = true;
    table->Rebuild();
    EXPECT_EQ(Listing(*table), "1[P7.BLD] 1A2 1A11 1[P7.DES] 1A1 1A7 1[P8] 1A5");

    // A revealed activity is listed despite the filter until the reveals are cleared.
    table->RevealActivity(Task(3));
    // The listing has changed without a Rebuild call from the test. A3 stands between A1 and A7,
    // at its place in load order, and is not appended to the band.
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
    // Level 1 bands stay open and level 2 bands are listed but closed. A6 therefore remains under
    // Project seven, while the activities of Build and Design are hidden.
    EXPECT_EQ(Listing(*table),
              "1A9 1[Project seven] 1A6 2[Build] 2[Design] 1[Project eight] 1A5 1A10 1[Orphan] 1A8");
    table->CollapseAll();
    // A9 stays because it lies under no band that could be closed.
    EXPECT_EQ(Listing(*table), "1A9 1[Project seven] 1[Project eight] 1[Orphan]");
    table->Regroup();
    // All rows are back: twelve activities and five bands, namely Project seven, Build, Design,
    // Project eight and Orphan.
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
    // The plain start total is the control: clearing the baseline totals must leave it in place.
    // The date values do not matter, since the checks only ask whether a total is kept.
    inner.GetItem().CacheTotal(int(kStart), CloneValue(s_date()));
    table->CollapseAll();
    // An index of -1 means the row is not in the visible list. Without this check the test could
    // pass by clearing visible rows alone.
    ASSERT_EQ(inner.GetVisibleIndex(), -1);
    table->ClearBaselineTotals(2);
    EXPECT_EQ(inner.GetItem().CachedTotal(kBl1Start), nullptr);
    EXPECT_NE(inner.GetItem().CachedTotal(int(kStart)), nullptr);
}

// A schedule of `count` activities over the fixture's WBS nodes and resources, with many equal
// starts and floats, so that ties decide much of the order.
std::string LargeSchedule(int count) {
    const std::string small = testing::ActivityTableSchedule();
    // Everything ahead of the activity table is reused, so the node and resource ids below have to
    // be ones that suit the fixture's text.
    std::string text = small.substr(0, small.find("%T\tTASK\n"));
    text +=
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\tclndr_id\trsrc_id\ttask_code\ttask_name\t"
        "target_start_date\ttarget_end_date\tearly_start_date\tearly_end_date\ttotal_float_hr_"
        "cnt\n";
    const char* nodes[] = {"71", "72", "80", "99", "70", "555"};
    const char* resources[] = {"1", "2", "", "3", "4"};
    for (int i = 1; i <= count; ++i) {
        // The remainder keeps the day within 1 to 28, so it is always a valid February date. For i
        // = 1, 7919 % 28 is 23 and the day is 24. With 12000 activities, over 400 share each day.
        const int day = 1 + (i * 7919) % 28;
        char start[32] = "";
        // Every 97th activity keeps an empty start, and therefore an empty end, so that missing
        // dates are sorted as well.
        if (i % 97 != 0) std::snprintf(start, sizeof start, "2024-02-%02d 08:00", day);
        const std::string end = start[0] ? std::string(start).substr(0, 11) + "16:00" : "";
        // Index 2 of the nodes is 80, a node of project 8, hence the project test on the same
        // remainder. Codes step by 31 modulo the count: 12000 shares no factor with 31, so they
        // are unique but not in load order. Floats take only 0, 8, 16, 24 and 32 hours; i = 1
        // gives 13 % 5 * 8 = 24.
        text += "%R\t" + std::to_string(i) + "\t" + (i % 6 == 2 ? "8" : "7") + "\t" +
                nodes[i % 6] + "\t1\t" + resources[(i / 3) % 5] + "\tT" +
                std::to_string((i * 31) % count) + "\tWork " + std::to_string(i) + "\t" + start +
                "\t" + end + "\t" + start + "\t" + end + "\t" + std::to_string((i * 13) % 5 * 8) +
                "\n";
    }
    return text + "%E\n";
}

TEST_F(ActivityTableTest, FirstRowsBuildShowsWhatAWholeBuildShowsAndFinishesToIt) {
    document = document::LoadXer(LargeSchedule(12000));
    layout = std::make_unique<ActivityLayout>(document.get());
    for (uint32_t field : {kCode, kStart}) layout->AddColumn(field, 100.0f);
    struct Case {
        const char* name;
        uint32_t group;  // 0: none
        bool includeAll;
        std::vector<std::pair<uint32_t, int32_t>> keys;
        size_t rows;
    };
    // The row counts stop at different depths. Each resource value has about 2400 activities, so
    // 4000 rows cover one whole band and part of the next.
    const Case cases[] = {
        {"flat, start", 0, false, {{kStart, 0}}, 40},
        {"flat, start descending then code", 0, false, {{kStart, 1}, {kCode, 0}}, 55},
        {"WBS bands, float", kWbs, false, {{kTotalFloat, 0}}, 30},
        {"resource bands, start", kPrimaryResource, false, {{kStart, 0}}, 4000},
        {"WBS tree, float descending", kWbs, true, {{kTotalFloat, 1}}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout for each case keeps group entries and sort keys from piling up.
        layout = std::make_unique<ActivityLayout>(document.get());
        for (uint32_t field : {kCode, kStart}) layout->AddColumn(field, 100.0f);
        if (c.group) GroupOn(c.group, c.includeAll);
        for (auto [field, descending] : c.keys) Sorting().AddSortBy(field, descending);
        auto whole = MakeTable();
        const std::string expected = Listing(*whole);

        ActivityTableView first(document.get());
        first.SetLayout(layout.get());
        first.RegroupFirst(c.rows);
        EXPECT_TRUE(first.IsBuildPending());
        const std::vector<Row*>& rows = first.GetVisibleRows().rows;
        // The list has its full length even while the build is pending; only the rows past the
        // requested count may still be out of order.
        ASSERT_EQ(rows.size(), whole->GetVisibleRows().Size());
        for (size_t i = 0; i < c.rows; ++i) {
            // The two tables own separate row objects, so rows are matched by their activity and
            // not by address.
            ASSERT_EQ(rows[i]->GetActivity(), whole->GetVisibleRows().rows[i]->GetActivity()) << i;
        }
        first.FinishBuild();
        EXPECT_FALSE(first.IsBuildPending());
        EXPECT_EQ(Listing(first), expected);
    }
}

TEST_F(ActivityTableTest, FirstRowsBuildIsFinishedByWhatReadsFurther) {
    document = document::LoadXer(LargeSchedule(12000));
    layout = std::make_unique<ActivityLayout>(document.get());
    layout->AddColumn(kCode, 100.0f);
    Sorting().AddSortBy(kStart, 0);
    const std::string expected = Listing(*MakeTable());
    ActivityTableView table(document.get());
    table.SetLayout(layout.get());
    const std::function<void()> readers[] = {
        [&] { table.Rebuild(); },
        [&] { table.CollapseAll(); table.ExpandAll(); },
        [&] { (void)table.GetText(); },
        [&] { table.OnMouseDown(kMouseLeft, 20.0f, 100.0f); },
        // A paint scrolled past the rows built first.
        [&] {
            RecordingSurface surface;
            table.GetCanvas().SetSurface(&surface);
            // At 18 units a row this is 5000 rows down, far beyond the 20 built first.
            table.GetCanvas().SetOrigin(0, 5000 * 18);
            table.Draw({0, 0, 300, 400});
            // The surface is local to this lambda, so the canvas must let go of it before it is
            // destroyed.
            table.GetCanvas().SetSurface(nullptr);
        },
    };
    for (size_t i = 0; i < std::size(readers); ++i) {
        SCOPED_TRACE(i);
        table.RegroupFirst(20);
        // The table is reused, so this shows that the build is open again and that the reader, not
        // an earlier one, finishes it.
        ASSERT_TRUE(table.IsBuildPending());
        readers[i]();
        EXPECT_FALSE(table.IsBuildPending());
        EXPECT_EQ(Listing(table), expected);
    }
    // A paint of the rows built first leaves the rest for later; a small table builds whole.
    table.RegroupFirst(30);
    RecordingSurface surface;
    table.GetCanvas().SetSurface(&surface);
    // The last reader left the same canvas scrolled far down. Back at the top, a height of 400
    // shows about 22 rows of 18, fewer than the 30 built.
    table.GetCanvas().SetOrigin(0, 0);
    table.Draw({0, 0, 300, 400});
    table.GetCanvas().SetSurface(nullptr);
    EXPECT_TRUE(table.IsBuildPending());
    auto smallDocument = document::LoadXer(testing::ActivityTableSchedule());
    ActivityLayout smallLayout(smallDocument.get());
    smallLayout.AddColumn(kCode, 100.0f);
    smallLayout.GetGroupSortBy()->AddSortBy(kStart, 0);
    ActivityTableView small(smallDocument.get());
    small.SetLayout(&smallLayout);
    small.RegroupFirst(2);
    // Two rows were requested of a twelve-activity table, yet nothing is left pending.
    EXPECT_FALSE(small.IsBuildPending());
}

TEST_F(ActivityTableTest, NothingIsBuiltWithoutLayout) {
    ActivityTableView table(document.get());
    table.Rebuild();
    EXPECT_EQ(table.GetVisibleRows().Size(), 0u);
    EXPECT_EQ(table.GetContentWidth(), 0.0f);
}

}  // namespace
}  // namespace kestrel::view
