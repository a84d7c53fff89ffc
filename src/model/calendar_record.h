#pragma once
// Calendars: weekly work periods, exception days inherited along the base chain, and the
// working-time arithmetic every duration, roll-up and time-phased value is measured in.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "values/s_codes.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_hour.h"
#include "values/s_number.h"
#include "values/s_string.h"

namespace kestrel {
class s_unit;
}

namespace kestrel::document {

class Document;

/// One work period of a day: minutes after midnight, 0 to 1440.
struct WorkPeriod {
    s_hour start;
    s_hour finish;
};

/// When work begins and ends on a day: minutes after midnight, begin before end.
struct WorkHours {
    int32_t begin = 0;
    int32_t end = 0;
    bool operator==(const WorkHours&) const = default;
};

/// The periods of one weekday (1 = Sunday ... 7 = Saturday).
struct CalendarDay {
    int32_t weekday = 0;
    std::vector<WorkPeriod> periods;
};

/// A day whose periods replace its weekday's; no periods means a non-working day.
struct CalendarException {
    s_date day;
    std::vector<WorkPeriod> periods;
};

/// One row of the CALENDAR table.
class CalendarRecord {
public:
    /// Days hold at most this many working minutes.
    static constexpr int64_t kMinutesPerDay = 1440;
    /// Instants are clamped to +/- this (about a million years) so day arithmetic cannot overflow.
    static constexpr int64_t kInstantLimit = int64_t(1) << 45;
    /// The day cache never holds more days than this (about 300 years).
    static constexpr int64_t kMaxCacheDays = 110000;
    /// The running-sum table never covers more days than this (about 110 years).
    static constexpr int64_t kMaxTableDays = 40000;

    CalendarRecord();
    ~CalendarRecord();
    CalendarRecord(const CalendarRecord&) = delete;
    CalendarRecord& operator=(const CalendarRecord&) = delete;

    // Columns of the file.
    s_unsigned_long clndr_id;
    s_unsigned_long base_clndr_id;
    s_unsigned_long proj_id;
    s_bool default_flag;
    s_string clndr_name;
    s_date last_chng_date;
    s_calendar_type clndr_type{0, true};
    s_string clndr_data;
    s_double day_hr_cnt{8.0};
    s_double week_hr_cnt{40.0};
    s_double year_hr_cnt{2000.0};
    s_double month_hr_cnt{172.0};

    /// Calendar whose exception days this one inherits (borrowed, may be null or form a cycle).
    const CalendarRecord* Base() const noexcept { return m_base; }
    /// Set when records are linked, before any worker starts.
    void SetBase(const CalendarRecord* base) noexcept { m_base = base; }

    /// The exception that applies on the date's day, nearest calendar of the base chain first.
    const CalendarException* FindException(const s_date& date) const;
    /// Creates the exception of a UTC midnight; an existing one is kept and returned.
    CalendarException* AddException(int64_t midnight);
    /// Number of work periods on the date's day (its exception's, else its weekday's).
    int32_t GetPeriodCount(const s_date& date) const;
    /// The index-th work period on the date's day, or null.
    const WorkPeriod* GetPeriod(const s_date& date, uint32_t index) const;
    /// The start of the first work period and the end of the last on the date's day; none when
    /// the day holds no work.
    std::optional<WorkHours> WorkHoursOn(const s_date& date) const;
    /// The hours most of the working weekdays share (Monday first on a tie); none when no
    /// weekday holds work.
    std::optional<WorkHours> UsualWorkHours() const;
    /// Working minutes from start to end (seconds ignored); 0 unless start is before end.
    uint32_t WorkingMinutesBetween(const s_date& start, const s_date& end) const;
    /// Same answer as WorkingMinutesBetween, taking whole interior days from the day cache.
    uint32_t WorkingMinutesBetweenCached(const s_date& start, const s_date& end) const;
    /// The instant reached after the working hours; a null date when no working time lies ahead.
    s_date AddWorkingHours(s_date start, s_dur hours) const;
    /// Fills the per-day cache over the days before `to`; run once by the background worker.
    void BuildDayCache(const s_date& from, const s_date& to);
    /// Cached minutes of a UTC midnight; 0 when not cached.
    uint32_t CachedDayMinutes(const s_date& date) const;
    /// Lets working time inside the days from `from` up to `to` (clamped to kMaxTableDays) be
    /// read from a running sum of whole days, made on the first such read; times outside are
    /// walked as before. Set once, at load, after the weekdays, exceptions and base are final and
    /// before any other thread reads the calendar; later calls change nothing.
    void SetWorkTableSpan(const s_date& from, const s_date& to);
    /// Working minutes of the whole day that starts at a UTC midnight, overlapping periods counted
    /// twice: from the day cache when it holds the day, else as WorkingMinutesBetween counts them.
    uint32_t DayMinutes(int64_t midnight) const;

