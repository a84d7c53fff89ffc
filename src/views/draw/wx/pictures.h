#pragma once
// The pictures views draw inside their cells and headers, drawn rather than shipped: a few shapes
// on a 16-unit grid laid over the destination, so they stay sharp at any display or print scale
// and come out the same on screen, in the preview and on paper.
#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace kestrel::view {

/// Picture ids, as the views ask for them.
enum PictureId : int {
    kIndicatorRed = 174,             ///< 174 to 177: red, yellow, green, blue
    kIndicatorRedOnHighlight = 178,  ///< 178 to 181: the same on a highlighted row
    kAutoFilterSet = 325,            ///< the auto-filter button of a filtered column
    kAutoFilter = 326,               ///< the auto-filter button of any other column
};

/// Draws picture `id` into `area` (logical units of dc); false, drawing nothing, for an id that
/// names no picture. Changes the context's pen and brush.
bool DrawPicture(wxDC& dc, int id, const wxRect& area);

}  // namespace kestrel::view
