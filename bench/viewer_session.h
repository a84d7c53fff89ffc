#pragma once
// The whole viewer started for a benchmark that runs on a display (under xvfb-run): its frame at
// a known size, in a home folder of its own so that the user's settings and recent files stay
// untouched, and closed again with that folder removed.
//
//   bench::ViewerSession session("shell_bench", argv);
//   if (!session.Started()) return 1;
//   if (!session.Open(file)) return 1;
#include <stdlib.h>
#include <unistd.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/kestrel_app.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "bench_util.h"
#include "layouts/view_set.h"
#include "model/document.h"

namespace kestrel::bench {

/// Runs what the event loop has waiting, a few rounds, idle handlers included.
inline void PumpEvents() {
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

/// Paints the panes whole, as they first show.
inline void PaintPanes(app::MainFrame& frame) {
    for (app::PaneHost* pane : {frame.GetTablePane(), frame.GetRightPane(), frame.GetDetailPane()})
        if (pane->IsShownOnScreen()) {
            pane->Refresh(false);
            pane->Update();
        }
}

/// Waits, events running, until the document's worker is done (five minutes at most); true
/// when it is.
inline bool WaitForWorker(app::MainFrame& frame) {
    document::Document* document = frame.GetViewSet() ? frame.GetViewSet()->GetDocument() : nullptr;
    Stopwatch waited;
    while (document && document->busy.load(std::memory_order_acquire) && waited.Seconds() < 300) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    PumpEvents();
    return !document || !document->busy.load(std::memory_order_acquire);
}

class ViewerSession {
public:
    /// `configuration`, when given, is what the program's kestrel.conf holds as it starts
    /// ("Language=FRA\n" starts it in French).
    ViewerSession(const std::string& name, char** argv, const std::string& configuration = {})
        : m_home(std::filesystem::temp_directory_path() /
                 ("kestrel_" + name + "_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(m_home);
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
        if (!configuration.empty()) {
            std::filesystem::create_directories(m_home / "config" / "kestrel");
            std::ofstream(m_home / "config" / "kestrel" / "kestrel.conf") << configuration;
        }
        m_application = new app::KestrelApp;
        wxApp::SetInstance(m_application);
        int wxArgc = 1;
        if (!wxEntryStart(wxArgc, argv)) return;
        m_entered = true;
        m_loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(m_loop.get());
        if (!m_application->Start(wxString())) return;
        m_application->GetFrame()->SetSize(1600, 1000);
        m_started = true;
    }
    ~ViewerSession() {
        if (m_started) {
            Frame().Close(true);
            PumpEvents();
            m_application->OnExit();
        }
        if (m_entered) wxEntryCleanup();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    bool Started() const noexcept { return m_started; }
    /// Opens the file as the program does (its load runs on a thread of its own) and waits until
    /// the load has ended; true when the file opened.
    bool Open(const std::filesystem::path& file) {
        if (!m_application->OpenFile(wxString(file.wstring()))) return false;
        app::KestrelDoc* document = m_application->GetDocument();
        while (document->IsOpening()) {
            PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        PumpEvents();
        return document->LastOpenSucceeded();
    }
    app::MainFrame& Frame() { return *m_application->GetFrame(); }
    /// The session's own home folder, removed with the session.
    const std::filesystem::path& Home() const noexcept { return m_home; }

private:
    std::filesystem::path m_home;
    app::KestrelApp* m_application = nullptr;  // owned by wx once set as its instance
    std::unique_ptr<wxEventLoopBase> m_loop;
    bool m_entered = false;
    bool m_started = false;
};

}  // namespace kestrel::bench
