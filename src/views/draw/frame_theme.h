#pragma once
// The colours of the program's own frame in each of its visual themes: the ribbon, the File page,
// the load strip, the splitters, an empty pane, the detail pane's tab strip and the dialogs'
// grids. What a layout colours (bars, bands, cells, gridlines) is never taken from here. The
// table is wx-free so that every text colour can be checked against its background without a
// display; the shell only applies it.
//
//   SetFrameTheme(FrameThemeFromName(config.Read("/Theme")));  // before the window shows
//   canvas.FillRect(CurrentThemeColors().detailTabs, ...);
#include <span>
#include <string>
#include <string_view>

#include "layouts/draw_types.h"

namespace kestrel::view {

enum class FrameTheme : int { Colorful = 0, DarkGray = 1, White = 2 };
inline constexpr int kFrameThemeCount = 3;

struct ThemeColors {
    // The ribbon's tab row (top to bottom), its tabs, the tab shown or under the mouse, and one
    // label colour on all of them (the Style button is drawn as a tab).
    Color tabRow, tabRowLow;
    Color tabText, tabFace, tabActive, tabBorder;
    // A ribbon page and its panels. Button captions sit on the page, on a hovered panel, on a
    // hovered button and on a pressed (or toggled) one; a disabled button's caption is greyed to
    // about 3:1 on the page, so that it still reads but does not look usable.
    Color page, panelBorder;
    Color panelLabel, panelLabelText;
    Color panelHoverLabel, panelHoverLabelText;
    Color panelHover;
    Color buttonText, buttonTextDisabled, buttonHover, buttonHoverBorder, buttonPressed;
    Color iconInk;  // the strokes of the ribbon's pictures
    // The File page: its entry column, and the page beside it.
    Color fileSide, fileSideText, fileSideShown;
    Color filePage, filePageText, fileHeading, fileMutedText, fileLink, fileLinkHover;
    // The strip at the foot of the window while a file loads.
    Color strip, stripText;
    Color sash;
    // A pane without a view, with its hint.
    Color emptyPane, emptyPaneText;
    // The detail pane's column of tabs.
    Color detailTabs, detailTabText, detailTabSelected, detailTabSelectedText, detailTabLine;
    // The grids and lists of dialogs (the filter list).
    Color gridCell, gridText, gridBand, gridBandText, gridLines, gridSelection, gridSelectionText;
};

/// The colours of a theme.
const ThemeColors& ColorsOf(FrameTheme theme) noexcept;
/// The theme in force (Colorful until set) and its colours.
FrameTheme CurrentFrameTheme() noexcept;
const ThemeColors& CurrentThemeColors() noexcept;
/// Makes a theme the one in force; the shell then repaints what shows it.
void SetFrameTheme(FrameTheme theme) noexcept;

/// The word the configuration file keeps for a theme.
const wchar_t* FrameThemeName(FrameTheme theme) noexcept;
/// The theme a configuration word names; Colorful for an empty or unknown word.
FrameTheme FrameThemeFromName(std::wstring_view name) noexcept;

/// One text colour of a theme and the background it is drawn on.
struct TextOnBackground {
    const char* what;
    Color text;
    Color background;
};
/// Every pairing of a text colour with a background that the frame paints in a theme.
std::span<const TextOnBackground> TextPairsOf(FrameTheme theme);

/// The contrast ratio of two opaque colours by relative luminance (1 to 21).
double ContrastRatio(Color a, Color b) noexcept;

}  // namespace kestrel::view
