/*
 * Converts between calendar fields and a signed count of seconds since 1970, and builds date
 * stepping, text reading and comparison on top. Fields become seconds through CalendarSeconds or
 * MonthStart, BreakDownUtc turns seconds back into fields, and the month and quarter steps use
 * both directions. The text constructors try the relative tokens first, then hand the text to the
 * parser chosen by their mode. Day, week and month steps stop at the ends of the 64-bit range
 * instead of wrapping. The orderings place null dates after all others.
 */
#include "values/s_date.h"

#include <limits>

#include "values/clock.h"
#include "values/date_parse.h"
#include "values/day_arith.h"

namespace kestrel {
namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

int64_t Clamp128(__int128 v) noexcept {
    if (v < kMin64) return kMin64;
    if (v > kMax64) return kMax64;
    return int64_t(v);
}

// Addition can overflow only when both operands have the same sign, so the sign of b alone tells
// which end was passed.
int64_t SaturatingAdd(int64_t a, int64_t b) noexcept {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? kMax64 : kMin64;
}

// The other operand is read as a date; anything else (the shared missing value) counts as null.
struct Operand {
    bool null;
    int64_t seconds;
};
Operand Read(const s_val& v) noexcept {
    if (!v.is_date()) return {true, 0};
    const auto& d = static_cast<const s_date&>(v);
    return {d.is_null(), d.seconds()};
}

// Indexed by the number of whole months already passed in a common year: entry 2 is 59, the days
// before 1 March.
constexpr int32_t kCumulativeDays[13] = {0,   31,  59,  90,  120, 151, 181,
                                         212, 243, 273, 304, 334, 365};

}  // namespace

s_date MonthStart(int64_t year, int64_t month) noexcept {
    // The year must take its carry before month is overwritten. Floor division makes it work
    // downwards too: month 0 carries -1 and becomes 12, month 13 carries 1 and becomes 1.
    year += FloorDiv(month - 1, 12);
    month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
    return s_date(Clamp128(__int128(DaysFromCivil(year, int32_t(month), 1)) * kDay));
}

bool IsLeapYear(int64_t year) noexcept {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int64_t year, int64_t month) noexcept {
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    if (month == 2) return IsLeapYear(year) ? 29 : 28;
    return 31;
}

int32_t MonthLength(int64_t year, int64_t month) noexcept {
    if (month < 1 || month > 12) return 0;
    return DaysInMonth(year, month);
}

int64_t YearStartSeconds(int64_t year) noexcept {
    // CalendarSeconds adds its day count to this result, so a year outside the range is counted
    // from the start of 1970.
    if (year < kFirstDateYear || year > kLastDateYear) return 0;
    return DaysFromCivil(year, 1, 1) * kDay;
}

int64_t CalendarSeconds(int64_t year, int64_t month, int64_t day, int64_t hour,
                        int64_t minute) noexcept {
    // Months before this one: 1-12 by the calendar, every number past 12 counts 31 days.
    __int128 days = 0;
    // Month numbers of 1 and below add no days, so they all act as January.
    if (month > 1) {
        const int64_t whole = month - 1;
        if (whole <= 12) {
            // The leap day counts only once February has passed: 1 March 2024 has whole = 2,
            // giving 59 + 1 = 60 days.
            days = kCumulativeDays[whole] + (whole >= 2 && IsLeapYear(year) ? 1 : 0);
        } else {
            // Month 14 of a common year has whole = 13, giving 365 + 31 = 396 days.
            days = kCumulativeDays[12] + (IsLeapYear(year) ? 1 : 0) + __int128(whole - 12) * 31;
        }
    }
    days += __int128(day) - 1;
    // The sum is formed in 128 bits because 64-bit day or hour counts could overflow when
    // multiplied; the clamp narrows it afterwards.
    const __int128 total = __int128(YearStartSeconds(year)) + days * kDay + __int128(hour) * 3600 +
                           __int128(minute) * 60;
    return Clamp128(total);
}

DateFields BreakDownUtc(int64_t seconds) noexcept {
    // Days round down and the rest stays non-negative, so times before 1970 work: -1 gives day -1
    // and 86399 seconds, which is 23:59:59 on 31 December 1969.
    const int64_t days = FloorDiv(seconds, kDay);
    const int64_t rest = seconds % kDay < 0 ? seconds % kDay + kDay : seconds % kDay;
    DateFields f;
    f.hour = int32_t(rest / 3600);
    f.minute = int32_t(rest / 60 % 60);
    f.second = int32_t(rest % 60);
    f.weekday = int32_t(days + 4 - FloorDiv(days + 4, 7) * 7);  // 1970-01-01 was a Thursday
    // Counts days from 1 March of year 0, which puts the leap day at the end of each counted year.
    // The calendar repeats every 400 years, or 146097 days. Day 0 gives era 4, doe 135080, yoe
    // 369, doy 306 and mp 10, hence 1 January 1970.
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Taking out the leap days passed so far leaves 365-day years, so the division gives 0 to 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    f.day = int32_t(doy - (153 * mp + 2) / 5 + 1);
    f.month = int32_t(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    f.year = yoe + era * 400 + (f.month <= 2 ? 1 : 0);
    return f;
}

s_date::s_date(int32_t year, int32_t month, int32_t day) noexcept
    : m_seconds(CalendarSeconds(year, month, day, 0, 0)) {}

s_date::s_date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) noexcept
    : m_seconds(CalendarSeconds(year, month, day, hour, minute)) {}

