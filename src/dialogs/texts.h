#pragma once
// The numbered texts of the interface language as windows show them. A caption that must never
// be blank (a button, a title) names its English words, shown when no language table could be
// read.
#include <wx/string.h>

class wxWindow;

namespace kestrel::dialogs {

/// A numbered text of the interface language; empty when no table has it.
wxString Text(int id);
/// The numbered text, or `english` when no table has it.
wxString TextOr(int id, const wchar_t* english);
/// The captions of the OK and Cancel buttons.
wxString OkText();
wxString CancelText();
/// Gives the OK and Cancel buttons that the toolkit made for a dialog the captions above: the
/// toolkit's own follow the system's language, not the interface's.
void LabelStandardButtons(wxWindow& dialog);

}  // namespace kestrel::dialogs
