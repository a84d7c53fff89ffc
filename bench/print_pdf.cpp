// print_pdf FILE OUT.pdf [--category NAME] [--fit COLSxROWS]: prints a category of a schedule
// (Activities by default, with its layout's Gantt chart) to a PDF file through the viewer's own
// printout, without any dialog, on the locale's paper. Run under xvfb-run. Prints JSON with the
// page count, the messages the print gave and the seconds taken.
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/printout.h"
#include "app/ribbon_def.h"
#include "bench_util.h"
#include "views/print_settings.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

void Pump() {
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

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
    const fs::path file = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    int category = app::kPageActivities;
    int fitWide = 0, fitTall = 0;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--category") == 0 && i + 1 < argc) {
            category = CategoryNamed(argv[++i]);
            if (category == 0) return Usage();
        } else if (std::strcmp(argv[i], "--fit") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &fitWide, &fitTall) != 2 || fitWide < 1 ||
                fitTall < 1)
                return Usage();
        } else {
            return Usage();
        }
    }
    // A home of its own, so that the user's settings and recent files stay untouched.
    const fs::path home = fs::temp_directory_path() / ("kestrel_print_" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);

    auto* application = new app::KestrelApp;
    wxApp::SetInstance(application);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(loop.get());
    if (!application->Start(wxString())) return 1;
    app::MainFrame& frame = *application->GetFrame();
    frame.SetSize(1600, 1000);
    std::string messages;
    frame.SetMessageSink([&messages](int id, const std::wstring&) {
        messages += (messages.empty() ? "" : ", ") + std::to_string(id);
    });
    Pump();

    bench::Stopwatch watch;
    if (!frame.OpenPath(file)) return 1;
    frame.SelectPage(category);
    while (frame.IsWaitingForWorker() && watch.Seconds() < 300) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Pump();
    const double opened = watch.Seconds();

    view::PrintSettings& settings = frame.GetPrintSettings();
    if (fitWide > 0) {
        settings.useScale = false;
        settings.fitToPages = true;
        settings.fitPagesWide = fitWide;
        settings.fitPagesTall = fitTall;
    }
    watch.Restart();
    app::SchedulePrintout printout(frame, true);
    const app::PdfResult result = app::PrintToPdf(printout, out, app::PaperOf(frame.GetPrintData()));
    const double printed = watch.Seconds();

    std::printf("{\n  \"file\": %s,\n  \"out\": %s,\n", bench::Json(file.wstring()).c_str(),
                bench::Json(out.wstring()).c_str());
    std::printf("  \"ok\": %s,\n  \"pages\": %d,\n  \"scale\": %.4f,\n", result.ok ? "true" : "false",
                result.pages, printout.GetJob().GetScale());
    std::printf("  \"messages\": [%s],\n", messages.c_str());
    std::printf("  \"open_s\": %.3f,\n  \"print_s\": %.3f,\n", opened, printed);
    std::printf("  \"peak_rss_kb\": %lld\n}\n", static_cast<long long>(bench::PeakRssKb()));

    frame.Close(true);
    Pump();
    application->OnExit();
    wxEntryCleanup();
    fs::remove_all(home);
    return result.ok ? 0 : 1;
}
