#pragma once
// The one toolkit document and the open road of every entry (File page, recent list, command
// line, a dropped file, a baseline slot): it checks and loads the file on a thread of its own while
// the frame shows the progress and the open schedule stays usable, then hands the loaded schedule
// (or baseline) to the frame, or tells why it could not. It owns nothing of the schedule; the
// frame's view set does.
#include <wx/docview.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace kestrel::document {
class Document;
}

namespace kestrel::view {
class FileLoad;
struct LoadedFile;
}  // namespace kestrel::view

namespace kestrel::app {

class OpenTarget;

class KestrelDoc : public wxDocument {
public:
    KestrelDoc();
    ~KestrelDoc() override;
    /// The frame that shows the progress and takes the loaded schedule; null cancels any load.
    void SetFrame(OpenTarget* frame);
    /// No toolkit view: the frame's panes show the schedule.
    bool OnCreate(const wxString& path, long flags) override;
    bool OnNewDocument() override;
    /// Asks about pending progress edits, tests the file, then starts loading the file aside,
    /// cancelling a load under way; true once it has started. A file that fails the test is told
    /// (message 213 with the reason) after the question, and what its No set aside is pending
    /// again. The schedule replaces the open one when it has loaded; a failure says why in
    /// message 213 (or 908) and keeps the open one. The path is taken as platform::TidyPath gives
    /// it, here and in OpenBaseline.
    bool OnOpenDocument(const wxString& path) override;
    /// The same for a file of the recent list: one that is not there is dropped from the list,
    /// and the message says so.
    bool OpenRecent(const wxString& path);
    /// Nothing is ever edited here: closing never asks to save.
    bool IsModified() const override { return false; }
    /// Starts loading an XER file aside as the baseline of `slot` (1 to 4) of the open schedule,
    /// the way a file opens (the progress, Cancel, a later open replacing it); the slot takes it
    /// once it has loaded. A file that cannot be a baseline is refused with message 307 and the
    /// slot keeps what it held. False when nothing started.
    bool OpenBaseline(int slot, const wxString& path);

    /// Stops the load under way: the open schedule stays, and nothing is said.
    void CancelOpen();
    /// True while a load is under way.
    bool IsOpening() const noexcept { return m_load != nullptr; }
    /// True while a cancelled load's thread has not yet noticed and ended.
    bool HasCancelledLoads() const noexcept { return !m_cancelled.empty(); }
    /// True while the load under way has read its file and waits for a question to be answered.
    bool IsLoadWaiting() const;
    /// The slot whose baseline is loading; 0 while nothing loads or a schedule does.
    int LoadingBaselineSlot() const noexcept { return m_load ? m_loadSlot : 0; }
    /// True when the last open that ended loaded its file.
    bool LastOpenSucceeded() const noexcept { return m_lastSucceeded; }
    /// Told when a load has ended and is about to be taken, while the strip still offers
    /// Cancel; tests act at that moment with it.
    void SetLoadEndWatcher(std::function<void()> watcher) { m_loadEndWatcher = std::move(watcher); }

private:
    bool Open(const wxString& path, bool fromRecent);
    /// Hands a loaded schedule to the frame once pending edits were asked about; false when it
    /// did not take it.
    bool ShowLoaded(view::LoadedFile& loaded);
    /// Starts the load of `document` (for the baseline `slot`, or 0 for the schedule), stopping
    /// the one under way.
    void StartLoad(const std::filesystem::path& file, std::unique_ptr<document::Document> document,
                   int slot);
    void OnTimer(wxTimerEvent& event);
    /// The load has ended: Cancel is withdrawn from the strip, and the file is taken at idle
    /// time, once what the user did before that has been handled.
    void BeginTaking();
    void OnIdle(wxIdleEvent& event);
    void Finish();
    void FinishBaseline(int slot, view::LoadedFile& loaded);
    void EndProgress();

    OpenTarget* m_frame = nullptr;
    std::unique_ptr<view::FileLoad> m_load;
    int m_loadSlot = 0;  // the baseline slot m_load fills; 0 for the schedule
    // Cancelled loads whose threads have not yet noticed; freed once they have.
    std::vector<std::unique_ptr<view::FileLoad>> m_cancelled;
    wxTimer m_timer;
    bool m_lastSucceeded = false;
    std::function<void()> m_loadEndWatcher;
    wxDECLARE_DYNAMIC_CLASS(KestrelDoc);
};

/// The document manager of the program: one template, one document, a recent list of ten files.
class KestrelDocManager : public wxDocManager {
public:
    // Initialised here, not by the base: the base's constructor would make its own history.
    KestrelDocManager() : wxDocManager(0, false) { Initialize(); }
    wxFileHistory* OnCreateFileHistory() override;
};

}  // namespace kestrel::app
