// The pane arithmetic: ranges, clamping, the wheel and the selection keys never divide by zero
// or run past an end.
#include "app/pane_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel::app {
namespace {

TEST(ScrollRange, IsContentLessClientPlusOneAndNeverNegative) {
    struct Case { float content; int client; int range; };
    const Case cases[] = {
        {1000.0f, 400, 601},
        {400.0f, 400, 1},    // exactly as tall as the pane: one position to spare
        {399.9f, 400, 0},
        {0.0f, 400, 0},
        {500.0f, 0, 501},
        {500.0f, -5, 501},
        {std::nanf(""), 400, 0},
        {std::numeric_limits<float>::infinity(), 400, 0},
        {-20.0f, 400, 0},
        {1e20f, 10, std::numeric_limits<int>::max() / 2 - 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(ScrollRange(c.content, c.client), c.range);
    }
}

TEST(ClampPosition, HoldsWithinTheRange) {
    EXPECT_EQ(ClampPosition(50, 100), 50);
    EXPECT_EQ(ClampPosition(150, 100), 100);  // a range that shrank takes the position back
    EXPECT_EQ(ClampPosition(-3, 100), 0);
    EXPECT_EQ(ClampPosition(7, 0), 0);
}

TEST(WheelPosition, ANotchMovesTheDesktopsLinesOfLineSteps) {
    struct Case { int position, rotation, delta, lines, step, range, expected; };
    const Case cases[] = {
        {100, -120, 120, 3, 18, 1000, 154},   // toward the user: three lines of 18 down
        {100, 120, 120, 3, 18, 1000, 46},
        {100, -240, 120, 5, 18, 1000, 280},   // two notches at five lines each
        {100, -60, 120, 3, 18, 1000, 127},    // half a notch of a fine wheel
        {100, -120, 0, 0, 18, 1000, 154},     // no delta or line count: 120 and 3
        {10, 240, 120, 3, 18, 1000, 0},       // held at the top
        {990, -120, 120, 3, 18, 1000, 1000},  // and at the end
        {0, -120, 120, 3, 18, 0, 0},          // nothing to scroll
        {0, -2147483647, 1, 3, 18, 5000, 5000},  // an absurd turn does not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position << " " << c.rotation << " " << c.lines);
        EXPECT_EQ(WheelPosition(c.position, c.rotation, c.delta, c.lines, c.step, c.range),
                  c.expected);
    }
}

TEST(MoveSelection, StaysWithinTheRows) {
    struct Case { NavKey key; int index; int count; int page; int expected; };
    const Case cases[] = {
        {NavKey::Down, 9, 10, 5, 9},      // the last row keeps the selection
        {NavKey::Down, 3, 10, 5, 4},
        {NavKey::Up, 0, 10, 5, 0},
        {NavKey::PageDown, 7, 10, 5, 9},  // near the end: the last row
        {NavKey::PageDown, 2, 10, 5, 6},
        {NavKey::PageUp, 2, 10, 5, 0},    // near the top: row 0
        {NavKey::PageUp, 8, 10, 5, 4},
        {NavKey::PageDown, 2, 10, 0, 2},  // a page of no rows moves as one row
        {NavKey::Down, 0, 0, 5, 0},       // no rows at all
        {NavKey::Other, 4, 10, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(MoveSelection(c.key, c.index, c.count, c.page), c.expected);
    }
}

TEST(RowsPerPage, NeverZero) {
    EXPECT_EQ(RowsPerPage(430, 30, 20), 20);
    EXPECT_EQ(RowsPerPage(430, 30, 0), 1);   // a row height of 0 never divides
    EXPECT_EQ(RowsPerPage(20, 30, 20), 1);   // a pane smaller than its header
}

TEST(KeepRowInView, KeepsTwoRowsClearOfTheEdges) {
    // Rows of 20 under a header of 30 in a pane of 400.
    EXPECT_EQ(KeepRowInView(0, 20, 30, 400, 0), 0);
    EXPECT_EQ(KeepRowInView(10, 20, 30, 400, 0), 0);
    EXPECT_EQ(KeepRowInView(20, 20, 30, 400, 0), 70);     // 30 + 400 + 40 - 400
    EXPECT_EQ(KeepRowInView(5, 20, 30, 400, 300), 90);    // 130 - 40
    EXPECT_EQ(KeepRowInView(3, 0, 30, 400, 50), 30);      // height 0: to the row's top
    // A pane too short for the margins: the row whole below the header, from either side.
    EXPECT_EQ(KeepRowInView(20, 20, 30, 50, 0), 400);     // 430 - 30
    EXPECT_EQ(KeepRowInView(2, 20, 30, 50, 200), 40);     // 70 - 30
    EXPECT_EQ(KeepRowInView(20, 20, 30, 70, 0), 380);     // at the foot: 430 - (70 - 20)
    EXPECT_EQ(KeepRowInView(20, 20, 30, 70, 390), 390);   // whole already
    EXPECT_EQ(KeepRowInView(20, 20, 30, 40, 0), 400);     // not whole anywhere: its top shows
}

TEST(ScrollByKey, MovesARowOrAPage) {
    EXPECT_EQ(ScrollByKey(NavKey::Down, 100, 18, 400, 30), 118);
    EXPECT_EQ(ScrollByKey(NavKey::PageUp, 500, 18, 400, 30), 130);
    EXPECT_EQ(ScrollByKey(NavKey::PageDown, 0, 18, 10, 30), 1);  // tiny pane: still moves
}

TEST(ShowSpan, MovesOnlyAsFarAsTheSpanNeeds) {
    struct Case { int start, width, position, client, expected; };
    const Case cases[] = {
        {100, 80, 0, 500, 0},       // already shown
        {450, 80, 0, 500, 30},      // ends at the right edge
        {40, 80, 200, 500, 40},     // left of the pane: starts at its left edge
        {100, 900, 0, 500, 100},    // wider than the pane: its start shows
        {0, 80, 300, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(ShowSpan(c.start, c.width, c.position, c.client), c.expected);
    }
}

TEST(RevealSpan, MovesOnlyForASpanThatShowsNowhere) {
    struct Case { int start, width, position, client, expected; };
    const Case cases[] = {
        {450, 80, 0, 500, 0},     // cut at the right edge, yet it shows: the table stays
        {40, 80, 100, 500, 100},  // cut at the left edge: it stays too
        {500, 80, 0, 500, 80},    // starts where the pane ends: it comes in at the right edge
        {40, 60, 100, 500, 40},   // ends where the pane starts: in at the left edge
        {0, 80, 900, 500, 0},     // far to the left, as after a scroll to the right end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(RevealSpan(c.start, c.width, c.position, c.client), c.expected);
    }
}

TEST(RowShows, CountsARowThatShowsInPartBelowTheHeader) {
    // Header 30, rows 20, a pane 200 high: row i lies at 30 + 20 i in content.
    struct Case { int index, position; bool shows; };
    const Case cases[] = {
        {0, 0, true},    {8, 0, true},   // 190 to 210: its top shows
        {9, 0, false},   // 210: below the pane
        {0, 19, true},   {0, 20, false},  // scrolled under the header
        {-1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.position);
        EXPECT_EQ(RowShows(c.index, 20, 30, 200, c.position), c.shows);
    }
}

TEST(RowShowsWhole, CountsOnlyARowWhollyBelowTheHeaderAndAboveTheFoot) {
    // Header 30, rows 20, a pane 200 high.
    struct Case { int index, position; bool whole; };
    const Case cases[] = {
        {0, 0, true},   {7, 0, true},    // 170 to 190
        {8, 0, false},  // 190 to 210: cut at the foot
        {0, 1, false},  // a pixel under the header
        {1, 20, true},  {-1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.position);
        EXPECT_EQ(RowShowsWhole(c.index, 20, 30, 200, c.position), c.whole);
    }
}

TEST(AnchoredPosition, KeepsTheRowOnItsRowOfThePane) {
    // Header 30; a row whose top showed `top` pixels down when rows were `was` high.
    struct Case { int index, height, top, was, expected; };
    const Case cases[] = {
        {100, 18, 192, 18, 1638},  // the same height: the very pixel (30 + 1800 - 1638 = 192)
        {100, 12, 192, 18, 1092},  // lower: nine rows down still (30 + 9 x 12 = 138)
        {100, 24, 192, 18, 2184},  // taller: nine rows of 24
        {129, 18, 192, 18, 2160},  // moved by a sort: the same row of the pane
        {3, 18, 192, 18, 0},       // nearer the top than the pane allows: from the top
        {10, 18, 21, 18, 189},     // shown in part under the header: as far under it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " in rows of " << c.height);
        EXPECT_EQ(AnchoredPosition(c.index, c.height, 30, c.top, c.was), c.expected);
    }
}

TEST(PopupLeft, StaysAtTheClickUnlessTheScreenEndsFirst) {
    struct Case { int left, width, workRight, expected; };
    const Case cases[] = {
        {100, 280, 1600, 100},
        {1320, 280, 1600, 1320},   // ends exactly at the edge
        {1500, 280, 1600, 1320},   // pushed left to end at the edge
        {1599, 280, 1600, 1320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(PopupLeft(c.left, c.width, c.workRight), c.expected);
    }
}

}  // namespace
}  // namespace kestrel::app
