// shell_bench FILE: the viewer's own timings on a display (run under xvfb-run): opening the file
// to its first painted screen (load, layouts, views and the paint of the table and chart panes),
// repainting after a page of scrolling, switching the ribbon categories, entering
// progress-update mode (an XER file: its workbooks go into "<name>/" beside it) and opening an
// in-place editor over a percent-complete cell, and saving 1,000 edits spread over the projects.
// Prints JSON.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "bench_util.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "model/task_record.h"
#include "update/progress_updates.h"
#include "values/s_number.h"
#include "views/cell_cursor.h"
#include "views/view.h"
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
    if (!session.Open(file)) return 1;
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

    // Progress-update mode, then the editor of a percent-complete cell opened on ten rows.
    frame.SelectPage(app::kPageActivities);
    bench::PumpEvents();
    watch.Restart();
    const bool modeOn = frame.RunCommand(app::IDC_BUTTON_PROGRESSUPDATE_MODE);
    PaintPanes(frame);
    const double enterMode = watch.Seconds();
    std::vector<double> opens;
    view::View* activities = table->GetView();
    table->ScrollTo(0, 0);
    int column = -1;
    if (view::Layout* layout = activities ? activities->GetLayout() : nullptr)
        for (int32_t k = 0; k < layout->GetColumnCount(); ++k)
            if (layout->GetColumn(uint32_t(k))->FieldId() == 162) column = k;
    view::CellCursor* cursor = activities ? activities->GetCellCursor() : nullptr;
    for (int row = 0; modeOn && cursor && column >= 0 && opens.size() < 10 &&
                      row < int(activities->GetVisibleRows().Size());
         ++row) {
        const view::Row* listed = activities->GetVisibleRows().At(row);
        if (!listed || !listed->IsActivityRow()) continue;
        cursor->SetPosition(column, row);
        watch.Restart();
        const bool opened = table->BeginCellEditByKey(app::EditKey::Enter, 0);
        PaintPanes(frame);
        if (opened) opens.push_back(watch.Seconds() * 1000.0);
        table->CancelCellEdit();
        bench::PumpEvents();
    }
    std::sort(opens.begin(), opens.end());

    // 1,000 percent edits, as many per project as the projects share, then Save.
    document::ProgressUpdates* updates = frame.GetProgressUpdates();
    size_t edits = 0, editedProjects = 0;
    double saveSeconds = -1.0;
    if (modeOn && updates && activities && !updates->Projects().empty()) {
        const size_t perProject = 1000 / updates->Projects().size() + 1;
        std::map<const document::ProjectRecord*, size_t> byProject;
        view::VisibleRowList& rows = activities->GetVisibleRows();
        for (size_t i = 0; i < rows.Size() && edits < 1000; ++i) {
            view::Row* row = rows.At(int32_t(i));
            if (!row || !row->IsActivityRow()) continue;
            size_t& count = byProject[row->GetActivity()->project];
            if (count >= perProject) continue;
            if (app::StoreCellEdit(*updates, *row, 162, s_percent(double(1 + edits % 99)))) {
                ++count;
                ++edits;
            }
        }
        for (const auto& entry : byProject) editedProjects += entry.second > 0 ? 1 : 0;
        watch.Restart();
        frame.RunCommand(app::IDC_BUTTON_PROGRESSUPDATE_SAVE);
        saveSeconds = watch.Seconds();
    }

    std::printf("{\n  \"file\": %s,\n", bench::Json(file.wstring()).c_str());
    std::printf("  \"first_painted_screen_s\": %.3f,\n", firstPaint);
    std::printf("  \"page_scroll_repaint_ms\": {\"median\": %.2f, \"max\": %.2f},\n",
                scrolls[scrolls.size() / 2], scrolls.back());
    std::printf("  \"worker_wait_s\": %.3f,\n", waited.Seconds());
    std::printf("  \"category_switch_ms\": [%s],\n", switches.c_str());
    std::printf("  \"enter_update_mode_s\": %.3f,\n", modeOn ? enterMode : -1.0);
    std::printf("  \"editor_open_ms\": {\"median\": %.2f, \"max\": %.2f, \"count\": %zu},\n",
                opens.empty() ? -1.0 : opens[opens.size() / 2], opens.empty() ? -1.0 : opens.back(),
                opens.size());
    std::printf("  \"save\": {\"edits\": %zu, \"projects\": %zu, \"seconds\": %.3f},\n", edits,
                editedProjects, saveSeconds);
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return 0;
}
