/*
 * Checks the list of visible rows and the table view that keeps it. The first tests build row
 * trees by hand and flatten them: listed rows are numbered in pre-order, collapsed branches drop
 * out, and an activity can be looked up to find its row. The later ones run a TestTable whose tree
 * comes from the Tree factory, counting builds to tell a refilled list from a rebuilt tree. The
 * list holds plain pointers into the tree, so it must be cleared before the rows are freed.
 */
#include "views/view.h"

#include <gtest/gtest.h>

#include "layouts/settings_file.h"
#include "model/task_record.h"
#include "views/table_common.h"
#include "views/draw/display_scale.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using testing::Activities;
using testing::TestTable;

/// A band without an item: enough for the walk, which only asks the kind.
class Band final : public Row {
public:
    bool IsGroupRow() const override { return true; }
};

// Builds a row of type R and hands it to parent, which owns it; the returned pointer is good only
// while the tree lives. The level is taken from the parent's, so a parent must have its own level
// before children are added.
template <class R, class... Args>
R* Add(Row& parent, Args&&... args) {
    auto child = std::make_unique<R>(std::forward<Args>(args)...);
    child->SetLevel(uint16_t(parent.GetLevel() + 1));
    return static_cast<R*>(parent.AddChild(std::move(child)));
}

std::vector<const Row*> Listed(const VisibleRowList& list) {
    return {list.rows.begin(), list.rows.end()};
}

TEST(VisibleRowList, ListsPreOrderAndSkipsCollapsedChildren) {
    auto root = RootRow::Create();
    Band* g1 = Add<Band>(*root);
    Row* a = Add<Row>(*g1);
    Row* b = Add<Row>(*g1);
    Band* g2 = Add<Band>(*root);
    Row* hidden = Add<Row>(*g2);
    Row* c = Add<Row>(*root);
    g2->SetExpanded(false);
    hidden->SetVisibleIndex(7);  // left over from an earlier list

    VisibleRowList list;
    // The row is put in by hand so that Clear has a listed row whose index it must reset to -1.
    // Clear therefore writes to the rows, and they must still be alive when it runs.
    list.rows.push_back(hidden);
    list.Clear();
    EXPECT_EQ(hidden->GetVisibleIndex(), -1);
    list.Flatten(*root);
    EXPECT_EQ(Listed(list), (std::vector<const Row*>{g1, a, b, g2, c}));
    EXPECT_EQ(b->GetVisibleIndex(), 2);
    EXPECT_EQ(c->GetVisibleIndex(), 4);
    EXPECT_EQ(hidden->GetVisibleIndex(), -1);
    EXPECT_EQ(list.deepestLevel, 2u);
    EXPECT_EQ(list.At(5), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);
}

TEST(VisibleRowList, ActivityTableRules) {
    auto doc = Activities(3);
    auto& tasks = doc->activities;
    auto root = RootRow::Create();
    Band* full = Add<Band>(*root);
    Row* a1 = Add<ActivityRow>(*full, *tasks[0]);
    Add<Row>(*a1);  // a leaf's children are never walked under these rules
    Band* empty = Add<Band>(*root);
    Band* emptyInner = Add<Band>(*empty);
    Band* nested = Add<Band>(*root);
    Band* inner = Add<Band>(*nested);
    Row* a2 = Add<ActivityRow>(*inner, *tasks[1]);

    // The band "empty" holds only another band, so with hideEmptyGroups both go. The band "nested"
    // also holds just a band, but a2 lies below that one: emptiness is judged on the whole
    // subtree, not on direct children.
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        VisibleRowList list;
        list.Flatten(*root, {.hideEmptyGroups = hide, .mapActivities = true,
                             .leavesAreTerminal = true});
        if (hide) {
            EXPECT_EQ(Listed(list), (std::vector<const Row*>{full, a1, nested, inner, a2}));
        } else {
            EXPECT_EQ(Listed(list),
                      (std::vector<const Row*>{full, a1, empty, emptyInner, nested, inner, a2}));
        }
        EXPECT_EQ(list.FindRow(tasks[1].get()), a2);
        EXPECT_EQ(list.FindRow(tasks[2].get()), nullptr);
        EXPECT_EQ(list.FindRow(nullptr), nullptr);
    }
}

