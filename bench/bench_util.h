#pragma once
// Small helpers shared by the benchmark programs: wall-clock timing and peak resident memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>

namespace kestrel::bench {

/// Seconds elapsed since construction or the last Restart().
class Stopwatch {
public:
    Stopwatch() : m_start(Clock::now()) {}
    void Restart() { m_start = Clock::now(); }
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start;
};

/// Peak resident set size of this process so far, in KiB.
inline int64_t PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // Linux reports KiB
}

/// Keeps the optimiser from discarding a computed value.
template <typename T>
inline void KeepAlive(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace kestrel::bench
