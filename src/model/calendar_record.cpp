#include "model/calendar_record.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <new>
#include <utility>

#include "model/document.h"
#include "model/project_record.h"
#include "values/data_parser.h"
#include "values/day_arith.h"
#include "values/s_unit.h"

namespace kestrel::document {
namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 7 * kDay;
// Stands for "no exception ahead"; far enough out that differences with any day never overflow.
constexpr int64_t kNoKey = CalendarRecord::kInstantLimit * 4;
constexpr int64_t kMaxMinutes = std::numeric_limits<uint32_t>::max();

int64_t ClampInstant(int64_t t) noexcept {
    return std::clamp(t, -CalendarRecord::kInstantLimit, CalendarRecord::kInstantLimit);
}

int64_t MinuteOfDay(int64_t t) noexcept { return (t - DayStart(t)) / 60; }

// Minutes of the periods inside [from, to); a period that finishes before it starts gives 0.
int64_t WindowMinutes(const std::vector<WorkPeriod>& periods, int64_t from, int64_t to) noexcept {
    int64_t sum = 0;
    for (const WorkPeriod& p : periods) {
        const int64_t s = std::max<int64_t>(from, p.start.minutes());
        const int64_t e = std::min<int64_t>(to, p.finish.minutes());
        if (e > s) sum += e - s;
    }
    return sum;
}

// The span from the first start to the last finish of the periods that hold work.
std::optional<WorkHours> HoursOf(const std::vector<WorkPeriod>& periods) noexcept {
    std::optional<WorkHours> hours;
    for (const WorkPeriod& p : periods) {
        const int32_t s = int32_t(p.start.minutes());
        const int32_t e = int32_t(std::min<int64_t>(p.finish.minutes(), CalendarRecord::kMinutesPerDay));
        if (e <= s) continue;  // malformed or empty: no work in it
        if (!hours) hours = WorkHours{s, e};
        hours->begin = std::min(hours->begin, s);
        hours->end = std::max(hours->end, e);
    }
    return hours;
}

// The instant at which `remaining` minutes of the periods are worked, counting from minute `from`
// of the day; the periods must hold that many minutes after `from`.
s_date InstantInDay(const std::vector<WorkPeriod>& periods, int64_t day, int64_t from,
                    int64_t remaining) noexcept {
    for (const WorkPeriod& p : periods) {
        const int64_t s = std::max<int64_t>(from, p.start.minutes());
        const int64_t e = std::min<int64_t>(CalendarRecord::kMinutesPerDay, p.finish.minutes());
        if (e <= s) continue;
        if (remaining <= e - s) return s_date(day + (s + remaining) * 60);
        remaining -= e - s;
    }
    return s_date(day + kDay);  // not reached: the periods hold the minutes
}

// Visits the calendar and its base chain, nearest first, until `visit` returns true. A chain
// that loops back is cut where it first revisits (two-speed walk: no allocation, no depth guess).
template <typename Visit>
void WalkChain(const CalendarRecord* first, Visit&& visit) {
    const CalendarRecord* slow = first;
    bool stepSlow = false;
    for (const CalendarRecord* cal = first; cal != nullptr;) {
        if (visit(*cal)) return;
        cal = cal->Base();
        if (stepSlow) slow = slow->Base();
        stepSlow = !stepSlow;
        if (cal == slow) return;
    }
}

// Leading white space, a sign, decimal digits; saturates on overflow; no digits read as 0.
int64_t ReadLong(const std::wstring& text) noexcept {
    return int64_t(std::wcstol(text.c_str(), nullptr, 10));
}

// Appends the periods of a weekday or exception node; a node without "s" or "f" is skipped.
void ReadPeriods(const data_node& node, std::vector<WorkPeriod>& periods) {
    for (const auto& child : node.Children()) {
        if (!child) continue;
        const data_props* start = child->find_prop(L"s");
        const data_props* finish = child->find_prop(L"f");
        if (!start || !finish) continue;
        WorkPeriod period{s_hour(start->get_value()), s_hour(finish->get_value())};
        // A finish of midnight is the end of the day.
        if (period.finish.minutes() == 0) period.finish = s_hour(L"24:00");
        periods.push_back(period);
    }
}

}  // namespace

