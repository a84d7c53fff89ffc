/*
 * Turns sizes and input into scroll positions, selected rows and visibility answers, all in pixels
 * or row indexes and with no state kept between calls. ScrollRange yields the upper limit that
 * ClampPosition and WheelPosition take as their range, and RowsPerPage yields the page that
 * MoveSelection steps by. KeepRowInView, ShowSpan and ScrollByKey are given no range, so their
 * results can lie past the end of the content until they are clamped.
 */
#include "app/pane_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel::app {

int ScrollRange(float content, int client) {
    // A view may report anything; only a finite size within int counts.
    if (!std::isfinite(content) || content <= 0.0f) return 0;
    // Half of int's maximum leaves room for the + 1 below, so the final cast cannot overflow.
    const double whole = std::min<double>(std::trunc(content), std::numeric_limits<int>::max() / 2);
    // Content 500.7 in a client of 200 gives 500 - 200 + 1 = 301; a negative client counts as 0.
    const long long range = static_cast<long long>(whole) - std::max(client, 0) + 1;
    return range < 0 ? 0 : static_cast<int>(range);
}

int ClampPosition(long position, int range) {
    if (range <= 0 || position <= 0) return 0;
    return position > range ? range : static_cast<int>(position);
}

int WheelPosition(int position, int rotation, int delta, int lines, int lineStep, int range) {
    if (delta < 1) delta = 120;
    if (lines < 1) lines = 3;
    // A fine-grained wheel reports parts of a notch: they move as much of the step.
    const long long pixels = -static_cast<long long>(rotation) * lines * lineStep / delta;
    // Clamped while still 64 bits wide, because long may have only 32. Rotation -120 with delta
    // 120, 3 lines and a step of 18 adds 54.
    const long long target = std::clamp<long long>(position + pixels, 0, range < 0 ? 0 : range);
    return ClampPosition(long(target), range);
}

int RowsPerPage(int clientHeight, int headerHeight, int rowHeight) {
    if (rowHeight <= 0) return 1;
    return std::max(1, (clientHeight - headerHeight) / rowHeight);
}

int MoveSelection(NavKey key, int index, int count, int rowsPerPage) {
    if (count <= 0) return 0;
    const int last = count - 1;
    index = std::clamp(index, 0, last);
    const int page = std::max(rowsPerPage, 1);
    switch (key) {
    case NavKey::Up: return std::max(index - 1, 0);
    case NavKey::Down: return std::min(index + 1, last);
    // A page moves one row less than it holds: with 10 rows a page, row 20 goes to 11, or to 29 on
    // PageDown.
    case NavKey::PageUp: return std::max(index - page + 1, 0);
    case NavKey::PageDown: return std::min(index + page - 1, last);
    default: return index;
    }
}

int KeepRowInView(int index, int rowHeight, int headerHeight, int clientHeight, int position) {
    const long long top = headerHeight + static_cast<long long>(rowHeight) * index;
    // Where the row's top may stand in the pane: two rows from its top, two from its foot.
    long long from = 2LL * rowHeight;
    // With rows of 20 and a client of 200, the top may stand from 40 to 160. A row at content top
    // 230 seen from position 0 is too low, so the position becomes 230 - 160 = 70.
    long long to = clientHeight - 2LL * rowHeight;
    // A pane too short for both margins shows the row whole below the header, or its top there.
    if (to < from) {
        from = headerHeight;
        to = std::max<long long>(clientHeight - rowHeight, headerHeight);
    }
    if (top - position < from) return static_cast<int>(std::max<long long>(top - from, 0));
    if (top - position > to) return static_cast<int>(std::max<long long>(top - to, 0));
    return position;
}

int ShowSpan(int start, int width, int position, int clientWidth) {
    const long long end = static_cast<long long>(start) + std::max(width, 0);
    // The start wins when the span cannot fit; otherwise a span past the right edge moves just
    // enough, so 300 to 350 in a client of 200 at position 100 gives 150.
    if (start < position || end - start > clientWidth) return std::max(start, 0);
    if (end > static_cast<long long>(position) + clientWidth)
        return static_cast<int>(end - clientWidth);
    return position;
}

int RevealSpan(int start, int width, int position, int clientWidth) {
    const long long end = static_cast<long long>(start) + std::max(width, 0);
    // Partly visible is enough to stay put, while a span that merely touches an edge counts as
    // hidden.
    const bool shows = end > position && start < static_cast<long long>(position) + clientWidth;
    return shows ? position : ShowSpan(start, width, position, clientWidth);
}

bool RowShows(int index, int rowHeight, int headerHeight, int clientHeight, int position) {
    if (index < 0 || rowHeight < 1) return false;
    const long long top = static_cast<long long>(headerHeight) +
                          static_cast<long long>(rowHeight) * index - position;
    // Strict comparisons, since a row that ends at the header or starts at the client's foot has
    // no pixel showing.
    return top + rowHeight > headerHeight && top < clientHeight;
}

bool RowShowsWhole(int index, int rowHeight, int headerHeight, int clientHeight, int position) {
    if (index < 0 || rowHeight < 1) return false;
    const long long top = static_cast<long long>(headerHeight) +
                          static_cast<long long>(rowHeight) * index - position;
    return top >= headerHeight && top + rowHeight <= clientHeight;
}

int AnchoredPosition(int index, int rowHeight, int headerHeight, int top, int anchorHeight) {
    long long down = static_cast<long long>(top) - headerHeight;
    // An anchor height below 1 skips the scaling and so the division. With header 30, top 130 and
    // heights going from 20 to 40, 100 pixels down become 200, and row 8 lands at position 320 -
    // 200 = 120.
    if (anchorHeight >= 1 && rowHeight != anchorHeight)
        down = std::llround(double(down) * rowHeight / anchorHeight);
    const long long position = static_cast<long long>(rowHeight) * std::max(index, 0) - down;
    return static_cast<int>(std::clamp<long long>(position, 0, std::numeric_limits<int>::max()));
}

int ScrollByKey(NavKey key, int position, int rowHeight, int clientHeight, int headerHeight) {
    const int page = std::max(clientHeight - headerHeight, 1);
    switch (key) {
    case NavKey::Up: return position - rowHeight;
    case NavKey::Down: return position + rowHeight;
    case NavKey::PageUp: return position - page;
    case NavKey::PageDown: return position + page;
    default: return position;
    }
}

int PopupLeft(int left, int width, int workAreaRight) {
    // Left 900 and width 300 in an area ending at 1000 give 700; a popup wider than the area can
    // get a negative left edge.
    const long right = std::min(long(left) + long(width), long(workAreaRight));
    return int(right - width);
}

}  // namespace kestrel::app
