#include "app/ribbon_fit.h"

#include <wx/dc.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/sizer.h>

#include <algorithm>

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

// The toolkit's look, which draws nothing at all of a button at its small size: a narrow page
// shows such buttons by their picture alone.
class RibbonArt : public wxRibbonAUIArtProvider {
public:
    wxRibbonArtProvider* Clone() const override {
        auto* copy = new RibbonArt;
        CloneTo(copy);
        return copy;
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
};

}  // namespace

KestrelRibbon::KestrelRibbon(wxWindow* parent, int width, long style)
    : wxRibbonBar(parent, wxID_ANY, wxDefaultPosition, wxSize(width, -1), style) {
    SetArtProvider(new RibbonArt);
    // The bar places the page shown after this, at the width fitted here.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (GetActivePage() > kPageFile) FitPage(GetActivePage());
        event.Skip();
    });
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
