#pragma once
// A DeviceSurface that draws nothing and writes one line of text per primitive, for tests.
// Text metrics are fixed: every character is max(1, size / 2) units wide and a line is `size`
// units high, so layouts come out the same everywhere. Positions are recorded where a transform
// puts them, rounded; sizes of pens and fonts as given.
//
//   RecordingSurface surface;
//   canvas.SetSurface(&surface);
//   view.Draw(...);
//   EXPECT_EQ(surface.Dump(), "fill 255,255,255 [0,0,100,20]\n...");
#include <string>
#include <vector>

#include "values/text_convert.h"  // ToUtf8
#include "views/draw/device_surface.h"

namespace kestrel::view {

class RecordingSurface : public DeviceSurface {
public:
    explicit RecordingSurface(bool printing = false) : m_printing(printing) {}

    /// The recorded primitives, one per line, in drawing order.
    const std::vector<std::string>& Lines() const noexcept { return m_lines; }
    /// All lines joined, each ended by '\n'.
    std::string Dump() const;
    void Clear() { m_lines.clear(); }
    void SetPrinting(bool printing) noexcept { m_printing = printing; }

    bool IsPrinting() const override { return m_printing; }
    void Line(const Pen& pen, DevicePoint from, DevicePoint to) override;
    void Polyline(const Pen& pen, const std::vector<DevicePoint>& points) override;
    void Polygon(const std::vector<DevicePoint>& points, Color fill, const Pen* outline) override;
    void FrameRect(Color color, const Rect& rect) override;
    void FillRect(Color color, const Rect& rect) override;
    void RoundRect(Color color, const Rect& rect, int cornerWidth, int cornerHeight) override;
    DeviceSize TextExtent(const Font& font, std::wstring_view text) override;
    int LineHeight(const Font& font) override;
    void Text(const Font& font, Color color, DevicePoint at, std::wstring_view text,
              const Rect* clip) override;
    void Bitmap(int bitmapId, const Rect& destination, DeviceSize source) override;
    void SetClip(const Rect& rect) override;
    void ResetClip() override;
    void SetTransform(float scale, DevicePoint origin) override;

private:
    DevicePoint Map(DevicePoint p) const;
    Rect Map(const Rect& r) const;
    std::vector<DevicePoint> Map(const std::vector<DevicePoint>& points) const;

    bool m_printing;
    float m_scale = 1.0f;
    DevicePoint m_origin;
    std::vector<std::string> m_lines;
};

}  // namespace kestrel::view
