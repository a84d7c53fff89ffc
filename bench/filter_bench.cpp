// filter_bench: the filter list, the auto-filter popup and the find box at scale.
//
//   filter_bench FILE.xer
//
// Loads the file with the built-in "Default Activities" layout (bands per WBS node) and times,
// as the best of several runs in CPU time of the thread: the filter list's OK with one built-in
// filter (the set made and the table built anew), the value list an auto-filter popup opens with
// for several columns, its OK with one value unticked (the table built anew), and a search that
// finds nothing, through every listed row and through every band collapsed. Prints JSON with
// milliseconds and peak RSS.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "bench_util.h"
#include "catalogue/field_ids.h"
#include "layouts/filter_list.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"
#include "model/document.h"
#include "platform/paths.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/auto_filter.h"
#include "views/find_search.h"

namespace {

using namespace kestrel;
using namespace kestrel::view;

constexpr int kRuns = 7;

double BestMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    return bench::BestMs(kRuns, prepare, work);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: filter_bench FILE.xer\n");
        return 2;
    }
    LabelTable::Instance().SetUpLanguage(L"ENU");
    namespace fs = std::filesystem;
    const fs::path userData =
        fs::temp_directory_path() / ("kestrel_filter_bench_" + std::to_string(getpid()));
    ViewSet views(ViewSetFolders{platform::ProgramFolder(), userData});
    auto loaded = std::make_unique<document::Document_xer>();
    if (!loaded->LoadFromFile(argv[1])) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    document::Document* doc = views.SetDocument(std::move(loaded));
    views.PrepareLayouts({});
    Layout* layout = views.GetActivityLayout();
    if (!layout || !layout->GetColumnSet()) {
        std::fprintf(stderr, "no activity layout: is Layouts/ beside the program?\n");
        return 1;
    }
    ActivityTableView table(doc);
    table.SetLayout(layout);
    table.Rebuild();
    const size_t allRows = table.GetVisibleRows().Size();

    // The filter list's OK with "Not Started" checked: parameters, the set, the tree anew.
    Filter* notStarted = views.FindActivityFilter(-2);
    size_t filteredRows = 0;
    const double applyMs = BestMs(nullptr, [&] {
        layout->SetFilterSet(MakeChosenFilterSet(doc, {{notStarted, L"", L""}}, kAll));
        table.ClearRevealedActivities();
        table.Regroup();
        filteredRows = table.GetVisibleRows().Size();
    });
    layout->SetFilterSet(nullptr);
    table.Regroup();

    // The auto-filter popup's value list of a column, opened and closed.
    struct Column { const char* name; uint32_t field; size_t values = 0; double ms = 0; };
    Column columns[] = {{"activity_id", 120}, {"activity_name", 122}, {"status", 123},
                        {"start", 74}, {"total_float", 82}};
    for (Column& c : columns) {
        c.ms = BestMs(nullptr, [&] {
            AutoFilterSession session(doc, layout, c.field);
            c.values = session.Values().size();
        });
    }

    // An auto-filter's OK with the first value of a column unticked: the filter made and the
    // tree built anew, every row judged by the text its value shows.
    Column applied[] = {
        {"remaining_duration", 80}, {"start", 74}, {"status", 123}, {"activity_name", 122}};
    for (Column& c : applied) {
        std::unique_ptr<AutoFilterSession> session;
        std::vector<bool> checks;
        c.ms = BestMs(
            [&] {
                session.reset();
                layout->ClearAutoFilter();
                session = std::make_unique<AutoFilterSession>(doc, layout, c.field);
                checks.assign(session->Values().size(), true);
                if (!checks.empty()) checks.front() = false;
            },
            [&] {
                session->Apply(checks);
                table.Regroup();
                c.values = table.GetVisibleRows().Size();
            });
    }
    layout->ClearAutoFilter();
    table.Regroup();

    // A search for a text no activity name holds: down through every listed row, and through
    // every band collapsed (each searched inside).
    FindOptions options;
    options.fieldId = document::kActivityNameField;
    FindOutcome outcome = FindOutcome::Found;
    const double findMs = BestMs(nullptr, [&] {
        outcome = FindNextRow(table, document::kActivityNameField, L"no such activity", options);
    });
    table.CollapseAll();
    const size_t collapsedRows = table.GetVisibleRows().Size();
    const double findCollapsedMs = BestMs(nullptr, [&] {
        outcome = FindNextRow(table, document::kActivityNameField, L"no such activity", options);
    });

    std::printf("{\n  \"activities\": %zu,\n  \"rows_listed\": %zu,\n", doc->activities.size(), allRows);
    std::printf("  \"apply_filter_ms\": %.2f,\n  \"rows_after_filter\": %zu,\n", applyMs, filteredRows);
    std::printf("  \"auto_filter_open\": {");
    for (size_t i = 0; i < std::size(columns); ++i)
        std::printf("%s\"%s\": {\"values\": %zu, \"ms\": %.2f}", i ? ", " : "", columns[i].name,
                    columns[i].values, columns[i].ms);
    std::printf("},\n  \"auto_filter_apply\": {");
    for (size_t i = 0; i < std::size(applied); ++i)
        std::printf("%s\"%s\": {\"rows_after\": %zu, \"ms\": %.2f}", i ? ", " : "",
                    applied[i].name, applied[i].values, applied[i].ms);
    std::printf("},\n  \"find_no_match_ms\": %.2f,\n  \"find_no_match_collapsed_ms\": %.2f,\n",
                findMs, findCollapsedMs);
    std::printf("  \"rows_listed_collapsed\": %zu,\n  \"found\": %s,\n", collapsedRows,
                outcome == FindOutcome::Found ? "true" : "false");
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    std::error_code ignored;
    fs::remove_all(userData, ignored);
    return 0;
}
