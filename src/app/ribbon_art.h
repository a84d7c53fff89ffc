#pragma once
// The ribbon's artwork, drawn rather than shipped: each picture is a few strokes in the accent
// colours, at any pixel size, so it stays sharp on any display scale.
#include <wx/bitmap.h>
#include <wx/colour.h>

#include "app/ribbon_def.h"

namespace kestrel::view {
struct ThemeColors;
}

namespace kestrel::app {

/// The picture of `art` as a square bitmap of `size` pixels with transparency; an empty bitmap
/// for Art::None. `stroke` colours the lines drawn straight on the ribbon (a theme's ink); the
/// default is dark grey.
wxBitmap DrawRibbonArt(Art art, int size, const wxColour& stroke = wxNullColour);

/// The pictures of a ribbon button at the display scale in a theme's ink: its own size, the small
/// size it takes when compact (null when it never is), and both faded for a disabled button.
struct ButtonPictures {
    wxBitmap normal, small, normalFaded, smallFaded;
};
ButtonPictures PicturesOf(const RibbonItem& item, float scale, const view::ThemeColors& colors);

/// The program's icon at `size` pixels.
wxBitmap DrawAppIcon(int size);

}  // namespace kestrel::app
