// shell_bench FILE: the viewer's own timings on a display (run under xvfb-run): opening the file
// to its first painted screen (load, layouts, views and the paint of the table and chart panes),
// repainting after a page of scrolling, and switching the ribbon categories. Prints JSON.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "bench_util.h"
#include "viewer_session.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

// Paints the panes now, as the screen would show them.
void PaintPanes(app::MainFrame& frame) {
    for (app::PaneHost* pane : {frame.GetTablePane(), frame.GetRightPane()}) {
        pane->Refresh(false);
        pane->Update();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_bench FILE   (needs a display: xvfb-run)\n");
        return 2;
    }
    const fs::path file = fs::absolute(argv[1]);
    bench::ViewerSession session("bench", argv);
    if (!session.Started()) return 1;
    app::MainFrame& frame = session.Frame();
    frame.SetMessageSink([](int id, const std::wstring&) { std::fprintf(stderr, "message %d\n", id); });
    bench::PumpEvents();

    bench::Stopwatch watch;
    if (!frame.OpenPath(file)) return 1;
    PaintPanes(frame);
    const double firstPaint = watch.Seconds();
    bench::PumpEvents();

    // Scrolling by a page, table and chart together.
    std::vector<double> scrolls;
    app::PaneHost* table = frame.GetTablePane();
    for (int i = 0; i < 30; ++i) {
        watch.Restart();
        table->ScrollTo(table->GetScrollX(), table->GetScrollY() + table->GetClientSize().y);
        PaintPanes(frame);
        scrolls.push_back(watch.Seconds() * 1000.0);
    }
    std::sort(scrolls.begin(), scrolls.end());

    // Wait for the worker as a user would before Assignments, then switch every category.
    frame.SelectPage(app::kPageAssignments);
    bench::Stopwatch waited;
    while (frame.IsWaitingForWorker() && waited.Seconds() < 120) {
        bench::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::string switches;
    frame.SelectPage(app::kPageActivities);
    bench::PumpEvents();
    for (int category : {2, 3, 4, 5, 6, 7, 1, 5, 1}) {
        watch.Restart();
        frame.SelectPage(category);
        PaintPanes(frame);
        char entry[64];
        std::snprintf(entry, sizeof entry, "%s[%d, %.1f]", switches.empty() ? "" : ", ", category,
                      watch.Seconds() * 1000.0);
        switches += entry;
        bench::PumpEvents();
    }

    std::printf("{\n  \"file\": %s,\n", bench::Json(file.wstring()).c_str());
    std::printf("  \"first_painted_screen_s\": %.3f,\n", firstPaint);
    std::printf("  \"page_scroll_repaint_ms\": {\"median\": %.2f, \"max\": %.2f},\n",
                scrolls[scrolls.size() / 2], scrolls.back());
    std::printf("  \"worker_wait_s\": %.3f,\n", waited.Seconds());
    std::printf("  \"category_switch_ms\": [%s],\n", switches.c_str());
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return 0;
}
