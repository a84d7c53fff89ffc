#pragma once
// The File page: a panel over the whole client area with the page's entries down the left (from
// the ribbon table) and the page of the chosen entry on the right. Entries either run a command
// (Open, Options, Exit) or show a page: Recent is the page's own, the frame adds the others
// (Info, Baselines, Print) with AddPage. Escape or Back returns to the ribbon.
#include <wx/panel.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/option_controls.h"

class wxBoxSizer;
class wxButton;
class wxSimplebook;

namespace kestrel::view {
struct ThemeColors;
}

namespace kestrel::app {

class Backstage : public wxPanel {
public:
    using Command = std::function<void(int id)>;
    /// `fromRecent` for a file of the recent list.
    using Open = std::function<void(const wxString& path, bool fromRecent)>;
    using Back = std::function<void()>;

    Backstage(wxWindow* parent, Command onCommand, Open onOpen, Back onBack);

    /// The parent of the pages given to AddPage.
    wxWindow* GetPageParent() const;
    /// Makes `page` the page of the entry `id`; a click on the entry shows it.
    void AddPage(int id, wxWindow* page);
    /// Shows the page of the entry `id`; false when it has none or its entry is disabled.
    bool ShowPage(int id);
    /// The entry whose page shows.
    int GetShownPage() const noexcept { return m_shown; }
    /// Enables or disables an entry; a disabled entry's page does not stay in sight.
    void EnableEntry(int id, bool enable);
    /// The button of an entry, or null (tests click it).
    wxButton* GetEntry(int id) const;

    /// Lists the files, most recent first.
    void SetRecentFiles(const std::vector<std::wstring>& files);
    /// Asks for a schedule file and opens it; nothing when the user cancels.
    void ChooseAndOpen();
    /// Stands in for the system's open-file dialog of ChooseAndOpen (tests); none restores it.
    void SetFileChooser(dialogs::FileChooser chooser) { m_chooseFile = std::move(chooser); }
    /// The buttons of the recent list, in order (tests click them).
    const std::vector<wxButton*>& RecentButtons() const noexcept { return m_recent; }
    /// Colours the page, its entries and every page added to it in the theme.
    void ApplyTheme(const view::ThemeColors& colors);

private:
    void OnEntry(int id);
    void MarkShown();

    Command m_onCommand;
    Open m_onOpen;
    Back m_onBack;
    wxSimplebook* m_book = nullptr;
    wxPanel* m_side = nullptr;
    wxButton* m_backEntry = nullptr;
    std::map<int, wxButton*> m_entries;
    std::map<int, wxWindow*> m_pages;
    int m_shown = 0;
    wxPanel* m_list = nullptr;
    wxBoxSizer* m_listSizer = nullptr;
    std::vector<wxButton*> m_recent;
    dialogs::FileChooser m_chooseFile;
};

}  // namespace kestrel::app
