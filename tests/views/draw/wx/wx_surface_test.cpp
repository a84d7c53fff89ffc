#include "views/draw/wx/wx_surface.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

#include "views/draw/canvas.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "wx_test_environment.h"

namespace kestrel::view {
namespace {

const bool kWx = wxtest::AddEnvironment();

class WxSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WX();
        bitmap.Create(900, 720, 24);
        dc = std::make_unique<wxMemoryDC>();
        dc->SelectObject(bitmap);
        dc->SetBackground(*wxWHITE_BRUSH);
        dc->Clear();
    }
    void TearDown() override {
        if (dc && dc->IsOk()) dc->SelectObject(wxNullBitmap);
    }
    Color Pixel(int x, int y) {
        if (!image.IsOk()) {
            dc->SelectObject(wxNullBitmap);
            image = bitmap.ConvertToImage();
        }
        return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), 255};
    }
    bool InkIn(int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (Pixel(x, y) != Color::White) return true;
            }
        }
        return false;
    }

    wxBitmap bitmap;
    std::unique_ptr<wxMemoryDC> dc;  // made in SetUp: a context needs the display
    wxImage image;
    std::unique_ptr<Font> font = Font::Create(15, Color::Black, L"Calibri");
    std::unique_ptr<Font> bold = Font::Create(15, Color::Black, L"Calibri", true);
};

// A white page on a cairo image, drawn on as a PDF page is: through a context over a surface of its
// own, which cannot tell its size.
class PaperPage {
public:
    PaperPage(int width, int height)
        : m_page(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          m_cr(cairo_create(m_page)) {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
    }
    ~PaperPage() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_page);
    }
    PaperPage(const PaperPage&) = delete;
    PaperPage& operator=(const PaperPage&) = delete;

    void Draw(const std::function<void(wxDC&)>& draw) {
        wxGCDC gcdc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(m_cr));
        draw(gcdc);
    }
    Color At(int x, int y) {
        cairo_surface_flush(m_page);
        const unsigned char* data = cairo_image_surface_get_data(m_page);
        const int stride = cairo_image_surface_get_stride(m_page);
        const uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    }

private:
    cairo_surface_t* m_page;
    cairo_t* m_cr;
};

