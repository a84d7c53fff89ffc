#pragma once
// The four column-choice dialogs: the fields a column list may take, under their group headers,
// beside the list's columns in order, with Add, Remove, Up and Down. Every button changes the
// layout at once (ColumnChoice decides); OK and Cancel both only close, and the caller rebuilds
// the views when Changed() says the layout changed.
//
//   ColumnsDlg dialog(frame, layout, viewSet);
//   dialog.ShowModal();
//   if (dialog.Changed()) RebuildViews();
#include <wx/dialog.h>

#include <memory>
#include <vector>

#include "layouts/column_choice.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace kestrel::dialogs {

class ColumnChoiceDialog : public wxDialog {
public:
    ColumnChoiceDialog(wxWindow* parent, const wxString& title, view::ViewSet& viewSet,
                       view::ColumnListKind kind, view::Layout* layout);
    ~ColumnChoiceDialog() override;

    /// Whether any button changed the layout while the dialog was open.
    bool Changed() const noexcept { return m_changed; }
    wxListCtrl* AvailableList() const noexcept { return m_available; }
    wxListCtrl* ShownList() const noexcept { return m_shown; }
    wxButton* AddButton() const noexcept { return m_add; }
    wxButton* RemoveButton() const noexcept { return m_remove; }
    wxButton* UpButton() const noexcept { return m_up; }
    wxButton* DownButton() const noexcept { return m_down; }
    const view::ColumnChoice& Choice() const noexcept { return *m_choice; }

private:
    void Fill();
    void UpdateButtons();
    void OnAvailableSelected(wxListEvent& event);
    void OnAdd();
    void OnRemove();
    void OnMove(bool up);
    std::wstring Shown(const view::ChoiceLine& line) const;
    /// A line of the available list: a group's caption, or a field's title indented under it.
    std::wstring LineText(const view::ChoiceLine& line) const;

    std::unique_ptr<view::ColumnChoice> m_choice;
    wxListCtrl* m_available = nullptr;
    wxListCtrl* m_shown = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_up = nullptr;
    wxButton* m_down = nullptr;
    bool m_changed = false;
    int m_widestAvailable = 0;  ///< the widest line of each list, measured as it was filled
    int m_widestShown = 0;
};

/// The main columns of a table's layout.
class ColumnsDlg : public ColumnChoiceDialog {
public:
    ColumnsDlg(wxWindow* parent, view::Layout* layout, view::ViewSet& viewSet);
};

/// The columns of the activity's "Resources" tab.
class ActivityResourcesColumnDlg : public ColumnChoiceDialog {
public:
    ActivityResourcesColumnDlg(wxWindow* parent, view::ViewSet& viewSet);
};

/// The columns of the "Predecessors" (kind 0) or "Successors" (kind 1) tab.
class RelationshipColumnsDlg : public ColumnChoiceDialog {
public:
    RelationshipColumnsDlg(wxWindow* parent, view::ViewSet& viewSet, int kind);
};

/// The fields of the assignment spreadsheet.
class SpreadsheetColumnsDlg : public ColumnChoiceDialog {
public:
    SpreadsheetColumnsDlg(wxWindow* parent, view::ViewSet& viewSet);
};

/// The lines selected in a list, top to bottom.
std::vector<int> SelectedLines(const wxListCtrl& list);

}  // namespace kestrel::dialogs
