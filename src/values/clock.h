#pragma once
// The one source of "now" for dates: the system clock, which tests may replace.
//
//   const int64_t now = WallClockNow();  // compares with any stored date
#include <cstdint>

namespace kestrel {

/// Seconds since 1970-01-01 00:00 UTC from the system clock, or from the clock a test set.
int64_t SystemSeconds() noexcept;

/// The local time now in the form of every stored date: wall-clock fields as seconds, no zone.
int64_t WallClockNow() noexcept;

/// A replacement for the system clock.
using ClockSource = int64_t (*)();
/// Tests fix "now" with this; null restores the system clock.
void SetClockForTesting(ClockSource source) noexcept;

}  // namespace kestrel
