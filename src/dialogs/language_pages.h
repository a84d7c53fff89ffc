#pragma once
// The two pages of the options sheet that are not display settings: the interface language (kept
// in the program's configuration, used from the next start) with the text code page of the open
// file, and the user's own layout files with the reset of remembered layout changes.
#include <wx/string.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/option_controls.h"
#include "platform/languages.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;

namespace kestrel::dialogs {

class LanguagePage : public OptionPage {
public:
    /// `codePage` is the open file's text code page; 0 without a file, and the list is then
    /// shown but cannot be changed.
    LanguagePage(wxWindow* parent, platform::LanguageStore store, uint32_t codePage,
                 MessageSink message);
    void Commit() override;
    /// The code page chosen; the one given until the page is committed.
    uint32_t GetCodePage() const noexcept { return m_codePage; }

    wxChoice* Language() const noexcept { return m_language; }
    wxChoice* CodePage() const noexcept { return m_codePages; }

private:
    platform::LanguageStore m_store;
    uint32_t m_codePage;
    MessageSink m_message;
    wxChoice* m_language = nullptr;
    wxChoice* m_codePages = nullptr;
};

/// What the layouts page asks of the frame once a file is on disk or gone.
struct LayoutsPageHost {
    std::filesystem::path userData;
    /// Holds the built-in layouts, whose names the user's are told apart from.
    std::filesystem::path program;
    MessageSink message;
    FileChooser chooseFile;
    /// A layout file copied into the user's folder (its path): the frame reads it.
    std::function<void(const std::string& path)> imported;
    /// A layout file deleted (its path): the frame drops the layout read from it.
    std::function<void(const std::string& path)> removed;
    /// The remembered configurations deleted: the frame puts its layouts back as their files are.
    std::function<void()> reset;
};

class LayoutsPage : public OptionPage {
public:
    LayoutsPage(wxWindow* parent, LayoutsPageHost host);
    void Commit() override;

    /// Asks for a .plf file and copies it into the user's layouts.
    void Import();
    /// Deletes the chosen layout's file.
    void DeleteChosen();
    /// Forgets the remembered changes of every view.
    void Reset();

    wxCheckBox* Remember() const noexcept { return m_remember; }
    wxListBox* List() const noexcept { return m_list; }
    wxButton* ImportButton() const noexcept { return m_import; }
    wxButton* DeleteButton() const noexcept { return m_delete; }
    wxButton* ResetButton() const noexcept { return m_reset; }

private:
    void FillList();

    LayoutsPageHost m_host;
    std::vector<std::string> m_files;  // the list's files, in its order
    wxCheckBox* m_remember = nullptr;
    wxListBox* m_list = nullptr;
    wxButton* m_import = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_reset = nullptr;
};

}  // namespace kestrel::dialogs
