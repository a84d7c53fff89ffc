#pragma once
// Starts wx once for a test program that paints through the wx back end, and ends it after the
// last test. Without a display wx is not started and every test that asks REQUIRE_WX() skips, or
// fails where the run promised a display (display_required.h).
// A failed wx check is a failed test, never a dialog that waits for a click.
//
//   const bool kWx = kestrel::wxtest::AddEnvironment();   // once per program, at namespace scope
//   TEST(Paint, Something) { REQUIRE_WX(); ... }
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>

#include "display_required.h"
#include "views/draw/wx/wx_surface.h"

namespace kestrel::wxtest {

/// True once wx has started for this program.
inline bool g_ready = false;

class Environment : public ::testing::Environment {
public:
    /// `started`, when given, runs once wx is up (to install a bitmap loader, say).
    explicit Environment(void (*started)() = nullptr) : m_started(started) {}

    void SetUp() override {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!x11 || !*x11) && (!wayland || !*wayland)) return;  // GTK cannot start at all
        static char name[] = "kestrel_test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                              const wxString& cond, const wxString& msg) {
            ADD_FAILURE() << "wx check failed at " << file << ":" << line << " " << func << ": "
                          << cond << " " << msg;
        });
        wxApp::SetInstance(new wxApp);
        g_ready = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        if (!g_ready) return;
        wxImage::AddHandler(new wxPNGHandler);
        if (m_started) m_started();
    }
    void TearDown() override {
        view::WxSurface::ClearCaches();
        if (g_ready && wxTheApp) {
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
    }

private:
    void (*m_started)();
};

/// Registers the environment; call it once per test program.
inline bool AddEnvironment(void (*started)() = nullptr) {
    ::testing::AddGlobalTestEnvironment(new Environment(started));
    return true;
}

}  // namespace kestrel::wxtest

#define REQUIRE_WX()                                                                 \
    if (::kestrel::wxtest::g_ready) {                                                \
    } else if (::kestrel::test::DisplayRequired())                                   \
        FAIL() << "the toolkit could not start on the display this run provides";   \
    else                                                                             \
        GTEST_SKIP() << "no display"
