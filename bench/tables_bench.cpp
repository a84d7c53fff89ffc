// table_bench: how fast the activity table answers a click at scale (and the WBS and resource
// tables, after it).
//
//   table_bench FILE.xer
//
// Loads the file and opens the built-in "Default Activities" layout (bands per WBS node, sorted by
// start and code), then times what follows a click: a collapse and the rebuild after it, a sort by
// a header click and the rebuild after it, and a filter change (the whole tree made anew). The
// same is repeated with the WBS hierarchy ("include all"). Paints a 1,600 x 900 client area in
// the middle of the table on the recording back end and, when built with wx and run with a
// display, through the wx back end on a memory bitmap. Prints JSON with milliseconds (the best of
// several runs, in CPU time of the thread) and peak RSS.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench_util.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"
#include "model/document.h"
#include "platform/paths.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/draw/recording_surface.h"
#include "views/resource_table.h"
#include "views/wbs_table.h"

#ifdef KESTREL_BENCH_WX
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "views/draw/wx/wx_surface.h"
#endif

namespace {

using namespace kestrel;
using namespace kestrel::view;

constexpr int kRuns = 11;

double BestMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    return bench::BestMs(kRuns, prepare, work);
}

struct Figures {
    double build = 0, relist = 0, collapse = 0, sort = 0, filter = 0, paint = 0;
    double paintWx = -1;  // negative: not measured (no wx, or no display)
    size_t rows = 0;
};

Figures Measure(ActivityTableView& table, Layout& layout, Filter* filter) {
    Figures f;
    f.build = BestMs(
        [&] {
            table.SetLayout(nullptr);
            table.Regroup();
            table.SetLayout(&layout);
        },
                     [&] { table.Rebuild(); });
    f.rows = table.GetVisibleRows().Size();
    f.relist = BestMs(nullptr, [&] { table.Rebuild(); });
    f.collapse = BestMs([&] { table.Regroup(); }, [&] { table.CollapseAll(); });
    // A header click on the second column and the host's rebuild after it.
    table.Regroup();
    RecordingSurface surface;
    table.GetCanvas().SetSurface(&surface);
    table.Draw({0, 0, 1600, 900});
    const float x = layout.GetColumn(0)->Width() + 20.0f;
    f.sort = BestMs(nullptr, [&] {
        table.OnMouseDown(kMouseLeft, x, 10.0f);
        table.OnMouseUp(0, x, 10.0f);
        table.Rebuild();
    });
    // A filter chosen elsewhere reaches the table as a regroup.
    auto set = FilterSet::Create(kAll);
    if (filter) set->Add(filter);
    layout.SetFilterSet(std::move(set));
    f.filter = BestMs(nullptr, [&] { table.Regroup(); });
    layout.SetFilterSet(nullptr);
    table.Regroup();
    // A full paint of the visible rows half way down.
    const int middle = int(table.GetContentHeight() / 2.0f);
    table.GetCanvas().SetOrigin(0, middle);
    f.paint = BestMs([&] { surface.Clear(); }, [&] { table.Draw({0, 0, 1600, 900}); });
#ifdef KESTREL_BENCH_WX
    if (wxTheApp) {
        // Wall time here: the X server's share of the work is part of what the user waits for.
        wxBitmap bitmap(1600, 900, 24);
        wxMemoryDC dc(bitmap);
        WxSurface wx(dc);
        table.GetCanvas().SetSurface(&wx);
        table.Draw({0, 0, 1600, 900});  // fonts and pens realised once, as after the first paint
        double best = 1e300;
        for (int i = 0; i < kRuns; ++i) {
            bench::Stopwatch clock;
            table.Draw({0, 0, 1600, 900});
            best = std::min(best, clock.Seconds() * 1000.0);
        }
        f.paintWx = best;
    }
#endif
    table.GetCanvas().SetSurface(nullptr);
    return f;
}

void Print(const char* name, const Figures& f, bool last) {
    std::printf(
        "  \"%s\": {\"rows_listed\": %zu, \"build_ms\": %.2f, \"relist_ms\": %.2f, \"rebuild_after_collapse_ms\": %.2f, "
        "\"rebuild_after_sort_ms\": %.2f, \"rebuild_after_filter_ms\": %.2f, "
        "\"paint_recording_ms\": %.3f",
        name, f.rows, f.build, f.relist, f.collapse, f.sort, f.filter, f.paint);
    if (f.paintWx >= 0) std::printf(", \"paint_wx_ms\": %.3f", f.paintWx);
    std::printf("}%s\n", last ? "" : ",");
}

/// What a click costs in a WBS or resource table: the tree built anew, the rebuild after
/// collapsing everything, the rebuild after a header click (a sort in tables that sort, a column
/// grab in the others) and a paint of 1,600 x 900 half way down on the recording back end.
struct RecordFigures {
    double build = 0, collapse = 0, sort = 0, paint = 0, paintWx = -1;
    size_t rows = 0;
};

