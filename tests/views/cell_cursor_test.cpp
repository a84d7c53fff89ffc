/*
 * Moves a cell cursor over a table of two rows and three columns and checks the row and rectangles
 * it resolves. The cursor holds only a position; the row comes from the table's visible list and
 * the cell from the layout's header rectangles, so the layout, the rebuild and the row bounds must
 * be in place first.
 */
#include "views/cell_cursor.h"

#include <gtest/gtest.h>

#include "layouts/layout.h"
#include "views_test_support.h"

namespace kestrel::view {
namespace {

using testing::Activities;
using testing::TestTable;

TEST(CellCursor, FollowsTheListAndTheHeaders) {
    auto doc = Activities(2);
    WBSLayout layout(doc.get());
    for (float x : {0.0f, 80.0f, 200.0f}) {
        layout.GetColumns()->push_back(std::make_unique<Column>(120, 80.0f, doc.get()));
        layout.GetColumns()->back()->SetHeaderRect({x, 0, 80, 30});
    }
    TestTable table(doc.get(), [&doc] {
        auto root = RootRow::Create();
        for (auto& task : doc->activities) root->AddChild(std::make_unique<ActivityRow>(*task));
        return root;
    });
    CellCursor cursor(&table);
    EXPECT_EQ(cursor.GetRow(), nullptr);  // no layout yet
    table.SetLayout(&layout);
    table.Rebuild();
    table.GetVisibleRows().rows[1]->SetBounds({0, 48, 280, 18});

    EXPECT_EQ(cursor.GetRow(), nullptr);  // a new cursor points at no cell
    EXPECT_EQ(cursor.GetCellRect(), RectF{});
    cursor.MoveToNextColumn();
    EXPECT_EQ(cursor.GetColumn(), 0);

    cursor.SetPosition(1, 1);
    EXPECT_EQ(cursor.GetRow(), table.GetVisibleRows().rows[1]);
    // x and width come from the header of column 1, y and height from the bounds of row 1.
    EXPECT_EQ(cursor.GetCellRect(), (RectF{80, 48, 80, 18}));
    EXPECT_EQ(cursor.GetFrameRect(), (RectF{81, 48, 79, 18}));
    // The frame inset by 1 on each side: 81 + 1, 48 + 1, 79 - 2, 18 - 2.
    EXPECT_EQ(cursor.GetInnerRect(), (RectF{82, 49, 77, 16}));

    cursor.MoveToNextColumn();
    cursor.MoveToNextColumn();
    EXPECT_EQ(cursor.GetColumn(), 2);  // stays on the last column
    EXPECT_EQ(cursor.GetRowIndex(), 1);

    cursor.SetPosition(1, 2);  // one past the list
    EXPECT_EQ(cursor.GetRow(), nullptr);
    EXPECT_EQ(cursor.GetCellRect(), RectF{});
    cursor.SetPosition(7, 0);  // past the columns
    EXPECT_EQ(cursor.GetCellRect(), RectF{});
}

}  // namespace
}  // namespace kestrel::view
