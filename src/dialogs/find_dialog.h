#pragma once
// The modeless find box of the main window: a field of the table shown, a text (or, for a field
// with a fixed set of values, one of them), the two match options and the direction. Find Next
// selects the next matching row; the search itself is views/find_search.h.
#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "dialogs/option_controls.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace kestrel::view {
class View;
class FindSettings;
}  // namespace kestrel::view

namespace kestrel::dialogs {

struct FindHost {
    /// The table view of the category shown, or null.
    std::function<view::View*()> table;
    /// The options remembered per table kind (the frame's; outlives the dialog).
    view::FindSettings* settings = nullptr;
    /// Asked before a search, which may select another row: false holds it back (an open cell
    /// editor's value that cannot be read waits where it is).
    std::function<bool()> mayMove;
    /// A row was selected: the table pane brings it into view.
    std::function<void()> found;
    /// After every search: the frame repaints.
    std::function<void()> redraw;
    /// The dialog was closed: the frame destroys it once the event is over.
    std::function<void()> closed;
    MessageSink message;
};

class FindDialog : public wxDialog {
public:
    FindDialog(wxWindow* parent, FindHost host);

    /// Fills the fields of the table shown and restores that kind's options.
    void Prepare();
    void FindNext();
    /// Keeps the options for the table kind the dialog was prepared for.
    void SaveOptions();

    wxChoice* FieldChoice() const noexcept { return m_field; }
    wxTextCtrl* TextEdit() const noexcept { return m_text; }
    wxChoice* ValueChoice() const noexcept { return m_value; }
    wxCheckBox* WholeValue() const noexcept { return m_whole; }
    wxCheckBox* MatchCase() const noexcept { return m_case; }
    wxRadioButton* UpButton() const noexcept { return m_up; }
    wxRadioButton* DownButton() const noexcept { return m_down; }
    wxButton* FindNextButton() const noexcept { return m_next; }
    wxButton* CloseButton() const noexcept { return m_close; }

private:
    void SetUpInput();
    void Close();

    FindHost m_host;
    int m_table = -1;             // the FindTable prepared for, -1 for none
    uint32_t m_valueKind = 0;
    std::vector<uint32_t> m_fieldIds;  // per line of the field list
    wxChoice* m_field = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxChoice* m_value = nullptr;
    wxCheckBox* m_whole = nullptr;
    wxCheckBox* m_case = nullptr;
    wxRadioButton* m_up = nullptr;
    wxRadioButton* m_down = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_close = nullptr;
};

}  // namespace kestrel::dialogs
