// layouts_bench: what the layouts add to opening a file, and the speed of the built-in filters.
//
//   layouts_bench FILE.xer
//
// Loads the file (not timed as part of the layouts), then times the view set's part of the open
// with a user data folder that holds a column and filters file for every layout (written by a
// first, untimed open): the 23 built-in layouts with their column files, "Lookahead...", fitting
// the layouts to the file and reading the filters files. Then evaluates every activity filter over
// every activity and prints the milliseconds of each, with peak RSS, as JSON.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "layouts/row.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"
#include "platform/paths.h"
#include "values/label_table.h"

namespace {

using namespace kestrel;
using namespace kestrel::view;
namespace fs = std::filesystem;

std::unique_ptr<document::Document_xer> Load(const char* path) {
    auto document = std::make_unique<document::Document_xer>();
    if (!document->LoadFromFile(path)) return nullptr;
    return document;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: layouts_bench FILE.xer\n");
        return 2;
    }
    LabelTable::Instance().SetUpLanguage(L"ENU");
    const fs::path userData =
        fs::temp_directory_path() / ("kestrel_layouts_bench_" + std::to_string(getpid()));
    fs::remove_all(userData);
    const ViewSetFolders folders{platform::ProgramFolder(), userData};

    bench::Stopwatch clock;
    auto document = Load(argv[1]);
    if (!document) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const double loadSeconds = clock.Seconds();
    const size_t activities = document->activities.size();

    // A first open writes every configuration file, so that the timed open reads them all.
    {
        ViewSet first(folders);
        first.SetDocument(Load(argv[1]));
        first.PrepareLayouts({});
        if (!first.SaveColumnConfigs(true)) {
            std::fprintf(stderr, "layouts_bench: the configuration files cannot be written\n");
            return 1;
        }
    }

    ViewSet views(folders);
    views.SetDocument(std::move(document));
    clock.Restart();
    views.LoadBuiltInLayouts();
    views.LoadCustomLayouts();
    const double builtIn = clock.Seconds();
    clock.Restart();
    views.AddLookaheadFilter();
    views.PruneLayouts();
    views.AdjustGanttBars();
    views.PruneWbsGanttEntries();
    views.PruneProjectGanttEntries();
    const double adjust = clock.Seconds();
    clock.Restart();
    views.LoadFilterConfigs();
    const double filterFiles = clock.Seconds();

    size_t layouts = 0;
    for (int t = 0; t < kViewTypeCount; ++t) layouts += views.Layouts(ViewType(t)).size();

    std::vector<std::unique_ptr<ActivityRow>> rows;
    rows.reserve(activities);
    for (const auto& task : views.GetDocument()->activities)
        rows.push_back(std::make_unique<ActivityRow>(*task));

    std::printf("{\n  \"file\": \"%s\",\n  \"activities\": %zu,\n  \"load_seconds\": %.3f,\n",
                argv[1], activities, loadSeconds);
    std::printf(
        "  \"layouts\": %zu,\n  \"open_ms\": {\"layout_files\": %.2f, \"lookahead_and_fitting\": "
        "%.2f, "
        "\"filter_files\": %.2f, \"total\": %.2f},\n",
        layouts, builtIn * 1e3, adjust * 1e3, filterFiles * 1e3,
        (builtIn + adjust + filterFiles) * 1e3);
    std::printf("  \"filters_ms\": [\n");
    double worst = 0.0;
    const auto& filters = views.ActivityFilters();
    for (size_t i = 0; i < filters.size(); ++i) {
        const Filter& filter = *filters[i];
        clock.Restart();
        size_t kept = 0;
        for (const auto& row : rows) kept += filter.Evaluate(*row) ? 1 : 0;
        const double ms = clock.Seconds() * 1e3;
        worst = std::max(worst, ms);
        bench::KeepAlive(kept);
        std::printf("    {\"id\": %d, \"name\": %s, \"kept\": %zu, \"ms\": %.2f}%s\n", filter.Id(),
                    bench::Json(filter.Name()).c_str(), kept, ms,
                    i + 1 < filters.size() ? "," : "");
    }
    std::printf("  ],\n  \"slowest_filter_ms\": %.2f,\n  \"peak_rss_kb\": %lld\n}\n", worst,
                static_cast<long long>(bench::PeakRssKb()));
    fs::remove_all(userData);
    return 0;
}
