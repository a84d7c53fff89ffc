// gantt_bench: repaints of the Gantt chart beside the activity rows of a real or generated file.
//
//   gantt_bench FILE.xer [--repeat N] [--unit U] [--png OUT.png]
//
// Opens the file through the view set (built-in layouts, bar styles and their filters), lists
// the activities in the activity table under its current layout, builds the chart ("rebuild_ms"),
// scrolls to the middle of the rows and the time axis, and times a 1,600 x 900 repaint with
// relationship lines on: on the recording surface ("paint_recording_ms") and, when wx is built and
// a display is at hand (run under xvfb-run), through the wx back end on a memory bitmap
// ("paint_wx_ms"). Each paint time is the median of N repaints (default 30); --unit replaces the
// layout's timescale unit (5 shades non-working days); --png keeps the wx picture, with the table
// beside the chart, to look at. Prints JSON with peak RSS.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "platform/paths.h"
#include "values/label_table.h"
#include "views/activity_table.h"
#include "views/draw/recording_surface.h"
#include "views/gantt_view.h"

#ifdef KESTREL_HAVE_WX
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include "views/draw/wx/wx_surface.h"
#endif

namespace {

using namespace kestrel;
using namespace kestrel::view;

constexpr float kWidth = 1600.0f, kHeight = 900.0f;

template <class Paint>
double MedianMs(int repeat, Paint paint) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        bench::Stopwatch clock;
        paint();
        times.push_back(clock.Seconds() * 1e3);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 30;
    const char* file = nullptr;
    [[maybe_unused]] const char* png = nullptr;
    int unit = 0;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--unit") == 0 && k + 1 < argc) {
            const char* text = argv[++k];
            std::from_chars(text, text + std::strlen(text), unit);
        } else if (std::strcmp(argv[k], "--png") == 0 && k + 1 < argc) {
            png = argv[++k];
        } else if (std::strcmp(argv[k], "--repeat") == 0 && k + 1 < argc) {
            const char* text = argv[++k];
            auto [end, ec] = std::from_chars(text, text + std::strlen(text), repeat);
            if (ec != std::errc() || *end || repeat < 1) repeat = 30;
        } else {
            file = argv[k];
        }
    }
    if (!file) {
        std::fprintf(stderr,
                     "usage: gantt_bench FILE.xer [--repeat N] [--unit U] [--png OUT.png]\n");
        return 2;
    }
    LabelTable::Instance().SetUpLanguage(L"ENU");

    bench::Stopwatch clock;
    ViewSet views(ViewSetFolders{platform::ProgramFolder(), {}});
    auto opened = views.OpenFile(file, {});
    if (!opened) {
        std::fprintf(stderr, "cannot open %s\n", file);
        return 1;
    }
    document::Document* doc = *opened;
    Layout* layout = views.GetActivityLayout();
    if (!layout) {
        std::fprintf(stderr, "no activity layout beside the program\n");
        return 1;
    }
    const double openSeconds = clock.Seconds();
    if (unit != 0 && layout->GetDateRange()) layout->GetDateRange()->unit = unit;

    ActivityTableView table(doc);
    table.SetLayout(layout);
    clock.Restart();
    table.Rebuild();
    const double tableMs = clock.Seconds() * 1e3;

    GanttView chart(doc);
    chart.SetLayout(layout);
    chart.SetLinkedTable(&table);
    clock.Restart();
    chart.Rebuild();
    const double rebuildMs = clock.Seconds() * 1e3;
    chart.SetShowRelationships(true);

    // The middle of the rows, and the middle activity's start at the left third of the pane.
    const size_t listed = table.GetVisibleRows().Size();
    const int originY = int(std::max(0.0f, table.GetContentHeight() / 2 - kHeight / 2));
    Row* middle = table.GetVisibleRows().At(int64_t(listed / 2));
    const s_val* start =
        middle ? middle->GetFieldValue(int(document::kActivityStartField)) : nullptr;
    const float startX = start && !start->is_null() ? chart.DateToX(s_date(start->as_int64())) : 0;
    const int originX = int(
        std::clamp(startX - kWidth / 3, 0.0f, std::max(0.0f, chart.GetContentWidth() - kWidth)));
    const RectF client{0, 0, kWidth, kHeight};

    RecordingSurface recording;
    chart.GetCanvas().SetSurface(&recording);
    chart.GetCanvas().SetOrigin(originX, originY);
    const double recordingMs = MedianMs(repeat, [&] {
        recording.Clear();
        chart.Draw(client);
    });
    const size_t primitives = recording.Lines().size();
    size_t connectors = 0;
    for (const std::string& line : recording.Lines())
        connectors += line.rfind("polyline pen 50,50,50", 0) == 0 ? 1 : 0;
    chart.GetCanvas().SetSurface(nullptr);

    std::string wxMs = "null";