CalendarRecord::CalendarRecord() {
    for (int32_t day = 1; day <= 7; ++day) {
        CalendarDay& entry = m_weekdays[day];
        entry.weekday = day;
        m_dayByWeekday[size_t(day - 1)] = &entry;
    }
}

struct CalendarRecord::DayCache {
    int64_t firstDay = 0;
    std::vector<uint32_t> minutes;

    /// The cached minutes of a UTC midnight; false outside the cached days.
    bool Find(int64_t day, uint32_t& out) const noexcept {
        if (day < firstDay || day % kDay != 0) return false;
        const int64_t i = (day - firstDay) / kDay;
        if (i >= int64_t(minutes.size())) return false;
        out = minutes[size_t(i)];
        return true;
    }
};

static_assert(CalendarRecord::kMaxTableDays + 7 <= 65535, "table entries are 16-bit");

/// Whole-day minutes of consecutive days as a running sum, and each day's periods, so that the
/// working time between any two instants of the days is two partial days and one subtraction.
struct CalendarRecord::WorkTable {
    int64_t firstDay = 0;
    int64_t days = 0;
    /// running[i]: minutes of the days before day i; days + 1 entries, never decreasing.
    std::vector<int64_t> running;
    /// Per day, its entry of `lists`: the weekday's periods (0 = Sunday) or an exception's.
    std::vector<uint16_t> listOfDay;
    std::vector<const std::vector<WorkPeriod>*> lists;

    /// Position of the day that starts at a UTC midnight; -1 outside the table or off midnight.
    int64_t Index(int64_t midnight) const noexcept {
        if (midnight < firstDay || DayStart(midnight) != midnight) return -1;
        const int64_t i = (midnight - firstDay) / kDay;
        return i < days ? i : -1;
    }
    const std::vector<WorkPeriod>& Periods(int64_t i) const noexcept {
        return *lists[listOfDay[size_t(i)]];
    }
    /// As SumMinutes counts them, from a minute of day i to a minute of day j >= i.
    int64_t Minutes(int64_t i, int64_t fromMinute, int64_t j, int64_t toMinute) const noexcept {
        if (i == j) return WindowMinutes(Periods(i), fromMinute, toMinute);
        return WindowMinutes(Periods(i), fromMinute, kMinutesPerDay) +
               (running[size_t(j)] - running[size_t(i + 1)]) +
               WindowMinutes(Periods(j), 0, toMinute);
    }
};

CalendarRecord::~CalendarRecord() {
    delete m_dayCache.load(std::memory_order_acquire);
    delete m_workTable.load(std::memory_order_acquire);
}

void CalendarRecord::SetWorkTableSpan(const s_date& from, const s_date& to) {
    if (m_tableDays != 0) return;
    // Kept inside the instant limits, so that no day of the table is ever clamped short.
    const int64_t first =
        DayStart(std::clamp(from.seconds(), -kInstantLimit, kInstantLimit - 2 * kDay));
    const int64_t end = std::clamp(to.seconds(), first, kInstantLimit - kDay);
    m_tableFirstDay = first;
    m_tableDays = std::min((end - first + kDay - 1) / kDay, kMaxTableDays);
}

