#include "values/clock.h"

#include <atomic>
#include <ctime>

namespace kestrel {
namespace {

std::atomic<ClockSource> g_source{nullptr};

}  // namespace

int64_t SystemSeconds() noexcept {
    const ClockSource source = g_source.load(std::memory_order_acquire);
    return source ? source() : int64_t(std::time(nullptr));
}

int64_t WallClockNow() noexcept {
    const int64_t now = SystemSeconds();
    // The one place the local zone enters: stored dates are the local wall clock of their file.
    const std::time_t t = std::time_t(now);
    std::tm local{};
    if (!localtime_r(&t, &local)) return now;  // beyond the C library's years: no offset known
    return now + int64_t(local.tm_gmtoff);
}

void SetClockForTesting(ClockSource source) noexcept {
    g_source.store(source, std::memory_order_release);
}

}  // namespace kestrel
