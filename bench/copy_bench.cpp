// copy_bench FILE [--text-out DIR]: Ctrl+C in the Activities and the Assignments tables of the
// viewer, on a display (run under xvfb-run). The file opens as the program opens it; each table
// gets the key on its pane, and the time runs from the key to the end of the repaint after it:
// the whole time the window is frozen (the table's text, and its hand-over to the clipboard).
// Assignments are copied once the worker is done, as a user who waits. Prints JSON:
//   copy_activities_s, copy_assignments_s          wall-clock seconds of the copy
//   copy_activities_cpu_s, copy_assignments_cpu_s  CPU seconds of the UI thread in it
//   rss_before_copies_mb, peak_rss_mb              peak resident memory before the copies, and
//                                                  once both are done
// With --text-out, the bytes each copy hands to the clipboard (UTF-8) go to
// DIR/activities.txt and DIR/assignments.txt (made after the timing), with their line counts
// and sizes in the JSON: two builds that write the same files copy the same text.
#include <wx/clipbrd.h>
#include <wx/event.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "bench_util.h"
#include "viewer_session.h"
#include "views/clipboard_text.h"
#include "views/view.h"

namespace {

using namespace kestrel;
using bench::PaintPanes;
using bench::WaitForWorker;
namespace fs = std::filesystem;

struct Copy {
    double seconds = -1;
    double cpuSeconds = -1;
    size_t lines = 0;
    double mb = 0;
    double peakRssMb = 0;  // right after the copy, before any text is written out
};

/// The text the copy put on the clipboard, as the bytes a paste receives.
std::string CopiedBytes(view::View& table) {
    view::ClipboardText text;
    table.WriteText(text);
    return text.Utf8();
}

/// Ctrl+C on the table pane, timed to the end of the repaint after it.
Copy CopyTable(app::MainFrame& frame, const fs::path& textOut) {
    Copy copy;
    app::PaneHost* pane = frame.GetTablePane();
    view::View* table = pane->GetView();
    if (!table) return copy;
    pane->SetFocus();
    bench::PumpEvents();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.SetEventObject(pane);
    key.m_keyCode = 'C';
    key.SetControlDown(true);
    const double cpuStart = bench::ThreadMs();
    bench::Stopwatch watch;
    pane->GetEventHandler()->ProcessEvent(key);
    frame.Update();
    pane->Update();
    copy.seconds = watch.Seconds();
    copy.cpuSeconds = (bench::ThreadMs() - cpuStart) / 1000.0;
    copy.peakRssMb = double(bench::PeakRssKb()) / 1024.0;
    bench::PumpEvents();
    if (!textOut.empty()) {
        const std::string bytes = CopiedBytes(*table);
        copy.lines = size_t(std::count(bytes.begin(), bytes.end(), '\n')) + (bytes.empty() ? 0 : 1);
        copy.mb = double(bytes.size()) / (1024.0 * 1024.0);
        std::ofstream(textOut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    return copy;
}

void Print(const char* name, const Copy& copy, bool withText) {
    std::printf("  \"copy_%s_s\": %.3f,\n  \"copy_%s_cpu_s\": %.3f,\n", name, copy.seconds, name,
                copy.cpuSeconds);
    if (withText)
        std::printf("  \"copy_%s_lines\": %zu,\n  \"copy_%s_mb\": %.1f,\n", name, copy.lines, name,
                    copy.mb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--text-out")) {
        std::fprintf(stderr,
                     "usage: copy_bench FILE [--text-out DIR]   (needs a display: xvfb-run)\n");
        return 2;
    }
    const fs::path file = fs::absolute(argv[1]);
    const fs::path textDir = argc == 4 ? fs::absolute(argv[3]) : fs::path();
    if (!textDir.empty()) fs::create_directories(textDir);
    bench::ViewerSession session("copy_bench", argv);
    if (!session.Started()) return 1;
    app::MainFrame& frame = session.Frame();
    frame.SetMessageSink(
        [](int id, const std::wstring&) { std::fprintf(stderr, "message %d\n", id); });
    bench::PumpEvents();
    if (!session.Open(file)) return 1;
    PaintPanes(frame);
    bench::PumpEvents();
    const double rssBefore = double(bench::PeakRssKb()) / 1024.0;

    const Copy activities =
        CopyTable(frame, textDir.empty() ? fs::path() : textDir / "activities.txt");
    if (!WaitForWorker(frame)) return 1;
    frame.SelectPage(app::kPageAssignments);
    PaintPanes(frame);
    bench::PumpEvents();
    const Copy assignments =
        CopyTable(frame, textDir.empty() ? fs::path() : textDir / "assignments.txt");

    std::printf("{\n  \"file\": %s,\n", bench::Json(file.filename().wstring()).c_str());
    Print("activities", activities, !textDir.empty());
    Print("assignments", assignments, !textDir.empty());
    std::printf("  \"rss_before_copies_mb\": %.1f,\n  \"peak_rss_mb\": %.1f\n}\n", rssBefore,
                assignments.peakRssMb);
    // Nothing of ours stays on the clipboard once the session ends.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    return 0;
}