const CalendarRecord::WorkTable* CalendarRecord::GetWorkTable() const {
    const WorkTable* table = m_workTable.load(std::memory_order_acquire);
    if (table || m_tableDays <= 0) return table;
    try {
        auto built = std::make_unique<WorkTable>();
        WorkTable& t = *built;
        t.firstDay = m_tableFirstDay;
        t.days = m_tableDays;
        // Each day's periods: its weekday's, unless the base chain has an exception that day.
        // Exceptions are laid farthest calendar first, so that the nearest one's wins as
        // ExceptionAt finds it (a looped chain repeats calendars, which changes nothing).
        const int firstWeekday = WeekdayIndex(t.firstDay);
        std::vector<const std::vector<WorkPeriod>*> periodsOfDay(size_t(t.days), nullptr);
        std::vector<const CalendarRecord*> chain;
        WalkChain(this, [&](const CalendarRecord& cal) {
            chain.push_back(&cal);
            return false;
        });
        const int64_t endDay = t.firstDay + t.days * kDay;
        for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
            const auto& exceptions = (*c)->m_exceptions;
            for (auto it = exceptions.lower_bound(t.firstDay);
                 it != exceptions.end() && it->first < endDay; ++it) {
                if (DayStart(it->first) != it->first) continue;  // ExceptionAt never finds it
                periodsOfDay[size_t((it->first - t.firstDay) / kDay)] = &it->second.periods;
            }
        }
        for (const CalendarDay* day : m_dayByWeekday) t.lists.push_back(&day->periods);
        t.listOfDay.resize(size_t(t.days));
        for (int64_t i = 0; i < t.days; ++i) {
            if (const std::vector<WorkPeriod>* own = periodsOfDay[size_t(i)]) {
                t.listOfDay[size_t(i)] = uint16_t(t.lists.size());
                t.lists.push_back(own);
            } else {
                t.listOfDay[size_t(i)] = uint16_t((firstWeekday + i) % 7);
            }
        }
        // Seven weekdays and at most one entry per day: kMaxTableDays keeps them inside 16 bits.
        std::vector<int64_t> whole(t.lists.size());
        for (size_t k = 0; k < t.lists.size(); ++k)
            whole[k] = WindowMinutes(*t.lists[k], 0, kMinutesPerDay);
        t.running.resize(size_t(t.days + 1));
        t.running[0] = 0;
        for (int64_t i = 0; i < t.days; ++i)
            t.running[size_t(i + 1)] = t.running[size_t(i)] + whole[t.listOfDay[size_t(i)]];

        const WorkTable* expected = nullptr;
        if (m_workTable.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel,
                                                std::memory_order_acquire))
            return built.release();  // now owned through the pointer
        return expected;             // another thread published the same table first
    } catch (const std::bad_alloc&) {
        return nullptr;  // walked day by day instead
    }
}

const CalendarException* CalendarRecord::ExceptionAt(int64_t midnight) const {
    const CalendarException* found = nullptr;
    WalkChain(this, [&](const CalendarRecord& cal) {
        const auto it = cal.m_exceptions.find(midnight);
        if (it == cal.m_exceptions.end()) return false;
        found = &it->second;
        return true;
    });
    return found;
}

int64_t CalendarRecord::NextExceptionKey(int64_t from) const {
    int64_t next = kNoKey;
    WalkChain(this, [&](const CalendarRecord& cal) {
        const auto it = cal.m_exceptions.lower_bound(from);
        if (it != cal.m_exceptions.end()) next = std::min(next, it->first);
        return false;
    });
    return next;
}

const std::vector<WorkPeriod>& CalendarRecord::PeriodsOn(int64_t midnight) const {
    if (const CalendarException* exception = ExceptionAt(midnight)) return exception->periods;
    return m_dayByWeekday[size_t(WeekdayIndex(midnight))]->periods;
}

const std::vector<WorkPeriod>& CalendarRecord::PeriodsOnWalk(int64_t midnight, int weekday,
                                                             int64_t& nextKey) const {
    if (nextKey >= midnight + kDay) return m_dayByWeekday[size_t(weekday)]->periods;
    nextKey = NextExceptionKey(midnight + kDay);
    if (const CalendarException* exception = ExceptionAt(midnight)) return exception->periods;
    return m_dayByWeekday[size_t(weekday)]->periods;
}

int64_t CalendarRecord::WeekMinutes() const {
    int64_t sum = 0;
    for (const CalendarDay* day : m_dayByWeekday)
        sum += WindowMinutes(day->periods, 0, kMinutesPerDay);
    return sum;
}

const CalendarException* CalendarRecord::FindException(const s_date& date) const {
    return ExceptionAt(DayStart(ClampInstant(date.seconds())));
}

CalendarException* CalendarRecord::AddException(int64_t midnight) {
    auto [it, inserted] = m_exceptions.try_emplace(midnight);
    if (inserted) it->second.day = s_date(midnight);
    return &it->second;
}

int32_t CalendarRecord::GetPeriodCount(const s_date& date) const {
    const auto& periods = PeriodsOn(DayStart(ClampInstant(date.seconds())));
    return int32_t(std::min<size_t>(periods.size(), size_t(std::numeric_limits<int32_t>::max())));
}

std::optional<WorkHours> CalendarRecord::WorkHoursOn(const s_date& date) const {
    return HoursOf(PeriodsOn(DayStart(ClampInstant(date.seconds()))));
}

