#pragma once
// The primitives a back end offers the Canvas, in integer device units. The Canvas does all
// coordinate arithmetic, text layout (alignment, word wrap, ellipsis) and code-page decoding;
// a back end only draws and measures single lines.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "layouts/draw_types.h"  // Color, Rect

namespace kestrel::view {

class Font;

struct DevicePoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const DevicePoint&) const noexcept = default;
};

struct DeviceSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const DeviceSize&) const noexcept = default;
};

/// A pen: width 0 is the thinnest line the device draws. A dashed pen alternates dash and gap
/// lengths in device units (never scaled by the width) and has round caps on every dash.
struct Pen {
    Color color;
    int width = 0;
    uint8_t dashCount = 0;
    std::array<uint8_t, 6> dashes{};

    bool IsDashed() const noexcept { return dashCount > 0; }
    bool operator==(const Pen&) const noexcept = default;
};

class DeviceSurface {
public:
    virtual ~DeviceSurface() = default;

    /// True on a printer page (and its preview).
    virtual bool IsPrinting() const = 0;

    virtual void Line(const Pen& pen, DevicePoint from, DevicePoint to) = 0;
    virtual void Polyline(const Pen& pen, const std::vector<DevicePoint>& points) = 0;
    /// Filled with a solid brush; outlined with the given pen, or with the pen the host left
    /// in the surface when outline is null.
    virtual void Polygon(const std::vector<DevicePoint>& points, Color fill, const Pen* outline) = 0;
    /// A one-unit frame just inside the rectangle.
    virtual void FrameRect(Color color, const Rect& rect) = 0;
    virtual void FillRect(Color color, const Rect& rect) = 0;
    /// Filled and outlined in the colour, with elliptic corners of the given size.
    virtual void RoundRect(Color color, const Rect& rect, int cornerWidth, int cornerHeight) = 0;

    /// The extent of one line of text (no line breaks, no prefix processing).
    virtual DeviceSize TextExtent(const Font& font, std::wstring_view text) = 0;
    /// The height of one line of text in the font.
    virtual int LineHeight(const Font& font) = 0;
    /// One line of text with its cell's top-left at `at`, transparent behind. clip is null when
    /// the line lies inside its rectangle, else the rectangle to clip to.
    virtual void Text(const Font& font, Color color, DevicePoint at, std::wstring_view text,
                      const Rect* clip) = 0;

    /// The top-left source area of a bitmap, stretched into destination (no stretch when the
    /// sizes agree). Unknown ids draw nothing.
    virtual void Bitmap(int bitmapId, const Rect& destination, DeviceSize source) = 0;

    /// Limits drawing to the rectangle, replacing any earlier limit (a printed page is drawn in
    /// slices); ResetClip lifts it.
    virtual void SetClip(const Rect& rect) = 0;
    virtual void ResetClip() = 0;

    /// Draws what follows `scale` times as large with its (0, 0) at `origin`, both in the units
    /// of the surface as made: a page printed below 100 % is its 100 % drawing made smaller, pens
    /// and marks with it. (1, {0, 0}) is the surface as made. Set it with no clip in force.
    virtual void SetTransform(float scale, DevicePoint origin) = 0;
};

/// The dash pattern of a line style (empty for solid and unknown styles).
Pen DashedPen(int style, Color color, int width);

/// Splits a dashed line into its dash segments, the pattern starting at from. With visible
/// given, only the dashes that reach into it are made, so a line far longer than the device
/// costs no more than one across it.
std::vector<std::pair<DevicePoint, DevicePoint>> SplitIntoDashes(const Pen& pen, DevicePoint from,
                                                                 DevicePoint to,
                                                                 const Rect* visible = nullptr);

}  // namespace kestrel::view
