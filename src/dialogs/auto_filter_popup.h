#pragma once
// The auto-filter popup of an activity-table column: a band that clears the column's filter, a
// tree of the column's values with check boxes under a select-all item, and OK and Cancel. What it
// lists and the filter OK makes are decided in views/auto_filter.h. The popup never destroys
// itself: every way of closing it asks its host, which destroys it once the event is over.
#include <wx/popupwin.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxButton;
class wxTreeCtrl;
class wxTreeEvent;

namespace kestrel::view {
class AutoFilterSession;
class View;
}  // namespace kestrel::view

namespace kestrel::dialogs {

class AutoFilterPopup : public wxPopupTransientWindow {
public:
    /// Runs a change that lists the table's rows afresh; the host keeps the selection through it
    /// and repaints every pane that follows the table.
    using Relist = std::function<void(const std::function<void()>& change)>;

    /// `close` asks the host to destroy the popup later; it is called once, by whichever way the
    /// popup closes. `relist` runs OK's and the clear band's change (directly when empty).
    /// `table` must outlive the popup.
    AutoFilterPopup(wxWindow* parent, view::View& table, uint32_t fieldId,
                    std::function<void()> close, Relist relist = {});
    ~AutoFilterPopup() override;

    wxTreeCtrl* Tree() const noexcept { return m_tree; }
    wxButton* OkButton() const noexcept { return m_ok; }
    wxButton* CancelButton() const noexcept { return m_cancel; }
    wxWindow* Band() const noexcept { return m_band; }
    const view::AutoFilterSession& Session() const noexcept { return *m_session; }
    /// The item of the select-all line, then those of the values, in list order.
    const std::vector<wxTreeItemId>& Items() const noexcept { return m_items; }
    bool IsChecked(const wxTreeItemId& item) const;
    /// A click on an item's check box.
    void Toggle(const wxTreeItemId& item);
    /// Not every value is checked: the column filters.
    bool IsFilterActive() const;

protected:
    void OnDismiss() override;

private:
    /// The tree's size for its values, within the screen of `parent`.
    wxSize TreeSize(wxWindow* parent) const;
    void SetChecked(const wxTreeItemId& item, bool on);
    void OnTreeDown(wxMouseEvent& event);
    void Apply();
    void ClearColumn();
    void Finish();
    void Relisted(const std::function<void()>& change);

    view::View& m_table;
    std::unique_ptr<view::AutoFilterSession> m_session;
    std::function<void()> m_close;
    Relist m_relist;
    wxWindow* m_band = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    std::vector<wxTreeItemId> m_items;
    bool m_finished = false;
};

}  // namespace kestrel::dialogs
