/*
 * Two option pages that read the present state into their controls when built and write it back in
 * Commit. The language page holds both its choices until then. The layouts page does so only for
 * its check box: importing, deleting and resetting change the user's folder at once, and the host
 * is told through its callbacks so that the layouts in memory follow the files. m_files runs
 * parallel to the list box, which is how a selected line leads to a file; FillList rebuilds both
 * together.
 */
#include "dialogs/language_pages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "layouts/custom_layouts.h"
#include "layouts/display_options.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "platform/message_texts.h"

namespace kestrel::dialogs {
namespace {

constexpr int kLanguageChangedMessage = 281;
constexpr int kInterfaceLanguageText = 3160;
constexpr int kLanguageNoteText = 3161;
constexpr int kCodePageText = 3162;
constexpr int kCodePageNoteText = 3163;
constexpr int kRememberText = 3170;
constexpr int kCustomLayoutsText = 3171;
constexpr int kImportText = 3172;
constexpr int kImportTitleText = 3179;
constexpr int kDeleteText = 3173;
constexpr int kResetText = 3174;
constexpr int kResetNoteText = 3175;
constexpr int kLanguageNotSavedMessage = 3197;
constexpr int kResetFailedMessage = 3198;
constexpr int kDeleteFailedMessage = 3199;
constexpr int kLayoutFilesText = 451;

constexpr int kGap = 8;

// The kind of file in the interface language; only *.plf would hide "PLAN.PLF" from the file
// dialog, which tells letter case apart.
wxString LayoutFilter() {
    return TextOr(kLayoutFilesText, L"Kestrel layouts (*.plf)") + "|*.plf;*.PLF";
}

wxStaticText* Note(wxWindow* parent, int text) {
    auto* note = new wxStaticText(parent, wxID_ANY, Text(text));
    note->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    return note;
}

}  // namespace

// Language ---------------------------------------------------------------------------------------

LanguagePage::LanguagePage(wxWindow* parent, platform::LanguageStore store, uint32_t codePage,
                           MessageSink message)
    : OptionPage(parent), m_store(std::move(store)), m_codePage(codePage),
      m_message(std::move(message)) {
    // The choice keeps the order of LanguageLines, because Commit passes the selected index, not a
    // name, to SaveLanguageChoice.
    std::vector<std::wstring> languages;
    for (const platform::LanguageLine& line : platform::LanguageLines())
        languages.push_back(platform::Text(line.text));
    const std::optional<std::wstring> stored = m_store.read ? m_store.read() : std::nullopt;
    m_language =
        MakeChoice(this, languages, platform::LanguageLineOf(stored.value_or(platform::kDefaultLanguage)));

    std::vector<std::wstring> codePages;
    for (const CodePageLine& line : CodePageLines()) codePages.push_back(platform::Text(line.text));
    m_codePages = MakeChoice(this, codePages, CodePageLineOf(m_codePage));
    // Without a file there is no text to show in another code page.
    m_codePages->Enable(m_codePage != 0);

    auto* grid = new wxFlexGridSizer(2, kGap / 2, kGap * 2);
    grid->AddGrowableCol(1);
    AddLabelled(*grid, this, Text(kInterfaceLanguageText), m_language);
    // An empty cell under the caption, so that the note lands in the second column below the
    // choice.
    grid->AddSpacer(0);
    grid->Add(Note(this, kLanguageNoteText), 0, wxBOTTOM, kGap * 2);
    AddLabelled(*grid, this, Text(kCodePageText), m_codePages);
    grid->AddSpacer(0);
    grid->Add(Note(this, kCodePageNoteText));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxEXPAND | wxALL, kGap * 2);
    SetSizer(outer);
}

// The language and the code page are stored separately: a language that could not be saved is
// reported, but the code page is still stored. An unchanged language gives no message.
void LanguagePage::Commit() {
    switch (platform::SaveLanguageChoice(m_language->GetSelection(), m_store)) {
    case platform::LanguageSave::Saved: m_message(kLanguageChangedMessage, {}); break;
    case platform::LanguageSave::Failed: m_message(kLanguageNotSavedMessage, {}); break;
    case platform::LanguageSave::Unchanged: break;
    }
    // Without a file the list shows 1252, and that is what new files will use.
    m_codePage = CodePageOfText(ChosenText(*m_codePages), m_codePage == 0 ? 1252 : m_codePage);
    StoreEncoding(m_codePage);
}

// Layouts ----------------------------------------------------------------------------------------

