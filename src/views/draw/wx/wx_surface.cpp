#include "views/draw/wx/wx_surface.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "values/text_convert.h"
#include "views/draw/font.h"
#include "views/draw/wx/pictures.h"

#if KESTREL_DRAW_PANGO
#include <pango/pangocairo.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#endif

namespace kestrel::view {
namespace {

constexpr size_t kMaxExtents = 8192;  // per font; a table paint needs about a thousand
constexpr size_t kMaxLayouts = 4096;  // per font

#if KESTREL_DRAW_PANGO
struct LayoutUnref {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutUnref>;
#endif

wxColour ToWx(Color c) { return wxColour(c.red, c.green, c.blue); }

struct FontKey {
    int height;
    int weight;
    uint8_t italic, underline, strikeOut;
    std::wstring face;
    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    size_t operator()(const FontKey& k) const noexcept {
        size_t h = std::hash<std::wstring>()(k.face);
        h ^= size_t(k.height) * 0x9E3779B97F4A7C15ull + size_t(k.weight) * 31 +
             size_t(k.italic) * 7 + size_t(k.underline) * 3 + k.strikeOut;
        return h;
    }
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view s) const noexcept {
        return std::hash<std::wstring_view>()(s);
    }
};

}  // namespace

struct WxSurface::RealisedFont {
    wxFont font;
    int lineHeight = 0;
    std::unordered_map<std::wstring, DeviceSize, StringHash, std::equal_to<>> extents;
#if KESTREL_DRAW_PANGO
    // Shaped lines, drawn again without shaping: shaping is most of the cost of a text call.
    std::unordered_map<std::wstring, LayoutPtr, StringHash, std::equal_to<>> layouts;
#endif
};

namespace {

// Everything realised, kept for the life of the process (or until ClearCaches). Held through a
// pointer so that nothing wx is destroyed by static destruction after wx has shut down.
struct Caches {
    std::unordered_map<FontKey, WxSurface::RealisedFont, FontKeyHash> fonts;
    // Cell height over em size of a face and style: what wx needs to draw a font whose cell
    // (internal leading included) is a given number of units high.
    std::unordered_map<std::wstring, double> cellRatios;
    std::unordered_map<uint64_t, wxPen> pens;
    // Dashed pens of printed lines, with the dash lengths they point at (wx does not copy them).
    struct DashedPen {
        std::array<wxDash, 6> dashes{};
        wxPen pen;
    };
    std::unordered_map<uint64_t, std::unique_ptr<DashedPen>> dashedPens;
    std::unordered_map<uint32_t, wxBrush> brushes;
};

Caches& TheCaches() {
    static Caches* caches = new Caches;
    return *caches;
}

wxFont MakeFont(const FontKey& key, int pixelHeight) {
    wxFontInfo info(wxSize(0, std::max(1, pixelHeight)));
    info.FaceName(WxSurface::FaceFor(key.face))
        .Family(wxFONTFAMILY_SWISS)
        .Bold(key.weight >= 700)
        .Italic(key.italic != 0)
        .Underlined(key.underline != 0)
        .Strikethrough(key.strikeOut != 0);
    return wxFont(info);
}

}  // namespace

WxSurface::WxSurface(wxDC& dc) : WxSurface(dc, dc.IsKindOf(wxCLASSINFO(wxPrinterDC))) {}

WxSurface::WxSurface(wxDC& dc, bool printing)
    : m_dc(dc),
      m_printing(printing),
      m_heldPen(dc.GetPen()),
      m_heldBrush(dc.GetBrush()),
      m_heldFont(dc.GetFont()),
      m_heldText(dc.GetTextForeground()),
      m_heldMode(dc.GetBackgroundMode()) {
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    m_dc.GetUserScale(&m_heldScaleX, &m_heldScaleY);
    m_heldOrigin = m_dc.GetLogicalOrigin();
}

WxSurface::~WxSurface() {
    if (!m_dc.IsOk()) return;  // the host let go of the context first
    if (m_heldPen.IsOk()) m_dc.SetPen(m_heldPen);
    if (m_heldBrush.IsOk()) m_dc.SetBrush(m_heldBrush);
    if (m_heldFont.IsOk()) m_dc.SetFont(m_heldFont);
    if (m_heldText.IsOk()) m_dc.SetTextForeground(m_heldText);
    m_dc.SetBackgroundMode(m_heldMode);
    if (m_transformed) {
        m_dc.SetUserScale(m_heldScaleX, m_heldScaleY);
        m_dc.SetLogicalOrigin(m_heldOrigin.x, m_heldOrigin.y);
    }
}

void WxSurface::ClearCaches() {
    Caches& c = TheCaches();
    c.fonts.clear();
    c.cellRatios.clear();
    c.pens.clear();
    c.dashedPens.clear();
    c.brushes.clear();
}

wxString WxSurface::FaceFor(const std::wstring& faceName) {
    // The one face every view asks for; the metric-compatible free face stands in for it.
    if (faceName == kViewFace) return wxS("Carlito");
    return wxString(faceName);
}

WxSurface::RealisedFont& WxSurface::Select(const Font& font) {
    RealisedFont& realised = Realise(font);
    if (m_font != &realised) {
        m_dc.SetFont(realised.font);
        m_font = &realised;
    }
    return realised;
}

WxSurface::RealisedFont& WxSurface::Realise(const Font& font) {
    const FontDescription& d = font.GetDescription();
    // Height 0 or less cannot be realised; the smallest real font stands in.
    FontKey key{std::clamp(std::abs(d.height), 1, 4096), d.weight, d.italic, d.underline,
                d.strikeOut, d.faceName};
    Caches& caches = TheCaches();
    auto found = caches.fonts.find(key);
    if (found == caches.fonts.end()) {
        const std::wstring style = key.face + (key.weight >= 700 ? L"|b" : L"|") +
                                   (key.italic ? L"i" : L"");
        auto ratio = caches.cellRatios.find(style);
        if (ratio == caches.cellRatios.end()) {
            constexpr int kProbe = 100;
            m_dc.SetFont(MakeFont(key, kProbe));
            wxCoord w = 0, h = 0;
            m_dc.GetTextExtent(wxS("Xg"), &w, &h);
            ratio = caches.cellRatios.emplace(style, h > 0 ? double(h) / kProbe : 1.0).first;
            m_font = nullptr;
        }
        RealisedFont realised;
        realised.font = MakeFont(key, int(std::lround(key.height / ratio->second)));
        m_dc.SetFont(realised.font);
        wxCoord w = 0, h = 0;
        m_dc.GetTextExtent(wxS("Xg"), &w, &h);
        realised.lineHeight = h > 0 ? int(h) : key.height;
        found = caches.fonts.emplace(std::move(key), std::move(realised)).first;
        m_font = &found->second;
    }
    return found->second;
}

#if KESTREL_DRAW_PANGO
// The cairo context under the wx one, when there is one (every context on GTK 3).
static cairo_t* CairoOf(wxDC& dc) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

// One text context for every cached layout, brought in line with each surface's cairo context
// once per paint; layouts are shaped again only when that really changes something.
static PangoContext* SharedContext(cairo_t* cr, bool& updated) {
    static PangoContext* context =
        pango_font_map_create_context(pango_cairo_font_map_get_default());
    if (!updated) {
        pango_cairo_update_context(cr, context);
        updated = true;
    }
    return context;
}

static PangoLayout* LayoutFor(WxSurface::RealisedFont& font, cairo_t* cr, bool& updated,
                              std::wstring_view text) {
    PangoContext* context = SharedContext(cr, updated);
    auto found = font.layouts.find(text);
    if (found != font.layouts.end()) return found->second.get();
    if (font.layouts.size() >= kMaxLayouts) font.layouts.clear();
    LayoutPtr layout(pango_layout_new(context));
    pango_layout_set_font_description(layout.get(), font.font.GetNativeFontInfo()->description);
    if (font.font.GetUnderlined() || font.font.GetStrikethrough()) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.font.GetUnderlined()) {
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (font.font.GetStrikethrough()) {
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        }
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
    }
    const std::string utf8 = ToUtf8(text);
    pango_layout_set_text(layout.get(), utf8.data(), int(utf8.size()));
    return font.layouts.emplace(std::wstring(text), std::move(layout)).first->second.get();
}
#endif