std::optional<WorkHours> CalendarRecord::UsualWorkHours() const {
    std::optional<WorkHours> usual;
    int usualCount = 0;
    std::vector<WorkHours> seen;
    for (int weekday : {2, 3, 4, 5, 6, 7, 1}) {  // Monday first
        const auto day = m_weekdays.find(weekday);
        if (day == m_weekdays.end()) continue;
        if (const auto hours = HoursOf(day->second.periods)) seen.push_back(*hours);
    }
    for (const WorkHours& hours : seen) {
        const int count = int(std::count(seen.begin(), seen.end(), hours));
        if (count > usualCount) usual = hours, usualCount = count;
    }
    return usual;
}

const WorkPeriod* CalendarRecord::GetPeriod(const s_date& date, uint32_t index) const {
    const auto& periods = PeriodsOn(DayStart(ClampInstant(date.seconds())));
    return index < periods.size() ? &periods[index] : nullptr;
}

int64_t CalendarRecord::SumMinutes(int64_t start, int64_t end, bool useCache) const {
    const int64_t startDay = DayStart(start);
    const int64_t endDay = DayStart(end);
    const int64_t startMinute = MinuteOfDay(start);
    const int64_t endMinute = MinuteOfDay(end);

    if (const WorkTable* table = GetWorkTable()) {
        const int64_t i = table->Index(startDay);
        const int64_t j = table->Index(endDay);
        if (i >= 0 && j >= 0) return table->Minutes(i, startMinute, j, endMinute);
    }

    const DayCache* cache = useCache ? m_dayCache.load(std::memory_order_acquire) : nullptr;

    int64_t nextKey = NextExceptionKey(startDay);
    int64_t weekMinutes = -1;
    int weekday = WeekdayIndex(startDay);
    int64_t sum = 0;
    for (int64_t day = startDay; day <= endDay;) {
        // Only interior days count whole, so the cache and week steps never change the answer.
        if (day != startDay && day != endDay) {
            uint32_t cached = 0;
            if (cache && cache->Find(day, cached)) {
                sum += cached;
                day += kDay;
                weekday = (weekday + 1) % 7;
                continue;
            }
            // Whole weeks before the next exception day and the end day are all alike.
            const int64_t weeks = std::min(nextKey - day, endDay - day) / kWeek;
            if (weeks > 0) {
                if (weekMinutes < 0) weekMinutes = WeekMinutes();
                sum += weeks * weekMinutes;
                day += weeks * kWeek;
                continue;
            }
        }
        const std::vector<WorkPeriod>& periods = PeriodsOnWalk(day, weekday, nextKey);
        sum += WindowMinutes(periods, day == startDay ? startMinute : 0,
                             day == endDay ? endMinute : kMinutesPerDay);
        day += kDay;
        weekday = (weekday + 1) % 7;
    }
    return sum;
}

uint32_t CalendarRecord::WorkingMinutesBetween(const s_date& start, const s_date& end) const {
    if (!start.less(end)) return 0;
    const int64_t sum =
        SumMinutes(ClampInstant(start.seconds()), ClampInstant(end.seconds()), false);
    return uint32_t(std::min(sum, kMaxMinutes));
}

uint32_t CalendarRecord::WorkingMinutesBetweenCached(const s_date& start, const s_date& end) const {
    if (!start.less(end)) return 0;
    const int64_t sum =
        SumMinutes(ClampInstant(start.seconds()), ClampInstant(end.seconds()), true);
    return uint32_t(std::min(sum, kMaxMinutes));
}