LayoutsPage::LayoutsPage(wxWindow* parent, LayoutsPageHost host)
    : OptionPage(parent), m_host(std::move(host)) {
    m_remember = new wxCheckBox(this, wxID_ANY, Text(kRememberText));
    m_remember->SetValue(SavedSettings().layout_rememberChanges);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, FromDIP(160)), 0,
                           nullptr, wxLB_SINGLE);
    m_import = new wxButton(this, wxID_ANY, Text(kImportText));
    m_delete = new wxButton(this, wxID_ANY, Text(kDeleteText));
    m_reset = new wxButton(this, wxID_ANY, Text(kResetText));
    m_import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Import(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteChosen(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    // Delete is enabled only while a line is selected; FillList disables it again, as a rebuilt
    // list has no selection.
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        EnableKeepingKeys(*m_delete, m_list->GetSelection() != wxNOT_FOUND);
    });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_remember, 0, wxBOTTOM, kGap * 2);
    column->Add(new wxStaticText(this, wxID_ANY, Text(kCustomLayoutsText)), 0, wxBOTTOM, kGap / 2);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(m_list, 1, wxEXPAND | wxRIGHT, kGap);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(m_import, 0, wxEXPAND | wxBOTTOM, kGap / 2);
    buttons->Add(m_delete, 0, wxEXPAND);
    listRow->Add(buttons, 0);
    column->Add(listRow, 1, wxEXPAND | wxBOTTOM, kGap * 2);
    auto* resetRow = new wxBoxSizer(wxHORIZONTAL);
    resetRow->Add(m_reset, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    resetRow->Add(Note(this, kResetNoteText), 1, wxALIGN_CENTER_VERTICAL);
    column->Add(resetRow, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, kGap * 2);
    SetSizer(outer);
    FillList();
}

// m_files decides which lines there are; the named layouts only supply what is shown. Each file
// adds exactly one line in the order of m_files, on either path through the loop, and the list box
// must stay unsorted, or DeleteChosen would pick the wrong file.
void LayoutsPage::FillList() {
    m_list->Clear();
    const view::ViewSetFolders folders{m_host.program, m_host.userData};
    const std::vector<view::NamedLayout> named =
        view::NameCustomLayouts(folders, view::ListCustomLayoutFiles(folders));
    m_files = view::EnumerateCustomLayouts(m_host.userData);
    for (const std::string& file : m_files) {
        // Each layout by the name the layout lists show; a file that gives none by its own name,
        // so that it can still be deleted.
        const auto layout = std::find_if(named.begin(), named.end(),
                                         [&](const auto& n) { return n.own && n.file == file; });
        if (layout != named.end()) {
            m_list->Append(wxString(layout->name));
            continue;
        }
        // A file name that is not UTF-8 still shows, byte by byte; the file is found by its bytes.
        const wxString shown = wxString::FromUTF8(file);
        // FromUTF8 gives an empty string for bytes that are not valid UTF-8. A name with the lone
        // byte E9 is then read as ISO 8859-1, where each byte is one character, and shows an e
        // with an acute accent.
        m_list->Append(shown.empty() ? wxString(file.c_str(), wxConvISO8859_1) : shown);
    }
    EnableKeepingKeys(*m_delete, false);  // greyed out by its own click
}

// The file is copied first, then listed, and only then handed to the host, which gets the path of
// the copy rather than of the chosen file. A failed copy is reported and leaves the list as it
// was.
void LayoutsPage::Import() {
    const wxString chosen =
        ChooseFile(this, m_host.chooseFile, LayoutFilter(), Text(kImportTitleText));
    if (chosen.empty()) return;  // the file dialog was cancelled
    auto copied = view::ImportCustomLayout(m_host.userData, std::filesystem::path(chosen.ToStdWstring()));
    if (!copied) {
        m_host.message(copied.GetError().messageId, copied.GetError().detail);
        return;
    }
    FillList();
    if (m_host.imported) m_host.imported(*copied);
}

void LayoutsPage::DeleteChosen() {
    const int chosen = m_list->GetSelection();
    // A public method, so it can be called with nothing selected; the second test keeps the index
    // within m_files.
    if (chosen == wxNOT_FOUND || size_t(chosen) >= m_files.size()) return;
    const std::string name = m_files[size_t(chosen)];
    if (view::DeleteCustomLayout(m_host.userData, name)) {
        if (m_host.removed) m_host.removed(view::CustomLayoutPath(m_host.userData, name));
    } else {
        // The message names the layout as the list shows it, so the text is read before FillList
        // clears the list.
        m_host.message(kDeleteFailedMessage, m_list->GetString(unsigned(chosen)).ToStdWstring());
    }
    // Refilled after a failure too, so the list shows what the folder now holds.
    FillList();
}

// The list is not refilled: the remembered configurations are deleted, not the layout files it
// shows.
void LayoutsPage::Reset() {
    if (!view::ResetLayoutConfigs(m_host.userData))
        m_host.message(kResetFailedMessage, m_host.userData.wstring());
    // What could be deleted is gone: the layouts in memory follow the files either way.
    if (m_host.reset) m_host.reset();
}

void LayoutsPage::Commit() { StoreRememberLayoutChanges(m_remember->GetValue()); }

}  // namespace kestrel::dialogs
