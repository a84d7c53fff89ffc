#pragma once
// What the option pages, the File page's own pages and the dialogs share: their texts, how they
// tell the user something, how they ask for a file, the lists they choose from, how a button
// greys out, and the base of a page of the options sheet.
#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/texts.h"

class wxChoice;
class wxListCtrl;
class wxSizer;
class wxStaticText;

namespace kestrel::dialogs {

/// How a page tells the user something: a numbered message and the one argument it names.
using MessageSink = std::function<void(int id, const std::wstring& argument)>;
/// Asks for a file to open with a file-dialog filter; the path, or empty text when cancelled.
/// Tests stand in for the system's file dialog.
using FileChooser = std::function<wxString(wxWindow* parent, const wxString& filter)>;

/// The chooser's answer, or the system's open-file dialog's (its window titled `title`) when
/// there is no chooser.
wxString ChooseFile(wxWindow* parent, const FileChooser& chooser, const wxString& filter,
                    const wxString& title = wxString());

/// A list of lines with `selected` chosen (-1: none).
wxChoice* MakeChoice(wxWindow* parent, const std::vector<std::wstring>& lines, int selected);
/// The chosen line's text; empty when no line is chosen.
std::wstring ChosenText(const wxChoice& choice);

/// The window of a list that its lines are drawn in and that takes the pointer and the keys.
wxWindow* ListLinesWindow(wxListCtrl& list);

/// A label and its control on one row, the label in a column of its own so that controls line up.
void AddLabelled(wxSizer& grid, wxWindow* parent, const wxString& label, wxWindow* control);

/// Enables or greys out a control. One greyed out with the keys on it would leave them with no
/// window, where Escape and Enter reach neither its dialog nor the File page: `heir` takes them
/// first when it is enabled, else the next control in the tab order, else the control's parent.
void EnableKeepingKeys(wxWindow& control, bool enable, wxWindow* heir = nullptr);

/// One page of the options sheet. The sheet keeps the choice of a page the user opened, and only
/// of such a page.
class OptionPage : public wxPanel {
public:
    explicit OptionPage(wxWindow* parent);
    /// The sheet's OK: copies the page's controls into the settings.
    virtual void Commit() = 0;
    /// The sheet ended without OK.
    virtual void Revert() {}
};

}  // namespace kestrel::dialogs
