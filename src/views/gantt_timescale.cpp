/*
 * Turns the dates of a document into the time axis of a chart: one list of column dates and one of
 * band dates, in seconds. The scanning functions find the earliest and latest dates over
 * activities and their baselines, and ActivityDateSpan keeps that result between calls.
 * Timescale::Build completes missing ends, widens the range through ComputeTimescaleRange and
 * fills both lists period by period. Gridlines, date positions and the visible column window are
 * then read from those lists, so Build has to come first; on empty lists they give no lines, 0 and
 * an empty window.
 */
#include "views/gantt_timescale.h"

#include <algorithm>
#include <cmath>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/baselines.h"
#include "model/document.h"
#include "values/day_arith.h"

namespace kestrel::view {
namespace {

constexpr int64_t kDay = kSecondsPerDay;

using U = TimescaleUnit;

int64_t Start(int64_t t, Period p) noexcept { return PeriodStart(t, p); }

// An unknown unit returns t unchanged, which AppendSteps takes as the end of the steps.
int64_t NextDate(int64_t t, int32_t unit, bool columnStep) noexcept {
    if (!IsTimescaleUnit(unit)) return t;
    const U u = U(unit);
    return NextPeriodStart(t, columnStep ? ColumnPeriod(u) : BandPeriod(u));
}

// Appends cursor, cursor + step, ... while <= last, then the closing date. Stops early when the
// step no longer moves the date (the end of the representable range) or the list is full.
void AppendSteps(std::vector<int64_t>& out, int64_t cursor, int64_t last, int32_t unit,
                 bool columnStep) {
    // With daily steps from day 1 to day 3 the list becomes 1, 2, 3 and the closing 4. It gets at
    // least one entry even when cursor starts past last, which Build relies on when it reads
    // m_columns.back(). A full list still takes the closing date, one above the limit.
    while (cursor <= last && out.size() < kMaxTimescaleColumns) {
        out.push_back(cursor);
        const int64_t next = NextDate(cursor, unit, columnStep);
        if (next <= cursor) return;
        cursor = next;
    }
    out.push_back(cursor);
}

// Both forms occur: the searches for the earliest date return a null date when they find none,
// those for the latest a count of 0.
bool IsMissingDate(const s_date& d) noexcept { return d.is_null() || IsNoDate(d.seconds()); }

// A field value as a date, or null when the record has none (or holds no date).
s_date DateValue(const s_val* v) {
    if (!v || IsMissing(*v) || v->is_null() || IsNoDate(v->as_int64())) return s_date();
    return s_date(v->as_int64());
}

}  // namespace

int32_t EffectiveTimescaleUnit(int32_t unit) noexcept {
    return IsTimescaleUnit(unit) ? unit : kDefaultTimescaleUnit;
}

// The floor of 1 keeps the width usable as a divisor in VisibleColumns: 0.4 at scale 2 would be
// 0.8 and becomes 1.
float TimescaleColumnWidth(float periodWidth, float displayScale) noexcept {
    const float w = periodWidth * displayScale;
    return w >= 1.0f ? w : 1.0f;  // also catches NaN
}

// Start and finish bound the columns, bandStart and bandEnd the bands, and all four are both input
// and output. The margin counts nominal periods of the unit. An unknown unit leaves the dates as
// they came.
void ComputeTimescaleRange(s_date& start, s_date& finish, s_date& bandStart, s_date& bandEnd,
                           int32_t unit, uint32_t margin) {
    if (!IsTimescaleUnit(unit)) return;
    const int64_t m = int64_t(margin) * NominalPeriodLength(U(unit));
    int64_t e = start.seconds(), l = finish.seconds();
    int64_t bs = bandStart.seconds(), be = bandEnd.seconds();
    switch (U(unit)) {
        case U::QuartersByYear:
        case U::MonthsByYear:
        case U::MonthsByQuarter: {
            const Period column = ColumnPeriod(U(unit));
            // Rounded twice: the nominal length need not match the real months or quarters, so
            // taking off the margin can land inside a period. The finish may stay there, because
            // AppendSteps runs on to the first step past it.
            e = Start(Start(e, column) - m, column);
            l = Start(l, column) + m;
            bs = Start(Start(bs, column) - m, BandPeriod(U(unit)));
            be = Start(be, column) + m;
            break;
        }
        case U::WeeksByMonth:
            e = Start(DayStart(e) - m, Period::Week);
            l = DayStart(l) + m;
            bs = Start(DayStart(bs) - m, Period::Month);
            be = DayStart(be) + m;
            break;
        case U::DaysByWeek:
        case U::WeekdaysByWeek:
            e = DayStart(e) - m;
            l = DayStart(l) + m;
            // Taken from e, which already includes the margin, so the bandStart passed in has no
            // effect here; bandEnd is returned unchanged.
            bs = Start(e, Period::Week);
            break;
        case U::HoursByDay:
            e = Start(e, Period::Hour) - m;
            l = Start(l, Period::Hour) + m;
            bs = DayStart(Start(bs, Period::Hour) - m);
            be = Start(be, Period::Hour) + m;
            break;
    }
    start = s_date(e);
    finish = s_date(l);
    bandStart = s_date(bs);
    bandEnd = s_date(be);
}

void NextTimescaleDate(s_date& date, int32_t unit, bool columnStep) {
    if (!IsTimescaleUnit(unit)) return;
    date = s_date(NextDate(date.seconds(), unit, columnStep));
}

// Yields the style number for one of the two header rows. An unknown unit gives an empty label,
// where Build would fall back to the default unit.
std::wstring GetTimescaleLabel(const s_date& date, int32_t unit, bool columnLabel) {
    int32_t style = 0;
    switch (U(unit)) {
        case U::QuartersByYear: style = columnLabel ? 13 : 12; break;
        case U::MonthsByYear: style = columnLabel ? 11 : 12; break;
        case U::MonthsByQuarter: style = columnLabel ? 11 : 14; break;
        case U::WeeksByMonth: style = columnLabel ? 4 : 5; break;
        case U::DaysByWeek: style = columnLabel ? 6 : 8; break;
        case U::WeekdaysByWeek: style = columnLabel ? 7 : 8; break;
        case U::HoursByDay: style = columnLabel ? 9 : 10; break;
        default: return {};
    }
    return date.to_styled_string(style);
}

s_date GetEarliestBaselineStart(document::TaskRecord& activity) {
    s_date best;
    for (int field : document::kActivityBaselineStartFields) {
        const s_date d = DateValue(activity.GetValue(field));
        if (d.less(best)) best = d;  // a null date is later than every date
    }
    return best;
}

// The initial 0 counts as no date, so the first real finish replaces it even when negative:
// -86400, the last day of 1969, wins over it. Without any finish the result is 0, not a null date.
s_date GetLatestBaselineFinish(document::TaskRecord& activity) {
    s_date best(0);
    for (int field : document::kActivityBaselineFinishFields) {
        const s_date d = DateValue(activity.GetValue(field));
        if (!d.is_null() && (IsNoDate(best.seconds()) || d.seconds() > best.seconds()))
            best = s_date(d.seconds());
    }
    return best;
}

// An activity without a start still counts through its baselines, as a null candidate is later
// than any date. The result is null when no activity has either.
s_date GetEarliestDate(const document::Document& document) {
    s_date best;
    for (const auto& activity : document.activities) {
        s_date candidate = DateValue(activity->GetValue(document::kActivityStartField));
        const s_date baseline = GetEarliestBaselineStart(*activity);
        if (baseline.less(candidate)) candidate = baseline;
        if (candidate.less(best)) best = candidate;
    }
    return best;
}

s_date GetLatestDate(const document::Document& document) {
    // Dates before 1970 are negative: the latest is taken over the dates there are, not from 0.
    int64_t best = 0;
    bool any = false;
    const auto take = [&](const s_date& d) {
        if (d.is_null() || IsNoDate(d.seconds())) return;  // a finish-less baseline says 0
        best = any ? std::max(best, d.seconds()) : d.seconds();
        any = true;
    };
    for (const auto& activity : document.activities) {
        take(DateValue(activity->GetValue(document::kActivityFinishField)));
        take(GetLatestBaselineFinish(*activity));
    }
    // Still 0 when no date was taken, which Build reads as a missing finish.
    return s_date(best);
}

void ActivityDateSpan::Get(const document::Document& document, s_date& earliest, s_date& latest) {
    const uint64_t revision = document::BaselineRevision();
    // Scanning every activity is costly to repeat, so the result is kept for one document address
    // and baseline revision. A change of dates shows here once that revision moves.
    if (m_document != &document || m_revision != revision) {
        m_earliest = GetEarliestDate(document);
        m_latest = GetLatestDate(document);
        m_document = &document;
        m_revision = revision;
    }
    earliest = m_earliest;
    latest = m_latest;
}

// The earliest data date among the projects: 1 March and 10 March give 1 March. It is null when
// the catalogue is absent, the field is not available or no project has a date.
s_date ComputeDataDate(const document::Document& document) {
    if (!document.fields) return s_date();
    const document::FieldDef* field =
        document.fields->FindProjectField(document::kProjectDataDateField);
    if (!field || !field->IsAvailable()) return s_date();
    // A project without a Data Date says nothing about the others' data date; counting it as
    // 1970-01-01 would move the line off the chart.
    s_date best;
    for (const auto& project : document.projects) {
        const s_date d = DateValue(project->GetValue(document::kProjectDataDateField));
        if (!IsMissingDate(d) && d.less(best)) best = d;
    }
    return best;
}

void Timescale::Clear() noexcept {
    m_columns.clear();
    m_bands.clear();
}

void Timescale::Build(const s_date& earliest, const s_date& latest, int32_t unit, uint32_t margin,
                      const s_date& today) {
    Clear();
    m_unit = EffectiveTimescaleUnit(unit);
    s_date e = earliest, l = latest;
    // Both ends are tested before either is replaced; otherwise a borrowed value would pass for a
    // known one.
    const bool noStart = IsMissingDate(e), noFinish = IsMissingDate(l);
    // One known end spans the chart on its own: the other would stretch it back to 1970.
    if (noStart && noFinish) {
        e = today;
        l = today;
    } else if (noStart) {
        e = l;
    } else if (noFinish) {
        l = e;
    }
    // A finish before the start collapses to the start, leaving a range of one date for the margin
    // to widen.
    if (l.seconds() < e.seconds()) l = e;
    // Copied before rounding, so that columns and bands are each rounded from the same dates.
    s_date bs = e, be = l;
    ComputeTimescaleRange(e, l, bs, be, m_unit, margin);

    AppendSteps(m_columns, e.seconds(), l.seconds(), m_unit, true);
    // Bands run to the last column date rather than to be, so the columns have to be filled first.
    AppendSteps(m_bands, bs.seconds(), m_columns.back(), m_unit, false);
}

std::vector<int64_t> Timescale::BuildGridlineDates(int32_t spacing) const {
    std::vector<int64_t> lines;
    if (m_columns.empty() || m_bands.empty()) return lines;
    // Spacing 2 draws a line at each first of the month, 4 at each weekday 0 and 5 at each
    // midnight; other values draw none.
    if (spacing != 2 && spacing != 4 && spacing != 5) return lines;
    const int64_t first = m_columns.front();
    int64_t last = m_columns.back();
    // The last column's period ends the lines, except for quarters and hours.
    if (m_unit != UnitCode(U::QuartersByYear) && m_unit != UnitCode(U::HoursByDay))
        last = NextPeriodStart(last, ColumnPeriod(U(m_unit)));
    auto matches = [spacing](int64_t t) {
        const DateFields f = BreakDownUtc(t);
        return spacing == 2 ? f.day == 1 : spacing == 4 ? f.weekday == 0 : f.hour == 0;
    };
    // Lines mark midnights: with hour columns the first column may fall mid-day, so the search
    // starts at the next midnight rather than at that hour.
    int64_t cursor = DayStart(first);
    // A first column at 07:00 has its day start seven hours earlier, off the axis, so the search
    // moves to the following midnight.
    if (cursor < first) cursor += kDay;
    while (cursor <= last && !matches(cursor)) cursor += kDay;
    // The cursor is now on a matching midnight or past the end, and whole periods keep it
    // matching. With monthly lines from 20 May, twelve daily steps reach 1 June, and the next line
    // is 1 July.
    while (cursor <= last && lines.size() < kMaxTimescaleColumns) {
        lines.push_back(cursor);
        cursor = NextPeriodStart(cursor, spacing == 2   ? Period::Month
                                         : spacing == 4 ? Period::Week
                                                        : Period::Day);
    }
    return lines;
}

// Linear in seconds from the first column date to the last, which lies one column width before the
// content's end. Over four days, with 100 pixels of content and 20-pixel columns, noon of the
// second day is at 1.5 / 4 * 80 = 30. A single column has no span to divide by. Dates off the axis
// are not clamped, so earlier ones come out negative.
float Timescale::DateToX(int64_t seconds, float columnWidth) const noexcept {
    if (m_columns.size() < 2) return 0.0f;
    const int64_t first = m_columns.front();
    const double span = double(m_columns.back() - first);
    const double pixels = double(ContentWidth(columnWidth) - columnWidth);
    // Wide arithmetic: a 32-bit second count would wrap for dates 68 years from the axis.
    return float(double(seconds - first) * pixels / span);
}

Timescale::Window Timescale::VisibleColumns(float originX, float clientWidth,
                                            float columnWidth) const noexcept {
    const size_t count = m_columns.size();
    // Written as a negated comparison so that a NaN width also gives the empty window. The window
    // is half-open: its second index is one past the last column.
    if (count == 0 || !(columnWidth > 0.0f)) return {count, count};
    const double first = std::floor(std::max(0.0f, originX) / columnWidth);
    // Compared as double before the cast, since converting a value too large for size_t is
    // undefined.
    if (!(first < double(count))) return {count, count};
    const size_t f = size_t(first);
    // The 2 covers columns cut by either edge. With origin 50, client width 100 and columns of 20,
    // first is 2 and extra is 7, so columns 2 to 8 span 40 to 180 around the visible 50 to 150.
    const double extra = 2.0 + std::floor(std::max(0.0f, clientWidth) / columnWidth);
    // Compared with the columns left after f before converting, so the end stays within count.
    const size_t e = extra >= double(count - f) ? count : f + size_t(extra);
    return {f, e};
}

}  // namespace kestrel::view
