#pragma once
// The File page: a panel over the whole client area with the Open, Recent and Exit entries on the
// left and the recent-file list on the right. Escape or Back returns to the ribbon.
#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

class wxBoxSizer;
class wxButton;

namespace kestrel::app {

class Backstage : public wxPanel {
public:
    using Command = std::function<void(int id)>;
    using Open = std::function<void(const wxString& path)>;
    using Back = std::function<void()>;

    Backstage(wxWindow* parent, Command onCommand, Open onOpen, Back onBack);

    /// Lists the files, most recent first.
    void SetRecentFiles(const std::vector<std::wstring>& files);
    /// Asks for a schedule file and opens it; nothing when the user cancels.
    void ChooseAndOpen();
    /// The buttons of the recent list, in order (tests click them).
    const std::vector<wxButton*>& RecentButtons() const noexcept { return m_recent; }

private:
    Command m_onCommand;
    Open m_onOpen;
    Back m_onBack;
    wxPanel* m_list = nullptr;
    wxBoxSizer* m_listSizer = nullptr;
    std::vector<wxButton*> m_recent;
};

}  // namespace kestrel::app
