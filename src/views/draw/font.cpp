/*
 * Builds a font's description from its size, flags and face name, once in the constructor and
 * again whenever UpdateLogFont is called.
 */
#include "views/draw/font.h"

#include <utility>

namespace kestrel::view {

Font::Font(int size, Color color, std::wstring faceName, bool bold, bool italic, bool underline,
           bool strikeOut)
    : m_color(color),
      m_italic(italic),
      m_underline(underline),
      m_strikeOut(strikeOut),
      m_bold(bold),
      m_size(size),
      m_faceName(std::move(faceName)) {
    UpdateLogFont();
}

std::unique_ptr<Font> Font::Create(int size, Color color, const std::wstring& faceName, bool bold,
                                   bool italic, bool underline, bool strikeOut) {
    return std::make_unique<Font>(size, color, faceName, bold, italic, underline, strikeOut);
}

void Font::UpdateLogFont() {
    FontDescription d;
    d.height = m_size;
    d.weight = m_bold ? 700 : 400;
    d.italic = m_italic;
    d.underline = m_underline;
    d.strikeOut = m_strikeOut;
    // Only the description's copy is cut, so GetFaceName still returns the full name. "Times New
    // Roman" has exactly 15 characters and fits whole.
    d.faceName = m_faceName.substr(0, FontDescription::kMaxFaceLength);
    m_description = std::move(d);
}

}  // namespace kestrel::view
