// Value objects of compact fields made on first read: the time of the first read of a column (which
// makes the whole column), then of two passes reading every record's value, for date, id and
// number columns of the activities and the assignments of an XER file, and of activity texts joined
// from linked records (resources, predecessors).
//
//   columns_bench FILE   ->   {"file": ..., "columns": [{"table": "TASK", "field": 74, ...}]}
#include <cstdio>
#include <iterator>
#include <string>

#include "bench_util.h"
#include "loading/xer/xer_document.h"

namespace {

using namespace kestrel;
using namespace kestrel::document;

/// A number from a value that reading it costs next to nothing: a text's length.
int64_t Touch(const s_val& v) {
    return v.is_string() ? int64_t(static_cast<const s_string&>(v).size()) : v.as_int64();
}

template <class List>
std::string Measure(const char* table, List& records, int fieldId) {
    int64_t sum = 0;
    bench::Stopwatch watch;
    // The first read makes the whole column.
    sum += records.empty() ? 0 : Touch(*records.back()->GetValue(fieldId));
    const double make = watch.Seconds();
    watch.Restart();
    for (auto& r : records) sum += Touch(*r->GetValue(fieldId));
    const double first = watch.Seconds();
    watch.Restart();
    for (auto& r : records) sum += Touch(*r->GetValue(fieldId));
    const double second = watch.Seconds();
    bench::KeepAlive(sum);
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"table\": \"%s\", \"field\": %d, \"rows\": %zu, \"make_ms\": %.3f, "
                  "\"read_all_ms\": %.3f, \"read_all_again_ms\": %.3f}",
                  table, fieldId, records.size(), make * 1e3, first * 1e3, second * 1e3);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: columns_bench FILE\n");
        return 2;
    }
    Document_xer doc;
    if (!doc.LoadFromFile(argv[1])) {
        std::fprintf(stderr, "columns_bench: %s could not be read\n", argv[1]);
        return 1;
    }
    // Start, Finish and Planned Start of activities; Start, Planned Start and Cost Account of
    // assignments; then numbers: an activity's Original Duration (with its calendar's hours),
    // Budgeted Labor Units and Activity Status, an assignment's Remaining Units and Actual Cost;
    // then an activity's Resources, Predecessors and Successors.
    const std::string columns[] = {
        Measure("TASK", doc.activities, 74),       Measure("TASK", doc.activities, 62),
        Measure("TASK", doc.activities, 66),       Measure("TASKRSRC", doc.assignments, 660),
        Measure("TASKRSRC", doc.assignments, 666), Measure("TASKRSRC", doc.assignments, 646),
        Measure("TASK", doc.activities, 79),       Measure("TASK", doc.activities, 184),
        Measure("TASK", doc.activities, 123),      Measure("TASKRSRC", doc.assignments, 719),
        Measure("TASKRSRC", doc.assignments, 650), Measure("TASK", doc.activities, 150),
        Measure("TASK", doc.activities, 148),      Measure("TASK", doc.activities, 153),
    };
    const std::string file(argv[1]);
    std::printf("{\n  \"file\": %s,\n  \"columns\": [\n",
                bench::Json(std::wstring(file.begin(), file.end())).c_str());
    for (size_t k = 0; k < std::size(columns); ++k)
        std::printf("    %s%s\n", columns[k].c_str(), k + 1 < std::size(columns) ? "," : "");
    std::printf("  ],\n  \"loose_values\": %zu,\n  \"peak_rss_kb\": %lld\n}\n",
                doc.Columns().LooseCount(), (long long)bench::PeakRssKb());
    return 0;
}
