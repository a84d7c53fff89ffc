// Builds many catalogues, as a session that opens files and baselines does, and resolves every
// column name of a TASK table header through each one. Prints JSON: microseconds per catalogue and
// peak RSS.
#include <cstdio>
#include <memory>
#include <string_view>

#include "bench_util.h"
#include "catalogue/field_catalog.h"
#include "task_columns.h"
#include "values/label_table.h"

int main() {
    using kestrel::bench::Stopwatch;
    kestrel::LabelTable::Instance().SetUpLanguage(L"ENU");
    constexpr int kCatalogues = 10000;

    size_t resolved = 0;
    double buildSeconds = 0;
    double resolveSeconds = 0;
    Stopwatch total;
    for (int i = 0; i < kCatalogues; ++i) {
        Stopwatch step;
        auto catalog = std::make_unique<kestrel::document::FieldCatalog>();
        buildSeconds += step.Seconds();
        step.Restart();
        for (std::string_view column : kestrel::bench::kTaskColumns) {
            if (catalog->FindByXerName(kestrel::document::FieldTable::Activity, column)) ++resolved;
        }
        resolveSeconds += step.Seconds();
    }
    const double totalSeconds = total.Seconds();

    std::printf(
        "{\"catalogues\": %d, \"task_columns\": %zu, \"resolved_per_catalogue\": %zu, "
        "\"us_per_catalogue\": %.2f, \"build_us_per_catalogue\": %.2f, "
        "\"resolve_us_per_catalogue\": %.2f, "
        "\"peak_rss_kb\": %lld}\n",
        kCatalogues, std::size(kestrel::bench::kTaskColumns), resolved / kCatalogues,
        totalSeconds * 1e6 / kCatalogues, buildSeconds * 1e6 / kCatalogues,
        resolveSeconds * 1e6 / kCatalogues, static_cast<long long>(kestrel::bench::PeakRssKb()));
    return 0;
}