void WxSurface::SelectPen(const Pen& pen, bool roundCaps) {
    const int width = std::clamp(pen.width, 1, 1000);  // 0 is the thinnest line
    const uint64_t key = uint64_t(pen.color.ToColorRef()) | uint64_t(width) << 24 |
                         uint64_t(roundCaps) << 40;
    if (key == m_penKey) return;
    auto& pens = TheCaches().pens;
    auto found = pens.find(key);
    if (found == pens.end()) {
        wxPen made(ToWx(pen.color), width, wxPENSTYLE_SOLID);
        made.SetCap(roundCaps ? wxCAP_ROUND : wxCAP_BUTT);
        made.SetJoin(roundCaps ? wxJOIN_ROUND : wxJOIN_MITER);
        found = pens.emplace(key, made).first;
    }
    m_dc.SetPen(found->second);
    m_penKey = key;
}

void WxSurface::SelectDashedPen(const Pen& pen) {
    const int width = std::clamp(pen.width, 1, 1000);
    uint64_t key = uint64_t(pen.color.ToColorRef()) | uint64_t(width) << 24 | uint64_t(3) << 48;
    for (int i = 0; i < pen.dashCount; ++i) key = key * 31 + pen.dashes[size_t(i)];
    if (key == m_penKey) return;
    auto& pens = TheCaches().dashedPens;
    auto found = pens.find(key);
    if (found == pens.end()) {
        auto made = std::make_unique<Caches::DashedPen>();
        const int count = std::min<int>(pen.dashCount, int(made->dashes.size()));
        // wx measures user dashes in pen widths.
        for (int i = 0; i < count; ++i)
            made->dashes[size_t(i)] = wxDash(std::max(1, pen.dashes[size_t(i)] / width));
        made->pen = wxPen(ToWx(pen.color), width, wxPENSTYLE_USER_DASH);
        made->pen.SetDashes(count, made->dashes.data());
        made->pen.SetCap(wxCAP_BUTT);
        found = pens.emplace(key, std::move(made)).first;
    }
    m_dc.SetPen(found->second->pen);
    m_penKey = key;
}

