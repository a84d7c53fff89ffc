/*
 * Turns drawing calls in content coordinates into whole device coordinates and passes them to the
 * surface. Positions lose the origin and their fraction, shapes and text in a different order, so
 * the two can land one unit apart. Drawn text is decoded, broken into lines and placed here, and
 * the surface gets one finished line at a time. Measuring in a rectangle and drawing share
 * TextLayout, so their line breaks agree. Without a surface the drawing calls do nothing and the
 * measuring calls return zeros.
 */
#include "views/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "views/draw/code_page.h"
#include "views/draw/device_surface.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"

namespace kestrel::view {
namespace {

constexpr int kRoundCorner = 10;  // device units, not scaled
const std::wstring_view kEllipsis = L"...";

// Holds device coordinates within 2^30 either side of zero, about half the range of an int.
// Callers add in int64_t, because an int sum could overflow before the clamp saw it.
int Clamp(int64_t v) noexcept {
    constexpr int64_t kLimit = int64_t(1) << 30;
    return int(std::clamp(v, -kLimit, kLimit));
}

// Shapes: truncate the content coordinate first, then subtract the origin.
int Shape(float v, int origin) noexcept { return Clamp(int64_t(TruncToInt(v)) - origin); }

// Text rectangles and arrowheads: subtract the origin in floating point, then truncate.
int Float(float v, int origin) noexcept { return TruncToInt(v - float(origin)); }

// Control characters would make back ends break lines of their own; show them as spaces.
std::wstring Printable(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) {
        // wchar_t is signed on some platforms, so the lower bound keeps negative values from
        // counting as control characters.
        if (c >= 0 && c < 0x20) c = L' ';
    }
    return out;
}

// One line ready to place, with the width measured for exactly this text, so that drawing need not
// measure it again.
struct LaidLine {
    std::wstring text;
    int width = 0;
};

// Breaks text into lines for one font on one surface. It holds references to both and must not
// outlive them; the methods below build one on the stack per call.
class TextLayout {
public:
    TextLayout(DeviceSurface& surface, const Font& font) : m_surface(surface), m_font(font) {}

    int Width(std::wstring_view text) {
        return text.empty() ? 0 : m_surface.TextExtent(m_font, text).width;
    }

    // Lines of text as the rectangle-text flags place them in a box maxWidth wide.
    std::vector<LaidLine> Lines(uint32_t format, std::wstring_view text, int maxWidth) {
        std::vector<LaidLine> lines;
        if (format & kTextSingleLine) {
            // Without the word-break flag, and with CR and LF turned into spaces, the result is
            // exactly one line; it may still get an ellipsis.
            AddParagraph(lines, Printable(text), format & ~uint32_t(kTextWordBreak), maxWidth);
            return lines;
        }
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of(L"\r\n", start);
            if (end == std::wstring_view::npos) end = text.size();
            AddParagraph(lines, Printable(text.substr(start, end - start)), format, maxWidth);
            // CR LF counts as one break, a lone CR or LF as one too. "a\r\n\r\nb" gives "a", an
            // empty line and "b", while a break at the very end adds nothing: "a\n" is one line.
            if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() &&
                text[end + 1] == L'\n') {
                ++end;
            }
            start = end + 1;
        }
        return lines;
    }