RecordFigures MeasureRecordTable(RecordTableView& table, Layout& layout) {
    RecordFigures f;
    table.SetLayout(&layout);
    f.build = BestMs(nullptr, [&] { table.Regroup(); });
    f.rows = table.GetVisibleRows().Size();
    f.collapse = BestMs([&] { table.Regroup(); }, [&] { table.CollapseAll(); });
    table.Regroup();
    RecordingSurface surface;
    table.GetCanvas().SetSurface(&surface);
    const float x = layout.GetColumn(0) ? layout.GetColumn(0)->Width() / 2.0f : 10.0f;
    f.sort = BestMs(nullptr, [&] {
        table.OnMouseDown(kMouseLeft, x, 10.0f);
        table.OnMouseUp(0, x, 10.0f);
        table.Rebuild();
    });
    const int middle = int(table.GetContentHeight() / 2.0f);
    table.GetCanvas().SetOrigin(0, middle);
    f.paint = BestMs([&] { surface.Clear(); }, [&] { table.Draw({0, 0, 1600, 900}); });
#ifdef KESTREL_BENCH_WX
    if (wxTheApp) {
        wxBitmap bitmap(1600, 900, 24);
        wxMemoryDC dc(bitmap);
        WxSurface wx(dc);
        table.GetCanvas().SetSurface(&wx);
        table.Draw({0, 0, 1600, 900});
        double best = 1e300;
        for (int i = 0; i < kRuns; ++i) {
            bench::Stopwatch clock;
            table.Draw({0, 0, 1600, 900});
            best = std::min(best, clock.Seconds() * 1000.0);
        }
        f.paintWx = best;
    }
#endif
    table.GetCanvas().SetSurface(nullptr);
    return f;
}

void PrintRecord(const char* name, const RecordFigures& f) {
    std::printf(
        "  \"%s\": {\"rows_listed\": %zu, \"rebuild_after_regroup_ms\": %.2f, "
        "\"rebuild_after_collapse_ms\": %.2f, \"rebuild_after_header_click_ms\": %.2f, "
        "\"paint_recording_ms\": %.3f",
        name, f.rows, f.build, f.collapse, f.sort, f.paint);
    if (f.paintWx >= 0) std::printf(", \"paint_wx_ms\": %.3f", f.paintWx);
    std::printf("},\n");
}

/// The WBS table flat (sorted by a header click), as the hierarchy and under the OBS, and the
/// resource table, each on its built-in default layout.
void MeasureOtherTables(document::Document* doc, ViewSet& views) {
    if (Layout* wbsLayout = views.GetWbsLayout(); wbsLayout && wbsLayout->GetGroupSortBy()) {
        std::printf("  \"wbs_nodes\": %zu,\n", doc->wbs.size());
        WBSTableView wbs(doc);
        PrintRecord("wbs_table_flat", MeasureRecordTable(wbs, *wbsLayout));
        auto& entries = wbsLayout->GetGroupSortBy()->GroupBys();
        entries.clear();
        wbsLayout->GetGroupSortBy()->AddGroupBy(document::kWbsCodeField)->owner = doc;
        PrintRecord("wbs_table_tree", MeasureRecordTable(wbs, *wbsLayout));
        entries.front()->fieldId = document::kWbsResponsibleManagerField;
        PrintRecord("wbs_table_obs", MeasureRecordTable(wbs, *wbsLayout));
    }
    if (Layout* resourceLayout = views.GetResourceLayout()) {
        std::printf("  \"resources\": %zu,\n", doc->resources.size());
        ResourceTableView resources(doc);
        PrintRecord("resource_table", MeasureRecordTable(resources, *resourceLayout));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: table_bench FILE.xer\n");
        return 2;
    }
    LabelTable::Instance().SetUpLanguage(L"ENU");
#ifdef KESTREL_BENCH_WX
    // The wx paint needs a display (Xvfb will do); without one it is left out.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        int wxArgc = 1;  // wx reads only the program name: the file is ours
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) wxApp::SetInstance(nullptr);
    }
#endif
    namespace fs = std::filesystem;
    const fs::path userData =
        fs::temp_directory_path() / ("kestrel_table_bench_" + std::to_string(getpid()));
    ViewSet views(ViewSetFolders{platform::ProgramFolder(), userData});

    bench::Stopwatch clock;
    auto document = std::make_unique<document::Document_xer>();
    if (!document->LoadFromFile(argv[1])) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const double loadMs = clock.Seconds() * 1000.0;
    const size_t activities = document->activities.size();
    document::Document* doc = views.SetDocument(std::move(document));
    views.PrepareLayouts({});
    Layout* layout = views.GetActivityLayout();
    if (!layout || !layout->GetColumnSet()) {
        std::fprintf(stderr, "no activity layout: is Layouts/ beside the program?\n");
        return 1;
    }
    Filter* filter = views.FindActivityFilter(-4);  // the built-in critical-activities filter

    ActivityTableView table(doc);
    table.SetLayout(layout);
    const Figures bands = Measure(table, *layout, filter);
    auto& entries = layout->GetColumnSet()->GetGroupSortBy().GroupBys();
    if (!entries.empty()) entries.front()->includeAll = true;
    table.Regroup();
    const Figures tree = Measure(table, *layout, filter);

    std::printf("{\n  \"file\": %s,\n  \"activities\": %zu,\n  \"load_ms\": %.1f,\n",
                bench::Json(fs::path(argv[1]).filename().wstring()).c_str(), activities, loadMs);
    Print("wbs_bands", bands, false);
    Print("wbs_tree", tree, false);
    MeasureOtherTables(doc, views);
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    fs::remove_all(userData);
#ifdef KESTREL_BENCH_WX
    if (wxTheApp) {
        WxSurface::ClearCaches();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
#endif
    return 0;
}
