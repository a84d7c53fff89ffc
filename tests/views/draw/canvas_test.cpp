#include "views/draw/canvas.h"

#include <gtest/gtest.h>

#include "views/draw/device_surface.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "views/draw/recording_surface.h"
#include "views/golden_test_support.h"

namespace kestrel::view {
namespace {

class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() { canvas.SetSurface(&surface); }
    std::string Take() {
        std::string out = surface.Dump();
        surface.Clear();
        return out;
    }
    RecordingSurface surface;
    Canvas canvas;
    std::unique_ptr<Font> font = Font::Create(14, Color::Black, L"Calibri");  // 7 wide, 14 high
};

TEST_F(CanvasTest, NothingWithoutASurface) {
    Canvas idle;
    idle.DrawLine(kSolid, Color::Black, 0, 0, 10, 10, 1);
    idle.DrawText(*font, 0, 0, L"x", 0, 0, 10, 10);
    idle.DrawConnector(1, Color::Grey50, 0, 0, 50, 50);
    EXPECT_EQ(idle.MeasureText(*font, L"abc"), (SizeF{0, 0}));
    EXPECT_EQ(idle.MeasureTextInRect(0x410, *font, L"abc", 0, 0, 0, 100, 0), (SizeF{0, 0}));
    EXPECT_FALSE(idle.IsPrinting());
    surface.SetPrinting(true);
    EXPECT_TRUE(canvas.IsPrinting());
}

TEST_F(CanvasTest, LinePensAndFrames) {
    ScopedDisplayScale doubled(2.0f);  // dash lengths are device units and never scale
    canvas.DrawLine(kSolid, Color::Black, 0, 0, 10, 0, 0);     // not drawn
    canvas.DrawLine(kSolid, Color::Black, 0, 0, 10, 0, -1);    // not drawn
    canvas.DrawLine(kSolid, Color::Black, 0, 0, 10, 0, 0.5f);  // thinnest pen
    canvas.DrawLine(kSolid, Color::Black, 0, 0, 10, 0, 1.5f);
    canvas.DrawLine(kDash, Color::Grey100, 0, 1, 10, 1, 2);
    canvas.DrawLine(kDot, Color::Grey100, 0, 2, 10, 2, 1);
    canvas.DrawLine(kDashDot, Color::Grey100, 0, 3, 10, 3, 1);
    canvas.DrawLine(kDashDotDot, Color::Grey100, 0, 4, 10, 4, 1);
    canvas.DrawRect(Color::Red, 1.9f, 2.9f, 10.9f, 5.5f, 3);  // still a one-unit frame
    canvas.DrawRect(Color::Red, 0, 0, 10, 10, 0);             // not drawn
    canvas.FillRoundRect(Color::Blue, 0, 0, 30, 12);
    EXPECT_EQ(Take(),
              "line pen 0,0,0 w0 (0,0) (10,0)\n"
              "line pen 0,0,0 w1 (0,0) (10,0)\n"
              "line pen 100,100,100 w2 dash 18,6 (0,1) (10,1)\n"
              "line pen 100,100,100 w1 dash 3,3 (0,2) (10,2)\n"
              "line pen 100,100,100 w1 dash 9,6,3,6 (0,3) (10,3)\n"
              "line pen 100,100,100 w1 dash 9,3,3,3,3,3 (0,4) (10,4)\n"
              "frame 213,0,0 [1,2,11,7]\n"
              "roundrect 0,128,250 [0,0,30,12] corner 10x10\n");
}

TEST(SplitIntoDashes, FollowsThePatternAlongTheLine) {
    const Pen dashDot = DashedPen(kDashDot, Color::Black, 1);
    const auto dashes = SplitIntoDashes(dashDot, {0, 5}, {40, 5});
    const std::vector<std::pair<DevicePoint, DevicePoint>> expected = {
        {{0, 5}, {9, 5}}, {{15, 5}, {18, 5}}, {{24, 5}, {33, 5}}, {{39, 5}, {40, 5}}};
    EXPECT_EQ(dashes, expected);
    const auto up = SplitIntoDashes(DashedPen(kDash, Color::Black, 1), {0, 30}, {0, 0});
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[1], (std::pair<DevicePoint, DevicePoint>{{0, 6}, {0, 0}}));
    EXPECT_EQ(SplitIntoDashes(DashedPen(kSolid, Color::Black, 1), {0, 0}, {5, 5}).size(), 1u);

    // A line across the whole coordinate range makes only the dashes that are seen, in phase.
    const Rect visible{0, 0, 100, 100};
    const auto seen = SplitIntoDashes(DashedPen(kDash, Color::Black, 1), {-(1 << 30), 5},
                                      {1 << 30, 5}, &visible);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].first.x, -16);  // 2^30 is 16 past a whole number of 24-unit periods
    EXPECT_EQ(seen[1].first.x, 8);
    EXPECT_TRUE(SplitIntoDashes(DashedPen(kDot, Color::Black, 1), {0, 500}, {100, 500}, &visible)
                    .empty());
}

