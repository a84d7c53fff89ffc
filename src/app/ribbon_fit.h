#pragma once
// The main frame's ribbon bar, which fits each page into the window's width. A page too wide for
// the window shows its controls in their compact forms, step by step and least used first
// (`CompactStep`); when that is not enough, its panels collapse one by one, least used first
// (`CollapseRank`), each to one button that drops the panel's controls down below it. No panel is
// ever cut at the window's edge or hidden behind a scroll arrow; at a width that holds the whole
// page nothing changes. It also keeps the tab row measured as tabs show and hide, holds the Style
// button at the tab row's right end, and paints in the theme in force.
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <array>
#include <vector>

#include "app/ribbon_def.h"

class wxBoxSizer;
class wxComboBox;
class wxRibbonButtonBar;
class wxWindow;

namespace kestrel::view {
struct ThemeColors;
}

namespace kestrel::app {

class StyleButton;

/// A ribbon panel whose minimum size is measured anew whenever its page is laid out again, and
/// that collapses to one button when its page has no room for it: a click on that button drops
/// the panel's controls down below it, where they work as they do on the page.
class RibbonPanel : public wxRibbonPanel {
public:
    /// The panel of `first`, its first control, whose picture the collapsed panel shows.
    RibbonPanel(wxRibbonPage* page, const RibbonItem& first);
    ~RibbonPanel() override;
    wxVisualAttributes GetDefaultAttributes() const override;
    /// Forgets the size measured at the last layout, which the panel would otherwise keep.
    void ForgetMinSize() { m_smallest_unminimised_size = wxDefaultSize; }
    /// Tests the pointer where it really is. The panel learns of the pointer only as it enters
    /// and leaves, and misses the leave when a dialog or menu takes the pointer on a click: its
    /// header would stay highlighted after the command.
    void RecheckHover();
    /// Tells the ribbon that the panel, or the controls it dropped down, painted.
    void TellPainted();

    /// Shows the panel as one button, its controls hidden, or as itself again.
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const noexcept { return m_collapsed; }
    /// The width of the panel collapsed, and its width open at its last layout.
    int CollapsedWidth() const noexcept { return m_collapsedSize.x; }
    int OpenWidth() const noexcept { return m_openSize.x; }
    /// Drops the collapsed panel's controls down below it, or takes them back into the panel.
    void DropDown(bool show);
    /// The window that holds the controls while they are dropped down; null otherwise.
    wxWindow* GetDropDown() const noexcept;
    /// The panel whose controls are dropped down (at most one), or null.
    static RibbonPanel* DroppedDown();
    /// Draws the collapsed panel's picture in the theme's ink.
    void ApplyTheme(const view::ThemeColors& colors);

    wxSize GetMinSize() const override;
    bool Realize() override;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    wxSize DoGetBestSize() const override;
    wxSize DoGetNextSmallerSize(wxOrientation direction, wxSize relative_to) const override;
    wxSize DoGetNextLargerSize(wxOrientation direction, wxSize relative_to) const override;

private:
    void OnLeftDown(wxMouseEvent& event);

    Art m_picture;
    bool m_collapsed = false;
    std::vector<wxWindow*> m_hidden;  // the controls that the collapse hid
    wxSize m_openSize;                // measured open, at the last layout
    wxSize m_collapsedSize;
    wxRibbonPanel* m_dropDown = nullptr;
    wxWeakRef<wxWindow> m_focusBefore;  // where the keys went before it dropped down
    bool m_closing = false;  // the panel is being destroyed
};

/// A ribbon page that lays its panels out again without measuring every one of them anew.
class RibbonPage : public wxRibbonPage {
public:
    RibbonPage(wxRibbonBar* ribbon, const wxString& caption);
    wxVisualAttributes GetDefaultAttributes() const override;
    /// Places the panels side by side at the sizes they last measured.
    void Relayout();
};

class KestrelRibbon : public wxRibbonBar {
public:
    KestrelRibbon(wxWindow* parent, int width, long style);
    ~KestrelRibbon() override;
    KestrelRibbon(const KestrelRibbon&) = delete;
    KestrelRibbon& operator=(const KestrelRibbon&) = delete;
    wxVisualAttributes GetDefaultAttributes() const override;