void DrawPattern(Canvas& canvas, const Font& font, const Font& bold) {
    // Text rectangles with every flag combination the views use, each box framed.
    struct Box {
        uint32_t format;
        const wchar_t* text;
        float w, h;
    };
    const Box boxes[] = {
        {0x24, L"Left, centred", 160, 26},
        {0x26, L"Right, centred", 160, 26},
        {0x2A, L"Right, bottom", 160, 40},
        {0x25, L"Centre both", 160, 26},
        {0x40020, L"An activity name far too long for its cell", 160, 26},
        {0x40024, L"Ellipsis, vertically centred and long", 160, 26},
        {0x40025, L"Centred ellipsis of a long caption", 160, 26},
        {0x10, L"Word break wraps this longer text onto several lines in its box", 160, 80},
        {0x24, L"R&D && Co", 160, 26},
    };
    float y = 10;
    for (const Box& b : boxes) {
        canvas.DrawRect(Color::Grey200, 10, y, b.w, b.h, 1);
        canvas.DrawText(font, b.format, 0, b.text, 10, y, b.w, b.h);
        y += b.h + 8;
    }
    canvas.DrawTextColored(bold, Color::Red, 0x24, 0, L"Bold red", 10, y, 160, 26);
    canvas.FillRect(Color::SkyBlue, 10, y + 30, 160, 26);
    canvas.DrawTextColored(font, Color::White, 0x24, 0, L"Selected row", 14, y + 30, 156, 26);

    // Dash styles at widths 1 and 2, then the code-page text.
    for (int style = 0; style <= 4; ++style) {
        const float ly = 20.0f + float(style) * 16.0f;
        canvas.DrawLine(LineStyle(style), Color::Black, 200, ly, 480, ly, 1);
        canvas.DrawLine(LineStyle(style), Color::Blue, 200, ly + 6, 480, ly + 6, 2);
    }
    const std::wstring cyrillic = L"\xCF\xF0\xE8\xE2\xE5\xF2 \xC0\xC1\x80\x8A";  // file bytes
    canvas.DrawText(font, 0x24, 1251, cyrillic, 200, 110, 280, 26);
    canvas.DrawText(font, 0x24, 0, cyrillic, 200, 136, 280, 26);

    // Shapes.
    canvas.FillRoundRect(Color::PaleBlue, 200, 170, 120, 20);
    canvas.FillPolygon({{350, 170}, {360, 180}, {350, 190}, {340, 180}}, Color::Red);
    canvas.DrawPolyline({{380, 170}, {420, 190}, {460, 170}}, Color::Grey50);

    // The four relationship types between pairs of bars, at scale 1 and 1.5.
    float top = 220;
    for (float scale : {1.0f, 1.5f}) {
        ScopedDisplayScale scoped(scale);
        const float row = 20 * scale;
        for (int type = 0; type < 4; ++type) {
            for (int near = 0; near < 2; ++near) {
                const float left = 200 + float(near) * 300;
                const float predStart = left, predFinish = left + 80;
                const float succStart = near ? left + 40 : left + 120;
                const float succFinish = succStart + 60;
                const float y1 = top + row * 0.5f, y2 = top + row * 1.5f;
                canvas.FillRect(Color::PaleBlue, predStart, top + 4, predFinish - predStart,
                                row - 8);
                canvas.FillRect(Color::PaleBlue, succStart, top + row + 4, succFinish - succStart,
                                row - 8);
                const float x1 = (type == 0 || type == 1) ? predFinish : predStart;
                const float x2 = (type == 0 || type == 2) ? succFinish : succStart;
                canvas.DrawConnector(type, Color::Grey50, x1, y1, x2, y2);
            }
            canvas.DrawText(font, 0x24, 0, std::wstring(L"Type ") + wchar_t(L'0' + type), 700,
                            top, 80, row);
            top += row * 2 + 6;
        }
    }
}