TEST(VisibleRowList, FindsTheRowOfEveryRecordWhateverItsPosition) {
    // Records made outside a document share a position or have none: each still finds its row,
    // and none after the list is cleared.
    auto doc = Activities(4);
    auto& tasks = doc->activities;
    // Activities 0 and 2 now share a position, 1 has none and 3 claims 1 << 30, about a billion. A
    // lookup by position alone would mix up the first pair, and an array sized by the largest
    // position would be huge.
    tasks[2]->index = tasks[0]->index;
    tasks[1]->index = s_int();
    tasks[3]->index = s_int(int32_t(1) << 30);
    auto root = RootRow::Create();
    std::vector<Row*> rows;
    for (int i = 3; i >= 0; --i) rows.push_back(Add<ActivityRow>(*root, *tasks[size_t(i)]));
    for (bool relist : {false, true}) {
        SCOPED_TRACE(relist);
        VisibleRowList list;
        if (relist) {
            list.Relist(*root, {.mapActivities = true});
        } else {
            list.Flatten(*root, {.mapActivities = true});
        }
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list.FindRow(tasks[size_t(i)].get()), rows[size_t(3 - i)]);
        }
        list.Clear();
        for (const auto& task : tasks) EXPECT_EQ(list.FindRow(task.get()), nullptr);
    }
}

TEST(VisibleRowList, RelistFollowsSortsAndCollapsesOfTheSameTree) {
    auto doc = Activities(3);
    auto& tasks = doc->activities;
    auto root = RootRow::Create();
    Band* g1 = Add<Band>(*root);
    Row* a1 = Add<ActivityRow>(*g1, *tasks[0]);
    Row* a2 = Add<ActivityRow>(*g1, *tasks[1]);
    Band* g2 = Add<Band>(*root);
    Row* a3 = Add<ActivityRow>(*g2, *tasks[2]);
    const FlattenRules rules{.mapActivities = true, .leavesAreTerminal = true};
    const RowPlacement place{30.0f, 18.0f, 200.0f};
    VisibleRowList list;
    list.Relist(*root, rules, place);
    EXPECT_EQ(Listed(list), (std::vector<const Row*>{g1, a1, a2, g2, a3}));
    // Index 2 starts at 30 + 2 * 18 = 66. The bounds begin one unit lower, at 67, and with a
    // height of 17 end at 84, where the next row starts.
    EXPECT_EQ(a2->GetBounds().y, 30.0f + 2 * 18.0f + 1.0f);
    EXPECT_EQ(a2->GetBounds().height, 17.0f);
    EXPECT_EQ(a2->GetBounds().width, 200.0f);

    // Sorted in place: same rows, new places; a new listing that says so.
    const uint64_t listing = list.Listing();
    // Only the owning pointers change places; the row objects stay where they are, so a1 and a2
    // remain valid.
    std::swap(g1->Children()[0], g1->Children()[1]);
    list.Relist(*root, rules, place);
    EXPECT_NE(list.Listing(), listing);
    EXPECT_EQ(Listed(list), (std::vector<const Row*>{g1, a2, a1, g2, a3}));
    EXPECT_EQ(a1->GetVisibleIndex(), 2);
    EXPECT_EQ(a1->GetBounds().y, 30.0f + 2 * 18.0f + 1.0f);
    EXPECT_EQ(list.FindRow(tasks[0].get()), a1);
    EXPECT_EQ(list.FindListed(tasks[0].get()), a1);  // by the record a row says it shows
    EXPECT_EQ(list.FindListed(nullptr), nullptr);     // a band shows none

    // A collapsed band's rows are neither listed nor found, until it opens again.
    g1->SetExpanded(false);
    list.Relist(*root, rules, place);
    EXPECT_EQ(Listed(list), (std::vector<const Row*>{g1, g2, a3}));
    EXPECT_EQ(a1->GetVisibleIndex(), -1);
    EXPECT_EQ(a2->GetVisibleIndex(), -1);
    EXPECT_EQ(a3->GetVisibleIndex(), 2);
    EXPECT_EQ(list.FindRow(tasks[0].get()), nullptr);
    EXPECT_EQ(list.FindListed(tasks[0].get()), nullptr);
    EXPECT_EQ(list.FindRow(tasks[2].get()), a3);
    g1->SetExpanded(true);
    list.Relist(*root, rules, place);
    EXPECT_EQ(list.FindRow(tasks[1].get()), a2);
    EXPECT_EQ(list.Size(), 5u);

    // A tree that shows an activity twice finds the row that is listed.
    Row* again = Add<ActivityRow>(*g2, *tasks[0]);
    // The tree has gained a row here, not just been reordered or collapsed, and the list is
    // cleared before it is filled again. Activity 0 now has two rows: with g1 closed only the new
    // one is listed, with g2 closed only a1, and the lookup must follow the listing.
    list.Clear();
    g1->SetExpanded(false);
    list.Relist(*root, rules, place);
    EXPECT_EQ(list.FindRow(tasks[0].get()), again);
    g1->SetExpanded(true);
    g2->SetExpanded(false);
    list.Relist(*root, rules, place);
    EXPECT_EQ(list.FindRow(tasks[0].get()), a1);
    EXPECT_EQ(again->GetVisibleIndex(), -1);
    list.Clear();
}