    /// A ribbon button that takes its compact size from its item's compact step on.
    void AddCompactButton(const RibbonItem& item, wxRibbonButtonBar* bar);
    /// A combo, `width` pixels wide, that takes the item's compact width from its compact step on
    /// (if it has one); its caption then moves from the combo's `row` to the end of `top` (beside
    /// the button bar above the combo), or hides where there is no `top`. In either form the
    /// combo is never narrower than the text it shows.
    void AddCompactBox(const RibbonItem& item, wxComboBox* box, int width, wxWindow* caption,
                       wxBoxSizer* row, wxBoxSizer* top);
    /// Gives a combo its full width anew (its compact width stays), and lays its page out again.
    void SetBoxWidth(wxComboBox* box, int width);
    /// Lays the page out at the fewest steps at which it fits the bar's width: first the compact
    /// steps, then one collapsed panel more at each step.
    void FitPage(int page);
    /// Lays the page out again after a control of it changed its size.
    void Refit(int page);
    /// The step the page shows at (0: every control at its full size; past kCompactSteps, the
    /// number of panels collapsed is the step less kCompactSteps).
    int PageStep(int page) const;
    /// The control of this id on the ribbon, in a dropped-down panel too; null when none.
    wxWindow* FindControl(int id) const;
    /// Shows the controls of a panel in their full forms (dropped down, where there is room for
    /// them), or in the forms of its page's step again.
    void ShowFullForms(const RibbonPanel* panel, bool full);
    /// Sums the widths of the tabs shown again, after ShowPage(). The bar sums them only when it
    /// is realized, over the tabs shown then: without this, the tabs shown squeeze to leave room
    /// for tabs hidden since.
    void MeasureTabs();
    /// Where a page's tab lies in the tab row (empty for a tab not shown).
    wxRect TabRect(int page) const;
    bool Realize() override;

    /// Places the Style button at the right end of the tab row, left of the help button.
    void SetStyleButton(StyleButton* button);
    StyleButton* GetStyleButton() const noexcept { return m_styleButton; }
    /// Paints everything in the theme's colours from now on (the frame lays out and repaints).
    void ApplyTheme(const view::ThemeColors& colors);
    /// Every panel shown tests where the pointer is (see RibbonPanel::RecheckHover).
    void RecheckHover();

    /// The panel (or the controls it dropped down) has painted: the toolkit has laid its combos
    /// out.
    void PanelPainted(const RibbonPanel* panel);

private:
    /// Where the measure of a combo's frame stands. A new size or showing waits for the toolkit
    /// to lay the combo out (the panel paints then): measured before that, the frame comes out
    /// short. The idle time after that measures it once.
    enum class FrameMeasure { Done, AwaitingLayout, Due };
    struct Compact {
        int page;
        int step;
        const wxWindow* panel;            // the panel that holds the control
        int id;                           // the button's id, for buttons
        bool large;                       // a large button, medium when compact
        wxRibbonButtonBar* bar = nullptr; // for buttons
        wxComboBox* box = nullptr;        // for combos
        int width = 0;                    // the combo's full width and its compact one
        int compactWidth = 0;
        int most = 0;                     // the most the text shown may widen it to
        bool compact = false;             // the form it shows in
        wxString shown = wxString();      // the text shown when last measured
        int frame = 0;                    // the combo's width around its text, measured then
        FrameMeasure measure = FrameMeasure::AwaitingLayout;
        int need = 0;                     // the width that text needs
        wxWindow* caption = nullptr;      // the combo's caption
        wxBoxSizer* row = nullptr;
        wxBoxSizer* top = nullptr;
    };
    void ApplyStep(int page, int step);
    static bool Compacts(const Compact& c, int step) { return c.step > 0 && step >= c.step; }
    void ApplyCompact(Compact& c, bool compact);
    /// Measures the width the text a combo shows needs, where it changed since last measured.
    static void MeasureShown(Compact& c);
    static int BoxWidth(const Compact& c, bool compact);
    /// A page shown whose combos now show other texts is laid out again.
    void OnIdle(wxIdleEvent& event);
    /// A combo's new size or showing: its frame is measured again once laid out.
    void OnBoxSizedOrShown(wxEvent& event);
    void PlaceStyleButton();
    /// Widens the tab shown, where the bar squeezed it, to its bold caption, from the room the
    /// other tabs' plain captions leave.
    void FitActiveTab();
    /// The page's panels, in the order they collapse.
    std::vector<RibbonPanel*> PanelsOf(int page) const;
    /// The width the page's panels need side by side at their current forms.
    int NeededWidth(int page) const;

    std::vector<Compact> m_compact;
    StyleButton* m_styleButton = nullptr;
    int m_baseTabMarginRight = 0;  // what the bar leaves at the right of the tabs by itself
    std::array<int, kPageCount> m_step{};
    std::array<int, kPageCount> m_fitWidth{};  // the bar's width when the page was last fitted
};

}  // namespace kestrel::app
