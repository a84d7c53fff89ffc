#pragma once
// The list of what an import of the update workbooks did not take, or of the cells a save could
// not keep: the message above, and below it every line (a workbook's name, then its cells and
// rows) in a box that scrolls, however many there are. A line longer than the box wraps to it.
//
//   RefusalListDialog dialog(frame, title, header, lines);
//   dialog.ShowModal();
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxTextCtrl;

namespace kestrel::dialogs {

class RefusalListDialog : public wxDialog {
public:
    RefusalListDialog(wxWindow* parent, const wxString& title, const std::wstring& header,
                      const std::vector<std::wstring>& lines);

    /// The lines, one a paragraph, read-only.
    wxTextCtrl* Lines() const noexcept { return m_lines; }

private:
    wxTextCtrl* m_lines = nullptr;
};

}  // namespace kestrel::dialogs
