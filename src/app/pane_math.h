#pragma once
// The arithmetic of a pane: scroll ranges from content and client sizes, clamped positions, the
// wheel, and the selection moves of the navigation keys. No window here, so the rules that must
// never divide by zero or run past an end are tested on their own.
#include <cstdint>

namespace kestrel::app {

/// Scroll steps of the bars, in pixels.
inline constexpr int kHorizontalLine = 20;
inline constexpr int kVerticalLine = 18;
inline constexpr int kPageStep = 100;

/// The largest position of a bar: content - client + 1, never below 0; content sizes that are not
/// numbers or are out of range count as 0.
int ScrollRange(float content, int client);
/// The position held within [0, range].
int ClampPosition(long position, int range);
/// The position after a wheel turn of `rotation`, `delta` a notch (toward the user is negative):
/// a notch moves `lines` line steps of `lineStep` pixels, as the desktop's wheel setting asks,
/// within [0, range]. A delta or line count below 1 counts as 120 and 3.
int WheelPosition(int position, int rotation, int delta, int lines, int lineStep, int range);

enum class NavKey : uint8_t { Up, Down, PageUp, PageDown, Left, Right, Other };

/// Whole rows in a page: (client height - header height) / row height, at least 1, so that a row
/// height of 0 or a pane smaller than its header still moves.
int RowsPerPage(int clientHeight, int headerHeight, int rowHeight);
/// The selected row after a key, from row `index` of `count` rows.
int MoveSelection(NavKey key, int index, int count, int rowsPerPage);
/// The vertical position that keeps row `index` two rows clear of the pane's top and bottom, or
/// `position` when it already is. In a pane too short for that, the row shows whole just below
/// the header (its top there when the pane cannot hold it whole).
int KeepRowInView(int index, int rowHeight, int headerHeight, int clientHeight, int position);
/// The horizontal position nearest `position` that shows the span [start, start + width) in a
/// client `clientWidth` wide; a span wider than the client shows its start.
int ShowSpan(int start, int width, int position, int clientWidth);
/// `position`, unless the span [start, start + width) would then show nowhere in the client:
/// then ShowSpan's position, so that a cursor moved out of sight comes back into it.
int RevealSpan(int start, int width, int position, int clientWidth);
/// True when row `index` shows at least in part below the header of a pane `clientHeight` high
/// scrolled to `position`.
bool RowShows(int index, int rowHeight, int headerHeight, int clientHeight, int position);
/// True when all of row `index` shows there.
bool RowShowsWhole(int index, int rowHeight, int headerHeight, int clientHeight, int position);
/// The vertical position that puts row `index`, of rows `rowHeight` high below the header, on
/// the row position where a row whose top was `top` client pixels down showed when rows were
/// `anchorHeight` high: as many rows below the header as then, each of the new height (the very
/// pixel when the height is the same).
int AnchoredPosition(int index, int rowHeight, int headerHeight, int top, int anchorHeight);
/// The vertical position after a navigation key while nothing is selected.
int ScrollByKey(NavKey key, int position, int rowHeight, int clientHeight, int headerHeight);

/// The left edge of a popup of `width` wanted at `left`, pushed left so that it ends at the work
/// area's right edge (`workAreaRight`, one past its last pixel) when it would pass it.
int PopupLeft(int left, int width, int workAreaRight);

}  // namespace kestrel::app
