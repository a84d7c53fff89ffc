#include "app/ribbon_fit.h"

#include <wx/dc.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/frame_routes.h"
#include "app/style_button.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {

// The ribbon lays itself out through device contexts made over and over, and each one asks the
// theme for its control's colours and font: the same for every control of a kind, so asked once.
wxVisualAttributes RibbonPanel::GetDefaultAttributes() const {
    static const wxVisualAttributes attributes = wxRibbonPanel::GetDefaultAttributes();
    return attributes;
}

wxVisualAttributes KestrelRibbon::GetDefaultAttributes() const {
    static const wxVisualAttributes attributes = wxRibbonBar::GetDefaultAttributes();
    return attributes;
}

namespace {

using view::ToWxColour;

// The toolkit's look in the colours of the theme in force. The toolkit draws nothing at all of a
// button at its small size: a narrow page shows such buttons by their picture alone.
class RibbonArt : public wxRibbonAUIArtProvider {
public:
    wxRibbonArtProvider* Clone() const override {
        auto* copy = new RibbonArt;
        CloneTo(copy);
        if (m_colors) copy->ApplyTheme(*m_colors);
        return copy;
    }
    // Every colour the look draws with comes from the theme, so no system colour shows through.
    void ApplyTheme(const view::ThemeColors& t) {
        m_colors = &t;
        m_tab_ctrl_background_colour = ToWxColour(t.tabRow);
        m_tab_ctrl_background_gradient_colour = ToWxColour(t.tabRowLow);
        m_tab_border_pen = wxPen(ToWxColour(t.tabBorder));
        m_tab_label_colour = m_tab_active_label_colour = m_tab_hover_label_colour =
            ToWxColour(t.tabText);
        // The toolkit paints the tabs not shown in its "hover" colours, and the tab shown (or
        // under the pointer) in its "active" ones, down into the page.
        m_tab_hover_background_brush = wxBrush(ToWxColour(t.tabFace));
        m_tab_hover_background_top_colour = m_tab_hover_background_top_gradient_colour =
            ToWxColour(t.tabFace);
        m_tab_active_top_background_brush = wxBrush(ToWxColour(t.tabActive));
        m_tab_active_background_colour = ToWxColour(t.tabActive);
        m_tab_active_background_gradient_colour = ToWxColour(t.page);
        m_background_brush = wxBrush(ToWxColour(t.page));
        m_page_border_pen = m_panel_border_pen = wxPen(ToWxColour(t.panelBorder));
        m_panel_label_background_colour = m_panel_label_background_gradient_colour =
            ToWxColour(t.panelLabel);
        m_panel_label_colour = m_panel_minimised_label_colour = ToWxColour(t.panelLabelText);
        m_panel_hover_label_background_colour = m_panel_hover_label_background_gradient_colour =
            ToWxColour(t.panelHoverLabel);
        m_panel_hover_label_colour = ToWxColour(t.panelHoverLabelText);
        m_page_hover_background_colour = m_page_hover_background_gradient_colour =
            ToWxColour(t.panelHover);
        m_button_bar_label_colour = ToWxColour(t.buttonText);
        m_button_bar_label_disabled_colour = ToWxColour(t.buttonTextDisabled);
        m_button_bar_hover_background_brush = wxBrush(ToWxColour(t.buttonHover));
        m_button_bar_active_background_brush = wxBrush(ToWxColour(t.buttonPressed));
        m_button_bar_hover_border_pen = wxPen(ToWxColour(t.buttonHoverBorder));
    }
    void DrawButtonBarButton(wxDC& dc, wxWindow* wnd, const wxRect& rect, wxRibbonButtonKind kind,
                             long state, const wxString& label, const wxBitmap& bitmapLarge,
                             const wxBitmap& bitmapSmall) override {
        wxRibbonAUIArtProvider::DrawButtonBarButton(dc, wnd, rect, kind, state, label,
                                                    bitmapLarge, bitmapSmall);
        if ((state & wxRIBBON_BUTTONBAR_BUTTON_SIZE_MASK) == wxRIBBON_BUTTONBAR_BUTTON_SMALL &&
            bitmapSmall.IsOk())
            dc.DrawBitmap(bitmapSmall, rect.x + (rect.width - bitmapSmall.GetWidth()) / 2,
                          rect.y + (rect.height - bitmapSmall.GetHeight()) / 2, true);
    }

private:
    const view::ThemeColors* m_colors = nullptr;
};

}  // namespace

