#pragma once
// Time-phased spreads of resource assignments: for each of four kinds of work (remaining, planned,
// actual, remaining late), how the assignment's working time falls on UTC days, and the share of
// the kind's work each day receives (by working time, or along the assignment's resource curve);
// for an assignment on a manual curve, also the weight each day takes along its three curves.
// The precompute worker builds them once per assignment; the usage values of the time-phased
// spreadsheet multiply an amount by the share of the days of a cell.
//
//   auto spreads = BuildAssignmentSpreads(assignment);           // null without a calendar
//   double share = spreads->ShareBetween(kPlannedSpread, monday, monday + 7 * 86400);
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/compact_cells.h"
#include "model/record_arena.h"

namespace kestrel {
class s_date;
}

namespace kestrel::document {

class AssignmentRecord;

/// Spread kinds.
constexpr int kRemainingSpread = 0;
constexpr int kPlannedSpread = 1;
constexpr int kActualSpread = 2;
constexpr int kRemainingLateSpread = 3;
constexpr int kSpreadKinds = 4;

/// The dates that bound a kind's work.
struct DateBounds {
    DateCell start;
    DateCell end;
    /// The end is the data date (work in progress).
    bool endsAtDataDate = false;
};
/// The start and end of a kind: remaining, planned, actual (ending at the data date unless the
/// activity is complete), and any other kind remaining late (its late start, else the remaining
/// start). Either may be a missing date.
DateBounds KindDates(const AssignmentRecord& assignment, int kind);

/// The curves of an assignment's manual curve.
constexpr int kTargetCurve = 0;
constexpr int kRemainingCurve = 1;
constexpr int kActualCurve = 2;
constexpr int kManualCurves = 3;

/// Memory for the spreads of one document, filled by the worker thread and freed together with
/// the document: blocks of an arena of its own.
class SpreadStore {
public:
    /// Bytes for one spread, aligned for doubles; valid until the store is destroyed.
    void* Allocate(size_t bytes) { return m_arena.Allocate(bytes, alignof(std::max_align_t)); }

private:
    RecordArena m_arena;
};

/// The four spreads of one assignment. Each kind covers consecutive days from its first day and
/// keeps running sums, so that the share of any run of days is two reads.
class AssignmentSpreads {
public:
    /// UTC midnight of the kind's first day; 0 for an empty kind.
    int64_t FirstDay(int kind) const noexcept;
    /// Number of days the kind covers (0 when its window has a missing date).
    uint32_t DayCount(int kind) const noexcept;
    /// Working minutes of the kind's window.
    uint32_t TotalMinutes(int kind) const noexcept;
    /// Working minutes stored for the day (a UTC midnight); 0 outside the kind's days.
    uint32_t DayMinutes(int kind, int64_t day) const noexcept;
    /// Share of the kind's work that falls on the day (a UTC midnight).
    double DayShare(int kind, int64_t day) const noexcept;
    /// Share of the kind's work on the days whose midnight lies in [from, to); 0 when the kind has
    /// no working time.
    double ShareBetween(int kind, int64_t from, int64_t to) const noexcept;
    /// Along a manual curve: the sum of the curve's weights; 0 without a manual curve.
    double CurveWeights(int curve) const noexcept;
    /// Along a manual curve: the weight that falls on the days whose midnight lies in [from, to).
    /// A day of the curve's window takes the weight per hour of the segment in which it begins,
    /// times its working hours inside the window. 0 without a manual curve.
    double CurveWeightBetween(int curve, int64_t from, int64_t to) const noexcept;
    /// Bytes held, header included, for the benchmark.
    size_t Bytes() const noexcept { return m_bytes; }

private:
    friend class SpreadBuilder;
    // Four of these in every spread of a large file: a day number rather than seconds.
    struct Kind {
        int32_t firstDay = 0;  // days from 1970-01-01 to the first day
        uint32_t days = 0;
        uint32_t total = 0;
        uint32_t offset = 0;  // of the kind's running sums (days + 1 entries); kinds of equal
                              // minutes share theirs, unless shares along a curve follow them
    };
    struct Curve {
        int64_t firstDay = 0;
        uint32_t days = 0;
        uint32_t offset = 0;  // of the curve's running sums (days + 1 entries)
        double weights = 0.0;
    };
    /// The days of a manual curve and their running sums of weight.
    struct ManualDays {
        std::array<Curve, kManualCurves> curves{};
        const double* sums = nullptr;
    };
    /// Stored days before the instant: those whose midnight lies before it.
    static uint32_t DaysBefore(int64_t firstDay, uint32_t days, int64_t t) noexcept;

    std::array<Kind, kSpreadKinds> m_kinds{};
    const uint32_t* m_minutes = nullptr;  // running sums of minutes
    // Along a resource curve only: running sums of shares, then, m_entries on, each day's share.
    const double* m_shares = nullptr;
    // Only with a manual curve.
    const ManualDays* m_manual = nullptr;
    std::unique_ptr<std::byte[]> m_owned;  // the arrays, when no store holds them
    uint32_t m_bytes = 0;
    uint32_t m_entries = 0;  // of running sums of minutes, and of shares
};

/// The spreads of an assignment that has a calendar, from its dates, activity, data date and
/// curve; null without a calendar. Whole days come from the calendar's day cache when built.
std::unique_ptr<AssignmentSpreads> BuildAssignmentSpreads(const AssignmentRecord& assignment);
/// As above, placed in `store`: no allocation per assignment. The spreads live as long as the
/// store.
const AssignmentSpreads* BuildAssignmentSpreads(const AssignmentRecord& assignment,
                                                SpreadStore& store);

}  // namespace kestrel::document