    const std::map<int32_t, CalendarDay>& Weekdays() const noexcept { return m_weekdays; }
    const std::map<int64_t, CalendarException>& Exceptions() const noexcept { return m_exceptions; }

private:
    friend bool ParseCalendarData(CalendarRecord& calendar, const std::wstring& text);

    const CalendarException* ExceptionAt(int64_t midnight) const;
    int64_t NextExceptionKey(int64_t from) const;
    const std::vector<WorkPeriod>& PeriodsOn(int64_t midnight) const;
    /// PeriodsOn for a walk from day to day: `nextKey`, the walk's next exception day, saves the
    /// search on the days before it and is moved past the day.
    const std::vector<WorkPeriod>& PeriodsOnWalk(int64_t midnight, int weekday,
                                                 int64_t& nextKey) const;
    int64_t WeekMinutes() const;
    int64_t SumMinutes(int64_t start, int64_t end, bool useCache) const;
    s_date AddMinutesFrom(int64_t day, int64_t from, int64_t remaining) const;
    struct WorkTable;
    const WorkTable* GetWorkTable() const;

    std::map<int32_t, CalendarDay> m_weekdays;
    // Index 0 is Sunday; points into m_weekdays, whose keys never change.
    std::array<CalendarDay*, 7> m_dayByWeekday{};
    std::map<int64_t, CalendarException> m_exceptions;
    const CalendarRecord* m_base = nullptr;
    // Working minutes of consecutive whole days; never changed once published.
    struct DayCache;
    // Built whole by the worker, then published (release) and read (acquire) through this one
    // pointer, so that no reader sees the array apart from its bounds. Owned; never replaced.
    std::atomic<const DayCache*> m_dayCache{nullptr};
    // Days the running-sum table covers; written at load, before other threads exist.
    int64_t m_tableFirstDay = 0;
    int64_t m_tableDays = 0;
    // Made on first use from the span above and published like the day cache; owned.
    mutable std::atomic<const WorkTable*> m_workTable{nullptr};
};

/// Gives every calendar of the document a running-sum span over the projects' years: from five
/// years before the earliest of their planned starts and data dates to five years after the latest
/// of those and their finishes. Nothing without any such date. Run once, after linking.
void SetWorkTableSpans(Document& doc);

/// Reads clndr_data node text into the calendar's weekday and exception tables.
bool ParseCalendarData(CalendarRecord& calendar, const std::wstring& text);

/// Monday to Friday, 08:00-12:00 and 13:00-17:00, no exceptions, the default hours per period:
/// the working week of documents that carry no working time of their own (workbook exports).
const CalendarRecord& StandardWorkweek();

/// Gives the value the calendar's hours per day, week, month and year, unless it already took a
/// calendar's.
void TakeCalendarFactors(s_dur& value, const CalendarRecord& calendar);
void TakeCalendarFactors(s_unit& value, const CalendarRecord& calendar);

}  // namespace kestrel::document
