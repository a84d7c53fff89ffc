// The frame in a visual theme: a change of theme recolours every part of the frame the theme
// colours and repaints at once; the open file and its views are not touched.
#include <wx/panel.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/stattext.h>

#include "app/backstage.h"
#include "app/config_file.h"
#include "app/main_frame.h"
#include "app/ribbon_art.h"
#include "app/ribbon_fit.h"
#include "app/theme_switch.h"
#include "views/draw/display_scale.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {
namespace {

// Repaints a window and everything in it.
void RefreshAll(wxWindow* window) {
    window->Refresh(false);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) RefreshAll(child);
}

}  // namespace

void MainFrame::ChooseTheme(view::FrameTheme theme) {
    if (theme != view::CurrentFrameTheme()) {
        view::SetFrameTheme(theme);
        ApplyTheme();
    }
    // Written once the window shows the theme: the disk need not hold the repaint up.
    CallAfter([this, theme] {
        if (!StoreConfiguredTheme(theme))
            if (auto* config = dynamic_cast<ConfigFile*>(wxConfigBase::Get(false)))
                ShowMessage(kConfigNotSaved, config->File().wstring());
    });
}

void MainFrame::ApplyTheme() {
    const view::ThemeColors& colors = view::CurrentThemeColors();
    Freeze();
    m_ribbon->ApplyTheme(colors);
    RedrawButtonPictures();
    // A theme change must not lose the File tab's caption.
    SetFileTabText();
    m_ribbon->Realize();
    if (const int page = m_ribbon->GetActivePage(); page > kPageFile) m_ribbon->FitPage(page);
    if (m_backstage) m_backstage->ApplyTheme(colors);
    m_loadStrip->ApplyTheme(colors);
    Thaw();
    RefreshAll(this);
    Update();
}

void MainFrame::RedrawButtonPictures() {
    const float scale = view::GetDisplayScale();
    for (wxRibbonButtonBar* bar : m_buttonBars) {
        for (size_t k = 0; k < bar->GetButtonCount(); ++k) {
            const int id = bar->GetItemId(bar->GetItem(k));
            if (const RibbonItem* item = FindRibbonItem(id)) {
                const ButtonPictures art = PicturesOf(*item, scale, view::CurrentThemeColors());
                bar->SetButtonIcon(id, art.normal, art.small, art.normalFaded, art.smallFaded);
            }
        }
    }
}

}  // namespace kestrel::app