TEST(Row, DeepTreesAreWalkedAndFreedWithoutRecursion) {
    auto root = RootRow::Create();
    Row* at = root.get();
    // Each band goes below the last, 200000 deep. The Add helper would not do here, as its
    // uint16_t level wraps after 65535.
    for (int i = 0; i < 200000; ++i) at = at->AddChild(std::make_unique<Band>());
    VisibleRowList list;
    list.Flatten(*root);
    EXPECT_EQ(list.Size(), 200000u);
    list.Clear();
    root.reset();  // would overflow the stack if each row deleted its children recursively
}

// The saved settings and the display scale outlive a single test. SetUp notes the row height and
// TearDown puts it back, so a changed height does not reach the next test; the scale returns to 1,
// not to an earlier value.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHeight = SavedSettings().tableFormat.rowHeight;
        SetDisplayScale(1.0f);
    }
    void TearDown() override {
        SavedSettings().tableFormat.rowHeight = m_savedHeight;
        SetDisplayScale(1.0f);
    }

    /// root: G1 (level 1) > G2 (level 2) > two rows; G3 (level 1) > one row.
    static std::unique_ptr<RootRow> Tree() {
        auto root = RootRow::Create();
        Band* g1 = Add<Band>(*root);
        Band* g2 = Add<Band>(*g1);
        Add<Row>(*g2);
        Add<Row>(*g2)->SetSelected(true);
        Band* g3 = Add<Band>(*root);
        Add<Row>(*g3);
        return root;
    }

    uint32_t m_savedHeight = 18;
};

// Without a layout Rebuild does not ask the factory for a tree, so the getters have to cope with a
// null root.
TEST_F(TableViewTest, NeedsALayout) {
    auto doc = Activities(1);
    TestTable table(doc.get(), Tree);
    table.Rebuild();
    EXPECT_EQ(table.builds, 0);
    EXPECT_EQ(table.GetRoot(), nullptr);
    EXPECT_EQ(table.GetContentWidth(), 0.0f);
    EXPECT_EQ(table.GetSelectedRow(), nullptr);
}

TEST_F(TableViewTest, RebuildRegroupAndCollapse) {
    auto doc = Activities(1);
    WBSLayout layout(doc.get());
    TestTable table(doc.get(), Tree);
    table.SetLayout(&layout);

    table.Rebuild();
    table.Rebuild();
    EXPECT_EQ(table.builds, 1);  // the tree is kept; only the list is refilled
    ASSERT_EQ(table.GetVisibleRows().Size(), 6u);
    EXPECT_EQ(table.GetSelectedRow(), table.GetVisibleRows().rows[3]);

    // Level 2 closes G2 but not G3, which is at level 1 and keeps its row. The selected row lies
    // under G2, and once it is no longer listed the table reports no selection.
    table.CollapseToLevel(2);
    EXPECT_EQ(table.GetVisibleRows().Size(), 4u);  // G1, G2 (collapsed), G3, its row
    EXPECT_EQ(table.GetSelectedRow(), nullptr);

    table.CollapseAll();
    EXPECT_EQ(table.GetVisibleRows().Size(), 2u);  // only the root's children
    EXPECT_EQ(table.builds, 1);

    table.Regroup();
    EXPECT_EQ(table.builds, 2);
    EXPECT_EQ(table.GetVisibleRows().Size(), 6u);  // a fresh tree, all expanded again
}

