#pragma once
// Date columns as wide as their dates: when the date format grows, a date column narrower than
// the longest date the format writes is widened to it, so no date is cut on screen or on paper.
// No column is ever narrowed: the width a user chose stays when the format shrinks again.
//
//   const float width = DateColumnWidth(surface);   // measured on the screen's surface
//   for (auto& layout : viewSet.Layouts(type)) WidenDateColumns(*layout, catalogue, width);
#include "views/draw/device_surface.h"

namespace kestrel::document {
class FieldCatalog;
}

namespace kestrel::view {

class Layout;

/// The width at display scale 1 a table cell needs to show any date of the date settings in force
/// (an actual date's mark included, regular or bold) between its insets.
float DateColumnWidth(DeviceSurface& surface);

/// Widens each date column of the layout's column lists (the table's and the detail pane's)
/// that is narrower than `width`; answers how many were widened.
int WidenDateColumns(Layout& layout, const document::FieldCatalog& catalogue, float width);

}  // namespace kestrel::view
