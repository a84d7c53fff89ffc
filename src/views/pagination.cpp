/*
 * Splits columns, rows and periods into page lists, each in one pass over its arguments with no
 * state kept between calls. Column and period cuts go left to right and close a page when the next
 * item would fill it. Row cuts use a fixed number of whole rows per page, found by one helper that
 * both the counting and the listing function call, so the two agree. The scale search calls back
 * into its caller to count pages at each try, and the notice functions set flags and return the
 * value the caller goes on with.
 */
#include "views/pagination.h"

#include <algorithm>
#include <cmath>

namespace kestrel::view {

std::vector<ColumnPage> PaginateColumns(std::span<const int> widths, int pw, int paneLimit) {
    std::vector<ColumnPage> pages;
    if (pw <= 0) return pages;
    ColumnPage current;
    long long contentWidth = 0;  // of the current page, before clipping to pw
    long long running = 0;
    const int count = int(std::min<size_t>(widths.size(), size_t(1) << 30));
    for (int i = 0; i < count; ++i) {
        // A negative width counts as 0, so the totals never run backwards.
        const int w = std::max(widths[size_t(i)], 0);
        running += w;
        // The pane shows columns up to its right edge: the one crossing it is left out, but
        // the first column always prints.
        if (paneLimit >= 0 && running > paneLimit && i > 0) break;
        // With widths 40, 50, 30 and pw 100, the first two make 90 and the third would make 120,
        // so it opens a page at x 90. Columns that add up to exactly pw split as well. The first
        // condition keeps an empty page from being stored when a page's first column alone reaches
        // pw.
        if (current.end > current.first && contentWidth + w >= pw) {
            pages.push_back(current);
            // x moves on by the unclipped width: after a 150-pixel column on a 100-pixel page, the
            // next page starts at 150.
            current = ColumnPage{i, i, int(std::min<long long>(current.x + contentWidth, 1 << 30)), 0};
            contentWidth = 0;
        }
        current.end = i + 1;
        contentWidth += w;
        current.width = int(std::min<long long>(contentWidth, pw));
    }
    if (current.end > current.first) pages.push_back(current);
    return pages;
}

namespace {

// Whole rows below the header of a page; nothing when not one fits.
std::optional<size_t> RowsPerPage(float rowHeight, float headerHeight, int ph) {
    // The comparisons are negated so that a NaN height fails them too.
    if (!(rowHeight > 0.0f) || !std::isfinite(rowHeight) || !(headerHeight >= 0.0f) ||
        !std::isfinite(headerHeight) || ph <= 0)
        return std::nullopt;
    // A page of 700 with a header of 20 and rows of 18 gives 680 / 18 = 37.7, so 37 rows.
    const double perPage = std::trunc((double(ph) - headerHeight) / rowHeight);
    if (!(perPage >= 1.0)) return std::nullopt;
    return size_t(std::min(perPage, 1e9));
}

}  // namespace

std::optional<size_t> CountRowPages(size_t rowCount, float rowHeight, float headerHeight, int ph) {
    const auto r = RowsPerPage(rowHeight, headerHeight, ph);
    if (!r) return std::nullopt;
    // Rounds up: 100 rows at 37 a page give 136 / 37 = 3 pages.
    return rowCount == 0 ? 1 : (rowCount + *r - 1) / *r;
}

std::optional<std::vector<RowPage>> PaginateRows(size_t rowCount, float rowHeight,
                                                 float headerHeight, int ph) {
    const auto perPage = RowsPerPage(rowHeight, headerHeight, ph);
    if (!perPage) return std::nullopt;
    const size_t r = *perPage;
    const int header = int(headerHeight);
    std::vector<RowPage> pages;
    if (rowCount == 0) {
        pages.push_back({0, 0, 0, header});
        return pages;
    }
    const int block = int(std::trunc(double(r) * rowHeight));
    const size_t count = (rowCount + r - 1) / r;
    pages.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t first = i * r;
        const size_t end = std::min(first + r, rowCount);
        // From the page's first row itself: i x trunc(r x height) drifts by up to a pixel per page
        // at fractional heights and would cut rows at the tops of later pages.
        const int y = int(std::min(std::trunc(double(first) * rowHeight), 2e9));
        // With rows of 18 and a header of 20, a full page of 37 rows is 686 high and a last page
        // of 26 rows is 488.
        const int height = end - first == r
                               ? header + block
                               : int(std::trunc(headerHeight + double(end - first) * rowHeight));
        pages.push_back({first, end, y, height});
    }
    return pages;
}

