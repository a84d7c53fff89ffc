// rows_bench: the row machinery of the tables on a real file.
//
//   rows_bench FILE.xer
//
// Loads the file (not timed with the rows), then times: grouping every activity by WBS into bands
// found through the per-parent band index ("group_by_wbs_ms", rows and bands made included);
// flattening the tree after every other band is collapsed ("flatten_after_collapse_ms", the
// activity table's rules, best of five); the Finish total of every band, all activities once
// ("totals_column_ms"), and the same for a working-time duration column; with the wx back end
// and a display (xvfb-run), one paint of a 60 x 12 table ("paint_wx_ms"). Prints JSON with peak
// RSS.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench_util.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "loading/xer/xer_document.h"
#include "values/label_table.h"
#include "views/group_item.h"
#include "views/visible_row_list.h"
#ifdef KESTREL_HAVE_PAINT_WX
#include "paint_wx.h"
#endif

namespace {

using namespace kestrel;
using namespace kestrel::view;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rows_bench FILE.xer\n");
        return 2;
    }
    LabelTable::Instance().SetUpLanguage(L"ENU");
    bench::Stopwatch clock;
    auto document = std::make_unique<document::Document_xer>();
    if (!document->LoadFromFile(argv[1])) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const double loadSeconds = clock.Seconds();
    const size_t activities = document->activities.size();

    GroupBy byWbs;
    byWbs.fieldId = document::kActivityWbsField;
    byWbs.owner = document.get();

    // Group: one band per distinct WBS value under the root.
    clock.Restart();
    auto root = RootRow::Create();
    GroupBandIndex bands(byWbs);
    for (const auto& task : document->activities) {
        auto row = std::make_unique<ActivityRow>(*task);
        const s_val& key = *row->GetFieldValue(document::kActivityWbsField);
        GroupRow* band = bands.Find(*root, key);
        if (!band) {
            auto item = std::make_unique<ActivityGroupItem>(key, byWbs, nullptr);
            item->activity = task.get();
            band = bands.Add(*root, std::make_unique<GroupRow>(std::move(item)));
        }
        row->SetLevel(2);
        band->AddChild(std::move(row));
    }
    const double groupMs = clock.Seconds() * 1e3;
    const size_t bandCount = root->Children().size();

    const FlattenRules rules{.hideEmptyGroups = true, .mapActivities = true,
                             .leavesAreTerminal = true};
    VisibleRowList list;
    clock.Restart();
    list.Flatten(*root, rules);
    const double flattenFullMs = clock.Seconds() * 1e3;
    const size_t listedFull = list.Size();

    for (size_t i = 0; i < root->Children().size(); i += 2) root->Children()[i]->SetExpanded(false);
    // The best of a few runs: a flattening is short enough for a busy machine to blur one.
    double flattenCollapsedMs = 1e9;
    for (int run = 0; run < 5; ++run) {
        clock.Restart();
        list.Clear();
        list.Flatten(*root, rules);
        flattenCollapsedMs = std::min(flattenCollapsedMs, clock.Seconds() * 1e3);
    }
    const size_t listedCollapsed = list.Size();

    auto totalsOf = [&root](int field) {
        size_t present = 0;
        for (const auto& band : root->Children())
            present += band->GetFieldValue(field)->is_null() ? 0 : 1;
        return present;
    };
    clock.Restart();
    const size_t finishes = totalsOf(document::kActivityFinishField);
    const double totalsMs = clock.Seconds() * 1e3;
    clock.Restart();
    const size_t durations = totalsOf(document::kActivityAtCompletionDurationField);
    const double durationMs = clock.Seconds() * 1e3;
    bench::KeepAlive(finishes + durations);

    std::printf("{\n  \"file\": \"%s\",\n  \"activities\": %zu,\n  \"load_seconds\": %.3f,\n",
                argv[1], activities, loadSeconds);
    std::printf("  \"wbs_bands\": %zu,\n  \"group_by_wbs_ms\": %.2f,\n", bandCount, groupMs);
    std::printf("  \"flatten_ms\": %.2f,\n  \"listed\": %zu,\n", flattenFullMs, listedFull);
    std::printf("  \"flatten_after_collapse_ms\": %.2f,\n  \"listed_after_collapse\": %zu,\n",
                flattenCollapsedMs, listedCollapsed);
    std::printf("  \"totals_column_ms\": %.2f,\n  \"totals_duration_column_ms\": %.2f,\n",
                totalsMs, durationMs);
#ifdef KESTREL_HAVE_PAINT_WX
    // A 60 x 12 table painted through the wx back end; left out without a display.
    if (const auto paintMs = bench::PaintWxMs())
        std::printf("  \"paint_wx_ms\": %.3f,\n", *paintMs);
#endif
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return 0;
}
