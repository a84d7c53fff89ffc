#pragma once
// The application: start-up in the user's language, the one document and its frame, the command
// line, the recent-file list in the configuration file, and the order of shut-down.
#include <wx/app.h>

#include <filesystem>
#include <memory>

#include "platform/languages.h"

class wxCmdLineParser;
class wxDocManager;

namespace kestrel::app {

class KestrelDoc;
class MainFrame;

class KestrelApp : public wxApp {
public:
    KestrelApp();
    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    /// Start-up after the command line: language and texts, configuration, the document and its
    /// frame, shown; then the file, when one is named. Tests call it without OnInit.
    bool Start(const wxString& file);

    MainFrame* GetFrame() const noexcept { return m_frame; }
    KestrelDoc* GetDocument() const noexcept { return m_document; }
    /// Every open goes through the document, which loads the file on a thread of its own; false
    /// when there is no window to show it in.
    bool OpenFile(const wxString& path);

    /// Reads kestrel.conf from the configuration folder and makes it the process's configuration;
    /// returns the number of the message that tells of a problem with the file (0 when none).
    int LoadConfiguration();
    /// Writes the recent files and the configuration back to kestrel.conf (as the window closes);
    /// a failure is told through the frame. Nothing is written over a file that could not be read.
    void SaveConfiguration();
    /// The path of kestrel.conf; empty without a configuration folder.
    std::filesystem::path ConfigurationFile() const;

private:
    wxDocManager* m_docManager = nullptr;
    KestrelDoc* m_document = nullptr;
    MainFrame* m_frame = nullptr;
    wxString m_fileToOpen;
};

/// The interface language: the configuration's "Language" value, "ENU" when absent.
wxString ReadLanguageCode();
/// The configuration's "Language" value as the language page reads and writes it. A write is on
/// disk when it reports success; one that is not leaves the value as it was (and writes nothing
/// over a file that could not be read).
platform::LanguageStore ConfigLanguageStore();

}  // namespace kestrel::app
