#pragma once
// The "Style" button of the ribbon's tab row: drawn as a tab with a drop-down arrow, it opens the
// menu its owner makes (the visual themes, the one in force checked). The menu's commands travel
// up to the frame as menu events.
#include <wx/control.h>

#include <functional>
#include <memory>

class wxMenu;

namespace kestrel::app {

class StyleButton : public wxControl {
public:
    using MenuMaker = std::function<std::unique_ptr<wxMenu>()>;
    StyleButton(wxWindow* parent, const wxString& caption, MenuMaker makeMenu);

    /// The width the caption and arrow need, for the tab row to leave room.
    int NeededWidth();
    /// True while its menu is open.
    bool IsMenuShown() const noexcept { return m_menuShown; }
    /// Worked by the mouse, as the ribbon's buttons are: the keys stay with the panes.
    bool AcceptsFocus() const override { return false; }
    /// Opens the menu below the button, as a click does (its key tip, Alt+S).
    void OpenMenu();

private:
    void OnPaint(wxPaintEvent& event);

    MenuMaker m_makeMenu;
    bool m_hovered = false;
    bool m_menuShown = false;
};

}  // namespace kestrel::app
