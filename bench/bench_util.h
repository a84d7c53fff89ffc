#pragma once
// Small helpers shared by the benchmark programs: wall-clock timing, peak resident memory and
// JSON text.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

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

/// Processor seconds this process has used so far, user and system, over all its threads: on a
/// busy machine it says more about the work done than the wall clock.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// CPU time of this thread in milliseconds: other work on a shared machine does not count.
inline double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

/// The best of `runs` runs of `work`, in milliseconds of thread time; `prepare` runs untimed
/// before each.
inline double BestMs(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        const double start = ThreadMs();
        work();
        best = std::min(best, ThreadMs() - start);
    }
    return best;
}

/// Keeps the optimiser from discarding a computed value.
template <typename T>
inline void KeepAlive(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

/// A JSON string of text: stored text (bytes 0-255, one per character), or text read from a
/// workbook, whose characters past U+FFFF are written as their UTF-16 pairs of escapes.
inline std::string Json(const std::wstring& text) {
    std::string out = "\"";
    auto escape = [&out](uint32_t unit) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
        out += buffer;
    };
    for (wchar_t c : text) {
        const uint32_t code = uint32_t(c);
        if (c == L'"' || c == L'\\') {
            out += '\\';
            out += char(c);
        } else if (code >= 0x10000 && code <= 0x10FFFF) {
            escape(0xD800 + ((code - 0x10000) >> 10));
            escape(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else if (code < 0x20 || code >= 0x7F) {
            escape(code <= 0xFFFF ? code : 0xFFFD);  // past U+10FFFF: no character
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

}  // namespace kestrel::bench
