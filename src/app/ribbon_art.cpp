/*
 * Draws the ribbon's button pictures and the program's icon as vector strokes. PicturesOf derives
 * pixel sizes, ink and fade level from the display scale and the theme, then asks DrawRibbonArt
 * for each size and FadedArt for the disabled versions. Paint sets up a transparent image and
 * passes a Pen scaled to it to a callback, which is Draw for ribbon pictures and a few bars for
 * the icon. Nothing is cached between calls, so each request paints its picture anew.
 */
#include "app/ribbon_art.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "app/frame_routes.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {
namespace {

// Outlines on a picture's own paper use this fixed ink on any theme. It also replaces a stroke
// colour that is not valid.
const wxColour kInk(60, 60, 60);
const wxColour kAccent(182, 35, 39);
const wxColour kBlue(41, 105, 176);
const wxColour kGreen(56, 142, 60);
const wxColour kPaper(250, 250, 250);

// Everything is drawn on a 16-unit grid scaled to the bitmap.
class Pen {
public:
    // Borrows the context, which must outlive the Pen. The scale is pixels per grid unit, so 2 for
    // a 32-pixel picture.
    Pen(wxGraphicsContext& gc, double scale) : m_gc(gc), m_s(scale) {}
    void Line(double x1, double y1, double x2, double y2, const wxColour& c, double w = 1.2) {
        // The width is rounded to whole pixels and never drops below one: the default 1.2 gives 1
        // pixel at scale 1 and 2 at scale 2, while 0.6 stays at 1 for both.
        m_gc.SetPen(wxPen(c, std::max(1, int(w * m_s + 0.5))));
        m_gc.StrokeLine(x1 * m_s, y1 * m_s, x2 * m_s, y2 * m_s);
    }
    // The border is centred on the rectangle's edge, so half of it falls outside. Contents
    // therefore start half a unit further in, as in Grid, where the box begins at 1.5 and the
    // heading at 2.
    void Box(double x, double y, double w, double h, const wxColour& edge, const wxColour& fill) {
        m_gc.SetPen(wxPen(edge, std::max(1, int(m_s + 0.5))));
        m_gc.SetBrush(wxBrush(fill));
        m_gc.DrawRectangle(x * m_s, y * m_s, w * m_s, h * m_s);
    }
    void Fill(double x, double y, double w, double h, const wxColour& fill) {
        // The context keeps the last pen set, so without this an earlier line's pen would outline
        // the area and make it larger.
        m_gc.SetPen(*wxTRANSPARENT_PEN);
        m_gc.SetBrush(wxBrush(fill));
        m_gc.DrawRectangle(x * m_s, y * m_s, w * m_s, h * m_s);
    }
    void Circle(double cx, double cy, double r, const wxColour& edge, const wxColour& fill) {
        m_gc.SetPen(wxPen(edge, std::max(1, int(1.4 * m_s + 0.5))));
        // An invalid colour asks for a hollow circle, through which the ribbon shows.
        m_gc.SetBrush(fill.IsOk() ? wxBrush(fill) : *wxTRANSPARENT_BRUSH);
        // DrawEllipse takes a bounding box: centre 8 and radius 6 become a box from 2 that is 12
        // wide.
        m_gc.DrawEllipse((cx - r) * m_s, (cy - r) * m_s, 2 * r * m_s, 2 * r * m_s);
    }
    // Fills the shape through the given corners. The last corner is joined to the first here, so
    // callers don't repeat it.
    void Poly(std::initializer_list<wxPoint2DDouble> pts, const wxColour& fill) {
        wxGraphicsPath path = m_gc.CreatePath();
        bool first = true;
        for (const auto& p : pts) {
            if (first) path.MoveToPoint(p.m_x * m_s, p.m_y * m_s);
            else path.AddLineToPoint(p.m_x * m_s, p.m_y * m_s);
            first = false;
        }
        path.CloseSubpath();
        m_gc.SetPen(*wxTRANSPARENT_PEN);
        m_gc.SetBrush(wxBrush(fill));
        m_gc.FillPath(path);
    }

private:
    wxGraphicsContext& m_gc;
    double m_s;
};

// The sheet shared by Table, Columns and Spreadsheet, told apart by heading colour and added
// cells.
void Grid(Pen& p, const wxColour& head) {
    p.Box(1.5, 2.5, 13, 11, kInk, kPaper);
    p.Fill(2, 3, 12, 2.5, head);
    // The heading ends at 5.5, and these lines carry on its 2.5-unit row height: 5.5, 8, 10.5.
    for (double y : {8.0, 10.5}) p.Line(2, y, 14, y, kInk, 0.6);
    p.Line(6, 3, 6, 13.5, kInk, 0.6);
}

// `stroke` draws the lines that stand on the ribbon itself rather than on a picture's paper, so
// that they show on a dark theme too.
void Draw(Pen& p, Art art, const wxColour& stroke) {
    // Within a case, later shapes cover earlier ones, so the order of calls matters. There is no
    // default: a value without a case would leave the picture transparent.
    switch (art) {
    case Art::None:
        break;
    case Art::Layout:
        for (int i = 0; i < 4; ++i)
            p.Line(2, 3.5 + i * 3, 14, 3.5 + i * 3, i ? stroke : kAccent, 1.4);
        break;
    case Art::Details:
        p.Box(1.5, 1.5, 13, 13, kInk, kPaper);
        p.Fill(2, 9, 12, 5, kBlue);
        p.Line(2, 5, 14, 5, kInk, 0.6);
        break;
    case Art::Gantt:
        p.Fill(2, 3, 7, 2.5, kBlue);
        p.Fill(5, 7, 8, 2.5, kBlue);
        p.Fill(9, 11, 5, 2.5, kAccent);
        break;
    case Art::Table:
        Grid(p, kBlue);
        break;
    case Art::Columns:
        Grid(p, kGreen);
        break;
    case Art::ExpandAll:
    case Art::CollapseAll:
        p.Box(3, 3, 10, 10, kInk, kPaper);
        p.Line(5.5, 8, 10.5, 8, kBlue, 1.6);
        // Both pictures share the box and the minus; the upright stroke turns it into a plus.
        if (art == Art::ExpandAll) p.Line(8, 5.5, 8, 10.5, kBlue, 1.6);
        break;
    case Art::CollapseTo:
        p.Fill(2, 3, 8, 2, kBlue);
        p.Fill(4, 7, 8, 2, kBlue);
        p.Fill(6, 11, 8, 2, kBlue);
        break;
    case Art::GoTo:
        p.Line(2, 8, 11, 8, kBlue, 2);
        p.Poly({{9, 4}, {14, 8}, {9, 12}}, kBlue);
        break;
    case Art::RelationshipLines:
        p.Fill(1, 3, 7, 2.5, kBlue);
        p.Fill(8, 11, 7, 2.5, kBlue);
        // The link leaves the first bar at its right end and half height (1 + 7 = 8, 3 + 1.25 =
        // 4.25), and its arrowhead ends at 11, the top of the second bar.
        p.Line(8, 4.25, 10, 4.25, kAccent, 1);
        p.Line(10, 4.25, 10, 10, kAccent, 1);
        p.Poly({{8, 9}, {12, 9}, {10, 11}}, kAccent);
        break;
    case Art::EmptyGroups:
        p.Fill(2, 3, 12, 2.5, kBlue);
        p.Box(2, 7.5, 12, 2.5, kInk, kPaper);
        p.Fill(2, 12, 12, 2.5, kBlue);
        p.Line(1, 11, 15, 6.5, kAccent, 1.4);
        break;
    case Art::Calendar:
        p.Box(1.5, 2.5, 13, 12, kInk, kPaper);
        p.Fill(2, 3, 12, 3, kAccent);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) p.Fill(3.5 + c * 3.5, 8 + r * 3, 2, 1.8, kInk);
        break;
    case Art::Timescale:
        p.Line(1.5, 11, 14.5, 11, stroke, 1.2);
        // Six ticks from x = 2 to 14; the even ones are long, up to y = 6, and the odd ones stop
        // at 8.5.
        for (int i = 0; i < 6; ++i)
            p.Line(2 + i * 2.4, 11, 2 + i * 2.4, i % 2 ? 8.5 : 6, stroke, 1);
        p.Fill(2, 2.5, 12, 2, kBlue);
        break;
    case Art::Filter:
    case Art::AutoFilter:
        p.Poly({{1.5, 2}, {14.5, 2}, {9.5, 8}, {9.5, 14}, {6.5, 12}, {6.5, 8}}, kBlue);
        if (art == Art::AutoFilter) p.Poly({{10, 11}, {15, 11}, {12.5, 14}}, kAccent);
        break;
    case Art::Find:
        p.Circle(6.5, 6.5, 4, stroke, kPaper);
        p.Line(9.5, 9.5, 14, 14, stroke, 2.2);
        break;
    case Art::Shifts:
        p.Circle(8, 8, 6, kInk, kPaper);
        p.Line(8, 8, 8, 4, kAccent, 1.4);
        p.Line(8, 8, 11, 9.5, kAccent, 1.4);
        break;
    case Art::Spreadsheet:
        Grid(p, kGreen);
        p.Fill(7, 6, 3, 2, kGreen);
        p.Fill(10.5, 8.5, 3, 2, kGreen);
        break;
    case Art::UpdateMode:
        p.Poly({{3, 13}, {3.5, 10}, {11, 2.5}, {13.5, 5}, {6, 12.5}}, kAccent);
        break;
    case Art::HideUpdates:
        p.Circle(8, 8, 5, stroke, wxColour());
        p.Circle(8, 8, 1.8, stroke, stroke);
        p.Line(2, 14, 14, 2, kAccent, 1.4);
        break;
    case Art::DiscardRow:
        p.Line(4, 4, 12, 12, kAccent, 2);
        p.Line(12, 4, 4, 12, kAccent, 2);
        break;
    case Art::DiscardAll:
        // The whole sheet crossed out: its edge is drawn, never filled, as a filled sheet faded
        // for a disabled button shows as a grey square on a dark ribbon.
        for (const double at : {2.0, 14.0}) {
            p.Line(2, at, 14, at, stroke, 1);
            p.Line(at, 2, at, 14, stroke, 1);
        }
        p.Line(4.5, 4.5, 11.5, 11.5, kAccent, 2);
        p.Line(11.5, 4.5, 4.5, 11.5, kAccent, 2);
        break;
    case Art::Save:
        p.Box(2, 2, 12, 12, kInk, kBlue);
        p.Fill(4.5, 2.5, 7, 4, kPaper);
        p.Fill(4.5, 9.5, 7, 4, kPaper);
        break;
    case Art::Open:
        p.Poly({{1.5, 4}, {6, 4}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13}, {1.5, 13}}, wxColour(222, 170, 60));
        break;
    case Art::Recent:
        p.Circle(8, 8, 6, kInk, kPaper);
        p.Line(8, 8, 8, 4.5, kBlue, 1.4);
        p.Line(8, 8, 10.5, 8, kBlue, 1.4);
        break;
    case Art::Print:
        p.Box(4, 1.5, 8, 5, kInk, kPaper);
        p.Box(1.5, 6, 13, 6, kInk, wxColour(200, 200, 200));
        // Drawn last of the three boxes, so that the printed sheet covers the lower part of the
        // printer's body.
        p.Box(4, 10, 8, 4.5, kInk, kPaper);
        p.Line(5.5, 12, 10.5, 12, kBlue, 1.0);
        break;
    case Art::Exit:
        p.Box(2, 2, 8, 12, kInk, kPaper);
        p.Line(6, 8, 14, 8, kAccent, 1.8);
        p.Poly({{11.5, 5}, {15, 8}, {11.5, 11}}, kAccent);
        break;
    case Art::Info:
        p.Circle(8, 8, 6, kBlue, kPaper);
        p.Fill(7.2, 7, 1.6, 5, kBlue);
        p.Fill(7.2, 4, 1.6, 1.6, kBlue);
        break;
    case Art::Options:
        for (int i = 0; i < 3; ++i) {
            p.Line(2, 4 + i * 4, 14, 4 + i * 4, stroke, 1);
            // The remainder staggers the knobs: x is 3, 8 and 4 for the three rows. Each is 2.4
            // high and starts 1.2 above its line, so it sits centred on it.
            p.Fill(3 + ((i * 5) % 9), 2.8 + i * 4, 3, 2.4, kBlue);
        }
        break;
    case Art::Baselines:
        p.Fill(2, 3, 9, 2.5, kBlue);
        p.Fill(4, 5.5, 9, 1.5, wxColour(150, 150, 150));
        p.Fill(5, 9.5, 9, 2.5, kBlue);
        p.Fill(3, 12, 9, 1.5, wxColour(150, 150, 150));
        break;
    }
}

