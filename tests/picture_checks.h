#pragma once
// What a test can tell of a painted picture without reading its text: the colour of a pixel, and
// where the ink of text lies.
//
//   const wxRect ink = wxtest::InkIn(image, cell);   // empty when the cell shows no text
//   EXPECT_EQ(wxtest::ColourAt(image, x, y), wxColour(51, 153, 255));
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace kestrel::wxtest {

/// The colour of one pixel.
inline wxColour ColourAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

/// The smallest rectangle around the pixels of text within `area`: near black, darker than any
/// grid line or band. Empty when there are none.
inline wxRect InkIn(const wxImage& image, const wxRect& area) {
    const wxRect r = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    int left = r.GetRight() + 1, right = -1, top = r.GetBottom() + 1, bottom = -1;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

/// True when the area holds a pixel of text.
inline bool HasInk(const wxImage& image, const wxRect& area) {
    return !InkIn(image, area).IsEmpty();
}

}  // namespace kestrel::wxtest
