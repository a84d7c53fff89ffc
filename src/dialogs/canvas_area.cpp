/*
 * Handles each paint event by lending a canvas a surface over a buffered paint DC and passing it
 * to the stored painter.
 */
#include "dialogs/canvas_area.h"

#include <wx/dcbuffer.h>

#include "views/draw/canvas.h"
#include "views/draw/wx/wx_surface.h"

namespace kestrel::dialogs {

CanvasArea::CanvasArea(wxWindow* parent, const wxSize& size, Painter painter)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE),
      m_painter(std::move(painter)) {
    SetMinSize(size);
    // wxAutoBufferedPaintDC requires this style; without it wxWidgets asserts in the paint
    // handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        view::WxSurface surface(dc);
        view::Canvas canvas;
        canvas.SetSurface(&surface);
        const wxSize client = GetClientSize();
        m_painter(canvas, {0, 0, client.x, client.y});
        canvas.SetSurface(nullptr);
    });
}

}  // namespace kestrel::dialogs
