#include "views/draw/wx/pictures.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace kestrel::view {
namespace {

struct GridPoint {
    double x;
    double y;
};

// Shapes on a 16-unit grid over a square area. Contexts with a graphics context (every one on
// GTK 3 but the printer's) take fractional positions and widths; the printer's takes whole units.
class Sketch {
public:
    Sketch(wxDC& dc, const wxRect& area)
        : m_dc(dc),
          m_gc(dc.GetGraphicsContext()),
          m_unit(std::min(area.width, area.height) / 16.0),
          m_x(area.x + (area.width - 16.0 * m_unit) / 2.0),
          m_y(area.y + (area.height - 16.0 * m_unit) / 2.0) {}

    void Disc(double cx, double cy, double r, const wxColour& fill, const wxColour& edge,
              double edgeWidth) {
        const double x = X(cx - r), y = Y(cy - r), d = 2.0 * r * m_unit;
        if (m_gc) {
            Select(fill, edge, edgeWidth);
            m_gc->DrawEllipse(x, y, d, d);
            return;
        }
        SelectDc(fill, edge, edgeWidth);
        m_dc.DrawEllipse(Round(x), Round(y), std::max(Round(d), 1), std::max(Round(d), 1));
    }

    void Shape(std::initializer_list<GridPoint> points, const wxColour& fill, const wxColour& edge,
               double edgeWidth) {
        if (m_gc) {
            wxGraphicsPath path = m_gc->CreatePath();
            bool first = true;
            for (const GridPoint& p : points) {
                if (first)
                    path.MoveToPoint(X(p.x), Y(p.y));
                else
                    path.AddLineToPoint(X(p.x), Y(p.y));
                first = false;
            }
            path.CloseSubpath();
            Select(fill, edge, edgeWidth);
            m_gc->DrawPath(path);
            return;
        }
        std::vector<wxPoint> device;
        for (const GridPoint& p : points) device.emplace_back(Round(X(p.x)), Round(Y(p.y)));
        SelectDc(fill, edge, edgeWidth);
        m_dc.DrawPolygon(int(device.size()), device.data());
    }

private:
    double X(double gx) const { return m_x + gx * m_unit; }
    double Y(double gy) const { return m_y + gy * m_unit; }
    static int Round(double v) { return int(std::lround(v)); }

    void Select(const wxColour& fill, const wxColour& edge, double edgeWidth) {
        m_gc->SetBrush(m_gc->CreateBrush(wxBrush(fill)));
        m_gc->SetPen(m_gc->CreatePen(wxGraphicsPenInfo(edge).Width(edgeWidth * m_unit)));
    }
    void SelectDc(const wxColour& fill, const wxColour& edge, double edgeWidth) {
        m_dc.SetBrush(wxBrush(fill));
        m_dc.SetPen(wxPen(edge, std::max(1, Round(edgeWidth * m_unit))));
    }

    wxDC& m_dc;
    wxGraphicsContext* m_gc;
    double m_unit;
    double m_x;
    double m_y;
};

// The four indicator colours, with the darker rim each has on a plain row.
struct Indicator {
    wxColour fill;
    wxColour rim;
};
const Indicator kIndicators[4] = {
    {wxColour(222, 45, 38), wxColour(140, 20, 15)},   // red
    {wxColour(250, 200, 30), wxColour(160, 115, 0)},  // yellow
    {wxColour(46, 160, 67), wxColour(20, 95, 35)},    // green
    {wxColour(33, 102, 222), wxColour(15, 55, 140)},  // blue
};

const wxColour kFilterInk(90, 90, 90);
const wxColour kFilterSet(0, 128, 250);
const wxColour kFilterSetRim(0, 70, 150);

}  // namespace

bool DrawPicture(wxDC& dc, int id, const wxRect& area) {
    if (area.width <= 0 || area.height <= 0) return false;
    Sketch sketch(dc, area);
    if (id >= kIndicatorRed && id < kIndicatorRedOnHighlight + 4) {
        // A dot; on a highlighted row its rim is white, so it stands out on the selection.
        const bool highlighted = id >= kIndicatorRedOnHighlight;
        const Indicator& colour = kIndicators[(id - kIndicatorRed) % 4];
        sketch.Disc(8.0, 8.0, 6.6, colour.fill, highlighted ? *wxWHITE : colour.rim,
                    highlighted ? 1.6 : 1.1);
        return true;
    }
    if (id == kAutoFilter) {
        // The drop-down mark every button shows until its column is filtered.
        sketch.Shape({{4.0, 6.0}, {12.0, 6.0}, {8.0, 10.5}}, kFilterInk, kFilterInk, 0.5);
        return true;
    }
    if (id == kAutoFilterSet) {
        // A funnel: this column is filtered.
        sketch.Shape({{2.0, 2.5}, {14.0, 2.5}, {9.5, 8.0}, {9.5, 14.0}, {6.5, 12.0}, {6.5, 8.0}},
                     kFilterSet, kFilterSetRim, 0.8);
        return true;
    }
    return false;
}

}  // namespace kestrel::view
