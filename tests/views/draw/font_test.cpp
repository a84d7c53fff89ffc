/*
 * Checks the plain value types behind drawing: a font's description kept in step with its size,
 * colours converted to and from platform values, and rectangles cut to whole units.
 */
#include "views/draw/font.h"

#include <gtest/gtest.h>

namespace kestrel::view {
namespace {

TEST(Font, DescriptionFollowsTheFont) {
    auto font = Font::Create(15, Color::Red, L"A face name longer than fifteen", true, true);
    const FontDescription& d = font->GetDescription();
    EXPECT_EQ(d.height, 15);
    EXPECT_EQ(d.weight, 700);
    EXPECT_EQ(d.italic, 1);
    EXPECT_EQ(d.underline, 0);
    EXPECT_EQ(d.faceName, L"A face name lon");  // 15 characters, as the platform keeps
    EXPECT_EQ(font->GetFaceName(), L"A face name longer than fifteen");

    font->SetColor(Color::Blue);  // the colour is not part of the description
    EXPECT_EQ(font->GetColor(), Color::Blue);
    EXPECT_EQ(font->GetDescription(), d);

    font->SetSize(22);
    EXPECT_EQ(font->GetDescription().height, 22);
}

TEST(Color, NamedColoursAndPlatformValues) {
    EXPECT_EQ(Color::Red, (Color{213, 0, 0, 255}));
    EXPECT_EQ(Color::Grey230, (Color{230, 230, 230, 255}));
    // The lowest byte is red: 78, 56 and 34 become red, green and blue. The top byte 12 is dropped
    // and alpha is 255; the way back drops alpha as well.
    EXPECT_EQ(Color::FromColorRef(0x12345678), (Color{0x78, 0x56, 0x34, 255}));
    EXPECT_EQ((Color{1, 2, 3, 4}).ToColorRef(), 0x030201u);
}

TEST(RectF, Geometry) {
    // The right edge is the truncated sum, 1.7 + 3.6 = 5.3, so 5; truncating the parts first would
    // give 4.
    EXPECT_EQ((RectF{1.7f, 2.2f, 3.6f, 4.9f}).ToRect(), (Rect{1, 2, 5, 7}));
    EXPECT_EQ((RectF{-1.5f, 0, 1, 1}).ToRect(), (Rect{-1, 0, 0, 1}));  // toward zero
    EXPECT_EQ((RectF{1e30f, 0, 1, 1}).ToRect().left, 1 << 29);         // clamped, never UB
    EXPECT_EQ((RectF{1, 2, 3, 4}).GetTopRight(), (PointF{4, 2}));
    EXPECT_EQ((RectF{1, 2, 3, 4}).GetCenter(), (PointF{2.5f, 4}));
    RectF r{1, 2, 3, 4};
    r.SetEmpty();
    EXPECT_EQ(r, RectF{});
}

}  // namespace
}  // namespace kestrel::view
