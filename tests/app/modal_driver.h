#pragma once
// Drives what runs a loop of its own in a gui test (a modal dialog, a popup menu): while the test
// waits inside that loop, its steps run from a timer that fires there.
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

#include "gui_shell.h"

namespace kestrel::app {

/// The first shown top-level window of the type, or null.
template <class Dialog>
Dialog* FindShown() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

/// Runs `step` once `ready` holds, from a timer of whatever loop runs then, while `open` runs;
/// false when `ready` never held (after ten seconds, so that a fault fails rather than hangs).
inline bool WhenReady(const std::function<void()>& open, const std::function<bool()>& ready,
                      const std::function<void()>& step) {
    struct Driver : wxTimer {
        std::function<bool()> ready;
        std::function<void()> step;
        bool ran = false;
        int ticks = 0;
        void Notify() override {
            if (!ready()) {
                if (++ticks > 500) Stop();
                return;
            }
            Stop();
            ran = true;
            step();
        }
    } driver;
    driver.ready = ready;
    driver.step = step;
    driver.Start(20);
    open();
    Pump();  // what the dialog's end posted
    driver.Stop();
    return driver.ran;
}

/// Runs `drive` on a modal dialog once it is up and placed, while `open` waits for the dialog's
/// loop to end. A dialog the drive left open is cancelled; false when the dialog never came up,
/// and a failure that names the window when it never counted as placed.
template <class Dialog>
bool WithModal(const std::function<void()>& open, const std::function<void(Dialog&)>& drive) {
    auto modal = [] {
        Dialog* dialog = FindShown<Dialog>();
        return dialog && dialog->IsModal() ? dialog : nullptr;
    };
    return WhenReady(open, [&] { return modal() != nullptr; }, [&] {
        Dialog& dialog = *modal();
        // Laid out and put on the screen before the clicks, which would land elsewhere.
        if (const auto placed = WaitUntilPlaced(&dialog))
            drive(dialog);
        else
            ADD_FAILURE() << "the dialog was not driven: " << placed.message();
        if (dialog.IsShown() && dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
}

/// Types `keys` into the popup menu that `open` brings up over `owner`, once the menu is up, as a
/// user picks an entry with the keyboard; false when no menu came up.
inline bool PickFromPopupMenu(wxWindow* owner, const std::function<void()>& open,
                              const std::vector<int>& keys) {
    struct Watch {
        bool up = false;
        void OnOpen(wxMenuEvent& event) {
            up = true;
            event.Skip();
        }
    } watch;
    owner->Bind(wxEVT_MENU_OPEN, &Watch::OnOpen, &watch);
    const bool picked = WhenReady(open, [&] { return watch.up; }, [&] {
        // GTK's menu takes keys a while after it is mapped, even on the server, and shows no
        // sign of it that a test can wait for.
        PumpFor(200);
        wxUIActionSimulator sim;
        for (int key : keys) sim.Char(key);
    });
    owner->Unbind(wxEVT_MENU_OPEN, &Watch::OnOpen, &watch);
    return picked;
}

}  // namespace kestrel::app
