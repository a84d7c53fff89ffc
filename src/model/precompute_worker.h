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

/// The worker thread of one document. Start and Stop are called from the user-interface thread.
class PrecomputeWorker {
public:
    /// Called on the worker thread once the precompute has finished (not when it was stopped),
    /// after the busy flag is back to 0; the shell posts it to the user-interface thread.
    using Done = std::function<void()>;

    PrecomputeWorker() = default;
    /// Stops and joins.
    ~PrecomputeWorker();
    PrecomputeWorker(const PrecomputeWorker&) = delete;
    PrecomputeWorker& operator=(const PrecomputeWorker&) = delete;

    /// Sets the busy flag, then starts the thread; once per document. False when it was started
    /// before or no thread could be made (the flag is then 0 again).
    bool Start(Document& doc, Done onDone);
    /// Asks the thread to stop after the assignment it is on, and waits for it.
    void Stop();

private:
    SpreadStore m_store;  // the spreads the assignments borrow
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
};

}  // namespace kestrel::document
