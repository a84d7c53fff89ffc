#include "app/ribbon_fit.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/frame_routes.h"
#include "app/ribbon_art.h"
#include "app/style_button.h"
#include "views/draw/display_scale.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::app {

// The ribbon lays itself out through device contexts made over and over, and each one asks the
// theme for its control's colours and font: the same for every control of a kind, so asked once.
wxVisualAttributes RibbonPanel::GetDefaultAttributes() const {
    static const wxVisualAttributes attributes = wxRibbonPanel::GetDefaultAttributes();
    return attributes;
}

wxVisualAttributes RibbonPage::GetDefaultAttributes() const {
    static const wxVisualAttributes attributes = wxRibbonPage::GetDefaultAttributes();
    return attributes;
}

RibbonPage::RibbonPage(wxRibbonBar* ribbon, const wxString& caption)
    : wxRibbonPage(ribbon, wxID_ANY, caption) {}

void RibbonPage::Relayout() {
    m_collapse_stack.Clear();
    PopulateSizeCalcArray(&wxWindow::GetMinSize);
    DoActualLayout();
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
    // The tab shown has its caption in bold; the others in the plain font.
    const wxFont& TabFont(bool active) const {
        return active ? m_tab_active_label_font : m_tab_label_font;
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

namespace {

// The panel that holds a collapsed panel's controls below it, over the panes: a window of the
// frame's own, so it stays with the frame whatever takes the keys. The events of the controls go
// on to the collapsed panel and from there up the ribbon to the frame, as they do from the page.
// A button's click or a combo's choice closes it once the command has run.
class DropDownPanel : public wxRibbonPanel {
public:
    DropDownPanel(wxWindow* frame, RibbonPanel* owner)
        : wxRibbonPanel(frame, wxID_ANY, owner->GetLabel(), wxNullBitmap, wxDefaultPosition,
                        wxDefaultSize, wxRIBBON_PANEL_NO_AUTO_MINIMISE),
          m_owner(owner) {
        SetArtProvider(owner->GetArtProvider());
        Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            m_owner->TellPainted();
            event.Skip();
        });
    }

protected:
    bool TryAfter(wxEvent& event) override {
        if (!event.IsCommandEvent() || !event.ShouldPropagate() ||
            event.GetEventType() == wxEVT_CHILD_FOCUS)
            return wxRibbonPanel::TryAfter(event);
        const wxEventType type = event.GetEventType();
        bool handled = false;
        {
            wxPropagateOnce once(event, this);
            handled = m_owner->GetEventHandler()->ProcessEvent(event);
        }
        if (type == wxEVT_RIBBONBUTTONBAR_CLICKED || type == wxEVT_COMBOBOX) {
            RibbonPanel* owner = m_owner;
            owner->CallAfter([owner] { owner->DropDown(false); });
        }
        return handled;
    }

private:
    RibbonPanel* m_owner;
};

// Closes the panel dropped down when the user turns elsewhere: a click outside it (the click
// goes on to what it hit; a combo's list open from it is no window of ours), Escape, or the
// window resized.
class DropDownCloser : public wxEventFilter {
public:
    explicit DropDownCloser(RibbonPanel* panel) : m_panel(panel) { wxEvtHandler::AddFilter(this); }
    ~DropDownCloser() override { wxEvtHandler::RemoveFilter(this); }
    DropDownCloser(const DropDownCloser&) = delete;
    DropDownCloser& operator=(const DropDownCloser&) = delete;

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        // A dialog that a control of the panel opened is no part of this.
        if (!window || wxGetTopLevelParent(window) != wxGetTopLevelParent(m_panel))
            return Event_Skip;
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
            type == wxEVT_LEFT_DCLICK) {
            // The collapsed panel's own button opens and closes it.
            if (!Inside(window) && window != m_panel) Close();
        } else if (type == wxEVT_CHAR_HOOK) {
            if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
                Close();
                return Event_Processed;
            }
        } else if (type == wxEVT_SIZE && window == wxGetTopLevelParent(m_panel)) {
            Close();
        }
        return Event_Skip;
    }