void RibbonPanel::RecheckHover() {
    TestPositionForHover(IsShownOnScreen() ? ScreenToClient(wxGetMousePosition())
                                           : wxPoint(-1, -1));
}

KestrelRibbon::KestrelRibbon(wxWindow* parent, int width, long style)
    : wxRibbonBar(parent, wxID_ANY, wxDefaultPosition, wxSize(width, -1), style) {
    auto* art = new RibbonArt;
    art->ApplyTheme(view::CurrentThemeColors());
    SetArtProvider(art);
    m_baseTabMarginRight = m_tab_margin_right;
    // The bar places the page shown after this, at the width fitted here.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (GetActivePage() > kPageFile) FitPage(GetActivePage());
        PlaceStyleButton();
        event.Skip();
    });
}

bool KestrelRibbon::Realize() {
    const bool realized = wxRibbonBar::Realize();
    PlaceStyleButton();
    return realized;
}

void KestrelRibbon::SetStyleButton(StyleButton* button) {
    m_styleButton = button;
    PlaceStyleButton();
}

void KestrelRibbon::PlaceStyleButton() {
    if (!m_styleButton) return;
    const int width = m_styleButton->NeededWidth();
    const int gap = FromDIP(4);
    // The tabs end where the button begins.
    if (m_tab_margin_right != m_baseTabMarginRight + width + 2 * gap)
        SetTabCtrlMargins(m_tab_margin_left, m_baseTabMarginRight + width + 2 * gap);
    const int right = (m_flags & wxRIBBON_BAR_SHOW_HELP_BUTTON)
                          ? m_art->GetRibbonHelpButtonArea(GetSize()).GetLeft()
                          : GetClientSize().x;
    // Above the line that closes the tab row.
    m_styleButton->SetSize(right - gap - width, 0, width, std::max(m_tab_height - 1, 1));
}

void KestrelRibbon::ApplyTheme(const view::ThemeColors& colors) {
    static_cast<RibbonArt*>(m_art)->ApplyTheme(colors);
    // A combo's caption is a label of its own on the panel.
    for (size_t i = 0; i < m_pages.GetCount(); ++i)
        for (wxWindow* panel : m_pages.Item(i).page->GetChildren())
            for (wxWindow* child : panel->GetChildren())
                if (auto* caption = dynamic_cast<wxStaticText*>(child))
                    caption->SetForegroundColour(ToWxColour(colors.buttonText));
}

void KestrelRibbon::RecheckHover() {
    wxRibbonPage* page = GetPage(GetActivePage());
    if (!page) return;
    for (wxWindow* child : page->GetChildren())
        if (auto* panel = dynamic_cast<RibbonPanel*>(child); panel && panel->IsHovered())
            panel->RecheckHover();
}

void KestrelRibbon::AddCompactButton(const RibbonItem& item, wxRibbonButtonBar* bar) {
    if (const int step = CompactStep(item); step > 0)
        m_compact.push_back({item.page, step, item.id, item.large, bar});
    m_fitWidth[size_t(item.page)] = -1;
}

void KestrelRibbon::AddCompactCaption(const RibbonItem& item, wxWindow* caption,
                                      wxBoxSizer* row, wxBoxSizer* top) {
    if (const int step = CompactStep(item); step > 0 && top)
        m_compact.push_back({item.page, step, item.id, false, nullptr, caption, row, top});
    m_fitWidth[size_t(item.page)] = -1;
}

int KestrelRibbon::PageStep(int page) const {
    return page >= 0 && page < kPageCount ? m_step[size_t(page)] : 0;
}

void KestrelRibbon::MeasureTabs() {
    const int separation = m_art->GetMetric(wxRIBBON_ART_TAB_SEPARATION_SIZE);
    int ideal = 0;
    int minimum = 0;
    bool first = true;
    for (size_t i = 0; i < m_pages.GetCount(); ++i) {
        const wxRibbonPageTabInfo& info = m_pages.Item(i);
        if (!info.shown) continue;
        ideal += info.ideal_width + (first ? 0 : separation);
        minimum += info.minimum_width + (first ? 0 : separation);
        first = false;
    }
    m_tabs_total_width_ideal = ideal;
    m_tabs_total_width_minimum = minimum;
    RecalculateTabSizes();
}