TEST_F(TableViewTest, AnotherLayoutGetsItsOwnTree) {
    // Bands keep pointers to their layout's grouping entries: a tree must not outlive the
    // layout it was built for.
    auto doc = Activities(1);
    auto first = std::make_unique<WBSLayout>(doc.get());
    WBSLayout second(doc.get());
    TestTable table(doc.get(), Tree);
    table.SetLayout(first.get());
    table.Rebuild();
    // The layout is destroyed while the table was last told to use it, so the switch must get by
    // without reading through the old pointer.
    first.reset();
    table.SetLayout(&second);
    table.Rebuild();
    EXPECT_EQ(table.builds, 2);
    EXPECT_EQ(table.GetVisibleRows().Size(), 6u);
    table.Rebuild();
    EXPECT_EQ(table.builds, 2);  // the same layout keeps its tree
}

TEST_F(TableViewTest, ContentSizesWithClampedMetrics) {
    auto doc = Activities(1);
    WBSLayout layout(doc.get());
    layout.GetColumns()->push_back(std::make_unique<Column>(416, 100.0f, doc.get()));
    layout.GetColumns()->push_back(std::make_unique<Column>(552, 0.0f, doc.get()));
    struct Case {
        float scale;
        uint32_t rowHeight;
        uint32_t lines;
        float width, header, row;
    };
    // At scale 1.5 the header is 30 * 1.5 = 45 and a row is 18 * 1.5 * 2 lines = 54, so six rows
    // give a content height of 45 + 324 = 369. A saved height of 0 becomes 1.
    const Case cases[] = {
        {1.0f, 18, 1, 101.0f, 30.0f, 18.0f},
        {1.5f, 18, 2, 151.5f, 45.0f, 54.0f},
        {1.0f, 0, 1, 101.0f, 30.0f, 1.0f},  // a zero height never reaches a division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SetDisplayScale(c.scale);
        SavedSettings().tableFormat.rowHeight = c.rowHeight;
        TestTable table(doc.get(), Tree);
        table.SetLayout(&layout);
        table.SetLinesPerRow(c.lines);
        table.ApplyScale();
        table.Rebuild();
        EXPECT_FLOAT_EQ(table.GetContentWidth(), c.width);
        EXPECT_FLOAT_EQ(table.GetHeaderHeight(), c.header);
        EXPECT_FLOAT_EQ(table.GetRowHeight(), c.row);
        EXPECT_FLOAT_EQ(table.GetContentHeight(), c.header + 6 * c.row);
        const auto rowAt = [&table](float y) { return RowUnderPoint(table, y, 1.0f, y); };
        // The lower edge of the last row belongs to no row: in the second case y = 369 gives -1,
        // while 45 + 54 * 5.5 = 342 falls in row 5.
        EXPECT_EQ(rowAt(c.header - 0.5f), -1);
        EXPECT_EQ(rowAt(c.header + c.row * 5.5f), 5);
        EXPECT_EQ(rowAt(c.header + c.row * 6.0f), -1);
    }
}

// The right and bottom edges count: 10 + 9 = 19 and 20 + 9 = 29 are inside. By that rule alone an
// empty rectangle would contain the point 0, 0, so it needs an answer of its own.
TEST(RectContains, EdgesAreInside) {
    const RectF box{10, 20, 9, 9};
    EXPECT_TRUE(RectContains(box, 19, 29));
    EXPECT_TRUE(RectContains(box, 10, 20));
    EXPECT_FALSE(RectContains(box, 19.01f, 29));
    EXPECT_FALSE(RectContains(RectF{}, 0, 0));  // before the first paint nothing is hit
}

}  // namespace
}  // namespace kestrel::view
