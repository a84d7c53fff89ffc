#pragma once
// The message boxes of the program: the toolkit's own, with their buttons captioned in the
// interface language (the toolkit captions them in the system's).
//
//   if (ShowMessageBox(text, title, wxYES_NO | wxCANCEL | wxICON_QUESTION, parent) == wxYES) ...
#include <wx/string.h>

class wxWindow;

namespace kestrel::dialogs {

/// The captions of the Yes and No buttons.
wxString YesText();
wxString NoText();
/// Shows `text` as wxMessageBox does, with the buttons and icon of `style` (wxOK, wxOK | wxCANCEL,
/// wxYES_NO, wxYES_NO | wxCANCEL) and the same answer: wxOK, wxYES, wxNO or wxCANCEL.
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent);

}  // namespace kestrel::dialogs