private:
    bool Inside(wxWindow* window) const {
        const wxWindow* dropDown = m_panel->GetDropDown();
        for (; window; window = window->GetParent())
            if (window == dropDown) return true;
        return false;
    }
    // Once the event is handled: the controls it reaches stay where they are until then.
    void Close() {
        RibbonPanel* panel = m_panel;
        panel->CallAfter([panel] { panel->DropDown(false); });
    }

    RibbonPanel* m_panel;
};

RibbonPanel* g_droppedDown = nullptr;
std::unique_ptr<DropDownCloser> g_closer;

}  // namespace

// The toolkit's own minimising stays off (NO_AUTO_MINIMISE), and must: it picks the panels to
// fold by their size, not by how much they are used, and it squeezes a combo below the width of
// its text. Which panels fold, and when, is ours (FitPage).
RibbonPanel::RibbonPanel(wxRibbonPage* page, const RibbonItem& first)
    : wxRibbonPanel(page, wxID_ANY, first.panel, wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                    wxRIBBON_PANEL_NO_AUTO_MINIMISE),
      m_picture(first.art) {
    ApplyTheme(view::CurrentThemeColors());
    // Ahead of the toolkit's own handler, which would expand the panel its own way. A quick
    // second click comes as a double click.
    Bind(wxEVT_LEFT_DOWN, &RibbonPanel::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &RibbonPanel::OnLeftDown, this);
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        TellPainted();
        event.Skip();
    });
}

void RibbonPanel::TellPainted() {
    if (auto* ribbon = dynamic_cast<KestrelRibbon*>(GetAncestorRibbonBar()))
        ribbon->PanelPainted(this);
}

void RibbonPanel::ApplyTheme(const view::ThemeColors& colors) {
    // The toolkit draws it at its small size, and scales it there when it is laid out.
    m_minimised_icon = DrawRibbonArt(m_picture, std::max(16, int(16 * view::GetDisplayScale())),
                                     ToWxColour(colors.iconInk));
}

RibbonPanel::~RibbonPanel() {
    // The controls go with the panel, not with the window they were dropped into, and that
    // window goes now, before the frame would.
    m_closing = true;
    DropDown(false);
}

RibbonPanel* RibbonPanel::DroppedDown() { return g_droppedDown; }

wxWindow* RibbonPanel::GetDropDown() const noexcept { return m_dropDown; }

void RibbonPanel::SetCollapsed(bool collapsed) {
    if (collapsed == m_collapsed) return;
    DropDown(false);
    m_collapsed = collapsed;
    // The toolkit paints a minimised panel as a button; its own minimising stays off.
    m_minimised = collapsed;
    if (collapsed) {
        m_hidden.clear();
        for (wxWindow* child : GetChildren())
            if (child->IsShown()) {
                m_hidden.push_back(child);
                child->Hide();
            }
    } else {
        for (wxWindow* child : m_hidden) child->Show();
        m_hidden.clear();
    }
    Refresh();
}

void RibbonPanel::OnLeftDown(wxMouseEvent& event) {
    if (!m_collapsed) {
        event.Skip();
        return;
    }
    DropDown(m_dropDown == nullptr);
}

