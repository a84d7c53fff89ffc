/*
 * Turns each drawing call into a line of text, so that a paint can be compared as a string. A
 * primitive's coordinates pass through Map, which applies the scale and origin last given to
 * SetTransform; the Str overloads then format them with the colours, pens and fonts, and the line
 * joins m_lines. Lines hold positions as mapped at the time of the call, so a later transform
 * leaves them alone. Any change to the wording or spacing here changes what Dump returns.
 */
#include "views/draw/recording_surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "views/draw/font.h"

namespace kestrel::view {
namespace {

std::string Str(Color c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

std::string Str(const Rect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

std::string Str(DevicePoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// Width and dash lengths stay unscaled. A black pen of width 1 with dashes 3 and 1 gives "pen
// 0,0,0 w1 dash 3,1".
std::string Str(const Pen& pen) {
    std::string out = "pen " + Str(pen.color) + " w" + std::to_string(pen.width);
    if (pen.IsDashed()) {
        out += " dash";
        for (int i = 0; i < pen.dashCount; ++i) {
            out += (i ? "," : " ") + std::to_string(pen.dashes[size_t(i)]);
        }
    }
    return out;
}

// Each point brings its own leading space, so callers add no separator before the list.
std::string Str(const std::vector<DevicePoint>& points) {
    std::string out;
    for (DevicePoint p : points) out += " " + Str(p);
    return out;
}

// Weight shows only as bold or not, split at 700: weights 400 and 600 give the same line.
std::string Str(const Font& font) {
    const FontDescription& d = font.GetDescription();
    std::string out = "font " + ToUtf8(d.faceName) + " " + std::to_string(d.height);
    if (d.weight >= 700) out += " bold";
    if (d.italic) out += " italic";
    if (d.underline) out += " underline";
    if (d.strikeOut) out += " strikeout";
    return out;
}

}  // namespace

DevicePoint RecordingSurface::Map(DevicePoint p) const {
    auto map = [this](int v, int origin) {
        // Halves round away from zero: at scale 1.5 and origin 10, 5 becomes 10 + 8 = 18 and -5
        // becomes 10 - 8 = 2.
        const double mapped = double(origin) + std::round(double(v) * double(m_scale));
        // Converting a double outside int's range is undefined, so far-off positions stop at the
        // limits.
        return int(std::clamp(mapped, double(INT_MIN), double(INT_MAX)));
    };
    return {map(p.x, m_origin.x), map(p.y, m_origin.y)};
}

// Maps the edges, not the size, so rectangles that share an edge still share it after rounding.
Rect RecordingSurface::Map(const Rect& r) const {
    const DevicePoint a = Map(DevicePoint{r.left, r.top}), b = Map(DevicePoint{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

std::vector<DevicePoint> RecordingSurface::Map(const std::vector<DevicePoint>& points) const {
    std::vector<DevicePoint> out;
    out.reserve(points.size());
    for (DevicePoint p : points) out.push_back(Map(p));
    return out;
}

std::string RecordingSurface::Dump() const {
    std::string out;
    for (const std::string& line : m_lines) out += line + "\n";
    return out;
}

void RecordingSurface::Line(const Pen& pen, DevicePoint from, DevicePoint to) {
    m_lines.push_back("line " + Str(pen) + " " + Str(Map(from)) + " " + Str(Map(to)));
}

void RecordingSurface::Polyline(const Pen& pen, const std::vector<DevicePoint>& points) {
    m_lines.push_back("polyline " + Str(pen) + Str(Map(points)));
}

void RecordingSurface::Polygon(const std::vector<DevicePoint>& points, Color fill,
                               const Pen* outline) {
    // Without an outline the line says "pen held", which keeps this case distinct from any given
    // pen.
    m_lines.push_back("polygon fill " + Str(fill) + " " +
                      (outline ? Str(*outline) : std::string("pen held")) + Str(Map(points)));
}

void RecordingSurface::FrameRect(Color color, const Rect& rect) {
    m_lines.push_back("frame " + Str(color) + " " + Str(Map(rect)));
}

// Empty rectangles and those outside the clip are recorded too; nothing is culled.
void RecordingSurface::FillRect(Color color, const Rect& rect) {
    m_lines.push_back("fill " + Str(color) + " " + Str(Map(rect)));
}

void RecordingSurface::RoundRect(Color color, const Rect& rect, int cornerWidth, int cornerHeight) {
    m_lines.push_back("roundrect " + Str(color) + " " + Str(Map(rect)) + " corner " +
                      std::to_string(cornerWidth) + "x" + std::to_string(cornerHeight));
}

DeviceSize RecordingSurface::TextExtent(const Font& font, std::wstring_view text) {
    // Integer halves: at height 11, three characters measure 15 by 11. The transform plays no
    // part.
    const int size = font.GetDescription().height;
    return {int(text.size()) * std::max(1, size / 2), size};
}

int RecordingSurface::LineHeight(const Font& font) { return font.GetDescription().height; }

void RecordingSurface::Text(const Font& font, Color color, DevicePoint at, std::wstring_view text,
                            const Rect* clip) {
    m_lines.push_back("text " + Str(font) + " " + Str(color) + " at " + Str(Map(at)) +
                      (clip ? " clip " + Str(Map(*clip)) : std::string()) + " \"" + ToUtf8(text) + "\"");
}

void RecordingSurface::Bitmap(int bitmapId, const Rect& destination, DeviceSize source) {
    m_lines.push_back("bitmap " + std::to_string(bitmapId) + " " + Str(Map(destination)) + " from " +
                      std::to_string(source.width) + "x" + std::to_string(source.height));
}

// The clip is only written down; it does not affect later lines.
void RecordingSurface::SetClip(const Rect& rect) { m_lines.push_back("clip " + Str(Map(rect))); }

void RecordingSurface::ResetClip() { m_lines.push_back("unclip"); }

// Replaces the previous transform rather than adding to it, and Clear does not undo it. The origin
// is logged as given, not mapped.
void RecordingSurface::SetTransform(float scale, DevicePoint origin) {
    // A zero, negative or non-finite scale counts as 1, and the line shows that 1.
    m_scale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
    m_origin = origin;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", double(m_scale));
    m_lines.push_back("transform " + std::string(shown) + " " + Str(origin));
}

}  // namespace kestrel::view