TEST_F(WxSurfaceTest, TestPattern) {
    {
        WxSurface surface(*dc);
        Canvas canvas;
        canvas.SetSurface(&surface);
        DrawPattern(canvas, *font, *bold);
    }
    dc->SelectObject(wxNullBitmap);
    const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/draw_test_pattern.png";
    ASSERT_TRUE(bitmap.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    image = bitmap.ConvertToImage();

    // The frame of the first box: exactly one pixel, at [10, 170) x [10, 36) (clear of its text at y 12).
    EXPECT_EQ(Pixel(10, 12), Color::Grey200);
    EXPECT_EQ(Pixel(169, 12), Color::Grey200);
    EXPECT_EQ(Pixel(11, 12), Color::White);
    EXPECT_EQ(Pixel(170, 12), Color::White);
    EXPECT_EQ(Pixel(9, 12), Color::White);
    // A solid line covers its row from start to end, excluding the end pixel.
    EXPECT_EQ(Pixel(200, 20), Color::Black);
    EXPECT_EQ(Pixel(479, 20), Color::Black);
    EXPECT_EQ(Pixel(480, 20), Color::White);
    EXPECT_EQ(Pixel(300, 19), Color::White);
    EXPECT_EQ(Pixel(300, 21), Color::White);
    // A one-pixel dash of 18 then a gap of 6, in device units.
    EXPECT_EQ(Pixel(200, 36), Color::Black);
    EXPECT_EQ(Pixel(217, 36), Color::Black);
    EXPECT_EQ(Pixel(218, 36), Color::White);
    EXPECT_EQ(Pixel(223, 36), Color::White);
    EXPECT_EQ(Pixel(224, 36), Color::Black);
    // Fills are pixel exact.
    EXPECT_EQ(Pixel(200, 225), Color::PaleBlue);
    EXPECT_EQ(Pixel(199, 225), Color::White);
}

TEST_F(WxSurfaceTest, TextFitsItsBoxes) {
    auto surface = std::make_unique<WxSurface>(*dc);
    Canvas canvas;
    canvas.SetSurface(surface.get());
    EXPECT_EQ(WxSurface::FaceFor(L"Calibri"), wxString("Carlito"));
    // The size is the cell height, as on the platform the fonts were designed for.
    const SizeF one = canvas.MeasureText(*font, L"Xg");
    EXPECT_NEAR(one.height, 15.0f, 1.0f);
    EXPECT_GT(one.width, 5.0f);
    const SizeF wrapped =
        canvas.MeasureTextInRect(0x410, *font, L"one two three four five six", 0, 0, 0, 60, 0);
    EXPECT_LE(wrapped.width, 60.0f);
    EXPECT_GE(wrapped.height, 3 * one.height);

    canvas.DrawText(*font, 0x40024, 0, L"Ellipsis cuts this text to fit", 20, 20, 80, 20);
    canvas.DrawText(*font, 0x24, 0, L"Clipped without the ellipsis flag", 20, 60, 80, 20);
    canvas.DrawText(*font, 0x24, 1251, L"\xC0\xC1", 20, 100, 80, 20);
    surface.reset();
    EXPECT_TRUE(InkIn(20, 20, 100, 40));
    EXPECT_FALSE(InkIn(100, 15, 200, 45));  // nothing beyond the box
    EXPECT_TRUE(InkIn(20, 60, 100, 80));
    EXPECT_FALSE(InkIn(100, 55, 200, 85));
    EXPECT_TRUE(InkIn(20, 100, 100, 120));
}

TEST_F(WxSurfaceTest, PrintingAndContextState) {
    const wxPen pen(*wxGREEN, 3);
    dc->SetPen(pen);
    {
        WxSurface surface(*dc);
        EXPECT_FALSE(surface.IsPrinting());
        Canvas canvas;
        canvas.SetSurface(&surface);
        canvas.DrawLine(kDash, Color::Red, 0, 0, 50, 50, 2);
        canvas.DrawText(*bold, 0x24, 0, L"x", 0, 0, 20, 20);
        canvas.FillPolygon({{10, 10}, {40, 10}, {25, 40}}, Color::Blue);  // outlined green
    }
    EXPECT_EQ(dc->GetPen(), pen);  // the context gets its own pen back
    EXPECT_TRUE(WxSurface(*dc, true).IsPrinting());
    EXPECT_EQ(Pixel(25, 10), (Color{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(25, 20), Color::Blue);
}

TEST_F(WxSurfaceTest, AClipLimitsDrawingUntilItIsLifted) {
    {
        WxSurface surface(*dc);
        surface.SetClip({100, 100, 200, 150});
        surface.FillRect(Color::Black, {0, 0, 900, 720});
        surface.SetClip({300, 100, 310, 110});  // replaces the first
        surface.FillRect(Color::Blue, {0, 0, 900, 720});
        surface.ResetClip();
        surface.FillRect(Color::Red, {500, 500, 510, 510});
    }
    EXPECT_EQ(Pixel(100, 100), Color::Black);
    EXPECT_EQ(Pixel(199, 149), Color::Black);
    EXPECT_EQ(Pixel(200, 150), Color::White);
    EXPECT_EQ(Pixel(99, 120), Color::White);
    EXPECT_EQ(Pixel(305, 105), Color::Blue);
    EXPECT_EQ(Pixel(150, 120), Color::Black);
    EXPECT_EQ(Pixel(505, 505), Color::Red);
}

// A context over a cairo surface of its own, as a PDF page is drawn: it cannot tell its size.
TEST_F(WxSurfaceTest, ASizelessPrintingContextClipsAndLiftsItsClip) {
    PaperPage page(300, 200);
    page.Draw([](wxDC& gcdc) {
        wxCoord width = 0, height = 0;
        gcdc.GetSize(&width, &height);
        EXPECT_EQ(width, 0);
        WxSurface surface(gcdc, true);
        surface.SetClip({10, 10, 50, 50});
        surface.FillRect(Color::Black, {0, 0, 300, 200});
        surface.ResetClip();
        surface.FillRect(Color::Red, {100, 100, 110, 110});
        // On paper a dotted line is drawn as one dashed stroke: dots and gaps all the same.
        Canvas canvas;
        canvas.SetSurface(&surface);
        canvas.DrawLine(kDot, Color::Blue, 0, 150.5f, 300, 150.5f, 1);
    });
    EXPECT_EQ(page.At(20, 20), Color::Black);
    EXPECT_EQ(page.At(60, 60), Color::White);  // outside the clip
    EXPECT_EQ(page.At(105, 105), Color::Red);  // after the clip was lifted
    int dots = 0, gaps = 0;
    for (int x = 0; x < 300; ++x) (page.At(x, 150) == Color::White ? gaps : dots) += 1;
    EXPECT_GT(dots, 60);
    EXPECT_GT(gaps, 60);
}

TEST_F(WxSurfaceTest, DottedLinesKeepTheirDotsAndFillAfterwards) {
    {
        WxSurface surface(*dc);
        Canvas canvas;
        canvas.SetSurface(&surface);
        canvas.SetOrigin(100, 200);  // scrolled, as a chart paints
        canvas.DrawLine(kDot, Color::Red, 110, 210, 110, 250, 1);  // vertical, device x 10
        canvas.DrawLine(kDot, Color::Blue, 120, 260, 160, 260, 1);  // horizontal, device y 60
        canvas.FillRect(Color::PaleBlue, 130, 280, 10, 10);  // a fill after keeps its own colour
    }
    image = bitmap.ConvertToImage();
    // Three pixels on, three off, from the line's start.
    for (int i = 0; i < 12; ++i) {
        const Color on = (i % 6) < 3 ? Color::Red : Color::White;
        EXPECT_EQ(Pixel(10, 10 + i), on) << i;
        EXPECT_EQ(Pixel(20 + i, 60), (i % 6) < 3 ? Color::Blue : Color::White) << i;
    }
    EXPECT_EQ(Pixel(9, 10), Color::White);
    EXPECT_EQ(Pixel(11, 10), Color::White);
    EXPECT_EQ(Pixel(20, 59), Color::White);
    EXPECT_EQ(Pixel(20, 61), Color::White);
    EXPECT_EQ(Pixel(35, 85), Color::PaleBlue);
}

TEST_F(WxSurfaceTest, ShapesReachingFarOffKeepTheirVisiblePart) {
    {
        WxSurface surface(*dc);
        Canvas canvas;
        canvas.SetSurface(&surface);
        canvas.SetOrigin(0, 3000000);  // deep in a long chart
        // A link from a row millions of pixels above to one in view, and a line down the table.
        canvas.DrawConnector(1, Color::Red, 20, 10, 60, 3000050);
        canvas.FillRect(Color::Blue, 100, 0, 1, 6000000);
        canvas.FillPolygon({{150, 10}, {160, 20}, {150, 30}}, Color::SkyBlue);  // far above: nothing
    }
    image = bitmap.ConvertToImage();
    EXPECT_EQ(Pixel(100, 0), Color::Blue);
    EXPECT_EQ(Pixel(100, 120), Color::Blue);
    EXPECT_EQ(Pixel(101, 120), Color::White);
    EXPECT_EQ(Pixel(48, 20), Color::Red);   // the vertical run down to the successor
    EXPECT_EQ(Pixel(55, 50), Color::Red);   // the run into its start
    EXPECT_EQ(Pixel(150, 20), Color::White);
}

// The pictures the views ask for by id, as the program draws them: on a window's memory bitmap
// and, twice as large, on a context of its own as a PDF page is.
TEST_F(WxSurfaceTest, PicturesAreDrawnByTheProgramOnScreenAndOnPaper) {
    struct Case {
        int id;
        int size;
        int x, y;     // a point inside the picture's mark, on the 16-unit grid
        Color colour;  // its colour there
    };
    const Case cases[] = {
        {174, 14, 8, 8, {222, 45, 38, 255}},  {175, 14, 8, 8, {250, 200, 30, 255}},
        {176, 14, 8, 8, {46, 160, 67, 255}},  {177, 14, 8, 8, {33, 102, 222, 255}},
        {178, 14, 8, 8, {222, 45, 38, 255}},  {181, 14, 8, 8, {33, 102, 222, 255}},
        {326, 16, 8, 7, {90, 90, 90, 255}},   {325, 16, 8, 11, {0, 128, 250, 255}},
    };
    auto draw = [&](DeviceSurface& surface) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const int left = 10 + int(i) * 30;
            surface.Bitmap(cases[i].id, {left, 10, left + cases[i].size, 10 + cases[i].size},
                           {cases[i].size, cases[i].size});
        }
        surface.Bitmap(7, {400, 10, 416, 26}, {16, 16});  // no such picture
    };
    {
        WxSurface surface(*dc);
        draw(surface);
    }
    image = bitmap.ConvertToImage();

    PaperPage page(900, 80);
    page.Draw([&](wxDC& gcdc) {
        WxSurface surface(gcdc, true);
        surface.SetTransform(2.0f, {0, 0});
        draw(surface);
    });

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        const double unit = c.size / 16.0;
        const int x = 10 + int(i) * 30 + int(c.x * unit), y = 10 + int(c.y * unit);
        EXPECT_EQ(Pixel(x, y), c.colour);
        EXPECT_EQ(page.At(2 * x + 1, 2 * y + 1), c.colour);
    }
    // On a highlighted row a dot's rim is white; on a plain one it is darker than the dot.
    auto brightness = [](Color c) { return c.red + c.green + c.blue; };
    EXPECT_GT(brightness(Pixel(10 + 4 * 30 + 1, 17)), brightness(Pixel(10 + 0 * 30 + 1, 17)) + 150);
    // The drop-down mark has nothing below it; the funnel's stem goes on down.
    EXPECT_EQ(Pixel(10 + 6 * 30 + 8, 10 + 13), Color::White);
    EXPECT_NE(Pixel(10 + 7 * 30 + 8, 10 + 13), Color::White);
    EXPECT_FALSE(InkIn(400, 10, 416, 26));
}

