#pragma once
// Whole-day arithmetic on instants (seconds since 1970-01-01 00:00, no time zone). Division rounds
// down, so that instants before 1970 still fall in their own day.
#include <cstdint>

namespace kestrel {

inline constexpr int64_t kSecondsPerDay = 86400;

/// a / b rounded towards minus infinity; b must not be 0.
constexpr int64_t FloorDiv(int64_t a, int64_t b) noexcept {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// Days from 1970-01-01 to the proleptic Gregorian date; fields are not validated.
// Callers pass years a 64-bit count of seconds can reach (|year| below 3e11), whose day counts fit
// 64 bits with room to spare.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) noexcept {
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

/// Midnight of the day holding t.
constexpr int64_t DayStart(int64_t t) noexcept {
    return FloorDiv(t, kSecondsPerDay) * kSecondsPerDay;
}

/// 0 = Sunday ... 6 = Saturday; 1970-01-01 was a Thursday.
constexpr int WeekdayIndex(int64_t t) noexcept {
    return int(((FloorDiv(t, kSecondsPerDay) + 4) % 7 + 7) % 7);
}

}  // namespace kestrel
