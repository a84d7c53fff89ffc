#pragma once
// The wx back end of the drawing kit: a DeviceSurface on any wxDC (window, memory bitmap,
// printer). Realised fonts, pens, brushes and text extents are kept between paints, keyed by
// their description, because a table paint makes about a thousand text calls.
//
//   wxMemoryDC dc(bitmap);
//   view::WxSurface surface(dc);
//   view.GetCanvas().SetSurface(&surface);
#include <wx/dc.h>

#include <optional>

#include "views/draw/device_surface.h"

namespace kestrel::view {

class WxSurface : public DeviceSurface {
public:
    /// Printing when dc is a printer context.
    explicit WxSurface(wxDC& dc);
    /// For contexts that stand for a printer page without being one (print preview).
    WxSurface(wxDC& dc, bool printing);
    /// Puts back the pen, brush, font, text colour and background mode the context had.
    ~WxSurface() override;
    WxSurface(const WxSurface&) = delete;
    WxSurface& operator=(const WxSurface&) = delete;

    /// Frees every cached font, pen, brush and extent (at shut-down, before wx goes).
    static void ClearCaches();
    /// The face a font description names after substitution (the view face is drawn as Carlito).
    static wxString FaceFor(const std::wstring& faceName);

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

    struct RealisedFont;  // opaque: the cache entry of one font description

private:
    RealisedFont& Realise(const Font& font);
    RealisedFont& Select(const Font& font);  // realised and set into the context
    void SelectPen(const Pen& pen, bool roundCaps);
    void SelectDashedPen(const Pen& pen);
    void SelectNoPen();
    void SelectBrush(Color color);
    void SelectNoBrush();

    wxDC& m_dc;
    bool m_printing;
    // What the context held before: restored at the end, and the outline of FillPolygon.
    wxPen m_heldPen;
    wxBrush m_heldBrush;
    wxFont m_heldFont;
    wxColour m_heldText;
    int m_heldMode;
    double m_heldScaleX = 1.0, m_heldScaleY = 1.0;
    wxPoint m_heldOrigin;  // logical
    bool m_transformed = false;
    // What we last put into the context, so unchanged selections cost nothing.
    const RealisedFont* m_font = nullptr;
    uint32_t m_textColor = 0xFFFFFFFF;
    uint64_t m_penKey = ~uint64_t(0);
    uint64_t m_brushKey = ~uint64_t(0);
    bool m_contextUpdated = false;  // the shared text context follows this context
    std::optional<Rect> m_clip;     // as set through SetClip
};

}  // namespace kestrel::view
