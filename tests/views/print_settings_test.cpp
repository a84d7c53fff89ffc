/*
 * Checks the print settings block and the free functions around it, from stored defaults to the
 * drawn margin preview. Storing a page size derives the margin limits and pulls the block's
 * margins inside them, and the preview then takes its paper from that stored size. The text
 * readers work apart from the block: they turn typed text into a value plus flags saying whether
 * it was altered. Date helpers either clamp a range to the chart or return a code for the rule a
 * date breaks.
 */
#include "views/print_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel::view {
namespace {

TEST(PrintSettings, AFreshBlockPrintsEverythingAtOneHundredPercent) {
    const PrintSettings s;
    EXPECT_TRUE(s.printTable && s.printAllColumns && s.printChart && s.printHeader &&
                s.printFooter && s.useScale);
    EXPECT_FALSE(s.fitToPages);
    EXPECT_EQ(s.scale, 1.0f);
    EXPECT_EQ(s.fitPagesWide, 1);
    EXPECT_EQ(s.fitPagesTall, 1);
    EXPECT_FLOAT_EQ(s.headerHeight, 0.3f);
    EXPECT_FLOAT_EQ(s.footerHeight, 0.3f);
    for (float margin : {s.marginLeft, s.marginRight, s.marginTop, s.marginBottom})
        EXPECT_FLOAT_EQ(margin, 0.2f);
    // Empty dates: 0 seconds, yet not null and without marks.
    for (const s_date* d : {&s.printStart, &s.printFinish}) {
        EXPECT_EQ(d->seconds(), 0);
        EXPECT_FALSE(d->is_null());
        EXPECT_FALSE(d->is_blank());
        EXPECT_EQ(d->suffix_kind(), 0u);
    }
}

TEST(PrintSettings, ThePageSizeSetsTheMarginLimitsAndMarginsStayWithinThem) {
    PrintSettings s;
    s.marginLeft = 5.0f;     // beyond 0.3 x 8
    s.marginRight = -1.0f;   // typed below zero
    s.marginTop = 4.0f;
    // Assigning a margin checks nothing; the clamping happens in this call, which first needs the
    // limits. Across, the limit is 0.3 x 8 = 2.4, so 5.0 becomes 2.4 and -1.0 becomes 0.
    StorePageSize(s, 8.0f, 10.0f);
    EXPECT_FLOAT_EQ(s.pageWidthInches, 8.0f);
    EXPECT_FLOAT_EQ(s.maxMarginHorizontal, 2.4f);
    EXPECT_FLOAT_EQ(s.maxMarginVertical, 3.0f - 0.3f);  // less half the two bands
    EXPECT_FLOAT_EQ(s.marginLeft, 2.4f);
    EXPECT_EQ(s.marginRight, 0.0f);
    EXPECT_FLOAT_EQ(s.marginTop, 2.7f);
    EXPECT_FLOAT_EQ(s.marginBottom, 0.2f);

    // A page too small for its bands allows no margin at all, never a negative one.
    StorePageSize(s, 1.0f, 1.0f);
    EXPECT_EQ(s.maxMarginVertical, 0.0f);
    // The second call clamps what the first one left: 2.7 drops to 0, since 0.3 x 1 less 0.3
    // leaves no room.
    EXPECT_EQ(s.marginTop, 0.0f);
}

TEST(PrintSettings, TheChartRangeHoldsTheDates) {
    const s_date first(2024, 1, 1), last(2024, 12, 30);
    struct Case { const char* what; s_date start, finish; s_date startAfter, finishAfter; };
    const Case cases[] = {
        {"empty dates take the chart's", s_date(0), s_date(0), first, last},
        {"dates inside stay", s_date(2024, 3, 1), s_date(2024, 5, 1), s_date(2024, 3, 1),
         s_date(2024, 5, 1)},
        {"dates outside are pulled in", s_date(2023, 3, 1), s_date(2025, 5, 1), first, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clamp writes through its first two arguments, so it gets copies and the case table
        // stays const.
        s_date start = c.start, finish = c.finish;
        ClampToChartRange(start, finish, first, last);
        EXPECT_EQ(start.seconds(), c.startAfter.seconds());
        EXPECT_EQ(finish.seconds(), c.finishAfter.seconds());
    }
}

TEST(PrintSettings, WhatTheEditsGiveWhenApplied) {
    struct Scale { std::wstring text; float scale; bool zero, capped; };
    // Blank and 0 both fall back to full scale and set the zero flag. 500 percent is the limit
    // itself and so not capped, while 750 is. Reading stops at the first non-digit, so "12abc"
    // counts as 12.
    const Scale scales[] = {
        {L"", 1.0f, true, false},    {L"0", 1.0f, true, false},   {L"75", 0.75f, false, false},
        {L"500", 5.0f, false, false}, {L"750", 5.0f, false, true}, {L"12abc", 0.12f, false, false},
    };
    for (const Scale& c : scales) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const ScaleEntry entry = ReadScalePercent(c.text);
        EXPECT_FLOAT_EQ(entry.scale, c.scale);
        EXPECT_EQ(entry.zero, c.zero);
        EXPECT_EQ(entry.capped, c.capped);
    }
    EXPECT_EQ(ScalePercent(0.757f), 76);
    EXPECT_EQ(ScalePercent(1.0f), 100);

    struct Pages { std::wstring text; int pages; bool corrected; };
    // The count is held to 1 through 500, and a blank entry counts as corrected, unlike an
    // unreadable margin below.
    const Pages pages[] = {{L"3", 3, false}, {L"0", 1, true}, {L"", 1, true}, {L"501", 500, true}};
    for (const Pages& c : pages) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const PageCountEntry entry = ReadPageCount(c.text);
        EXPECT_EQ(entry.pages, c.pages);
        EXPECT_EQ(entry.corrected, c.corrected);
    }

