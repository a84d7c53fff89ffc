// print_pdf FILE OUT.pdf [--category NAME] [--fit COLSxROWS]: prints a category of a schedule
// (Activities by default, with its layout's Gantt chart) to a PDF file through the viewer's own
// printout, without any dialog, on the locale's paper. Run under xvfb-run. Prints JSON with the
// page count, the messages the print gave and the seconds taken (wall clock and processor).
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "app/main_frame.h"
#include "app/printout.h"
#include "app/ribbon_def.h"
#include "bench_util.h"
#include "viewer_session.h"
#include "views/print_settings.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

// Matches without regard to case and returns the 1-based place in the list, so "WBS" at index 1
// gives 2. Zero means no match. main hands the result to SelectPage as a page number, so the order
// of the names must follow the page numbers.
int CategoryNamed(const char* name) {
    const char* names[] = {"activities", "wbs", "projects", "resources", "assignments", "obs", "roles"};
    for (int i = 0; i < 7; ++i)
        if (strcasecmp(name, names[i]) == 0) return i + 1;
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: print_pdf FILE OUT.pdf [--category NAME] [--fit COLSxROWS]\n"
                 "  NAME: Activities, WBS, Projects, Resources, Assignments, OBS or Roles\n"
                 "  (needs a display: xvfb-run)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    // Both paths are made absolute before the session starts, so relative ones resolve against the
    // directory the program was launched from.
    const fs::path file = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    int category = app::kPageActivities;
    int fitWide = 0, fitTall = 0;
    for (int i = 3; i < argc; ++i) {
        // An option given last without its value fails the i + 1 test and ends in the usage
        // message.
        if (std::strcmp(argv[i], "--category") == 0 && i + 1 < argc) {
            category = CategoryNamed(argv[++i]);
            if (category == 0) return Usage();
        } else if (std::strcmp(argv[i], "--fit") == 0 && i + 1 < argc) {
            // "2x3" sets 2 pages wide and 3 tall. "2" converts only one number and "0x3" has a
            // width below 1, so both are refused.
            if (std::sscanf(argv[++i], "%dx%d", &fitWide, &fitTall) != 2 || fitWide < 1 ||
                fitTall < 1)
                return Usage();
        } else {
            return Usage();
        }
    }
    bench::ViewerSession session("print", argv);
    if (!session.Started()) return 1;
    app::MainFrame& frame = session.Frame();
    std::string messages;
    // Only the ids are kept, joined as "12, 40", which the output below puts between brackets as a
    // JSON array.
    frame.SetMessageSink([&messages](int id, const std::wstring&) {
        messages += (messages.empty() ? "" : ", ") + std::to_string(id);
    });
    bench::PumpEvents();

    bench::Stopwatch watch;
    if (!session.Open(file)) {
        std::fprintf(stderr, "print_pdf: cannot open %s\n", file.c_str());
        return 1;
    }
    frame.SelectPage(category);
    // The 300 seconds count from before the open, not from the page switch. The short sleep keeps
    // the wait from spinning.
    while (frame.IsWaitingForWorker() && watch.Seconds() < 300) {
        bench::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bench::PumpEvents();
    const double opened = watch.Seconds();

    view::PrintSettings& settings = frame.GetPrintSettings();
    // Zero means --fit was not given, and the frame's own scaling stays. The settings are a
    // reference, so these changes reach the frame the printout is built from.
    if (fitWide > 0) {
        settings.useScale = false;
        settings.fitToPages = true;
        settings.fitPagesWide = fitWide;
        settings.fitPagesTall = fitTall;
    }
    // Restarted here so that print_s leaves out the open and the wait but includes building the
    // printout.
    watch.Restart();
    const double cpuBefore = bench::CpuSeconds();
    app::SchedulePrintout printout(frame, true);
    const app::PdfResult result = app::PrintToPdf(printout, out, app::PaperOf(frame.GetPrintData()));
    const double printed = watch.Seconds();
    const double printedCpu = bench::CpuSeconds() - cpuBefore;

    // Json has to supply the quotes around each path, since the format has none.
    std::printf("{\n  \"file\": %s,\n  \"out\": %s,\n", bench::Json(file.wstring()).c_str(),
                bench::Json(out.wstring()).c_str());
    std::printf("  \"ok\": %s,\n  \"pages\": %d,\n  \"scale\": %.4f,\n", result.ok ? "true" : "false",
                result.pages, printout.GetJob().GetScale());
    std::printf("  \"messages\": [%s],\n", messages.c_str());
    std::printf("  \"open_s\": %.3f,\n  \"print_s\": %.3f,\n  \"print_cpu_s\": %.3f,\n", opened,
                printed, printedCpu);
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));
    return result.ok ? 0 : 1;
}