TEST_F(WxSurfaceTest, ATransformDrawsTheSameShapesScaledAndIsLiftedAfterwards) {
    dc->SetUserScale(1.0, 1.0);
    {
        WxSurface surface(*dc);
        surface.SetTransform(0.5f, {100, 100});
        surface.FillRect(Color::Black, {0, 0, 40, 40});  // 20 pixels square at (100, 100)
        Canvas canvas;
        canvas.SetSurface(&surface);
        canvas.DrawLine(kSolid, Color::Black, 0, 60, 40, 60, 1);  // half a pixel thick
        surface.SetTransform(1.0f, {0, 0});
        surface.FillRect(Color::Blue, {0, 0, 10, 10});
        surface.SetTransform(0.5f, {300, 0});
    }
    double x = 0, y = 0;
    dc->GetUserScale(&x, &y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(dc->GetLogicalOrigin(), wxPoint(0, 0));
    EXPECT_EQ(Pixel(100, 100), Color::Black);
    EXPECT_EQ(Pixel(119, 119), Color::Black);
    EXPECT_EQ(Pixel(120, 110), Color::White);
    EXPECT_EQ(Pixel(5, 5), Color::Blue);
    const Color thin = Pixel(110, 130);
    EXPECT_GT(thin.red, 40);  // a grey, not a whole black pixel
    EXPECT_LT(thin.red, 220);
}

}  // namespace
}  // namespace kestrel::view