void RibbonPanel::DropDown(bool show) {
    if (show == (m_dropDown != nullptr) || (show && !m_collapsed)) return;
    wxWindow* frame = wxGetTopLevelParent(this);
    if (show) {
        if (g_droppedDown) g_droppedDown->DropDown(false);
        m_focusBefore = wxWindow::FindFocus();
        m_dropDown = new DropDownPanel(frame, this);
        // Every control goes (the sizer holds them all); those the collapse hid show there.
        const wxWindowList children = GetChildren();
        for (wxWindow* child : children) child->Reparent(m_dropDown);
        for (wxWindow* child : m_hidden) child->Show();
        wxSizer* sizer = GetSizer();
        SetSizer(nullptr, false);
        m_dropDown->SetSizer(sizer);
        // There is room below the ribbon for the panel as it shows on a wide window.
        if (auto* ribbon = dynamic_cast<KestrelRibbon*>(GetAncestorRibbonBar()))
            ribbon->ShowFullForms(this, true);
        m_dropDown->Realize();
        // Below the panel's button, inside the window.
        const wxSize size = m_dropDown->GetMinSize();
        wxPoint where = frame->ScreenToClient(ClientToScreen(wxPoint(0, GetSize().y)));
        where.x = std::max(0, std::min(where.x, frame->GetClientSize().x - size.x));
        m_dropDown->SetSize(wxRect(where, size));
        m_dropDown->Raise();
        g_droppedDown = this;
        g_closer = std::make_unique<DropDownCloser>(this);
    } else {
        g_closer.reset();
        if (g_droppedDown == this) g_droppedDown = nullptr;
        // Keys typed into a control of the panel (or lost with a combo's list) go back where they
        // went before it dropped down.
        wxWindow* focus = wxWindow::FindFocus();
        const bool keysInside = !focus || m_dropDown->IsDescendant(focus);
        for (wxWindow* child : m_hidden) child->Hide();
        const wxWindowList children = m_dropDown->GetChildren();
        for (wxWindow* child : children) child->Reparent(this);
        wxSizer* sizer = m_dropDown->GetSizer();
        m_dropDown->SetSizer(nullptr, false);
        SetSizer(sizer);
        if (auto* ribbon = dynamic_cast<KestrelRibbon*>(GetAncestorRibbonBar());
            ribbon && !m_closing)
            ribbon->ShowFullForms(this, false);
        // Its events may still be under way: it goes once they are done.
        m_dropDown->Hide();
        if (m_closing) {
            delete m_dropDown;
            m_dropDown = nullptr;
            return;
        }
        wxTheApp->ScheduleForDestruction(m_dropDown);
        m_dropDown = nullptr;
        if (keysInside && m_focusBefore) m_focusBefore->SetFocus();
        frame->Refresh();
    }
    Refresh();
}

wxSize RibbonPanel::GetMinSize() const {
    if (m_collapsed) return {m_collapsedSize.x, m_openSize.y};
    return wxRibbonPanel::GetMinSize();
}

wxSize RibbonPanel::DoGetBestSize() const {
    if (m_collapsed) return GetMinSize();
    return wxRibbonPanel::DoGetBestSize();
}

// The page grows and shrinks a panel within its steps; a collapsed one keeps its button's size.
wxSize RibbonPanel::DoGetNextSmallerSize(wxOrientation direction, wxSize relative_to) const {
    if (m_collapsed) return relative_to;
    return wxRibbonPanel::DoGetNextSmallerSize(direction, relative_to);
}

wxSize RibbonPanel::DoGetNextLargerSize(wxOrientation direction, wxSize relative_to) const {
    if (m_collapsed) return relative_to;
    return wxRibbonPanel::DoGetNextLargerSize(direction, relative_to);
}

bool RibbonPanel::Realize() {
    const bool realized = wxRibbonPanel::Realize();
    if (!m_collapsed) m_openSize = wxRibbonPanel::GetMinSize();
    if (m_collapsedSize.x <= 0 && m_art) {
        wxClientDC dc(this);
        m_collapsedSize = m_art->GetMinimisedPanelMinimumSize(dc, this, nullptr, nullptr);
    }
    return realized;
}

void RibbonPanel::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
    // Past the toolkit's panel, which would take the panel out of its collapsed state.
    wxRibbonControl::DoSetSize(x, y, width, height, sizeFlags);
}

KestrelRibbon::KestrelRibbon(wxWindow* parent, int width, long style)
    : wxRibbonBar(parent, wxID_ANY, wxDefaultPosition, wxSize(width, -1), style) {
    auto* art = new RibbonArt;
    art->ApplyTheme(view::CurrentThemeColors());
    SetArtProvider(art);
    m_baseTabMarginRight = m_tab_margin_right;
    Bind(wxEVT_IDLE, &KestrelRibbon::OnIdle, this);
    // The bar places the page shown after this, at the width fitted here.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (GetActivePage() > kPageFile) FitPage(GetActivePage());
        PlaceStyleButton();
        // Once the bar has measured its tabs at the new width.
        CallAfter([this] { FitActiveTab(); });
        event.Skip();
    });
}

