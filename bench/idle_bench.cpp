// idle_bench [FILE...]: what the viewer costs while nobody touches it, on a display (run under
// xvfb-run). Each case starts the viewer afresh in a process of its own, sets it up, lets it
// settle, and then runs its event loop untouched for 10 s: the processor time the process takes
// meanwhile (user and system, every thread) is what a window at rest costs. A window at rest
// should take next to none; the program exits with 1 when a case takes more than 0.1 s.
//
// Cases: the empty viewer; each FILE open (its worker done); and, on the first FILE, the viewer
// in French, with the detail pane shown, and in progress-update mode (on a copy of the file in
// the session's own home, where its workbooks go). Prints JSON:
//   cases: {"<case>": {"cpu_s", "idle_events" (idle rounds the loop ran), "peak_rss_mb"}, ...}
//   most_cpu_s   the most any case took
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/ribbon_def.h"
#include "bench_util.h"
#include "update/progress_updates.h"
#include "viewer_session.h"

extern char** environ;

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

constexpr int kSettleMs = 3000;
constexpr int kRestMs = 10000;
constexpr double kMostAtRestS = 0.1;

/// Runs the event loop as the program does, untouched, for `ms` milliseconds.
void RunLoopFor(int ms) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [loop](wxTimerEvent&) { loop->Exit(); });
    stop.StartOnce(ms);
    loop->Run();
}

/// One case in this process: prints its JSON object on one line; false when it could not be set
/// up.
bool RunCase(const std::string& kind, const fs::path& file, char** argv) {
    bench::ViewerSession session("idle_bench", argv, kind == "french" ? "Language=FRA\n" : "");
    if (!session.Started()) return false;
    app::MainFrame& frame = session.Frame();
    frame.SetMessageSink(
        [](int id, const std::wstring&) { std::fprintf(stderr, "message %d\n", id); });
    bench::PumpEvents();
    if (!file.empty()) {
        fs::path opened = file;
        if (kind == "update_mode") {
            // The mode writes its workbooks beside the file: a copy keeps them out of its folder.
            opened = session.Home() / "schedule" / file.filename();
            fs::create_directories(opened.parent_path());
            fs::copy_file(file, opened);
        }
        if (!session.Open(opened) || !bench::WaitForWorker(frame)) {
            std::fprintf(stderr, "%s: could not open %s\n", kind.c_str(), file.c_str());
            return false;
        }
    }
    if (kind == "details" && !frame.RunCommand(app::IDC_BUTTON_ACT_DETAILS)) return false;
    if (kind == "update_mode") {
        const document::ProgressUpdates* updates = frame.GetProgressUpdates();
        if (!frame.RunCommand(app::IDC_BUTTON_PROGRESSUPDATE_MODE) || !updates ||
            !updates->IsModeOn()) {
            std::fprintf(stderr, "update_mode: the mode did not come on\n");
            return false;
        }
    }
    RunLoopFor(kSettleMs);

    long idleEvents = 0;
    wxTheApp->Bind(wxEVT_IDLE, [&idleEvents](wxIdleEvent& event) {
        ++idleEvents;
        event.Skip();
    });
    const double before = bench::CpuSeconds();
    RunLoopFor(kRestMs);
    const double cpu = bench::CpuSeconds() - before;
    std::printf("{\"cpu_s\": %.3f, \"idle_events\": %ld, \"peak_rss_mb\": %.0f}\n", cpu, idleEvents,
                double(bench::PeakRssKb()) / 1024.0);
    std::fflush(stdout);
    return true;
}

/// Runs this program again for one case and returns the JSON line it printed (empty when it
/// failed).
std::string RunChild(const std::string& kind, const std::string& file) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<char*> args{self.data(), const_cast<char*>("--case"),
                            const_cast<char*>(kind.c_str())};
    if (!file.empty()) args.push_back(const_cast<char*>(file.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

double CpuOf(const std::string& json) {
    const size_t at = json.find("\"cpu_s\": ");
    return at == std::string::npos ? -1.0 : std::atof(json.c_str() + at + 9);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--case") == 0)
        return RunCase(argv[2], argc >= 4 ? fs::path(argv[3]) : fs::path(), argv) ? 0 : 1;
    if (argc >= 2 && argv[1][0] == '-') {
        std::fprintf(stderr, "usage: idle_bench [FILE...]   (needs a display: xvfb-run)\n");
        return 2;
    }
    struct Case {
        std::string name, kind, file;
    };
    std::vector<Case> cases{{"empty", "open", ""}};
    for (int i = 1; i < argc; ++i) {
        const std::string file = fs::absolute(argv[i]).string();
        cases.push_back({"open_" + fs::path(file).stem().string(), "open", file});
    }
    if (argc >= 2) {
        const std::string first = fs::absolute(argv[1]).string();
        for (const char* kind : {"french", "details", "update_mode"})
            cases.push_back({kind, kind, first});
    }
    std::printf("{\n  \"rest_s\": %d,\n  \"cases\": {\n", kRestMs / 1000);
    double most = 0.0;
    bool failed = false;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string result = RunChild(cases[i].kind, cases[i].file);
        failed = failed || result.empty();
        if (!result.empty()) most = std::max(most, CpuOf(result));
        std::printf("    %s: %s%s\n", bench::Json(std::wstring(cases[i].name.begin(),
                                                               cases[i].name.end()))
                                          .c_str(),
                    result.empty() ? "null" : result.c_str(), i + 1 < cases.size() ? "," : "");
        std::fflush(stdout);
    }
    std::printf("  },\n  \"most_cpu_s\": %.3f\n}\n", most);
    return failed || most > kMostAtRestS ? 1 : 0;
}
