#include "app/kestrel_app.h"

#include <stdlib.h>
#include <wx/cmdline.h>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/log.h>

#include "app/config_file.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/theme_switch.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "values/label_table.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHistoryPath = "/RecentFiles";

// A file dropped anywhere on the window opens as if chosen on the File page.
class FileDrop : public wxFileDropTarget {
public:
    explicit FileDrop(KestrelApp& app) : m_app(app) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        if (files.empty()) return false;
        // The drag must end before a message box may show.
        const wxString path = files[0];
        KestrelApp* app = &m_app;
        app->CallAfter([app, path] { app->OpenFile(path); });
        return true;
    }

private:
    KestrelApp& m_app;
};

}  // namespace

KestrelApp::KestrelApp() {
    // Before the toolkit starts: it would load a GL driver only to choose GL visuals, which no
    // window of ours draws with, at the cost of some 50 MB resident and part of the start-up. A
    // GDK_GL the user set is kept.
    ::setenv("GDK_GL", "disable", 0);
}

wxString ReadLanguageCode() {
    wxConfigBase* config = wxConfigBase::Get(false);
    wxString code = config ? config->Read("/Language", "ENU") : wxString("ENU");
    return code.empty() ? wxString("ENU") : code;
}

platform::LanguageStore ConfigLanguageStore() {
    platform::LanguageStore store;
    store.read = []() -> std::optional<std::wstring> {
        wxConfigBase* config = wxConfigBase::Get(false);
        wxString code;
        if (!config || !config->Read("/Language", &code)) return std::nullopt;
        return code.ToStdWstring();
    };
    store.write = [](const std::wstring& code) {
        auto* config = dynamic_cast<ConfigFile*>(wxConfigBase::Get(false));
        if (!config || !config->Writable()) return false;
        wxString previous;
        const bool had = config->Read("/Language", &previous);
        if (config->Write("/Language", wxString(code)) && config->Flush()) return true;
        // Not kept: the close must not write it later either.
        if (had) config->Write("/Language", previous);
        else config->DeleteEntry("/Language");
        return false;
    };
    return store;
}

void KestrelApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool KestrelApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (!wxApp::OnCmdLineParsed(parser)) return false;
    if (parser.GetParamCount() > 0) m_fileToOpen = parser.GetParam(0);
    return true;
}

bool KestrelApp::OnInit() {
    if (!wxApp::OnInit()) return false;
    return Start(m_fileToOpen);
}

fs::path KestrelApp::ConfigurationFile() const {
    const fs::path folder = platform::ConfigFolder();
    return folder.empty() ? fs::path() : folder / "kestrel.conf";
}

int KestrelApp::LoadConfiguration() {
    // Configuration in the XDG folder; without one the program still runs, remembering nothing.
    ConfigRead read = ReadConfig(ConfigurationFile());
    delete wxConfigBase::Set(read.config.release());
    return read.problem;
}

void KestrelApp::SaveConfiguration() {
    auto* config = dynamic_cast<ConfigFile*>(wxConfigBase::Get(false));
    if (!config) return;
    if (m_docManager) {
        config->SetPath(kHistoryPath);
        m_docManager->FileHistorySave(*config);
        config->SetPath("/");
    }
    if (config->Writable() && !config->Flush() && m_frame)
        m_frame->ShowMessage(kConfigNotSaved, config->File().wstring());
}

bool KestrelApp::Start(const wxString& file) {
    SetAppName("kestrel");
    const int configProblem = LoadConfiguration();
    wxConfigBase* config = wxConfigBase::Get(false);
    // Before any window is made, so that the first paint is already in the chosen theme.
    view::SetFrameTheme(ReadConfiguredTheme());
    UseThemedSashes(true);

    // Interface language first: every text below comes from its table, English beneath it.
    const wxString language = ReadLanguageCode();
    platform::MessageTexts::Instance().Load(platform::ProgramFolder() / "resources" / "lang",
                                            language.ToStdWstring());
    LabelTable::Instance().SetUpLanguage(language.ToStdWstring());

    m_docManager = new KestrelDocManager;
    auto* docTemplate = new wxDocTemplate(m_docManager, "Schedule", "*.xer;*.xls", wxString(),
                                          "xer", "KestrelDoc", "KestrelView",
                                          CLASSINFO(KestrelDoc), nullptr);
    config->SetPath(kHistoryPath);
    m_docManager->FileHistoryLoad(*config);
    config->SetPath("/");

    m_frame = new MainFrame;
    m_frame->SetFileHistory(m_docManager->GetFileHistory());
    // An entry dropped from the list is gone from the configuration at once, not only at close.
    m_frame->SetRecentListWriter([this] { SaveConfiguration(); });
    // The empty document exists before a file is opened into it.
    m_document = static_cast<KestrelDoc*>(docTemplate->CreateDocument(wxString(), wxDOC_NEW));
    if (!m_document) return false;
    m_document->SetFrame(m_frame);
    m_frame->SetOpener(m_document);
    m_document->OnNewDocument();

    m_frame->SetDropTarget(new FileDrop(*this));
    for (PaneHost* pane : {m_frame->GetTablePane(), m_frame->GetRightPane(),
                           m_frame->GetDetailPane()})
        pane->SetDropTarget(new FileDrop(*this));
    SetTopWindow(m_frame);
    m_frame->Show();
    // Said once the window shows and before a file is opened, in the language the configuration
    // named when it could say.
    if (configProblem != 0) m_frame->ShowMessage(configProblem, ConfigurationFile().wstring());
    // Written as the window closes, while its messages can still show.
    m_frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        SaveConfiguration();
        event.Skip();
    });
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_frame) {
            if (m_document) m_document->SetFrame(nullptr);
            m_frame = nullptr;
        }
        event.Skip();
    });
    // Loaded once the window shows: a file that cannot be opened leaves the empty window with
    // its message, not an exit.
    if (!file.empty()) OpenFile(file);
    return true;
}

bool KestrelApp::OpenFile(const wxString& path) {
    return m_document && m_frame && m_document->OnOpenDocument(path);
}

int KestrelApp::OnExit() {
    delete m_docManager;  // and with it the document
    m_docManager = nullptr;
    m_document = nullptr;
    delete wxConfigBase::Set(nullptr);
    UseThemedSashes(false);
    return wxApp::OnExit();
}

}  // namespace kestrel::app