#ifdef KESTREL_HAVE_WX
    {
        // A GUI application object, so that the toolkit connects to the display.
        wxApp::SetInstance(new wxApp());
        int wxArgc = 1;
        if (wxEntryStart(wxArgc, argv)) {
            wxBitmap bitmap(int(kWidth), int(kHeight), 24);
            wxMemoryDC dc(bitmap);
            {
                WxSurface surface(dc);
                chart.GetCanvas().SetSurface(&surface);
                chart.Draw(
                    client);  // realises fonts, pens and brushes once, as the first paint does
                const double ms = MedianMs(repeat, [&] {
                    dc.SetBackground(*wxWHITE_BRUSH);
                    dc.Clear();
                    chart.Draw(client);
                });
                chart.GetCanvas().SetSurface(nullptr);
                wxMs = std::to_string(ms);
            }
            dc.SelectObject(wxNullBitmap);
            if (png) {
                // The table beside the chart, scrolled to the same rows, to check that they pair
                // up.
                const int tableWidth = std::min(int(table.GetContentWidth()) + 1, 700);
                wxBitmap picture(tableWidth + int(kWidth), int(kHeight), 24);
                {
                    wxMemoryDC out(picture);
                    out.SetBackground(*wxWHITE_BRUSH);
                    out.Clear();
                    WxSurface surface(out);
                    table.GetCanvas().SetSurface(&surface);
                    table.GetCanvas().SetOrigin(0, originY);
                    table.Draw({0, 0, float(tableWidth), kHeight});
                    table.GetCanvas().SetSurface(nullptr);
                    out.DrawBitmap(bitmap, tableWidth, 0);
                    out.SelectObject(wxNullBitmap);
                }
                wxImage::AddHandler(new wxPNGHandler);
                if (!picture.ConvertToImage().SaveFile(png, wxBITMAP_TYPE_PNG))
                    std::fprintf(stderr, "cannot write %s\n", png);
            }
            WxSurface::ClearCaches();
            wxEntryCleanup();
        } else {
            std::fprintf(stderr, "no display for wx: run under xvfb-run for paint_wx_ms\n");
        }
    }
#endif

    std::printf("{\n  \"file\": \"%s\",\n  \"activities\": %zu,\n  \"relationships\": %zu,\n", file,
                doc->activities.size(), doc->relationships.size());
    std::printf(
        "  \"open_seconds\": %.3f,\n  \"table_rebuild_ms\": %.2f,\n  \"listed_rows\": %zu,\n",
        openSeconds, tableMs, listed);
    std::printf("  \"rebuild_ms\": %.2f,\n  \"unit\": %d,\n  \"columns\": %zu,\n", rebuildMs,
                chart.GetUnit(), chart.GetTimescale().ColumnDates().size());
    std::printf("  \"client\": [%d, %d],\n  \"origin\": [%d, %d],\n", int(kWidth), int(kHeight),
                originX, originY);
    std::printf("  \"primitives\": %zu,\n  \"connectors\": %zu,\n  \"repeat\": %d,\n", primitives,
                connectors, repeat);
    std::printf("  \"paint_recording_ms\": %.3f,\n  \"paint_wx_ms\": %s,\n", recordingMs,
                wxMs.c_str());
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return 0;
}
