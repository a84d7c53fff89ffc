#pragma once
// The background precompute of an XER document's time-phased data: every calendar's day cache
// over the assignments' dates, then every assignment's spreads. One joinable thread per document,
// owned by it; the document stops and joins it before anything of it is destroyed.
//
//   doc->StartPrecompute([frame] { frame->CallAfter(&Frame::OnSpreadsReady); });
//   ...                                  // views read doc->busy, or wait for the callback
//   doc.reset();                         // stops the worker between two assignments, then joins
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "model/time_phased.h"

namespace kestrel::document {

class Document;

/// The precompute on the calling thread: sets the document's busy flag, builds the day caches and
/// the spreads into `store`, and clears the flag. Checks `stop` before each assignment; returns
/// false when it stopped early. The assignments borrow their spreads: `store` must outlive every
/// reader of them.
bool PrecomputeTimePhased(Document& doc, SpreadStore& store,
                          const std::atomic<bool>* stop = nullptr);

/// The stop request of a worker and the report of its end, kept apart: once a stop has been
/// asked for, no report runs, and a stop asked for while a report runs waits until it is over.
class CompletionGate {
public:
    /// Asks for the stop. Waits for a report under way; none runs from here on.
    void Close();
    /// Runs `report` unless a stop was asked for; true when it ran. `report` must not Close.
    bool Report(const std::function<void()>& report);
    /// Set once a stop was asked for; for the worker's checks between two steps.
    const std::atomic<bool>& Closed() const noexcept { return m_closed; }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_closed{false};
};

/// The worker thread of one document. Start and Stop are called from the user-interface thread.
class PrecomputeWorker {
public:
    /// Called on the worker thread once the precompute has finished, after the busy flag is back
    /// to 0, and never once a stop was asked for; the shell posts it to the user-interface thread.
    /// It must not stop or destroy the document.
    using Done = std::function<void()>;

    PrecomputeWorker() = default;
    /// Stops and joins.
    ~PrecomputeWorker();
    PrecomputeWorker(const PrecomputeWorker&) = delete;
    PrecomputeWorker& operator=(const PrecomputeWorker&) = delete;

    /// Sets the busy flag, then starts the thread; once per document. False when it was started
    /// or stopped before, or no thread could be made (the flag is then 0 again). `alsoDo` runs
    /// on the thread after a finished precompute, before the flag goes back to 0, unless a stop
    /// was asked for: work that readers of the flag may count on being done.
    bool Start(Document& doc, Done onDone, Done alsoDo = {});
    /// Asks the thread to stop after the assignment it is on, and waits for it. The completion
    /// callback does not run from here on.
    void Stop();

private:
    SpreadStore m_store;  // the spreads the assignments borrow
    std::thread m_thread;
    CompletionGate m_gate;
    bool m_started = false;
};

}  // namespace kestrel::document