wxBitmap Paint(int size, const std::function<void(Pen&)>& draw) {
    wxImage image(size, size);
    image.InitAlpha();
    // InitAlpha makes the image opaque, so the alpha is cleared to leave the background
    // transparent. Both factors are widened before they are multiplied.
    std::memset(image.GetAlpha(), 0, size_t(size) * size_t(size));
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    // Without a context the drawing is skipped, and the result is a fully transparent bitmap of
    // the requested size.
    if (gc) {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // The divisor is a double so that in-between sizes keep their fraction: 24 pixels give a
        // scale of 1.5.
        Pen pen(*gc, size / 16.0);
        draw(pen);
        gc.reset();  // the image holds the drawing once the context is gone
    }
    return wxBitmap(image);
}

}  // namespace

wxBitmap DrawRibbonArt(Art art, int size, const wxColour& stroke) {
    if (art == Art::None || size < 1) return wxBitmap();
    // Capturing stroke by reference works because Paint runs the callback before it returns.
    return Paint(size, [art, &stroke](Pen& p) { Draw(p, art, stroke.IsOk() ? stroke : kInk); });
}

namespace {

// A disabled control's picture, pale as its greyed caption, so that the command reads as
// unavailable. It fades toward the ribbon's own grey: on a dark ribbon a picture faded toward
// white would stand out rather than recede.
wxBitmap FadedArt(const wxBitmap& art, unsigned char towards) {
    // An empty bitmap, as Art::None gives, passes through unchanged, since there is no image to
    // convert.
    if (!art.IsOk()) return art;
    wxImage image = art.ConvertToImage().ConvertToDisabled(towards);
    if (image.HasAlpha()) {
        unsigned char* alpha = image.GetAlpha();
        // Halving turns 255 into 127 and keeps 0 at 0, so the background stays clear. The image is
        // a converted copy, so the normal picture is not affected.
        for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i) alpha[i] /= 2;
    }
    return wxBitmap(image);
}

}  // namespace

