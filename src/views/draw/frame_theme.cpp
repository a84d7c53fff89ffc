/*
 * Holds the fixed colour tables of the frame themes and the process-wide choice among them, and
 * measures how readable text is on its background. The choice is a single atomic index. Both
 * storing it and looking up by theme go through one range check, so a bad value ends at entry 0
 * instead of outside a table. Callers get references into constant data, which stay valid after a
 * theme change but keep showing the old theme until the colours are asked for again. The pair list
 * feeds the contrast calculation, which callers run themselves.
 */
#include "views/draw/frame_theme.h"

#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace kestrel::view {
namespace {

// Table colours differ only in their three channels; the fourth component is fixed at 255, and
// Luminance does not read it.
constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }
constexpr Color Grey(uint8_t v) { return {v, v, v, 255}; }

// Colorful: the program's first look, warm grey with blue highlights and the red File page;
// text colours that fell short of a readable contrast there (the hovered panel's header, the
// grey captions, the selected detail tab) are darker.
constexpr ThemeColors kColorful{
    .tabRow = Rgb(202, 198, 190), .tabRowLow = Rgb(243, 242, 240),
    .tabText = Rgb(28, 27, 24), .tabFace = Rgb(222, 220, 215), .tabActive = Rgb(244, 243, 241),
    .tabBorder = Rgb(170, 164, 152),
    .page = Rgb(218, 216, 211), .panelBorder = Rgb(170, 164, 152),
    .panelLabel = Rgb(196, 192, 183), .panelLabelText = Rgb(28, 27, 24),
    .panelHoverLabel = Rgb(40, 102, 176), .panelHoverLabelText = Grey(255),
    .panelHover = Rgb(228, 227, 223),
    .buttonText = Rgb(28, 27, 24), .buttonTextDisabled = Rgb(120, 119, 116),
    .buttonHover = Rgb(205, 226, 251),
    .buttonHoverBorder = Rgb(53, 132, 228), .buttonPressed = Rgb(135, 181, 238),
    .iconInk = Grey(60),
    .fileSide = Rgb(182, 35, 39), .fileSideText = Grey(255), .fileSideShown = Rgb(130, 22, 25),
    .filePage = Grey(255), .filePageText = Rgb(46, 52, 54), .fileHeading = Rgb(182, 35, 39),
    .fileMutedText = Rgb(96, 99, 99), .fileLink = Rgb(0, 102, 204), .fileLinkHover = Rgb(0, 0, 255),
    .strip = Rgb(246, 245, 244), .stripText = Rgb(46, 52, 54),
    .sash = Rgb(218, 216, 211),
    .emptyPane = Grey(255), .emptyPaneText = Grey(110),
    .detailTabs = Grey(240), .detailTabText = Grey(0), .detailTabSelected = Rgb(0, 102, 204),
    .detailTabSelectedText = Grey(255), .detailTabLine = Grey(100),
    .gridCell = Grey(255), .gridText = Grey(0), .gridBand = Rgb(226, 232, 240),
    .gridBandText = Grey(0), .gridLines = Grey(208), .gridSelection = Rgb(0, 102, 204),
    .gridSelectionText = Grey(255),
};

// Dark Gray: a dark frame with light text; the accent survives only where it marks something.
constexpr ThemeColors kDarkGray{
    .tabRow = Grey(38), .tabRowLow = Grey(38),
    .tabText = Grey(240), .tabFace = Grey(50), .tabActive = Grey(68), .tabBorder = Grey(24),
    .page = Grey(68), .panelBorder = Grey(96),
    .panelLabel = Grey(54), .panelLabelText = Grey(235),
    .panelHoverLabel = Grey(96), .panelHoverLabelText = Grey(255),
    .panelHover = Grey(78),
    .buttonText = Grey(245), .buttonTextDisabled = Grey(152), .buttonHover = Grey(96),
    .buttonHoverBorder = Grey(140), .buttonPressed = Grey(104),
    .iconInk = Grey(215),
    .fileSide = Grey(37), .fileSideText = Grey(240), .fileSideShown = Grey(74),
    .filePage = Grey(51), .filePageText = Grey(235), .fileHeading = Rgb(255, 140, 130),
    .fileMutedText = Grey(185), .fileLink = Rgb(122, 178, 255), .fileLinkHover = Rgb(178, 210, 255),
    .strip = Grey(45), .stripText = Grey(235),
    .sash = Grey(30),
    .emptyPane = Grey(51), .emptyPaneText = Grey(185),
    .detailTabs = Grey(51), .detailTabText = Grey(235), .detailTabSelected = Rgb(0, 102, 204),
    .detailTabSelectedText = Grey(255), .detailTabLine = Grey(90),
    .gridCell = Grey(45), .gridText = Grey(235), .gridBand = Grey(74),
    .gridBandText = Grey(245), .gridLines = Grey(85), .gridSelection = Rgb(0, 102, 204),
    .gridSelectionText = Grey(255),
};

