#include "model/precompute_worker.h"

#include <new>
#include <system_error>
#include <utility>

#include "model/document.h"

namespace kestrel::document {

namespace {

// The precompute without the busy flag: true when it ran to its end.
bool PrecomputeSpreads(Document& doc, SpreadStore& store, const std::atomic<bool>* stop) {
    if (doc.assignments.empty()) return true;

    // The range of every assignment's dates; a missing date is later than any date.
    s_date from;
    s_date to;
    bool first = true;
    for (const auto& a : doc.assignments) {
        if (!a) continue;
        const DateCell start = a->StartDate();
        const DateCell end = a->EndDate();
        if (first || start.less(from)) from = start;
        if (first || (!end.is_null() && (to.is_null() || end.greater(to)))) to = end;
        first = false;
    }

    // Whole days of each calendar once, for the caches that serve every assignment. Without a
    // single dated assignment the range would be 1970: there is nothing to cache then.
    if (!from.is_null() && !to.is_null()) {
        constexpr int64_t kMargin = 4 * 86400;
        const s_date start(from.seconds() - kMargin);
        const s_date end(to.seconds() + kMargin);
        for (const auto& calendar : doc.calendars) {
            if (!calendar) continue;
            if (stop && stop->load(std::memory_order_relaxed)) return false;
            calendar->BuildDayCache(start, end);
        }
    }

    for (const auto& a : doc.assignments) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        if (!a || !a->calendar) continue;
        a->PublishSpreads(BuildAssignmentSpreads(*a, store));
    }
    return true;
}

}  // namespace

bool PrecomputeTimePhased(Document& doc, SpreadStore& store, const std::atomic<bool>* stop) {
    doc.busy.exchange(1, std::memory_order_acq_rel);
    const bool finished = PrecomputeSpreads(doc, store, stop);
    doc.busy.exchange(0, std::memory_order_acq_rel);
    return finished;
}

void CompletionGate::Close() {
    // Taking the lock waits for a report that is running; none starts after it.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_closed.store(true, std::memory_order_relaxed);
}

bool CompletionGate::Report(const std::function<void()>& report) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed.load(std::memory_order_relaxed)) return false;
    report();
    return true;
}

PrecomputeWorker::~PrecomputeWorker() { Stop(); }

bool PrecomputeWorker::Start(Document& doc, Done onDone, Done alsoDo) {
    // A stopped worker stays stopped: its document is on its way out.
    if (m_started || m_gate.Closed().load(std::memory_order_relaxed)) return false;
    m_started = true;
    // Busy before the thread exists, so that nobody sees 0 between the start and the first step.
    doc.busy.store(1, std::memory_order_release);
    try {
        m_thread = std::thread([this, &doc, onDone = std::move(onDone),
                                alsoDo = std::move(alsoDo)] {
            // A document stopped just as the precompute ended is being destroyed or replaced:
            // reporting it ready then would name a document that is gone.
            bool finished = false;
            try {
                finished = PrecomputeSpreads(doc, m_store, &m_gate.Closed());
                if (finished && alsoDo && !m_gate.Closed().load(std::memory_order_relaxed))
                    alsoDo();
            } catch (const std::bad_alloc&) {
                // Out of memory: the assignments without spreads show no usage, but the views
                // must not wait for a flag that never clears, nor the program end here.
                finished = true;
            }
            doc.busy.store(0, std::memory_order_release);
            if (finished && onDone) m_gate.Report(onDone);
        });
    } catch (const std::system_error&) {
        doc.busy.store(0, std::memory_order_release);
        return false;
    }
    return true;
}

void PrecomputeWorker::Stop() {
    m_gate.Close();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace kestrel::document