// An entry of periodX past xs serves as the right edge of the period before it. With entries 0,
// 50, 100, 150, 200, a range of 0 to 200, a label of 30 and pages of 140, the result is [0, 2) at
// x 0 and [2, 4) at x 100, each 130 wide.
std::vector<PeriodPage> PaginatePeriods(std::span<const float> periodX, float xs, float xe,
                                        float labelWidth, int pw, int firstSpace) {
    std::vector<PeriodPage> pages;
    if (pw <= 0 || periodX.empty()) return pages;
    const double label = std::max(0.0f, labelWidth);
    double start = xs;
    double space = firstSpace;
    int used = 0;
    bool firstPage = true;
    PeriodPage current;
    bool open = false;
    auto close = [&] {
        current.width = int(std::trunc(used + label));
        pages.push_back(current);
    };
    for (size_t i = 0; i < periodX.size(); ++i) {
        const double x = periodX[i];
        if (!(x > xs)) continue;
        if (x > xe) break;
        if (!open) {
            current = PeriodPage{i > 0 ? i - 1 : 0, i, int(std::trunc(start)), 0};
            open = true;
        }
        if (i < 2) {
            // The first periods always extend the first page, which then counts as a whole one.
            used = int(std::trunc(x - start));
            current.end = i;
            if (firstPage) space = pw;
        } else if (x - start + label < space) {
            used = int(std::trunc(x - start));
            current.end = i;
        } else {
            close();
            firstPage = false;
            // The next page starts where the last period that fitted ended.
            start += used;
            space = pw;
            current = PeriodPage{current.end, i, int(std::trunc(start)), 0};
            used = int(std::trunc(x - start));
        }
    }
    if (open) close();
    return pages;
}

int ChartPagesAcross(float xs, float xe, int pw, int shared) {
    if (pw <= 0) return 0;
    // A range of 2500 with pages of 1000 and 300 shared gives 2.2, so 3 pages. A range that fits
    // in the shared space needs none.
    const double g = (double(xe) - xs - std::max(shared, 0)) / pw;
    if (!(g > 0.0)) return 0;
    return int(std::min(std::ceil(g), 1e9));
}

PageSlot SlotOfPage(int page, int across) noexcept {
    if (across <= 0 || page <= 0) return {};
    // Page 5 of a grid 3 across is column 1, row 1, both counted from 0.
    return {(page - 1) % across, (page - 1) / across};
}

float CheckPrintScale(float scale, PrintNotices& notices) {
    if (!(scale >= 0.2f)) {
        notices.smallScale = true;
        notices.scalePercent = std::isfinite(scale) ? int(std::trunc(scale * 100.0f)) : 0;
    }
    // Negative, NaN and infinite scales fall back to 1.0 just as 0 does.
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        notices.zeroScale = true;
        return 1.0f;
    }
    return scale;
}

int PagesToPrint(bool paginated, long long pages, PrintNotices& notices) {
    if (!paginated) {
        notices.noGrid = true;
        return 0;
    }
    if (pages > kManyPages) {
        notices.manyPages = true;
        notices.pages = int(std::min<long long>(pages, 2000000000));
        notices.tooManyPages = pages > kMaxPrintedPages;
    }
    const long long printed = std::min<long long>(pages, kMaxPrintedPages);
    // A grid that counts no pages still prints one.
    return printed > 0 ? int(printed) : 1;
}

float FitPrintScale(const std::function<PageCount(float scale)>& count, int wide, int tall) {
    wide = std::max(wide, 1);
    tall = std::max(tall, 1);
    const PageCount whole = count(1.0f);
    const double across = double(std::max<long long>(whole.across, 1));
    const double down = double(std::max<long long>(whole.down, 1));
    // With 5 pages across and 4 down at 100 %, the step is min(20, 25) / 5 = 4, so the tries are
    // 100, 96, 92 and so on.
    const float step = float(std::min(100.0 / across, 100.0 / down) / 5.0);
    if (!(step > 0.0f)) return 0.0f;
    // Counted from 100 rather than stepped down, so no error builds up over thousands of steps;
    // the last try is the smallest positive percent.
    for (long long i = 0;; ++i) {
        const float p = float(100.0 - double(i) * double(step));
        if (!(p > 0.0f)) break;
        const PageCount c = i == 0 ? whole : count(p / 100.0f);
        if (c.paginated && c.across <= wide && c.down <= tall) return p / 100.0f;
    }
    return 0.0f;
}

}  // namespace kestrel::view
