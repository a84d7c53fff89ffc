// assignments_bench: the assignment table and the time-phased spreadsheet at scale.
//
//   assignments_bench FILE.xer
//
// Loads the file, precomputes its time-phased values (as the worker does before the category
// opens) and opens the built-in assignment layout ("Default Resource Assignments": bands per
// resource, sorted by start and activity). Times the table's rebuild from nothing (tree, bands in
// resource-hierarchy order, sorting and listing: "rebuild_by_resource_ms"), and, when built with wx
// and run with a display (xvfb-run), paints of the spreadsheet through the wx back end on a memory
// bitmap: 50 rows of one spreadsheet field by 60 weekly cells, scrolled half way down and across
// ("paint_spreadsheet_wx_ms", after a first paint that sums the bands' periods, also reported), and
// the same screen with the layout's four fields (50 lines). Prints JSON with milliseconds (best of
// several runs) and peak RSS.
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
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"
#include "model/document.h"
#include "model/precompute_worker.h"
#include "platform/paths.h"
#include "values/label_table.h"
#include "views/assignment_table.h"
#include "views/draw/recording_surface.h"
#include "views/spreadsheet_view.h"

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

constexpr int kRuns = 5;
constexpr int kScreenRows = 50;
constexpr int kScreenCells = 60;

double BestMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    return bench::BestMs(kRuns, prepare, work);
}

#ifdef KESTREL_BENCH_WX
struct WxPaint {
    double first = -1;
    double best = -1;
};

/// Paints a screen of the sheet, scrolled half way down and across, in wall time: the X server's
/// share of the work is part of what the user waits for.
WxPaint PaintSheet(AssignmentTableView& table, SpreadsheetView& sheet, int lines) {
    WxPaint out;
    if (!wxTheApp) return out;
    const float line = table.GetRowHeight();
    const float width = sheet.GetLabelColumnWidth() +
                        float(kScreenCells) * (sheet.GetContentWidth() - sheet.GetLabelColumnWidth()) /
                            float(std::max<size_t>(sheet.GetPeriods().size(), 1));
    const float height = table.GetHeaderHeight() + float(lines) * line;
    wxBitmap bitmap(int(width), int(height), 24);
    wxMemoryDC dc(bitmap);
    WxSurface wx(dc);
    sheet.GetCanvas().SetSurface(&wx);
    const int x = int(std::max(0.0f, (sheet.GetContentWidth() - width) / 2.0f));
    const int y = int(std::max(0.0f, (sheet.GetContentHeight() - height) / 2.0f));
    sheet.GetCanvas().SetOrigin(x, y);
    // What the viewer has done before the sheet first shows, and the sheet's first paint does
    // not pay for: its window's buffer is memory in use (a new bitmap's pages fault in on its
    // first fill, 40 ms at this size), and the ribbon and the table beside the sheet have drawn
    // text (the process's first text loads the fonts, 50 ms). The table paints on the same
    // screen update, as in the viewer.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    table.GetCanvas().SetSurface(&wx);
    table.GetCanvas().SetOrigin(0, y);
    table.Draw({0, 0, width, height});
    table.GetCanvas().SetSurface(nullptr);
    bench::Stopwatch clock;
    sheet.Draw({0, 0, width, height});  // sums the bands' periods, realises fonts and pens
    out.first = clock.Seconds() * 1000.0;
    out.best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        clock.Restart();
        sheet.Draw({0, 0, width, height});
        out.best = std::min(out.best, clock.Seconds() * 1000.0);
    }
    sheet.GetCanvas().SetSurface(nullptr);
    return out;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assignments_bench FILE.xer\n");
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
        fs::temp_directory_path() / ("kestrel_assignments_bench_" + std::to_string(getpid()));
    document::SpreadStore store;  // the assignments borrow their spreads: outlives the document
    ViewSet views(ViewSetFolders{platform::ProgramFolder(), userData});

    bench::Stopwatch clock;
    auto loaded = std::make_unique<document::Document_xer>();
    if (!loaded->LoadFromFile(argv[1])) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const double loadMs = clock.Seconds() * 1000.0;
    document::Document* doc = views.SetDocument(std::move(loaded));
    clock.Restart();
    document::PrecomputeTimePhased(*doc, store);
    const double precomputeMs = clock.Seconds() * 1000.0;
    views.PrepareLayouts({});
    Layout* layout = views.GetAssignmentLayout();
    if (!layout || layout->GetSpreadsheetColumnCount() < 1) {
        std::fprintf(stderr, "no assignment layout: is Layouts/ beside the program?\n");
        return 1;
    }

    AssignmentTableView table(doc);
    table.SetLayout(layout);
    SpreadsheetView sheet(doc);
    sheet.SetLayout(layout);
    sheet.SetLinkedTable(&table);
    table.SetSpreadsheet(&sheet);

    // Each run starts without a tree, as after opening the category or changing the grouping.
    const double rebuildMs = BestMs(
        [&] {
            table.SetLayout(nullptr);
            table.Regroup();
            table.SetLayout(layout);
        },
        [&] { table.Rebuild(); });
    const size_t rows = table.GetVisibleRows().Size();
    const double periodsMs = BestMs(nullptr, [&] { sheet.Rebuild(); });

    std::printf("{\n  \"file\": %s,\n  \"assignments\": %zu,\n  \"load_ms\": %.1f,\n"
                "  \"precompute_ms\": %.1f,\n  \"rows_listed\": %zu,\n  \"periods\": %zu,\n"
                "  \"rebuild_by_resource_ms\": %.2f,\n  \"build_periods_ms\": %.3f",
                bench::Json(fs::path(argv[1]).filename().wstring()).c_str(),
                doc->assignments.size(), loadMs, precomputeMs, rows, sheet.GetPeriods().size(),
                rebuildMs, periodsMs);
#ifdef KESTREL_BENCH_WX
    if (wxTheApp) {
        // One field: 50 rows of the table by 60 cells, painted first so that its first paint
        // sums its bands' periods itself.
        ColumnList& fields = *layout->GetSpreadsheetColumns();
        ColumnList kept;
        while (fields.size() > 1) {
            kept.push_back(std::move(fields.back()));
            fields.pop_back();
        }
        const WxPaint one = PaintSheet(table, sheet, kScreenRows);
        while (!kept.empty()) {
            fields.push_back(std::move(kept.back()));
            kept.pop_back();
        }
        // The layout's four fields: a screen of 50 lines.
        const WxPaint four = PaintSheet(table, sheet, kScreenRows);
        std::printf(",\n  \"paint_spreadsheet_wx_ms\": %.3f,\n  \"paint_spreadsheet_wx_first_ms\": %.3f,\n"
                    "  \"paint_spreadsheet_4_fields_wx_ms\": %.3f,\n"
                    "  \"paint_spreadsheet_4_fields_wx_first_ms\": %.3f",
                    one.best, one.first, four.best, four.first);
    }
#endif
    std::printf(",\n  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    table.SetSpreadsheet(nullptr);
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
