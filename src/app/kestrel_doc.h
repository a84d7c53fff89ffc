#pragma once
// The one toolkit document and the open road of every entry (File page, recent list, command
// line, a dropped file): it checks and loads the file on a thread of its own while the frame shows
// the progress and the open schedule stays usable, then hands the loaded schedule to the frame, or
// tells why it could not. It owns nothing of the schedule; the frame's view set does.
#include <wx/docview.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace kestrel::view {
class FileLoad;
}

namespace kestrel::app {

class MainFrame;

class KestrelDoc : public wxDocument {
public:
    KestrelDoc();
    ~KestrelDoc() override;
    /// The frame that shows the progress and takes the loaded schedule; null cancels any load.
    void SetFrame(MainFrame* frame);
    /// No toolkit view: the frame's panes show the schedule.
    bool OnCreate(const wxString& path, long flags) override;
    bool OnNewDocument() override;
    /// Starts loading the file aside, cancelling a load under way; true once it has started.
    /// The schedule replaces the open one when it has loaded; a failure says why in message 213
    /// (or 908) and keeps the open one.
    bool OnOpenDocument(const wxString& path) override;
    /// Nothing is ever edited here: closing never asks to save.
    bool IsModified() const override { return false; }

    /// Stops the load under way: the open schedule stays, and nothing is said.
    void CancelOpen();
    /// True while a load is under way.
    bool IsOpening() const noexcept { return m_load != nullptr; }
    /// True when the last open that ended loaded its file.
    bool LastOpenSucceeded() const noexcept { return m_lastSucceeded; }

private:
    void OnTimer(wxTimerEvent& event);
    void Finish();
    void EndProgress();

    MainFrame* m_frame = nullptr;
    std::unique_ptr<view::FileLoad> m_load;
    // Cancelled loads whose threads have not yet noticed; freed once they have.
    std::vector<std::unique_ptr<view::FileLoad>> m_cancelled;
    wxTimer m_timer;
    bool m_lastSucceeded = false;
    wxDECLARE_DYNAMIC_CLASS(KestrelDoc);
};

/// The document manager of the program: one template, one document, a recent list of ten files.
class KestrelDocManager : public wxDocManager {
public:
    KestrelDocManager() : wxDocManager(0, true) {}
    wxFileHistory* OnCreateFileHistory() override;
};

}  // namespace kestrel::app