// White: a light frame with little colour.
constexpr ThemeColors kWhite{
    .tabRow = Grey(255), .tabRowLow = Grey(255),
    .tabText = Grey(64), .tabFace = Grey(246), .tabActive = Grey(232), .tabBorder = Grey(212),
    .page = Grey(250), .panelBorder = Grey(218),
    .panelLabel = Grey(240), .panelLabelText = Grey(68),
    .panelHoverLabel = Grey(222), .panelHoverLabelText = Grey(40),
    .panelHover = Grey(255),
    .buttonText = Grey(40), .buttonTextDisabled = Grey(142), .buttonHover = Grey(230),
    .buttonHoverBorder = Grey(190), .buttonPressed = Grey(205),
    .iconInk = Grey(60),
    .fileSide = Grey(243), .fileSideText = Grey(40), .fileSideShown = Grey(218),
    .filePage = Grey(255), .filePageText = Grey(40), .fileHeading = Grey(68),
    .fileMutedText = Grey(100), .fileLink = Rgb(0, 90, 180), .fileLinkHover = Rgb(0, 50, 140),
    .strip = Grey(243), .stripText = Grey(40),
    .sash = Grey(225),
    .emptyPane = Grey(255), .emptyPaneText = Grey(110),
    .detailTabs = Grey(248), .detailTabText = Grey(40), .detailTabSelected = Grey(215),
    .detailTabSelectedText = Grey(20), .detailTabLine = Grey(200),
    .gridCell = Grey(255), .gridText = Grey(30), .gridBand = Grey(240),
    .gridBandText = Grey(30), .gridLines = Grey(220), .gridSelection = Grey(210),
    .gridSelectionText = Grey(20),
};

// Indexed by the numeric value of FrameTheme, as are kNames and the array in TextPairsOf, so all
// three must keep the same order. If kFrameThemeCount grows without a new entry here, the last
// slot is a null pointer that Index lets through and ColorsOf dereferences.
constexpr std::array<const ThemeColors*, kFrameThemeCount> kThemes = {&kColorful, &kDarkGray,
                                                                       &kWhite};
// These strings serve both directions, from theme to name and back, so changing one means that a
// name handed out earlier no longer finds its theme.
constexpr std::array<const wchar_t*, kFrameThemeCount> kNames = {L"Colorful", L"DarkGray",
                                                                 L"White"};

// Relaxed access is enough here, since the index publishes no other data: the tables it selects
// are compile-time constants.
std::atomic<int> g_theme{int(FrameTheme::Colorful)};

// Guards against values cast from arbitrary integers: -1 or kFrameThemeCount itself gives 0, the
// first entry of each table.
int Index(FrameTheme theme) noexcept {
    const int i = int(theme);
    return i >= 0 && i < kFrameThemeCount ? i : 0;
}

