#pragma once
// Opening a schedule file beside the open one: the checks of its kind, the load, and why it
// failed, on a thread of its own so that the window stays live and the open document usable.
//
//   auto load = std::make_unique<FileLoad>(path, NewDocumentFor(path));  // on the window's thread
//   ... later, on the window's thread:
//   if (load->Finished()) { LoadedFile done = load->Take(); ... }
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "model/document.h"

namespace kestrel::document {
struct BaselineDocument;
}

namespace kestrel::view {

/// What a load gave: the document, or the message and its reason line.
struct LoadedFile {
    std::filesystem::path path;
    std::unique_ptr<document::Document> document;  ///< null when the load failed or was cancelled
    int messageId = 0;                             ///< 213 or 908 when it failed
    int reason = 0;                                ///< the reason line's message, or 0
    bool cancelled = false;
};

/// A document of the kind the path names (".xer", ".xls", any case), not loaded yet; null for
/// any other path. Made on the window's thread: a document reads the user's settings as it is made.
/// Its loads leave the process-wide number formats alone until it is made the open document.
std::unique_ptr<document::Document> NewDocumentFor(const std::filesystem::path& path);

/// A document for a baseline slot (an XER schedule that never gets a worker), not loaded yet,
/// made and deferring its number formats as NewDocumentFor's are.
std::unique_ptr<document::Document> NewBaselineDocument();
/// The loaded baseline document of a load of NewBaselineDocument's, with its path; null when the
/// load gave none.
std::unique_ptr<document::BaselineDocument> TakeBaseline(LoadedFile& loaded);

/// Why the file cannot load into `document` (from NewDocumentFor; null refuses it) as its kind's
/// checks tell, from its first bytes and without blocking: the reason line's message (a
/// kReason... id of file_check.h) to follow message 213, or 0 when it passes them. An open tests
/// this once pending edits have been asked about, before it loads anything.
int RefusalBeforeLoad(const std::filesystem::path& path, const document::Document* document);

/// Checks the file's content and loads it into `document` (from NewDocumentFor; null refuses the
/// file), telling `progress`. Safe on any thread: it touches no state of the process.
LoadedFile LoadFile(const std::filesystem::path& path,
                    std::unique_ptr<document::Document> document,
                    const document::LoadProgressFn& progress = {});

/// For tests: called on a load's thread with each report of a FileLoad, before the load goes on,
/// so that a test can hold a load at a moment of its own choosing. None is set at first.
void SetLoadReportHook(void (*hook)(const document::LoadProgress& report));

/// One load on a thread of its own. Cancelling or destroying it ends the load early; the
/// destructor joins the thread.
class FileLoad {
public:
    FileLoad(std::filesystem::path path, std::unique_ptr<document::Document> document);
    ~FileLoad();
    FileLoad(const FileLoad&) = delete;
    FileLoad& operator=(const FileLoad&) = delete;

    const std::filesystem::path& Path() const noexcept { return m_path; }
    /// Asks the load to stop at its next report; it finishes as cancelled.
    void Cancel() noexcept { m_cancel.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return m_cancel.load(std::memory_order_relaxed); }
    /// True once the thread has its result.
    bool Finished() const noexcept { return m_finished.load(std::memory_order_acquire); }
    /// The last report of the load.
    document::LoadProgress Progress() const;
    /// The share of the whole done, 0 to 1: reading the file, parsing (most of it), then linking.
    double Fraction() const;
    /// Once Finished: the result (the thread is joined). Later calls give an empty one.
    LoadedFile Take();

private:
    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    document::LoadProgress m_progress;
    LoadedFile m_result;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

}  // namespace kestrel::view
