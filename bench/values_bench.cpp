// Parses millions of dates, numbers and durations as they stand in XER text and prints the cost per
// value as JSON. Usage: values_bench [COUNT]   (10,000,000 by default)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_util.h"
#include "values/date_parse.h"
#include "values/s_date.h"
#include "values/s_dur.h"
#include "values/text_convert.h"

namespace {

using kestrel::bench::KeepAlive;
using kestrel::bench::Stopwatch;

// A pool of distinct texts, cycled so the parser sees varied input without the loop paying for
// text generation.
std::vector<std::string> MakeDates() {
    std::vector<std::string> out;
    char buf[32];
    for (int i = 0; i < 4096; ++i) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", 2000 + i % 30, 1 + i % 12,
                      1 + i % 28, i % 24, (i * 7) % 60);
        out.emplace_back(buf);
    }
    return out;
}

std::vector<std::string> MakeNumbers() {
    std::vector<std::string> out;
    char buf[32];
    for (int i = 0; i < 4096; ++i) {
        if (i % 3 == 0)
            std::snprintf(buf, sizeof buf, "%d", i * 37);
        else if (i % 3 == 1)
            std::snprintf(buf, sizeof buf, "%d.%02d", i * 13, i % 100);
        else
            std::snprintf(buf, sizeof buf, "-%d.5", i);
        out.emplace_back(buf);
    }
    return out;
}

template <typename Parse>
double NanosecondsPerValue(const std::vector<std::string>& pool, long count, Parse parse) {
    Stopwatch watch;
    const size_t mask = pool.size() - 1;  // pool sizes are powers of two
    for (long i = 0; i < count; ++i) parse(pool[size_t(i) & mask]);
    return watch.Seconds() * 1e9 / double(count);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 10'000'000L;
    if (count <= 0) {
        std::fprintf(stderr, "usage: values_bench [COUNT]\n");
        return 2;
    }
    const auto dates = MakeDates();
    const auto numbers = MakeNumbers();

    const double dateNs = NanosecondsPerValue(dates, count, [](const std::string& s) {
        kestrel::s_date d(kestrel::ParseXerDate(std::string_view(s)).value_or(0));
        KeepAlive(d.as_int64());
    });
    const double numberNs = NanosecondsPerValue(numbers, count, [](const std::string& s) {
        KeepAlive(kestrel::ParseDouble(std::string_view(s)));
    });
    const double durationNs = NanosecondsPerValue(numbers, count, [](const std::string& s) {
        kestrel::s_dur d(kestrel::ParseDouble(std::string_view(s)));
        KeepAlive(d.as_double());
    });

    std::printf(
        "{\"values\": %ld, \"date_ns\": %.2f, \"number_ns\": %.2f, \"duration_ns\": %.2f, "
        "\"peak_rss_kb\": %lld}\n",
        count, dateNs, numberNs, durationNs, static_cast<long long>(kestrel::bench::PeakRssKb()));
    return 0;
}
