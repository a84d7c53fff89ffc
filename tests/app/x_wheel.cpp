// The wheel of the gui tests: the simulator of the toolkit has none, and the X server's buttons 4
// and 5 are its notches. Alone in this file, as the X headers define macros such as None.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kestrel::app {

bool FakeWheelNotch(bool down) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const unsigned button = down ? 5 : 4;
    const bool sent = XTestFakeButtonEvent(display, button, True, CurrentTime) &&
                      XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

}  // namespace kestrel::app
