#pragma once
// Calendars: weekly work periods, exception days inherited along the base chain, and the
// working-time arithmetic every duration, roll-up and time-phased value is measured in.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "values/s_codes.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/s_hour.h"
#include "values/s_number.h"
#include "values/s_string.h"

namespace kestrel::document {

/// One work period of a day: minutes after midnight, 0 to 1440.
struct WorkPeriod {
    s_hour start;
    s_hour finish;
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

    /// Calendar whose exception days this one inherits; set when records are linked.
    CalendarRecord* base = nullptr;

    /// The exception that applies on the date's day, nearest calendar of the base chain first.
    const CalendarException* FindException(const s_date& date) const;
    /// Creates the exception of a UTC midnight; an existing one is kept and returned.
    CalendarException* AddException(int64_t midnight);
    int32_t GetPeriodCount(const s_date& date) const;
    const WorkPeriod* GetPeriod(const s_date& date, uint32_t index) const;
    uint32_t WorkingMinutesBetween(const s_date& start, const s_date& end) const;
    uint32_t WorkingMinutesBetweenCached(const s_date& start, const s_date& end) const;
    s_date AddWorkingHours(s_date start, s_dur hours) const;
    /// Fills the per-day cache over [from, to); run by the background worker.
    void BuildDayCache(const s_date& from, const s_date& to);
    uint32_t CachedDayMinutes(const s_date& date) const;

    const std::map<int32_t, CalendarDay>& Weekdays() const noexcept { return m_weekdays; }
    const std::map<int64_t, CalendarException>& Exceptions() const noexcept { return m_exceptions; }

private:
    friend bool ParseCalendarData(CalendarRecord& calendar, const std::wstring& text);

    std::map<int32_t, CalendarDay> m_weekdays;
    std::map<int64_t, CalendarException> m_exceptions;
    // Day cache: published by the worker with release order once filled.
    std::unique_ptr<uint32_t[]> m_cache;
    int64_t m_cacheFirstDay = 0;
    int64_t m_cacheLastDay = 0;
    std::atomic<bool> m_cacheValid{false};
};

/// Reads clndr_data node text into the calendar's weekday and exception tables.
bool ParseCalendarData(CalendarRecord& calendar, const std::wstring& text);

}  // namespace kestrel::document
