#pragma once
// A colour of the drawing kit as the toolkit takes it.
#include <wx/colour.h>

#include "layouts/draw_types.h"

namespace kestrel::view {

inline wxColour ToWxColour(Color c) { return wxColour(c.red, c.green, c.blue); }

}  // namespace kestrel::view
