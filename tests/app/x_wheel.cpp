// What the gui tests ask of the X server itself: the wheel (the simulator of the toolkit has none,
// and the X server's buttons 4 and 5 are its notches, 6 and 7 those of a wheel tilted sideways),
// clicks, presses and a key that nothing handles before the next pump (the simulator's handle
// themselves), the request to close that a window manager sends when its close box is clicked,
// and a round trip on the toolkit's own connection. Alone in this file, as the X headers define
// macros such as None.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace kestrel::app {

namespace {

// Sends input through a connection of its own, closed at once: the server has it on return.
template <class Send>
bool SendInput(Send send) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool sent = send(display);
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

bool FakeButtonClick(unsigned button) {
    return SendInput([button](Display* display) {
        return XTestFakeButtonEvent(display, button, True, CurrentTime) &&
               XTestFakeButtonEvent(display, button, False, CurrentTime);
    });
}

}  // namespace

void SyncWithDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    // The simulator's input is sent on a connection of its own and has reached the server when
    // it returns; this round trip on the toolkit's connection reads in the events it made.
    if (display && GDK_IS_X11_DISPLAY(display)) XSync(gdk_x11_display_get_xdisplay(display), False);
}

bool FakeWheelNotch(bool down) { return FakeButtonClick(down ? 5 : 4); }

bool FakeSidewaysWheelNotch(bool right) { return FakeButtonClick(right ? 7 : 6); }

bool FakeLeftClick() { return FakeButtonClick(1); }

bool FakeLeftButton(bool down) {
    return SendInput([down](Display* display) {
        return XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime) != 0;
    });
}

bool FakeEscape() {
    return SendInput([](Display* display) {
        const KeyCode key = XKeysymToKeycode(display, XK_Escape);
        return key != 0 && XTestFakeKeyEvent(display, key, True, CurrentTime) &&
               XTestFakeKeyEvent(display, key, False, CurrentTime);
    });
}

bool FakeCloseBox(void* drawn) {
    GdkWindow* window = drawn ? gdk_window_get_toplevel(static_cast<GdkWindow*>(drawn)) : nullptr;
    if (!window || !GDK_IS_X11_WINDOW(window)) return false;
    const Window target = gdk_x11_window_get_xid(window);
    return SendInput([target](Display* display) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = target;
        request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        request.xclient.data.l[1] = CurrentTime;
        return XSendEvent(display, target, False, NoEventMask, &request) != 0;
    });
}

}  // namespace kestrel::app
