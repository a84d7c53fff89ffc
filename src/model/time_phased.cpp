#include "model/time_phased.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/assignment_record.h"
#include "model/calendar_record.h"
#include "model/reference_records.h"
#include "model/task_record.h"
#include "values/day_arith.h"

namespace kestrel::document {
namespace {

constexpr int64_t kDay = 86400;
constexpr int32_t kComplete = 1;
// Longer windows are cut: no schedule spans three centuries, and the arrays stay bounded.
constexpr int64_t kMaxDays = CalendarRecord::kMaxCacheDays;

uint32_t Between(const CalendarRecord& calendar, int64_t from, int64_t to) {
    return calendar.WorkingMinutesBetweenCached(s_date(from), s_date(to));
}

/// The window of a kind: its start and end instants; false when a bound is missing.
bool KindWindow(const AssignmentRecord& a, int kind, int64_t& s, int64_t& e) {
    const DateBounds dates = KindDates(a, kind);
    // A missing date would stretch the window back to 1970: the kind stays empty instead.
    if (dates.start.is_null() || dates.end.is_null()) return false;
    s = dates.start.seconds();
    // Work in progress, which ends at the data date, is actual up to the end of the day before.
    e = dates.endsAtDataDate ? DayStart(a.data_date.seconds()) - 1 : dates.end.seconds();
    return true;
}

/// Minutes of each day of one kind, and their total.
struct KindDays {
    int64_t firstDay = 0;
    std::vector<uint32_t> minutes;
    uint64_t total = 0;
};

void BuildKindDays(const AssignmentRecord& a, int kind, const CalendarRecord& calendar,
                   KindDays& out) {
    out.minutes.clear();
    out.total = 0;
    out.firstDay = 0;
    int64_t s = 0, e = 0;
    if (!KindWindow(a, kind, s, e)) return;
    const int64_t firstDay = DayStart(s);
    out.firstDay = firstDay;

    if (e - s < kDay - 1 || firstDay == DayStart(e)) {
        const uint32_t m =
            s == e ? calendar.DayMinutes(firstDay) : Between(calendar, s, e);  // e before s gives 0
        out.minutes.push_back(m);
        out.total = m;
        return;
    }

    // An activity suspended inside the actual window has no actual work until it resumes.
    int64_t suspend = 0, resume = 0;
    bool hasResume = false, suspended = false;
    if (kind == kActualSpread && a.activity && !a.activity->Rare().suspend_date.is_null()) {
        suspend = a.activity->Rare().suspend_date.seconds();
        resume = a.activity->Rare().resume_date.seconds();
        hasResume = !a.activity->Rare().resume_date.is_null();
        suspended = suspend != resume;
    }
    // Finished work recorded past the data date shows on the data date's day.
    const bool foldAfterDataDate = kind == kActualSpread && !a.data_date.is_null() &&
                                   a.EndDate().seconds() > a.data_date.seconds() &&
                                   DayStart(a.data_date.seconds()) >= firstDay;
    const int64_t dataDay = foldAfterDataDate ? DayStart(a.data_date.seconds()) : 0;

    int64_t lastDay = DayStart(e);
    int64_t end = e;
    if ((lastDay - firstDay) / kDay >= kMaxDays) {
        lastDay = firstDay + (kMaxDays - 1) * kDay;
        end = lastDay + kDay;
    }
    const auto store = [&](int64_t day, uint32_t m) {
        out.total += m;
        if (foldAfterDataDate && day > dataDay) {
            out.minutes[size_t((dataDay - firstDay) / kDay)] += m;
        } else {
            out.minutes.push_back(m);
        }
    };

    uint32_t m = 0;
    if (suspended && s < suspend && suspend < firstDay + kDay - 1) {
        m = Between(calendar, s, suspend);
    } else if (suspended && suspend == s && hasResume && resume < e) {
        m = Between(calendar, resume, e) != 0 ? 0 : Between(calendar, s, firstDay + kDay);
    } else {
        m = Between(calendar, s, firstDay + kDay);
    }
    out.minutes.reserve(size_t((lastDay - firstDay) / kDay + 1));
    out.minutes.push_back(m);
    out.total = m;

    const int64_t suspendDay = DayStart(suspend);
    const int64_t resumeDay = DayStart(resume);
    for (int64_t day = firstDay + kDay; day < lastDay; day += kDay) {
        if (suspended && day >= suspendDay && (!hasResume || day <= resumeDay)) {
            if (day == suspendDay)
                m = Between(calendar, suspendDay, suspend);
            else if (hasResume && day == resumeDay)
                m = Between(calendar, resume, resumeDay + kDay);
            else
                m = 0;
        } else {
            m = calendar.DayMinutes(day);
        }
        store(day, m);
    }
    m = suspended && suspend < end && (!hasResume || resume >= end)
            ? 0
            : Between(calendar, lastDay, end);
    store(lastDay, m);
}

/// One manual curve's days: each day's weight (the rate of the segment the day begins in, times
/// the day's working hours inside the window) and the sum of the curve's weights.
struct CurveDays {
    int64_t firstDay = 0;
    std::vector<double> weight;
    double weights = 0.0;
};

/// The segment in which an elapsed number of working hours lies: the first in list order with
/// from <= hours < to. When the segments lie end to end in order, the search goes on from the
/// previous answer, since the elapsed hours only grow; otherwise it starts over.
const CurveSegment* SegmentAt(const std::vector<CurveSegment>& segments, bool ordered, double hours,
                              size_t& next) {
    if (!ordered) next = 0;
    for (; next < segments.size(); ++next) {
        const CurveSegment& segment = segments[next];
        if (segment.from <= hours && hours < segment.to) return &segment;
    }
    return nullptr;
}

/// True when each segment begins where the one before ends and none is of negative length.
bool InOrder(const std::vector<CurveSegment>& segments) {
    double end = 0.0;
    for (const CurveSegment& segment : segments) {
        if (!(segment.from == end && segment.to >= segment.from)) return false;
        end = segment.to;
    }
    return true;
}

void BuildCurveDays(const AssignmentRecord& a, int curve, const CalendarRecord& calendar,
                    CurveDays& out) {
    out.weight.clear();
    out.firstDay = 0;
    out.weights = 0.0;
    const AssignmentRecord::ManualCurves& curves = a.GetManualCurves();
    const std::vector<CurveSegment>* segments = &curves.target;
    DateCell start = a.target_start_date;
    DateCell end = a.target_end_date;
    if (curve == kRemainingCurve)
        segments = &curves.remain, start = a.restart_date, end = a.reend_date;
    if (curve == kActualCurve) segments = &curves.actual, start = a.StartDate(), end = a.data_date;
    for (const CurveSegment& segment : *segments) out.weights += segment.weight;
    if (start.is_null() || end.is_null() || segments->empty()) return;
    const auto clamp = [](int64_t t) {
        return std::clamp(t, -CalendarRecord::kInstantLimit, CalendarRecord::kInstantLimit);
    };
    const int64_t s = clamp(start.seconds());
    const int64_t e = clamp(end.seconds());
    // The actual work stops just before the data date.
    const int64_t clipEnd = curve == kActualCurve ? e - 1 : e;
    const int64_t firstDay = DayStart(s);
    out.firstDay = firstDay;
    // The days whose midnight lies before the window's end.
    if (e <= firstDay) return;
    const int64_t days = std::min((e - firstDay + kDay - 1) / kDay, kMaxDays);
    const int64_t lastClipDay = DayStart(clipEnd);

    const bool ordered = InOrder(*segments);
    const auto minutes = [&](int64_t from, int64_t to) {
        return calendar.WorkingMinutesBetween(s_date(from), s_date(to));
    };
    out.weight.resize(size_t(days));
    uint32_t elapsed = 0;  // working minutes from the window's start to the day's midnight
    uint32_t previousWhole = 0;
    size_t next = 0;
    for (int64_t i = 0; i < days; ++i) {
        const int64_t day = firstDay + i * kDay;
        const uint32_t whole = calendar.DayMinutes(day);
        if (i == 1) {
            elapsed = minutes(s, day);
        } else if (i > 1) {
            elapsed = uint32_t(std::min<uint64_t>(uint64_t(elapsed) + previousWhole, UINT32_MAX));
        }
        previousWhole = whole;
        const CurveSegment* segment = SegmentAt(*segments, ordered, double(elapsed) / 60.0, next);
        if (!segment || whole == 0 || day > lastClipDay) continue;
        const double rate = segment->hours > 0.0 ? segment->weight / segment->hours : 0.0;
        const int64_t from = std::max(s, day);
        const int64_t to = std::min(clipEnd, day + kDay);
        const uint32_t inWindow = from == day && to == day + kDay ? whole : minutes(from, to);
        out.weight[size_t(i)] = rate * (double(inWindow) / 60.0);
    }
}

/// Curve mass between two positions of the 21-point curve: the interval (i - 1, i] carries point
/// i; point 0 counts once, at position 0, and only when `withPointZero`.
double CurveMass(const ResourceCurveRecord& curve, double x0, double x1, bool withPointZero) {
    if (!std::isfinite(x0) || !std::isfinite(x1)) return 0.0;
    const auto value = [&](int64_t i) {
        return i < 0 || i > 20 ? 0.0 : curve.ValueAt(uint32_t(i)).as_double();
    };
    // Positions never leave [0, 40]; the clamp only keeps the integer conversions defined.
    const int64_t i0 = int64_t(std::ceil(std::clamp(x0, -1.0, 64.0)));
    const int64_t i1 = int64_t(std::ceil(std::clamp(x1, -1.0, 64.0)));
    double mass = withPointZero && i0 == 0 ? value(0) : 0.0;
    if (i0 == i1) return mass + value(i0) * (x1 - x0);
    mass += value(i0) * (double(i0) - x0);
    for (int64_t i = i0 + 1; i < i1; ++i) mass += value(i);
    return mass + value(i1) * (1.0 - (double(i1) - x1));
}

/// Shares of one kind along the curve, day by day.
void CurveShares(const ResourceCurveRecord& curve, double perDay, const KindDays& days,
                 double total, double actualTotal, double remainingTotal,
                 std::vector<double>& shares) {
    shares.clear();
    const auto per = [perDay](double minutes) { return perDay > 0.0 ? minutes / perDay : 0.0; };
    const double workDays = per(remainingTotal + actualTotal + total);
    // Curve intervals per working day; the remaining kinds begin where the actual work ends.
    const double f = workDays > 0.0 && std::isfinite(workDays) ? 20.0 / workDays : 0.0;
    double position = per(actualTotal) * f;
    double normaliser = 100.0;
    if (actualTotal != 0.0 || remainingTotal != 0.0) {
        const double q = per(actualTotal) * f;
        const double t = 20.0 - f * per(remainingTotal);
        normaliser = (remainingTotal > 0.0 ? curve.ValueAt(0).as_double() : 0.0) +
                     CurveMass(curve, q, t, false);
    }
    for (uint32_t m : days.minutes) {
        const double x0 = position;
        const double x1 = x0 + f * per(double(m));
        position = x1;
        const double share = CurveMass(curve, x0, x1, true) / normaliser;
        // A curve with no weight over this kind's part gives no share rather than NaN.
        shares.push_back(std::isfinite(share) ? share : 0.0);
    }
}

}  // namespace

DateBounds KindDates(const AssignmentRecord& a, int kind) {
    switch (kind) {
        case kRemainingSpread: return {a.restart_date, a.reend_date};
        case kPlannedSpread: return {a.target_start_date, a.target_end_date};
        case kActualSpread: {
            const bool complete = a.activity && a.activity->status_code.value() == kComplete;
            if (complete) return {a.StartDate(), a.EndDate()};
            return {a.StartDate(), a.data_date, true};
        }
        default:
            return {a.rem_late_start_date.is_null() ? a.restart_date : a.rem_late_start_date,
                    a.late_remain_finish};
    }
}

int64_t AssignmentSpreads::FirstDay(int kind) const noexcept {
    return kind >= 0 && kind < kSpreadKinds ? int64_t(m_kinds[size_t(kind)].firstDay) * kDay : 0;
}

uint32_t AssignmentSpreads::DayCount(int kind) const noexcept {
    return kind >= 0 && kind < kSpreadKinds ? m_kinds[size_t(kind)].days : 0;
}

uint32_t AssignmentSpreads::TotalMinutes(int kind) const noexcept {
    return kind >= 0 && kind < kSpreadKinds ? m_kinds[size_t(kind)].total : 0;
}

uint32_t AssignmentSpreads::DaysBefore(int64_t firstDay, uint32_t days, int64_t t) noexcept {
    if (t <= firstDay) return 0;
    // Unsigned, the distance of a later instant fits however far apart the two are.
    const uint64_t distance = uint64_t(t) - uint64_t(firstDay);
    if (distance > uint64_t(days) * uint64_t(kDay)) return days;
    return uint32_t((distance + uint64_t(kDay) - 1) / uint64_t(kDay));
}

uint32_t AssignmentSpreads::DayMinutes(int kind, int64_t day) const noexcept {
    if (kind < 0 || kind >= kSpreadKinds || day % kDay != 0) return 0;
    const Kind& k = m_kinds[size_t(kind)];
    const int64_t firstDay = int64_t(k.firstDay) * kDay;
    const uint32_t i = DaysBefore(firstDay, k.days, day);
    if (day < firstDay || i >= k.days) return 0;
    return m_minutes[k.offset + i + 1] - m_minutes[k.offset + i];
}

double AssignmentSpreads::DayShare(int kind, int64_t day) const noexcept {
    return ShareBetween(kind, day, day + 1);
}

double AssignmentSpreads::ShareBetween(int kind, int64_t from, int64_t to) const noexcept {
    if (kind < 0 || kind >= kSpreadKinds || to <= from) return 0.0;
    const Kind& k = m_kinds[size_t(kind)];
    if (k.days == 0) return 0.0;
    const int64_t firstDay = int64_t(k.firstDay) * kDay;
    const uint32_t i0 = DaysBefore(firstDay, k.days, from);
    const uint32_t i1 = DaysBefore(firstDay, k.days, to);
    if (m_shares) {
        // One day reads its share as computed; longer runs the difference of running sums.
        if (i1 == i0 + 1) return m_shares[m_entries + k.offset + i0];
        return m_shares[k.offset + i1] - m_shares[k.offset + i0];
    }
    if (k.total == 0) return 0.0;
    return double(m_minutes[k.offset + i1] - m_minutes[k.offset + i0]) / double(k.total);
}

double AssignmentSpreads::CurveWeights(int curve) const noexcept {
    if (!m_manual || curve < 0 || curve >= kManualCurves) return 0.0;
    return m_manual->curves[size_t(curve)].weights;
}

double AssignmentSpreads::CurveWeightBetween(int curve, int64_t from, int64_t to) const noexcept {
    if (!m_manual || curve < 0 || curve >= kManualCurves || to <= from) return 0.0;
    const Curve& c = m_manual->curves[size_t(curve)];
    if (c.days == 0) return 0.0;
    const uint32_t i0 = DaysBefore(c.firstDay, c.days, from);
    const uint32_t i1 = DaysBefore(c.firstDay, c.days, to);
    return m_manual->sums[c.offset + i1] - m_manual->sums[c.offset + i0];
}

/// Builds the four kinds of one assignment into memory that the caller provides.
class SpreadBuilder {
public:
    /// Computes the days of every kind; false without a calendar.
    bool Compute(const AssignmentRecord& a) {
        if (!a.calendar) return false;
        m_entries = 0;
        m_curve = a.curve;
        for (int kind = 0; kind < kSpreadKinds; ++kind) {
            KindDays& d = m_days[size_t(kind)];
            BuildKindDays(a, kind, *a.calendar, d);
            AssignmentSpreads::Kind& k = m_kinds[size_t(kind)];
            k.firstDay = int32_t(d.firstDay / kDay);  // a midnight of a date cell: it fits
            k.days = uint32_t(d.minutes.size());
            k.total = uint32_t(std::min<uint64_t>(d.total, UINT32_MAX));
            k.offset = uint32_t(m_entries);
            // Remaining, planned and late windows are often the same days: their running sums
            // are stored once.
            const int same = m_curve ? kind : SameMinutesAs(kind);
            if (same < kind) k.offset = m_kinds[size_t(same)].offset;
            else m_entries += d.minutes.empty() ? 0 : d.minutes.size() + 1;
        }
        m_perDay = a.calendar->day_hr_cnt.value() * 60.0;
        m_manual = a.manual_curve;
        m_curveEntries = 0;
        if (m_manual) {
            for (int curve = 0; curve < kManualCurves; ++curve) {
                CurveDays& d = m_curveDays[size_t(curve)];
                BuildCurveDays(a, curve, *a.calendar, d);
                m_curveEntries += d.weight.empty() ? 0 : d.weight.size() + 1;
            }
        }
        return true;
    }