// Shapes truncate and then subtract the origin; text rectangles and arrowheads subtract first.
TEST_F(CanvasTest, BothTruncationOrders) {
    canvas.SetOrigin(100, 0);
    canvas.FillRect(Color::White, 100, 0, 10, 10);
    canvas.FillRect(Color::White, 99.5f, 0, 10, 10);
    canvas.FillRect(Color::White, -0.5f, 0.5f, 10.7f, 10.7f);
    canvas.DrawText(*font, kTextLeft, 0, L"a", 99.5f, 0, 50, 20);
    canvas.DrawPolyline({{99.5f, 1}, {150.9f, 1}}, Color::Black);
    canvas.FillPolygon({{100, 0}, {110, 10}, {99.9f, 10}}, Color::Grey200);
    canvas.DrawBitmap(7, 99.5f, 0, 16, 16);
    canvas.DrawBitmapStretched(8, {100, 0, 32, 32}, {16, 16});
    EXPECT_EQ(Take(),
              "fill 255,255,255 [0,0,10,10]\n"
              "fill 255,255,255 [-1,0,9,10]\n"
              "fill 255,255,255 [-100,0,-90,10]\n"
              "text font Calibri 14 0,0,0 at (0,0) \"a\"\n"
              "polyline pen 0,0,0 w1 (-1,1) (50,1)\n"
              "polygon fill 200,200,200 pen held (0,0) (10,10) (-1,10)\n"
              "bitmap 7 [-1,0,15,16] from 16x16\n"
              "bitmap 8 [0,0,32,32] from 16x16\n");
}

TEST_F(CanvasTest, WildCoordinatesAreClampedNotUndefined) {
    canvas.SetOrigin(-2000000000, 2000000000);
    canvas.FillRect(Color::White, 3e38f, -3e38f, 3e38f, 1e30f);
    canvas.DrawText(*font, kTextSingleLine, 0, L"x", 1e38f, 0, 1e38f, 10);
    canvas.DrawConnector(1, Color::Grey50, -1e38f, 1e38f, 1e38f, -1e38f);
    EXPECT_EQ(surface.Lines().size(), 3u);  // fill, route, arrow; the text box clamps to nothing
}

// Every flag combination the views use, with fonts whose metrics the recorder fixes.
TEST_F(CanvasTest, TextRectangles) {
    auto bold = Font::Create(10, Color::Red, L"Calibri", true);  // 5 wide, 10 high
    const std::wstring name = L"Earthworks phase two";       // 20 characters: 140 at 14
    struct Case {
        uint32_t format;
        std::wstring text;
        float w, h;
    };
    const Case cases[] = {
        {0x24, name, 200, 30},     // single line, vertically centred
        {0x26, name, 200, 30},     // right
        {0x2A, name, 200, 30},     // right, bottom
        {0x25, name, 200, 30},     // centred both ways
        {0x40020, name, 100, 30},  // ellipsis: "Earthworks..." (91), the space before it dropped
        {0x40024, name, 50, 30},   // "Eart..." is 49
        {0x40025, name, 100, 30},  // centred after the cut
        {0x40024, name, 10, 30},   // nothing but the ellipsis, clipped
        {0x40024, L"short", 100, 30},
        {0x24, name, 100, 30},     // too wide without the ellipsis flag: clipped
        {0x10, name, 100, 60},     // word wrap: "Earthworks phase" is 112, so two lines
        {0x10, L"a\r\nb\nc\rd", 100, 60},  // hard breaks of every kind
        {0x10, L"Supercalifragilistic x", 70, 60},  // a long word keeps its own line
        {0x10, name, 100, 20},     // lines below the box are not drawn, the cut one is clipped
        {0x24, L"R&D", 100, 20},   // the ampersand is printed
        {0x24, L"tab\there\nnew", 200, 20},  // control characters show as spaces in one line
    };
    float y = 0;
    for (const Case& c : cases) {
        canvas.DrawText(*font, c.format, 0, c.text, 10, y, c.w, c.h);
        y += 100;
    }
    canvas.DrawTextColored(*bold, Color::SkyBlue, 0x24, 0, L"Coloured", 0, 0, 50, 20);
    canvas.DrawText(*bold, 0x24, 0, L"Own colour", 0, 0, 60, 20);
    canvas.DrawText(*bold, 0x24, 0, L"", 0, 0, 60, 20);  // empty text draws nothing
    canvas.DrawText(*font, 0x24, 1251, L"\xC0\xC1 \x80", 0, 0, 60, 20);
    canvas.DrawText(*font, 0x24, 0, L"\xC0\xC1 \x80", 0, 0, 60, 20);
    testing::ExpectGolden("draw/text_rectangles.txt", Take());
}

TEST_F(CanvasTest, MeasuresText) {
    struct Case {
        uint32_t format;
        std::wstring text;
        int codePage;
        float w;
        SizeF size;
    };
    const Case cases[] = {
        {0x410, L"Earthworks phase two", 0, 100, {70, 28}},  // two wrapped lines
        {0x410, L"Earthworks phase two", 0, 500, {140, 14}},
        {0x410, L"Supercalifragilistic", 0, 50, {140, 14}},  // wider than the box
        {0x410, L"a\r\n\r\nbb", 0, 50, {14, 42}},              // an empty line counts
        {0x420, L"one\ntwo", 0, 10, {49, 14}},                // single line
        {0x410, L"", 0, 100, {0, 0}},
        {0x410, L"\xE0\xE1", 1251, 100, {14, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format << " " << ToUtf8(c.text));
        EXPECT_EQ(canvas.MeasureTextInRect(c.format, *font, c.text, c.codePage, 0, 0, c.w, 0),
                  c.size);
    }
    EXPECT_EQ(canvas.MeasureText(*font, L"abc"), (SizeF{21, 14}));
    EXPECT_EQ(canvas.MeasureText(*font, L""), (SizeF{0, 14}));
    EXPECT_TRUE(surface.Lines().empty());  // measuring draws nothing
}

}  // namespace
}  // namespace kestrel::view
