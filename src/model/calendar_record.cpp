#include "model/calendar_record.h"

namespace kestrel::document {

CalendarRecord::CalendarRecord() {
    for (int32_t day = 1; day <= 7; ++day) m_weekdays[day].weekday = day;
}

CalendarRecord::~CalendarRecord() = default;

// Working-time arithmetic lands with the calendar work; these keep the record usable meanwhile.
const CalendarException* CalendarRecord::FindException(const s_date&) const { return nullptr; }
CalendarException* CalendarRecord::AddException(int64_t midnight) {
    auto [it, inserted] = m_exceptions.try_emplace(midnight);
    if (inserted) it->second.day = s_date(midnight);
    return &it->second;
}
int32_t CalendarRecord::GetPeriodCount(const s_date&) const { return 0; }
const WorkPeriod* CalendarRecord::GetPeriod(const s_date&, uint32_t) const { return nullptr; }
uint32_t CalendarRecord::WorkingMinutesBetween(const s_date&, const s_date&) const { return 0; }
uint32_t CalendarRecord::WorkingMinutesBetweenCached(const s_date&, const s_date&) const {
    return 0;
}
s_date CalendarRecord::AddWorkingHours(s_date start, s_dur) const { return start; }
void CalendarRecord::BuildDayCache(const s_date&, const s_date&) {}
uint32_t CalendarRecord::CachedDayMinutes(const s_date&) const { return 0; }

bool ParseCalendarData(CalendarRecord&, const std::wstring&) { return true; }

}  // namespace kestrel::document
