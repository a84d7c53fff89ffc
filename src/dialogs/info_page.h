#pragma once
// The File page's information page: the open file's name and path, five values of its export
// header, a picture of the main window (a click on it goes back to the window), the program's
// version and links to its help and web site. It changes nothing.
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <array>
#include <functional>

#include "views/document_info.h"

class wxBitmapButton;
class wxGenericHyperlinkCtrl;
class wxStaticText;

namespace kestrel::dialogs {

struct InfoLinks {
    /// Shows the help page (it is installed with the program), at `helpAddress`.
    std::function<void()> help;
    wxString helpAddress;
    /// The program's web site.
    wxString site;
};

class InfoPage : public wxPanel {
public:
    /// `back` runs when the picture of the window is clicked.
    InfoPage(wxWindow* parent, InfoLinks links, std::function<void()> back);

    /// Shows the texts, and the picture of the window when there is one.
    void ShowInfo(const view::DocumentInfo& info, const wxBitmap& window);

    wxStaticText* Title() const noexcept { return m_title; }
    wxStaticText* Path() const noexcept { return m_path; }
    /// Export version, export date, user, user name and currency, in this order.
    wxStaticText* HeaderValue(int index) const { return m_values.at(size_t(index)); }
    wxStaticText* Version() const noexcept { return m_version; }
    wxBitmapButton* Thumbnail() const noexcept { return m_thumbnail; }
    wxGenericHyperlinkCtrl* HelpLink() const noexcept { return m_help; }

private:
    std::function<void()> m_back;
    wxStaticText* m_title = nullptr;
    wxStaticText* m_path = nullptr;
    std::array<wxStaticText*, 5> m_values{};
    wxStaticText* m_version = nullptr;
    wxBitmapButton* m_thumbnail = nullptr;
    wxGenericHyperlinkCtrl* m_help = nullptr;
    wxSize m_thumbnailSize;
};

}  // namespace kestrel::dialogs
