/*
 * Small helpers ask for a file, build and read the controls of option pages, and move the keyboard
 * focus off a control before it is greyed out. They keep no state of their own: what they change
 * lives in the windows passed in. Controls made here belong to their wx parent, which destroys
 * them.
 */
#include "dialogs/option_controls.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/message_texts.h"

namespace kestrel::dialogs {

wxString ChooseFile(wxWindow* parent, const FileChooser& chooser, const wxString& filter,
                    const wxString& title) {
    if (chooser) return chooser(parent, filter);
    wxFileDialog dialog(parent, title, wxString(), wxString(), filter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxChoice* MakeChoice(wxWindow* parent, const std::vector<std::wstring>& lines, int selected) {
    auto* choice = new wxChoice(parent, wxID_ANY);
    for (const std::wstring& line : lines) choice->Append(wxString(line));
    // An index outside the list, such as -1 or 3 with three lines, leaves nothing chosen, and
    // ChosenText then gives empty text.
    if (selected >= 0 && unsigned(selected) < choice->GetCount()) choice->SetSelection(selected);
    return choice;
}

std::wstring ChosenText(const wxChoice& choice) {
    const int selected = choice.GetSelection();
    return selected == wxNOT_FOUND ? std::wstring() : choice.GetString(unsigned(selected)).ToStdWstring();
}

void EnableKeepingKeys(wxWindow& control, bool enable, wxWindow* heir) {
    if (!enable && control.IsEnabled() && control.HasFocus()) {
        if (heir && heir->IsEnabled()) heir->SetFocus();
        else control.Navigate();
        // Neither the heir nor Navigate is sure to take the focus, so the parent is the last
        // resort. This must happen before Enable, while the control still holds the focus.
        if (control.HasFocus() && control.GetParent()) control.GetParent()->SetFocus();
    }
    control.Enable(enable);
}

wxWindow* ListLinesWindow(wxListCtrl& list) {
    return list.GetChildren().empty() ? &list : list.GetChildren().front();
}

void AddLabelled(wxSizer& grid, wxWindow* parent, const wxString& label, wxWindow* control) {
    grid.Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid.Add(control, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
}

OptionPage::OptionPage(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}

}  // namespace kestrel::dialogs
