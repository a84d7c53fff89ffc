#pragma once
// The auto-filter popup of an activity-table column: a band that clears the column's filter, a
// list of the column's values with check boxes under a select-all line, and OK and Cancel. What
// it lists and the filter OK makes are decided in views/auto_filter.h. The popup never destroys
// itself: every way of closing it asks its host, which destroys it once the event is over.
#include <wx/popupwin.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxButton;
class wxListCtrl;

namespace kestrel::view {
class AutoFilterSession;
class View;
}  // namespace kestrel::view

namespace kestrel::dialogs {

class AutoFilterValueList;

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

    /// The lines: the select-all line, then the values in list order.
    wxListCtrl* List() const noexcept;
    size_t LineCount() const noexcept;
    wxButton* OkButton() const noexcept { return m_ok; }
    wxButton* CancelButton() const noexcept { return m_cancel; }
    wxWindow* Band() const noexcept { return m_band; }
    const view::AutoFilterSession& Session() const noexcept { return *m_session; }
    bool IsChecked(size_t line) const;
    /// Where the list draws the line's check box, in the list's client coordinates.
    wxRect CheckBoxRect(size_t line) const;
    /// A click on a line's check box.
    void Toggle(size_t line);
    /// Not every value is checked: the column filters.
    bool IsFilterActive() const;

protected:
    void OnDismiss() override;

private:
    /// What the widest value needs of the list's column, its check box included.
    int ColumnWidth() const;
    /// The list's width for its column, within the screen of `parent`.
    int ListWidth(wxWindow* parent, int column) const;
    /// What the list takes beside its column: its scroll bar and border.
    int Chrome() const;
    void Apply();
    void ClearColumn();
    void Finish();
    void Relisted(const std::function<void()>& change);

    view::View& m_table;
    std::unique_ptr<view::AutoFilterSession> m_session;
    std::function<void()> m_close;
    Relist m_relist;
    wxWindow* m_band = nullptr;
    AutoFilterValueList* m_list = nullptr;
    size_t m_checkedValues = 0;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    bool m_finished = false;
};

}  // namespace kestrel::dialogs