private:
    void AddParagraph(std::vector<LaidLine>& lines, std::wstring paragraph, uint32_t format,
                      int maxWidth) {
        if (!(format & kTextWordBreak)) {
            AddLine(lines, std::move(paragraph), format, maxWidth);
            return;
        }
        // Greedy wrap at spaces; a word wider than the box keeps a line of its own.
        size_t lineStart = 0;
        // Each turn lays one line. With characters 10 wide and a box of 50, "aa bb cc" measures 50
        // up to "bb" and 80 up to "cc", so "aa bb" is laid and the next turn starts at "cc".
        while (true) {
            size_t fitEnd = std::wstring::npos;  // end of the last word that fits
            size_t pos = lineStart;
            while (pos < paragraph.size()) {
                size_t wordStart = paragraph.find_first_not_of(L' ', pos);
                if (wordStart == std::wstring::npos) break;
                size_t wordEnd = paragraph.find(L' ', wordStart);
                if (wordEnd == std::wstring::npos) wordEnd = paragraph.size();
                // Measured from the start of the line rather than word by word, so the spaces
                // between words count too.
                const bool fits = Width(std::wstring_view(paragraph).substr(
                                      lineStart, wordEnd - lineStart)) <= maxWidth;
                // A word that does not fit ends the line if an earlier word is on it. As the first
                // word it is taken anyway and the search stops behind it, so each turn moves
                // forward and the outer loop ends.
                if (!fits && fitEnd != std::wstring::npos) break;
                fitEnd = wordEnd;
                pos = wordEnd;
                if (!fits) break;
            }
            if (fitEnd == std::wstring::npos) fitEnd = paragraph.size();  // only spaces left
            AddLine(lines, paragraph.substr(lineStart, fitEnd - lineStart), format, maxWidth);
            // Spaces at a break belong to neither line, and those at the end of the paragraph get
            // no line of their own.
            const size_t next = paragraph.find_first_not_of(L' ', fitEnd);
            if (next == std::wstring::npos) break;
            lineStart = next;
        }
    }

    void AddLine(std::vector<LaidLine>& lines, std::wstring text, uint32_t format, int maxWidth) {
        int width = Width(text);
        if ((format & kTextWordEllipsis) && width > maxWidth) {
            // The longest start that still fits with the ellipsis after it.
            size_t low = 0, high = text.size();
            // Binary search in which low is 0 or a length that fitted. Rounding mid up matters:
            // rounded down, low 3 and high 4 would give mid 3 for ever. When nothing fits, low
            // stays 0 and the line is the ellipsis alone, even if that is wider than the box.
            while (low < high) {
                const size_t mid = (low + high + 1) / 2;
                if (Width(WithEllipsis(text, mid)) <= maxWidth) {
                    low = mid;
                } else {
                    high = mid - 1;
                }
            }
            text = WithEllipsis(text, low);
            width = Width(text);
        }
        lines.push_back({std::move(text), width});
    }

    static std::wstring WithEllipsis(const std::wstring& text, size_t keep) {
        // Spaces before the cut are dropped: "one two" kept to 4 characters shows as "one...", not
        // "one ...".
        std::wstring out = text.substr(0, keep);
        while (!out.empty() && out.back() == L' ') out.pop_back();
        out += kEllipsis;
        return out;
    }

    DeviceSurface& m_surface;
    const Font& m_font;
};

// The right and bottom edges are truncated from the full sum, not from a truncated size. With
// origin 0, x 10.6 and w 20.6 give 10 to 31, where a shape would run from 10 to 30.
Rect TextRect(float x, float y, float w, float h, int originX, int originY) {
    return {Float(x, originX), Float(y, originY), TruncToInt(x - float(originX) + w),
            TruncToInt(y - float(originY) + h)};
}

}  // namespace

bool Canvas::IsPrinting() const { return m_surface && m_surface->IsPrinting(); }

// The numbers alternate between drawn length and gap, starting with a drawn one. A style without a
// case leaves the pen as built, with no dashes set.
Pen DashedPen(int style, Color color, int width) {
    Pen pen{color, width};
    auto set = [&pen](std::initializer_list<uint8_t> dashes) {
        pen.dashCount = uint8_t(dashes.size());
        std::copy(dashes.begin(), dashes.end(), pen.dashes.begin());
    };
    switch (style) {
        case kDash: set({18, 6}); break;
        case kDot: set({3, 3}); break;
        case kDashDot: set({9, 6, 3, 6}); break;
        case kDashDotDot: set({9, 3, 3, 3, 3, 3}); break;
        default: break;
    }
    return pen;
}