namespace {
// "CD", "CW", "CM" exactly: today, start of week, start of month.
template <typename Char>
bool RelativeToken(std::basic_string_view<Char> text, int64_t& seconds) {
    // The length test also guards the reads of both characters.
    if (text.size() != 2 || text[0] != Char('C')) return false;
    switch (text[1]) {
        case Char('D'): seconds = s_date::today().seconds(); return true;
        case Char('W'): seconds = s_date::start_of_week().seconds(); return true;
        case Char('M'): seconds = s_date::start_of_month().seconds(); return true;
        default: return false;
    }
}
}  // namespace

void s_date::Take(std::optional<int64_t> seconds) noexcept {
    // A missing result leaves seconds 0 and sets the null flag; a present one does not touch the
    // flag.
    m_seconds = seconds.value_or(0);
    if (!seconds) m_null = 1;
}

s_date::s_date(std::wstring_view text, int32_t mode) {
    if (RelativeToken(text, m_seconds)) return;
    if (mode == 0) {
        // Only spaces count as blank here; text with a tab or other white space goes to the
        // parser.
        if (text.find_first_not_of(L' ') == std::wstring_view::npos) {
            m_null = 1;
            return;
        }
        Take(ParseXerDate(text));
    } else if (mode == 2) {
        Take(ParseDateText(text));
    }
}

s_date::s_date(std::string_view text, int32_t mode) {
    if (RelativeToken(text, m_seconds)) return;
    if (mode == 1 && !text.empty()) Take(ParseXlsDate(text));
}

s_date& s_date::operator=(const s_date& other) noexcept {
    // Fields are copied one by one to leave m_blank alone, so a new field has to be added here by
    // hand. The copy constructor does copy m_blank.
    m_seconds = other.m_seconds;
    m_suffix = other.m_suffix;
    m_null = other.m_null;
    return *this;
}

s_date s_date::today() {
    // The user's date, not Greenwich's: stored dates are local wall-clock times.
    return s_date(DayStart(WallClockNow()));
}

s_date s_date::start_of_week() {
    const s_date day = today();
    // Weekday 0 is Sunday, so weeks start on Sunday: a Wednesday goes back 3 days.
    return s_date(day.m_seconds - BreakDownUtc(day.m_seconds).weekday * kDay);
}

s_date s_date::start_of_month() {
    const DateFields f = BreakDownUtc(today().m_seconds);
    return MonthStart(f.year, f.month);
}

int32_t s_date::quarter() const noexcept { return (BreakDownUtc(m_seconds).month - 1) / 3 + 1; }

// These four steps move by whole 86400-second days and keep the time of day.
s_date s_date::next_day() const noexcept { return s_date(SaturatingAdd(m_seconds, kDay)); }
s_date s_date::prev_day() const noexcept { return s_date(SaturatingAdd(m_seconds, -kDay)); }
s_date s_date::next_week() const noexcept { return s_date(SaturatingAdd(m_seconds, 7 * kDay)); }
s_date s_date::prev_week() const noexcept { return s_date(SaturatingAdd(m_seconds, -7 * kDay)); }

s_date s_date::next_month_start() const noexcept {
    const DateFields f = BreakDownUtc(m_seconds);
    // December passes month 13 and January, in prev_month_start, month 0; MonthStart carries both
    // into the neighbouring year. The time of day is dropped.
    return MonthStart(f.year, f.month + 1);
}

s_date s_date::prev_month_start() const noexcept {
    const DateFields f = BreakDownUtc(m_seconds);
    return MonthStart(f.year, f.month - 1);
}

s_date s_date::next_quarter_start() const noexcept {
    const DateFields f = BreakDownUtc(m_seconds);
    // August gives 1 November, while October to December all give 1 January.
    return f.month >= 10 ? MonthStart(f.year + 1, 1) : MonthStart(f.year, f.month + 3);
}

bool s_date::less(const s_val& other) const {
    const Operand b = Read(other);
    // When exactly one side is null, the other comes first. Two nulls fall through to their
    // seconds.
    if (is_null() != b.null) return !is_null();
    return m_seconds < b.seconds;
}

bool s_date::less_equal(const s_val& other) const {
    const Operand b = Read(other);
    if (is_null() != b.null) return !is_null();
    return m_seconds <= b.seconds;
}

bool s_date::greater(const s_val& other) const {
    const Operand b = Read(other);
    if (is_null() != b.null) return is_null();
    return m_seconds > b.seconds;
}

bool s_date::greater_equal(const s_val& other) const {
    const Operand b = Read(other);
    if (is_null() != b.null) return is_null();
    return m_seconds >= b.seconds;
}

bool s_date::equals(const s_val& other) const {
    if (!other.is_date()) return false;
    const auto& b = static_cast<const s_date&>(other);
    // The null flag is not compared, so a null date equals a date holding 0 seconds with the same
    // suffix.
    return m_seconds == b.m_seconds && m_suffix == b.m_suffix;
}

bool s_date::not_equals(const s_val& other) const {
    // An operand that is not a date counts as 0 seconds, as in Read.
    if (!other.is_date()) return m_seconds != 0;
    return m_seconds != static_cast<const s_date&>(other).m_seconds;
}

static_assert(sizeof(s_date) <= 24, "records hold many dates by value");

}  // namespace kestrel
