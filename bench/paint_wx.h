#pragma once
// The paint figure: a 60-row, 12-column table of text cells with grid lines painted through the
// wx back end onto a memory bitmap. Starts wx when it is not running yet.
#include <optional>

namespace kestrel::bench {

/// Milliseconds of one paint (median of several, after one warm-up), or nothing without a
/// display.
std::optional<double> PaintWxMs(int rows = 60, int columns = 12);

}  // namespace kestrel::bench