// Cuts a line of device points into its drawn dashes. `visible` may be null; otherwise it limits
// the work to the stretch of the line inside it, so a long line costs no more than what shows, and
// a line wholly outside gives an empty list.
std::vector<std::pair<DevicePoint, DevicePoint>> SplitIntoDashes(const Pen& pen, DevicePoint from,
                                                                 DevicePoint to,
                                                                 const Rect* visible) {
    std::vector<std::pair<DevicePoint, DevicePoint>> dashes;
    double period = 0.0;
    for (int i = 0; i < pen.dashCount; ++i) period += pen.dashes[size_t(i)];
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    const double length = std::hypot(dx, dy);
    // A solid pen or a line without length comes back in one piece, whatever `visible` is. Past
    // this point period and length are not zero, and both are divided by below.
    if (!pen.IsDashed() || period == 0.0 || length == 0.0) {
        dashes.push_back({from, to});
        return dashes;
    }
    // The stretch [begin, end] of the line, as distances from its start, to cut into dashes.
    double begin = 0.0, end = length;
    if (visible) {
        // Narrows [begin, end] to the distances at which one coordinate lies between low and high;
        // false means nothing is left. A level line from x 0 to 100 against 20 to 50 keeps 20 to
        // 50.
        auto clip = [&](double delta, double low, double high, double start) {
            // A line that does not move along this axis is inside or outside for its whole length,
            // and there is no delta to divide by.
            if (delta == 0.0) return start >= low && start <= high;
            double t0 = (low - start) / delta * length, t1 = (high - start) / delta * length;
            // A line running towards smaller coordinates meets the high edge first.
            if (t0 > t1) std::swap(t0, t1);
            begin = std::max(begin, t0);
            end = std::min(end, t1);
            return begin <= end;
        };
        if (!clip(dx, visible->left, visible->right, from.x) ||
            !clip(dy, visible->top, visible->bottom, from.y)) {
            return dashes;
        }
    }
    auto at = [&](double d) {
        return DevicePoint{int(std::lround(from.x + dx * d / length)),
                           int(std::lround(from.y + dy * d / length))};
    };
    // Starting at a whole period makes dash index 0 right for pos. With dashes {3, 3} and begin
    // 20, pos is 18 and the first dash runs from 18 to 21, just as it would without clipping.
    double pos = std::floor(begin / period) * period;  // keep the pattern's phase
    for (size_t i = 0; pos < end; i = (i + 1) % pen.dashCount) {
        const double len = pen.dashes[i];
        if (i % 2 == 0 && len > 0 && pos + len >= begin) {
            // Dashes are cut at the end of the line but not at the edge of `visible`, so the outer
            // ones may stick out of it.
            dashes.push_back({at(pos), at(std::min(pos + len, length))});
        }
        pos += len;
    }
    return dashes;
}

void Canvas::DrawLine(LineStyle style, Color color, float x1, float y1, float x2, float y2,
                      float width) {
    // The negated comparison turns away a NaN width as well as zero and negative ones.
    if (!m_surface || !(width > 0.0f)) return;
    const Pen pen = DashedPen(style, color, TruncToInt(width));
    m_surface->Line(pen, {Shape(x1, m_originX), Shape(y1, m_originY)},
                    {Shape(x2, m_originX), Shape(y2, m_originY)});
}

// The width decides whether the frame is drawn at all; it is not handed to the surface.
void Canvas::DrawRect(Color color, float x, float y, float w, float h, float width) {
    if (!m_surface || !(width > 0.0f)) return;
    const int left = Shape(x, m_originX), top = Shape(y, m_originY);
    m_surface->FrameRect(color, {left, top, Clamp(int64_t(left) + TruncToInt(w)),
                                 Clamp(int64_t(top) + TruncToInt(h))});
}

void Canvas::FillRect(Color color, float x, float y, float w, float h) {
    if (!m_surface) return;
    // The size is truncated apart from the position, so a shape keeps its device size wherever it
    // is scrolled: w 20.6 is 20 units at x 10.6 and at x 11.
    const int left = Shape(x, m_originX), top = Shape(y, m_originY);
    m_surface->FillRect(color, {left, top, Clamp(int64_t(left) + TruncToInt(w)),
                                Clamp(int64_t(top) + TruncToInt(h))});
}

void Canvas::FillRoundRect(Color color, float x, float y, float w, float h) {
    if (!m_surface) return;
    const int left = Shape(x, m_originX), top = Shape(y, m_originY);
    m_surface->RoundRect(color,
                         {left, top, Clamp(int64_t(left) + TruncToInt(w)),
                          Clamp(int64_t(top) + TruncToInt(h))},
                         kRoundCorner, kRoundCorner);
}