void KestrelRibbon::FitActiveTab() {
    if (m_tab_scroll_buttons_shown || m_current_page < 0 ||
        size_t(m_current_page) >= m_pages.GetCount())
        return;
    wxRibbonPageTabInfo& active = m_pages.Item(size_t(m_current_page));
    if (!active.shown) return;
    // A caption drawn a few pixels in from the tab's left edge, and clipped two short of its right.
    const auto need = [this](const wxRibbonPageTabInfo& tab, bool bold) {
        int width = 0;
        const wxFont& font = static_cast<const RibbonArt*>(m_art)->TabFont(bold);
        GetTextExtent(tab.page->GetLabel(), &width, nullptr, nullptr, nullptr, &font);
        return width + FromDIP(8);
    };
    int missing = need(active, true) - active.rect.width;
    if (missing <= 0) return;
    // A narrow window squeezes every tab alike: the one shown takes what the others' plain
    // captions leave over, the most first.
    std::vector<std::pair<int, size_t>> spare;
    for (size_t i = 0; i < m_pages.GetCount(); ++i)
        if (const wxRibbonPageTabInfo& tab = m_pages.Item(i);
            tab.shown && int(i) != m_current_page && tab.rect.width > need(tab, false))
            spare.emplace_back(tab.rect.width - need(tab, false), i);
    std::sort(spare.rbegin(), spare.rend());
    std::vector<int> widths;
    for (size_t i = 0; i < m_pages.GetCount(); ++i) widths.push_back(m_pages.Item(i).rect.width);
    for (const auto& [room, i] : spare) {
        const int taken = std::min(room, missing);
        m_pages.Item(i).rect.width -= taken;
        active.rect.width += taken;
        missing -= taken;
        if (missing == 0) break;
    }
    // The tabs in a row again, their gaps kept.
    int shift = 0;
    for (size_t i = 0; i < m_pages.GetCount(); ++i) {
        wxRibbonPageTabInfo& tab = m_pages.Item(i);
        if (!tab.shown) continue;
        tab.rect.x += shift;
        shift += tab.rect.width - widths[i];
    }
    RefreshTabBar();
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
    for (int page = kPageActivities; page < kPageCount; ++page)
        for (RibbonPanel* panel : PanelsOf(page)) panel->ApplyTheme(colors);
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
        m_compact.push_back({item.page, step, bar->GetParent(), item.id, item.large, bar});
    m_fitWidth[size_t(item.page)] = -1;
}

void KestrelRibbon::AddCompactBox(const RibbonItem& item, wxComboBox* box, int width,
                                  wxWindow* caption, wxBoxSizer* row, wxBoxSizer* top) {
    Compact c{item.page, CompactStep(item), box->GetParent(), item.id, false};
    c.box = box;
    c.width = width;
    c.compactWidth = item.compactWidth > 0 ? std::min(width, int(float(item.compactWidth) *
                                                                 view::GetDisplayScale()))
                                           : width;
    // A long name of the user's cannot push it past that.
    c.most = 2 * width;
    c.caption = caption;
    c.row = row;
    c.top = top;
    m_compact.push_back(c);
    box->Bind(wxEVT_SIZE, &KestrelRibbon::OnBoxSizedOrShown, this);
    box->Bind(wxEVT_SHOW, &KestrelRibbon::OnBoxSizedOrShown, this);
    m_fitWidth[size_t(item.page)] = -1;
}

KestrelRibbon::~KestrelRibbon() {
    // The toolkit hides each combo as it destroys it, after this object's members are gone:
    // the handlers must not hear of that.
    for (const Compact& c : m_compact) {
        if (!c.box) continue;
        c.box->Unbind(wxEVT_SIZE, &KestrelRibbon::OnBoxSizedOrShown, this);
        c.box->Unbind(wxEVT_SHOW, &KestrelRibbon::OnBoxSizedOrShown, this);
    }
}

void KestrelRibbon::OnBoxSizedOrShown(wxEvent& event) {
    for (Compact& each : m_compact)
        if (each.box == event.GetEventObject()) each.measure = FrameMeasure::AwaitingLayout;
    event.Skip();
}

