/*
 * Ties the frame themes to menu commands, to a configuration entry and to the splitters' drawing.
 * A theme's number is the index into the command and caption tables, so both must keep the order
 * of FrameTheme. Unknown commands, themes out of range and a missing entry all fall back to the
 * first or the Colorful theme.
 */
#include "app/theme_switch.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/renderer.h>

#include "app/config_file.h"
#include "app/ribbon_def.h"
#include "dialogs/texts.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {
namespace {

constexpr const char* kThemeKey = "/Theme";
constexpr int kThemeCommands[view::kFrameThemeCount] = {
    ID_VIEW_THEME_COLORFUL, ID_VIEW_THEME_DARK_GRAY, ID_VIEW_THEME_WHITE};
constexpr const wchar_t* kThemeCaptions[view::kFrameThemeCount] = {
    L"&Colorful Theme", L"&Dark Gray Theme", L"&White Theme"};

}  // namespace

view::FrameTheme ThemeOfCommand(int id) noexcept {
    for (int i = 0; i < view::kFrameThemeCount; ++i)
        if (kThemeCommands[i] == id) return view::FrameTheme(i);
    return view::FrameTheme::Colorful;
}

int CommandOfTheme(view::FrameTheme theme) noexcept {
    const int i = int(theme);
    return kThemeCommands[i >= 0 && i < view::kFrameThemeCount ? i : 0];
}

std::unique_ptr<wxMenu> MakeStyleMenu(view::FrameTheme current) {
    auto menu = std::make_unique<wxMenu>();
    for (int i = 0; i < view::kFrameThemeCount; ++i) {
        // Radio items appended one after another form a single group, so checking one clears the
        // others; a separator between them would split it.
        wxMenuItem* item = menu->AppendRadioItem(
            kThemeCommands[i], dialogs::TextOr(kFirstThemeText + i, kThemeCaptions[i]));
        item->Check(view::FrameTheme(i) == current);
    }
    return menu;
}

view::FrameTheme ReadConfiguredTheme() {
    // Passing false keeps wxWidgets from creating a default configuration when none is set.
    wxConfigBase* config = wxConfigBase::Get(false);
    wxString name;
    if (!config || !config->Read(kThemeKey, &name)) return view::FrameTheme::Colorful;
    return view::FrameThemeFromName(name.ToStdWstring());
}

bool StoreConfiguredTheme(view::FrameTheme theme) {
    auto* config = dynamic_cast<ConfigFile*>(wxConfigBase::Get(false));
    if (!config) return true;
    config->Write(kThemeKey, wxString(view::FrameThemeName(theme)));
    // A file that is not writable counts as success without a flush, so false means just that a
    // flush was tried and failed.
    return !config->Writable() || config->Flush();
}

namespace {

// Draws the splitters' sashes in the theme's colour. The toolkit draws a sash through the renderer
// both as the splitter paints and as the pointer crosses it; everything else is the system's.
class SashRenderer : public wxDelegateRendererNative {
public:
    SashRenderer() : wxDelegateRendererNative(wxRendererNative::GetDefault()) {}
    void DrawSplitterSash(wxWindow* window, wxDC& dc, const wxSize& size, wxCoord position,
                          wxOrientation orient, int) override {
        // A vertical sash has its position as x and spans the height; a horizontal one has it as y
        // and spans the width.
        const int thick = GetSplitterParams(window).widthSash;
        const wxRect sash = orient == wxVERTICAL ? wxRect(position, 0, thick, size.y)
                                                 : wxRect(0, position, size.x, thick);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(view::ToWxColour(view::CurrentThemeColors().sash)));
        dc.DrawRectangle(sash);
    }
};

}  // namespace

void UseThemedSashes(bool use) {
    // The toolkit sets its own renderer up on the first Get(), over any set before it.
    wxRendererNative::Get();
    // Set() returns the renderer that was in use and leaves it to the caller to delete. Null
    // restores the default one.
    delete wxRendererNative::Set(use ? new SashRenderer : nullptr);
}

}  // namespace kestrel::app