ButtonPictures PicturesOf(const RibbonItem& item, float scale, const view::ThemeColors& colors) {
    const wxColour stroke = view::ToWxColour(colors.iconInk);
    // Light ribbons fade toward white, as the pictures always did; a dark one toward its page.
    const view::Color page = colors.page;
    // The sum is compared with three times 128, which tests the average: a page of 250, 250, 250
    // counts as light and gives 255, one of 40, 40, 40 gives 40. Green alone stands for a dark
    // page because the fade takes a single grey level.
    const unsigned char towards = page.red + page.green + page.blue >= 3 * 128 ? 255 : page.green;
    // Scales below 1 still give 16 and 32 pixels; a scale of 1.25 gives 20 and 40.
    const int small = std::max(16, int(std::lround(16 * scale)));
    const int large = std::max(32, int(std::lround(32 * scale)));
    ButtonPictures pictures;
    pictures.normal = DrawRibbonArt(item.art, item.large ? large : small, stroke);
    // A large button that turns medium on a narrow window has a small picture too.
    pictures.small = !item.large               ? pictures.normal
                     : CompactStep(item) > 0 ? DrawRibbonArt(item.art, small, stroke)
                                             : wxNullBitmap;
    pictures.normalFaded = FadedArt(pictures.normal, towards);
    // Without a small picture its faded version stays empty too, so the two are present or absent
    // together.
    if (pictures.small.IsOk()) pictures.smallFaded = FadedArt(pictures.small, towards);
    return pictures;
}

// Uses fixed colours and takes no theme. The size must be at least 1, as the check for smaller
// values is in DrawRibbonArt and not in Paint.
wxBitmap DrawAppIcon(int size) {
    return Paint(size, [](Pen& p) {
        p.Fill(0.5, 0.5, 15, 15, kAccent);
        p.Fill(2.5, 4, 7, 2.2, kPaper);
        p.Fill(5, 7.5, 8, 2.2, kPaper);
        p.Fill(8.5, 11, 5, 2.2, kPaper);
    });
}

}  // namespace kestrel::app
