/*
 * Paints from back to front: white background, horizontal rules, a caption for each visible
 * column, the bands overlapping those columns, then the strip right of the timescale. Columns and
 * bands share one date-to-pixel conversion, so lines for equal dates meet. Band dates must ascend,
 * because the first band is found by binary search.
 */
#include "views/timescale_header.h"

#include <algorithm>
#include <cmath>

#include "views/draw/canvas.h"
#include "views/draw/font.h"

namespace kestrel::view {
namespace {

constexpr uint32_t kCaptionFormat =
    kTextSingleLine | kTextCenter | kTextVCenter | kTextWordEllipsis | kTextNoPrefix;

}  // namespace

float TimescaleX(const Timescale& timescale, int64_t seconds, float columnWidth, float left) {
    // Truncates after adding left, so 33.4 with left 10.5 gives 43.
    return std::trunc(timescale.DateToX(seconds, columnWidth) + left);
}

void DrawTimescaleHeader(Canvas& canvas, Font& font, const Timescale& timescale,
                         Timescale::Window visible, const TimescaleHeaderPlace& place,
                         float columnWidth) {
    const float left = place.left, right = place.right, top = place.top;
    const float half = place.height / 2.0f;
    const auto x = [&](int64_t seconds) {
        return TimescaleX(timescale, seconds, columnWidth, left);
    };
    canvas.FillRect(Color::White, left + 1.0f, top, right - left - 1.0f, place.height);
    canvas.DrawLine(kSolid, Color::Grey200, left, top, right, top, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, left, top + half, right, top + half, 1.0f);
    canvas.DrawLine(kSolid, Color::Grey100, left, top + place.height, right, top + place.height,
                    1.0f);

    const int32_t unit = timescale.Unit();
    const std::vector<int64_t>& columns = timescale.ColumnDates();
    // An empty window, or one reaching past the column dates, gets no captions; the check also
    // keeps the indexing below in range.
    if (visible.first < visible.end && visible.end <= columns.size()) {
        for (size_t i = visible.first; i < visible.end; ++i) {
            const float x1 = x(columns[i]);
            // A column's caption spans up to the next column, so months of unequal length keep
            // their captions over their own cells.
            const float x2 = i + 1 < columns.size() ? x(columns[i + 1]) : x1 + columnWidth;
            canvas.DrawLine(kSolid, Color::Grey100, x1, top + half, x1, top + place.height, 1.0f);
            canvas.DrawTextColored(font, Color::Black, kCaptionFormat, 0,
                                   GetTimescaleLabel(s_date(columns[i]), unit, true), x1,
                                   top + half, x2 - x1, half);
        }
        const int64_t a = columns[visible.first], b = columns[visible.end - 1];
        const std::vector<int64_t>& bands = timescale.BandDates();
        auto first = std::lower_bound(bands.begin(), bands.end(), a);
        // The search finds the first band starting at or after a, but the one before may still
        // cover it: with bands 0, 30, 60 and a = 40 it finds 60 and steps back to 30.
        if (first != bands.begin()) --first;
        for (auto it = first; it != bands.end() && *it <= b; ++it) {
            // The last date has no successor, so it only closes the band before it and paints
            // nothing itself.
            const int64_t next = it + 1 != bands.end() ? *(it + 1) : *it;
            if (next < a) continue;
            const float x1 = x(*it), x2 = x(next);
            if (x2 == x1 || x1 > right) continue;
            canvas.DrawLine(kSolid, Color::Grey100, x1, top, x1, top + half, 1.0f);
            // With left 0, a band from -40 to 60 has its caption centred between 2 and 60.
            const float from = std::max(x1, left), to = std::min(x2, right);
            canvas.DrawTextColored(font, Color::Black, kCaptionFormat, 0,
                                   GetTimescaleLabel(s_date(*it), unit, false), from + 2.0f, top,
                                   to - from - 2.0f, half);
        }
    }
    if (place.clientRight > right + 1.0f)
        canvas.FillRect(Color::White, right + 1.0f, top, place.clientRight - (right + 1.0f),
                        place.height);
}

}  // namespace kestrel::view
