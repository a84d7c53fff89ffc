/*
 * Derives one pixel size from the display scale for the header font, and caps the three row fonts
 * at the remembered row height.
 */
#include "views/table_fonts.h"

#include "views/draw/display_scale.h"

#include <algorithm>
#include <cmath>

namespace kestrel::view {
namespace {

constexpr float kBaseSize = 15.0f;

}  // namespace

TableFonts::TableFonts(bool boldHeader)
    : m_header(int(kBaseSize), Color::Black, kViewFace, boldHeader, false, false, false),
      m_cell(int(kBaseSize), Color::Black, kViewFace, false, false, false, false),
      m_pending(int(kBaseSize), Color::Black, kViewFace, true, false, false, false),
      m_group(int(kBaseSize), Color::Black, kViewFace, true, false, false, false) {
    ApplyScale();
}

void TableFonts::ApplyScale() {
    m_scale = GetDisplayScale();
    const int scaled = int(kBaseSize * m_scale);
    const int size = scaled < 1 ? 1 : scaled;
    m_header.SetSize(size);
    // A room of 0 sets no cap. At scale 2 with a room of 18, the header gets 30 and the rows 18.
    const int row = m_room > 0 ? std::min(size, m_room) : size;
    for (Font* font : {&m_cell, &m_pending, &m_group}) font->SetSize(row);
}

void TableFonts::FitRows(float rowHeight) {
    // NaN and infinity become 1 before the cast, which is undefined for them.
    const int room = std::isfinite(rowHeight) && rowHeight >= 1.0f ? int(rowHeight) : 1;
    if (room == m_room) return;
    m_room = room;
    ApplyScale();
}

}  // namespace kestrel::view
