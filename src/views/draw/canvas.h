#pragma once
// The drawing surface every view paints through. Coordinates are floats in the view's content
// plane; the canvas subtracts its scroll origin and hands integer device units to a
// DeviceSurface, which a back end implements (wxDC in draw/wx, a recorder in tests).
//
//   view.GetCanvas().SetSurface(&surface);
//   view.GetCanvas().SetOrigin(scrollX, scrollY);
//   view.Draw(client);
#include <cstdint>
#include <string>
#include <vector>

#include "layouts/draw_types.h"  // Color, PointF, Rect, RectF

namespace kestrel::view {

struct SizeF {
    float width = 0.0f;
    float height = 0.0f;
    constexpr bool operator==(const SizeF&) const noexcept = default;
};

/// Line style codes of Canvas::DrawLine.
enum LineStyle : int { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4 };

/// Rectangle-text format flags.
enum TextFormat : uint32_t {
    kTextLeft = 0x0,
    kTextCenter = 0x1,
    kTextRight = 0x2,
    kTextVCenter = 0x4,
    kTextBottom = 0x8,
    kTextWordBreak = 0x10,
    kTextSingleLine = 0x20,
    kTextCalcRect = 0x400,
    kTextNoPrefix = 0x800,
    kTextWordEllipsis = 0x40000,
};

class Font;
class DeviceSurface;

/// The drawing surface of one view. Draws nothing while it has no surface.
class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// The surface of the current paint or print page (borrowed; null between paints).
    void SetSurface(DeviceSurface* surface) noexcept { m_surface = surface; }
    DeviceSurface* GetSurface() const noexcept { return m_surface; }
    /// The scroll position in device units: content (x, y) lands on (x - originX, y - originY).
    void SetOrigin(int x, int y) noexcept { m_originX = x; m_originY = y; }
    int GetOriginX() const noexcept { return m_originX; }
    int GetOriginY() const noexcept { return m_originY; }
    /// True while the surface is a printer page.
    bool IsPrinting() const;

    void DrawLine(LineStyle style, Color color, float x1, float y1, float x2, float y2, float width);
    void DrawRect(Color color, float x, float y, float w, float h, float width);
    void FillRect(Color color, float x, float y, float w, float h);
    void FillRoundRect(Color color, float x, float y, float w, float h);
    void FillPolygon(std::vector<PointF> points, Color color);
    void DrawPolyline(std::vector<PointF> points, Color color);
    SizeF MeasureText(const Font& font, const std::wstring& text);
    SizeF MeasureTextInRect(uint32_t format, const Font& font, const std::wstring& text,
                            int codePage, float x, float y, float w, float h);
    void DrawText(const Font& font, uint32_t format, int codePage, const std::wstring& text,
                  float x, float y, float w, float h);
    void DrawTextColored(const Font& font, Color color, uint32_t format, int codePage,
                         const std::wstring& text, float x, float y, float w, float h);
    void DrawBitmap(int bitmapId, float x, float y, float w, float h);
    void DrawBitmapStretched(int bitmapId, const RectF& destination, SizeF source);
    /// One Gantt relationship line: type 0 FF, 1 FS, 2 SF, 3 SS; (x1, y1) the predecessor's anchor.
    void DrawConnector(int type, Color color, float x1, float y1, float x2, float y2);

private:
    DeviceSurface* m_surface = nullptr;
    int m_originX = 0;
    int m_originY = 0;
};

}  // namespace kestrel::view