    /// Bytes of the arrays: minutes, then (along a resource curve) running and daily shares, then
    /// (along a manual curve) its days and their running sums.
    size_t ArrayBytes() const {
        return Align(m_entries * sizeof(uint32_t)) +
               (m_curve ? 2 * m_entries * sizeof(double) : 0) +
               (m_manual
                    ? Align(sizeof(AssignmentSpreads::ManualDays)) + m_curveEntries * sizeof(double)
                    : 0);
    }

    /// Fills `spreads` and its arrays at `memory` (ArrayBytes() bytes, aligned for doubles).
    void Fill(AssignmentSpreads& spreads, std::byte* memory) {
        spreads.m_kinds = m_kinds;
        auto* minutes = reinterpret_cast<uint32_t*>(memory);
        for (int kind = 0; kind < kSpreadKinds; ++kind) {
            const KindDays& d = m_days[size_t(kind)];
            if (d.minutes.empty()) continue;
            uint32_t* sums = minutes + m_kinds[size_t(kind)].offset;
            uint32_t running = 0;
            sums[0] = 0;
            for (size_t i = 0; i < d.minutes.size(); ++i) sums[i + 1] = running += d.minutes[i];
        }
        spreads.m_minutes = minutes;
        if (m_curve) {
            auto* shares = reinterpret_cast<double*>(memory + Align(m_entries * sizeof(uint32_t)));
            double* dayShares = shares + m_entries;
            const double actual = m_kinds[kActualSpread].total;
            const double remaining = m_kinds[kRemainingSpread].total;
            for (int kind = 0; kind < kSpreadKinds; ++kind) {
                const KindDays& d = m_days[size_t(kind)];
                if (d.minutes.empty()) continue;
                const bool afterActual = kind == kRemainingSpread || kind == kRemainingLateSpread;
                CurveShares(*m_curve, m_perDay, d, m_kinds[size_t(kind)].total,
                            afterActual ? actual : 0.0, kind == kActualSpread ? remaining : 0.0,
                            m_shares);
                const uint32_t offset = m_kinds[size_t(kind)].offset;
                double running = 0.0;
                shares[offset] = 0.0;
                for (size_t i = 0; i < m_shares.size(); ++i) {
                    shares[offset + i + 1] = running += m_shares[i];
                    dayShares[offset + i] = m_shares[i];
                }
                dayShares[offset + m_shares.size()] = 0.0;
            }
            spreads.m_shares = shares;
        }
        if (m_manual) {
            std::byte* at = memory + Align(m_entries * sizeof(uint32_t)) +
                            (m_curve ? 2 * m_entries * sizeof(double) : 0);
            auto* manual = new (at) AssignmentSpreads::ManualDays();
            auto* sums = reinterpret_cast<double*>(at + Align(sizeof(*manual)));
            size_t offset = 0;
            for (int curve = 0; curve < kManualCurves; ++curve) {
                const CurveDays& d = m_curveDays[size_t(curve)];
                AssignmentSpreads::Curve& c = manual->curves[size_t(curve)];
                c.firstDay = d.firstDay;
                c.weights = d.weights;
                if (d.weight.empty()) continue;
                c.days = uint32_t(d.weight.size());
                c.offset = uint32_t(offset);
                double running = 0.0;
                sums[offset] = 0.0;
                for (size_t i = 0; i < d.weight.size(); ++i)
                    sums[offset + i + 1] = running += d.weight[i];
                offset += d.weight.size() + 1;
            }
            manual->sums = sums;
            spreads.m_manual = manual;
        }
        spreads.m_entries = uint32_t(m_entries);
        spreads.m_bytes = uint32_t(sizeof(AssignmentSpreads) + ArrayBytes());
    }

