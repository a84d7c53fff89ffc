#pragma once
// The list of what an import of the update workbooks did not take: the message above, and below
// it every line (a workbook's name, then its cells and rows) in a list that scrolls, however
// many there are.
//
//   RefusalListDialog dialog(frame, title, header, lines);
//   dialog.ShowModal();
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

namespace kestrel::dialogs {

class RefusalListDialog : public wxDialog {
public:
    RefusalListDialog(wxWindow* parent, const wxString& title, const std::wstring& header,
                      const std::vector<std::wstring>& lines);

    wxListBox* Lines() const noexcept { return m_lines; }

private:
    wxListBox* m_lines = nullptr;
};

}  // namespace kestrel::dialogs