void KestrelRibbon::SetBoxWidth(wxComboBox* box, int width) {
    for (Compact& c : m_compact) {
        if (c.box != box || c.width == width) continue;
        c.width = width;
        ApplyCompact(c, Compacts(c, m_step[size_t(c.page)]));
        Refit(c.page);
    }
}

void KestrelRibbon::PanelPainted(const RibbonPanel* panel) {
    for (Compact& c : m_compact)
        if (c.box && c.panel == panel && c.measure == FrameMeasure::AwaitingLayout)
            c.measure = FrameMeasure::Due;
}

void KestrelRibbon::MeasureShown(Compact& c) {
    const wxString shown = c.box->GetValue();
    // A combo measures its frame short until it has been laid out on the screen, and one whose
    // collapsed panel opens is on the screen before that: the frame is measured once the combo
    // has been laid out after each new size or showing, and kept for its texts meanwhile (and
    // while it hides in a collapsed panel). Never at every look: each measure makes the toolkit
    // lay the window out and paint it again, and the idle time after that would measure again.
    int frame = c.frame;
    if (c.measure == FrameMeasure::Due && c.box->IsShownOnScreen()) {
        frame = c.box->GetSizeFromTextSize(0).x;
        c.measure = FrameMeasure::Done;
    }
    if (frame == 0) return;
    if (shown == c.shown && frame == c.frame) return;
    c.frame = frame;
    c.shown = shown;
    c.need = shown.empty() ? 0 : c.frame + c.box->GetTextExtent(shown).x;
}

int KestrelRibbon::BoxWidth(const Compact& c, bool compact) {
    const int full = std::max(c.width, std::min(c.need, c.most));
    return compact ? std::min(full, std::max(c.compactWidth, c.need)) : full;
}

void KestrelRibbon::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // Controls dropped down from a panel that no longer shows (another page, the File page)
    // go back into it.
    if (RibbonPanel* open = RibbonPanel::DroppedDown(); open && IsDescendant(open) &&
                                                        !open->IsShownOnScreen())
        open->DropDown(false);
    const int page = GetActivePage();
    bool changed = false;
    for (Compact& c : m_compact) {
        if (!c.box || c.page != page) continue;
        const int need = c.need;
        MeasureShown(c);
        if (c.need == need) continue;
        if (BoxWidth(c, Compacts(c, m_step[size_t(page)])) != c.box->GetMinSize().x) {
            ApplyCompact(c, Compacts(c, m_step[size_t(page)]));
            changed = true;
        }
    }
    if (changed) Refit(page);
}

int KestrelRibbon::PageStep(int page) const {
    return page >= 0 && page < kPageCount ? m_step[size_t(page)] : 0;
}

wxWindow* KestrelRibbon::FindControl(int id) const {
    if (wxWindow* control = FindWindow(id)) return control;
    const RibbonPanel* open = RibbonPanel::DroppedDown();
    return open && IsDescendant(const_cast<RibbonPanel*>(open)) ? open->GetDropDown()->FindWindow(id)
                                                               : nullptr;
}

void KestrelRibbon::ShowFullForms(const RibbonPanel* panel, bool full) {
    for (Compact& c : m_compact)
        if (c.panel == panel) ApplyCompact(c, !full && Compacts(c, m_step[size_t(c.page)]));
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
    FitActiveTab();
}

wxRect KestrelRibbon::TabRect(int page) const {
    if (page < 0 || size_t(page) >= m_pages.GetCount() || !m_pages.Item(size_t(page)).shown)
        return {};
    return m_pages.Item(size_t(page)).rect;
}

std::vector<RibbonPanel*> KestrelRibbon::PanelsOf(int page) const {
    std::vector<RibbonPanel*> panels;
    if (const wxRibbonPage* ribbonPage = const_cast<KestrelRibbon*>(this)->GetPage(page))
        for (wxWindow* child : ribbonPage->GetChildren())
            if (auto* panel = dynamic_cast<RibbonPanel*>(child)) panels.push_back(panel);
    std::stable_sort(panels.begin(), panels.end(), [](RibbonPanel* a, RibbonPanel* b) {
        return CollapseRank(a->GetLabel().ToStdWstring()) <
               CollapseRank(b->GetLabel().ToStdWstring());
    });
    return panels;
}

