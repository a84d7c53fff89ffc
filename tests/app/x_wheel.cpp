// The wheel of the gui tests: the simulator of the toolkit has none, and the X server's buttons 4
// and 5 are its notches (6 and 7 those of a wheel tilted sideways). Alone in this file, as the X
// headers define macros such as None.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kestrel::app {

namespace {

bool FakeButtonClick(unsigned button) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool sent = XTestFakeButtonEvent(display, button, True, CurrentTime) &&
                      XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

}  // namespace

bool FakeWheelNotch(bool down) { return FakeButtonClick(down ? 5 : 4); }

bool FakeSidewaysWheelNotch(bool right) { return FakeButtonClick(right ? 7 : 6); }

}  // namespace kestrel::app