    /// A spread that owns its arrays.
    std::unique_ptr<AssignmentSpreads> MakeOwned() {
        auto spreads = std::make_unique<AssignmentSpreads>();
        spreads->m_owned = std::make_unique<std::byte[]>(std::max<size_t>(ArrayBytes(), 1));
        Fill(*spreads, spreads->m_owned.get());
        return spreads;
    }

    /// Gives back scratch arrays grown past a small size by one long assignment, so that a thread
    /// keeps no more than that between builds.
    void ReleaseLargeScratch() {
        constexpr size_t kKeepBytes = 64 * 1024;
        auto release = [](auto& v) {
            if (v.capacity() * sizeof(v[0]) > kKeepBytes) std::remove_reference_t<decltype(v)>().swap(v);
        };
        for (KindDays& d : m_days) release(d.minutes);
        for (CurveDays& d : m_curveDays) release(d.weight);
        release(m_shares);
    }

private:
    static size_t Align(size_t bytes) { return (bytes + 7) / 8 * 8; }

    /// The first kind before `kind` with the same days and minutes; `kind` when there is none.
    int SameMinutesAs(int kind) const {
        const KindDays& d = m_days[size_t(kind)];
        if (d.minutes.empty()) return kind;
        for (int other = 0; other < kind; ++other) {
            const KindDays& o = m_days[size_t(other)];
            if (o.firstDay == d.firstDay && o.minutes == d.minutes) return other;
        }
        return kind;
    }