void KestrelRibbon::FitPage(int page) {
    wxRibbonPage* ribbonPage = GetPage(page);
    if (!ribbonPage || ribbonPage->GetChildren().IsEmpty()) return;
    FitActiveTab();
    // The page takes the bar's width before it is measured against it.
    RepositionPage(ribbonPage);
    const int width = GetClientSize().x;
    if (m_fitWidth[size_t(page)] == width) return;  // laid out at this width already
    m_fitWidth[size_t(page)] = width;
    const int available = width - m_art->GetMetric(wxRIBBON_ART_PAGE_BORDER_LEFT_SIZE) -
                          m_art->GetMetric(wxRIBBON_ART_PAGE_BORDER_RIGHT_SIZE);
    // Each step narrows the page (or leaves it as it was): the fewest steps that fit are found
    // from the step it shows at, down while the page still fits (a window that grew gets its
    // captions back), else up until it fits.
    const int last = kCompactSteps + int(PanelsOf(page).size());
    int step = m_step[size_t(page)];
    if (NeededWidth(page) <= available) {
        while (step > 0) {
            ApplyStep(page, step - 1);
            if (NeededWidth(page) > available) {
                ApplyStep(page, step);
                break;
            }
            --step;
        }
    }
    // A combo measured anew as its panel opened may have widened the page past the bar.
    while (step < last && NeededWidth(page) > available) ApplyStep(page, ++step);
}

void KestrelRibbon::ApplyCompact(Compact& c, bool compact) {
    c.compact = compact;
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
        return;
    }
    if (c.box) {
        MeasureShown(c);
        const int width = BoxWidth(c, compact);
        c.box->SetMinSize(wxSize(width, -1));
        c.box->SetSize(wxSize(width, -1));
    }
    if (!c.caption) return;
    if (!c.top) {
        // Where no buttons stand above the box, the panel's own caption names it.
        c.row->Show(c.caption, !compact);
    } else if ((c.top->GetItem(c.caption) != nullptr) != compact) {
        if (compact) {
            c.row->Detach(c.caption);
            c.top->Add(c.caption, 0, wxALIGN_BOTTOM | wxLEFT | wxRIGHT | wxBOTTOM, 4);
        } else {
            c.top->Detach(c.caption);
            c.row->Insert(0, c.caption, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        }
    }
}

void KestrelRibbon::ApplyStep(int page, int step) {
    if (m_step[size_t(page)] == step) return;
    m_step[size_t(page)] = step;
    const std::vector<RibbonPanel*> panels = PanelsOf(page);
    const size_t collapsed = size_t(std::max(0, step - kCompactSteps));
    // Only the panels whose controls change are measured anew. The controls are back in their
    // panels before their forms change.
    std::vector<const wxWindow*> changed;
    for (size_t i = collapsed; i < panels.size(); ++i)
        if (panels[i]->IsCollapsed()) {
            panels[i]->SetCollapsed(false);
            changed.push_back(panels[i]);
        }
    for (Compact& c : m_compact)
        if (c.page == page && c.compact != Compacts(c, step)) {
            ApplyCompact(c, Compacts(c, step));
            changed.push_back(c.panel);
        }
    for (RibbonPanel* panel : panels)
        if (std::find(changed.begin(), changed.end(), panel) != changed.end()) {
            panel->ForgetMinSize();
            panel->Realize();
        }
    // A panel collapses only where its button is narrower than the panel open at its compact
    // forms (measured at the last layout that showed it open).
    for (size_t i = 0; i < collapsed && i < panels.size(); ++i)
        if (panels[i]->CollapsedWidth() < panels[i]->OpenWidth()) panels[i]->SetCollapsed(true);
    if (auto* ribbonPage = dynamic_cast<RibbonPage*>(GetPage(page))) ribbonPage->Relayout();
}

void KestrelRibbon::Refit(int page) {
    wxRibbonPage* ribbonPage = page >= 0 && page < kPageCount ? GetPage(page) : nullptr;
    if (!ribbonPage || ribbonPage->GetChildren().IsEmpty()) return;
    for (RibbonPanel* panel : PanelsOf(page)) panel->ForgetMinSize();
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