void Canvas::FillPolygon(std::vector<PointF> points, Color color) {
    if (!m_surface) return;
    std::vector<DevicePoint> device;
    device.reserve(points.size());
    for (const PointF& p : points) device.push_back({Shape(p.x, m_originX), Shape(p.y, m_originY)});
    m_surface->Polygon(device, color, nullptr);
}

void Canvas::DrawPolyline(std::vector<PointF> points, Color color) {
    if (!m_surface) return;
    std::vector<DevicePoint> device;
    device.reserve(points.size());
    for (const PointF& p : points) device.push_back({Shape(p.x, m_originX), Shape(p.y, m_originY)});
    m_surface->Polyline(Pen{color, 1}, device);
}

SizeF Canvas::MeasureText(const Font& font, const std::wstring& text) {
    if (!m_surface) return {};
    // Empty text still has the height of a line. Other text is measured as one line, control
    // characters as spaces, and without the code page decoding that drawn text goes through.
    if (text.empty()) return {0.0f, float(m_surface->LineHeight(font))};
    const DeviceSize size = m_surface->TextExtent(font, Printable(text));
    return {float(size.width), float(size.height)};
}

SizeF Canvas::MeasureTextInRect(uint32_t format, const Font& font, const std::wstring& text,
                                int codePage, float x, float y, float w, float h) {
    // Unlike MeasureText, empty text measures zero in height too.
    if (!m_surface || text.empty()) return {};
    const std::wstring shown = DecodeCodePage(text, codePage);
    const Rect rect = TextRect(x, y, w, h, m_originX, m_originY);
    TextLayout layout(*m_surface, font);
    // Only the width of the box shapes the lines; the height returned can exceed h, and a word too
    // wide for the box can make the width exceed w.
    const std::vector<LaidLine> lines = layout.Lines(format, shown, rect.right - rect.left);
    int width = 0;
    for (const LaidLine& line : lines) width = std::max(width, line.width);
    const int lineHeight = m_surface->LineHeight(font);
    const size_t count = (format & kTextSingleLine) ? 1 : lines.size();
    return {float(width), float(lineHeight) * float(count)};
}

void Canvas::DrawText(const Font& font, uint32_t format, int codePage, const std::wstring& text,
                      float x, float y, float w, float h) {
    DrawTextColored(font, font.GetColor(), format, codePage, text, x, y, w, h);
}

void Canvas::DrawTextColored(const Font& font, Color color, uint32_t format, int codePage,
                             const std::wstring& text, float x, float y, float w, float h) {
    // The calc-rect flag asks for measuring, so nothing is drawn with it.
    if (!m_surface || text.empty() || (format & kTextCalcRect)) return;
    const std::wstring shown = DecodeCodePage(text, codePage);
    const Rect rect = TextRect(x, y, w, h, m_originX, m_originY);
    TextLayout layout(*m_surface, font);
    const std::vector<LaidLine> lines = layout.Lines(format, shown, rect.right - rect.left);
    const int lineHeight = m_surface->LineHeight(font);

    int top = rect.top;  // vertical placement applies to single lines only
    if (format & kTextSingleLine) {
        // Bottom wins over centre when both flags are set, as right does over centre below.
        if (format & kTextBottom) {
            top = rect.bottom - lineHeight;
        } else if (format & kTextVCenter) {
            top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
        }
    }
    for (const LaidLine& line : lines) {
        const int lineTop = top;
        // Moves on before the test, so blank and hidden lines still take up their height.
        top += lineHeight;
        if (line.text.empty() || lineTop >= rect.bottom || lineTop + lineHeight <= rect.top) continue;
        int left = rect.left;
        if (format & kTextRight) {
            left = rect.right - line.width;
        } else if (format & kTextCenter) {
            left = rect.left + (rect.right - rect.left - line.width) / 2;
        }
        const bool inside = left >= rect.left && left + line.width <= rect.right &&
                            lineTop >= rect.top && lineTop + lineHeight <= rect.bottom;
        m_surface->Text(font, color, {left, lineTop}, line.text, inside ? nullptr : &rect);
    }
}

