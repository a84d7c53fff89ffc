#pragma once
// The four fonts of a table (header, cell, pending value, band) and the display scale they were
// sized for. Every table text is the view face at 15 pixels times the scale; the texts of the
// rows are no taller than the rows they are drawn in, so a low row never cuts its text.
//
//   TableFonts fonts;            // in the table's constructor
//   fonts.ApplyScale();          // whenever the display scale may have changed
//   canvas.DrawText(fonts.Header(), ...);
#include "views/draw/font.h"

namespace kestrel::view {

class TableFonts {
public:
    /// The header font is bold unless `boldHeader` is false; the pending-value and band fonts
    /// are bold, the cell font regular.
    explicit TableFonts(bool boldHeader = true);

    /// Sizes every font for the current display scale: 15 x scale, truncated, at least 1, the
    /// row fonts held to the rows' height as FitRows last gave it.
    void ApplyScale();
    /// The cell, pending-value and band fonts no taller than a row (or a line of one) of this
    /// many pixels, each font's height being its whole line; cheap when the height is the same.
    void FitRows(float rowHeight);
    /// The display scale of the last ApplyScale.
    float Scale() const noexcept { return m_scale; }

    Font& Header() noexcept { return m_header; }
    Font& Cell() noexcept { return m_cell; }
    Font& Pending() noexcept { return m_pending; }
    Font& Group() noexcept { return m_group; }

private:
    Font m_header;
    Font m_cell;
    Font m_pending;
    Font m_group;
    float m_scale = 1.0f;
    int m_room = 0;  // the rows' height; 0 before any
};

}  // namespace kestrel::view