void WxSurface::SelectNoPen() {
    const uint64_t key = uint64_t(1) << 48;
    if (key == m_penKey) return;
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_penKey = key;
}

void WxSurface::SelectBrush(Color color) {
    const uint64_t key = color.ToColorRef();
    if (key == m_brushKey) return;
    auto& brushes = TheCaches().brushes;
    auto found = brushes.find(uint32_t(key));
    if (found == brushes.end()) found = brushes.emplace(uint32_t(key), wxBrush(ToWx(color))).first;
    m_dc.SetBrush(found->second);
    m_brushKey = key;
}

void WxSurface::SelectNoBrush() {
    const uint64_t key = uint64_t(1) << 48;
    if (key == m_brushKey) return;
    m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_brushKey = key;
}

namespace {

// An axis-aligned line covers the pixels from its start up to, not including, its end, as a
// pixel-exact fill: a stroked path would smear its ends over two pixels.
bool AxisLineRect(DevicePoint a, DevicePoint b, int width, Rect& out) {
    const int w = std::max(1, width);
    const int before = (w - 1) / 2;
    if (a.y == b.y && a.x != b.x) {
        const int left = a.x < b.x ? a.x : b.x + 1;
        const int right = a.x < b.x ? b.x : a.x + 1;
        out = {left, a.y - before, right, a.y - before + w};
        return true;
    }
    if (a.x == b.x && a.y != b.y) {
        const int top = a.y < b.y ? a.y : b.y + 1;
        const int bottom = a.y < b.y ? b.y : a.y + 1;
        out = {a.x - before, top, a.x - before + w, bottom};
        return true;
    }
    return false;
}

// A context made over a surface of its own (a PDF page) cannot tell its size, and wx clips such a
// context to nothing whenever its clipping region is set or lifted: its graphics context is
// clipped instead, and the clip box the context reports is then not to be trusted.
wxGraphicsContext* SizelessGraphics(wxDC& dc) {
    wxCoord width = 0, height = 0;
    dc.GetSize(&width, &height);
    return width <= 0 || height <= 0 ? dc.GetGraphicsContext() : nullptr;
}

// The area drawing can reach, grown by `margin`: the clip set through the surface, else the
// context's clip box, else everywhere.
Rect VisibleArea(wxDC& dc, const std::optional<Rect>& clip, int margin) {
    constexpr Rect kEverywhere{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    if (clip)
        return {clip->left - margin, clip->top - margin, clip->right + margin, clip->bottom + margin};
    if (SizelessGraphics(dc)) return kEverywhere;
    wxCoord x = 0, y = 0, w = 0, h = 0;
    dc.GetClippingBox(&x, &y, &w, &h);
    // A context that cannot tell its size limits nothing.
    if (w <= 0 || h <= 0) return kEverywhere;
    return {x - margin, y - margin, x + w + margin, y + h + margin};
}

}  // namespace

void WxSurface::Line(const Pen& pen, DevicePoint from, DevicePoint to) {
    if (m_printing && pen.IsDashed()) {
        // On paper a dotted line is one dashed stroke: its dots one by one would fill the file.
        SelectDashedPen(pen);
        m_dc.DrawLine(from.x, from.y, to.x, to.y);
        return;
    }
    const bool thin = pen.width <= 1;
    const Rect visible = VisibleArea(m_dc, m_clip, 64 + std::max(pen.width, 0));
    const auto dashes = SplitIntoDashes(pen, from, to, &visible);
    // A dotted gridline is hundreds of one-pixel dashes: filled one by one they cost more than
    // the rest of a chart's paint, so a thin straight one is filled as one path of the same boxes.
    wxGraphicsContext* gc = m_dc.GetGraphicsContext();
    if (gc && thin && pen.IsDashed() && dashes.size() > 1 && (from.x == to.x || from.y == to.y)) {
        wxGraphicsPath path = gc->CreatePath();
        size_t boxes = 0;
        for (const auto& [a, b] : dashes) {
            Rect rect;
            if (!AxisLineRect(a, b, pen.width, rect) || rect.right <= rect.left ||
                rect.bottom <= rect.top)
                continue;
            path.AddRectangle(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            ++boxes;
        }
        if (boxes == 0) return;
        SelectNoPen();
        SelectBrush(pen.color);
        gc->FillPath(path);
        return;
    }
    for (const auto& [a, b] : dashes) {
        Rect rect;
        if ((thin || !pen.IsDashed()) && AxisLineRect(a, b, pen.width, rect)) {
            FillRect(pen.color, rect);
        } else {
            // Wide dashes carry round caps; solid diagonals do as well, as wide pens do.
            SelectPen(pen, pen.IsDashed() || pen.width > 1);
            m_dc.DrawLine(a.x, a.y, b.x, b.y);
        }
    }
}

void WxSurface::Polyline(const Pen& pen, const std::vector<DevicePoint>& points) {
    if (points.size() < 2) return;
    bool axisAligned = pen.width <= 1;
    for (size_t i = 1; i < points.size() && axisAligned; ++i) {
        axisAligned = points[i].x == points[i - 1].x || points[i].y == points[i - 1].y;
    }
    if (axisAligned) {
        for (size_t i = 1; i < points.size(); ++i) {
            Rect rect;
            if (AxisLineRect(points[i - 1], points[i], pen.width, rect)) FillRect(pen.color, rect);
        }
        return;
    }
    std::vector<wxPoint> wxPoints;
    wxPoints.reserve(points.size());
    for (DevicePoint p : points) wxPoints.emplace_back(p.x, p.y);
    SelectPen(pen, false);
    m_dc.DrawLines(int(wxPoints.size()), wxPoints.data());
}

void WxSurface::Polygon(const std::vector<DevicePoint>& points, Color fill, const Pen* outline) {
    if (points.size() < 2) return;
    // A shape wholly outside the clip (the arrow of a link from a row far off) draws nothing.
    const Rect visible = VisibleArea(m_dc, m_clip, 64 + (outline ? std::max(outline->width, 0) : 0));
    int left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (DevicePoint p : points) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const bool outside = right < visible.left || left > visible.right || bottom < visible.top ||
              top > visible.bottom;
    if (outside) return;
    std::vector<wxPoint> wxPoints;
    wxPoints.reserve(points.size());
    for (DevicePoint p : points) wxPoints.emplace_back(p.x, p.y);
    SelectBrush(fill);
    if (outline) {
        SelectPen(*outline, false);
    } else {
        m_dc.SetPen(m_heldPen);
        m_penKey = uint64_t(2) << 48;
    }
    m_dc.DrawPolygon(int(wxPoints.size()), wxPoints.data());
}

void WxSurface::FrameRect(Color color, const Rect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillRect(color, {r.left, r.top, r.right, r.top + 1});
    FillRect(color, {r.left, r.bottom - 1, r.right, r.bottom});
    FillRect(color, {r.left, r.top, r.left + 1, r.bottom});
    FillRect(color, {r.right - 1, r.top, r.right, r.bottom});
}

void WxSurface::FillRect(Color color, const Rect& whole) {
    // Only the part near the clip: a line down a long table or to a far row would otherwise be
    // rasterised over millions of pixels that are never shown.
    const Rect visible = VisibleArea(m_dc, m_clip, 64);
    const Rect r{std::max(whole.left, visible.left), std::max(whole.top, visible.top),
                 std::min(whole.right, visible.right), std::min(whole.bottom, visible.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    SelectNoPen();
    SelectBrush(color);
    m_dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void WxSurface::RoundRect(Color color, const Rect& r, int cornerWidth, int cornerHeight) {
    if (r.right - r.left < 2 || r.bottom - r.top < 2) {
        FillRect(color, r);
        return;
    }
    SelectNoPen();
    SelectBrush(color);
    const double radius = std::min(cornerWidth, cornerHeight) * 0.5;
    m_dc.DrawRoundedRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top, radius);
}

DeviceSize WxSurface::TextExtent(const Font& font, std::wstring_view text) {
    RealisedFont& realised = Realise(font);
    if (text.empty()) return {0, realised.lineHeight};
    if (!m_printing) {
        auto found = realised.extents.find(text);
        if (found != realised.extents.end()) return found->second;
    }
    DeviceSize size;
#if KESTREL_DRAW_PANGO
    if (cairo_t* cr = CairoOf(m_dc)) {
        PangoRectangle logical{};
        pango_layout_get_pixel_extents(LayoutFor(realised, cr, m_contextUpdated, text), nullptr, &logical);
        size = {logical.width, logical.height};
    } else
#endif
    {
        Select(font);
        wxCoord w = 0, h = 0;
        m_dc.GetTextExtent(wxString(text.data(), text.size()), &w, &h);
        size = {int(w), int(h)};
    }
    if (!m_printing) {
        if (realised.extents.size() >= kMaxExtents) realised.extents.clear();
        realised.extents.emplace(std::wstring(text), size);
    }
    return size;
}

int WxSurface::LineHeight(const Font& font) { return Realise(font).lineHeight; }

void WxSurface::Text(const Font& font, Color color, DevicePoint at, std::wstring_view text,
                     const Rect* clip) {
    if (clip && (clip->right <= clip->left || clip->bottom <= clip->top)) return;
#if KESTREL_DRAW_PANGO
    if (cairo_t* cr = CairoOf(m_dc)) {
        PangoLayout* layout = LayoutFor(Realise(font), cr, m_contextUpdated, text);
        cairo_save(cr);
        if (clip) {
            cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left,
                            clip->bottom - clip->top);
            cairo_clip(cr);
        }
        cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
        cairo_move_to(cr, at.x, at.y);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        return;
    }
#endif
    Select(font);
    if (color.ToColorRef() != m_textColor) {
        m_dc.SetTextForeground(ToWx(color));
        m_textColor = color.ToColorRef();
    }
    const wxString shown(text.data(), text.size());
    if (clip) {
        wxDCClipper clipper(m_dc, wxRect(clip->left, clip->top, clip->right - clip->left,
                                         clip->bottom - clip->top));
        m_dc.DrawText(shown, at.x, at.y);
    } else {
        m_dc.DrawText(shown, at.x, at.y);
    }
}

void WxSurface::Bitmap(int bitmapId, const Rect& destination, DeviceSize source) {
    const int w = destination.right - destination.left, h = destination.bottom - destination.top;
    if (w <= 0 || h <= 0 || source.width <= 0 || source.height <= 0) return;
    // The pictures are drawn, not copied: the destination alone sets their size.
    if (DrawPicture(m_dc, bitmapId, wxRect(destination.left, destination.top, w, h))) {
        m_penKey = ~uint64_t(0);
        m_brushKey = ~uint64_t(0);
    }
}

void WxSurface::SetClip(const Rect& rect) {
    const wxRect area(rect.left, rect.top, std::max(rect.right - rect.left, 0),
                      std::max(rect.bottom - rect.top, 0));
    m_clip = Rect{area.x, area.y, area.x + area.width, area.y + area.height};
    if (wxGraphicsContext* gc = SizelessGraphics(m_dc)) {
        gc->ResetClip();
        gc->Clip(area.x, area.y, area.width, area.height);
        return;
    }
    m_dc.DestroyClippingRegion();
    m_dc.SetClippingRegion(area);
}

void WxSurface::SetTransform(float scale, DevicePoint origin) {
    const double s = std::isfinite(scale) && scale > 0.0f ? double(scale) : 1.0;
    // A device point is (logical - logical origin) x user scale: the origin is moved in the finer
    // logical units, so the content lands within a fraction of a page pixel of `origin`.
    m_dc.SetUserScale(m_heldScaleX * s, m_heldScaleY * s);
    auto logical = [s](int held, int at) {
        const double moved = std::round((double(held) - at) / s);
        return int(std::clamp(moved, double(INT_MIN / 2), double(INT_MAX / 2)));
    };
    m_dc.SetLogicalOrigin(logical(m_heldOrigin.x, origin.x), logical(m_heldOrigin.y, origin.y));
    m_transformed = true;
    m_contextUpdated = false;  // text is laid out for the context's new matrix
}

void WxSurface::ResetClip() {
    m_clip.reset();
    if (wxGraphicsContext* gc = SizelessGraphics(m_dc)) gc->ResetClip();
    else m_dc.DestroyClippingRegion();
}

}  // namespace kestrel::view
