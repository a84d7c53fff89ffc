#pragma once
// The two-band header over a timescale, frozen at the top of the pane: column captions in the
// lower band, band captions in the upper one. The Gantt chart and the time-phased sheet paint it
// alike; the sheet's starts right of its label column.
//
//   DrawTimescaleHeader(canvas, font, timescale, visible, {.left = 0, .right = width,
//                       .top = originY, .height = header, .clientRight = originX + clientWidth},
//                       columnWidth);
#include "views/gantt_timescale.h"

namespace kestrel::view {

class Canvas;
class Font;

/// Where the header lies, in content pixels.
struct TimescaleHeaderPlace {
    float left = 0.0f;         ///< the timescale's first column date
    float right = 0.0f;        ///< the content width: where the timescale ends
    float top = 0.0f;          ///< the canvas origin's y, so the header stays on top
    float height = 0.0f;       ///< both bands
    float clientRight = 0.0f;  ///< the pane's right edge; blanked beyond `right`
};

/// A date's content x in whole pixels: the timescale's x at `columnWidth`, from `left`.
float TimescaleX(const Timescale& timescale, int64_t seconds, float columnWidth, float left);

/// Paints the header over columns `visible` of `timescale`. Bands that end before the first
/// visible column are skipped without a walk; a band caption is kept on the timescale, so the
/// chart's edges never cut the first and last ones in half.
void DrawTimescaleHeader(Canvas& canvas, Font& font, const Timescale& timescale,
                         Timescale::Window visible, const TimescaleHeaderPlace& place,
                         float columnWidth);

}  // namespace kestrel::view
