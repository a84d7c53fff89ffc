/*
 * Paints a button that looks like a ribbon tab and opens a menu made afresh for each click.
 * Hovering and an open menu both give it the active tab's face, so each change of either state is
 * followed by a repaint. Width and painting take the same font from the parent bar, which keeps
 * the measured room and the drawn caption in step.
 */
#include "app/style_button.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>

#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {
namespace {

using view::ToWxColour;

// The tabs' font, so that the button reads as one of the row.
wxFont TabFont(wxWindow* button) {
    auto* bar = dynamic_cast<wxRibbonBar*>(button->GetParent());
    return bar && bar->GetArtProvider()
               ? bar->GetArtProvider()->GetFont(wxRIBBON_ART_TAB_LABEL_FONT)
               : button->GetFont();
}

constexpr int kArrow = 7;  // the drop-down arrow's width at scale 1

}  // namespace

StyleButton::StyleButton(wxWindow* parent, const wxString& caption, MenuMaker makeMenu)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_makeMenu(std::move(makeMenu)) {
    SetLabel(caption);
    // wxAutoBufferedPaintDC needs this style: OnPaint() fills the whole client area, and no
    // separate background erase comes before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &StyleButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) {
        m_hovered = true;
        Refresh(false);
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
        m_hovered = false;
        Refresh(false);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { OpenMenu(); });
}

int StyleButton::NeededWidth() {
    int width = 0;
    const wxFont font = TabFont(this);
    GetTextExtent(GetLabel(), &width, nullptr, nullptr, nullptr, &font);
    // At scale 1 this adds 31 pixels to the caption: 7 for the arrow, 6 for the gap before it, and
    // 18 that OnPaint() splits into 9 on each side.
    return width + FromDIP(kArrow + 24);
}

void StyleButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const view::ThemeColors& t = view::CurrentThemeColors();
    const wxSize size = GetClientSize();
    // The tab row behind it, then a tab's face.
    dc.GradientFillLinear(wxRect(size), ToWxColour(t.tabRow), ToWxColour(t.tabRowLow), wxSOUTH);
    const wxRect face(0, 2, size.x, size.y - 2);
    dc.SetPen(wxPen(ToWxColour(t.tabBorder)));
    dc.SetBrush(wxBrush(ToWxColour(m_hovered || m_menuShown ? t.tabActive : t.tabFace)));
    dc.DrawRectangle(face);

    const wxFont font = TabFont(this);
    dc.SetFont(font);
    dc.SetTextForeground(ToWxColour(t.tabText));
    const wxSize text = dc.GetTextExtent(GetLabel());
    const int arrow = FromDIP(kArrow);
    const int left = (size.x - text.x - arrow - FromDIP(6)) / 2;
    const int middle = face.y + face.height / 2;
    dc.DrawText(GetLabel(), left, middle - text.y / 2);
    const int x = left + text.x + FromDIP(6);
    // With an arrow width of 7, the top edge lies 1 pixel above the middle and the tip 2 below it,
    // 3 pixels in from the left.
    const wxPoint points[] = {{x, middle - arrow / 4},
                              {x + arrow, middle - arrow / 4},
                              {x + arrow / 2, middle + arrow / 4 + 1}};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(t.tabText)));
    dc.DrawPolygon(3, points);
}

void StyleButton::OpenMenu() {
    std::unique_ptr<wxMenu> menu = m_makeMenu ? m_makeMenu() : nullptr;
    if (!menu) return;
    m_menuShown = true;
    Refresh(false);
    // PopupMenu() returns only once the menu has closed, so the local pointer keeps the menu alive
    // long enough and m_menuShown covers just that time.
    PopupMenu(menu.get(), 0, GetClientSize().y);
    m_menuShown = false;
    // The menu took the pointer: where it is now, not the last enter or leave, says the state.
    m_hovered = GetClientRect().Contains(ScreenToClient(wxGetMousePosition()));
    Refresh(false);
}

}  // namespace kestrel::app
