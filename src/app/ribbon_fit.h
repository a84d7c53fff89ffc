#pragma once
// The main frame's ribbon bar, which fits each page into the window's width. A page too wide for
// the window shows its controls in their compact forms, step by step and least used first
// (`CompactStep`), rather than hiding its last panels behind a scroll arrow; at a width that
// holds the whole page nothing changes. It also keeps the tab row measured as tabs show and hide,
// holds the Style button at the tab row's right end, and paints in the theme in force.
#include <wx/ribbon/bar.h>
#include <wx/ribbon/panel.h>

#include <array>
#include <vector>

#include "app/ribbon_def.h"

class wxBoxSizer;
class wxRibbonButtonBar;
class wxWindow;

namespace kestrel::view {
struct ThemeColors;
}

namespace kestrel::app {

class StyleButton;

/// A ribbon panel whose minimum size is measured anew whenever its page is laid out again.
class RibbonPanel : public wxRibbonPanel {
public:
    using wxRibbonPanel::wxRibbonPanel;
    wxVisualAttributes GetDefaultAttributes() const override;
    /// Forgets the size measured at the last layout, which the panel would otherwise keep.
    void ForgetMinSize() { m_smallest_unminimised_size = wxDefaultSize; }
    /// Tests the pointer where it really is. The panel learns of the pointer only as it enters
    /// and leaves, and misses the leave when a dialog or menu takes the pointer on a click: its
    /// header would stay highlighted after the command.
    void RecheckHover();
};

class KestrelRibbon : public wxRibbonBar {
public:
    KestrelRibbon(wxWindow* parent, int width, long style);
    wxVisualAttributes GetDefaultAttributes() const override;

    /// A ribbon button that takes its compact size from its item's compact step on.
    void AddCompactButton(const RibbonItem& item, wxRibbonButtonBar* bar);
    /// A combo's caption, which moves from the combo's `row` to the end of `top` (beside the
    /// button bar above the combo) from the item's compact step on.
    void AddCompactCaption(const RibbonItem& item, wxWindow* caption, wxBoxSizer* row,
                           wxBoxSizer* top);
    /// Lays the page out at the fewest compact steps at which it fits the bar's width.
    void FitPage(int page);
    /// Lays the page out again after a control of it changed its size.
    void Refit(int page);
    /// The compact step the page shows at (0: every control at its full size).
    int PageStep(int page) const;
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

private:
    struct Compact {
        int page;
        int step;
        int id;                           // the button's id, for buttons
        bool large;                       // a large button, medium when compact
        wxRibbonButtonBar* bar = nullptr; // for buttons
        wxWindow* caption = nullptr;      // for combo captions
        wxBoxSizer* row = nullptr;
        wxBoxSizer* top = nullptr;
    };
    void ApplyStep(int page, int step);
    void PlaceStyleButton();
    /// The width the page's panels need side by side at their current forms.
    int NeededWidth(int page) const;

    std::vector<Compact> m_compact;
    StyleButton* m_styleButton = nullptr;
    int m_baseTabMarginRight = 0;  // what the bar leaves at the right of the tabs by itself
    std::array<int, kPageCount> m_step{};
    std::array<int, kPageCount> m_fitWidth{};  // the bar's width when the page was last fitted
};

}  // namespace kestrel::app