// Each entry is a label, the text colour and the background under it. One text colour appears once
// per background it can lie on, as buttonText does for the page, a hovered panel, a hovered button
// and a pressed one. The list is kept by hand, so a new text colour in ThemeColors stays out of
// TextPairsOf until it is added here.
std::vector<TextOnBackground> PairsOf(const ThemeColors& c) {
    return {
        {"tab label on the tab row", c.tabText, c.tabRow},
        {"tab label low on the tab row", c.tabText, c.tabRowLow},
        {"tab label on a tab", c.tabText, c.tabFace},
        {"tab label on the shown tab", c.tabText, c.tabActive},
        {"panel caption", c.panelLabelText, c.panelLabel},
        {"hovered panel caption", c.panelHoverLabelText, c.panelHoverLabel},
        {"button caption on the page", c.buttonText, c.page},
        {"button caption on a hovered panel", c.buttonText, c.panelHover},
        {"hovered button caption", c.buttonText, c.buttonHover},
        {"pressed button caption", c.buttonText, c.buttonPressed},
        {"File page entry", c.fileSideText, c.fileSide},
        {"File page entry shown", c.fileSideText, c.fileSideShown},
        {"File page text", c.filePageText, c.filePage},
        {"File page heading", c.fileHeading, c.filePage},
        {"File page caption", c.fileMutedText, c.filePage},
        {"File page link", c.fileLink, c.filePage},
        {"File page hovered link", c.fileLinkHover, c.filePage},
        {"load strip", c.stripText, c.strip},
        {"empty pane hint", c.emptyPaneText, c.emptyPane},
        {"detail tab", c.detailTabText, c.detailTabs},
        {"selected detail tab", c.detailTabSelectedText, c.detailTabSelected},
        {"dialog grid cell", c.gridText, c.gridCell},
        {"dialog grid band", c.gridBandText, c.gridBand},
        {"dialog grid selection", c.gridSelectionText, c.gridSelection},
    };
}

// The relative luminance used by the WCAG contrast formula: 0 for black, 1 for white, because the
// three weights add up to 1.
double Luminance(Color c) noexcept {
    auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        // Undoes the sRGB gamma so that the channels can be added as light. Values up to 10 take
        // the straight segment (10 / 255 is about 0.0392); from 11 on the power curve applies.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // Green counts most and blue least: pure green alone gives 0.7152, pure blue 0.0722.
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

}  // namespace

const ThemeColors& ColorsOf(FrameTheme theme) noexcept { return *kThemes[size_t(Index(theme))]; }

FrameTheme CurrentFrameTheme() noexcept {
    // The cast needs no range check because SetFrameTheme stores nothing but checked indexes.
    return FrameTheme(g_theme.load(std::memory_order_relaxed));
}

const ThemeColors& CurrentThemeColors() noexcept { return ColorsOf(CurrentFrameTheme()); }

// Only stores the choice; nothing is repainted or notified from here, so the caller has to see to
// that.
void SetFrameTheme(FrameTheme theme) noexcept {
    g_theme.store(Index(theme), std::memory_order_relaxed);
}

const wchar_t* FrameThemeName(FrameTheme theme) noexcept { return kNames[size_t(Index(theme))]; }

// The match is exact, including case: "DarkGray" is found, while "darkgray", "Dark Gray" and an
// empty name all give Colorful. A caller therefore can't tell an unknown name from a real
// Colorful.
FrameTheme FrameThemeFromName(std::wstring_view name) noexcept {
    for (int i = 0; i < kFrameThemeCount; ++i)
        if (name == kNames[size_t(i)]) return FrameTheme(i);
    return FrameTheme::Colorful;
}

std::span<const TextOnBackground> TextPairsOf(FrameTheme theme) {
    // Built on the first call, with the language guarding against two threads doing it at once.
    // The vectors are not changed afterwards, so a returned span stays good for later use.
    // Building allocates, which is why this function is not noexcept like its neighbours.
    static const std::array<std::vector<TextOnBackground>, kFrameThemeCount> pairs = {
        PairsOf(kColorful), PairsOf(kDarkGray), PairsOf(kWhite)};
    return pairs[size_t(Index(theme))];
}

// The order of the arguments does not matter, since the lighter colour always goes on top.
double ContrastRatio(Color a, Color b) noexcept {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 terms keep the divisor above zero for black and bound the result: equal colours
    // give 1, and black with white gives 1.05 / 0.05 = 21. The Colorful empty pane hint, grey 110
    // on white, has luminances of about 0.156 and 1, so 1.05 / 0.206 is about 5.1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace kestrel::view