    std::array<KindDays, kSpreadKinds> m_days;
    std::array<AssignmentSpreads::Kind, kSpreadKinds> m_kinds{};
    std::vector<double> m_shares;
    size_t m_entries = 0;
    const ResourceCurveRecord* m_curve = nullptr;
    double m_perDay = 0.0;
    std::array<CurveDays, kManualCurves> m_curveDays;
    size_t m_curveEntries = 0;
    bool m_manual = false;
};

std::unique_ptr<AssignmentSpreads> BuildAssignmentSpreads(const AssignmentRecord& a) {
    SpreadBuilder builder;
    if (!builder.Compute(a)) return nullptr;
    return builder.MakeOwned();
}

const AssignmentSpreads* BuildAssignmentSpreads(const AssignmentRecord& a, SpreadStore& store) {
    // Scratch reused across calls on the same thread: the worker builds hundreds of thousands.
    thread_local SpreadBuilder builder;
    if (!builder.Compute(a)) return nullptr;
    std::byte* memory =
        static_cast<std::byte*>(store.Allocate(sizeof(AssignmentSpreads) + builder.ArrayBytes()));
    // Never destroyed: the store frees the memory, and a stored spread owns nothing.
    auto* spreads = new (memory) AssignmentSpreads();
    builder.Fill(*spreads, memory + sizeof(AssignmentSpreads));
    builder.ReleaseLargeScratch();
    return spreads;
}

}  // namespace kestrel::document