s_date CalendarRecord::AddWorkingHours(s_date start, s_dur hours) const {
    const double minutes = hours.Hours() * 60.0;
    // Under a minute (also negative or not a number): nothing to add.
    if (!(minutes >= 1.0)) return s_date(start.seconds());
    int64_t remaining = minutes >= double(kMaxMinutes) ? kMaxMinutes : int64_t(minutes);

    const int64_t startSeconds = ClampInstant(start.seconds());
    int64_t day = DayStart(startSeconds);
    int64_t from = MinuteOfDay(startSeconds);
    if (const WorkTable* table = GetWorkTable()) {
        const int64_t i = table->Index(day);
        if (i >= 0) {
            const std::vector<WorkPeriod>& periods = table->Periods(i);
            const int64_t capacity = WindowMinutes(periods, from, kMinutesPerDay);
            if (remaining <= capacity) return InstantInDay(periods, day, from, remaining);
            remaining -= capacity;
            // The first later day by whose end the running sum has grown by what is left.
            const auto& running = table->running;
            const int64_t base = running[size_t(i + 1)];
            const auto reached =
                std::lower_bound(running.begin() + (i + 2), running.end(), base + remaining);
            if (reached != running.end()) {
                const int64_t j = (reached - running.begin()) - 1;
                return InstantInDay(table->Periods(j), table->firstDay + j * kDay, 0,
                                    remaining - (running[size_t(j)] - base));
            }
            remaining -= running.back() - base;
            day = table->firstDay + table->days * kDay;
            from = 0;
        }
    }
    return AddMinutesFrom(day, from, remaining);
}

s_date CalendarRecord::AddMinutesFrom(int64_t day, int64_t from, int64_t remaining) const {
    int weekday = WeekdayIndex(day);
    int64_t nextKey = NextExceptionKey(day);
    const int64_t weekMinutes = WeekMinutes();
    for (;;) {
        if (day > kInstantLimit) return s_date();
        if (from == 0 && nextKey - day >= kWeek) {
            if (weekMinutes == 0) {
                // Only exception days can hold working time now.
                if (nextKey >= kNoKey) return s_date();
                const int64_t days = (DayStart(nextKey) - day) / kDay;
                day += days * kDay;
                weekday = int((weekday + days) % 7);
                continue;
            }
            const int64_t weeks = std::min((remaining - 1) / weekMinutes, (nextKey - day) / kWeek);
            if (weeks > 0) {
                remaining -= weeks * weekMinutes;
                day += weeks * kWeek;
                continue;
            }
        }
        const std::vector<WorkPeriod>& periods = PeriodsOnWalk(day, weekday, nextKey);
        const int64_t capacity = WindowMinutes(periods, from, kMinutesPerDay);
        if (remaining <= capacity) return InstantInDay(periods, day, from, remaining);
        remaining -= capacity;
        day += kDay;
        weekday = (weekday + 1) % 7;
        from = 0;
    }
}

void CalendarRecord::BuildDayCache(const s_date& from, const s_date& to) {
    // Built once: readers may already be using the published block.
    if (m_dayCache.load(std::memory_order_acquire)) return;
    const int64_t first = DayStart(ClampInstant(from.seconds()));
    const int64_t end = ClampInstant(to.seconds());
    // Days whose midnight lies before `to`; a range the wrong way round caches nothing.
    int64_t days = end > first ? (end - first + kDay - 1) / kDay : 0;
    days = std::min(days, kMaxCacheDays);
    auto cache = std::make_unique<DayCache>();
    cache->firstDay = first;
    cache->minutes.resize(size_t(days));
    for (int64_t i = 0; i < days; ++i) {
        const int64_t minutes = WindowMinutes(PeriodsOn(first + i * kDay), 0, kMinutesPerDay);
        cache->minutes[size_t(i)] = uint32_t(std::min(minutes, kMaxMinutes));
    }
    const DayCache* expected = nullptr;
    if (m_dayCache.compare_exchange_strong(expected, cache.get(), std::memory_order_release,
                                           std::memory_order_relaxed))
        cache.release();  // now owned through the pointer
}

void SetWorkTableSpans(Document& doc) {
    // Activities' dates stray past their projects' ones (late dates, actuals before the planned
    // start); what lies outside the span is still counted, only walked day by day.
    constexpr int64_t kMargin = 1827 * kDay;
    int64_t first = 0, last = 0;
    bool any = false;
    for (const auto& p : doc.projects) {
        if (!p) continue;
        for (const s_date* d : {&p->plan_start_date, &p->last_recalc_date, &p->plan_end_date,
                                &p->scd_end_date}) {
            if (d->is_null()) continue;
            const int64_t t = ClampInstant(d->seconds());
            first = any ? std::min(first, t) : t;
            last = any ? std::max(last, t) : t;
            any = true;
        }
    }
    if (!any) return;
    const s_date from(first - kMargin), to(last + kMargin);
    for (const auto& c : doc.calendars) {
        if (c) c->SetWorkTableSpan(from, to);
    }
}

