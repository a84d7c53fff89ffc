#pragma once
// Dates and date-times: seconds since 1970-01-01 00:00 as wall-clock UTC. No time zone ever enters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/s_val.h"

namespace kestrel {

/// A date or date-time field value, with the display marks the schedule model sets.
class s_date final : public s_val {
public:
    /// The null date (seconds 0).
    s_date() noexcept { m_null = 1; }
    explicit s_date(int64_t seconds) noexcept : m_seconds(seconds) {}
    /// 00:00 of that day; fields are not validated (day 0 is the day before the 1st, and so on).
    s_date(int32_t year, int32_t month, int32_t day) noexcept;
    /// That minute of that day, by the same unvalidated conversion.
    s_date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) noexcept;
    /// Text by mode: 0 exchange format (blank text gives the null date), 2 the user's date format;
    /// "CD", "CW" and "CM" are today, start of week and start of month in every mode. Text holding
    /// a date past year 9999 gives the null date.
    s_date(std::wstring_view text, int32_t mode);
    /// Text by mode: 1 spreadsheet cell text; tokens as for wide text; other modes give seconds 0.
    s_date(std::string_view text, int32_t mode);
    s_date(const s_date&) noexcept = default;
    /// Copies everything but the blank flag, which belongs to the target.
    s_date& operator=(const s_date& other) noexcept;

    /// Midnight of the local date now, as a wall-clock time like every stored date.
    static s_date today();
    static s_date start_of_week();
    static s_date start_of_month();

    int64_t seconds() const noexcept { return m_seconds; }
    bool is_blank() const noexcept { return m_blank != 0; }
    void set_blank(bool on) noexcept { m_blank = on ? 1 : 0; }
    /// 1 or 2 show " A", 3 or 4 show "*", anything else nothing.
    uint32_t suffix_kind() const noexcept { return m_suffix; }
    /// Kinds above 255 are kept as 255: they show nothing, as every unused kind does.
    void set_suffix_kind(uint32_t kind) noexcept { m_suffix = kind > 255 ? 255 : uint8_t(kind); }

    /// 1 to 4 by the UTC month.
    int32_t quarter() const noexcept;
    s_date next_day() const noexcept;
    s_date prev_day() const noexcept;
    s_date next_week() const noexcept;
    s_date prev_week() const noexcept;
    s_date next_month_start() const noexcept;
    s_date prev_month_start() const noexcept;
    /// Three months on from the start of this month, never past 1 January of the next year.
    s_date next_quarter_start() const noexcept;

    /// Caption text by style number 4 to 15; empty for any other style.
    std::wstring to_styled_string(int32_t style) const;

    int32_t as_long() const override { return 0; }
    double as_double() const override { return 0.0; }
    int64_t as_int64() const override { return m_seconds; }
    bool as_bool() const override { return false; }
    std::wstring to_string() const override;
    std::wstring to_string_under(const AppSettings& settings) const override;
    s_val* clone() const override { return new s_date(*this); }
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    /// Same seconds and same suffix kind.
    bool equals(const s_val& other) const override;
    /// Different seconds (marks are not looked at).
    bool not_equals(const s_val& other) const override;
    bool is_date() const override { return true; }

private:
    void Take(std::optional<int64_t> seconds) noexcept;

    // Declared before the seconds so that they fill the base's tail padding.
    uint8_t m_blank = 0;
    uint8_t m_suffix = 0;
    int64_t m_seconds = 0;
};

/// Calendar fields of a count of seconds, read as UTC. Defined for every 64-bit count.
struct DateFields {
    int64_t year = 1970;
    int32_t month = 1;    ///< 1-12
    int32_t day = 1;      ///< 1-31
    int32_t weekday = 4;  ///< 0 = Sunday
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};
DateFields BreakDownUtc(int64_t seconds) noexcept;

/// The first and last years whose dates are read, computed and shown.
inline constexpr int64_t kFirstDateYear = 1900;
inline constexpr int64_t kLastDateYear = 9999;
/// 1900-01-01 00:00: earlier instants show no date.
inline constexpr int64_t kFirstDateSecond = -2208988800;
/// True for the seconds that hold no date: 0, the date never set, and instants before 1900.
/// Every other instant, 1900 to 1970 included, is a date.
constexpr bool IsNoDate(int64_t seconds) noexcept {
    return seconds == 0 || seconds < kFirstDateSecond;
}

/// Seconds from 1970 to 1 January of the year (negative before 1970), for 1900-9999; 0 for every
/// other year.
int64_t YearStartSeconds(int64_t year) noexcept;
/// 30 for April, June, September, November; February by leap year; 31 for every other number.
int32_t DaysInMonth(int64_t year, int64_t month) noexcept;
bool IsLeapYear(int64_t year) noexcept;
/// Days of months 1-12; 0 for any other month number.
int32_t MonthLength(int64_t year, int64_t month) noexcept;
/// Midnight of the 1st of a month counted from January of the year, so 0 is the December before
/// and 13 the next January. Saturates instead of wrapping.
s_date MonthStart(int64_t year, int64_t month) noexcept;
/// The unvalidated calendar conversion behind the constructors and parsers: year start, whole
/// months before the month, then days, hours and minutes as counts. Saturates instead of wrapping.
int64_t CalendarSeconds(int64_t year, int64_t month, int64_t day, int64_t hour,
                        int64_t minute) noexcept;

}  // namespace kestrel
