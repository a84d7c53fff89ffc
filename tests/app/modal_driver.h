#pragma once
// Drives a modal dialog in a gui test: the dialog's own loop runs while the test waits, so the
// test's steps run from a timer of that loop.
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>

#include "gui_shell.h"

namespace kestrel::app {

/// The first shown top-level window of the type, or null.
template <class Dialog>
Dialog* FindShown() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

/// Runs `drive` on a modal dialog once it is up, from a timer of the loop that shows it, while
/// `open` waits for that loop to end. A dialog the drive left open is cancelled; false when the
/// dialog never came up (after ten seconds, so that a fault fails rather than hangs).
template <class Dialog>
bool WithModal(const std::function<void()>& open, const std::function<void(Dialog&)>& drive) {
    struct Driver : wxTimer {
        std::function<void(Dialog&)> drive;
        bool ran = false;
        int ticks = 0;
        void Notify() override {
            Dialog* dialog = FindShown<Dialog>();
            if (!dialog || !dialog->IsModal()) {
                if (++ticks > 500) Stop();
                return;
            }
            Stop();
            ran = true;
            PumpFor(100);  // let it lay out and paint before the clicks
            drive(*dialog);
            if (dialog->IsShown() && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        }
    } driver;
    driver.drive = drive;
    driver.Start(20);
    open();
    PumpFor(50);
    driver.Stop();
    return driver.ran;
}

}  // namespace kestrel::app
