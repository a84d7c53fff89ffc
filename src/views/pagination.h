#pragma once
// Cutting a print into pages: table columns across, rows down and the periods of the time-phased
// spreadsheet across, in the pixels the views draw in; the grid they make, numbered across then
// down; the search for the scale that fits a print into N x M pages; and what the user is told
// about the result. Plain arithmetic, no views and no toolkit.
//
//   auto columns = PaginateColumns(widths, printableWidth, kAllColumns);
//   auto rows = PaginateRows(rowCount, rowHeight, headerHeight, printableHeight);
//   if (!rows) ...                                    // not one row fits below the header
//   PageSlot slot = SlotOfPage(k, across);            // page k (from 1) -> column c, row r
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kestrel::view {

/// Table columns [first, end) of one page, starting at content x, `width` pixels wide.
struct ColumnPage {
    int first = 0;
    int end = 0;
    int x = 0;
    int width = 0;
    bool operator==(const ColumnPage&) const noexcept = default;
};

/// Listed rows [first, end) of one page, from content y (the header above them), `height` pixels
/// with the header.
struct RowPage {
    size_t first = 0;
    size_t end = 0;
    int y = 0;
    int height = 0;
    bool operator==(const RowPage&) const noexcept = default;
};

/// Spreadsheet periods [first, end) of one page: the period area from x (the sheet's date
/// coordinate, label column not counted), `width` pixels with the label column.
struct PeriodPage {
    size_t first = 0;
    size_t end = 0;
    int x = 0;
    int width = 0;
    bool operator==(const PeriodPage&) const noexcept = default;
};

/// Every column, or only those within the pane's on-screen width.
constexpr int kAllColumns = -1;

/// Columns in order across pages of width `pw`. A column joins the page while the page stays
/// narrower than pw; a column as wide as the page or wider has a page of its own, clipped to pw,
/// so no page is ever empty. With `paneLimit` >= 0, the columns end before the one whose running
/// total passes it.
std::vector<ColumnPage> PaginateColumns(std::span<const int> widths, int pw, int paneLimit);

/// Rows down pages of height `ph`, the header repeated on each: as many whole rows as fit below
/// it. Nothing when not one row fits (or a height is not positive); a table without rows still
/// prints its header on one page.
std::optional<std::vector<RowPage>> PaginateRows(size_t rowCount, float rowHeight,
                                                 float headerHeight, int ph);
/// How many pages PaginateRows makes, without making them.
std::optional<size_t> CountRowPages(size_t rowCount, float rowHeight, float headerHeight, int ph);

/// Periods across pages: `periodX` the periods' x ascending, the print range [xs, xe], the label
/// column `labelWidth` repeated on every page, `firstSpace` the width the first page has (less
/// than pw when it shares the table's last page).
std::vector<PeriodPage> PaginatePeriods(std::span<const float> periodX, float xs, float xe,
                                        float labelWidth, int pw, int firstSpace);

/// Chart pages needed for a range `xe - xs` wide that starts after `shared` pixels of the table's
/// last page are left for it (0 without a table): never negative.
int ChartPagesAcross(float xs, float xe, int pw, int shared);

/// The column and row of page k (from 1) in a grid numbered across then down.
struct PageSlot {
    int column = 0;
    int row = 0;
    bool operator==(const PageSlot&) const noexcept = default;
};
PageSlot SlotOfPage(int page, int across) noexcept;

/// Pages at most printed of one grid.
constexpr int kMaxPrintedPages = 1000;
/// Grids above this many pages are announced.
constexpr int kManyPages = 50;

/// The messages of a print's notices, and the footer's page of pages.
inline constexpr int kSmallScaleMessage = 214;    ///< the percent
inline constexpr int kZeroScaleMessage = 215;
inline constexpr int kNoGridMessage = 216;
inline constexpr int kManyPagesMessage = 217;     ///< the count
inline constexpr int kTooManyPagesMessage = 309;  ///< appended to the one above: the pages printed
inline constexpr int kPageOfPagesText = 219;      ///< the page, the pages

/// What the user is told before a print: a scale below 20 % (with the percent), a zero scale
/// that falls back to 100 %, no grid could be made, more than 50 pages (with the count; and
/// above 1000, that only the first are printed).
struct PrintNotices {
    bool smallScale = false;  ///< kSmallScaleMessage
    int scalePercent = 0;
    bool zeroScale = false;  ///< kZeroScaleMessage
    bool noGrid = false;     ///< kNoGridMessage
    bool manyPages = false;  ///< kManyPagesMessage
    int pages = 0;
    bool tooManyPages = false;  ///< kTooManyPagesMessage
};

/// The scale to print at from the chosen one: below 0.2 warns; exactly 0 warns again and prints
/// at 1.0.
float CheckPrintScale(float scale, PrintNotices& notices);
/// The pages printed of a grid of `pages` (at least 1, at most 1000), with the notices it needs.
/// `paginated` false (no grid) prints nothing.
int PagesToPrint(bool paginated, long long pages, PrintNotices& notices);

/// Pages a count at some scale needs.
struct PageCount {
    bool paginated = false;
    long long across = 0;
    long long down = 0;
};

/// The largest percent p of 100, 100 - step, 100 - 2 step ... at which `count(p / 100)` fits in
/// `wide` x `tall` pages, the step a fifth of min(100 / across, 100 / down) at 100 %; p over 100,
/// or 0 when none fits. Only positive scales are tried, so no size is ever divided by 0.
float FitPrintScale(const std::function<PageCount(float scale)>& count, int wide, int tall);

}  // namespace kestrel::view
