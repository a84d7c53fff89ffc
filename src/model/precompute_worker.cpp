#include "model/precompute_worker.h"

#include <system_error>
#include <unordered_map>
#include <utility>

#include "model/document.h"

namespace kestrel::document {

bool PrecomputeTimePhased(Document& doc, SpreadStore& store, const std::atomic<bool>* stop) {
    doc.busy.exchange(1, std::memory_order_acq_rel);
    const auto finish = [&doc](bool finished) {
        doc.busy.exchange(0, std::memory_order_acq_rel);
        return finished;
    };
    if (doc.assignments.empty()) return finish(true);

    // The range of every assignment's dates; a missing date is later than any date.
    s_date from;
    s_date to;
    bool first = true;
    for (const auto& a : doc.assignments) {
        if (!a) continue;
        if (first || a->start_date.less(from)) from = a->start_date;
        if (first || (!a->end_date.is_null() && (to.is_null() || a->end_date.greater(to))))
            to = a->end_date;
        first = false;
    }

    // Whole days of each calendar once, for the caches that serve every assignment. Without a
    // single dated assignment the range would be 1970: there is nothing to cache then.
    std::unordered_map<const CalendarRecord*, DayMinutesTable> tables;
    if (!from.is_null() && !to.is_null()) {
        constexpr int64_t kMargin = 4 * 86400;
        const s_date start(from.seconds() - kMargin);
        const s_date end(to.seconds() + kMargin);
        for (const auto& calendar : doc.calendars) {
            if (!calendar) continue;
            if (stop && stop->load(std::memory_order_relaxed)) return finish(false);
            calendar->BuildDayCache(start, end);
            tables.try_emplace(calendar.get(), *calendar, start.seconds(), end.seconds());
        }
    }

    for (const auto& a : doc.assignments) {
        if (stop && stop->load(std::memory_order_relaxed)) return finish(false);
        if (!a || !a->calendar) continue;
        const auto table = tables.find(a->calendar);
        a->PublishSpreads(
            BuildAssignmentSpreads(*a, table == tables.end() ? nullptr : &table->second, store));
    }
    return finish(true);
}

PrecomputeWorker::~PrecomputeWorker() { Stop(); }

bool PrecomputeWorker::Start(Document& doc, Done onDone) {
    if (m_started) return false;
    m_started = true;
    m_stop.store(false, std::memory_order_relaxed);
    // Busy before the thread exists, so that nobody sees 0 between the start and the first step.
    doc.busy.store(1, std::memory_order_release);
    try {
        m_thread = std::thread([this, &doc, onDone = std::move(onDone)] {
            if (PrecomputeTimePhased(doc, m_store, &m_stop) && onDone) onDone();
        });
    } catch (const std::system_error&) {
        doc.busy.store(0, std::memory_order_release);
        return false;
    }
    return true;
}

void PrecomputeWorker::Stop() {
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace kestrel::document
