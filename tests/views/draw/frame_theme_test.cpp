#include "views/draw/frame_theme.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel::view {
namespace {

constexpr FrameTheme kThemes[] = {FrameTheme::Colorful, FrameTheme::DarkGray, FrameTheme::White};

TEST(FrameTheme, ContrastRatioFollowsRelativeLuminance) {
    const Color black{0, 0, 0, 255};
    const Color white{255, 255, 255, 255};
    EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(white, black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(white, white), 1.0);
    // The grey the toolkit gives captions on white, and the link blue: below and above 4.5.
    EXPECT_NEAR(ContrastRatio({146, 149, 149, 255}, white), 3.02, 0.01);
    EXPECT_NEAR(ContrastRatio({0, 102, 204, 255}, white), 5.57, 0.01);
}

// Every text the frame draws stays readable in every theme.
TEST(FrameTheme, EveryTextHasAContrastOfAtLeastFourAndAHalf) {
    for (const FrameTheme theme : kThemes) {
        SCOPED_TRACE(FrameThemeName(theme));
        const auto pairs = TextPairsOf(theme);
        EXPECT_GE(pairs.size(), 20u);
        for (const TextOnBackground& pair : pairs) {
            SCOPED_TRACE(pair.what);
            EXPECT_GE(ContrastRatio(pair.text, pair.background), 4.5);
        }
    }
}

// A disabled button's caption is plainly greyer than an enabled one's, yet still reads: about 3:1
// on the page, and not much less on a panel under the pointer.
TEST(FrameTheme, ADisabledCaptionIsGreyedToAboutThreeToOne) {
    for (const FrameTheme theme : kThemes) {
        SCOPED_TRACE(FrameThemeName(theme));
        const ThemeColors& c = ColorsOf(theme);
        const double onPage = ContrastRatio(c.buttonTextDisabled, c.page);
        EXPECT_GE(onPage, 3.0);
        EXPECT_LE(onPage, 3.5);
        EXPECT_GE(ContrastRatio(c.buttonTextDisabled, c.panelHover), 2.8);
        EXPECT_GE(ContrastRatio(c.buttonText, c.page), 2.5 * onPage);
        EXPECT_GE(ContrastRatio(c.buttonTextDisabled, c.buttonText), 2.5);
    }
}

TEST(FrameTheme, ThemesLookApart) {
    const ThemeColors& colorful = ColorsOf(FrameTheme::Colorful);
    const ThemeColors& dark = ColorsOf(FrameTheme::DarkGray);
    const ThemeColors& white = ColorsOf(FrameTheme::White);
    // Dark Gray is dark with light text; White is light and grey; Colorful keeps its red File page.
    EXPECT_GT(ContrastRatio(dark.page, {0, 0, 0, 255}), 1.0);
    EXPECT_LT(ContrastRatio(dark.page, {0, 0, 0, 255}), 3.0);
    EXPECT_GT(ContrastRatio(dark.buttonText, {0, 0, 0, 255}), 15.0);
    EXPECT_EQ(white.page.red, white.page.blue);
    EXPECT_EQ(white.fileSide.red, white.fileSide.green);
    EXPECT_GT(colorful.fileSide.red, 2 * colorful.fileSide.green);
    EXPECT_NE(colorful.tabRow, dark.tabRow);
    EXPECT_NE(dark.tabRow, white.tabRow);
    EXPECT_NE(colorful.tabRow, white.tabRow);
}

TEST(FrameTheme, ConfigurationWordsRoundTripAndUnknownOnesReadAsColorful) {
    for (const FrameTheme theme : kThemes)
        EXPECT_EQ(FrameThemeFromName(FrameThemeName(theme)), theme);
    for (const wchar_t* word : {L"", L"darkgray", L"Dark Gray", L"Black", L"2", L"White "})
        EXPECT_EQ(FrameThemeFromName(word), FrameTheme::Colorful) << word;
}

TEST(FrameTheme, TheThemeInForceIsTheOneSetAndAnOutOfRangeOneIsColorful) {
    EXPECT_EQ(CurrentFrameTheme(), FrameTheme::Colorful);
    SetFrameTheme(FrameTheme::DarkGray);
    EXPECT_EQ(CurrentFrameTheme(), FrameTheme::DarkGray);
    EXPECT_EQ(&CurrentThemeColors(), &ColorsOf(FrameTheme::DarkGray));
    SetFrameTheme(FrameTheme(7));
    EXPECT_EQ(CurrentFrameTheme(), FrameTheme::Colorful);
    EXPECT_EQ(&ColorsOf(FrameTheme(-1)), &ColorsOf(FrameTheme::Colorful));
}

}  // namespace
}  // namespace kestrel::view
