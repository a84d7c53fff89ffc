#pragma once
// The ribbon's artwork, drawn rather than shipped: each picture is a few strokes in the accent
// colours, at any pixel size, so it stays sharp on any display scale.
#include <wx/bitmap.h>

#include "app/ribbon_def.h"

namespace kestrel::app {

/// The picture of `art` as a square bitmap of `size` pixels with transparency; an empty bitmap
/// for Art::None.
wxBitmap DrawRibbonArt(Art art, int size);

/// The program's icon at `size` pixels.
wxBitmap DrawAppIcon(int size);

}  // namespace kestrel::app