uint32_t CalendarRecord::CachedDayMinutes(const s_date& date) const {
    const DayCache* cache = m_dayCache.load(std::memory_order_acquire);
    uint32_t minutes = 0;
    return cache && cache->Find(date.seconds(), minutes) ? minutes : 0;
}

uint32_t CalendarRecord::DayMinutes(int64_t midnight) const {
    // Near the instant limits the counted day is clamped short while the cached one is whole.
    if (midnight >= -kInstantLimit && midnight <= kInstantLimit - kDay) {
        if (const WorkTable* table = GetWorkTable()) {
            const int64_t i = table->Index(midnight);
            if (i >= 0)
                return uint32_t(std::min(
                    table->running[size_t(i + 1)] - table->running[size_t(i)], kMaxMinutes));
        }
        const DayCache* cache = m_dayCache.load(std::memory_order_acquire);
        uint32_t minutes = 0;
        if (cache && cache->Find(midnight, minutes)) return minutes;
    }
    return WorkingMinutesBetween(s_date(midnight), s_date(midnight + kDay));
}

namespace {
constexpr int64_t kDayNumberOf1970 = 25569;  // 1970-01-01 counted from 1899-12-30
constexpr int64_t kLastDayNumber = 2958465;  // 9999-12-31
}  // namespace

bool ParseCalendarData(CalendarRecord& calendar, const std::wstring& text) {
    data_parser parser(text);
    data_node root(&parser);
    root.parse();
    const std::wstring rootName = root.get_name();
    if (!rootName.empty() && rootName != L"CalendarData") return true;

    if (const data_node* days = root.find_child(L"DaysOfWeek")) {
        for (const auto& dayNode : days->Children()) {
            if (!dayNode) continue;
            const int64_t weekday = ReadLong(dayNode->get_name());
            if (weekday < 1 || weekday > 7) continue;
            ReadPeriods(*dayNode, calendar.m_dayByWeekday[size_t(weekday - 1)]->periods);
        }
    }
    if (const data_node* exceptions = root.find_child(L"Exceptions")) {
        for (const auto& node : exceptions->Children()) {
            if (!node) continue;
            const data_props* dayProp = node->find_prop(L"d");
            if (!dayProp) continue;
            // Days since 1899-12-30, in 64 bits so that days past 2106 keep their date; a number
            // outside 1899-12-30 to 9999-12-31 names no day a schedule holds.
            const int64_t dayNumber = ReadLong(dayProp->get_value());
            if (dayNumber < 0 || dayNumber > kLastDayNumber) continue;
            const int64_t key = (dayNumber - kDayNumberOf1970) * 86400;
            // The first node of a day wins; later ones for the same day are dropped.
            if (calendar.m_exceptions.count(key) != 0) continue;
            ReadPeriods(*node, calendar.AddException(key)->periods);
        }
    }
    return true;
}

const CalendarRecord& StandardWorkweek() {
    static const CalendarRecord* const week = [] {
        auto* calendar = new CalendarRecord();
        calendar->clndr_name = s_string(L"Standard 5 Day Workweek");
        std::wstring days = L"(0||CalendarData()((0||DaysOfWeek()((0||1()())";
        for (int day = 2; day <= 6; ++day)
            days += L"(0||" + std::to_wstring(day) +
                    L"()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))";
        days += L"(0||7()())))(0||Exceptions()())))";
        ParseCalendarData(*calendar, days);
        return calendar;
    }();
    return *week;
}

namespace {

template <class V>
void SetFactorsOnce(V& value, const CalendarRecord& calendar) {
    if (value.FactorsFromCalendar()) return;
    value.SetFactors(calendar.day_hr_cnt.as_double(), calendar.week_hr_cnt.as_double(),
                     calendar.month_hr_cnt.as_double(), calendar.year_hr_cnt.as_double());
    value.SetFactorsFromCalendar(true);
}

}  // namespace

void TakeCalendarFactors(s_dur& value, const CalendarRecord& calendar) {
    SetFactorsOnce(value, calendar);
}

void TakeCalendarFactors(s_unit& value, const CalendarRecord& calendar) {
    SetFactorsOnce(value, calendar);
}

}  // namespace kestrel::document
