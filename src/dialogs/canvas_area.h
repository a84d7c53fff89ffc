#pragma once
// A window that a dialog draws through the drawing kit: its painter gets a canvas on the window's
// buffered paint surface and the client area, so what it draws is the same code the tests record.
#include <wx/window.h>

#include <functional>

#include "layouts/draw_types.h"

namespace kestrel::view {
class Canvas;
}

namespace kestrel::dialogs {

class CanvasArea : public wxWindow {
public:
    using Painter = std::function<void(view::Canvas& canvas, const view::Rect& client)>;
    CanvasArea(wxWindow* parent, const wxSize& size, Painter painter);

private:
    Painter m_painter;
};

}  // namespace kestrel::dialogs