    struct Margin { std::wstring text; float inches; bool corrected; };
    // Text without a number gives 0 unflagged, whereas -0.3 gives 0 and is flagged because a real
    // value was changed.
    const Margin margins[] = {
        {L"0.5", 0.5f, false}, {L" 1.25in", 1.25f, false}, {L"-0.3", 0.0f, true},
        {L"2.4", 2.4f, false}, {L"9", 2.4f, true},        {L"x", 0.0f, false},
    };
    for (const Margin& c : margins) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const MarginEntry entry = ReadMargin(c.text, 0.3f * 8.0f);
        EXPECT_FLOAT_EQ(entry.inches, c.inches);
        EXPECT_EQ(entry.corrected, c.corrected);
    }
}

TEST(PrintSettings, MarginSpinsStepByATenthWithinTheLimit) {
    EXPECT_EQ(StepMargin(L"2.9", 1, 3.0f), 3.0f);
    // An empty result means no step is possible: the margin already sits at the end it would move
    // towards.
    EXPECT_FALSE(StepMargin(L"3.0", 1, 3.0f));
    EXPECT_FALSE(StepMargin(L"0.0", -1, 3.0f));
    EXPECT_FLOAT_EQ(*StepMargin(L"0.2", -1, 3.0f), 0.1f);
    EXPECT_EQ(FormatOneDecimal(3.0), L"3.0");
    // 0.25 is exact in binary, so this is a true tie, and it must go up; rounding half to even
    // would give 0.2.
    EXPECT_EQ(FormatOneDecimal(0.25), L"0.3");
    EXPECT_EQ(FormatOneDecimal(2.4000001), L"2.4");
}

TEST(PrintSettings, PickedDatesAreCheckedAgainstTheChartAndEachOther) {
    const s_date first(2024, 1, 1), last(2024, 12, 1);
    // The date being checked comes first, then the other end of the range, then the chart's own
    // limit. Zero means accepted, and a date equal to the chart's limit passes.
    EXPECT_EQ(CheckPrintStart(s_date(2023, 12, 31), last, first), kStartBeforeChart);
    EXPECT_EQ(CheckPrintStart(s_date(2024, 6, 1), s_date(2024, 5, 1), first), kStartAfterFinish);
    EXPECT_EQ(CheckPrintStart(s_date(2024, 6, 1), last, first), 0);
    EXPECT_EQ(CheckPrintFinish(s_date(2024, 12, 2), first, last), kFinishAfterChart);
    EXPECT_EQ(CheckPrintFinish(s_date(2024, 2, 1), s_date(2024, 3, 1), last), kFinishBeforeStart);
    EXPECT_EQ(CheckPrintFinish(last, first, last), 0);
}

TEST(PrintSettings, TheMarginPreviewIsCentredAndScaledFromThePaper) {
    const PixelRect space{100, 50, 300, 250};
    // Letter: portrait, 100 x 112 at scale 1.
    const PaperInches letter{8.5f, 11.0f};
    const PixelRect page = PreviewPageRect(space, letter, 1.0f);
    // The space is centred on (200, 150), so a 100 x 112 page runs from 150 to 250 across and from
    // 94 to 206 down.
    EXPECT_EQ(page, (PixelRect{150, 94, 250, 206}));
    EXPECT_EQ(PreviewPageRect(space, {11.0f, 8.5f}, 1.0f), (PixelRect{126, 98, 273, 202}));
    EXPECT_EQ(PreviewPageRect(space, letter, 2.0f).Width(), 200);

    const MarginLines lines = PreviewMarginLines(page, letter, 0.85f, 1.7f, 1.1f, 2.2f);
    // 0.85 is a tenth of 8.5 inches, hence 10 of 100 pixels: 150 + 10 = 160. The top line is 94 +
    // 11 = 105. The right and bottom lines land one pixel further in than 250 - 20 and 206 - 22.
    EXPECT_EQ(lines, (MarginLines{160, 229, 105, 183}));

    // Before the first print the preview draws the default paper.
    PrintSettings s;
    EXPECT_EQ(PreviewPaper(s, letter).width, 8.5f);
    StorePageSize(s, 8.0f, 10.5f);
    EXPECT_EQ(PreviewPaper(s, letter).width, 8.0f);
}

}  // namespace
}  // namespace kestrel::view
