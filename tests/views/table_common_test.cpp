// The arithmetic the tables share: which rows and columns a paint covers, and which column a
// boundary pixel belongs to.
#include <gtest/gtest.h>

#include "layouts/layout.h"
#include "views/table_common.h"

namespace kestrel::view {
namespace {

TEST(VisibleRowRange, CoversEveryRowThatShowsBelowTheHeader) {
    struct Case {
        size_t count;
        float originY, clientHeight;
        size_t first, end;
    };
    // Header 30, rows 18: listed row i lies at 30 + 18 i in content.
    const Case cases[] = {
        {10, 0, 100, 0, 4},                      // row 3 (84 to 102) shows in part
        {10, 0, 102, 0, 4},                      // ends on a row boundary: row 4 starts at 102
        {10, 10, 100, 0, 5},                     // scrolled 10: rows 0 to 4 meet 40 to 110
        {10, 36, 100, 2, 6}, {3, 0, 500, 0, 3},  // fewer rows than room
        {3, 400, 100, 3, 3},                     // scrolled past the end
        {0, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " rows from " << c.originY);
        const RowRange range = VisibleRowRange(c.count, 30.0f, 18.0f, c.originY, c.clientHeight);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.end, c.end);
    }
}

TEST(ColumnAt, BoundaryPixelsBelongToTheColumnOnTheRight) {
    const std::vector<float> edges{0.0f, 100.0f, 150.0f};
    struct Case {
        float x;
        int column;
    };
    const Case cases[] = {{-0.5f, -1}, {0.0f, 0},   {99.9f, 0},
                          {100.0f, 1}, {149.9f, 1}, {150.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ColumnAt(edges, c.x), c.column);
    }
    const ColumnRange shown = VisibleColumnRange(edges, 100.0f, 30.0f);
    EXPECT_EQ(shown.first, 1);
    EXPECT_EQ(shown.end, 2);
}

TEST(HeaderGestures, PressAfterALostReleaseStartsAfresh) {
    ActivityLayout layout(nullptr);
    layout.AddColumn(120, 100.0f);
    layout.AddColumn(122, 50.0f);
    const std::vector<float> edges{0.0f, 100.0f, 150.0f};
    HeaderGestures header;
    // A resize whose release never arrived, then a press on the second header cell.
    ASSERT_EQ(header.OnPress(edges, 100.0f, 10.0f, 30.0f, 1.0f), HeaderGestures::Press::Resize);
    ASSERT_EQ(header.OnPress(edges, 120.0f, 10.0f, 30.0f, 1.0f), HeaderGestures::Press::Grab);
    EXPECT_EQ(header.ResizeColumn(), -1);
    header.OnMove(kMouseLeft, layout.GetColumns(), edges, 20.0f, 10.0f, 30.0f, 1.0f, 0);
    EXPECT_EQ(layout.GetColumn(0)->Width(), 100.0f);
    EXPECT_EQ(header.DropTarget(), 0);
}

}  // namespace
}  // namespace kestrel::view