void Canvas::DrawBitmap(int bitmapId, float x, float y, float w, float h) {
    if (!m_surface) return;
    const int left = Shape(x, m_originX), top = Shape(y, m_originY);
    // Source and destination get the same size, so the bitmap is not stretched.
    const DeviceSize source{TruncToInt(w), TruncToInt(h)};
    m_surface->Bitmap(bitmapId,
                      {left, top, Clamp(int64_t(left) + source.width),
                       Clamp(int64_t(top) + source.height)},
                      source);
}

void Canvas::DrawBitmapStretched(int bitmapId, const RectF& destination, SizeF source) {
    if (!m_surface) return;
    const int left = Shape(destination.x, m_originX), top = Shape(destination.y, m_originY);
    m_surface->Bitmap(bitmapId,
                      {left, top, Clamp(int64_t(left) + TruncToInt(destination.width)),
                       Clamp(int64_t(top) + TruncToInt(destination.height))},
                      {TruncToInt(source.width), TruncToInt(source.height)});
}

// Draws a link as a route of level and upright segments ending at (x2, y2), with an arrowhead
// there; a type outside 0 to 3 draws nothing. The bends keep 12 scaled units from the end point.
void Canvas::DrawConnector(int type, Color color, float x1, float y1, float x2, float y2) {
    if (!m_surface || type < 0 || type > 3) return;
    const float s = GetDisplayScale();
    const float o = 12.0f * s;
    const float d = 18.0f * s * 0.5f;
    // The first upright piece of a doubling-back route heads towards the target, or down when both
    // ends are level.
    const int dir = y1 <= y2 ? 1 : -1;
    const int X1 = Shape(x1, m_originX), Y1 = Shape(y1, m_originY);
    const int X2 = Shape(x2, m_originX), Y2 = Shape(y2, m_originY);
    const int O = TruncToInt(o), D = TruncToInt(d);
    // Height of the crossing run: 9 units from the start at scale 1.
    const int step = Clamp(int64_t(Y1) + int64_t(dir) * D);

    std::vector<DevicePoint> route;
    switch (type) {
        case 0:  // finish to finish: arrives from the right
            if (x1 > x2 + o) {
                route = {{X1, Y1}, {X1, Y2}, {X2, Y2}};
            } else {
                route = {{X1, Y1}, {X2 + O, Y1}, {X2 + O, Y2}, {X2, Y2}};
            }
            break;
        case 1:  // finish to start: arrives from the left, doubling back when it must
            if (x2 - o > x1) {
                route = {{X1, Y1}, {X2 - O, Y1}, {X2 - O, Y2}, {X2, Y2}};
            } else {
                // At scale 1 and origin 0, (100, 50) to (60, 90) comes here because 48 is not
                // beyond 100. The route is (100, 50), (100, 59), (48, 59), (48, 90), (60, 90).
                route = {{X1, Y1}, {X1, step}, {X2 - O, step}, {X2 - O, Y2}, {X2, Y2}};
            }
            break;
        case 2:  // start to finish
            route = {{X1, Y1}, {X1, step}, {X2 + O, step}, {X2 + O, Y2}, {X2, Y2}};
            break;
        default:  // start to start
            if (x2 - o > x1) {
                route = {{X1, Y1}, {X1, Y2}, {X2, Y2}};
            } else {
                route = {{X1, Y1}, {X2 - O, Y1}, {X2 - O, Y2}, {X2, Y2}};
            }
            break;
    }
    const Pen pen{color, 1};
    m_surface->Polyline(pen, route);

    const float side = (type == 1 || type == 3) ? -1.0f : 1.0f;  // arrow points right into a start
    const float ax = x2 - float(m_originX);
    const float ay = y2 - float(m_originY);
    // The tip reuses Y2, so it sits on the row of the route's last segment even where the
    // text-style truncation of the other corners differs. For the link above the corners are (58,
    // 90), (53, 87) and (53, 93).
    const std::vector<DevicePoint> arrow = {
        {TruncToInt(ax + side * 2.0f * s), Y2},
        {TruncToInt(ax + side * 7.0f * s), TruncToInt(ay - 3.0f * s)},
        {TruncToInt(ax + side * 7.0f * s), TruncToInt(ay + 3.0f * s)},
    };
    m_surface->Polygon(arrow, color, &pen);
}

}  // namespace kestrel::view
