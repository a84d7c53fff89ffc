#pragma once
// The filter list of the activity table (a grid of the filters by category, each with its check
// and, for the parameterised ones, its parameter cells) and the read-only details of one filter.
// What they show and what OK makes is decided in layouts/filter_list.h.
#include <wx/dialog.h>

#include <functional>
#include <vector>

#include "dialogs/option_controls.h"

class wxButton;
class wxGrid;
class wxGridEvent;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;

namespace kestrel::document {
class Document;
class FieldCatalog;
}  // namespace kestrel::document

namespace kestrel::view {
class Filter;
class Layout;
class ViewSet;
}  // namespace kestrel::view

namespace kestrel::dialogs {

class ActivityFiltersDialog : public wxDialog {
public:
    /// `layout` is the current activity layout, null when the table shown is not the activity
    /// table (then every filter shows unchecked and OK changes nothing). `checksChanged` runs as
    /// the dialog opens and after every change of a check, whatever way the dialog ends.
    ActivityFiltersDialog(wxWindow* parent, view::ViewSet& views, view::Layout* layout,
                          MessageSink message, std::function<void()> checksChanged = {});

    wxGrid* Grid() const noexcept { return m_grid; }
    wxRadioButton* AllButton() const noexcept { return m_all; }
    wxRadioButton* AnyButton() const noexcept { return m_any; }
    wxButton* ClearAllButton() const noexcept { return m_clearAll; }
    wxButton* DetailsButton() const noexcept { return m_details; }
    /// The grid row of a filter, or -1.
    int RowOf(int32_t filterId) const;
    bool IsChecked(int row) const;
    /// The grid's answer to a click on a row's check cell.
    void ToggleCheck(int row);
    /// The details of the filter on the grid's current row, when it holds one.
    void ShowDetails();

private:
    void Fill();
    /// After the checks changed (and at opening): the buttons, and the caller's hook.
    void ChecksChanged();
    void UpdateButtons();
    void OnOk(wxCommandEvent& event);
    void OnCellClick(wxGridEvent& event);

    view::ViewSet& m_views;
    view::Layout* m_layout;
    MessageSink m_message;
    std::function<void()> m_checksChanged;
    std::vector<view::Filter*> m_rows;  // per grid row; null for a category row
    wxGrid* m_grid = nullptr;
    wxRadioButton* m_all = nullptr;
    wxRadioButton* m_any = nullptr;
    wxButton* m_clearAll = nullptr;
    wxButton* m_details = nullptr;
};

class FilterDetailDialog : public wxDialog {
public:
    FilterDetailDialog(wxWindow* parent, const document::FieldCatalog* catalogue,
                       const view::Filter& filter);
    wxListCtrl* List() const noexcept { return m_list; }

private:
    wxListCtrl* m_list = nullptr;
};

}  // namespace kestrel::dialogs