wxRect KestrelRibbon::TabRect(int page) const {
    if (page < 0 || size_t(page) >= m_pages.GetCount() || !m_pages.Item(size_t(page)).shown)
        return {};
    return m_pages.Item(size_t(page)).rect;
}

void KestrelRibbon::FitPage(int page) {
    wxRibbonPage* ribbonPage = GetPage(page);
    if (!ribbonPage || ribbonPage->GetChildren().IsEmpty()) return;
    // The page takes the bar's width before it is measured against it.
    RepositionPage(ribbonPage);
    const int width = GetClientSize().x;
    if (m_fitWidth[size_t(page)] == width) return;  // laid out at this width already
    m_fitWidth[size_t(page)] = width;
    const int available = width - m_art->GetMetric(wxRIBBON_ART_PAGE_BORDER_LEFT_SIZE) -
                          m_art->GetMetric(wxRIBBON_ART_PAGE_BORDER_RIGHT_SIZE);
    // From the full forms on: a window that grew gets its captions back.
    for (int step = 0; step <= kCompactSteps; ++step) {
        ApplyStep(page, step);
        if (NeededWidth(page) <= available) return;
    }
}

void KestrelRibbon::ApplyStep(int page, int step) {
    if (m_step[size_t(page)] == step) return;
    m_step[size_t(page)] = step;
    for (const Compact& c : m_compact) {
        if (c.page != page) continue;
        const bool compact = step >= c.step;
        if (c.bar) {
            const auto full = c.large ? wxRIBBON_BUTTONBAR_BUTTON_LARGE
                                      : wxRIBBON_BUTTONBAR_BUTTON_MEDIUM;
            const auto small = c.large ? wxRIBBON_BUTTONBAR_BUTTON_MEDIUM
                                       : wxRIBBON_BUTTONBAR_BUTTON_SMALL;
            // The bar refuses a minimum above the maximum: the bound that moves away goes first.
            if (compact) {
                c.bar->SetButtonMinSizeClass(c.id, small);
                c.bar->SetButtonMaxSizeClass(c.id, small);
            } else {
                c.bar->SetButtonMaxSizeClass(c.id, full);
                c.bar->SetButtonMinSizeClass(c.id, full);
            }
        } else if (c.caption && (c.top->GetItem(c.caption) != nullptr) != compact) {
            if (compact) {
                c.row->Detach(c.caption);
                c.top->Add(c.caption, 0, wxALIGN_BOTTOM | wxLEFT | wxRIGHT | wxBOTTOM, 4);
            } else {
                c.top->Detach(c.caption);
                c.row->Insert(0, c.caption, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
            }
        }
    }
    wxRibbonPage* ribbonPage = GetPage(page);
    for (wxWindow* child : ribbonPage->GetChildren())
        if (auto* panel = dynamic_cast<RibbonPanel*>(child)) panel->ForgetMinSize();
    ribbonPage->Realize();
}

void KestrelRibbon::Refit(int page) {
    wxRibbonPage* ribbonPage = page >= 0 && page < kPageCount ? GetPage(page) : nullptr;
    if (!ribbonPage || ribbonPage->GetChildren().IsEmpty()) return;
    for (wxWindow* child : ribbonPage->GetChildren())
        if (auto* panel = dynamic_cast<RibbonPanel*>(child)) panel->ForgetMinSize();
    ribbonPage->Realize();
    m_fitWidth[size_t(page)] = -1;
    if (GetActivePage() == page) FitPage(page);
}

int KestrelRibbon::NeededWidth(int page) const {
    const wxRibbonPage* ribbonPage = const_cast<KestrelRibbon*>(this)->GetPage(page);
    const int gap = m_art->GetMetric(wxRIBBON_ART_PANEL_X_SEPARATION_SIZE);
    int width = 0;
    int panels = 0;
    for (const wxWindow* child : ribbonPage->GetChildren()) {
        const auto* panel = dynamic_cast<const wxRibbonPanel*>(child);
        if (!panel || !panel->IsShown()) continue;
        width += panel->GetMinSize().x;
        ++panels;
    }
    return width + std::max(0, panels - 1) * gap;
}

}  // namespace kestrel::app
